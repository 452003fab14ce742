/*
 * Tests horizontal and vertical line markers on the graph: hit testing, dragging, caption
 * placement, clipping, saving and painting. Place puts a marker at a value on a primary axis and
 * lays the graph out, Captioned gives it a caption, and DrawnLines and Calls paint it into a
 * recording so that a test can count draw calls. Where real pixels matter, a test looks at the
 * image from Picture instead. The markers are made with the fixture's form as owner, and the tests
 * that paint one marker after another delete each before the next.
 */
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QDomDocument>

#include "base/IniDocument.h"
#include "graph/control/KvGraphClasses.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/series/KvLineMarker.h"
#include "tests/graph_zoom/ZoomFixture.h"

namespace tyrne::test {
namespace {

using A = TKvContentAlignment;

class LineMarkerTest : public ZoomTest {
 public:
  // Ends with a layout and a paint, so a caller can read pixel positions at once. Tests that keep
  // two markers alive pass distinct names.
  template <class T>
  T* Place(double value, const QString& name = QStringLiteral("M1")) {
    auto* m = new T(form.get());
    m->SetName(name);
    m->SetGraph(graph);
    // A horizontal marker needs only the Y axis and a Y value; every other type takes the X
    // branch.
    if constexpr (std::is_same_v<T, TKvHorizontalMarker>) {
      m->SetYAxis(Y());
      m->SetY(value);
    } else {
      m->SetXAxis(X());
      m->SetX(value);
    }
    graph->Calculate();
    Settle();
    return m;
  }
  // Counts line strokes alone: a line interrupted by its caption box gives 2, an unbroken one 1.
  static int DrawnLines(TKvLineMarker& m) {
    TKvRecordingGraphics g;
    m.PaintGr(g);
    int n = 0;
    for (const TKvDrawCall& c : g.Calls()) n += c.Op == TKvDrawOp::DrawLine;
    return n;
  }
  // Counts every recorded operation, so 0 means that painting drew nothing at all.
  static int Calls(TKvLineMarker& m) {
    TKvRecordingGraphics g;
    m.PaintGr(g);
    return int(g.Calls().size());
  }
  // Both offsets default to 0, so a later call also clears those of an earlier one. UpdatePosition
  // comes last because the box depends on all the settings before it.
  void Captioned(TKvLineMarker& m, A position, int dx = 0, int dy = 0) {
    m.SetCaption(QStringLiteral("Abc"));
    m.SetCaptionVisible(true);
    m.SetCaptionDeltaX(dx);
    m.SetCaptionDeltaY(dy);
    m.SetCaptionPosition(position);
    m.UpdatePosition();
  }
};

TEST_F(LineMarkerTest, ThinLineHasAFivePixelHitBandAcrossTheDataArea) {
  auto* m = Place<TKvHorizontalMarker>(5);
  m->Line()->SetWidth(1);
  m->UpdatePosition();
  const TGPRectF d = graph->DrawingArea();
  EXPECT_EQ(m->Height(), 5);
  EXPECT_EQ(m->Left(), int(std::lround(d.X)));
  EXPECT_EQ(m->Width(), int(std::lround(d.Width)));
  const int y = m->HotPoint().Y, x = int(d.X + d.Width / 2);
  EXPECT_EQ(y, int(std::lround(Y()->NumberToWorld(5))));
  // Five rows are the line's own and two on either side, so offsets of 2 are the outermost hits.
  // Offsets of 4 lie clearly outside; 3 is left unchecked.
  for (int off : {-2, 0, 2}) EXPECT_EQ(graph->ChildAt(x, y + off), m) << off;
  for (int off : {-4, 4}) EXPECT_NE(graph->ChildAt(x, y + off), m) << off;
}

TEST_F(LineMarkerTest, DragsMoveAlongOneDirectionAndStayInTheGraph) {
  auto* h = Place<TKvHorizontalMarker>(5, QStringLiteral("H"));
  const double hx = h->X();
  const QPoint on(300, h->HotPoint().Y);
  QTest::mousePress(View(), Qt::LeftButton, {}, on);
  QTest::mouseMove(View(), on + QPoint(-100, 150));
  QTest::mouseMove(View(), on + QPoint(-120, 900));  // far below the graph
  QTest::mouseRelease(View(), Qt::LeftButton, {}, on + QPoint(-120, 900));
  EXPECT_EQ(h->HotPoint().Y, graph->Height() - 1);
  EXPECT_DOUBLE_EQ(h->X(), hx);
  // The value belongs to row 399, where the 400 pixel high graph stopped the drag, and not to the
  // pointer's row far below.
  EXPECT_DOUBLE_EQ(h->Y(), Y()->WorldToNumber(float(graph->Height() - 1)));
  EXPECT_EQ(graph->ZoomStage(), 0);  // the drag was the marker's, not a zoom

  auto* v = Place<TKvVerticalMarker>(5, QStringLiteral("V"));
  const double vy = v->Y();
  const QPoint at(v->HotPoint().X, 200);
  QTest::mousePress(View(), Qt::LeftButton, {}, at);
  QTest::mouseMove(View(), at + QPoint(30, 40));
  QTest::mouseRelease(View(), Qt::LeftButton, {}, at + QPoint(30, 40));
  // Only the 30 pixels across the line count; the 40 along it change nothing.
  EXPECT_EQ(v->HotPoint().X, at.x() + 30);
  EXPECT_DOUBLE_EQ(v->Y(), vy);
  // One undo takes back the whole drag of the vertical marker, move and release together.
  undo->Undo();
  EXPECT_DOUBLE_EQ(v->X(), 5);
}

TEST_F(LineMarkerTest, CaptionBoxPlaces) {
  auto* m = Place<TKvHorizontalMarker>(5);
  // Measured before there is a caption: a box beside the line widens the control but must not
  // shorten the line.
  const int length = m->LineRect().width();
  Captioned(*m, A::MiddleRight, 10);
  const QRect box = m->CaptionRect(), line = m->LineRect();
  // Left plus width is used because QRect::right() is one pixel less.
  EXPECT_EQ(box.left(), line.left() + line.width() + 10);
  EXPECT_EQ(m->Width(), length + box.width() + 10);
  EXPECT_EQ(m->CaptionRec().Alignment, A::TopLeft);
  // Every place: the box lies inside the control, the line keeps its length.
  for (int p = 0; p <= int(A::BottomRight); ++p) {
    // The horizontal marker is reused for every place, while each pass makes a new vertical one,
    // named V0, V1 and so on.
    for (auto* marker : std::initializer_list<TKvLineMarker*>{m, Place<TKvVerticalMarker>(5, QStringLiteral("V%1").arg(p))}) {
      Captioned(*marker, A(p), 4, 3);
      const QRect b = marker->CaptionRect();
      EXPECT_TRUE(QRect(0, 0, marker->Width() + 1, marker->Height() + 1).contains(b)) << p;
      EXPECT_FALSE(b.isEmpty()) << p;
    }
  }
  Captioned(*m, A::TopLeft, 0, 0);
  EXPECT_LT(m->CaptionRect().top(), m->HotDelta().Y);  // above the line
  Captioned(*m, A::BottomLeft, 0, 0);
  EXPECT_GT(m->CaptionRect().top() + m->CaptionRect().height(), m->HotDelta().Y + 2);
  EXPECT_EQ(m->LineRect().top(), 0);  // the line at the control's top
}

TEST_F(LineMarkerTest, BoxOverTheLineSplitsItAndBesideItLeavesItWhole) {
  auto* m = Place<TKvHorizontalMarker>(5);
  const struct {
    A position;
    // A box in the middle leaves a piece of line on either side, hence 2. MiddleLeft and
    // MiddleRight stand beyond the ends and leave 1.
    int lines;
  } cases[] = {{A::MiddleCenter, 2}, {A::MiddleLeft, 1}, {A::MiddleRight, 1}, {A::TopRight, 1}};
  for (const auto& c : cases) {
    Captioned(*m, c.position, 0, c.position == A::TopRight ? 10 : 0);
    EXPECT_EQ(DrawnLines(*m), c.lines) << int(c.position);
  }
}

// A caption box placed beside the line's end stands outside the data area, and is drawn there.
TEST_F(LineMarkerTest, CaptionBoxesBesideTheDataAreaAreDrawn) {
  // These are the places beyond the line's ends: right and left of a horizontal line, above and
  // below a vertical one.
  const struct {
    bool horizontal;
    A position;
  } cases[] = {{true, A::MiddleRight}, {true, A::MiddleLeft}, {false, A::TopCenter}, {false, A::BottomCenter}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.position));
    // The two arms have different pointer types, so one is cast to the common base to give the
    // expression a type.
    TKvLineMarker* m = c.horizontal ? static_cast<TKvLineMarker*>(Place<TKvHorizontalMarker>(5, QStringLiteral("H")))
                                    : Place<TKvVerticalMarker>(5, QStringLiteral("V"));
    m->SetCaptionBackColor(0xFFFF0000);
    Captioned(*m, c.position, 4, 4);
    // Clipping must be on, or a box painted outside the data area would prove nothing.
    ASSERT_TRUE(m->ClipToData());
    // CaptionRect is relative to the control; moving it by Left and Top gives graph coordinates,
    // which are also the image's.
    const QRect box = m->CaptionRect().translated(m->Left(), m->Top());
    const TGPRectF d = graph->DrawingArea();
    ASSERT_FALSE(QRectF(d.X, d.Y, d.Width, d.Height).intersects(QRectF(box)));
    const QImage image = Picture(QString());
    // A corner of the box's part on the graph, away from the text.
    const QRect shown = box.intersected(image.rect());
    ASSERT_FALSE(shown.isEmpty());
    const QPoint corner = c.position == A::TopCenter ? shown.bottomLeft() + QPoint(2, -2) : shown.topLeft() + QPoint(2, 2);
    EXPECT_EQ(image.pixelColor(corner), QColor(Qt::red));
    // Removes the marker, so that the next case is painted without it and can use its name again.
    delete m;
  }
}

// Caption box numbers far beyond any screen, as a file may hold them: the box is held within the pixel
// limit, and the line still stands at its value across the data area.
TEST_F(LineMarkerTest, HugeCaptionBoxNumbersLeaveTheLineInPlace) {
  struct TCase {
    const char* name;
    float spaceToBorder;
    int dx, dy;
  };
  // Doubling any of these overflows its type: 3e38 is close to the largest float, about 3.4e38,
  // and 2000000000 to the largest int, 2147483647. Along and across describe the horizontal
  // marker; on the vertical one dx works across the line.
  const TCase cases[] = {{"spacing", 3e38f, 0, 0}, {"delta along", 40, 2000000000, 0}, {"delta across", 40, 0, -2000000000}};
  for (const TCase& c : cases) {
    for (bool horizontal : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (horizontal ? " horizontal" : " vertical"));
      TKvLineMarker* m = horizontal ? static_cast<TKvLineMarker*>(Place<TKvHorizontalMarker>(4))
                                    : static_cast<TKvLineMarker*>(Place<TKvVerticalMarker>(4));
      m->SetCaptionBackColor(0xFFFFFF00);
      m->SetCaptionBackSpaceToBorder(c.spaceToBorder);
      Captioned(*m, horizontal ? A::TopLeft : A::MiddleRight, c.dx, c.dy);
      const QImage img = Picture(QString());
      const TGPRectF d = graph->DrawingArea();
      EXPECT_GE(m->Width(), 5);
      EXPECT_GE(m->Height(), 5);
      // Taken from the axis and not from the marker, so a line pushed aside by its caption shows
      // up as a difference.
      const int at = int(std::lround((horizontal ? Y() : X())->NumberToWorld(4)));
      EXPECT_EQ(horizontal ? m->HotPoint().Y : m->HotPoint().X, at);
      const int mid = int(horizontal ? d.X + d.Width / 2 : d.Y + d.Height / 2);
      bool dark = false;
      for (int off : {-1, 0, 1}) {
        const QColor p = horizontal ? img.pixelColor(mid, at + off) : img.pixelColor(at + off, mid);
        // The yellow box cannot pass for the line: its lightness is (255 + 0) / 2 = 127 and that
        // of the white background 255, both above 100.
        dark = dark || p.lightness() < 100;
      }
      EXPECT_TRUE(dark) << "the line crosses the data area";
      delete m;
    }
  }
}

TEST_F(LineMarkerTest, ClipToDataHidesAMarkerOutsideTheRangeCaptionIncluded) {
  auto* m = Place<TKvHorizontalMarker>(5);
  Captioned(*m, A::TopRight);
  EXPECT_GT(Calls(*m), 0);
  m->SetY(20);
  // Clipping suppresses painting and hits but leaves the Visible property alone.
  EXPECT_TRUE(m->Visible());
  EXPECT_EQ(Calls(*m), 0);
  EXPECT_FALSE(m->ChildHitTest(m->LineRect().left() + 5, m->HotDelta().Y));
  // Without clipping the line shows beyond the range, its caption does not.
  m->SetClipToData(false);
  EXPECT_EQ(DrawnLines(*m), 1);
  EXPECT_EQ(Calls(*m), 1) << "the line alone";
  m->SetY(5);
  EXPECT_GT(Calls(*m), 1) << "within the range the caption again";
}

TEST_F(LineMarkerTest, FormsReadBackWhatTheyWroteAndTheRegistryMakesTheClasses) {
  auto* m = Place<TKvVerticalMarker>(3.25);
  Captioned(*m, A::BottomRight, 7, -2);
  ReadBackEachForm(*m, [&](TKvMovable& read, const char* kind) {
    // The cast holds because ReadBackEachForm has already asserted that the copy has exactly the
    // class of the original.
    auto& m2 = static_cast<TKvVerticalMarker&>(read);
    EXPECT_EQ(m2.XAxis(), X()) << kind;
    EXPECT_DOUBLE_EQ(m2.X(), 3.25) << kind;
    EXPECT_EQ(m2.CaptionPosition(), A::BottomRight) << kind;
    EXPECT_EQ(m2.CaptionDeltaX(), 7) << kind;
    EXPECT_EQ(m2.Caption(), QStringLiteral("Abc")) << kind;
  });
  auto* h = Place<TKvHorizontalMarker>(1.5, QStringLiteral("H"));
  ReadBackEachForm(*h, [&](TKvMovable& read, const char* kind) {
    EXPECT_EQ(read.YAxis(), Y()) << kind;
    EXPECT_DOUBLE_EQ(read.Y(), 1.5) << kind;
  });
}

TEST_F(LineMarkerTest, PictureOfAZoomedGraphWithLineMarkers) {
  // The rectangle surrounds the middle of the graph, so that the value 5 stays in view for both
  // markers.
  graph->ZoomTo({150, 80}, {450, 300});
  auto* h = Place<TKvHorizontalMarker>(5, QStringLiteral("H"));
  auto* v = Place<TKvVerticalMarker>(5, QStringLiteral("V"));
  Captioned(*h, A::TopRight);
  Captioned(*v, A::MiddleRight, 4);
  for (TKvLineMarker* m : std::initializer_list<TKvLineMarker*>{h, v}) {
    m->Line()->SetColor(0xFFFF0000);
    m->Line()->SetWidth(2);
  }
  const QImage image = Picture(QStringLiteral("tyrne-zoomed-line-markers.png"));
  // Three pixels in from the left end, far from the caption at the right. LineRect needs Left
  // added, while HotPoint is in graph coordinates already.
  EXPECT_EQ(image.pixelColor(h->LineRect().left() + h->Left() + 3, h->HotPoint().Y), QColor(Qt::red));
}

}  // namespace
}  // namespace tyrne::test
