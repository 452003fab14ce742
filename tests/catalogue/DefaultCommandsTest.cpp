/*
 * Compares the built-in command scripts, chosen by device identifier, node type and field 1 to 3,
 * with texts kept in a golden file. Golden reads that file once and stores each text under the
 * string Key builds; the tests then ask DefaultCommands for the same combination. Further tests
 * cover combinations without a script, line order and the node path in the analyser's lines. The
 * last one runs the scripts through the command-text parser, so that the two stay in step.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QStringList>

#include "instruments/catalogue/CommandText.h"
#include "instruments/catalogue/DefaultCommands.h"
#include "instruments/catalogue/Device.h"

namespace tyrne {
namespace {

const QString kHeader =
    "// This line is a comment line. Nothing after // on any line will get sent to the instrument.\r\n";
const QStringList kNodeTypes = {"M2", "M4", "MV", "MC", "IC", "IS", "GF"};

// The default node path must stay the one in the golden texts, since the analyser's lines contain
// it; the parsing test below expects /DEV5678 too.
TDevice Device(const QString& id, const QString& nodePath = "/DEV5678") {
  TDevice d;
  d.IDString = id;
  d.ZNodePath = nodePath;
  return d;
}

// Key(1, "K2000", "M2") gives "1 K2000 M2". The two-argument arg fills both places in one pass, so
// a "%" in the identifier is not taken for a place marker.
QString Key(int field, const QString& id, const QString& nodeType) {
  return QString("%1 %2 %3").arg(field).arg(id, nodeType);
}

// The golden texts by Key, and every identifier that has one.
struct TGolden {
  QMap<QString, QString> Texts;
  QStringList Ids;
};

const TGolden& Golden() {
  // Read on the first call and shared by the tests after that. If the file cannot be opened the
  // failure is recorded and the result stays empty.
  static const TGolden golden = [] {
    TGolden g;
    QFile file(QStringLiteral(TYRNE_CATALOGUE_TEST_DATA "/default-commands.golden"));
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "golden file missing";
    QStringList keys;
    for (const QString& line : QString::fromLatin1(file.readAll()).split('\n')) {
      // A heading holds the field, the identifier and one or more node types that share the text
      // below it: "=== 1 X M2 MV" makes the following lines count for both "1 X M2" and "1 X MV".
      // Words are split at single blanks, so an identifier here cannot contain one.
      if (line.startsWith("=== ")) {
        const QStringList words = line.mid(4).split(' ');
        keys.clear();
        for (qsizetype i = 2; i < words.size(); ++i) keys << Key(words[0].toInt(), words[1], words[i]);
        if (!g.Ids.contains(words[1])) g.Ids << words[1];
      } else if (!keys.isEmpty() && !line.isEmpty()) {
        // The "$" closing each script line keeps trailing blanks visible and is cut off again. An
        // empty script line is written as "$" alone; a truly empty line in the file is skipped.
        if (!line.endsWith('$')) ADD_FAILURE() << "golden line without its end mark: " << line.toStdString();
        for (const QString& key : keys) g.Texts[key] += line.chopped(1) + "\r\n";
      }
    }
    return g;
  }();
  return golden;
}

TEST(DefaultCommands, EveryIdentifierNodeTypeAndFieldGivesItsGoldenText) {
  const TGolden& golden = Golden();
  // Stops here when the file is missing or cut short, as the loops below would otherwise check
  // nothing or too little.
  ASSERT_EQ(golden.Ids.size(), 21);
  for (const QString& id : golden.Ids)
    for (int field = 1; field <= 3; ++field)
      for (const QString& type : kNodeTypes) {
        const QString key = Key(field, id, type);
        SCOPED_TRACE(key.toStdString());
        // A key absent from the file yields an empty text, so combinations without a golden script
        // must give an empty script too.
        EXPECT_EQ(DefaultCommands(Device(id), type, field).toStdString(), golden.Texts.value(key).toStdString());
      }
}

TEST(DefaultCommands, NoScriptGivesEmptyText) {
  struct Case {
    const char* id;
    const char* type;
    int field;
  };
  const Case cases[] = {
      {"HP4339B", "M4", 1},      // its only lines are for M2
      {"HP4339B", "m2", 1},      // node types match exactly
      {"k2000", "M2", 1},        // identifiers match exactly
      {"K2000 ", "M2", 1},
      {"K2000", "M2", 2},        // no during-point script
      {"K2000", "M2", 0},        // fields other than 1..3
      {"K2000", "M2", 4},
      {"K2000", "M2", -1},
      {"Unknown", "M2", 1},
      {"", "", 1},
      {"B2901BL(SMU);B2910BL(SMU)", "MV", 1},
      {"Hioki_3522-50", "M2", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.type + " " + std::to_string(c.field));
    EXPECT_TRUE(DefaultCommands(Device(c.id), c.type, c.field).isEmpty());
  }
  EXPECT_TRUE(DefaultCommands(TDevice(), "M2", 1).isEmpty());
}

TEST(DefaultCommands, HeaderLineThenLinesInBlockOrder) {
  const QString text = DefaultCommands(Device("K2000"), "MV", 1);
  ASSERT_TRUE(text.startsWith(kHeader));
  // The searched texts include the line breaks on both sides, so only a whole line with its exact
  // padding matches.
  const qsizetype sleep = text.indexOf(
      "\r\n#SLEEP 1000                         // Allow 1000ms for settling before measurement\r\n");
  const qsizetype function = text.indexOf("\r\nFUNC 'VOLT:DC'                    // Set mode to DC Voltage\r\n");
  ASSERT_GE(sleep, 0);
  // indexOf gives -1 for a missing line, so being greater than a found position also proves that
  // the second line exists.
  EXPECT_GT(function, sleep);
  EXPECT_FALSE(text.contains("FUNC 'RES'                        //"));  // the M2 line
  EXPECT_TRUE(text.endsWith("with :FETC? not with :MEAS?\r\n"));
}

// The analyser's scripts follow the device's own node path, before and after the point alike.
TEST(DefaultCommands, AnalyserLinesStartWithTheDeviceNodePath) {
  // The identifier drops the device number, "mf-dev" from "mf-dev4321", so the number can reach
  // the script only through the node path.
  const TDevice device = TDevice::Create("Imp.Spectrometer mf-dev4321 localhost 8004 API");
  ASSERT_EQ(device.IDString, "mf-dev");
  for (int field : {1, 3}) {
    const QString text = DefaultCommands(device, "IC", field);
    SCOPED_TRACE(field);
    EXPECT_FALSE(text.contains("DEV1234"));
    int pathLines = 0;
    for (const TCommandStep& step : TCommandText::Parse(text))
      if (step.Kind == TCommandStep::TKind::Command) {
        EXPECT_TRUE(step.Line.startsWith("/DEV4321/IMPS/0/", Qt::CaseInsensitive)) << step.Line.toStdString();
        ++pathLines;
      }
    // The counts keep the prefix check from passing on a script without commands.
    EXPECT_EQ(pathLines, field == 1 ? 12 : 2);
  }
  const QString after = DefaultCommands(Device("mf-dev", "/DEV1234"), "IS", 3);
  EXPECT_TRUE(after.contains("\r\n/DEV1234/imps/0/enable          |<Integer>| 0     | Toggle measurement off\r\n"));
}

TEST(DefaultCommands, ElementFormatCommandIsSpelledRight) {
  const QString text = DefaultCommands(Device("KSB2985B(Electrometer)"), "MC", 1);
  EXPECT_TRUE(text.contains(
      "\r\n:FORM:ELEM:SOUR VOLT,CURR,SOUR  // Eliminate some unwanted return data to avoid too long returns string\r\n"));
  // Looks through the golden texts as well, because a misspelling present in both script and file
  // would pass the comparison.
  for (const QString& script : Golden().Texts) EXPECT_FALSE(script.contains("FOMR"));
}

// Every script reads back through the command-text grammar: pauses are real pauses, no line starts an
// unknown directive, the analyser's lines are valid typed values and the other instruments' lines hold
// no analyser fields (every "|" of theirs sits in a remark).
TEST(DefaultCommands, EveryScriptParsesAsCommandText) {
  const TGolden& golden = Golden();
  int analyserLines = 0;
  for (const QString& id : golden.Ids)
    for (int field = 1; field <= 3; ++field)
      for (const QString& type : kNodeTypes) {
        const QString text = DefaultCommands(Device(id), type, field);
        // Which combinations are empty is already settled by the golden comparison.
        if (text.isEmpty()) continue;
        SCOPED_TRACE(Key(field, id, type).toStdString());
        const QList<TCommandStep> steps = TCommandText::Parse(text);
        for (const TCommandStep& step : steps) {
          const std::string line = step.Line.toStdString();
          if (step.Kind == TCommandStep::TKind::Pause) {
            EXPECT_GT(step.PauseMs, 0) << line;
            continue;
          }
          EXPECT_FALSE(step.Line.startsWith('#')) << line;
          EXPECT_FALSE(step.Line.toUpper().startsWith("*SLEEP")) << line;
          if (id != u"mf-dev") {
            EXPECT_FALSE(step.Line.contains('|')) << line;
            EXPECT_FALSE(step.Line.contains("_FREQ_")) << line;
            continue;
          }
          // Parsed with a sample frequency, so a line with the _freq_ placeholder also ends up
          // with a finite number.
          const TZiCommandLine zi = TZiCommandLine::Parse(step.Line, "1234,5");
          EXPECT_TRUE(zi.Valid) << line;
          EXPECT_NE(zi.Type, TZiCommandLine::TType::Other) << line;
          EXPECT_TRUE(zi.NumberOk) << line;
          EXPECT_TRUE(zi.Path.startsWith("/DEV5678/IMPS/0/")) << line;
          ++analyserLines;
        }
      }
  // 7 node types with 14 lines each make 98; a smaller count would mean that scripts were skipped
  // as empty.
  EXPECT_EQ(analyserLines, 7 * (12 + 2));  // every node type, before and after the point
}

}  // namespace
}  // namespace tyrne
