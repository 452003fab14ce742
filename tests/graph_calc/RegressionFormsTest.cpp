// The regression series in the persistence forms: the function-series keys and the regression's own in
// order, round trips in every form, records that cannot be read, the class by name, and graphs holding a
// weighted regression or a twin stored before the series that owns it.
#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QtEndian>
#include <cstdlib>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_graphforms/GraphFormsFixture.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

// Stores a linear regression as ini text, XML or a binary stream and checks both the exact output
// and what reading it gives back. Rich builds a series with distinctive settings; the tests
// compare its written form key by key or byte by byte, or read it into a second series. Records
// spoilt on purpose must throw and leave the reading series and the undo count untouched. The
// later tests write a whole graph from one TGraphTree and read it into another, where a twin
// regression belongs to the point series S1 and so depends on that owner being found.
class RegressionForms : public SeriesTest {
 protected:
  // A regression "R1" with every stored function-series and regression setting away from its default.
  TKvLinearRegression* Rich(const QString& name = QStringLiteral("R1")) {
    auto* r = Make<TKvLinearRegression>(name);
    Attach(*r);
    // The vector belongs to the graph and needs a name, because the records refer to it by path,
    // as in F1.G1.VW. Each call creates a new VW and repoints the weight field, so a test calls
    // Rich once.
    weight = new TKvDoubleVector(graph);
    weight->SetName(QStringLiteral("VW"));
    r->SetWeight(weight);
    // AutoStart is off while AutoStop stays on, and the display pair is the other way round, so
    // two neighbouring flags swapped in a writer or reader would show.
    r->SetAutoStart(false);
    r->SetDisplayAutoStop(false);
    r->SetCalculationStart(1.5);
    r->SetCalculationStop(-2.25);
    r->SetDisplayStart(1e-7);
    r->SetDisplayStop(12345.5);
    r->SetCoupleCalculationAndDisplay(false);
    r->SetClipYValues(false);
    r->SetFixedOffset(true);
    r->SetOffset(2.5);
    return r;
  }
  // Reads both series through Qt's property system and names the differing property on failure.
  // The strings must match the declared property names exactly, since property() gives an invalid
  // QVariant for an unknown name and two of those compare equal.
  static void ExpectSame(const TKvLinearRegression& a, const TKvLinearRegression& b) {
    for (const char* p : {"Weight", "AutoStart", "AutoStop", "DisplayAutoStart", "DisplayAutoStop", "CalculationStart",
                          "CalculationStop", "DisplayStart", "DisplayStop", "CoupleCalculationAndDisplay",
                          "ClipYValues", "FixedOffset", "Offset"})
      EXPECT_EQ(a.property(p), b.property(p)) << p;
  }
  // Set by Rich and null before it; the tests compare against this pointer to see that a name was
  // resolved to the same vector.
  TKvDoubleVector* weight = nullptr;
};

TEST_F(RegressionForms, TheIniSectionEndsWithTheFunctionAndRegressionKeysInOrder) {
  // A comma in the format settings must not reach the file: the expected text below still has 1.5
  // and 12345.5.
  TScopedFormatSettings comma(QChar(','));
  TKvLinearRegression* r = Rich();
  TIniDocument ini;
  r->WriteTo(ini, QStringLiteral("S"));
  const QString text = ini.ToText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("[S]\r\nType=TKvLinearRegression\r\nName=F1.G1.R1\r\n"
                                             "Caption=KvLinearRegression1\r\n")));
  // The tail fixes the key order as well as the number format. Flags are written as 0 or 1, 1e-7
  // becomes 1E-7, and an empty line closes the section.
  const QString tail = QStringLiteral(
      "DrawBandTo=\r\nWeight=F1.G1.VW\r\nAutoStart=0\r\nAutoStop=1\r\nDisplayAutoStart=1\r\nDisplayAutoStop=0\r\n"
      "CalculationStart=1.5\r\nCalculationStop=-2.25\r\nDisplayStart=1E-7\r\nDisplayStop=12345.5\r\n"
      "CoupleCalculationAndDisplay=0\r\nClipYValues=0\r\nFixedOffset=1\r\nOffset=2.5\r\n\r\n");
  EXPECT_TRUE(text.endsWith(tail)) << text.toStdString();
  // Without a fixed offset the offset is not stored.
  r->SetFixedOffset(false);
  TIniDocument plain;
  r->WriteTo(plain, QStringLiteral("S"));
  EXPECT_TRUE(plain.ToText().endsWith(QStringLiteral("ClipYValues=0\r\nFixedOffset=0\r\n\r\n")));
}

// The same settings are split over two child elements, and flags are spelled True and False here
// instead of 1 and 0. The last check requires LinearRegression to follow FunctionSeries directly.
TEST_F(RegressionForms, TheXmlFormHasAFunctionSeriesAndARegressionChild) {
  TKvLinearRegression* r = Rich();
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Graph"));
  doc.appendChild(root);
  r->WriteTo(root);
  const QDomElement e = root.firstChildElement(QStringLiteral("TKvLinearRegression"));
  const QDomElement f = e.firstChildElement(QStringLiteral("FunctionSeries"));
  EXPECT_EQ(f.attribute(QStringLiteral("Weight")), QStringLiteral("F1.G1.VW"));
  EXPECT_EQ(f.attribute(QStringLiteral("AutoStart")), QStringLiteral("False"));
  EXPECT_EQ(f.attribute(QStringLiteral("DisplayStop")), QStringLiteral("12345.5"));
  const QDomElement l = e.firstChildElement(QStringLiteral("LinearRegression"));
  EXPECT_EQ(l.attribute(QStringLiteral("FixedOffset")), QStringLiteral("True"));
  EXPECT_EQ(l.attribute(QStringLiteral("Offset")), QStringLiteral("2.5"));
  EXPECT_EQ(l.previousSiblingElement().tagName(), QStringLiteral("FunctionSeries"));
}

TEST_F(RegressionForms, TheStreamTailEndsWithTheOffsetOnlyWhenFixed) {
  TKvLinearRegression* r = Rich();
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  r->WriteTo(out);
  // ... CoupleCalculationAndDisplay, ClipYValues, 0; FixedOffset, Offset, 0.
  ASSERT_GT(bytes.size(), 13);
  // The last 13 bytes are 3 for the end of the function-series part, 1 for FixedOffset, 8 for the
  // Offset double and 1 closing zero. The first three are zero because Rich turns both flags off
  // and the third closes that part.
  EXPECT_EQ(bytes.right(13).left(3), QByteArray("\x00\x00\x00", 3));
  EXPECT_EQ(bytes.at(bytes.size() - 10), 1);
  // The double starts 9 bytes from the end, 8 of its own plus the closing byte, and is stored
  // little-endian, so it is decoded that way on every host.
  EXPECT_EQ(qFromLittleEndian<double>(bytes.constData() + bytes.size() - 9), 2.5);
  EXPECT_EQ(bytes.back(), 0);
  r->SetFixedOffset(false);
  QByteArray plain;
  QBuffer out2(&plain);
  out2.open(QIODevice::WriteOnly);
  r->WriteTo(out2);
  // A free offset drops just the 8 bytes of the double. The record then ends with FixedOffset as 0
  // and the closing 0.
  EXPECT_EQ(plain.size(), bytes.size() - 8);
  EXPECT_EQ(plain.right(2), QByteArray("\x00\x00", 2));
}

// RegressionForms already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class RegressionRoundTrip : public RegressionForms, public ::testing::WithParamInterface<Form> {};

TEST_P(RegressionRoundTrip, EveryStoredSettingSurvivesInOneUndoStep) {
  TKvLinearRegression* r = Rich();
  // R2 is made in the same graph as R1, so the stored weight path can lead back to the same vector
  // object.
  auto* back = Make<TKvLinearRegression>(QStringLiteral("R2"));
  const int records = undo->UndoCount();
  Copy(*r, *back, GetParam());
  ExpectSame(*r, *back);
  EXPECT_EQ(back->Weight(), weight);
  // Reading sets many properties, yet may add one undo record at most, so that a single undo takes
  // the whole read back.
  EXPECT_LE(undo->UndoCount(), records + 1);
}

TEST_P(RegressionRoundTrip, AFreeOffsetIsNotCarriedOver) {
  TKvLinearRegression* r = Rich();
  r->SetFixedOffset(false);
  auto* back = Make<TKvLinearRegression>(QStringLiteral("R2"));
  // R1's 2.5 is left out of the record while its offset is free. The 7 set here must therefore
  // survive the read, neither replaced by 2.5 nor reset.
  back->SetOffset(7);
  Copy(*r, *back, GetParam());
  EXPECT_FALSE(back->FixedOffset());
  EXPECT_EQ(back->Offset(), 7);
}

INSTANTIATE_TEST_SUITE_P(Forms, RegressionRoundTrip, ::testing::Values(Form::Stream, Form::Xml, Form::Ini, Form::File));

// The section holds a caption and nothing else. A reader that filled absent keys with defaults
// would lose the 1.5, the fixed offset and the weight that Rich has set.
TEST_F(RegressionForms, MissingIniKeysKeepTheCurrentValues) {
  TKvLinearRegression* r = Rich();
  TIniDocument ini;
  ini.WriteString(QStringLiteral("S"), QStringLiteral("Caption"), QStringLiteral("only a caption"));
  r->ReadFrom(ini, QStringLiteral("S"));
  EXPECT_EQ(r->CalculationStart(), 1.5);
  EXPECT_TRUE(r->FixedOffset());
  EXPECT_EQ(r->Offset(), 2.5);
  EXPECT_EQ(r->Weight(), weight);
}

// One way to spoil a record. A row with a key puts a bad value there and expects EConvertError; a
// stream row without one shortens the data and expects EStreamError.
struct TBadRow {
  // Becomes the last part of the gtest name, so it must be unique and consist of letters, digits
  // and underscores.
  const char* name;
  Form form;
  const char* key;    // the key or attribute spoilt; in the stream "Offset", the double before the closing byte
  const char* value;  // in the stream: that double's text, or without a key the bytes cut off
};

class RegressionBadRecords : public RegressionForms, public ::testing::WithParamInterface<TBadRow> {};

// The target keeps its fresh settings while the source has Rich's values and another caption. Any
// setting applied before the bad value is met would thus show up in the comparison of the ini text
// before and after.
TEST_P(RegressionBadRecords, RaiseAndLeaveTheSeriesAsItWas) {
  const TBadRow& row = GetParam();
  TKvLinearRegression* source = Rich(QStringLiteral("R2"));
  source->SetCaption(QStringLiteral("changed"));
  auto* r = Make<TKvLinearRegression>(QStringLiteral("R1"));
  TIniDocument before;
  r->WriteTo(before, QStringLiteral("S"));
  const int records = undo->UndoCount();
  if (row.form == Form::Ini) {
    TIniDocument ini;
    source->WriteTo(ini, QStringLiteral("S"));
    ini.WriteString(QStringLiteral("S"), QLatin1String(row.key), QLatin1String(row.value));
    EXPECT_THROW(r->ReadFrom(ini, QStringLiteral("S")), EConvertError);
  } else if (row.form == Form::Xml) {
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Graph"));
    doc.appendChild(root);
    source->WriteTo(root);
    QDomElement e = root.firstChildElement();
    for (const char* child : {"FunctionSeries", "LinearRegression"}) {
      QDomElement c = e.firstChildElement(QLatin1String(child));
      // DisplayStop sits in FunctionSeries and Offset in LinearRegression. The guard spoils the
      // attribute where it exists and does not add a stray one to the other child.
      if (c.hasAttribute(QLatin1String(row.key))) c.setAttribute(QLatin1String(row.key), QLatin1String(row.value));
    }
    EXPECT_THROW(r->ReadFrom(e), EConvertError);
  } else {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    source->WriteTo(out);
    const bool spoilt = *row.key != 0;
    // Overwrites the Offset double, which begins 9 bytes before the end because Rich fixes the
    // offset. strtod turns the row's NAN into a real NaN, so the length stays right and only the
    // value is bad.
    if (spoilt) qToLittleEndian<double>(std::strtod(row.value, nullptr), bytes.data() + bytes.size() - 9);
    else bytes.chop(QByteArray(row.value).toInt());  // cut inside the tail
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    if (spoilt) EXPECT_THROW(r->ReadFrom(in), EConvertError);
    else EXPECT_THROW(r->ReadFrom(in), EStreamError);
  }
  TIniDocument after;
  r->WriteTo(after, QStringLiteral("S"));
  EXPECT_EQ(after.ToText(), before.ToText());
  EXPECT_EQ(undo->UndoCount(), records);
}

// The cuts end in different places. 1 byte removes the closing zero, 5 also take half of the
// Offset double, and 20 reach 7 bytes beyond the 13-byte tail into what is stored before it.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegressionBadRecords,
    ::testing::Values(TBadRow{"IniCalculationStart", Form::Ini, "CalculationStart", "1.5.5"},
                      TBadRow{"IniOffset", Form::Ini, "Offset", "two"},
                      TBadRow{"XmlDisplayStop", Form::Xml, "DisplayStop", "x"},
                      TBadRow{"XmlOffset", Form::Xml, "Offset", "1e"},
                      TBadRow{"IniOffsetNaN", Form::Ini, "Offset", "NAN"},
                      TBadRow{"IniOffsetInfinite", Form::Ini, "Offset", "-INF"},
                      TBadRow{"XmlOffsetNaN", Form::Xml, "Offset", "NAN"},
                      TBadRow{"XmlOffsetInfinite", Form::Xml, "Offset", "INF"},
                      TBadRow{"StreamOffsetNaN", Form::Stream, "Offset", "NAN"},
                      TBadRow{"StreamWithoutItsLastByte", Form::Stream, "", "1"},
                      TBadRow{"StreamCutInTheOffset", Form::Stream, "", "5"},
                      TBadRow{"StreamCutInTheRanges", Form::Stream, "", "20"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the offset, a NaN in the display range is accepted on reading. The sampling then has to
// cope with it: Calculate must not throw, and CalculatePoints must return without a single pixel
// point.
TEST_F(RegressionForms, AStoredNaNRangeReadsAndNeverHangsTheSampling) {
  TIniDocument ini;
  Rich()->WriteTo(ini, QStringLiteral("S"));
  ini.WriteString(QStringLiteral("S"), QStringLiteral("DisplayStart"), QStringLiteral("NAN"));
  auto* r = Make<TKvLinearRegression>(QStringLiteral("R2"));
  r->ReadFrom(ini, QStringLiteral("S"));
  EXPECT_TRUE(std::isnan(r->DisplayStart()));
  Fill(vx, {1, 2, 3});
  Fill(vy, {1, 2, 3});
  Fill(weight, {1, 1, 1});
  // Rich leaves the automatic display start on; it is turned off so that the stored NaN is the
  // start in use.
  r->SetDisplayAutoStart(false);
  EXPECT_NO_THROW(r->Calculate());
  r->CalculatePoints();
  EXPECT_EQ(r->PixelPointCount(), 0);
}

TEST_F(RegressionForms, TheGraphsReadersCreateItByName) {
  TKvCustomSeries* s = CreateSeries(QStringLiteral("TKvLinearRegression"), graph);
  EXPECT_NE(qobject_cast<TKvLinearRegression*>(s), nullptr);
  EXPECT_EQ(s->Owner(), graph);
}

// ---- in a graph

// The tree's series "S1" with its twin "S1R" over the same vectors.
TKvLinearRegression* AddTwin(TGraphTree& tree) {
  // S1 is passed as the owner, which is why the readers' results are looked up as S1R inside S1
  // and not directly in the graph.
  auto* s = qobject_cast<TKvPointSeries*>(tree.graph->FindComponent(QStringLiteral("S1")));
  auto* r = new TKvLinearRegression(s);
  r->SetName(QStringLiteral("S1R"));
  r->SetXAxis(s->XAxis());
  r->SetYAxis(s->YAxis());
  r->SetXData(s->XData());
  r->SetYData(s->YData());
  return r;
}

TEST(RegressionInAGraph, AWeightedRegressionReadsBackWeighted) {
  TGraphTree source("F1");
  source.Fill();
  TKvLinearRegression* r = AddTwin(source);
  auto* w = new TKvDoubleVector(source.graph);
  w->SetName(QStringLiteral("VW"));
  // The weights are unequal so that they can matter to the slope compared at the end, and there is
  // one for each of the three points.
  for (double v : {1.0, 1.0, 0.0}) w->Add(v);
  r->SetWeight(w);
  r->Calculate();
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  source.graph->WriteTo(out, true);
  TGraphTree target("F2");
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  target.graph->ReadFrom(in);
  auto* back = qobject_cast<TKvLinearRegression*>(target.graph->FindComponent(QStringLiteral("S1"))->FindComponent(QStringLiteral("S1R")));
  ASSERT_NE(back, nullptr);
  // The weight has to come back as a vector with its three values, not merely as a series without
  // an error. The slope is compared after a fresh Calculate on the series that was read.
  ASSERT_NE(back->Weight(), nullptr);
  EXPECT_EQ(back->Weight()->Count(), 3);
  EXPECT_EQ(back->Weight()->Value(2), 0);
  back->Calculate();
  EXPECT_DOUBLE_EQ(back->Slope(), r->Slope());
}

// Selects the form for one run of the twin-order test; name again supplies the test name's suffix.
struct TTwinOrderRow {
  const char* name;
  bool ini;
};

class TwinOrder : public ::testing::TestWithParam<TTwinOrderRow> {};

TEST_P(TwinOrder, ATwinStoredBeforeItsSeriesStillReads) {
  TGraphTree source("F1");
  source.Fill();
  // The layer moves the twin ahead of S1, although S1 owns it.
  AddTwin(source)->SetLayer(-1);  // first in the graph's list
  source.graph->Calculate();
  TGraphTree target("F2");
  if (GetParam().ini) {
    QString text = IniText(*source.graph);
    // Stored as a hand-written file may hold them: the twin's section first.
    ASSERT_LT(text.indexOf(QStringLiteral("Type=TKvPointSeries")), text.indexOf(QStringLiteral("Type=TKvLinearRegression")));
    // Swaps the two section numbers by way of a placeholder. Renaming 0 to 1 directly would leave
    // two sections called 1, and the next step would turn both into 0.
    text.replace(QStringLiteral("RelatedSeries(0)"), QStringLiteral("RelatedSeries(@)"));
    text.replace(QStringLiteral("RelatedSeries(1)"), QStringLiteral("RelatedSeries(0)"));
    text.replace(QStringLiteral("RelatedSeries(@)"), QStringLiteral("RelatedSeries(1)"));
    ReadIni(*target.graph, text);
  } else {
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Graphs"));
    doc.appendChild(root);
    source.graph->WriteTo(root, true);
    QDomElement list = root.firstChildElement().firstChildElement(QStringLiteral("RelatedSeries"));
    // Inserting a node that is already in the document moves it, so the list still holds two
    // series, now with the twin in front.
    list.insertBefore(list.lastChildElement(), list.firstChildElement());  // the twin first
    ASSERT_EQ(list.firstChildElement().tagName(), QStringLiteral("TKvLinearRegression"));
    target.graph->ReadFrom(root.firstChildElement());
  }
  TComponent* s = target.graph->FindComponent(QStringLiteral("S1"));
  ASSERT_NE(s, nullptr);
  // S1 must be the point series itself and S1R its component again, even though the twin was met
  // first. The count of 2 rules out a duplicate made on the way.
  EXPECT_EQ(s->ClassName(), QStringLiteral("TKvPointSeries"));
  EXPECT_NE(qobject_cast<TKvLinearRegression*>(s->FindComponent(QStringLiteral("S1R"))), nullptr);
  EXPECT_EQ(target.graph->SeriesCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Forms, TwinOrder, ::testing::Values(TTwinOrderRow{"Ini", true}, TTwinOrderRow{"Xml", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the order is the writer's duty: despite layer -1 the owner's class name must come earlier
// in the bytes than the twin's. Reading the stream back must then work and give both series.
TEST(RegressionInAGraph, TheStreamWritesOwnersFirst) {
  TGraphTree source("F1");
  source.Fill();
  AddTwin(source)->SetLayer(-1);
  source.graph->Calculate();
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  source.graph->WriteTo(out, true);
  EXPECT_LT(bytes.indexOf("TKvPointSeries"), bytes.indexOf("TKvLinearRegression"));
  TGraphTree target("F2");
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  EXPECT_NO_THROW(target.graph->ReadFrom(in));
  EXPECT_EQ(target.graph->SeriesCount(), 2);
}

}  // namespace
}  // namespace tyrne::test
