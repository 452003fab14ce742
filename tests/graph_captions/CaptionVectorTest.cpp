/*
 * Pins down how the growable vector of rich caption records handles capacity, deletion and
 * indexes. Count bounds what may be read, while the storage behind it grows in steps and keeps old
 * records after a deletion.
 */
#include <gtest/gtest.h>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvRichCaptionRecVector.h"

namespace tyrne {
namespace {

TKvRichCaptionRec Rec(const char* caption) {
  TKvRichCaptionRec r;
  r.Caption = caption;
  return r;
}

QStringList Captions(const TKvRichCaptionRecVector& v) {
  QStringList out;
  for (int i = 0; i < v.Count(); ++i) out << v.GetValue(i).Caption;
  return out;
}

// Add returns the new count. Writing at index 6 extends the count to 7 and the capacity in steps
// of 2 to 8, and the skipped places hold empty captions. An increment of 0 falls back to 20.
TEST(CaptionVector, GrowsByItsIncrement) {
  TKvRichCaptionRecVector v(2), fallback(0);
  EXPECT_EQ(v.Capacity(), 2);
  EXPECT_EQ(fallback.Capacity(), 20);
  EXPECT_EQ(v.Add(Rec("a")), 1);
  EXPECT_EQ(v.Add(Rec("b")), 2);
  EXPECT_EQ(v.Capacity(), 4);  // reaching the capacity grows it
  v.SetValue(6, Rec("g"));
  EXPECT_EQ(v.Count(), 7);
  EXPECT_EQ(v.Capacity(), 8);
  EXPECT_EQ(v.GetValue(6).Caption, "g");
  EXPECT_EQ(v.GetValue(3).Caption, "");
}

TEST(CaptionVector, DeleteAndClear) {
  TKvRichCaptionRecVector v(3);
  for (const char* c : {"a", "b", "c"}) v.Add(Rec(c));
  v.SetCount(3);  // Count equals the capacity
  v.Delete(2);
  EXPECT_EQ(Captions(v), QStringList({"a", "b"}));
  EXPECT_EQ(v.Values()[2].Caption, "c");  // kept beyond Count
  v.Add(Rec("c"));
  v.Delete(0);
  EXPECT_EQ(Captions(v), QStringList({"b", "c"}));
  for (int pos : {-1, 2, 100}) v.Delete(pos);  // refused
  EXPECT_EQ(Captions(v), QStringList({"b", "c"}));
  v.Clear();
  EXPECT_EQ(v.Count(), 0);
  EXPECT_EQ(v.Capacity(), 6);  // Clear keeps the records
}

TEST(CaptionVector, RangeErrors) {
  TKvRichCaptionRecVector v;
  v.Add(Rec("a"));
  // Index 1 equals Count, so it is the first invalid one.
  for (int i : {1, -1, 20}) {
    try {
      v.GetValue(i);
      ADD_FAILURE() << i;
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("i=%1 index out of range").arg(i));
    }
  }
  // Writing past the end extends the vector, but a negative index raises and leaves the count
  // alone.
  EXPECT_THROW(v.SetValue(-1, Rec("x")), ERangeError);
  EXPECT_EQ(v.Count(), 1);
}

}  // namespace
}  // namespace tyrne
