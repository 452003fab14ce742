#pragma once
// The variable substitution done the slow, literal way: whole-text replacements, ignoring case, in the
// fixed order of the variables, node by node. Kept as the reference the fast substitution must match.
#include <QString>

#include "base/DateTime.h"

namespace tyrne {
class TMeasurement;
}

namespace tyrne::test {

// Without series variables. One deliberate difference from the original order: every .MAX1/.MAX2/.MAX3
// is replaced (all occurrences, ignoring case), not only the first one found, case-sensitively.
QString OracleSubstitute(const TMeasurement& measurement, int index, const QString& expression, TDateTime now);

}  // namespace tyrne::test
