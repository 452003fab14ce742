#pragma once
// The pixel points of a series: its data in the draw range converted through the two axes and reduced per
// pixel, the closing points of its area, and the hit tests that the graph and the markers run on them.
// Everything works on plain inputs (data pointers, the axes' mappings), so the series and its tests use
// the same code.
//
// A value that is not finite (after the transformation) is a gap: it gets no pixel point, and the line
// is cut there (Breaks), so no pixel coordinate is ever NaN.
#include <cfloat>
#include <functional>
#include <vector>

#include "graph/control/KvAxisMapping.h"
#include "graph/foundations/KvGeometry.h"
#include "graph/series/KvSeriesEvents.h"

namespace tyrne {

class TKvAxis;

// A value transformation of the series (value, data index -> value).
using TKvValueTransform = std::function<double(double value, int index)>;

// The data of a series as the conversion and GetY read it.
struct TKvSeriesData {
  const double* X = nullptr;  // nullptr: the built-in indexer (value i is i)
  const double* Y = nullptr;
  int Count = 0;
  bool XAscending = false;  // the X vector's ascent flag
  bool XOutliers = false;   // the X vector marks outliers, which its ascent flag leaves out
  TKvValueTransform TransformX, TransformY;  // unset: the value as it stands
  std::function<bool(int)> HasValuesAt;     // unset: every index has values

  double RawX(int i) const { return X ? X[i] : double(i); }
  double RawY(int i) const { return Y ? Y[i] : double(i); }
  double TX(int i) const { return TransformX ? TransformX(RawX(i), i) : RawX(i); }
  double TY(int i) const { return TransformY ? TransformY(RawY(i), i) : RawY(i); }
  bool Has(int i) const { return !HasValuesAt || HasValuesAt(i); }
};

// What the conversion needs of the two axes.
struct TKvSeriesAxes {
  TKvAxisMapping X;
  TKvAxisMapping Y;
  double XStart = 0, XStop = 0;  // the visible range of the X axis
  double YStart = 0;
  static TKvSeriesAxes From(const TKvAxis& xAxis, const TKvAxis& yAxis);
};

// The computed points of a series and the state of their conversion.
struct TKvSeriesPoints {
  std::vector<TGPPointF> Points;  // PointCount computed points, then the closing points of the area
  std::vector<int> PointIndex;    // data index of each computed point
  std::vector<int> Breaks;        // ascending positions k: the line does not join point k - 1 to point k
  int PointCount = 0;
  int AreaPointCount = 0;
  bool Band = false;              // the area is closed by the points of a band series
  int LastPointsCount = 0;        // data points converted; 0 starts afresh
  bool RecalculatePoints = true;  // the points are stale
  bool Converting = false;        // inside CalculatePoints (a band series asking back takes the points as they are)
  bool XAscending = false;        // the computed points' X never decreases: the nearest-point searches bisect

  bool JoinsNext(int k) const;  // the line runs from point k to point k + 1
  void Clear();                 // no point, no break, no area
  void Invalidate() { LastPointsCount = 0; RecalculatePoints = true; }  // PointsModified
};

// The closed band series' points (converted first when stale), or nullptr for a baseline area.
using TKvBandPoints = std::function<const TKvSeriesPoints*()>;

// The first and last index to convert, from `from` on (0 for a fresh conversion); false (and an empty
// range) when no index of the range has values. Ascending X data without outliers or transformation is
// searched by bisection, with the indices that the scans of the original give.
bool GetDrawRange(const TKvSeriesData& data, double xStart, double xStop, int& first, int& last, int from = 0);
TGPPointF DataToWorld(const TKvSeriesData& data, const TKvSeriesAxes& axes, int idx);
// The Y pixel of the area's lower edge: the axis start when above 0, else 0, half a pixel up.
float AreaBaseline(const TKvSeriesAxes& axes);

// Converts the draw range into `points`: with symbols every point more than a pixel away (in X or in Y)
// from the last one kept; without symbols the line reduced per pixel column. Then closes the area.
// Every conversion starts afresh. With no data it empties the points and keeps them stale.
void CalculatePoints(TKvSeriesPoints& points, const TKvSeriesData& data, const TKvSeriesAxes& axes, bool symbols,
                     const TKvBandPoints& band = {});
// Sets XAscending from the computed points (a builder of points of its own calls it when it is done).
void MarkXAscending(TKvSeriesPoints& points);
// Appends the closing points after the computed ones: the band's points in reverse order, or the two
// points on the baseline under the last and the first point.
void CloseAreaPolygon(TKvSeriesPoints& points, const TKvSeriesAxes& axes, const TKvSeriesPoints* band);

// Hit tests. The data index of the first computed point within `delta` pixels in X and in Y; -1 when
// none or while the points are stale.
int FindPoint(const TKvSeriesPoints& points, int x, int y, float delta);
// Delta: the symbol size when symbols are shown, else one pixel.
int FindPoint(const TKvSeriesPoints& points, int x, int y, bool symbols, float symbolSize);

// The data values reported for computed point k: data index, X and Y.
using TKvPointValues = std::function<void(int k, int& index, double& x, double& y)>;
// Index PointIndex[k], X and Y the transformed data values there.
TKvPointValues DataPointValues(const TKvSeriesData& data, const TKvSeriesPoints& points);
// For a function series: index -1, X the X axis' value at the pixel, Y the curve's value there.
TKvPointValues FunctionPointValues(const TKvSeriesPoints& points, const TKvAxis& xAxis,
                                   std::function<double(double)> getY);

// The computed point inside `area` (edges included) nearest to a position, a column or a row; the
// earlier point wins a tie; nothing while the points are stale. Points marked XAscending are searched by
// bisection for a position or a column.
TKvNearestPointResult NearestPoint(const TKvSeriesPoints& points, TPoint from, TGPRectF area,
                                   const TKvPointValues& values);
TKvNearestPointResult NearestX(const TKvSeriesPoints& points, int fromX, TGPRectF area, const TKvPointValues& values);
TKvNearestPointResult NearestY(const TKvSeriesPoints& points, int fromY, TGPRectF area, const TKvPointValues& values);

// Y at an X value on the untransformed data, along the straight line through the two bracketing points
// (also beyond them). Points without values or with a value that is not finite are passed over.
double GetY(const TKvSeriesData& data, double atX);

}  // namespace tyrne
