// The simple moving average's running sums against a plain serial copy of them over spikes, gaps,
// zero weights and overflowing sums: the same bits for every point, and the same error where one raises.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "graph/foundations/KvErrors.h"
#include "graph/series/KvMovingAverageCalculation.h"
#include "tests/graph_calc/CalculationData.h"
#include "tests/graph_calc3/MovingAverageData.h"

namespace tyrne::test {
namespace {

struct TSum {
  double sum = 0, carry = 0;
  void Add(double v) {
    const double t = sum + v;
    carry += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
    sum = t;
  }
  double Value() const { return sum + carry; }
};

double Divide(double a, double b) {
  const double q = a / b;
  if (std::isnan(q)) throw EMathError("Invalid floating point operation");
  if (std::isinf(q)) throw EMathError("Floating point overflow");
  return q;
}

struct TReference {
  std::vector<double> averages;
  std::optional<std::string> error;
};

// One point after the other over sorted X: windows by count or by distance (the points closer than N
// plus the first at N or beyond), sums moved along and summed afresh when a window jumps, after as
// many updates as it holds, and after an overflow.
TReference Serial(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& w,
                  Range range, Direction direction, double n) {
  const int count = int(x.size());
  const bool both = direction == Direction::UpAndDownwards, weighted = !w.empty();
  const int half = int(std::nearbyint(std::min(n, double(count))));
  TSum sum, weights;
  int lo = 0, hi = -1, nonzero = 0;
  long long updates = 0;
  const auto add = [&](int j, double sign) {
    const double wj = weighted ? w[size_t(j)] : 1;
    sum.Add(sign * (weighted ? wj * y[size_t(j)] : y[size_t(j)]));
    weights.Add(sign * wj);
    nonzero += wj != 0 ? int(sign) : 0;
  };
  const auto fresh = [&](int from, int to) {
    sum = weights = TSum();
    nonzero = 0;
    for (int j = from; j <= to; ++j) add(j, 1);
    lo = from;
    hi = to;
    updates = 0;
  };
  TReference r;
  try {
    for (int i = 0; i < count; ++i) {
      int from = i, to = i;
      if (range == Range::NasCount) {
        from = std::max(0, i - half);
        to = both ? std::min(count - 1, i + half) : i;
      } else {
        while (from > 0 && x[size_t(i)] - x[size_t(from)] < n) --from;
        while (both && to < count - 1 && x[size_t(to)] - x[size_t(i)] < n) ++to;
      }
      if (from < lo || to < hi || from > hi || updates > (long long)(to - from) + 1) fresh(from, to);
      for (; lo < from; ++lo, ++updates) add(lo, -1);
      while (hi < to) {
        add(++hi, 1);
        ++updates;
      }
      if (!std::isfinite(sum.Value()) || !std::isfinite(weights.Value())) {
        fresh(from, to);
        updates = (long long)(to - from) + 2;
      }
      r.averages.push_back(nonzero == 0 ? Divide(0, 0) : Divide(sum.Value(), weights.Value()));
    }
  } catch (const EMathError& e) {
    r.error = e.what();
  }
  return r;
}

// Values with spikes, X with gaps, some zero weights; `huge` puts values near the largest double in,
// so that some running sums overflow.
struct TData {
  std::vector<double> x, y, w;
  TData(unsigned seed, int count, bool huge) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(0.1, 1), value(-100, 100), weight(0.5, 2), unit(0, 1);
    double at = 0;
    for (int i = 0; i < count; ++i) {
      x.push_back(at += unit(rng) < 0.002 ? 400 : step(rng));
      const double u = unit(rng);
      y.push_back(huge && u < 0.01 ? (u < 0.005 ? 1 : -1) * 0.6 * DBL_MAX : u < 0.02 ? 1e12 : value(rng));
      w.push_back(unit(rng) < 0.05 ? 0 : weight(rng));
    }
  }
};

struct TRow {
  Range range;
  double n;
};

TEST(RunningMeans, MatchASerialCopyBitForBit) {
  const TRow rows[] = {{Range::NasCount, 0},     {Range::NasCount, 1},        {Range::NasCount, 3},
                       {Range::NasCount, 250},   {Range::NasCount, 1e6},      {Range::NasXDistance, 0.5},
                       {Range::NasXDistance, 40}, {Range::NasXDistance, 1e9}};
  int raised = 0, compared = 0;
  for (bool huge : {false, true})
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const TData data(seed, 5000, huge);
      for (const TRow& row : rows)
        for (Direction d : {Direction::OnlyDownwards, Direction::UpAndDownwards})
          for (bool weighted : {false, true}) {
            const std::vector<double> w = weighted ? data.w : std::vector<double>();
            const TReference want = Serial(data.x, data.y, w, row.range, d, row.n);
            // Points handed over out of order come back sorted with their Y (and weight).
            std::vector<double> sx = data.x, sy = data.y, sw = w;
            for (size_t i = 1; i + 1 < sx.size(); i += 7) {
              std::swap(sx[i], sx[i + 1]);
              std::swap(sy[i], sy[i + 1]);
              if (weighted) std::swap(sw[i], sw[i + 1]);
            }
            TAverage a(sx, sy, sw);
            a.calc.AveragingMethod = TKvAveragingMethod::Simple;
            a.calc.AveragingRangeMethod = row.range;
            a.calc.AveragingDirection = d;
            a.calc.N = row.n;
            const std::string at = std::to_string(seed) + (huge ? " huge " : " ") + std::to_string(int(row.range)) +
                                   " " + std::to_string(row.n) + " " + std::to_string(int(d)) + " " +
                                   std::to_string(weighted);
            if (want.error) {
              ++raised;
              try {
                a.calc.Calculate();
                ADD_FAILURE() << "no error for " << at;
              } catch (const EMathError& e) {
                EXPECT_EQ(std::string(e.what()), *want.error) << at;
              }
              continue;
            }
            // The curve through averages near the largest double may overflow; the averages are in by then.
            if (huge) {
              try {
                a.calc.Calculate();
              } catch (const EMathError&) {
              }
            } else {
              ASSERT_NO_THROW(a.calc.Calculate()) << at;
            }
            ++compared;
            const TKvDoubleVector& got = a.calc.IntA();
            ASSERT_EQ(got.Count(), int(want.averages.size())) << at;
            for (int i = 0; i < got.Count(); ++i) {
              const double g = got.Value(i), e = want.averages[size_t(i)];
              ASSERT_EQ(std::memcmp(&g, &e, sizeof g), 0) << at << " at " << i << ": " << g << " vs " << e;
            }
          }
    }
  // The rows reach both ends: plain values and overflows.
  EXPECT_GT(compared, 0);
  EXPECT_GT(raised, 0);
}

// Over rising X the mean reads the stored Y values while it takes every point, and copies them from
// the first point it leaves out: the same bits as the serial copy over the points taken, wherever the
// first one left out falls.
TEST(RunningMeans, OverRisingXTheStoredValuesGiveTheSameBits) {
  struct TCut {
    const char* name;
    std::function<void(TAverage&)> apply;
  };
  const TCut cuts[] = {
      {"every point", [](TAverage&) {}},
      {"a NaN Y late", [](TAverage& a) { a.y.SetValue(3001, NAN); }},
      {"a NaN Y first", [](TAverage& a) { a.y.SetValue(0, NAN); }},
      {"an outlier", [](TAverage& a) { a.y.AddOutlier(700); }},
      {"the start cut", [](TAverage& a) { a.calc.Start = 100; }},
      {"the stop cut", [](TAverage& a) { a.calc.Stop = 1500; }},
  };
  const TData data(4, 4000, false);
  for (const TCut& cut : cuts)
    for (const TRow& row : {TRow{Range::NasCount, 3}, TRow{Range::NasCount, 250}, TRow{Range::NasXDistance, 40}})
      for (Direction d : {Direction::OnlyDownwards, Direction::UpAndDownwards}) {
        SCOPED_TRACE(std::string(cut.name) + " " + std::to_string(int(row.range)) + " " + std::to_string(int(d)));
        TAverage a(data.x, data.y);
        cut.apply(a);
        a.calc.AveragingMethod = TKvAveragingMethod::Simple;
        a.calc.AveragingRangeMethod = row.range;
        a.calc.AveragingDirection = d;
        a.calc.N = row.n;
        std::vector<double> x, y;
        for (int i = 0; i < a.calc.SharedCount(); ++i)
          if (a.calc.IsValid(i)) {
            x.push_back(a.calc.Xi(i));
            y.push_back(a.calc.Yi(i));
          }
        const TReference want = Serial(x, y, {}, row.range, d, row.n);
        ASSERT_FALSE(want.error);
        for (int run = 0; run < 2; ++run) {  // the second over the storage the first one left
          ASSERT_NO_THROW(a.calc.Calculate());
          const TKvDoubleVector& got = a.calc.IntA();
          ASSERT_EQ(got.Count(), int(want.averages.size()));
          for (int i = 0; i < got.Count(); ++i) {
            const double g = got.Value(i), e = want.averages[size_t(i)];
            ASSERT_EQ(std::memcmp(&g, &e, sizeof g), 0) << i << ": " << g << " vs " << e;
          }
        }
      }
}

}  // namespace
}  // namespace tyrne::test
