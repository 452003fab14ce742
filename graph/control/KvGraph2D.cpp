#include "graph/control/KvGraph2D.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>
#include <optional>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraphApplication.h"
#include "graph/control/KvGraphChildren.h"
#include "graph/control/KvGraphRecord.h"
#include "graph/control/KvGraphSeries.h"
#include "graph/control/KvUndoText.h"
#include "graph/control/KvZoomSettings.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne {
namespace {

// The child item that took the press, while it lives.
IKvGraphChild* Captured(const QPointer<TComponent>& c) { return dynamic_cast<IKvGraphChild*>(c.data()); }

// The hourglass for the duration of a layout, restored however the layout ends.
class TWaitCursor {
 public:
  TWaitCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      set_ = true;
    }
  }
  ~TWaitCursor() {
    if (set_) QApplication::restoreOverrideCursor();
  }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

 private:
  bool set_ = false;
};

// The wheel over a scroll bar steps as its arrows do: the system's lines a notch, a page a notch with Ctrl or
// Shift held (negative steps go up or left). A thumb moved by the wheel would move by a hair, which the
// rounding of the axis' ends takes back in one of the two directions.
class TScrollWheel : public QObject {
 public:
  TScrollWheel(QScrollBar* bar, std::function<void(int steps, bool pages)> step)
      : QObject(bar), step_(std::move(step)) {
    bar->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    const auto* wheel = static_cast<const QWheelEvent*>(event);
    int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    if (wheel->inverted()) delta = -delta;
    rest_ += delta;
    const int notches = rest_ / 120;
    rest_ -= notches * 120;
    const bool pages = wheel->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    const int steps = -notches * (pages ? 1 : std::max(1, QApplication::wheelScrollLines()));
    if (steps != 0) step_(steps, pages);
    return true;
  }

 private:
  std::function<void(int, bool)> step_;
  int rest_ = 0;  // of a wheel that turns by less than a notch at a time
};

}  // namespace

TKvGraph2D::TKvGraph2D(TComponent* owner) : TKvCustomGraph(owner) {
  CaptionFont()->OnNeedsResize = [this] { Modified(); };
  CaptionFont()->SetFillColor(StringToARGB(QStringLiteral("Black")));
  dataAreaGradient_ = std::make_unique<TKvGradientSettings>([this] { Invalidate(); });
  const TKvColor gridColors[4] = {StringToARGB(QStringLiteral("Green")), StringToARGB(QStringLiteral("Gray")),
                                  StringToARGB(QStringLiteral("Green")), StringToARGB(QStringLiteral("Gray"))};
  for (int i = 0; i < 4; ++i) {
    grids_[i] = std::make_unique<TKvLineSettings>([this] { Invalidate(); });
    grids_[i]->SetVisible(false);
    grids_[i]->SetColor(gridColors[i]);
  }
  zoom_ = std::make_unique<TKvZoomSettings>();
  dataAreaFrame_ = std::make_unique<TKvLineSettings>([this] { Invalidate(); });
  dataAreaFrame_->SetVisible(false);
  dataAreaFrame_->SetColor(StringToARGB(QStringLiteral("Black")));
  // Captions that show the graph's name follow a rename.
  connect(this, &QObject::objectNameChanged, this, [this] { UpdateCaptions(ObjectsToUpdate()); });
  hScroll_ = new QScrollBar(Qt::Horizontal, Widget());
  vScroll_ = new QScrollBar(Qt::Vertical, Widget());
  for (QScrollBar* s : {hScroll_, vScroll_}) {
    s->setRange(0, 10000);
    s->hide();
    const bool vertical = s == vScroll_;
    // Each step or page is followed by the end of the scroll action, as the thumb's release is.
    connect(s, &QAbstractSlider::actionTriggered, this, [this, s, vertical](int action) {
      using C = TKvScrollCode;
      C code = C::Position;
      switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = C::LineUp; break;
        case QAbstractSlider::SliderSingleStepAdd: code = C::LineDown; break;
        case QAbstractSlider::SliderPageStepSub: code = C::PageUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = C::PageDown; break;
        case QAbstractSlider::SliderToMinimum: code = C::Top; break;
        case QAbstractSlider::SliderToMaximum: code = C::Bottom; break;
        case QAbstractSlider::SliderMove: code = C::Track; break;
        default: break;
      }
      Guarded("scroll", [&] {
        ScrollBarScroll(vertical, code, s->sliderPosition());
        if (code != C::Track || !s->isSliderDown()) ScrollBarScroll(vertical, C::EndScroll, s->sliderPosition());
      });
    });
    connect(s, &QAbstractSlider::sliderReleased, this, [this, s, vertical] {
      Guarded("scroll", [&] { ScrollBarScroll(vertical, TKvScrollCode::EndScroll, s->sliderPosition()); });
    });
    // The steps of one turn of the wheel end once.
    new TScrollWheel(s, [this, s, vertical](int steps, bool pages) {
      Guarded("scroll", [&] {
        using C = TKvScrollCode;
        const C code = pages ? (steps < 0 ? C::PageUp : C::PageDown) : (steps < 0 ? C::LineUp : C::LineDown);
        for (int i = 0; i < std::abs(steps); ++i) ScrollBarScroll(vertical, code, s->sliderPosition());
        ScrollBarScroll(vertical, C::EndScroll, s->sliderPosition());
      });
    });
  }
}

TKvGraph2D::~TKvGraph2D() {
  destroying_ = true;
  PollingTimer()->stop();
  for (TKvAxis* a : ChildAxes()) a->SetParentControl(nullptr);
  // The owned series, axes and markers go while this is still a graph: their destructors ask it whether
  // it is being destroyed, which the base class's destructor could no longer answer.
  DestroyComponents();
  NotifyFree();  // markers, legends and series of other owners hold it as a graph
}

// ---- child items

QList<TComponent*> TKvGraph2D::Children() const {
  QList<TComponent*> out;
  for (const QPointer<TComponent>& c : children_)
    if (c) out << c.data();
  return out;
}

QList<TKvAxis*> TKvGraph2D::ChildAxes() const {
  QList<TKvAxis*> out;
  for (const QPointer<TComponent>& c : children_)
    if (auto* a = qobject_cast<TKvAxis*>(c.data())) out << a;
  return out;
}

int TKvGraph2D::AxisCount() const { return int(ChildAxes().size()); }

void TKvGraph2D::InsertChild(TComponent* child) {
  if (!child || children_.contains(child)) return;
  if (auto* axis = qobject_cast<TKvAxis*>(child)) {
    axis->SetParentControl(this);  // comes back through InsertAxis
    return;
  }
  children_ << child;
  Modified();
}

void TKvGraph2D::RemoveChild(TComponent* child) {
  if (auto* axis = qobject_cast<TKvAxis*>(child)) {
    if (axis->ParentControl() == this) axis->SetParentControl(nullptr);
    return;
  }
  if (children_.removeAll(child) > 0) Modified();
}

void TKvGraph2D::InsertAxis(TKvAxis* axis) {
  if (!children_.contains(axis)) children_ << axis;
  axis->SetUndoStack(undo_);
}

void TKvGraph2D::RemoveAxis(TKvAxis* axis) {
  children_.removeAll(axis);
  DropAxis(axis);
  if (destroying_) return;
  if (axis == primaryX_) primaryX_ = nullptr;
  if (axis == primaryY_) primaryY_ = nullptr;
}

TComponent* TKvGraph2D::ChildAt(int x, int y) const {
  for (qsizetype i = children_.size() - 1; i >= 0; --i) {
    TComponent* c = children_[i];
    if (auto* a = qobject_cast<TKvAxis*>(c)) {
      if (a->Visible() && QRect(a->Left(), a->Top(), a->Width(), a->Height()).contains(x, y)) return a;
    } else if (auto* item = dynamic_cast<IKvGraphChild*>(c)) {
      const QRect b = item->ChildBounds();
      if (item->ChildVisible() && b.contains(x, y) && item->ChildHitTest(x - b.left(), y - b.top())) return c;
    }
  }
  return nullptr;
}

// ---- related series and legends

QList<IKvGraphSeries*> TKvGraph2D::RelatedSeries() const {
  QList<IKvGraphSeries*> out;
  out.reserve(series_.size());
  for (const TSeriesEntry& e : series_) out << e.Series;
  return out;
}

QList<TComponent*> TKvGraph2D::RelatedSeriesList() const {
  QList<TComponent*> out;
  out.reserve(series_.size());
  for (const TSeriesEntry& e : series_) out << e.Component;
  return out;
}

void TKvGraph2D::AddRelatedSeries(IKvGraphSeries* series) {
  if (!series) return;
  for (const TSeriesEntry& e : series_)
    if (e.Series == series) return;
  TComponent* c = series->SeriesComponent();
  series_.append({c, series});
  FreeNotification(c);
}

void TKvGraph2D::RemoveRelatedSeries(IKvGraphSeries* series) {
  for (qsizetype i = 0; i < series_.size(); ++i)
    if (series_[i].Series == series) {
      RemoveFreeNotification(series_[i].Component);
      series_.removeAt(i);
      return;
    }
}

void TKvGraph2D::RegisterSeries(TComponent* series) { AddRelatedSeries(dynamic_cast<IKvGraphSeries*>(series)); }

void TKvGraph2D::UnregisterSeries(TComponent* series) {
  for (const TSeriesEntry& e : series_)
    if (e.Component == series) {
      RemoveRelatedSeries(e.Series);
      return;
    }
}

void TKvGraph2D::ForEachSeries(const std::function<void(const TSeriesEntry&)>& f, bool lastFirst) const {
  QList<QPointer<TComponent>> alive;
  const QList<TSeriesEntry> now = series_;
  alive.reserve(now.size());
  for (const TSeriesEntry& e : now) alive << QPointer<TComponent>(e.Component);
  for (qsizetype k = 0; k < now.size(); ++k) {
    const qsizetype i = lastFirst ? now.size() - 1 - k : k;
    if (alive[i] && HasSeries(alive[i].data())) f(now[i]);
  }
}

bool TKvGraph2D::HasSeries(const TComponent* series) const {
  for (const TSeriesEntry& e : series_)
    if (e.Component == series) return true;
  return false;
}

QList<TComponent*> TKvGraph2D::Markers() const {
  QList<TComponent*> out;
  // A marker's own helper markers (the cross hair's lines) stand with it.
  for (TComponent* c : Children())
    if (dynamic_cast<IKvSeriesMarker*>(c) && !dynamic_cast<IKvSeriesMarker*>(c->Owner())) out << c;
  return out;
}

QList<IKvGraphLegend*> TKvGraph2D::RelatedLegends() const {
  QList<IKvGraphLegend*> out;
  for (const QPointer<TComponent>& c : legends_)
    if (auto* l = dynamic_cast<IKvGraphLegend*>(c.data())) out << l;
  return out;
}

void TKvGraph2D::AddRelatedLegend(TComponent* legend) {
  if (legend && !legends_.contains(legend)) legends_ << legend;
}

void TKvGraph2D::RemoveRelatedLegend(TComponent* legend) { legends_.removeAll(legend); }

QList<TKvGraph2D*> TKvGraph2D::ChildGraphs() const {
  QList<TKvGraph2D*> out;
  for (const QPointer<TKvGraph2D>& g : childGraphs_)
    if (g) out << g.data();
  return out;
}

void TKvGraph2D::Notification(TComponent* component, TOperation operation) {
  TKvCustomGraph::Notification(component, operation);
  if (operation != TOperation::opRemove || destroying_) return;
  bool wasSeries = false;
  for (qsizetype i = series_.size() - 1; i >= 0; --i)
    if (series_[i].Component == component) {
      series_.removeAt(i);
      wasSeries = true;
    }
  if (wasSeries) {
    SeriesModified();
    LegendsModified();
  }
  // A coupled graph's list holds the other graph's X axis as well.
  DropAxis(component);
  if (component == primaryX_) primaryX_ = nullptr;
  if (component == primaryY_) primaryY_ = nullptr;
}

// An axis that leaves the graph or goes away leaves the list that zooming, panning and painting read at
// once, not at the next layout, which it asks for.
void TKvGraph2D::DropAxis(const TComponent* axis) {
  const qsizetype i = axes_.indexOf(axis);
  if (i < 0) return;  // each axis is listed once
  axes_.removeAt(i);
  if (i < initialStarts_.size()) {  // a pan in progress keeps its ranges in step with the list
    initialStarts_.removeAt(i);
    initialStops_.removeAt(i);
    initialValid_.removeAt(i);
  }
  recalculate_ = true;
  Invalidate();
}

// ---- published setters

void TKvGraph2D::SetDataAreaColor(TKvColor value) {
  KvSetProperty(undo_, this, "DataAreaColor", dataAreaColor_, value, [this] { Invalidate(); },
                Text("Color of graph data area"));
}

void TKvGraph2D::SetDistance(float& field, float value, const char* property, const char* comment) {
  KvSetProperty(undo_, this, property, field, value, [this] { Modified(); }, Text(comment));
}

void TKvGraph2D::SetDistanceBorderAxisTop(float v) {
  SetDistance(distanceTop_, v, "DistanceBorderAxisTop", "Graph border distance at top");
}
void TKvGraph2D::SetDistanceBorderAxisBottom(float v) {
  SetDistance(distanceBottom_, v, "DistanceBorderAxisBottom", "Graph border distance at bottom");
}
void TKvGraph2D::SetDistanceBorderAxisLeft(float v) {
  SetDistance(distanceLeft_, v, "DistanceBorderAxisLeft", "Graph border distance left");
}
void TKvGraph2D::SetDistanceBorderAxisRight(float v) {
  SetDistance(distanceRight_, v, "DistanceBorderAxisRight", "Graph border distance right");
}

void TKvGraph2D::SetPrimary(TKvAxis*& field, TKvAxis* value, const char* property, const char* comment) {
  TKvAxis* old = field;
  if (KvSetProperty(undo_, this, property, field, value, [] {}, Text(comment))) {
    if (old && old != primaryX_ && old != primaryY_) RemoveFreeNotification(old);
    if (value) FreeNotification(value);
    Modified();
  }
}

void TKvGraph2D::SetPrimaryXAxis(TKvAxis* v) { SetPrimary(primaryX_, v, "PrimaryXAxis", "Graph primary X-axis"); }
void TKvGraph2D::SetPrimaryYAxis(TKvAxis* v) { SetPrimary(primaryY_, v, "PrimaryYAxis", "Graph primary Y-axis"); }

void TKvGraph2D::SetZeroOrigin(bool value) {
  KvSetProperty(undo_, this, "ZeroOrigin", zeroOrigin_, value, [this] { Modified(); },
                Text("Graph axes cross at (0,0)"));
}

void TKvGraph2D::SetUndoStack(TKvUndoStack* stack) {
  if (undo_ == stack) return;
  TKvCustomGraph::SetUndoStack(stack);
  zoom_->SetUndoStack(stack);
  for (const TSeriesEntry& e : series_) e.Series->SetUndoStack(stack);
  for (IKvGraphLegend* l : RelatedLegends()) l->SetUndoStack(stack);
  for (TComponent* c : Children()) {
    if (auto* a = qobject_cast<TKvAxis*>(c)) a->SetUndoStack(stack);
    else if (auto* m = dynamic_cast<IKvGraphMarker*>(c)) m->SetUndoStack(stack);
  }
  for (int i : {0, 2, 1, 3}) grids_[i]->SetUndoStack(stack);  // major, major, minor, minor
  BackgroundGradient()->SetUndoStack(stack);
  dataAreaGradient_->SetUndoStack(stack);
  dataAreaFrame_->SetUndoStack(stack);
}

// ---- notices

void TKvGraph2D::Modified() {
  recalculate_ = true;
  const QList<TKvAxis*> axes = ChildAxes();
  if (!axes.isEmpty()) {
    // The axis' own notice invalidates the graph as well.
    axes.first()->Modified();
    return;
  }
  Invalidate();
}

void TKvGraph2D::SeriesModified() {
  if (destroying_) return;
  for (const TSeriesEntry& e : series_) e.Series->PointsModified();
  if (!panDragging_) Invalidate();
}

void TKvGraph2D::LegendsModified() {
  if (destroying_) return;
  if (isCoupled_ && primaryX_)
    if (auto* parent = dynamic_cast<TKvGraph2D*>(primaryX_->ParentControl()); parent && parent != this)
      parent->LegendsModified();
  if (hasChildGraphs_)
    for (TKvGraph2D* g : ChildGraphs())
      for (IKvGraphLegend* l : g->RelatedLegends()) l->Modified();
  for (IKvGraphLegend* l : RelatedLegends()) l->Modified();
}

// A new size takes the automatic ends of the primary axes back to their last range, to be rounded anew.
void TKvGraph2D::CheckResize() {
  if (primaryY_) primaryY_->CheckResize();
  if (primaryX_) primaryX_->CheckResize();
}

// ---- primary axes, coupling, layers

void TKvGraph2D::TestPrimaryAxis() {
  doingPrimary_ = true;
  TComponent* owner = Owner();
  if (!primaryX_) {
    auto* x = new TKvAxis(owner);
    x->SetPosition(TKvAxisPosition::Bottom);
    x->SetAutoSize(true);
    if (owner) x->SetName(UniqueComponentName(owner, QStringLiteral("XAxis")));
    else x->SetName(QStringLiteral("XAxis1"));
    x->SetCaption(QStringLiteral("X-Axis"));
    x->SetParentControl(this);
    x->SetBounds(x->Left(), x->Top(), Width(), x->Height());
    primaryX_ = x;
    FreeNotification(x);
  }
  if (!primaryY_) {
    auto* y = new TKvAxis(owner);
    y->SetPosition(TKvAxisPosition::Left);
    y->SetAutoSize(true);
    if (owner) y->SetName(UniqueComponentName(owner, QStringLiteral("YAxis")));
    else y->SetName(QStringLiteral("YAxis1"));
    y->SetCaption(QStringLiteral("Y-Axis"));
    y->SetParentControl(this);
    y->SetBounds(y->Left(), y->Top(), y->Width(), Height());
    primaryY_ = y;
    FreeNotification(y);
    y->Calculate();
  }
  if (primaryY_->Horizontal()) primaryY_->SetPosition(TKvAxisPosition::Left);
  if (!primaryX_->Horizontal()) primaryX_->SetPosition(TKvAxisPosition::Bottom);
  if (!PollingTimer()->isActive()) PollingTimer()->start();
  doingPrimary_ = false;
}

void TKvGraph2D::CheckCoupled() {
  if (loading_) return;
  axes_.clear();
  childGraphs_.clear();
  hasChildGraphs_ = false;
  isCoupled_ = false;
  axes_ = ChildAxes();
  if (primaryX_ && !axes_.contains(primaryX_)) {
    isCoupled_ = true;
    axes_ << primaryX_;
    return;
  }
  if (!primaryX_ || !Owner()) return;
  for (int i = 0; i < Owner()->ComponentCount(); ++i) {
    auto* g = qobject_cast<TKvGraph2D*>(Owner()->Components(i));
    if (g && g != this && g->PrimaryXAxis() == primaryX_) {
      hasChildGraphs_ = true;
      childGraphs_ << g;
    }
  }
}

void TKvGraph2D::SortLayers() {
  const qsizetype n = series_.size();
  bool moved = false;
  for (qsizetype i = 0; i < n; ++i) {
    qsizetype best = -1;
    int layer = series_[i].Series->Layer();
    for (qsizetype j = i + 1; j < n; ++j)
      if (series_[j].Series->Layer() < layer) {
        layer = series_[j].Series->Layer();
        best = j;
      }
    if (best >= 0) {
      series_.swapItemsAt(i, best);
      moved = true;
    }
  }
  // The layout's own renumbering: no undo entries, no further layout.
  for (qsizetype k = 0; k < n; ++k)
    if (series_[k].Series->Layer() != int(k)) series_[k].Series->SetLayerQuiet(int(k));
  // Bars that stand side by side follow the order: their ranges are marked when it changed. Marking them
  // at every layout would lay the graph out again after each range update, for ever.
  if (!moved) return;
  for (const TSeriesEntry& e : series_)
    if (e.Series->IsBars()) e.Series->RangesModified();
}

// ---- layout, polling, point search

void TKvGraph2D::Calculate() {
  if (Updating() || !primaryX_ || !primaryY_) return;
  TWaitCursor wait;
  CheckCoupled();
  SortLayers();
  // The title is measured off the screen too, so that the layout leaves room for it in pictures of a
  // graph that is on no window.
  MeasureRichCaption(TitleRec(), nullptr, this);
  primaryX_->Calculate();
  for (const TSeriesEntry& e : series_) e.Series->TestVisbleChanged();
  // A vector picture's layout leaves the scroll bars out: the screen lays the graph out again.
  recalculate_ = doingMetafile_;
  TKvGraphApplication& app = KvGraphApplication();
  if (app.FirstFamilyLayout && hasChildGraphs_) {
    app.FirstFamilyLayout = false;
    once_ = true;
    Modified();
  }
  Invalidate();
}

void TKvGraph2D::PollingTick() {
  if (Updating() || recalculate_) return;
  PollOnce();
}

void TKvGraph2D::PollOnce() {
  if (series_.isEmpty()) return;
  // A series whose calculation fails is logged once and leaves the others and the ranges to go on.
  ForEachSeries([this](const TSeriesEntry& e) {
    if (!e.Series->AutoUpdate() || !e.Series->SeriesVisible()) return;
    const QByteArray place = "calculation of " + e.Component->Name().toUtf8();
    Guarded(place.constData(), [&] {
      e.Series->CheckDBVectors();
      e.Series->Calculate();
    });
  });
  for (const QPointer<TComponent>& c : children_)
    if (auto* a = qobject_cast<TKvAxis*>(c.data())) a->GetNewRanges();
}

TKvFindSeriesPointResult TKvGraph2D::FindSeriesPoint(int mouseX, int mouseY) {
  TKvFindSeriesPointResult r;
  ForEachSeries([&](const TSeriesEntry& e) {
    if (r.Found) return;
    IKvGraphSeries* s = e.Series;
    const int index = s->FindPoint(mouseX, mouseY);
    if (index < 0) return;
    r.InSeries = e.Component;
    r.Index = index;
    if (s->IsFunctionSeries()) {
      r.Index = -1;
      r.X = s->XAxis() ? s->XAxis()->WorldToNumber(float(mouseX)) : 0;
      r.Y = s->GetY(r.X);
    } else {
      r.X = s->TransformedX(index);
      r.Y = s->TransformedY(index);
    }
    r.Found = true;
  }, true);
  return r;
}

void TKvGraph2D::UndoPushSeriesVectors() {
  if (!undo_ || !undo_->Enabled()) return;
  QList<TKvDoubleVector*> vectors;
  for (const TSeriesEntry& e : series_)
    for (TKvDoubleVector* v : e.Series->DataVectors())
      if (v && !vectors.contains(v)) vectors << v;
  const QString comment = Text("Graph series data");
  undo_->StartGroup(comment);
  for (TKvDoubleVector* v : vectors) undo_->PushVectorState(v, comment);
  undo_->StopGroup();
}

// ---- mouse routing to the child items

void TKvGraph2D::ViewMouseDown(Qt::MouseButton button, TKvShiftState shift, int x, int y) {
  lastMouse_ = QPoint(x, y);
  afterDblClick_ = false;
  TComponent* under = ChildAt(x, y);
  if (auto* a = qobject_cast<TKvAxis*>(under)) return a->MouseDown(button, shift, x - a->Left(), y - a->Top());
  if (auto* item = dynamic_cast<IKvGraphChild*>(under)) {
    const QRect b = item->ChildBounds();
    // A legend keeps the presses on it, taken or not: they neither zoom nor reach the graph's handlers.
    if (item->MouseDown(button, shift, x - b.left(), y - b.top()) || dynamic_cast<IKvGraphLegend*>(under)) {
      captured_ = under;
      return;
    }
  }
  ZoomPress(shift, x, y);
  TKvCustomGraph::ViewMouseDown(button, shift, x, y);
}

// The item under the pointer changed: the old one hears that the pointer left, the new one that it came.
void TKvGraph2D::Hover(TComponent* under) {
  if (under == hovered_) return;
  QPointer<TComponent> old = hovered_;
  hovered_ = under;
  if (auto* a = qobject_cast<TKvAxis*>(old.data())) a->MouseLeave();
  else if (auto* item = dynamic_cast<IKvGraphChild*>(old.data())) item->MouseLeave();
  if (hovered_ != under) return;  // the leave notice moved the pointer's item on
  if (auto* a = qobject_cast<TKvAxis*>(under)) a->MouseEnter();
  else if (auto* item = dynamic_cast<IKvGraphChild*>(under)) item->MouseEnter();
}

void TKvGraph2D::ViewMouseMove(TKvShiftState shift, int x, int y) {
  lastMouse_ = QPoint(x, y);
  if (IKvGraphChild* item = Captured(captured_)) {
    const QRect b = item->ChildBounds();
    return item->MouseMove(shift, x - b.left(), y - b.top());
  }
  if ((zoomDragging_ || panDragging_) && !DragReleaseLost(shift)) {
    ZoomMove(x, y);
    return TKvCustomGraph::ViewMouseMove(shift, x, y);
  }
  TComponent* under = ChildAt(x, y);
  if (under != hovered_) {
    Hover(under);
    const auto* item = dynamic_cast<IKvGraphChild*>(under);
    Widget()->setCursor(item && !qobject_cast<TKvAxis*>(under) ? item->ChildCursor()
                        : under                                 ? Qt::ArrowCursor
                                                                : Qt::CrossCursor);
  }
  if (auto* a = qobject_cast<TKvAxis*>(under)) {
    a->MouseMove(shift, x - a->Left(), y - a->Top());
  } else if (auto* item = dynamic_cast<IKvGraphChild*>(under)) {
    const QRect b = item->ChildBounds();
    item->MouseMove(shift, x - b.left(), y - b.top());
  } else {
    TKvCustomGraph::ViewMouseMove(shift, x, y);
  }
}

void TKvGraph2D::ViewMouseUp(Qt::MouseButton button, TKvShiftState shift, int x, int y) {
  // Only the left button clicks; the right one opens menus. A double click clicks once, with its first
  // release.
  const bool click = button == Qt::LeftButton && !afterDblClick_;
  afterDblClick_ = false;
  if (IKvGraphChild* item = Captured(captured_)) {
    const QPointer<TComponent> held = captured_;
    captured_ = nullptr;
    const QRect b = item->ChildBounds();
    item->MouseUp(button, shift, x - b.left(), y - b.top());
    // Still there and still under the pointer: a click on it.
    if (click && held && ChildAt(x, y) == held.data())
      if (IKvGraphChild* still = Captured(held)) still->Click();
    return;
  }
  captured_ = nullptr;
  if (ZoomRelease()) {
    if (click) ZoomClick(x, y);
    return TKvCustomGraph::ViewMouseUp(button, shift, x, y);
  }
  if (auto* a = qobject_cast<TKvAxis*>(ChildAt(x, y))) {
    a->MouseUp(button, shift, x - a->Left(), y - a->Top());
    if (click) a->Click();
  } else {
    if (click) ZoomClick(x, y);
    TKvCustomGraph::ViewMouseUp(button, shift, x, y);
  }
}

void TKvGraph2D::ViewDblClick(int x, int y) {
  lastMouse_ = QPoint(x, y);
  afterDblClick_ = true;
  TComponent* under = ChildAt(x, y);
  if (auto* a = qobject_cast<TKvAxis*>(under)) a->DblClick();
  else if (auto* item = dynamic_cast<IKvGraphChild*>(under)) item->DblClick();
  else {
    if (zoom_->ResetOnDoubleClickBeside() && CanZoomBack() && !InDataArea(x, y)) ZoomReset();
    TKvCustomGraph::ViewDblClick(x, y);
  }
}

void TKvGraph2D::ViewLeave() { Hover(nullptr); }

// An axis stands beside the data area: what is pressed on it zooms, pans and steps back as beside the
// child items. The axis fires its own mouse events, the graph's stay for what no child item took.
void TKvGraph2D::MouseDown(Qt::MouseButton, TKvShiftState shift, int x, int y) {
  lastMouse_ = QPoint(x, y);
  ZoomPress(shift, x, y);
}

void TKvGraph2D::MouseMove(TKvShiftState shift, int x, int y) {
  lastMouse_ = QPoint(x, y);
  if ((zoomDragging_ || panDragging_) && !DragReleaseLost(shift)) ZoomMove(x, y);
}

// The click that follows reads the release point.
void TKvGraph2D::MouseUp(Qt::MouseButton, TKvShiftState, int x, int y) {
  lastMouse_ = QPoint(x, y);
  ZoomRelease();
}

void TKvGraph2D::Click() { ZoomClick(lastMouse_.x(), lastMouse_.y()); }

void TKvGraph2D::DblClick() {
  if (zoom_->ResetOnDoubleClickBeside() && CanZoomBack() && !InDataArea(lastMouse_.x(), lastMouse_.y())) ZoomReset();
}

bool TKvGraph2D::ViewContextPopup(int x, int y, QPoint global) {
  auto* item = dynamic_cast<IKvGraphChild*>(ChildAt(x, y));
  if (!item) return false;
  const QRect b = item->ChildBounds();
  return item->ContextPopup(x - b.left(), y - b.top(), global);
}

}  // namespace tyrne
