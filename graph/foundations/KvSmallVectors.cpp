/*
 * Implements the growable vectors as a QList whose size is the capacity, with count_ marking how
 * much of it is valid; writes go through Grow first, and reads are checked against count_, not the
 * capacity.
 */
#include "graph/foundations/KvSmallVectors.h"

#include <algorithm>
#include <limits>

#include "graph/foundations/KvErrors.h"

namespace tyrne {

template <class T>
TKvSmallVector<T>::TKvSmallVector(int newCount) : increment_(newCount > 0 ? newCount : 128) {
  array_.resize(increment_);
}

template <class T>
void TKvSmallVector<T>::Grow(int n) {
  // Also grows when n equals the capacity. From 128 with increment 128, n = 300 takes (172 + 127)
  // / 128 = 2 steps and gives 384.
  if (n >= Capacity()) {
    // By whole increments, at least one, until the capacity reaches n.
    const qint64 steps = std::max<qint64>(1, (qint64(n) - Capacity() + increment_ - 1) / increment_);
    array_.resize(qsizetype(Capacity() + steps * increment_));
  }
  if (n > count_) count_ = n;
}

template <class T>
void TKvSmallVector<T>::Resize(int n) {
  n = std::max(n, 0);
  array_.resize(n);
  count_ = n;
}

template <class T>
void TKvSmallVector<T>::Reserve(int n) {
  if (n >= count_) array_.resize(n);
}

template <class T>
int TKvSmallVector<T>::Add(const T& value) {
  Grow(count_ + 1);
  array_[count_ - 1] = value;
  return count_;
}

template <class T>
T TKvSmallVector<T>::Value(int i) const {
  if (i < 0 || i >= count_) RaiseIndexOutOfRange(i);
  return array_[i];
}

template <class T>
void TKvSmallVector<T>::SetValue(int i, const T& value) {
  if (i < 0 || i == std::numeric_limits<int>::max()) RaiseIndexOutOfRange(i);  // the count i + 1 must be an int
  // Skipped places between the old Count and i become valid without being written: they hold zero,
  // or values left from before a Clear.
  Grow(i + 1);
  array_[i] = value;
}

template <class T>
void TKvSmallVector<T>::DeleteAt(int index) {
  if (index < 0 || index >= count_) return;
  std::move(array_.begin() + index + 1, array_.begin() + count_, array_.begin() + index);
  --count_;
}

// The template bodies are visible only here, so a new element type needs an instantiation here and
// its extern line in the header.
template class TKvSmallVector<bool>;
template class TKvSmallVector<qint32>;
template class TKvSmallVector<float>;
template class TKvSmallVector<TKvSinglePoint>;

int TKvIntegerVector::IndexOf(qint32 value) const {
  for (int i = 0; i < count_; ++i)
    if (array_[i] == value) return i;
  return -1;
}

void TKvPointVector::SetX(int i, float x) {
  // A missing point starts as (0, 0); a negative index passes through to SetValue, which raises.
  TKvSinglePoint p = i >= 0 && i < count_ ? array_[i] : TKvSinglePoint{};
  p.X = x;
  SetValue(i, p);
}

void TKvPointVector::SetY(int i, float y) {
  TKvSinglePoint p = i >= 0 && i < count_ ? array_[i] : TKvSinglePoint{};
  p.Y = y;
  SetValue(i, p);
}

}  // namespace tyrne
