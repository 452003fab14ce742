// The stream, XML and INI forms of the series: golden INI sections, round trips, defaults of missing keys,
// path resolution and the undo records of a read.
#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/common/TestSupport.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

// The base fixture supplies the graph, vectors, axes and undo stack, along with Make, Attach and
// Copy. This class adds a source series full of unusual values and a comparison, so that a test
// can write one series, read the result into another and compare the two.
class Forms : public SeriesTest {
 protected:
  // A point series with every stored setting away from its default.
  TKvPointSeries* Rich(const QString& name) {
    auto* s = Make<TKvPointSeries>(name);
    Attach(*s);
    // The markup and the line break make the caption a hard case for the line-based INI form,
    // where a raw break would end the value early.
    s->SetCaption(QStringLiteral("U<sub>1</sub>\r\nsecond line"));
    s->SetVisible(false);
    s->SetOutliersVisible(true);
    s->SetIncludeInLegend(false);
    s->SetAutoUpdate(false);
    s->SetLayer(4);
    s->Line()->SetColor(0xFF008000);
    // The fractional sizes here and below (2.5, 7.5, 0.5) have exact binary values, so ExpectSame
    // can compare floats with plain equality after a trip through decimal text.
    s->Line()->SetWidth(2.5f);
    s->Line()->SetDashStyle(TKvDashStyle::Dot);
    s->Area()->SetVisible(true);
    s->Area()->SetForeColor(0xFF112233);
    s->PointSymbol()->SetSize(7.5f);
    s->PointSymbol()->SetBorderLineWidth(0.5f);
    // Alpha 0x80 shows whether a form keeps the alpha byte, which an opaque colour might hide.
    s->PointSymbol()->SetBorderColor(0x80FF0000);
    s->PointSymbol()->SetFillColor(0xFF00FF00);
    s->PointSymbol()->SetPointSymbol(TKvPointSymbol::Diamond);
    return s;
  }
  // Vectors, axes and linked series are compared as pointers: a path must lead back to the very
  // same object, not to an equal one. Names are left out because the two series in a test carry
  // different ones. EXPECT rather than ASSERT lets one run report every setting that differs.
  static void ExpectSame(const TKvCustomSeries& a, const TKvCustomSeries& b) {
    EXPECT_EQ(a.Caption(), b.Caption());
    EXPECT_EQ(a.Visible(), b.Visible());
    EXPECT_EQ(a.OutliersVisible(), b.OutliersVisible());
    EXPECT_EQ(a.IncludeInLegend(), b.IncludeInLegend());
    EXPECT_EQ(a.AutoUpdate(), b.AutoUpdate());
    EXPECT_EQ(a.Layer(), b.Layer());
    EXPECT_EQ(a.Line()->Color(), b.Line()->Color());
    EXPECT_EQ(a.Line()->Width(), b.Line()->Width());
    EXPECT_EQ(a.Line()->DashStyle(), b.Line()->DashStyle());
    EXPECT_EQ(a.Area()->Visible(), b.Area()->Visible());
    EXPECT_EQ(a.Area()->ForeColor(), b.Area()->ForeColor());
    EXPECT_EQ(a.XData(), b.XData());
    EXPECT_EQ(a.YData(), b.YData());
    EXPECT_EQ(a.XAxis(), b.XAxis());
    EXPECT_EQ(a.YAxis(), b.YAxis());
    EXPECT_EQ(a.MergeLegendItemWith(), b.MergeLegendItemWith());
    EXPECT_EQ(a.DrawBandTo(), b.DrawBandTo());
    const TKvPointSymbolSettings& p = *a.PointSymbol();
    const TKvPointSymbolSettings& q = *b.PointSymbol();
    EXPECT_EQ(p.Visible(), q.Visible());
    EXPECT_EQ(p.Size(), q.Size());
    EXPECT_EQ(p.BorderLineWidth(), q.BorderLineWidth());
    EXPECT_EQ(p.BorderColor(), q.BorderColor());
    EXPECT_EQ(p.FillColor(), q.FillColor());
    EXPECT_EQ(p.PointSymbol(), q.PointSymbol());
  }
};

// Both golden sections share this block, so a change in the order or spelling of these keys breaks
// both tests. Colours with a name are written by name, others as $ and eight hex digits with alpha
// first, such as $FFB0B0B0; styles are written as numbers.
const char* const kLineKeys =
    "Line.Visible=1\r\nLine.Color=Red\r\nLine.Width=1\r\nLine.DashStyle=0\r\n"
    "Area.Visible=0\r\nArea.ForeColor=LightGray\r\nArea.BackColor=DarkGray\r\nArea.Style=53\r\n"
    "Area.Gradient.Visible=0\r\nArea.Gradient.Style=0\r\nArea.Gradient.FirstColor=LightGray\r\n"
    "Area.Gradient.MiddleColor=$FFB0B0B0\r\nArea.Gradient.LastColor=Gray\r\nArea.Gradient.LinearAngle=0\r\n"
    "Area.Gradient.LinearCenter=0.5\r\nArea.Gradient.RadialCenterX=0.5\r\nArea.Gradient.RadialCenterY=0.5\r\n";

TEST_F(Forms, GoldenLineSeriesSection) {
  auto* s = Make<TKvLineSeries>();
  // With false the series gets no X vector, which is why XData is empty in the expected text while
  // YData holds a path.
  Attach(*s, false);
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("Graph.S1"));
  const QString expected = QStringLiteral(
      "[Graph.S1]\r\nType=TKvLineSeries\r\nName=F1.G1.S1\r\nCaption=KvLineSeries1\r\nVisible=1\r\n"
      "XExpression=\r\nYExpression=\r\nCoefRange=0\r\nCoefExtrapolate=0\r\nExpressionVariable=\r\n"
      "OutliersVisible=0\r\nAutoUpdate=1\r\nIncludeInLegend=1\r\nLayer=0\r\n") + QLatin1String(kLineKeys) +
      QStringLiteral("XData=\r\nYData=F1.G1.VY\r\nXAxis=F1.G1.XA\r\nYAxis=F1.G1.YA\r\nMergeLegendItemWith=\r\n"
                     "DrawBandTo=\r\n\r\n");
  // Comparing the whole text also pins the key order, the CRLF line ends and the empty line that
  // closes the section.
  EXPECT_EQ(ini.ToText(), expected);
}

TEST_F(Forms, GoldenPointSeriesSection) {
  // A decimal comma is in force while writing, yet the size below must come out as 2.5: the stored
  // text may not depend on the user's format settings.
  TScopedFormatSettings comma(QChar(','));
  auto* s = Make<TKvPointSeries>();
  Attach(*s);
  s->SetCaption(QStringLiteral("Z'@100 Hz"));
  s->SetXExpression(QStringLiteral("$N3.T"));
  // The line feed must be escaped to keep the value on one line, so it appears as @\n in the
  // expected text. The @ in the caption above stands before a digit and is written unchanged.
  s->SetYExpression(QStringLiteral("$N3.Z\n*2"));
  s->SetCoefRange(10);
  s->SetCoefExtrapolate(true);
  s->SetExpressionVariable(QStringLiteral("$S1"));
  s->PointSymbol()->SetSize(2.5f);
  s->PointSymbol()->SetPointSymbol(TKvPointSymbol::Square);
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("S"));
  const QString expected = QStringLiteral(
      "[S]\r\nType=TKvPointSeries\r\nName=F1.G1.S1\r\nCaption=Z'@100 Hz\r\nVisible=1\r\n"
      "XExpression=$N3.T\r\nYExpression=$N3.Z@\\n*2\r\nCoefRange=10\r\nCoefExtrapolate=1\r\nExpressionVariable=$S1\r\n"
      "OutliersVisible=0\r\nAutoUpdate=1\r\nIncludeInLegend=1\r\nLayer=0\r\n") + QLatin1String(kLineKeys) +
      QStringLiteral("XData=F1.G1.VX\r\nYData=F1.G1.VY\r\nXAxis=F1.G1.XA\r\nYAxis=F1.G1.YA\r\nMergeLegendItemWith=\r\n"
                     "DrawBandTo=\r\nPointSymbol.Visible=1\r\nPointSymbol.Size=2.5\r\nPointSymbol.BorderLineWidth=1\r\n"
                     "PointSymbol.BorderColor=Blue\r\nPointSymbol.FillColor=Blue\r\nPointSymbol.Symbol=6\r\n\r\n");
  EXPECT_EQ(ini.ToText(), expected);
  // Read back under either separator.
  for (QChar sep : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings fs(sep);
    // A fresh series for each separator starts from the defaults, so the second pass can't succeed
    // on values left over from the first.
    auto* back = Make<TKvPointSeries>(QStringLiteral("B"));
    TIniDocument doc;
    doc.FromText(expected);
    back->ReadFrom(doc, QStringLiteral("S"));
    EXPECT_EQ(back->PointSymbol()->Size(), 2.5f);
    EXPECT_EQ(back->YExpression(), "$N3.Z\n*2");
    EXPECT_EQ(back->Caption(), "Z'@100 Hz");
    EXPECT_EQ(back->CoefRange(), 10);
    EXPECT_TRUE(back->CoefExtrapolate());
    EXPECT_EQ(back->ExpressionVariable(), "$S1");
    delete back;
  }
}

// Each TEST_P below runs once for every form in the instantiation: four tests by four forms give
// sixteen runs.
class RoundTrip : public Forms, public ::testing::WithParamInterface<Form> {};

TEST_P(RoundTrip, EveryStoredSettingSurvives) {
  auto* band = Make<TKvLineSeries>(QStringLiteral("Band"));
  TKvPointSeries* from = Rich(QStringLiteral("From"));
  from->SetMergeLegendItemWith(band);
  from->SetDrawBandTo(band);
  // The target is deliberately not attached. Its vectors, axes and reference graph can then only
  // come from the paths that were read.
  auto* to = Make<TKvPointSeries>(QStringLiteral("To"));
  Copy(*from, *to, GetParam());
  ExpectSame(*from, *to);
  EXPECT_EQ(to->ReferenceGraph(), graph);
  // ExpectSame would also pass if both captions had been altered in the same way, so the literal
  // text is checked as well.
  EXPECT_EQ(to->Caption(), "U<sub>1</sub>\r\nsecond line");
}

// A series without an X vector uses its own indexer as X data. That object has no path, so an
// empty one is stored, and the reader must end up with the target's indexer rather than null or
// the source's.
TEST_P(RoundTrip, IndexerIsStoredAsNoVectorAndStaysOnReading) {
  auto* from = Make<TKvLineSeries>(QStringLiteral("From"));
  Attach(*from, false);
  auto* to = Make<TKvLineSeries>(QStringLiteral("To"));
  Attach(*to, false);
  Copy(*from, *to, GetParam());
  EXPECT_EQ(to->XData(), to->Indexer());
  EXPECT_EQ(to->YData(), vy);
  EXPECT_EQ(from->VectorPath(from->XData()), "");
}

TEST_P(RoundTrip, ErrorSeriesKeepsItsBars) {
  auto* from = Make<TKvPointWithErrorSeries>(QStringLiteral("From"));
  Attach(*from);
  auto* dp = new TKvDoubleVector(graph);
  dp->SetName(QStringLiteral("DP"));
  // Only X plus and Y minus are set, each to a different vector. Swapped directions or axes would
  // therefore show up in the four checks below, two of which expect null.
  from->SetDeltaXPlus(dp);
  from->SetDeltaYMinus(vx);
  from->ErrorIndicator()->SetColor(0xFF0000FF);  // differs from the line colour
  from->ErrorIndicator()->SetWidth(3);
  auto* to = Make<TKvPointWithErrorSeries>(QStringLiteral("To"));
  Copy(*from, *to, GetParam());
  EXPECT_EQ(to->DeltaXPlus(), dp);
  EXPECT_EQ(to->DeltaXMinus(), nullptr);
  EXPECT_EQ(to->DeltaYPlus(), nullptr);
  EXPECT_EQ(to->DeltaYMinus(), vx);
  EXPECT_EQ(to->ErrorIndicator()->Color(), 0xFF0000FFu);
  EXPECT_EQ(to->ErrorIndicator()->Width(), 3.f);
  // The line keeps its default red while the error indicator turns blue, which proves that the two
  // groups of line settings are stored separately.
  EXPECT_EQ(to->Line()->Color(), 0xFFFF0000u);
}

TEST_P(RoundTrip, ReadingIsOneUndoStep) {
  TKvPointSeries* from = Rich(QStringLiteral("From"));
  auto* to = Make<TKvPointSeries>(QStringLiteral("To"));
  Attach(*to);
  // Counted after Attach, so that whatever the preparation recorded stays out of the difference.
  const int before = undo->UndoCount();
  Copy(*from, *to, GetParam());
  EXPECT_EQ(undo->UndoCount(), before + 1);
  undo->Undo();
  // A single Undo has to take back the whole read: Rich stored hidden, layer 4 and size 7.5, and
  // the target returns to visible, layer 0 and size 11.
  EXPECT_TRUE(to->Visible());
  EXPECT_EQ(to->Layer(), 0);
  EXPECT_EQ(to->PointSymbol()->Size(), 11.f);
}

INSTANTIATE_TEST_SUITE_P(Forms, RoundTrip, ::testing::Values(Form::Stream, Form::Xml, Form::Ini, Form::File));

TEST_F(Forms, StreamKeepsVisibleAndOutliersApart) {
  // The two bits of k run through all combinations; k = 2, for instance, means hidden with
  // outliers shown. The target starts with both flags inverted, so a flag that is not read, or is
  // mixed up with the other, fails.
  for (int k = 0; k < 4; ++k) {
    auto* from = Make<TKvLineSeries>(QStringLiteral("F%1").arg(k));
    from->SetVisible(k & 1);
    from->SetOutliersVisible(k & 2);
    auto* to = Make<TKvLineSeries>(QStringLiteral("T%1").arg(k));
    to->SetVisible(!(k & 1));
    to->SetOutliersVisible(!(k & 2));
    Copy(*from, *to, Form::Stream);
    EXPECT_EQ(to->Visible(), bool(k & 1)) << k;
    EXPECT_EQ(to->OutliersVisible(), bool(k & 2)) << k;
  }
}

TEST_F(Forms, StreamWithoutTheLinkGroupKeepsMergeAndBand) {
  auto* band = Make<TKvLineSeries>(QStringLiteral("Band"));
  auto* from = Make<TKvPointSeries>(QStringLiteral("From"));
  from->PointSymbol()->SetSize(4);
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  from->WriteTo(out);
  // The tail: 1, two empty paths, 0, then the symbol group of 18 bytes and its end byte 0.
  const int symbols = 1 + 4 + 4 + 4 + 4 + 1 + 1;
  // Ten bytes: the leading 1, four for each empty path and the closing 0. The paths are empty only
  // because the source has no linked series; setting one would shift these offsets.
  const int links = 1 + 4 + 4 + 1;
  // Guards the layout assumed above. If the stream's tail changes, the test stops here instead of
  // cutting out the wrong bytes.
  ASSERT_EQ(bytes.at(bytes.size() - symbols - links), 1);
  // The ten bytes shrink to a single 0, which tells the reader that no link group follows. The
  // symbol group behind it stays as it was.
  bytes.replace(bytes.size() - symbols - links, links, QByteArray(1, '\0'));
  auto* to = Make<TKvPointSeries>(QStringLiteral("To"));
  to->SetMergeLegendItemWith(band);
  to->SetDrawBandTo(band);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  to->ReadFrom(in);
  EXPECT_EQ(to->MergeLegendItemWith(), band);
  EXPECT_EQ(to->DrawBandTo(), band);
  EXPECT_EQ(to->PointSymbol()->Size(), 4.f);
  // Nothing may be left over: a reader that still expected the link group would lose its place in
  // the symbol bytes.
  EXPECT_EQ(in.bytesAvailable(), 0);
}

TEST_F(Forms, TruncatedStreamRaisesAndChangesNothing) {
  TKvPointSeries* from = Rich(QStringLiteral("From"));
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  from->WriteTo(out);
  auto* to = Make<TKvPointSeries>(QStringLiteral("To"));
  // The cuts give an empty stream, one that ends early, one half and one lacking just the last
  // byte. In that last case nearly everything has been read before the error, so values may be
  // applied only once the whole stream is in. The same target serves all cuts and must still have
  // its defaults after each.
  for (int cut : {0, 10, int(bytes.size()) / 2, int(bytes.size()) - 1}) {
    QByteArray part = bytes.left(cut);
    QBuffer in(&part);
    in.open(QIODevice::ReadOnly);
    EXPECT_THROW(to->ReadFrom(in), EStreamError) << cut;
    EXPECT_TRUE(to->Visible());
    EXPECT_EQ(to->Caption(), "KvPointSeries1");
    EXPECT_EQ(to->Line()->Color(), 0xFFFF0000u);
    EXPECT_EQ(to->XAxis(), nullptr);
  }
}

TEST_F(Forms, MissingIniKeysKeepTheCurrentValues) {
  auto* s = Make<TKvPointSeries>();
  s->SetOutliersVisible(true);
  s->SetLayer(7);
  s->SetCaption(QStringLiteral("kept"));
  s->PointSymbol()->SetSize(3);
  Attach(*s);
  TIniDocument ini;
  // Only Visible is stored, so it alone may change; the other settings were moved off their
  // defaults beforehand to tell "kept" from "reset".
  ini.FromText(QStringLiteral("[S]\r\nType=TKvPointSeries\r\nVisible=0\r\n"));
  s->ReadFrom(ini, QStringLiteral("S"));
  EXPECT_FALSE(s->Visible());
  EXPECT_TRUE(s->OutliersVisible());
  EXPECT_EQ(s->Layer(), 7);
  EXPECT_EQ(s->Caption(), "kept");
  EXPECT_EQ(s->PointSymbol()->Size(), 3.f);
  EXPECT_EQ(s->XData(), vx);  // references without keys stay
  EXPECT_EQ(s->YAxis(), yAxis);
}

TEST_F(Forms, LineSectionIntoAPointSeriesKeepsTheSymbols) {
  auto* line = Make<TKvLineSeries>(QStringLiteral("L"));
  line->Line()->SetColor(0xFF00FF00);
  auto* point = Make<TKvPointSeries>(QStringLiteral("P"));
  point->PointSymbol()->SetSize(5);
  point->PointSymbol()->SetPointSymbol(TKvPointSymbol::Star);
  TIniDocument ini;
  line->WriteTo(ini, QStringLiteral("S"));
  // Makes sure the premise holds: the line series wrote no symbol keys, so what the point series
  // shows afterwards is its own. The section's Type also differs from the reading class, and the
  // read accepts that.
  EXPECT_FALSE(ini.ReadSection(QStringLiteral("S")).join(' ').contains(QStringLiteral("PointSymbol.")));
  point->ReadFrom(ini, QStringLiteral("S"));
  EXPECT_EQ(point->Line()->Color(), 0xFF00FF00u);
  EXPECT_TRUE(point->PointSymbol()->Visible());
  EXPECT_EQ(point->PointSymbol()->Size(), 5.f);
  EXPECT_EQ(point->PointSymbol()->PointSymbol(), TKvPointSymbol::Star);
}

TEST_F(Forms, OldUnescapedTextsStillRead) {
  auto* s = Make<TKvPointSeries>();
  TIniDocument ini;
  // In a@b the @ starts no escape sequence, so it must be read as an ordinary character.
  ini.FromText(QStringLiteral("[S]\r\nCaption=a@b\r\nXExpression=$N1.V1*2\r\n"));
  s->ReadFrom(ini, QStringLiteral("S"));
  EXPECT_EQ(s->Caption(), "a@b");
  EXPECT_EQ(s->XExpression(), "$N1.V1*2");
}

TEST_F(Forms, BadValuesRaiseBeforeAnythingChanges) {
  // Each section starts with a valid Visible=0 ahead of the bad value. A reader that applied keys
  // as it went would have hidden the series before raising. Symbol 40 is a proper number and is
  // refused all the same.
  const char* const sections[] = {
      "[S]\r\nVisible=0\r\nPointSymbol.Size=big\r\n",
      "[S]\r\nVisible=0\r\nPointSymbol.Symbol=40\r\n",
      "[S]\r\nVisible=0\r\nLine.Width=wide\r\n",
  };
  for (const char* text : sections) {
    auto* s = Make<TKvPointSeries>(QStringLiteral("B"));
    TIniDocument ini;
    ini.FromText(QLatin1String(text));
    EXPECT_THROW(s->ReadFrom(ini, QStringLiteral("S")), EKvError) << text;
    EXPECT_TRUE(s->Visible()) << text;
    delete s;
  }
}

TEST_F(Forms, PathsResolveOnlyToWhatTheyShouldName) {
  TComponent stranger;
  stranger.SetName(QStringLiteral("F2"));
  // Registering the second tree lets F2.V name an existing vector, so that case is about the
  // foreign owner and not about a missing name.
  RegisterTopLevelComponent(&stranger);
  auto* foreign = new TKvDoubleVector(&stranger);
  foreign->SetName(QStringLiteral("V"));
  struct Case {
    const char* key;
    const char* path;
  };
  const Case cases[] = {
      {"YData", "F1.G1.Nothing"},  // names nothing
      {"YData", "F2.V"},           // another owner tree
      {"YData", "F1.G1.XA"},       // an axis, not a vector
      {"YAxis", "F1.G1.VY"},       // a vector, not an axis
  };
  for (const Case& c : cases) {
    auto* s = Make<TKvLineSeries>(QStringLiteral("P"));
    // The references are set first; finding null afterwards shows that a bad path clears the old
    // reference, unlike a missing key, which keeps it.
    Attach(*s, false);
    TLogCapture log;
    TIniDocument ini;
    ini.WriteString(QStringLiteral("S"), QLatin1String(c.key), QLatin1String(c.path));
    s->ReadFrom(ini, QStringLiteral("S"));
    // The INI key is also the name of the Qt property, so one lookup serves both the vector and
    // the axis cases.
    EXPECT_EQ(s->property(c.key).value<QObject*>(), nullptr) << c.path;
    EXPECT_EQ(s->ReferenceGraph(), nullptr) << c.path;  // detached
    // One bad path gives exactly one log line. ASSERT is needed because the next check reads the
    // first element.
    ASSERT_EQ(log.Lines().size(), 1) << c.path;
    EXPECT_TRUE(log.Lines()[0].contains(QLatin1String(c.path))) << log.Lines()[0].toStdString();
    delete s;
  }
  // The component is a local variable, so its registration has to end before it goes out of scope.
  UnregisterTopLevelComponent(&stranger);
}

TEST_F(Forms, GraphReaderCreatesSeriesByClassName) {
  for (const char* name : {"TKvLineSeries", "TKvPointSeries", "TKvPointWithErrorSeries"}) {
    TKvCustomSeries* s = CreateSeries(QLatin1String(name), graph);
    EXPECT_EQ(s->ClassName(), QLatin1String(name));
    EXPECT_EQ(s->Owner(), graph);
  }
  // The first name belongs to a class that is no series, the second to none at all; both are
  // refused with the same error.
  EXPECT_THROW(CreateSeries(QStringLiteral("TKvUndoStack"), graph), EStreamError);
  EXPECT_THROW(CreateSeries(QStringLiteral("TNoSuchSeries"), graph), EStreamError);
}

// An undo group of a read that cannot be closed (the stack was emptied while the series read) is logged.
TEST_F(Forms, AReadGroupThatCannotBeClosedIsLogged) {
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  s->SetUndoStack(undo);
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("S"));
  // The stored width was the series' own, so it is replaced by 3 to give the read something to
  // change.
  ini.WriteString(QStringLiteral("S"), QStringLiteral("Line.Width"), QStringLiteral("3"));
  bool cleared = false;
  graph->onInvalidate = [&] {
    // A width of 3 shows that the read is under way and its undo group still open, which is the
    // moment to empty the stack. The flag limits this to one time, as further invalidations can
    // follow.
    if (!cleared && s->Line()->Width() == 3) {
      cleared = true;
      undo->Clear();
    }
  };
  TLogCapture log;
  s->ReadFrom(ini, QStringLiteral("S"));
  // The callback holds references to locals of this test, so it is removed before they go away.
  graph->onInvalidate = nullptr;
  ASSERT_TRUE(cleared);
  // Losing the undo group costs only the undo record: the value that was read stays.
  EXPECT_EQ(3, s->Line()->Width());
  EXPECT_TRUE(log.Has(QStringLiteral("Series \"S1\": the undo group of a read could not be closed"))) << log.Lines().join('\n').toStdString();
}

}  // namespace
}  // namespace tyrne::test
