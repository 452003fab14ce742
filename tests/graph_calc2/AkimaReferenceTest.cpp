// The Akima curve bit for bit against a plain build kept here: every valid index asked through IsValid,
// Wi, Xi and Yi, the points sorted and equal X merged, the slopes and coefficients in separate passes.
// The curve's value, slope and curvature at the points, between them and beyond the ends must be the
// very same doubles, for the interpolation and for the curve a moving average draws through its means.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvMath.h"
#include "graph/series/KvInterpolationCalculations.h"
#include "graph/series/KvMovingAverageCalculation.h"
#include "tests/graph_calc/CalculationData.h"

namespace tyrne::test {
namespace {

struct TReferenceCurve {
  std::vector<double> x, a, b, c, d;

  // The points as the calculation takes them: valid, of positive weight, ascending, equal X merged.
  void Take(const TKvCalculation& calc) {
    std::vector<double> xs, ys;
    for (int i = 0; i < calc.SharedCount(); ++i) {
      if (!calc.IsValid(i)) continue;
      const double w = calc.Wi(i), xi = calc.Xi(i), yi = calc.Yi(i);
      if (!(w > 0) || !std::isfinite(xi) || !std::isfinite(yi) || !std::isfinite(w)) continue;
      xs.push_back(xi);
      ys.push_back(yi);
    }
    bool ascending = true;
    for (size_t i = 1; i < xs.size(); ++i) ascending &= xs[i] > xs[i - 1];
    if (ascending || xs.empty()) {
      x = xs;
      a = ys;
      return;
    }
    if (xs.back() < xs.front()) {
      std::reverse(xs.begin(), xs.end());
      std::reverse(ys.begin(), ys.end());
    }
    std::vector<size_t> order(xs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) { return xs[i] < xs[j]; });
    x.clear();
    a.clear();
    for (size_t i : order) {
      if (!x.empty() && x.back() == xs[i]) {
        a.back() = (a.back() + ys[i]) / 2;
        continue;
      }
      x.push_back(xs[i]);
      a.push_back(ys[i]);
    }
  }

  void Build(bool smooth = false, double range = 0) {
    const size_t n = x.size();
    std::vector<double> y = a;
    if (smooth) TriangularSmooth(x, y, range);
    std::vector<double> m(n + 3);
    for (size_t i = 0; i + 1 < n; ++i) m[i + 2] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
    m[1] = 2 * m[2] - m[3];
    m[0] = 2 * m[1] - m[2];
    m[n + 1] = 2 * m[n] - m[n - 1];
    m[n + 2] = 2 * m[n + 1] - m[n];
    std::vector<double> t(n);
    for (size_t i = 0; i < n; ++i) {
      const double e = std::fabs(m[i + 3] - m[i + 2]), f = std::fabs(m[i + 1] - m[i]);
      t[i] = f + e == 0 ? (m[i + 1] + m[i + 2]) / 2 : (e * m[i + 1] + f * m[i + 2]) / (f + e);
    }
    a = y;  // the last point's value too
    b.assign(t.begin(), t.end() - 1);
    c.resize(n - 1);
    d.resize(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
      const double h = x[i + 1] - x[i];
      c[i] = (3 * m[i + 2] - 2 * t[i] - t[i + 1]) / h;
      d[i] = (t[i] + t[i + 1] - 2 * m[i + 2]) / (h * h);
    }
    // The last point's segment continues the curve from the point's own value.
    const size_t i = n - 2;
    const double h = x[i + 1] - x[i];
    b.push_back(b[i] + h * (2 * c[i] + 3 * h * d[i]));
    c.push_back(c[i] + 3 * h * d[i]);
    d.push_back(0);
  }

  size_t Segment(double u) const {
    return size_t(std::max(0, int(std::upper_bound(x.begin(), x.end(), u) - x.begin()) - 1));
  }
  double Value(double u) const {
    const size_t i = Segment(u);
    const double t = u - x[i];
    return a[i] + t * (b[i] + t * (c[i] + t * d[i]));
  }
  double Slope(double u) const {
    const size_t i = Segment(u);
    const double t = u - x[i];
    return b[i] + t * (2 * c[i] + 3 * t * d[i]);
  }
  double Curvature(double u) const {
    const size_t i = Segment(u);
    return 2 * c[i] + 6 * (u - x[i]) * d[i];
  }
};

bool SameBits(double p, double q) { return std::memcmp(&p, &q, sizeof p) == 0; }

// At every point, halfway to the next and a little beyond each end.
template <class Curve>
void ExpectSameCurve(Curve& curve, const TReferenceCurve& ref) {
  curve.Interpolate(0);  // builds when due
  ASSERT_EQ(curve.IntCount(), int(ref.x.size()));
  std::vector<double> at;
  for (size_t i = 0; i < ref.x.size(); ++i) {
    at.push_back(ref.x[i]);
    if (i + 1 < ref.x.size()) at.push_back(ref.x[i] + (ref.x[i + 1] - ref.x[i]) / 3);
  }
  const double span = ref.x.back() - ref.x.front();
  at.push_back(ref.x.front() - span / 10);
  at.push_back(ref.x.back() + span / 10);
  for (double u : at) {
    ASSERT_TRUE(SameBits(curve.Interpolate(u), ref.Value(u))) << "value at " << u;
    ASSERT_TRUE(SameBits(curve.Slope(u), ref.Slope(u))) << "slope at " << u;
    ASSERT_TRUE(SameBits(curve.Curvature(u), ref.Curvature(u))) << "curvature at " << u;
  }
}

struct TData {
  std::vector<double> x, y, w;
};

using TShape = std::function<TData(std::mt19937&)>;

// Rising X in random steps, Y in random values with runs of equal values (Akima's equal-slope branch).
TData Rising(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> step(0.01, 2), value(-50, 50);
  TData d;
  double at = -100;
  for (int i = 0; i < n; ++i) {
    d.x.push_back(at += step(rng));
    d.y.push_back(i % 50 < 8 ? 3.0 : value(rng));
  }
  return d;
}

struct TShapeRow {
  const char* name;
  TShape shape;
  // Extra settings on the calculation: outliers, a range, transformations.
  std::function<void(TCalculationData<TKvInterpolationCalculation>&)> setUp = nullptr;
};

std::vector<TShapeRow> Shapes() {
  return {
      {"Rising", [](std::mt19937& r) { return Rising(r, 3000); }},
      {"ThreePoints", [](std::mt19937& r) { return Rising(r, 3); }},
      {"FourPoints", [](std::mt19937& r) { return Rising(r, 4); }},
      {"Falling",
       [](std::mt19937& r) {
         TData d = Rising(r, 2000);
         std::reverse(d.x.begin(), d.x.end());
         return d;
       }},
      {"Shuffled",
       [](std::mt19937& r) {
         TData d = Rising(r, 2000);
         std::shuffle(d.x.begin(), d.x.end(), r);
         return d;
       }},
      {"GapsAndEqualX",
       [](std::mt19937& r) {
         TData d = Rising(r, 2000);
         for (size_t i = 0; i < d.x.size(); ++i) {
           if (i % 97 == 0) d.x[i] += 1e6;  // far out of order
           if (i % 13 == 1) d.x[i] = d.x[i - 1];
         }
         return d;
       }},
      {"RisingWithEqualX",
       [](std::mt19937& r) {
         TData d = Rising(r, 2000);
         for (size_t i = 5; i < d.x.size(); i += 7) d.x[i] = d.x[i - 1];
         return d;
       }},
      {"NaNsAndInfinities",
       [](std::mt19937& r) {
         TData d = Rising(r, 2000);
         for (size_t i = 0; i < d.x.size(); i += 17) d.x[i] = NAN;
         for (size_t i = 3; i < d.y.size(); i += 23) d.y[i] = NAN;
         for (size_t i = 5; i < d.y.size(); i += 101) d.y[i] = -INFINITY;
         return d;
       }},
      {"Weights",
       [](std::mt19937& r) {
         TData d = Rising(r, 2000);
         std::uniform_real_distribution<double> weight(-1, 2);
         for (size_t i = 0; i < d.x.size(); ++i) d.w.push_back(i % 11 == 0 ? 0.0 : i % 29 == 0 ? NAN : weight(r));
         return d;
       }},
      {"OutliersAndRange", [](std::mt19937& r) { return Rising(r, 2000); },
       [](TCalculationData<TKvInterpolationCalculation>& c) {
         for (int i = 0; i < 2000; i += 31) c.y.AddOutlier(i);
         c.x.AddOutlier(7);
         c.calc.Start = 100;
         c.calc.Stop = 900;
       }},
      {"OutliersShown", [](std::mt19937& r) { return Rising(r, 2000); },
       [](TCalculationData<TKvInterpolationCalculation>& c) {
         for (int i = 0; i < 2000; i += 31) c.y.AddOutlier(i);
         c.calc.Start = 100;
         c.calc.OutliersVisible = true;
       }},
      {"Transformed", [](std::mt19937& r) { return Rising(r, 2000); },
       [](TCalculationData<TKvInterpolationCalculation>& c) {
         c.calc.mXValueTransformation = [](QObject*, const TKvTransformEventArgs& e) {
           return e.Index % 10 == 0 ? std::nan("") : -e.Value;
         };
         c.calc.mYValueTransformation = [](QObject*, const TKvTransformEventArgs& e) { return e.Value * e.Index; };
       }},
  };
}

void PrintTo(const TShapeRow& row, std::ostream* os) { *os << row.name; }

class AkimaReference : public ::testing::TestWithParam<TShapeRow> {};

TEST_P(AkimaReference, TheCurveIsTheReferenceBitForBit) {
  std::mt19937 rng(11);
  const TData data = GetParam().shape(rng);
  TCalculationData<TKvInterpolationCalculation> c(data.x, data.y, data.w);
  if (GetParam().setUp) GetParam().setUp(c);
  TReferenceCurve ref;
  ref.Take(c.calc);
  ref.Build();
  c.calc.Calculate();
  ExpectSameCurve(c.calc, ref);
  // A second run over the storage the first one left gives the same curve.
  c.calc.Calculate();
  ExpectSameCurve(c.calc, ref);
}

TEST_P(AkimaReference, TheSmoothedCurveIsTheReferenceBitForBit) {
  std::mt19937 rng(12);
  const TData data = GetParam().shape(rng);
  TCalculationData<TKvInterpolationCalculation> c(data.x, data.y, data.w);
  if (GetParam().setUp) GetParam().setUp(c);
  c.calc.SetSmoothPoints(true);
  c.calc.SetSmoothingRange(3);
  TReferenceCurve ref;
  ref.Take(c.calc);
  ref.Build(true, 3);
  ExpectSameCurve(c.calc, ref);
}

INSTANTIATE_TEST_SUITE_P(Shapes, AkimaReference, ::testing::ValuesIn(Shapes()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AkimaReference, AnIndexerAsXGivesTheReferenceCurve) {
  std::mt19937 rng(3);
  const TData data = Rising(rng, 500);
  TKvDoubleVector y;
  for (double v : data.y) y.Add(v);
  TKvIndexer index;
  index.SetRefVector(&y);
  TKvInterpolationCalculation calc;
  calc.XData = &index;
  calc.YData = &y;
  TReferenceCurve ref;
  ref.Take(calc);
  ref.Build();
  ExpectSameCurve(calc, ref);
}

// Points handed over directly give the curve of vectors holding them, for every method and order:
// rising X is built as it is copied in, anything else goes through the sort and merge.
TEST(AkimaReference, HandedPointsGiveTheCurveOfTheirVectors) {
  const std::pair<const char*, std::function<void(TData&, std::mt19937&)>> orders[] = {
      {"rising", [](TData&, std::mt19937&) {}},
      {"shuffled with equal X",
       [](TData& d, std::mt19937& rng) {
         for (size_t i = 3; i < d.x.size(); i += 9) d.x[i] = d.x[i - 2];
         std::shuffle(d.x.begin(), d.x.end(), rng);
       }},
      // Equal X at the very start, and at the very end, where the blocks of the build begin and end.
      {"first X repeated", [](TData& d, std::mt19937&) { d.x[1] = d.x[0]; }},
      {"last X repeated", [](TData& d, std::mt19937&) { d.x.back() = d.x[d.x.size() - 2]; }},
      {"last X falls back", [](TData& d, std::mt19937&) { d.x.back() = d.x[d.x.size() - 2] - 0.5; }},
      // The two zeros are equal X: merged, not taken as a rise.
      {"zeros of both signs",
       [](TData& d, std::mt19937&) {
         for (size_t i = 0; i < d.x.size(); ++i) d.x[i] = double(i) - 200;
         d.x[200] = 0.0;
         d.x[201] = -0.0;
       }},
  };
  for (const auto& [order, change] : orders) {
    std::mt19937 rng(4);
    TData data = Rising(rng, 400);
    change(data, rng);
    for (TKvInterpolationMethod method : {TKvInterpolationMethod::Akima, TKvInterpolationMethod::CubicSpline,
                                          TKvInterpolationMethod::ApproximativeSpline}) {
      SCOPED_TRACE(order);
      TCalculationData<TKvInterpolationCalculation> vectors(data.x, data.y);
      vectors.calc.SetInterpolationMethod(method);
      vectors.calc.SetElasticityFactor(0.5);
      vectors.calc.Calculate();
      TKvInterpolationCalculation handed;
      handed.SetInterpolationMethod(method);
      handed.SetElasticityFactor(0.5);
      for (int run = 0; run < 2; ++run) {  // the second over the storage the first one left
        handed.Calculate(data.x.data(), data.y.data(), data.x.size());
        ASSERT_EQ(handed.IntCount(), vectors.calc.IntCount());
        for (double u = -210; u < 800; u += 0.37) {
          ASSERT_TRUE(SameBits(handed.Interpolate(u), vectors.calc.Interpolate(u))) << int(method) << " " << u;
          ASSERT_TRUE(SameBits(handed.Slope(u), vectors.calc.Slope(u))) << int(method) << " " << u;
        }
      }
    }
  }
}

// Handed points whose curve overflows raise as the vectors' build does, and leave no curve behind, also
// after a good build; too few of them raise before anything is built.
TEST(AkimaReference, HandedPointsThatOverflowLeaveNoCurve) {
  const std::vector<double> x = {0, 1e-300, 1, 2, 3}, y = {-DBL_MAX, DBL_MAX, 0, 1, 2};
  TCalculationData<TKvInterpolationCalculation> vectors(x, y);
  EXPECT_THROW(vectors.calc.Calculate(), EMathError);
  TKvInterpolationCalculation handed;
  const std::vector<double> good = {0, 1, 2, 3};
  handed.Calculate(good.data(), good.data(), good.size());
  ASSERT_EQ(handed.IntCount(), 4);
  try {
    handed.Calculate(x.data(), y.data(), x.size());
    ADD_FAILURE() << "no error";
  } catch (const EMathError& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
  EXPECT_EQ(handed.IntCount(), 0);
  EXPECT_TRUE(handed.NeedsCalculation());
  try {
    handed.Calculate(x.data(), y.data(), 2);
    ADD_FAILURE() << "no error";
  } catch (const EMathError& e) {
    EXPECT_STREQ(e.what(), "Not enough data points to calculate function");
  }
  // Too few points after a good build leave no curve either.
  handed.Calculate(good.data(), good.data(), good.size());
  EXPECT_THROW(handed.Calculate(good.data(), good.data(), 2), EMathError);
  EXPECT_EQ(handed.IntCount(), 0);
}

// The moving average draws the same curve through its means as a plain build over them.
TEST(AkimaReference, TheMovingAverageCurveIsTheReferenceOverItsMeans) {
  for (const TShapeRow& row : Shapes()) {
    if (row.setUp) continue;
    for (TKvAveragingMethod method : {TKvAveragingMethod::Simple, TKvAveragingMethod::LinearWeighted}) {
      std::mt19937 rng(21);
      const TData data = row.shape(rng);
      if (data.x.size() < 10) continue;
      TCalculationData<TKvMovingAverageCalculation> a(data.x, data.y);
      a.calc.AveragingMethod = method;
      a.calc.AveragingDirection = TKvAveragingDirection::UpAndDownwards;
      a.calc.N = 7;
      a.calc.Calculate();
      TKvInterpolationCalculation over;
      over.XData = const_cast<TKvDoubleVector*>(&a.calc.IntX());
      over.YData = const_cast<TKvDoubleVector*>(&a.calc.IntA());
      TReferenceCurve ref;
      ref.Take(over);
      ref.Build();
      SCOPED_TRACE(row.name);
      std::vector<double> at = ref.x;
      at.push_back(ref.x.front() - 1);
      at.push_back(ref.x.back() + 1);
      for (size_t i = 0; i + 1 < ref.x.size(); ++i) at.push_back((ref.x[i] + ref.x[i + 1]) / 2);
      for (double u : at) ASSERT_TRUE(SameBits(a.calc.Interpolate(u), ref.Value(u))) << u;
    }
  }
}

}  // namespace
}  // namespace tyrne::test
