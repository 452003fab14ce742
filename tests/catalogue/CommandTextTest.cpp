/*
 * Pins how an instrument's command text is read: splitting into command and pause steps, filling
 * in the $GPIB1 placeholder, and taking a "path|<type>|value" line apart. The step tests pass the
 * parsed list through Steps, so one string comparison covers the order, kind and content of the
 * steps. The tables hold the grammar's edge cases, so a change in parsing shows up as a changed
 * row.
 */
#include "instruments/catalogue/CommandText.h"

#include <gtest/gtest.h>

namespace tyrne {
namespace {

// Steps written as one text: "P<ms>" for a pause, "C<line>" for a command.
QString Steps(const QString& text) {
  QStringList out;
  for (const TCommandStep& step : TCommandText::Parse(text))
    out << (step.Kind == TCommandStep::TKind::Pause ? "P" + QString::number(step.PauseMs) : "C" + step.Line);
  return out.join('|');
}

TEST(CommandText, LinesRemarksAndPauses) {
  // CR LF, a lone CR and a lone LF each end a line, and empty lines give no step. A remark is cut
  // at its first "//" together with the blanks before it. A pause whose number is negative,
  // fractional, not a number or above 2147483647 remains a pause, of 0 ms, and does not turn into
  // a command.
  struct TCase {
    const char* text;
    const char* steps;
  } cases[] = {
      {"*RST\r\n:INIT", "C*RST|C:INIT"},
      {"A\rB\nC\r\n\r\nD", "CA|CB|CC|CD"},
      {"  :MEAS? // read it \t", "C:MEAS?"},
      {"// only a remark\n:X", "C:X"},
      {":CONF  ", "C:CONF  "},  // no remark: trailing blanks stay
      {"\t:A // x // y", "C:A"},
      {"#SLEEP 250", "P250"},
      {"*sleep 40", "P40"},
      {"#Sleep 1.5", "P0"},
      {"#SLEEP abc", "P0"},
      {"#SLEEP -500", "P0"},
      {"#SLEEP 99999999999", "P0"},
      {"#SLEEP 9999999", "P9999999"},
      {"#SLEEP 2147483647", "P2147483647"},  // the longest: 32 bits
      {"#SLEEP 2147483648", "P0"},
      {"#SLEEP 20 // wait", "P20"},
      {"#SLEEP", "C#SLEEP"},  // no blank: a command
      {"", ""},
      {"\r\n\r\n", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(Steps(c.text), c.steps) << c.text;
}

// A pause number is read whole: a control character inside it makes it no number, where a C-string
// conversion would stop there and pause for the digits before it.
TEST(CommandText, PauseNumberIsReadWhole) {
  // Joined in as a QChar, because a QString made from a char literal ends at the first NUL. The
  // "\x01" "5" row below is split in two since a hex escape takes in every hex digit that follows:
  // "\x015" would be one character.
  const QChar nul(0);
  struct TCase {
    QString text;
    const char* steps;
  } cases[] = {
      {QString("#SLEEP 9") + nul + "12", "P0"},
      {QString("#SLEEP 9") + nul, "P0"},
      {QString("#SLEEP ") + nul + "9", "P0"},
      {"#SLEEP 9\x01" "5", "P0"},
      {"#SLEEP 9 5", "P0"},
      {"#SLEEP 0x10", "P0"},
      {"#SLEEP  75 \t", "P75"},  // blanks around the number were always allowed
      {"#SLEEP +30", "P30"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Steps(c.text), c.steps) << c.text.toStdString();
}

TEST(CommandText, PlaceholderReplacedAsWrittenOnly) {
  EXPECT_EQ(TCommandText::ReplaceGPIB1(":SOUR:VOLT $GPIB1;:X $GPIB1", "1.50"), ":SOUR:VOLT 1.50;:X 1.50");
  EXPECT_EQ(TCommandText::ReplaceGPIB1(":SOUR:VOLT $gpib1", "1.50"), ":SOUR:VOLT $gpib1");
}

TEST(CommandText, ZiLines) {
  // Three or four fields make a valid line, two or five do not. The path comes back trimmed and in
  // upper case, and the type matches in either case.
  struct TCase {
    const char* line;
    bool valid;
    const char* path;
    TZiCommandLine::TType type;
    bool numberOk;
    double value;
  } cases[] = {
      {"/dev1/imps/0/freq|<DOUBLE>|1,5e+3", true, "/DEV1/IMPS/0/FREQ", TZiCommandLine::TType::Double, true, 1500},
      {"/dev1/imps/0/freq|<double>|1.5E3|remark", true, "/DEV1/IMPS/0/FREQ", TZiCommandLine::TType::Double, true,
       1500},
      {" /dev1/x | <INTEGER> | 7 ", true, "/DEV1/X", TZiCommandLine::TType::Integer, true, 7},
      {"/dev1/x|<INTEGER>|7.5", true, "/DEV1/X", TZiCommandLine::TType::Integer, false, 0},
      {"/dev1/x|<DOUBLE>|abc", true, "/DEV1/X", TZiCommandLine::TType::Double, false, 0},
      // No finite number: never sent as an amplitude, range or frequency.
      {"/dev1/x|<DOUBLE>|nan", true, "/DEV1/X", TZiCommandLine::TType::Double, false, 0},
      {"/dev1/x|<DOUBLE>|inf|largest", true, "/DEV1/X", TZiCommandLine::TType::Double, false, 0},
      {"/dev1/x|<DOUBLE>|-Inf", true, "/DEV1/X", TZiCommandLine::TType::Double, false, 0},
      {"/dev1/x|<DOUBLE>|1e400", true, "/DEV1/X", TZiCommandLine::TType::Double, false, 0},
      {"/dev1/x|<DOUBLE>|_freq_", true, "/DEV1/X", TZiCommandLine::TType::Double, true, 1234.5},
      {"/dev1/x|<STRING>|a", true, "/DEV1/X", TZiCommandLine::TType::Other, false, 0},
      {"/dev1/x|<DOUBLE>", false, "", TZiCommandLine::TType::Other, false, 0},
      {"a|b|c|d|e", false, "", TZiCommandLine::TType::Other, false, 0},
  };
  for (const TCase& c : cases) {
    // The second argument is the text put in for _freq_, here with a decimal comma: "1234,5" must
    // come out as 1234.5.
    const TZiCommandLine z = TZiCommandLine::Parse(c.line, "1234,5");
    EXPECT_EQ(z.Valid, c.valid) << c.line;
    if (!c.valid) continue;
    EXPECT_EQ(z.Path, c.path) << c.line;
    EXPECT_EQ(z.Type, c.type) << c.line;
    EXPECT_EQ(z.NumberOk, c.numberOk) << c.line;
    // Without a usable number the table's 0 is only a filler, so the value is not compared.
    if (!c.numberOk) continue;
    if (c.type == TZiCommandLine::TType::Integer) EXPECT_EQ(z.IntValue, std::int64_t(c.value)) << c.line;
    else EXPECT_DOUBLE_EQ(z.DoubleValue, c.value) << c.line;
  }
}

}  // namespace
}  // namespace tyrne
