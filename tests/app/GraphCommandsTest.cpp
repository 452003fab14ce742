// The graph commands: equal main axes, the square single graph, the marker at the press that opened the
// menu, and the graph's menu, Shift-click and readout through the graph's own window.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <cmath>

#include "app/GraphCommands.h"
#include "app/GraphFactory.h"
#include "app/GraphPanel.h"
#include "base/FormatSettings.h"
#include "base/ComponentObjectList.h"
#include "core/model/GraphStore.h"
#include "graph/control/KvAxis.h"
#include "graph/foundations/KvFont.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvLinearRegression.h"
#include "tests/app/GraphCommandsFixture.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne::test {
namespace {

// Runs the graph commands in two ways: by direct calls, and by mouse events sent to the graph's
// widget. In the second way GraphMouse joins a panel's mouse callbacks to a TGraphCommands, so a
// click goes from the widget through the panel to the commands, and its effect is read from the
// popup menu, the callbacks or the recording host. GraphReadout adds a series on fixed axes, so
// that a data point has a known pixel. Tests that turn data into pixels must grab the widget
// first, because that lays the graph out. The tables here and below hold inputs together with the
// expected result.
struct TAxesCase {
  const char* name;
  double xStart, xStop, yStart, yStop;
  // The stop expected on both axes, the larger of xStop and yStop: 80 and 120 give 120.
  double stop;
};

class EqualizeMainAxesTable : public GraphCommandsFixture, public ::testing::WithParamInterface<TAxesCase> {};

// The axis ends are first put in other modes than Fixed, so the check for Fixed can only pass if
// the command sets them. In YLonger, X from -5 to 80 and Y from 10 to 120 must both become 0 to
// 120: a negative start is dropped just like a positive one.
TEST_P(EqualizeMainAxesTable, BothAxesFromZeroToTheLargerStop) {
  const TAxesCase& c = GetParam();
  TKvAxis* x = graph->PrimaryXAxis();
  TKvAxis* y = graph->PrimaryYAxis();
  x->SetStartEnd(TKvAxisEnd::AutoRange);
  y->SetStopEnd(TKvAxisEnd::FirstSet);
  x->SetStart(c.xStart);
  x->SetStop(c.xStop);
  y->SetStart(c.yStart);
  y->SetStop(c.yStop);
  EqualizeMainAxes(*graph);
  for (TKvAxis* a : {x, y}) {
    EXPECT_EQ(TKvAxisEnd::Fixed, a->StartEnd());
    EXPECT_EQ(TKvAxisEnd::Fixed, a->StopEnd());
    EXPECT_EQ(0.0, a->Start());
    EXPECT_EQ(c.stop, a->Stop());
  }
}

// The larger stop lies once on Y, once on X and once on both. The case name becomes part of the
// test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EqualizeMainAxesTable,
                         ::testing::Values(TAxesCase{"YLonger", -5, 80, 10, 120, 120},
                                           TAxesCase{"XLonger", 0, 300, -1, 2, 300},
                                           TAxesCase{"Equal", 3, 7, 1, 7, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// The side is the pane's smaller dimension less a margin of 10 pixels at both ends: 1000 x 600
// gives 600 - 20 = 580, and 400 x 900 gives 400 - 20 = 380.
struct TSquareCase {
  int paneWidth, paneHeight, side;
};

class Arrange3Table : public GraphCommandsFixture, public ::testing::WithParamInterface<TSquareCase> {};

// The command gets the second graph, so the fixture's own graph and a plain widget on the pane
// both have to disappear.
TEST_P(Arrange3Table, TheGraphAloneAsASquare) {
  const TSquareCase& c = GetParam();
  pane->resize(c.paneWidth, c.paneHeight);
  // A child of a hidden parent reports isVisible() as false whatever its own state, so without
  // this the check that the second graph is visible would fail and the checks for hidden widgets
  // would prove nothing.
  pane->show();
  TKvGraph2D* second = AddGraph("G2", "Graph 2");
  auto* other = new QWidget(pane.get());
  // A widget added to a pane that is already shown stays hidden until it is shown itself. It has
  // to be visible here for the later check to mean that Arrange3 hid it.
  other->show();
  Arrange3(*pane, *second);
  EXPECT_FALSE(graph->Visible());
  EXPECT_FALSE(graph->Widget()->isVisible());
  EXPECT_FALSE(other->isVisible());
  EXPECT_TRUE(second->Widget()->isVisible());
  EXPECT_EQ(QRect(10, 10, c.side, c.side), second->Widget()->geometry());
}

INSTANTIATE_TEST_SUITE_P(Cases, Arrange3Table,
                         ::testing::Values(TSquareCase{1000, 600, 580}, TSquareCase{400, 900, 380}));

// ---- the marker

class AddMarkerCommand : public GraphCommandsFixture {
 protected:
  // With both axes fixed from 0 to 100 a pixel maps to data in proportion, so the tests can work
  // out where a click lies: half the width of the data area is X 50.
  void SetUp() override {
    serie = AddSeries(graph, "A", "x", "y", {10, 90}, {5, 50});
    for (TKvAxis* a : {graph->PrimaryXAxis(), graph->PrimaryYAxis()}) {
      a->SetStartEnd(TKvAxisEnd::Fixed);
      a->SetStopEnd(TKvAxisEnd::Fixed);
      a->SetStart(0);
      a->SetStop(100);
    }
    graph->Widget()->grab();  // lays the graph out
  }
  TKvPointSeries* serie = nullptr;
};

TEST_F(AddMarkerCommand, StandsAtTheDataPositionOfTheClick) {
  const TGPRectF area = graph->DrawingArea();
  // Keeps the tolerance below small: more than 100 pixels for 100 units means that 1.5 pixels are
  // less than 1.5 units.
  ASSERT_GT(area.Width, 100);
  // The middle of the data area is (50, 50); its left edge X 0.
  graph->ClickPoint = QPoint(int(std::lround(area.X + area.Width / 2)), int(std::lround(area.Y + area.Height / 2)));
  QList<TKvMovable*> updated;
  // The callback collects the markers it is called with. It must run once while the marker is
  // made, and again when the marker is clicked.
  TKvLabelWithArrowMarker* marker = AddMarker(*serie, [&](TKvMovable* m) { updated << m; });
  ASSERT_TRUE(marker);
  // The tolerance is one and a half pixels in data units, for the rounding of the click to whole
  // pixels: in an area 500 pixels wide it is 1.5 * 100 / 500 = 0.3.
  EXPECT_NEAR(50, marker->X(), 1.5 * 100.0 / area.Width);
  EXPECT_NEAR(50, marker->Y(), 1.5 * 100.0 / area.Height);
  // Pixel Y grows downwards, so the lower edge, area.Y + area.Height, is the data value 0.
  graph->ClickPoint = QPoint(int(std::lround(area.X)), int(std::lround(area.Y + area.Height)));
  // An empty callback is allowed. As this marker reports to nobody, the list below still holds the
  // first marker alone.
  TKvLabelWithArrowMarker* corner = AddMarker(*serie, {});
  EXPECT_NEAR(0, corner->X(), 1.5 * 100.0 / area.Width);
  EXPECT_NEAR(0, corner->Y(), 1.5 * 100.0 / area.Height);

  EXPECT_EQ(QList<TKvMovable*>{marker}, updated);
  ASSERT_TRUE(marker->OnClick);
  // The click handler set by AddMarker calls the same callback again, which makes the second
  // entry.
  marker->OnClick(marker);
  EXPECT_EQ(2, updated.size());
  EXPECT_EQ(graph, marker->Graph());
  EXPECT_EQ(graph->PrimaryXAxis(), marker->XAxis());
  EXPECT_EQ(graph->PrimaryYAxis(), marker->YAxis());
  EXPECT_EQ("Select and alter at the right tab", marker->Caption());
  EXPECT_EQ(10.0f, marker->Font()->GetSize());
  EXPECT_EQ("Drag to any place\rAlter arrow angle and broken length with hovered grips\r"
            "Alter caption position with hovered grip",
            marker->Hint);
  EXPECT_TRUE(marker->ShowHint);
}

TEST_F(AddMarkerCommand, IsOwnedByItsGraphUnderAUniqueName) {
  // A QPointer turns null when its object is destroyed, so after the graph is deleted these show
  // whether the markers went with it.
  QPointer<TKvLabelWithArrowMarker> a = AddMarker(*serie, {});
  QPointer<TKvLabelWithArrowMarker> b = AddMarker(*serie, {});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(graph, a->Owner());
  EXPECT_EQ(20, a->Name().size());
  EXPECT_TRUE(QRegularExpression("^[A-Z]{20}$").match(a->Name()).hasMatch());
  EXPECT_NE(a->Name().toUpper(), b->Name().toUpper());
  EXPECT_TRUE(graph->Markers().contains(a.data()));
  delete graph;
  graph = nullptr;
  EXPECT_TRUE(a.isNull());
  EXPECT_TRUE(b.isNull());
}

TEST_F(AddMarkerCommand, IsSavedWithItsGraph) {
  TKvLabelWithArrowMarker* marker = AddMarker(*serie, {});
  marker->SetCaption("Peak");
  const QString text = GraphStore().WriteGraph(graph);
  // Read before the graph is deleted, because the marker belongs to the graph and is destroyed
  // with it.
  const double x = marker->X();
  delete graph;  // as a measurement file is opened again
  graph = nullptr;
  // The local owner destroys the graph read back at the end of the test, before the fixture's
  // measurement goes.
  std::unique_ptr<TComponent> read(GraphStore().ReadGraph(text, m->Graphs()));
  auto* copy = qobject_cast<TKvGraph2D*>(read.get());
  ASSERT_TRUE(copy);
  QList<TKvLabelWithArrowMarker*> markers;
  for (TComponent* c : copy->Markers())
    if (auto* l = qobject_cast<TKvLabelWithArrowMarker*>(c)) markers << l;
  // On a failure the saved text is printed in readable form, to tell a marker that was not written
  // from one that was not read.
  ASSERT_EQ(1, markers.size()) << UnescapeGraphText(text).toStdString();
  EXPECT_EQ(copy, markers[0]->Owner());
  EXPECT_EQ(copy, markers[0]->Graph());
  EXPECT_EQ("Peak", markers[0]->Caption());
  EXPECT_NEAR(x, markers[0]->X(), 1e-9);
}

// A marker of the main window, as an older program made them, stays with its graph when the measurement is
// closed and opened again in the same session, and is saved again with it.
TEST_F(AddMarkerCommand, OfTheMainWindowComesBackWhenTheFileIsOpenedAgain) {
  // Owned by the window and tied to the graph by SetGraph alone, unlike a marker from AddMarker,
  // whose owner is the graph.
  auto* old = new TKvLabelWithArrowMarker(window.get());
  old->SetName("OLDMARKERAAAAAAAAAAA");
  old->SetGraph(graph);
  old->SetCaption("Peak");
  const QString text = GraphStore().WriteGraph(graph);
  // The window would keep this marker alive, so it is deleted by hand. Otherwise the first reading
  // could meet an object that a newly started program does not have.
  delete old;
  DeleteGraph(graph);  // the program started again: the file as it was written
  graph = nullptr;
  // The second round reads the same text after the first copy was deleted, so anything left behind
  // by the first opening that disturbs the next one shows up here.
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    auto* copy = qobject_cast<TKvGraph2D*>(GraphStore().ReadGraph(text, m->Graphs()));
    ASSERT_TRUE(copy);
    const QList<TComponent*> markers = copy->Markers();
    EXPECT_EQ(1, markers.size());
    // The size check above does not end the test, so an empty list gives null here instead of an
    // index out of range.
    auto* marker = markers.isEmpty() ? nullptr : qobject_cast<TKvLabelWithArrowMarker*>(markers[0]);
    EXPECT_TRUE(marker && marker->Graph() == copy && marker->Caption() == "Peak");
    EXPECT_TRUE(UnescapeGraphText(GraphStore().WriteGraph(copy)).contains("Markers.Count=1"));
    DeleteGraph(copy);  // the measurement closed
  }
}

// ---- the menu, Shift-click and readout through the graph's window

class GraphMouse : public GraphCommandsFixture {
 protected:
  void SetUp() override {
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    commands = std::make_unique<TGraphCommands>(host, *pane);
    panel = std::make_unique<TGraphPanelHost>(pane.get());
    panel->GraphMouseDown = [this](TKvCustomGraph* g, Qt::MouseButton b, TKvShiftState s, int x, int y) {
      commands->GraphMouseDown(g, b, s, x, y);
    };
    // Both callbacks look up the commands when they are called, so a test may replace a callback,
    // as OneMessageAtATime does, without touching the rest of the set-up.
    panel->GraphMouseMove = [this](TKvCustomGraph* g, TKvShiftState s, int x, int y) {
      commands->GraphMouseMove(g, s, x, y);
    };
    // Hands the panel the graph that the fixture made before the panel existed, so that its mouse
    // events reach the callbacks. A graph added by a test needs the same call.
    panel->GraphRead(*graph);
  }
  // An open popup takes the mouse input, so it must not stay up into the next test.
  void TearDown() override { commands->PopupMenu1->hide(); }
  // Separators are listed as "-", so one comparison covers the texts, their order and the place of
  // the separator.
  QStringList MenuTexts() const {
    QStringList texts;
    for (QAction* a : commands->PopupMenu1->actions()) texts << (a->isSeparator() ? "-" : a->text());
    return texts;
  }
  // Compares the whole text() and gives the first match, or null if there is none.
  QAction* Action(const QString& text) const {
    for (QAction* a : commands->PopupMenu1->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
  // A move over the graph's window with the keys and buttons held.
  static void Move(TKvGraph2D* g, QPoint at, Qt::KeyboardModifiers keys, Qt::MouseButtons buttons = Qt::NoButton) {
    // In a move event the button that caused it is always NoButton; the buttons held down go in
    // the next argument.
    QMouseEvent e(QEvent::MouseMove, QPointF(at), g->Widget()->mapToGlobal(QPointF(at)), Qt::NoButton, buttons, keys);
    // sendEvent returns after the event was handled, so the host's messages can be checked
    // straight after a move.
    QApplication::sendEvent(g->Widget(), &e);
  }
  // Where the series' index-th point is drawn.
  static QPoint PointOf(const TKvPointSeries* s, int index) {
    // Uses the axes' present scaling, so the graph must have been laid out with its final axis
    // range before.
    return QPoint(int(std::lround(s->XAxis()->NumberToWorld(s->XData()->Value(index)))),
                  int(std::lround(s->YAxis()->NumberToWorld(s->YData()->Value(index)))));
  }
  // Declared before the panel, so it is destroyed after it: the panel's callbacks call into the
  // commands.
  std::unique_ptr<TGraphCommands> commands;
  std::unique_ptr<TGraphPanelHost> panel;
};

TEST_F(GraphMouse, RightClickOpensTheMenuWithAMarkerItemPerPointSeries) {
  AddSeries(graph, "A", "x", "y", {1}, {2});
  AddSeries(graph, "\\bB\\b, bold", "x", "y", {1}, {2});
  auto* line = new TKvLineSeries(graph);  // no measurement series: no marker item
  line->SetCaption("line");
  graph->Widget()->grab();
  QTest::mouseClick(graph->Widget(), Qt::RightButton, {}, QPoint(200, 150));
  EXPECT_EQ(QPoint(200, 150), graph->ClickPoint);
  EXPECT_TRUE(commands->PopupMenu1->isVisible());
  // Five fixed items come first, then the separator and one item per point series in the order
  // they were added. Markup in a caption, as in "\bB\b", stays unchanged in the item.
  const QStringList expected{"1:1 Graph proprtions", "1:1 and zero start main axes", "Save image as...",
                             "Save data as...", "Show serie variables", "-", "Add marker for: A",
                             "Add marker for: \\bB\\b, bold"};
  EXPECT_EQ(expected, MenuTexts());
  SaveForInspection(commands->PopupMenu1->grab().toImage(), "graph-menu");
  // Rebuilt at every right click, not added to.
  commands->PopupMenu1->hide();
  QTest::mouseClick(graph->Widget(), Qt::RightButton, {}, QPoint(100, 100));
  EXPECT_EQ(expected, MenuTexts());
  EXPECT_EQ(QPoint(100, 100), graph->ClickPoint);
}

// A serie's caption shows in its marker item as it is stored, "&" included (not taken as a shortcut mark).
TEST_F(GraphMouse, MarkerItemsShowAnAmpersandOfTheCaption) {
  AddSeries(graph, "U&I", "x", "y", {1}, {2});
  AddSeries(graph, "R&&D", "x", "y", {1}, {2});
  graph->Widget()->grab();
  QTest::mouseClick(graph->Widget(), Qt::RightButton, {}, QPoint(200, 150));
  QStringList shown;
  // iconText() is the text without shortcut marks, where a doubled "&" counts as one, so it is
  // what the user reads. A caption "U&I" put into the menu unchanged would come out as "UI".
  for (QAction* a : commands->PopupMenu1->actions())
    if (!a->isSeparator()) shown << a->iconText();
  // Skips the five fixed items; the separator was already left out above.
  EXPECT_EQ(shown.mid(5), (QStringList{"Add marker for: U&I", "Add marker for: R&&D"}));
  SaveForInspection(commands->PopupMenu1->grab().toImage(), "graph-menu-ampersand");
}

TEST_F(GraphMouse, MenuItemsActOnTheirGraph) {
  AddSeries(graph, "A", "x", "y", {1}, {2});
  QList<TKvMovable*> updated;
  commands->UpdateMarker = [&](TKvMovable* m) { updated << m; };
  QTest::mouseClick(graph->Widget(), Qt::RightButton, {}, QPoint(300, 200));
  Action("Add marker for: A")->trigger();
  ASSERT_EQ(1, updated.size());
  EXPECT_EQ(graph, updated[0]->Owner());
  Action("1:1 and zero start main axes")->trigger();
  EXPECT_EQ(TKvAxisEnd::Fixed, graph->PrimaryXAxis()->StartEnd());
  Action("1:1 Graph proprtions")->trigger();
  // By the rule of the Arrange3 table, a side of 580 means that the smaller side of the pane is
  // 600.
  EXPECT_EQ(QRect(10, 10, 580, 580), graph->Widget()->geometry());
  // Answers the next file dialog with a cancel. One answer is queued before each save item, and
  // the dialogs are recorded in the order of the triggers: data, then image.
  host.QueueFile(std::nullopt);
  Action("Save data as...")->trigger();
  host.QueueFile(std::nullopt);
  Action("Save image as...")->trigger();
  ASSERT_EQ(2, host.FileDialogs.size());
  EXPECT_EQ("Comma separated values|*.csv", host.FileDialogs[0].options.Filter);
  EXPECT_EQ("Save as BMP, JPEG and PNG|*.*", host.FileDialogs[1].options.Filter);
}

TEST_F(GraphMouse, ItemsOfAFreedGraphOrSeriesDoNothing) {
  TKvPointSeries* s = AddSeries(graph, "A", "x", "y", {1}, {2});
  QTest::mouseClick(graph->Widget(), Qt::RightButton, {}, QPoint(300, 200));
  commands->PopupMenu1->hide();
  int updates = 0;
  commands->UpdateMarker = [&](TKvMovable*) { ++updates; };
  // The menu was filled by the right click and is not built again, so its item still refers to the
  // series deleted here.
  delete s;
  Action("Add marker for: A")->trigger();
  EXPECT_EQ(0, updates);
  delete graph;
  graph = nullptr;
  // Triggers what is left in the menu once the graph is gone too: no save dialog may open and no
  // marker may be reported.
  for (QAction* a : commands->PopupMenu1->actions()) a->trigger();
  EXPECT_TRUE(host.FileDialogs.isEmpty());
  EXPECT_EQ(0, updates);
}

// Every measurement has a "Graph 1": the Shift-click names the graph clicked, not the first of that caption.
TEST_F(GraphMouse, ShiftClickSelectsTheGraphClicked) {
  TMeasurement* second = AddMeasurement("SECONDAAAAAAAAAAAAAA", "Second");
  TKvGraph2D* other = AddGraph("G1", "Graph 1", second);
  other->SetBounds(0, 0, 600, 400);
  // Without this the second graph's window would not report its clicks to the commands.
  panel->GraphRead(*other);
  other->Widget()->raise();
  QList<TKvCustomGraph*> selected;
  commands->SelectGraphItem = [&](TKvCustomGraph* g) { selected << g; };
  QTest::mouseClick(other->Widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(250, 150));
  QTest::mouseClick(other->Widget(), Qt::LeftButton, {}, QPoint(250, 150));
  QTest::mouseClick(graph->Widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(250, 150));
  // Three clicks give two entries, as the one without Shift selects nothing. Pointers are compared
  // because both captions are "Graph 1".
  EXPECT_EQ((QList<TKvCustomGraph*>{other, graph}), selected);
}

class GraphReadout : public GraphMouse {
 protected:
  // The base set-up must run first, as it makes the commands and the panel. The range 0 to 40
  // holds the three points (1, 10), (2.5, 30) and (4, 20), and the grab lays them out for PointOf.
  void SetUp() override {
    GraphMouse::SetUp();
    serie = AddSeries(graph, "Temperature", "x", "y", {1, 2.5, 4}, {10, 30, 20});
    for (TKvAxis* a : {graph->PrimaryXAxis(), graph->PrimaryYAxis()}) {
      a->SetStartEnd(TKvAxisEnd::Fixed);
      a->SetStopEnd(TKvAxisEnd::Fixed);
      a->SetStart(0);
      a->SetStop(40);
    }
    graph->Widget()->grab();
  }
  TKvPointSeries* serie = nullptr;
};

struct TReadoutCase {
  const char* name;
  Qt::KeyboardModifiers keys;
  Qt::MouseButtons buttons;
  bool shown;
};

class GraphReadoutKeys : public GraphReadout, public ::testing::WithParamInterface<TReadoutCase> {};

TEST_P(GraphReadoutKeys, OnlyShiftAloneShowsThePoint) {
  const TReadoutCase& c = GetParam();
  // Index 1 is the point (2.5, 30). The pointer lies on it in all cases, so only the keys and
  // buttons decide about the message.
  Move(graph, PointOf(serie, 1), c.keys, c.buttons);
  const QStringList expected = c.shown ? QStringList{"Temperature\nX value  : 2.5\nY value  : 30"} : QStringList{};
  EXPECT_EQ(expected, host.Messages);
}

// One case shows the message; the others drop Shift, add Ctrl or hold the left button, as in a
// drag.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphReadoutKeys,
    ::testing::Values(TReadoutCase{"Shift", Qt::ShiftModifier, Qt::NoButton, true},
                      TReadoutCase{"NoKey", Qt::NoModifier, Qt::NoButton, false},
                      TReadoutCase{"ShiftCtrl", Qt::ShiftModifier | Qt::ControlModifier, Qt::NoButton, false},
                      TReadoutCase{"ShiftLeftButton", Qt::ShiftModifier, Qt::LeftButton, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphReadout, CommaLocaleAndNoPointNoMessage) {
  TScopedFormatSettings comma{QChar(',')};
  // Shift is held, so it is the lack of a point near the corner that keeps the message away.
  Move(graph, QPoint(5, 5), Qt::ShiftModifier);
  EXPECT_TRUE(host.Messages.isEmpty());
  Move(graph, PointOf(serie, 1), Qt::ShiftModifier);
  // The X value follows the decimal separator in force, so 2.5 is shown as 2,5.
  EXPECT_EQ(QStringList{"Temperature\nX value  : 2,5\nY value  : 30"}, host.Messages);
}

// A host whose message box lets window messages through: the mouse moves on while it is up.
class TNestedMoveHost : public TRecordingHost {
 public:
  // Run inside ShowMessage after the text was recorded, so what it does happens while the message
  // still counts as open.
  std::function<void()> WhileShown;
  void ShowMessage(const QString& text) override {
    TRecordingHost::ShowMessage(text);
    if (WhileShown) WhileShown();
  }
};

TEST_F(GraphReadout, OneMessageAtATime) {
  TNestedMoveHost nested;
  TGraphCommands own(nested, *pane);
  // The fixture's commands report to the fixture's host, so the moves are led to commands that use
  // the nested host.
  panel->GraphMouseMove = [&](TKvCustomGraph* g, TKvShiftState s, int x, int y) { own.GraphMouseMove(g, s, x, y); };
  // The nested move hits another point that would give a message of its own. If it were shown, its
  // ShowMessage would send the next move, and so on without end.
  nested.WhileShown = [&] { Move(graph, PointOf(serie, 2), Qt::ShiftModifier); };
  Move(graph, PointOf(serie, 1), Qt::ShiftModifier);
  EXPECT_EQ(1, nested.Messages.size());
  nested.WhileShown = {};
  // With no message open the same point is reported, so the block ends with the message and does
  // not last.
  Move(graph, PointOf(serie, 2), Qt::ShiftModifier);
  EXPECT_EQ(2, nested.Messages.size());
}

TEST_F(GraphReadout, APointOfACalculatedLineShowsNothing) {
  // Only the regression line, drawn over the data points' range, lies under the pointer.
  serie->SetVisible(false);
  // Takes the axes and data of the hidden series. The least-squares line through its points has
  // slope 15 / 4.5 = 3.33 and offset 11.67, so it runs from 15 at X 1 to 25 at X 4.
  auto* r = new TKvLinearRegression(serie);
  r->SetName("S1R");
  r->SetXAxis(serie->XAxis());
  r->SetYAxis(serie->YAxis());
  r->SetXData(serie->XData());
  r->SetYData(serie->YData());
  // The offset and slope are read below to find the line's pixels, so the line has to be
  // calculated and drawn first.
  graph->Calculate();
  graph->PollingTick();
  graph->Widget()->grab();
  // A pixel of the line that the point search finds.
  QPoint at(-1, -1);
  // Walks along the line in steps of 0.05 and stops at the first hit, when at.x() is no longer
  // negative.
  for (double x = 0; x <= 40 && at.x() < 0; x += 0.05) {
    const QPoint p(int(std::lround(serie->XAxis()->NumberToWorld(x))),
                   int(std::lround(serie->YAxis()->NumberToWorld(r->Offset() + r->Slope() * x))));
    const TKvFindSeriesPointResult found = graph->FindSeriesPoint(p.x(), p.y());
    if (found.Found && found.InSeries == r) at = p;
  }
  // If no pixel of the line was found, the test fails here. A move to (-1, -1) would show no
  // message either and would pass for the wrong reason.
  ASSERT_GE(at.x(), 0);
  Move(graph, at, Qt::ShiftModifier);
  EXPECT_TRUE(host.Messages.isEmpty());
}

}  // namespace
}  // namespace tyrne::test
