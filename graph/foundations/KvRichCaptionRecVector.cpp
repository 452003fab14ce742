/*
 * Keeps the number of valid records apart from the size of the backing array, so adding and
 * deleting rarely allocate; Add and SetValue raise the count through Grow before they store.
 */
#include "graph/foundations/KvRichCaptionRecVector.h"

#include <algorithm>

#include "graph/foundations/KvErrors.h"

namespace tyrne {

TKvRichCaptionRecVector::TKvRichCaptionRecVector(int increment) : increment_(increment > 0 ? increment : 20) {
  array_.resize(size_t(increment_));
}

void TKvRichCaptionRecVector::SetCount(int value) {
  value = std::max(0, value);
  array_.resize(size_t(value));
  count_ = value;
}

void TKvRichCaptionRecVector::Grow(int n) {
  // Grows already when n equals the capacity: with increment 20, the 20th Add makes 40 slots. The
  // array may move, which invalidates references taken from operator[].
  if (n >= Capacity()) {
    size_t capacity = array_.size();
    do capacity += size_t(increment_);
    while (capacity < size_t(n));
    array_.resize(capacity);
  }
  count_ = std::max(count_, n);
}

// Copies before Grow can move the array, so rec may be one of this vector's own records.
int TKvRichCaptionRecVector::Add(const TKvRichCaptionRec& rec) { return Add(TKvRichCaptionRec(rec)); }

int TKvRichCaptionRecVector::Add(TKvRichCaptionRec&& rec) {
  Grow(count_ + 1);
  array_[size_t(count_ - 1)] = std::move(rec);
  return count_;
}

TKvRichCaptionRec TKvRichCaptionRecVector::GetValue(int i) const {
  if (i < 0 || i >= count_) RaiseIndexOutOfRange(i);
  return array_[size_t(i)];
}

TKvRichCaptionRec& TKvRichCaptionRecVector::operator[](int i) {
  if (i < 0 || i >= count_) RaiseIndexOutOfRange(i);
  return array_[size_t(i)];
}

void TKvRichCaptionRecVector::SetValue(int i, const TKvRichCaptionRec& rec) {
  if (i < 0) RaiseIndexOutOfRange(i);
  Grow(i + 1);
  array_[size_t(i)] = rec;
}

void TKvRichCaptionRecVector::Delete(int pos) {
  if (pos < 0 || pos >= count_) return;
  std::move(array_.begin() + pos + 1, array_.begin() + count_, array_.begin() + pos);
  --count_;
}

}  // namespace tyrne
