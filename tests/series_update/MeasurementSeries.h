#pragma once
// Point series as a measurement graph has them, for the tests of several floors: "S<n>" (n counted by the
// measurement's SerieIDCounter) with its variable "$S<n>", its own vectors "VX<n>"/"VY<n>" and the graph's
// primary axes; and its regression twin.
#include <QString>

namespace tyrne {
class TKvGraph2D;
class TKvLinearRegression;
class TKvPointSeries;
class TMeasurement;
}  // namespace tyrne

namespace tyrne::test {

TKvPointSeries* NewMeasurementSeries(TMeasurement& m, TKvGraph2D& graph, const QString& caption, const QString& x,
                                     const QString& y);
// The series' twin "S<n>R", owned by it, over its vectors and axes.
TKvLinearRegression* NewRegressionTwin(TKvPointSeries& s);

}  // namespace tyrne::test
