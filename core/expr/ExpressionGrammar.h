#pragma once
// The recursive-descent reading of one upper-cased expression into a parse tree for TbcParser.
#include <QString>
#include <QStringView>

#include "core/expr/ParseNode.h"

namespace tyrne {

class TbcParser;

class TExpressionGrammar {
 public:
  // `copy` is the upper-cased expression with every bracket kind replaced by "(" and ")".
  TExpressionGrammar(TbcParser& parser, const QString& copy) : parser_(parser), copy_(copy) {}

  // Checks the brackets of the copy; raises the mismatch, missing-bracket and nesting errors.
  void CheckBrackets() const;
  // The tree of a sub-expression, or nullptr when the text is not valid. Raises for an operand or argument
  // that is not valid, for a function name that is too long and beyond the nesting bound.
  TNodePtr ParseSub(QStringView text, int depth);

  static bool IsValidName(QStringView upperName);

 private:
  // Parses an operand or argument of `whole`; raises the sub-expression error when it is not valid.
  TNodePtr Operand(QStringView operand, QStringView whole, int depth);
  TNodePtr Binary(QStringView text, qsizetype index, int depth);
  TNodePtr Call(QStringView text, qsizetype pos, int depth);

  TbcParser& parser_;
  const QString& copy_;
};

}  // namespace tyrne
