#pragma once
// The one exception type of the expression evaluator: parse, name, lookup and arithmetic errors.
#include <QString>
#include <stdexcept>

namespace tyrne {

class EbcParserError : public std::runtime_error {
 public:
  EbcParserError(const QString& message, const QString& invalidPortion, const QString& subExpression);

  QString Message() const { return FMessage; }
  QString GetInvalidPortionOfExpression() const { return FErr; }
  QString GetSubExpression() const { return FExp; }
  static QString ClassName() { return QStringLiteral("EbcParserError"); }

 private:
  QString FMessage;
  QString FExp;  // the sub-expression being parsed when the error arose
  QString FErr;  // the invalid portion
};

// Arithmetic faults of an evaluation; `op` names the operator or function ("/", "LN").
[[noreturn]] void RaiseDivisionByZero(const char* op);
[[noreturn]] void RaiseInvalidOperation(const char* op);
[[noreturn]] void RaiseOverflow(const char* op);
[[noreturn]] void RaiseIntegerRange(const char* op);

}  // namespace tyrne
