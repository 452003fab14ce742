/*
 * Sets up a line series that starts with visible point symbols and stores their settings.
 */
#include "graph/series/KvPointSeries.h"

#include "graph/foundations/KvPointSymbolSettings.h"

namespace tyrne {

TKvPointSeries::TKvPointSeries(TComponent* owner) : TKvLineSeries(owner) {
  PointSymbol()->SetVisible(true);
  SetDoPointSettingsStorage(true);
  InitDefaultCaption();
}

}  // namespace tyrne
