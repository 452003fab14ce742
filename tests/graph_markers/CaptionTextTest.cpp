// Where the caption text of a marker lands: painted on its own, every inked pixel of the text lies inside
// the marker's caption box, for each place of the box and for turned captions as well. A caption that shows
// a fit's result follows the fit when its data grow.
#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvCrossHair.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvLineMarker.h"
#include "graph/series/KvLinearRegression.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "tests/graph_markers/MarkerFixture.h"

namespace tyrne::test {
namespace {

class CaptionTextTest : public MarkerTest {
 public:
  // Red text on a grey box, the lines blue, nothing clipped to the data area.
  static void Style(TKvMovable& m, bool turned) {
    m.SetCaption(QStringLiteral("Turn 42"));
    m.SetCaptionVisible(true);
    m.SetCaptionVertical(turned);
    m.SetCaptionBackColor(0xFFD0D0D0);
    m.SetForeColor(0xFFFF0000);
    m.Line()->SetColor(0xFF0000FF);
    m.SetClipToData(false);
  }
  // The text's inked pixels of the marker painted alone (its own coordinates, with room around the control
  // for text that would leave it): how many lie inside the caption box (one pixel of antialiasing allowed)
  // and how many outside it.
  std::pair<int, int> Ink(TKvMovable& m, const QString& picture) {
    Settle();
    constexpr int kRoom = 80;
    QImage image(m.Width() + 2 * kRoom, m.Height() + 2 * kRoom, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      TKvPainterGraphics g(p);
      g.TranslateTransform(kRoom, kRoom);
      m.PaintMarker(g);
    }
    SaveForInspection(image, picture);
    const QRect box = m.CaptionRect().translated(kRoom, kRoom).adjusted(-1, -1, 1, 1);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 160 && c.green() < 120 && c.blue() < 120) ++(box.contains(x, y) ? inside : outside);
      }
    return {inside, outside};
  }
};

TEST_F(CaptionTextTest, TextStaysInsideItsBox) {
  using A = TKvContentAlignment;
  using Q = TKvCrossHair::TKvXHairCaptionPosition;
  struct Case {
    QString name;
    std::function<TKvMovable*(CaptionTextTest&)> make;
  };
  std::vector<Case> cases;
  const A places[] = {A::TopLeft,    A::TopCenter,  A::TopRight,   A::MiddleLeft, A::MiddleCenter,
                      A::MiddleRight, A::BottomLeft, A::BottomCenter, A::BottomRight};
  for (A a : places) {
    cases.push_back({QStringLiteral("horizontal %1").arg(int(a)), [a](CaptionTextTest& t) -> TKvMovable* {
                       auto* m = t.Place<TKvHorizontalMarker>(5, 5);
                       m->SetCaptionPosition(a);
                       return m;
                     }});
    cases.push_back({QStringLiteral("vertical %1").arg(int(a)), [a](CaptionTextTest& t) -> TKvMovable* {
                       auto* m = t.Place<TKvVerticalMarker>(5, 5);
                       m->SetCaptionPosition(a);
                       return m;
                     }});
  }
  for (Q q : {Q::RightTop, Q::RightBottom, Q::LeftBottom, Q::LeftTop})
    cases.push_back({QStringLiteral("cross hair %1").arg(int(q)), [q](CaptionTextTest& t) -> TKvMovable* {
                       auto* m = t.Place<TKvCrossHair>(5, 5);
                       m->SetCaptionPosition(q);
                       return m;
                     }});
  const QPoint deltas[] = {{50, -50}, {-50, -50}, {-50, 50}, {50, 50}, {0, 0}, {0, -40}, {40, 0}, {0, 40}, {-40, 0}};
  for (QPoint d : deltas)
    cases.push_back({QStringLiteral("label with arrow %1,%2").arg(d.x()).arg(d.y()), [d](CaptionTextTest& t) -> TKvMovable* {
                       auto* m = t.Place<TKvLabelWithArrowMarker>(5, 5);
                       m->SetArrowDeltaX(d.x());
                       m->SetArrowDeltaY(d.y());
                       m->SetBentLength(10);
                       return m;
                     }});
  for (bool turned : {false, true})
    for (const Case& c : cases) {
      const QString name = c.name + (turned ? QStringLiteral(" turned") : QString());
      SCOPED_TRACE(name.toStdString());
      TKvMovable* m = c.make(*this);
      Style(*m, turned);
      const auto [inside, outside] = Ink(*m, QStringLiteral("caption-text-") + QString(name).replace(' ', '-'));
      EXPECT_GT(inside, 20);
      EXPECT_EQ(outside, 0);
      delete m;
    }
}

TEST_F(CaptionTextTest, CaptionValuesFollowTheFitTheyShow) {
  // y = 2x, then a point off the line: slope (by hand) 2, then Sxy/Sxx = 5.5/5 = 1.1 over (1,2) (2,4) (3,6) (4,5).
  auto* fit = Series<TKvLinearRegression>({1, 2, 3}, {2, 4, 6}, QStringLiteral("LR1"));
  const QString caption = QStringLiteral("Slope <%F1.G1.LR1.Slope;0.00%>");
  struct Case {
    const char* name;
    std::function<TKvMovable*(CaptionTextTest&)> make;
  };
  const Case cases[] = {
      {"label with arrow", [](CaptionTextTest& t) -> TKvMovable* { return t.Place<TKvLabelWithArrowMarker>(5, 5); }},
      {"cross hair", [](CaptionTextTest& t) -> TKvMovable* { return t.Place<TKvCrossHair>(5, 5); }},
      {"horizontal", [](CaptionTextTest& t) -> TKvMovable* { return t.Place<TKvHorizontalMarker>(5, 5); }},
      {"vertical", [](CaptionTextTest& t) -> TKvMovable* { return t.Place<TKvVerticalMarker>(5, 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fit->XData()->Clear();
    fit->YData()->Clear();
    for (double v : {1, 2, 3}) {
      fit->XData()->Add(v);
      fit->YData()->Add(2 * v);
    }
    fit->Calculate();
    TKvMovable* m = c.make(*this);
    m->SetCaption(caption);
    m->SetCaptionVisible(true);
    Settle();
    ASSERT_EQ(m->CaptionRec().PlainText.toStdString(), "Slope 2.00");
    fit->XData()->Add(4);
    fit->YData()->Add(5);
    fit->Calculate();
    Settle();
    EXPECT_NEAR(fit->Slope(), 1.1, 1e-12);
    EXPECT_EQ(m->CaptionRec().PlainText.toStdString(), "Slope 1.10");
    delete m;
  }
}

}  // namespace
}  // namespace tyrne::test
