#include "app/NodePointDeletion.h"

#include <algorithm>

#include "core/base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

bool IsSweepNode(const TMeasurementNode& node) { return node.NodeType == QLatin1String("IS"); }

}  // namespace

bool KeepPoint(int row, const TPointRange& range) {
  if (row < range.From || row > range.To) return true;
  return range.KeepEvery2nd && row % 2 == 0;
}

std::vector<TMeasurementResult> KeptPoints(const std::vector<TMeasurementResult>& points, const TPointRange& range) {
  std::vector<TMeasurementResult> kept;
  kept.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    if (KeepPoint(int(i) + 1, range)) kept.push_back(points[i]);
  return kept;
}

void FilterNodePoints(TMeasurementNode& node, const TPointRange& range) {
  // Nothing to rebuild when the range lies beyond the points.
  if (range.From > node.DataCount()) return;
  std::vector<TMeasurementResult> kept = KeptPoints(node.Data(), range);
  node.ClearData();
  for (const TMeasurementResult& point : kept) node.AddData(point);
}

TPointRange NonSweepRange(const TMeasurement& measurement, TPointRange range) {
  range.To = std::min(range.To, measurement.MaxIndexNonIS() + 1);
  return range;
}

TPointRange SweepRange(const TMeasurementNode& node, TPointRange range) {
  range.To = std::min(range.To, node.DataCount());
  return range;
}

void DeleteNodePoints(TMeasurement* measurement, TMeasurementNode& selected, const TPointRange& range) {
  if (!range.Valid()) return;
  if (IsSweepNode(selected) || !measurement) {
    FilterNodePoints(selected, SweepRange(selected, range));
  } else {
    const TPointRange applied = NonSweepRange(*measurement, range);
    for (TComponent* c : measurement->Nodes()->ItemList()) {
      auto* node = static_cast<TMeasurementNode*>(c);
      if (!IsSweepNode(*node) && applied.Valid()) FilterNodePoints(*node, applied);
    }
  }
  if (selected.DataCount() == 0) {
    selected.SetFAM(-1);
    selected.LAM = -1;
  }
}

void RangeFromListRows(int dataCount, int first, int last, int& from, int& to) {
  if (first > last) std::swap(first, last);
  from = dataCount - last;
  to = dataCount - first;
}

}  // namespace tyrne
