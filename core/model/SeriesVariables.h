#pragma once
// The series variables of a measurement's graphs ("$S2.YAV"): each series suffix of a series replaced by
// its value in parentheses; the regression suffixes read the series' regression twin.
#include <QString>

namespace tyrne {

class TKvCustomSeries;
class TKvLinearRegression;
class TMeasurement;

// The regression twin of a series: the regression series it owns under its own name followed by "R".
TKvLinearRegression* RegressionOf(const TKvCustomSeries& series);

// Replaces "$S<n>" + each series suffix (".C", ".XS" ... ".LRMA") of the series the measurement finds as
// "$S<n>", for n from 1 to its SerieIDCounter, by "(value)". The regression suffixes (".LRA" ... ".LRK")
// give its twin's results as its last run left them, NaN without a twin.
void SubstituteSeriesVariables(const TMeasurement& measurement, int index, QString& text);

}  // namespace tyrne
