#pragma once
// The caption variables a caption edit shows: where each value stands in the edit's text, its
// placeholder and its value, in a growable array.
#include <QString>
#include <vector>

namespace tyrne {

struct TKvCaptionVariableRec {
  int EditStart = 0;   // first position of the shown value (a line break is one position)
  int EditLength = 0;  // positions the value takes
  QString Variable;    // the placeholder between "<%" and "%>"
  QString Value;
  int End() const { return EditStart + EditLength; }
};

class TKvCaptionVariableRecVector {
 public:
  TKvCaptionVariableRecVector();  // capacity 10, no records

  int Count() const { return count_; }
  void SetCount(int count);  // capacity and count both become count
  int Capacity() const { return int(array_.size()); }
  // Room for one more record (the capacity grows by 10 when needed); the new count. The new record is
  // the last one, cleared.
  int Grow();
  void Clear() { count_ = 0; }  // the storage stays
  void Delete(int index);       // nothing for an index not below the count
  TKvCaptionVariableRec& operator[](int index) { return array_[size_t(index)]; }
  const TKvCaptionVariableRec& operator[](int index) const { return array_[size_t(index)]; }

 private:
  int count_ = 0;
  int increment_ = 10;
  std::vector<TKvCaptionVariableRec> array_;
};

}  // namespace tyrne
