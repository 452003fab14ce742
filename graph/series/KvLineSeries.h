#pragma once
// The line series: the series base with its line-series properties published; no behaviour of its own.
#include "graph/series/KvCustomSeries.h"

namespace tyrne {

class TKvLineSeries : public TKvCustomSeries {
  Q_OBJECT
 public:
  explicit TKvLineSeries(TComponent* owner = nullptr);
};

}  // namespace tyrne
