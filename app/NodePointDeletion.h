#pragma once
// Deleting a range of points from the nodes of a measurement, by the row numbers the node data list shows
// (row = index + 1, the oldest point is row 1). No widgets, no waiting: the caller makes sure no pass runs.
namespace tyrne {

class TMeasurement;
class TMeasurementNode;

struct TPointRange {
  int From = 1;
  int To = 1;
  bool KeepEvery2nd = false;
  // From at least 1 and To not below From.
  bool Valid() const { return From >= 1 && To >= From; }
};

// A point of row `row` stays when it lies outside From..To; inside, with KeepEvery2nd, the even rows stay.
bool KeepPoint(int row, const TPointRange& range);
// The node's points reduced to those that stay, in their old order.
void FilterNodePoints(TMeasurementNode& node, const TPointRange& range);

// The range as it applies to a selected node that is not a sweep node: To at most the DataCount of the
// longest non-sweep node of the measurement, active or not (every non-sweep node loses the same rows); and
// to a sweep node: To at most its DataCount.
TPointRange NonSweepRange(const TMeasurement& measurement, TPointRange range);
TPointRange SweepRange(const TMeasurementNode& node, TPointRange range);

// The deletion for `selected`: a sweep node alone, else every node of the measurement that is not a sweep
// node (`measurement` may be null: then the selected node alone). A selected node left without points
// gets FAM and LAM -1 (never).
void DeleteNodePoints(TMeasurement* measurement, TMeasurementNode& selected, const TPointRange& range);

// From and To of the rows the list shows at positions first..last (newest first, `dataCount` points).
void RangeFromListRows(int dataCount, int first, int last, int& from, int& to);

}  // namespace tyrne
