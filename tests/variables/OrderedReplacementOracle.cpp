/*
 * Works out the text of an expression by replacing variables one after the other in the whole
 * string: the index and the time first, then the variables of the nodes in turn, with the LAST
 * calls settled at the start of the first node. A step sees the text left by the steps before it,
 * so the order of the calls is part of the result, and a name that begins another one must come
 * after the longer one.
 */
#include "OrderedReplacementOracle.h"

#include <QRegularExpression>
#include <cmath>

#include "base/FloatToStrInterceptor.h"
#include "core/model/LastFunction.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne::test {
namespace {

// The parentheses keep a negative value one operand: 3-$N1.V1 with -2 becomes 3-(-2).
QString Par(double v) { return '(' + FloatToStrDot(v) + ')'; }

void All(QString& text, const QString& variable, const QString& value) {
  text.replace(variable, value, Qt::CaseInsensitive);
}

}  // namespace

QString OracleSubstitute(const TMeasurement& m, int index, const QString& expression, TDateTime now) {
  QString s = expression;

  // Longest first: with index 5, replacing $I.1 ahead of $I.12 would leave 0.5 followed by a stray
  // 2.
  const char* divided[] = {"$I.12", "$I.9", "$I.6", "$I.5", "$I.4", "$I.3", "$I.2", "$I.1"};
  const double divisors[] = {1e12, 1e9, 1e6, 1e5, 1e4, 1e3, 1e2, 1e1};
  for (int k = 0; k < 8; ++k) All(s, divided[k], FloatToStrDot(index / divisors[k]));
  const char* multiplied[] = {"$I12", "$I9", "$I6", "$I5", "$I4", "$I3", "$I2", "$I1"};
  const long double factors[] = {1e12L, 1e9L, 1e6L, 1e5L, 1e4L, 1e3L, 1e2L, 1e1L};
  // The integer type keeps all digits: $I12 at index 5 gives 5000000000000, where QString::number
  // would by default write a floating value with an exponent.
  for (int k = 0; k < 8; ++k)
    All(s, multiplied[k], QString::number(static_cast<long long>(static_cast<long double>(index) * factors[k])));
  All(s, "$I", QString::number(index));
  All(s, "$TIME", FloatToStrDot(now));

  static const QRegularExpression kLast("[Ll][Aa][Ss][Tt]\\(.+?\\)");
  for (int n = 0; n < m.NodeCount(); ++n) {
    const TMeasurementNode& node = *m.Node(n);
    // Settled before any node variable, so a $N3.V1 inside a call still reaches LAST as a name and
    // not as a value.
    if (n == 0) {
      // The search starts again on the changed text until no call is left, so a replacement must
      // not itself hold a LAST call.
      for (QRegularExpressionMatch match = kLast.match(s); match.hasMatch(); match = kLast.match(s)) {
        QString replacement;
        if (!LAST(m, match.captured(0), replacement)) replacement = kLastErrorText;
        const qsizetype at = s.indexOf(match.captured(0));  // first literal occurrence, exact case
        s.replace(at, match.capturedLength(), replacement);
      }
    }
    const TMeasurementResult p = node.GetData(index);
    const QString v = "$" + node.Name();
    All(s, v + ".DF1", Par(p.Value1));
    All(s, v + ".DF2", Par(p.Value2));
    All(s, v + ".DF3", Par(p.Value3));
    All(s, v + ".V1", Par(p.Value1));
    All(s, v + ".V2", Par(p.Value2));
    All(s, v + ".V3", Par(p.Value3));
    All(s, v + ".TI", Par(p.Time));
    All(s, v + ".TS", Par(node.TS(index)));
    All(s, v + ".TM", Par(node.TM(index)));
    All(s, v + ".TH", Par(node.TH(index)));
    All(s, v + ".TD", Par(node.TD(index)));
    All(s, v + ".ISNAN1", std::isnan(p.Value1) ? "(1)" : "(0)");
    // The difference is in days and goes out in minutes: half a day gives 720.
    All(s, v + ".FAM", node.FAM > 0 ? Par((now - node.FAM) * 1440) : "(0)");
    All(s, v + ".LAM", Par((now - node.LAM) * 1440));
    if (node.NodeType == "IS") All(s, v + ".SF", node.SweepFinished ? "(1)" : "(0)");

    // Outside the data the variables below stay in the text as written; a node without data still
    // accepts index 0.
    const bool within = (index >= 0 && index < node.DataCount()) || (node.DataCount() == 0 && index == 0);
    if (!within) continue;
    All(s, v + ".MAX1", Par(node.MaxVal(1)));
    All(s, v + ".MAX2", Par(node.MaxVal(2)));
    All(s, v + ".MAX3", Par(node.MaxVal(3)));
    const QString& t = node.NodeType;
    if (t == "IC" || t == "IS") {
      const TMeasurementImpResult imp = node.Imp(index);
      All(s, v + ".RS", Par(p.Value1));
      All(s, v + ".X", Par(p.Value2));
      All(s, v + ".F", Par(p.Value3));
      // Must run before .P, which would otherwise turn .PA2 into a value followed by A2.
      All(s, v + ".PA2", Par(imp.PA2));
      All(s, v + ".P", Par(imp.P));
      All(s, v + ".Z", Par(imp.Z));
      All(s, v + ".Y", Par(imp.Y));
      All(s, v + ".G", Par(imp.G));
      All(s, v + ".B", Par(imp.B));
      All(s, v + ".RP", Par(imp.RP));
      All(s, v + ".LS", Par(imp.LS));
      All(s, v + ".LP", Par(imp.LP));
      All(s, v + ".CS", Par(imp.CS));
      All(s, v + ".CP", Par(imp.CP));
    } else if (t == "P1") {
      All(s, v + ".PV", Par(p.Value1));
      All(s, v + ".PC", Par(p.Value2));
    } else if (t == "OX") {
      All(s, v + ".OX", Par(p.Value1));
    } else if (t == "M2" || t == "M4" || t == "MV" || t == "MC") {
      All(s, v + "." + t, Par(p.Value1));
    } else if (t == "ET") {
      All(s, v + ".ET", Par(p.Value1));
      All(s, v + ".WSP", Par(p.Value2));
      All(s, v + ".OP", Par(p.Value3));
    } else if (t == "FL") {
      // Ahead of .FL for the same reason as .PA2 ahead of .P.
      All(s, v + ".FLS", Par(p.Value2));
      All(s, v + ".FL", Par(p.Value1));
    } else if (t == "AU" && node.AUType == "Furnace") {
      All(s, v + ".AF1", Par(p.Value1));
      All(s, v + ".AF2", Par(p.Value2));
    } else if (t == "AU" && node.AUType == "GPIB") {
      All(s, v + ".AG1", Par(p.Value1));
      All(s, v + ".AG2", Par(p.Value2));
      All(s, v + ".AG3", Par(p.Value3));
    }
    All(s, v + ".AM1", Par(p.Value1));
  }
  return s;
}

}  // namespace tyrne::test
