// The graph's paint pass in one go on one graphics: the first-paint set-up, one polling pass, the layout
// when pending, the 3-D depth of bar series, background and data area (walls and floor with depth), title,
// grids, the series inside the data-area clip, frame, axes, point symbols, legends, and the scroll bars the
// layout decided on. The paint handler decides on a full repaint where partial ones would show seams.
#include <QScrollBar>
#include <cmath>

#include "base/Rounding.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGraphApplication.h"
#include "graph/control/KvGraphChildren.h"
#include "graph/control/KvGraphSeries.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvLineSettings.h"

namespace tyrne {
namespace {

using TDrawSmoothing = tyrne::TKvSmoothingMode;

float RoundF(double v) { return float(RoundHalfEven(v)); }

}  // namespace

// The 3-D depth of the first bar series with one: the offsets of the back wall and the floor and wall lines.
struct TKvGraphDepth {
  bool On = false;
  float Dx = 0, Dy = 0;
  float BaseX = 0, BaseY = 0;
  bool Grids = false;      // grids drawn on floor, wall and back wall
  bool AxisRight = false;  // some axis stands at the right
};

bool TKvGraph2D::LayoutInProgress() const { return KvGraphApplication().LayoutInProgress; }

// The smoothing of the drawing layer for each smoothing mode of the graph; off when not high.
void TKvCustomGraph::SetHighQuality(TKvGraphics& g, bool high) const {
  static constexpr TDrawSmoothing kModes[4] = {TDrawSmoothing::None, TDrawSmoothing::None, TDrawSmoothing::AntiAlias,
                                               TDrawSmoothing::AntiAlias};
  g.SetSmoothingMode(high ? kModes[int(smoothing_)] : TDrawSmoothing::None);
}

// ---- the paint handler

void TKvGraph2D::Paint(const QRect& clip, TKvGraphics& g) {
  if (lastClip_.isNull()) lastClip_ = clip;
  // Lines drawn plainly on the canvas and hatch brushes show seams when only a part is painted again.
  if (!doRepaint_ && (clip.left() < lastClip_.left() || clip.bottom() > lastClip_.bottom()))
    for (const TSeriesEntry& e : series_)
      if (e.Series->SeriesVisible() && e.Series->CanDoCanvasDraw()) doRepaint_ = true;
  if (!doRepaint_ && (clip.left() != lastClip_.left() || clip.right() != lastClip_.right()))
    for (const TSeriesEntry& e : series_)
      if (e.Series->SeriesVisible() && e.Series->AreaHatched()) doRepaint_ = true;
  lastClip_ = clip;
  PaintBoundary(g);
  if (doRepaint_) {
    doRepaint_ = false;
    Invalidate();
  }
}

// ---- the paint pass

void TKvGraph2D::PaintGr(TKvGraphics& g) {
  // 1. First paint: the primary axes and the bounds. A primary axis freed later comes back the same way:
  // another child axis of its direction, else a new one; not while the graph is being read.
  if ((once_ || !primaryX_ || !primaryY_) && !loading_ && !destroying_) {
    for (TKvAxis* a : ChildAxes()) {
      if (!primaryX_ && a->Horizontal() && a != primaryY_) primaryX_ = a;
      if (!primaryY_ && !a->Horizontal() && a != primaryX_) primaryY_ = a;
    }
    TestPrimaryAxis();
    const QRect r = Widget()->geometry();
    SetBounds(r.left(), r.top(), r.width(), r.height());
    once_ = false;
    recalculate_ = true;
  }
  // 2.
  if (!primaryX_ || !primaryY_) return;
  // 3. One polling pass, whatever the update counter; a failing series calculation leaves the rest drawn.
  Guarded("polling", [this] { PollOnce(); });
  // 4. The layout; an axis not painted lays the graph out for itself. An axis changed by the polling pass
  // lays the graph out here rather than from its own paint, after the data area was drawn.
  if (recalculate_) Calculate();
  for (TKvAxis* a : {primaryX_, primaryY_})
    if (a && !a->Visible() && a->NeedsRecalculate()) a->Calculate();
  if (!Updating())
    for (TKvAxis* a : ChildAxes())
      if (a->Visible() && a->NeedsRecalculate()) {
        Calculate();
        break;
      }
  if (!primaryX_ || !primaryY_) return;

  // 5. Depth.
  TKvGraphDepth d;
  const TGPRectF area = drawingArea_;
  ForEachSeries([&d](const TSeriesEntry& e) {
    float fx = 0, fy = 0;
    if (!d.On && e.Series->IsBars() && e.Series->ThreeDDepth(fx, fy)) {
      d.On = true;
      d.Dx = RoundF(fx) - 1;
      d.Dy = RoundF(fy);
    }
  });
  if (d.On) {
    d.BaseY = primaryX_->Position() == TKvAxisPosition::Top ? RoundF(area.Y) : RoundF(area.Y + area.Height - 1);
    d.BaseX = primaryY_->Position() == TKvAxisPosition::Left ? RoundF(area.X) : RoundF(area.X + area.Width);
    for (const auto& grid : grids_) d.Grids = d.Grids || grid->Visible();
    if (d.Grids)
      for (TKvAxis* a : axes_) d.AxisRight = d.AxisRight || a->Position() == TKvAxisPosition::Right;
  }

  // 6. Background.
  const TGPRectF client{0, 0, float(Width()), float(Height())};
  g.FillRectangle(TKvBrush::Solid(BackColor()), client);
  if (BackgroundGradient()->Visible()) g.FillRectangle(BackgroundGradient()->GetBrush(client, 0), client);
  // 7, 8, 9.
  PaintDataArea(g, d);
  if (CaptionVisible() && !Caption().isEmpty()) DrawRichCaption(TitleRec(), g);
  PaintGrids(g, d);
  // 10. Series.
  ClipToDataArea(g);
  SetHighQuality(g, true);
  ForEachSeries([&](const TSeriesEntry& e) {
    const QByteArray place = "painting of " + e.Component->Name().toUtf8();
    Guarded(place.constData(), [&] { e.Series->PaintGr(g); });
  });
  g.ResetClip();
  // 11. Frame.
  if (dataAreaFrame_->Visible()) {
    const float w = dataAreaFrame_->Width();
    const TGPRectF outer{area.X - w, area.Y - w, area.Width + 2 * w, area.Height + 2 * w};
    g.DrawRectangle(dataAreaFrame_->GetPen(outer, 0), TGPRectF{area.X, area.Y, area.Width - 1, area.Height - 1});
  }
  // 12. Axes in their own boxes.
  const QTransform transform = g.Transform();
  for (TKvAxis* a : ChildAxes()) {
    if (!a->Visible()) continue;
    g.SetTransform(transform);
    g.TranslateTransform(float(a->Left()), float(a->Top()));
    a->PaintGr(g);
  }
  g.SetTransform(transform);
  // 13. Point symbols above the axes.
  SetHighQuality(g, true);
  ClipToDataArea(g);
  ForEachSeries([&g](const TSeriesEntry& e) { e.Series->DrawSymbols(g); });
  g.ResetClip();
  // 14. Legends standing on this graph, in child order, whichever graph's series they list (or none yet:
  // the paint binds them to this one).
  for (const QPointer<TComponent>& c : children_) {
    auto* legend = dynamic_cast<IKvGraphLegend*>(c.data());
    if (!legend || !legend->ChildVisible()) continue;
    g.SetTransform(transform);
    const QRect box = legend->ChildBounds();
    g.TranslateTransform(float(box.left()), float(box.top()));
    legend->PaintGr(g);
  }
  // 15. Markers, in child order.
  for (TComponent* c : Children()) {
    auto* marker = dynamic_cast<IKvGraphMarker*>(c);
    if (!marker || !marker->ChildVisible()) continue;
    g.SetTransform(transform);
    const QRect box = marker->ChildBounds();
    g.TranslateTransform(float(box.left()), float(box.top()));
    const TKvGraphicsState state = g.Save();
    marker->PaintMarker(g);
    g.Restore(state);
  }
  g.SetTransform(transform);
  // 16.
  SetHighQuality(g, false);
  if (!doingImage_) ApplyScrollBars();
}

void TKvGraph2D::PaintDataArea(TKvGraphics& g, const TKvGraphDepth& d) {
  const TKvColor color = dataAreaColor_;
  const bool gradient = dataAreaGradient_->Visible();
  if (!gradient && (color == BackColor() || GetARGBAlpha(color) == 0)) return;
  const TGPRectF a = drawingArea_;
  const TKvBrush solid = TKvBrush::Solid(color);
  if (!d.On) {
    g.FillRectangle(gradient ? dataAreaGradient_->GetBrush(a, 0) : solid, TGPRectF{a.X, a.Y, a.Width - 1, a.Height - 1});
    return;
  }
  const float x = a.X, y = a.Y, w = a.Width, h = a.Height, dx = d.Dx, dy = d.Dy;
  const TGPRectF back{x + dx, y - dy, w - 1, h};
  SetHighQuality(g, false);
  g.FillRectangle(gradient ? dataAreaGradient_->GetBrush(back, 0) : solid, back);
  SetHighQuality(g, true);
  const TKvColor base = gradient ? dataAreaGradient_->FirstColor() : color;
  const TGPPointF wall[4] = {{x, y}, {x, y + h}, {x + dx, y + h - dy}, {x + dx, y - dy}};
  g.FillPolygon(TKvBrush::Solid(ScaleARGBLightness(base, 0.85f)), wall);
  const TGPPointF floor[4] = {
      {x + w - 2, y + h - 1}, {x + w + dx, y + h - dy - 1}, {x + dx, y + h - dy - 1}, {x - 1, y + h - 1}};
  g.FillPolygon(TKvBrush::Solid(ScaleARGBLightness(base, 0.75f)), floor);
}

// Vertical grid lines at the primary X axis' ticks, horizontal ones at the primary Y axis' ticks: major
// lines at the major ticks, minor lines at the others; whole pixels except in a recorded picture.
void TKvGraph2D::PaintGrids(TKvGraphics& g, const TKvGraphDepth& d) {
  const TGPRectF a = drawingArea_;
  const float x = a.X, y = a.Y, w = a.Width, h = a.Height, dx = d.Dx, dy = d.Dy;
  const bool dataArea = dataAreaColor_ != BackColor();
  struct TGridRun {
    TKvLineSettings* Grid;
    TKvAxis* Axis;
    bool Major;
  };
  const TGridRun runs[4] = {{MajorGridVertical(), primaryX_, true},
                            {MinorGridVertical(), primaryX_, false},
                            {MajorGridHorizontal(), primaryY_, true},
                            {MinorGridHorizontal(), primaryY_, false}};
  for (const TGridRun& run : runs) {
    if (!run.Grid->Visible()) continue;
    const TKvPen pen = run.Grid->GetPen(a, 0);
    if (d.Grids) SetHighQuality(g, run.Grid->DashStyle() == TKvDashStyle::Solid);
    const bool vertical = run.Axis == primaryX_;
    const TKvAxis& axis = *run.Axis;
    const TKvBooleanVector& flags = axis.MajoGridrTick();
    const float offset = float(vertical ? axis.Left() : axis.Top());
    for (int i = 0; i < flags.Count() && i < axis.Ticks().Count(); ++i) {
      if (flags[i] != run.Major) continue;
      const float t = doingMetafile_ ? axis.Ticks()[i] + offset : RoundF(axis.Ticks()[i] + offset);
      if (vertical && !d.On) {
        g.DrawLine(pen, {t, y}, {t, y + h - 1});
      } else if (vertical) {
        g.DrawLine(pen, {t, d.BaseY}, {t + dx, d.BaseY - dy});
        g.DrawLine(pen, {t + dx, y - dy}, {t + dx, y + h - dy - 1});
      } else if (!d.On) {
        g.DrawLine(pen, {x, t}, {x + w - 1, t});
      } else {
        g.DrawLine(pen, {d.BaseX, t}, {d.BaseX + dx, t - dy});
        g.DrawLine(pen, {x + dx, t - dy}, {x + w + dx - 1, t - dy});
      }
    }
    if (!d.Grids || vertical || !run.Major) continue;
    // The edges of floor, back wall and front that no grid line or axis draws.
    if (!d.AxisRight && !MajorGridVertical()->Visible()) {
      g.DrawLine(pen, {x + w - 1, y + h - 1}, {x + w + dx - 1, y + h - dy - 1});
      if (dataArea) g.DrawLine(pen, {x + w + dx - 1, y + h - dy - 1}, {x + w + dx - 1, y - dy});
    }
    if (dataArea && (primaryY_->Position() != TKvAxisPosition::Left || !primaryY_->Visible() ||
                     primaryY_->DistanceValuesAxis() > 2))
      g.DrawLine(pen, {x, y + h - 1}, {x, y});
    if (dataArea && (!primaryX_->Visible() || primaryX_->DistanceValuesAxis() > 2))
      g.DrawLine(pen, {x, y + h - 1}, {x + w - 1, y + h - 1});
  }
}

// The clip of the series: the client rectangle, cut to the data area on each side where a clipped axis
// has data beyond its range. Where no axis clips, data may overflow the data area.
TGPRectF TKvGraph2D::DataAreaClip(bool& clipped) const {
  const TGPRectF a = drawingArea_;
  float left = 0, top = 0, right = float(Width()), bottom = float(Height());
  clipped = false;
  for (TKvAxis* axis : axes_) {
    if (!axis->IsClipped()) continue;
    clipped = true;
    const bool below = axis->Start() > axis->ValuesStart();
    const bool above = axis->ValuesStop() > axis->Stop();
    if (axis->Horizontal()) {
      // A twisted horizontal axis runs from right to left.
      if (below) (axis->Twisted() ? right : left) = axis->Twisted() ? a.X + a.Width : a.X;
      if (above) (axis->Twisted() ? left : right) = axis->Twisted() ? a.X : a.X + a.Width;
    } else {
      // A twisted vertical axis runs from top to bottom.
      if (below) (axis->Twisted() ? top : bottom) = axis->Twisted() ? a.Y : a.Y + a.Height;
      if (above) (axis->Twisted() ? bottom : top) = axis->Twisted() ? a.Y + a.Height : a.Y;
    }
  }
  return TGPRectF{left, top, right - left, bottom - top};
}

void TKvGraph2D::ClipToDataArea(TKvGraphics& g) const {
  bool clipped = false;
  const TGPRectF r = DataAreaClip(clipped);
  if (clipped) g.IntersectClip(r);
  else g.ResetClip();
}

void TKvGraph2D::ApplyScrollBars() {
  if (hScroll_->isHidden() == doHScroll_) hScroll_->setVisible(doHScroll_);
  if (vScroll_->isHidden() == doVScroll_) vScroll_->setVisible(doVScroll_);
}

}  // namespace tyrne
