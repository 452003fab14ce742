// The marker base on a real graph: position in data values, dragging through the graph's window with its
// start keys, edge limits and undo groups, snapping to series points, the caption box rules, and freed or
// non-finite references.
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvLineSeries.h"
#include "graph/series/KvMovable.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "tests/graph_markers/MarkerFixture.h"

namespace tyrne::test {
namespace {

// A base marker 11 x 11 pixels around its point.
class MovableTest : public MarkerTest {
 public:
  // Places the marker, then gives it its size and only afterwards attaches the counting handlers,
  // so the set-up itself is not counted. The counters are not reset here; a test that makes
  // several markers has to do that itself.
  TKvMovable* Make(double x, double y) {
    auto* m = Place<TKvMovable>(x, y);
    // An odd size has a middle pixel, with 5 pixels on either side of the point.
    m->SetBounds(m->Left(), m->Top(), 11, 11);
    // Changing the size moves the middle of the box away from the data point; this places it again
    // from the X and Y values.
    m->UpdatePosition();
    undo->Clear();
    m->OnMarkerMoving = [this](TKvMovable*) { ++moving; };
    m->OnMarkerMoved = [this](TKvMovable*) { ++moved; };
    return m;
  }
  // The marker's point in the graph's pixels, in the type that At returns and the mouse helpers
  // take.
  QPoint Hot(const TKvMovable& m) const { return QPoint(m.HotPoint().X, m.HotPoint().Y); }
  int moving = 0, moved = 0;
};

TEST_F(MovableTest, PlacesItsHotPointOnTheDataValueAndFollowsTheLayout) {
  TKvMovable* m = Make(5, 5);
  EXPECT_EQ(Hot(*m), At(5, 5));
  EXPECT_EQ(m->Left(), At(5, 5).x() - 5);
  EXPECT_EQ(m->Top(), At(5, 5).y() - 5);
  // Doubling the range moves the value 5 from the middle of the axis to a quarter of its length.
  // The pixel has to follow while the value stays.
  X()->SetStartStop(0, 20);
  graph->Calculate();
  EXPECT_EQ(Hot(*m), At(5, 5));
  EXPECT_DOUBLE_EQ(m->X(), 5);
}

TEST_F(MovableTest, MovingTheControlMovesTheValuesButResizingDoesNot) {
  TKvMovable* m = Make(5, 5);
  const QPoint before = Hot(*m);
  m->SetLeft(m->Left() + 40);
  EXPECT_EQ(Hot(*m).x(), before.x() + 40);
  EXPECT_NEAR(m->X(), X()->WorldToNumber(float(before.x() + 40)), 1e-9);
  const double x = m->X();
  // Growing from 11 to 21 pixels with the same corner shifts the middle of the box by 5 pixels. X
  // must not be worked out again from that shift.
  m->SetBounds(m->Left(), m->Top(), 21, 21);
  EXPECT_DOUBLE_EQ(m->X(), x);
}

TEST_F(MovableTest, DragMovesThePointAndIsOneUndoGroup) {
  TKvMovable* m = Make(5, 5);
  const QPoint from = Hot(*m), to = from + QPoint(40, -30);
  // Drag makes four moves, here 10 pixels to the right each, and releases where the last one
  // ended. Hence four OnMarkerMoving calls, with a single OnMarkerMoved at the release.
  Drag(from, to);
  EXPECT_EQ(Hot(*m), to);
  EXPECT_NEAR(m->X(), X()->WorldToNumber(float(to.x())), 1e-9);
  EXPECT_NEAR(m->Y(), Y()->WorldToNumber(float(to.y())), 1e-9);
  EXPECT_EQ(moving, 4);
  EXPECT_EQ(moved, 1);
  // The four moves are one entry, so a single Undo goes straight back to (5, 5) without stopping
  // at positions in between.
  ASSERT_EQ(undo->UndoList(), QStringList{QStringLiteral("Marker move")});
  undo->Undo();
  EXPECT_DOUBLE_EQ(m->X(), 5);
  EXPECT_DOUBLE_EQ(m->Y(), 5);
  EXPECT_EQ(Hot(*m), from);
}

// The standard events come after the marker's own handling: the drag has begun at the press and the
// point has moved at each move; the coordinates are the marker's own.
TEST_F(MovableTest, MouseEventsFollowTheMarkersOwnHandling) {
  TKvMovable* m = Make(5, 5);
  const QPoint from = Hot(*m);
  QStringList seen;
  m->OnMouseDown = [&](TKvMovable* s, Qt::MouseButton b, TKvShiftState shift, int x, int y) {
    EXPECT_EQ(s, m);
    EXPECT_EQ(b, Qt::LeftButton);
    EXPECT_TRUE(shift.Has(TKvShiftKey::Left));
    EXPECT_TRUE(m->Dragging());
    seen << QStringLiteral("down %1,%2").arg(x).arg(y);
  };
  m->OnMouseMove = [&](TKvMovable*, TKvShiftState, int x, int y) {
    // The coordinates are measured from where the marker stood before this move: 5 + 10 gives 15,
    // although the point has already moved by 10 when the handler runs.
    seen << QStringLiteral("move %1,%2 moved by %3").arg(x).arg(y).arg(m->HotPoint().X - from.x());
  };
  m->OnMouseUp = [&](TKvMovable*, Qt::MouseButton b, TKvShiftState, int x, int y) {
    EXPECT_FALSE(m->Dragging());
    EXPECT_EQ(moved, 1) << "OnMarkerMoved comes first";
    // Qt::LeftButton has the value 1, which is the button number in the expected text.
    seen << QStringLiteral("up %1,%2 button %3").arg(x).arg(y).arg(int(b));
  };
  Press(from);
  QTest::mouseMove(View(), from + QPoint(10, 0));
  Release(from + QPoint(10, 0));
  // The marker is 11 x 11 around its point: the press at (5, 5) of it; after the move it stands 10 pixels
  // further right, so the release is again at its point.
  const QStringList want{QStringLiteral("down 5,5"), QStringLiteral("move 15,5 moved by 10"),
                         QStringLiteral("up 5,5 button 1")};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(Hot(*m), from + QPoint(10, 0));
}

// A context menu asked for over the marker: its handler first, then its popup menu unless the handler
// took it; beside the marker neither.
TEST_F(MovableTest, ContextMenuGoesToTheHandlerAndThenThePopupMenu) {
  TKvMovable* m = Make(5, 5);
  QMenu menu;
  menu.addAction(QStringLiteral("Delete marker"));
  m->PopupMenu = &menu;
  bool take = false;
  QList<QPoint> asked;
  m->OnContextPopup = [&](TKvMovable*, QPoint pos, bool& handled) {
    asked << pos;
    // The answer is taken from a variable that the loop sets for each case, so one handler serves
    // both outcomes.
    handled = take;
  };
  const auto ask = [&](QPoint at) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, View()->mapToGlobal(at));
    // sendEvent delivers the event before it returns, so the results can be checked right after
    // the call. This also relies on the menu being shown without waiting for it to close.
    QApplication::sendEvent(View(), &e);
  };
  const struct {
    const char* name;
    QPoint at;
    bool take;
    int asked;
    bool shown;
  } cases[] = {
      {"over the marker, not handled", Hot(*m), false, 1, true},
      {"over the marker, handled", Hot(*m), true, 1, false},
      {"beside the marker", Hot(*m) + QPoint(40, 40), false, 0, false},
  };
  for (const auto& c : cases) {
    // Both the list and the flag must be set before asking, as the handler works on them by
    // reference.
    asked.clear();
    take = c.take;
    ask(c.at);
    EXPECT_EQ(asked.size(), c.asked) << c.name;
    if (!asked.isEmpty()) {
      // The event was sent in window coordinates, but the handler gets the marker's own: the
      // middle of the 11 x 11 box is (5, 5).
      EXPECT_EQ(asked.first(), QPoint(5, 5)) << c.name;
    }
    EXPECT_EQ(menu.isVisible(), c.shown) << c.name;
    // A menu left open would still be visible in the next case and make its check meaningless.
    menu.hide();
  }
}

TEST_F(MovableTest, OnlyTheExactStartKeysStartADrag) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    Qt::MouseButton button;
    bool drags;
  };
  // The pressed keys must equal the start keys, which are Left alone here. Shift with the left
  // button is a different set and starts nothing, even though it contains Left.
  const Case cases[] = {{"left", {}, Qt::LeftButton, true},
                        {"shift+left", Qt::ShiftModifier, Qt::LeftButton, false},
                        {"ctrl+left", Qt::ControlModifier, Qt::LeftButton, false},
                        {"right", {}, Qt::RightButton, false},
                        {"middle", {}, Qt::MiddleButton, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new marker for each case puts the point back to (5, 5) and empties the undo stack, so no
    // case depends on the one before.
    TKvMovable* m = Make(5, 5);
    // Make leaves the counter alone, so the release of the previous case would otherwise be added
    // to this one.
    moved = 0;
    const QPoint from = Hot(*m);
    Press(from, c.mods, c.button);
    QTest::mouseMove(View(), from + QPoint(30, 0));
    Release(from + QPoint(30, 0), c.mods, c.button);
    EXPECT_EQ(m->X() != 5, c.drags);
    EXPECT_EQ(undo->UndoCount(), c.drags ? 1 : 0);
    EXPECT_EQ(moved, 1);  // every release over the marker
    delete m;
  }
}

TEST_F(MovableTest, ShiftStateWithCtrlStartsADragWhenThatIsTheStartKeys) {
  TKvMovable* m = Make(5, 5);
  // The start keys are now Left and Ctrl together, so the plain left button, enough in other
  // tests, no longer matches.
  m->StartMovingKeys.Include(TKvShiftKey::Ctrl);
  const QPoint from = Hot(*m);
  Press(from);
  MoveTo(from + QPoint(20, 0));
  Release(from + QPoint(20, 0));
  EXPECT_DOUBLE_EQ(m->X(), 5);
  // The first attempt left the marker in place, so the old position still lies on it for the
  // second press.
  Press(from, Qt::ControlModifier);
  QTest::mouseMove(View(), from + QPoint(20, 0));
  Release(from + QPoint(20, 0), Qt::ControlModifier);
  EXPECT_NE(m->X(), 5);
}

TEST_F(MovableTest, DraggingPastTheGraphEdgesKeepsTheHotPointOnTheEdge) {
  struct Case {
    QPoint delta;
    int hx, hy;  // -1: unchanged
  };
  // The graph is 400 x 300 pixels, so its last column is 399 and its last row 299. Each case
  // leaves one coordinate unchanged, which shows that the two directions are limited separately.
  const Case cases[] = {{{-1000, 0}, 0, -1}, {{1000, 0}, 399, -1}, {{0, -1000}, -1, 0}, {{0, 1000}, -1, 299}};
  for (const Case& c : cases) {
    TKvMovable* m = Make(5, 5);
    const QPoint from = Hot(*m);
    // The drag methods are called directly, because the targets lie far outside the window that
    // the mouse helpers work on.
    m->StartDrag(m->StartMovingKeys, TPoint{from.x(), from.y()});
    m->DragTo(TPoint{from.x() + c.delta.x(), from.y() + c.delta.y()});
    m->EndDrag();
    EXPECT_EQ(Hot(*m).x(), c.hx < 0 ? from.x() : c.hx);
    EXPECT_EQ(Hot(*m).y(), c.hy < 0 ? from.y() : c.hy);
    delete m;
  }
}

TEST_F(MovableTest, SettingTheSameValueRecordsAndFiresNothing) {
  TKvMovable* m = Make(5, 5);
  moved = 0;
  m->SetX(5);
  m->SetY(5);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(undo->UndoCount(), 0);
  // Setting a new value counts as a completed move: OnMarkerMoved fires without any drag, and the
  // step is recorded under its own comment.
  m->SetX(6);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(undo->UndoList(), QStringList{QStringLiteral("Marker set X-position")});
}

TEST_F(MovableTest, SnappedIndexBelowZeroIsMinusOne) {
  TKvMovable* m = Make(5, 5);
  // -1 stands for no point, so other negative numbers fold into it and a comparison with -1 is
  // enough.
  m->SetSnappedIdx(-5);
  EXPECT_EQ(m->SnappedIdx(), -1);
  m->SetSnappedIdx(3);
  EXPECT_EQ(m->SnappedIdx(), 3);
}

TEST_F(MovableTest, AutoSizeStaysOn) {
  TKvMovable* m = Make(5, 5);
  // The call is accepted but has no effect, so AutoSize is true whatever was set.
  m->SetAutoSize(false);
  EXPECT_TRUE(m->AutoSize());
}

TEST_F(MovableTest, SnapsToTheNearestPointAndTheEarlierSeriesWinsATie) {
  // Both series have a point at (6, 6): the same distance from wherever the drag ends.
  auto* a = Series<TKvLineSeries>({2, 6}, {2, 6}, QStringLiteral("SA"));
  auto* b = Series<TKvLineSeries>({6, 9}, {6, 2}, QStringLiteral("SB"));
  TKvMovable* m = Make(1, 9);
  // Snapping looks for the nearest point in pixels, and the series get theirs in a paint pass, so
  // one has to run before the drag.
  Settle();
  m->SnapToSeriesValues = true;
  const QPoint from = Hot(*m);
  m->StartDrag(m->StartMovingKeys, TPoint{from.x(), from.y()});
  const QPoint near66 = At(6.3, 6.3);
  m->DragTo(TPoint{near66.x(), near66.y()});
  EXPECT_EQ(m->SnappedSeries(), a);
  // The shared point has index 1 in SA but index 0 in SB, so the index confirms which series was
  // taken.
  EXPECT_EQ(m->SnappedIdx(), 1);
  EXPECT_EQ(Hot(*m), At(6, 6));
  // Half a unit from SB's second point (9, 2) on both axes and far from (6, 6), so the same drag
  // now changes series.
  const QPoint near92 = At(8.5, 2.5);
  m->DragTo(TPoint{near92.x(), near92.y()});
  EXPECT_EQ(m->SnappedSeries(), b);
  EXPECT_EQ(m->SnappedIdx(), 1);
  EXPECT_EQ(Hot(*m), At(9, 2));
  m->EndDrag();
  // The series snapped to is freed: the marker forgets it and its index.
  delete b;
  EXPECT_EQ(m->SnappedSeries(), nullptr);
  EXPECT_EQ(m->SnappedIdx(), -1);
}

TEST_F(MovableTest, SnapsOnlyToSeriesOnItsOwnAxesAndStaysThereAsTheyGrow) {
  // A second Y axis on the right, 0 .. 100: S2's point (4, 40) lies where (4, 4) lies on the marker's axis.
  auto* y2 = new TKvAxis(form.get());
  y2->SetName(QStringLiteral("Y2"));
  y2->SetPosition(TKvAxisPosition::Right);
  y2->SetStartEnd(TKvAxisEnd::Fixed);
  y2->SetStopEnd(TKvAxisEnd::Fixed);
  y2->SetStartStop(0, 100);
  graph->InsertChild(y2);
  auto* own = Series<TKvLineSeries>({6}, {6}, QStringLiteral("SA"));
  auto* other = Series<TKvLineSeries>({2, 4}, {20, 40}, QStringLiteral("S2"));
  // The helper made the series on the primary axes. Moving it to the second Y axis needs the
  // recalculation below before its pixels are right.
  other->SetYAxis(y2);
  other->Calculate();
  graph->Calculate();
  TKvMovable* m = Place<TKvLabelWithArrowMarker>(8, 8);
  Settle();
  m->SnapToSeriesValues = true;
  // The drag ends exactly on the other series' point, at distance zero. That the marker still goes
  // to (6, 6) shows that the axes are compared before the distances.
  const QPoint onOther(At(4, 0).x(), RoundPixel(y2->NumberToWorld(40)));
  m->StartDrag(m->StartMovingKeys, TPoint{Hot(*m).x(), Hot(*m).y()});
  m->DragTo(TPoint{onOther.x(), onOther.y()});
  m->EndDrag();
  EXPECT_EQ(m->SnappedSeries(), own);
  EXPECT_EQ(Hot(*m), At(6, 6));
  // Both series grow: the marker keeps (6, 6), the values of the point it took.
  for (TKvCustomSeries* s : {static_cast<TKvCustomSeries*>(own), static_cast<TKvCustomSeries*>(other)}) {
    s->XData()->Add(9);
    // 90 on the axis up to 100 is as high as 9 on the axis up to 10, so both series grow towards
    // the same place.
    s->YData()->Add(s == own ? 9 : 90);
    s->Calculate();
  }
  graph->Calculate();
  Settle();
  EXPECT_DOUBLE_EQ(m->X(), 6);
  EXPECT_DOUBLE_EQ(m->Y(), 6);
  EXPECT_EQ(Hot(*m), At(6, 6));
}

TEST_F(MovableTest, SingleSeriesSnappingSearchesOnlyThatSeries) {
  Series<TKvLineSeries>({2, 6}, {2, 6}, QStringLiteral("SA"));
  auto* b = Series<TKvLineSeries>({4, 9}, {2, 2}, QStringLiteral("SB"));
  TKvMovable* m = Make(1, 9);
  Settle();
  m->SnapToSeriesValues = true;
  // Giving a series switches the single-series flag on, as the next line checks; giving null at
  // the end of the test switches it off.
  m->SetSnappedSeries(b);
  EXPECT_TRUE(m->SnapToSingleSeries());
  m->StartDrag(m->StartMovingKeys, TPoint{Hot(*m).x(), Hot(*m).y()});
  // The target is SA's own point, which would win if SA were searched. Of SB's points, (4, 2) and
  // (9, 2) are equally far below it, so the sideways distance decides: 2 units against 3.
  const QPoint target = At(6, 6);
  m->DragTo(TPoint{target.x(), target.y()});
  EXPECT_EQ(m->SnappedSeries(), b);
  EXPECT_EQ(Hot(*m), At(4, 2));
  m->EndDrag();
  m->SetSnappedSeries(nullptr);
  EXPECT_FALSE(m->SnapToSingleSeries());
}

TEST_F(MovableTest, FunctionSeriesTakePartInSnappingOnlyWhenAllowed) {
  auto* points = Series<TKvLineSeries>({1, 9}, {1, 1}, QStringLiteral("SA"));
  // The line fitted through (0, 5) and (10, 5) is level at 5, so the target (5, 5) lies on it.
  auto* fit = Series<TKvLinearRegression>({0, 10}, {5, 5}, QStringLiteral("SF"));
  TKvMovable* m = Make(1, 9);
  Settle();
  m->SnapToSeriesValues = true;
  const QPoint target = At(5, 5);
  m->StartDrag(m->StartMovingKeys, TPoint{Hot(*m).x(), Hot(*m).y()});
  m->DragTo(TPoint{target.x(), target.y()});
  EXPECT_EQ(m->SnappedSeries(), fit);
  // The marker takes a place on the line and not one of the data points, so there is no index to
  // store.
  EXPECT_EQ(m->SnappedIdx(), -1);
  // Switching functions off lets go of a fitted series at once, without waiting for the next move.
  m->SetSnapToFunctions(false);
  EXPECT_EQ(m->SnappedSeries(), nullptr);
  // One pixel further on, so that the drag gets a new position and searches again.
  m->DragTo(TPoint{target.x() + 1, target.y()});
  EXPECT_EQ(m->SnappedSeries(), points);
  m->EndDrag();
  // Naming a fitted series directly switches function snapping back on.
  m->SetSnappedSeries(fit);
  EXPECT_TRUE(m->SnapToFunctions());
}

TEST_F(MovableTest, CaptionBoxFlagsFollowColourFrameGradientAndShadow) {
  struct Case {
    const char* name;
    TKvColor color;
    bool frame, gradient, shadow;
    bool back, dropShadow;
  };
  // The rows trace two rules. The box is drawn if its colour is not fully transparent, or if the
  // frame or the gradient is visible. The shadow must be asked for and also needs a gradient or an
  // alpha of at least 200, hence the pair 0xC7 (199) and 0xC8 (200).
  const Case cases[] = {
      {"nothing", 0x00FFFFFF, false, false, true, false, false},
      {"alpha 150", 0x96FFFF00, false, false, true, true, false},
      {"alpha 199", 0xC7FFFF00, false, false, true, true, false},
      {"alpha 200", 0xC8FFFF00, false, false, true, true, true},
      {"alpha 150 with gradient", 0x96FFFF00, false, true, true, true, true},
      {"frame only", 0x00FFFFFF, true, false, false, true, false},
      {"opaque without shadow", 0xFFFFFF00, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKvMovable* m = Make(5, 5);
    m->SetCaption(QStringLiteral("Peak"));
    m->SetCaptionBackColor(c.color);
    m->CaptionBackFrame()->SetVisible(c.frame);
    m->CaptionBackGradient()->SetVisible(c.gradient);
    m->SetCaptionBackShadow(c.shadow);
    // Works out the flags and the padding from the settings above, without a paint.
    m->ParseCaption();
    EXPECT_EQ(m->DoBack(), c.back);
    EXPECT_EQ(m->DoDropShadow(), c.dropShadow);
    // The factors come to 0.8 of the font size, so a size of 10 would give a padding of 8. Without
    // a box there is none.
    if (c.back) EXPECT_FLOAT_EQ(m->CaptionPadding(), m->Font()->GetSize() * 40 * 0.02f);
    else EXPECT_EQ(m->CaptionPadding(), 0.f);
    delete m;
  }
}

// A box given its colour, frame or gradient after the marker was painted without one is drawn, with its
// padding, at the next paint.
TEST_F(MovableTest, CaptionBoxGivenAfterAPaintIsDrawnAtTheNext) {
  const struct {
    const char* name;
    std::function<void(TKvMovable&)> give;
  } cases[] = {
      {"colour", [](TKvMovable& m) { m.SetCaptionBackColor(0xFFFFFF00); }},
      {"frame", [](TKvMovable& m) { m.CaptionBackFrame()->SetVisible(true); }},
      {"gradient", [](TKvMovable& m) { m.CaptionBackGradient()->SetVisible(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* m = Place<TKvLabelWithArrowMarker>(3, 3);
    m->SetCaption(QStringLiteral("Peak"));
    // This first paint works out the caption without a box. Setting one afterwards has to make
    // that result stale, or the next paint would use the old flags and width.
    Settle();
    ASSERT_FALSE(m->DoBack());
    const int width = m->CaptionRect().width();
    c.give(*m);
    QImage image(400, 300, QImage::Format_ARGB32);
    Render(image);
    SaveForInspection(image, QStringLiteral("marker-box-given-later-") + QLatin1String(c.name));
    EXPECT_TRUE(m->DoBack());
    EXPECT_GT(m->CaptionRect().width(), width) << "the padding";
    // Only this case fills the box with one known colour.
    if (std::string(c.name) == "colour") {
      // The caption rectangle is relative to the marker, so the marker's corner is added to get
      // image pixels. The pixel tested lies just inside the box, where the padding keeps the text
      // away.
      const QRect r = m->CaptionRect().translated(m->Left(), m->Top());
      EXPECT_EQ(Pixel(image, r.left() + 2, r.top() + 2), 0xFFFFFF00u);
    }
    delete m;
  }
}

TEST_F(MovableTest, CaptionSettersRecordTheirCommentsAndTrimTheCaption) {
  TKvMovable* m = Make(5, 5);
  m->SetCaption(QStringLiteral("Peak  "));
  EXPECT_EQ(m->Caption(), QStringLiteral("Peak"));
  m->SetCaptionBackColor(0xFFFFFF00);
  m->SetCaptionBackRaised(true);
  m->SetClipToData(false);
  m->SetForeColor(0x80FF0000);
  EXPECT_EQ(m->ForeColor(), 0xFFFF0000u);  // kept opaque
  // The newest step comes first, so the list runs backwards from the order of the calls.
  EXPECT_EQ(undo->UndoList(), (QStringList{"Marker foreground color", "Marker clip to graph drawing area",
                                           "Raised captions background", "Back color of captions",
                                           "Marker caption"}));
  // The argument is a position in that list and not a count: 4 is the caption's entry, and all
  // five steps are undone, as the empty caption shows.
  undo->Undo(4);
  EXPECT_EQ(m->Caption(), QString());
  EXPECT_TRUE(m->ClipToData());
  EXPECT_EQ(m->ForeColor(), 0xFF000000u);
}

// A bevel hides the caption box frame; undoing the bevel shows the frame again, redoing hides it.
TEST_F(MovableTest, UndoOfACaptionBevelShowsTheFrameAgain) {
  const struct {
    const char* comment;
    std::function<void(TKvMovable&, bool)> set;
    std::function<bool(const TKvMovable&)> get;
  } cases[] = {
      {"Raised captions background", [](TKvMovable& m, bool v) { m.SetCaptionBackRaised(v); },
       [](const TKvMovable& m) { return m.CaptionBackRaised(); }},
      {"Lowered captions background", [](TKvMovable& m, bool v) { m.SetCaptionBackLowered(v); },
       [](const TKvMovable& m) { return m.CaptionBackLowered(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    TKvMovable* m = Make(5, 5);
    m->CaptionBackFrame()->SetVisible(true);
    c.set(*m, true);
    EXPECT_FALSE(m->CaptionBackFrame()->Visible());
    // Hiding the frame belongs to the bevel's step and has no entry of its own. If it were left
    // out of that step, a single Undo could not bring the frame back.
    ASSERT_EQ(undo->UndoList(), QStringList{c.comment});
    undo->Undo();
    EXPECT_FALSE(c.get(*m));
    EXPECT_TRUE(m->CaptionBackFrame()->Visible()) << "undone";
    undo->Redo();
    EXPECT_TRUE(c.get(*m));
    EXPECT_FALSE(m->CaptionBackFrame()->Visible()) << "redone";
    delete m;
  }
}

TEST_F(MovableTest, FreedAxesAndSeriesAreNeverTouched) {
  auto* s = Series<TKvLineSeries>({2, 6}, {2, 6}, QStringLiteral("SA"));
  TKvMovable* m = Make(5, 5);
  m->SnapToSeriesValues = true;
  m->SetSnappedSeries(s);
  m->SetSnappedIdx(1);
  delete s;
  EXPECT_EQ(m->SnappedSeries(), nullptr);
  EXPECT_EQ(m->SnappedIdx(), -1);
  auto* extra = new TKvAxis(form.get());
  m->SetXAxis(extra);
  delete extra;
  EXPECT_EQ(m->XAxis(), nullptr);
  // From here on the marker has a Y axis but no X axis, and placing, setting and dragging must all
  // cope with that.
  m->UpdatePosition();
  m->SetX(3);
  m->StartDrag(m->StartMovingKeys, TPoint{10, 10});
  m->DragTo(TPoint{20, 20});
  m->EndDrag();
  // The fixture's own pointer is not cleared by this, so nothing later in the test may use it,
  // including Place and Make, which clear the stack.
  delete undo;
  EXPECT_EQ(m->UndoStack(), nullptr);
  m->SetX(4);
}

TEST_F(MovableTest, AFreedGraphIsNeverTouched) {
  TKvMovable* m = Make(5, 5);
  delete graph;
  // Helpers such as At, View and Settle go through this pointer and cannot be called for the rest
  // of the test.
  graph = nullptr;
  EXPECT_EQ(m->Graph(), nullptr);
  m->SetX(2);
  m->SetVisible(false);
  m->StartDrag(m->StartMovingKeys, TPoint{1, 1});
  m->DragTo(TPoint{5, 5});
  m->EndDrag();
  // The marker outlives the graph because the form is its owner.
  delete m;
}

TEST_F(MovableTest, DeletedSnappedPointFreesTheMarkerAndLaterIndicesShift) {
  auto* s = Series<TKvLineSeries>({1, 2, 3, 4}, {1, 2, 3, 4}, QStringLiteral("SA"));
  TKvMovable* last = Make(4, 4);
  last->SnapToSeriesValues = true;
  last->SetSnappedSeries(s);
  last->SetSnappedIdx(3);
  // Held by a QPointer, as this marker is expected to be destroyed by the deletion and a plain
  // pointer could not tell.
  QPointer<TKvMovable> second = Place<TKvMovable>(2, 2, QStringLiteral("M2"));
  second->SnapToSeriesValues = true;
  second->SetSnappedSeries(s);
  second->SetSnappedIdx(1);
  // The point is removed from the X and the Y vector in two calls, yet the later index may shift
  // only once: from 3 to 2 and not to 1.
  s->XData()->Delete(1, true);
  s->YData()->Delete(1, true);
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(last->SnappedIdx(), 2);
}

TEST_F(MovableTest, NonFiniteValuesKeepThePixelsFinite) {
  // The last two values are finite, so a check for NaN and infinity alone would let them through
  // to the pixel calculation.
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 1e300, -1e300};
  for (double v : values) {
    TKvMovable* m = Make(5, 5);
    m->SetX(v);
    m->SetY(v);
    m->UpdatePosition();
    // Converting a NaN or a number beyond the range of int to int is undefined in C++, so the
    // position has to be limited before it becomes a pixel. The bound leaves room for adding sizes
    // and offsets.
    EXPECT_LE(std::abs(m->HotPoint().X), 10000000);
    EXPECT_LE(std::abs(m->HotPoint().Y), 10000000);
    QImage image(400, 300, QImage::Format_ARGB32);
    Render(image);
    delete m;
  }
}

}  // namespace
}  // namespace tyrne::test
