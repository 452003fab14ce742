/*
 * Arranges legend items in rows or columns from sizes measured beforehand, keeping no state
 * between calls. One pass takes the captions in order and places each drawing and caption anchor
 * while the content's width and height grow. Row mode needs a second pass, since a row can be
 * centred only when the widest one is known. A title wider than the items shifts them and widens
 * the result, so its own anchor is computed last. Sums are rounded step by step, so regrouping
 * them can move items by a pixel.
 */
#include "graph/series/KvLegendLayout.h"

#include <algorithm>

#include "base/Rounding.h"

namespace tyrne {
namespace {

// Rounding of the layout: halves to even, always inside the 32-bit range.
int R(double v) { return ClampToInt32(RoundHalfEven(v)); }

}  // namespace

TKvLegendLayout LayoutLegendItems(const TKvLegendLayoutInput& in) {
  TKvLegendLayout out;
  const double e = in.ItemHeight, d = in.DistanceToBorder;
  const double c = R(double(in.ItemWidth) + in.DistanceItemCaption);
  const double lines = in.DistanceBetweenLines, columns = in.DistanceBetweenColumns;
  const int n = int(in.Captions.size());
  int height = R(d);
  int width = R(2 * d);
  if (in.TitleShown) height += R(double(in.TitleHeight) + in.CaptionDistanceBefore + in.CaptionDistanceAfter);
  out.Items.resize(size_t(n));
  out.Anchors.resize(size_t(n));
  const int itemWidth = R(in.ItemWidth);
  auto lineHeight = [&](int i) {
    const double h = in.Captions[size_t(i)].Y;
    return e > h ? R(e) : R(h);
  };
  auto place = [&](int i, double x, double y, int h) {
    out.Items[size_t(i)] = TGPRect{R(x), R((h - e) / 2 + y), itemWidth, R(e)};
    out.Anchors[size_t(i)] = TGPPointF{float(x + c), float(y + h / 2.0)};
  };
  if (n > 0 && !in.ByRow) {
    const int cols = std::max(1, in.Columns);
    double total = 0;
    for (int i = 0; i < n; ++i) total += lineHeight(i);
    const double target = total / cols;
    const double top = height;
    double x = R(d), y = top, s = 0, w = 0;
    for (int i = 0; i < n; ++i) {
      const int h = lineHeight(i);
      place(i, x, y, h);
      s += h;
      w = std::max(w, double(R(in.Captions[size_t(i)].X)));
      height = std::max(height, R(y + h));
      y = R(y + h + lines);
      // A column closes once it reaches its share of the total height: five lines of 20 in two
      // columns have a target of 50, so three go first and two follow. No column is opened after
      // the last item.
      if (s >= target && i < n - 1) {
        s = 0;
        y = top;
        x = R(x + w + columns + c);
        width = R(width + w + columns + c);
        w = 0;
      }
    }
    width = R(width + w + c);
  } else if (n > 0) {
    // Seven items with Rows = 3 give two per row and so a fourth row. The result is at least 1,
    // which the modulo below needs.
    const int perRow = std::max(1, n / std::max(1, in.Rows));
    std::vector<double> rowWidths;
    std::vector<int> rowOf(static_cast<size_t>(n));
    double x = 0, y = height, r = 0;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const int h = lineHeight(i);
      place(i, x, y, h);
      rowOf[size_t(i)] = int(rowWidths.size());
      r = r + in.Captions[size_t(i)].X + c + columns;
      width = std::max(width, R(r - columns + 2 * d));
      x = R(r);
      m = std::max(m, h);
      if ((i + 1) % perRow == 0 && i < n - 1) {
        rowWidths.push_back(r - columns);
        r = 0;
        x = 0;
        y = R(y + m + lines);
        height = R(height + m + lines);
        m = 0;
      }
    }
    rowWidths.push_back(r - columns);
    height += m;
    const int legendWidth = in.AutoSize ? width : in.ControlWidth;
    for (int i = 0; i < n; ++i) {
      // Row items were placed from x = 0 without a border; this centres them. With AutoSize, a
      // widest row of 100 and a border of 8 give a width of 116 and a shift of 8.
      const int shift = R(legendWidth - rowWidths[size_t(rowOf[size_t(i)])]) / 2;
      out.Items[size_t(i)].X += shift;
      out.Anchors[size_t(i)].X += float(shift);
    }
  }
  height = R(height + d);
  // A border of 8, a title of 120 and a width of 100 leave 36 missing: right alignment moves the
  // items by 36, centred by 18, left not at all.
  if (in.TitleShown && 2 * d + in.TitleWidth > width) {
    const double diff = 2 * d + in.TitleWidth - width;
    const double by = in.TitleAlignment == TAlignment::taRightJustify ? diff
                      : in.TitleAlignment == TAlignment::taCenter     ? diff / 2
                                                                      : 0;
    for (int i = 0; i < n; ++i) {
      out.Items[size_t(i)].X += R(by);
      out.Anchors[size_t(i)].X += float(by);
    }
    width = R(2 * d + in.TitleWidth);
  }
  out.Width = width;
  out.Height = height;
  out.Title.Y = float(d + in.CaptionDistanceBefore);
  out.Title.X = in.TitleAlignment == TAlignment::taLeftJustify    ? float(d)
                : in.TitleAlignment == TAlignment::taRightJustify ? float(width - d)
                                                                  : float(width) / 2;
  return out;
}

}  // namespace tyrne
