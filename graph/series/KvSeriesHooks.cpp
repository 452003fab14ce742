// The drawing operations of the series base that the point conversion and painting sources provide
// (KvSeriesPoints, KvSeriesPaint). Until those are joined in here, a series converts and draws nothing.
#include <cmath>

#include "graph/series/KvCustomSeries.h"

namespace tyrne {

void TKvCustomSeries::CalculatePoints() {
  pointCount_ = 0;
  areaPointCount_ = 0;
  lastPointsCount_ = count_;
  recalculatePoints_ = false;
}

void TKvCustomSeries::PaintGr(TKvGraphics&) {}

void TKvCustomSeries::PaintOverLine(TKvGraphics&) {}

void TKvCustomSeries::DrawSymbols(TKvGraphics&) {}

bool TKvCustomSeries::CanDoCanvasDraw() const { return false; }

bool TKvCustomSeries::AreaHatched() const { return false; }

float TKvCustomSeries::GetItemHeight() const { return 0; }

void TKvCustomSeries::DrawListItem(TKvLegendItemDrawArgs&, LegendItemStyle) {}

int TKvCustomSeries::FindPoint(int, int) { return -1; }

double TKvCustomSeries::GetY(double) { return std::nan(""); }

float TKvCustomSeries::ExtraSpaceAt(TKvAxisPosition) { return 0; }

}  // namespace tyrne
