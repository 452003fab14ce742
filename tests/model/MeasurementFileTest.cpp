#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "base/ComponentObjectList.h"
#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "core/model/GraphStore.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGraphChildren.h"
#include "graph/control/KvZoomSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvBarSeries.h"
#include "graph/series/KvLegend.h"
#include "graph/series/KvPointSeries.h"
#include "platform/ComponentStreaming.h"
#include "platform/TextFile.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"
#include "tests/model/ModelTestSupport.h"

namespace tyrne {
namespace {

const QString kNodesFailed =
    "Loading nodes from the measurement file failed. The file may be corrupt, or is incompatible (newer?) version "
    "than the Tyrne trying to open it.";
const QString kGraphsFailed =
    "Loading graphs from the measurement file failed. The file may be corrupt, or is incompatible (newer?) version "
    "than the Tyrne trying to open it.";
const QString kOpenFailed = "Opening measurement failed. Possibly an old file format";

const QString kGraphText = test::FilledGraphText();

QString GoldenFile(const char* name) { return QStringLiteral(TYRNE_MODEL_TEST_DATA "/") + name; }

std::unique_ptr<TMeasurement> MakeMeasurement() { return test::MakeFilledMeasurement(); }

class MeasurementFile : public ::testing::Test {
 protected:
  test::TempFolder folder_;
  test::TRecordingHost host_;
};

class MeasurementFileBySeparator : public MeasurementFile, public ::testing::WithParamInterface<char> {};

TEST_P(MeasurementFileBySeparator, SaveAndLoadGiveTheMeasurementBack) {
  TScopedFormatSettings fs{QChar(GetParam())};
  auto m = MakeMeasurement();
  const QString path = folder_.file("oven.mea");
  ASSERT_TRUE(m->Save(path, &host_));
  EXPECT_EQ(path, m->FileLocation);
  EXPECT_EQ(1, m->SaveCount);
  EXPECT_EQ(6, m->AmountOfData);
  auto loaded = LoadMeasurementFile(path, &host_);
  ASSERT_TRUE(loaded) << host_.Messages.join("\n").toStdString();
  EXPECT_TRUE(host_.Messages.isEmpty());
  EXPECT_EQ("RHPUDYDEPGBHSCDOJIOW", loaded->Name());
  EXPECT_EQ(path, loaded->FileLocation);
  EXPECT_EQ(m->GraphsListName, loaded->Graphs()->Name());
  // The graph's texts keep their quotes, "!" and escapes.
  test::ExpectSameMeasurement(*m, *loaded);
  const auto* graph = qobject_cast<TKvGraph2D*>(loaded->Graphs()->Items(0));
  ASSERT_TRUE(graph);
  EXPECT_EQ("It's \"hot\" and dry!", graph->Caption());
  EXPECT_EQ("@#1 \r@", graph->Hint);
  EXPECT_EQ(20, graph->Name().size());
  EXPECT_EQ(loaded.get(), graph->Context());
  EXPECT_EQ("*RST\r\n*CLS\r\n:SENS:FUNC 'FRES'\r\n*IDN?", loaded->Node(0)->GPIBBeforePoint);
  EXPECT_EQ("Extract nodes from data 100 %", host_.LoadingProgress.value(1));
  EXPECT_EQ("Extract graphs from data 100 %", host_.LoadingProgress.value(2));

  // A saved file saves again as it was read.
  const QString again = folder_.file("again.mea");
  ASSERT_TRUE(loaded->Save(again, &host_));
  auto reloaded = LoadMeasurementFile(again, &host_);
  ASSERT_TRUE(reloaded);
  test::ExpectSameMeasurement(*loaded, *reloaded);
}

INSTANTIATE_TEST_SUITE_P(Separators, MeasurementFileBySeparator, ::testing::Values('.', ','));

TEST_F(MeasurementFile, FileForm) {
  auto m = MakeMeasurement();
  m->Template = false;
  const QString path = folder_.file("form.mea");
  ASSERT_TRUE(m->Save(path, &host_));
  const QString text = QString::fromLatin1(folder_.read("form.mea"));
  EXPECT_TRUE(text.startsWith("object RHPUDYDEPGBHSCDOJIOW: TMeasurement\r\n"));
  EXPECT_TRUE(text.endsWith("\r\nend\r\n"));
  const char* const kInOrder[] = {
      "  Caption = 'Oven ''A'' '#176'C'\r\n", "  Active = False\r\n",   "  DeviceSetup = '3735928559'\r\n",
      "  GraphsListName = '",                   "  NodeIDCounter = 5\r\n", "  SerieIDCounter = 0\r\n",
      "  FrequencyLimit = 2.5",                 "  ImpTimeout = 0.0",      "  LastMeasured = 45000.123456789",
      "  AmountOfData = 6\r\n",                 "  NodesAsString = ",     "  GraphsAsString = ",
      "  StartCondition = '$N1.V1 > 3'\r\n",   "  SampleThickness = 0.0015", "  SaveCount = 1\r\n",
      "  Template = False\r\n",
  };
  qsizetype at = 0;
  for (const char* line : kInOrder) {
    const qsizetype found = text.indexOf(QString::fromLatin1(line), at);
    EXPECT_GE(found, at) << line << text.left(400).toStdString();
    if (found >= 0) at = found;
  }
  EXPECT_FALSE(text.contains("SampleArea"));  // 0, as at creation
  EXPECT_FALSE(text.contains("FileLocation"));
  // The node texts went straight into the file. Joined, they hold one "*"; graph texts hold no single quote.
  EXPECT_TRUE(m->NodesAsString.isEmpty());
  m->MakeNodesAsString();
  EXPECT_EQ(1, m->NodesAsString.count('*'));
  EXPECT_TRUE(m->NodesAsString.startsWith("object N1: TMeasurementNode"));
  EXPECT_FALSE(m->GraphsAsString.contains('\''));
  EXPECT_TRUE(m->GraphsAsString.startsWith("[GraphSettings]\r\nName="));
}

TEST_F(MeasurementFile, EmptyMeasurement) {
  TMeasurement m;
  m.SetName("ABCDEFGHIJKLMNOPQRST");
  const QString path = folder_.file("empty.mea");
  ASSERT_TRUE(m.Save(path, &host_));
  EXPECT_EQ("", m.NodesAsString);
  EXPECT_EQ("", m.GraphsAsString);
  EXPECT_EQ(0, m.AmountOfData);
  auto loaded = LoadMeasurementFile(path, &host_);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(0, loaded->NodeCount());
  EXPECT_EQ(0, loaded->Graphs()->Count());
}

TEST_F(MeasurementFile, EverySaveNamesTheGraphListAnew) {
  auto m = MakeMeasurement();
  const QString path = folder_.file("twice.mea");
  ASSERT_TRUE(m->Save(path, &host_));
  const QString first = m->GraphsListName;
  ASSERT_TRUE(m->Save(path, &host_));
  EXPECT_NE(first, m->GraphsListName);
  EXPECT_EQ(m->GraphsListName, m->Graphs()->Name());
  EXPECT_EQ(2, m->SaveCount);
  auto loaded = LoadMeasurementFile(path, &host_);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(m->GraphsListName, loaded->GraphsListName);
  EXPECT_EQ(m->GraphsListName, loaded->Graphs()->Name());
}

// The count a save raises wraps at the end of the 32-bit number the file stores, as a hand-edited or very
// old file may hold it.
TEST_F(MeasurementFile, TheSaveCountWrapsAtTheEndOfItsRange) {
  auto m = MakeMeasurement();
  m->SaveCount = std::numeric_limits<int>::max();
  const QString path = folder_.file("wrap.mea");
  ASSERT_TRUE(m->Save(path, &host_));
  EXPECT_EQ(std::numeric_limits<int>::min(), m->SaveCount);
  auto loaded = LoadMeasurementFile(path, &host_);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(std::numeric_limits<int>::min(), loaded->SaveCount);
  m->StepSaveCount(-1);
  EXPECT_EQ(std::numeric_limits<int>::max(), m->SaveCount);
}

TEST_F(MeasurementFile, SaveNeedsANameAndAFile) {
  TMeasurement unnamed;
  EXPECT_FALSE(unnamed.Save(folder_.file("x.mea"), &host_));
  auto m = MakeMeasurement();
  EXPECT_FALSE(m->Save("", &host_));
  EXPECT_EQ(0, unnamed.SaveCount + m->SaveCount);
  EXPECT_FALSE(QFile::exists(folder_.file("x.mea")));
  EXPECT_TRUE(host_.Messages.isEmpty());
}

// Hand-written: a file of an older version, with unmarked "*RST" and "*CLS", the "#####" markers, quotes
// inside node texts and nodes named by a Name line; and one of the current version with its markers.
TEST_F(MeasurementFile, ReadsOlderMarkers) {
  for (char sep : {'.', ','}) {
    TScopedFormatSettings fs{QChar(sep)};
    auto m = LoadMeasurementFile(GoldenFile("older-markers.mea"), &host_);
    ASSERT_TRUE(m) << host_.Messages.join("\n").toStdString();
    EXPECT_EQ("RHPUDYDEPGBHSCDOJIOW", m->Name());
    EXPECT_EQ("Old furnace run", m->Caption);
    EXPECT_EQ(5.0, m->FrequencyLimit);
    EXPECT_EQ(15.0, m->ImpTimeout);
    EXPECT_EQ(41192.68600215277, m->LastMeasured);
    EXPECT_EQ(41, m->SaveCount);
    EXPECT_EQ("QWERTYUIOPASDFGHJKLZ", m->Graphs()->Name());
    ASSERT_EQ(2, m->NodeCount());
    const TMeasurementNode* n1 = m->Node(0);
    EXPECT_EQ("N1", n1->Name());
    EXPECT_EQ("Sample \"A\"", n1->Caption);
    EXPECT_EQ("*RST\r\n*CLS\r\n*IDN?", n1->GPIBBeforePoint);
    EXPECT_TRUE(n1->Active);
    ASSERT_EQ(2, n1->DataCount());
    EXPECT_EQ(41192.4952388542, n1->GetData(0).Time);
    EXPECT_EQ(10955.6222, n1->GetData(0).Value1);
    EXPECT_EQ(41192.5, n1->GetData(1).Time);
    EXPECT_TRUE(std::isnan(n1->GetData(1).Value3));
    const TMeasurementNode* n2 = m->Node(1);
    EXPECT_EQ("N2", n2->Name());
    EXPECT_EQ("Oven", n2->Caption);
    EXPECT_EQ("$N1.V1 \" 0", n2->StopExpression);
    EXPECT_EQ(12.25, n2->GetData(0).Value3);
    EXPECT_EQ(m.get(), n2->Measurement());
    ASSERT_EQ(2, m->Graphs()->Count());
    // Older files wrote a single quote as a double one.
    const auto* graph = qobject_cast<TKvGraph2D*>(m->Graphs()->Items(0));
    ASSERT_TRUE(graph);
    EXPECT_EQ("It's hot", graph->Caption());
    EXPECT_EQ(0x00000039u, graph->DataAreaColor());
    EXPECT_EQ(20, graph->Name().size());
    EXPECT_EQ(20, m->Graphs()->Items(1)->Name().size());
  }
}

TEST_F(MeasurementFile, ReadsCurrentMarkers) {
  auto m = LoadMeasurementFile(GoldenFile("current-markers.mea"), &host_);
  ASSERT_TRUE(m) << host_.Messages.join("\n").toStdString();
  EXPECT_TRUE(m->Active);
  EXPECT_EQ(30.0, m->ImpTimeout);
  EXPECT_EQ(0.785, m->SampleArea);
  ASSERT_EQ(1, m->NodeCount());
  const TMeasurementNode* n = m->Node(0);
  EXPECT_EQ("N1", n->Name());
  EXPECT_EQ("Probe \"A\"", n->Caption);
  EXPECT_EQ("M4", n->NodeType);
  EXPECT_EQ("*RST\r\n*IDN?", n->GPIBBeforePoint);
  EXPECT_TRUE(std::isnan(n->FAM));
  EXPECT_EQ(45001.5, n->LAM);
  ASSERT_EQ(2, n->DataCount());
  EXPECT_EQ(-INFINITY, n->GetData(0).Value3);
  EXPECT_EQ(2.5e-9, n->GetData(1).Value1);
  EXPECT_EQ(0, m->Graphs()->Count());
}

// Loading never touches the system clipboard.
TEST_F(MeasurementFile, LoadingLeavesTheClipboardAlone) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText("sentinel");
  ASSERT_TRUE(LoadMeasurementFile(GoldenFile("older-markers.mea"), &host_));
  EXPECT_EQ("sentinel", clipboard->text());
}

QString FileWithNodes(const QString& nodesAsString, const QString& extra = QString()) {
  QString quoted = nodesAsString;
  quoted.replace("'", "''").replace("\r\n", "'#13#10'");
  return "object ABCDEFGHIJKLMNOPQRST: TMeasurement\r\n  Active = False\r\n  NodesAsString = '" + quoted + "'\r\n" +
         extra + "end\r\n";
}

const QString kGoodNode = "object N1: TMeasurementNode\r\n  DataString = '45000/1/2/3'\r\nend\r\n";

// A file that cannot be read whole opens nothing: a later autosave would overwrite it with parts missing.
TEST_F(MeasurementFile, MalformedFilesOpenNothing) {
  struct {
    const char* name;
    QByteArray content;
    QString message;
  } cases[] = {
      {"empty", "", kOpenFailed},
      {"no component text", "garbage\r\n", kOpenFailed},
      {"another class", "object N1: TMeasurementNode\r\nend\r\n", kOpenFailed},
      {"unknown property", "object ABCDEFGHIJKLMNOPQRST: TMeasurement\r\n  Colour = 5\r\nend\r\n", kOpenFailed},
      {"bad graph list name", "object ABCDEFGHIJKLMNOPQRST: TMeasurement\r\n  GraphsListName = 'no name'\r\nend\r\n",
       kOpenFailed},
      {"node of another class", FileWithNodes("object M: TMeasurement\r\nend\r\n").toLatin1(), kNodesFailed},
      {"bad data text", FileWithNodes("object N1: TMeasurementNode\r\n  DataString = '1/2/x/4'\r\nend\r\n").toLatin1(),
       kNodesFailed},
      {"second node broken", FileWithNodes(kGoodNode + "*object N2: TMeasurementNode\r\n  Active = Maybe\r\nend").toLatin1(),
       kNodesFailed},
      {"two nodes of one name", FileWithNodes(kGoodNode + "*" + kGoodNode).toLatin1(), kNodesFailed},
      {"empty node text", FileWithNodes(kGoodNode + "**" + kGoodNode).toLatin1(), kNodesFailed},
      // The nodes are read while the file is: a broken node in a file that is broken after it is told as
      // a broken file.
      {"broken node, then a broken file", FileWithNodes(kGoodNode + "*" + kGoodNode, "  Colour = 5\r\n").toLatin1(),
       kOpenFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_.Messages.clear();
    folder_.write("bad.mea", c.content);
    EXPECT_EQ(nullptr, LoadMeasurementFile(folder_.file("bad.mea"), &host_));
    ASSERT_EQ(1, host_.Messages.size());
    EXPECT_TRUE(host_.Messages[0].startsWith(c.message)) << host_.Messages[0].toStdString();
  }
  host_.Messages.clear();
  EXPECT_EQ(nullptr, LoadMeasurementFile(folder_.file("missing.mea"), &host_));
  EXPECT_EQ(1, host_.Messages.size());
  EXPECT_EQ(nullptr, LoadMeasurementFile(folder_.file("missing.mea"), nullptr));
}

// A text as a quoted property value of the component text.
QString Quoted(const QString& text) {
  QString quoted = text;
  return "'" + quoted.replace("'", "''").replace("\r\n", "'#13#10'") + "'";
}

// Graphs that cannot be read do not keep the measured data out of reach: the measurement opens with its
// nodes and the graphs that could be read, the message names the graphs that failed, and their texts are
// written back unchanged in their places.
TEST_F(MeasurementFile, UnreadableGraphsAreToldAndKept) {
  const QString broken = "[GraphSettings]\r\nName=F.L.Broken\r\nCaption=Oven \"A\"\r\nAxes.Count=two\r\n";
  const QString foreign = "[Other]\r\nA=1\r\n";
  QString good = EscapeGraphText(kGraphText);
  good.replace('\'', '"');
  const QString stored = broken + "!" + good + "!" + foreign;
  folder_.write("graphs.mea", FileWithNodes(kGoodNode, "  GraphsAsString = " + Quoted(stored) + "\r\n").toLatin1());
  auto m = LoadMeasurementFile(folder_.file("graphs.mea"), &host_);
  ASSERT_TRUE(m);
  EXPECT_EQ(1, m->NodeCount());
  ASSERT_EQ(1, m->Graphs()->Count());
  EXPECT_TRUE(qobject_cast<TKvGraph2D*>(m->Graphs()->Items(0)));
  ASSERT_EQ(1, host_.Messages.size());
  const QString message = host_.Messages[0];
  EXPECT_TRUE(message.startsWith(kGraphsFailed)) << message.toStdString();
  EXPECT_TRUE(message.contains("Graph 1 (Broken) could not be read")) << message.toStdString();
  EXPECT_TRUE(message.contains("Graph 3 could not be read")) << message.toStdString();
  EXPECT_TRUE(message.contains("[GraphSettings]")) << message.toStdString();  // the reason of the third
  EXPECT_FALSE(message.contains("Graph 2")) << message.toStdString();
  ASSERT_EQ(2, m->UnreadGraphTexts().size());

  ASSERT_TRUE(m->Save(folder_.file("saved.mea"), &host_));
  auto again = LoadMeasurementFile(folder_.file("saved.mea"), &host_);
  ASSERT_TRUE(again);
  const QStringList texts = again->GraphsAsString.split('!');
  ASSERT_EQ(3, texts.size());
  EXPECT_EQ(broken, texts[0]);
  EXPECT_TRUE(texts[1].startsWith("[GraphSettings]\r\nName=")) << texts[1].toStdString();
  EXPECT_EQ(foreign, texts[2]);
  EXPECT_EQ(1, again->Graphs()->Count());
}

// A nodes text given twice counts as the last one, as a property set twice does, even when the first was broken.
TEST_F(MeasurementFile, TheLastNodesTextCounts) {
  folder_.write("twice.mea", FileWithNodes(kGoodNode + "*" + kGoodNode,
                                           "  NodesAsString = 'object N7: TMeasurementNode'#13#10'end'\r\n")
                                 .toLatin1());
  auto loaded = LoadMeasurementFile(folder_.file("twice.mea"), &host_);
  ASSERT_TRUE(loaded) << host_.Messages.join("\n").toStdString();
  ASSERT_EQ(1, loaded->NodeCount());
  EXPECT_EQ("N7", loaded->Node(0)->Name());
}

// Called on its own, the node step keeps what it read before the broken node.
TEST_F(MeasurementFile, RetrieveNodesStopsAtABrokenNode) {
  TMeasurement m;
  m.NodesAsString = kGoodNode + "*object N2: TMeasurementNode\r\n  DataString = '1'\r\nend\r\n*" + kGoodNode;
  EXPECT_FALSE(m.RetrieveNodesFromDataString(&host_));
  ASSERT_EQ(1, m.NodeCount());
  EXPECT_EQ(&m, m.Node(0)->Measurement());
  ASSERT_EQ(1, host_.Messages.size());
  EXPECT_TRUE(host_.Messages[0].startsWith(kNodesFailed));
}

// A file cut short anywhere (a copy broken off, a disk that filled under another program) opens with every
// point or not at all: only the missing line end after the closing "end" may be lost.
TEST_F(MeasurementFile, AFileCutShortOpensWholeOrNotAtAll) {
  auto m = MakeMeasurement();
  ASSERT_TRUE(m->Save(folder_.file("whole.mea"), &host_));
  const QByteArray whole = folder_.read("whole.mea");
  const qsizetype lastEnd = whole.lastIndexOf("end") + 3;
  for (qsizetype cut = 0; cut < whole.size(); ++cut) {
    folder_.write("cut.mea", whole.left(cut));
    const auto loaded = LoadMeasurementFile(folder_.file("cut.mea"), nullptr);
    if (cut < lastEnd) {
      EXPECT_EQ(nullptr, loaded) << "cut at " << cut;
    } else {
      ASSERT_TRUE(loaded) << "cut at " << cut;
      test::ExpectSameMeasurement(*m, *loaded);
    }
  }
}

// A save that cannot be written says so, keeps the file location and leaves no file behind.
TEST_F(MeasurementFile, SaveToAnUnwritablePath) {
  folder_.write("plain.txt", "a regular file");
  auto m = MakeMeasurement();
  m->FileLocation = "/before.mea";
  const QString path = folder_.file("plain.txt/sub/oven.mea");
  EXPECT_FALSE(m->Save(path, &host_));
  EXPECT_EQ("/before.mea", m->FileLocation);
  EXPECT_EQ(1, m->SaveCount);
  ASSERT_EQ(1, host_.Messages.size());
  EXPECT_TRUE(host_.Messages[0].startsWith("Measurement 'Oven 'A' \u00B0C' has not been saved because the default save "
                                           "location '" + path + "' is not accessible."))
      << host_.Messages[0].toStdString();
}

// A write that fails part-way (here: the file size limit) leaves the previous file as it was.
TEST_F(MeasurementFile, FailedSaveKeepsThePreviousFile) {
  auto m = MakeMeasurement();
  const QString path = folder_.file("oven.mea");
  ASSERT_TRUE(m->Save(path, &host_));
  const QByteArray before = folder_.read("oven.mea");
  for (int i = 0; i < 20000; ++i) m->Node(0)->AddData(45000 + i, i, i, i);

  bool saved = true;
  {
    test::TFileSizeLimit limit(rlim_t(before.size() + 4096));
    ASSERT_TRUE(limit.Set());
    saved = m->Save(path, &host_);
  }

  EXPECT_FALSE(saved);
  EXPECT_EQ(1, host_.Messages.size());
  EXPECT_EQ(before, folder_.read("oven.mea"));
  EXPECT_EQ(QStringList{"oven.mea"}, QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden));
}

// The streamed save writes the bytes of the measurement's whole component text with NodesAsString built
// first (node texts of several pieces of the writer's buffers, quotes, markers and non-ASCII included).
TEST_F(MeasurementFile, StreamedSaveWritesTheWholeTextsBytes) {
  for (char sep : {'.', ','}) {
    TScopedFormatSettings fs{QChar(sep)};
    auto m = MakeMeasurement();
    TMeasurementNode* node = m->Node(1);
    for (int i = 0; i < 6000; ++i) node->AddData(45000 + i / 8.0, i % 13 ? -i / 1024.0 : NAN, i, i * 1e6);
    node->Caption = QString::fromUtf8("\u00c5ngstr\u00f6m 'x' \"y\" *z \u20ac");
    const QString path = folder_.file("streamed.mea");
    ASSERT_TRUE(m->Save(path, &host_));
    m->MakeNodesAsString();
    EXPECT_EQ(EncodeText(ComponentToString(m.get()), TTextEncoding::Cp1252), folder_.read("streamed.mea"));
    auto loaded = LoadMeasurementFile(path, &host_);
    ASSERT_TRUE(loaded) << host_.Messages.join("\n").toStdString();
    test::ExpectSameData(*node, *loaded->Node(1));
    EXPECT_EQ(node->Caption, loaded->Node(1)->Caption);
  }
}

// The nodes text that the file reader hands out is the measurement's, wherever the file's chunks end.
TEST_F(MeasurementFile, NodesTextOfAFileReadInChunks) {
  auto m = MakeMeasurement();
  for (int i = 0; i < 3000; ++i) m->Node(1)->AddData(45000 + i / 8.0, i % 13 ? -i / 1024.0 : NAN, i, i * 1e6);
  m->Node(0)->Caption = QString::fromUtf8("\u00c5ngstr\u00f6m 'x' \"y\" *z \u20ac");
  const QString path = folder_.file("chunks.mea");
  ASSERT_TRUE(m->Save(path, &host_));
  m->MakeNodesAsString();
  for (qsizetype chunk : {qsizetype(7), qsizetype(4096), qsizetype(65537)}) {
    QString nodes;
    const TStreamedValue streamed{"NodesAsString", nullptr, [&](QStringView piece, double) {
                                    nodes += piece;
                                    return true;
                                  }};
    delete LoadComponentFromTextFile(path, &TMeasurement::staticMetaObject, &streamed, chunk);
    EXPECT_EQ(m->NodesAsString, nodes) << chunk;
  }
}

// Nothing in the format bounds the number of nodes.
TEST_F(MeasurementFile, AFileOfManyNodesOpens) {
  TMeasurement m;
  m.SetName("ABCDEFGHIJKLMNOPQRST");
  for (int i = 1; i <= 2500; ++i) {
    auto* node = new TMeasurementNode(m.Nodes());
    node->SetName(QString("N%1").arg(i));
    node->AddData(45000 + i, i, 0, 0);
  }
  const QString path = folder_.file("many.mea");
  ASSERT_TRUE(m.Save(path, &host_));
  auto loaded = LoadMeasurementFile(path, &host_);
  ASSERT_TRUE(loaded) << host_.Messages.join("\n").toStdString();
  ASSERT_EQ(2500, loaded->NodeCount());
  EXPECT_EQ("N2500", loaded->Node(2499)->Name());
  EXPECT_EQ(2500, loaded->Node(2499)->GetData(0).Value1);
}

// The nodes text is cut into node texts piece by piece: an unmarked "*RST" of an older file and a node's
// end may fall on the edge of a piece (64 K characters) without changing what is read.
TEST_F(MeasurementFile, NodeTextsAreCutAlikeWhereverThePiecesEnd) {
  const QString head = "object N1: TMeasurementNode\r\n  Caption = '";
  const QString tail = "'\r\n  GPIBBeforePoint = '*RST'\r\nend\r\n";
  for (qsizetype starAt : {65532, 65533, 65534, 65535, 65536, 65537}) {
    for (bool cutThere : {false, true}) {
      // With cutThere the "*" at starAt ends node 1; else it begins node 1's "*RST".
      const qsizetype padding =
          starAt - head.size() - (cutThere ? tail.size() : QString("'\r\n  GPIBBeforePoint = '").size());
      TMeasurement m;
      m.NodesAsString = head + QString(padding, 'p') + tail + "*" + QString(kGoodNode).replace("N1:", "N2:");
      ASSERT_EQ(u'*', m.NodesAsString[starAt]) << starAt << cutThere;
      ASSERT_TRUE(m.RetrieveNodesFromDataString(&host_)) << host_.Messages.join("\n").toStdString();
      ASSERT_EQ(2, m.NodeCount());
      EXPECT_EQ("*RST", m.Node(0)->GPIBBeforePoint);
      EXPECT_EQ(padding, m.Node(0)->Caption.size());
      EXPECT_EQ(1, m.Node(1)->GetData(0).Value1);
    }
  }
}

TEST(GraphStore, ReadsAndWritesTheGraphIniForm) {
  TMeasurement m;
  m.SetName("M");
  TComponent* graph = GraphStore().ReadGraph(kGraphText, m.Graphs());
  EXPECT_EQ(1, m.Graphs()->Count());
  EXPECT_EQ(graph, m.Graphs()->Items(0));
  EXPECT_EQ("TKvGraph2D", graph->ClassName());
  EXPECT_EQ("A", graph->Name());
  const QString text = GraphStore().WriteGraph(graph);
  EXPECT_TRUE(text.startsWith("[GraphSettings]\r\nName=M.GraphsList.A\r\n")) << text.left(80).toStdString();
  EXPECT_FALSE(text.contains('!'));
  EXPECT_FALSE(text.contains('"'));
  EXPECT_TRUE(text.contains("Caption=It's @#34;hot@#34; and dry@#33;\r\n"));
  EXPECT_TRUE(text.contains("DataAreaColor=$00000039\r\n"));
  EXPECT_TRUE(text.endsWith("\r\n"));
  EXPECT_EQ(nullptr, GraphStore().FindSeries(graph, "$S1"));
  EXPECT_THROW(GraphStore().ReadGraph("[Other]\r\nA=1\r\n", m.Graphs()), EGraphTextError);
  EXPECT_THROW(GraphStore().ReadGraph("", m.Graphs()), EGraphTextError);
  EXPECT_THROW(GraphStore().ReadGraph("[GraphSettings]\r\nName=M.GraphsList.B\r\nAxes.Count=-1\r\n", m.Graphs()), EKvError);
  EXPECT_EQ(1, m.Graphs()->Count());
}

TEST(GraphStore, GraphTextEscapesComeBack) {
  for (const QString& text : {QString("plain"), QString("a!b\"c'd"), QString("@#33; @# @@#34; @"), QString("!!\"\"@#")}) {
    const QString escaped = EscapeGraphText(text);
    EXPECT_FALSE(escaped.contains('!'));
    EXPECT_FALSE(escaped.contains('"'));
    EXPECT_EQ(text, UnescapeGraphText(escaped));
  }
  // Texts of older files have no escapes and read as they stand.
  EXPECT_EQ("It's @ 5 # 3", UnescapeGraphText("It's @ 5 # 3"));
}

}  // namespace
}  // namespace tyrne

namespace tyrne {
namespace {

// The graph texts of a hand-written file, as the file holds them (older files wrote single quotes as
// double ones and joined the texts with "!").
QStringList StoredGraphTexts(const QString& fileName) {
  auto m = LoadMeasurementFile(fileName, nullptr);
  return m ? m->GraphsAsString.replace('"', '\'').split('!') : QStringList();
}

TIniDocument Ini(const QString& text) {
  TIniDocument ini;
  ini.FromText(UnescapeGraphText(text));
  return ini;
}

// A hand-written file with two graphs: opened, saved and opened again, every key it holds is there with
// its value, the paths following the graph list's and the graphs' new names.
TEST_F(MeasurementFile, TwoGraphsKeepEveryKey) {
  const QString golden = GoldenFile("two-graphs.mea");
  const QStringList stored = StoredGraphTexts(golden);
  ASSERT_EQ(2, stored.size());
  auto m = LoadMeasurementFile(golden, &host_);
  ASSERT_TRUE(m) << host_.Messages.join("\n").toStdString();
  ASSERT_EQ(2, m->Graphs()->Count());
  auto* first = qobject_cast<TKvGraph2D*>(m->Graphs()->Items(0));
  ASSERT_TRUE(first);
  EXPECT_EQ("Sample 'A'\rdry air", first->Caption());
  // A point series and a bar series.
  ASSERT_EQ(2, first->SeriesCount());
  auto* series = qobject_cast<TKvPointSeries*>(first->RelatedSeries()[0]->SeriesComponent());
  ASSERT_TRUE(series);
  EXPECT_EQ(3, series->YData()->Count());
  EXPECT_EQ(10957.25, series->YData()->Value(1));
  EXPECT_FALSE(series->ExpressionsChanged());
  EXPECT_EQ(first->PrimaryXAxis(), series->XAxis());
  auto* bars = qobject_cast<TKvBars*>(first->RelatedSeries()[1]->SeriesComponent());
  ASSERT_TRUE(bars);
  EXPECT_EQ(80, bars->Depth3D());
  // The second graph's primary X axis is the first graph's.
  auto* second = qobject_cast<TKvGraph2D*>(m->Graphs()->Items(1));
  ASSERT_TRUE(second);
  EXPECT_EQ(first->PrimaryXAxis(), second->PrimaryXAxis());
  EXPECT_EQ(9, ShiftStateToInt(second->Zoom()->StartZoom()));
  // The first graph's legend is read for real.
  ASSERT_EQ(1, first->RelatedLegends().size());
  auto* legend = dynamic_cast<TKvLegend*>(first->RelatedLegends()[0]);
  ASSERT_TRUE(legend);
  EXPECT_EQ(TKvLegendPosition::RightCenterOfGraph, legend->Position());
  EXPECT_EQ(2, legend->Rows());
  EXPECT_EQ(60, legend->ItemWidth());
  EXPECT_EQ(first, legend->ParentGraph());

  const QString saved = folder_.file("saved.mea");
  ASSERT_TRUE(m->Save(saved, &host_));
  auto again = LoadMeasurementFile(saved, &host_);
  ASSERT_TRUE(again) << host_.Messages.join("\n").toStdString();
  ASSERT_EQ(2, again->Graphs()->Count());
  for (int g = 0; g < 2; ++g) {
    const TIniDocument before = Ini(stored[g]);
    const TIniDocument after = Ini(GraphStore().WriteGraph(again->Graphs()->Items(g)));
    const QString oldGraph = before.ReadString("GraphSettings", "Name");
    const QString newGraph = ComponentFullName(again->Graphs()->Items(g));
    const QString oldList = OwnerPathOf(oldGraph);
    const QString newList = ComponentFullName(again->Graphs());
    auto moved = [&](QString value) {
      if (value.startsWith(oldGraph)) return newGraph + value.mid(oldGraph.size());
      if (value.startsWith(oldList + '.')) return newList + value.mid(oldList.size());
      return value;
    };
    for (const QString& section : before.ReadSections())
      for (const QString& key : before.ReadSection(section)) {
        if (section == "GraphSettings" && key == "DataAreaColor") continue;  // set on every load
        EXPECT_EQ(moved(before.ReadString(section, key)), after.ReadString(section, key, "<missing>"))
            << section.toStdString() << " " << key.toStdString();
      }
    EXPECT_EQ("$00000039", after.ReadString("GraphSettings", "DataAreaColor"));
  }
}

}  // namespace
}  // namespace tyrne

namespace tyrne {
namespace {

// A graph read from a file paints its series: the picture is kept next to the test binary.
TEST_F(MeasurementFile, LoadedGraphPaints) {
  auto m = LoadMeasurementFile(GoldenFile("two-graphs.mea"), &host_);
  ASSERT_TRUE(m);
  auto* graph = qobject_cast<TKvGraph2D*>(m->Graphs()->Items(0));
  ASSERT_TRUE(graph);
  graph->SetBounds(0, 0, 600, 400);
  QImage image(600, 400, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    TKvPainterGraphics g(painter);
    graph->PaintGr(g);
  }
  EXPECT_TRUE(image.save(QCoreApplication::applicationDirPath() + "/measurement-graph.png"));
  // The stored legend stands at the right of the graph, beside the data area, which keeps the rest of the
  // width.
  ASSERT_EQ(graph->RelatedLegends().size(), 1);
  const QRect legend = graph->RelatedLegends()[0]->ChildBounds();
  EXPECT_GE(legend.left(), graph->DrawingArea().X + graph->DrawingArea().Width);
  EXPECT_EQ(legend.right(), 600 - 1);
  EXPECT_GT(graph->DrawingArea().Width, 250);
  // Something beyond the white page was drawn (axes, title, points).
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(drawn, 500);
}

}  // namespace
}  // namespace tyrne
