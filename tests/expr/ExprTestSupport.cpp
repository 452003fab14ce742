/*
 * Evaluates each expression on a new TbcParser, so no variable or setting carries over between
 * calls; ErrorOf catches the EbcParserError that Value() throws and returns it.
 */
#include "tests/expr/ExprTestSupport.h"

namespace tyrne::test {

NUMBER Eval(const QString& expression, bool optimization) {
  TbcParser p;
  p.SetOptimizationOn(optimization);
  p.SetExpression(expression);
  return p.Value();
}

std::optional<EbcParserError> ErrorOf(const QString& expression, bool optimization) {
  TbcParser p;
  p.SetOptimizationOn(optimization);
  p.SetExpression(expression);
  try {
    p.Value();
  } catch (const EbcParserError& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace tyrne::test
