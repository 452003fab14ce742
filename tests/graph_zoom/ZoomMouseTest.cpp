#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <cmath>

#include "graph/foundations/KvErrors.h"
#include "platform/Cursors.h"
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

}  // namespace
}  // namespace tyrne::test
