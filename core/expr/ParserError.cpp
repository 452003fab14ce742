/*
 * Builds the evaluator's exception and the four arithmetic errors, which differ only in their
 * leading text.
 */
#include "core/expr/ParserError.h"

namespace tyrne {

// The base class gets a UTF-8 copy for what(), while FMessage keeps the QString.
EbcParserError::EbcParserError(const QString& message, const QString& invalidPortion, const QString& subExpression)
    : std::runtime_error(message.toStdString()), FMessage(message), FExp(subExpression), FErr(invalidPortion) {}

namespace {

// For "LN" the message ends in " in LN." and the operator name doubles as the invalid portion.
[[noreturn]] void RaiseArithmetic(const char* text, const char* op) {
  const QString name = QString::fromLatin1(op);
  throw EbcParserError(QString::fromLatin1(text) + " in " + name + ".", name, QString());
}

}  // namespace

void RaiseDivisionByZero(const char* op) { RaiseArithmetic("Floating point division by zero", op); }
void RaiseInvalidOperation(const char* op) { RaiseArithmetic("Invalid floating point operation", op); }
void RaiseOverflow(const char* op) { RaiseArithmetic("Floating point overflow", op); }
void RaiseIntegerRange(const char* op) { RaiseArithmetic("Operand outside the 64-bit integer range", op); }

}  // namespace tyrne
