#include "core/model/SeriesFormula.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/ComponentObjectList.h"
#include "base/FloatToStrInterceptor.h"
#include "core/expr/BcParser.h"
#include "core/expr/NumberScan.h"
#include "core/model/ExpressionVariables.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

// Why the bound form gives what the text gives. The substitution writes a node variable as "(number)" and
// the index as its digits, both atoms of the grammar, as a variable name is; the template holds a variable
// in each place. The two parse alike when no variable touches a character that would join it to its
// neighbours, so every variable must stand between operators, brackets, commas or the ends (blanks
// aside), and not after the sign of an exponent ("1E-$I"). Folding computes constant sub-trees with the
// operators that the program runs, so values agree (a text with an elapsed-time function is not folded:
// the text path folds it with each point's start time; nor is one with a random function, which the text
// path draws anew at each point); an evaluation that raises goes to the text path for its message. The
// text path also decides every point where a variable would stay in the text (a type suffix past the
// node's points, a negative index) or where a value is infinite. Texts with series, LAST
// or $TIME variables, "NAN" outside the variables, or a variable the substitution cannot resolve are not
// bound at all, nor are texts whose substituted form could exceed the evaluator's length or nesting limits.

namespace tyrne {
namespace {

using namespace Qt::StringLiterals;

// Room a substituted value takes beyond its variable: "(-1.23456789012345E-308)" or an index's digits.
constexpr qsizetype kValueTextRoom = 32;
const QString kPlaceholder = QStringLiteral("__SERIESVAR");

bool IsBlank(QChar c) { return c.unicode() <= 0x20; }
bool IsOperator(QChar c) {
  switch (c.unicode()) {
    case '|': case '&': case '=': case '<': case '>': case '+': case '-': case '*': case '/': case '%': case '^':
      return true;
    default: return false;
  }
}
bool OpensOrSeparates(QChar c) { return c == '(' || c == '[' || c == '{' || c == ',' || c == '!' || IsOperator(c); }
bool ClosesOrSeparates(QChar c) { return c == ')' || c == ']' || c == '}' || c == ',' || IsOperator(c); }

// The variable from `begin` to `end` stands apart from its neighbours.
bool StandsApart(QStringView text, qsizetype begin, qsizetype end) {
  qsizetype before = begin - 1;
  while (before >= 0 && IsBlank(text[before])) --before;
  if (before >= 0) {
    if (!OpensOrSeparates(text[before])) return false;
    const bool sign = text[before] == '+' || text[before] == '-';
    if (sign && before > 0 && (text[before - 1] == 'E' || text[before - 1] == 'e')) return false;
  }
  qsizetype after = end;
  while (after < text.size() && IsBlank(text[after])) ++after;
  return after == text.size() || ClosesOrSeparates(text[after]);
}

int BracketDepth(QStringView text) {
  int depth = 0, deepest = 0;
  for (QChar c : text) {
    if (c == '(' || c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if (c == ')' || c == ']' || c == '}') --depth;
  }
  return deepest;
}

bool Unbindable(const QString& expression) {
  return expression.isEmpty() || expression.contains("$S"_L1) ||
         expression.contains("$TIME"_L1, Qt::CaseInsensitive) || expression.contains("LAST"_L1, Qt::CaseInsensitive) ||
         expression.contains(kPlaceholder, Qt::CaseInsensitive);
}

}  // namespace

namespace {

// Powers of ten that a long double holds exactly (5^27 < 2^64).
constexpr long double kPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                   1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                   1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int kExactPower = 27;

// a * 10^k, rounded once.
long double Scaled(long double a, int k) { return k >= 0 ? a * kPowers[k] : a / kPowers[-k]; }

// The 15 significant digits of a > 0 as an integer d with a ~ d * 10^-k, found by scaling in extended
// precision: the scaled value lies within 10^-4 of the exact one (relative error 2^-64 on less than
// 10^15), so its rounding is the exact value's unless it lies that near a half. False there and where
// 10^k is not exact.
bool ScaledDigits(long double a, std::uint64_t& digits, int& k) {
  int e2 = 0;
  std::frexp(a, &e2);
  k = 14 - int(std::floor((e2 - 1) * 0.301029995663981195));
  if (k < -kExactPower || k > kExactPower) return false;
  long double s = Scaled(a, k);
  if (s >= 1e15L || s < 1e14L) {
    k += s >= 1e15L ? -1 : 1;
    if (k < -kExactPower || k > kExactPower) return false;
    s = Scaled(a, k);
  }
  const auto whole = std::uint64_t(s);
  const long double fraction = s - static_cast<long double>(whole);
  if (fraction > 0.4999L && fraction < 0.5001L) return false;
  digits = whole + (fraction > 0.5L ? 1 : 0);
  return true;
}

// The same from the correctly rounded digits of the number text's own rounding: "d.dddddddddddddde-XX".
bool WrittenDigits(double a, std::uint64_t& digits, int& k) {
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
  if (ec != std::errc()) return false;
  digits = std::uint64_t(buf[0] - '0');
  for (int i = 2; i < 16; ++i) digits = digits * 10 + std::uint64_t(buf[i] - '0');
  int exponent = 0;
  std::from_chars(buf + 18, end, exponent);  // after the "e" and its sign
  k = 14 - (buf[17] == '-' ? -exponent : exponent);
  while (digits % 10 == 0 && k > -kExactPower) {
    digits /= 10;
    --k;
  }
  return k >= -kExactPower && k <= kExactPower;
}

}  // namespace

long double SubstitutedNumber(double value) {
  if (value == 0) return 0;  // the text of a negative zero is "0"
  const double a = std::fabs(value);
  std::uint64_t digits = 0;
  int k = 0;
  long double r = 0;
  // One rounding of the exact quotient or product: what a correctly rounded reading of the text gives.
  if (ScaledDigits(a, digits, k) || WrittenDigits(a, digits, k))
    r = k >= 0 ? static_cast<long double>(digits) / kPowers[k] : static_cast<long double>(digits) * kPowers[-k];
  else
    ScanDecimalNumber(FloatToStrDot(a), r, QChar('.'));
  return value < 0 ? -r : r;
}

TSeriesFormula::TSeriesFormula(const TMeasurement& measurement, const QString& expression) {
  if (Unbindable(expression) || BracketDepth(expression) >= TbcParser::kMaxNestingDepth) return;
  const QStringView text(expression);
  QString templ;
  qsizetype copied = 0, substitutedLength = expression.size();
  for (qsizetype i = text.indexOf('$'); i >= 0; i = text.indexOf('$', copied)) {
    TBinding b;
    qsizetype length = 2;
    if (i + 1 < text.size() && (text[i + 1] == 'I' || text[i + 1] == 'i')) {
      b.var = -1;  // the index
    } else {
      TNodeVariableMatch match;
      if (!MatchNodeVariable(measurement, text, i, match)) return;
      b.node = match.node;
      b.name = match.node->Name();
      b.type = match.node->NodeType;
      b.auType = match.node->AUType;
      b.var = match.var;
      b.onlyWithinPoints = match.onlyWithinPoints;
      readsClock_ = readsClock_ || match.readsClock;
      length = match.length;
    }
    if (!StandsApart(text, i, i + length)) return;
    templ += text.mid(copied, i - copied);
    templ += kPlaceholder + QString::number(bindings_.size());
    copied = i + length;
    substitutedLength += kValueTextRoom;
    bindings_.push_back(std::move(b));
  }
  if (substitutedLength > TbcParser::kMaxExpressionLength) return;
  templ += text.mid(copied);
  // The text around the variables (which stand apart from it) holds "NAN" at every point.
  if (templ.contains("NAN"_L1, Qt::CaseInsensitive)) return;
  auto parser = std::make_unique<TbcParser>();
  try {
    for (std::size_t k = 0; k < bindings_.size(); ++k) parser->CreateVar(kPlaceholder + QString::number(k), 0);
    parser->SetExpression(templ);
    // Folding would compute an elapsed time of a constant with the start time of now, not of each point,
    // and draw a random number of a constant once for all points: a text with one keeps its calls.
    parser->SetOptimizationOn(false);
    parser->Parse();
    for (const char* name : {"EHour", "EMin", "ESec"})
      readsStartTime_ = readsStartTime_ || parser->UsesFunction(QLatin1String(name));
    const bool draws = parser->UsesFunction(QStringLiteral("RANDOM")) || parser->UsesFunction(QStringLiteral("RND"));
    if (!readsStartTime_ && !draws) {
      parser->SetOptimizationOn(true);
      parser->Parse();
    }
  } catch (...) {
    return;  // the text path gives the message
  }
  for (std::size_t k = 0; k < bindings_.size(); ++k)
    bindings_[k].cell = parser->VariableCell(kPlaceholder + QString::number(k));
  parser_ = std::move(parser);
}

TSeriesFormula::~TSeriesFormula() = default;

bool TSeriesFormula::StillValid(const TMeasurement& measurement) const {
  for (const TBinding& b : bindings_) {
    if (b.var < 0) continue;
    const TMeasurementNode* node = b.node.data();
    if (!node || node->Owner() != measurement.Nodes() || node->Name().compare(b.name, Qt::CaseInsensitive) != 0 ||
        node->NodeType != b.type || node->AUType != b.auType)
      return false;
  }
  return true;
}

TSeriesFormula::TLoad TSeriesFormula::Load(int index, const IClock& clock) {
  if (index < 0) return TLoad::TextPath;
  const TDateTime now = readsClock_ ? clock.Now() : 0;
  for (const TBinding& b : bindings_) {
    if (b.var < 0) {
      *b.cell = index;
      continue;
    }
    if (b.onlyWithinPoints && !IndexWithinNodePoints(*b.node, index)) return TLoad::TextPath;
    const double v = NodeVariableValue(*b.node, index, b.var, now);
    if (std::isnan(v)) return TLoad::Missing;
    if (std::isinf(v)) return TLoad::TextPath;
    *b.cell = SubstitutedNumber(v);
  }
  return TLoad::Loaded;
}

bool TSeriesFormula::Evaluate(double startTime, double& value) {
  if (readsStartTime_) TbcParser::SetMeasurementStartTime(startTime);
  try {
    value = EvaluatorResultToDouble(parser_->Value());
    return true;
  } catch (...) {
    value = NAN;
    return false;
  }
}

namespace {

// The formulas of one measurement. The two sides of a series come in turn, so the last two found are
// looked at before the table.
class TFormulaTable {
 public:
  std::shared_ptr<TSeriesFormula> Find(const TMeasurement& measurement, const QString& expression) {
    for (const TRecent& r : recent_)
      if (r.formula && r.expression == expression && r.formula->StillValid(measurement)) return r.formula;
    std::shared_ptr<TSeriesFormula> found = FindInTable(measurement, expression);
    if (found) {
      recent_[1] = recent_[0];
      recent_[0] = {expression, found};
    }
    return found;
  }

 private:
  struct TEntry {
    std::shared_ptr<TSeriesFormula> formula;
    int nodeCount = 0;  // of the measurement when an unbound formula was tried
  };
  struct TRecent {
    QString expression;
    std::shared_ptr<TSeriesFormula> formula;
  };
  static constexpr std::size_t kMaxEntries = 256;

  void Clear() {
    recent_[0] = recent_[1] = {};
    entries_.clear();
  }

  std::shared_ptr<TSeriesFormula> FindInTable(const TMeasurement& measurement, const QString& expression) {
    const int nodeCount = measurement.Nodes() ? measurement.Nodes()->ComponentCount() : 0;
    auto it = entries_.find(expression);
    if (it != entries_.end()) {
      const std::shared_ptr<TSeriesFormula>& f = it->second.formula;
      if (f->Bound() && f->StillValid(measurement)) return f;
      if (!f->Bound() && it->second.nodeCount == nodeCount) return nullptr;  // a new node may resolve a name
    } else if (entries_.size() >= kMaxEntries) {
      Clear();
    }
    recent_[0] = recent_[1] = {};  // they may point at the formula replaced here
    TEntry& entry = entries_[expression];
    entry.formula = std::make_shared<TSeriesFormula>(measurement, expression);
    entry.nodeCount = nodeCount;
    return entry.formula->Bound() ? entry.formula : nullptr;
  }

  std::unordered_map<QString, TEntry> entries_;
  TRecent recent_[2];
};

// A table per measurement asked for on this thread (a pass updates several in turn); a table whose
// measurement is gone is dropped before its address can be taken by another.
class TFormulaCache {
 public:
  std::shared_ptr<TSeriesFormula> Find(const TMeasurement& measurement, const QString& expression) {
    if (last_ && last_->measurement.data() == &measurement) return last_->table.Find(measurement, expression);
    std::erase_if(tables_, [](const std::unique_ptr<TMeasurementTable>& t) { return t->measurement.isNull(); });
    auto it = std::find_if(tables_.begin(), tables_.end(),
                           [&](const std::unique_ptr<TMeasurementTable>& t) { return t->measurement.data() == &measurement; });
    if (it == tables_.end()) {
      if (tables_.size() >= kMaxTables) tables_.clear();
      tables_.push_back(std::make_unique<TMeasurementTable>());
      tables_.back()->measurement = &measurement;
      it = tables_.end() - 1;
    }
    last_ = it->get();
    return last_->table.Find(measurement, expression);
  }

 private:
  struct TMeasurementTable {
    QPointer<const TMeasurement> measurement;
    TFormulaTable table;
  };
  static constexpr std::size_t kMaxTables = 32;

  std::vector<std::unique_ptr<TMeasurementTable>> tables_;
  TMeasurementTable* last_ = nullptr;
};

}  // namespace

std::shared_ptr<TSeriesFormula> BoundSeriesFormula(const TMeasurement& measurement, const QString& expression) {
  thread_local TFormulaCache cache;
  return cache.Find(measurement, expression);
}

}  // namespace tyrne
