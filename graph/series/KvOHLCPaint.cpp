// Painting of the OHLC bars and the candlesticks, their legend items, row heights and the room beside the
// data area.
#include <cmath>
#include <span>

#include "base/Rounding.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/series/KvOHLC.h"

namespace tyrne {

// ---- OHLC bars

void TKvOHLC::PaintGr(TKvGraphics& graphics) {
  // Converts due points first, so the rows fetched below run parallel to Points.
  if (!PreparePoints()) return;
  const TKvSingleVector& lows = PixelRows(Low);
  const TKvSingleVector& opens = PixelRows(Open);
  const TKvSingleVector& highs = PixelRows(High);
  // Brush and pen are set up once for all bars; inside the loop only the index and the values for
  // the handlers are refreshed.
  TKvBrushEventArgs brush;
  brush.Brush = AreaBrush();
  brush.Visible = Area()->Visible();
  TKvPenEventArgs pen;
  pen.Pen = LinePen();
  pen.Visible = Line()->Visible();
  const float w = BarWidth(), tick = IndicatorLength();
  for (int i = 0; i < ComputedCount(); ++i) {
    const TGPPointF p = points_.Points[size_t(i)];
    const float h = highs.Value(i), l = lows.Value(i), o = opens.Value(i);
    const int index = points_.PointIndex[size_t(i)];
    const TGPRectF bar{p.X - w / 2, h, w, l - h};
    if (OnGetBrush) {
      brush.Index = index;
      // Handlers get the transformed X and close value, not pixels.
      EventValues(index, brush.X, brush.Y);
      OnGetBrush(this, brush);
    }
    if (OnGetPen) {
      pen.Index = index;
      EventValues(index, pen.X, pen.Y);
      OnGetPen(this, pen);
    }
    // Fill and frame in one call, the open and the close tick in another.
    if (brush.Visible && pen.Visible) graphics.FillDrawRectangle(brush.Brush, pen.Pen, bar);
    else if (brush.Visible) graphics.FillRectangle(brush.Brush, bar);
    else if (pen.Visible) graphics.DrawRectangle(pen.Pen, bar);
    // The ticks belong to the line, so a bar with a hidden pen shows its fill only.
    if (!pen.Visible) continue;
    // Two pairs of end points. At X 100 with width 4 and ticks of 5, the open tick runs from 98 to
    // 93 and the close tick from 102 to 107.
    const TGPPointF ticks[] = {{p.X - w / 2, o}, {p.X - w / 2 - tick, o}, {p.X + w / 2, p.Y}, {p.X + w / 2 + tick, p.Y}};
    graphics.DrawSegments(pen.Pen, ticks);
  }
}

// The legend shows the bar lying down, with a tick above and one below: 2 * 5 + 4 + 2 gives 16.
float TKvOHLC::GetItemHeight() const { return float(RoundHalfEven(double(2 * IndicatorLength() + BarWidth() + 2))); }

// Bars reach beyond their X position sideways only, so top and bottom need no room. Width 4 and
// ticks of 5 need 2 + 5 = 7 at each side.
float TKvOHLC::ExtraSpaceAt(TKvAxisPosition side) {
  if (side == TKvAxisPosition::Bottom || side == TKvAxisPosition::Top) return 0;
  return BarWidth() / 2 + IndicatorLength();
}

// Draws nothing without a graphics object, and draws the same for every style.
void TKvOHLC::DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle) {
  if (!e.Graphics) return;
  TKvGraphics& g = *e.Graphics;
  const TGPRect& r = e.Rect;
  const float cy = r.Y + r.Height / 2.f - 1, w = BarWidth(), tick = IndicatorLength();
  if (Area()->Visible()) g.FillRectangle(AreaBrush(), TGPRectF{float(r.X), cy - w / 2, float(r.Width), w});
  if (!Line()->Visible()) return;
  const TKvPen pen = Line()->GetPen(r, 0);
  const float pw = LinePen().GetWidth();
  // Inset by half the pen width at both ends, so the stroke stays within the item: a pen of 2 in a
  // width of 40 runs from 1 to 39.
  g.DrawRectangle(pen, TGPRectF{r.X + pw / 2, cy - w / 2, r.Width - pw, w});
  // In an item 40 wide the ticks stand at 10 and 30, the first upwards and the second downwards.
  const float x1 = r.X + r.Width / 4.f, x3 = r.X + 3 * r.Width / 4.f;
  g.DrawLine(pen, TGPPointF{x1, cy - w / 2}, TGPPointF{x1, cy - w / 2 - tick});
  g.DrawLine(pen, TGPPointF{x3, cy + w / 2}, TGPPointF{x3, cy + w / 2 + tick});
}

// ---- candlesticks

void TKvCandleSticks::PaintGr(TKvGraphics& graphics) {
  if (!PreparePoints()) return;
  const TKvSingleVector& lows = PixelRows(Low);
  const TKvSingleVector& opens = PixelRows(Open);
  const TKvSingleVector& highs = PixelRows(High);
  TKvPenEventArgs pen;
  pen.Pen = LinePen();
  pen.Visible = Line()->Visible();
  // The three body brushes made once. The pen colour is set again at each bar, as an event may change it.
  const TKvBrush bull = TKvBrush::Solid(bullColor_), bear = TKvBrush::Solid(bearColor_);
  // For candles that are neither bull nor bear; the same black that CandleColor returns for them.
  const TKvBrush none = TKvBrush::Solid(0xFF000000);
  const bool shadows = ShadowsSameColorAsFill();
  const TKvColor lineColor = Line()->Color();
  const float w = BarWidth();
  for (int i = 0; i < ComputedCount(); ++i) {
    const TGPPointF p = points_.Points[size_t(i)];
    const int index = points_.PointIndex[size_t(i)];
    const TKvColor color = CandleColor(index);
    const TKvBrush& brush = color == bullColor_ ? bull : color == bearColor_ ? bear : none;
    // Set before OnGetPen runs, so the handler has the last word on the colour.
    pen.Pen.SetColor(shadows ? color : lineColor);
    const float o = opens.Value(i);
    const float top = std::min(o, p.Y), bottom = std::max(o, p.Y);
    const TGPRectF body{p.X - w / 2, top, w, bottom - top};
    if (OnGetPen) {
      pen.Index = index;
      EventValues(index, pen.X, pen.Y);
      OnGetPen(this, pen);
    }
    // With open at row 50.2 and close at 50.6 the body is 0.4 high. It gets no frame but a line
    // across at its top, drawn with the wicks.
    const bool thin = bottom - top < 1;
    if (pen.Visible && !thin) graphics.FillDrawRectangle(brush, pen.Pen, body);
    else graphics.FillRectangle(brush, body);
    if (!pen.Visible) continue;
    // The wicks (and a thin body's line) in one call, each from the body's edge on its own side: on a
    // twisted Y axis the low row lies above the body and the high row below it.
    const float low = lows.Value(i), high = highs.Value(i);
    // For a body from 40 to 60 with low at 80 and high at 20, the wicks start at 60 and 40. With
    // the two rows swapped they start at 40 and 60.
    const float lowEdge = low < top ? top : bottom, highEdge = high > bottom ? bottom : top;
    const TGPPointF lines[] = {{p.X, lowEdge}, {p.X, low}, {p.X, highEdge}, {p.X, high},
                               {p.X - w / 2, top}, {p.X + w / 2, top}};
    // The last two points are the thin body's line; a count of 4 leaves them out.
    graphics.DrawSegments(pen.Pen, std::span<const TGPPointF>(lines, thin ? 6 : 4));
  }
}

float TKvCandleSticks::GetItemHeight() const { return float(RoundHalfEven(double(BarWidth() + 2))); }

// Candles have no ticks, so half the body is enough: 3 for a width of 6.
float TKvCandleSticks::ExtraSpaceAt(TKvAxisPosition side) {
  if (side == TKvAxisPosition::Bottom || side == TKvAxisPosition::Top) return 0;
  return BarWidth() / 2;
}

// A candle lying down, in quarters of the item. At width 40 the bull half fills 10 to 20 and the
// bear half 20 to 30, the frame goes round both, and the wicks take 0 to 10 and 30 to 40.
void TKvCandleSticks::DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle) {
  if (!e.Graphics) return;
  TKvGraphics& g = *e.Graphics;
  const TGPRect& r = e.Rect;
  const float cy = r.Y + r.Height / 2.f - 1, w = BarWidth(), quarter = r.Width / 4.f;
  TKvBrush brush = TKvBrush::Solid(BullColor());
  g.FillRectangle(brush, TGPRectF{r.X + quarter, cy - w / 2, quarter, w});
  brush = TKvBrush::Solid(BearColor());
  g.FillRectangle(brush, TGPRectF{r.X + r.Width / 2.f, cy - w / 2, quarter, w});
  if (!Line()->Visible()) return;
  const TKvPen pen = Line()->GetPen(r, 0);
  g.DrawRectangle(pen, TGPRectF{r.X + quarter, cy - w / 2, r.Width / 2.f, w});
  g.DrawLine(pen, TGPPointF{float(r.X), cy}, TGPPointF{r.X + quarter, cy});
  g.DrawLine(pen, TGPPointF{r.X + 3 * quarter, cy}, TGPPointF{float(r.X + r.Width), cy});
}

}  // namespace tyrne
