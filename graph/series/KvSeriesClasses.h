#pragma once
// The series classes the graph reader may create by their stored class name.
#include <QString>

namespace tyrne {

class TComponent;
class TKvCustomSeries;

// Registers TKvLineSeries, TKvPointSeries, TKvPointWithErrorSeries, TKvBars, the OHLC, arrow and bubble
// series and TKvLinearRegression (once; later calls do nothing), also as the series classes a graph's
// readers create by name, the legend class TKvLegend and the marker classes (RegisterMarkerClasses).
void RegisterSeriesClasses();
// A new series of the registered class `className` owned by `owner`; raises EStreamError for a name
// that is not registered or names no series class.
TKvCustomSeries* CreateSeries(const QString& className, TComponent* owner);

}  // namespace tyrne
