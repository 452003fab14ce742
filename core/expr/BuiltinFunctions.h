#pragma once
// The built-in functions of the evaluator with their description texts, built once and shared (read-only)
// by every evaluator.
#include <QStringList>
#include <memory>
#include <vector>

#include "core/expr/FunctionTable.h"

namespace tyrne {

struct TDefaultFunctions {
  struct TFunction {
    TFunctionTable::TKind kind;
    TFunctionTable::TEntry entry;
  };
  std::vector<TFunction> functions;  // registration order
  QStringList descriptions;          // one per function, same order, tabs already replaced
  std::shared_ptr<TFunctionTable> table;
};

// Thread-safe; the result never changes.
const TDefaultFunctions& DefaultFunctions();

// The laboratory functions report failure as this value.
constexpr long double kLabFailureValue = -1000;

}  // namespace tyrne
