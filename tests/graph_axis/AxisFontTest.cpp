#include <gtest/gtest.h>

#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvRichCaption.h"
#include "graph/foundations/KvUndoStack.h"
#include "tests/graph_axis/AxisFixture.h"

namespace tyrne::test {
namespace {

TEST(AxisFonts, DefaultsAndColoursAreTheFontsFills) {
  TKvAxis axis;
  EXPECT_EQ(axis.Font()->Name(), "Arial");
  EXPECT_FLOAT_EQ(axis.Font()->GetSize(), 12);
  EXPECT_EQ(axis.Font()->Style(), 1);
  EXPECT_EQ(axis.NumbersColor(), 0xFF00008Bu);
  EXPECT_EQ(axis.CaptionFont()->Name(), "Times New Roman");
  EXPECT_FLOAT_EQ(axis.CaptionFont()->GetSize(), 14);
  EXPECT_EQ(axis.CaptionColor(), 0xFF8B0000u);

  axis.SetCaptionColor(0xFF010203);
  EXPECT_EQ(axis.CaptionFont()->FillColor(), 0xFF010203u);
  axis.CaptionFont()->SetFillColor(0xFF040506);
  EXPECT_EQ(axis.CaptionColor(), 0xFF040506u);
}

// Labels built before a colour change draw in the new colour: they read the axis' label font.
TEST(AxisFonts, BuiltLabelsFollowTheNumbersColour) {
  TFixedMeasurer m;
  TKvAxis axis;
  MakeTestAxis(axis, m);
  axis.SetCaption("x");
  Layout(axis, 0, 10);
  ASSERT_GT(axis.Labels().Count(), 1);
  EXPECT_EQ(axis.Labels().GetValue(0).Font.data(), axis.Font());
  EXPECT_EQ(axis.CaptionRec().Font.data(), axis.CaptionFont());
  axis.SetNumbersColor(0xFF00FF00);
  for (int i = 0; i < axis.Labels().Count(); ++i)
    EXPECT_EQ(RichCaptionColor(axis.Labels().GetValue(i)), 0xFF00FF00u);
  EXPECT_EQ(RichCaptionColor(axis.CaptionRec()), 0xFF8B0000u);
}

// A font set always records the whole font as one group, even when nothing differs, and undo brings
// the old font back; size changes lay out again, colour changes only repaint.
TEST(AxisFonts, SettersRecordTheFontAndNotifyBySizeOrLook) {
  TKvUndoStack undo;
  TRecordingParent parent;
  TKvAxis axis;
  axis.SetParentControl(&parent);
  axis.SetUndoStack(&undo);
  TKvFont other;
  other.SetName("Courier New");
  other.SetSize(9);
  other.SetFillColor(0xFF123456);
  axis.SetFont(&other);
  axis.SetCaptionFont(axis.CaptionFont());
  axis.SetCaptionColor(0xFF000001);
  axis.SetNumbersColor(0xFF000002);
  axis.SetNumbersColor(0xFF000002);  // no change, no entry
  EXPECT_EQ(undo.UndoList(), QStringList({"Axis color of scaling numbers", "Color of axis caption",
                                          "Font of axis caption", "Font of axis scaling numbers"}));
  EXPECT_EQ(axis.Font()->Name(), "Courier New");
  EXPECT_EQ(axis.NumbersColor(), 0xFF000002u);
  undo.Undo(3);
  EXPECT_EQ(axis.Font()->Name(), "Arial");
  EXPECT_FLOAT_EQ(axis.Font()->GetSize(), 12);
  EXPECT_EQ(axis.NumbersColor(), 0xFF00008Bu);
  EXPECT_EQ(axis.CaptionColor(), 0xFF8B0000u);

  axis.SetNeedsRecalculate(false);
  axis.Font()->SetFillColor(0xFF00FF00);
  EXPECT_FALSE(axis.NeedsRecalculate());
  axis.CaptionFont()->SetSize(20);
  EXPECT_TRUE(axis.NeedsRecalculate());
  axis.SetNeedsRecalculate(false);
  axis.Font()->SetStyle(2);
  EXPECT_TRUE(axis.NeedsRecalculate());
}

}  // namespace
}  // namespace tyrne::test
