// Persistence of TKvGraph2D shared by its forms: the graph's own record, the reading of the nested records
// (paths, find or create, rollback) and the kept records.
#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <optional>

#include "base/IniDocument.h"
#include "base/Logging.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisRecord.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGraphChildren.h"
#include "graph/control/KvGraphRecord.h"
#include "graph/control/KvGraphSeries.h"
#include "graph/control/KvZoomSettings.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvIOFont.h"
#include "graph/foundations/KvIOStyles.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "platform/ClassRegistry.h"

namespace tyrne {
namespace {

// Accepts 0 to count - 1: with a count of 7, 6 passes while 7 and -1 raise.
void CheckGraphOrdinal(int value, int count, const char* what) {
  if (value < 0 || value >= count)
    throw EConvertError(QStringLiteral("%1 is not a valid graph %2").arg(value).arg(QLatin1String(what)));
}

// Parts of stored paths match without regard to case, so "form1" in a text still finds a component
// named "Form1".
bool SamePart(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The bits of a shift state that name keys, buttons and the double click.
constexpr int kShiftBits = 0x7FF;

}  // namespace

// ---- the record

TKvGraphRecord::TKvGraphRecord(const TKvGraph2D& g)
    : visible(g.Visible()), anchors(g.Anchors), align(g.Align), top(g.Top()), left(g.Left()), width(g.Width()),
      height(g.Height()), borderStyle(g.BorderStyle), hint(g.Hint), parentShowHint(g.ParentShowHint),
      showHint(g.ShowHint), backColor(g.BackColor()), dataAreaColor(g.DataAreaColor()), zeroOrigin(g.ZeroOrigin()),
      primaryX(ComponentFullName(g.PrimaryXAxis())), primaryY(ComponentFullName(g.PrimaryYAxis())), currentX(primaryX),
      currentY(primaryY),
      distTop(g.DistanceBorderAxisTop()), distBottom(g.DistanceBorderAxisBottom()), distLeft(g.DistanceBorderAxisLeft()),
      distRight(g.DistanceBorderAxisRight()), caption(g.Caption()), captionVisible(g.CaptionVisible()),
      captionAlignment(int(g.CaptionAlignment())), captionColor(g.CaptionColor()),
      captionBefore(g.CaptionDistanceBefore()), captionAfter(g.CaptionDistanceAfter()), zoomAuto(g.Zoom()->Auto()),
      bufferType(int(g.Zoom()->BufferType())), optimizeSeries(g.Zoom()->OptimizeSeries()),
      backOnClick(g.Zoom()->BackOnClickBeside()), backOnFrame(g.Zoom()->BackOnRightBottomLeftTopFrame()),
      resetOnDoubleClick(g.Zoom()->ResetOnDoubleClickBeside()), resetOnFrame(g.Zoom()->ResetOnRightBottomLeftTopFrame()),
      hScroll(g.Zoom()->HScrollbarVisible()), vScroll(g.Zoom()->VScrollbarVisible()),
      startZoom(ShiftStateToInt(g.Zoom()->StartZoom())), startPanning(ShiftStateToInt(g.Zoom()->StartPanning())) {
  font.Assign(*g.CaptionFont());
}

// Works on the record alone and changes no graph, so a text can be refused before any setting is
// applied. ApplyGraphRecord casts the ordinals to enums without a test of its own and relies on
// the ranges kept here.
void TKvGraphRecord::Check() const {
  CheckGraphOrdinal(anchors, 16, "anchor set");
  CheckGraphOrdinal(align, 7, "alignment");
  CheckGraphOrdinal(borderStyle, 2, "border style");
  CheckGraphOrdinal(captionAlignment, 3, "caption alignment");
  CheckGraphOrdinal(bufferType, 2, "zoom buffer type");
  // Zero is a valid width or height; a negative one raises.
  if (width < 0 || height < 0) throw EConvertError(QStringLiteral("A graph cannot be %1 by %2 pixels").arg(width).arg(height));
  // The mask leaves the bits outside 0x7FF: 0x7FF passes, 0x800 raises, and so does a negative
  // value through its high bits. The message names the zoom state when that one is at fault,
  // otherwise the panning state.
  if ((startZoom & ~kShiftBits) != 0 || (startPanning & ~kShiftBits) != 0)
    throw EConvertError(QStringLiteral("%1 is not a valid shift state").arg(startZoom & ~kShiftBits ? startZoom : startPanning));
  // Both keys are read before this, so a pair is refused whole, never half applied.
  if (startZoom == startPanning) throw EConvertError("Zooming and panning not allowed to start with same parameters");
}

// Expects a record that has passed Check. The record holds the primary axes only as paths, so the
// caller resolves them first and passes pointers.
void ApplyGraphRecord(TKvGraph2D& g, const TKvGraphRecord& r, TKvAxis* primaryX, TKvAxis* primaryY) {
  g.SetVisible(r.visible);
  g.Anchors = r.anchors;
  g.Align = r.align;
  g.SetBounds(r.left, r.top, r.width, r.height);
  g.BorderStyle = r.borderStyle;
  g.Hint = r.hint;
  g.ParentShowHint = r.parentShowHint;
  g.ShowHint = r.showHint;
  g.SetBackColor(r.backColor);
  g.SetDataAreaColor(r.dataAreaColor);
  g.SetZeroOrigin(r.zeroOrigin);
  g.SetPrimaryXAxis(primaryX);
  g.SetPrimaryYAxis(primaryY);
  g.SetDistanceBorderAxisTop(r.distTop);
  g.SetDistanceBorderAxisBottom(r.distBottom);
  g.SetDistanceBorderAxisLeft(r.distLeft);
  g.SetDistanceBorderAxisRight(r.distRight);
  g.SetCaption(r.caption);
  g.SetCaptionVisible(r.captionVisible);
  g.SetCaptionAlignment(TAlignment(r.captionAlignment));
  g.SetCaptionColor(r.captionColor);
  g.SetCaptionDistanceBefore(r.captionBefore);
  g.SetCaptionDistanceAfter(r.captionAfter);
  g.SetCaptionFont(r.font);
  TKvZoomSettings& z = *g.Zoom();
  z.SetAuto(r.zoomAuto);
  z.SetBufferType(TKvZoomSettings::TKvZoomBufferType(r.bufferType));
  z.SetOptimizeSeries(r.optimizeSeries);
  z.SetBackOnClickBeside(r.backOnClick);
  z.SetBackOnRightBottomLeftTopFrame(r.backOnFrame);
  z.SetResetOnDoubleClickBeside(r.resetOnDoubleClick);
  z.SetResetOnRightBottomLeftTopFrame(r.resetOnFrame);
  z.SetHScrollbarVisible(r.hScroll);
  z.SetVScrollbarVisible(r.vScroll);
  // Both states go in with one call because they must differ: exchanging 1 and 2 one at a time
  // would pass through 2 and 2, a pair Check refuses.
  z.SetStartKeys(IntToShiftState(r.startZoom), IntToShiftState(r.startPanning));
}

TKvGraphUpdate::TKvGraphUpdate(TKvGraph2D& g) : graph_(g) { graph_.BeginUpdate(); }
// Runs on an exception as well, so a failed read cannot leave the graph inside an unfinished
// update. The graph must outlive this object.
TKvGraphUpdate::~TKvGraphUpdate() { graph_.EndUpdate(); }

TKvGraphScratchStyles::TKvGraphScratchStyles(const TKvGraph2D& g) {
  font_.Assign(*g.CaptionFont());
  // The order of the grids is fixed: the positions here, in Styles and in GraphStyles must agree,
  // or a reader would put one grid's settings into another.
  const TKvLineSettings* grids[4] = {g.MajorGridHorizontal(), g.MajorGridVertical(), g.MinorGridHorizontal(),
                                     g.MinorGridVertical()};
  for (int i = 0; i < 4; ++i) grids_[i].Assign(grids[i]);
  background_.Assign(g.BackgroundGradient());
  dataArea_.Assign(g.DataAreaGradient());
  frame_.Assign(g.DataAreaFrame());
}

// The pointers lead into this object and are valid only while it lives. What is read through them
// leaves the graph as it was.
TKvGraphStyles TKvGraphScratchStyles::Styles() {
  return {&font_, {&grids_[0], &grids_[1], &grids_[2], &grids_[3]}, &background_, &dataArea_, &frame_};
}

// These are the graph's own style objects, so reading through them changes the graph at once,
// unlike the scratch copies.
TKvGraphStyles GraphStyles(TKvGraph2D& g) {
  return {g.CaptionFont(),
          {g.MajorGridHorizontal(), g.MajorGridVertical(), g.MinorGridHorizontal(), g.MinorGridVertical()},
          g.BackgroundGradient(),
          g.DataAreaGradient(),
          g.DataAreaFrame()};
}

// ---- one reading

TKvGraphReading::TKvGraphReading(TKvGraph2D& graph, const QString& storedGraphPath)
    : graph_(graph), stored_(storedGraphPath), wasLoading_(graph.Loading()) {
  // Created by the first reading and held by the graph, so it outlasts each reading. The other
  // methods here use it without a null test.
  if (!graph_.kept_) graph_.kept_ = std::make_unique<TKvGraphKept>();
  // A text without a path is read as if stored under the graph's present path, which may itself be
  // empty.
  if (stored_.isEmpty()) stored_ = ComponentFullName(&graph_);
  QStringList parts = stored_.isEmpty() ? QStringList() : stored_.split(QLatin1Char('.'));
  // With an owner, the last part is the graph's own name and is dropped: "Form1.Graph1" leaves
  // "Form1", which stands for the owner. Without an owner the graph is the root of the search and
  // its name stays in the prefix.
  if (graph_.Owner() && !parts.isEmpty()) parts.removeLast();
  ownerParts_ = parts;
  // What the graph is now, to go back to when the reading fails.
  if (!graph_.kept_->restoring) {
    // While restoring is set no backup is taken, so a going back that fails has nothing further to
    // go back to and cannot start another round.
    backup_ = std::make_unique<TIniDocument>();
    graph_.WriteTo(*backup_, QStringLiteral("G"), true);
    // Going back keeps the graph's name even where its owners give it no path.
    if (ComponentFullName(&graph_).isEmpty()) backup_->WriteString(QStringLiteral("G"), QStringLiteral("Name"), graph_.Name());
  }
  graph_.SetLoading(true);
  alias_ = std::make_unique<TKvPathAlias>(ownerParts_.join(QLatin1Char('.')),
                                          graph_.Owner() ? graph_.Owner() : &graph_);
}

// Puts back the earlier state instead of switching loading off, because a reading can run inside
// another one, as when Rollback reads the backup, and the outer one still needs the flag.
TKvGraphReading::~TKvGraphReading() { graph_.SetLoading(wasLoading_); }

// Run calls this only after the read has succeeded, so the path of a text that failed does not
// become the base from which MoveKeptPath moves kept paths.
void TKvGraphReading::Done() { graph_.kept_->storedPath = stored_; }

// Building or logging the message can itself throw. Within noexcept that would end the program, so
// such an error is dropped.
void TKvGraphReading::LogRollbackFailure(const QString& reason) const noexcept {
  try {
    CommonLog(QStringLiteral("Graph \"%1\": going back to the state before a failed read failed: %2")
                  .arg(graph_.Name(), reason));
  } catch (...) {
  }
}

// Frees what this reading made, then reads the backup. The new objects go first, so that they do
// not occupy paths the backup is about to resolve.
void TKvGraphReading::Rollback() noexcept {
  try {
    // Newest first. An object already freed along with its owner has left a null QPointer, and
    // deleting null does nothing.
    for (qsizetype i = madeNow_.size() - 1; i >= 0; --i) delete madeNow_[i].data();
    madeNow_.clear();
    // The objects just freed are null entries in the graph's own list by now; this removes them.
    graph_.kept_->made.removeAll(QPointer<TComponent>());
    if (backup_) {
      std::unique_ptr<TIniDocument> backup = std::move(backup_);
      // Must be set before ReadFrom, so that a reading begun there does not back up the half-read
      // graph.
      graph_.kept_->restoring = true;
      graph_.ReadFrom(*backup, QStringLiteral("G"));
    }
  } catch (const std::exception& e) {
    LogRollbackFailure(QString::fromStdString(e.what()));
  } catch (...) {
    LogRollbackFailure(QStringLiteral("unknown error"));
  }
  // Reached after success and after both handlers. Left set, the flag would deprive the next
  // reading of its backup.
  graph_.kept_->restoring = false;
}

// With the owner parts "Main" and "Panel", "main.panel.Graph1.X" matches the first two and is then
// searched from the graph's owner: Graph1, then X. "Main.Other.X" and plain "Main" raise. An empty
// path gives nullptr.
TComponent* TKvGraphReading::Resolve(const QString& path) const {
  if (path.isEmpty()) return nullptr;
  const QStringList parts = path.split(QLatin1Char('.'));
  bool inside = parts.size() >= ownerParts_.size();
  for (qsizetype i = 0; inside && i < ownerParts_.size(); ++i) inside = SamePart(parts[i], ownerParts_[i]);
  if (!inside) throw EStreamError(QStringLiteral("The stored path \"%1\" lies outside the graph's owner").arg(path));
  TComponent* c = graph_.Owner() ? graph_.Owner() : &graph_;
  // The first name not found ends the walk with nullptr, which callers take as "not there yet". A
  // path equal to the owner parts gives the owner itself.
  for (qsizetype i = ownerParts_.size(); c && i < parts.size(); ++i) c = c->FindComponent(parts[i]);
  return c;
}

// Called before an object is created, so a bad path raises while there is nothing to undo. For
// "Main.X" the owner is what "Main" resolves to and "X" must be a valid identifier.
TComponent* TKvGraphReading::OwnerFor(const QString& path) const {
  TComponent* owner = Resolve(OwnerPathOf(path));
  const QString name = NameOfPath(path);
  if (!owner || !path.contains(QLatin1Char('.')))
    throw EStreamError(QStringLiteral("The stored path \"%1\" names no owner in the graph's tree").arg(path));
  if (!TComponent::IsValidIdent(name))
    throw EStreamError(QStringLiteral("\"%1\" is not a valid component name").arg(name));
  return owner;
}

// Two lists with different lives: madeNow_ tells Rollback what this reading has to free, while the
// graph's list tells later readings which series they may replace.
void TKvGraphReading::Made(TComponent* c) {
  madeNow_ << c;
  graph_.kept_->made << c;
}

namespace {

// Null passes through, but a component of another class raises. Returned as null it would look
// absent, and the caller would create a second one under the same name.
template <class T>
T* Typed(TComponent* found, const QString& path) {
  auto* t = qobject_cast<T*>(found);
  if (found && !t)
    throw EStreamError(QStringLiteral("The stored path \"%1\" names a %2, not a %3")
                           .arg(path, found->ClassName(), MetaClassName(&T::staticMetaObject)));
  return t;
}

}  // namespace

TKvDoubleVector* TKvGraphReading::Vector(const QString& path) {
  if (auto* v = Typed<TKvDoubleVector>(Resolve(path), path)) return v;
  auto* v = new TKvDoubleVector(OwnerFor(path));
  v->SetName(NameOfPath(path));
  Made(v);
  return v;
}

TKvAxis* TKvGraphReading::Axis(const QString& path) {
  if (auto* a = Typed<TKvAxis>(Resolve(path), path)) return a;  // used where it is, not re-parented
  auto* a = new TKvAxis(OwnerFor(path));
  a->SetName(NameOfPath(path));
  Made(a);
  // Only a newly made axis becomes a child of this graph.
  graph_.InsertChild(a);
  return a;
}

TKvAxis* TKvGraphReading::PrimaryAxis(const QString& path, const QString& currentPath, TKvAxis* current) const {
  // The record starts with both paths equal, so a missing key leaves them so and the axis is kept
  // without a search. A text that names the present path ends here too.
  if (path == currentPath) return current;
  try {
    // An unusable primary axis does not fail the reading: a path outside the tree, a name not
    // found and a component that is no axis all give nullptr.
    return qobject_cast<TKvAxis*>(Resolve(path));
  } catch (const EStreamError&) {
    return nullptr;
  }
}

// Raises for an unknown class and so ends the reading. KnownClass asks the same question but logs
// and returns false, which lets the caller skip that record.
const TKvNestedClass& TKvGraphReading::ClassOf(const QString& className, TKvNestedKind kind) const {
  const TKvNestedClass* c = FindNestedClass(className, kind);
  if (!c) {
    const char* what = kind == TKvNestedKind::Series ? "series" : kind == TKvNestedKind::Marker ? "marker" : "legend";
    throw EStreamError(QStringLiteral("The graph holds a %1 of the unknown class \"%2\"").arg(QLatin1String(what), className));
  }
  return *c;
}

bool TKvGraphReading::KnownClass(const QString& className, TKvNestedKind kind, const QString& path) const {
  if (FindNestedClass(className, kind)) return true;
  CommonLog(QStringLiteral("Graph \"%1\": the %2 \"%3\" of the unknown class \"%4\" is left out")
                .arg(graph_.Name(), QLatin1String(kind == TKvNestedKind::Series ? "series" : "marker"), path,
                     className));
  return false;
}

TComponent* TKvGraphReading::Series(const QString& className, const QString& path) {
  const TKvNestedClass& cls = ClassOf(className, TKvNestedKind::Series);
  TComponent* found = Resolve(path);
  if (cls.Kept()) {
    if (found) throw EStreamError(QStringLiteral("The stored path \"%1\" names a %2, not a %3").arg(path, found->ClassName(), className));
    // Called for its checks alone: though no object is made, the path must have an owner in the
    // tree and a valid name.
    OwnerFor(path);
    return nullptr;
  }
  if (found && found->ClassName() == className) return found;
  if (found) {
    // Replaced only when it is the graph's own: made by its readers or one of its series.
    const bool own = graph_.kept_->made.contains(QPointer<TComponent>(found)) || wasRelated_.contains(found);
    // wasRelated_ is filled by ClearNested, which therefore has to run first; otherwise a series
    // not made by a reader would be refused here.
    if (!own)
      throw EStreamError(QStringLiteral("The stored path \"%1\" names a %2 that is not a series of the graph")
                             .arg(path, found->ClassName()));
    // Freed before its successor is created, so the name is free again in the owner. The lists
    // hold it through QPointer and need no update.
    delete found;
  }
  TComponent* owner = OwnerFor(path);
  // Held here until it is named and recorded, so an exception on the way frees it. After release
  // it belongs to its owner in the tree.
  std::unique_ptr<TComponent> made(cls.create(owner));
  if (!made) throw EStreamError(QStringLiteral("A series of class \"%1\" cannot be created").arg(className));
  made->SetName(NameOfPath(path));
  Made(made.get());
  return made.release();
}

// A found legend is judged by the class's forms, not by comparing class names, and a wrong one
// raises instead of being replaced as a series can be.
TComponent* TKvGraphReading::Legend(const TKvNestedClass& cls, const QString& path) {
  if (TComponent* found = Resolve(path)) {
    if (!cls.forms->Owns(*found))
      throw EStreamError(QStringLiteral("The stored path \"%1\" names a %2, not a %3").arg(path, found->ClassName(), cls.name));
    return found;
  }
  std::unique_ptr<TComponent> made(cls.create(OwnerFor(path)));
  made->SetName(NameOfPath(path));
  Made(made.get());
  return made.release();
}

void TKvGraphReading::JoinLegend(TComponent& legend) {
  if (auto* l = dynamic_cast<IKvGraphLegend*>(&legend)) l->JoinGraph(graph_);
}

// Returns nullptr where the record cannot become an object now, and raises where the path is taken
// by another class or its name is invalid.
TComponent* TKvGraphReading::Marker(const QString& className, const QString& path) {
  const TKvNestedClass& cls = ClassOf(className, TKvNestedKind::Marker);
  if (cls.Kept()) return nullptr;  // the record is kept as read, its path moved with the graph
  // Markers belong to the application's form rather than the graph's owner: their paths resolve in the
  // whole tree the graph stands in. A path whose owner is not in it keeps the record as read.
  TComponent* found = ResolveInOwnTree(graph_, path);
  if (found && found->ClassName() != className)
    throw EStreamError(QStringLiteral("The stored path \"%1\" names a %2, not a %3").arg(path, found->ClassName(), className));
  if (found) {
    // Used as found, not taken from the graph it stands on. One whose graph was freed (a marker of the
    // main window, on a graph of a measurement closed and opened again) stands on this one.
    auto* marker = dynamic_cast<IKvGraphMarker*>(found);
    if (marker && !marker->PlacedOn()) marker->PlaceOn(&graph_);
    return found;
  }
  TComponent* owner = path.contains(QLatin1Char('.')) ? ResolveInOwnTree(graph_, OwnerPathOf(path)) : nullptr;
  if (!owner) return nullptr;
  if (!TComponent::IsValidIdent(NameOfPath(path)))
    throw EStreamError(QStringLiteral("\"%1\" is not a valid component name").arg(NameOfPath(path)));
  std::unique_ptr<TComponent> made(cls.create(owner));
  auto* marker = dynamic_cast<IKvGraphMarker*>(made.get());
  // Also catches a null result of create, since the cast of null is null.
  if (!marker) throw EStreamError(QStringLiteral("A marker of class \"%1\" cannot be created").arg(className));
  made->SetName(NameOfPath(path));
  Made(made.get());
  marker->PlaceOn(&graph_);
  return made.release();
}

// Series are only taken off the graph's list and stay alive, so that Series can find them by path
// and use them again. Markers among the graph's children are freed.
void TKvGraphReading::ClearNested() {
  graph_.legends_.clear();
  for (IKvGraphSeries* s : graph_.RelatedSeries()) {
    wasRelated_ << s->SeriesComponent();
    graph_.RemoveRelatedSeries(s);
  }
  // Held weakly: freeing a marker frees the items it owns.
  QList<QPointer<TComponent>> children;
  for (TComponent* c : graph_.Children()) children << c;
  // The null test is needed because deleting one child may already have freed another in the list.
  for (qsizetype i = children.size() - 1; i >= 0; --i)
    if (children[i] && NestedFormsOf(*children[i], TKvNestedKind::Marker)) delete children[i].data();
  graph_.kept_->records.clear();
}

void TKvGraphReading::Keep(TKvKeptRecord record) { graph_.kept_->records << std::move(record); }

// With "Old.Graph1" stored and the graph now "New.Graph2", "Old.Graph1.M" becomes "New.Graph2.M"
// and "Old.X" becomes "New.X". Other values come back unchanged.
QString MoveKeptPath(const TKvGraph2D& g, const QString& value) {
  if (!g.Kept() || value.isEmpty()) return value;
  const QString& stored = g.Kept()->storedPath;
  auto move = [&](const QString& from, const QString& to) -> std::optional<QString> {
    if (from.isEmpty() || to.isEmpty()) return std::nullopt;
    if (SamePart(value, from)) return to;
    // The dot keeps "Old.Graph10" from matching "Old.Graph1"; mid starts at that dot, so it is
    // carried over.
    if (value.startsWith(from + QLatin1Char('.'), Qt::CaseInsensitive)) return to + value.mid(from.size());
    return std::nullopt;
  };
  // The graph's path is tried before its owner's. The owner's is a prefix of it and would match as
  // well, but leave the graph's old name in place.
  if (auto v = move(stored, ComponentFullName(&g))) return *v;
  if (g.Owner())
    if (auto v = move(OwnerPathOf(stored), ComponentFullName(g.Owner()))) return *v;
  return value;
}

// Returns indexes into paths, not the paths. "F.S.T", "F.S" and "F.A" have 2, 1 and 1 dots and
// give 1, 2, 0; the stable sort keeps the two equal ones in their order.
QList<int> OwnersFirst(const QStringList& paths) {
  QList<int> order;
  for (int i = 0; i < paths.size(); ++i) order << i;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return paths[a].count(QLatin1Char('.')) < paths[b].count(QLatin1Char('.')); });
  return order;
}

// Limits the caller's loop whatever number the text claims: a count of 1000000 in a document of 12
// sections gives 12.
int CheckIniCount(const TIniDocument& ini, const QString& key, int count) {
  if (count < 0) throw EStreamError(QStringLiteral("%1=%2 is no count").arg(key).arg(count));
  // The records past the text's sections would all be missing, and are skipped as such.
  return std::min(count, int(ini.ReadSections().size()));
}

// A vector shared by several series is listed once, at its first place. Unnamed series and vectors
// are passed over, since a stored path ends in a name and could not lead back to them.
QList<TKvDoubleVector*> TKvGraph2D::CollectSeriesVectors() const {
  QList<TKvDoubleVector*> out;
  for (const TSeriesEntry& e : series_) {
    if (e.Component->Name().isEmpty()) continue;
    for (TKvDoubleVector* v : e.Series->DataVectors())
      if (v && !v->Name().isEmpty() && !out.contains(v)) out << v;
  }
  return out;
}

}  // namespace tyrne
