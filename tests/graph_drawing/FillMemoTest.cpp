#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "graph/foundations/KvFillMemo.h"

namespace tyrne {
namespace {

// Two paints of one glyph fill through the memo must leave exactly the pixels that the painter's own
// fill leaves, whether the second paint meets the same pixels and state (a replay) or not.
struct TPaint {
  std::function<void(QPainter&)> Background;
  QPointF At;
  bool Antialiased;
  QColor Colour;
  bool Clipped;
  bool WholeImageClip = false;  // a clip of the whole image, as the drawing layer sets for speed
};

struct TMemoCase {
  const char* Name;
  TPaint First;
  TPaint Second;
};
void PrintTo(const TMemoCase& c, std::ostream* os) { *os << c.Name; }

void White(QPainter& p) { p.fillRect(QRect(0, 0, 120, 60), Qt::white); }
void Crossed(QPainter& p) {
  White(p);
  p.fillRect(QRect(0, 22, 120, 3), QColor(200, 0, 0));
}
void Tinted(QPainter& p) {
  White(p);
  p.fillRect(QRect(30, 25, 1, 1), QColor(254, 255, 255));  // one pixel under the text a level off
}

QPainterPath Glyphs() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(17);
  font.setBold(true);
  QPainterPath path;
  path.addText(QPointF(0, 0), font, QStringLiteral("-2400 Ag"));
  return path;
}

void Fill(QImage& image, const TPaint& paint, bool memo) {
  QPainter p(&image);
  paint.Background(p);
  p.setRenderHint(QPainter::Antialiasing, paint.Antialiased);
  if (paint.Clipped) p.setClipRect(QRect(0, 0, 60, 60));
  if (paint.WholeImageClip) p.setClipRect(image.rect());
  p.setPen(Qt::NoPen);
  p.setBrush(paint.Colour);
  p.translate(paint.At);
  if (memo) KvMemoFillPath(p, Glyphs(), paint.WholeImageClip);
  else p.drawPath(Glyphs());
}

class FillMemo : public ::testing::TestWithParam<TMemoCase> {};

TEST_P(FillMemo, LeavesThePaintersPixels) {
  const TMemoCase& c = GetParam();
  KvForgetFills();
  QImage memo(120, 60, QImage::Format_ARGB32_Premultiplied), plain = memo;
  for (const TPaint* paint : {&c.First, &c.Second}) {
    Fill(memo, *paint, true);
    Fill(plain, *paint, false);
    ASSERT_EQ(memo, plain) << (paint == &c.First ? "first paint" : "second paint");
  }
  // Under a clip of the whole image the fills are remembered as without a clip.
  if (c.First.WholeImageClip && c.Second.WholeImageClip) {
    EXPECT_GT(KvRememberedFillBytes(), 0);
  }
}

const TPaint kBase{White, {10.0, 30.0}, true, QColor(0, 0, 128), false};

TPaint With(std::function<void(TPaint&)> change) {
  TPaint p = kBase;
  change(p);
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Paints, FillMemo,
    ::testing::Values(
        TMemoCase{"Again", kBase, kBase},
        TMemoCase{"LineUnderTheText", kBase, With([](TPaint& p) { p.Background = Crossed; })},
        TMemoCase{"OnePixelOff", kBase, With([](TPaint& p) { p.Background = Tinted; })},
        TMemoCase{"QuarterPixelOver", kBase, With([](TPaint& p) { p.At = {10.25, 30.0}; })},
        TMemoCase{"WholePixelOver", kBase, With([](TPaint& p) { p.At = {11.0, 30.0}; })},
        TMemoCase{"Aliased", kBase, With([](TPaint& p) { p.Antialiased = false; })},
        TMemoCase{"AliasedAgain", With([](TPaint& p) { p.Antialiased = false; }),
                  With([](TPaint& p) { p.Antialiased = false; })},
        TMemoCase{"OtherColour", kBase, With([](TPaint& p) { p.Colour = QColor(0, 128, 0); })},
        TMemoCase{"RedOneLevelUp", kBase, With([](TPaint& p) { p.Colour = QColor(1, 0, 128); })},
        TMemoCase{"Translucent", With([](TPaint& p) { p.Colour = QColor(0, 0, 128, 90); }),
                  With([](TPaint& p) { p.Colour = QColor(0, 0, 128, 90); })},
        TMemoCase{"ClippedAfter", kBase, With([](TPaint& p) { p.Clipped = true; })},
        TMemoCase{"WholeImageClip", With([](TPaint& p) { p.WholeImageClip = true; }),
                  With([](TPaint& p) { p.WholeImageClip = true; })},
        TMemoCase{"WholeImageClipThenOver", With([](TPaint& p) { p.WholeImageClip = true; }),
                  With([](TPaint& p) { p.WholeImageClip = true, p.Background = Crossed; })},
        TMemoCase{"HalfOffTheImage", With([](TPaint& p) { p.At = {-30.0, 8.0}; }),
                  With([](TPaint& p) { p.At = {-30.0, 8.0}; })}),
    [](const ::testing::TestParamInfo<TMemoCase>& i) { return std::string(i.param.Name); });

// Large glyphs at ever new places: what is remembered stays within its bound, and fills after the
// memo was emptied still leave the painter's pixels.
TEST(FillMemoBound, ManyLargeFillsKeepTheMemoSmall) {
  KvForgetFills();
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(180);
  QPainterPath path;
  path.addText(QPointF(0, 0), font, QStringLiteral("Ag"));
  QImage memo(400, 260, QImage::Format_ARGB32_Premultiplied), plain = memo;
  memo.fill(Qt::white);
  plain.fill(Qt::white);
  long long most = 0;
  for (int i = 0; i < 80; ++i) {
    for (QImage* image : {&memo, &plain}) {
      QPainter p(image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(i % 7 * 30, 0, 128));
      p.translate(10 + i % 9 * 0.5, 200 + i % 5);
      if (image == &memo) KvMemoFillPath(p, path);
      else p.drawPath(path);
    }
    most = std::max(most, KvRememberedFillBytes());
  }
  EXPECT_EQ(memo, plain);
  EXPECT_GT(most, 0);  // the fills were remembered at all
  EXPECT_LE(most, 8LL << 20);
}

}  // namespace
}  // namespace tyrne

namespace tyrne {
namespace {

// A widget at an offset in its window paints grid lines, and glyphs through the memo or through the
// painter alone; the window rendered (twice: remembered fills replay the second time, over a line
// that moved under the text) must come out the same either way.
class TMemoWidget : public QWidget {
 public:
  TMemoWidget(QWidget* parent, bool fast) : QWidget(parent), fast_(fast) {}
  int Pass = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 20 + Pass, width(), 2), QColor(0, 90, 200));
    p.setPen(QPen(QColor(0, 128, 0), 1));
    for (const auto& [a, b] : {std::pair{QPointF(2.4, 5), QPointF(90.6, 5)}, {QPointF(30, 1.2), QPointF(30, 70.7)}})
      p.drawLine(a, b);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    for (const double x : {4.0, 40.25}) {
      p.translate(x, 30);
      if (fast_) KvMemoFillPath(p, Glyphs());
      else p.drawPath(Glyphs());
      p.translate(-x, -30);
    }
  }

 private:
  bool fast_;
};

TEST(FillMemoOnAWidget, AtAnOffsetAsThePainterDraws) {
  KvForgetFills();
  std::vector<QImage> shots[2];
  for (const bool fast : {false, true}) {
    QWidget window;
    window.resize(160, 100);
    auto* w = new TMemoWidget(&window, fast);
    w->setGeometry(37, 21, 110, 75);
    for (int pass = 0; pass < 3; ++pass) {
      w->Pass = pass / 2 * 5;  // the same twice, then the line under the text moved
      QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::gray);
      window.render(&image);
      shots[fast].push_back(image);
      shots[fast].push_back(w->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
  }
  ASSERT_EQ(shots[0].size(), shots[1].size());
  for (size_t k = 0; k < shots[0].size(); ++k) EXPECT_EQ(shots[1][k], shots[0][k]) << "shot " << k;
}

}  // namespace
}  // namespace tyrne
