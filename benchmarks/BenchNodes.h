#pragma once
// Points for the node and measurement benchmarks: one a second from a fixed start, with values of every
// sign in the three value columns.
#include "core/model/MeasurementNode.h"

namespace tyrne::bench {

inline void FillNode(TMeasurementNode& node, int points) {
  for (int i = 0; i < points; ++i) node.AddData(45000.5 + i / 86400.0, 1.5 + i, -0.25 * i, 1e-3 * i);
}

}  // namespace tyrne::bench
