// The label-with-arrow marker: its angle and length both ways, the bend, where the caption box goes and
// how its text is aligned, the hit test through the graph's window, and its pixels.
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <functional>

#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvFont.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "tests/graph_markers/MarkerFixture.h"

namespace tyrne::test {
namespace {

using A = TKvContentAlignment;

// Checks the geometry, undo, hit test and painting of a label-with-arrow marker standing on a real
// graph. The arrow is held as two pixel deltas from the marker's point; the tests set these, or an
// angle or length that is turned into them, and compare the outcome. Box, bend and anchor are in
// the marker's own coordinates, with HotDelta as the point, so Client or a shift by Left and Top
// is needed before clicking or reading pixels. After changing the layout, tests call
// UpdatePosition or ParseCaption, or paint, before they measure.
class LabelWithArrowTest : public MarkerTest {
 public:
  // A fixed font and size keep the caption box from depending on the default font. An empty
  // caption argument leaves the marker's own caption in place, and clearing the undo list hides
  // the setup from the tests that count groups.
  TKvLabelWithArrowMarker* Make(double x, double y, const QString& caption = QString(),
                                const QString& name = QStringLiteral("M1")) {
    auto* m = Place<TKvLabelWithArrowMarker>(x, y, name);
    if (!caption.isEmpty()) m->SetCaption(caption);
    m->Font()->SetName(QStringLiteral("Liberation Sans"));
    m->Font()->SetSize(10);
    m->ParseCaption();
    undo->Clear();
    return m;
  }
  QPoint Hot(const TKvMovable& m) const { return QPoint(m.HotPoint().X, m.HotPoint().Y); }
  // A point of the marker in the graph's client coordinates.
  QPoint Client(const TKvMovable& m, QPoint local) const { return local + QPoint(m.Left(), m.Top()); }
  // Every call paints the window anew, so a test can change a setting and compare two pictures;
  // only named pictures are saved.
  QImage Picture(const QString& name = QString()) {
    QImage image(400, 300, QImage::Format_ARGB32);
    Render(image);
    if (!name.isEmpty()) SaveForInspection(image, name);
    return image;
  }
};

TEST_F(LabelWithArrowTest, DefaultArrowPointsUpAndRight) {
  TKvLabelWithArrowMarker* m = Make(5, 5);
  EXPECT_EQ(m->ArrowDeltaX(), 50);
  EXPECT_EQ(m->ArrowDeltaY(), -50);
  // Angles run counterclockwise from the right although client Y grows downwards, so 50 and -50
  // give 45 degrees.
  EXPECT_FLOAT_EQ(m->ArrowAngle(), 45);
  EXPECT_NEAR(m->ArrowLength(), 70.7107, 1e-3);
  EXPECT_TRUE(m->CaptionVisible());
  EXPECT_EQ(m->DraggingOptions, TKvLabelWithArrowMarker::AllOptions);
  EXPECT_EQ(Hot(*m), At(5, 5));
}

TEST_F(LabelWithArrowTest, AngleAndLengthFromTheDeltas) {
  struct Case {
    int dx, dy;
    float angle, length;
  };
  // Angles are reported from 0 up to 360: deltas of 30 and 30 point down and right, which is 315
  // and not -45. An arrow without length has no direction and reads as 270.
  const Case cases[] = {{0, 0, 270, 0},   {0, -30, 90, 30},   {0, 30, 270, 30},    {40, 0, 0, 40},
                        {-40, 0, 180, 40}, {30, 30, 315, 42.4264f}, {-30, -30, 135, 42.4264f}, {-30, 30, 225, 42.4264f}};
  TKvLabelWithArrowMarker* m = Make(5, 5);
  for (const Case& c : cases) {
    m->SetArrowDeltaX(c.dx);
    m->SetArrowDeltaY(c.dy);
    EXPECT_NEAR(m->ArrowAngle(), c.angle, 1e-4) << c.dx << "," << c.dy;
    EXPECT_NEAR(m->ArrowLength(), c.length, 1e-3) << c.dx << "," << c.dy;
  }
}

TEST_F(LabelWithArrowTest, SettingAngleOrLengthSetsTheDeltas) {
  struct Case {
    float angle;
    int dx, dy;
  };
  // Length 40 throughout.
  const Case cases[] = {{90, 0, -40}, {450, 0, -40}, {-90, 0, 40}, {180, -40, 0}, {720, 40, 0}, {-450, 0, 40}};
  // Angles outside one turn wrap around: 450 acts as 90 and gives 0 and -40, while -450 acts as
  // 270 and gives 0 and 40.
  for (const Case& c : cases) {
    TKvLabelWithArrowMarker* m = Make(5, 5);
    m->SetArrowDeltaX(40);
    m->SetArrowDeltaY(0);
    m->SetArrowAngle(c.angle);
    EXPECT_EQ(m->ArrowDeltaX(), c.dx) << c.angle;
    EXPECT_EQ(m->ArrowDeltaY(), c.dy) << c.angle;
    delete m;
  }
  TKvLabelWithArrowMarker* m = Make(5, 5);
  // The sign of a length is dropped and the arrow keeps its direction: 20 at 45 degrees is 14.14
  // each way, rounded to 14 and -14. Keeping the sign would have flipped it to -14 and 14.
  m->SetArrowLength(-20);
  EXPECT_EQ(m->ArrowDeltaX(), 14);
  EXPECT_EQ(m->ArrowDeltaY(), -14);
  // Values that are not finite leave the deltas alone; rounding them to pixels would have no
  // meaning.
  m->SetArrowAngle(std::numeric_limits<float>::infinity());
  m->SetArrowLength(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(m->ArrowDeltaX(), 14);
  EXPECT_EQ(m->ArrowDeltaY(), -14);
  // Each of the three calls leaves its entry, including the two that changed no delta.
  EXPECT_EQ(undo->UndoList(), (QStringList{"Marker length of arrow", "Marker arrow angle", "Marker length of arrow"}));
}

// Undo puts back the arrow as it was, whatever the angle or length set took from it; redo the set one.
TEST_F(LabelWithArrowTest, UndoOfAngleOrLengthRestoresTheArrow) {
  struct Case {
    const char* name;
    std::function<void(TKvLabelWithArrowMarker&)> change;
    int dx, dy;  // after the change
  };
  // The arrow starts at 37 and -61, which is about 71.34 long at 58.8 degrees. Length 2 gives 1.04
  // and -1.71, rounded to 1 and -2; angle 200 gives -67.04 and 24.4, rounded to -67 and 24.
  const Case cases[] = {
      {"length 0", [](TKvLabelWithArrowMarker& m) { m.SetArrowLength(0); }, 0, 0},
      {"length 2", [](TKvLabelWithArrowMarker& m) { m.SetArrowLength(2); }, 1, -2},
      {"angle 200", [](TKvLabelWithArrowMarker& m) { m.SetArrowAngle(200); }, -67, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKvLabelWithArrowMarker* m = Make(5, 5);
    m->SetArrowDeltaX(37);
    m->SetArrowDeltaY(-61);
    // Drops whatever the two setters recorded, so that the count below is the change alone.
    undo->Clear();
    c.change(*m);
    EXPECT_EQ(std::pair(m->ArrowDeltaX(), m->ArrowDeltaY()), std::pair(c.dx, c.dy));
    ASSERT_EQ(undo->UndoCount(), 1);
    // Undo must restore the deltas themselves. Setting the old length on the rounded arrow of 1
    // and -2 would give about 32 and -64, and an arrow of length 0 has lost its direction
    // altogether.
    undo->Undo();
    EXPECT_EQ(std::pair(m->ArrowDeltaX(), m->ArrowDeltaY()), std::pair(37, -61)) << "undone";
    undo->Redo();
    EXPECT_EQ(std::pair(m->ArrowDeltaX(), m->ArrowDeltaY()), std::pair(c.dx, c.dy)) << "redone";
    delete m;
  }
}

TEST_F(LabelWithArrowTest, BentLengthIsStoredAsItsAbsoluteValue) {
  TKvLabelWithArrowMarker* m = Make(5, 5);
  m->SetBentLength(-30);
  EXPECT_EQ(m->BentLength(), 30);
  // The stored value is already 30, so this call changes nothing and must not add a second entry.
  m->SetBentLength(30);
  EXPECT_EQ(undo->UndoList(), QStringList{QStringLiteral("Marker arrow bent length")});
}

TEST_F(LabelWithArrowTest, CaptionBoxHangsOffTheAnchorByQuadrant) {
  struct Case {
    int dx, dy;
    bool vertical;
    A alignment;
    bool boxLeft, boxUp;
  };
  // For upright text the alignment names the corner of the box that touches the anchor: an arrow
  // up and right has its box above and to the right, held at the bottom left. Turned text keeps
  // the same box sides, but its alignment is a quarter turn round.
  const Case cases[] = {
      {40, -30, false, A::BottomLeft, false, true},  {-40, -30, false, A::BottomRight, true, true},
      {-40, 30, false, A::TopRight, true, false},    {40, 30, false, A::TopLeft, false, false},
      {40, -30, true, A::TopLeft, false, true},      {-40, -30, true, A::BottomLeft, true, true},
      {-40, 30, true, A::BottomRight, true, false},  {40, 30, true, A::TopRight, false, false},
  };
  for (const Case& c : cases) {
    TKvLabelWithArrowMarker* m = Make(5, 5, QStringLiteral("Peak"));
    m->SetCaptionVertical(c.vertical);
    m->SetArrowDeltaX(c.dx);
    m->SetArrowDeltaY(c.dy);
    m->SetBentLength(10);
    // Lays the marker out again, so that the box, the anchor and the control's size belong to the
    // values just set.
    m->UpdatePosition();
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << (c.vertical ? " vertical" : ""));
    EXPECT_EQ(m->CaptionRec().Alignment, c.alignment);
    const QRect box = m->CaptionRect();
    const TGPPointF anchor = m->Anchor();
    // Left plus width is the true right edge, as QRect::right() is one pixel less. The tolerance
    // of 1 covers the whole-pixel box against the fractional anchor.
    EXPECT_NEAR(c.boxLeft ? box.left() + box.width() : box.left(), anchor.X, 1);
    EXPECT_NEAR(c.boxUp ? box.top() + box.height() : box.top(), anchor.Y, 1);
    // The bend runs away from the point.
    const TPoint h = m->HotDelta();
    // A turned caption bends along Y and an upright one along X. With deltas of -40 and -30 and a
    // bend of 10, the upright anchor is 50 left of the point and the turned one 40 above it.
    if (c.vertical) EXPECT_FLOAT_EQ(anchor.Y, float(h.Y + c.dy + (c.dy > 0 ? 10 : -10)));
    else EXPECT_FLOAT_EQ(anchor.X, float(h.X + c.dx + (c.dx < 0 ? -10 : 10)));
    // Everything inside the control.
    EXPECT_GE(box.left(), 0);
    EXPECT_GE(box.top(), 0);
    EXPECT_LE(box.left() + box.width(), m->Width());
    EXPECT_LE(box.top() + box.height(), m->Height());
    delete m;
  }
}

TEST_F(LabelWithArrowTest, OnlyArrowBendAndCaptionBoxAreHit) {
  TKvLabelWithArrowMarker* m = Make(3, 3, QStringLiteral("Peak"));
  m->SetBentLength(20);
  m->UpdatePosition();
  int clicks = 0;
  m->OnClick = [&](TKvMovable*) { ++clicks; };
  // A press the marker does not take must reach the graph behind it, so for each spot exactly one
  // of the two sees the left click.
  QSignalSpy graphPresses(graph, &TKvCustomGraph::OnMouseDown);
  const TPoint h = m->HotDelta();
  const QRect box = m->CaptionRect();
  const TGPRectF bend = m->BentRect();
  struct Case {
    const char* name;
    QPoint local;
    bool hit;
  };
  const Case cases[] = {
      {"middle of the arrow", QPoint(h.X + 25, h.Y - 25), true},
      {"the point", QPoint(h.X, h.Y), true},
      {"on the bend", QPoint(int(bend.X + bend.Width / 2), int(bend.Y + bend.Height / 2)), true},
      {"inside the caption box", box.center(), true},
      {"empty corner above the point", QPoint(1, 1), false},
      {"empty corner right of the point", QPoint(m->Width() - 2, m->Height() - 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The spot has to lie within the control's rectangle; otherwise a miss would say nothing about
    // the marker's own hit test.
    ASSERT_TRUE(QRect(0, 0, m->Width(), m->Height()).contains(c.local));
    EXPECT_EQ(m->ChildHitTest(c.local.x(), c.local.y()), c.hit);
    clicks = 0;
    graphPresses.clear();
    QTest::mouseClick(View(), Qt::LeftButton, {}, Client(*m, c.local));
    EXPECT_EQ(clicks, c.hit ? 1 : 0);
    EXPECT_EQ(graphPresses.size(), c.hit ? 0 : 1);
    // The right button opens menus and clicks nothing.
    clicks = 0;
    QTest::mouseClick(View(), Qt::RightButton, {}, Client(*m, c.local));
    EXPECT_EQ(clicks, 0);
  }
}

TEST_F(LabelWithArrowTest, WithoutHotspotTheMarkerDoesNotMove) {
  TKvLabelWithArrowMarker* m = Make(5, 5);
  m->DraggingOptions &= ~TKvLabelWithArrowMarker::Hotspot;
  const QPoint from = Hot(*m);
  Drag(from, from + QPoint(30, 30));
  EXPECT_DOUBLE_EQ(m->X(), 5);
  EXPECT_EQ(undo->UndoCount(), 0);
  m->DraggingOptions = TKvLabelWithArrowMarker::AllOptions;
  // The first drag moved nothing, so the same starting point still lies on the marker.
  Drag(from, from + QPoint(30, 30));
  EXPECT_NE(m->X(), 5);
  EXPECT_EQ(Hot(*m), from + QPoint(30, 30));
}

TEST_F(LabelWithArrowTest, ArrowHeadSitsOnThePointAndTheBoxIsFilled) {
  TKvLabelWithArrowMarker* m = Make(5, 5, QStringLiteral("Peak"));
  m->SetForeColor(0xFFFF0000);
  m->Arrow()->SetColor(0xFFFF0000);
  m->Arrow()->SetWidth(2);
  m->SetCaptionBackColor(0xFF0000FF);
  m->ParseCaption();
  const QImage image = Picture(QStringLiteral("label-with-arrow-pixels"));
  const QPoint p = At(5, 5);
  // The limits are loose because antialiasing mixes the red line with the white background.
  const auto reddish = [&](QPoint q) {
    const QColor c = image.pixelColor(q);
    return c.red() > 150 && c.green() < 120 && c.blue() < 120;
  };
  // The head: its tip at the point, its barbs a few pixels back along the arrow.
  EXPECT_TRUE(reddish(p + QPoint(1, -1)));
  EXPECT_TRUE(reddish(p + QPoint(4, -4)));
  EXPECT_TRUE(reddish(p + QPoint(25, -25)));   // the line
  EXPECT_FALSE(reddish(p + QPoint(-4, 4)));     // nothing behind the point
  EXPECT_FALSE(reddish(p + QPoint(25, 0)));
  const QRect box = m->CaptionRect().translated(m->Left(), m->Top());
  // Two pixels in from the corner is inside the fill but clear of the caption text.
  const QColor inside = image.pixelColor(box.left() + 2, box.top() + 2);
  EXPECT_GT(inside.blue(), 200);
  EXPECT_LT(inside.red(), 60);
  // Three pixels outside the same corner must still be background, so the fill does not spill over
  // the box.
  EXPECT_EQ(image.pixelColor(box.left() - 3, box.top() - 3), QColor(Qt::white));
}

TEST_F(LabelWithArrowTest, ClipToDataCutsTheArrowAtTheDataArea) {
  TKvLabelWithArrowMarker* m = Make(9.8, 9.8);
  m->Arrow()->SetColor(0xFFFF0000);
  m->SetArrowDeltaY(-60);
  m->SetArrowDeltaX(0);
  const TGPRectF area = graph->DrawingArea();
  // Five pixels above the data area, on the line of an arrow that points straight up.
  const QPoint above(Hot(*m).x(), int(area.Y) - 5);
  // More than 5 pixels between the two means that the point itself lies below the area's top edge,
  // so only the arrow crosses it.
  ASSERT_GT(Hot(*m).y() - above.y(), 5);
  // Green tells the two apart: the white background has it in full and the red arrow has none.
  EXPECT_GT(Picture().pixelColor(above).green(), 200);  // cut off
  m->SetClipToData(false);
  EXPECT_LT(Picture().pixelColor(above).green(), 100);
}

TEST_F(LabelWithArrowTest, ThreeMarkersInDifferentQuadrants) {
  TKvLabelWithArrowMarker* a = Make(1, 1.5, QStringLiteral("First peak"), QStringLiteral("MA"));
  a->SetCaptionBackColor(0xFFFFFFC0);
  a->CaptionBackFrame()->SetVisible(true);
  a->SetBentLength(20);
  TKvLabelWithArrowMarker* b = Make(9, 9, QStringLiteral("Second"), QStringLiteral("MB"));
  // The markers near the right edge point left, so their caption boxes have room inside the
  // window.
  b->SetArrowDeltaX(-40);
  b->SetArrowDeltaY(30);
  b->SetCaptionBackColor(0xFFC0E0FF);
  b->SetCaptionBackShadow(true);
  TKvLabelWithArrowMarker* c = Make(9, 3, QStringLiteral("Turned"), QStringLiteral("MC"));
  c->SetArrowDeltaX(-30);
  c->SetArrowDeltaY(-40);
  c->SetCaptionVertical(true);
  c->SetBentLength(15);
  for (TKvLabelWithArrowMarker* m : {a, b, c}) m->ParseCaption();
  const QImage image = Picture(QStringLiteral("label-with-arrow-three"));
  for (TKvLabelWithArrowMarker* m : {a, b, c}) {
    const QRect box = m->CaptionRect().translated(m->Left(), m->Top());
    EXPECT_TRUE(QRect(0, 0, 400, 300).contains(box)) << m->Name().toStdString();
  }
}

// A marker the graph owns goes with it, grips and all, while the graph can still answer them.
TEST_F(LabelWithArrowTest, AMarkerOwnedByItsGraphIsFreedWithIt) {
  // The graph is passed as the owner here, so deleting it is what must free the marker.
  auto* m = new TKvLabelWithArrowMarker(graph);
  m->SetName(QStringLiteral("OWN"));
  m->SetGraph(graph);
  m->SetXAxis(X());
  m->SetYAxis(Y());
  m->UpdatePosition();
  m->ShowGrips();
  // Becomes null when the marker is destroyed, which is the only way to ask about it after the
  // delete.
  QPointer<TKvLabelWithArrowMarker> held(m);
  delete graph;
  graph = nullptr;
  EXPECT_TRUE(held.isNull());
}

}  // namespace
}  // namespace tyrne::test
