#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "tests/graph_axis/AxisFixture.h"

namespace tyrne::test {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr float kAcross = 100;  // the axis line: AxTop of horizontal axes, AxLeft of vertical ones
constexpr float kAlong = 50;
constexpr float kLength = 200;

// A bare axis from 0 to 10 (no numbers, no caption) with its line at 100 and 50 .. 250 along it.
void Bare(TKvAxis& axis, TFixedMeasurer& m, TKvAxisPosition pos) {
  MakeTestAxis(axis, m, pos);
  axis.SetNumbersVisible(false);
  axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
  const bool h = axis.Horizontal();
  axis.SetAxGeometry(h ? kAlong : kAcross, h ? kAcross : kAlong, kLength);
}

QImage Render(TKvAxis& axis) {
  QImage image(320, 320, QImage::Format_ARGB32);
  image.fill(kWhite);
  QPainter painter(&image);
  axis.Paint(painter);
  return image;
}

// The pixel `along` the axis and `across` from its line (positive: down or right).
QRgb At(const QImage& image, const TKvAxis& axis, float along, float across) {
  const int a = int(std::lround(along)), c = int(std::lround(kAcross + across));
  return axis.Horizontal() ? image.pixel(a, c) : image.pixel(c, a);
}

struct TDirection {
  TKvAxisPosition pos;
  bool toData;
  bool down;  // ticks grow down (horizontal) or right (vertical)
};

class AxisTickDirection : public testing::TestWithParam<TDirection> {};

// Ticks stand outside the data area unless they point to it; majors and minors in their own colours and
// lengths.
TEST_P(AxisTickDirection, TicksStandOnTheirSideInTheirColours) {
  const TDirection d = GetParam();
  TFixedMeasurer m;
  TKvAxis axis;
  Bare(axis, m, d.pos);
  axis.SetTicksPointToData(d.toData);
  axis.SetMajorTickColor(0xFFFF0000);
  axis.SetTickColor(0xFF00FF00);
  const QImage image = Render(axis);
  ASSERT_GT(axis.Ticks().Count(), 10);
  int majors = 0, minors = 0;
  const float s = d.down ? 1.f : -1.f;
  for (int i = 1; i + 1 < axis.Ticks().Count(); ++i) {
    const float p = axis.Ticks()[i];
    const bool major = axis.MajorTicks()[i];
    (major ? majors : minors)++;
    EXPECT_EQ(At(image, axis, p, s * 4), major ? 0xFFFF0000u : 0xFF00FF00u) << i;
    EXPECT_EQ(At(image, axis, p, -s * 4), kWhite) << i;
    EXPECT_EQ(At(image, axis, p, s * 8), major ? 0xFFFF0000u : kWhite) << i;  // minor ticks are 6 long
    EXPECT_EQ(At(image, axis, p, s * 11), kWhite) << i;
  }
  EXPECT_GT(majors, 0);
  EXPECT_GT(minors, 0);
  EXPECT_EQ(At(image, axis, kAlong + kLength / 2 + 1, 0), 0xFF000000u);  // the line in ForeColor
}

INSTANTIATE_TEST_SUITE_P(PositionsAndPointing, AxisTickDirection,
                         testing::Values(TDirection{TKvAxisPosition::Bottom, false, true},
                                         TDirection{TKvAxisPosition::Bottom, true, false},
                                         TDirection{TKvAxisPosition::Left, false, false},
                                         TDirection{TKvAxisPosition::Left, true, true},
                                         TDirection{TKvAxisPosition::Top, false, false},
                                         TDirection{TKvAxisPosition::Top, true, true},
                                         TDirection{TKvAxisPosition::Right, false, true},
                                         TDirection{TKvAxisPosition::Right, true, false}));

// With an arrow head the line reaches 3 point lengths beyond the end where values grow; without one it
// ends at the axis' end.
TEST(AxisPaint, ArrowExtendsTheLineWhereValuesGrow) {
  struct Case {
    TKvAxisPosition pos;
    bool twisted;
    float growEnd;  // along the axis, where values grow
    float dir;      // beyond that end
  };
  const Case cases[] = {
      {TKvAxisPosition::Bottom, false, kAlong + kLength, 1}, {TKvAxisPosition::Bottom, true, kAlong, -1},
      {TKvAxisPosition::Left, false, kAlong, -1},            {TKvAxisPosition::Left, true, kAlong + kLength, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.pos) << c.twisted);
    for (bool arrow : {false, true}) {
      TFixedMeasurer m;
      TKvAxis axis;
      Bare(axis, m, c.pos);
      axis.SetTwisted(c.twisted);
      axis.ArrowPoint()->SetVisible(arrow);
      const QImage image = Render(axis);
      EXPECT_EQ(At(image, axis, c.growEnd + c.dir * 10, 0) != kWhite, arrow) << arrow;
      EXPECT_EQ(At(image, axis, c.growEnd + c.dir * 30, 0), kWhite);  // 3 x 7 = 21 pixels at most
      EXPECT_EQ(At(image, axis, c.growEnd - c.dir * (kLength + 10), 0), kWhite);  // the other end stays
    }
  }
}

class TGraphParent : public TRecordingParent {
 public:
  void GraphLayout() override { ++layouts; }
  int layouts = 0;
};

TEST(AxisPaint, OnAGraphOnlyTheGraphsPassDraws) {
  TFixedMeasurer m;
  TGraphParent parent;
  TKvAxis axis;
  Bare(axis, m, TKvAxisPosition::Bottom);
  axis.SetParentControl(&parent);
  EXPECT_EQ(Render(axis), [] {
    QImage white(320, 320, QImage::Format_ARGB32);
    white.fill(kWhite);
    return white;
  }());
  // The graph's pass: the graph lays out first; an axis it did not lay out calculates by itself.
  QImage image(320, 320, QImage::Format_ARGB32);
  image.fill(kWhite);
  {
    QPainter painter(&image);
    TKvPainterGraphics gr(painter);
    axis.PaintGr(gr);
  }
  EXPECT_EQ(parent.layouts, 1);
  EXPECT_FALSE(axis.NeedsRecalculate());
  EXPECT_NE(At(image, axis, kAlong + 1, 0), kWhite);

  parent.layout = true;  // nothing while the graph lays itself out
  image.fill(kWhite);
  {
    QPainter painter(&image);
    TKvPainterGraphics gr(painter);
    axis.PaintGr(gr);
  }
  EXPECT_EQ(At(image, axis, kAlong + 1, 0), kWhite);
}

// A picture of a bottom and a left axis with labels, extra exponent and captions, for a look.
TEST(AxisPaint, Picture) {
  QImage image(480, 360, QImage::Format_ARGB32);
  image.fill(kWhite);
  {
    QPainter painter(&image);
    TKvAxis x, y;
    x.SetCaption("Time / s");
    x.SetAxGeometry(80, 280, 360);
    x.SetBounds(0, 0, 480, 60);
    x.SetStart(0);
    x.SetStop(1e5);
    x.ArrowPoint()->SetVisible(true);
    y.SetPosition(TKvAxisPosition::Left);
    y.SetCaption("U\\-1\\- / V");
    y.SetAxGeometry(80, 30, 250);
    y.SetBounds(0, 0, 80, 360);
    y.SetStart(-0.5);
    y.SetStop(2.5);
    y.SetTicksPointToData(true);
    x.Paint(painter);
    y.Paint(painter);
    EXPECT_GT(x.Labels().Count(), 2);
    EXPECT_TRUE(x.HasExtraExponentLabel());
    EXPECT_GT(y.Labels().Count(), 2);
  }
  EXPECT_TRUE(image.save(QCoreApplication::applicationDirPath() + "/axis-picture.png"));
}

}  // namespace
}  // namespace tyrne::test
