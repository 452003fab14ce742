// The file, stream and XML forms of a graph: round trips, the stream's continuation groups, and stream
// records that cannot be read.
#include <QBuffer>
#include <QDomDocument>

#include "graph/control/KvZoomSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvStream.h"
#include "tests/common/TestSupport.h"
#include "tests/graph_graphforms/GraphFormsFixture.h"

namespace tyrne {
namespace {

using test::IniText;
using test::TGraphTree;

enum class TForm { File, Stream, Xml, Ini };

void RoundTrip(TForm form, const TKvGraph2D& from, TKvGraph2D& to) {
  test::TempFolder folder;
  switch (form) {
    case TForm::File:
      from.WriteTo(folder.file("g.kvg"), true);
      to.ReadFrom(folder.file("g.kvg"));
      break;
    case TForm::Stream: {
      QByteArray bytes;
      QBuffer out(&bytes);
      out.open(QIODevice::WriteOnly);
      from.WriteTo(out, true);
      QBuffer in(&bytes);
      in.open(QIODevice::ReadOnly);
      to.ReadFrom(in);
      EXPECT_TRUE(in.atEnd());
      break;
    }
    case TForm::Xml: {
      QDomDocument doc;
      QDomElement root = doc.createElement("Graphs");
      doc.appendChild(root);
      from.WriteTo(root, true);
      QDomDocument parsed;
      ASSERT_TRUE(parsed.setContent(doc.toByteArray()));
      const QDomElement e = parsed.documentElement().firstChildElement();
      EXPECT_EQ("TKvGraph2D", e.tagName());
      to.ReadFrom(e);
      break;
    }
    case TForm::Ini: {
      TIniDocument ini;
      from.WriteTo(ini, "GraphSettings", true);
      to.ReadFrom(ini, "GraphSettings");
      break;
    }
  }
}

class GraphForms : public ::testing::TestWithParam<TForm> {};

// Everything the graph holds comes back; read twice into the same graph, nothing is made twice.
TEST_P(GraphForms, RoundTripGivesTheSameGraph) {
  TGraphTree source("F1");
  source.Fill();
  TGraphTree target("F2");
  RoundTrip(GetParam(), *source.graph, *target.graph);
  QString written = IniText(*target.graph);
  written.replace("F2.GL.", "F1.GL.");
  EXPECT_EQ(IniText(*source.graph), written);
  const int owns = target.graph->ComponentCount() + target.list->ComponentCount();
  RoundTrip(GetParam(), *source.graph, *target.graph);
  EXPECT_EQ(owns, target.graph->ComponentCount() + target.list->ComponentCount());
  EXPECT_EQ(1, target.graph->SeriesCount());
  EXPECT_FALSE(target.graph->Loading());
}

INSTANTIATE_TEST_SUITE_P(AllForms, GraphForms, ::testing::Values(TForm::File, TForm::Stream, TForm::Xml, TForm::Ini));

QByteArray StreamOf(const TKvGraph2D& g, bool includeValues) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  g.WriteTo(out, includeValues);
  return bytes;
}

void ReadStream(TKvGraph2D& g, QByteArray bytes) {
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  g.ReadFrom(in);
}

// A record that ends with 0 in place of a continuation byte leaves the later groups as they are.
TEST(GraphStream, EndsAtAZeroContinuationByte) {
  TGraphTree source("F1");
  source.graph->Zoom()->SetBufferType(TKvZoomSettings::TKvZoomBufferType::AsCircularBuffer);
  source.graph->SetCaptionVisible(true);
  QByteArray bytes = StreamOf(*source.graph, false);
  // From the end: 0, BackOnRightBottomLeftTopFrame, 1, the frame's line record (43 bytes), 1,
  // CaptionVisible, 1, BufferType, 1: cut at the byte before the buffer type.
  const qsizetype continuation = bytes.size() - 1 - 1 - 1 - 43 - 1 - 1 - 1 - 1 - 1;
  ASSERT_EQ(1, bytes[continuation]);
  bytes.truncate(continuation);
  bytes.append(char(0));
  TGraphTree target("F2");
  ReadStream(*target.graph, bytes);
  EXPECT_EQ(TKvZoomSettings::TKvZoomBufferType::AsStack, target.graph->Zoom()->BufferType());
  EXPECT_FALSE(target.graph->CaptionVisible());
}

TEST(GraphStream, RecordsThatCannotBeReadFailCleanly) {
  TGraphTree source("F1");
  source.Fill();
  const QByteArray good = StreamOf(*source.graph, true);
  QByteArray unknown = good;
  const QByteArray cls = "TKvPointSeries";
  unknown.replace(unknown.indexOf(cls), cls.size(), "TKvTeapotSerie");
  // A class kept as read in the other forms has no stream form to skip.
  QByteArray bars = good;
  bars.replace(bars.indexOf(cls) - 4, 4 + cls.size(), QByteArray("\x0d\0\0\0TKvPolynomial", 17));
  const QByteArray cases[] = {good.left(good.size() / 2), good.left(good.size() - 3), unknown, bars};
  for (const QByteArray& bad : cases) {
    TGraphTree target("F2");
    target.Fill();
    const QString before = IniText(*target.graph);
    const int owns = target.graph->ComponentCount() + target.list->ComponentCount();
    EXPECT_THROW(ReadStream(*target.graph, bad), EKvError);
    EXPECT_EQ(before, IniText(*target.graph));
    EXPECT_EQ(owns, target.graph->ComponentCount() + target.list->ComponentCount());
  }
}

TEST(GraphXml, ReadsVectorsOnlyWhenTheyComeFirst) {
  TGraphTree source("F1");
  source.Fill();
  QDomDocument doc;
  QDomElement root = doc.createElement("Graphs");
  doc.appendChild(root);
  source.graph->WriteTo(root, false);
  const QDomElement e = root.firstChildElement();
  EXPECT_TRUE(e.firstChildElement("Vectors").isNull());
  EXPECT_EQ("F1.GL.G1", e.attribute("Name"));
  EXPECT_EQ("1", e.firstChildElement("RelatedSeries").attribute("Count"));
  EXPECT_EQ("TKvPointSeries", e.firstChildElement("RelatedSeries").firstChildElement().tagName());
  // Without its "Grid" the element is refused whole.
  QDomDocument broken = doc.cloneNode(true).toDocument();
  QDomElement brokenGraph = broken.documentElement().firstChildElement();
  brokenGraph.removeChild(brokenGraph.firstChildElement("Grid"));
  TGraphTree target("F2");
  target.Fill();
  const QString before = IniText(*target.graph);
  EXPECT_THROW(target.graph->ReadFrom(brokenGraph), EKvError);
  EXPECT_EQ(before, IniText(*target.graph));
}

}  // namespace
}  // namespace tyrne
