#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

#include "graph/foundations/KvDateTime.h"
#include "graph/foundations/KvErrors.h"
#include "graph/series/KvPointSeries.h"
#include "platform/Cursors.h"
#include "tests/graph_markers/SeriesOnGraph.h"
#include "tests/graph_zoom/ZoomFixture.h"

namespace tyrne::test {
namespace {

using TKvZoomBufferType = KvZoomEnums::TKvZoomBufferType;

TKvShiftState Keys(std::initializer_list<TKvShiftKey> keys) {
  TKvShiftState s;
  for (TKvShiftKey k : keys) s.Include(k);
  return s;
}

TEST(ZoomSettingsTest, StartKeysMayNotMatchAndKeepTheirValue) {
  TKvZoomSettings z;
  EXPECT_EQ(z.StartZoom(), Keys({TKvShiftKey::Left}));
  EXPECT_EQ(z.StartPanning(), Keys({TKvShiftKey::Shift, TKvShiftKey::Left}));
  try {
    z.SetStartZoom(z.StartPanning());
    FAIL() << "equal start keys accepted";
  } catch (const EKvError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Zooming and panning not allowed to start with same parameters"));
  }
  EXPECT_THROW(z.SetStartPanning(Keys({TKvShiftKey::Left})), EKvError);
  EXPECT_EQ(z.StartZoom(), Keys({TKvShiftKey::Left}));
  EXPECT_EQ(z.StartPanning(), Keys({TKvShiftKey::Shift, TKvShiftKey::Left}));
  z.SetStartZoom(Keys({TKvShiftKey::Ctrl, TKvShiftKey::Left}));
  EXPECT_EQ(z.StartZoom(), Keys({TKvShiftKey::Ctrl, TKvShiftKey::Left}));
  // Exchanged at once, as a reader does; an equal pair is refused whole.
  z.SetStartKeys(Keys({TKvShiftKey::Shift, TKvShiftKey::Left}), Keys({TKvShiftKey::Ctrl, TKvShiftKey::Left}));
  EXPECT_EQ(z.StartPanning(), Keys({TKvShiftKey::Ctrl, TKvShiftKey::Left}));
  EXPECT_THROW(z.SetStartKeys(Keys({TKvShiftKey::Left}), Keys({TKvShiftKey::Left})), EKvError);
  EXPECT_EQ(z.StartZoom(), Keys({TKvShiftKey::Shift, TKvShiftKey::Left}));
}

TEST_F(ZoomTest, DragZoomsEveryAxisToThePixelsAndStepsBackAndForth) {
  QSignalSpy begin(graph, &TKvGraph2D::OnBeginZoom), end(graph, &TKvGraph2D::OnEndZoom);
  const QPointF x(X()->WorldToNumber(100), X()->WorldToNumber(300));
  const QPointF y(Y()->WorldToNumber(250), Y()->WorldToNumber(100));
  Drag({100, 100}, {300, 250});
  EXPECT_EQ(begin.count(), 1);
  EXPECT_EQ(end.count(), 1);
  EXPECT_FALSE(graph->Zooming());
  EXPECT_DOUBLE_EQ(X()->Start(), x.x());
  EXPECT_DOUBLE_EQ(X()->Stop(), x.y());
  EXPECT_DOUBLE_EQ(Y()->Start(), y.x());
  EXPECT_DOUBLE_EQ(Y()->Stop(), y.y());
  EXPECT_EQ(graph->ZoomStage(), 1);
  EXPECT_EQ(X()->ZoomStage(), 1);
  graph->ZoomBack();
  EXPECT_EQ(Range(X()), QPointF(0, 10));
  EXPECT_EQ(Range(Y()), QPointF(0, 10));
  graph->RedoZoom();
  EXPECT_DOUBLE_EQ(X()->Start(), x.x());
  EXPECT_DOUBLE_EQ(Y()->Stop(), y.y());
}

// Before 1899-12-30 a date-time's time of day counts backwards from its day number: the zoom takes the
// times drawn under the rectangle (1898-01-29 01:30 .. 04:30 of 00:00 .. 06:00).
TEST_F(ZoomTest, DragOnADateTimeAxisBeforeTheEpochZoomsToTheTimesUnderIt) {
  X()->SetScaling(TKvAxisScaling::DateTime);
  X()->SetStart(-700.0);
  X()->SetStop(-700.25);
  Picture(QStringLiteral("tyrne_zoom_dates_before.png"));
  const double from = -700.0625, to = -700.1875;
  const int a = int(std::lround(X()->NumberToWorld(from))), b = int(std::lround(X()->NumberToWorld(to)));
  ASSERT_LT(a, b);
  Drag({a, 100}, {b, 250});
  Picture(QStringLiteral("tyrne_zoom_dates_after.png"));
  ASSERT_EQ(graph->ZoomStage(), 1);
  // Within a pixel's time and the rounding of the ends to minor steps.
  EXPECT_NEAR(SignedDateTimeDiff(from, X()->Start()), 0, 0.25 / 48);
  EXPECT_NEAR(SignedDateTimeDiff(to, X()->Stop()), 0, 0.25 / 48);
}

// A pan, a page step and the thumb move a date-time range by time, before the epoch as after it: the range
// keeps its length in time and reaches the ends of the scroll range.
TEST_F(ZoomTest, PanAndScrollOnADateTimeAxisMoveByTime) {
  const struct {
    const char* name;
    double first;  // the scroll range is two days from there
  } cases[] = {{"after the epoch", 45000}, {"before the epoch", -700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (TKvAxis* a : {X(), Y()}) a->ZoomClearBuffer();
    X()->SetScaling(TKvAxisScaling::DateTime);
    X()->SetEndRounding(TKvAxisEndRounding::RndNothing);
    X()->SetStartStop(c.first, c.first + 2);
    Y()->SetStartStop(0, 10);
    Settle();
    graph->ZoomTo({250, 100}, {350, 250});
    Settle();
    const double width = SignedDateTimeDiff(X()->Start(), X()->Stop());
    ASSERT_GT(width, 0.3);
    ASSERT_LT(width, 0.5);
    auto expectWidthKept = [&] { EXPECT_NEAR(SignedDateTimeDiff(X()->Start(), X()->Stop()), width, 1e-9); };

    const double before = X()->Start(), perPixel = X()->NormalizeConst();
    Drag({300, 200}, {340, 200}, Qt::ShiftModifier);
    Settle();
    EXPECT_NEAR(SignedDateTimeDiff(before, X()->Start()), -40 * perPixel, 1e-9);
    expectWidthKept();

    QScrollBar* bar = graph->HorizontalScrollBar();
    const double paged = X()->Start();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    Settle();
    EXPECT_NEAR(SignedDateTimeDiff(paged, X()->Start()), width, 1e-9);
    expectWidthKept();

    for (const int to : {bar->maximum(), bar->minimum()}) {
      bar->setSliderDown(true);
      bar->setSliderPosition(to);
      bar->setSliderDown(false);
      Settle();
      const double end = to == bar->minimum() ? SignedDateTimeDiff(X()->ScrollStart(), X()->Start())
                                              : SignedDateTimeDiff(X()->Stop(), X()->ScrollStop());
      EXPECT_NEAR(end, 0, 1e-9) << to;
      expectWidthKept();
      EXPECT_EQ(bar->value(), to);
    }
    Picture(QStringLiteral("tyrne_zoom_dates_scrolled_%1.png").arg(c.first < 0 ? "before" : "after"));
    X()->SetScaling(TKvAxisScaling::Normal);
  }
}

// A rectangle of a few pixels over 50 milliseconds: the zoomed ends go out to whole milliseconds, where the
// finest labels stand, instead of showing an axis without any.
TEST_F(ZoomTest, DragOnADateTimeAxisBelowAMillisecondShowsWholeMilliseconds) {
  const double ms = 1 / kMsPerDay, t0 = EncodeDateTime(2024, 3, 15, 10, 20) + 30123 * ms;
  X()->SetScaling(TKvAxisScaling::DateTime);
  X()->SetStartStop(t0, t0 + 50 * ms);
  Settle();
  Drag({300, 150}, {306, 156});
  Picture(QStringLiteral("tyrne_zoom_dates_ms.png"));
  ASSERT_EQ(X()->ZoomStage(), 1);
  const double from = X()->Start() / ms, to = X()->Stop() / ms;
  EXPECT_NEAR(from, std::round(from), 1e-3);
  EXPECT_NEAR(to, std::round(to), 1e-3);
  EXPECT_GE(to - from, 1 - 1e-3);
  ASSERT_GE(X()->Labels().Count(), 1);
  const TGPRectF d = graph->DrawingArea();
  for (int i = 0; i < X()->Labels().Count(); ++i) {
    const float x = X()->Labels().GetValue(i).X;
    EXPECT_GE(x, d.X - 0.5);
    EXPECT_LE(x, d.X + d.Width + 0.5);
  }
}

TEST_F(ZoomTest, DragsUnderFivePixelsZoomNothing) {
  const struct {
    QPoint to;
  } cases[] = {{{104, 250}}, {{300, 104}}, {{96, 96}}};
  for (const auto& c : cases) {
    Drag({100, 100}, c.to);
    EXPECT_EQ(graph->ZoomStage(), 0) << c.to.x() << "," << c.to.y();
    EXPECT_EQ(Range(X()), QPointF(0, 10));
  }
}

// A rectangle of a few pixels on an axis whose values have no digits left for it (its ends agree to more
// than 13 digits) leaves that axis as it is: shown as one value widened, it would span 1e10 or 1. The other
// axis zooms.
TEST_F(ZoomTest, RectangleBeyondTheDigitsOfAnAxisLeavesThatAxis) {
  const struct {
    const char* name;
    double start, stop;
  } cases[] = {{"far from zero", 1e10, 1e10 + 1e-2}, {"near one", 1, 1 + 1e-12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (TKvAxis* a : {X(), Y()}) a->ZoomClearBuffer();
    X()->SetStartStop(c.start, c.stop);
    Y()->SetStartStop(0, 10);
    Settle();
    const QPointF x0 = Range(X());
    ASSERT_LT(x0.y() - x0.x(), 1e-11 * c.start);
    Drag({300, 150}, {306, 156});
    Picture(QStringLiteral("tyrne_zoom_digits.png"));
    EXPECT_EQ(graph->ZoomStage(), 1);
    EXPECT_EQ(X()->ZoomStage(), 0);
    EXPECT_EQ(Range(X()), x0);
    EXPECT_LT(Y()->Stop() - Y()->Start(), 1);
  }
}

TEST_F(ZoomTest, RectangleBeyondTheDataAreaIsLimitedToIt) {
  const TGPRectF d = graph->DrawingArea();
  Drag({1, 1}, {int(d.X + d.Width / 2), int(d.Y + d.Height / 2)});
  EXPECT_NEAR(X()->Start(), 0, 0.05);
  EXPECT_NEAR(Y()->Stop(), 10, 0.05);
}

TEST_F(ZoomTest, OptimizeSeriesTakesTheBoundsOfThePointsInside) {
  AddSeries({1, 2, 3, 8}, {1, 4, 2, 9});
  Zoom()->SetOptimizeSeries(true);
  auto px = [&](double x, double y) {
    return QPoint(int(X()->NumberToWorld(x)), int(Y()->NumberToWorld(y)));
  };
  graph->ZoomTo(px(6, 6), px(7, 7));  // no point inside
  EXPECT_EQ(graph->ZoomStage(), 0);
  EXPECT_EQ(Range(X()), QPointF(0, 10));
  graph->ZoomTo(px(0.5, 0.5), px(4, 5));  // the first three points
  EXPECT_EQ(Range(X()), QPointF(1, 3));
  EXPECT_EQ(Range(Y()), QPointF(1, 4));
  EXPECT_EQ(graph->ZoomStage(), 1);
}

// Before the epoch the points are bounded in time: 1898-01-28 23:00 .. 1898-01-29 05:00, across midnight.
TEST_F(ZoomTest, OptimizeSeriesOnADateTimeAxisBeforeTheEpochTakesTheFirstAndLastTime) {
  const double day = -700, hour = 1.0 / 24;  // -700 is 1898-01-29
  const double lateBefore = -(701 + 23 * hour), one = day - hour, five = day - 5 * hour;
  AddSeries({lateBefore, one, five, day - 20 * hour}, {2, 3, 4, 9});
  X()->SetScaling(TKvAxisScaling::DateTime);
  X()->SetStartStop(-702, -698);
  for (TKvAxis* a : {X(), Y()}) a->SetEndRounding(TKvAxisEndRounding::RndNothing);
  Settle();
  Zoom()->SetOptimizeSeries(true);
  auto px = [&](double t, double y) { return QPoint(int(X()->NumberToWorld(t)), int(Y()->NumberToWorld(y))); };
  graph->ZoomTo(px(-(701 + 22 * hour), 1), px(day - 6 * hour, 5));
  ASSERT_EQ(graph->ZoomStage(), 1);
  EXPECT_EQ(X()->Start(), lateBefore);
  EXPECT_EQ(X()->Stop(), five);
  EXPECT_EQ(Range(Y()), QPointF(2, 4));
}

// Zooms that follow one another before the next paint read the pixels at the scales of the zoom before:
// each rectangle lies within the range it was drawn on.
TEST_F(ZoomTest, ZoomsInARowReadThePixelsAtTheNewScales) {
  const QPoint a{100, 100}, b{300, 250};
  graph->ZoomTo(a, b);
  const QPointF x1 = Range(X()), y1 = Range(Y());
  graph->ZoomTo(a, b);
  const QPointF x2 = Range(X()), y2 = Range(Y());
  EXPECT_GE(x2.x(), x1.x());
  EXPECT_LE(x2.y(), x1.y());
  EXPECT_GE(y2.x(), y1.x());
  EXPECT_LE(y2.y(), y1.y());
  EXPECT_LT(x2.y() - x2.x(), x1.y() - x1.x());
  // Back to the first zoom and the same rectangle again: the second zoom's range once more.
  graph->ZoomBack();
  EXPECT_EQ(Range(X()), x1);
  graph->ZoomTo(a, b);
  EXPECT_NEAR(Range(X()).x(), x2.x(), 1e-9);
  EXPECT_NEAR(Range(X()).y(), x2.y(), 1e-9);
  EXPECT_NEAR(Range(Y()).x(), y2.x(), 1e-9);
  EXPECT_NEAR(Range(Y()).y(), y2.y(), 1e-9);
}

TEST_F(ZoomTest, BufferTypesAtTheEndsOfTheHistory) {
  graph->ZoomTo({100, 100}, {300, 250});
  const QPointF zoomed = Range(X());
  graph->RedoZoom();  // at the last stage of a stack
  EXPECT_EQ(Range(X()), zoomed);
  graph->ZoomBack();
  graph->ZoomBack();  // at stage 0 of a stack
  EXPECT_EQ(graph->ZoomStage(), 0);
  EXPECT_FALSE(graph->CanZoomBack());
  Zoom()->SetBufferType(TKvZoomBufferType::AsCircularBuffer);
  EXPECT_TRUE(graph->CanZoomBack());
  graph->ZoomBack();  // wraps to the last stage
  EXPECT_EQ(Range(X()), zoomed);
  graph->RedoZoom();  // wraps to the first
  EXPECT_EQ(Range(X()), QPointF(0, 10));
  graph->ZoomToStage(5);  // beyond the history
  EXPECT_EQ(graph->ZoomStage(), 0);
}

// ---- axes with fewer stages than the graph

// The client pixel of a value pair on the two axes.
QPoint Pixel(const TKvAxis* x, const TKvAxis* y, double vx, double vy) {
  return {int(std::lround(x->NumberToWorld(vx))), int(std::lround(y->NumberToWorld(vy)))};
}

struct TFewerStages {
  const char* name;
  // Two zooms through the mouse after which the returned axis has fewer stages than the graph.
  std::function<TKvAxis*(ZoomTest&)> zoomTwice;
};

void PrintTo(const TFewerStages& c, std::ostream* os) { *os << c.name; }

class ZoomFewerStagesTest : public ZoomTest, public ::testing::WithParamInterface<TFewerStages> {
 protected:
  // A point beside the data area with no child item under it: a click there steps back.
  QPoint Beside() const {
    const TGPRectF d = graph->DrawingArea();
    for (int y = 1; y < 400; y += 2)
      for (int x = 1; x < 600; x += 2) {
        const bool inside = x >= d.X && x <= d.X + d.Width && y >= d.Y && y <= d.Y + d.Height;
        if (!inside && !graph->ChildAt(x, y)) return {x, y};
      }
    ADD_FAILURE() << "no point beside the data";
    return {};
  }
  // Every axis of the family at the graph's stage 0, or each at its own newest stage with the graph's.
  void ExpectAllAt(bool newest, const char* step) {
    for (TKvAxis* a : graph->FamilyAxes())
      EXPECT_EQ(a->ZoomStage(), newest ? a->ZoomBufferSize() - 1 : 0)
          << GetParam().name << ", " << step << ": " << a->Name().toStdString();
  }
};

TEST_P(ZoomFewerStagesTest, EveryAxisReturnsToStageZeroWithTheGraph) {
  TKvAxis* added = GetParam().zoomTwice(*this);
  ASSERT_EQ(graph->ZoomStage(), 2);
  ASSERT_TRUE(graph->Axes().contains(added));
  ASSERT_LT(added->ZoomBufferSize(), graph->ZoomBufferSize());
  Click(Beside());
  EXPECT_EQ(graph->ZoomStage(), 1);
  for (TKvAxis* a : graph->FamilyAxes()) EXPECT_LE(a->ZoomStage(), 1) << a->Name().toStdString();
  Click(Beside());
  ASSERT_EQ(graph->ZoomStage(), 0);
  EXPECT_FALSE(graph->CanZoomBack());
  ExpectAllAt(false, "clicks beside");
  graph->RedoZoom();
  graph->RedoZoom();
  ASSERT_EQ(graph->ZoomStage(), 2);
  ExpectAllAt(true, "redo");
  graph->ZoomToStage(0);
  ExpectAllAt(false, "ZoomToStage(0)");
  // A circular history wraps the graph, and every axis with it, to the newest stage and back.
  Zoom()->SetBufferType(TKvZoomBufferType::AsCircularBuffer);
  graph->ZoomBack();
  ASSERT_EQ(graph->ZoomStage(), 2);
  ExpectAllAt(true, "circular back");
  graph->RedoZoom();
  ASSERT_EQ(graph->ZoomStage(), 0);
  ExpectAllAt(false, "circular redo");
}

INSTANTIATE_TEST_SUITE_P(
    Zoom, ZoomFewerStagesTest,
    ::testing::Values(
        TFewerStages{"AxisAddedBetweenTheZooms",
                     [](ZoomTest& t) {
                       t.Drag({100, 100}, {400, 300});
                       TKvAxis* added = t.AddAxis(TKvAxisPosition::Right, 0, 1000);
                       t.Drag({150, 150}, {300, 250});
                       return added;
                     }},
        TFewerStages{"AxisLeftOutOfAnOptimizingZoom",
                     [](ZoomTest& t) {
                       TKvAxis* added = t.AddAxis(TKvAxisPosition::Right, 0, 1000);
                       t.AddSeries({2, 3, 7, 8}, {2, 3, 7, 8});
                       auto* s = MakeSeriesOn<TKvPointSeries>(t.graph, t.form.get(), {5, 6}, {500, 600},
                                                              QStringLiteral("S2"));
                       s->SetYAxis(added);
                       s->Calculate();
                       t.Settle();
                       t.Zoom()->SetOptimizeSeries(true);
                       t.Drag(Pixel(t.X(), t.Y(), 1.5, 1.5), Pixel(t.X(), t.Y(), 8.5, 8.5));  // every point
                       t.Settle();
                       // Pressed inside the zoomed data, released beside it: two points, none of S2.
                       t.Drag(Pixel(t.X(), t.Y(), 3.2, 3.2), Pixel(t.X(), t.Y(), 1.8, 1.8));
                       return added;
                     }}),
    [](const ::testing::TestParamInfo<TFewerStages>& info) { return std::string(info.param.name); });

TEST_F(ZoomTest, PanNeedsAZoomedGraph) {
  QSignalSpy begin(graph, &TKvGraph2D::OnBeginPanning);
  Drag({100, 100}, {200, 200}, Qt::ShiftModifier);
  EXPECT_EQ(begin.count(), 0);
  EXPECT_EQ(Range(X()), QPointF(0, 10));
}

TEST_F(ZoomTest, PanMovesAlongTheDragAndRecordsOneStage) {
  graph->ZoomTo({200, 100}, {400, 250});
  const QPointF x0 = Range(X()), y0 = Range(Y());
  QSignalSpy begin(graph, &TKvGraph2D::OnBeginPanning), end(graph, &TKvGraph2D::OnEndPanning);
  // A straight horizontal drag to the right shows values further left; Y stays.
  Drag({300, 200}, {340, 200}, Qt::ShiftModifier);
  EXPECT_EQ(begin.count(), 1);
  EXPECT_EQ(end.count(), 1);
  const double shift = 40 * X()->NormalizeConst();
  EXPECT_NEAR(X()->Start(), x0.x() - shift, 1e-9);
  EXPECT_NEAR(X()->Stop(), x0.y() - shift, 1e-9);
  EXPECT_EQ(Range(Y()), y0);
  EXPECT_EQ(graph->ZoomStage(), 2);
  EXPECT_EQ(X()->ZoomStage(), 2);
  EXPECT_FALSE(graph->Panning());
}

// ---- panning every axis by its own value per pixel

struct TPanCase {
  const char* name;
  bool log;
  bool twistedPrimary;  // both primary axes
  bool twistedAdded;    // the added top and right axes
  QPoint drag;
};

void PrintTo(const TPanCase& c, std::ostream* os) { *os << c.name; }

class ZoomPanTest : public ZoomTest, public ::testing::WithParamInterface<TPanCase> {};

TEST_P(ZoomPanTest, TheValueGrabbedStaysUnderThePointerOnEveryAxis) {
  const TPanCase& c = GetParam();
  // Added axes of another span than the primary ones: each moves by its own value per pixel.
  TKvAxis* top = AddAxis(TKvAxisPosition::Top, c.log ? 1 : 0, c.log ? 1e12 : 1000);
  TKvAxis* right = AddAxis(TKvAxisPosition::Right, c.log ? 1 : 0, c.log ? 1e12 : 1000);
  for (TKvAxis* a : {X(), Y(), top, right}) {
    if (c.log) a->SetScaling(TKvAxisScaling::Log);
    if (c.log && (a == X() || a == Y())) a->SetStartStop(1, 1e6);
    a->SetTwisted(a == X() || a == Y() ? c.twistedPrimary : c.twistedAdded);
    // No labels whose widths would move the data area, no rounding that would take a zoomed range to
    // the end of its scroll range.
    a->SetNumbersVisible(false);
    a->SetEndRounding(TKvAxisEndRounding::RndNothing);
  }
  Settle();
  const TGPRectF d = graph->DrawingArea();
  graph->ZoomTo(QPoint(int(d.X + d.Width / 3), int(d.Y + d.Height / 3)),
                QPoint(int(d.X + d.Width * 2 / 3), int(d.Y + d.Height * 2 / 3)));
  Settle();
  const QList<TKvAxis*> axes = graph->Axes();
  ASSERT_EQ(axes.size(), 4);
  const QPoint from(int(d.X + d.Width / 2), int(d.Y + d.Height / 2)), to = from + c.drag;
  QList<double> grabbed;
  for (TKvAxis* a : axes) {
    ASSERT_EQ(a->HasLogScaling(), c.log) << a->Name().toStdString();
    grabbed << a->WorldToNumber(float(a->Horizontal() ? from.x() : from.y()));
  }
  QTest::mousePress(View(), Qt::LeftButton, Qt::ShiftModifier, from);
  for (int i = 1; i <= 3; ++i) QTest::mouseMove(View(), from + c.drag * i / 3);
  ASSERT_TRUE(graph->Panning());
  Settle();
  for (qsizetype i = 0; i < axes.size(); ++i)
    EXPECT_NEAR(axes[i]->NumberToWorld(grabbed[i]), axes[i]->Horizontal() ? to.x() : to.y(), 1.0)
        << c.name << ": " << axes[i]->Name().toStdString();
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::ShiftModifier, to);
}

INSTANTIATE_TEST_SUITE_P(Zoom, ZoomPanTest,
                         ::testing::Values(TPanCase{"Linear", false, false, false, {30, -20}},
                                           TPanCase{"LinearPrimaryTwisted", false, true, false, {-30, 20}},
                                           TPanCase{"LinearAddedTwisted", false, false, true, {30, 20}},
                                           TPanCase{"Log", true, false, false, {-30, -20}},
                                           TPanCase{"LogPrimaryTwisted", true, true, false, {30, 20}},
                                           TPanCase{"LogAllTwisted", true, true, true, {30, -20}}),
                         [](const ::testing::TestParamInfo<TPanCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ZoomTest, PanShowsThePanningCursorAndRestoresTheOldOne) {
  graph->ZoomTo({200, 100}, {400, 250});
  const struct {
    TCursor cursor;
    Qt::CursorShape shape;
  } cases[] = {{Zoom()->PanningCursor(), Qt::PointingHandCursor}, {crSizeAll, Qt::SizeAllCursor}, {crCross, Qt::CrossCursor}};
  for (const auto& c : cases) {
    Zoom()->SetPanningCursor(c.cursor);
    QTest::mouseMove(View(), {300, 200});
    View()->setCursor(Qt::IBeamCursor);  // whatever the window showed before
    QTest::mousePress(View(), Qt::LeftButton, Qt::ShiftModifier, {300, 200});
    QTest::mouseMove(View(), {320, 210});
    EXPECT_TRUE(graph->Panning()) << c.cursor;
    EXPECT_EQ(View()->cursor().shape(), c.shape) << c.cursor;
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::ShiftModifier, {320, 210});
    EXPECT_EQ(View()->cursor().shape(), Qt::IBeamCursor) << c.cursor;
  }
}

TEST_F(ZoomTest, PanBeyondTheScrollRangeKeepsThatAxis) {
  graph->ZoomTo({200, 100}, {400, 250});
  const QPointF x0 = Range(X()), y0 = Range(Y());
  // Far to the right, ending beside the data area, and up: X would start below 0 and stays; Y moves
  // within its range, and the release beside the data is no click that goes back.
  QTest::mousePress(View(), Qt::LeftButton, Qt::ShiftModifier, {300, 200});
  QTest::mouseMove(View(), {590, 180});
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::ShiftModifier, {590, 180});
  EXPECT_EQ(Range(X()), x0);
  EXPECT_NEAR(Y()->Start(), y0.x() - 20 * Y()->NormalizeConst(), 1e-9);
}

// The thumb of a scroll bar, where the style draws it.
QRect ThumbOf(const QScrollBar* bar) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.subControls = QStyle::SC_All;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
}

// The release of a zoom drag, a pan or a thumb drag that a modal window took (a message that came up
// meanwhile): the next move over the graph without the button ends it, so that moving the free mouse
// neither pans nor drags a rectangle and the graph shows new data again. The events go to the widgets
// directly, past QTest's memory of the buttons.
TEST_F(ZoomTest, ADragWhoseReleaseWentElsewhereEndsAtTheNextMoveWithoutTheButton) {
  auto send = [](QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                 Qt::KeyboardModifiers keys) {
    QMouseEvent e(type, QPointF(at), to->mapToGlobal(QPointF(at)), button, held, keys);
    QApplication::sendEvent(to, &e);
  };
  AddSeries({0, 10}, {0, 10});  // data beyond the zoom: the scroll bars show
  graph->ZoomTo({200, 100}, {400, 250});
  Settle();
  enum TKind { ZoomDrag, Pan, Thumb };
  for (TKind kind : {ZoomDrag, Pan, Thumb}) {
    SCOPED_TRACE(kind == ZoomDrag ? "zoom drag" : kind == Pan ? "pan" : "thumb");
    View()->setCursor(Qt::IBeamCursor);
    const int stage = graph->ZoomStage();
    QScrollBar* bar = graph->HorizontalScrollBar();
    if (kind == Thumb) {
      ASSERT_TRUE(bar->isVisibleTo(View()));
      const QPoint at = ThumbOf(bar).center();
      send(bar, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      send(bar, QEvent::MouseMove, at + QPoint(30, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      ASSERT_TRUE(bar->isSliderDown());
    } else {
      const Qt::KeyboardModifiers keys = kind == Pan ? Qt::ShiftModifier : Qt::NoModifier;
      send(View(), QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton, Qt::LeftButton, keys);
      send(View(), QEvent::MouseMove, {330, 180}, Qt::NoButton, Qt::LeftButton, keys);
      ASSERT_TRUE(kind == Pan ? graph->Panning() : graph->Zooming());
    }
    const QPointF x = Range(X()), y = Range(Y());
    send(View(), QEvent::MouseMove, {380, 120}, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(graph->Panning());
    EXPECT_FALSE(graph->Zooming());
    EXPECT_FALSE(bar->isSliderDown());
    // A pan and a thumb drag keep the ranges they reached (the thumb's rounded to the ticks as at its
    // release) as one stage; a dropped zoom drag zooms nothing.
    if (kind == Thumb) {
      EXPECT_NEAR(X()->Stop() - X()->Start(), x.y() - x.x(), 1e-9);
    } else {
      EXPECT_EQ(Range(X()), x);
    }
    EXPECT_EQ(Range(Y()), y);
    EXPECT_EQ(graph->ZoomStage(), kind == ZoomDrag ? stage : stage + 1);
    EXPECT_EQ(View()->cursor().shape(), Qt::IBeamCursor);
    // New data are painted again.
    const int painted = graph->InvalidateCount();
    graph->SeriesModified();
    EXPECT_GT(graph->InvalidateCount(), painted);
    // A new press and its release are a click inside the data, no release of the old drag.
    const QPointF now = Range(X());
    send(View(), QEvent::MouseButtonPress, {380, 120}, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(View(), QEvent::MouseButtonRelease, {380, 120}, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(Range(X()), now);
    EXPECT_EQ(graph->ZoomStage(), kind == ZoomDrag ? stage : stage + 1);
  }
}

TEST_F(ZoomTest, ClickBesideTheDataGoesBackAndInsideDoesNot) {
  graph->ZoomTo({100, 100}, {300, 250});
  graph->ZoomTo({150, 150}, {250, 200});
  const TGPRectF d = graph->DrawingArea();
  Click({int(d.X + d.Width / 2), int(d.Y + d.Height / 2)});
  EXPECT_EQ(graph->ZoomStage(), 2);
  Click({int(d.X + d.Width) + 5, 5});  // the top right corner, beside axes and data
  EXPECT_EQ(graph->ZoomStage(), 1);
  Zoom()->SetBackOnClickBeside(false);
  Click({int(d.X + d.Width) + 5, 5});
  EXPECT_EQ(graph->ZoomStage(), 1);
}

// A drag up and to the left steps back or resets only when the settings ask for it and only where they say;
// otherwise it zooms like any other drag.
TEST_F(ZoomTest, UpAndLeftDragsGoBackOrResetWhenSetSo) {
  // Where a drag ends: at a point, or just beside the data area as the zoomed graph lays it out.
  enum TEnd { AtPoint, LeftOfData, AboveData };
  struct Case {
    const char* name;
    bool back, reset;
    QPoint from, to;
    int stage;  // from stage 2
    TEnd end = AtPoint;
  };
  const Case cases[] = {
      {"neither set: zooms", false, false, {300, 250}, {150, 120}, 3},
      {"back inside the data", true, false, {300, 250}, {150, 120}, 1},
      {"back under five pixels", true, false, {300, 250}, {297, 120}, 2},
      {"back, drag down and right", true, false, {150, 120}, {300, 250}, 3},
      {"reset ending left of the data", false, true, {300, 250}, {}, 0, LeftOfData},
      {"reset ending above the data", false, true, {300, 250}, {}, 0, AboveData},
      {"reset ending inside the data", false, true, {300, 250}, {150, 120}, 3},
      {"reset before back", true, true, {300, 250}, {}, 0, LeftOfData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    graph->ZoomToStage(0);
    graph->ZoomTo({100, 100}, {400, 300});
    graph->ZoomTo({120, 110}, {380, 290});
    ASSERT_EQ(graph->ZoomStage(), 2);
    Settle();
    const TGPRectF d = graph->DrawingArea();
    const QPoint to = c.end == LeftOfData ? QPoint(int(d.X) - 10, 120)
                      : c.end == AboveData ? QPoint(150, int(d.Y) - 3)
                                           : c.to;
    Zoom()->SetBackOnRightBottomLeftTopFrame(c.back);
    Zoom()->SetResetOnRightBottomLeftTopFrame(c.reset);
    Drag(c.from, to);
    EXPECT_EQ(graph->ZoomStage(), c.stage);
    EXPECT_EQ(X()->ZoomStage(), c.stage);
    if (c.stage == 0) {
      EXPECT_EQ(Range(X()), QPointF(0, 10));
      EXPECT_EQ(Range(Y()), QPointF(0, 10));
    }
  }
}

// The axes stand beside the data area: a click on one steps back, a drag from one zooms and a double
// click resets.
TEST_F(ZoomTest, PressesOnTheAxesCountAsPressesBesideTheData) {
  const TGPRectF d = graph->DrawingArea();
  const QPoint inside(int(d.X + d.Width / 3), int(d.Y + d.Height / 3));
  struct Case {
    const char* name;
    QPoint at;
  };
  const Case cases[] = {
      {"X axis", {int(d.X + d.Width / 2), X()->Top() + X()->Height() / 2}},
      {"Y axis", {Y()->Left() + Y()->Width() / 2, int(d.Y + d.Height / 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(qobject_cast<TKvAxis*>(graph->ChildAt(c.at.x(), c.at.y())));
    graph->ZoomTo({100, 100}, {300, 250});
    graph->ZoomTo({150, 150}, {250, 200});
    const int stage = graph->ZoomStage();
    Click(c.at);
    EXPECT_EQ(graph->ZoomStage(), stage - 1);
    Drag(c.at, inside);
    EXPECT_EQ(graph->ZoomStage(), stage);
    QTest::mouseDClick(View(), Qt::LeftButton, {}, c.at);
    EXPECT_EQ(graph->ZoomStage(), 0);
  }
}

// Only the left button clicks and double clicks: the right button beside the data (where the graph's
// menu opens) keeps the zoom.
TEST_F(ZoomTest, TheRightButtonBesideTheDataKeepsTheZoom) {
  const TGPRectF d = graph->DrawingArea();
  const QPoint places[] = {{int(d.X + d.Width) + 5, 5}, {int(d.X + d.Width / 2), X()->Top() + X()->Height() / 2}};
  for (const QPoint& at : places) {
    SCOPED_TRACE(at.x());
    graph->ZoomTo({100, 100}, {300, 250});
    const int stage = graph->ZoomStage();
    QTest::mousePress(View(), Qt::RightButton, {}, at);
    QTest::mouseRelease(View(), Qt::RightButton, {}, at);
    EXPECT_EQ(graph->ZoomStage(), stage);
    // The second press of a right double click, sent as the window gets it.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), View()->mapToGlobal(QPointF(at)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(View(), &twice);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), View()->mapToGlobal(QPointF(at)), Qt::RightButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(View(), &up);
    EXPECT_EQ(graph->ZoomStage(), stage);
    Click(at);
    EXPECT_EQ(graph->ZoomStage(), stage - 1);
  }
}

// A double click as the window system delivers it: press, release, double-click press, release. Its first
// click steps back once; the release after the double-click press is no second click.
TEST_F(ZoomTest, ADoubleClickBesideIsOneClickAndOneDoubleClick) {
  enum TPlace { Corner, OnY };  // beside the data area's top right corner, or on the Y axis
  struct Case {
    const char* name;
    TPlace place;
    bool reset;
    TKvZoomBufferType buffer;
    int stage;  // from stage 3
  };
  const Case cases[] = {
      {"beside, no reset", Corner, false, TKvZoomBufferType::AsStack, 2},
      {"on the Y axis, no reset", OnY, false, TKvZoomBufferType::AsStack, 2},
      {"beside, reset", Corner, true, TKvZoomBufferType::AsStack, 0},
      {"beside, reset, circular", Corner, true, TKvZoomBufferType::AsCircularBuffer, 0},
      {"on the Y axis, reset, circular", OnY, true, TKvZoomBufferType::AsCircularBuffer, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zoom()->SetBufferType(TKvZoomBufferType::AsStack);
    graph->ZoomToStage(0);
    graph->ZoomTo({100, 100}, {400, 300});
    graph->ZoomTo({120, 110}, {380, 290});
    graph->ZoomTo({130, 120}, {370, 280});
    ASSERT_EQ(graph->ZoomStage(), 3);
    // The places as the zoomed graph lays itself out.
    Settle();
    const TGPRectF d = graph->DrawingArea();
    const QPoint at = c.place == Corner ? QPoint(int(d.X + d.Width) + 5, 5)
                                        : QPoint(Y()->Left() + Y()->Width() / 2, int(d.Y + d.Height / 2));
    Zoom()->SetBufferType(c.buffer);
    Zoom()->SetResetOnDoubleClickBeside(c.reset);
    auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
      QMouseEvent e(type, QPointF(at), View()->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
      QCoreApplication::sendEvent(View(), &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(graph->ZoomStage(), c.stage);
    EXPECT_EQ(X()->ZoomStage(), c.stage);
    Click(at);  // the next click is one again
    EXPECT_EQ(graph->ZoomStage(), c.stage == 2 ? 1 : c.buffer == TKvZoomBufferType::AsStack ? 0 : 3);
  }
}

TEST_F(ZoomTest, DoubleClickBesideResetsToTheDataRange) {
  AddSeries({2, 4}, {3, 7});
  for (TKvAxis* a : {X(), Y()}) {
    a->SetStartEnd(TKvAxisEnd::AutoRange);
    a->SetStopEnd(TKvAxisEnd::AutoRange);
  }
  graph->PollingTick();
  const QPointF auto0 = Range(X());
  graph->ZoomTo({150, 150}, {250, 200});
  ASSERT_EQ(graph->ZoomStage(), 1);
  const TGPRectF d = graph->DrawingArea();
  QTest::mouseDClick(View(), Qt::LeftButton, {}, {int(d.X + d.Width) + 5, 5});
  EXPECT_EQ(graph->ZoomStage(), 0);
  EXPECT_FALSE(X()->CanZoomBack());
  graph->PollingTick();
  EXPECT_EQ(Range(X()), auto0);
}

TEST_F(ZoomTest, ScalingChangeAndMovingSlitReachTheGraph) {
  graph->ZoomTo({100, 100}, {300, 250});
  X()->SetScaling(TKvAxisScaling::Log);
  EXPECT_EQ(X()->ZoomStage(), 0);
  EXPECT_EQ(Y()->ZoomStage(), 0);
  EXPECT_EQ(Range(X()), QPointF(0, 10));
  X()->SetScaling(TKvAxisScaling::Normal);
  Y()->SetStopEnd(TKvAxisEnd::MovingSlit);
  EXPECT_FALSE(Zoom()->Auto());
  EXPECT_FALSE(Zoom()->VScrollbarVisible());
  EXPECT_TRUE(Zoom()->HScrollbarVisible());
  undo->Undo();
  EXPECT_TRUE(Zoom()->Auto());
  EXPECT_TRUE(Zoom()->VScrollbarVisible());
}

TEST_F(ZoomTest, PageStepsStopAtTheEndsOfTheScrollRange) {
  graph->ZoomTo({int(X()->NumberToWorld(0)), 100}, {int(X()->NumberToWorld(4)), 250});
  for (TKvAxis* a : {X()}) a->SetEndRounding(TKvAxisEndRounding::RndNothing);
  const double w = X()->Stop() - X()->Start();
  QScrollBar* bar = graph->HorizontalScrollBar();
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_NEAR(X()->Start(), X()->ZoomStarts().Value(1) + w, 1e-9);
  for (int i = 0; i < 4; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_NEAR(X()->Stop(), 10, 1e-9);
  EXPECT_NEAR(X()->Stop() - X()->Start(), w, 1e-9);
  const int stages = X()->ZoomStage();
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);  // at the end already
  EXPECT_NEAR(X()->Stop(), 10, 1e-9);
  EXPECT_EQ(Y()->ZoomStage(), X()->ZoomStage());
  EXPECT_GT(X()->ZoomStage(), 1);
  (void)stages;
  for (int i = 0; i < 6; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_NEAR(X()->Start(), 0, 1e-9);
}

TEST_F(ZoomTest, WheelOnTheScrollBarStepsAndRecordsOneStage) {
  graph->ZoomTo({100, 100}, {300, 250});
  Y()->SetEndRounding(TKvAxisEndRounding::RndNothing);
  const QPointF y0 = Range(Y());
  QScrollBar* bar = graph->VerticalScrollbar();
  bar->setGeometry(0, 0, 16, 200);
  bar->show();
  const int stages = Y()->ZoomStage();
  QWheelEvent wheel(QPointF(8, 100), bar->mapToGlobal(QPointF(8, 100)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(bar, &wheel);
  EXPECT_NE(Range(Y()), y0);
  EXPECT_NEAR(Y()->Stop() - Y()->Start(), y0.y() - y0.x(), 1e-9);
  EXPECT_FALSE(graph->Panning());
  EXPECT_EQ(Y()->ZoomStage(), stages + 1);
}

// With the axes' default end rounding, a turn of the wheel either way moves the range by the system's lines
// of the small increment (a minor tick), as the arrows do, and records one stage.
TEST_F(ZoomTest, TheWheelOnAScrollBarStepsBothWaysAsTheArrowsDo) {
  AddSeries({0, 2, 4, 6, 8, 10}, {0, 2, 4, 6, 8, 10});  // data beyond the zoom: the scroll bars show
  graph->ZoomTo({100, 100}, {300, 250});
  Settle();
  const int lines = QApplication::wheelScrollLines();
  ASSERT_GT(lines, 0);
  const struct {
    const char* name;
    bool vertical;
    int delta;    // of the wheel, a notch is 120
    int towards;  // the direction the range moves in: +1 to larger values
  } cases[] = {{"horizontal, down", false, -120, 1},  {"horizontal, up", false, 120, -1},
               {"vertical, up", true, 120, 1},         {"vertical, down", true, -120, -1},
               {"vertical, two notches up", true, 240, 2}, {"horizontal, half a notch", false, -60, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TKvAxis* a = c.vertical ? Y() : X();
    QScrollBar* bar = c.vertical ? graph->VerticalScrollbar() : graph->HorizontalScrollBar();
    ASSERT_TRUE(bar->isVisibleTo(View()));
    const QPointF before = Range(a);
    const double step = a->MinorIncrement();
    const int stages = a->ZoomStage();
    QWheelEvent wheel(QPointF(4, 4), bar->mapToGlobal(QPointF(4, 4)), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    Settle();
    EXPECT_NEAR(a->Start(), before.x() + c.towards * lines * step, 1e-9);
    EXPECT_NEAR(a->Stop(), before.y() + c.towards * lines * step, 1e-9);
    EXPECT_EQ(a->ZoomStage(), stages + (c.towards != 0 ? 1 : 0));
    EXPECT_FALSE(graph->Panning());
    if (c.towards == 0) {  // the other half makes the notch
      QApplication::sendEvent(bar, &wheel);
      EXPECT_NEAR(a->Start(), before.x() + lines * step, 1e-9);
    }
  }
}

// On a logarithmic axis a page is the range's width in decades: a page step moves 10 .. 100 to the next
// decade, and stops at the end of the scroll range.
TEST_F(ZoomTest, PageStepsOnALogarithmicAxisMoveByTheRangesDecades) {
  AddSeries({1, 1e6}, {1, 1e6});
  const struct {
    const char* name;
    bool vertical, twisted;
    double factor;  // of a page step down (right or down on the bar)
  } cases[] = {{"horizontal", false, false, 10}, {"vertical", true, false, 0.1},
               {"horizontal twisted", false, true, 0.1}, {"vertical twisted", true, true, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TKvAxis* a = c.vertical ? Y() : X();
    a->ZoomClearBuffer();
    a->SetScaling(TKvAxisScaling::Log);
    a->SetEndRounding(TKvAxisEndRounding::RndNothing);
    a->SetTwisted(c.twisted);
    a->SetStartStop(1, 1e6);
    Settle();
    a->ZoomIn(1, 1e6);  // the scroll range
    a->ZoomIn(1e3, 1e4);
    QScrollBar* bar = c.vertical ? graph->VerticalScrollbar() : graph->HorizontalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_NEAR(a->Start(), 1e3 * c.factor, 1e-9 * 1e3 * c.factor);
    EXPECT_NEAR(a->Stop(), 1e4 * c.factor, 1e-9 * 1e4 * c.factor);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_NEAR(a->Start(), 1e3, 1e-6);
    EXPECT_NEAR(a->Stop(), 1e4, 1e-5);
    for (int i = 0; i < 5; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const QPointF end = c.factor > 1 ? QPointF(1e5, 1e6) : QPointF(1, 10);  // a decade at the end
    EXPECT_NEAR(a->Start(), end.x(), 1e-9 * end.x());
    EXPECT_NEAR(a->Stop(), end.y(), 1e-9 * end.y());
    a->SetTwisted(false);
  }
}

// A rectangle over five of six decades: the ends under it lie between decades, and the zoomed range is
// theirs rounded out to the next minor ticks (a factor of 2 at most), not the whole six decades again.
TEST_F(ZoomTest, DragOnLogarithmicAxesZoomsToTheValuesUnderIt) {
  for (TKvAxis* a : {X(), Y()}) {
    a->SetScaling(TKvAxisScaling::Log);
    a->SetStartStop(1, 1e6);
  }
  Settle();
  const QPoint from(150, 60), to(500, 300);
  const QPointF x(X()->WorldToNumber(from.x()), X()->WorldToNumber(to.x()));
  const QPointF y(Y()->WorldToNumber(to.y()), Y()->WorldToNumber(from.y()));
  ASSERT_GT(std::log10(x.y() / x.x()), 4.5);
  Drag(from, to);
  const QImage image = Picture(QStringLiteral("tyrne_zoom_log.png"));
  ASSERT_EQ(graph->ZoomStage(), 1);
  for (const auto& [axis, under] : {std::pair{X(), x}, std::pair{Y(), y}}) {
    SCOPED_TRACE(axis->Name().toStdString());
    EXPECT_LE(axis->Start(), under.x() * (1 + 1e-12));
    EXPECT_GE(axis->Start(), under.x() / 2);
    EXPECT_GE(axis->Stop(), under.y() * (1 - 1e-12));
    EXPECT_LE(axis->Stop(), under.y() * 2);
    EXPECT_GE(axis->Labels().Count(), 4);
  }
}

TEST_F(ZoomTest, LogarithmicAxisWithNonPositiveBoundNeverScrollsToNaN) {
  graph->ZoomTo({100, 100}, {300, 250});
  X()->SetStartStop(-1, 5);  // not a range a logarithmic axis can take
  X()->SetScaling(TKvAxisScaling::Log);
  X()->SetStartStop(-1, 5);
  graph->HorizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_TRUE(std::isfinite(X()->Start()) && std::isfinite(X()->Stop()));
}

TEST_F(ZoomTest, GraphsSharingTheXAxisZoomTogether) {
  TKvGraph2D* other = AddCoupledGraph();
  ASSERT_TRUE(other->IsCoupledGraph());
  ASSERT_TRUE(graph->HasChildGraphs());
  other->ZoomTo({100, 100}, {300, 250});
  EXPECT_NE(Range(X()), QPointF(0, 10));
  EXPECT_EQ(Y()->ZoomStage(), 1);
  EXPECT_EQ(other->PrimaryYAxis()->ZoomStage(), 1);
  EXPECT_EQ(Range(Y()), QPointF(0, 10));
  graph->ZoomTo({100, 100}, {300, 250});
  EXPECT_EQ(other->PrimaryYAxis()->ZoomStage(), 2);
  EXPECT_EQ(X()->ZoomStage(), 2);
  other->ZoomBack();
  EXPECT_EQ(Y()->ZoomStage(), 1);
  EXPECT_EQ(X()->ZoomStage(), 1);
  graph->ZoomReset();
  EXPECT_EQ(other->PrimaryYAxis()->ZoomStage(), 0);
  EXPECT_EQ(Range(X()), QPointF(0, 10));
}

TEST_F(ZoomTest, AFreedSharedAxisLeavesTheCoupledGraphsZoomList) {
  const struct {
    const char* name;
    bool freeParent;  // the family's parent graph, which owns the shared axis
  } cases[] = {{"the shared axis", false}, {"the family's parent", true}};
  int n = 0;
  for (const auto& c : cases) {
    // A parent that owns its axes, as the application's graphs do, and this graph coupled to it.
    auto* parent = new TKvGraph2D(form.get());
    parent->SetName(QStringLiteral("P%1").arg(++n));
    parent->SetBounds(0, 400, 600, 400);
    auto* shared = new TKvAxis(parent);
    shared->SetName(QStringLiteral("Shared"));
    shared->SetPosition(TKvAxisPosition::Bottom);
    shared->SetParentControl(parent);
    parent->SetPrimaryXAxis(shared);
    parent->TestPrimaryAxis();
    graph->SetPrimaryXAxis(shared);
    parent->Calculate();
    Settle();
    ASSERT_TRUE(graph->IsCoupledGraph()) << c.name;
    ASSERT_TRUE(graph->Axes().contains(shared)) << c.name;
    graph->ZoomTo({200, 100}, {400, 250});
    const void* gone = shared;
    if (c.freeParent) delete parent;
    else delete shared;
    ASSERT_FALSE(std::any_of(graph->Axes().begin(), graph->Axes().end(),
                             [gone](const TKvAxis* a) { return static_cast<const void*>(a) == gone; }))
        << c.name;
    EXPECT_TRUE(graph->NeedsRecalculate()) << c.name;
    // Before the next layout, zoom, pan and paint read the list.
    const int stage = graph->ZoomStage();
    graph->ZoomTo({150, 150}, {350, 300});
    EXPECT_EQ(graph->ZoomStage(), stage + 1) << c.name;
    Drag({300, 200}, {320, 220}, Qt::ShiftModifier);
    EXPECT_EQ(graph->ZoomStage(), stage + 2) << c.name;
    QImage image(600, 400, QImage::Format_ARGB32);
    View()->render(&image);
  }
}

}  // namespace
}  // namespace tyrne::test
