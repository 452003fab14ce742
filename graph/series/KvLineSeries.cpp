/*
 * Constructs the line series with its default caption set up.
 */
#include "graph/series/KvLineSeries.h"

namespace tyrne {

TKvLineSeries::TKvLineSeries(TComponent* owner) : TKvCustomSeries(owner) { InitDefaultCaption(); }

}  // namespace tyrne
