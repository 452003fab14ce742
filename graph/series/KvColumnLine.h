#pragma once
// The line of a long series as a thin solid pen draws it: per pixel column, the points of a column that
// holds many of them give way to the column's first point, its two vertical extremes (in their order, at
// the column's centre) and its last point, which draw the same span and the same joins to the
// neighbouring columns. Columns with
// few points keep them all, so the line is the full polyline's within the smoothing of its pixels.
//
// Only plain data take this way (stored values on linear axes, X ascending, no transformations or
// outliers) and only when the draw range holds at least two points per pixel column; otherwise the
// series draws its computed points.
#include "graph/series/KvSeriesPoints.h"

namespace tyrne {

// A column with at least this many points is drawn through its extremes.
constexpr int kColumnLineMinRun = 8;

// The pixel column of a pixel coordinate: std::lround (halves away from zero) without the library call.
long KvPixelColumn(float pixel);

// True when the data and axes take the column line, with the draw range found (first..last).
bool ColumnLineApplies(const TKvSeriesData& data, const TKvSeriesAxes& axes, int& first, int& last);

// Fills `line` with the column line of the draw range (Points, PointIndex, Breaks at values that are not
// finite, PointCount; no area points). False, with `line` emptied, when the data do not take it.
bool CalculateColumnLine(TKvSeriesPoints& line, const TKvSeriesData& data, const TKvSeriesAxes& axes);

}  // namespace tyrne
