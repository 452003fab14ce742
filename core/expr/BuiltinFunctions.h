#pragma once
// The built-in functions of the evaluator with their description texts, built once and shared (read-only)
// by every evaluator.
#include <QStringList>
#include <memory>
#include <vector>

#include "core/expr/ExprTypes.h"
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

// IF, MAX, MIN, ABS and SQRT, which the evaluator's program also computes in place of a call.
NUMBER FuncIf(const NUMBER* args);
NUMBER FuncMax(NUMBER a, NUMBER b);
NUMBER FuncMin(NUMBER a, NUMBER b);
NUMBER FuncAbs(NUMBER a);
NUMBER FuncSqrt(NUMBER a);
// EXP, LN and LOG, whose common cases the program computes without passing the argument through memory.
NUMBER FuncExp(NUMBER a);
NUMBER FuncLn(NUMBER a);
NUMBER FuncLog(NUMBER a);
// The elapsed-time functions EHour, EMin and ESec, which the program also computes in place: each with
// its name and the number of its units in a day.
struct TElapsedUnit {
  TOneParamFunc func;
  const char* name;
  int perDay;
};
// The unit that `func` computes, or nullptr when it is none of them.
const TElapsedUnit* ElapsedUnitOf(TOneParamFunc func);

// True for a built-in one-parameter function whose value depends on its argument only (every one but
// RANDOM and RND), so that two calls with one argument give one value.
bool IsPureBuiltIn(TOneParamFunc func);

// The laboratory functions report failure as this value.
constexpr long double kLabFailureValue = -1000;

}  // namespace tyrne
