/*
 * Checks the gradient settings: their defaults, what the setters do to out-of-range values, how
 * changes are reported, copying, and the brush that results. A probe ties one settings object to
 * an undo stack and a change counter, so a test can see both effects of a setter. Setters adjust
 * the value first and then compare it, so a write that ends at the stored value leaves no trace.
 * Assign skips the undo stack and reports the whole copy as one change.
 */
#include <gtest/gtest.h>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvGradientSettings.h"
#include "tests/graph_styles/StyleProbe.h"

namespace tyrne::test {
namespace {

using TGradientProbe = TStyleProbe<TKvGradientSettings>;

// Hidden, in greys that darken from first to last, with the centres at 0.5, the middle of the
// range 0..1 that the setters keep.
TEST(GradientSettings, Defaults) {
  const TKvGradientSettings g;
  EXPECT_FALSE(g.Visible());
  EXPECT_EQ(g.Style(), TKvGradientStyle::Linear);
  EXPECT_EQ(g.FirstColor(), 0xFFD3D3D3u);
  EXPECT_EQ(g.MiddleColor(), 0xFFB0B0B0u);
  EXPECT_EQ(g.LastColor(), 0xFF808080u);
  EXPECT_EQ(g.LinearAngle(), 0);
  EXPECT_EQ(g.LinearCenter(), 0.5f);
  EXPECT_EQ(g.GetRadialCenterX(), 0.5f);
  EXPECT_EQ(g.GetRadialCenterY(), 0.5f);
}

// Each row gives a property, the value written, the value read back and the undo text, which is
// empty where nothing may be recorded. The rows build on each other: 720 degrees is stored as 0,
// so the 360 after it is no change, and a centre of 1.7 is stored as 1, so 2.0 adds nothing.
TEST(GradientSettings, SettersNormaliseClampAndRecordOncePerChange) {
  TGradientProbe p;
  CheckSetters(*p.settings, p.undo, p.changes,
               {
                   {"Visible", true, true, "Gradient visible"},
                   {"Visible", true, true, ""},
                   {"Style", QVariant::fromValue(TKvGradientStyle::Elliptical), 2, "Gradient style"},
                   {"FirstColor", 0xFF112233u, 0xFF112233u, "Gradient first color"},
                   {"FirstColor", 0xFF112233u, 0xFF112233u, ""},
                   {"MiddleColor", 1u, 1u, "Gradient middle color"},
                   {"LastColor", 2u, 2u, "Gradient last color"},
                   {"LinearAngle", -90.0f, 270.0f, "Linear gradient angle"},
                   {"LinearAngle", 720.0f, 0.0f, "Linear gradient angle"},
                   {"LinearAngle", 360.0f, 0.0f, ""},
                   {"LinearAngle", 45.5f, 45.5f, "Linear gradient angle"},
                   {"LinearCenter", 1.7f, 1.0f, "Linear gradient center"},
                   {"LinearCenter", 2.0f, 1.0f, ""},
                   {"LinearCenter", -1.0f, 0.0f, "Linear gradient center"},
                   {"RadialCenterX", 0.25f, 0.25f, "X component of gradient center"},
                   {"RadialCenterX", -4.0f, 0.0f, "X component of gradient center"},
                   {"RadialCenterY", 9.0f, 1.0f, "Y component of gradient center"},
                   {"RadialCenterY", 1.5f, 1.0f, ""},
               });
}

// The callback doesn't depend on an undo stack, and the repeated value doesn't call it again.
TEST(GradientSettings, WithoutStackStillNotifies) {
  int changes = 0;
  TKvGradientSettings g([&] { ++changes; });
  g.SetVisible(true);
  g.SetVisible(true);
  EXPECT_EQ(changes, 1);
}

TEST(GradientSettings, AFreedStackIsNoStack) {
  TKvGradientSettings g;
  {
    // The inner scope destroys the stack while the settings live on. They must then report no
    // stack, and the next setter must work without touching the freed object.
    TKvUndoStack undo;
    g.SetUndoStack(&undo);
  }
  EXPECT_EQ(g.UndoStack(), nullptr);
  g.SetVisible(true);
  EXPECT_TRUE(g.Visible());
}

TEST(GradientSettings, AssignCopiesAllValuesAndCallsBackOnceWithoutUndo) {
  TKvGradientSettings source;
  source.SetVisible(true);
  source.SetStyle(TKvGradientStyle::Radial);
  source.SetFirstColor(1);
  source.SetMiddleColor(2);
  source.SetLastColor(3);
  source.SetLinearAngle(30);
  source.SetLinearCenter(0.2f);
  source.SetRadialCenterX(0.1f);
  source.SetRadialCenterY(0.9f);
  TGradientProbe p;
  p.settings->Assign(&source);
  EXPECT_EQ(p.changes, 1);
  EXPECT_EQ(p.undo.UndoCount(), 0);
  // Reads through the property names, so this also covers the link between each property and its
  // getter.
  for (const char* name : {"Visible", "Style", "FirstColor", "MiddleColor", "LastColor", "LinearAngle", "LinearCenter",
                           "RadialCenterX", "RadialCenterY"})
    EXPECT_EQ(p.settings->property(name), source.property(name)) << name;
}

TEST(GradientSettings, AssignFromAnotherClassRaisesTheAssignmentError) {
  TKvGradientSettings g;
  TKvPersistent other;
  struct TCase {
    const TKvPersistent* source;
    const char* message;
  };
  // The message names the class of the source, and a null source is named nil instead of being
  // dereferenced.
  for (const TCase& c : {TCase{&other, "Cannot assign a TKvPersistent to a TKvGradientSettings"},
                         TCase{nullptr, "Cannot assign a nil to a TKvGradientSettings"}}) {
    try {
      g.Assign(c.source);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
  }
}

TEST(GradientSettings, BrushByStyle) {
  TKvGradientSettings g;
  g.SetFirstColor(0xFF0000FF);
  g.SetMiddleColor(0xFF00FF00);
  g.SetLastColor(0xFFFF0000);
  g.SetLinearAngle(30);
  g.SetLinearCenter(0.25f);
  const TGPRectF view{10, 20, 100, 50};

  const TKvBrush linear = g.GetBrush(view, 15);
  EXPECT_EQ(linear.Kind(), TKvBrushKind::LinearGradient);
  // The angle passed in is added to the stored one: 30 + 15 = 45.
  EXPECT_FLOAT_EQ(linear.Angle(), 45);
  ASSERT_EQ(linear.Stops().size(), 3u);
  EXPECT_EQ(linear.Stops()[0], (TKvColorStop{0, 0xFF0000FF}));
  EXPECT_EQ(linear.Stops()[1], (TKvColorStop{0.25f, 0xFF00FF00}));
  EXPECT_EQ(linear.Stops()[2], (TKvColorStop{1, 0xFFFF0000}));
  // The integer rectangle forms give the same brush.
  EXPECT_EQ(g.GetBrush(TRect{10, 20, 110, 70}, 15), linear);
  // TRect holds edges (right 110 = 10 + 100, bottom 70 = 20 + 50) while TGPRect holds a size, so
  // the same area is written in two ways.
  EXPECT_EQ(g.GetBrush(TGPRect{10, 20, 100, 50}, 15), linear);

  g.SetRadialCenterX(0.25f);
  g.SetRadialCenterY(1);
  for (TKvGradientStyle style : {TKvGradientStyle::Radial, TKvGradientStyle::Elliptical}) {
    g.SetStyle(style);
    const TKvBrush b = g.GetBrush(view, 15);  // the angle is not used
    EXPECT_EQ(b.Kind(), TKvBrushKind::PathGradient);
    // The centre is a fraction of the rectangle: 10 + 0.25 * 100 = 35 and 20 + 1 * 50 = 70.
    EXPECT_EQ(b.Centre(), (TGPPointF{35, 70}));
    EXPECT_EQ(b, g.GetBrush(view, 0));
    // Guards front() and back() below, which need at least one stop. Only the outer stops are
    // checked, the number between them is left open.
    ASSERT_FALSE(b.Stops().empty());
    EXPECT_EQ(b.Stops().front().Color, 0xFF0000FFu);  // on the ellipse
    EXPECT_EQ(b.Stops().back().Color, 0xFFFF0000u);   // at the centre point
  }
}

}  // namespace
}  // namespace tyrne::test
