#pragma once
// The ramp program of furnace and flow action nodes: rows of a time value and a process target, turned
// into the set-point and ramp-rate expressions of the node, and the program text a node stores. No widgets.
#include <QList>
#include <QPair>
#include <QString>

namespace tyrne {

class TComponentObjectList;
class TMeasurementNode;

enum class TRampUnit { Second, Minute, Hour, Day };

// One program row as the grid shows it: a whole time value in the chosen unit and a target written with ".".
struct TRampRow {
  QString Time;
  QString Target;
  bool operator==(const TRampRow&) const = default;
};

struct TRampExpressions {
  QString AM1;  // flow set point: linear between the rows
  QString AF1;  // furnace set point: each segment's end target
  QString AF2;  // furnace ramp rate in decidegrees per minute
  double MaxAF1 = 0;  // the largest target of the segments' ends
  double MaxAM1 = 0;  // the largest target of all rows: the flow starts at the first row's
  double MaxAF2 = 0;  // the largest rate of AF2
  bool RateTooSmall = false;  // a segment's rate rounds to 0
};

// The node's elapsed-time variable of the unit: "$N" + node + ".TS" / ".TM" / ".TH" / ".TD".
QString RampTimeVariable(int nodeNumber, TRampUnit unit);
// The expressions of the rows (all empty with fewer than two rows); `dwell` is the value after the last row.
TRampExpressions BuildRampExpressions(const QList<TRampRow>& rows, TRampUnit unit, int nodeNumber, double dwell);
// Why the expressions cannot run on a node (too long once the time variable is replaced by a number, or
// refused by the evaluator); empty when each evaluates.
QString RampExpressionsProblem(const TRampExpressions& expressions, int nodeNumber, TRampUnit unit);

// Why a row with this time value may not follow the rows; empty when it may.
QString RampRowRefusal(const QList<TRampRow>& rows, qint64 time);
// A row as added: the time and the target's text with ".".
TRampRow MakeRampRow(qint64 time, double target);

// The stored form: each cell followed by a blank ("0 20 60 100 ").
QString RampProgramText(const QList<TRampRow>& rows);
// The rows of a stored text: pairs of a whole time value and a number ("." or ","); false with the reason
// in `message` for an odd count, a bad number or a text longer than kMaxRampProgramText.
bool ReadRampProgramText(const QString& text, QList<TRampRow>& rows, QString& message);
inline constexpr int kMaxRampProgramText = 1 << 20;

// The action nodes a ramp can be set to: for every measurement in list order, its AU nodes of AUType
// "Furnace" or "Flow" in caption order, each with its line measurement caption + " - " + node caption +
// " (" + AUType + ")".
QList<QPair<QString, TMeasurementNode*>> RampNodeLines(const TComponentObjectList* measurements);

// The number of a node's component name without its first letter ("N12" is 12); 0 when it is none.
int RampNodeNumber(const QString& nodeName);

}  // namespace tyrne
