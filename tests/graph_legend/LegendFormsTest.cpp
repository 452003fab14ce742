// The legend's four persistence forms inside a graph's: golden INI text, round trips of every form,
// keys written before the legend was read for real, the item height written again as it was read,
// the locale's numbers in XML, and bad input refused whole.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "graph/control/KvAxis.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_legend/LegendFixture.h"

namespace tyrne::test {
namespace {

// A measurement-like tree: form, graph list "GL", graph "G1" with its axes, two series and a legend
// "L1" that the graph owns and stands on.
struct TTree {
  // The form's name starts every full name, as in F1.GL.G1.S1, so two trees can live side by side
  // as long as their forms are named differently. Without a legend the member stays null, also
  // after reading has made one; Legend() finds that one.
  explicit TTree(const QString& formName, bool withLegend = true) : form(std::make_unique<TComponent>()) {
    RegisterSeriesClasses();
    form->SetName(formName);
    RegisterTopLevelComponent(form.get());
    list = new TComponent(form.get());
    list->SetName("GL");
    graph = new TKvGraph2D(list);
    graph->SetName("G1");
    graph->SetBounds(0, 0, 500, 300);
    graph->TestPrimaryAxis();
    // Each series has vectors of its own, named after it: S1 takes XS1 and YS1, both holding 1 and
    // 2. The bad input cases below use XS1 as an object of the wrong type.
    for (const char* name : {"S1", "S2"}) {
      auto* vx = new TKvDoubleVector(graph);
      vx->SetName(QStringLiteral("X") + name);
      auto* vy = new TKvDoubleVector(graph);
      vy->SetName(QStringLiteral("Y") + name);
      for (double v : {1.0, 2.0}) vx->Add(v), vy->Add(v);
      auto* s = new TKvPointSeries(graph);
      s->SetName(name);
      s->SetCaption(QStringLiteral("Series ") + name);
      s->SetXAxis(graph->PrimaryXAxis());
      s->SetYAxis(graph->PrimaryYAxis());
      s->SetXData(vx);
      s->SetYData(vy);
    }
    if (!withLegend) return;
    legend = new TKvLegend(graph);
    legend->SetName("L1");
    legend->SetParentGraph(graph);
    legend->SetGraph(graph);
  }
  // The form is unregistered before the unique_ptr frees it, so the registry does not keep a
  // pointer to a freed form.
  ~TTree() { UnregisterTopLevelComponent(form.get()); }

  // Settings away from the defaults in every group of the record.
  void Fill() {
    // The line break puts control characters into the caption, which INI text has to escape: it is
    // stored as Samples@\r@\nrun 3.
    legend->SetCaption("Samples\r\nrun 3");
    legend->SetCaptionVisible(true);
    legend->SetCaptionAlignment(TAlignment::taRightJustify);
    legend->SetCaptionColor(0xFF102030);
    legend->SetCaptionDistanceBefore(1.5f);
    legend->SetCaptionDistanceAfter(2.25f);
    // Starting from a copy of the present caption font changes the size alone. The other values,
    // such as the style stored as 1, stay what the legend had.
    TKvFont title;
    title.Assign(*legend->CaptionFont());
    title.SetSize(12.5f);
    legend->SetCaptionFont(title);
    legend->SetForeColor(0xFF0000C0);
    legend->SetBackColor(0xF0FFFFE0);
    legend->BackgroundGradient()->SetVisible(true);
    legend->BackgroundGradient()->SetFirstColor(0xFFFF0000);
    legend->Frame()->SetWidth(2);
    legend->Frame()->SetColor(0xCC000000);
    legend->SetDropShadow(true);
    legend->SetCornerRounding(6);
    legend->SetRows(2);
    legend->SetColumns(3);
    legend->SetItemsOrder(TKvItemsOrder::ByRow);
    legend->SetItemWidth(40.5f);
    legend->SetDistanceItemCaption(5);
    legend->SetDistanceBetweenLines(2);
    legend->SetDistanceBetweenColumns(12);
    legend->SetDistanceToBorder(16);
    // The reverse of the order in which the series are made, so a reader that lost the list would
    // show S1 first and be noticed.
    legend->SetItemsOrderList({"F1.GL.G1.S2", "F1.GL.G1.S1"});
    legend->SetLegendCaptionColorFrom(TKvLegendCaptionColorFrom::SeriesLineColor);
    legend->Hint = "legend\nhint";
    legend->ShowHint = true;
    // Left 58 and top 32 are stored, but the size of 100 x 50 is not: the golden section has
    // AutoSize=1 and neither Width nor Height.
    legend->SetBounds(58, 32, 100, 50);
  }

  // Asks the graph rather than the member, so it also finds a legend made by reading. It gives
  // null when the graph has no legend or more than one, which lets a test notice a duplicate.
  TKvLegend* Legend() const {
    const QList<IKvGraphLegend*> l = graph->RelatedLegends();
    return l.size() == 1 ? dynamic_cast<TKvLegend*>(l[0]) : nullptr;
  }

  std::unique_ptr<TComponent> form;
  TComponent* list;
  TKvGraph2D* graph;
  TKvLegend* legend = nullptr;
};

// Besides testing the INI form itself, the tests take this text as a picture of the graph's state:
// equal texts before and after mean that nothing stored has changed.
QString IniOf(const TKvGraph2D& g) {
  TIniDocument ini;
  g.WriteTo(ini, "GraphSettings", true);
  return ini.ToText();
}

// Reads into the graph as it stands. An EKvError from a refused text passes through to the caller.
void ReadIniText(TKvGraph2D& g, const QString& text) {
  TIniDocument ini;
  ini.FromText(text);
  g.ReadFrom(ini, "GraphSettings");
}

// Gives the lines of one section as key=value, so that a test can compare the legend without the
// rest of the graph.
QStringList Section(const QString& text, const QString& section) {
  TIniDocument ini;
  ini.FromText(text);
  return ini.ReadSectionValues(section);
}

// Both overloads turn Qt texts into std::string, which failure messages show as readable text.
std::string S(const QStringList& lines) { return lines.join("\n").toStdString(); }
std::string S(const QString& text) { return text.toStdString(); }

// Line by line, so that a failure names the first line that differs.
void ExpectSameLines(const QStringList& actual, const QStringList& expected) {
  // Only the common length is compared here. When one list is merely the beginning of the other,
  // no line differs and the size check after the loop reports it.
  for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
    if (actual[i] != expected[i]) {
      ADD_FAILURE() << "line " << i << ": " << S(actual[i]) << " instead of " << S(expected[i]);
      return;
    }
  EXPECT_EQ(actual.size(), expected.size());
}

// The legend's section as the documented keys give it, in their order.
const char* const kGoldenLegend[] = {
    "Name=F1.GL.G1.L1", "Parent=F1.GL.G1", "Graph=F1.GL.G1", "Visible=1", "AutoSize=1", "ParentShowHint=1",
    "ShowHint=1", "DropShadow=1", "Position=0", "Top=32", "Left=58", "Hint=legend@\\nhint", "ItemHeight=14",
    "ItemWidth=40.5", "ForeColor=$FF0000C0", "BackColor=$F0FFFFE0", "LegendCaptionColorFrom=1", "ItemsOrder=1",
    "Rows=2", "Columns=3", "ItemsOrderList.Count=2", "ItemsOrderList[0]=F1.GL.G1.S2",
    "ItemsOrderList[1]=F1.GL.G1.S1", "Font.Name=Arial", "Font.Size=9", "Font.Style=0", "Font.DrawEffects=0",
    "Font.RenderingHint=0", "Font.FillColor=$FF0000C0", "Font.Gradient.Visible=0", "Font.Gradient.Style=0",
    "Font.Gradient.FirstColor=LightGray", "Font.Gradient.MiddleColor=$FFB0B0B0", "Font.Gradient.LastColor=Gray",
    "Font.Gradient.LinearAngle=0", "Font.Gradient.LinearCenter=0.5", "Font.Gradient.RadialCenterX=0.5",
    "Font.Gradient.RadialCenterY=0.5", "Frame.Visible=1", "Frame.Color=$CC000000", "Frame.Width=2",
    "Frame.DashStyle=0",
    "CornerRounding=6", "Distance.ItemCaption=5", "Distance.BetweenLines=2", "Distance.BetweenColumns=12",
    "Distance.ToBorder=16", "Caption=Samples@\\r@\\nrun 3", "Caption.Visible=1", "Caption.Alignment=1",
    "Caption.Color=$FF102030", "Caption.DistanceBefore=1.5", "Caption.DistanceAfter=2.25",
    "Caption.Font.Name=Arial", "Caption.Font.Size=12.5", "Caption.Font.Style=1", "Caption.Font.DrawEffects=0",
    "Caption.Font.RenderingHint=0", "Caption.Font.FillColor=$FF102030", "Caption.Font.Gradient.Visible=0",
    "Caption.Font.Gradient.Style=0", "Caption.Font.Gradient.FirstColor=LightGray",
    "Caption.Font.Gradient.MiddleColor=$FFB0B0B0", "Caption.Font.Gradient.LastColor=Gray",
    "Caption.Font.Gradient.LinearAngle=0", "Caption.Font.Gradient.LinearCenter=0.5",
    "Caption.Font.Gradient.RadialCenterX=0.5", "Caption.Font.Gradient.RadialCenterY=0.5",
    "BackgroundGradient.Visible=1", "BackgroundGradient.Style=0", "BackgroundGradient.FirstColor=Red",
    "BackgroundGradient.MiddleColor=$FFB0B0B0", "BackgroundGradient.LastColor=Gray",
    "BackgroundGradient.LinearAngle=0", "BackgroundGradient.LinearCenter=0.5",
    "BackgroundGradient.RadialCenterX=0.5", "BackgroundGradient.RadialCenterY=0.5"};

TEST(LegendForms, GoldenIniSection) {
  TTree t("F1");
  t.Fill();
  // The stored item height comes from a layout, so one has to run before writing. For this tree it
  // gives the 14 of the golden section.
  t.legend->PreparePaint();
  const QString text = IniOf(*t.graph);
  EXPECT_TRUE(Section(text, "GraphSettings").contains("RelatedLegends.Count=1"));
  QStringList golden;
  for (const char* line : kGoldenLegend) golden << QString::fromLatin1(line);
  ExpectSameLines(Section(text, "GraphSettings.RelatedLegends(0)"), golden);
  // A docked legend with AutoSize off stores its size and no place.
  t.legend->SetPosition(TKvLegendPosition::RightTopOfAxis);
  t.legend->SetAutoSize(false);
  const QStringList docked = Section(IniOf(*t.graph), "GraphSettings.RelatedLegends(0)");
  EXPECT_FALSE(docked.contains("Top=32"));
  EXPECT_TRUE(docked.contains("Position=10"));
  // The anchor at the start keeps ItemWidth and ItemHeight from being counted, so the two matches
  // are the legend's own width and height.
  EXPECT_TRUE(docked.filter(QRegularExpression("^(Width|Height)=\\d+$")).size() == 2);
}

QByteArray StreamOf(const TKvGraph2D& g) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  g.WriteTo(b, true);
  return bytes;
}

// The graph is written as a child of a root element made here, which is why GraphElement takes the
// root's first child.
QString XmlOf(const TKvGraph2D& g) {
  QDomDocument doc;
  QDomElement root = doc.createElement("Graphs");
  doc.appendChild(root);
  g.WriteTo(root, true);
  return doc.toString();
}

// The graph element of an XML text.
QDomElement GraphElement(QDomDocument& doc, const QString& text) {
  // The document is the caller's and has to be kept as long as the element is read from.
  EXPECT_TRUE(doc.setContent(text));
  return doc.documentElement().firstChildElement();
}



// The same tree under the form F2.
QString Moved(QString text) { return text.replace("F1.", "F2."); }

// FormName uses these values as indexes, so a form added or moved here needs the same change in
// its list of names.
enum class TForm { Ini, Stream, Xml, File };

class LegendRoundTrip : public ::testing::TestWithParam<TForm> {};

// Written, read into a graph without a legend and written again: the same text, and a legend standing on
// the graph that lists its series in the stored order.
TEST_P(LegendRoundTrip, ReadsBackAndWritesTheSame) {
  // Both trees are alive at once. The names read from the first are expected under F2 in the
  // second, so the expected texts are those of the first passed through Moved.
  TTree a("F1");
  a.Fill();
  a.legend->PreparePaint();
  TTree b("F2", false);
  QTemporaryDir dir;
  switch (GetParam()) {
    case TForm::Ini: ReadIniText(*b.graph, IniOf(*a.graph)); break;
    case TForm::Stream: {
      QByteArray bytes = StreamOf(*a.graph);
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      b.graph->ReadFrom(buffer);
      // Latin-1 maps each byte to one character and back, so binary data survives the replacement.
      // F1 and F2 are equally long, so nothing after a name shifts and any stored lengths still
      // hold.
      EXPECT_EQ(StreamOf(*b.graph), Moved(QString::fromLatin1(bytes)).toLatin1());
      break;
    }
    case TForm::Xml: {
      QDomDocument doc;
      b.graph->ReadFrom(GraphElement(doc, XmlOf(*a.graph)));
      // The element is read from a parsed text, not from the tree that was built, so the writing
      // and parsing of the XML are tested too.
      ExpectSameLines(XmlOf(*b.graph).split('\n'), Moved(XmlOf(*a.graph)).split('\n'));
      break;
    }
    case TForm::File:
      // The file form has no comparison of its own here. Like the INI form it is checked by the
      // section comparison after the switch.
      a.graph->WriteTo(dir.filePath("g.tkg"), true);
      b.graph->ReadFrom(dir.filePath("g.tkg"));
      break;
  }
  // The second tree was built without a legend, so this one was made by the reader, which must
  // also have given it its name, owner and parent.
  TKvLegend* l = b.Legend();
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Name(), "L1");
  EXPECT_EQ(l->Owner(), b.graph);
  EXPECT_EQ(l->ParentGraph(), b.graph);
  ExpectSameLines(Section(IniOf(*b.graph), "GraphSettings.RelatedLegends(0)"),
                  Section(Moved(IniOf(*a.graph)), "GraphSettings.RelatedLegends(0)"));
  // The items are looked at after a layout. S2 comes first because of the list set in Fill,
  // although S1 was made first.
  l->PreparePaint();
  ASSERT_EQ(l->Items().size(), 2);
  EXPECT_EQ(l->Items()[0]->Name(), "S2");
  // Read a second time, the same legend is read again.
  ReadIniText(*b.graph, IniOf(*b.graph));
  EXPECT_EQ(b.Legend(), l);
  EXPECT_EQ(b.graph->RelatedLegends().size(), 1);
}

std::string FormName(const ::testing::TestParamInfo<TForm>& i) {
  // The order must be that of TForm, since the value is cast to an index.
  static const char* const names[] = {"Ini", "Stream", "Xml", "File"};
  return names[int(i.param)];
}

INSTANTIATE_TEST_SUITE_P(Forms, LegendRoundTrip,
                         ::testing::Values(TForm::Ini, TForm::Stream, TForm::Xml, TForm::File), FormName);

// A section of an older writer, with only some keys: read into a real legend, every key comes back with its
// value.
TEST(LegendForms, KeysOfAnOlderWriterComeBack) {
  TTree t("F1", false);
  const QStringList stored = {"Name=F1.GL.G1.LEGENDA", "Graph=F1.GL.G1", "Position=8", "Caption=Legend",
                              "Rows=2", "ItemWidth=60", "BackColor=White", "Frame.Color=$CC000000",
                              "Distance.ToBorder=16", "ItemsOrderList.Count=1", "ItemsOrderList[0]=F1.GL.G1.S2"};
  // The graph's own text has no legend, so the count is raised to one and the section appended by
  // hand. The name LEGENDA is not in the tree, so the reader has to make a legend.
  QString text = IniOf(*t.graph).replace("RelatedLegends.Count=0", "RelatedLegends.Count=1");
  text += "[GraphSettings.RelatedLegends(0)]\r\n" + stored.join("\r\n") + "\r\n";
  ReadIniText(*t.graph, text);
  ASSERT_TRUE(t.Legend());
  EXPECT_EQ(t.Legend()->Position(), TKvLegendPosition::RightCenterOfGraph);
  // The section has no ItemsOrder key, so a new legend's own value stands.
  EXPECT_EQ(t.Legend()->ItemsOrder(), TKvItemsOrder::ByColumn);
  const QStringList written = Section(IniOf(*t.graph), "GraphSettings.RelatedLegends(0)");
  // Only the stored lines are looked for. The section written now also holds the keys that the
  // older one lacked.
  for (const QString& line : stored) EXPECT_TRUE(written.contains(line)) << S(line) << "\n" << S(written);
}

// The item height is written as the last layout had it and read back as requested and effective height, so
// writing, reading and writing again (with or without a layout between) gives the same text.
TEST(LegendForms, ItemHeightIsWrittenAgainAsRead) {
  TTree a("F1");
  auto* s = qobject_cast<TKvPointSeries*>(a.graph->RelatedSeries()[0]->SeriesComponent());
  // The symbol is made larger than the text, so it decides the height of an item: a size of 30
  // gives 32.
  s->PointSymbol()->SetSize(30);
  a.legend->PreparePaint();
  ASSERT_EQ(a.legend->EffectiveItemHeight(), 32);
  const QString first = IniOf(*a.graph);
  EXPECT_TRUE(Section(first, "GraphSettings.RelatedLegends(0)").contains("ItemHeight=32"));
  TTree b("F2", false);
  // The second tree needs the same symbol size, or its own layout would arrive at another height
  // than the 32 that was read.
  qobject_cast<TKvPointSeries*>(b.graph->RelatedSeries()[0]->SeriesComponent())->PointSymbol()->SetSize(30);
  ReadIniText(*b.graph, first);
  // No layout has run in the second tree yet, so the height written here can only be the one that
  // was read. The same comparison after PreparePaint shows that a layout does not change it.
  EXPECT_EQ(S(IniOf(*b.graph)), S(Moved(first)));
  b.Legend()->PreparePaint();
  EXPECT_EQ(S(IniOf(*b.graph)), S(Moved(first)));
}

// XML writes the item height and width in the locale's format (the distances with "."), and reads either.
TEST(LegendForms, XmlItemSizesFollowTheLocale) {
  // The separator holds for writing and for the first reading, until the second scope below
  // replaces it.
  const TScopedFormatSettings comma(QChar(','));
  TTree a("F1");
  a.Fill();
  a.legend->SetItemWidth(40.5f);
  a.legend->SetItemHeight(17.25f);
  a.legend->PreparePaint();
  QDomDocument doc;
  const QDomElement graph = GraphElement(doc, XmlOf(*a.graph));
  const QDomElement props =
      graph.firstChildElement("RelatedLegends").firstChildElement("TKvLegend").firstChildElement("Properties");
  EXPECT_EQ(S(props.attribute("ItemWidth")), "40,5");
  EXPECT_EQ(S(props.attribute("ItemHeight")), "17,25");
  // The caption's distance is written with a point although the comma is in force.
  EXPECT_EQ(S(props.parentNode().firstChildElement("Caption").firstChildElement("Properties").attribute("DistanceBefore")),
            "1.5");
  TTree b("F2", false);
  b.graph->ReadFrom(graph);
  ASSERT_TRUE(b.Legend());
  EXPECT_EQ(b.Legend()->ItemWidth(), 40.5f);
  EXPECT_EQ(b.Legend()->ItemHeight(), 17.25f);
  // The element still holds 40,5 from the first writing. It is now read while the point is the
  // separator and must again give 40.5, not 40 or 405.
  const TScopedFormatSettings point(QChar('.'));
  b.graph->ReadFrom(graph);
  EXPECT_EQ(b.Legend()->ItemWidth(), 40.5f);
}

// Under a separator that is neither "," nor "." the XML of a legend still reads back on the same computer.
TEST(LegendForms, XmlItemSizesReadBackUnderTheArabicSeparator) {
  // U+066B is the Arabic decimal separator. It is in force both for writing and for reading, as
  // when a file stays on one computer.
  const TScopedFormatSettings arabic(QChar(0x066B));
  TTree a("F1");
  a.Fill();
  a.legend->SetItemWidth(40.5f);
  a.legend->PreparePaint();
  QDomDocument doc;
  const QDomElement graph = GraphElement(doc, XmlOf(*a.graph));
  TTree b("F2", false);
  EXPECT_NO_THROW(b.graph->ReadFrom(graph));
  ASSERT_TRUE(b.Legend());
  EXPECT_EQ(b.Legend()->ItemWidth(), 40.5f);
}

// One case: the text `from` in a good INI text is replaced by `to`, and the reader must either
// refuse the whole or read it and end with usable values.
struct TBad {
  const char* name;
  const char* from;
  const char* to;
  bool refused;
};

class LegendBadInput : public ::testing::TestWithParam<TBad> {};

// A refused section leaves graph and legend as they were; an accepted one reads clean.
TEST_P(LegendBadInput, RefusedWholeOrReadClean) {
  const TBad& c = GetParam();
  TTree t("F1");
  t.Fill();
  t.legend->PreparePaint();
  const QString before = IniOf(*t.graph);
  QString text = before;
  const QString from = QString::fromLatin1(c.from);
  // Without this check, a case whose text is no longer written would change nothing, and an
  // accepted one would pass without testing anything.
  ASSERT_TRUE(text.contains(from)) << c.from;
  // Every occurrence in the graph's text is replaced, not just the legend's, so `from` has to be
  // specific enough.
  text.replace(from, QString::fromLatin1(c.to));
  if (c.refused) {
    EXPECT_THROW(ReadIniText(*t.graph, text), EKvError);
    // Most of the text is good, so a reader that set values before it met the bad one would show
    // here.
    EXPECT_EQ(S(IniOf(*t.graph)), S(before));
    return;
  }
  EXPECT_NO_THROW(ReadIniText(*t.graph, text));
  TKvLegend* l = t.Legend();
  ASSERT_TRUE(l);
  // A parent that is a vector or lies outside the form is not taken: the legend stays on the graph
  // that is being read.
  EXPECT_EQ(l->ParentGraph(), t.graph);
  // Counts out of range are brought into it: -4 columns must end as at least 1.
  EXPECT_GE(l->Rows(), 1);
  EXPECT_GE(l->Columns(), 1);
  // A stored count of 999999999 must not become the length of the list, which holds at most 200
  // names.
  EXPECT_LE(l->ItemsOrderList().size(), 200);
  l->PreparePaint();
  // The values must also survive a layout, which is where a huge row count or a width that is not
  // a number would do harm.
  EXPECT_GT(l->Width(), 0);
}

// The texts to replace are values set in Fill, so a change there needs the same change here. The
// axis case includes the \r to match the whole value, not the beginning of a longer name such as
// F1.GL.G1.S1.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegendBadInput,
    ::testing::Values(TBad{"UnknownPosition", "Position=0", "Position=42", true},
                      TBad{"NegativePosition", "Position=0", "Position=-1", true},
                      // A size that cannot be shown is refused by the graph's readers: the current one stays.
                      TBad{"NaNWidth", "ItemWidth=40.5", "ItemWidth=NAN", false},
                      TBad{"HugeWidth", "ItemWidth=40.5", "ItemWidth=1e30", true},
                      TBad{"NaNDistance", "Distance.ToBorder=16", "Distance.ToBorder=NaN", false},
                      TBad{"NoNumber", "Rows=2", "Rows=two", true},
                      TBad{"BadAlignment", "Caption.Alignment=1", "Caption.Alignment=7", true},
                      TBad{"BadOrder", "ItemsOrder=1", "ItemsOrder=2", true},
                      TBad{"NameOfASeries", "Name=F1.GL.G1.L1", "Name=F1.GL.G1.S1", true},
                      TBad{"NameOutside", "Name=F1.GL.G1.L1", "Name=Other.G1.L1", true},
                      TBad{"HugeRows", "Rows=2", "Rows=2147483647", false},
                      TBad{"NegativeColumns", "Columns=3", "Columns=-4", false},
                      TBad{"HugeOrderCount", "ItemsOrderList.Count=2", "ItemsOrderList.Count=999999999", false},
                      TBad{"NegativeOrderCount", "ItemsOrderList.Count=2", "ItemsOrderList.Count=-3", false},
                      TBad{"ParentIsAVector", "Parent=F1.GL.G1", "Parent=F1.GL.G1.XS1", false},
                      TBad{"ParentOutside", "Parent=F1.GL.G1", "Parent=Other.G1", false},
                      TBad{"OrderLineOutside", "ItemsOrderList[0]=F1.GL.G1.S2", "ItemsOrderList[0]=Other.S2", false},
                      TBad{"GraphIsAnAxis", "Graph=F1.GL.G1\r", "Graph=F1.GL.XAxis1\r", false}),
    [](const ::testing::TestParamInfo<TBad>& i) { return std::string(i.param.name); });

TEST(LegendForms, TruncatedSectionKeepsTheCurrentValues) {
  TTree t("F1");
  t.Fill();
  t.legend->PreparePaint();
  QString text = IniOf(*t.graph);
  const qsizetype at = text.indexOf("[GraphSettings.RelatedLegends(0)]");
  // Cuts just after the first Name line of the legend's section; the 2 keeps its line break. What
  // is left of the section is its heading and the name.
  text = text.left(text.indexOf("\r\n", text.indexOf("Name=", at)) + 2);
  ReadIniText(*t.graph, text);
  // The name alone leads the reader to the legend that is there, and each key that is missing
  // leaves its value: 3 columns and a width of 40.5, as set in Fill.
  ASSERT_EQ(t.Legend(), t.legend);
  EXPECT_EQ(t.legend->Columns(), 3);
  EXPECT_EQ(t.legend->ItemWidth(), 40.5f);
}

TEST(LegendForms, StreamOfAShortRecordIsRefused) {
  TTree t("F1");
  t.Fill();
  QByteArray bytes = StreamOf(*t.graph);
  const QString before = IniOf(*t.graph);
  // One cut falls halfway and one at three quarters, so the data ends at different depths. A
  // refused reading changes nothing, so the second cut starts from the same graph as the first.
  for (qsizetype cut : {bytes.size() / 2, bytes.size() * 3 / 4}) {
    QByteArray part = bytes.left(cut);
    QBuffer buffer(&part);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(t.graph->ReadFrom(buffer), EKvError) << cut;
    EXPECT_EQ(S(IniOf(*t.graph)), S(before));
  }
}

}  // namespace
}  // namespace tyrne::test
