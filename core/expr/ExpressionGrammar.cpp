#include "core/expr/ExpressionGrammar.h"

#include <climits>
#include <vector>

#include "core/expr/BcParser.h"
#include "core/expr/ExprArithmetic.h"
#include "core/expr/FunctionTable.h"
#include "core/expr/NumberScan.h"

namespace tyrne {
namespace {

bool IsBlank(QChar c) { return c.unicode() <= 0x20; }
bool IsLetter(QChar c) { return c >= QChar('A') && c <= QChar('Z'); }
bool IsNameChar(QChar c) { return IsLetter(c) || IsDecimalDigit(c) || c == QChar('_'); }

// Precedence class of an operator character (1 binds loosest), 0 for other characters.
int Precedence(QChar c) {
  switch (c.unicode()) {
    case '|': return 1;
    case '&': return 2;
    case '!': return 3;
    case '=': return 4;
    case '<': case '>': return 5;
    case '+': case '-': return 7;
    case '*': case '/': case '%': return 9;
    case '^': return 12;
    default: return 0;
  }
}

QStringView Trim(QStringView t) {
  qsizetype b = 0, e = t.size();
  while (b < e && IsBlank(t[b])) ++b;
  while (e > b && IsBlank(t[e - 1])) --e;
  return t.sliced(b, e - b);
}

// The numbers of the grammar: "." only, no leading zero before a digit, no leading letter.
bool IsNumber(QStringView t, NUMBER& value) {
  if (t.isEmpty()) return false;
  if (t[0] == QChar('0') && t.size() > 1 && t[1] != QChar('.')) return false;
  if (IsLetter(t[0])) return false;
  return ScanDecimalNumber(t, value, QChar('.'));
}

// A "+" or "-" at i directly after the exponent mark of a number ("1E-5", not "X1E-5").
bool IsExponentSign(QStringView t, qsizetype i) {
  if (i < 2 || t[i - 1] != QChar('E') || !IsDecimalDigit(t[i - 2])) return false;
  qsizetype k = i - 2;
  while (k >= 0 && (IsDecimalDigit(t[k]) || t[k] == QChar('.'))) --k;
  if (k < 0) return IsDecimalDigit(t[0]);
  return !(IsLetter(t[k]) || t[k] == QChar('_'));
}

TOneParamFunc PrefixFunction(QChar c) {
  switch (c.unicode()) {
    case '!': return OpNot;
    case '+': return OpIdentity;
    case '-': return OpNegate;
    default: return nullptr;
  }
}

// The operator of a binary operation at i: false when the text is no binary operation there ("!", an
// operator in last place, a comparison without right operand).
bool BinaryOperator(QStringView text, qsizetype i, qsizetype& length, TTwoParamFunc& func) {
  const qsizetype n = text.size();
  if (i >= n - 1) return false;  // an operator in last place is no operator
  length = 1;
  const QChar next = text[i + 1];
  switch (text[i].unicode()) {
    case '<':
      if (next == QChar('=')) { func = OpLessEqual; length = 2; }
      else if (next == QChar('>')) { func = OpNotEqual; length = 2; }
      else func = OpLess;
      break;
    case '>':
      if (next == QChar('=')) { func = OpGreaterEqual; length = 2; }
      else func = OpGreater;
      break;
    case '|': func = OpOr; break;
    case '&': func = OpAnd; break;
    case '=': func = OpEqual; break;
    case '+': func = OpAdd; break;
    case '-': func = OpSubtract; break;
    case '*': func = OpMultiply; break;
    case '/': func = OpDivide; break;
    case '%': func = OpIntQuotient; break;
    case '^': func = OpPower; break;
    default: return false;  // "!" is a prefix only
  }
  return i + length < n;  // a comparison needs a right operand
}

QString NestingMessage() {
  return QStringLiteral("Expression is nested too deeply. Maximum nesting depth is %1.").arg(TbcParser::kMaxNestingDepth);
}

}  // namespace

bool TExpressionGrammar::IsValidName(QStringView name) {
  if (name.isEmpty() || name.size() > TbcParser::kMaxNameLength) return false;
  if (!(IsLetter(name[0]) || name[0] == QChar('_'))) return false;
  for (QChar c : name)
    if (!IsNameChar(c)) return false;
  return true;
}

void TExpressionGrammar::CheckBrackets() {
  closing_.assign(std::size_t(copy_.size()), -1);
  std::vector<qsizetype> open;
  for (qsizetype i = 0; i < copy_.size(); ++i) {
    const QChar c = copy_[i];
    if (c == QChar('(')) {
      open.push_back(i);
      if (qsizetype(open.size()) > TbcParser::kMaxNestingDepth)
        throw EbcParserError(NestingMessage(), copy_.left(i + 1), copy_);
    } else if (c == QChar(')')) {
      if (open.empty())
        throw EbcParserError(QStringLiteral("Bracket mismatch in expression %1 at index %2.").arg(copy_, QString::number(i + 1)),
                             copy_.left(i + 1), copy_);
      closing_[std::size_t(open.back())] = i;
      open.pop_back();
    }
  }
  if (!open.empty())
    throw EbcParserError(QStringLiteral("Missing bracket \")\" in expression %1.").arg(copy_), copy_, copy_);
}

bool TExpressionGrammar::Enclosed(QStringView text) const {
  if (text.size() <= 2 || text.front() != QChar('(') || text.back() != QChar(')')) return false;
  const qsizetype start = text.data() - copy_.constData();
  return closing_[std::size_t(start)] == start + text.size() - 1;
}

qsizetype TExpressionGrammar::FindOperators(QStringView t) {
  const std::size_t mark = candidates_.size();
  int depth = 0, run = 0, bestPrec = INT_MAX;
  QChar prev;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (IsBlank(c)) continue;
    const int prec = Precedence(c);
    if (c == QChar('(')) {
      ++depth;
      run = 0;
    } else if (c == QChar(')')) {
      --depth;
      run = 0;
    } else if (prec == 0) {
      run = 0;
    } else if ((c == QChar('=') && (prev == QChar('<') || prev == QChar('>'))) ||
               (c == QChar('>') && prev == QChar('<'))) {
      // second character of "<=", ">=", "<>"
    } else if ((c == QChar('+') || c == QChar('-')) && IsExponentSign(t, i)) {
      run = 0;
    } else {
      if (++run > 2) {
        candidates_.resize(mark);
        return 0;
      }
      // The rightmost of the loosest precedence wins: every operator associates to the left.
      if (run == 1 && depth == 0 && prec <= bestPrec) {
        if (prec < bestPrec) candidates_.resize(mark);
        candidates_.push_back(i);
        bestPrec = prec;
      }
    }
    prev = c;
  }
  return candidates_.size() > mark ? candidates_.back() + 1 : 0;
}

void TExpressionGrammar::RaiseNotValid(QStringView operand, QStringView whole) {
  parser_.FreeParseTree();
  throw EbcParserError(
      QStringLiteral("Sub expression <%1> in <%2> is not valid.").arg(operand.toString(), whole.toString()),
      operand.toString(), whole.toString());
}

TNodePtr TExpressionGrammar::Operand(QStringView operand, QStringView whole, int depth) {
  TNodePtr node = ParseSub(operand, depth);
  if (!node) RaiseNotValid(operand, whole);
  return node;
}

TNodePtr TExpressionGrammar::ParseSub(QStringView text, int depth) {
  if (depth > TbcParser::kMaxNestingDepth) throw EbcParserError(NestingMessage(), text.toString(), copy_);
  text = Trim(text);
  while (Enclosed(text)) {
    text = Trim(text.sliced(1, text.size() - 2));
    if (++depth > TbcParser::kMaxNestingDepth) throw EbcParserError(NestingMessage(), text.toString(), copy_);
  }

  NUMBER value = 0;
  if (IsNumber(text, value)) return std::make_unique<TBasicNode>(value);
  if (const NUMBER* cell = parser_.FindVariableCell(text)) return std::make_unique<TVarNode>(cell);
  if (parser_.FOnVariableFound && IsValidName(text))
    return std::make_unique<TUnknownVarNode>(text.toString(), &parser_);

  const std::size_t first = candidates_.size();
  const qsizetype pos = FindOperators(text);
  TNodePtr node;
  if (pos <= 1 && !text.isEmpty()) {
    if (TOneParamFunc prefix = PrefixFunction(text[0]))
      node = std::make_unique<TOneParamNode>(Operand(text.sliced(1), text, depth + 1), prefix);
  }
  if (!node && pos > 0) node = Chain(text, first, depth);
  // Not a binary operation: an N-parameter call is still tried (the one- and two-parameter ones only at
  // position 0).
  if (!node) node = Call(text, pos, depth);
  candidates_.resize(first);
  return node;
}

// The chain a op1 b op2 c ... is the tree ((a op1 b) op2 c) ...: the operator found last splits the text,
// and its left operand, read as a text of its own, would find the operator before it, and so on. That
// reading is done here level by level from the one search, then the right operands are read bottom up,
// in the order a recursion would read them.
struct TExpressionGrammar::TBinary {
  QStringView text;  // the chain up to this operator's right operand
  qsizetype at = 0;  // the operator's position in text
  qsizetype length = 1;
  TTwoParamFunc func = nullptr;
};

TNodePtr TExpressionGrammar::Chain(QStringView text, std::size_t first, int depth) {
  std::vector<TBinary> levels;  // the top first
  std::size_t j = candidates_.size() - 1;
  QStringView t = text;
  TNodePtr bottom;
  for (;;) {
    TBinary level;
    level.text = t;
    level.at = candidates_[j];
    if (!BinaryOperator(t, level.at, level.length, level.func)) {
      if (levels.empty()) return nullptr;
      // A left operand that is no binary operation is still tried as a call, like any text.
      bottom = Call(t, level.at + 1, depth);
      if (!bottom) RaiseNotValid(levels.back().text.first(levels.back().at), levels.back().text);
      break;
    }
    levels.push_back(level);
    if (j == first) {
      bottom = Operand(t.first(level.at), t, depth);
      break;
    }
    --j;
    // The left operand holds the next operator of the chain outside brackets, so it is neither bracketed
    // nor a name; it may still be a whole number (".5E+3") or a prefix operation.
    const QStringView left = Trim(t.first(level.at));
    NUMBER value = 0;
    if (IsNumber(left, value)) {
      bottom = std::make_unique<TBasicNode>(value);
      break;
    }
    if (candidates_[j] == 0) {
      if (TOneParamFunc prefix = PrefixFunction(left[0])) {
        bottom = std::make_unique<TOneParamNode>(Operand(left.sliced(1), left, depth + 1), prefix);
        break;
      }
    }
    t = left;
  }
  TNodePtr node = std::move(bottom);
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
    TNodePtr right = Operand(it->text.sliced(it->at + it->length), it->text, depth);
    node = std::make_unique<TTwoParamNode>(std::move(node), std::move(right), it->func);
  }
  return node;
}

TNodePtr TExpressionGrammar::Call(QStringView text, qsizetype pos, int depth) {
  const qsizetype n = text.size();
  if (n == 0 || text.back() != QChar(')')) return nullptr;
  qsizetype nameLength = 0;
  while (nameLength < n && IsNameChar(text[nameLength])) ++nameLength;
  if (nameLength > TbcParser::kMaxNameLength)
    throw EbcParserError(QStringLiteral("Function name in %1 is too long. Maximum possible name length is %2.")
                             .arg(text.toString(), QString::number(TbcParser::kMaxNameLength)),
                         text.first(TbcParser::kMaxNameLength).toString(), text.toString());
  qsizetype open = nameLength;
  while (open < n && IsBlank(text[open])) ++open;
  if (open >= n || text[open] != QChar('(')) return nullptr;
  const QStringView name = text.first(nameLength);
  const TFunctionTable& functions = parser_.Functions();
  const qsizetype innerStart = open + 1, close = n - 1;

  // Commas at bracket depth 1, except one just before the final ")".
  auto commas = [&](qsizetype limit, std::vector<qsizetype>& found) {
    int d = 0;
    for (qsizetype k = open; k < close; ++k) {
      const QChar c = text[k];
      if (c == QChar('(')) ++d;
      else if (c == QChar(')')) --d;
      else if (c == QChar(',') && d == 1 && k != close - 1) {
        found.push_back(k);
        if (qsizetype(found.size()) == limit) return;
      }
    }
  };

  if (pos == 0) {
    if (TOneParamFunc f = functions.FindOne(name)) {
      if (close > innerStart)
        return std::make_unique<TOneParamNode>(Operand(text.sliced(innerStart, close - innerStart), text, depth + 1), f);
    }
    if (TTwoParamFunc f = functions.FindTwo(name)) {
      std::vector<qsizetype> found;
      commas(-1, found);
      if (!found.empty()) {
        const qsizetype comma = found.back();
        TNodePtr left = Operand(text.sliced(innerStart, comma - innerStart), text, depth + 1);
        TNodePtr right = Operand(text.sliced(comma + 1, close - comma - 1), text, depth + 1);
        return std::make_unique<TTwoParamNode>(std::move(left), std::move(right), f);
      }
    }
  }
  if (const TFunctionTable::TEntry* e = functions.FindN(name)) {
    const qsizetype count = e->count;
    std::vector<qsizetype> found;
    if (count > 1) commas(count - 1, found);
    if (qsizetype(found.size()) == count - 1) {
      std::vector<TNodePtr> args;
      args.reserve(std::size_t(count));
      qsizetype start = innerStart;
      for (qsizetype k = 0; k < count; ++k) {
        const qsizetype end = k < count - 1 ? found[std::size_t(k)] : close;
        args.push_back(Operand(text.sliced(start, end - start), text, depth + 1));
        start = end + 1;
      }
      return std::make_unique<TNParamNode>(std::move(args), reinterpret_cast<TNParamFunc>(e->func));
    }
  }
  return nullptr;
}

}  // namespace tyrne
