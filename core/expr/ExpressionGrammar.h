#pragma once
// The recursive-descent reading of one upper-cased expression into a parse tree for TbcParser. A chain of
// operators of one precedence ("1+2-3+...") is read in a loop from a single operator search, so its
// length costs neither stack nor repeated scans; recursion follows only the operands, whose depth the
// real nesting (brackets, calls, prefix operators) and the few precedence classes bound.
#include <QString>
#include <QStringView>
#include <vector>

#include "core/expr/ParseNode.h"

namespace tyrne {

class TbcParser;

class TExpressionGrammar {
 public:
  // `copy` is the upper-cased expression with every bracket kind replaced by "(" and ")".
  TExpressionGrammar(TbcParser& parser, const QString& copy) : parser_(parser), copy_(copy) {}

  // Checks the brackets of the copy; raises the mismatch, missing-bracket and nesting errors.
  void CheckBrackets();
  // The tree of a sub-expression (a view into the copy), or nullptr when the text is not valid. Raises
  // for an operand or argument that is not valid, for a function name that is too long and beyond the
  // nesting bound; `depth` is the nesting of the text.
  TNodePtr ParseSub(QStringView text, int depth);

  static bool IsValidName(QStringView upperName);

 private:
  struct TBinary;

  [[noreturn]] void RaiseNotValid(QStringView operand, QStringView whole);
  // Parses an operand or argument of `whole` at `depth`; raises the sub-expression error when it is not
  // valid.
  TNodePtr Operand(QStringView operand, QStringView whole, int depth);
  // The operator search: appends the 0-based positions of every operator of the loosest precedence that
  // starts a run at bracket depth 0 to candidates_ and gives the 1-based position of the rightmost, 0
  // (nothing appended) for none.
  qsizetype FindOperators(QStringView text);
  // The chain of the candidates from `first` on (the operators of `text` found last), or nullptr when its
  // last operator is no binary operation.
  TNodePtr Chain(QStringView text, std::size_t first, int depth);
  TNodePtr Call(QStringView text, qsizetype pos, int depth);
  // True when `text` starts with "(" and ends with the ")" that closes it.
  bool Enclosed(QStringView text) const;

  TbcParser& parser_;
  const QString& copy_;
  std::vector<qsizetype> closing_;     // per position of the copy: where the "(" there is closed
  std::vector<qsizetype> candidates_;  // operator positions of the texts being read, outermost first
};

}  // namespace tyrne
