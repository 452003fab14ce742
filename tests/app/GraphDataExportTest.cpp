// The graph data export: the file against one written by hand, under both decimal separators; the rows
// of series of different lengths and of a measurement without active nodes; text cells from files; and
// the save command's dialog, status texts and failures.
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "app/GraphCommands.h"
#include "app/GraphDataExport.h"
#include "base/FloatToStrInterceptor.h"
#include "base/FormatSettings.h"
#include "core/startup/Globals.h"
#include "graph/control/KvAxis.h"
#include "platform/TextFile.h"
#include "tests/app/GraphCommandsFixture.h"

namespace tyrne::test {
namespace {

// Checks the exported bytes against a file kept with the tests and against lines spelled out here,
// then runs the save command with a host that records its dialogs, messages and status texts. The
// export tests build nodes and series on the fixture's measurement, take GraphDataBytes and split
// it with Lines. Golden returns an empty array when its file cannot be opened, so a caller has to
// rule that out before comparing. The command tests point the global DataFolder at the temporary
// folder and must put it back afterwards.
QByteArray Golden(const char* name) {
  QFile f(QStringLiteral(TYRNE_APP_TEST_DATA "/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Splits at "\n", drops the empty piece after the last line end and takes one "\r" off each line.
// Empty lines in between stay, as they are part of the format: "a\r\n\r\nb\r\n" gives "a", "" and
// "b".
QList<QByteArray> Lines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (QByteArray& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  return lines;
}

class GraphDataExport : public GraphCommandsFixture {
 protected:
  // The measurement of the hand-written file: node 1 an IC node, nodes 2 to 12 M2 nodes, node 12 with four
  // points (so MaxIndexAll is 3); two series of three and two points, the first naming $N12.
  void BuildGoldenGraph() {
    m->Caption = "Run, cold";
    graph->SetCaption("Temperatures");
    graph->PrimaryXAxis()->SetCaption("Time / min");
    graph->PrimaryYAxis()->SetCaption(QString::fromUtf8("T / \u00b0C"));
    TMeasurementNode* n1 = AddNode("IC");
    n1->SampleArea = 0.5;
    n1->SampeThickness = 1.5e-6;
    n1->SampleDensity = 2.5;
    n1->SampleCorrect = true;
    // Ten nodes, numbers 2 to 11, so that the next one is node 12. The order of the AddNode calls
    // gives the nodes their numbers in the expressions.
    for (int k = 2; k <= 11; ++k) AddNode("M2", 1);
    AddNode("M2", 4);
    // "$N12" begins with "$N1", which is enough to name node 1 as well, so the sample values set
    // above belong in the file.
    AddSeries(graph, "Temperature", "$N12.TM", "$N12.V1", {0, 1.5, 3}, {20.5, 21.25, -0.001});
    // Has commas in the caption and the expression, which must stay, and one point less than the
    // first series, so its cells in the last rows are empty.
    AddSeries(graph, "Z, real", "$N2.V3", "IF($N2.V1>0,$N2.V1,0)", {1000, 100}, {12.5, -0.001});
  }
};

class GraphDataExportLocale : public GraphDataExport, public ::testing::WithParamInterface<char> {};

TEST_P(GraphDataExportLocale, WritesTheHandWrittenFile) {
  BuildGoldenGraph();
  // The same file is expected for "." and ",": the decimal separator in force must not change the
  // exported numbers.
  TScopedFormatSettings locale{QChar(GetParam())};
  const QByteArray expected = Golden("graph-data.csv");
  // A missing file reads as empty; this reports it as such and not as a difference in the export.
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(expected.toStdString(), GraphDataBytes(*m, *graph).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Separators, GraphDataExportLocale, ::testing::Values('.', ','));

TEST_F(GraphDataExport, PiecesJoinToTheWholeText) {
  // Large enough for the writer to hand out its text in more than one piece, which is checked
  // below.
  AddNode("M2", 30000);
  TKvPointSeries* s = AddSeries(graph, "A", "$N1.V1", "$N1.V2", {}, {});
  for (int i = 0; i < 30000; ++i) {
    s->XData()->Add(i * 0.1);
    s->YData()->Add(std::sqrt(double(i)));
  }
  QList<QByteArray> pieces;
  // Each piece is copied, because the view need not stay valid after the call.
  WriteGraphData(*m, *graph, [&](QByteArrayView p) { pieces << p.toByteArray(); });
  EXPECT_GT(pieces.size(), 1);
  EXPECT_EQ(GraphDataBytes(*m, *graph), pieces.join());
  const QList<QByteArray> lines = Lines(pieces.join());
  // The last of 30000 rows has index 29999 and X 29999 * 0.1 = 2999.9. A row starts and ends with
  // ";".
  EXPECT_EQ(";29999;2999.9;" + FloatToStrDot(std::sqrt(29999.0)).toLatin1() + ';', lines.back());
}

struct TRowCase {
  const char* name;
  int activePoints;  // points of the one node; -1: the node is not active
  std::vector<QByteArray> rows;
};

class GraphDataRows : public GraphDataExport, public ::testing::WithParamInterface<TRowCase> {};

// The rows run to the larger of the measurement's last index and the longest series; cells beyond a
// series' data stay empty.
TEST_P(GraphDataRows, RunToTheLongestData) {
  const TRowCase& c = GetParam();
  // The node gets at least five points, also when it is made inactive. If an inactive node were
  // counted, the rows would run to index 4 and not stop at 2.
  TMeasurementNode* node = AddNode("M2", std::max(c.activePoints, 5));
  if (c.activePoints < 0) node->Active = false;
  else node->SetDataCount(c.activePoints);
  AddSeries(graph, "A", "$N1.V1", "$N1.V2", {1, 2, 3}, {4, 5, 6});
  AddSeries(graph, "B", "$N1.V1", "$N1.V3", {7}, {8});
  const QList<QByteArray> lines = Lines(GraphDataBytes(*m, *graph));
  // The rows are whatever follows the header line, so a surplus row at the end fails the
  // comparison too.
  const qsizetype header = lines.indexOf(";Index;X data for A;Y data for A;X data for B;Y data for B;");
  ASSERT_GE(header, 0);
  EXPECT_EQ(QList<QByteArray>(c.rows.begin(), c.rows.end()), lines.mid(header + 1));
}

// Series A has three points and B one. A node with one point leaves the last index at 2, from A; a
// node with five raises it to 4, and rows 3 and 4 have four empty cells.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphDataRows,
    ::testing::Values(TRowCase{"NoActiveNode", -1, {";0;1;4;7;8;", ";1;2;5;;;", ";2;3;6;;;"}},
                      TRowCase{"NodeShorterThanSeries", 1, {";0;1;4;7;8;", ";1;2;5;;;", ";2;3;6;;;"}},
                      TRowCase{"NodeLongerThanSeries", 5,
                               {";0;1;4;7;8;", ";1;2;5;;;", ";2;3;6;;;", ";3;;;;;", ";4;;;;;"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphDataExport, XAndYOfUnequalLengthLeaveTheirOwnCellEmpty) {
  AddSeries(graph, "A", "x", "y", {1, 2}, {3});
  const QList<QByteArray> lines = Lines(GraphDataBytes(*m, *graph));
  // Row 1 has the second X value, 2, and an empty Y cell; the shorter list does not cut the row
  // off.
  EXPECT_EQ(";1;2;;", lines.back());
}

struct TTextCase {
  const char* name;
  QString caption;
  QByteArray line;  // the series' first description line
};

class GraphDataTexts : public GraphDataExport, public ::testing::WithParamInterface<TTextCase> {};

// Texts from files stay on their line and in their cell: ";" becomes ",", line breaks blanks; commas and
// expressions stay as they are; characters outside Windows-1252 are encoded as the text files are.
TEST_P(GraphDataTexts, StayInTheirCell) {
  const TTextCase& c = GetParam();
  // The ";" in the X expression must become "," while the comma in "1,5" stays, so the expressions
  // are tested along with the caption.
  AddSeries(graph, c.caption, "IF(a,b;c)", "1,5", {1}, {2});
  const QByteArray bytes = GraphDataBytes(*m, *graph);
  const QList<QByteArray> lines = Lines(bytes);
  const qsizetype series = lines.indexOf("Series");
  ASSERT_GE(series, 0);
  EXPECT_EQ(c.line, lines[series + 1]);
  // Read back as a text file, the caption is all there.
  EXPECT_TRUE(DecodeText(bytes).contains(QString(c.caption).replace(u';', u',').replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ')));
  // Takes the caption as written out of the expected X line, between the leading ";" and "
  // X-expression", and builds the Y line from it: ";a,b X-expression: ..." gives ";a,b
  // Y-expression: 1,5". The line between the two names the X axis.
  EXPECT_EQ(";" + c.line.mid(1, c.line.indexOf(" X-expression") - 1) + " Y-expression: 1,5", lines[series + 3]);
  // The count for one series with one point; a line break that got through from a caption would
  // raise it.
  EXPECT_EQ(14, lines.size());
}

// "\r\n" becomes one blank, not two. The micro sign is a single byte, while the characters outside
// Windows-1252 appear as their UTF-8 bytes. The literal is split after "\xb5" because the "A"
// would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphDataTexts,
    ::testing::Values(TTextCase{"Plain", "T", ";T X-expression: IF(a,b,c)"},
                      TTextCase{"Semicolon", "a;b", ";a,b X-expression: IF(a,b,c)"},
                      TTextCase{"LineBreaks", "a\r\nb\nc", ";a b c X-expression: IF(a,b,c)"},
                      TTextCase{"Latin1", QString::fromUtf8("\u00b5A"), QByteArray(";\xb5" "A X-expression: IF(a,b,c)")},
                      TTextCase{"OutsideCp1252", QString::fromUtf8("R\u03a9\U0001F600"),
                                QByteArray(";R\xce\xa9\xf0\x9f\x98\x80 X-expression: IF(a,b,c)")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphDataExport, ASeriesWithoutAxesKeepsItsLinesAndColumns) {
  TKvPointSeries* s = AddSeries(graph, "A", "x", "y", {1}, {2});
  // Without an axis the "Assigned to Axis: " line is still written, with nothing after the blank,
  // and the data columns stay.
  s->SetXAxis(nullptr);
  s->SetYAxis(nullptr);
  const QList<QByteArray> lines = Lines(GraphDataBytes(*m, *graph));
  const QList<QByteArray> expected{"Measurement", ";Run", "Graph", ";Graph 1", "", "Series", ";A X-expression: x",
                                   ";Assigned to Axis: ", ";A Y-expression: y", ";Assigned to Axis: ", "", "Data",
                                   ";Index;X data for A;Y data for A;", ";0;1;2;"};
  EXPECT_EQ(expected, lines);
}

TEST_F(GraphDataExport, AGraphWithoutSeriesHasOneEmptyLineAndOneRow) {
  // Index 0 is written even if there is neither a node nor a series, so the data part has at least
  // one row.
  const QList<QByteArray> expected{"Measurement", ";Run", "Graph", ";Graph 1", "", "Series", "", "Data", ";Index;", ";0;"};
  EXPECT_EQ(expected, Lines(GraphDataBytes(*m, *graph)));
}

TEST_F(GraphDataExport, OnlyImpedanceNodesNamedInTheExpressionsGiveSampleLines) {
  AddNode("IS");   // $N1: named through $N10
  AddNode("IC");   // $N2: not named
  for (int k = 3; k <= 9; ++k) AddNode("M2");
  AddNode("M2");   // $N10
  // Nodes are found by plain, case-sensitive text: "$N1" is contained in "$N10.V1", so node 1
  // gives its lines, but "$n2" does not match "$N2", so node 2 gives none although it is an
  // impedance node.
  AddSeries(graph, "A", "$N10.V1", "$n2.V1", {}, {});
  const QList<QByteArray> lines = Lines(GraphDataBytes(*m, *graph));
  QList<QByteArray> nodeLines;
  for (const QByteArray& l : lines)
    if (l.startsWith(";Node ")) nodeLines << l;
  EXPECT_EQ((QList<QByteArray>{";Node $N1 Sample Area : 0", ";Node $N1 Sample Thickness : 0",
                               ";Node $N1 Sample Density : 0", ";Node $N1 Corrected for dimensions : False"}),
            nodeLines);
}

// ---- the command

class SaveGraphDataCommand : public GraphDataExport {
 protected:
  void SetUp() override {
    // DataFolder is global, so the old value is kept for TearDown; later tests would otherwise
    // look in a temporary folder that is gone.
    oldDataFolder_ = DataFolder;
    DataFolder = temp.path();
    AddSeries(graph, "A", "x", "y", {1}, {2});
  }
  void TearDown() override { DataFolder = oldDataFolder_; }
  QString oldDataFolder_;
};

TEST_F(SaveGraphDataCommand, AsksForTheFileAndWritesIt) {
  const QString file = temp.file("out.csv");
  host.QueueFile(file);
  EXPECT_TRUE(SaveGraphData(*graph, host));
  ASSERT_EQ(1, host.FileDialogs.size());
  const auto& d = host.FileDialogs[0];
  EXPECT_TRUE(d.save);
  EXPECT_EQ(".csv", d.options.DefaultExt);
  EXPECT_EQ("Comma separated values|*.csv", d.options.Filter);
  EXPECT_EQ(temp.path() + "/Saved data", d.options.InitialDir);
  // The proposed name joins the captions of the measurement and the graph with "-".
  EXPECT_EQ("Run-Graph 1", d.options.FileName);
  // The empty second text clears the status line when the file is written.
  EXPECT_EQ((QStringList{"Saving data to disk", ""}), host.StatusTexts);
  EXPECT_EQ(GraphDataBytes(*m, *graph), temp.read("out.csv"));
  EXPECT_TRUE(host.Messages.isEmpty());
}

TEST_F(SaveGraphDataCommand, CancelWritesNothing) {
  host.QueueFile(std::nullopt);
  EXPECT_FALSE(SaveGraphData(*graph, host));
  // The dialog comes before the first status text, so a cancel leaves the status line alone.
  EXPECT_TRUE(host.StatusTexts.isEmpty());
  EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(SaveGraphDataCommand, AFailedWriteSaysWhy) {
  // The folder does not exist, so the file cannot be created. The message must name the file, and
  // the status line must be cleared after a failure as well.
  host.QueueFile(temp.file("missing folder/out.csv"));
  EXPECT_FALSE(SaveGraphData(*graph, host));
  ASSERT_EQ(1, host.Messages.size());
  EXPECT_TRUE(host.Messages[0].contains("out.csv")) << host.Messages[0].toStdString();
  EXPECT_EQ((QStringList{"Saving data to disk", ""}), host.StatusTexts);
}

TEST_F(SaveGraphDataCommand, AnExistingFileIsReplacedWhole) {
  // Much longer than the export, so old bytes would remain at the end if the file were overwritten
  // without being cut.
  temp.write("old.csv", QByteArray(100000, 'x'));
  host.QueueFile(temp.file("old.csv"));
  EXPECT_TRUE(SaveGraphData(*graph, host));
  EXPECT_EQ(GraphDataBytes(*m, *graph), temp.read("old.csv"));
}

// Both save commands of the graph menu propose a name from the captions that stays in the dialog's folder.
struct TSaveCommandCase {
  const char* name;
  // Both commands have this signature, so one test can run either of them.
  bool (*run)(TKvGraph2D&, IHost&);
};

class SaveCommandProposal : public SaveGraphDataCommand, public ::testing::WithParamInterface<TSaveCommandCase> {};

TEST_P(SaveCommandProposal, IsOneLineWithoutFolderSeparators) {
  // The backslash and the slash become "_" and the line break a blank: "Run\2", a line break and
  // "B", joined with "U/I", give "Run_2 B-U_I".
  m->Caption = "Run\\2\nB";
  graph->SetCaption("U/I");
  // The proposal can be read from the recorded dialog, so a cancel is enough and no file is
  // written.
  host.QueueFile(std::nullopt);
  EXPECT_FALSE(GetParam().run(*graph, host));
  ASSERT_EQ(1, host.FileDialogs.size());
  EXPECT_EQ("Run_2 B-U_I", host.FileDialogs[0].options.FileName.toStdString());
}

INSTANTIATE_TEST_SUITE_P(GraphMenu, SaveCommandProposal,
                         ::testing::Values(TSaveCommandCase{"Data", &SaveGraphData},
                                           TSaveCommandCase{"Image", &SaveGraphImage}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tyrne::test
