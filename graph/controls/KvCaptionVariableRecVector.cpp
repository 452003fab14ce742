/*
 * Keeps the records packed at the front of a vector whose size is the capacity, so slots past the
 * count may hold stale records until Grow clears them.
 */
#include "graph/controls/KvCaptionVariableRecVector.h"

#include <algorithm>

namespace tyrne {

TKvCaptionVariableRecVector::TKvCaptionVariableRecVector() : array_(size_t(increment_)) {}

void TKvCaptionVariableRecVector::SetCount(int count) {
  count = std::max(0, count);
  array_.resize(size_t(count));
  count_ = count;
}

int TKvCaptionVariableRecVector::Grow() {
  if (count_ >= Capacity()) array_.resize(array_.size() + size_t(increment_));
  array_[size_t(count_)] = TKvCaptionVariableRec();
  return ++count_;
}

void TKvCaptionVariableRecVector::Delete(int index) {
  if (index < 0 || index >= count_) return;
  // With three records, deleting index 0 moves the other two down in order.
  std::move(array_.begin() + index + 1, array_.begin() + count_, array_.begin() + index);
  --count_;
}

}  // namespace tyrne
