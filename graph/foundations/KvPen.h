#pragma once
// The graph library's pen: width, a colour or a brush, the dash styles of the original drawing layer
// (dash 3-1, dot 1-1, dash-dot 3-1-1-1, dash-dot-dot 3-1-1-1-1-1, in pen widths, flat caps), a custom
// dash pattern, the miter limit and a filled end cap (the arrow heads).
#include <span>
#include <vector>

#include "graph/foundations/KvBrush.h"

namespace tyrne {

enum class TKvDashStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Custom };

// A filled cap at the end of an open line, in the cap's own coordinates and in pen widths: the line runs
// along the Y axis and ends at the origin, so -Y points back along the line. The line itself is drawn
// shortened by BaseInset. An empty polygon is no cap.
struct TKvLineCap {
  std::vector<TGPPointF> Fill;  // one polygon, alternate fill
  float BaseInset = 0;
  bool operator==(const TKvLineCap&) const = default;
};

class TKvPen {
 public:
  explicit TKvPen(TKvColor color = 0xFF000000, float width = 1);
  TKvPen(const TKvBrush& brush, float width);

  float GetWidth() const { return width_; }
  void SetWidth(float width) { width_ = width; }
  // The colour of a solid pen (the brush's main colour otherwise).
  TKvColor GetColor() const { return brush_.Color(); }
  void SetColor(TKvColor color) { brush_ = TKvBrush::Solid(color); }
  TKvDashStyle GetDashStyle() const { return dash_; }
  void SetDashStyle(TKvDashStyle style) { dash_ = style; }
  // Dash and gap lengths in pen widths; setting a pattern makes the style Custom.
  void SetDashPattern(std::vector<float> pattern);
  std::vector<float> DashPattern() const;  // empty for a solid line
  const TKvBrush& Brush() const { return brush_; }
  // The longest miter of a join, in pen widths (values below 1 count as 1).
  float GetMiterLimit() const { return miter_; }
  void SetMiterLimit(float limit) { miter_ = limit; }
  const TKvLineCap& GetCustomEndCap() const { return endCap_; }
  void SetCustomEndCap(TKvLineCap cap) { endCap_ = std::move(cap); }

  bool operator==(const TKvPen&) const = default;

 private:
  TKvBrush brush_;
  float width_ = 1;
  TKvDashStyle dash_ = TKvDashStyle::Solid;
  std::vector<float> custom_;
  float miter_ = 10;
  TKvLineCap endCap_;
};

// Where the end cap of `pen` goes on an open line through `points`: the line's points with the last one
// moved back by the cap's inset, and the cap polygon turned along the last segment of non-zero length and
// scaled by the pen width. False (both left empty) when the pen has no cap or the line has no length.
bool PlaceEndCap(const TKvPen& pen, std::span<const TGPPointF> points, std::vector<TGPPointF>& line,
                 std::vector<TGPPointF>& cap);

}  // namespace tyrne
