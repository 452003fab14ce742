#pragma once
// A growable vector of caption records: legends, bar series and axes keep one caption per entry, bar or
// tick label. Records beyond Count stay until they are overwritten or the vector is resized.
#include <vector>

#include "graph/foundations/KvRichCaption.h"

namespace tyrne {

using TKvRichCaptionRecArray = std::vector<TKvRichCaptionRec>;

class TKvRichCaptionRecVector {
 public:
  explicit TKvRichCaptionRecVector(int increment = 20);

  int Count() const { return count_; }
  void SetCount(int value);  // resizes to exactly that many records
  int Capacity() const { return int(array_.size()); }
  const TKvRichCaptionRecArray& Values() const { return array_; }

  int Add(const TKvRichCaptionRec& rec);  // the new Count
  int Add(TKvRichCaptionRec&& rec);
  // ERangeError "i=<i> index out of range" outside 0 .. Count - 1.
  TKvRichCaptionRec GetValue(int i) const;
  void GetValue(int i, TKvRichCaptionRec& rec) const { rec = GetValue(i); }
  TKvRichCaptionRec& operator[](int i);  // the same check, in place
  void SetValue(int i, const TKvRichCaptionRec& rec);  // grows to i + 1; ERangeError for i < 0
  // Nothing for a position outside 0 .. Count - 1 (a negative one included).
  void Delete(int pos);
  void Clear() { count_ = 0; }

 private:
  void Grow(int n);
  int increment_;
  int count_ = 0;
  TKvRichCaptionRecArray array_;
};

}  // namespace tyrne
