#include "graph/foundations/KvPen.h"

#include <cmath>

namespace tyrne {

TKvPen::TKvPen(TKvColor color, float width) : brush_(TKvBrush::Solid(color)), width_(width) {}

TKvPen::TKvPen(const TKvBrush& brush, float width) : brush_(brush), width_(width) {}

void TKvPen::SetDashPattern(std::vector<float> pattern) {
  custom_ = std::move(pattern);
  dash_ = TKvDashStyle::Custom;
}

std::vector<float> TKvPen::DashPattern() const {
  switch (dash_) {
    case TKvDashStyle::Solid: return {};
    case TKvDashStyle::Dash: return {3, 1};
    case TKvDashStyle::Dot: return {1, 1};
    case TKvDashStyle::DashDot: return {3, 1, 1, 1};
    case TKvDashStyle::DashDotDot: return {3, 1, 1, 1, 1, 1};
    case TKvDashStyle::Custom: return custom_;
  }
  return {};
}

bool PlaceEndCap(const TKvPen& pen, std::span<const TGPPointF> points, std::vector<TGPPointF>& line,
                 std::vector<TGPPointF>& cap) {
  line.clear();
  cap.clear();
  const TKvLineCap& c = pen.GetCustomEndCap();
  if (c.Fill.empty() || points.size() < 2) return false;
  // The direction of the last segment that has a length.
  const TGPPointF end = points.back();
  size_t from = points.size() - 1;
  float dx = 0, dy = 0, length = 0;
  while (from > 0 && length == 0) {
    --from;
    dx = end.X - points[from].X;
    dy = end.Y - points[from].Y;
    length = std::hypot(dx, dy);
  }
  if (!(length > 0) || !std::isfinite(length)) return false;
  const float ux = dx / length, uy = dy / length;  // cap +Y
  const float w = pen.GetWidth() > 0 ? pen.GetWidth() : 1;
  // The rotation that takes the cap's +Y onto the line's direction takes its +X to (uy, -ux).
  const float nx = uy, ny = -ux;
  cap.reserve(c.Fill.size());
  for (const TGPPointF& p : c.Fill)
    cap.push_back(TGPPointF{end.X + w * (p.X * nx + p.Y * ux), end.Y + w * (p.X * ny + p.Y * uy)});
  line.assign(points.begin(), points.end());
  // The inset never pulls the end back past the segment's start.
  const float inset = std::min(std::max(c.BaseInset * w, 0.0f), length);
  line.resize(from + 2);
  line.back() = TGPPointF{end.X - ux * inset, end.Y - uy * inset};
  return true;
}

}  // namespace tyrne
