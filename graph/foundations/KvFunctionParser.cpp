/*
 * Turns a formula into a tree of nodes, flattens the tree into a list of steps, and runs the steps
 * on a small value stack for each result. SetExpression cleans the text, then Parse and ParseChain
 * split it from the loosest operator to the tightest, and Compile orders the nodes so that
 * operands come before their operator. Steps point into the array of bound variables, so nodes,
 * bindings and program are always cleared together. Result needs a successful SetExpression first
 * and does no parsing of its own.
 */
#include "graph/foundations/KvFunctionParser.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "base/NumberText.h"
#include "base/Rounding.h"
#include "graph/foundations/KvErrors.h"

namespace tyrne {
namespace {

// Parse calls nested inside each other (brackets, signs, calls); chains of one operator do not nest.
constexpr int kMaxDepth = 1000;

[[noreturn]] void ParseError(const QString& text) {
  throw EMathError(QStringLiteral("Parsing error in function:\r") + text);
}

// The rightmost operator of `ops` outside brackets that is not the first character and does not follow
// "^", searching leftwards from `end` (exclusive). A sign of an exponent ("1E-5") is no operator.
int FindSplit(QStringView t, qsizetype end, const char* ops, bool skipExponentSigns) {
  // The scan runs leftwards, so a closing bracket raises the depth and an opening one lowers it.
  // The test for codes below 128 keeps a wide character from turning into an operator when it is
  // cut to a char, as U+012B would become "+".
  int depth = 0;
  for (qsizetype i = end - 1; i > 0; --i) {
    const QChar c = t[i];
    if (c == QLatin1Char(')')) ++depth;
    else if (c == QLatin1Char('(')) --depth;
    else if (depth == 0 && c.unicode() < 128 && std::strchr(ops, char(c.unicode())) && t[i - 1] != QLatin1Char('^')) {
      // The digit before the E tells a number from the variable e: the minus in "1E-5" is skipped,
      // while the one in "2*E-5" splits the text.
      if (skipExponentSigns && t[i - 1] == QLatin1Char('E') && i >= 2 && t[i - 2].isDigit()) continue;
      return int(i);
    }
  }
  return -1;
}

TKvTwoPrmFunction OperatorFunction(QChar op) {
  switch (op.unicode()) {
    case '+': return KvAdd;
    case '-': return KvSubtract;
    case '*': return KvMultiply;
    case '/': return KvDivide;
    default: return KvPower;
  }
}

std::mt19937_64& RandomGenerator() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator;
}

// A NaN or an infinity from finite operands is an arithmetic fault.
void CheckResult(double r, double a, double b) {
  // An operand that is already infinite or NaN passes through without an error; only a fault that
  // arises in this operation is raised.
  if (std::isfinite(r) || !std::isfinite(a) || !std::isfinite(b)) return;
  throw EMathError(std::isnan(r) ? "Invalid floating point operation" : "Floating point overflow");
}

}  // namespace

double KvRandom() { return std::uniform_real_distribution<double>(0.0, 1.0)(RandomGenerator()); }

TKvFunctionParser::TKvFunctionParser(QObject* owner) : owner_(owner) {
  RegisterDoubleVariable(QStringLiteral("Pi"), QStringLiteral("Circle number, approximately 3.14159"), nullptr,
                         [] { return 3.141592653589793; }, VariablesList);
  RegisterDoubleVariable(QStringLiteral("e"), QStringLiteral("Base of natural logarithm, approximately 2.718282"), nullptr,
                         [] { return 2.71828182845905; }, VariablesList);
  RegisterDoubleVariable(QStringLiteral("Random"), QStringLiteral("Returns a random number within the range 0 <= X < 1"),
                         nullptr, [] { return KvRandom(); }, VariablesList);
}

void TKvFunctionParser::SetExpression(const QString& value) {
  QString text;
  text.reserve(value.size());
  int balance = 0;
  for (QChar c : value) {
    if (c == QLatin1Char(' ')) continue;
    if (c == QLatin1Char('[')) c = QLatin1Char('(');
    else if (c == QLatin1Char(']')) c = QLatin1Char(')');
    if (c == QLatin1Char('(')) ++balance;
    else if (c == QLatin1Char(')')) --balance;
    text.push_back(c);
  }
  // Compared after the blanks are gone, so "1 + 2" after "1+2" is no change either.
  if (text == expression_ && (root_ >= 0 || text.isEmpty())) return;
  // Stored before the checks, so a formula that fails can still be read back. As it has no tree,
  // setting the same text again passes the test above and raises the error again.
  expression_ = text;
  nodes_.clear();
  bound_.clear();
  program_.clear();
  root_ = -1;
  if (text.isEmpty()) return;
  if (balance > 0) throw EMathError(QStringLiteral("%1 closing brackets missing").arg(balance));
  if (balance < 0) throw EMathError(QStringLiteral("%1 opening brackets missing").arg(-balance));
  ++parses_;
  try {
    // The parser works on upper case, which the exponent test in FindSplit relies on; expression_
    // keeps the case as typed.
    root_ = Parse(text.toUpper(), 0);
    Compile();
  } catch (...) {
    nodes_.clear();
    bound_.clear();
    program_.clear();
    root_ = -1;
    throw;
  }
}

// Nodes refer to each other by index because the vector may move them as it grows. Callers parse
// the operands first and add the parent afterwards.
int TKvFunctionParser::Add(TKvNode node) {
  nodes_.push_back(node);
  return int(nodes_.size()) - 1;
}

int TKvFunctionParser::BindGetter(const TKvDoubleGetterRec& rec) {
  // HasContainer is kept beside the QPointer, which becomes null when its object is destroyed; the
  // flag tells that case from a variable that never had a container.
  bound_.push_back({rec.AGetter, {}, rec.Container, rec.HasContainer});
  return int(bound_.size()) - 1;
}

// A chain of one precedence is taken apart in a loop; only its operands are parsed by nested calls.
int TKvFunctionParser::ParseChain(const QString& t, const char* ops, bool skipExponentSigns, int depth) {
  int pos = FindSplit(t, t.size(), ops, skipExponentSigns);
  if (pos < 0) return -1;
  std::vector<std::pair<QChar, QString>> rest;  // operator and right operand, rightmost first
  qsizetype end = t.size();
  while (pos > 0) {
    rest.emplace_back(t[pos], t.mid(pos + 1, end - pos - 1));
    end = pos;
    pos = FindSplit(t, end, ops, skipExponentSigns);
  }
  int node = Parse(t.left(end), depth + 1);
  // Walking the list backwards restores the reading order: "1-2-3" is collected as 3, 2 and built
  // as (1-2)-3, which gives -4.
  for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
    TKvNode n;
    n.Token = TKvArg::TwoPrm;
    n.ATwoPrmFunction = OperatorFunction(it->first);
    n.NodeOne = node;
    n.NodeTwo = Parse(it->second, depth + 1);
    node = Add(n);
  }
  return node;
}

int TKvFunctionParser::Parse(const QString& t, int depth) {
  if (depth > kMaxDepth) throw EMathError(QStringLiteral("Formula nested too deeply"));
  // Sums, then products, a leading sign, then powers: split at the rightmost operator, so binary
  // operators associate to the left.
  if (int node = ParseChain(t, "+-", true, depth); node >= 0) return node;
  if (int node = ParseChain(t, "*/", false, depth); node >= 0) return node;
  // Tested after products and before powers, so "-2^2" is -(2^2) = -4. In "2^-3" the sign is
  // reached when the right operand is parsed.
  if (t.startsWith(QLatin1Char('-'))) {
    TKvNode n;
    n.Token = TKvArg::OnePrm;
    n.AOnePrmFunction = KvNegate;
    n.NodeOne = Parse(t.mid(1), depth + 1);
    return Add(n);
  }
  if (t.startsWith(QLatin1Char('+'))) return Parse(t.mid(1), depth + 1);
  if (int node = ParseChain(t, "^", false, depth); node >= 0) return node;
  // No operator is left outside brackets here, so the text is read as a name and its argument:
  // "SIN(X)" gives "SIN" and "X".
  if (const qsizetype open = t.indexOf(QLatin1Char('(')); open >= 0) {
    const QString name = t.left(open);
    const QString inner = t.mid(open + 1, std::max<qsizetype>(0, t.size() - open - 2));
    if (const TKvDoubleArrayRec* rec = FindDoubleArray(GlobalDoubleArrays(), name)) {
      RegisterForUpdates(rec->Container, owner_);
      bound_.push_back({{}, rec->AGetter, rec->Container, rec->HasContainer});
      TKvNode n;
      n.Token = TKvArg::DoubleArray;
      // The index is taken before the argument is parsed, because a variable or array inside the
      // argument adds bindings of its own.
      n.Source = std::int32_t(bound_.size() - 1);
      const int index = Parse(inner, depth + 1);
      n.NodeOne = index;
      return Add(n);
    }
    // Brackets without a name become an identity call. An unknown name leaves f null, and the
    // whole text goes on to the variable and number tests below.
    TKvOnePrmFunction f = nullptr;
    if (name.isEmpty()) {
      f = KvIdentity;
    } else if (const TKvFunctionRec* rec = FindFunction(FunctionsList, name)) {
      f = rec->AFunction;
    } else if (const TKvFunctionRec* global = FindFunction(GlobalFunctions(), name)) {
      f = global->AFunction;
    }
    if (f) {
      TKvNode n;
      n.Token = TKvArg::OnePrm;
      n.AOnePrmFunction = f;
      n.NodeOne = Parse(inner, depth + 1);
      return Add(n);
    }
  }
  // The parser's own variables come first, so its Pi, e and Random hide global variables with the
  // same names.
  if (const TKvDoubleGetterRec* own = FindDoubleVariable(VariablesList, t)) {
    TKvNode n;
    n.Token = TKvArg::Getter;
    n.Source = BindGetter(*own);
    return Add(n);
  }
  if (const TKvDoubleGetterRec* global = FindDoubleVariable(GlobalDoubleVariables(), t)) {
    RegisterForUpdates(global->Container, owner_);
    TKvNode n;
    n.Token = TKvArg::Getter;
    n.Source = BindGetter(*global);
    return Add(n);
  }
  double value = 0;
  // An empty text gets here when an operand is missing, as after the plus in "3+".
  if (t.isEmpty() || !TryStrToFloat(t, value)) ParseError(t);
  TKvNode n;
  n.AConstant = value;
  return Add(n);
}

void TKvFunctionParser::Compile() {
  // Post-order without recursion: the left spines of long chains are deep.
  program_.clear();
  // Each node is taken twice: first it puts itself back beneath its operands, then it emits its
  // step. NodeOne is pushed last and so comes out first. "1+2*3" becomes 1, 2, 3, Mul, Add, with a
  // greatest height of 3.
  std::vector<std::pair<int, bool>> todo{{root_, false}};
  int height = 0, maxHeight = 0;
  while (!todo.empty()) {
    auto [index, expanded] = todo.back();
    todo.pop_back();
    const TKvNode& n = nodes_[size_t(index)];
    if (!expanded) {
      todo.push_back({index, true});
      if (n.NodeTwo >= 0) todo.push_back({n.NodeTwo, false});
      if (n.NodeOne >= 0) todo.push_back({n.NodeOne, false});
      continue;
    }
    TStep step{};
    switch (n.Token) {
      case TKvArg::Constant:
        step.Op = TStep::Const;
        step.Value = n.AConstant;
        maxHeight = std::max(maxHeight, ++height);
        break;
      case TKvArg::Getter:
        step.Op = TStep::Get;
        // The address stays valid because bound_ has stopped growing by now and is next changed
        // together with program_.
        step.Bound = &bound_[size_t(n.Source)];
        maxHeight = std::max(maxHeight, ++height);
        break;
      case TKvArg::DoubleArray:
        // The index on the stack is replaced by the array value, so the height does not change.
        step.Op = TStep::Array;
        step.Bound = &bound_[size_t(n.Source)];
        break;
      case TKvArg::OnePrm:
        // Brackets have done their work in the shape of the tree and need no step.
        if (n.AOnePrmFunction == KvIdentity) continue;
        step.Op = n.AOnePrmFunction == KvNegate ? TStep::Neg : TStep::Fn;
        step.Function = n.AOnePrmFunction;
        break;
      case TKvArg::TwoPrm: {
        const TKvTwoPrmFunction f = n.ATwoPrmFunction;
        step.Op = f == KvAdd ? TStep::Add : f == KvSubtract ? TStep::Sub : f == KvMultiply ? TStep::Mul
                : f == KvDivide ? TStep::Div : TStep::Pow;
        --height;
        break;
      }
    }
    program_.push_back(step);
  }
  // Sized once here for the deepest point, so that evaluation never has to grow it.
  stack_.assign(size_t(maxHeight) + 1, 0.0);
}

// Works on the parser's single stack although it is const, so evaluations of one parser must not
// overlap, not even through a getter that asks for this result.
double TKvFunctionParser::Result() const {
  if (root_ < 0) throw EExternal("No valid expression defined");
  double* top = stack_.data() - 1;
  for (const TStep& step : program_) {
    switch (step.Op) {
      case TStep::Const: *++top = step.Value; break;
      // A binding whose container has been destroyed raises an error before its getter is called.
      case TStep::Get:
        if (step.Bound->HasContainer && !step.Bound->Container)
          throw EMathError(QStringLiteral("The variable's object no longer exists"));
        *++top = step.Bound->Getter();
        break;
      // The index is rounded half to even, so 2.5 reads element 2 and 3.5 reads element 4.
      case TStep::Array:
        if (step.Bound->HasContainer && !step.Bound->Container)
          throw EMathError(QStringLiteral("The array's object no longer exists"));
        *top = step.Bound->Array(ClampToInt32(RoundHalfEven(*top)));
        break;
      case TStep::Fn: *top = step.Function(*top); break;  // the functions raise their own faults
      case TStep::Neg: *top = -*top; break;
      default: {
        // The right operand was pushed last, so it comes off first; the result then overwrites the
        // left one.
        const double b = *top--;
        const double a = *top;
        double r;
        switch (step.Op) {
          case TStep::Add: r = a + b; break;
          case TStep::Sub: r = a - b; break;
          case TStep::Mul: r = a * b; break;
          case TStep::Div: r = KvDivide(a, b); break;
          default: r = KvPower(a, b); break;
        }
        // Finite results skip the call. 1E308*10 becomes infinite from finite operands and raises
        // the overflow error.
        if (!std::isfinite(r)) CheckResult(r, a, b);
        *top = r;
        break;
      }
    }
  }
  return *top;
}

}  // namespace tyrne
