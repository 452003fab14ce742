// Painting of TKvAxis: ticks, the axis line with its arrow head, labels, caption and extra exponent,
// in the axis control's own coordinates through the drawing layer.
#include <QPainter>
#include <cmath>
#include <exception>
#include <vector>

#include "base/Logging.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisParent.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvPainterGraphics.h"

namespace tyrne {

// Without a graph that lays it out, an axis rounds its range and builds its ticks by itself.
void TKvAxis::CalculateStandAlone() {
  double a = start_, b = stop_;
  RoundEnds(a, b);
  start_ = a;
  stop_ = b;
  CalculateTicks();
  needsRecalculate_ = false;
  valuesRounded_ = true;
}

void TKvAxis::PaintGr(TKvGraphics& gr) {
  const bool graph = parent_ && parent_->IsGraph();
  if (parent_ && parent_->LayoutInProgress()) return;
  if (needsRecalculate_) {
    if (graph) parent_->GraphLayout();
    if (needsRecalculate_) CalculateStandAlone();
  }
  const bool exact = graph && parent_->DrawingMetafile();
  auto whole = [exact](float v) { return exact ? v : std::round(v); };
  const bool h = Horizontal();
  const float t = axisThicknes_ / 2;
  const float across = h ? axTop_ : axLeft_;
  // Ticks of Bottom and Right axes grow away from the data unless they point to it; Left and Top the
  // other way round. Positive ticks start at the line's near edge, negative ones at its far edge.
  const bool farSide = position_ == TKvAxisPosition::Bottom || position_ == TKvAxisPosition::Right;
  const bool positive = farSide != ticksPointToData_;
  const float tickStart = positive ? std::ceil(across - t) : std::floor(across + t);
  const float sign = positive ? 1.f : -1.f;

  std::vector<TGPPointF> majors, minors;
  for (int i = 0; i < ticks_.Count(); ++i) {
    const float p = whole(ticks_[i]);
    const bool major = majorTicks_[i];
    const float len = sign * (major ? majorTickLength_ : tickLength_);
    auto& list = major ? majors : minors;
    if (h) list.insert(list.end(), {TGPPointF{p, tickStart}, TGPPointF{p, tickStart + len}});
    else list.insert(list.end(), {TGPPointF{tickStart, p}, TGPPointF{tickStart + len, p}});
  }
  if (!majors.empty()) gr.DrawSegments(TKvPen(majorTickColor_, majorTickThicknes_), majors);
  if (!minors.empty()) gr.DrawSegments(TKvPen(tickColor_, tickThicknes_), minors);

  // The axis line; an arrow head sits at the end where values grow, which the line reaches 3 point
  // lengths beyond the axis.
  TKvPen pen(foreColor_, axisThicknes_);
  const float line = whole(across);
  const TKvSmoothingMode smoothing = gr.SmoothingMode();
  const float a = h ? axLeft_ : axTop_;
  const float z = a + axLength_;
  auto point = [h, line](float along) { return h ? TGPPointF{along, line} : TGPPointF{line, along}; };
  if (arrowPoint_->Visible()) {
    gr.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
    pen.SetCustomEndCap(arrowPoint_->CreateLineCap());
    const float extra = 3 * arrowPoint_->PointLength();
    // Values grow to the right on a plain horizontal axis and upwards on a plain vertical one.
    const bool growsToEnd = h != twisted_;
    if (growsToEnd) gr.DrawLine(pen, point(a), point(z + extra));
    else gr.DrawLine(pen, point(z), point(a - extra));
  } else {
    if (!h) gr.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
    gr.DrawLine(pen, point(a), point(z));
  }
  gr.SetSmoothingMode(smoothing);

  if (numbersVisible_)
    for (int i = 0; i < labels_.Count(); ++i) DrawRichCaption(labels_[i], gr);
  if (captionVisible_ && !caption_.isEmpty()) DrawRichCaption(captionRec_, gr);
  if (numbersVisible_ && extraExponentLabelBuilt_) DrawRichCaption(extraExponentLabel_, gr);
}

// An axis on a graph is drawn by the graph's paint pass.
void TKvAxis::Paint(QPainter& painter) {
  if (parent_ && parent_->IsGraph()) return;
  try {
    TKvPainterGraphics gr(painter);
    PaintGr(gr);
  } catch (const std::exception& e) {
    CommonLog(QStringLiteral("Axis %1 not painted: %2").arg(Name(), QString::fromUtf8(e.what())));
  }
}

}  // namespace tyrne
