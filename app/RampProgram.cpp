/*
 * Turns a table of time and target rows into three nested IF expressions over one node's elapsed
 * time, and finds the largest targets and rate among the rows. RampRowRefusal judges a new time
 * against the rows before it, BuildRampExpressions makes one piece of each neighbouring pair, and
 * RampExpressionsProblem tries the result out in the parser. The rows are also written to and read
 * from one line of text, and the nodes a ramp can belong to are listed by name.
 */
#include "app/RampProgram.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "base/ComponentObjectList.h"
#include "base/FloatToStrInterceptor.h"
#include "base/NumberText.h"
#include "base/Rounding.h"
#include "core/expr/BcParser.h"
#include "core/model/ExpressionVariables.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

// The widest text a node's elapsed time takes in a substituted expression ("(" + 15 digits + ")").
constexpr char kWidestTime[] = "(0.000123456789012345)";

double MinutesPerUnit(TRampUnit unit) {
  switch (unit) {
    case TRampUnit::Second: return 1.0 / 60.0;
    case TRampUnit::Minute: return 1.0;
    case TRampUnit::Hour: return 60.0;
    case TRampUnit::Day: return 60.0 * 24.0;
  }
  return 1.0;
}

double Number(const QString& text) {
  double value = NAN;
  if (!TryStrToFloatEitherSeparator(text, value)) return NAN;
  return value;
}

// IF(clause 1, value 1, IF(clause 2, value 2, ... final)) of the pieces, the last one innermost.
class TNesting {
 public:
  // Leaves its bracket open, and Close adds one for each: two pieces give IF(c1, v1, IF(c2, v2,
  // final)).
  void Add(const QString& clause, const QString& value) {
    text_ += "IF(" + clause + ", " + value + ", ";
    ++open_;
  }
  int Count() const { return open_; }
  QString Close(const QString& final) const { return text_ + final + QString(open_, QLatin1Char(')')); }

 private:
  QString text_;
  int open_ = 0;
};

// The rate is in tenths of a target unit per minute, without sign: from 20 to 620 in 2 hours is 10
// * 600 / 120 = 50. A rise of 1 in an hour gives 0.17, which rounds to 0 and makes the caller set
// RateTooSmall. A value beyond 64 bits stays unrounded.
QString RateText(double y0, double y1, double t0, double t1, TRampUnit unit, double& rate) {
  const double minutes = (t1 - t0) * MinutesPerUnit(unit);
  const double raw = 10.0 * (y1 - y0) / minutes;
  rate = FitsInt64(raw) ? std::abs(double(RoundHalfEven(raw))) : std::abs(raw);
  return FloatToStrDot(rate);
}

}  // namespace

QString RampTimeVariable(int nodeNumber, TRampUnit unit) {
  // Indexed by the unit's numeric value, so the letters must stay in the enum's order. Node 3 in
  // hours gives $N3.TH.
  static const char kLetters[] = {'S', 'M', 'H', 'D'};
  return "$N" + QString::number(nodeNumber) + ".T" + QLatin1Char(kLetters[int(unit)]);
}

TRampExpressions BuildRampExpressions(const QList<TRampRow>& rows, TRampUnit unit, int nodeNumber, double dwell) {
  TRampExpressions out;
  if (rows.size() < 2) return out;
  const QString t = RampTimeVariable(nodeNumber, unit);
  TNesting am1, af1, af2;
  QString lastRate;
  bool anyTarget = false;
  for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
    const TRampRow& a = rows[i];
    const TRampRow& b = rows[i + 1];
    const double t0 = Number(a.Time), t1 = Number(b.Time);
    const double y0 = Number(a.Target), y1 = Number(b.Target);
    // Both ends belong to the piece. At a time shared by two pieces both clauses hold and the
    // outer IF, the earlier piece, decides.
    const QString clause = "((" + t + ">=" + a.Time + ")&(" + t + "<=" + b.Time + "))";
    QString flow;
    if (a.Target == b.Target)
      flow = a.Target;
    else if (t1 == t0)  // a step: the new target at once
      flow = b.Target;
    else
      flow = "(" + a.Target + "+((" + b.Target + "-" + a.Target + ")/(" + b.Time + "-" + a.Time + "))*(" + t + "-" +
             a.Time + "))";
    // AM1 follows the ramp while AF1 holds its end target throughout. From 20 at time 0 to 120 at
    // time 10, AM1 is 20 + 100 / 10 * 4 = 60 at time 4, and AF1 is 120.
    am1.Add(clause, flow);
    af1.Add(clause, a.Target == b.Target ? a.Target : b.Target);
    // The first piece sets the maxima instead of being compared with a starting value, so a
    // program of negative targets keeps a negative maximum.
    out.MaxAF1 = anyTarget ? std::max(out.MaxAF1, y1) : y1;
    out.MaxAM1 = anyTarget ? std::max({out.MaxAM1, y0, y1}) : std::max(y0, y1);
    anyTarget = true;
    // Holds and steps add no piece to AF2. During a hold no clause of it is true, so it gives the
    // final value, the rate of the last ramp.
    if (y0 != y1 && t1 != t0) {
      double rate = 0;
      lastRate = RateText(y0, y1, t0, t1, unit, rate);
      if (rate == 0) out.RateTooSmall = true;
      out.MaxAF2 = af2.Count() ? std::max(out.MaxAF2, rate) : rate;
      af2.Add(clause, lastRate);
    }
  }
  // AM1 and AF1 fall back to the dwell value outside the rows' times, which covers the time after
  // the last row.
  const QString final = FloatToStrDot(dwell);
  out.AM1 = am1.Close(final);
  out.AF1 = af1.Close(final);
  out.AF2 = af2.Close(lastRate.isEmpty() ? QStringLiteral("1") : lastRate);
  // Without a ramp the rate is the "1" above; a limit of 0 would cut it to 0, which the furnace takes as
  // no ramp at all.
  if (af2.Count() == 0) out.MaxAF2 = 1;
  return out;
}

QString RampExpressionsProblem(const TRampExpressions& expressions, int nodeNumber, TRampUnit unit) {
  const QString t = RampTimeVariable(nodeNumber, unit);
  const std::pair<const char*, const QString*> named[] = {
      {".AM1", &expressions.AM1}, {".AF1", &expressions.AF1}, {".AF2", &expressions.AF2}};
  for (const auto& [name, expression] : named) {
    if (expression->isEmpty()) continue;
    QString text = *expression;
    // The length is tested with the time filled in, as that is what the parser gets. $N3.TH grows
    // from 6 to 22 characters, and a ramp piece of AM1 holds it three times, so it grows by 48.
    text.replace(t, QLatin1String(kWidestTime), Qt::CaseInsensitive);
    if (text.size() > TbcParser::kMaxExpressionLength)
      return QString("The ramp expression %1 is too long: %2 characters once its time variable is a number, "
                     "at most %3. Use fewer rows.")
          .arg(name)
          .arg(text.size())
          .arg(TbcParser::kMaxExpressionLength);
    double value = 0;
    QString errorClass, errorMessage;
    if (!EvaluateSubstituted(QStringLiteral("Ramp_Parser"), text, 0, value, errorClass, errorMessage))
      return QString("The ramp expression %1 cannot be evaluated: %2").arg(name, errorMessage);
  }
  return QString();
}

// Times may repeat once, which makes a step, but never fall: after 0, 10, 10 the time 9 or another
// 10 is refused and 11 is accepted. An empty text means the row may be added.
QString RampRowRefusal(const QList<TRampRow>& rows, qint64 time) {
  const auto timeOf = [&](qsizetype i) { return rows[i].Time.toLongLong(); };
  if (!rows.isEmpty() && time < timeOf(rows.size() - 1))
    return QStringLiteral("Time value cannot be smaller than the previous time value");
  if (rows.size() >= 2 && time == timeOf(rows.size() - 1) && time == timeOf(rows.size() - 2))
    return "Time value " + QString::number(time) + " already defined twice.";
  return QString();
}

TRampRow MakeRampRow(qint64 time, double target) { return {QString::number(time), FloatToStrDot(target)}; }

QString RampProgramText(const QList<TRampRow>& rows) {
  QString text;
  for (const TRampRow& row : rows) text += row.Time + ' ' + row.Target + ' ';
  return text;
}

bool ReadRampProgramText(const QString& text, QList<TRampRow>& rows, QString& message) {
  message.clear();
  if (text.size() > kMaxRampProgramText) {
    message = "The stored ramp program is too long (" + QString::number(text.size()) + " characters).";
    return false;
  }
  const QStringList items = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (items.size() % 2 != 0) {
    message = "The stored ramp program has an odd number of items (" + QString::number(items.size()) +
              "): every time value needs its target.";
    return false;
  }
  // Read into a list of its own, so the caller's rows stay as they were when an item is refused.
  QList<TRampRow> read;
  for (qsizetype i = 0; i < items.size(); i += 2) {
    bool ok = false;
    const qint64 time = items[i].toLongLong(&ok);
    if (!ok) {
      message = "The stored ramp program has a time value that is not a whole number: " + items[i].left(40);
      return false;
    }
    const double target = Number(items[i + 1]);
    if (!std::isfinite(target)) {
      message = "The stored ramp program has a target that is not a number: " + items[i + 1].left(40);
      return false;
    }
    read.append(MakeRampRow(time, target));
  }
  rows = read;
  return true;
}

QList<QPair<QString, TMeasurementNode*>> RampNodeLines(const TComponentObjectList* measurements) {
  QList<QPair<QString, TMeasurementNode*>> lines;
  if (!measurements) return lines;
  for (TComponent* item : measurements->ItemList()) {
    auto* me = qobject_cast<TMeasurement*>(item);
    if (!me) continue;
    QList<TMeasurementNode*> nodes;
    for (int i = 0; i < me->NodeCount(); ++i) {
      TMeasurementNode* node = me->Node(i);
      if (node->NodeType == "AU" && (node->AUType == "Furnace" || node->AUType == "Flow")) nodes.append(node);
    }
    // Sorted within one measurement only; the measurements keep their own order, and nodes with
    // equal captions keep theirs.
    std::stable_sort(nodes.begin(), nodes.end(), [](const TMeasurementNode* a, const TMeasurementNode* b) {
      return a->Caption.compare(b->Caption, Qt::CaseInsensitive) < 0;
    });
    for (TMeasurementNode* node : nodes)
      lines.append({me->Caption + " - " + node->Caption + " (" + node->AUType + ")", node});
  }
  return lines;
}

int RampNodeNumber(const QString& nodeName) {
  bool ok = false;
  // The first character is skipped unread: N12 gives 12, while N, N0 and N-3 give 0, which stands
  // for no node.
  const int number = nodeName.mid(1).toInt(&ok);
  return ok && number > 0 ? number : 0;
}

}  // namespace tyrne
