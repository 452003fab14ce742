#include "core/model/ExpressionVariables.h"

#include <QHash>
#include <QPointer>
#include <cfloat>
#include <cmath>

#include "base/ComponentObjectList.h"
#include "base/NumberText.h"
#include "core/expr/BcParser.h"

#include "base/FloatToStrInterceptor.h"
#include "base/Logging.h"
#include "core/model/LastFunction.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/model/SeriesVariables.h"

// The substitution gives the same text as replacing, in a fixed order, every variable of every node in
// the whole text (index variables, then per node in list order its common suffixes, the MAX suffixes,
// its type's suffixes and .AM1, then the series). It gets there in one pass that looks up only the nodes
// the text names:
// - node values are written as "(number)" and contain no "$", and every node variable is "$" + name + a
//   suffix of letters and digits, so a written value can never become part of another variable;
// - a node variable has one "$" and its name ends at the first ".", so at a given "$" at most one node
//   can match, and the first of its suffixes (in the replacement order) that starts there is the one the
//   ordered replacement would take;
// - the index variables can form new variables with the text around them ("$N$I.V1" at index 3 names
//   $N3.V1), so they are replaced first, literally in their order; so are the LAST calls, which take
//   their arguments before the node variables would be replaced inside them.

namespace tyrne {
namespace {

enum class TVar {
  V1, V2, V3, Time, TS, TM, TH, TD, IsNan1, FAM, LAM, SF, Max1, Max2, Max3,
  P, PA2, Z, Y, G, B, RP, LS, LP, CS, CP
};

struct TSuffix {
  QLatin1StringView text;
  TVar var;
};

using namespace Qt::StringLiterals;

// Read at any index (a node without a point there gives missing values).
const TSuffix kCommon[] = {
    {".DF1"_L1, TVar::V1}, {".DF2"_L1, TVar::V2}, {".DF3"_L1, TVar::V3}, {".V1"_L1, TVar::V1},
    {".V2"_L1, TVar::V2},  {".V3"_L1, TVar::V3},  {".TI"_L1, TVar::Time}, {".TS"_L1, TVar::TS},
    {".TM"_L1, TVar::TM},  {".TH"_L1, TVar::TH},  {".TD"_L1, TVar::TD},   {".ISNAN1"_L1, TVar::IsNan1},
    {".FAM"_L1, TVar::FAM}, {".LAM"_L1, TVar::LAM},
};
const TSuffix kSweep[] = {{".SF"_L1, TVar::SF}};

// Read only where the index lies within the node's points (an empty node counts at index 0).
const TSuffix kMax[] = {{".MAX1"_L1, TVar::Max1}, {".MAX2"_L1, TVar::Max2}, {".MAX3"_L1, TVar::Max3}};
const TSuffix kImpedance[] = {
    {".RS"_L1, TVar::V1}, {".X"_L1, TVar::V2},  {".F"_L1, TVar::V3},  {".PA2"_L1, TVar::PA2}, {".P"_L1, TVar::P},
    {".Z"_L1, TVar::Z},   {".Y"_L1, TVar::Y},   {".G"_L1, TVar::G},   {".B"_L1, TVar::B},     {".RP"_L1, TVar::RP},
    {".LS"_L1, TVar::LS}, {".LP"_L1, TVar::LP}, {".CS"_L1, TVar::CS}, {".CP"_L1, TVar::CP},
};
const TSuffix kPotentiostat[] = {{".PV"_L1, TVar::V1}, {".PC"_L1, TVar::V2}};
const TSuffix kOxygen[] = {{".OX"_L1, TVar::V1}};
const TSuffix kM2[] = {{".M2"_L1, TVar::V1}};
const TSuffix kM4[] = {{".M4"_L1, TVar::V1}};
const TSuffix kMV[] = {{".MV"_L1, TVar::V1}};
const TSuffix kMC[] = {{".MC"_L1, TVar::V1}};
const TSuffix kFurnace[] = {{".ET"_L1, TVar::V1}, {".WSP"_L1, TVar::V2}, {".OP"_L1, TVar::V3}};
const TSuffix kFlow[] = {{".FLS"_L1, TVar::V2}, {".FL"_L1, TVar::V1}};
const TSuffix kFurnaceAction[] = {{".AF1"_L1, TVar::V1}, {".AF2"_L1, TVar::V2}};
const TSuffix kGPIBAction[] = {{".AG1"_L1, TVar::V1}, {".AG2"_L1, TVar::V2}, {".AG3"_L1, TVar::V3}};
const TSuffix kAction[] = {{".AM1"_L1, TVar::V1}};

struct TSuffixList {
  const TSuffix* items = nullptr;
  int count = 0;
};

template <int N>
constexpr TSuffixList List(const TSuffix (&a)[N]) {
  return {a, N};
}

// The suffixes of the node's type, in their replacement order.
TSuffixList TypeSuffixes(const TMeasurementNode& node) {
  const QString& t = node.NodeType;
  if (t == "IC"_L1 || t == "IS"_L1) return List(kImpedance);
  if (t == "P1"_L1) return List(kPotentiostat);
  if (t == "OX"_L1) return List(kOxygen);
  if (t == "M2"_L1) return List(kM2);
  if (t == "M4"_L1) return List(kM4);
  if (t == "MV"_L1) return List(kMV);
  if (t == "MC"_L1) return List(kMC);
  if (t == "ET"_L1) return List(kFurnace);
  if (t == "FL"_L1) return List(kFlow);
  if (t == "AU"_L1) {
    if (node.AUType == "Furnace"_L1) return List(kFurnaceAction);
    if (node.AUType == "GPIB"_L1) return List(kGPIBAction);
  }
  return {};
}

const TSuffix* MatchIn(TSuffixList list, QStringView rest) {
  for (int i = 0; i < list.count; ++i) {
    const TSuffix& s = list.items[i];
    if (rest.size() >= s.text.size() && rest.left(s.text.size()).compare(s.text, Qt::CaseInsensitive) == 0)
      return &s;
  }
  return nullptr;
}

bool IndexWithinPoints(const TMeasurementNode& node, int index) {
  const int count = node.DataCount();
  return (index >= 0 && index < count) || (count == 0 && index == 0);
}

// The suffix the ordered replacement takes at `rest` (the text from the "." on), or nullptr; `withinPoints`
// tells whether the index lies within the node's points. `onlyWithin` (when given) tells whether the
// suffix found is one read only there.
const TSuffix* MatchSuffix(const TMeasurementNode& node, bool withinPoints, QStringView rest,
                           bool* onlyWithin = nullptr) {
  if (onlyWithin) *onlyWithin = false;
  if (const TSuffix* s = MatchIn(List(kCommon), rest)) return s;
  if (node.NodeType == "IS"_L1)
    if (const TSuffix* s = MatchIn(List(kSweep), rest)) return s;
  if (!withinPoints) return nullptr;
  if (onlyWithin) *onlyWithin = true;
  if (const TSuffix* s = MatchIn(List(kMax), rest)) return s;
  if (const TSuffix* s = MatchIn(TypeSuffixes(node), rest)) return s;
  return MatchIn(List(kAction), rest);
}

double NodeValue(const TMeasurementNode& node, int index, TVar var, TDateTime now) {
  switch (var) {
    case TVar::V1: return node.GetData(index).Value1;
    case TVar::V2: return node.GetData(index).Value2;
    case TVar::V3: return node.GetData(index).Value3;
    case TVar::Time: return node.GetData(index).Time;
    case TVar::TS: return node.TS(index);
    case TVar::TM: return node.TM(index);
    case TVar::TH: return node.TH(index);
    case TVar::TD: return node.TD(index);
    case TVar::IsNan1: return std::isnan(node.GetData(index).Value1) ? 1 : 0;
    case TVar::FAM: return node.FAM > 0 ? (now - node.FAM) * 1440.0 : 0;
    case TVar::LAM: return (now - node.LAM) * 1440.0;
    case TVar::SF: return node.SweepFinished ? 1 : 0;
    case TVar::Max1: return node.MaxVal(1);
    case TVar::Max2: return node.MaxVal(2);
    case TVar::Max3: return node.MaxVal(3);
    default: break;
  }
  const TMeasurementImpResult imp = node.Imp(index);
  switch (var) {
    case TVar::P: return imp.P;
    case TVar::PA2: return imp.PA2;
    case TVar::Z: return imp.Z;
    case TVar::Y: return imp.Y;
    case TVar::G: return imp.G;
    case TVar::B: return imp.B;
    case TVar::RP: return imp.RP;
    case TVar::LS: return imp.LS;
    case TVar::LP: return imp.LP;
    case TVar::CS: return imp.CS;
    default: return imp.CP;
  }
}

QString NodeValueText(const TMeasurementNode& node, int index, TVar var, TDateTime now) {
  return '(' + FloatToStrDot(NodeValue(node, index, var, now)) + ')';
}

// A character that may stand in a component name. Non-ASCII letters are let through so that the
// case-insensitive name comparison alone decides, as in a whole-text replacement.
bool NameChar(QChar c) {
  const char16_t u = c.unicode();
  if (u < 128) return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
  return c.isLetterOrNumber();
}

int ReadingIndex(const TMeasurementNode& node, int index, TNodeReading reading) {
  if (reading == TNodeReading::AtIndex) return index;
  const int count = node.DataCount();
  return count > 0 && index >= count ? count - 1 : index;
}

void SubstituteNodeVariables(const TMeasurement& measurement, int index, QString& text, TDateTime now,
                             TNodeReading reading) {
  const qsizetype n = text.size();
  qsizetype i = text.indexOf('$');
  if (i < 0) return;
  QString out;
  qsizetype copied = 0;
  const QStringView view(text);
  while (i >= 0 && i < n) {
    qsizetype dot = i + 1;
    while (dot < n && NameChar(view[dot])) ++dot;
    if (dot > i + 1 && dot < n && view[dot] == '.') {
      if (const TMeasurementNode* node = FindMeasurementNode(measurement, view.mid(i + 1, dot - i - 1))) {
        const int at = ReadingIndex(*node, index, reading);
        if (const TSuffix* s = MatchSuffix(*node, IndexWithinPoints(*node, at), view.mid(dot))) {
          if (out.isEmpty()) out.reserve(n + 32);
          out += view.mid(copied, i - copied);
          out += NodeValueText(*node, at, s->var, now);
          copied = dot + s->text.size();
          i = text.indexOf('$', copied);
          continue;
        }
      }
    }
    i = text.indexOf('$', i + 1);
  }
  if (copied == 0) return;
  out += view.mid(copied);
  text = out;
}

TSeriesSubstitution& SeriesSubstitution() {
  static TSeriesSubstitution hook;
  return hook;
}

// Names to nodes, filled on demand and checked on every hit (the node is still alive, still in the node
// list and still named so), so renamed, moved or freed nodes are never returned. One measurement at a
// time per thread.
struct TNodeIndex {
  QPointer<const TMeasurement> measurement;
  const TMeasurement* address = nullptr;
  QHash<QString, QPointer<TMeasurementNode>> nodes;
};

// The nodes of the measurement, visited straight from the list's owned components: counting and indexing
// the typed list costs a pass over the list for every call.
template <typename F>
void ForEachNode(const TMeasurement& measurement, F&& visit) {
  const TComponent* list = measurement.Nodes();
  if (!list) return;
  for (int i = 0; i < list->ComponentCount(); ++i)
    if (const auto* node = qobject_cast<const TMeasurementNode*>(list->Components(i)))
      if (!visit(*node)) return;
}

bool HasNodes(const TMeasurement& measurement) {
  bool any = false;
  ForEachNode(measurement, [&](const TMeasurementNode&) { return !(any = true); });
  return any;
}

QString FailureMessage(const QString& className, const QString& text, const QString& expression) {
  const QString crlf = QStringLiteral("\r\n");
  return "*** ***" + crlf + "  Exception class name" + crlf + "    " + className + crlf + "  Exception message" + crlf +
         "    " + text + crlf + "  Expression" + crlf + "    " + expression;
}

double ToDouble(NUMBER v) {
  if (std::isnan(v)) return NAN;
  if (v > NUMBER(DBL_MAX)) return INFINITY;
  if (v < -NUMBER(DBL_MAX)) return -INFINITY;
  return static_cast<double>(v);
}

}  // namespace

void SubstituteIndexVariables(QString& text, int index, TDateTime now) {
  struct TPower {
    QLatin1StringView divided, multiplied;
    int zeros;
    double factor;
  };
  static const TPower kPowers[] = {
      {"$I.12"_L1, "$I12"_L1, 12, 1e12}, {"$I.9"_L1, "$I9"_L1, 9, 1e9}, {"$I.6"_L1, "$I6"_L1, 6, 1e6},
      {"$I.5"_L1, "$I5"_L1, 5, 1e5},     {"$I.4"_L1, "$I4"_L1, 4, 1e4}, {"$I.3"_L1, "$I3"_L1, 3, 1e3},
      {"$I.2"_L1, "$I2"_L1, 2, 1e2},     {"$I.1"_L1, "$I1"_L1, 1, 1e1},
  };
  // Each replacement in the fixed order; the number texts are made only for variables that occur.
  if (text.contains("$I"_L1, Qt::CaseInsensitive)) {
    for (const TPower& p : kPowers)
      if (text.contains(p.divided, Qt::CaseInsensitive))
        text.replace(p.divided, FloatToStrDot(double(index) / p.factor), Qt::CaseInsensitive);
    // Exact products: the index's digits followed by the zeros.
    const QString digits = QString::number(index);
    for (const TPower& p : kPowers)
      if (text.contains(p.multiplied, Qt::CaseInsensitive))
        text.replace(p.multiplied, index == 0 ? digits : digits + QString(p.zeros, '0'), Qt::CaseInsensitive);
    text.replace("$I"_L1, digits, Qt::CaseInsensitive);
  }
  if (text.contains("$TIME"_L1, Qt::CaseInsensitive)) text.replace("$TIME"_L1, FloatToStrDot(now), Qt::CaseInsensitive);
}

const TMeasurementNode* FindMeasurementNode(const TMeasurement& measurement, QStringView name) {
  const TComponent* list = measurement.Nodes();
  if (name.isEmpty() || !list) return nullptr;
  thread_local TNodeIndex index;
  if (index.measurement.data() != &measurement || index.address != &measurement) {
    index.measurement = &measurement;
    index.address = &measurement;
    index.nodes.clear();
  }
  const QString key = name.toString().toCaseFolded();
  const auto it = index.nodes.constFind(key);
  if (it != index.nodes.constEnd()) {
    const TMeasurementNode* node = it->data();
    if (node && node->Owner() == list && node->Name().compare(name, Qt::CaseInsensitive) == 0) return node;
  }
  auto* node = qobject_cast<TMeasurementNode*>(list->FindComponent(name.toString()));
  if (node) index.nodes.insert(key, node);
  else index.nodes.remove(key);
  return node;
}


bool MatchNodeVariable(const TMeasurement& measurement, QStringView text, qsizetype at, TNodeVariableMatch& match) {
  const qsizetype n = text.size();
  if (at < 0 || at >= n || text[at] != '$') return false;
  qsizetype dot = at + 1;
  while (dot < n && NameChar(text[dot])) ++dot;
  if (dot == at + 1 || dot >= n || text[dot] != '.') return false;
  const TMeasurementNode* node = FindMeasurementNode(measurement, text.mid(at + 1, dot - at - 1));
  if (!node) return false;
  bool onlyWithin = false;
  const TSuffix* s = MatchSuffix(*node, true, text.mid(dot), &onlyWithin);
  if (!s) return false;
  match.node = node;
  match.var = int(s->var);
  match.length = dot + s->text.size() - at;
  match.onlyWithinPoints = onlyWithin;
  match.readsClock = s->var == TVar::FAM || s->var == TVar::LAM;
  return true;
}

bool IndexWithinNodePoints(const TMeasurementNode& node, int index) { return IndexWithinPoints(node, index); }

double NodeVariableValue(const TMeasurementNode& node, int index, int var, TDateTime now) {
  return NodeValue(node, index, TVar(var), now);
}

double EvaluatorResultToDouble(long double value) { return ToDouble(value); }


void SetSeriesSubstitution(TSeriesSubstitution substitution) { SeriesSubstitution() = std::move(substitution); }

QString SubstituteVariables(const TMeasurement& measurement, int index, const QString& expression, const IClock& clock,
                            TNodeReading reading) {
  QString text = expression;
  // A text the evaluator refuses for its length is left as it is (and the LAST search stays bounded).
  if (text.size() > TbcParser::kMaxExpressionLength) return text;
  if (!text.contains('$') && !text.contains("last("_L1, Qt::CaseInsensitive)) return text;
  const TDateTime now = clock.Now();
  SubstituteIndexVariables(text, index, now);
  if (HasNodes(measurement)) {
    ReplaceLastCalls(measurement, text);
    SubstituteNodeVariables(measurement, index, text, now, reading);
  }
  if (text.contains("$S"_L1)) {
    CommonLog(QStringLiteral("Replacing Serie and Regression related variables"));
    if (const TSeriesSubstitution& hook = SeriesSubstitution()) hook(measurement, index, text);
    else SubstituteSeriesVariables(measurement, index, text);
  }
  return text;
}

bool EvaluateExpression(const TMeasurement& measurement, int index, const QString& expression, QString& message,
                        double& value, const IClock& clock) {
  // An empty expression needs no pass over the nodes.
  const double startTime = expression.isEmpty() ? 0 : measurement.StartTime();
  return EvaluateExpression(measurement, index, startTime, expression, message, value, clock);
}

bool EvaluateExpression(const TMeasurement& measurement, int index, double startTime, const QString& expression,
                        QString& message, double& value, const IClock& clock, TNodeReading reading) {
  value = NAN;
  if (expression.isEmpty()) {
    message = QStringLiteral("Empty expression evaluated as NaN");
    return false;
  }
  QString text, errorClass, errorMessage;
  try {
    text = SubstituteVariables(measurement, index, expression, clock, reading);
  } catch (const std::exception& e) {
    value = NAN;
    message = FailureMessage(QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), expression);
    return false;
  }
  if (EvaluateSubstituted(QStringLiteral("Evaluation_Parser"), text, startTime, value, errorClass, errorMessage)) {
    message = "Evaluated '" + text + "' to: " + FloatToStr(value);
    return true;
  }
  message = FailureMessage(errorClass, errorMessage, expression);
  return false;
}

bool EvaluateSubstituted(const QString& parserName, const QString& text, double startTime, double& value,
                         QString& errorClass, QString& errorMessage) {
  value = NAN;
  try {
    TbcParser parser;
    parser.SetName(parserName);
    parser.SetExpression(text);
    TbcParser::SetMeasurementStartTime(startTime);
    value = ToDouble(parser.Evaluate());
    return true;
  } catch (const EbcParserError& e) {
    errorClass = EbcParserError::ClassName();
    errorMessage = e.Message();
  } catch (const std::exception& e) {
    errorClass = QStringLiteral("Exception");
    errorMessage = QString::fromLocal8Bit(e.what());
  } catch (...) {
    errorClass = QStringLiteral("Exception");
    errorMessage = QStringLiteral("Unknown error");
  }
  value = NAN;
  return false;
}

}  // namespace tyrne
