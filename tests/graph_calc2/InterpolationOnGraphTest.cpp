// The interpolation series on a real graph: the derivative of x^2 and the integral of 1 drawn within a
// pixel of their lines in an offscreen image, curves taken away while a setting asks for more points than
// there are, the second axis a derivative takes by default, and a picture of data, curve and derivative
// to look at.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <functional>

#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/control/KvAxis.h"
#include "graph/series/KvIntegral.h"
#include "graph/series/KvInterpolation.h"
#include "graph/series/KvPolynomial.h"
#include "graph/series/KvPointSeries.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_calc/GraphRender.h"
#include "tests/graph_graph/GraphFixture.h"

namespace tyrne::test {
namespace {

constexpr TKvColor kRed = 0xFFFF0000;

// Red, or a line antialiased over two rows.
bool Reddish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 180 && qBlue(c) < 180; }

class InterpolationOnGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSeriesClasses();
    owner.SetName(QStringLiteral("F1"));
    g = MakeGraph(owner);
    g->SetBackColor(0xFFFFFFFF);
    vx = new TKvDoubleVector(g);
    vx->SetName(QStringLiteral("VX"));
    vy = new TKvDoubleVector(g);
    vy->SetName(QStringLiteral("VY"));
  }
  template <class T>
  T* Series(const std::function<double(double)>& f, double from, double to, int n) {
    for (int i = 0; i < n; ++i) {
      const double x = from + (to - from) * i / (n - 1);
      vx->Add(x);
      vy->Add(f(x));
    }
    auto* s = new T(g);
    Dress(*s);
    return s;
  }
  // Named "S1", red, over VX and VY on the primary axes.
  void Dress(TKvCustomSeries& s) {
    s.SetName(QStringLiteral("S1"));
    s.Line()->SetColor(kRed);
    s.SetXAxis(g->PrimaryXAxis());
    s.SetYAxis(g->PrimaryYAxis());
    s.SetXData(vx);
    s.SetYData(vy);
  }
  void FixAxis(TKvAxis* a, double start, double stop) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetEndRounding(TKvAxisEndRounding::RndNothing);
    a->SetStartStop(start, stop);
  }
  static int RedPixels(const QImage& image) {
    int red = 0;
    for (int px = 0; px < image.width(); ++px)
      for (int py = 0; py < image.height(); ++py) red += Reddish(image.pixel(px, py));
    return red;
  }
  // Every column of the line's range has a red pixel within one pixel of the expected row.
  void ExpectLine(const QImage& image, const std::function<double(double)>& expected, double from, double to) {
    const TKvAxis* x = g->PrimaryXAxis();
    const TKvAxis* y = g->PrimaryYAxis();
    int checked = 0;
    for (int px = int(std::ceil(x->NumberToWorld(from))) + 2; px < int(x->NumberToWorld(to)) - 2; px += 7) {
      const double at = x->WorldToNumber(px);
      const int row = int(std::lround(y->NumberToWorld(expected(at))));
      bool hit = false;
      for (int dy = -1; dy <= 1; ++dy) hit = hit || Reddish(image.pixel(px, row + dy));
      EXPECT_TRUE(hit) << "column " << px << " x " << at;
      ++checked;
    }
    EXPECT_GT(checked, 40);
  }

  TComponent owner;
  TKvGraph2D* g = nullptr;
  TKvDoubleVector* vx = nullptr;
  TKvDoubleVector* vy = nullptr;
};

TEST_F(InterpolationOnGraph, TheDerivativeOfASquareIsTheLineTwoX) {
  TKvDifferential* d = Series<TKvDifferential>([](double x) { return x * x; }, 0, 10, 21);
  FixAxis(g->PrimaryXAxis(), 0, 10);
  FixAxis(g->PrimaryYAxis(), 0, 20);
  const QImage image = Render(*g);
  EXPECT_FALSE(d->CalculationFailed());
  ExpectLine(image, [](double x) { return 2 * x; }, 0, 10);
}

TEST_F(InterpolationOnGraph, TheIntegralOfOneIsTheLineYEqualsX) {
  TKvIntegral* i = Series<TKvIntegral>([](double) { return 1.0; }, 0, 10, 11);
  FixAxis(g->PrimaryXAxis(), 0, 10);
  FixAxis(g->PrimaryYAxis(), 0, 10);
  const QImage image = Render(*g);
  EXPECT_FALSE(i->CalculationFailed());
  ExpectLine(image, [](double x) { return x; }, 0, 10);
}

// Four decades of a logarithmic X axis: the curve follows the data in the lowest decade as in the
// highest, not as a chord over the columns that equal steps of X would leave there.
TEST_F(InterpolationOnGraph, OnALogarithmicXAxisTheCurveFollowsEveryDecade) {
  // A parabola over the logarithm.
  const auto f = [](double x) { return std::log10(x) * std::log10(x) / 2; };
  for (int i = 0; i <= 80; ++i) {
    const double x = std::pow(10.0, -2 + i / 20.0);
    vx->Add(x);
    vy->Add(f(x));
  }
  auto* s = new TKvInterpolation(g);
  Dress(*s);
  g->PrimaryXAxis()->SetScaling(TKvAxisScaling::Log);
  FixAxis(g->PrimaryXAxis(), 0.01, 100);
  FixAxis(g->PrimaryYAxis(), -0.5, 2);
  const QImage image = Render(*g);
  EXPECT_FALSE(s->CalculationFailed());
  ExpectLine(image, f, 0.01, 100);
}

// A setting that raises the minimum point count above the points present: the curve drawn before goes,
// with its Y range, and comes back once the points reach the new minimum.
struct TMinimumRow {
  const char* name;
  std::function<TKvFunctionSeries*(TComponent* owner)> make;
  std::vector<double> x, y;
  std::function<void(TKvFunctionSeries&)> raise;
  std::vector<double> more;  // X = Y points added until the minimum is reached
};

class RaisedMinimum : public InterpolationOnGraph, public ::testing::WithParamInterface<TMinimumRow> {};

TEST_P(RaisedMinimum, TakesTheCurveAwayUntilThePointsReachIt) {
  const TMinimumRow& row = GetParam();
  for (size_t i = 0; i < row.x.size(); ++i) {
    vx->Add(row.x[i]);
    vy->Add(row.y[i]);
  }
  TKvFunctionSeries* s = row.make(g);
  Dress(*s);
  FixAxis(g->PrimaryXAxis(), 0, 10);
  FixAxis(g->PrimaryYAxis(), -2, 12);
  EXPECT_GT(RedPixels(Render(*g)), 100);
  EXPECT_TRUE(s->HasYRange());
  row.raise(*s);
  EXPECT_GT(s->MinCount(), s->ValidPointCount());
  EXPECT_EQ(RedPixels(Render(*g)), 0);
  double lo = 0, hi = 0;
  s->DataRange(false, lo, hi);
  EXPECT_LT(hi, lo);  // nothing left to scale the Y axis
  EXPECT_EQ(s->FindPoint(300, 200, 400), -1);
  for (size_t i = 0; i < row.more.size(); ++i) {
    vx->Add(row.more[i]);
    vy->Add(row.more[i]);
    const int red = RedPixels(Render(*g));
    if (i + 1 < row.more.size()) EXPECT_EQ(red, 0) << "with " << s->ValidPointCount() << " points";
    else EXPECT_GT(red, 100);
  }
  EXPECT_FALSE(s->CalculationFailed());
  EXPECT_TRUE(s->HasYRange());
}

const TMinimumRow kMinimumRows[] = {
    {"ApproximativeSplineOnFivePoints",
     [](TComponent* g) { return new TKvInterpolation(g); }, {0, 2, 4, 6, 8}, {0, 3, 4, 7, 8},
     [](TKvFunctionSeries& s) {
       static_cast<TKvInterpolation&>(s).SetInterpolationMethod(TKvInterpolationMethod::ApproximativeSpline);
     },
     {9.5}},
    {"ApproximativeSplineOfADerivative",
     [](TComponent* g) { return new TKvDifferential(g); }, {0, 2, 4, 6}, {0, 1, 4, 9},
     [](TKvFunctionSeries& s) {
       static_cast<TKvDifferential&>(s).SetInterpolationMethod(TKvInterpolationMethod::ApproximativeSpline);
     },
     {7, 8}},
    {"PolynomialOfOrderFiveOnFourPoints",
     [](TComponent* g) { return new TKvPolynomial(g); }, {0, 3, 6, 9}, {0, 3, 6, 9},
     [](TKvFunctionSeries& s) { static_cast<TKvPolynomial&>(s).SetOrder(5); }, {1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Rows, RaisedMinimum, ::testing::ValuesIn(kMinimumRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The default Y axis of a derivative or integral series.
struct TAxisRow {
  const char* name;
  std::vector<std::pair<TKvAxisPosition, bool>> axes;  // added child axes: position, slave
  int taken;                                           // index of the axis taken; -1 keeps the current one
};

class DefaultAxis : public InterpolationOnGraph, public ::testing::WithParamInterface<TAxisRow> {};

TEST_P(DefaultAxis, IsTheFirstFreeVerticalAxis) {
  std::vector<TKvAxis*> added;
  for (auto [position, slave] : GetParam().axes) {
    auto* a = new TKvAxis(&owner);
    a->SetLabelMeasurer(&FixedMeasurer());
    a->SetPosition(position);
    a->SetIsSlaveAxis(slave);
    g->InsertChild(a);
    added.push_back(a);
  }
  for (const char* cls : {"TKvDifferential", "TKvIntegral"}) {
    TKvCustomSeries* s = CreateSeries(QLatin1String(cls), g);
    TKvAxis* current = g->PrimaryYAxis();
    s->SetXData(vx);
    s->SetYData(vy);
    s->SetXAxis(g->PrimaryXAxis());
    s->SetYAxis(current);
    ASSERT_TRUE(current->RelatedSeries().contains(s));
    s->SetDefaultAxis(g);
    EXPECT_EQ(s->XAxis(), g->PrimaryXAxis()) << cls;
    EXPECT_EQ(s->YAxis(), GetParam().taken < 0 ? current : added[size_t(GetParam().taken)]) << cls;
    // The axis left no longer lists the series; the one taken does.
    EXPECT_EQ(current->RelatedSeries().contains(s), GetParam().taken < 0) << cls;
    EXPECT_TRUE(s->YAxis()->RelatedSeries().contains(s)) << cls;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DefaultAxis,
    ::testing::Values(TAxisRow{"OnlyThePrimaryAxes", {}, -1},
                      TAxisRow{"ARightAxis", {{TKvAxisPosition::Right, false}}, 0},
                      TAxisRow{"ASlaveAxisOnly", {{TKvAxisPosition::Right, true}}, -1},
                      TAxisRow{"AHorizontalAxisFirst", {{TKvAxisPosition::Top, false}, {TKvAxisPosition::Left, false}}, 1},
                      TAxisRow{"TwoFreeAxes", {{TKvAxisPosition::Right, true}, {TKvAxisPosition::Right, false},
                                               {TKvAxisPosition::Left, false}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterpolationOnGraph, APictureOfDataCurveAndDerivative) {
  QWidget host;
  TComponent pictureOwner;
  pictureOwner.SetName(QStringLiteral("F2"));
  TKvGraph2D* p = MakePictureGraph(pictureOwner, host, QStringLiteral("Interpolation"), QStringLiteral("X"),
                                   QStringLiteral("Y"), 0xFFF4F4F4);
  auto* second = new TKvAxis(&pictureOwner);
  second->SetPosition(TKvAxisPosition::Right);
  second->SetCaption(QStringLiteral("dY/dX"));
  p->InsertChild(second);
  auto* xs = new TKvDoubleVector(p);
  auto* ys = new TKvDoubleVector(p);
  for (int i = 0; i <= 12; ++i) {
    xs->Add(i * 0.5);
    ys->Add(std::sin(i * 0.5) + 0.1 * (i % 3));
  }
  auto* points = new TKvPointSeries(p);
  auto* curve = new TKvInterpolation(p);
  auto* slope = new TKvDifferential(p);
  curve->Line()->SetColor(kRed);
  curve->Line()->SetWidth(2);
  slope->Line()->SetColor(0xFF0060C0);
  slope->Line()->SetWidth(2);
  for (TKvCustomSeries* s : {static_cast<TKvCustomSeries*>(points), static_cast<TKvCustomSeries*>(curve),
                             static_cast<TKvCustomSeries*>(slope)}) {
    s->SetXAxis(p->PrimaryXAxis());
    s->SetYAxis(p->PrimaryYAxis());
    s->SetXData(xs);
    s->SetYData(ys);
  }
  slope->SetDefaultAxis(p);
  EXPECT_EQ(slope->YAxis(), second);
  points->PointSymbol()->SetVisible(true);
  points->Line()->SetVisible(false);
  QImage image(600, 400, QImage::Format_ARGB32);
  for (int pass = 0; pass < 2; ++pass) {
    image.fill(Qt::white);
    p->Widget()->render(&image);
  }
  const QString file = QDir::temp().filePath(QStringLiteral("tyrne-interpolation.png"));
  ASSERT_TRUE(image.save(file));
  int blue = 0;
  for (int px = 0; px < 600; ++px)
    for (int py = 0; py < 400; ++py) {
      const QRgb c = image.pixel(px, py);
      blue += qBlue(c) > 150 && qRed(c) < 60 && qGreen(c) < 140;
    }
  EXPECT_GT(RedPixels(image), 300);
  EXPECT_GT(blue, 300);
  // The second axis holds the derivative's range.
  EXPECT_LE(second->Start(), slope->YStart());
  EXPECT_GE(second->Stop(), slope->YStop());
  EXPECT_LT(slope->YStart(), -1);
}

}  // namespace
}  // namespace tyrne::test
