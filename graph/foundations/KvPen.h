#pragma once
// The graph library's pen: width, a colour or a brush, the dash styles of the original drawing layer
// (dash 3-1, dot 1-1, dash-dot 3-1-1-1, dash-dot-dot 3-1-1-1-1-1, in pen widths, flat caps) and a custom
// dash pattern.
#include <vector>

#include "graph/foundations/KvBrush.h"

namespace tyrne {

enum class TKvDashStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Custom };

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

  bool operator==(const TKvPen&) const = default;

 private:
  TKvBrush brush_;
  float width_ = 1;
  TKvDashStyle dash_ = TKvDashStyle::Solid;
  std::vector<float> custom_;
};

}  // namespace tyrne
