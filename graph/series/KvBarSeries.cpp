// The bar series: settings, the shared style of a graph's bar series, stacking, ranges and the geometry
// of bars and labels. Painting, legend items and hit tests are in KvBarSeriesPaint.cpp, the persistence
// forms in KvBarSeriesForms.cpp.
#include "graph/series/KvBarSeries.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/FormatPattern.h"
#include "base/NumberText.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvStringList.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvRichCaption.h"
#include "graph/foundations/KvSetProperty.h"

namespace tyrne {
namespace {

// Turns the values of bar series into pixel rectangles and placed labels. The overlay,
// orientation, style, depth and distance setters write to all bar series of the graph. Calculate
// asks ValidPointCount for the count, which also rebuilds the list of series stacked below, and
// derives the ranges from the stacked values. CalculatePoints then maps the bars, sizes the label
// font from the narrowest one and places the labels. It reads the rectangles of the series below,
// so those must be laid out first. The flag setting_ marks the series' own changes, which must not
// rescale LabelSize or push undo entries.
const QString kCaptionsComment = QStringLiteral("Bars captions");

// Compares the axis that carries the positions, Y for horizontal bars and X for upright ones; the
// value axes may differ.
bool SameSide(const TKvBars* a, const TKvBars* b) {
  return a->BarsHorizontal() == b->BarsHorizontal() &&
         (a->BarsHorizontal() ? a->YAxis() == b->YAxis() : a->XAxis() == b->XAxis());
}

}  // namespace

TKvBars::TKvBars(TComponent* owner) : TKvCustomSeries(owner) {
  Line()->SetColor(StringToARGB(QStringLiteral("Blue")));
  Area()->SetForeColor(StringToARGB(QStringLiteral("Navy")));
  Area()->SetVisible(true);
  font_ = std::make_unique<TKvFont>([this] { Invalidate(); });
  font_->OnNeedsResize = [this] { FontChanged(); };
  // Keeps FontChanged from treating these first sizes as a rescaling of labelSize_.
  setting_ = true;
  font_->SetName(QStringLiteral("Arial"));
  font_->SetSize(12);
  font_->SetStyle(1);
  font_->SetColor(255);
  setting_ = false;
  // No list exists yet, so this creates the series' own list and hooks it.
  SetCaptions(nullptr);
  InitDefaultCaption();
}

TKvBars::~TKvBars() {
  // Must come before the delete, or the destroyed handler would react to the list going away.
  UnhookCaptions();
  if (ownsCaptions_) delete captions_.data();
  for (const QPointer<TKvBars>& o : otherBars_)
    if (o && o->ValueVector()) o->ValueVector()->RemoveRelated(this);
}

// ---- the graph's bar series

QList<TKvBars*> TKvBars::GraphBars() const {
  // Without a graph the series stands for the whole group, so callers can loop without a special
  // case.
  IKvSeriesGraph* graph = ReferenceGraph();
  if (!graph) return {const_cast<TKvBars*>(this)};
  QList<TKvBars*> list;
  for (TComponent* s : graph->RelatedSeriesList())
    if (auto* b = qobject_cast<TKvBars*>(s)) list << b;
  return list;
}

// Writes the field directly instead of calling each series' setter, which would push an undo entry
// and share again for every one. The series itself is set first, so it gets the value even if the
// graph does not list it.
template <class T>
void TKvBars::Share(T TKvBars::*field, T value) {
  this->*field = value;
  for (TKvBars* b : GraphBars()) b->*field = value;
}

QList<TKvBars*> TKvBars::OtherBars() const {
  QList<TKvBars*> list;
  for (const QPointer<TKvBars>& o : otherBars_)
    if (o) list << o.data();
  return list;
}

// ---- shared settings

void TKvBars::SetOverlayStyle(TKvBarsOverlayStyle value) {
  if (value == overlayStyle_) return;
  // Pushed while the property still holds the old value; the other setters keep the same order.
  if (UndoStack()) UndoStack()->PushProperty(this, QStringLiteral("Bars stacked/shifted overlays"), QStringLiteral("OverlayStyle"));
  IKvSeriesGraph* g = ReferenceGraph();
  auto* graph = g ? qobject_cast<TKvGraph2D*>(g->GraphComponent()) : nullptr;
  // Holds the graph's updates until all the series have the new style and are marked.
  if (graph) graph->BeginUpdate();
  Share(&TKvBars::overlayStyle_, value);
  for (TKvBars* b : GraphBars()) b->RangesModified();
  if (graph) {
    graph->Modified();
    graph->EndUpdate();
    if (barsHorizontal_) graph->Modified();
  }
}

void TKvBars::SetBarsHorizontal(bool value) {
  if (value == barsHorizontal_) return;
  if (UndoStack()) UndoStack()->PushProperty(this, QStringLiteral("Bars horizontal"), QStringLiteral("BarsHorizontal"));
  IKvSeriesGraph* g = ReferenceGraph();
  // Without a graph just the flag changes; the data is not swapped.
  if (!g) {
    barsHorizontal_ = value;
    return;
  }
  const QList<TKvBars*> bars = GraphBars();
  barsHorizontal_ = value;
  // A series that joined the graph later may already stand this way: its data stays as it is.
  for (TKvBars* b : bars) {
    // This series already carries the new flag, so it is exempt from the test and always swapped.
    // Going to horizontal, a neighbour still upright is swapped too, and one already horizontal is
    // skipped.
    if (b != this && b->barsHorizontal_ == value) continue;
    b->barsHorizontal_ = value;
    b->SwapXY();
    b->RangesModified();
  }
  g->LegendsModified();
  if (value) g->Modified();
}

void TKvBars::SetBarStyle(TKvBarStyle value) {
  if (value == barStyle_) return;
  if (UndoStack()) UndoStack()->PushProperty(this, QStringLiteral("Bars style"), QStringLiteral("BarStyle"));
  Share(&TKvBars::barStyle_, value);
  for (TKvBars* b : GraphBars()) b->RangesModified();
}

void TKvBars::SetDepth3D(double value) {
  // NaN differs from every value, itself included, so the equality test alone would let it through
  // and spread it to all the bar series.
  if (!std::isfinite(value) || value == depth3D_) return;
  if (UndoStack()) UndoStack()->PushProperty(this, QStringLiteral("Bars 3D depth"), QStringLiteral("Depth3D"));
  Share(&TKvBars::depth3D_, value);
  for (TKvBars* b : GraphBars()) b->RangesModified();
}

void TKvBars::SetClassesDistance(double value) {
  if (!std::isfinite(value) || value == classesDistance_) return;
  if (UndoStack()) UndoStack()->PushProperty(this, QStringLiteral("Bars distance of classes"), QStringLiteral("ClassesDistance"));
  Share(&TKvBars::classesDistance_, value);
  for (TKvBars* b : GraphBars()) b->RangesModified();
}

// ---- labels

void TKvBars::LabelRefresh() {
  // With the flag set FontChanged only marks the layout and leaves labelSize_ and oldFontSize_
  // alone.
  setting_ = true;
  FontChanged();
  setting_ = false;
}

void TKvBars::FontChanged() {
  // A size set from outside scales LabelSize by the same ratio, since the layout derives the font
  // size from it. From 12 to 18 points, a LabelSize of 10 becomes 15.
  if (!setting_) {
    // A size of 0 before gives no ratio: LabelSize stays.
    if (oldFontSize_ > 0) labelSize_ = font_->GetSize() / oldFontSize_ * labelSize_;
    oldFontSize_ = font_->GetSize();
  }
  if (labelPosition_ == TKvBarLabelPosition::Invisible) return;
  // Labels above the bars need room within the ranges; those inside the bars only need new
  // positions.
  if (labelPosition_ == TKvBarLabelPosition::OnTopOfBar) RangesModified();
  else PointsModified();
}

void TKvBars::SetFont(const TKvFont* value) {
  if (!value) return;
  font_->PushToUndoStack(UndoStack(), QStringLiteral("Bars font"));
  // CalculatePoints resizes the font without updating oldFontSize_, so the ratio must start from
  // the size the font has now.
  oldFontSize_ = font_->GetSize();
  font_->Assign(*value);
}

TKvColor TKvBars::LabelColor() const { return font_->FillColor(); }

void TKvBars::SetLabelColor(TKvColor value) {
  if (value == font_->FillColor()) return;
  if (UndoStack()) UndoStack()->PushProperty(this, QStringLiteral("Labels color"), QStringLiteral("LabelColor"));
  // A resize notice raised while the colour is set must not rescale LabelSize; a colour needs no
  // new layout, just a repaint.
  setting_ = true;
  font_->SetFillColor(value);
  setting_ = false;
  if (labelPosition_ != TKvBarLabelPosition::Invisible) Invalidate();
}

void TKvBars::SetLabelFormat(const QString& value) {
  KvSetProperty(UndoStack(), this, "LabelFormat", labelFormat_, value, [this] { LabelRefresh(); },
                QStringLiteral("Labels output format"));
}

void TKvBars::SetLabelFrom(TKvLabelStyle value) {
  KvSetProperty(UndoStack(), this, "LabelFrom", labelFrom_, value, [this] { LabelRefresh(); },
                QStringLiteral("Labels from list/values/percent"));
}

void TKvBars::SetLabelPosition(TKvBarLabelPosition value) {
  KvSetProperty(UndoStack(), this, "LabelPosition", labelPosition_, value, [this] { RangesModified(); },
                QStringLiteral("Labels position"));
}

void TKvBars::SetLabelSize(float value) {
  // The value is a percentage of the narrowest bar's usable width, and a value that is not finite
  // could give no font size.
  if (!std::isfinite(value)) return;
  KvSetProperty(UndoStack(), this, "LabelSize", labelSize_, value, [this] { LabelRefresh(); },
                QStringLiteral("Label size"));
}

void TKvBars::SetLabelVertical(bool value) {
  KvSetProperty(UndoStack(), this, "LabelVertical", labelVertical_, value, [this] { LabelRefresh(); },
                QStringLiteral("Bars vertical labels"));
}

// ---- captions

TKvStringList* TKvBars::Captions() const { return dbData_ ? nullptr : captions_.data(); }

// Returns the texts even with a database binding set, when Captions() gives null.
QStringList TKvBars::CaptionsText() const { return captions_ ? captions_->Items() : QStringList(); }

// Fills the current list in place, so ownership stays as it is; undo and refresh come from the
// list's own signals.
void TKvBars::SetCaptionsText(const QStringList& value) {
  if (captions_ && captions_->Items() != value) captions_->Assign(value);
}

void TKvBars::HookCaptions() {
  if (!captions_) return;
  captionLinks_ << connect(captions_, &TKvStringList::OnChanging, this, [this] { CaptionsChanging(); });
  captionLinks_ << connect(captions_, &TKvStringList::OnChange, this, [this] { CaptionsChanged(); });
  // A list freed by its owner leaves the series with an empty list of its own.
  captionLinks_ << connect(captions_, &QObject::destroyed, this, [this] {
    // The connections go with the list, so the handles are only dropped, not disconnected.
    captionLinks_.clear();
    captions_ = nullptr;
    // While the series itself is being destroyed no replacement list may be created.
    if (Destroying()) return;
    ownsCaptions_ = true;
    captions_ = new TKvStringList();
    // The replacement needs the same links, or its changes would go unnoticed.
    HookCaptions();
    LabelRefresh();
  });
}

void TKvBars::UnhookCaptions() {
  for (const QMetaObject::Connection& c : captionLinks_) disconnect(c);
  captionLinks_.clear();
}

void TKvBars::SetCaptions(TKvStringList* value) {
  // Only an outside list is refused; passing null to clear the captions stays possible with a
  // binding.
  if (dbData_ && value) throw EKvError(QStringLiteral("Setting captions list not allowed with database binding set"));
  if (captions_ && value == captions_.data()) return;
  // The constructor's call finds no list yet and so leaves no undo entry.
  if (captions_ && UndoStack()) UndoStack()->PushProperty(this, kCaptionsComment, QStringLiteral("Captions"));
  // Comes before the clear and the delete below. Still hooked, a clear would push a second undo
  // entry and a delete would create a replacement list.
  UnhookCaptions();
  if (!value) {
    // None clears the current list, the series' own or an outside one, and keeps it.
    if (!captions_) {
      captions_ = new TKvStringList();
      ownsCaptions_ = true;
    } else {
      captions_->Clear();
    }
  } else {
    // Only a list the series created is deleted; an outside one is just let go.
    if (ownsCaptions_) delete captions_.data();
    ownsCaptions_ = false;
    captions_ = value;
  }
  HookCaptions();
  LabelRefresh();
}

void TKvBars::CaptionsChanging() {
  if (setting_) return;
  if (UndoStack()) UndoStack()->PushProperty(this, kCaptionsComment, QStringLiteral("Captions"));
}

void TKvBars::CaptionsChanged() { LabelRefresh(); }

// ---- data binding

void TKvBars::SetCaptionsField(const QString& value) {
  captionsField_ = value;
  dbData_ = true;
  DataChanged();
}

void TKvBars::SetDataSource(TComponent* value) {
  if (value == dataSource_) return;
  if (dataSource_) RemoveFreeNotification(dataSource_);
  dataSource_ = value;
  if (value) {
    dbData_ = true;
    DataChanged();
    FreeNotification(value);
  } else {
    // Captions() hands out the list again, with the texts it already held.
    dbData_ = false;
  }
}

void TKvBars::DataChanged() {
  // Stays set until a layout reaches LoadCaptionsFromDataSet.
  dbModified_ = true;
  LabelRefresh();
}

// Without a dataset layer the link never has a dataset, so there is nothing to update from.
void TKvBars::DataLinkUpdated() {}

// Without a dataset the binding stays as it was stored, and the captions stay.
void TKvBars::LoadCaptionsFromDataSet() {
  // Does nothing while setting_ is on, so CalculatePoints has to call it before it raises that
  // flag.
  if (!dbData_ || !dbModified_ || setting_) return;
  dbModified_ = false;
}

void TKvBars::Notification(TComponent* component, TOperation operation) {
  TKvCustomSeries::Notification(component, operation);
  if (operation != TOperation::opRemove || !component) return;
  if (component == dataSource_.data()) {
    dbData_ = false;
    dataSource_ = nullptr;
  }
  // A series that leaves must not be reached through the stack any more; the null entry is skipped
  // by the loops.
  for (QPointer<TKvBars>& o : otherBars_)
    if (o.data() == component) o = nullptr;
}

// ---- values

bool TKvBars::IsIndexer(const TKvCustomDoubleVector* v) const { return v && v == Indexer(); }

// Returns the boundary or value at an index after transformation. In the value direction of a
// stacked series it adds the values of the series below, each transformed by its own series first.
double TKvBars::StackedValue(bool x, int index) const {
  auto own = [x, index](const TKvBars* s) -> std::pair<bool, double> {
    const TKvCustomDoubleVector* v = x ? s->XData() : s->YData();
    if (!v) return {false, 0};
    // An indexer yields a number for any index, so neither the count nor missing values limit it.
    // The boundary behind the last bar relies on this.
    const bool indexer = s->IsIndexer(v);
    if (!indexer && (index >= v->Count() || !s->HasValuesAt(index))) return {false, 0};
    return {true, x ? s->TransformX(v->Value(index), index) : s->TransformY(v->Value(index), index)};
  };
  // Only the value direction is stacked, X for horizontal bars and Y for upright ones; positions
  // are never summed.
  const bool stacked = overlayStyle_ == TKvBarsOverlayStyle::Stack && barsHorizontal_ == x;
  if (!stacked) {
    const auto [has, value] = own(this);
    if (!has) {
      // A missing entry inside the vector counts as 0, while one past its end gives NaN, and
      // CalculatePoints then makes no bar.
      const TKvCustomDoubleVector* v = x ? XData() : YData();
      // Past the end of a position vector there is no boundary at all.
      return v && index >= v->Count() ? NAN : 0;
    }
    return value;
  }
  // With 3 and 4 below and an own value of 5 the result is 12. If the own value is missing it is
  // 7, the height the stack has reached so far.
  double sum = 0;
  for (const QPointer<TKvBars>& o : otherBars_)
    if (o) {
      const auto [has, value] = own(o.data());
      if (has) sum += value;
    }
  const auto [has, value] = own(this);
  return has ? sum + value : sum;
}

double TKvBars::XValue(int index) const { return StackedValue(true, index); }
double TKvBars::YValue(int index) const { return StackedValue(false, index); }

QString TKvBars::FormatLabelValue(const QString& format, double x) {
  return format.isEmpty() ? FloatToStr(x) : FormatFloat(format, x);
}

// ---- count and ranges

int TKvBars::ValidPointCount() {
  // Besides counting, this rebuilds otherBars_ and topMost_, on which StackedValue and
  // CalculatePoints depend.
  minCount_ = 1;
  const TKvCustomDoubleVector* values = ValueVector();
  const TKvCustomDoubleVector* positions = PositionVector();
  if (!XData() || !YData()) return 0;
  int n = values->Count();
  // A bar lies between two boundaries, so n bars need n + 1 positions: 5 values with 5 positions
  // give 4 bars, with 6 positions 5.
  if (!IsIndexer(positions) && n >= positions->Count()) n = positions->Count() - 1;
  // Only outliers at the end shorten the count; those further in keep their index.
  if (!OutliersVisible())
    while (n > 0 && values->AnyOutliers() && values->IsOutlier(n - 1)) --n;
  // An empty position vector makes n -1, which is returned as 0. The stack list is not rebuilt in
  // this case.
  if (n <= 0) return std::max(n, 0);

  const QList<TKvBars*> bars = GraphBars();
  const int own = int(bars.indexOf(this));
  // Drops the links made for the previous stack. A vector this series uses itself keeps its link,
  // which it needs regardless of stacking.
  for (const QPointer<TKvBars>& o : otherBars_)
    if (o && o->ValueVector() && !UsesVector(o->ValueVector())) o->ValueVector()->RemoveRelated(this);
  otherBars_.clear();
  if (overlayStyle_ == TKvBarsOverlayStyle::Stack)
    for (int i = 0; i < own; ++i) {
      TKvBars* b = bars[i];
      if (b->overlayStyle_ != TKvBarsOverlayStyle::Stack || !SameSide(b, this)) continue;
      otherBars_ << b;
      FreeNotification(b);
      // Told when the values below change.
      if (TKvCustomDoubleVector* v = b->ValueVector()) v->AddRelated(this);
    }
  // Any later bar series on the same side clears this, whatever its overlay style; the value is
  // used only together with Stack.
  topMost_ = true;
  for (int i = own + 1; i < bars.size(); ++i)
    if (SameSide(bars[i], this)) topMost_ = false;
  return n;
}

void TKvBars::Calculate() {
  if (!XData() || !YData()) return;
  const TKvCustomDoubleVector* values = ValueVector();
  const TKvCustomDoubleVector* positions = PositionVector();
  // Nothing to do unless there are values beyond those already counted.
  if (lastCount_ >= values->Count()) return;
  if (!IsIndexer(positions) && lastCount_ + 1 >= positions->Count()) return;
  count_ = ValidPointCount();
  if (lastCount_ >= count_) return;

  auto range = [this](bool x, int last, double& lo, double& hi) {
    const TKvCustomDoubleVector* v = x ? XData() : YData();
    lo = DBL_MAX;
    // Starting at 0 means the upper limit for an indexer cannot fall below 0.
    hi = IsIndexer(v) ? 0 : -DBL_MAX;
    for (int i = 0; i <= last; ++i) {
      if (!IsIndexer(v) && !HasValuesAt(i)) continue;
      const double t = x ? XValue(i) : YValue(i);
      if (!std::isfinite(t)) continue;
      lo = std::min(lo, t);
      hi = std::max(hi, t);
    }
  };
  double x0, x1, y0, y1;
  // The position direction runs one index further, to the closing boundary of the last bar; the
  // value direction ends with the last bar.
  range(true, barsHorizontal_ ? count_ - 1 : count_, x0, x1);
  range(false, barsHorizontal_ ? count_ : count_ - 1, y0, y1);
  double& v0 = barsHorizontal_ ? x0 : y0;
  double& v1 = barsHorizontal_ ? x1 : y1;
  // Bars grow from 0, so the value range must contain it: 3 to 8 becomes 0 to 8, and -5 to -2
  // becomes -5 to 0.
  if (v0 > 0) v0 = 0;
  if (v1 < 0) v1 = 0;
  StoreRanges(x0, x1, y0, y1);
}

void TKvBars::DataRange(bool horizontal, double& start, double& stop) const {
  start = horizontal ? xStart_ : yStart_;
  stop = horizontal ? xStop_ : yStop_;
}

// ---- geometry

void TKvBars::ClearBars() {
  bars_.clear();
  points_.Points.clear();
  points_.PointIndex.clear();
  points_.PointCount = 0;
  points_.XAscending = false;
}

void TKvBars::CalculatePoints() {
  if (count_ > 0) ++conversions_;
  ClearBars();
  labels_.Clear();
  TKvAxis* xAxis = XAxis();
  TKvAxis* yAxis = YAxis();
  if (count_ <= 0 || !XData() || !YData() || !xAxis || !yAxis || XData()->Count() == 0 || YData()->Count() == 0) {
    // Cleared here as well, so that ThreeDDepth does not start the computation again on every
    // call.
    points_.RecalculatePoints = false;
    return;
  }
  // Slots.
  double d = classesDistance_, depth = depth3D_;
  int nSlots = 1, ownSlot = 1;
  if (overlayStyle_ == TKvBarsOverlayStyle::Shift) {
    int counted = 0;
    nSlots = 0;
    // Visible shifted series on the same side split each class between them, in graph order. The
    // largest distance and depth among them apply, so that all of them compute the same slots. The
    // second of three gets ownSlot 2 and nSlots 3.
    for (TKvBars* b : GraphBars()) {
      if (!b->SeriesVisible() || b->overlayStyle_ != TKvBarsOverlayStyle::Shift || !SameSide(b, this)) continue;
      ++counted;
      if (b == this) ownSlot = counted;
      d = std::max(d, b->classesDistance_);
      depth = std::max(depth, b->depth3D_);
    }
    nSlots = counted;
  }
  // A series alone on its axis (or hidden) takes the whole class.
  if (nSlots <= 0) nSlots = 1;
  // std::clamp needs its lower bound not above the upper one, hence the correction of nSlots
  // first.
  ownSlot = std::clamp(ownSlot, 1, nSlots);

  const TKvAxisMapping mx = xAxis->Mapping(), my = yAxis->Mapping();
  // The pixel of value 0, where a bar starts that has no partner below.
  const float base = barsHorizontal_ ? mx.Map(0) : my.Map(0);
  // The list runs from the bottom up, so its last entry is the direct neighbour.
  const TKvBars* below = otherBars_.isEmpty() ? nullptr : otherBars_.last().data();
  // The bars below come in ascending data index, as these do: one walk along them finds each one's partner.
  const std::vector<TKvBarRect>* belowBars =
      below && overlayStyle_ == TKvBarsOverlayStyle::Stack ? &below->bars_ : nullptr;
  size_t belowAt = 0;
  double minW = DBL_MAX, usable = 0;
  for (int i = 0; i < count_; ++i) {
    const double p0 = barsHorizontal_ ? YValue(i) : XValue(i);
    const double p1 = barsHorizontal_ ? YValue(i + 1) : XValue(i + 1);
    const double v = barsHorizontal_ ? XValue(i) : YValue(i);
    if (!std::isfinite(p0) || !std::isfinite(p1) || !std::isfinite(v)) continue;  // no boundary: no bar
    const TKvAxisMapping& cat = barsHorizontal_ ? my : mx;
    const TKvAxisMapping& val = barsHorizontal_ ? mx : my;
    const float a = cat.Map(p0), b = cat.Map(p1);
    const double w = std::fabs(double(a) - b);
    // Half of the distance, in percent of the class width, is left free on each side. For w 100
    // and d 20 that is 10, so usable is 80; with two slots the second bar spans 50 to 90 from the
    // left edge.
    const double g = w * d / 200;
    usable = w - 2 * g;
    const double s = usable / nSlots;
    TKvBarRect bar;
    bar.Index = i;
    const TKvBarRect* under = nullptr;
    if (belowBars) {
      while (belowAt < belowBars->size() && (*belowBars)[belowAt].Index < i) ++belowAt;
      if (belowAt < belowBars->size() && (*belowBars)[belowAt].Index == i) under = &(*belowBars)[belowAt];
    }
    if (!barsHorizontal_) {
      // The class's left edge on screen: on a twisted axis, or between falling boundaries, the second.
      const float left = std::min(a, b);
      bar.TopLeft = TGPPointF{float(left + g + s * (ownSlot - 1)), val.Map(v)};
      // A stacked bar ends where its partner begins, so the two meet without a gap.
      bar.BottomRight = TGPPointF{float(left + g + s * ownSlot), under ? under->TopLeft.Y : base};
    } else {
      // Pixel Y grows downwards, so the larger one is the lower edge, and slots are counted from
      // there upwards.
      const float lower = std::max(a, b);
      bar.BottomRight = TGPPointF{val.Map(v), float(lower - g - s * (ownSlot - 1))};
      bar.TopLeft = TGPPointF{under ? under->BottomRight.X : base + 1, float(lower - g - s * ownSlot)};
    }
    minW = std::min(minW, usable);
    bars_.push_back(bar);
    points_.Points.push_back(bar.TopLeft);
    // Skipped entries leave gaps, so the data index is kept beside the point; positions in the
    // lists and in the data can differ.
    points_.PointIndex.push_back(i);
  }
  // Uses the width of the last bar made. A width of 48 with a depth of 100 gives 20 across and 12
  // up.
  depthX_ = float(usable * depth / 240);
  depthY_ = float(usable * depth / 400);
  // Written as a negation so that NaN falls back to 1 as well, like 0 and negative results.
  if (!(depthX_ > 0)) depthX_ = 1;
  if (!(depthY_ > 0)) depthY_ = 1;
  zylShift_ = barStyle_ == TKvBarStyle::Cylinder ? (barsHorizontal_ ? depthY_ : depthX_) : 0;
  // Without any bar the minimum is still DBL_MAX, which would give an absurd font size.
  if (!(minW > 0) || minW == DBL_MAX) minW = 100;
  LoadCaptionsFromDataSet();

  // The label font follows the narrowest bar. Sizing it here marks nothing while it computes; a label
  // above the bars that changed its size has the layout made again once, after it.
  setting_ = true;
  // LabelSize is in percent: a narrowest bar of 40 pixels and a LabelSize of 30 give size 12.
  const float size = float(minW * 0.01 * labelSize_);
  bool resized = false;
  if (std::isfinite(size) && size > 0) {
    const float before = font_->GetSize();
    // The callback is taken out during the change, since it would mark the layout again in the
    // middle of computing it.
    auto resize = std::move(font_->OnNeedsResize);
    font_->SetSize(size);
    font_->OnNeedsResize = std::move(resize);
    resized = font_->GetSize() != before;
  }
  if (labelPosition_ != TKvBarLabelPosition::Invisible) {
    const bool stackedBelow = overlayStyle_ == TKvBarsOverlayStyle::Stack && !topMost_;
    // A label above this bar would land in the bar stacked on it, so it moves inside, at the top.
    if (stackedBelow && labelPosition_ == TKvBarLabelPosition::OnTopOfBar) labelPosition_ = TKvBarLabelPosition::InTop;
    const TKvCustomDoubleVector* values = ValueVector();
    // The total of the values present: a missing value has no bar and takes no share of the others.
    double total = 0;
    const bool outliers = !OutliersVisible() && values->AnyOutliers();
    for (int i = 0; i < values->Count(); ++i) {
      const double v = values->Value(i);
      if (!std::isnan(v) && !(outliers && values->IsOutlier(i))) total += v;
    }
    total = barsHorizontal_ ? TransformX(total, -1) : TransformY(total, -1);
    // Percent per unit of value: a total of 8 gives 12.5, so a value of 2 shows 25. NaN stands for
    // no usable total and makes LabelText leave the percentage out.
    const double factor = total != 0 && std::isfinite(total) ? 100 / total : NAN;
    // Comes after the font has its final size, because the kept measurements hold for one font
    // only.
    KeepMeasuredLabels();
    for (const TKvBarRect& bar : bars_) {
      const int v = bar.Index;
      // The series' own value, not the stacked sum, so each label tells the share of its own bar.
      const double x = barsHorizontal_ ? TransformX(values->Value(v), v) : TransformY(values->Value(v), v);
      TKvRichCaptionRec rec;
      rec.Caption = LabelText(v, x, factor);
      // The handler may replace the text, so it runs before the label is measured.
      if (OnGetLabel) {
        TKvGetLabelEventArgs e{rec.Caption, v};
        OnGetLabel(this, e);
        rec.Caption = e.Caption;
      }
      rec.Font = font_.get();
      rec.Alignment = TKvContentAlignment::MiddleCenter;
      rec.Angle = labelVertical_ ? (barsHorizontal_ ? 270 : 90) : 0;
      MeasureLabel(rec);
      PlaceLabel(rec, bar, stackedBelow);
      labels_.Add(std::move(rec));
    }
  }
  setting_ = false;
  points_.LastPointsCount = count_;
  points_.RecalculatePoints = false;
  // The room for labels above the bars depends on the layout it changes, so the sizes can swing between
  // two layouts: one new layout after a resize, then the sizes are kept until something else changes.
  if (resized && labelPosition_ == TKvBarLabelPosition::OnTopOfBar && !relaidOut_) {
    relaidOut_ = true;
    RangesModified();
  } else if (!resized) {
    // Once the size holds, a later change may again trigger one new layout.
    relaidOut_ = false;
  }
}

// Labels of unchanged texts in an unchanged font keep their measured sizes from one computation to the
// next; a text with placeholders is measured every time, as its values may have changed.
void TKvBars::KeepMeasuredLabels() {
  // Name, size, style and effects together form the key; a difference in one of them discards all
  // measurements.
  const QString font = QStringLiteral("%1|%2|%3|%4")
                           .arg(font_->Name(), QString::number(double(font_->GetSize())),
                                QString::number(int(font_->Style())), QString::number(int(font_->DrawEffects())));
  // The second test bounds the memory when texts keep changing: with 10 bars the store is emptied
  // once it holds more than 104 entries.
  if (measuredFont_ != font || measured_.size() > 4 * qsizetype(bars_.size()) + 64) {
    measured_.clear();
    measuredFont_ = font;
  }
}

void TKvBars::MeasureLabel(TKvRichCaptionRec& rec) {
  if (rec.Caption.contains(QLatin1String("<%"))) {
    MeasureRichCaption(rec, nullptr, this);
    return;
  }
  // Copies only the measured parts, so the record keeps its own font, alignment and angle.
  if (const auto it = measured_.constFind(rec.Caption); it != measured_.constEnd()) {
    rec.PlainText = it->PlainText;
    rec.FormatMargin = it->FormatMargin;
    rec.Width = it->Width;
    rec.Height = it->Height;
    rec.Text = it->Text;
    rec.LineWidths = it->LineWidths;
    rec.LineHeight = it->LineHeight;
    return;
  }
  MeasureRichCaption(rec, nullptr, this);
  measured_.insert(rec.Caption, rec);
}

QString TKvBars::LabelText(int dataIndex, double value, double factor) const {
  const QStringList captions = CaptionsText();
  // A caption list shorter than the data gives an empty caption for the rest.
  const QString caption = dataIndex < captions.size() ? captions[dataIndex] : QString();
  auto percent = [&]() -> QString {
    // A total of 0 has no shares: the label stays empty.
    if (!std::isfinite(factor)) return QString();
    const double p = value * factor;
    if (!std::isfinite(p)) return QString();
    if (labelFormat_.isEmpty()) return FormatFloat(QStringLiteral("##0.##%"), p);
    // A format with its own percent sign is used as it stands; otherwise the sign is appended, so
    // that it appears once.
    if (labelFormat_.contains('%')) return FormatFloat(labelFormat_, p);
    return FormatFloat(labelFormat_, p) + '%';
  };
  // The blank is added only behind a caption, so a bar without one does not start its label with a
  // space.
  auto joined = [&](const QString& text) { return caption.isEmpty() ? text : caption + ' ' + text; };
  switch (labelFrom_) {
    case TKvLabelStyle::Value: return FormatLabelValue(labelFormat_, value);
    case TKvLabelStyle::CaptionsList: return caption;
    case TKvLabelStyle::Percent: return percent();
    case TKvLabelStyle::CaptionAndValue: return joined(FormatLabelValue(labelFormat_, value));
    case TKvLabelStyle::CaptionAndPercent: return joined(percent());
  }
  return QString();
}

// Works out the centre of the label for the chosen position. A label that does not fit inside its
// bar moves above or beside it, or to the bar's middle when another bar is stacked on top.
void TKvBars::PlaceLabel(TKvRichCaptionRec& rec, const TKvBarRect& bar, bool below) {
  const float x1 = bar.TopLeft.X, y1 = bar.TopLeft.Y, x2 = bar.BottomRight.X, y2 = bar.BottomRight.Y;
  const float I = labelVertical_ ? rec.Height : rec.Width;
  const float J = labelVertical_ ? rec.Width : rec.Height;
  const bool cuboid = barStyle_ == TKvBarStyle::Cuboid, bodied = barStyle_ != TKvBarStyle::Flat;
  float M = 0, N = 0;
  if (!barsHorizontal_) {
    M = x1 + (x2 - x1) / 2;
    auto onTop = [&] {
      // Half the label height above the top edge; the lines below move it on past the drawn depth
      // of the body.
      N = y1 - 0.5f * J;
      if (cuboid) M += depthX_ / 2;
      if (bodied) N -= depthY_;
    };
    switch (labelPosition_) {
      case TKvBarLabelPosition::OnBottom: N = y2 - 0.75f * J; break;
      case TKvBarLabelPosition::Centered: N = y1 + 0.5f * (y2 - y1); break;
      // Measured from the top edge, so the label sits about 0.618 of the height above the bottom,
      // matching the factor of the horizontal case.
      case TKvBarLabelPosition::GoldenCut: N = y1 + 0.381966f * (y2 - y1); break;
      case TKvBarLabelPosition::ThreeFourth: N = y1 + 0.25f * (y2 - y1); break;
      case TKvBarLabelPosition::InTop: N = y1 + 0.75f * J; break;
      default: onTop(); break;
    }
    // The whole label must lie between the edges. For a bar from 100 to 110 and a J of 12, N would
    // have to be at least 106 and at most 104, so no inner position fits.
    if (labelPosition_ != TKvBarLabelPosition::OnTopOfBar && (N < y1 + J / 2 || N > y2 - J / 2)) {
      if (below) N = y1 + (y2 - y1) / 2;
      else onTop();
    }
    // Applies to every position; it is 0 unless the bars are cylinders.
    M += zylShift_ / 2;
  } else {
    N = y1 + (y2 - y1) / 2;
    auto onTop = [&] {
      // The label starts at the bar's right end; text that runs along the bar gets an extra gap of
      // a quarter of its height.
      M = labelVertical_ ? x2 + I / 2 : x2 + I / 2 + J / 4;
      if (cuboid) N -= depthY_ / 2;
      if (bodied) M += depthX_;
    };
    switch (labelPosition_) {
      case TKvBarLabelPosition::OnBottom: M = labelVertical_ ? x1 + I : x1 + I / 2 + J / 2; break;
      case TKvBarLabelPosition::Centered: M = x1 + 0.5f * (x2 - x1); break;
      case TKvBarLabelPosition::GoldenCut: M = x1 + 0.6180339f * (x2 - x1); break;
      case TKvBarLabelPosition::ThreeFourth: M = x1 + 0.75f * (x2 - x1); break;
      case TKvBarLabelPosition::InTop: M = labelVertical_ ? x2 - I : x2 - I / 2 - J / 2; break;
      default: onTop(); break;
    }
    // The same test along X: half the label's extent has to fit on both sides of its centre.
    if (labelPosition_ != TKvBarLabelPosition::OnTopOfBar && (M > x2 - I / 2 || M < x1 + I / 2)) {
      if (below) M = x1 + (x2 - x1) / 2;
      else onTop();
    }
    N -= zylShift_ / 2;
  }
  rec.X = M;
  rec.Y = N;
}

bool TKvBars::ThreeDDepth(float& depthX, float& depthY) {
  // Flat bars have no depth, and the two output arguments then stay untouched.
  if (barStyle_ == TKvBarStyle::Flat) return false;
  // The depths come out of the layout, so an outdated one is computed first.
  if (points_.RecalculatePoints) CalculatePoints();
  depthX = depthX_;
  depthY = depthY_;
  return true;
}

}  // namespace tyrne
