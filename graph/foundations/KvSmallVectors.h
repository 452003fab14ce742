#pragma once
// The small growable vectors of plain values that the graph library uses as work lists (tick flags and
// positions, outlier and record-position lists, computed points).
//
// Storage grows in steps of Increment; Clear keeps it. Value(i) outside 0 .. Count-1 raises ERangeError
// "i=%d index out of range"; SetValue(i, v) grows the vector to Count >= i + 1 first (a negative index
// raises ERangeError).
#include <QList>
#include <QtGlobal>

namespace tyrne {

struct TKvSinglePoint {  // a point of single-precision coordinates
  float X = 0;
  float Y = 0;
  bool operator==(const TKvSinglePoint&) const = default;
};

template <class T>
class TKvSmallVector {
 public:
  // Increment = newCount, or 128 for newCount <= 0; storage and Capacity = Increment; Count 0.
  explicit TKvSmallVector(int newCount = 0);
  int Count() const { return count_; }
  int Capacity() const { return int(array_.size()); }
  int Increment() const { return increment_; }
  const T* Values() const { return array_.constData(); }  // Capacity() elements

  int Add(const T& value);  // the new Count
  void Clear() { count_ = 0; }
  T Value(int i) const;
  void SetValue(int i, const T& value);
  T operator[](int i) const { return Value(i); }

 protected:
  void Grow(int n);          // storage for n values, in steps of Increment; Count raised to n
  void Resize(int n);        // storage and Count set to n (values beyond cut)
  void Reserve(int n);       // storage length n (never below Count)
  void DeleteAt(int index);  // ignored outside 0 .. Count-1
  int count_ = 0;
  int increment_ = 128;
  QList<T> array_;
};

extern template class TKvSmallVector<bool>;
extern template class TKvSmallVector<qint32>;
extern template class TKvSmallVector<float>;
extern template class TKvSmallVector<TKvSinglePoint>;

class TKvBooleanVector : public TKvSmallVector<bool> {
 public:
  using TKvSmallVector::TKvSmallVector;
  void SetCount(int n) { Resize(n); }
  void Delete(int index) { DeleteAt(index); }
};

class TKvIntegerVector : public TKvSmallVector<qint32> {
 public:
  using TKvSmallVector::TKvSmallVector;
  void SetCount(int n) { Resize(n); }
  void SetCapacity(int n) { if (n >= Capacity()) Reserve(n); }
  void Delete(int index) { DeleteAt(index); }
  int IndexOf(qint32 value) const;  // -1 when absent
};

class TKvSingleVector : public TKvSmallVector<float> {
 public:
  using TKvSmallVector::TKvSmallVector;
  void SetCount(int n) { Resize(n); }
  void SetCapacity(int n) { if (n > Capacity()) Reserve(n); }
  void Delete(int index) { DeleteAt(index); }
};

class TKvPointVector : public TKvSmallVector<TKvSinglePoint> {
 public:
  using TKvSmallVector::TKvSmallVector;
  void SetCount(int n) { if (n > count_) Grow(n); }  // never lowers Count
  void SetCapacity(int n) { if (n >= Capacity()) Reserve(n); }
  float GetX(int i) const { return Value(i).X; }
  float GetY(int i) const { return Value(i).Y; }
  void SetX(int i, float x);
  void SetY(int i, float y);
};

}  // namespace tyrne
