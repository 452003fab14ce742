#pragma once
// The grammar of the command texts sent to instruments (GPIB through a controller, LAN, the analyser
// library). One parser serves every sender: a text becomes a list of steps, pauses and command lines,
// that the sender then carries out in order.
#include <QList>
#include <QString>
#include <cstdint>

namespace tyrne {

struct TCommandStep {
  enum class TKind { Pause, Command };
  TKind Kind = TKind::Command;
  QString Line;            // the command line ("$GPIB1" not yet replaced)
  std::int64_t PauseMs = 0;  // Pause: milliseconds, 0 .. 2^31 - 1
};

class TCommandText {
 public:
  // Lines end at CR LF, CR or LF. A "//" starts a remark: the part before it is trimmed of blanks and
  // control characters (a line without "//" stays as written). "#SLEEP n" / "*SLEEP n" (any case) pause
  // n ms (0 when n, blanks around it aside, is no whole number, negative or too big for 32 bits). Empty
  // lines are skipped.
  static QList<TCommandStep> Parse(const QString& text);
  // Every "$GPIB1" (as written) replaced by the value text.
  static QString ReplaceGPIB1(const QString& line, const QString& value);
};

// One line of an analyser text: "node path|<TYPE>|value|comment".
struct TZiCommandLine {
  enum class TType { Other, Integer, Double };
  bool Valid = false;  // 3 or 4 fields
  QString Upper;       // the whole line upper-cased
  QString Path;
  QString TypeText;
  QString Value;       // "," made "." and "_FREQ_" replaced
  TType Type = TType::Other;
  bool NumberOk = false;  // the value is a (finite) number of its type
  std::int64_t IntValue = 0;
  double DoubleValue = 0;

  // frequencyText: the current frequency in the locale's form (its "," become ".").
  static TZiCommandLine Parse(const QString& line, const QString& frequencyText);
};

}  // namespace tyrne
