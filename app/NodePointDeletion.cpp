#include "app/NodePointDeletion.h"

#include <algorithm>

#include "base/ComponentObjectList.h"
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

// In place: the points that stay move down over those that go, in their old order (no new vector, so
// 20 nodes of 10^5 points are filtered without touching fresh memory).
void FilterNodePoints(TMeasurementNode& node, const TPointRange& range) {
  const int count = node.DataCount();
  if (range.From > count) return;
  int kept = std::max(range.From - 1, 0);  // the rows before From stay where they are
  for (int i = kept; i < count; ++i) {
    if (!KeepPoint(i + 1, range)) continue;
    if (kept != i) {
      const TMeasurementResult point = node.Data()[size_t(i)];
      node.SetData(kept, point);
    }
    ++kept;
  }
  node.SetDataCount(kept);
}

// Inactive nodes count too: with none active MaxIndexNonIS is 0, and a node kept inactive may be the longer.
TPointRange NonSweepRange(const TMeasurement& measurement, TPointRange range) {
  int longest = 0;
  for (TComponent* c : measurement.Nodes()->ItemList()) {
    const auto* node = static_cast<const TMeasurementNode*>(c);
    if (!IsSweepNode(*node)) longest = std::max(longest, node->DataCount());
  }
  range.To = std::min(range.To, longest);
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
