#pragma once
// Helpers shared by the evaluator tests.
#include <QString>
#include <optional>
#include <ostream>

#include "core/expr/BcParser.h"

namespace tyrne::test {

// Evaluates `expression` on a fresh evaluator.
NUMBER Eval(const QString& expression, bool optimization = true);
// The error that evaluating `expression` raises, or nothing when it evaluates.
std::optional<EbcParserError> ErrorOf(const QString& expression, bool optimization = true);

}  // namespace tyrne::test

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
