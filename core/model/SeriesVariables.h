#pragma once
// The series variables of a measurement's graphs ("$S2.YAV"): each series suffix of a series replaced by
// its value in parentheses; the regression suffixes read the series' regression twin.
#include <QString>
#include <QStringView>

namespace tyrne {

class TKvCustomSeries;
class TKvLinearRegression;
class TMeasurement;

// The number of X values of the series, 0 without X data.
int SeriesXCount(const TKvCustomSeries& series);

// The regression twin of a series: the regression series it owns under its own name followed by "R".
TKvLinearRegression* RegressionOf(const TKvCustomSeries& series);

// The value of a series suffix (".C", ".XS" ... ".LRMA", exact case) of the series at the data index, as
// the expressions read it; NaN for another text.
double SeriesVariableValue(const TKvCustomSeries& series, QStringView suffix, int index = 0);

// Replaces "$S<n>" + each series suffix (".C", ".XS" ... ".LRMA") of the series the measurement finds as
// "$S<n>", for n from 1 to its SerieIDCounter, by "(value)". The regression suffixes (".LRA" ... ".LRK")
// give its twin's results as its last run left them, NaN without a twin.
void SubstituteSeriesVariables(const TMeasurement& measurement, int index, QString& text);

}  // namespace tyrne
