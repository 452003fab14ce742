#include "graph/foundations/KvPen.h"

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

}  // namespace tyrne
