#pragma once
// The point series: a line series whose point symbols are shown and stored in every persistence form.
// Every series of a measurement graph is one.
#include "graph/series/KvLineSeries.h"

namespace tyrne {

class TKvPointSeries : public TKvLineSeries {
  Q_OBJECT
 public:
  explicit TKvPointSeries(TComponent* owner = nullptr);
};

}  // namespace tyrne
