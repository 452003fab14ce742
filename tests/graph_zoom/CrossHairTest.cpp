#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QPainter>

#include "base/IniDocument.h"
#include "graph/control/KvGraphClasses.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvStream.h"
#include "graph/series/KvCrossHair.h"
#include "tests/graph_zoom/ZoomFixture.h"

namespace tyrne::test {
namespace {

using Q = TKvCrossHair::TKvXHairCaptionPosition;

class CrossHairTest : public ZoomTest {
 public:
  TKvCrossHair* Place(double x, double y) {
    auto* c = new TKvCrossHair(form.get());
    c->SetName(QStringLiteral("C1"));
    c->SetGraph(graph);
    c->SetXAxis(X());
    c->SetYAxis(Y());
    c->SetX(x);
    c->SetY(y);
    graph->Calculate();
    Settle();
    return c;
  }
};

TEST_F(CrossHairTest, HelpersAreNamedOwnedAndFollowThePoint) {
  TKvCrossHair* c = Place(3, 4);
  EXPECT_EQ(c->HorizontalMarker()->Name(), QStringLiteral("HorizontalMarker"));
  EXPECT_EQ(c->VerticalMarker()->Name(), QStringLiteral("VertikalMarker"));
  EXPECT_EQ(c->HorizontalMarker()->Owner(), c);
  EXPECT_DOUBLE_EQ(c->VerticalMarker()->X(), 3);
  EXPECT_DOUBLE_EQ(c->HorizontalMarker()->Y(), 4);
  c->SetX(6.5);
  EXPECT_DOUBLE_EQ(c->VerticalMarker()->X(), 6.5);
  EXPECT_EQ(c->VerticalMarker()->HotPoint().X, c->HotPoint().X);
  // Only the cross hair is a marker of the graph's lists; its helpers go with it.
  EXPECT_EQ(graph->Markers(), QList<TComponent*>{c});
}

TEST_F(CrossHairTest, WithoutCaptionASquareAroundThePoint) {
  TKvCrossHair* c = Place(5, 5);
  c->SetCaptionVisible(false);
  c->Line()->SetWidth(4);
  c->UpdatePosition();
  const int t = 2;
  EXPECT_EQ(c->Width(), 2 * (t + 6) + 1);
  EXPECT_EQ(c->Height(), 2 * (t + 6) + 1);
  EXPECT_EQ(c->HotDelta().X, t + 6);
  EXPECT_EQ(c->HotPoint().X, c->Left() + t + 6);
}

TEST_F(CrossHairTest, CaptionInEachQuadrant) {
  TKvCrossHair* c = Place(5, 5);
  c->SetCaption(QStringLiteral("Point"));
  const struct {
    Q quadrant;
    bool right, below;
  } cases[] = {{Q::RightTop, true, false}, {Q::RightBottom, true, true}, {Q::LeftBottom, false, true},
               {Q::LeftTop, false, false}};
  for (const auto& k : cases) {
    c->SetCaptionPosition(k.quadrant);
    c->SetCaptionDeltaX(3);
    c->SetCaptionDeltaY(2);
    const QRect b = c->CaptionRect();
    const TPoint h = c->HotDelta();
    if (k.right) EXPECT_EQ(b.left(), h.X + 3) << int(k.quadrant);
    else EXPECT_EQ(b.left() + b.width(), h.X - 3) << int(k.quadrant);
    if (k.below) EXPECT_EQ(b.top(), h.Y + 2) << int(k.quadrant);
    else EXPECT_EQ(b.top() + b.height(), h.Y - 2) << int(k.quadrant);
  }
}

TEST_F(CrossHairTest, DragMovesBothHelpers) {
  TKvCrossHair* c = Place(5, 5);
  c->SetCaptionVisible(false);
  c->UpdatePosition();
  const QPoint at(c->HotPoint().X, c->HotPoint().Y);
  const int left = c->Left(), lineX = c->VerticalMarker()->HotPoint().X;
  // The moving event hears of the new point before the cross hair's square moves.
  int moving = 0;
  c->OnMarkerMoving = [&](TKvMovable* sender) {
    ++moving;
    EXPECT_EQ(sender, c);
    EXPECT_NEAR(c->X(), X()->WorldToNumber(float(at.x() + 40)), 1e-9);
    EXPECT_EQ(c->Left(), left);
  };
  QTest::mousePress(View(), Qt::LeftButton, {}, at);
  QTest::mouseMove(View(), at + QPoint(40, -30));
  QTest::mouseRelease(View(), Qt::LeftButton, {}, at + QPoint(40, -30));
  EXPECT_EQ(moving, 1);
  EXPECT_EQ(c->HotPoint().X, at.x() + 40);
  EXPECT_EQ(c->Left(), left + 40);
  EXPECT_EQ(c->VerticalMarker()->HotPoint().X, lineX + 40);
  EXPECT_DOUBLE_EQ(c->VerticalMarker()->X(), c->X());
  EXPECT_DOUBLE_EQ(c->HorizontalMarker()->Y(), c->Y());
  EXPECT_GT(c->Y(), 5);
}

// Dragging one line moves the cross hair along that line's direction only; the line's own moving event
// (free for the user) comes after the cross hair followed, then the cross hair's with the line as sender.
TEST_F(CrossHairTest, DraggingALineMovesTheCrossHairAlongIt) {
  TKvCrossHair* c = Place(5, 5);
  c->SetCaptionVisible(false);
  c->UpdatePosition();
  const QPoint hot(c->HotPoint().X, c->HotPoint().Y);
  QStringList events;
  c->HorizontalMarker()->OnMarkerMoving = [&](TKvMovable* s) {
    events << QStringLiteral("line %1").arg(s == c->HorizontalMarker());
    EXPECT_DOUBLE_EQ(c->Y(), c->HorizontalMarker()->Y()) << "the cross hair has followed";
  };
  c->OnMarkerMoving = [&](TKvMovable* s) { events << QStringLiteral("cross hair, sender line %1").arg(s == c->HorizontalMarker()); };
  const QPoint on = hot + QPoint(120, 0);  // on the horizontal line, away from the crossing
  QTest::mousePress(View(), Qt::LeftButton, {}, on);
  QTest::mouseMove(View(), on + QPoint(30, 40));
  QTest::mouseRelease(View(), Qt::LeftButton, {}, on + QPoint(30, 40));
  EXPECT_EQ(events, (QStringList{QStringLiteral("line 1"), QStringLiteral("cross hair, sender line 1")}));
  EXPECT_NEAR(c->Y(), Y()->WorldToNumber(float(hot.y() + 40)), 1e-9);
  EXPECT_DOUBLE_EQ(c->X(), 5) << "a horizontal line moves up and down only";
  EXPECT_EQ(c->HotPoint().Y, hot.y() + 40);
  EXPECT_EQ(c->VerticalMarker()->HotPoint().X, hot.x());
}

// A drag of the crossing or of one of its lines is one undo step, whatever the number of moves, and
// undoing it puts the cross hair and both lines back together.
TEST_F(CrossHairTest, ADragIsOneUndoStepForTheCrossHairAndItsLines) {
  const struct {
    const char* name;
    QPoint from;  // relative to the crossing
    QPoint by;
  } cases[] = {
      {"crossing", {0, 0}, {40, -28}},
      {"horizontal line", {120, 0}, {25, 36}},
      {"vertical line", {0, 90}, {-32, 20}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TKvCrossHair* c = Place(5, 5);
    c->SetCaptionVisible(false);
    c->UpdatePosition();
    undo->Clear();
    const TPoint hot = c->HotPoint();
    const QPoint from = QPoint(hot.X, hot.Y) + k.from;
    QTest::mousePress(View(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(View(), from + k.by * i / 4);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, from + k.by);
    ASSERT_NE(c->HotPoint().X - hot.X + c->HotPoint().Y - hot.Y, 0) << "the drag moved it";
    EXPECT_EQ(undo->UndoList(), QStringList{QStringLiteral("Marker move")});
    undo->Undo();
    EXPECT_DOUBLE_EQ(c->X(), 5);
    EXPECT_DOUBLE_EQ(c->Y(), 5);
    EXPECT_DOUBLE_EQ(c->VerticalMarker()->X(), 5);
    EXPECT_DOUBLE_EQ(c->HorizontalMarker()->Y(), 5);
    EXPECT_EQ(c->VerticalMarker()->HotPoint().X, hot.X);
    EXPECT_EQ(c->HorizontalMarker()->HotPoint().Y, hot.Y);
    delete c;
  }
}

// The crossing belongs to the cross hair above its lines, also after it was hidden and shown again.
TEST_F(CrossHairTest, CrossingStaysAboveTheLines) {
  TKvCrossHair* c = Place(5, 5);
  c->SetCaptionVisible(false);
  c->UpdatePosition();
  const TPoint hot = c->HotPoint();
  EXPECT_EQ(graph->ChildAt(hot.X, hot.Y), c);
  c->SetVisible(false);
  EXPECT_EQ(graph->ChildAt(hot.X, hot.Y), nullptr);
  EXPECT_FALSE(c->HorizontalMarker()->Visible());
  c->SetVisible(true);
  EXPECT_TRUE(c->VerticalMarker()->Visible());
  EXPECT_EQ(graph->ChildAt(hot.X, hot.Y), c);
}

// The published cursors of the two lines show while the pointer is over each line; the cross hair's own
// over its square.
TEST_F(CrossHairTest, EachLineShowsItsCursor) {
  TKvCrossHair* c = Place(5, 5);
  c->SetCaptionVisible(false);
  c->UpdatePosition();
  EXPECT_EQ(c->HorizontalCursor(), crSizeNS);
  EXPECT_EQ(c->VerticalCursor(), crSizeWE);
  ASSERT_TRUE(c->setProperty("HorizontalCursor", int(crHandPoint)));
  ASSERT_TRUE(c->setProperty("VerticalCursor", int(crHSplit)));
  const QPoint hot(c->HotPoint().X, c->HotPoint().Y);
  const struct {
    const char* name;
    QPoint at;
    Qt::CursorShape shape;
  } cases[] = {
      {"horizontal line", hot + QPoint(100, 0), Qt::PointingHandCursor},
      {"vertical line", hot + QPoint(0, 80), Qt::SplitHCursor},
      {"crossing", hot, Qt::SizeAllCursor},
      {"data area beside the lines", hot + QPoint(100, 80), Qt::CrossCursor},
  };
  for (const auto& k : cases) {
    QTest::mouseMove(View(), k.at);
    EXPECT_EQ(View()->cursor().shape(), k.shape) << k.name;
  }
}

TEST_F(CrossHairTest, FormsReadBackWhatTheyWrote) {
  TKvCrossHair* c = Place(2.5, 7.25);
  c->SetCaption(QStringLiteral("P"));
  c->SetCaptionPosition(Q::LeftBottom);
  c->HorizontalMarker()->SetCaption(QStringLiteral("h"));
  c->VerticalMarker()->SetCaption(QStringLiteral("v"));
  ReadBackEachForm(*c, [&](TKvMovable& read, const char* kind) {
    auto& m2 = static_cast<TKvCrossHair&>(read);
    EXPECT_EQ(m2.XAxis(), X()) << kind;
    EXPECT_DOUBLE_EQ(m2.X(), 2.5) << kind;
    EXPECT_DOUBLE_EQ(m2.Y(), 7.25) << kind;
    EXPECT_EQ(m2.CaptionPosition(), Q::LeftBottom) << kind;
    EXPECT_EQ(m2.HorizontalMarker()->Caption(), QStringLiteral("h")) << kind;
    EXPECT_EQ(m2.VerticalMarker()->Caption(), QStringLiteral("v")) << kind;
    EXPECT_DOUBLE_EQ(m2.VerticalMarker()->X(), 2.5) << kind;
  });
}

// The cross hair's quadrant is not part of the base record: it opens the cross hair's own part of the
// stream form, right before the X axis path, and stands before "XAxis" in the INI form.
TEST_F(CrossHairTest, TheQuadrantOpensTheCrossHairsOwnPart) {
  TKvCrossHair* c = Place(2.5, 7.25);
  c->SetCaption(QStringLiteral("abc"));
  c->SetCaptionPosition(Q::LeftTop);
  QByteArray bytes;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    c->WriteTo(out);
  }
  // The X axis path as the stream writes it, length first.
  QByteArray path;
  {
    QBuffer out(&path);
    out.open(QIODevice::WriteOnly);
    TKvStreamWriter(out).WriteString(ComponentFullName(X()));
  }
  const qsizetype at = bytes.indexOf(path);
  ASSERT_GT(at, 0);
  EXPECT_EQ(int(quint8(bytes[at - 1])), int(Q::LeftTop));
  TIniDocument ini;
  c->WriteTo(ini, QStringLiteral("C"));
  const QStringList keys = ini.ReadSection(QStringLiteral("C"));
  const qsizetype position = keys.indexOf(QStringLiteral("Caption.Position"));
  ASSERT_GE(position, 0);
  EXPECT_EQ(keys.value(position + 1), QStringLiteral("XAxis"));
  EXPECT_EQ(keys.count(QStringLiteral("Caption.Position")), 1);
}

TEST_F(CrossHairTest, PictureOfAZoomedGraphWithMarkers) {
  graph->ZoomTo({150, 80}, {450, 300});
  TKvCrossHair* c = Place(4, 6);
  c->SetCaption(QStringLiteral("Cross"));
  c->Line()->SetColor(0xFF0000FF);
  auto* h = new TKvHorizontalMarker(form.get());
  h->SetName(QStringLiteral("H"));
  h->SetGraph(graph);
  h->SetYAxis(Y());
  h->SetY(3);
  h->SetCaption(QStringLiteral("Level"));
  h->SetCaptionVisible(true);
  auto* v = new TKvVerticalMarker(form.get());
  v->SetName(QStringLiteral("V"));
  v->SetGraph(graph);
  v->SetXAxis(X());
  v->SetX(6);
  v->SetCaption(QStringLiteral("Limit"));
  v->SetCaptionVisible(true);
  v->SetCaptionPosition(TKvContentAlignment::MiddleRight);
  v->SetCaptionDeltaX(4);
  const QImage image = Picture(QStringLiteral("tyrne-zoomed-markers.png"));
  EXPECT_EQ(image.pixelColor(c->VerticalMarker()->HotPoint().X, 250), QColor(Qt::blue));
}

}  // namespace
}  // namespace tyrne::test
