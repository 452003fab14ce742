// The markers in the graph's persistence forms: round trips of a label-with-arrow marker in all four
// forms, a hand-written older section whose keys all come back, locale numbers of the caption box, stored
// paths outside the tree or of the wrong class, and truncated stream records.
#include <QBuffer>
#include <QDomDocument>
#include <QTemporaryDir>
#include <tuple>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvIOStyles.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/series/KvCrossHair.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvLineMarker.h"
#include "graph/series/KvLineSeries.h"
#include "tests/graph_markers/MarkerFixture.h"

namespace tyrne::test {
namespace {

// The persistence forms a round trip can take. File writes to disk, and the expectations below
// treat it like Stream: the snapped index, which the text forms leave out, comes back from both.
enum class Form { Stream, Xml, Ini, File };

// Holds the helpers shared by the tests that run once per form and by MarkerIniTest below.
// RoundTrip takes its form as an argument instead of calling GetParam itself, so it can also be
// used where no parameter exists.
class MarkerFormsTest : public MarkerTest, public ::testing::WithParamInterface<Form> {
 public:
  // Builds the marker that the round trips compare field by field. Values should differ from those
  // of a new marker, or a field lost on the way would go unnoticed: the arrow's point length is 7
  // here, where a new marker has 5.
  TKvLabelWithArrowMarker* Configured() {
    auto* s = Series<TKvLineSeries>({1, 2, 3}, {1, 2, 3}, QStringLiteral("S1"));
    auto* m = Place<TKvLabelWithArrowMarker>(2.5, 7.25);
    m->SetCaption(QStringLiteral("Peak\r\nsecond line"));
    m->SetCaptionVertical(true);
    m->SetCaptionDeltaX(4);
    m->SetCaptionDeltaY(-6);
    m->SetForeColor(0xFF102030);
    m->SetCaptionBackColor(0xC0FFFF00);
    m->CaptionBackFrame()->SetVisible(true);
    m->CaptionBackFrame()->SetWidth(2);
    m->SetCaptionBackShadow(true);
    // A fraction, so that the decimal separator shows in the text forms: under a comma this is
    // written as 25,5.
    m->SetCaptionBackSpaceToBorder(25.5f);
    m->SetCaptionBackRounding(12.25f);
    m->SetClipToData(false);
    m->MouseDrag = false;
    // Adds Ctrl to the Left that a new marker already has, so the set to expect after a read is
    // Left and Ctrl together.
    m->StartMovingKeys.Include(TKvShiftKey::Ctrl);
    m->Hint = QStringLiteral("a hint");
    m->SnapToSeriesValues = true;
    // Naming a series also turns on snapping to that single series. The flag is never set by
    // itself here, yet it is expected after the read.
    m->SetSnappedSeries(s);
    m->SetSnappedIdx(2);
    m->SetArrowDeltaX(-35);
    m->SetArrowDeltaY(20);
    m->SetBentLength(12);
    m->Arrow()->SetPointLength(7);
    m->Arrow()->SetPointHeight(3.5f);
    m->Arrow()->SetWidth(2);
    m->HoverGrips = false;
    m->DraggingOptions = TKvLabelWithArrowMarker::ArrowEnd | TKvLabelWithArrowMarker::CaptionGrip;
    m->Font()->SetSize(13);
    return m;
  }
  // Writes the graph in the form and reads it back into the same graph.
  void RoundTrip(Form form) {
    // The function returns nothing because the ASSERT in the XML case needs a void function.
    switch (form) {
      case Form::Stream: {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        graph->WriteTo(buffer, true);
        // Writing leaves the position at the end of the buffer; without going back to the start
        // the read would find no data.
        buffer.seek(0);
        graph->ReadFrom(buffer);
        break;
      }
      case Form::Xml: {
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("Graphs"));
        doc.appendChild(root);
        graph->WriteTo(root, true);
        QDomDocument parsed;
        // Serialising and parsing again makes the read work on real XML text instead of the nodes
        // just built. That matters for the caption: an XML parser turns a literal CR LF into a
        // single LF, so the line break survives only if it is written in another way.
        ASSERT_TRUE(parsed.setContent(doc.toByteArray()));
        // The graph wrote itself as a child of the root, so the read starts at that child and not
        // at the document element.
        graph->ReadFrom(parsed.documentElement().firstChildElement());
        break;
      }
      case Form::Ini: {
        TIniDocument ini;
        graph->WriteTo(ini, QStringLiteral("GraphSettings"), true);
        graph->ReadFrom(ini, QStringLiteral("GraphSettings"));
        break;
      }
      case Form::File: {
        // The directory and the file in it are removed when this block ends, after the read has
        // finished.
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("g.kvg"));
        graph->WriteTo(name, true);
        graph->ReadFrom(name);
        break;
      }
    }
  }
  // Gives null both when the number of markers is not one and when the single marker is of another
  // class, so one ASSERT_NE on the result checks the two together.
  TKvLabelWithArrowMarker* OnlyMarker() const {
    const QList<TComponent*> markers = graph->Markers();
    return markers.size() == 1 ? qobject_cast<TKvLabelWithArrowMarker*>(markers.first()) : nullptr;
  }
  // The first marker's section as key=value lines, taken through INI text. Comparing two such
  // lists shows whether anything that is written for the marker has changed.
  QStringList MarkerSection() const {
    TIniDocument ini;
    ini.FromText(IniOf());
    return ini.ReadSectionValues(QStringLiteral("GraphSettings.Markers(0)"));
  }
  // The whole graph as INI text. Tests use it as a valid starting point, which they then edit and
  // read back to get input that the program itself would not write.
  QString IniOf() const {
    TIniDocument ini;
    graph->WriteTo(ini, QStringLiteral("GraphSettings"), true);
    return ini.ToText();
  }
};

TEST_P(MarkerFormsTest, LabelWithArrowComesBackWhole) {
  // A QPointer turns null when its object is destroyed, which tells a marker made anew from an old
  // one that was only updated.
  QPointer<TKvLabelWithArrowMarker> before = Configured();
  RoundTrip(GetParam());
  EXPECT_TRUE(before.isNull());  // the graph's markers are freed and made again
  TKvLabelWithArrowMarker* m = OnlyMarker();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Name(), QStringLiteral("M1"));
  EXPECT_EQ(m->Graph(), graph);
  EXPECT_DOUBLE_EQ(m->X(), 2.5);
  EXPECT_DOUBLE_EQ(m->Y(), 7.25);
  EXPECT_EQ(m->XAxis(), X());
  EXPECT_EQ(m->YAxis(), Y());
  EXPECT_EQ(m->Caption(), QStringLiteral("Peak\r\nsecond line"));
  EXPECT_TRUE(m->CaptionVertical());
  EXPECT_EQ(m->CaptionDeltaX(), 4);
  EXPECT_EQ(m->CaptionDeltaY(), -6);
  EXPECT_EQ(m->ForeColor(), 0xFF102030u);
  EXPECT_EQ(m->CaptionBackColor(), 0xC0FFFF00u);
  EXPECT_TRUE(m->CaptionBackFrame()->Visible());
  EXPECT_FLOAT_EQ(m->CaptionBackFrame()->Width(), 2);
  EXPECT_TRUE(m->CaptionBackShadow());
  EXPECT_FLOAT_EQ(m->CaptionBackSpaceToBorder(), 25.5f);
  EXPECT_FLOAT_EQ(m->CaptionBackRounding(), 12.25f);
  EXPECT_FALSE(m->ClipToData());
  EXPECT_FALSE(m->MouseDrag);
  // Built up by hand to compare the whole set: a read that lost Left or added another key would
  // fail, which a test for Ctrl alone would miss.
  TKvShiftState keys;
  keys.Include(TKvShiftKey::Left);
  keys.Include(TKvShiftKey::Ctrl);
  EXPECT_EQ(m->StartMovingKeys, keys);
  EXPECT_EQ(m->Hint, QStringLiteral("a hint"));
  ASSERT_NE(m->SnappedSeries(), nullptr);
  EXPECT_EQ(m->SnappedSeries()->Name(), QStringLiteral("S1"));
  EXPECT_TRUE(m->SnapToSingleSeries());
  // The snapped index is in the stream form only.
  EXPECT_EQ(m->SnappedIdx(), GetParam() == Form::Stream || GetParam() == Form::File ? 2 : -1);
  EXPECT_EQ(m->ArrowDeltaX(), -35);
  EXPECT_EQ(m->ArrowDeltaY(), 20);
  EXPECT_EQ(m->BentLength(), 12);
  EXPECT_FLOAT_EQ(m->Arrow()->PointLength(), 7);
  EXPECT_FLOAT_EQ(m->Arrow()->PointHeight(), 3.5f);
  EXPECT_FLOAT_EQ(m->Arrow()->Width(), 2);
  EXPECT_FALSE(m->HoverGrips);
  EXPECT_EQ(m->DraggingOptions, TKvLabelWithArrowMarker::ArrowEnd | TKvLabelWithArrowMarker::CaptionGrip);
  EXPECT_FLOAT_EQ(m->Font()->GetSize(), 13);
  // Read twice, once there.
  RoundTrip(GetParam());
  EXPECT_NE(OnlyMarker(), nullptr);
}

// The framework joins these values with the tests at start-up, so the two TEST_P cases defined
// further down run in all four forms as well.
INSTANTIATE_TEST_SUITE_P(Forms, MarkerFormsTest, ::testing::Values(Form::Stream, Form::Xml, Form::Ini, Form::File));

// The counterpart to the test above: a read that finds no series must not switch the single-series
// flag on as a side effect of handling that field.
TEST_P(MarkerFormsTest, WithoutSnappedSeriesSingleSeriesSnappingIsOff) {
  auto* m = Place<TKvLabelWithArrowMarker>(2, 2);
  ASSERT_FALSE(m->SnapToSingleSeries());
  RoundTrip(GetParam());
  ASSERT_NE(OnlyMarker(), nullptr);
  EXPECT_FALSE(OnlyMarker()->SnapToSingleSeries());
  EXPECT_EQ(OnlyMarker()->SnappedSeries(), nullptr);
}

// A marker made by the read takes the undo stack of its axes only after it: undoing what came before the
// read leaves the marker as read, on its axes, and later changes are recorded.
TEST_P(MarkerFormsTest, AReadRecordsNothingOnTheStackTheMarkerTakes) {
  // The marker classes have no common factory, so each case carries a function that places its own
  // class. Lambdas without captures convert to this plain pointer, which is why the fixture is
  // passed in.
  struct TCase {
    const char* name;
    TKvMovable* (*place)(MarkerTest&);
  };
  const TCase cases[] = {
      {"label", [](MarkerTest& t) -> TKvMovable* { return t.Place<TKvLabelWithArrowMarker>(3, 4); }},
      {"horizontal", [](MarkerTest& t) -> TKvMovable* { return t.Place<TKvHorizontalMarker>(3, 4); }},
      {"vertical", [](MarkerTest& t) -> TKvMovable* { return t.Place<TKvVerticalMarker>(3, 4); }},
      {"cross hair", [](MarkerTest& t) -> TKvMovable* { return t.Place<TKvCrossHair>(3, 4); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the marker that the previous case left on the graph. Otherwise there would be two
    // markers named M1 and the size check below would fail.
    for (TComponent* m : graph->Markers()) delete m;
    // The caption contains letters outside ASCII, so the text encoding of each form is exercised
    // too. Setting it records an undo step, which the next line clears away.
    c.place(*this)->SetCaption(QStringLiteral("Maximum à 4 µV"));
    undo->Clear();
    RoundTrip(GetParam());
    ASSERT_EQ(graph->Markers().size(), 1);
    auto* m = qobject_cast<TKvMovable*>(graph->Markers().first());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->UndoStack(), undo);
    // The bounds are part of the state, so an undo that shifted the marker in pixels without
    // changing its values would also be noticed.
    const auto state = [m] { return std::make_tuple(m->XAxis(), m->YAxis(), m->X(), m->Y(), m->ChildBounds()); };
    const auto read = state();
    // Either axis will do, because the cases include the horizontal and the vertical marker.
    EXPECT_TRUE(std::get<0>(read) == X() || std::get<1>(read) == Y());
    while (!undo->UndoList().isEmpty()) undo->Undo();
    // Lays the graph out again, so that a position disturbed by the undo steps would show in the
    // bounds compared next.
    graph->Calculate();
    EXPECT_EQ(state(), read);
    undo->Clear();
    // 5 differs from the placed values 3 and 4. That is needed, because setting a marker's
    // position to the value it already has records nothing.
    m->SetX(5);
    m->SetY(5);
    EXPECT_FALSE(undo->UndoList().isEmpty());
  }
}

// A suite of its own for tests that need no parameter and so run once, not once per form. GetParam
// must not be called in them, since TEST_F supplies no value.
class MarkerIniTest : public MarkerFormsTest {};

// An INI section without a snapped series takes none, whatever the marker snapped to before.
TEST_F(MarkerIniTest, ASectionWithoutASnappedSeriesLeavesNone) {
  TKvLabelWithArrowMarker* m = Configured();
  ASSERT_NE(m->SnappedSeries(), nullptr);
  TIniDocument ini;
  // The marker itself is written and read, not the graph. A graph read makes a new marker, whereas
  // here the same object is read into and still holds S1 from before, so the read has to clear the
  // series when the key is absent.
  m->WriteTo(ini, QStringLiteral("M"));
  ini.DeleteKey(QStringLiteral("M"), QStringLiteral("SnappedSeries"));
  m->ReadFrom(ini, QStringLiteral("M"));
  EXPECT_EQ(m->SnappedSeries(), nullptr);
  EXPECT_FALSE(m->SnapToSingleSeries());
}

// An older stream record: the base stops after the marker line (continuation byte 0), the arrow's part
// stops before the dragging options.
TEST_F(MarkerIniTest, OlderStreamRecordStopsAtItsContinuationBytes) {
  auto* m = Place<TKvLabelWithArrowMarker>(1, 1);
  m->SetCaption(QStringLiteral("kept"));
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  {
    // Writes the record field by field in the order the read expects: class and path, the base
    // part, the arrow part, then axes and values. A field added, dropped or of another size would
    // shift all that follow.
    TKvStreamWriter out(buffer);
    out.WriteString(QStringLiteral("TKvLabelWithArrowMarker"));
    out.WriteString(QStringLiteral("F1.M1"));
    out.WriteBool(true);
    out.WriteString(QStringLiteral("old hint"));
    for (bool b : {true, false, true, true}) out.WriteBool(b);
    out.WriteByte(8);  // [ssLeft]
    out.WriteByte(0);
    out.WriteString(QString());
    // The colour does not fit a signed 32-bit number, so the cast stores its bit pattern; the read
    // has to give the same 0xFF0000FF back.
    out.WriteInt32(qint32(0xFF0000FFu));
    TKvSimpleLineSettings line;
    line.SetWidth(3);
    WriteSimpleLineSettingsToStream(buffer, line);
    out.WriteByte(0);  // no font, caption, index or caption box
    for (float f : {6.f, 4.f, 2.5f}) out.WriteSingle(f);
    for (qint32 i : {-25, 35, 8}) out.WriteInt32(i);
    out.WriteBool(false);
    out.WriteString(QStringLiteral("F1.XAxis1"));
    out.WriteString(QStringLiteral("F1.YAxis1"));
    out.WriteDouble(7.5);
    out.WriteDouble(2.25);
    out.WriteByte(0);  // no dragging options
  }
  buffer.seek(0);
  m->ReadFrom(buffer);
  // The read must take exactly this record. Leaving bytes over or taking too many would put
  // whatever follows in a longer stream out of step.
  EXPECT_TRUE(buffer.atEnd());
  EXPECT_EQ(m->Hint, QStringLiteral("old hint"));
  EXPECT_EQ(m->ForeColor(), 0xFF0000FFu);
  EXPECT_FLOAT_EQ(m->Line()->Width(), 3);
  // The record ends its base part before the caption, so the caption set on the marker beforehand
  // stays instead of being emptied.
  EXPECT_EQ(m->Caption(), QStringLiteral("kept"));
  EXPECT_FALSE(m->SnapToSingleSeries());
  EXPECT_EQ(m->ArrowDeltaX(), -25);
  EXPECT_EQ(m->ArrowDeltaY(), 35);
  EXPECT_EQ(m->BentLength(), 8);
  EXPECT_FALSE(m->HoverGrips);
  EXPECT_FLOAT_EQ(m->Arrow()->PointLength(), 6);
  EXPECT_DOUBLE_EQ(m->X(), 7.5);
  EXPECT_DOUBLE_EQ(m->Y(), 2.25);
  EXPECT_EQ(m->XAxis(), X());
  EXPECT_EQ(m->DraggingOptions, TKvLabelWithArrowMarker::AllOptions);
}

// Marker colours are written by name or number, never as the system colour that holds the same value.
TEST_F(MarkerIniTest, ColoursAreNotWrittenAsSystemColours) {
  // Opaque black and white are values that system colours for text and window backgrounds commonly
  // have, so a lookup by value could easily pick one of those. The line ends in the expected
  // strings make sure that the colour name is the whole value.
  auto* m = Place<TKvLabelWithArrowMarker>(1, 1);
  m->SetForeColor(0xFF000000);
  m->SetCaptionBackColor(0xFFFFFFFF);
  const QString text = IniOf();
  EXPECT_TRUE(text.contains(QStringLiteral("ForeColor=Black\r\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Caption.BackColor=White\r\n"))) << text.toStdString();
}

// A section as the program wrote it before markers were read: every key comes back with its value.
TEST_F(MarkerIniTest, EveryKeyOfAnOlderSectionSurvives) {
  // The section refers to this series as F1.G1.S1. It has to be on the graph before IniOf runs, so
  // that the text holds the series as well as the marker pointing to it.
  Series<TKvLineSeries>({1, 2}, {1, 2}, QStringLiteral("S1"));
  // The list serves twice, as the input section and as the lines expected after writing. A value
  // must therefore be spelled the way the program writes it, such as 1.5 and not 1.50.
  const QStringList keys = {"Type=TKvLabelWithArrowMarker",
                            "Name=F1.M7",
                            "Visible=1",
                            "ParentShowHint=1",
                            "ShowHint=0",
                            "ClipToData=1",
                            "MouseDrag=1",
                            "Hint=",
                            "StartMovingKeys=8",
                            "SnappedSeries=F1.G1.S1",
                            "ForeColor=Maroon",
                            "Line.Color=Maroon",
                            "Line.Width=1.5",
                            "Line.DashStyle=0",
                            "Caption=Max@\\rvalue",
                            "Caption.Visible=1",
                            "Caption.Vertical=0",
                            "Caption.DeltaX=3",
                            "Caption.DeltaY=-2",
                            "HoverGrips=1",
                            "DraggingOptions=15",
                            "Arrow.Visible=1",
                            "Arrow.PointLength=5",
                            "Arrow.InnerLength=3",
                            "Arrow.PointHeight=2",
                            "Arrow.DeltaX=40",
                            "Arrow.DeltaY=-30",
                            "Arrow.BentLength=10",
                            "XAxis=F1.XAxis1",
                            "X=4.5",
                            "YAxis=F1.YAxis1",
                            "Y=6.25"};
  QString text = IniOf();
  // The graph has no marker yet, so its text says 0. Raising the count makes the read look for the
  // section appended next; the section alone would not be enough.
  text.replace(QStringLiteral("Markers.Count=0"), QStringLiteral("Markers.Count=1"));
  text += QStringLiteral("[GraphSettings.Markers(0)]\r\n") + keys.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  TIniDocument ini;
  ini.FromText(text);
  graph->ReadFrom(ini, QStringLiteral("GraphSettings"));
  TKvLabelWithArrowMarker* m = OnlyMarker();
  ASSERT_NE(m, nullptr);
  EXPECT_DOUBLE_EQ(m->X(), 4.5);
  TIniDocument out;
  graph->WriteTo(out, QStringLiteral("GraphSettings"), true);
  const QStringList written = out.ReadSectionValues(QStringLiteral("GraphSettings.Markers(0)"));
  // Checks for presence only, so the written section may hold further keys and another order, but
  // each old line must return character for character.
  for (const QString& k : keys) EXPECT_TRUE(written.contains(k)) << k.toStdString();
}

// A marker of a form this program does not have (another main window's name) is kept as read.
TEST_F(MarkerIniTest, MarkerOwnedOutsideTheTreeIsKeptAsRead) {
  QString text = IniOf();
  text.replace(QStringLiteral("Markers.Count=0"), QStringLiteral("Markers.Count=1"));
  // The name places the marker under FormMain, while the only registered form is F1, so there is
  // no owner under which it could be created.
  text += QStringLiteral("[GraphSettings.Markers(0)]\r\nType=TKvLabelWithArrowMarker\r\nName=FormMain.MARKERA\r\n"
                         "Caption=Start of run\r\nX=41192.5\r\n");
  TIniDocument ini;
  ini.FromText(text);
  graph->ReadFrom(ini, QStringLiteral("GraphSettings"));
  EXPECT_EQ(OnlyMarker(), nullptr);
  TIniDocument out;
  graph->WriteTo(out, QStringLiteral("GraphSettings"), true);
  // The full lists are compared this time: the section must return in its old order, without added
  // defaults. No marker object exists to supply them, as the null from OnlyMarker shows.
  EXPECT_EQ(out.ReadSectionValues(QStringLiteral("GraphSettings.Markers(0)")),
            (QStringList{"Type=TKvLabelWithArrowMarker", "Name=FormMain.MARKERA", "Caption=Start of run", "X=41192.5"}));
}

TEST_F(MarkerIniTest, CaptionBoxNumbersFollowTheLocale) {
  Configured();
  {
    // The comma is in force until the end of this block, for the writing as well as for the
    // reading.
    const TScopedFormatSettings comma(QLatin1Char(','));
    TIniDocument ini;
    graph->WriteTo(ini, QStringLiteral("GraphSettings"), true);
    EXPECT_EQ(ini.ReadString(QStringLiteral("GraphSettings.Markers(0)"), QStringLiteral("CaptionBack.SpaceToBorder")),
              QStringLiteral("25,5"));
    // Within one section two rules apply: the caption box numbers take the locale's separator,
    // while the position keeps the point.
    EXPECT_EQ(ini.ReadString(QStringLiteral("GraphSettings.Markers(0)"), QStringLiteral("X")), QStringLiteral("2.5"));
    graph->ReadFrom(ini, QStringLiteral("GraphSettings"));
  }
  ASSERT_NE(OnlyMarker(), nullptr);
  EXPECT_FLOAT_EQ(OnlyMarker()->CaptionBackSpaceToBorder(), 25.5f);
}

// A file goes from one computer to another: the caption box numbers written under one decimal separator
// read back under the other, in both text forms, and the graph is read whole.
TEST_F(MarkerIniTest, CaptionBoxNumbersReadUnderTheOtherSeparator) {
  // Each case pairs the separator in force while writing with the one in force while reading. The
  // first writes 25,5 and must still read it as 25.5 when the point is the separator.
  const struct {
    char16_t written, read;
  } cases[] = {{',', '.'}, {'.', ','}, {',', ','}, {u'\u066B', u'\u066B'}};  // the last: Arabic, on one computer
  // Done once for all passes. Each of the eight passes, four cases in two forms, writes the marker
  // that the pass before it has read, so a damaged value would be carried on and seen.
  Configured();
  for (const auto& c : cases) {
    for (const bool xml : {false, true}) {
      // The label gives both separators and the form: comma to point in XML shows as ",>.X".
      SCOPED_TRACE((QString(QChar(c.written)) + '>' + QChar(c.read) + (xml ? 'X' : 'I')).toStdString());
      TIniDocument ini;
      QDomDocument doc;
      QDomElement root = doc.createElement(QStringLiteral("R"));
      doc.appendChild(root);
      {
        const TScopedFormatSettings written{QChar(c.written)};
        if (xml) graph->WriteTo(root, true);
        else graph->WriteTo(ini, QStringLiteral("GraphSettings"), true);
      }
      // The writing separator went out of force with the block above, so the read sees only this
      // one.
      const TScopedFormatSettings read{QChar(c.read)};
      if (xml) EXPECT_NO_THROW(graph->ReadFrom(root.firstChildElement()));
      else EXPECT_NO_THROW(graph->ReadFrom(ini, QStringLiteral("GraphSettings")));
      ASSERT_NE(OnlyMarker(), nullptr);
      EXPECT_FLOAT_EQ(OnlyMarker()->CaptionBackSpaceToBorder(), 25.5f);
      EXPECT_FLOAT_EQ(OnlyMarker()->CaptionBackRounding(), 12.25f);
    }
  }
}

// Two outcomes are kept apart. A path that leads to a component of the wrong class makes the whole
// read fail and leaves the graph unchanged, while a path that leads nowhere gives an empty
// reference and the read goes on.
TEST_F(MarkerIniTest, StoredPathsOutsideTheTreeOrOfTheWrongClassAreRefused) {
  struct Case {
    const char* key;
    const char* value;
    bool fails;
  };
  // The first two paths exist but name an undo stack as an axis and an axis as a series.
  const Case cases[] = {{"XAxis", "F1.Undo", true},
                        {"SnappedSeries", "F1.XAxis1", true},
                        {"XAxis", "Other.XAxis1", false},  // another tree: no axis
                        {"SnappedSeries", "F1.G1.Nothing", false}};
  Configured();
  // Taken once before the loop, so each case changes a single key of the same text, even after an
  // earlier case has left the marker without an axis or a series.
  const QString good = IniOf();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TIniDocument ini;
    ini.FromText(good);
    ini.WriteString(QStringLiteral("GraphSettings.Markers(0)"), QLatin1String(c.key), QLatin1String(c.value));
    if (c.fails) {
      EXPECT_THROW(graph->ReadFrom(ini, QStringLiteral("GraphSettings")), EKvError);
      ASSERT_NE(OnlyMarker(), nullptr);  // the graph as it was
      EXPECT_EQ(OnlyMarker()->XAxis(), X());
    } else {
      graph->ReadFrom(ini, QStringLiteral("GraphSettings"));
      ASSERT_NE(OnlyMarker(), nullptr);
      if (QLatin1String(c.key) == QLatin1String("XAxis")) EXPECT_EQ(OnlyMarker()->XAxis(), nullptr);
      else EXPECT_EQ(OnlyMarker()->SnappedSeries(), nullptr);
    }
  }
}

TEST_F(MarkerIniTest, NonFiniteStoredNumbersKeepTheCurrentValues) {
  Configured();
  TIniDocument ini;
  ini.FromText(IniOf());
  for (const char* key : {"X", "Y", "Arrow.PointLength"})
    ini.WriteString(QStringLiteral("GraphSettings.Markers(0)"), QLatin1String(key), QStringLiteral("INF"));
  ini.WriteString(QStringLiteral("GraphSettings.Markers(0)"), QStringLiteral("CaptionBack.Rounding"), QStringLiteral("NAN"));
  // This number is finite as a double but above the largest float, about 3.4e38, so it would
  // become infinite only when narrowed to single precision. A check made before the narrowing
  // would let it pass.
  ini.WriteString(QStringLiteral("GraphSettings.Markers(0)"), QStringLiteral("Arrow.InnerLength"), QStringLiteral("1e39"));
  graph->ReadFrom(ini, QStringLiteral("GraphSettings"));
  TKvLabelWithArrowMarker* m = OnlyMarker();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(std::isfinite(m->X()));
  EXPECT_TRUE(std::isfinite(m->Y()));
  EXPECT_TRUE(std::isfinite(m->CaptionBackRounding()));
  // The marker is made anew: its own defaults stand.
  EXPECT_FLOAT_EQ(m->Arrow()->PointLength(), 5);
  EXPECT_FLOAT_EQ(m->Arrow()->InnerLength(), 3);
  // Paints once with the values that were read, so that they also go through layout and drawing.
  Settle();
}

TEST_F(MarkerIniTest, TruncatedStreamRecordFailsAndLeavesTheGraphAsItWas) {
  Configured();
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  graph->WriteTo(buffer, true);
  const QByteArray whole = buffer.data();
  const QStringList before = MarkerSection();
  // Guards the comparison in the loop, which would prove nothing if both lists were empty.
  ASSERT_FALSE(before.isEmpty());
  // The cuts fall at the very end, a little before it and just past the middle. A stream of 1000
  // bytes would be cut to 999, 940 and 540.
  for (qsizetype cut : {qsizetype(whole.size() - 1), whole.size() - 60, whole.size() / 2 + 40}) {
    QBuffer part;
    part.setData(whole.left(cut));
    part.open(QIODevice::ReadOnly);
    EXPECT_THROW(graph->ReadFrom(part), EKvError) << cut;
    // Checked after each cut, since a failed read must not leave a half-read marker behind for the
    // next one.
    EXPECT_EQ(MarkerSection(), before) << cut;
  }
}

}  // namespace
}  // namespace tyrne::test
