/*
 * Paints a series whose points are already converted to pixels, and draws its legend items.
 * PaintGr first cuts translucent symbols out of the clip where needed, then has the area filled
 * and the line drawn over it; symbols follow in a separate DrawSymbols call. When an event handler
 * is set, the matching part is drawn piece by piece with the handler's choice of pen, brush or
 * visibility, otherwise in as few calls as possible. Everything needed comes in through the
 * parameters; the only thing kept between calls is a per-thread buffer for rounded line points.
 */
#include "graph/series/KvSeriesPaint.h"

#include <algorithm>
#include <cmath>

#include "base/Rounding.h"

namespace tyrne {

namespace {

bool Opaque(TKvColor c) { return GetARGBAlpha(c) == 255; }

// Calls f(first, count) for each piece of the line between gaps.
template <class F>
void ForEachRun(const TKvSeriesPoints& points, F f) {
  // A break is the index at which a new piece begins. With 10 points and breaks at 4 and 7 the
  // pieces are (0, 4), (4, 3) and (7, 3). A break at 0 or a repeated one produces no empty piece,
  // but a piece can be a single point, which the callers skip.
  int start = 0;
  for (const int b : points.Breaks) {
    if (b > start && b <= points.PointCount) f(start, b - start);
    start = std::max(start, b);
  }
  if (points.PointCount > start) f(start, points.PointCount - start);
}

// A view into the point list without copying. It holds only while the list is not resized, and the
// caller must keep first + count within it.
std::span<const TGPPointF> Slice(const TKvSeriesPoints& points, int first, int count) {
  return std::span<const TGPPointF>(points.Points.data() + first, size_t(count));
}

// Loads the event record for point k. Without a value function only the index is known, and x and
// y keep what they held.
void Fill(const TKvSeriesPoints& points, int k, const TKvPointValues& values, int& index, double& x, double& y) {
  if (values) values(k, index, x, y);
  else index = points.PointIndex[size_t(k)];
}

// The segment events: for each segment k -> k + 1 of the line the record gets point k's data, the handler
// runs, and `draw` follows while the record says Visible.
template <class Args, class Handler, class Draw>
void ForEachSegment(const TKvSeriesPoints& points, const TKvPointValues& values, QObject* sender, Args& e,
                    const Handler& handler, Draw draw) {
  // One record serves the whole loop, so whatever a handler changes carries over to the next
  // segment: once it sets Visible to false, segments stay hidden until it sets true again. A
  // segment across a gap raises no event, and the last point starts none.
  for (int k = 0; k + 1 < points.PointCount; ++k) {
    if (!points.JoinsNext(k)) continue;
    Fill(points, k, values, e.Index, e.X, e.Y);
    handler(sender, e);
    if (e.Visible) draw(k);
  }
}

void PaintArea(TKvGraphics& g, const TKvSeriesPoints& points, const TKvSeriesStyle& style, const TKvSeriesAxes& axes,
               const TKvPointValues& values) {
  const float base = AreaBaseline(axes);
  const auto& p = points.Points;
  if (style.OnGetBrush) {
    TKvBrushEventArgs e;
    e.Brush = style.AreaBrush;
    e.Visible = true;
    ForEachSegment(points, values, style.Sender, e, style.OnGetBrush, [&](int k) {
      // Each segment is a strip down to the baseline. Its right edge lies half a pixel beyond the
      // next point, so neighbouring strips overlap slightly.
      const TGPPointF a = p[size_t(k)], b = p[size_t(k) + 1];
      const TGPPointF quad[] = {a, {b.X + 0.5f, b.Y}, {b.X + 0.5f, base}, {a.X, base}};
      g.FillPolygon(e.Brush, quad);
    });
    return;
  }
  // Points can hold more entries than the line has: the ones that close the area follow the line
  // points, and AreaPointCount includes them. The minimum keeps the slice inside the list.
  if (points.Band || points.Breaks.empty()) {
    const int n = std::min(points.AreaPointCount, int(p.size()));
    g.FillPolygon(style.AreaBrush, Slice(points, 0, n));
    return;
  }
  // A line with gaps: each piece down to the baseline on its own.
  std::vector<TGPPointF> poly;
  // The prepared outline would span the gaps, so each piece is closed separately. For points (10,
  // 5) and (20, 8) with baseline 50, the two added corners are (20, 50) and (10, 50).
  ForEachRun(points, [&](int first, int count) {
    if (count < 2) return;
    poly.assign(p.begin() + first, p.begin() + first + count);
    poly.push_back({poly.back().X, base});
    poly.push_back({p[size_t(first)].X, base});
    g.FillPolygon(style.AreaBrush, poly);
  });
}

// A thin solid line without smoothing covers, in one pixel column, the span between the lowest and the
// highest point of a run there: the run's first and last point and its two extremes (in their order)
// draw the same pixels. Drops repeated points too. Returns the new count.
size_t CollapseColumns(std::vector<TGPPointF>& line) {
  // Works in place. A column yields no more points than it had, so writing does not overtake
  // reading. The X values must already be rounded, because a column is recognised by exact
  // equality. With Y values 5, 3, 2, 6, 9, 8, 7 in one column the result is 5, 2, 9, 7.
  size_t out = 0;
  const auto put = [&](TGPPointF q) {
    if (out == 0 || line[out - 1] != q) line[out++] = q;
  };
  const size_t n = line.size();
  size_t i = 0;
  while (i < n) {
    const TGPPointF a = line[i];
    size_t j = i + 1, lo = i, hi = i;
    for (; j < n && line[j].X == a.X; ++j) {
      if (line[j].Y < line[lo].Y) lo = j;
      if (line[j].Y > line[hi].Y) hi = j;
    }
    // Copied before the first put, because put may overwrite these very places in the same list.
    const TGPPointF lowest = line[lo], highest = line[hi], last = line[j - 1];
    put(a);
    // The extremes keep the order in which the line reached them; when one of them is also the
    // first or last point, put drops the repetition.
    if (lo < hi) put(lowest), put(highest);
    else put(highest), put(lowest);
    put(last);
    i = j;
  }
  return out;
}

// The plain path: an opaque pen of whole width on whole pixels, unsmoothed, clipped to the whole-pixel
// drawing area.
void PaintPlainLine(TKvGraphics& g, const TKvSeriesPoints& points, const TKvSeriesStyle& style,
                    const TGPRectF& area) {
  const auto state = g.Save();
  const auto round = [](float v) { return std::nearbyint(v); };  // halves to even
  // Right and bottom are rounded as edges, not as rounded sizes added up: X 10.5 with width 20
  // gives 10 and 30.
  const float l = round(area.X), t = round(area.Y), r = round(area.X + area.Width), b = round(area.Y + area.Height);
  // A line inside the area needs no clip (which costs the painter much on long lines).
  bool inside = true;
  // Stops at the first point outside the area, which is enough to require the clip.
  for (int k = 0; k < points.PointCount && inside; ++k) {
    const TGPPointF q = points.Points[size_t(k)];
    inside = q.X >= l && q.X <= r && q.Y >= t && q.Y <= b;
  }
  if (!inside) g.IntersectClip(TGPRectF{l, t, r - l, b - t});
  if (g.SmoothingMode() != TKvSmoothingMode::None) g.SetSmoothingMode(TKvSmoothingMode::None);
  // The changes below are made to a copy, so the style's own pen stays as it is for other drawing.
  TKvPen pen = style.LinePen;
  pen.SetColor(style.Line->Color() | 0xFF000000u);
  // Whole widths only, halves going to the even number: 1.5 and 2.5 both become 2, and 0.5 becomes
  // 0. A negative width is raised to 0.
  pen.SetWidth(std::max(0.0f, float(RoundHalfEven(double(style.Line->Width())))));
  pen.SetMiterLimit(0);
  pen.SetCustomEndCap({});
  // Leaving out points is allowed only for this pen. A wider line shows its joins, and a dash
  // pattern depends on the full length of the path.
  const bool thinSolid = pen.GetWidth() <= 1 && pen.GetDashStyle() == TKvDashStyle::Solid;
  static thread_local std::vector<TGPPointF> line;  // kept between paints
  ForEachRun(points, [&](int first, int count) {
    if (count < 2) return;
    line.resize(size_t(count));
    for (int k = 0; k < count; ++k) {
      const TGPPointF q = points.Points[size_t(first + k)];
      line[size_t(k)] = {round(q.X), round(q.Y)};
    }
    // Applied after rounding, since only then do points of the same pixel column have equal X.
    if (thinSolid) line.resize(CollapseColumns(line));
    g.DrawLines(pen, line);
  });
  // Takes back both the clip and the smoothing mode, so the caller's graphics state is unaffected.
  g.Restore(state);
}

// A pen handler takes precedence over the plain path even when canvasDraw is true, because it has
// to be asked about each segment.
void PaintLine(TKvGraphics& g, const TKvSeriesPoints& points, const TKvSeriesStyle& style, const TGPRectF& area,
               const TKvPointValues& values, bool canvasDraw) {
  const auto& p = points.Points;
  if (style.OnGetPen) {
    TKvPenEventArgs e;
    e.Pen = style.LinePen;
    e.Visible = true;
    ForEachSegment(points, values, style.Sender, e, style.OnGetPen,
                   [&](int k) { g.DrawLine(e.Pen, p[size_t(k)], p[size_t(k) + 1]); });
  } else if (canvasDraw) {
    PaintPlainLine(g, points, style, area);
  } else {
    ForEachRun(points, [&](int first, int count) {
      if (count >= 2) g.DrawLines(style.LinePen, Slice(points, first, count));
    });
  }
}

}  // namespace

bool CanDoCanvasDraw(bool hasGraph, const TKvPaintView& view, int count, const TKvLineSettings& line) {
  // The plain path pays off only on long lines: 100 points still take the ordinary way, 101 the
  // plain one. Dashes are accepted up to width 1; a wider line must be solid.
  return hasGraph && !view.DrawingIntoImage && view.Smoothing == TKvSmoothingMode::None && count > 100 &&
         Opaque(line.Color()) && (line.Width() <= 1 || line.DashStyle() == TKvDashStyle::Solid);
}

// The winding rule matters where symbols overlap: with alternating fill the shared part would
// count as outside the path and stay open to the line.
void ExcludeSymbolsFromClip(TKvGraphics& g, const TKvSeriesPoints& points, const TKvPointSymbolSettings& symbol) {
  // One path of all outlines, excluded at once: the same clip as one exclusion per symbol, without
  // rebuilding the clip for every point.
  TKvPath path(TKvFillMode::Winding);
  // Remembers whether any outline was added, so an empty path is not used for the exclusion.
  bool any = false;
  for (int k = 0; k < points.PointCount; ++k)
    any |= AddPointSymbolOutline(path, symbol.PointSymbol(), points.Points[size_t(k)], symbol.Size());
  if (any) g.ExcludeClip(path);
}

void PaintLineAndArea(TKvGraphics& g, const TKvSeriesPoints& points, const TKvSeriesStyle& style,
                      const TKvSeriesAxes& axes, const TGPRectF& drawingArea, const TKvPointValues& values,
                      bool canvasDraw) {
  // A single point has neither line nor area. After that the area goes first, so that the line
  // lies on top of it, and a band is filled even if the area setting itself is off.
  if (points.PointCount < 2) return;
  if (style.AreaShown() || points.Band) PaintArea(g, points, style, axes, values);
  if (style.LineShown()) PaintLine(g, points, style, drawingArea, values, canvasDraw);
}

// The save and restore enclose the extra painting too, so what `more` draws is kept out of
// translucent symbols just like line and area. No cut is made for a single point, for which no
// line or area is painted.
void PaintGr(TKvGraphics& g, const TKvSeriesPoints& points, const TKvSeriesStyle& style, const TKvSeriesAxes& axes,
             const TKvPaintView& view, const TKvPointValues& values, bool canvasDraw,
             const std::function<void(TKvGraphics&)>& more) {
  if (points.PointCount <= 0) return;
  // Translucent symbols shown: line and area must not show through them.
  const bool cut = points.PointCount >= 2 && style.SymbolsShown() && !Opaque(style.Symbol->FillColor());
  TKvGraphicsState saved;
  if (cut) {
    saved = g.Save();
    ExcludeSymbolsFromClip(g, points, *style.Symbol);
  }
  PaintLineAndArea(g, points, style, axes, view.DrawingArea, values, canvasDraw);
  if (more) more(g);
  if (cut) g.Restore(saved);
}

// A symbol handler is asked for every point even when symbols are switched off, because Visible
// only starts from the setting and the handler may turn it on. As with segments, its changes to
// the record last into the following points.
void DrawSymbols(TKvGraphics& g, const TKvSeriesPoints& points, const TKvSeriesStyle& style,
                 const TKvPointValues& values) {
  if (!style.Symbol) return;
  const auto& p = points.Points;
  if (style.OnGetPointSymbol) {
    PointSymbolEventArgs e;
    e.Size = style.Symbol->Size();
    e.Symbol = style.Symbol->PointSymbol();
    e.Visible = style.Symbol->Visible();
    e.Pen = style.SymbolPen;
    e.Brush = style.SymbolBrush;
    for (int k = 0; k < points.PointCount; ++k) {
      Fill(points, k, values, e.Index, e.X, e.Y);
      style.OnGetPointSymbol(style.Sender, e);
      if (e.Visible) DrawPointSymbol(g, e.Pen, e.Brush, p[size_t(k)], e.Size, e.Symbol);
    }
    return;
  }
  if (!style.SymbolsShown()) return;
  const float size = style.Symbol->Size();
  const TKvPointSymbol symbol = style.Symbol->PointSymbol();
  // All symbols share pen, brush and size and go out in one call. The span ends at PointCount,
  // because entries after it belong to the area outline and must not get symbols.
  DrawPointSymbols(g, style.SymbolPen, style.SymbolBrush, std::span<const TGPPointF>(p.data(), size_t(points.PointCount)),
                   size, symbol);
}

// ---- legend items

void DrawListItem(const TKvLegendItemDrawArgs& e, LegendItemStyle itemStyle, const TKvSeriesStyle& style) {
  // Order of drawing: area, line, then one symbol in the centre. Without a graphics object there
  // is nothing to draw on.
  if (!e.Graphics) return;
  TKvGraphics& g = *e.Graphics;
  const float x = float(e.Rect.X), y = float(e.Rect.Y), w = float(e.Rect.Width), h = float(e.Rect.Height);
  const TGPPointF centre{x + w / 2, y + h / 2};
  const bool symbols = style.SymbolsShown();
  const bool cut = symbols && !Opaque(style.Symbol->FillColor());
  TKvGraphicsState saved;
  if (cut) {
    saved = g.Save();
    // Keeps line and area out of a translucent symbol, as in the graph itself. A filled item then
    // switches to the half form, whose line runs through the symbol at mid-height.
    ExcludePointSymbolClip(g, style.Symbol->PointSymbol(), centre, style.Symbol->Size());
    if (itemStyle == LegendItemStyle::Filled) itemStyle = LegendItemStyle::HalfHorizontal;
  }
  TGPRectF rect{x, y, w, h};
  const bool area = style.AreaShown();
  // Made from the full item rectangle, before the half form below shrinks it.
  const TKvBrush itemBrush = area ? style.Area->GetBrush(rect) : TKvBrush();
  TGPPointF tri[3];
  const bool diagonal =
      itemStyle == LegendItemStyle::AscendingDiagonal || itemStyle == LegendItemStyle::DescendingDiagonal;
  // The first two corners are the ends of the diagonal line, the third closes the area beneath it.
  // With Y growing downwards, an item 20 wide and 10 high at the origin gives (0, 10), (20, 0),
  // (20, 10).
  if (itemStyle == LegendItemStyle::AscendingDiagonal) {
    tri[0] = {x, y + h}, tri[1] = {x + w, y}, tri[2] = {x + w, y + h};
  } else if (itemStyle == LegendItemStyle::DescendingDiagonal) {
    tri[0] = {x + w, y + h}, tri[1] = {x, y}, tri[2] = {x, y + h};
  } else if (itemStyle == LegendItemStyle::HalfHorizontal) {
    // The height must be halved before it is added to Y: an item at Y 0 with height 10 becomes the
    // lower half, Y 5 with height 5, and its upper edge is the middle line.
    rect.Height /= 2;
    rect.Y += rect.Height;
  }
  if (area) {
    if (diagonal) g.FillPolygon(style.AreaBrush, tri);
    else g.FillRectangle(itemBrush, rect);
  }
  if (style.LineShown()) {
    const TKvPen pen = style.Line->GetPen(rect, 0);
    if (diagonal) g.DrawLine(pen, tri[0], tri[1]);
    else g.DrawLine(pen, {rect.X, rect.Y}, {rect.X + rect.Width, rect.Y});
  }
  if (symbols) {
    // The cut has to end first, or the symbol would be clipped away from its own place.
    if (cut) g.Restore(saved);
    DrawPointSymbol(g, style.SymbolPen, style.SymbolBrush, centre, style.Symbol->Size(), style.Symbol->PointSymbol());
  }
}

// A line or symbol needs the middle of the item, so the area gets only the lower half; an area
// alone fills the whole item.
LegendItemStyle DefaultItemStyle(const TKvSeriesStyle& style) {
  return style.LineShown() || style.SymbolsShown() ? LegendItemStyle::HalfHorizontal : LegendItemStyle::Filled;
}

void DrawListItem(const TKvLegendItemDrawArgs& e, const TKvSeriesStyle& style) {
  DrawListItem(e, DefaultItemStyle(style), style);
}

// Chooses how the visible members share one legend item. Two lines give half horizontal and
// ascending diagonal; three give descending diagonal, half horizontal and ascending diagonal. From
// the fourth on, a series draws in its own default style.
std::vector<TKvMergedDraw> MergedItemDraws(const std::vector<TKvMergedEntry>& entries) {
  int lines = 0, areas = 0;
  // Hidden members are counted as well, so they influence the layout although they are not drawn
  // below.
  for (const TKvMergedEntry& e : entries) {
    if (!e.Member) continue;
    lines += e.ShowsLine;
    areas += e.ShowsArea;
  }
  const int m = std::max(lines, areas);
  std::vector<TKvMergedDraw> draws;
  int k = 0;
  for (int n = 0; n < int(entries.size()); ++n) {
    const TKvMergedEntry& e = entries[size_t(n)];
    if (!e.Member || !e.Visible) continue;
    TKvMergedDraw d{n, true, LegendItemStyle::Filled};
    const auto use = [&d](LegendItemStyle s) { d.Default = false, d.Style = s; };
    if (k == 0) {
      if (!((areas == 1 && lines == 0) || m <= 1)) use(m < 3 ? LegendItemStyle::HalfHorizontal
                                                             : LegendItemStyle::DescendingDiagonal);
    } else if (k == 1) {
      use(m < 3 ? LegendItemStyle::AscendingDiagonal : LegendItemStyle::HalfHorizontal);
    } else if (k == 2) {
      use(LegendItemStyle::AscendingDiagonal);
    }
    draws.push_back(d);
    // A member with neither line nor area, such as one showing only symbols, does not use up its
    // place, and the next one gets the same style.
    if (e.ShowsLine || e.ShowsArea) ++k;
  }
  return draws;
}

int GetItemHeight(const TKvSeriesStyle& style) {
  // Example: a line of width 2 with an area gives 2 + 6 = 8, and a symbol of size 8 raises that to
  // 10. The symbol sets a minimum instead of adding to the height; with nothing shown the result
  // is 0.
  int h = style.LineShown() ? ClampToInt32(RoundHalfEven(double(style.Line->Width()))) : 0;
  if (h < 0) h = 0;
  if (style.AreaShown()) h += 6;
  if (style.SymbolsShown() && float(h) < style.Symbol->Size() + 2)
    h = ClampToInt32(RoundHalfEven(double(style.Symbol->Size()) + 2));
  return h;
}

// Room for half a symbol sticking out past the outermost point, plus one pixel: size 8 with border
// 1 gives 5.5. With fewer than two X values no room is requested.
float ExtraSpaceAt(bool seriesVisible, const TKvPointSymbolSettings& symbol, int xCount) {
  if (!seriesVisible || !symbol.Visible() || xCount <= 1) return 0;
  return (symbol.Size() + symbol.BorderLineWidth()) / 2 + 1;
}

}  // namespace tyrne
