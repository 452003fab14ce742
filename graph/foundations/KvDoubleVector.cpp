/*
 * Stores the values of a vector and keeps its statistics in step with them at the least cost.
 * Writes first change the storage; a value already taken in is then corrected for by difference,
 * or the statistics are reset when an extreme or a non-finite value is involved. Getters bring the
 * statistics up to date by taking in the values from lastCount_ to count_. After a change the
 * joined clients are called from a snapshot of the list, and client and vector each hold the other
 * in a list so that either may be destroyed first.
 */
#include "graph/foundations/KvDoubleVector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "graph/foundations/KvErrors.h"

namespace tyrne {
namespace {

// The clients as they are when told: one may leave the list while it is told. Const, so that walking it
// shares the list instead of copying it.
const QList<TKvVectorClient*> Snapshot(const QList<TKvVectorClient*>& clients) { return clients; }

}  // namespace

TKvVectorClient::~TKvVectorClient() {
  // A copy, because RemoveRelated takes the vector out of joined_ while the loop runs.
  const QList<TKvCustomDoubleVector*> joined = joined_;
  for (TKvCustomDoubleVector* v : joined) v->RemoveRelated(this);
}

// The 128 slots are capacity only; Count starts at 0. The reset is needed because the extremes
// must start at their sentinels, not at 0.
TKvCustomDoubleVector::TKvCustomDoubleVector(TComponent* owner) : TComponent(owner), storage_(128, 0.0) {
  ResetStatistics();
}

TKvCustomDoubleVector::~TKvCustomDoubleVector() {
  // Clients get no callback here; the vector just leaves their lists, so that their destructors do
  // not call it later.
  for (TKvVectorClient* c : related_) c->joined_.removeAll(this);
}

void TKvCustomDoubleVector::AddRelated(TKvVectorClient* client) {
  // Without the duplicate check a client would hear each change twice.
  if (!client || related_.contains(client)) return;
  related_.append(client);
  client->joined_.append(this);
}

void TKvCustomDoubleVector::RemoveRelated(TKvVectorClient* client) {
  // A null or unknown client is not in the list, so nothing is removed and the client is not
  // touched.
  if (related_.removeAll(client) > 0) client->joined_.removeAll(this);
}

void TKvCustomDoubleVector::SetCapacity(int value) {
  // May shrink the storage, but a value not above Count is ignored, so stored values are never cut
  // off.
  if (value > count_ && value != Capacity()) storage_.resize(size_t(value), 0.0);
}

void TKvCustomDoubleVector::SetIncrement(int value) {
  // Grow divides by the increment, so it must never become zero or negative.
  if (value >= 128) increment_ = value;
}

void TKvCustomDoubleVector::Grow(int n) {
  // Reaching the capacity already grows it, so a slot stays spare: n = 128 at capacity 128 gives
  // 256. For n = 300 the steps are (172 + 127) / 128 = 2, giving 384. The sum is done in 64 bits
  // to avoid overflow.
  if (n >= Capacity()) {
    // By whole increments, at least one, until the capacity reaches n.
    const qint64 steps = std::max<qint64>(1, (qint64(n) - Capacity() + increment_ - 1) / increment_);
    storage_.resize(size_t(Capacity() + steps * increment_), 0.0);
  }
  // Only ever raises Count; lowering it is left to Delete, Clear and the functions that replace
  // the storage.
  if (n >= count_) count_ = n;
}

void TKvCustomDoubleVector::ResetStatistics() const {
  // With nothing taken in, the next getter starts again from index 0. The reversed extremes below
  // let the first ordinary value replace both.
  lastCount_ = 0;
  min_ = minInc_ = DBL_MAX;
  max_ = maxInc_ = -DBL_MAX;
  minIdx_ = maxIdx_ = minIdxInc_ = maxIdxInc_ = -1;
  sum_ = sumInc_ = presentSum_ = 0;
  presentCount_ = 0;
  descents_ = 0;
  lastPlain_ = -1;
}

// Const because the getters call it; the fields it writes are mutable. Strict comparisons keep the
// first index of equal extremes, and a NaN never becomes an extreme though it turns the sums into
// NaN.
void TKvCustomDoubleVector::UpdateStatistics() const {
  const bool any = AnyOutliers();
  for (int i = lastCount_; i < count_; ++i) {
    const double v = storage_[size_t(i)];
    if (v < minInc_) { minInc_ = v; minIdxInc_ = i; }
    if (v > maxInc_) { maxInc_ = v; maxIdxInc_ = i; }
    sumInc_ += v;
    const bool outlier = any && IsOutlier(i);
    if (!std::isnan(v)) {
      ++presentCount_;
      if (!outlier) presentSum_ += v;
    }
    if (outlier) continue;
    if (v < min_) { min_ = v; minIdx_ = i; }
    if (v > max_) { max_ = v; maxIdx_ = i; }
    sum_ += v;
    // Equal neighbours count, and so does a pair with a NaN, hence the negated comparison. The
    // values 1, 3, 3, 2 give two descents. Outliers are skipped, so the values on either side of
    // one form a pair.
    if (lastPlain_ >= 0 && !(v > storage_[size_t(lastPlain_)])) ++descents_;
    lastPlain_ = i;
  }
  lastCount_ = count_;
}

// Each getter takes in appended values before it reads. The last argument may be an expression, as
// OnlyAscending shows.
#define TYRNE_STAT(Type, Name, field)       \
  Type TKvCustomDoubleVector::Name() const { \
    if (lastCount_ < count_) UpdateStatistics(); \
    return field;                           \
  }
// On an empty vector these give the reset state: DBL_MAX and -DBL_MAX for the extremes, -1 for
// their indexes, true for OnlyAscending.
TYRNE_STAT(double, Minimum, min_)
TYRNE_STAT(double, Maximum, max_)
TYRNE_STAT(double, MinimumIncludingOutliers, minInc_)
TYRNE_STAT(double, MaximumIncludingOutliers, maxInc_)
TYRNE_STAT(int, MinimumIdx, minIdx_)
TYRNE_STAT(int, MaximumIdx, maxIdx_)
TYRNE_STAT(int, MinimumIdxIncludingOutliers, minIdxInc_)
TYRNE_STAT(int, MaximumIdxIncludingOutliers, maxIdxInc_)
TYRNE_STAT(bool, OnlyAscending, descents_ == 0)
TYRNE_STAT(double, Sum, sum_)
TYRNE_STAT(double, SumIncludingOutliers, sumInc_)
TYRNE_STAT(double, PresentSum, presentSum_)
TYRNE_STAT(int, PresentCount, presentCount_)
#undef TYRNE_STAT

double TKvCustomDoubleVector::Value(int i) const {
  return i >= 0 && i < count_ ? storage_[size_t(i)] : std::nan("");
}

// Looks at the fields and not the getters, so that asking does not take in further values halfway
// through a change.
bool TKvCustomDoubleVector::IsExtremeIndex(int i) const {
  return i == minIdx_ || i == maxIdx_ || i == minIdxInc_ || i == maxIdxInc_;
}

int TKvCustomDoubleVector::PrevPlain(int i) const {
  for (int j = i - 1; j >= 0; --j)
    if (!IsOutlier(j)) return j;
  return -1;
}

int TKvCustomDoubleVector::NextPlain(int i) const {
  // Ends at lastCount_, since pairs with values not yet taken in are not part of descents_.
  for (int j = i + 1; j < lastCount_; ++j)
    if (!IsOutlier(j)) return j;
  return -1;
}

int TKvCustomDoubleVector::Descent(int a, double va, int b, double vb) const {
  // A missing neighbour (-1) makes no pair, so the ends of the vector need no special case.
  return a >= 0 && b >= 0 && !(vb > va) ? 1 : 0;
}

void TKvCustomDoubleVector::SetValue(int i, double value) {
  if (i < 0 || i == std::numeric_limits<int>::max()) RaiseIndexOutOfRange(i);  // the count i + 1 must be an int
  const int oldCount = count_;
  Grow(i + 1);
  // Bound only after Grow, which may move the storage.
  double& slot = storage_[size_t(i)];
  // A value within the old values that does not change is no change; an appended one always is.
  if (i < oldCount && slot == value) return;
  // A value not yet taken in has left no trace in the statistics; the next getter will read it, so
  // there is nothing to correct.
  if (!Taken(i)) {
    slot = value;
    NotifyRelated();
    return;
  }
  const double old = slot;
  const bool outlier = AnyOutliers() && IsOutlier(i);
  // These cases cannot be mended by difference: overwriting an extreme may promote any other
  // value, a new extreme shifts the indexes, and subtracting a NaN or infinity leaves NaN.
  if (IsExtremeIndex(i) || value < minInc_ || value > maxInc_ || (!outlier && (value < min_ || value > max_)) ||
      !std::isfinite(old) || !std::isfinite(value)) {
    slot = value;
    ResetAndRestart();
    return;
  }
  // A value equal to an extreme written before its first occurrence becomes that occurrence.
  if (value == minInc_ && i < minIdxInc_) minIdxInc_ = i;
  if (value == maxInc_ && i < maxIdxInc_) maxIdxInc_ = i;
  sumInc_ += value - old;
  if (!outlier) {
    if (value == min_ && i < minIdx_) minIdx_ = i;
    if (value == max_ && i < maxIdx_) maxIdx_ = i;
    sum_ += value - old;
    presentSum_ += value - old;  // both are numbers here
    const int p = PrevPlain(i), q = NextPlain(i);
    const double vp = p >= 0 ? storage_[size_t(p)] : 0, vq = q >= 0 ? storage_[size_t(q)] : 0;
    // Only the two pairs around i can change. In 0, 1, 2, 3, 9, writing 5 over the 2 leaves 1 to 5
    // ascending and makes 5 to 3 a descent, so the count rises by 1.
    descents_ += Descent(p, vp, i, value) + Descent(i, value, q, vq) - Descent(p, vp, i, old) - Descent(i, old, q, vq);
  }
  // Without outliers both sums cover the same values; copying keeps rounding from driving them
  // apart.
  if (!AnyOutliers()) sum_ = sumInc_;
  slot = value;
  NotifyRelated();
}

int TKvCustomDoubleVector::Add(double value) {
  SetValue(count_, value);
  // The new Count, not the index of the added value, which is one less.
  return count_;
}

// Clients hear a single VectorRestarted for the whole range instead of one call per value. The
// span must not view this vector's own storage, because Grow may move it.
void TKvCustomDoubleVector::AddRange(std::span<const double> values) {
  const int first = count_;
  Grow(count_ + int(values.size()));
  std::copy(values.begin(), values.end(), storage_.begin() + first);
  ResetAndRestart();
}

void TKvCustomDoubleVector::AddRange(std::span<const float> values) {
  const int first = count_;
  Grow(count_ + int(values.size()));
  std::copy(values.begin(), values.end(), storage_.begin() + first);
  ResetAndRestart();
}

void TKvCustomDoubleVector::AddRange(std::span<const int> values) {
  const int first = count_;
  Grow(count_ + int(values.size()));
  std::copy(values.begin(), values.end(), storage_.begin() + first);
  ResetAndRestart();
}

int TKvCustomDoubleVector::Insert(int index, double value) {
  if (index < 0 || index > count_) RaiseIndexOutOfRange(index);
  // Inserting at the end is an append: clients then get VectorValuesChanged but no
  // VectorValueInserted.
  if (index == count_) return Add(value);
  // Marks belong to values, not places, so those from the index upward move along with their
  // values.
  for (int& o : outliers_)
    if (o >= index) ++o;
  Grow(count_ + 1);
  // Copied from the back, since the ranges overlap and a forward move would overwrite values
  // before they were moved.
  std::move_backward(storage_.begin() + index, storage_.begin() + count_ - 1, storage_.begin() + count_);
  for (int* idx : {&minIdx_, &maxIdx_, &minIdxInc_, &maxIdxInc_})
    if (*idx >= index) ++*idx;
  storage_[size_t(index)] = value;
  // Inserting among values already taken in alters sums, pairs and indexes, so the statistics
  // start over; behind them they stay valid.
  if (Taken(index)) ResetAndRestart();
  else NotifyRelated();
  for (TKvVectorClient* c : Snapshot(related_)) c->VectorValueInserted(this, index);
  return count_;
}

void TKvCustomDoubleVector::Delete(int index, bool withLinkedMarkers) {
  if (index < 0 || index >= count_) return;
  const double v = storage_[size_t(index)];
  const bool outlier = AnyOutliers() && IsOutlier(index);
  bool reset = false;
  // The correction runs while values and outlier marks still have their old indexes, because
  // PrevPlain and NextPlain search by them. Closing the gap first would compare the wrong
  // neighbours.
  if (Taken(index)) {
    reset = IsExtremeIndex(index) || !std::isfinite(v);
    sumInc_ -= v;
    --presentCount_;  // a number, or the statistics start again below
    if (!outlier) {
      sum_ -= v;
      presentSum_ -= v;
      const int p = PrevPlain(index), q = NextPlain(index);
      const double vp = p >= 0 ? storage_[size_t(p)] : 0, vq = q >= 0 ? storage_[size_t(q)] : 0;
      // Two pairs vanish and the neighbours form a new one. Deleting the 5 from 0, 1, 5, 3, 9
      // removes the descent 5 to 3, and 1 to 3 adds none, so the count falls by 1.
      descents_ += Descent(p, vp, q, vq) - Descent(p, vp, index, v) - Descent(index, v, q, vq);
    }
    --lastCount_;
    for (int* idx : {&minIdx_, &maxIdx_, &minIdxInc_, &maxIdxInc_})
      if (*idx > index) --*idx;
    // The next appended value is compared with this one, so it must keep pointing at the last
    // remaining plain value.
    if (lastPlain_ == index) lastPlain_ = PrevPlain(index);
    else if (lastPlain_ > index) --lastPlain_;
  }
  outliers_.erase(std::remove(outliers_.begin(), outliers_.end(), index), outliers_.end());
  for (int& o : outliers_)
    if (o > index) --o;
  std::move(storage_.begin() + index + 1, storage_.begin() + count_, storage_.begin() + index);
  --count_;
  // Clients are told once the gap is closed: the index names the old place, and Count is already
  // lower.
  for (TKvVectorClient* c : Snapshot(related_)) c->VectorValueDeleted(this, index, withLinkedMarkers);
  if (reset) ResetAndRestart();
  else TellRestarted();
}

void TKvCustomDoubleVector::Clear(bool withLinkedMarkers) {
  // Capacity and storage stay for reuse. Clients hear VectorCleared only, with no restart after
  // it.
  count_ = 0;
  outliers_.clear();
  ResetStatistics();
  for (TKvVectorClient* c : Snapshot(related_)) c->VectorCleared(this, withLinkedMarkers);
}

// Outlier marks are kept and apply to whatever values now stand at their indexes.
void TKvCustomDoubleVector::SetInternalArray(std::vector<double> values) {
  storage_ = std::move(values);
  count_ = int(storage_.size());
  ResetAndRestart();
}

void TKvCustomDoubleVector::SwapInternalArray(std::vector<double>& values) {
  storage_.swap(values);
  count_ = int(storage_.size());
  ResetAndRestart();
}

void TKvCustomDoubleVector::AssignValues(std::vector<double> values, int capacity, std::vector<int> outliers) {
  // Count is read before the move, which takes the contents out of the argument.
  count_ = int(values.size());
  storage_ = std::move(values);
  if (capacity > count_) storage_.resize(size_t(capacity), 0.0);
  outliers_ = std::move(outliers);
  ResetAndRestart();
}

bool TKvCustomDoubleVector::IsOutlier(int index) const {
  return std::find(outliers_.begin(), outliers_.end(), index) != outliers_.end();
}

void TKvCustomDoubleVector::AddOutlier(int index) {
  if (index < 0) RaiseIndexOutOfRange(index);
  if (IsOutlier(index)) return;
  // The index may lie at or beyond Count; the mark then takes effect when a value arrives there.
  outliers_.push_back(index);
  ResetAndRestart();
}

void TKvCustomDoubleVector::RemoveOutlier(int index) {
  const auto it = std::find(outliers_.begin(), outliers_.end(), index);
  if (it == outliers_.end()) return;
  outliers_.erase(it);
  ResetAndRestart();
}

void TKvCustomDoubleVector::SetOutlier(int index, bool value) {
  if (value) AddOutlier(index);
  else RemoveOutlier(index);
}

void TKvCustomDoubleVector::ClearOutlieres() {
  // With no marks nothing would change, so clients are spared a recalculation.
  if (outliers_.empty()) return;
  outliers_.clear();
  ResetAndRestart();
}

// The range is clipped to the values and collapses to its low end when reversed. Each value replaces the
// result unless it lies on the wrong side of it, so a NaN replaces the result and the next value a NaN.
double TKvCustomDoubleVector::RangeExtreme(int lowRange, int highRange, bool minimum) const {
  // Goes through the virtual Count and Value, so it also serves TKvIndexer, which keeps no values
  // of its own.
  const int n = Count();
  if (n == 0) return 0;
  lowRange = std::max(lowRange, 0);
  highRange = std::min(highRange, n - 1);
  if (highRange < lowRange) lowRange = highRange;
  double r = Value(lowRange);
  for (int i = lowRange; i <= highRange; ++i) {
    const double v = Value(i);
    if (minimum ? !(v > r) : !(r > v)) r = v;
  }
  return r;
}

double TKvCustomDoubleVector::MinimumR(int lowRange, int highRange) const { return RangeExtreme(lowRange, highRange, true); }
double TKvCustomDoubleVector::MaximumR(int lowRange, int highRange) const { return RangeExtreme(lowRange, highRange, false); }

void TKvCustomDoubleVector::NotifyRelated() {
  // A client that joins during the loop is not in the snapshot and hears from the next change on.
  for (TKvVectorClient* c : Snapshot(related_)) c->VectorValuesChanged(this);
}

void TKvCustomDoubleVector::TellRestarted() {
  for (TKvVectorClient* c : Snapshot(related_)) c->VectorRestarted(this);
}

void TKvCustomDoubleVector::ResetAndRestart() {
  // Reset before telling, so that a client reading statistics in its callback gets them rebuilt
  // from the new values.
  ResetStatistics();
  TellRestarted();
}

TKvIndexer::TKvIndexer(TComponent* owner) : TKvCustomDoubleVector(owner) {}

// The reference is a QPointer, so once the vector is destroyed the indexer simply counts as empty.
int TKvIndexer::Count() const { return ref_ ? ref_->Count() : 0; }
double TKvIndexer::Value(int i) const { return ref_ ? double(i) : 0.0; }
void TKvIndexer::SetValue(int, double) { throw EExternal(QStringLiteral("TKvIndexer is not supposed to set values!")); }
bool TKvIndexer::IsChanged() const { return ref_ && ref_->IsChanged(); }
double TKvIndexer::Maximum() const { return std::max(Count() - 1, 0); }
int TKvIndexer::MinimumIdx() const { return Count() > 0 ? 0 : -1; }
int TKvIndexer::MaximumIdx() const { return Count() > 0 ? Count() - 1 : -1; }
// The sum of 0 to n - 1 in closed form: for four values 1.5 * 4 = 6. Dividing by 2.0 keeps the
// half.
double TKvIndexer::Sum() const { return (Count() - 1) / 2.0 * Count(); }

}  // namespace tyrne
