#pragma once
// The series variables of a measurement's graphs ("$S2.YAV"): each series suffix of a series replaced by
// its value in parentheses.
#include <QString>

namespace tyrne {

class TMeasurement;

// Replaces "$S<n>" + each series suffix (".C", ".XS" ... ".LRMA") of the series the measurement finds as
// "$S<n>", for n from 1 to its SerieIDCounter, by "(value)". The regression suffixes give NaN while the
// series has no regression companion.
void SubstituteSeriesVariables(const TMeasurement& measurement, int index, QString& text);

}  // namespace tyrne
