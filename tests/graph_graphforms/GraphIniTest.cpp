// The INI form of a graph: the golden section of a small graph, reading into existing objects, kept
// records of classes that do not exist yet, and refused input that leaves the graph as it was.
#include <QRegularExpression>
#include <cmath>

#include "base/FormatSettings.h"
#include "graph/control/KvGraphRecord.h"
#include "graph/control/KvGraphClasses.h"
#include "graph/control/KvZoomSettings.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvLineSeries.h"
#include "tests/common/TestSupport.h"
#include "tests/graph_graphforms/GraphFormsFixture.h"

namespace tyrne {
namespace {

using test::IniText;
using test::ReadIni;
using test::TGraphTree;
using test::TLogCapture;

// Parses the text anew on each call and hands back one section's "key=value" lines in their stored
// order, so a test can compare positions as well as values.
QStringList Section(const QString& text, const QString& section) {
  TIniDocument ini;
  ini.FromText(text);
  return ini.ReadSectionValues(section);
}

// Gives the section names in the order of the text, which lets a test check both which nested
// records were written and where they stand.
QStringList Sections(const QString& text) {
  TIniDocument ini;
  ini.FromText(text);
  return ini.ReadSections();
}

// Runs once with a point and once with a comma as the decimal separator of the format settings.
// The expected text is the same in both passes, so a number that followed the user's locale would
// fail the second one.
TEST(GraphIni, GoldenSectionOfASmallGraph) {
  for (char separator : {'.', ','}) {
    TScopedFormatSettings fs{QChar(separator)};
    TGraphTree tree("FormMain");
    tree.graph->TestPrimaryAxis();
    // A value with a fraction is needed here: 2.5 must come out as "2.5" even while the separator
    // is a comma, which a whole number could not show.
    tree.graph->SetDistanceBorderAxisLeft(2.5f);
    // With false the vectors are left out of the text, which is why Axes.Count directly follows
    // Name in the expected lines and no Vectors section is listed.
    const QString text = IniText(*tree.graph, false);
    EXPECT_EQ(QStringList({"GraphSettings", "GraphSettings.Axes(0)", "GraphSettings.Axes(1)"}), Sections(text));
    const QStringList lines = Section(text, "GraphSettings");
    const QStringList head = {"Name=FormMain.GL.G1",
                              "Axes.Count=2",
                              "RelatedSeries.Count=0",
                              "RelatedLegends.Count=0",
                              "Markers.Count=0",
                              "Visible=1",
                              "Anchors=3",
                              "Align=0",
                              "Top=0",
                              "Left=0",
                              "Width=600",
                              "Height=400",
                              "BorderStyle=0",
                              "Hint=",
                              "ParentShowHint=1",
                              "ShowHint=0",
                              "BackColor=ActiveBorder",  // the first name of the colour "Control"
                              "DataAreaColor=Transparent",
                              "ZeroOrigin=0",
                              "PrimaryXAxis=FormMain.GL.XAxis1",
                              "PrimaryYAxis=FormMain.GL.YAxis1",
                              "DistanceBorderAxisTop=0",
                              "DistanceBorderAxisBottom=0",
                              "DistanceBorderAxisLeft=2.5",
                              "DistanceBorderAxisRight=0",
                              "Caption=",
                              "Caption.Visible=0",
                              "Caption.Alignment=2",
                              "Caption.Color=Black",
                              "Caption.DistanceBefore=0",
                              "Caption.DistanceAfter=0"};
    // Stops the test on a short section, because lines[head.size()] is read further down without
    // another bounds check.
    ASSERT_GT(lines.size(), head.size());
    EXPECT_EQ(head, lines.mid(0, head.size()));
    // The font block is stepped over rather than compared, so neither its values nor its number of
    // keys is fixed here. Afterwards i is the index of the first line behind it, where the zoom
    // keys must begin.
    qsizetype i = head.size();
    while (i < lines.size() && lines[i].startsWith("Caption.Font.")) ++i;
    // Shows that the skipped block is not empty and starts right after Caption.DistanceAfter.
    // Without this check a missing font would go unnoticed, since the loop would simply skip
    // nothing.
    EXPECT_EQ("Caption.Font.Name", lines[head.size()].section('=', 0, 0));
    const QStringList zoom = {"Zoom.Auto=1",
                              "Zoom.BufferType=1",
                              "Zoom.OptimizeSeries=0",
                              "Zoom.BackOnClickBeside=1",
                              "Zoom.BackOnRightBottomLeftTopFrame=0",
                              "Zoom.ResetOnDoubleClickBeside=1",
                              "Zoom.ResetOnRightBottomLeftTopFrame=0",
                              "Zoom.HScrollbarVisible=1",
                              "Zoom.VScrollbarVisible=1",
                              "Zoom.StartZoom=8",
                              "Zoom.StartPanning=9"};
    // mid() cuts off at the end of the list, so a section that ends too early gives a failed
    // comparison and not an access out of range.
    EXPECT_EQ(zoom, lines.mid(i, zoom.size()));
    // Then the styles, each under its prefix, in this order.
    QStringList prefixes;
    // Reduces each run of lines with the same prefix to one entry: all neighbouring
    // "MajorGridHorizontal." lines give one "MajorGridHorizontal". As only the last entry is
    // compared, a style whose keys were split over two places would appear twice and fail the
    // check.
    for (qsizetype j = i + zoom.size(); j < lines.size(); ++j) {
      const QString prefix = lines[j].section('.', 0, 0);
      if (prefixes.isEmpty() || prefixes.last() != prefix) prefixes << prefix;
    }
    EXPECT_EQ(QStringList({"MajorGridHorizontal", "MajorGridVertical", "MinorGridHorizontal", "MinorGridVertical",
                           "BackgroundGradient", "DataAreaGradient", "DataAreaFrame"}),
              prefixes);
    EXPECT_TRUE(lines.contains("MajorGridHorizontal.Color=Green"));
    EXPECT_TRUE(lines.contains("MinorGridVertical.Color=Gray"));
    EXPECT_TRUE(lines.contains("DataAreaFrame.Visible=0"));
  }
}

TEST(GraphIni, ValuesAndNestedSectionsInOrder) {
  TGraphTree tree("F1");
  tree.Fill();
  const QString text = IniText(*tree.graph);
  // With values, the vector sections stand between the graph's own section and its axes, and the
  // series come last.
  EXPECT_EQ(QStringList({"GraphSettings", "GraphSettings.Vectors(0)", "GraphSettings.Vectors(1)",
                         "GraphSettings.Axes(0)", "GraphSettings.Axes(1)", "GraphSettings.RelatedSeries(0)"}),
            Sections(text));
  const QStringList lines = Section(text, "GraphSettings");
  // The vector count comes straight after Name. value() returns an empty string for a missing
  // index, so a short section fails the comparison without an assertion inside Qt.
  EXPECT_EQ("Vectors.Count=2", lines.value(1));
  EXPECT_TRUE(lines.contains("DataAreaColor=$00000039"));
  EXPECT_TRUE(lines.contains("Caption=Oven@\\rrun 3"));
  EXPECT_TRUE(lines.contains("Hint=two@\\nlines @ once"));
  const QStringList series = Section(text, "GraphSettings.RelatedSeries(0)");
  // Type is the first key of a series record and Name the second; both positions are fixed here.
  EXPECT_EQ("Type=TKvPointSeries", series.value(0));
  EXPECT_EQ("Name=F1.GL.G1.S1", series.value(1));
  EXPECT_EQ("Name=F1.GL.G1.VX", Section(text, "GraphSettings.Vectors(0)").value(0));
  // Without values: no vector key, no vector sections.
  const QString bare = IniText(*tree.graph, false);
  EXPECT_FALSE(Section(bare, "GraphSettings").join('\n').contains("Vectors.Count"));
  EXPECT_EQ(QStringList({"GraphSettings", "GraphSettings.Axes(0)", "GraphSettings.Axes(1)", "GraphSettings.RelatedSeries(0)"}),
            Sections(bare));
}

// A graph read under another owner of another name: the stored owner part stands for its own owner.
TEST(GraphIni, ReadsIntoAFreshTreeAndWritesTheSameText) {
  TGraphTree source("F1");
  source.Fill();
  const QString text = IniText(*source.graph);
  TGraphTree target("F2", "OtherList");
  // The graph gets a name that differs from the stored one, so the later check for "G1" can only
  // pass if the name was really read.
  target.graph->SetName("Fresh");
  ReadIni(*target.graph, text);
  EXPECT_EQ("G1", target.graph->Name());
  // An assertion that ends the test, because the next statement takes element 0 of the series
  // list.
  ASSERT_EQ(1, target.graph->SeriesCount());
  auto* s = qobject_cast<TKvPointSeries*>(target.graph->RelatedSeries()[0]->SeriesComponent());
  ASSERT_TRUE(s);
  // The stored path is F1.GL.G1.S1, yet the series must belong to the graph being read: the path
  // is resolved relative to the target and not looked up under a form called F1.
  EXPECT_EQ(target.graph, s->Owner());
  EXPECT_EQ(3, s->XData()->Count());
  EXPECT_EQ(9.0, s->YData()->Value(1));
  EXPECT_EQ(target.graph->PrimaryYAxis(), s->YAxis());
  // Axes belong to the list that owns the graph, one level above the series and vectors, so here
  // they must end up in "OtherList".
  EXPECT_EQ(target.list, target.graph->PrimaryXAxis()->Owner());
  EXPECT_EQ("Oven\rrun 3", target.graph->Caption());
  EXPECT_EQ("two\nlines @ once", target.graph->Hint);
  EXPECT_EQ(0x00000039u, target.graph->DataAreaColor());
  EXPECT_FALSE(target.graph->Loading());
  QString again = IniText(*target.graph);
  // Only the owner part of the paths may differ between the two texts. Turning F2.OtherList back
  // into F1.GL allows the whole text to be compared character by character, including keys that
  // have no check of their own above.
  again.replace("F2.OtherList.", "F1.GL.");
  EXPECT_EQ(text, again);
}

TEST(GraphIni, ReadingTheSameTextTwiceReusesTheObjects) {
  TGraphTree tree("F1");
  tree.Fill();
  const QString text = IniText(*tree.graph);
  TGraphTree target("F2");
  ReadIni(*target.graph, text);
  // The counts are taken after the first read, since that one may still create objects; the second
  // must add none.
  const int graphOwns = target.graph->ComponentCount();
  const int listOwns = target.list->ComponentCount();
  TComponent* series = target.graph->RelatedSeries()[0]->SeriesComponent();
  TKvAxis* x = target.graph->PrimaryXAxis();
  ReadIni(*target.graph, text);
  EXPECT_EQ(graphOwns, target.graph->ComponentCount());
  EXPECT_EQ(listOwns, target.list->ComponentCount());
  // The counts alone would not notice an object that was freed and created again, so the series
  // and the X axis are also compared by address.
  EXPECT_EQ(series, target.graph->RelatedSeries()[0]->SeriesComponent());
  EXPECT_EQ(x, target.graph->PrimaryXAxis());
  EXPECT_EQ(2, target.graph->AxisCount());
  EXPECT_EQ(1, target.graph->SeriesCount());
}

TEST(GraphIni, AStoredSeriesOfAnotherClassReplacesTheGraphsOwn) {
  TGraphTree tree("F1");
  tree.Fill();
  QString text = IniText(*tree.graph);
  // Only the class in the record changes; the name and the other keys stay. The reader therefore
  // meets a point series under the name S1 where the text asks for a line series.
  text.replace("Type=TKvPointSeries", "Type=TKvLineSeries");
  ReadIni(*tree.graph, text);
  // One series and not two: the former S1 must have left the graph's list before the new one takes
  // its place and its name.
  ASSERT_EQ(1, tree.graph->SeriesCount());
  TComponent* s = tree.graph->RelatedSeries()[0]->SeriesComponent();
  EXPECT_EQ("TKvLineSeries", s->ClassName());
  EXPECT_EQ("S1", s->Name());
}

// Series and markers of classes that do not exist yet come back as they were read, their paths following
// the graph's new name.
TEST(GraphIni, KeepsRecordsOfClassesThatDoNotExistYet) {
  // A series class named to the readers without a build of its own yet.
  RegisterNestedClass(QStringLiteral("TKvTeapotSeries"), TKvNestedKind::Series, {}, nullptr);
  TGraphTree tree("F1");
  tree.Fill();
  QString text = IniText(*tree.graph);
  // The counts are raised to match the two sections appended below, one more series and the first
  // marker.
  text.replace("RelatedSeries.Count=1", "RelatedSeries.Count=2")
      .replace("Markers.Count=0", "Markers.Count=1");
  // The appended records hold three kinds of content to follow: paths below the graph's owner
  // (Name and XAxis), a marker path outside it (F1.M1) and plain values such as Captions and X.
  text += "[GraphSettings.RelatedSeries(1)]\r\nType=TKvTeapotSeries\r\nName=F1.GL.G1.B1\r\nXAxis=F1.GL.XAxis1\r\n"
          "Captions=a,b\r\n\r\n"
          "[GraphSettings.Markers(0)]\r\nType=TKvCrossHair\r\nName=F1.M1\r\nX=1.5\r\n\r\n";
  TGraphTree target("F2");
  ReadIni(*target.graph, text);
  // Renaming after the read checks that kept paths are adapted when they are written: F1.GL.G1.B1
  // has to come out as F2.GL.Renamed.B1, with both the new owner and the new graph name.
  target.graph->SetName("Renamed");
  const QString written = IniText(*target.graph);
  EXPECT_EQ(QStringList({"Type=TKvTeapotSeries", "Name=F2.GL.Renamed.B1", "XAxis=F2.GL.XAxis1", "Captions=a,b"}),
            Section(written, "GraphSettings.RelatedSeries(1)"));
  // F1.M1 does not lie below the stored owner F1.GL, so it has no counterpart in the target and is
  // written back unchanged.
  EXPECT_EQ(QStringList({"Type=TKvCrossHair", "Name=F1.M1", "X=1.5"}), Section(written, "GraphSettings.Markers(0)"));
  EXPECT_TRUE(Section(written, "GraphSettings").contains("Markers.Count=1"));
  // Read twice, the kept records are there once.
  ReadIni(*target.graph, written);
  // The graph already holds the kept records when it reads them again. If they were appended
  // instead of replaced, the counts and sections in the new text would double.
  EXPECT_EQ(written, IniText(*target.graph));
}

// Zoom and panning keys are checked as a pair: swapping them is fine, equal ones are refused.
TEST(GraphIni, ZoomAndPanningKeysAreCheckedAfterBothAreRead) {
  TGraphTree tree("F1");
  tree.Fill();
  QString text = IniText(*tree.graph);
  // The graph holds 8 for zooming and 9 for panning. After the first swapped key is read, zooming
  // would be 9 as well, equal to the panning still held. A check after each key would refuse this
  // valid text, so the pair may only be judged once both are known.
  text.replace("Zoom.StartZoom=8", "Zoom.StartZoom=9").replace("Zoom.StartPanning=9", "Zoom.StartPanning=8");
  ReadIni(*tree.graph, text);
  EXPECT_EQ(9, ShiftStateToInt(tree.graph->Zoom()->StartZoom()));
  EXPECT_EQ(8, ShiftStateToInt(tree.graph->Zoom()->StartPanning()));
}

// A count above the records the text holds (a hand-written file) reads the records there are, also a
// count far above any, without a look at each missing one.
TEST(GraphIni, CountsAboveTheRecordsReadTheRecordsThereAre) {
  // The first count is one too high, the second is huge but still fits a 32-bit int, so it gets
  // past the number conversion and reaches the code that looks for the records.
  for (const char* count : {"Axes.Count=3", "Axes.Count=2000000000"}) {
    TGraphTree tree("F1");
    tree.Fill();
    const QString before = IniText(*tree.graph);
    QString text = before;
    // Guards the replacement: if the key were written differently, replace() would change nothing
    // and the test would pass without testing a wrong count.
    ASSERT_TRUE(text.contains("Axes.Count=2"));
    text.replace("Axes.Count=2", count);
    ReadIni(*tree.graph, text);
    EXPECT_EQ(before, IniText(*tree.graph)) << count;
  }
}

// A series record of a class there is not (a hand-written or newer file) gives no series; the rest of
// the graph reads.
TEST(GraphIni, ASeriesOfAnUnknownClassIsLeftOut) {
  TGraphTree tree("F1");
  tree.Fill();
  QString text = IniText(*tree.graph);
  ASSERT_TRUE(text.contains("Type=TKvPointSeries"));
  ASSERT_TRUE(text.contains("DistanceBorderAxisLeft="));
  // This class name is not the registered TKvTeapotSeries of an earlier test, whose records are
  // kept; an unregistered one is dropped with a log line.
  text.replace("Type=TKvPointSeries", "Type=TKvTeapot");
  // The pattern stops before the carriage return, so whatever value was stored is exchanged while
  // the line end survives. The new value 33 later proves that the graph's other keys were still
  // read.
  text.replace(QRegularExpression("DistanceBorderAxisLeft=[^\r]*"), "DistanceBorderAxisLeft=33");
  TLogCapture log;
  ReadIni(*tree.graph, text);
  // The tree had its own S1 from Fill, and that one is gone too: the graph follows the text, even
  // where the text yields no series.
  EXPECT_TRUE(tree.graph->RelatedSeries().isEmpty());
  EXPECT_EQ(33, tree.graph->DistanceBorderAxisLeft());
  EXPECT_TRUE(log.Has("the series \"F1.GL.G1.S1\" of the unknown class \"TKvTeapot\" is left out"));
}

// One refused text: "what" labels the failure message, and each occurrence of "from" in a good
// text is replaced by "to". "from" must occur in the text of a filled tree, which the loop
// asserts.
struct TBadCase {
  const char* what;
  const char* from;
  const char* to;
};

// Hostile or broken texts: a clear error, and the graph, its owner and its objects as they were.
TEST(GraphIni, RefusedTextsLeaveTheGraphAsItWas) {
  const TBadCase cases[] = {
      {"axis outside the owner", "Name=F1.GL.XAxis1", "Name=Elsewhere.XAxis1"},
      {"vector path naming an axis", "Name=F1.GL.G1.VX", "Name=F1.GL.YAxis1"},
      {"negative count", "Axes.Count=2", "Axes.Count=-1"},
      {"count that is no number", "Axes.Count=2", "Axes.Count=two"},
      {"equal zoom and panning keys", "Zoom.StartPanning=9", "Zoom.StartPanning=8"},
      {"alignment out of range", "Align=0", "Align=9"},
      {"invalid component name", "Name=F1.GL.G1.S1", "Name=F1.GL.G1.S 1"},
      {"axis record that is broken", "Position=0", "Position=7"},
  };
  // Each case builds its own tree, so damage done by one text cannot reach the next case.
  for (const TBadCase& c : cases) {
    TGraphTree tree("F1");
    tree.Fill();
    const QString before = IniText(*tree.graph);
    QString text = before;
    ASSERT_TRUE(text.contains(c.from)) << c.what;
    text.replace(c.from, c.to);
    // Objects created by the failed read and then left behind would not have to show in the
    // written text, so the components of the list and of the graph are counted as well.
    const int listOwns = tree.list->ComponentCount();
    const int graphOwns = tree.graph->ComponentCount();
    // The error has to reach the caller; putting the old state back must not swallow it.
    EXPECT_THROW(ReadIni(*tree.graph, text), EKvError) << c.what;
    EXPECT_EQ(before, IniText(*tree.graph)) << c.what;
    EXPECT_EQ(listOwns, tree.list->ComponentCount()) << c.what;
    EXPECT_EQ(graphOwns, tree.graph->ComponentCount()) << c.what;
    // The loading flag must also be cleared on the way out through an exception, or the graph
    // would go on behaving as if a read were still under way.
    EXPECT_FALSE(tree.graph->Loading()) << c.what;
  }
}

// A read that sets another scaling on one axis leaves the zoom it reads into the other axes, so a text
// read back into its graph, and a failed read, leave the graph with the text it had.
TEST(GraphIni, AScalingReadLeavesTheZoomOfTheOtherAxes) {
  TGraphTree tree("F1");
  tree.Fill();
  tree.graph->CheckCoupled();  // the axes the zoom takes back, as a layout finds them
  TKvAxis* x = tree.graph->PrimaryXAxis();
  TKvAxis* y = tree.graph->PrimaryYAxis();
  // The range is made positive before the scaling changes, because a logarithmic axis cannot show
  // zero or negative values.
  y->SetStart(1);
  y->SetStop(100);
  y->SetScaling(TKvAxisScaling::Log);
  x->ZoomIn(1.5, 2.5);
  ASSERT_EQ(x->ZoomStage(), 1);
  // First state: Y logarithmic and X zoomed one stage. The second state, stored below, has the
  // same X zoom but a normal Y axis, so reading one after the other is sure to change the scaling
  // of Y.
  const QString zoomedLog = IniText(*tree.graph);
  y->SetScaling(TKvAxisScaling::Normal);  // by hand: the zoom goes back to its start
  ASSERT_EQ(x->ZoomStage(), 0);
  // The change of scaling by hand has just undone the zoom, so it is set again to get a second
  // text with a zoom stage in it.
  x->ZoomIn(1.5, 2.5);
  const QString zoomedNormal = IniText(*tree.graph);

  // Y goes from normal to logarithmic during this read. Done by hand that would reset X to stage
  // 0; while reading, X must keep the stage 1 that the text gives it.
  ReadIni(*tree.graph, zoomedLog);
  EXPECT_EQ(zoomedLog, IniText(*tree.graph));
  EXPECT_EQ(x->ZoomStage(), 1);

  ReadIni(*tree.graph, zoomedNormal);
  // Differs from the logarithmic text only in an invalid series name. The graph now holds the
  // normal state, so going back after the failure may have to change the scaling of Y again, and
  // this must not cost X its zoom either.
  QString broken = zoomedLog;
  broken.replace("Name=F1.GL.G1.S1", "Name=F1.GL.G1.S 1");
  EXPECT_THROW(ReadIni(*tree.graph, broken), EKvError);
  EXPECT_EQ(zoomedNormal, IniText(*tree.graph));
}

// A series of another class that the graph does not own is never freed for a stored path naming it.
TEST(GraphIni, FreesOnlyWhatIsTheGraphsOwn) {
  TGraphTree tree("F1");
  tree.Fill();
  // The stranger belongs to the list and not to the graph, and it is a line series, while the
  // record that will name it says TKvPointSeries.
  auto* stranger = new TKvLineSeries(tree.list);
  stranger->SetName("Stranger");
  QString text = IniText(*tree.graph);
  text.replace("Name=F1.GL.G1.S1", "Name=F1.GL.Stranger");
  // A QPointer turns null when its object is destroyed, so the check after the read never touches
  // freed memory. The raw pointer could not tell whether the series is still alive.
  QPointer<TComponent> guard(stranger);
  EXPECT_THROW(ReadIni(*tree.graph, text), EStreamError);
  EXPECT_TRUE(guard);
}

// A graph whose state before a failed read cannot be read back (it shows a series of another form, which
// no stored path may name) still raises the read's error, and the failed going back is logged.
TEST(GraphIni, AFailedGoingBackIsLogged) {
  TGraphTree tree("F1");
  tree.Fill();
  TGraphTree other("F9");
  // The series is owned by the graph of another form but shown by this one. The text that this
  // graph writes of itself therefore names an object that cannot be found from its own owner.
  auto* alien = new TKvPointSeries(other.graph);
  alien->SetName("Alien");
  tree.graph->AddRelatedSeries(alien);
  QString text = IniText(*tree.graph);
  ASSERT_TRUE(text.contains("Position=0"));
  text.replace("Position=0", "Position=7");
  test::TLogCapture log;
  // Two things fail here, the read and the return to the former state. The caller gets the error
  // of the read, while the second failure appears only in the log.
  EXPECT_THROW(ReadIni(*tree.graph, text), EKvError);
  EXPECT_TRUE(log.Has("Graph \"G1\": going back to the state before a failed read failed")) << log.Lines().join('\n').toStdString();
  EXPECT_FALSE(tree.graph->Loading());
}

// Numbers that cannot be shown are refused with a log line: the graph keeps what it held and writes it.
TEST(GraphIni, ValuesThatCannotBeShownAreRefused) {
  // Each case damages one key of a good text and names the log line expected for it. Where "from"
  // ends in "=", the stored value is not known here: the replacement ends with a new line "X=", so
  // the old value moves there and becomes the value of another key instead of trailing behind NAN
  // or INF.
  struct {
    const char* from;
    const char* to;
    const char* logged;
  } cases[] = {
      {"DistanceBorderAxisLeft=2.5", "DistanceBorderAxisLeft=NAN", "DistanceBorderAxisLeft: the stored value NAN"},
      {"Caption.DistanceAfter=0", "Caption.DistanceAfter=-INF", "Caption.DistanceAfter: the stored value -INF"},
      {"Caption.Font.Size=", "Caption.Font.Size=NAN\r\nX=", "TKvFont.Size: the stored value NAN"},
      {"MajorGridHorizontal.Width=1", "MajorGridHorizontal.Width=INF", "TKvLineSettings.Width: the stored value INF"},
      {"DataAreaFrame.Width=1", "DataAreaFrame.Width=NAN", "TKvLineSettings.Width: the stored value NAN"},
      {"AxisThicknes=1", "AxisThicknes=NAN", "AxisThicknes: the stored value NAN"},
      {"Arrow.PointLength=", "Arrow.PointLength=INF\r\nX=", "Arrow.PointLength: the stored value INF"},
      {"Rubrics.Count=0", "Rubrics.Count=2147483646", "Rubrics.Count 2147483646 is beyond the rubrics stored; 0 read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    TGraphTree source("F1");
    source.Fill();
    const QString good = IniText(*source.graph);
    QString text = good;
    ASSERT_TRUE(text.contains(c.from));
    // Replaces only the first occurrence by its position. A QString::replace by text would change
    // each one, and keys such as those of an axis can occur in several sections.
    text.replace(text.indexOf(c.from), qsizetype(strlen(c.from)), c.to);
    TGraphTree target("F1");
    test::TLogCapture log;
    // No exception is expected: a number that cannot be shown costs only its own key, unlike the
    // broken records that refuse the whole text.
    ReadIni(*target.graph, text);
    EXPECT_TRUE(log.Has(c.logged)) << log.Lines().join('\n').toStdString();
    // What was refused is not written back.
    const QString written = IniText(*target.graph);
    EXPECT_FALSE(written.contains("NAN")) << written.toStdString();
    EXPECT_FALSE(written.contains("INF")) << written.toStdString();
    EXPECT_FALSE(written.contains("2147483646")) << written.toStdString();
    // The refused rubric count must leave no rubric behind, so not a single caption key may be
    // written.
    EXPECT_FALSE(written.contains("Captions[")) << written.toStdString();
  }
}

// Two axes naming each other as master: the second is refused, so no axis is a slave without a master.
TEST(GraphIni, ACircleOfMasterAxesIsRefused) {
  TGraphTree source("F1");
  source.Fill();
  auto* top = new TKvAxis(source.list);
  top->SetName("TopAxis");
  top->SetPosition(TKvAxisPosition::Top);
  // The axis is placed on the graph so that the text gets a section for it, which the search for
  // its Name line below relies on.
  top->SetParentControl(source.graph);
  QString text = IniText(*source.graph);
  const QString x = "F1.GL." + source.graph->PrimaryXAxis()->Name();
  // The primary X axis names the top axis as its master, and the top axis names the X axis.
  const qsizetype xSection = text.indexOf("Name=" + x + "\r\n");
  // Searching for the full line with its line end keeps a longer name that merely starts the same
  // way from matching, and the leading "Name=" passes over the paths in other keys.
  const qsizetype topSection = text.indexOf("Name=F1.GL.TopAxis\r\n");
  ASSERT_GE(xSection, 0);
  ASSERT_GE(topSection, 0);
  // Changes the first untouched pair of keys at or behind the offset, so the offset must lie in
  // the wanted section, ahead of that pair. ASSERT_GE leaves only the lambda: after a failure the
  // text stays unchanged and the test goes on to its later checks.
  auto makeSlave = [&text](qsizetype from, const QString& master) {
    const qsizetype at = text.indexOf("SlaveAxis=0\r\nMasterAxis=\r\n", from);
    ASSERT_GE(at, 0);
    text.replace(at, qsizetype(strlen("SlaveAxis=0\r\nMasterAxis=\r\n")), "SlaveAxis=1\r\nMasterAxis=" + master + "\r\n");
  };
  // The later section first, so the earlier offset stays valid.
  if (topSection > xSection) {
    makeSlave(topSection, x);
    makeSlave(xSection, "F1.GL.TopAxis");
  } else {
    makeSlave(xSection, "F1.GL.TopAxis");
    makeSlave(topSection, x);
  }
  TGraphTree target("F1");
  test::TLogCapture log;
  ReadIni(*target.graph, text);
  // The target had no top axis before the read, so it is looked up by name in the list.
  const QList<TKvAxis*> axes = {target.graph->PrimaryXAxis(), qobject_cast<TKvAxis*>(target.list->FindComponent("TopAxis"))};
  ASSERT_TRUE(axes[0] && axes[1]);
  int slaves = 0;
  for (TKvAxis* a : axes) {
    if (!a->IsSlaveAxis()) continue;
    // The loop counts the slaves and checks that each has a master that is no slave itself. Which
    // of the two axes wins is left open; only the rule is tested.
    ++slaves;
    ASSERT_TRUE(a->MasterAxis()) << a->Name().toStdString();
    EXPECT_FALSE(a->MasterAxis()->IsSlaveAxis());
  }
  EXPECT_EQ(1, slaves);
  EXPECT_TRUE(log.Has("; the axis is no slave")) << log.Lines().join('\n').toStdString();
  // Read again into the graph that has both axes now: the one that names a slave is refused.
  test::TLogCapture again;
  // The first read met a target without the top axis, this one finds both axes present, one of
  // them already a slave. The refusal therefore comes with a different message, but the result
  // must again be one slave.
  ReadIni(*target.graph, text);
  EXPECT_EQ(1, int(axes[0]->IsSlaveAxis()) + int(axes[1]->IsSlaveAxis()));
  EXPECT_TRUE(again.Has("is refused (itself, of the other direction or a slave); the axis is no slave"))
      << again.Lines().join('\n').toStdString();
}

// A text read and written again reads back to the same text: here with a vector that no series shows
// (it is not written back) and an axis section given twice.
TEST(GraphIni, AWrittenTextReadsBackToItself) {
  // The section of YAxis1 occurs twice and both are taken together: Ends.Start is in both, so the
  // first, -2, counts and not -7, while Ends.Stop=3 comes from the second because only that one
  // has it.
  const QString text =
      "[GraphSettings]\r\nName=F1.GL.G1\r\nVectors.Count=1\r\nAxes.Count=2\r\nRelatedSeries.Count=0\r\n"
      "RelatedLegends.Count=0\r\nMarkers.Count=0\r\n\r\n"
      "[GraphSettings.Vectors(0)]\r\nName=F1.GL.G1.VX\r\nValues=1 2 3\r\n\r\n"
      "[GraphSettings.Axes(0)]\r\nName=F1.GL.XAxis1\r\nPosition=0\r\nEnds.Start=5\r\nEnds.Stop=50\r\n"
      "Ends.StartEnd=2\r\nEnds.StopEnd=2\r\n\r\n"
      "[GraphSettings.Axes(1)]\r\nName=F1.GL.YAxis1\r\nPosition=1\r\nEnds.Start=-2\r\n\r\n"
      "[GraphSettings.Axes(1)]\r\nName=F1.GL.YAxis1\r\nPosition=1\r\nEnds.Start=-7\r\nEnds.Stop=3\r\n\r\n";
  TGraphTree first("F1");
  ReadIni(*first.graph, text);
  ASSERT_EQ(2, first.graph->AxisCount());
  TKvAxis* x = qobject_cast<TKvAxis*>(first.list->FindComponent("XAxis1"));
  TKvAxis* y = qobject_cast<TKvAxis*>(first.list->FindComponent("YAxis1"));
  ASSERT_TRUE(x && y);
  EXPECT_EQ(5, x->Start());
  EXPECT_EQ(50, x->Stop());
  EXPECT_EQ(-2, y->Start());  // the first of two equal keys counts
  EXPECT_EQ(3, y->Stop());
  const QString written = IniText(*first.graph);
  // No series uses VX, so the written text has no vectors although one was read. This is why the
  // comparison below starts from the written text and not from the hand-written one.
  EXPECT_TRUE(Section(written, "GraphSettings").contains("Vectors.Count=0"));
  TGraphTree second("F1");
  ReadIni(*second.graph, written);
  EXPECT_EQ(written, IniText(*second.graph));
  // The same text goes into a fresh tree and into the graph that already has the axes; creating
  // objects and reusing them must lead to the same result.
  ReadIni(*first.graph, written);
  EXPECT_EQ(written, IniText(*first.graph));
}

// A graph section written by hand from the documented keys, as a measurement file holds it: every value
// reaches the graph, its vectors, axes and point series.
TEST(GraphIni, AHandWrittenSectionReadsEveryValue) {
  // The text leaves out keys that the graph itself writes, such as DistanceBorderAxisBottom, so it
  // also shows that a missing key does not stop the read. The numbers use a decimal point
  // throughout.
  const QString text =
      "[GraphSettings]\r\nName=FormMain.GL.G1\r\nVectors.Count=2\r\nAxes.Count=2\r\nRelatedSeries.Count=1\r\n"
      "RelatedLegends.Count=0\r\nMarkers.Count=0\r\nVisible=1\r\nAnchors=15\r\nAlign=0\r\nTop=10\r\nLeft=20\r\n"
      "Width=500\r\nHeight=350\r\nBorderStyle=1\r\nHint=hello\r\nParentShowHint=0\r\nShowHint=1\r\n"
      "BackColor=Transparent\r\nDataAreaColor=$00000039\r\nZeroOrigin=1\r\nPrimaryXAxis=FormMain.GL.XAxis1\r\n"
      "PrimaryYAxis=FormMain.GL.YAxis1\r\nDistanceBorderAxisTop=1.5\r\nDistanceBorderAxisLeft=3.25\r\n"
      "Caption=Oven@\\rrun\r\nCaption.Visible=1\r\nCaption.Alignment=0\r\nCaption.Color=$FF123456\r\n"
      "Caption.DistanceBefore=5.5\r\nCaption.Font.Name=Times New Roman\r\nCaption.Font.Size=14.5\r\n"
      "Caption.Font.Style=3\r\nZoom.Auto=0\r\nZoom.BufferType=0\r\nZoom.StartZoom=10\r\nZoom.StartPanning=12\r\n"
      "MajorGridHorizontal.Visible=1\r\nMajorGridHorizontal.Color=Red\r\nMajorGridHorizontal.Width=2.5\r\n"
      "BackgroundGradient.Visible=1\r\nBackgroundGradient.Style=1\r\nDataAreaFrame.Color=$FF00FF00\r\n\r\n"
      "[GraphSettings.Vectors(0)]\r\nName=FormMain.GL.G1.VX\r\nIncrement=256\r\nCapacity=512\r\nFromDatabase=0\r\n"
      "Values=1 2.5 NAN 4E2\r\nOutliers=None\r\n\r\n"
      "[GraphSettings.Vectors(1)]\r\nName=FormMain.GL.G1.VY\r\nIncrement=128\r\nCapacity=384\r\nFromDatabase=0\r\n"
      "Values=10 -20 30 40\r\nOutliers=1 3\r\n\r\n"
      "[GraphSettings.Axes(0)]\r\nName=FormMain.GL.XAxis1\r\nPosition=0\r\nCaption=Time@\\r(s)\r\n"
      "Ends.Start=-5\r\nEnds.Stop=41192.4583333333\r\nEnds.StartEnd=2\r\nEnds.StopEnd=2\r\n"
      "Rubrics.FromDatabase=0\r\nRubrics.Count=2\r\nCaptions[0]=one@\\rtwo\r\nCaptions[1]=three\r\nZoom=0\r\n\r\n"
      "[GraphSettings.Axes(1)]\r\nName=FormMain.GL.YAxis1\r\nPosition=1\r\nZoom=0\r\n\r\n"
      "[GraphSettings.RelatedSeries(0)]\r\nType=TKvPointSeries\r\nName=FormMain.GL.G1.S1\r\nCaption=R@\\rline\r\n"
      "Visible=0\r\nXExpression=M1.T\r\nYExpression=M1.V1*2\r\nCoefRange=3\r\nCoefExtrapolate=1\r\n"
      "ExpressionVariable=xx\r\nOutliersVisible=1\r\nAutoUpdate=1\r\nIncludeInLegend=0\r\nLayer=2\r\n"
      "Line.Visible=0\r\nLine.Color=$FF010203\r\nLine.Width=3.5\r\nLine.DashStyle=1\r\nArea.Visible=1\r\n"
      "Area.Style=5\r\nArea.Gradient.Visible=1\r\nArea.Gradient.LinearAngle=45\r\nXData=FormMain.GL.G1.VX\r\n"
      "YData=FormMain.GL.G1.VY\r\nXAxis=FormMain.GL.XAxis1\r\nYAxis=FormMain.GL.YAxis1\r\n"
      "MergeLegendItemWith=\r\nDrawBandTo=\r\nPointSymbol.Visible=1\r\nPointSymbol.Size=7.5\r\n"
      "PointSymbol.BorderLineWidth=1.25\r\nPointSymbol.BorderColor=Navy\r\nPointSymbol.FillColor=$80FF0000\r\n"
      "PointSymbol.Symbol=3\r\n";
  // The stored decimal point must be understood under both separators; with a comma in force,
  // "2.5" would otherwise fail or lose its fraction.
  for (char separator : {'.', ','}) {
    TScopedFormatSettings fs{QChar(separator)};
    TGraphTree tree("FormMain");
    tree.graph->SetName("Fresh");
    ReadIni(*tree.graph, text);
    TKvGraph2D& g = *tree.graph;
    EXPECT_EQ("G1", g.Name());
    EXPECT_EQ(15, int(g.Anchors));
    // QRect takes left before top, so Left=20 and Top=10 from the text appear here in the opposite
    // order to the file.
    EXPECT_EQ(QRect(20, 10, 500, 350), QRect(g.Left(), g.Top(), g.Width(), g.Height()));
    EXPECT_EQ(1, g.BorderStyle);
    EXPECT_EQ("hello", g.Hint);
    EXPECT_FALSE(g.ParentShowHint);
    EXPECT_TRUE(g.ShowHint);
    EXPECT_EQ(0x00FFFFFFu, g.BackColor());
    EXPECT_EQ(0x00000039u, g.DataAreaColor());
    EXPECT_TRUE(g.ZeroOrigin());
    // The fractions used for float values in this text, such as 1.5, 3.25 and 14.5, are exact in
    // binary, which allows comparison without a tolerance.
    EXPECT_EQ(1.5f, g.DistanceBorderAxisTop());
    EXPECT_EQ(3.25f, g.DistanceBorderAxisLeft());
    EXPECT_EQ("Oven\rrun", g.Caption());
    EXPECT_TRUE(g.CaptionVisible());
    EXPECT_EQ(TAlignment::taLeftJustify, g.CaptionAlignment());
    EXPECT_EQ(0xFF123456u, g.CaptionColor());
    EXPECT_EQ(5.5f, g.CaptionDistanceBefore());
    EXPECT_EQ("Times New Roman", g.CaptionFont()->Name());
    EXPECT_EQ(14.5f, g.CaptionFont()->GetSize());
    EXPECT_EQ(3, int(g.CaptionFont()->Style()));
    EXPECT_FALSE(g.Zoom()->Auto());
    EXPECT_EQ(10, ShiftStateToInt(g.Zoom()->StartZoom()));
    EXPECT_EQ(12, ShiftStateToInt(g.Zoom()->StartPanning()));
    EXPECT_TRUE(g.MajorGridHorizontal()->Visible());
    EXPECT_EQ(0xFFFF0000u, g.MajorGridHorizontal()->Color());
    EXPECT_EQ(2.5f, g.MajorGridHorizontal()->Width());
    EXPECT_TRUE(g.BackgroundGradient()->Visible());
    EXPECT_EQ(TKvGradientStyle::Radial, g.BackgroundGradient()->Style());
    EXPECT_EQ(0xFF00FF00u, g.DataAreaFrame()->Color());

    TKvAxis* x = g.PrimaryXAxis();
    ASSERT_TRUE(x);
    // The axis must be the very object in the owner's list, not a second one of the same name.
    EXPECT_EQ(tree.list->FindComponent("XAxis1"), x);
    EXPECT_EQ(TKvAxisPosition::Bottom, x->Position());
    EXPECT_EQ("Time\r(s)", x->Caption());
    EXPECT_EQ(QStringList({"one\rtwo", "three"}), x->RubricsItems());
    EXPECT_EQ(-5, x->Start());  // with the vectors, the stored range
    EXPECT_EQ(41192.4583333333, x->Stop());
    EXPECT_EQ(tree.list->FindComponent("YAxis1"), g.PrimaryYAxis());

    ASSERT_EQ(1, g.SeriesCount());
    auto* s = qobject_cast<TKvPointSeries*>(g.RelatedSeries()[0]->SeriesComponent());
    ASSERT_TRUE(s);
    EXPECT_EQ("S1", s->Name());
    EXPECT_EQ("R\rline", s->Caption());
    EXPECT_FALSE(s->Visible());
    EXPECT_EQ("M1.T", s->XExpression());
    EXPECT_EQ("M1.V1*2", s->YExpression());
    EXPECT_EQ(3, s->CoefRange());
    EXPECT_TRUE(s->CoefExtrapolate());
    EXPECT_EQ("xx", s->ExpressionVariable());
    EXPECT_TRUE(s->OutliersVisible());
    EXPECT_TRUE(s->AutoUpdate());
    EXPECT_FALSE(s->IncludeInLegend());
    EXPECT_EQ(2, s->Layer());
    EXPECT_FALSE(s->Line()->Visible());
    EXPECT_EQ(0xFF010203u, s->Line()->Color());
    EXPECT_EQ(3.5f, s->Line()->Width());
    EXPECT_EQ(TKvDashStyle::Dash, s->Line()->DashStyle());
    EXPECT_TRUE(s->Area()->Visible());
    EXPECT_EQ(5, int(s->Area()->AreaStyle()));
    EXPECT_TRUE(s->Area()->Gradient()->Visible());
    EXPECT_EQ(45.f, s->Area()->Gradient()->LinearAngle());
    EXPECT_EQ(7.5f, s->PointSymbol()->Size());
    EXPECT_EQ(1.25f, s->PointSymbol()->BorderLineWidth());
    EXPECT_EQ(0xFF000080u, s->PointSymbol()->BorderColor());
    // The leading 80 is the alpha byte, so the stored colour stays half transparent.
    EXPECT_EQ(0x80FF0000u, s->PointSymbol()->FillColor());
    EXPECT_EQ(3, int(s->PointSymbol()->PointSymbol()));
    EXPECT_EQ(x, s->XAxis());
    EXPECT_EQ(g.PrimaryYAxis(), s->YAxis());

    const TKvCustomDoubleVector* vx = s->XData();
    const TKvCustomDoubleVector* vy = s->YData();
    ASSERT_TRUE(vx && vy);
    EXPECT_EQ(&g, vx->Owner());
    EXPECT_EQ(4, vx->Count());
    EXPECT_EQ(256, vx->Increment());
    // The stored capacity is kept as it is, although only four values are read.
    EXPECT_EQ(512, vx->Capacity());
    EXPECT_EQ(2.5, vx->Value(1));
    // NaN is not equal to itself, so EXPECT_EQ could not check it. In a vector NAN is a valid
    // value, while a width or distance refuses it.
    EXPECT_TRUE(std::isnan(vx->Value(2)));
    EXPECT_EQ(400, vx->Value(3));
    EXPECT_EQ(-20, vy->Value(1));
    // Outliers holds zero-based positions: "1 3" marks -20 and 40. The value of an outlier can
    // still be read, as the check above shows.
    EXPECT_TRUE(vy->IsOutlier(1) && vy->IsOutlier(3) && !vy->IsOutlier(0));
    // The extremes leave the outliers out: of 10, -20, 30 and 40 only 10 and 30 remain, so the
    // maximum is 30 and not 40, and the minimum 10 and not -20.
    EXPECT_EQ(30, vy->Maximum());
    EXPECT_EQ(10, vy->Minimum());
  }
}

}  // namespace
}  // namespace tyrne
