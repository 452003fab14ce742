// The analyser tables: answer conversions, set-up and reset sequences, the settling wait.
#include "core/engine/ImpedanceAnalysers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/FormatSettings.h"
#include "core/model/MeasurementNode.h"

namespace tyrne::test {
namespace {

using A = TImpedanceAnalyser;
// Checks the functions that tell the analysers apart, without an engine, a controller or a clock.
// One group turns an answer text into R, X and F and reports broken or non-numeric answers. The
// other turns a node and a frequency into a list of steps, commands and pauses, for the set-up and
// the reset; the Commands helper flattens such a list to texts, so one comparison covers content
// and order. Tests that set a locale do so because numbers in commands must not follow it.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ImpedanceAnswer, ConvertsEachAnalysersAnswerForm) {
  struct TCase {
    A analyser;
    const char* answer;
    double r, x, f;
  };
  // The order of the fields differs: the 1260 sends the frequency first, Novocontrol sends it
  // third with a state behind it, and the HP4192A gives it in kHz after "K", so K+0100.0000 is
  // 100000 Hz. With G and B both zero there is no finite Z, and the largest double stands in for
  // it.
  const TCase cases[] = {
      {A::Hioki, "1.2345E+03,-6.7800E+02", 1234.5, -678, 500},
      {A::Hioki, " 1.0E+02 -2.0E+01\r\n", 100, -20, 500},
      {A::Solartron1260, "+1.00000E+03,+2.50000E+02,-1.25000E+02", 250, -125, 1000},
      {A::Solartron1287, "+4.0E+01,+3.0E+00", 40, 3, 1},  // always 1 Hz
      {A::HP4192A, "NRFN+1.2340E+03,NXFN-5.6700E+02,K+0001.0000", 1234, -567, 1000},
      // Conductance 1 mS and susceptance -1 mS: Z = 1 / (G + jB) = 500 + 500j ohm.
      {A::HP4192A, "NGFN+1.0000E-03,NBFN-1.0000E-03,K+0100.0000", 500, 500, 100000},
      {A::HP4192A, "NGFN+0.0000E+00,NBFN+0.0000E+00,K+0001.0000", kMax, -kMax, 1000},
      {A::HP4192A, "NRFN+2.0000E+02,NXFN-2.0000E+02,K+0001.0000", 0, 0, 1000},  // the overflow mark
      {A::HP4192A, "NLFN+2.0000E+02,NQFN-2.0000E+02,K+0001.0000", 0, 0, 0},    // neither R nor G shown
      {A::Novocontrol, "ZRE=1.5E+03,-2.5E+02,1.0E+04,2", 1500, -250, 10000},
      {A::Novocontrol, "ZRE=1.5E+03,-2.5E+02,1.0E+04,1", 0, 0, 0},  // not finished: no values
      {A::Other, "1,2,3", 0, 0, 0},
  };
  for (const TCase& c : cases) {
    // The 500 is the frequency asked for. It shows up as F only in the Hioki rows, whose answers
    // carry none.
    const TImpedanceAnswer a = ConvertImpedanceAnswer(c.analyser, c.answer, 500);
    // The rows with zeros count as well-formed answers too, so a caller can recognise a missing
    // result only by the zero R and X.
    EXPECT_FALSE(a.Broken) << c.answer;
    EXPECT_TRUE(a.Numbers) << c.answer;
    EXPECT_DOUBLE_EQ(a.R, c.r) << c.answer;
    EXPECT_DOUBLE_EQ(a.X, c.x) << c.answer;
    EXPECT_DOUBLE_EQ(a.F, c.f) << c.answer;
  }
}

TEST(ImpedanceAnswer, MissingFieldsBreakTheAnswerAndTextsAreNoNumbers) {
  struct TCase {
    A analyser;
    const char* answer;
    // Broken means that a field is missing or the state is unreadable; numbers is false when the
    // fields are there but one of them is a text or nan. A broken answer leaves numbers true, so
    // both have to be looked at.
    bool broken, numbers;
  };
  const TCase cases[] = {
      {A::Hioki, "1.0E+03", true, true},
      {A::Hioki, "", true, true},
      {A::Solartron1260, "1,2", true, true},
      {A::Novocontrol, "ZRE=1,2,3", true, true},
      {A::Novocontrol, "ZRE=1,2,3,two", true, true},  // a state that is no whole number
      {A::HP4192A, "NRFN+1.0000E+03", true, true},
      {A::Hioki, "OVER,1.0E+00", false, false},
      {A::Solartron1260, "1000,1.0E+03,nan", false, false},
  };
  for (const TCase& c : cases) {
    const TImpedanceAnswer a = ConvertImpedanceAnswer(c.analyser, c.answer, 500);
    EXPECT_EQ(a.Broken, c.broken) << c.answer;
    EXPECT_EQ(a.Numbers, c.numbers) << c.answer;
    // Either kind of failure comes with a text that says what was wrong.
    EXPECT_FALSE(a.Problem.isEmpty()) << c.answer;
  }
}

// Writes a step without a command as "pause" and its milliseconds. The feedback texts are left out
// here and have a test of their own.
QStringList Commands(const QList<TAnalyserStep>& steps) {
  QStringList out;
  for (const TAnalyserStep& s : steps) out << (s.Command.isEmpty() ? "pause " + QString::number(s.PauseMs) : s.Command);
  return out;
}

TEST(ImpedanceSetUp, SequencesOfTheFiveAnalysers) {
  // Numbers in commands keep "." whatever the locale (the last is the Arabic separator).
  for (QChar separator : {QChar(u','), QChar(0x066B)}) {
    SCOPED_TRACE(int(separator.unicode()));
    TScopedFormatSettings locale(separator);
    TMeasurementNode n;
    n.ACVoltage = 0.5;
    n.ACCurrent = 0.002;
    n.DCBias = 1.5;
    n.DCBiasWait = 2.5;
    // Constant current makes the Hioki use ACCurrent and ":LEV CC"; the other analysers below take
    // ACVoltage in spite of it.
    n.ConstantVoltage = false;
    n.ConstantCurrent = true;
    // The DCBias of 1.5 appears nowhere, since the Hioki is sent no bias, but DCBiasWait still
    // sets the settling wait: 2.5 s gives 2500 ms.
    EXPECT_EQ(Commands(AnalyserSetUp(A::Hioki, n, 1000)),
              QStringList({"*CLS", "*CLS", "*CLS", ":LEV CC", ":LEV:CCURR 2.0000000E-03", ":FREQ 1.0000000E+03",
                           "pause 2500", "*TRG;:MEAS?"}));
    EXPECT_EQ(Commands(AnalyserSetUp(A::Solartron1260, n, 1000)),
              QStringList({"*CLS", "pause 250", "GT 0", "pause 250", "VA +5.0000000E-01", "pause 250",
                           "FR +1.0000000E+03", "pause 250", "VB +1.5000000E+00", "pause 2500", "SI"}));
    EXPECT_EQ(Commands(AnalyserSetUp(A::Solartron1287, n, 1000)), QStringList({"RU1", "pause 2500"}));
    // Three pauses in a row: the wait after switching the bias on, a fixed 250 ms, and the
    // settling wait before the trigger. The first and the last both come from DCBiasWait.
    EXPECT_EQ(Commands(AnalyserSetUp(A::Novocontrol, n, 1234.5)),
              QStringList({"ACV=0.5", "GFR=1234.5", "DCE=1", "DCV=1.5", "pause 2500", "pause 250", "pause 2500",
                           "MST"}));
    // The level has three decimals, and the frequency is in kHz with four: 1234.5 Hz becomes
    // 1.2345.
    EXPECT_EQ(Commands(AnalyserSetUp(A::HP4192A, n, 1234.5)),
              QStringList({"OL0.500EN", "pause 500", "FR1.2345EN", "pause 2500", "EX"}));
    EXPECT_TRUE(AnalyserSetUp(A::Other, n, 1000).isEmpty());

    // Without bias or constant level: no bias commands, the 1 s settling wait.
    n.DCBias = 0;
    n.DCBiasWait = 0.5;
    n.ConstantCurrent = false;
    // With neither mode on, both ":LEV" commands are missing, and 0.5 s is raised to the least
    // wait of 1000 ms.
    EXPECT_EQ(Commands(AnalyserSetUp(A::Hioki, n, 10)),
              QStringList({"*CLS", "*CLS", "*CLS", ":FREQ 1.0000000E+01", "pause 1000", "*TRG;:MEAS?"}));
    EXPECT_EQ(Commands(AnalyserSetUp(A::Novocontrol, n, 10)), QStringList({"ACV=0.5", "GFR=10", "pause 1000", "MST"}));
  }
}

// The numbers of the commands keep "." in every locale, also one whose separator is the Arabic one.
TEST(ImpedanceSetUp, NumbersHaveAPointWhateverTheLocale) {
  TMeasurementNode n;
  n.ACVoltage = 0.25;
  n.DCBias = 1.5;
  // Without a bias wait its pause drops out of the list, while the fixed 250 ms and the least
  // settling wait of 1000 ms remain.
  n.DCBiasWait = 0;
  for (const QChar separator : {QChar(u'.'), QChar(u','), QChar(u'\u066B')}) {
    SCOPED_TRACE(QString(separator).toStdString());
    TScopedFormatSettings locale(separator);
    EXPECT_EQ(Commands(AnalyserSetUp(A::Novocontrol, n, 1234.5)),
              QStringList({"ACV=0.25", "GFR=1234.5", "DCE=1", "DCV=1.5", "pause 250", "pause 1000", "MST"}));
    EXPECT_EQ(Commands(AnalyserSetUp(A::HP4192A, n, 1234.5)),
              QStringList({"OL0.250EN", "pause 500", "FR1.2345EN", "pause 1000", "EX"}));
    // The reset writes the frequency as well, so it too has to keep the point: 0.5 Hz is sent as
    // "GFR=0.5".
    EXPECT_EQ(Commands(AnalyserReset(A::Novocontrol, 0.5)), QStringList({"ACV=0", "GFR=0.5", "DCE=0", "DCV=0"}));
    EXPECT_EQ(Commands(AnalyserReset(A::HP4192A, 50)), QStringList({"OL0.000EN", "pause 500"}));
  }
}

// The set-up names the first node value it uses that is no finite number; values it does not use (the
// level of the other mode, a bias the analyser takes none of) are not looked at.
TEST(ImpedanceSetUp, NamesAValueItUsesThatIsNoFiniteNumber) {
  struct TCase {
    A analyser;
    bool constantCurrent;
    const char* field;
    double value;
    const char* notFinite;
  } cases[] = {
      {A::Hioki, false, "ACVoltage", kInf, "ACVoltage = INF"},
      {A::Hioki, false, "ACCurrent", kNaN, ""},
      {A::Hioki, true, "ACCurrent", -kInf, "ACCurrent = -INF"},
      {A::Hioki, true, "ACVoltage", kNaN, ""},
      {A::Hioki, false, "DCBias", kNaN, ""},
      {A::Hioki, false, "DCBiasWait", kInf, "DCBiasWait = INF"},
      {A::Solartron1260, false, "ACVoltage", kNaN, "ACVoltage = NAN"},
      {A::Solartron1260, false, "DCBias", kNaN, "DCBias = NAN"},
      {A::Solartron1260, false, "DCBiasWait", -kInf, "DCBiasWait = -INF"},
      {A::Solartron1260, false, "ACCurrent", kNaN, ""},
      {A::Solartron1287, false, "ACVoltage", kNaN, ""},
      {A::Solartron1287, false, "DCBias", kInf, ""},
      {A::Solartron1287, false, "DCBiasWait", kNaN, "DCBiasWait = NAN"},
      {A::Novocontrol, false, "ACVoltage", -kInf, "ACVoltage = -INF"},
      {A::Novocontrol, false, "DCBias", kInf, "DCBias = INF"},
      {A::Novocontrol, false, "DCBiasWait", kNaN, "DCBiasWait = NAN"},
      {A::Novocontrol, false, "ACCurrent", kInf, ""},
      {A::HP4192A, false, "ACVoltage", kNaN, "ACVoltage = NAN"},
      {A::HP4192A, false, "DCBias", kNaN, ""},
      {A::Other, false, "ACVoltage", kNaN, ""},
      {A::Other, false, "DCBiasWait", kNaN, ""},
      {A::Hioki, false, "ACVoltage", 0.25, ""},
  };
  for (const TCase& c : cases) {
    // A new node with finite values for each case, so the one field set below is the only possible
    // cause of a report.
    TMeasurementNode n;
    n.ACVoltage = 0.5;
    n.ACCurrent = 0.002;
    n.DCBias = 1.5;
    n.DCBiasWait = 2.5;
    n.ConstantVoltage = !c.constantCurrent;
    n.ConstantCurrent = c.constantCurrent;
    // Comes after the defaults, which would otherwise overwrite the value under test.
    ASSERT_TRUE(n.setProperty(c.field, c.value)) << c.field;
    QString notFinite;
    // Only the text handed back through the last argument matters here; it stays empty when the
    // values used are finite. An infinity keeps its sign in the text, as in "-INF".
    AnalyserSetUp(c.analyser, n, 1000, &notFinite);
    EXPECT_EQ(notFinite.toStdString(), c.notFinite) << int(c.analyser) << " " << c.field << " " << c.value;
  }
}

TEST(ImpedanceSetUp, FeedbackLinesOfSolartronAndHP) {
  TMeasurementNode n;
  QStringList lines;
  for (const TAnalyserStep& s : AnalyserSetUp(A::Solartron1260, n, 100))
    if (!s.Feedback.isEmpty()) lines << s.Feedback;
  // The node's defaults are 0.1 V and no bias, so there is no "VB" line. Of the three kinds of
  // step, pauses give no feedback and "*CLS" is shown without an arrow.
  EXPECT_EQ(lines, QStringList({"*CLS", "->GT 0", "->VA +1.0000000E-01", "->FR +1.0000000E+02", "->SI"}));
  lines.clear();
  for (const TAnalyserStep& s : AnalyserSetUp(A::HP4192A, n, 100))
    if (!s.Feedback.isEmpty()) lines << s.Feedback;
  // 100 Hz is 0.1000 in the kHz of this analyser.
  EXPECT_EQ(lines, QStringList({"Sent: OL0.100EN", "Sent: FR0.1000EN", "Sent: EX"}));
}

TEST(ImpedanceReset, OutputsBackToZero) {
  EXPECT_EQ(Commands(AnalyserReset(A::Hioki, 50)),
            QStringList({"*CLS", ":LEV CV", ":LEV:CVOLT 0.0000000E+00", ":LEV CC", ":LEV:CCURR 0.0000000E+00"}));
  EXPECT_EQ(Commands(AnalyserReset(A::Solartron1260, 50)), QStringList({"VB 0.0000000E+00"}));
  // The only one of these resets that uses the frequency passed in.
  EXPECT_EQ(Commands(AnalyserReset(A::Novocontrol, 50)), QStringList({"ACV=0", "GFR=50", "DCE=0", "DCV=0"}));
  EXPECT_EQ(Commands(AnalyserReset(A::HP4192A, 50)), QStringList({"OL0.000EN", "pause 500"}));
  EXPECT_TRUE(AnalyserReset(A::Solartron1287, 50).isEmpty());
  // These go out after a reading's result and before the reset, so the bias is already off when
  // the reset starts.
  EXPECT_EQ(AnalyserAfterResult(A::Novocontrol), QStringList({"DCE=0", "DCV=0"}));
  EXPECT_EQ(AnalyserAfterResult(A::Solartron1260), QStringList({"VB 0"}));
}

TEST(ImpedanceSetUp, SettlingWaitAndPollPauses) {
  // The wait is DCBiasWait in milliseconds, but at least 1000; NaN falls back to that least wait
  // too.
  EXPECT_EQ(SettlingWaitMs(0), 1000);
  EXPECT_EQ(SettlingWaitMs(1), 1000);
  EXPECT_EQ(SettlingWaitMs(1.0005), 1000);  // 1000.5 ms, halves to even
  EXPECT_EQ(SettlingWaitMs(3.25), 3250);
  EXPECT_EQ(SettlingWaitMs(std::nan("")), 1000);
  EXPECT_EQ(AnalyserPollPauseMs(A::Hioki), 250);
  EXPECT_EQ(AnalyserPollPauseMs(A::HP4192A), 1000);
  EXPECT_EQ(AnalyserPollPauseMs(A::Other), 0);
  EXPECT_EQ(ImpedanceAnalyserOf("NovocontrolAlphaAT"), A::Novocontrol);
  // Names are matched with their case, so the lower-case form is an unknown analyser, for which
  // the set-up is empty.
  EXPECT_EQ(ImpedanceAnalyserOf("hp4192a"), A::Other);
}

}  // namespace
}  // namespace tyrne::test
