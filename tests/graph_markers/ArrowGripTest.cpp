// The grips of the label-with-arrow marker through the graph's window: shown on hover as the options say,
// each drag one undo group that leaves the point where it is, and the events at every release.
#include <QImage>
#include <functional>
#include <vector>

#include "base/IniDocument.h"
#include "graph/series/KvArrowGrip.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "tests/graph_markers/MarkerFixture.h"

namespace tyrne::test {
namespace {

// Drives the three grips of a label-with-arrow marker with mouse moves, presses and drags in the
// graph's window. A test that drags a grip places a marker with Make, puts the pointer on its
// arrow so that the grips appear, reads the grip's centre and only then presses there. The two
// event hooks count into fields of the fixture, which tells steps from releases, and the undo list
// shows how many groups the gestures left. Where hovering is not the subject, ShowGrips brings the
// grips up directly.
class ArrowGripTest : public MarkerTest {
 public:
  // The undo list is emptied after the setters, so a test counts only the groups its own gestures
  // leave. The two counters are not reset here: they add up over the drags of one test.
  TKvLabelWithArrowMarker* Make(double x = 3, double y = 3) {
    auto* m = Place<TKvLabelWithArrowMarker>(x, y);
    m->SetCaption(QStringLiteral("Peak"));
    m->SetCaptionBackColor(0xFFFFFFC0);
    m->SetBentLength(20);
    m->ParseCaption();
    undo->Clear();
    m->OnArrowEndMoving = [this](TKvMovable*) { ++moving; };
    m->OnArrowEndMoved = [this](TKvMovable*) { ++moved; };
    return m;
  }
  // A point on the arrow, half way, in client coordinates.
  QPoint OnArrow(const TKvLabelWithArrowMarker& m) const {
    // With the default deltas of 50 and -50 this is 25 pixels right of the point and 25 above it,
    // since client Y grows downwards.
    return QPoint(m.HotPoint().X + m.ArrowDeltaX() / 2, m.HotPoint().Y + m.ArrowDeltaY() / 2);
  }
  static QPoint Centre(const TKvArrowGrip& g) { return g.ChildBounds().center(); }
  // The order is arrow end, bend, caption box; the expected vectors in the tests rely on it.
  static std::vector<bool> Shown(const TKvLabelWithArrowMarker& m) {
    return {m.ArrowEndGrip()->ChildVisible(), m.BentLengthGrip()->ChildVisible(), m.CaptionGripItem()->ChildVisible()};
  }
  int moving = 0, moved = 0;
};

TEST_F(ArrowGripTest, HoverShowsTheGripsTheOptionsAllow) {
  using M = TKvLabelWithArrowMarker;
  struct Case {
    const char* name;
    bool hover;
    int options;
    std::vector<bool> shown;
  };
  // The options choose which grips may show, while HoverGrips switches hovering as a whole: the
  // second case allows every grip and still expects none.
  const Case cases[] = {{"all", true, M::AllOptions, {true, true, true}},
                        {"no hover grips", false, M::AllOptions, {false, false, false}},
                        {"arrow end only", true, M::Hotspot | M::ArrowEnd, {true, false, false}},
                        {"bend and caption", true, M::BentGrip | M::CaptionGrip, {false, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKvLabelWithArrowMarker* m = Make();
    m->HoverGrips = c.hover;
    m->DraggingOptions = c.options;
    EXPECT_EQ(Shown(*m), (std::vector<bool>{false, false, false}));
    MoveTo(OnArrow(*m));
    EXPECT_EQ(Shown(*m), c.shown);
    // Leaving the marker must hide the grips again, whichever of them were shown.
    MoveTo(QPoint(395, 295));  // away from everything
    EXPECT_EQ(Shown(*m), (std::vector<bool>{false, false, false}));
    // The next case places its marker at the same spot, so this one has to be gone before the
    // pointer returns there.
    delete m;
  }
}

TEST_F(ArrowGripTest, DraggingTheArrowEndMovesOnlyTheEnd) {
  TKvLabelWithArrowMarker* m = Make();
  const TPoint hot = m->HotPoint();
  MoveTo(OnArrow(*m));
  ASSERT_TRUE(m->ArrowEndGrip()->ChildVisible());
  const QPoint from = Centre(*m->ArrowEndGrip());
  // The press must land on the grip and not on the marker beneath it, because a drag of the marker
  // itself would move the point.
  ASSERT_EQ(graph->ChildAt(from.x(), from.y()), m->ArrowEndGrip());
  Drag(from, from + QPoint(20, 10));
  // The end follows the pointer one to one: 50 + 20 = 70 across and -50 + 10 = -40 down.
  EXPECT_EQ(m->ArrowDeltaX(), 70);
  EXPECT_EQ(m->ArrowDeltaY(), -40);
  EXPECT_EQ(m->HotPoint().X, hot.X);
  EXPECT_EQ(m->HotPoint().Y, hot.Y);
  EXPECT_DOUBLE_EQ(m->X(), 3);
  EXPECT_DOUBLE_EQ(m->Y(), 3);
  // The drag reports each step it handles to one hook and its single release to the other, hence
  // four against one.
  EXPECT_EQ(moving, 4);
  EXPECT_EQ(moved, 1);
  // The grip followed the end.
  EXPECT_EQ(Centre(*m->ArrowEndGrip()), from + QPoint(20, 10));
  // All the steps of the drag collapse into one group, so a single Undo returns to 50 and -50.
  ASSERT_EQ(undo->UndoList(), QStringList{QStringLiteral("Marker arrow hovered grip moved")});
  undo->Undo();
  EXPECT_EQ(m->ArrowDeltaX(), 50);
  EXPECT_EQ(m->ArrowDeltaY(), -50);
  EXPECT_DOUBLE_EQ(m->X(), 3);
}

TEST_F(ArrowGripTest, DraggingTheBendAndTheCaptionBox) {
  TKvLabelWithArrowMarker* m = Make();
  MoveTo(OnArrow(*m));
  const QPoint bend = Centre(*m->BentLengthGrip());
  ASSERT_EQ(graph->ChildAt(bend.x(), bend.y()), m->BentLengthGrip());
  Drag(bend, bend + QPoint(15, 4));
  // Only the horizontal part counts while the caption is not turned: 20 + 15 = 35, and the 4
  // pixels down are ignored.
  EXPECT_EQ(m->BentLength(), 35);
  // The caption box hangs off the end of the bend, so the longer bend has shifted it. Its centre
  // must be read after the first drag, with the grips shown again.
  MoveTo(OnArrow(*m));
  const QPoint box = Centre(*m->CaptionGripItem());
  ASSERT_EQ(graph->ChildAt(box.x(), box.y()), m->CaptionGripItem());
  Drag(box, box + QPoint(-6, 9));
  EXPECT_EQ(m->CaptionDeltaX(), -6);
  EXPECT_EQ(m->CaptionDeltaY(), 9);
  EXPECT_EQ(undo->UndoCount(), 2);
  EXPECT_EQ(moving, 0);  // only the arrow end reports its steps
  // Both releases arrive at the arrow end's hook, although neither drag touched the arrow end.
  EXPECT_EQ(moved, 2);
  // This one call takes back both groups, the caption drag as well as the older bend drag, as the
  // next two checks show.
  undo->Undo(1);
  EXPECT_EQ(m->BentLength(), 20);
  EXPECT_EQ(m->CaptionDeltaX(), 0);
}

// A bend dragged back past the arrow end is no bend, and stays none through a saved marker and through
// undo and redo of the drag.
TEST_F(ArrowGripTest, BendDraggedPastTheArrowEndStaysNone) {
  TKvLabelWithArrowMarker* m = Make();
  MoveTo(OnArrow(*m));
  const QPoint bend = Centre(*m->BentLengthGrip());
  // 20 - 35 gives -15, which the drag must turn into 0. SetBentLength stores an absolute value, so
  // passing -15 on to it would leave a bend of 15 instead.
  Drag(bend, bend + QPoint(-35, 0));
  EXPECT_EQ(m->BentLength(), 0);
  TIniDocument ini;
  m->WriteTo(ini, QStringLiteral("M"));
  TKvLabelWithArrowMarker read;
  read.ReadFrom(ini, QStringLiteral("M"));
  EXPECT_EQ(read.BentLength(), 0) << "read back";
  undo->Undo();
  EXPECT_EQ(m->BentLength(), 20);
  // Redo has to bring back the 0 the drag ended with, not a bend of 15 made from the raw -15.
  undo->Redo();
  EXPECT_EQ(m->BentLength(), 0) << "redone";
}

// The grips stay on the marker when its point moves: dragged by the arrow, or its control moved by its
// left and top.
TEST_F(ArrowGripTest, GripsFollowTheMarkerWhenItsPointMoves) {
  const struct {
    const char* name;
    std::function<void(ArrowGripTest&, TKvLabelWithArrowMarker&)> move;
  } cases[] = {
      {"dragged by the arrow",
       [](ArrowGripTest& t, TKvLabelWithArrowMarker& m) { t.Drag(t.OnArrow(m), t.OnArrow(m) + QPoint(30, 20)); }},
      {"left and top set", [](ArrowGripTest&, TKvLabelWithArrowMarker& m) {
         // The size stays the same, so this is a pure shift by the same 30 and 20 pixels as the
         // drag in the other case.
         m.SetBounds(m.Left() + 30, m.Top() + 20, m.Width(), m.Height());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TKvLabelWithArrowMarker* m = Make();
    MoveTo(OnArrow(*m));
    ASSERT_EQ(Shown(*m), (std::vector<bool>{true, true, true}));
    const TPoint hot = m->HotPoint();
    std::vector<QPoint> before;
    for (const TKvArrowGrip* g : {m->ArrowEndGrip(), m->BentLengthGrip(), m->CaptionGripItem()})
      before.push_back(g->ChildBounds().topLeft());
    c.move(*this, *m);
    QImage image(400, 300, QImage::Format_ARGB32);
    Render(image);
    // The loop variable is a reference into the array, so the pointer difference is the index of
    // the case; with a copy it would be meaningless.
    SaveForInspection(image, QStringLiteral("label-grips-after-move-%1").arg(&c - cases));
    ASSERT_EQ(m->HotPoint().X - hot.X, 30);
    ASSERT_EQ(m->HotPoint().Y - hot.Y, 20);
    // The index pairs each grip with its earlier corner, which works only while both loops list
    // the grips in the same order.
    int i = 0;
    for (const TKvArrowGrip* g : {m->ArrowEndGrip(), m->BentLengthGrip(), m->CaptionGripItem()})
      EXPECT_EQ(g->ChildBounds().topLeft() - before[size_t(i++)], QPoint(30, 20));
    delete m;
  }
}

TEST_F(ArrowGripTest, ReleaseWithoutDragAndGripsWithoutHotspot) {
  TKvLabelWithArrowMarker* m = Make();
  // Without the Hotspot flag the marker cannot be dragged by its point, but its grips must go on
  // working.
  m->DraggingOptions &= ~TKvLabelWithArrowMarker::Hotspot;
  MoveTo(OnArrow(*m));
  const QPoint end = Centre(*m->ArrowEndGrip());
  // A press and release without movement still counts as one finished move and leaves the arrow as
  // it was.
  QTest::mouseClick(View(), Qt::LeftButton, {}, end);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(m->ArrowDeltaX(), 50);
  // The click moved nothing, so the old centre is still valid here. Afterwards the grip sits 10
  // pixels further left, which is where the next press goes.
  Drag(end, end + QPoint(-10, 0));
  EXPECT_EQ(m->ArrowDeltaX(), 40);
  // A press with other keys starts no grip drag.
  Press(end + QPoint(-10, 0), Qt::ShiftModifier);
  QTest::mouseMove(View(), end + QPoint(10, 0));
  Release(end + QPoint(10, 0), Qt::ShiftModifier);
  EXPECT_EQ(m->ArrowDeltaX(), 40);
}

// The grips' published cursors show while the pointer is over each grip; the marker's own hand over the
// arrow.
TEST_F(ArrowGripTest, EachGripShowsItsPublishedCursor) {
  TKvLabelWithArrowMarker* m = Make();
  EXPECT_EQ(m->ArrowEndGripCursor(), crSizeAll);
  EXPECT_EQ(m->BentLengthGripCursor(), crHSplit);
  EXPECT_EQ(m->CaptionGripCursor(), crSizeAll);
  // setProperty returns true only for a declared property that accepts the value, so these lines
  // also prove that the cursors are published under these names.
  ASSERT_TRUE(m->setProperty("ArrowEndGripCursor", int(crHandPoint)));
  ASSERT_TRUE(m->setProperty("BentLengthGripCursor", int(crSizeWE)));
  ASSERT_TRUE(m->setProperty("CaptionGripCursor", int(crCross)));
  MoveTo(OnArrow(*m));
  ASSERT_EQ(Shown(*m), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(View()->cursor().shape(), Qt::PointingHandCursor) << "the marker's own";
  const struct {
    const char* name;
    const TKvArrowGrip* grip;
    Qt::CursorShape shape;
  } cases[] = {
      {"arrow end", m->ArrowEndGrip(), Qt::PointingHandCursor},
      {"bend", m->BentLengthGrip(), Qt::SizeHorCursor},
      {"caption", m->CaptionGripItem(), Qt::CrossCursor},
  };
  for (const auto& c : cases) {
    MoveTo(OnArrow(*m));  // the grips stay shown
    MoveTo(Centre(*c.grip));
    EXPECT_EQ(View()->cursor().shape(), c.shape) << c.name;
  }
}

// A marker owned by the graph it stands on goes with the graph; its grips never ask the half-freed graph.
TEST_F(ArrowGripTest, MarkerOwnedByItsGraphGoesWithIt) {
  auto* m = new TKvLabelWithArrowMarker(graph);
  m->SetName(QStringLiteral("Owned"));
  m->SetGraph(graph);
  m->SetXAxis(X());
  m->SetYAxis(Y());
  m->SetCaption(QStringLiteral("Peak"));
  // No pointer is involved: the grips are shown directly, so they exist and are visible when the
  // graph is destroyed.
  m->ShowGrips();
  Settle();
  // A QPointer turns null when its object is destroyed, so both can be asked after the delete
  // without touching freed memory.
  const QPointer<TKvLabelWithArrowMarker> marker(m);
  const QPointer<TKvArrowGrip> grip(m->CaptionGripItem());
  delete graph;
  // The fixture's pointer is cleared so that nothing later reaches the deleted graph through it.
  graph = nullptr;
  EXPECT_FALSE(marker);
  EXPECT_FALSE(grip);
}

TEST_F(ArrowGripTest, TurningTheCaptionTurnsTheBendGripsCursor) {
  TKvLabelWithArrowMarker* m = Make();
  EXPECT_EQ(m->BentLengthGrip()->ChildCursor(), Qt::SplitHCursor);
  m->SetCaptionVertical(true);
  EXPECT_EQ(m->BentLengthGrip()->ChildCursor(), Qt::SplitVCursor);
  // With a turned caption the bend runs up or down, so its grip becomes a flat bar lying across
  // it.
  EXPECT_EQ(m->BentLengthGrip()->ChildBounds().size(), QSize(18, 4));
  m->SetCaptionVertical(false);
  EXPECT_EQ(m->BentLengthGrip()->ChildCursor(), Qt::SplitHCursor);
}

TEST_F(ArrowGripTest, PictureWithGripsShown) {
  TKvLabelWithArrowMarker* a = Make(1, 1.5);
  auto* b = Place<TKvLabelWithArrowMarker>(9, 9, QStringLiteral("M2"));
  b->SetCaption(QStringLiteral("Second"));
  // The second arrow points down and left and the third up and left with a turned caption, so the
  // picture covers three quadrants.
  b->SetArrowDeltaX(-40);
  b->SetArrowDeltaY(30);
  b->SetCaptionBackColor(0xFFC0E0FF);
  b->SetBentLength(25);
  auto* c = Place<TKvLabelWithArrowMarker>(9, 1, QStringLiteral("M3"));
  c->SetCaption(QStringLiteral("Turned"));
  c->SetArrowDeltaX(-30);
  c->SetArrowDeltaY(-40);
  c->SetCaptionVertical(true);
  c->SetBentLength(15);
  c->SetCaptionBackColor(0xFFE0FFE0);
  for (TKvLabelWithArrowMarker* m : {a, b, c}) {
    m->ParseCaption();
    m->ShowGrips();
  }
  QImage image(400, 300, QImage::Format_ARGB32);
  Render(image);
  SaveForInspection(image, QStringLiteral("label-with-arrow-grips"));
  // The knob on each arrow end.
  for (TKvLabelWithArrowMarker* m : {a, b, c}) {
    // The red channel must lie between 162 and 222, which a plain white background at 255 would
    // miss.
    const QColor knob = image.pixelColor(Centre(*m->ArrowEndGrip()));
    EXPECT_NEAR(knob.red(), 0xC0, 30) << m->Name().toStdString();
  }
}

}  // namespace
}  // namespace tyrne::test
