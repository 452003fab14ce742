// The moving average: the windows and weightings against GSL's moving mean and direct sums, the
// settings of the series with their undo records, the formula texts and the persistence forms with the
// records they refuse.
#include <gsl/gsl_movstat.h>
#include <gsl/gsl_vector.h>

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <random>

#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/series/KvMovingAverage.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_calc/CalculationData.h"
#include "tests/graph_calc3/MovingAverageData.h"
#include "tests/graph_series/BadRecord.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

using Method = TKvAveragingMethod;

// On the ramp X equals the index, so `point` serves both as the index into the averages and as the
// X at which the curve is read. `n` is handed over as it stands, so rows can pass halves, negative
// values and values far beyond the number of points.
struct TCaseRow {
  const char* name;
  Method method;
  Direction direction;
  Range range;
  double n;
  int point;
  double average;
};

class MovingAverageCases : public ::testing::TestWithParam<TCaseRow> {};

// On y = x = 0 .. 20 with unit weights.
TEST_P(MovingAverageCases, OnARamp) {
  const TCaseRow& row = GetParam();
  TAverage a(Ramp(21), Ramp(21));
  a.calc.AveragingMethod = row.method;
  a.calc.AveragingDirection = row.direction;
  a.calc.AveragingRangeMethod = row.range;
  a.calc.N = row.n;
  a.calc.Calculate();
  ASSERT_EQ(a.calc.IntA().Count(), 21);
  EXPECT_NEAR(a.calc.IntA().Value(row.point), row.average, 1e-12);
  // The curve has to pass through the average at the point itself, so reading it at X = `point`
  // gives the same number as the stored average.
  EXPECT_NEAR(a.calc.Interpolate(row.point), row.average, 1e-12);
}

// Expected values follow from the window. Count 3 on both sides of point 19 takes 16 .. 20, cut at
// the last point, mean 18. Distance 100 below point 13 takes 0 .. 13, 91 / 14 = 6.5. N = 1e300
// takes all 21 points, 210 / 21 = 10; such an N does not fit an int, so it has to be limited
// before it becomes a count.
INSTANTIATE_TEST_SUITE_P(
    Rows, MovingAverageCases,
    ::testing::Values(
        // y_5 .. y_15
        TCaseRow{"SimpleByCount", Method::Simple, Direction::OnlyDownwards, Range::NasCount, 10, 15, 10},
        // Window 3 .. 5 over range 2: weights 0, 0.5, 1.
        TCaseRow{"LinearLeavesTheFirstPointOut", Method::LinearWeighted, Direction::OnlyDownwards, Range::NasCount, 2, 5,
                 (4 * 0.5 + 5) / 1.5},
        TCaseRow{"DistanceBeyondTheRangeTakesEveryEarlierPoint", Method::Simple, Direction::OnlyDownwards,
                 Range::NasXDistance, 100, 13, 6.5},
        TCaseRow{"BothSidesClippedAtTheEnd", Method::Simple, Direction::UpAndDownwards, Range::NasCount, 3, 19, 18},
        // 2.5 rounds to 2: y_3 .. y_5.
        TCaseRow{"CountRoundsHalvesToEven", Method::Simple, Direction::OnlyDownwards, Range::NasCount, 2.5, 5, 4},
        TCaseRow{"NegativeNIsItsAbsoluteValue", Method::Simple, Direction::OnlyDownwards, Range::NasCount, -10, 15, 10},
        TCaseRow{"HugeNTakesEveryPoint", Method::Simple, Direction::UpAndDownwards, Range::NasCount, 1e300, 3, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MovingAverage, UnsortedPointsAreSortedWithTheirYAndWeight) {
  TAverage a({3, 0, 2, 1}, {30, 0, 20, 10}, {1, 1, 3, 1});
  a.calc.AveragingMethod = Method::Simple;
  a.calc.N = 1;
  a.calc.Calculate();
  EXPECT_EQ(a.calc.IntX().Value(0), 0);
  EXPECT_EQ(a.calc.IntX().Value(3), 3);
  // N = 1 takes the sorted points 2 and 3: Y 20 with weight 3 and Y 30 with weight 1, so 90 / 4 =
  // 22.5. Had Y stayed in the order given, its last two values would be 20 and 10 and the result
  // 17.5.
  EXPECT_DOUBLE_EQ(a.calc.IntA().Value(3), (3 * 20 + 30) / 4.0);
}

TEST(MovingAverage, FailuresRaise) {
  TAverage two({0, 1}, {0, 1});
  // The inner try checks the message, which EXPECT_THROW cannot do. The rethrow is needed: without
  // it the exception would end in the catch block and EXPECT_THROW would report that nothing was
  // raised.
  EXPECT_THROW(
      {
        try {
          two.calc.Calculate();
        } catch (const EMathError& e) {
          EXPECT_STREQ(e.what(), "Not enough data points to calculate function");
          throw;
        }
      },
      EMathError);
  TAverage nan(Ramp(5), Ramp(5));
  // The assignment stands outside the expectation, so storing a NaN must pass quietly; the error
  // belongs to Calculate.
  nan.calc.N = std::nan("");
  EXPECT_THROW(nan.calc.Calculate(), EMathError);
  TKvMovingAverageCalculation none;
  EXPECT_THROW(none.Calculate(), EMathError);
  // The window 3 .. 4 holds only zero weights, after weights that a running sum added and took out.
  TAverage unweighted(Ramp(6), Ramp(6), {0.1, 0.2, 0.7, 0, 0, 0});
  unweighted.calc.AveragingMethod = Method::Simple;
  unweighted.calc.N = 1;
  // Point 4 is the first whose window has no weight. Adding and then subtracting 0.1, 0.2 and 0.7
  // can leave a tiny remainder instead of 0, and dividing by that would yield a meaningless
  // average where an error is due. A test of the running sum against zero is therefore not enough.
  EXPECT_THROW(unweighted.calc.Calculate(), EMathError);
}

// GSL's moving mean over the same random values, H points below and J above each, truncated at the ends.
std::vector<double> GslMean(const std::vector<double>& y, size_t h, size_t j) {
  gsl_movstat_workspace* w = gsl_movstat_alloc2(h, j);
  // The view only refers to the memory of `y` and copies nothing, so `y` must stay unchanged until
  // the mean is done.
  gsl_vector_const_view in = gsl_vector_const_view_array(y.data(), y.size());
  gsl_vector* out = gsl_vector_alloc(y.size());
  gsl_movstat_mean(GSL_MOVSTAT_END_TRUNCATE, &in.vector, out, w);
  // A vector from gsl_vector_alloc has stride 1, so its data can be copied as one contiguous
  // range. The copy has to come before the vector is freed.
  std::vector<double> result(out->data, out->data + y.size());
  gsl_vector_free(out);
  gsl_movstat_free(w);
  return result;
}

TEST(MovingAverage, SimpleMatchesGslMovingMean) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> value(-100, 100);
  std::vector<double> y;
  for (int i = 0; i < 500; ++i) y.push_back(value(rng));
  for (int n : {1, 7, 40}) {
    for (bool both : {false, true}) {
      TAverage a(Ramp(500), y);
      a.calc.AveragingMethod = Method::Simple;
      a.calc.AveragingDirection = both ? Direction::UpAndDownwards : Direction::OnlyDownwards;
      a.calc.N = n;
      a.calc.Calculate();
      // With X a ramp and the window set by count, N is GSL's number of points below. The number
      // above is N too for both directions and 0 for downwards only. Both sides shorten the
      // windows at the ends, so the first and last points are compared as well.
      const std::vector<double> ref = GslMean(y, size_t(n), both ? size_t(n) : 0);
      for (int i = 0; i < 500; ++i) ASSERT_NEAR(a.calc.IntA().Value(i), ref[size_t(i)], 1e-10) << n << " " << i;
    }
  }
}

// The equal-weight means, which run along their window, against each window summed afresh in long
// double: within 1e-14 of the window's mean magnitude, Σ|w·y|/Σw (a plain double sum over a window of
// 1000 may be off by 1e-13 of it). Spikes of 1e12 among values of 100 show a sum that takes them out
// again with cancellation; a gap in X lets the distance windows jump.
TEST(MovingAverage, SimpleRunningSumsMatchWindowsSummedAfresh) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> gap(0.1, 1), value(-100, 100), weight(0.5, 2);
  const int count = 6000;
  std::vector<double> x, y, w;
  double at = 0;
  for (int i = 0; i < count; ++i) {
    // The conditional binds before the addition, so X grows by 5000 at point 3000 and by 0.1 to 1
    // elsewhere. X therefore keeps rising, and the points need no sorting before they are compared
    // by index.
    x.push_back(at += i == count / 2 ? 5000 : gap(rng));
    // Spikes fall on points 17 and 5016, one on each side of the gap.
    y.push_back(i % 4999 == 17 ? 1e12 : value(rng));
    w.push_back(weight(rng));
  }
  struct TRow {
    Range range;
    double n;
  };
  // N = 0 leaves the point alone in its window under both range methods. 10000 exceeds the 6000
  // points and 1e9 exceeds the whole span of X, so these windows run to the ends of the data.
  const TRow rows[] = {{Range::NasCount, 0},      {Range::NasCount, 1},       {Range::NasCount, 37},
                       {Range::NasCount, 1000},   {Range::NasCount, 10000},   {Range::NasXDistance, 0},
                       {Range::NasXDistance, 2.5}, {Range::NasXDistance, 300}, {Range::NasXDistance, 1e9}};
  for (const TRow& row : rows)
    for (Direction d : {Direction::OnlyDownwards, Direction::UpAndDownwards}) {
      TAverage a(x, y, w);
      a.calc.AveragingMethod = Method::Simple;
      a.calc.AveragingRangeMethod = row.range;
      a.calc.AveragingDirection = d;
      a.calc.N = row.n;
      a.calc.Calculate();
      const bool both = d == Direction::UpAndDownwards;
      // The limit is applied while N is still a double, then converted: 10000 becomes 6000, which
      // reaches past both ends from any point.
      const int half = int(std::min(row.n, double(count)));
      for (int i = 0; i < count; ++i) {
        int lo = i, hi = i;
        // The distance loops test the point they stand on before they step, so the first point at
        // N or beyond is still taken. For X = 0, 1, 2, 3 and N = 2 the window below 3 goes to 2,
        // then to 1, and stops there, since 2 < 2 fails. Likewise the first point after the gap
        // takes the one before it, although that lies 5000 away.
        if (row.range == Range::NasCount) {
          lo = std::max(0, i - half);
          hi = both ? std::min(count - 1, i + half) : i;
        } else {
          while (lo > 0 && x[i] - x[lo] < row.n) --lo;
          while (both && hi < count - 1 && x[hi] - x[i] < row.n) ++hi;
        }
        long double s = 0, sw = 0, magnitude = 0;
        for (int j = lo; j <= hi; ++j) {
          // The cast comes before the product, so the multiplication too is done in long double
          // and adds no rounding of a plain double.
          s += (long double)w[j] * y[j];
          sw += w[j];
          magnitude += std::fabs(w[j] * y[j]);
        }
        // The tolerance follows the window's own magnitude. While a spike is inside it is wide,
        // but once the spike has left it falls to around 1e-12 or less. Neighbouring doubles near
        // 1e12 are about 1e-4 apart, so digits lost while the spike was in a plain sum would stand
        // out in the windows after it.
        ASSERT_NEAR(a.calc.IntA().Value(i), double(s / sw), 1e-14 * double(magnitude / sw))
            << int(row.range) << " " << row.n << " " << both << " at " << i;
      }
    }
}

// X that a transformation leaves unsorted: each window is walked from its point, and the running sums
// start afresh where a window moves down.
TEST(MovingAverage, SimpleOverUnsortedTransformedXWalksEachWindow) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> value(-10, 10);
  std::vector<double> y;
  for (int i = 0; i < 40; ++i) y.push_back(value(rng));
  TAverage a(Ramp(40), y);
  // Gives 0, 7.01, 1.02, 8.03, 2.04 for the first points, so X jumps up and down. The small term
  // keeps points 13 apart from sharing one X, such as 0 and 0.13 for points 0 and 13.
  a.calc.mXValueTransformation = [](QObject*, const TKvTransformEventArgs& e) {
    return std::fmod(e.Value * 7, 13) + e.Value / 100;
  };
  a.calc.AveragingMethod = Method::Simple;
  a.calc.AveragingRangeMethod = Range::NasXDistance;
  a.calc.AveragingDirection = Direction::UpAndDownwards;
  a.calc.N = 3;
  a.calc.Calculate();
  std::vector<double> x;
  for (int i = 0; i < 40; ++i) x.push_back(std::fmod(i * 7.0, 13) + i / 100.0);
  for (int i = 0; i < 40; ++i) {
    // The differences can be negative here, and those count as closer than 3, so the walk goes on
    // over them. Point 3 (8.03) stops at point 2 (1.02), 7.01 away, while point 4 (2.04) walks
    // down to point 0. The lower bound thus falls from 2 to 0, which sums that only move upwards
    // could not follow. The averages stay in the order of the points, not of the transformed X.
    int lo = i, hi = i;
    while (lo > 0 && x[i] - x[lo] < 3) --lo;
    while (hi < 39 && x[hi] - x[i] < 3) ++hi;
    double s = 0;
    for (int j = lo; j <= hi; ++j) s += y[j];
    ASSERT_NEAR(a.calc.IntA().Value(i), s / (hi - lo + 1), 1e-12) << i;
  }
}

// A transformation that gives X no value at some points (a logarithm of 0 and below): the averages keep
// every point, the curve goes through those with a value.
TEST(MovingAverage, TransformedXWithoutValuesLeavesThosePointsOffTheCurve) {
  std::vector<double> x, y;
  for (int i = 0; i < 40; ++i) x.push_back(i - 5), y.push_back(i % 3);
  TAverage a(x, y);
  a.calc.mXValueTransformation = [](QObject*, const TKvTransformEventArgs& e) { return std::log(e.Value); };
  a.calc.AveragingMethod = Method::Simple;
  // A window by count needs no distances, so points whose X is NaN or minus infinity still get an
  // average and enter those of their neighbours.
  a.calc.AveragingRangeMethod = Range::NasCount;
  a.calc.N = 2;
  ASSERT_NO_THROW(a.calc.Calculate());
  EXPECT_EQ(a.calc.IntX().Count(), 40);
  // Points 0 .. 5 have X from -5 to 0 and so no finite logarithm. Point 6 has X = 1 and is the
  // first on the curve, at log 1 = 0; its average still includes points 4 and 5.
  for (int i = 6; i < 40; ++i) EXPECT_DOUBLE_EQ(a.calc.Interpolate(std::log(i - 5.0)), a.calc.IntA().Value(i)) << i;
}

// The weighted means written out as sums over uneven X with random weights.
TEST(MovingAverage, WeightedMethodsMatchDirectSums) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> gap(0.1, 1), value(-5, 5), weight(0.5, 2);
  std::vector<double> x, y, w;
  double at = 0;
  for (int i = 0; i < 60; ++i) {
    x.push_back(at += gap(rng));
    y.push_back(value(rng));
    w.push_back(weight(rng));
  }
  const double n = 2.5, factor = 0.7;
  for (Method m : {Method::LinearWeighted, Method::ExponentiallyWeighted})
    for (Range r : {Range::NasCount, Range::NasXDistance}) {
      TAverage a(x, y, w);
      a.calc.AveragingMethod = m;
      a.calc.AveragingRangeMethod = r;
      a.calc.AveragingDirection = Direction::UpAndDownwards;
      a.calc.N = n;
      a.calc.ExponentialFactorForN = factor;
      a.calc.Calculate();
      for (int i = 0; i < 60; ++i) {
        int lo = i, hi = i;
        if (r == Range::NasCount) {
          // By count, 2.5 rounds to 2 points on each side, while the exponential weight below goes
          // on using the unrounded 2.5.
          lo = std::max(0, i - 2);
          hi = std::min(59, i + 2);
        } else {
          while (lo > 0 && x[i] - x[lo] < n) --lo;
          while (hi < 59 && x[hi] - x[i] < n) ++hi;
        }
        // For both directions the range is twice the window's width, so a linear weight runs from
        // 1 at the point to no less than 0.5 at the far end. The exponential weight there is no
        // less than 0.7^(2.5 / 2), about 0.64. Each window holds at least two points with
        // different X, so the range is not zero.
        const double range = 2 * (x[hi] - x[lo]);
        double s = 0, sw = 0;
        for (int j = lo; j <= hi; ++j) {
          const double d = std::fabs(x[j] - x[i]);
          const double f = m == Method::LinearWeighted ? 1 - d / range : std::pow(factor, n / range * d);
          s += f * w[j] * y[j];
          sw += f * w[j];
        }
        ASSERT_NEAR(a.calc.IntA().Value(i), s / sw, 1e-12) << int(m) << " " << int(r) << " " << i;
      }
    }
}

// ---- the series

class MovingAverageSeries : public SeriesTest {
 protected:
  // Points go into the fixture's shared vectors, so a second call with points would append to the
  // first ones. Tests of settings alone pass 0. The counter is hooked up last and thus counts
  // calculations from then on; it captures the fixture, which must outlive the callback's use.
  TKvMovingAverage* Curve(int points, const QString& name = QStringLiteral("M1")) {
    auto* s = Make<TKvMovingAverage>(name);
    Attach(*s);
    for (int i = 0; i < points; ++i) {
      vx->Add(i);
      vy->Add(i % 3);
    }
    s->OnCalculated = [this](QObject*) { ++runs; };
    return s;
  }
  int runs = 0;
};

TEST_F(MovingAverageSeries, DefaultsAndTheCurveThroughTheAverages) {
  TKvMovingAverage* s = Curve(30);
  EXPECT_EQ(s->AveragingMethod(), Method::LinearWeighted);
  EXPECT_EQ(s->AveragingDirection(), Direction::OnlyDownwards);
  EXPECT_EQ(s->AveragingRangeMethod(), Range::NasCount);
  EXPECT_EQ(s->N(), 10);
  EXPECT_EQ(s->ExponentialFactorForN(), 0.9);
  EXPECT_EQ(s->MinCount(), 2);
  s->Calculate();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(s->CalculationFailed());
  EXPECT_DOUBLE_EQ(s->GetY(20), s->Average().IntA().Value(20));
}

// `comment` must equal a whole entry of the undo list, letter for letter. `stored` is what the
// property returns afterwards, which can differ from the value handed over, and for the
// enumerations is the ordinal.
struct TSetterRow {
  const char* name;
  std::function<void(TKvMovingAverage&)> change;
  const char* comment;
  const char* property;
  double stored;
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class MovingAverageSetters : public MovingAverageSeries, public ::testing::WithParamInterface<TSetterRow> {};

TEST_P(MovingAverageSetters, RecordUndoStoreAndRunAgain) {
  const TSetterRow& row = GetParam();
  TKvMovingAverage* s = Curve(30);
  s->Calculate();
  const int records = undo->UndoCount();
  row.change(*s);
  EXPECT_EQ(undo->UndoCount(), records + 1);
  EXPECT_TRUE(undo->UndoList().contains(QLatin1String(row.comment))) << undo->UndoList().join('|').toStdString();
  EXPECT_EQ(s->property(row.property).toDouble(), row.stored);
  s->Calculate();
  EXPECT_EQ(runs, 2);
  row.change(*s);  // the same value again: nothing
  // Rows whose value is converted also need the comparison made with the stored form: -4 against a
  // stored 4 would look like a change and leave a second record.
  EXPECT_EQ(undo->UndoCount(), records + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MovingAverageSetters,
    ::testing::Values(
        TSetterRow{"Method", [](TKvMovingAverage& s) { s.SetAveragingMethod(Method::Simple); },
                   "Moving average averaging method", "AveragingMethod", 0},
        TSetterRow{"Direction", [](TKvMovingAverage& s) { s.SetAveragingDirection(Direction::UpAndDownwards); },
                   "Moving average averaging directions", "AveragingDirection", 1},
        TSetterRow{"RangeMethod", [](TKvMovingAverage& s) { s.SetAveragingRangeMethod(Range::NasXDistance); },
                   "Moving average by count/diatance", "AveragingRangeMethod", 1},
        TSetterRow{"NegativeN", [](TKvMovingAverage& s) { s.SetN(-4); }, "Moving average N", "N", 4},
        TSetterRow{"FactorAboveOne", [](TKvMovingAverage& s) { s.SetExponentialFactorForN(1.5); },
                   "Moving average exponential factor for N", "ExponentialFactorForN", 1},
        TSetterRow{"NegativeFactor", [](TKvMovingAverage& s) { s.SetExponentialFactorForN(-0.5); },
                   "Moving average exponential factor for N", "ExponentialFactorForN", 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusal has to come before the setting is changed or an undo record is made, hence the
// checks of both values and the record count afterwards.
TEST_F(MovingAverageSeries, NaNSettingsAreRefused) {
  TKvMovingAverage* s = Curve(0);
  const int records = undo->UndoCount();
  EXPECT_THROW(s->SetN(std::nan("")), EConvertError);
  EXPECT_THROW(s->SetExponentialFactorForN(std::nan("")), EConvertError);
  EXPECT_EQ(s->N(), 10);
  EXPECT_EQ(s->ExponentialFactorForN(), 0.9);
  EXPECT_EQ(undo->UndoCount(), records);
}

TEST_F(MovingAverageSeries, FormulaNamesTheWeighting) {
  // No points are needed, as the text depends on the chosen method and not on a calculation.
  TKvMovingAverage* s = Curve(0);
  const std::pair<Method, const char*> rows[] = {
      {Method::Simple, "Simple moving average (all values equally weighted)"},
      {Method::LinearWeighted, "Weight the values linear with the distance"},
      {Method::ExponentiallyWeighted, "Weight the values exponentially with the distance"}};
  for (const auto& [m, text] : rows) {
    s->SetAveragingMethod(m);
    EXPECT_EQ(s->GetFormula(), QLatin1String(text));
  }
}

TEST_F(MovingAverageSeries, IsCreatedByClassName) {
  TKvCustomSeries* s = CreateSeries(QStringLiteral("TKvMovingAverage"), graph);
  // qobject_cast gives null both for a null pointer and for an object of another class, so one
  // check covers an unknown name and a wrong type.
  EXPECT_TRUE(qobject_cast<TKvMovingAverage*>(s));
}

// ---- forms

TEST_F(MovingAverageSeries, TheFormsHoldTheFiveSettings) {
  TKvMovingAverage* s = Curve(0);
  s->SetAveragingMethod(Method::ExponentiallyWeighted);
  s->SetAveragingRangeMethod(Range::NasXDistance);
  s->SetN(2.25);
  s->SetExponentialFactorForN(0.5);
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("S"));
  // Comparing the end of the text fixes the order of the keys and their place as the last of the
  // section. The direction was not set above and shows its default, 0.
  EXPECT_TRUE(ini.ToText().endsWith(QStringLiteral("ClipYValues=1\r\nAveragingMethod=2\r\nAveragingDirection=0\r\n"
                                                   "AveragingRangeMethod=1\r\nN=2.25\r\nExponentialFactorForN=0.5\r\n\r\n")))
      << ini.ToText().toStdString();
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Graph"));
  doc.appendChild(root);
  s->WriteTo(root);
  const QDomElement e = root.firstChildElement().firstChildElement(QStringLiteral("MovingAverage"));
  EXPECT_EQ(e.attribute(QStringLiteral("AveragingMethod")), QStringLiteral("2"));
  EXPECT_EQ(e.attribute(QStringLiteral("N")), QStringLiteral("2.25"));
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  s->WriteTo(out);
  // The last 20 bytes are three ordinals of one byte each, N at 3, the factor at 11, both as
  // 8-byte little-endian doubles, and one closing byte at 19. The stream rows of the bad records
  // count from the same end, so a change of this layout moves their offsets too.
  const QByteArray tail = bytes.right(20);
  EXPECT_EQ(tail.at(0), 2);
  EXPECT_EQ(tail.at(1), 0);
  EXPECT_EQ(tail.at(2), 1);
  EXPECT_EQ(qFromLittleEndian<double>(tail.constData() + 3), 2.25);
  EXPECT_EQ(qFromLittleEndian<double>(tail.constData() + 11), 0.5);
  EXPECT_EQ(tail.at(19), 0);
}

class MovingAverageRoundTrip : public MovingAverageSeries, public ::testing::WithParamInterface<Form> {};

TEST_P(MovingAverageRoundTrip, EverySettingSurvives) {
  TKvMovingAverage* s = Curve(0, QStringLiteral("A"));
  auto* back = Make<TKvMovingAverage>(QStringLiteral("B"));
  // Each of the five values differs from its default, so a setting that a form drops shows up as
  // the default in `back`. The long fraction and 1e-7 require the text forms to write enough
  // digits, since the properties are compared exactly.
  s->SetAveragingMethod(Method::Simple);
  s->SetAveragingDirection(Direction::UpAndDownwards);
  s->SetAveragingRangeMethod(Range::NasXDistance);
  s->SetN(1e-7);
  s->SetExponentialFactorForN(0.123456789);
  Copy(*s, *back, GetParam());
  for (const char* p : {"AveragingMethod", "AveragingDirection", "AveragingRangeMethod", "N", "ExponentialFactorForN"})
    EXPECT_EQ(s->property(p), back->property(p)) << p;
}

INSTANTIATE_TEST_SUITE_P(Forms, MovingAverageRoundTrip, ::testing::Values(Form::Stream, Form::Xml, Form::Ini, Form::File));


class MovingAverageBadRecords : public MovingAverageSeries, public ::testing::WithParamInterface<TBadRow> {};

TEST_P(MovingAverageBadRecords, AreRefusedAndTheSeriesStaysAsItWas) {
  TKvMovingAverage* source = Curve(0, QStringLiteral("M2"));
  source->SetCaption(QStringLiteral("source"));
  // The target keeps the default method, so a method taken over from the source before the refusal
  // would be visible.
  source->SetAveragingMethod(Method::Simple);
  auto* target = Make<TKvMovingAverage>(QStringLiteral("M1"));
  ExpectBadRecordRefused(*source, *target, *undo, GetParam(), QStringLiteral("MovingAverage"), [](const TBadRow& row, char* at) {
    // The offset counts back from the end of the record: 20 to 18 are the one-byte ordinals, 17 is
    // where N starts and 9 where the factor starts. An ordinal of 3 lies just past the last
    // method. In the other branch the NaN is a double, which makes the whole conditional a double,
    // so eight bytes are written even for the float INFINITY.
    if (row.streamOffset >= 18) *at = 3;  // an ordinal
    else qToLittleEndian(row.value[0] == 'i' ? INFINITY : std::nan(""), at);
  });
}

// Text rows name the key and the bad value and leave the offset at 0. Stream rows leave the key
// empty and use the offset, with the first letter of the value choosing infinity or NaN for the
// doubles.
INSTANTIATE_TEST_SUITE_P(Rows, MovingAverageBadRecords,
                         ::testing::Values(TBadRow{"IniMethod", Form::Ini, "AveragingMethod", "3", 0},
                                           TBadRow{"IniDirection", Form::Ini, "AveragingDirection", "2", 0},
                                           TBadRow{"IniN", Form::Ini, "N", "x", 0},
                                           TBadRow{"IniNInfinite", Form::Ini, "N", "INF", 0},
                                           TBadRow{"XmlRangeMethod", Form::Xml, "AveragingRangeMethod", "-1", 0},
                                           TBadRow{"XmlFactor", Form::Xml, "ExponentialFactorForN", "nan", 0},
                                           TBadRow{"StreamMethod", Form::Stream, "", "", 20},
                                           TBadRow{"StreamRangeMethod", Form::Stream, "", "", 18},
                                           TBadRow{"StreamNNaN", Form::Stream, "", "n", 17},
                                           TBadRow{"StreamFactorInfinite", Form::Stream, "", "i", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tyrne::test
