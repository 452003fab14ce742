// The layout of a whole graph by one of its axes: ranges and first ticks of every axis, the border margins,
// the docked legends, the axis sizes and places (the first axis in child order innermost), the overhangs
// of the end labels, the final axis lengths (also with the axes crossing at the origin), the data area,
// the title anchor and the scroll bars, the alignment of child graphs, and the notices at the end.
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cmath>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGraphApplication.h"
#include "graph/control/KvGraphChildren.h"
#include "graph/control/KvGraphSeries.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvDateTime.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/control/KvZoomSettings.h"

namespace tyrne {
namespace {

// The side numbers serve as indices into the four-element arrays of margins, overhangs, legend
// growth and innermost axes, and the layout turns them back into a TKvAxisPosition when it asks a
// series for extra space. Loops over 0 to 3 rely on the four positions having exactly these
// values.
constexpr int kBottom = int(TKvAxisPosition::Bottom);
constexpr int kLeft = int(TKvAxisPosition::Left);
constexpr int kTop = int(TKvAxisPosition::Top);
constexpr int kRight = int(TKvAxisPosition::Right);
constexpr float kMinAxisLength = 40;

float Ceil(double v) { return float(std::ceil(v)); }
// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Infinity and NaN give 0, because
// converting them to an integer has no defined result.
int RoundInt(double v) { return std::isfinite(v) ? int(std::lround(v)) : 0; }

bool Linear(const TKvAxis* a) { return !a->HasLogScaling(); }
// Both comparisons are strict: a range of 0 to 10 does not hold zero inside, -5 to 10 does, and a
// logarithmic axis does not.
bool HoldsZeroInside(const TKvAxis* a) { return Linear(a) && a->Start() < 0 && 0 < a->Stop(); }

// The scroll scale of an axis: 0 ... 10000 over the range of its first zoom stage (the current range while
// it has no zoom history, or when that range is not positive), in decades on a logarithmic axis, in days
// that grow with time on a date-time one.
struct TScrollScale {
  double From = 0, Range = 0;
  bool Log = false, Days = false;
  // From and Range are kept in the units that Value returns (plain numbers, decades or linear
  // days), so Position and Share have to pass their arguments through Value before comparing.
  explicit TScrollScale(const TKvAxis& a)
      : Log(a.HasLogScaling()), Days(!Log && a.Scaling() == TKvAxisScaling::DateTime) {
    double s = a.ScrollStart();
    double e = a.ScrollStop();
    // Written as a negated "greater than" so that a NaN from either end also falls back to the
    // current range.
    if (!(Value(e) - Value(s) > 0)) {
      s = a.Start();
      e = a.Stop();
    }
    From = Value(s);
    Range = Value(e) - From;
  }
  double Value(double x) const { return Log ? (x > 0 ? std::log10(x) : -300) : Days ? SignedToLinear(x) : x; }
  // With a linear range of 0 to 200, the value 50 gives 2500. Values outside the range stick to 0
  // or 10000.
  int Position(double x) const {
    if (!(Range > 0)) return 0;
    return std::clamp(RoundInt((Value(x) - From) * 10000 / Range), 0, 10000);
  }
  // The length of the shown range as a part of the whole: 50 to 100 out of 0 to 200 gives 2500.
  // Without a usable range the share is 10000, which leaves the bar no track to move on.
  int Share(const TKvAxis& a) const {
    if (!(Range > 0)) return 10000;
    return std::clamp(RoundInt((Value(a.Stop()) - Value(a.Start())) * 10000 / Range), 0, 10000);
  }
};

void PlaceScrollBar(QScrollBar* bar, const TKvAxis& axis, bool horizontal, const TGPRectF& area, int clientW,
                    int clientH) {
  const TScrollScale scale(axis);
  const int share = scale.Share(axis);
  // The thumb stands at the range's start: its track ends one page before the end of the scroll range.
  bar->setRange(0, 10000 - share);
  bar->setPageStep(share);
  if (bar->hasFocus()) bar->clearFocus();
  // A vertical bar counts downwards while values grow upwards, so it is led by the upper end of
  // the range; a twisted axis swaps this for both directions. With 50 to 100 shown out of 0 to
  // 200, the horizontal bar stands at 2500 and the vertical one at 10000 - 5000 = 5000.
  const int pos = horizontal ? (axis.Twisted() ? 10000 - scale.Position(axis.Stop()) : scale.Position(axis.Start()))
                             : (axis.Twisted() ? scale.Position(axis.Start()) : 10000 - scale.Position(axis.Stop()));
  // Comes after setRange, since the slider cuts the value to the range it has at that moment.
  bar->setValue(std::clamp(pos, 0, 10000));
  const QSize hint = bar->sizeHint();
  // The horizontal bar lies along the lower edge of the client area and the vertical one along the
  // left edge, the same two sides whose margins Calculate enlarges by the bars' size hints.
  if (horizontal) bar->setGeometry(RoundInt(area.X), clientH - hint.height(), RoundInt(area.Width), hint.height());
  else bar->setGeometry(0, RoundInt(area.Y), hint.width(), RoundInt(area.Height));
  (void)clientW;
}

}  // namespace

// ---- per-axis steps

// The layout's rounding is no range set by the user or the data: LastStart/LastStop keep the range before
// it, so a resize rounds that range again for the new length.
void TKvAxis::RoundOnceForLayout() {
  // A master may be reached twice in one layout, through its slave and through the loop over the
  // axes; the flag makes the second call do nothing.
  if (valuesRounded_) return;
  double s = start_, e = stop_;
  RoundEnds(s, e);
  start_ = s;
  stop_ = e;
  valuesRounded_ = true;
}

// Gives a slave axis the range of its master, converted by offset and slope. The caller must have
// checked that there is a master and that it is another axis. Rounding the master first makes the
// result independent of which of the two comes earlier in the child order.
void TKvAxis::TakeMasterRange() {
  TKvAxis* m = master_;
  m->RoundOnceForLayout();
  // Copied before RoundEnds is called, so that the slave's steps are chosen under the master's
  // scaling.
  scaling_ = m->scaling_;
  hasLogScaling_ = m->hasLogScaling_;
  if (slaveOffset_ != 0 || slaveSlope_ != 1) {
    // With offset 32 and slope 1.8, a master range of 0 to 100 becomes 32 to 212. With offset 0
    // and slope -1, 0 to 10 becomes 0 to -10, and RoundEnds is then given -10 to 0.
    const double s = slaveOffset_ + slaveSlope_ * m->start_;
    const double e = slaveOffset_ + slaveSlope_ * m->stop_;
    // A negative slope turns the ends round; the steps are chosen for the range they span.
    double rs = std::min(s, e), re = std::max(s, e);
    RoundEnds(rs, re);  // chooses the slave's own steps
    start_ = lastStart_ = s;
    stop_ = lastStop_ = e;
    // The mapping follows the converted ends, not the rounded ones; the ticks start inside them
    // (EndsNotRounded).
    if (hasLogScaling_ && s > 0 && e > s) {
      logStart_ = std::log10(s);
      logStop_ = std::log10(e);
    }
  } else {
    // The rounded copies are dropped here: a slave without conversion keeps the master's exact
    // ends and takes over its label and tick steps, so the marks of both axes agree.
    double rs = m->start_, re = m->stop_;
    RoundEnds(rs, re);
    start_ = lastStart_ = m->start_;
    stop_ = lastStop_ = m->stop_;
    labelPart_ = m->labelPart_;
    majorTickPart_ = m->majorTickPart_;
    tickPart_ = m->tickPart_;
  }
  // Stops the RoundOnceForLayout that follows in Calculate from rounding the ends just taken from
  // the master.
  valuesRounded_ = true;
}

float TKvAxis::LayoutThickness() const {
  const bool h = Horizontal();
  double g = std::ceil(axisThicknes_ / 2) + DistanceToBorder() + majorTickLength_;
  const float labels = labels_.Count() == 0 ? 0 : (h ? labelHeight_ : labelWidth_);
  if (labels > 0) g += distanceAxisLabels_ + labels;
  float caption = 0;
  // Across a vertical axis the caption takes its width, which a caption written horizontally covers.
  if (captionVisible_ && !caption_.isEmpty()) caption = h ? captionRec_.Height : captionRec_.Width;
  // The gap before the caption depends on its neighbour: the labels if there are any, otherwise
  // the axis itself, which uses the label distance.
  if (caption > 0) g += caption + (labels > 0 ? DistanceNumbersCaption() : distanceAxisLabels_);
  // The extra exponent shares the band of labels and caption, so it widens the axis just when it
  // needs more than they do together.
  if (extraExponent_ && extraExponentLabelBuilt_) {
    const float e = h ? extraExponentLabel_.Height : extraExponentLabel_.Width;
    g = std::max(g, double(distanceAxisExtraExponent_ + majorTickLength_ + e + axisThicknes_));
  }
  return float(g);
}

void TKvAxis::LabelOverhangs(float o[4]) const {
  o[kBottom] = o[kLeft] = o[kTop] = o[kRight] = 0;
  if (!visible_ || labels_.Count() == 0) return;
  // Width and height of the upright box around a rotated label. A label of 40 by 10 turned by 90
  // degrees needs 10 by 40.
  auto box = [this](const TKvRichCaptionRec& r) {
    return std::pair<float, float>(float(r.Width * cosAngle_ + r.Height * sinAngle_),
                                   float(r.Width * sinAngle_ + r.Height * cosAngle_));
  };
  const TKvRichCaptionRec first = labels_.GetValue(0);
  const TKvRichCaptionRec last = labels_.GetValue(labels_.Count() - 1);
  // The end labels by their places: a twisted axis, or a slave with a negative slope, runs its values
  // the other way.
  const bool firstLow = Horizontal() ? first.X <= last.X : first.Y <= last.Y;
  const TKvRichCaptionRec& low = firstLow ? first : last;
  const TKvRichCaptionRec& high = firstLow ? last : first;
  if (Horizontal()) {
    // How far the end labels, centred on their ticks, reach past the ends of the line. With the
    // line from 0 to 400 and labels 30 wide at 5 and 395, the left overhang is 0 - 5 + 15 = 10 and
    // the right one 395 + 15 - 400 + 2 = 12. A label well inside gives a negative number, which
    // Calculate raises to 0.
    o[kLeft] = axLeft_ - low.X + box(low).first / 2;
    o[kRight] = high.X + box(high).first / 2 - axLength_ - axLeft_ + 2;
  } else {
    o[kTop] = axTop_ - low.Y + box(low).second / 2;
    o[kBottom] = high.Y + box(high).second / 2 - (axTop_ + axLength_);
  }
}

// Puts the axis line inside the axis's own rectangle. Along the axis the overhangs are taken off
// both ends; across it the line stands near the edge that faces the data. The rectangle's size
// must already be set.
void TKvAxis::PlaceLine(float g, const float o[4]) {
  const float tick = majorTickLength_;
  switch (position_) {
    case TKvAxisPosition::Left:
      axLength_ = float(height_) - o[kBottom] - o[kTop];
      axTop_ = o[kTop];
      axLeft_ = ticksPointToData_ ? float(width_) - tick : Ceil(g - axisThicknes_ / 2);
      break;
    case TKvAxisPosition::Right:
      axLength_ = float(height_) - o[kBottom] - o[kTop];
      axTop_ = o[kTop];
      axLeft_ = ticksPointToData_ ? tick : Ceil(axisThicknes_ / 2);
      break;
    case TKvAxisPosition::Top:
      axLeft_ = o[kLeft];
      axLength_ = float(width_) - o[kRight] - o[kLeft];
      axTop_ = ticksPointToData_ ? float(height_) - tick : Ceil(height_ - axisThicknes_ / 2);
      break;
    case TKvAxisPosition::Bottom:
      axLeft_ = o[kLeft];
      axLength_ = float(width_) - o[kRight] - o[kLeft];
      axTop_ = ticksPointToData_ ? tick : Ceil(axisThicknes_ / 2);
      if (axTop_ < 1) axTop_ = 0;
      break;
  }
  // The negated test also catches NaN, so a rectangle too small for its overhangs still yields a
  // line of the minimum length.
  if (!(axLength_ >= kMinAxisLength)) axLength_ = kMinAxisLength;
  // The tick and label places depend on the line's start and length, so they are built again after
  // both are set.
  CalculateTicks();
  needsRecalculate_ = false;
}

// Removes the first tick within a tenth of a pixel of the given place; with none there, nothing
// happens. Ticks, tick values, major flags and grid flags share one index, so the entry has to go
// from all four lists together.
void TKvAxis::RemoveTickAt(float pixel) {
  for (int i = 0; i < ticks_.Count(); ++i)
    if (std::fabs(ticks_.Value(i) - pixel) <= 0.1f) {
      ticks_.Delete(i);
      tickValues_.erase(tickValues_.begin() + i);
      majorTicks_.Delete(i);
      majorGrid_.Delete(i);
      return;
    }
}

// Labels are compared by their place along the axis, X or Y according to its direction. They have
// their own list, so this is independent of RemoveTickAt.
void TKvAxis::RemoveLabelAt(float pixel) {
  const bool h = Horizontal();
  for (int i = 0; i < labels_.Count(); ++i)
    if (std::fabs((h ? labels_[i].X : labels_[i].Y) - pixel) <= 0.1f) {
      labels_.Delete(i);
      return;
    }
}

// ---- the layout

void TKvAxis::Calculate() {
  // 1. Preparation.
  if (!parent_) return;
  fontSize_ = font_->GetSize();
  // The parent need not be a graph. Then graph stays null, this axis is laid out alone and the
  // steps that deal with the client area are skipped.
  TKvGraph2D* graph = parent_->IsGraph() ? dynamic_cast<TKvGraph2D*>(parent_) : nullptr;
  TKvAxis* px = graph ? graph->PrimaryXAxis() : nullptr;
  TKvAxis* py = graph ? graph->PrimaryYAxis() : nullptr;
  const bool zero = graph && graph->ZeroOrigin();
  if (graph) {
    graph->SetScrollBarsShown(false, false);
    // The layout's own change: no undo record.
    if (zero && px) px->visible_ = true;
    if (zero && py) py->visible_ = true;
    // Leaves before the guard exists and before any range is touched, so nothing is laid out while
    // the graph is updating.
    if (graph->Updating()) return;
  }
  TKvLayoutGuard guard;
  if (graph && graph->IsCoupledGraph() && px && !px->needsRecalculate_) px->Modified();
  RefreshDataRubrics();
  ParseCaption();

  const QList<TKvAxis*> axes = graph ? graph->ChildAxes() : QList<TKvAxis*>{this};
  const int clientW = graph ? graph->Width() : width_;
  const int clientH = graph ? graph->Height() : height_;

  // 2. Ranges and first ticks.
  bool hClipped = false, vClipped = false;
  for (TKvAxis* a : axes) {
    // An axis sized by the layout spans the client area along its direction: its steps are chosen for
    // that length now, not for the length of the layout before a resize.
    if (graph && a->autoSize_) (a->Horizontal() ? a->width_ : a->height_) = a->Horizontal() ? clientW : clientH;
  }
  for (TKvAxis* a : axes) {
    // A slave whose master is absent, is the slave itself or has its ends reversed keeps its own
    // range, which the next line rounds like that of an ordinary axis.
    if (a->isSlave_ && a->master_ && a->master_ != a && a->master_->stop_ >= a->master_->start_) a->TakeMasterRange();
    a->RoundOnceForLayout();
    // A provisional line over the full length, since the margins are not known yet. It yields the
    // labels whose sizes and overhangs step 5 needs.
    a->axTop_ = a->axLeft_ = 0;
    a->axLength_ = float(a->Horizontal() ? a->width_ : a->height_);
    a->CalculateTicks();
    if (a->IsClipped()) (a->Horizontal() ? hClipped : vClipped) = true;
  }

  // 3. Border margins.
  float margin[4] = {0, 0, 0, 0};
  bool showH = false, showV = false;
  if (graph) {
    margin[kLeft] = Ceil(graph->DistanceBorderAxisLeft());
    margin[kRight] = Ceil(graph->DistanceBorderAxisRight());
    margin[kTop] = Ceil(graph->DistanceBorderAxisTop());
    margin[kBottom] = Ceil(graph->DistanceBorderAxisBottom());
    if (graph->BorderStyle == 1) margin[kBottom] += 4;  // a single-line border
    if (graph->Zoom()->HScrollbarVisible() && graph->HorizontalScrollBar()) {
      // In a metafile the bar is not shown, but the margin below is still enlarged, so the data
      // area has the same place as on the screen.
      showH = hClipped && !graph->DoingMetafile();
      if (hClipped) margin[kBottom] += float(graph->HorizontalScrollBar()->sizeHint().height());
    }
    if (graph->Zoom()->VScrollbarVisible() && graph->VerticalScrollbar()) {
      showV = vClipped && !graph->DoingMetafile();
      if (vClipped) margin[kLeft] += float(graph->VerticalScrollbar()->sizeHint().width());
    }
    const TKvRichCaptionRec& title = graph->TitleRec();
    if (graph->CaptionVisible() && !graph->Caption().isEmpty())
      margin[kTop] = Ceil(margin[kTop] + title.Height + graph->CaptionDistanceBefore() + graph->CaptionDistanceAfter());
  }

  // 4. Legends at the edges.
  QList<IKvGraphLegend*> legends;
  if (graph)
    for (TComponent* c : graph->Children())
      if (auto* l = dynamic_cast<IKvGraphLegend*>(c); l && l->ChildVisible() && l->LegendPosition() != TKvLegendPosition::FreeFloating)
        legends << l;
  {
    // Legends at the same edge all start from the same margin, and the edge grows by the largest,
    // not by their sum: widths 60 and 80 on the left add 80. This is why the growth is collected
    // and added after the loop.
    float grow[4] = {0, 0, 0, 0};
    for (IKvGraphLegend* l : legends) {
      // Comes before the bounds are read, so the places are computed from the legend's size after
      // its preparation. Just the coordinate across the edge is set here; the one along it waits
      // for the data area in step 8.
      l->PreparePaint();
      const QRect r = l->ChildBounds();
      using P = TKvLegendPosition;
      switch (l->LegendPosition()) {
        case P::BottomCenterOfGraph:
        case P::BottomCenterOfAxis:
          l->SetLegendPlace(r.left(), clientH - r.height() - int(margin[kBottom]));
          grow[kBottom] = std::max(grow[kBottom], float(r.height()));
          break;
        case P::LeftCenterOfGraph:
        case P::LeftCenterOfAxis:
        case P::LeftTopOfAxis:
          l->SetLegendPlace(int(margin[kLeft]), r.top());
          grow[kLeft] = std::max(grow[kLeft], float(r.width()));
          break;
        case P::TopCenterOfGraph:
        case P::TopCenterOfAxis:
          l->SetLegendPlace(r.left(), int(margin[kTop]));
          grow[kTop] = std::max(grow[kTop], float(r.height()));
          break;
        case P::RightCenterOfGraph:
        case P::RightCenterOfAxis:
        case P::RightTopOfAxis:
          l->SetLegendPlace(clientW - r.width() - int(margin[kRight]), r.top());
          grow[kRight] = std::max(grow[kRight], float(r.width()));
          break;
        case P::FreeFloating: break;
      }
    }
    for (int i = 0; i < 4; ++i) margin[i] += grow[i];
  }

  // 5. Axis sizes and places, last child first, so the first one ends up innermost.
  TKvAxis* inner[4] = {nullptr, nullptr, nullptr, nullptr};
  // The overhangs of each axis, kept by its index because step 6 compares them after all the axes
  // have been placed.
  std::vector<std::array<float, 4>> over(axes.size());
  const bool dataAreaShown = graph && (graph->BackColor() != graph->DataAreaColor() ||
                                       graph->MajorGridHorizontal()->Visible() || graph->MinorGridHorizontal()->Visible() ||
                                       graph->MajorGridVertical()->Visible() || graph->MinorGridVertical()->Visible());
  for (qsizetype k = axes.size() - 1; k >= 0; --k) {
    TKvAxis* a = axes[k];
    const float g = a->LayoutThickness();
    const int cg = int(std::ceil(g));
    if (a->autoSize_) {
      switch (a->position_) {
        case TKvAxisPosition::Left:
          a->width_ = cg;
          if (graph) {
            a->left_ = int(margin[kLeft]);
            // When the axes cross at the origin and X starts below zero, a left axis takes no
            // margin, because the Y axis then stands within the data area.
            if (a->visible_ && !(zero && px && px->start_ < 0)) margin[kLeft] += float(cg);
            if (a->visible_) {
              a->top_ = 0;
              a->height_ = clientH;
              inner[kLeft] = a;
            }
          }
          break;
        case TKvAxisPosition::Right:
          a->width_ = cg;
          if (graph) {
            if (a->visible_) {
              // The margin grows before the left edge is taken from it, the reverse of the left
              // side. With a client width of 800, a margin of 10 and a thickness of 24, the margin
              // becomes 34 and the axis starts at 766.
              margin[kRight] += float(cg);
              inner[kRight] = a;
            }
            a->left_ = clientW - int(margin[kRight]);
            a->top_ = 0;
            a->height_ = clientH;
          }
          break;
        case TKvAxisPosition::Top:
          a->height_ = cg;
          if (graph) {
            a->left_ = 0;
            a->width_ = clientW;
            a->top_ = int(margin[kTop]);
            if (a->visible_) {
              margin[kTop] += float(cg);
              inner[kTop] = a;
            }
          }
          break;
        case TKvAxisPosition::Bottom:
          a->height_ = cg;
          if (graph) {
            a->left_ = 0;
            a->width_ = clientW;
            if (a->visible_ && !(zero && py && py->start_ < 0)) margin[kBottom] += float(cg);
            if (a->visible_) {
              // Uses the margin after it has grown: a client height of 600, a margin of 10 and a
              // thickness of 30 put the top at 560.
              a->top_ = clientH - int(margin[kBottom]);
              inner[kBottom] = a;
            }
          }
          break;
      }
    }
    float o[4];
    a->LabelOverhangs(o);
    const bool h = a->Horizontal();
    const int sideA = h ? kLeft : kTop, sideB = h ? kRight : kBottom;
    // On a clipped axis the extra space that series ask for is ignored; the overhang then comes
    // from labels, bar depth and arrow.
    if (!a->IsClipped())
      a->WalkRelatedSeries([&](TComponent* c) {
        if (auto* s = dynamic_cast<IKvGraphSeries*>(c))
          for (int side : {sideA, sideB}) o[side] = std::max(o[side], s->ExtraSpaceAt(TKvAxisPosition(side)));
        return true;
      });
    if (dataAreaShown)
      a->WalkRelatedSeries([&](TComponent* c) {
        auto* s = dynamic_cast<IKvGraphSeries*>(c);
        float dx = 0, dy = 0;
        // The depth of three-dimensional bars needs room to the right on a horizontal axis and at
        // the top on a vertical one, and counts just when a coloured data area or a grid makes the
        // area's edge visible.
        if (!s || !s->IsBars() || !s->ThreeDDepth(dx, dy)) return true;
        if (h) o[kRight] = std::max(o[kRight], dx);
        else o[kTop] = std::max(o[kTop], dy);
        return true;
      });
    if (a->arrowPoint_->Visible()) {
      const float arrow = 3 * a->arrowPoint_->PointLength();
      // The arrow sits at the end where the values grow to, which a twisted axis moves to the
      // opposite side.
      const int side = h ? (a->twisted_ ? kLeft : kRight) : (a->twisted_ ? kBottom : kTop);
      o[side] = std::max(o[side], arrow);
    }
    // Overhangs become whole pixels and not negative before they are stored and before PlaceLine
    // subtracts them.
    for (float& v : o) v = std::max(0.f, Ceil(v));
    std::copy(o, o + 4, over[size_t(k)].begin());
    a->PlaceLine(g, o);
  }

  // 6. Overhang margins.
  float most[4] = {0, 0, 0, 0};
  for (qsizetype k = 0; k < axes.size(); ++k) {
    if (!axes[k]->autoSize_) continue;
    const auto& o = over[size_t(k)];
    if (axes[k]->Horizontal()) {
      most[kLeft] = std::max(most[kLeft], o[kLeft]);
      most[kRight] = std::max(most[kRight], o[kRight]);
    } else {
      most[kTop] = std::max(most[kTop], o[kTop]);
      most[kBottom] = std::max(most[kBottom], o[kBottom]);
    }
  }
  if (zero) {
    // With zero inside X, the Y axis moves into the data area and no longer borders its left or
    // right side, so those margins simply grow by the overhang. The next line does the same for
    // the X axis.
    if (px && HoldsZeroInside(px)) inner[kLeft] = inner[kRight] = nullptr;
    if (py && HoldsZeroInside(py)) inner[kTop] = inner[kBottom] = nullptr;
  }
  if (graph)
    for (int side : {kLeft, kRight, kBottom, kTop}) {
      const float o = most[side];
      TKvAxis* a = inner[side];
      if (!a) {
        // No axis borders this side, so nothing there can absorb the overhang and it is added in
        // full.
        margin[side] += o;
      } else if (margin[side] < o) {
        // The axes take less room than the overhang, so the margin widens to it and the innermost
        // line moves along. A left margin of 24 with an overhang of 30 and a distance of 3 gives a
        // margin of 30 and a line at 27.
        margin[side] = o;
        const float d = a->distanceValuesAxis_;
        if (side == kLeft) a->axLeft_ = o - d;
        else if (side == kRight) a->axLeft_ = float(a->width_) - o + d;
        else if (side == kBottom) a->axTop_ = float(a->height_) - o + d;
        else a->axTop_ = o - d;
      } else {
        // The axes already cover the overhang; the margin is set from where the innermost line
        // really stands. On the left, an axis at 0 with its line at 23 and a distance of 0 gives
        // 23, not its full thickness of 24.
        const float d = a->distanceValuesAxis_;
        if (side == kLeft) margin[side] = Ceil(a->left_ + a->axLeft_ + d);
        else if (side == kRight) margin[side] = Ceil(clientW - a->left_ - a->axLeft_ + d);
        else if (side == kBottom) margin[side] = Ceil(clientH - a->top_ - a->axTop_ + d);
        else margin[side] = Ceil(a->top_ + a->axTop_ + d);
      }
    }

  // 7. Final axis lengths.
  if (zero && px && py) {
    // Both axes get their final length and ticks before either is moved, because the crossing
    // point is found through NumberToWorld, which has to work with the final lines.
    px->axLeft_ = margin[kLeft];
    px->axLength_ = float(px->width_) - margin[kLeft] - margin[kRight];
    px->CalculateTicks();
    py->axTop_ = margin[kTop];
    py->axLength_ = float(py->height_) - margin[kTop] - margin[kBottom];
    py->CalculateTicks();
    if (HoldsZeroInside(px)) {
      py->left_ = RoundInt(px->left_ + px->NumberToWorld(0) - py->axLeft_);
      const float p0 = py->NumberToWorld(0);
      // The zero of Y lies on the X line, so its label and tick are taken away at the crossing.
      // This must follow the last CalculateTicks of Y, which would bring them back.
      py->RemoveLabelAt(p0);
      py->RemoveTickAt(p0);
    } else if (px->labels_.Count() != 0) {
      px->labels_.Delete(0);
    }
    if (HoldsZeroInside(py)) {
      // The line of the X axis (at its AxTop) passes through Y = 0.
      px->top_ = RoundInt(py->top_ + py->NumberToWorld(0) - px->axTop_);
      const float p0 = px->NumberToWorld(0);
      px->RemoveLabelAt(p0);
      px->RemoveTickAt(p0);
    } else if (py->labels_.Count() != 0) {
      py->labels_.Delete(0);
    }
  } else {
    for (TKvAxis* a : axes) {
      if (!a->autoSize_) continue;
      // Half of a tick's line lies beyond the end of the axis, so the margin there is kept at
      // least that wide: a thickness of 3 needs 2 pixels.
      const float half = a->majorTickThicknes_ / 2;
      if (a->Horizontal()) {
        a->axLeft_ = margin[kLeft];
        if (half > margin[kRight]) margin[kRight] = Ceil(half);
        a->axLength_ = float(a->width_) - margin[kLeft] - margin[kRight];
      } else {
        if (half > margin[kTop]) margin[kTop] = Ceil(half);
        a->axTop_ = margin[kTop];
        a->axLength_ = float(a->height_) - margin[kBottom] - margin[kTop];
      }
      if (!(a->axLength_ >= kMinAxisLength)) a->axLength_ = kMinAxisLength;
      a->CalculateTicks();
    }
  }

  // 8. Data area, title, scroll bars, legend centring.
  if (graph) {
    // The extra 1 makes the area include the pixels at both ends of the axes. A client width of
    // 800 with margins of 60 and 20 gives axes 720 long and an area 721 wide.
    TGPRectF area{margin[kLeft], margin[kTop], float(clientW) - margin[kLeft] - margin[kRight] + 1,
                  float(clientH) - margin[kTop] - margin[kBottom] + 1};
    graph->SetDrawingArea(area);
    TKvRichCaptionRec& title = graph->TitleRec();
    title.Y = graph->CaptionDistanceBefore();
    // X is an anchor, and the alignment tells which point of the title stands on it: its left
    // edge, its right edge or its middle. The two must be changed together.
    switch (graph->CaptionAlignment()) {
      case TAlignment::taLeftJustify:
        title.X = graph->DistanceBorderAxisLeft();
        title.Alignment = TKvContentAlignment::TopLeft;
        break;
      case TAlignment::taRightJustify:
        title.X = float(clientW) - graph->DistanceBorderAxisRight();
        title.Alignment = TKvContentAlignment::TopRight;
        break;
      case TAlignment::taCenter:
        title.X = float(clientW) / 2;
        title.Alignment = TKvContentAlignment::TopCenter;
        break;
    }
    if (showH && px) PlaceScrollBar(graph->HorizontalScrollBar(), *px, true, area, clientW, clientH);
    if (showV && py) PlaceScrollBar(graph->VerticalScrollbar(), *py, false, area, clientW, clientH);
    graph->SetScrollBarsShown(showH && px, showV && py);
    for (IKvGraphLegend* l : legends) {
      // The second pass sets the coordinate along the edge and keeps the one from step 4. Places
      // named after the graph are centred in the client area, those named after the axis in the
      // data area.
      const QRect r = l->ChildBounds();
      using P = TKvLegendPosition;
      switch (l->LegendPosition()) {
        case P::BottomCenterOfAxis:
        case P::TopCenterOfAxis:
          l->SetLegendPlace(RoundInt(area.X) + RoundInt(area.Width - r.width()) / 2, r.top());
          break;
        case P::LeftCenterOfGraph:
        case P::RightCenterOfGraph: l->SetLegendPlace(r.left(), (clientH - r.height()) / 2); break;
        case P::LeftCenterOfAxis:
        case P::RightCenterOfAxis:
          l->SetLegendPlace(r.left(), RoundInt((area.Height - r.height()) / 2 + area.Y));
          break;
        case P::LeftTopOfAxis:
        case P::RightTopOfAxis: l->SetLegendPlace(r.left(), RoundInt(area.Y)); break;
        case P::BottomCenterOfGraph:
        case P::TopCenterOfGraph: l->SetLegendPlace((clientW - r.width()) / 2, r.top()); break;
        case P::FreeFloating: break;
      }
    }
  }

  // 9. Child graphs share one data area width.
  if (graph && graph->HasChildGraphs()) {
    // A member not laid out yet (no data area) has no width to share.
    QList<TKvGraph2D*> family{graph};
    for (TKvGraph2D* c : graph->ChildGraphs())
      if (c->DrawingArea().Width > 0) family << c;
    // The strip shared by the whole family runs from the greatest left edge to the smallest right
    // edge: areas starting at 60 and 80 both start at 80. The graph itself is in the family, so
    // the extreme starting values do not survive the loop.
    double L = -1e300, R = 1e300;
    for (TKvGraph2D* g : family) {
      const TGPRectF a = g->DrawingArea();
      L = std::max(L, double(a.X));
      R = std::min(R, double(a.X) + a.Width);
    }
    for (TKvGraph2D* g : family) {
      TGPRectF a = g->DrawingArea();
      // Both shifts are measured against the old area and must be taken before it is overwritten.
      const double d = a.X - L;
      const double e = a.X + a.Width - R - 1;
      a.X = float(L);
      a.Width = float(R - L + 1);
      g->SetDrawingArea(a);
      for (TKvAxis* ax : g->Axes()) {
        if (ax->Horizontal()) {
          ax->axLeft_ = float(L);
          ax->axLength_ = float(R - L);
        } else if (ax->position_ == TKvAxisPosition::Left) {
          // The place of an axis is a whole number, so the fraction goes into the line's offset.
          // For d = -20.4 the axis moves right by 20 and its line by another 0.4, together exactly
          // 20.4.
          ax->left_ -= RoundInt(d);
          ax->axLeft_ += float(RoundInt(d) - d);
        } else {
          ax->left_ -= RoundInt(e);
          ax->axLeft_ += float(RoundInt(e) - e);
        }
        ax->CalculateTicks();
      }
      g->SeriesModified();
    }
  }

  // 10. Completion.
  if (graph) graph->SeriesModified();
  // Cleared while the guard is still alive, so that handlers of the notices below do not find a
  // layout marked as in progress.
  KvGraphApplication().LayoutInProgress = false;
  // Sent for all the axes laid out, after their final places are set, so a handler can read any of
  // them. The markers follow, since their positions depend on the finished layout.
  for (TKvAxis* a : axes) emit a->OnCalculated(a);
  if (graph)
    for (TComponent* c : graph->Children())
      if (auto* m = dynamic_cast<IKvGraphMarker*>(c)) m->UpdatePosition();
}

}  // namespace tyrne
