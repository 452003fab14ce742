// The four forms of a graph: each read back gives the documented INI text and nested objects once, the XML
// element of the format, the stream's continuation groups, and stream records that cannot be read.
#include <QBuffer>
#include <QDomDocument>

#include "graph/control/KvGraphClasses.h"
#include "graph/control/KvZoomSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/series/KvLineSeries.h"
#include "graph/series/KvLinearRegression.h"
#include "tests/common/CanonicalXml.h"
#include "tests/common/TestSupport.h"
#include "tests/graph_graphforms/GraphFormsFixture.h"

namespace tyrne {
namespace {

using test::IniText;
using test::TGraphTree;

// Test parameter that picks one WriteTo/ReadFrom pair: by file name, by QIODevice, by DOM element,
// or by INI document and section.
enum class TForm { File, Stream, Xml, Ini };

// Writes one graph with its values included and reads the result into another. The ASSERT inside
// ends this function alone, so after a failed parse the calling test goes on with a target that
// was not read.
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
      // The reader must use up exactly what the writer produced; bytes left over would mean the
      // two disagree about the length of the record.
      EXPECT_TRUE(in.atEnd());
      break;
    }
    case TForm::Xml: {
      QDomDocument doc;
      QDomElement root = doc.createElement("Graphs");
      doc.appendChild(root);
      from.WriteTo(root, true);
      // The document is turned into bytes and parsed again, so escaping and line breaks in
      // attributes are tested too, which handing over the DOM nodes in memory would skip.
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
      // Reads the same document object that was just written, so this form does not pass through
      // text here.
      to.ReadFrom(ini, "GraphSettings");
      break;
    }
  }
}

class GraphForms : public ::testing::TestWithParam<TForm> {};

// Expected keys of one gradient: %1 is the key prefix and occurs on each line, %2 the visibility
// and %3 the angle. With "DataAreaGradient", "1" and "45" the text starts with
// DataAreaGradient.Visible=1 and has DataAreaGradient.LinearAngle=45.
const char* const kGradientKeys =
    "%1.Visible=%2\r\n%1.Style=0\r\n%1.FirstColor=LightGray\r\n%1.MiddleColor=$FFB0B0B0\r\n%1.LastColor=Gray\r\n"
    "%1.LinearAngle=%3\r\n%1.LinearCenter=0.5\r\n%1.RadialCenterX=0.5\r\n%1.RadialCenterY=0.5\r\n";

QString GradientKeys(const char* prefix, const char* visible = "0", const char* angle = "0") {
  // The arg overload with several strings fills all places in one pass, so a percent sign inside
  // an inserted value would not be taken for a place marker.
  return QString(kGradientKeys).arg(QLatin1String(prefix), QLatin1String(visible), QLatin1String(angle));
}

// A graph without axes, series, legends or markers, its settings away from the defaults where a form
// could lose them.
void Dress(TKvGraph2D& g) {
  // The caption holds a carriage return and the hint a line feed and a lone @, because each form
  // has to escape them. In INI they become Oven@\rrun 3 and two@\nlines @ once, with the lone @
  // unchanged; in XML they are the character references 13 and 10.
  g.SetCaption(QStringLiteral("Oven\rrun 3"));
  g.SetCaptionVisible(true);
  g.Hint = QStringLiteral("two\nlines @ once");
  // The top byte is zero and the value has no colour name, so the text must keep all eight digits:
  // $00000039.
  g.SetDataAreaColor(0x00000039);
  // The fractions used here (2.5, 12.5 and 0.5) are exact in a float, so they have short texts and
  // can be compared for equality after a round trip.
  g.SetDistanceBorderAxisLeft(2.5f);
  g.CaptionFont()->SetName(QStringLiteral("Arial"));
  g.CaptionFont()->SetSize(12.5f);
  g.CaptionFont()->SetStyle(1);
  // Enumerations are stored as numbers: this one is expected as RenderingHint=4, and the Dot dash
  // style below as DashStyle=2.
  g.CaptionFont()->SetRenderingHint(TKvTextRenderingHint::AntiAlias);
  g.Zoom()->SetOptimizeSeries(true);
  g.MajorGridHorizontal()->SetVisible(true);
  g.MinorGridVertical()->SetWidth(0.5f);
  g.MinorGridVertical()->SetDashStyle(TKvDashStyle::Dot);
  g.DataAreaGradient()->SetVisible(true);
  g.DataAreaGradient()->SetLinearAngle(45);
  g.DataAreaFrame()->SetVisible(true);
  g.DataAreaFrame()->SetWidth(2);
}

// The INI form of the dressed graph under the form `form`, written from the key table of the format.
QString DressedIni(const QString& form) {
  // The form name is the one variable part, because the Name line gives the full path of the graph
  // that writes, as in F2.GL.G1. Keys that Dress leaves alone, such as Width=600 or
  // Caption.Alignment=2, pin the values a new graph starts with. The order of the keys and the
  // empty line at the end count as well, since the tests compare whole strings.
  return QStringLiteral("[GraphSettings]\r\nName=%1.GL.G1\r\n").arg(form) +
         "Vectors.Count=0\r\nAxes.Count=0\r\nRelatedSeries.Count=0\r\nRelatedLegends.Count=0\r\nMarkers.Count=0\r\n"
         "Visible=1\r\nAnchors=3\r\nAlign=0\r\nTop=0\r\nLeft=0\r\nWidth=600\r\nHeight=400\r\nBorderStyle=0\r\n"
         "Hint=two@\\nlines @ once\r\nParentShowHint=1\r\nShowHint=0\r\n"
         "BackColor=ActiveBorder\r\nDataAreaColor=$00000039\r\nZeroOrigin=0\r\nPrimaryXAxis=\r\nPrimaryYAxis=\r\n"
         "DistanceBorderAxisTop=0\r\nDistanceBorderAxisBottom=0\r\nDistanceBorderAxisLeft=2.5\r\n"
         "DistanceBorderAxisRight=0\r\n"
         "Caption=Oven@\\rrun 3\r\nCaption.Visible=1\r\nCaption.Alignment=2\r\nCaption.Color=Black\r\n"
         "Caption.DistanceBefore=0\r\nCaption.DistanceAfter=0\r\n"
         "Caption.Font.Name=Arial\r\nCaption.Font.Size=12.5\r\nCaption.Font.Style=1\r\nCaption.Font.DrawEffects=0\r\n"
         "Caption.Font.RenderingHint=4\r\nCaption.Font.FillColor=Black\r\n" +
         GradientKeys("Caption.Font.Gradient") +
         "Zoom.Auto=1\r\nZoom.BufferType=1\r\nZoom.OptimizeSeries=1\r\nZoom.BackOnClickBeside=1\r\n"
         "Zoom.BackOnRightBottomLeftTopFrame=0\r\nZoom.ResetOnDoubleClickBeside=1\r\n"
         "Zoom.ResetOnRightBottomLeftTopFrame=0\r\nZoom.HScrollbarVisible=1\r\nZoom.VScrollbarVisible=1\r\n"
         "Zoom.StartZoom=8\r\nZoom.StartPanning=9\r\n"
         "MajorGridHorizontal.Visible=1\r\nMajorGridHorizontal.Color=Green\r\nMajorGridHorizontal.Width=1\r\n"
         "MajorGridHorizontal.DashStyle=0\r\n"
         "MajorGridVertical.Visible=0\r\nMajorGridVertical.Color=Green\r\nMajorGridVertical.Width=1\r\n"
         "MajorGridVertical.DashStyle=0\r\n"
         "MinorGridHorizontal.Visible=0\r\nMinorGridHorizontal.Color=Gray\r\nMinorGridHorizontal.Width=1\r\n"
         "MinorGridHorizontal.DashStyle=0\r\n"
         "MinorGridVertical.Visible=0\r\nMinorGridVertical.Color=Gray\r\nMinorGridVertical.Width=0.5\r\n"
         "MinorGridVertical.DashStyle=2\r\n" +
         GradientKeys("BackgroundGradient") + GradientKeys("DataAreaGradient", "1", "45") +
         "DataAreaFrame.Visible=1\r\nDataAreaFrame.Color=Black\r\nDataAreaFrame.Width=2\r\nDataAreaFrame.DashStyle=0\r\n"
         "\r\n";
}

// The XML element of the dressed graph, written from the element table of the format.
QString DressedXml() {
  // Attributes that are the same for all three gradients; Visible and LinearAngle differ between
  // them and are written out at each place.
  const QString gradient =
      "Style=\"0\" FirstColor=\"LightGray\" MiddleColor=\"$FFB0B0B0\" LastColor=\"Gray\" LinearCenter=\"0.5\" "
      "RadialCenterX=\"0.5\" RadialCenterY=\"0.5\"";
  // Holds the same settings as DressedIni, but switches are True and False here instead of 1 and
  // 0. The path is fixed to F1 because the element is compared with what the source tree writes.
  return "<TKvGraph2D Name=\"F1.GL.G1\">"
         "<Vectors Count=\"0\"/><Axes Count=\"0\"/><RelatedSeries Count=\"0\"/><RelatedLegends Count=\"0\"/>"
         "<Markers Count=\"0\"/>"
         "<Properties Visible=\"True\" Anchors=\"3\" Align=\"0\" Top=\"0\" Left=\"0\" Width=\"600\" Height=\"400\" "
         "BorderStyle=\"0\" Hint=\"two&#10;lines @ once\" ParentShowHint=\"True\" ShowHint=\"False\" "
         "BackColor=\"ActiveBorder\" DataAreaColor=\"$00000039\" ZeroOrigin=\"False\" PrimaryXAxis=\"\" "
         "PrimaryYAxis=\"\" DistanceBorderAxisTop=\"0\" DistanceBorderAxisBottom=\"0\" "
         "DistanceBorderAxisLeft=\"2.5\" DistanceBorderAxisRight=\"0\"/>"
         "<Caption Text=\"Oven&#13;run 3\">"
         "<Properties Visible=\"True\" Alignment=\"2\" Color=\"Black\" DistanceBefore=\"0\" DistanceAfter=\"0\"/>"
         "<Font Name=\"Arial\" Size=\"12.5\" Style=\"1\" DrawEffects=\"0\" RenderingHint=\"4\" FillColor=\"Black\">"
         "<Gradient Visible=\"False\" LinearAngle=\"0\" " + gradient + "/></Font></Caption>"
         "<Zoom Auto=\"True\" BufferType=\"1\" OptimizeSeries=\"True\" BackOnClickBeside=\"True\" "
         "BackOnRightBottomLeftTopFrame=\"False\" ResetOnDoubleClickBeside=\"True\" "
         "ResetOnRightBottomLeftTopFrame=\"False\" HScrollbarVisible=\"True\" VScrollbarVisible=\"True\" "
         "StartZoom=\"8\" StartPanning=\"9\"/>"
         "<Grid>"
         "<MajorGridHorizontal Visible=\"True\" Color=\"Green\" Width=\"1\" DashStyle=\"0\"/>"
         "<MajorGridVertical Visible=\"False\" Color=\"Green\" Width=\"1\" DashStyle=\"0\"/>"
         "<MinorGridHorizontal Visible=\"False\" Color=\"Gray\" Width=\"1\" DashStyle=\"0\"/>"
         "<MinorGridVertical Visible=\"False\" Color=\"Gray\" Width=\"0.5\" DashStyle=\"2\"/>"
         "</Grid>"
         "<BackgroundGradient Visible=\"False\" LinearAngle=\"0\" " + gradient + "/>"
         "<DataAreaGradient Visible=\"True\" LinearAngle=\"45\" " + gradient + "/>"
         "<DataAreaFrame Visible=\"True\" Color=\"Black\" Width=\"2\" DashStyle=\"0\"/>"
         "</TKvGraph2D>";
}

// Brings hand-written XML into the form that CanonicalXml gives for a written element, so the two
// can be compared as strings. Text that does not parse is reported here, and the comparison then
// runs on an empty element.
QString Canonical(const QString& xml) {
  QDomDocument doc;
  EXPECT_TRUE(doc.setContent(xml));
  return test::CanonicalXml(doc.documentElement());
}

// Whatever the form, the graph read back writes the text of the format's tables.
TEST_P(GraphForms, ReadBackGivesTheDocumentedText) {
  // Source and target stand under different form names, so the expected text with F2 also shows
  // that reading does not carry over the path stored by F1.
  TGraphTree source("F1");
  Dress(*source.graph);
  TGraphTree target("F2");
  RoundTrip(GetParam(), *source.graph, *target.graph);
  EXPECT_EQ(DressedIni("F2"), IniText(*target.graph));
  EXPECT_EQ("Oven\rrun 3", target.graph->Caption());
  EXPECT_EQ(12.5f, target.graph->CaptionFont()->GetSize());
  // The loading state has to be over once ReadFrom returns, whichever form was read.
  EXPECT_FALSE(target.graph->Loading());
}

// Vectors, axes and series come back with their values; read twice into the same graph, nothing is made
// twice.
TEST_P(GraphForms, NestedObjectsComeBackOnce) {
  // Both trees have a list GL and a graph G1, but the target starts without axes, vectors or
  // series, so whatever is found there later was made by reading.
  TGraphTree source("F1");
  source.Fill();
  TGraphTree target("F2");
  RoundTrip(GetParam(), *source.graph, *target.graph);
  // Counts the children of the graph and of the list together, because vectors and series belong
  // to the graph while the axes belong to the list. A duplicate under either owner raises the sum.
  const int owns = target.graph->ComponentCount() + target.list->ComponentCount();
  // Stops the test before RelatedSeries is indexed if no series was read.
  ASSERT_EQ(1, target.graph->SeriesCount());
  auto* s = qobject_cast<TKvPointSeries*>(target.graph->RelatedSeries()[0]->SeriesComponent());
  ASSERT_TRUE(s);
  EXPECT_EQ("S1", s->Name());
  EXPECT_EQ("Resistance", s->Caption());
  ASSERT_TRUE(s->XData() && s->YData());
  EXPECT_EQ("VX", s->XData()->Name());
  ASSERT_EQ(3, s->YData()->Count());
  // Fill stores 1 * 0.5 = 0.5 as the second X value and 10 - 2 = 8 as the third Y value.
  EXPECT_EQ(0.5, s->XData()->Value(1));
  EXPECT_EQ(8.0, s->YData()->Value(2));
  EXPECT_EQ(2, target.graph->AxisCount());
  // Compares pointers, not names: the series must be tied to the axes of its own tree, not to
  // those of the source.
  EXPECT_EQ(target.graph->PrimaryXAxis(), s->XAxis());
  EXPECT_EQ(target.graph->PrimaryYAxis(), s->YAxis());
  EXPECT_EQ("Time", target.graph->PrimaryXAxis()->Caption());
  EXPECT_EQ(0x00000039u, target.graph->DataAreaColor());
  // On this second pass S1, VX, VY and both axes already exist in the target, so the reader has to
  // reuse them for the counts below to hold.
  RoundTrip(GetParam(), *source.graph, *target.graph);
  EXPECT_EQ(owns, target.graph->ComponentCount() + target.list->ComponentCount());
  EXPECT_EQ(1, target.graph->SeriesCount());
  EXPECT_EQ(2, target.graph->AxisCount());
  EXPECT_FALSE(target.graph->Loading());
}

// A calculated series that cannot calculate (a regression over a log X axis through X = 0) is read with
// the rest of the graph, its failure logged: the text the program wrote reads back.
TEST_P(GraphForms, ASeriesThatCannotCalculateIsReadWithTheGraph) {
  TGraphTree source("F1");
  source.Fill();
  TKvGraph2D& g = *source.graph;
  auto* s1 = qobject_cast<TKvPointSeries*>(g.FindComponent("S1"));
  g.PrimaryXAxis()->SetScaling(TKvAxisScaling::Log);
  // The regression is owned by S1 and not by the graph, which is why its path in the log is
  // F2.GL.G1.S1.S1LR. It still counts among the graph's series, so two are expected after reading.
  auto* twin = new TKvLinearRegression(s1);
  twin->SetName("S1LR");
  twin->SetXData(s1->XData());
  twin->SetYData(s1->YData());
  twin->SetXAxis(g.PrimaryXAxis());
  twin->SetYAxis(g.PrimaryYAxis());
  // Secures the premise: the logarithm of this first X value does not exist, so the regression
  // cannot be calculated on the log axis.
  ASSERT_EQ(0.0, s1->XData()->Value(0));
  test::TLogCapture log;
  TGraphTree target("F2");
  RoundTrip(GetParam(), *source.graph, *target.graph);
  ASSERT_EQ(2, target.graph->SeriesCount());
  // S1 was created first and keeps index 0; the regression follows at index 1.
  auto* read = qobject_cast<TKvLinearRegression*>(target.graph->RelatedSeries()[1]->SeriesComponent());
  ASSERT_TRUE(read);
  EXPECT_EQ("S1LR", read->Name());
  EXPECT_EQ(target.graph->FindComponent("VX"), read->XData());
  EXPECT_EQ(TKvAxisScaling::Log, target.graph->PrimaryXAxis()->Scaling());
  // The path starts with F2, so the message must come from the target tree and not from preparing
  // the source.
  EXPECT_TRUE(log.Has("Series \"F2.GL.G1.S1.S1LR\": the calculation after reading failed: Invalid floating point operation"))
      << log.Lines().join('\n').toStdString();
}

// Four forms times three tests give twelve cases.
INSTANTIATE_TEST_SUITE_P(AllForms, GraphForms, ::testing::Values(TForm::File, TForm::Stream, TForm::Xml, TForm::Ini));

// The text forms find or make every series before any reads its record: a series whose band and merged
// legend item name a series stored after it keeps both in a fresh tree, and writes the same text again.
class GraphTextForms : public ::testing::TestWithParam<TForm> {};

TEST_P(GraphTextForms, LinksToASeriesStoredLaterSurvive) {
  TGraphTree source("F1");
  source.Fill();
  auto* first = qobject_cast<TKvPointSeries*>(source.graph->FindComponent("S1"));
  auto* later = new TKvLineSeries(source.graph);
  later->SetName("S2");
  later->SetXData(first->XData());
  later->SetYData(first->YData());
  later->SetXAxis(first->XAxis());
  later->SetYAxis(first->YAxis());
  // Both links point forward: S1 is stored first and names S2, which a fresh tree does not have
  // yet when the reading starts.
  first->SetDrawBandTo(later);
  first->SetMergeLegendItemWith(later);
  // Makes sure that S1 really stands before S2; in the other order the links would point backward
  // and the test would prove nothing about later series.
  ASSERT_EQ(first, source.graph->RelatedSeries()[0]->SeriesComponent());
  TGraphTree target("F2");
  RoundTrip(GetParam(), *source.graph, *target.graph);
  auto* s1 = qobject_cast<TKvPointSeries*>(target.graph->FindComponent("S1"));
  auto* s2 = qobject_cast<TKvLineSeries*>(target.graph->FindComponent("S2"));
  ASSERT_TRUE(s1 && s2);
  EXPECT_EQ(s2, s1->DrawBandTo());
  EXPECT_EQ(s2, s1->MergeLegendItemWith());
  // Paths in the text start with the form name, so F1.GL.G1 has to become F2.GL.G1 before the two
  // texts can be equal. The dot keeps the replacement to path beginnings such as these.
  EXPECT_EQ(IniText(*source.graph).replace("F1.", "F2."), IniText(*target.graph));
}

INSTANTIATE_TEST_SUITE_P(XmlAndIni, GraphTextForms, ::testing::Values(TForm::Xml, TForm::Ini));

// Gives the stream form as bytes that a test can cut or alter before passing them to ReadStream.
QByteArray StreamOf(const TKvGraph2D& g, bool includeValues) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  g.WriteTo(out, includeValues);
  return bytes;
}

// Takes the bytes by value because QBuffer needs a pointer to an array it may change, while
// callers pass constant ones.
void ReadStream(TKvGraph2D& g, QByteArray bytes) {
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  g.ReadFrom(in);
}

// A record that ends with 0 in place of a continuation byte leaves the later groups as they are.
TEST(GraphStream, EndsAtAZeroContinuationByte) {
  TGraphTree source("F1");
  // Buffer type and caption visibility are set to the opposite of what the untouched target has,
  // so a reader that ran on past the zero byte would show up in the checks at the end.
  source.graph->Zoom()->SetBufferType(TKvZoomSettings::TKvZoomBufferType::AsCircularBuffer);
  source.graph->SetCaptionVisible(true);
  QByteArray bytes = StreamOf(*source.graph, false);
  // From the end: 0, BackOnRightBottomLeftTopFrame, 1, the frame's line record (43 bytes), 1,
  // CaptionVisible, 1, BufferType, 1: cut at the byte before the buffer type.
  const qsizetype continuation = bytes.size() - 1 - 1 - 1 - 43 - 1 - 1 - 1 - 1 - 1;
  // Guards the count above, which comes to 51 bytes from the end. A group added to the end of the
  // stream format shifts this place, and the sum has to be adjusted with it.
  ASSERT_EQ(1, bytes[continuation]);
  // Drops the continuation byte and everything behind it; the zero appended next takes its place
  // and closes the record early.
  bytes.truncate(continuation);
  bytes.append(char(0));
  TGraphTree target("F2");
  ReadStream(*target.graph, bytes);
  EXPECT_EQ(TKvZoomSettings::TKvZoomBufferType::AsStack, target.graph->Zoom()->BufferType());
  EXPECT_FALSE(target.graph->CaptionVisible());
}

TEST(GraphStream, RecordsThatCannotBeReadFailCleanly) {
  // A series class named to the readers without a build of its own yet.
  RegisterNestedClass(QStringLiteral("TKvTeapotSeries"), TKvNestedKind::Series, {}, nullptr);
  TGraphTree source("F1");
  source.Fill();
  const QByteArray good = StreamOf(*source.graph, true);
  QByteArray unknown = good;
  const QByteArray cls = "TKvPointSeries";
  // The replacement has 14 characters like the original name, so the length stored before it stays
  // right and the unknown class is the one thing wrong with the record.
  unknown.replace(unknown.indexOf(cls), cls.size(), "TKvTeapotSerie");
  // A class kept as read in the other forms has no stream form to skip.
  QByteArray bars = good;
  // The four bytes before a name hold its length, lowest byte first. The new name has 15
  // characters, so they become 0f 00 00 00, and 4 + 15 = 19 is passed as the size because the
  // literal contains zero bytes.
  bars.replace(bars.indexOf(cls) - 4, 4 + cls.size(), QByteArray("\x0f\0\0\0TKvTeapotSeries", 19));
  // The second case loses three bytes: by the layout counted in the test above, the last
  // continuation byte, the flag after it and the closing zero. A missing continuation byte is thus
  // an error, while a zero in its place is a proper end.
  const QByteArray cases[] = {good.left(good.size() / 2), good.left(good.size() - 3), unknown, bars};
  for (const QByteArray& bad : cases) {
    // Each case gets a new, filled target, so nothing left by one failed read can influence the
    // next.
    TGraphTree target("F2");
    target.Fill();
    const QString before = IniText(*target.graph);
    const int owns = target.graph->ComponentCount() + target.list->ComponentCount();
    EXPECT_THROW(ReadStream(*target.graph, bad), EKvError);
    EXPECT_EQ(before, IniText(*target.graph));
    // The text alone might not show an object that a failed read created and left behind, so the
    // number of owned components is compared too.
    EXPECT_EQ(owns, target.graph->ComponentCount() + target.list->ComponentCount());
  }
}

TEST(GraphXml, TheElementOfTheFormat) {
  TGraphTree source("F1");
  Dress(*source.graph);
  QDomDocument doc;
  QDomElement root = doc.createElement("Graphs");
  doc.appendChild(root);
  source.graph->WriteTo(root, true);
  // Both sides go through CanonicalXml, so the elements are compared in one common form and not as
  // raw text.
  EXPECT_EQ(Canonical(DressedXml()), test::CanonicalXml(root.firstChildElement()));
  // The hand-written element reads as the graph it describes.
  QDomDocument written;
  ASSERT_TRUE(written.setContent(DressedXml()));
  TGraphTree target("F2");
  target.graph->ReadFrom(written.documentElement());
  // The element read here names F1.GL.G1, yet the graph keeps its own path under F2.
  EXPECT_EQ(DressedIni("F2"), IniText(*target.graph));
}

// A document never set up (a null node) takes nothing: writing into it raises instead of writing nothing.
TEST(GraphXml, WritingIntoADocumentNeverSetUpRaises) {
  TGraphTree source("F1");
  source.Fill();
  QDomDocument graphDoc;
  // A default-constructed QDomDocument is a null node, and appending to one in Qt has no effect
  // and raises nothing, so the graph has to detect this itself. The axis has the same duty below.
  EXPECT_THROW(source.graph->WriteTo(graphDoc, true), EKvError);
  QDomDocument axisDoc;
  EXPECT_THROW(source.graph->PrimaryXAxis()->WriteTo(axisDoc), EKvError);
  // A document with its content set takes the element itself.
  QDomDocument set;
  ASSERT_TRUE(set.setContent(QStringLiteral("<Graphs/>")));
  QDomElement root = set.documentElement();
  source.graph->WriteTo(root, true);
  // QDomElement objects are handles on shared nodes, so the child added by WriteTo is visible
  // through root without fetching it again.
  EXPECT_FALSE(root.firstChildElement("TKvGraph2D").isNull());
}

TEST(GraphXml, ReadsVectorsOnlyWhenTheyComeFirst) {
  TGraphTree source("F1");
  source.Fill();
  QDomDocument doc;
  QDomElement root = doc.createElement("Graphs");
  doc.appendChild(root);
  // Without values the Vectors element is left out altogether, not written with a count of zero,
  // while the series is still listed with its class as tag name.
  source.graph->WriteTo(root, false);
  const QDomElement e = root.firstChildElement();
  EXPECT_TRUE(e.firstChildElement("Vectors").isNull());
  EXPECT_EQ("F1.GL.G1", e.attribute("Name"));
  EXPECT_EQ("1", e.firstChildElement("RelatedSeries").attribute("Count"));
  EXPECT_EQ("TKvPointSeries", e.firstChildElement("RelatedSeries").firstChildElement().tagName());
  // Without its "Grid" the element is refused whole.
  QDomDocument broken = doc.cloneNode(true).toDocument();
  // The deep clone matters because elements share their nodes: removing Grid through a plain copy
  // of the document would change the original too.
  QDomElement brokenGraph = broken.documentElement().firstChildElement();
  brokenGraph.removeChild(brokenGraph.firstChildElement("Grid"));
  TGraphTree target("F2");
  target.Fill();
  const QString before = IniText(*target.graph);
  // Grid comes after the series, caption and zoom elements, so a reader that applied each part as
  // it met it would notice the gap late. The contract is EKvError and an unchanged INI text of the
  // target.
  EXPECT_THROW(target.graph->ReadFrom(brokenGraph), EKvError);
  EXPECT_EQ(before, IniText(*target.graph));
}

}  // namespace
}  // namespace tyrne
