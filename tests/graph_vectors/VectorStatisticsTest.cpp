/*
 * Checks the vector classes, with the weight on the statistics a double vector keeps up to date
 * while its data change. Scan computes the same figures from scratch through Count, Value and
 * IsOutlier, and ExpectMatchesScan holds the vector's answers against them, with outliers included
 * and left out. Reading a statistic between changes matters, since a later change then has to
 * correct figures already worked out. A recording client, registered with the vector, counts the
 * notifications. The remaining tests cover growth, index errors, storage exchange, the indexer and
 * the small vectors.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvSmallVectors.h"
#include "tests/common/NotANumber.h"

namespace tyrne::test {
namespace {

// Counts what a vector tells its related objects.
class TRecordingClient : public TKvVectorClient {
 public:
  int changed = 0, restarted = 0, cleared = 0;
  std::vector<int> inserted, deleted;
  void VectorValuesChanged(TKvCustomDoubleVector*) override { ++changed; }
  void VectorRestarted(TKvCustomDoubleVector*) override { ++restarted; }
  void VectorCleared(TKvCustomDoubleVector*, bool) override { ++cleared; }
  void VectorValueInserted(TKvCustomDoubleVector*, int i) override { inserted.push_back(i); }
  void VectorValueDeleted(TKvCustomDoubleVector*, int i, bool) override { deleted.push_back(i); }
  int Total() const { return changed + restarted + cleared; }
};

void Fill(TKvCustomDoubleVector& v, std::initializer_list<double> values) {
  for (double x : values) v.Add(x);
}

// The statistics a full scan gives, to compare the incremental ones against.
struct TStats {
  // Each minimum starts at the largest double and each maximum at the lowest, which is also what
  // an empty vector is expected to report.
  double min = DBL_MAX, max = -DBL_MAX, minInc = DBL_MAX, maxInc = -DBL_MAX, sum = 0, sumInc = 0;
  double presentSum = 0;  // of the numbers that are no outliers
  int presentCount = 0;   // of the numbers
  int minIdx = -1, maxIdx = -1, minIdxInc = -1, maxIdxInc = -1;
  bool ascending = true;
};

TStats Scan(const TKvCustomDoubleVector& v) {
  TStats s;
  double prev = 0;
  bool havePrev = false;
  for (int i = 0; i < v.Count(); ++i) {
    const double x = v.Value(i);
    // The strict comparison keeps the first index among equal values and lets no NaN become an
    // extreme, because a comparison with NaN is false.
    if (x < s.minInc) { s.minInc = x; s.minIdxInc = i; }
    if (x > s.maxInc) { s.maxInc = x; s.maxIdxInc = i; }
    s.sumInc += x;
    if (!std::isnan(x)) {
      ++s.presentCount;
      if (!v.IsOutlier(i)) s.presentSum += x;
    }
    // Skipping before prev is set makes the ascent compare the neighbours of an outlier with each
    // other: 1, 5, 2, 3 with the 5 marked counts as 1, 2, 3 and ascends.
    if (v.IsOutlier(i)) continue;
    if (x < s.min) { s.min = x; s.minIdx = i; }
    if (x > s.max) { s.max = x; s.maxIdx = i; }
    s.sum += x;
    // Written as a negated > so that NaN breaks the ascent too; x <= prev would be false for NaN
    // and miss it.
    if (havePrev && !(x > prev)) s.ascending = false;
    prev = x;
    havePrev = true;
  }
  return s;
}

void ExpectSameDouble(double a, double b, const char* what) {
  // NaN never equals NaN, so it needs its own check. Other values may differ by the few last-place
  // units EXPECT_DOUBLE_EQ allows, because incremental sums can round differently from a fresh
  // scan.
  if (std::isnan(b)) EXPECT_TRUE(std::isnan(a)) << what;
  else EXPECT_DOUBLE_EQ(a, b) << what;
}

void ExpectMatchesScan(const TKvCustomDoubleVector& v, const std::string& label) {
  SCOPED_TRACE(label);
  const TStats s = Scan(v);
  ExpectSameDouble(v.Minimum(), s.min, "Minimum");
  ExpectSameDouble(v.Maximum(), s.max, "Maximum");
  ExpectSameDouble(v.MinimumIncludingOutliers(), s.minInc, "MinimumIncludingOutliers");
  ExpectSameDouble(v.MaximumIncludingOutliers(), s.maxInc, "MaximumIncludingOutliers");
  ExpectSameDouble(v.Sum(), s.sum, "Sum");
  ExpectSameDouble(v.SumIncludingOutliers(), s.sumInc, "SumIncludingOutliers");
  ExpectSameDouble(v.PresentSum(), s.presentSum, "PresentSum");
  EXPECT_EQ(v.PresentCount(), s.presentCount);
  EXPECT_EQ(v.MinimumIdx(), s.minIdx);
  EXPECT_EQ(v.MaximumIdx(), s.maxIdx);
  EXPECT_EQ(v.MinimumIdxIncludingOutliers(), s.minIdxInc);
  EXPECT_EQ(v.MaximumIdxIncludingOutliers(), s.maxIdxInc);
  EXPECT_EQ(v.OnlyAscending(), s.ascending);
}

TEST(DoubleVector, NewVectorStartsEmpty) {
  TKvDoubleVector v;
  EXPECT_EQ(v.Count(), 0);
  EXPECT_EQ(v.Capacity(), 128);
  EXPECT_EQ(v.Minimum(), 1.7976931348623157E308);
  EXPECT_EQ(v.Maximum(), -1.7976931348623157E308);
  EXPECT_EQ(v.MinimumIdx(), -1);
  EXPECT_TRUE(v.OnlyAscending());
  EXPECT_EQ(v.Sum(), 0);
  // Reading past the end of a double vector gives NaN; the integer vector throws instead.
  EXPECT_TRUE(std::isnan(v.Value(0)));
}

TEST(DoubleVector, StatisticsWithAndWithoutOutliers) {
  TKvDoubleVector v;
  Fill(v, {3, 1, 2});
  EXPECT_EQ(v.Minimum(), 1);
  EXPECT_EQ(v.MinimumIdx(), 1);
  EXPECT_EQ(v.Maximum(), 3);
  EXPECT_EQ(v.MaximumIdx(), 0);
  EXPECT_EQ(v.Sum(), 6);
  EXPECT_FALSE(v.OnlyAscending());
  // The figures were read just before, so the mark has to correct them: without index 1 the values
  // are 3 and 2, the minimum moves to index 2 and the sum drops from 6 to 5.
  v.AddOutlier(1);
  EXPECT_EQ(v.Minimum(), 2);
  EXPECT_EQ(v.MinimumIdx(), 2);
  EXPECT_EQ(v.MinimumIncludingOutliers(), 1);
  EXPECT_EQ(v.MinimumIdxIncludingOutliers(), 1);
  EXPECT_EQ(v.Sum(), 5);
  EXPECT_EQ(v.SumIncludingOutliers(), 6);
  EXPECT_FALSE(v.OnlyAscending());  // 3 then 2
}

struct TAscCase {
  const char* name;
  std::vector<double> values;
  std::vector<int> outliers;
  bool ascending;
  int maxIdx;
};

TEST(DoubleVector, AscendingDetectionAndFirstExtremes) {
  const TAscCase cases[] = {
      {"strict", {1, 2, 3}, {}, true, 2},
      {"equal neighbours", {1, 2, 2}, {}, false, 1},
      {"descent hidden by outlier", {1, 5, 2, 3}, {1}, true, 3},
      {"NaN inside", {1, kNaN, 3}, {}, false, 2},
      {"single", {7}, {}, true, 0},
      {"empty", {}, {}, true, -1},
  };
  for (const TAscCase& c : cases) {
    TKvDoubleVector v;
    for (double x : c.values) v.Add(x);
    for (int o : c.outliers) v.AddOutlier(o);
    EXPECT_EQ(v.OnlyAscending(), c.ascending) << c.name;
    EXPECT_EQ(v.MaximumIdx(), c.maxIdx) << c.name;
  }
}

TEST(DoubleVector, GrowthAndCapacity) {
  TKvDoubleVector v;
  for (int i = 0; i < 129; ++i) v.Add(i);
  EXPECT_EQ(v.Capacity(), 256);
  TKvDoubleVector w;
  // Setting beyond the end lengthens the vector to index + 1 and fills the gap with zeros: index 5
  // gives six values, the first five 0.
  w.SetValue(5, 1.5);
  EXPECT_EQ(w.Count(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.Value(i), 0);
  w.SetIncrement(64);
  EXPECT_EQ(w.Increment(), 128);
  w.SetIncrement(256);
  EXPECT_EQ(w.Increment(), 256);
  w.SetCapacity(3);  // not above Count
  EXPECT_EQ(w.Capacity(), 128);
  w.SetCapacity(1000);
  EXPECT_EQ(w.Capacity(), 1000);
}

// Growing to n raises the capacity by whole increments, at least one, until it reaches n; the last index
// has no count after it.
TEST(DoubleVector, GrowthStepsToTheFirstCapacityThatHoldsTheCount) {
  // Index 127 needs 128 places yet already takes the one step to 256; index 255 is served by the
  // same step, and index 256 needs 257 places and so a second one, to 384.
  const struct {
    int index;  // set on a new vector of capacity and increment 128
    int capacity;
  } rows[] = {{126, 128}, {127, 256}, {128, 256}, {255, 256}, {256, 384}, {383, 384}, {384, 512}};
  for (const auto& r : rows) {
    TKvDoubleVector v;
    v.SetValue(r.index, 1);
    EXPECT_EQ(v.Capacity(), r.capacity) << r.index;
    TKvIntegerVector iv;
    iv.SetValue(r.index, 1);
    EXPECT_EQ(iv.Capacity(), r.capacity) << r.index;
  }
  TKvDoubleVector range;
  range.AddRange(std::vector<double>(256, 1.0));
  EXPECT_EQ(range.Capacity(), 256);
  TKvDoubleVector v;
  EXPECT_THROW(v.SetValue(std::numeric_limits<int>::max(), 1), ERangeError);
  TKvIntegerVector iv;
  EXPECT_THROW(iv.SetValue(std::numeric_limits<int>::max(), 1), ERangeError);
  EXPECT_EQ(v.Count(), 0);
}

TEST(DoubleVector, RangeErrors) {
  TKvDoubleVector v;
  Fill(v, {1, 2});
  EXPECT_THROW(v.SetValue(-1, 5), ERangeError);  // mended: no write before the storage
  EXPECT_THROW(v.Insert(-1, 5), ERangeError);
  try {
    v.Insert(3, 5);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), "i=3 index out of range");
  }
  EXPECT_THROW(v.AddOutlier(-2), ERangeError);
  // Deleting an index outside the data is ignored, unlike inserting at one, which throws.
  v.Delete(5);
  v.Delete(-1);
  EXPECT_EQ(v.Count(), 2);
}

// Each change keeps the incremental statistics equal to a full scan, read after every step.
TEST(DoubleVector, ChangesKeepStatisticsTrueToTheData) {
  struct TStep {
    const char* name;
    std::function<void(TKvDoubleVector&)> change;
  };
  // The steps share one vector and build on one another, so their order matters: the first leaves
  // 1, 2, 3, 4, 2.5 and the second turns this into 1, 99, 3, 4, 2.5. A step put in between changes
  // the data and indices the later ones meet.
  const TStep steps[] = {
      {"overwrite the maximum with a smaller value", [](auto& v) { v.SetValue(4, 2.5); }},
      {"overwrite with a value above the maximum", [](auto& v) { v.SetValue(1, 99); }},
      {"inner change breaks the ascent", [](auto& v) { v.SetValue(2, 1.5); }},
      {"inner change restores the ascent", [](auto& v) { v.SetValue(2, 50); }},
      {"NaN in", [](auto& v) { v.SetValue(3, kNaN); }},
      {"NaN overwritten", [](auto& v) { v.SetValue(3, 60); }},
      {"NaN appended", [](auto& v) { v.Add(kNaN); }},
      {"NaN deleted", [](auto& v) { v.Delete(v.Count() - 1); }},
      {"infinity in and out", [](auto& v) { v.SetValue(2, INFINITY); v.SetValue(2, 55); }},
      {"delete the minimum", [](auto& v) { v.Delete(0); }},
      {"delete inside", [](auto& v) { v.Delete(1); }},
      {"insert inside", [](auto& v) { v.Insert(1, 0.5); }},
      {"mark an outlier", [](auto& v) { v.AddOutlier(1); }},
      {"change an outlier", [](auto& v) { v.SetValue(1, -7); }},
      {"change next to an outlier", [](auto& v) { v.SetValue(2, 56); }},
      {"delete before the outlier", [](auto& v) { v.Delete(0); }},
      {"delete the outlier", [](auto& v) { v.Delete(0); }},
      {"append a new minimum and maximum", [](auto& v) { v.Add(-100); v.Add(100); }},
      {"an earlier value set to the maximum", [](auto& v) { v.SetValue(1, 100); }},
      {"an earlier value set to the minimum", [](auto& v) { v.SetValue(2, -100); }},
      {"an earlier outlier set to the minimum with outliers", [](auto& v) {
         v.AddOutlier(0);
         v.Add(-200);
         (void)v.MinimumIncludingOutliers();  // taken in, so that the change below is incremental
         // Index 0 is a marked outlier and -200 already stands at index 4. The first index of the
         // minimum with outliers has to move from 4 to 0, although the minimum itself stays -200,
         // while the one without outliers remains at 4.
         v.SetValue(0, -200);
       }},
  };
  TKvDoubleVector v;
  Fill(v, {1, 2, 3, 4, 5});
  ExpectMatchesScan(v, "start");
  for (const TStep& s : steps) {
    s.change(v);
    ExpectMatchesScan(v, s.name);
  }
}

TEST(DoubleVector, DeleteShiftsValuesAndOutlierMarks) {
  TKvDoubleVector v;
  Fill(v, {5, 1, 9});
  v.AddOutlier(2);
  // The mark on the 9 must follow its value from index 2 to index 1; left at 2, it would lie
  // beyond the two remaining values.
  v.Delete(0);
  ASSERT_EQ(v.Count(), 2);
  EXPECT_EQ(v.Value(0), 1);
  EXPECT_EQ(v.Value(1), 9);
  EXPECT_EQ(v.Outliers(), std::vector<int>({1}));
  EXPECT_EQ(v.MinimumIdx(), 0);
  EXPECT_EQ(v.MaximumIncludingOutliers(), 9);
  EXPECT_EQ(v.MaximumIdxIncludingOutliers(), 1);
}

// Deleting the only outlier leaves the sum without outliers as it was: the deleted value was never in it
// (taking the sum with outliers instead would carry its rounding: 0.1 + 0.2 + 0.3 - 0.2 is not 0.1 + 0.3).
TEST(DoubleVector, DeletingTheLastOutlierKeepsTheSumOfTheOthers) {
  TKvDoubleVector v;
  Fill(v, {0.1, 0.2, 0.3});
  v.AddOutlier(1);
  EXPECT_EQ(v.Sum(), 0.1 + 0.3);
  v.Delete(1);
  EXPECT_EQ(v.Sum(), 0.1 + 0.3);
  // The deleted value is subtracted from the running sum, so the expected side repeats the same
  // operations in the same order, rounding included.
  EXPECT_EQ(v.SumIncludingOutliers(), 0.1 + 0.2 + 0.3 - 0.2);
  EXPECT_TRUE(v.Outliers().empty());
}

TEST(DoubleVector, RangeExtremes) {
  TKvDoubleVector v;
  // An empty vector answers 0 here, not the largest double that Minimum gives.
  EXPECT_EQ(v.MinimumR(0, 10), 0);
  Fill(v, {4, 2, 7});
  EXPECT_EQ(v.MinimumR(-5, 100), 2);
  EXPECT_EQ(v.MaximumR(2, 0), 4);  // the range collapses to index 0
  EXPECT_EQ(v.MaximumR(1, 2), 7);
}

TEST(DoubleVector, RelatedObjectsHearOfChanges) {
  TKvDoubleVector v;
  TRecordingClient client;
  v.AddRelated(&client);
  Fill(v, {1, 2});
  EXPECT_EQ(client.changed, 2);
  // Mended: a value added right after a statistics read is notified, even when the storage slot
  // already held the same number.
  v.Clear();
  client.changed = 0;
  (void)v.Maximum();
  v.Add(1);
  EXPECT_EQ(client.changed, 1);
  EXPECT_EQ(client.cleared, 1);
  // An unchanged value within the data is no change.
  (void)v.Sum();
  const int before = client.Total();
  v.SetValue(0, 1);
  EXPECT_EQ(client.Total(), before);
  Fill(v, {5, 6});
  // The data are 1, 5, 6 here: the insert makes them 1, 3, 5, 6 and the delete takes out the 5.
  // Values appended by Add are not reported as inserted, hence the single entries below.
  v.Insert(1, 3);
  v.Delete(2);
  EXPECT_EQ(client.inserted, std::vector<int>({1}));
  EXPECT_EQ(client.deleted, std::vector<int>({2}));
  {
    // The inner scope destroys this client while v still lives; it must then be off the list,
    // bringing the count from 2 back to 1.
    TRecordingClient shortLived;
    v.AddRelated(&shortLived);
    EXPECT_EQ(v.RelatedCount(), 2);
  }
  EXPECT_EQ(v.RelatedCount(), 1);
  v.Add(9);  // no call reaches the client that is gone
}

// Adopting a storage by exchange: the values and statistics are the new ones, the old storage (with
// the spare capacity) comes back, and the clients hear of a restart.
TEST(DoubleVector, SwappedStorageIsAdoptedAndTheOldReturned) {
  TKvDoubleVector v;
  Fill(v, {4, 5, 6});
  // A capacity of 200 marks the old storage: the array handed back has 200 elements, while the
  // adopted one gives exactly 3 places.
  v.SetCapacity(200);
  (void)v.Maximum();
  TRecordingClient client;
  v.AddRelated(&client);
  std::vector<double> values{3, 1, 2};
  v.SwapInternalArray(values);
  EXPECT_EQ(v.Count(), 3);
  EXPECT_EQ(v.Capacity(), 3);
  EXPECT_EQ(v.Maximum(), 3);
  EXPECT_EQ(v.MinimumIdx(), 1);
  EXPECT_FALSE(v.OnlyAscending());
  EXPECT_EQ(client.restarted, 1);
  ASSERT_EQ(values.size(), 200u);
  EXPECT_EQ(values[2], 6);
}

TEST(Indexer, ValuesAreIndicesOfTheReferenceVector) {
  TKvIndexer idx;
  EXPECT_EQ(idx.Count(), 0);
  EXPECT_EQ(idx.Maximum(), 0);
  EXPECT_EQ(idx.MinimumIdx(), -1);
  TKvDoubleVector ref;
  // Descending values show that the indexer takes only the count from the reference: it still
  // yields 0 to 3, ascending, with the sum 6.
  Fill(ref, {9, 8, 7, 6});
  idx.SetRefVector(&ref);
  EXPECT_EQ(idx.Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(idx.Value(i), i);
  EXPECT_EQ(idx.Maximum(), 3);
  EXPECT_EQ(idx.MaximumIdx(), 3);
  EXPECT_EQ(idx.Sum(), 6);
  EXPECT_TRUE(idx.OnlyAscending());
  try {
    idx.Add(1);
    FAIL();
  } catch (const EExternal& e) {
    EXPECT_EQ(e.Message(), "TKvIndexer is not supposed to set values!");
  }
}

TEST(SmallVectors, GrowDeleteAndRangeErrors) {
  TKvIntegerVector iv;
  EXPECT_EQ(iv.Capacity(), 128);
  for (int i = 0; i < 129; ++i) iv.Add(i);
  EXPECT_EQ(iv.Capacity(), 256);
  iv.Delete(128);  // the last value: Count falls, nothing moves
  EXPECT_EQ(iv.Count(), 128);
  EXPECT_EQ(iv.Value(127), 127);
  iv.Delete(0);
  EXPECT_EQ(iv.Value(0), 1);
  iv.Delete(500);
  EXPECT_EQ(iv.Count(), 127);
  try {
    // 128 values less the deleted first one leave 127, so index 127 is the first one outside and
    // must throw.
    iv.Value(127);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), "i=127 index out of range");
  }
  EXPECT_THROW(iv.Value(-1), ERangeError);
  EXPECT_THROW(iv.SetValue(-1, 0), ERangeError);

  TKvBooleanVector bv(4);
  bv.SetValue(9, true);
  EXPECT_EQ(bv.Count(), 10);
  EXPECT_EQ(bv.Capacity(), 12);  // steps of the increment 4
  // Here a lower count also cuts the capacity, to exactly 3; the point vector below ignores a
  // lower count.
  bv.SetCount(3);
  EXPECT_EQ(bv.Capacity(), 3);

  TKvPointVector pv;
  pv.SetX(2, 1.5f);
  pv.SetY(2, -2.f);
  EXPECT_EQ(pv.Count(), 3);
  EXPECT_EQ(pv.GetX(2), 1.5f);
  EXPECT_EQ(pv.GetY(2), -2.f);
  pv.SetCount(1);  // never lowers Count
  EXPECT_EQ(pv.Count(), 3);

  TKvSingleVector sv;
  sv.Add(1.f);
  sv.Clear();
  EXPECT_EQ(sv.Count(), 0);
  EXPECT_EQ(sv.Capacity(), 128);
}

}  // namespace
}  // namespace tyrne::test
