/*
 * Checks the settings of lines, arrows, filled areas and point symbols, along with the pens,
 * brushes and line caps made from them. Setters run through a probe that holds an undo stack and a
 * change counter, and a repeated value must add to neither. Lines and areas own a gradient that,
 * once visible, replaces their colour in the pen or brush. Assign differs by class in what it
 * records and how often it calls back, so each class has its own expectations.
 */
#include <gtest/gtest.h>

#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "tests/graph_styles/StyleProbe.h"

namespace tyrne::test {
namespace {

// Wraps the enum for the tables below. The value read back is compared as a number, such as 3 for
// DashDot.
QVariant Dash(TKvDashStyle s) { return QVariant::fromValue(s); }

// Arrow settings carry the line properties too, so one table covers both. Width is stored as
// given, but the arrow lengths are raised to at least 1e-5. Because this happens before the
// comparison, writing 0 twice and then -3 gives one entry.
TEST(LineSettings, SettersRecordOncePerChange) {
  TStyleProbe<TKvArrowSettings> p;
  CheckSetters(*p.settings, p.undo, p.changes,
               {
                   {"Visible", false, false, "Line visible"},
                   {"Visible", false, false, ""},
                   {"Color", 0xFF00FF00u, 0xFF00FF00u, "Line color"},
                   {"DashStyle", Dash(TKvDashStyle::DashDot), 3, "Line dash style"},
                   {"Width", -2.0f, -2.0f, "Line width"},  // not limited
                   {"Width", -2.0f, -2.0f, ""},
                   {"PointLength", 8.0f, 8.0f, "Arrow tip point length"},
                   {"PointLength", 0.0f, 1e-5f, "Arrow tip point length"},
                   {"PointLength", 0.0f, 1e-5f, ""},  // raised before the comparison: no second entry
                   {"PointLength", -3.0f, 1e-5f, ""},
                   {"InnerLength", 0.0f, 1e-5f, "Arrow tip point inner length"},
                   {"PointHeight", 4.0f, 4.0f, "Arrow tip point height"},
               });
}

// A change to the gradient counts as a change to the line and lands on the same undo stack.
// Replacing the line's stack, even with null, must reach the gradient as well.
TEST(LineSettings, TheGradientSharesCallbackAndStack) {
  TStyleProbe<TKvLineSettings> p;
  TKvGradientSettings* g = p.settings->Gradient();
  EXPECT_EQ(g->UndoStack(), &p.undo);
  CheckSetters(*g, p.undo, p.changes, {{"Visible", true, true, "Gradient visible"}});
  p.settings->SetUndoStack(nullptr);
  EXPECT_EQ(g->UndoStack(), nullptr);
}

// The pen's brush is the plain colour until the gradient becomes visible, then the gradient's
// brush for the given rectangle and extra angle. Width and dash style apply either way.
TEST(LineSettings, PenFromColourOrGradient) {
  TKvLineSettings line;
  const TKvPen plain = line.GetPen(TGPRectF{0, 0, 10, 10});
  EXPECT_EQ(plain.Brush(), TKvBrush::Solid(0xFFFF0000));
  EXPECT_EQ(plain.GetWidth(), 1);
  EXPECT_EQ(plain.GetDashStyle(), TKvDashStyle::Solid);
  EXPECT_EQ(plain.GetMiterLimit(), 0);
  EXPECT_TRUE(plain.GetCustomEndCap().Fill.empty());

  line.SetWidth(3);
  line.SetDashStyle(TKvDashStyle::Dot);
  line.Gradient()->SetVisible(true);
  line.Gradient()->SetLinearAngle(10);
  const TGPRectF view{5, 5, 40, 20};
  const TKvPen pen = line.GetPen(view, 80);
  EXPECT_EQ(pen.Brush(), line.Gradient()->GetBrush(view, 80));  // whatever Color holds
  EXPECT_EQ(pen.GetWidth(), 3);
  EXPECT_EQ(pen.GetDashStyle(), TKvDashStyle::Dot);
  // TRect gives edges, so 45 and 25 are 5 + 40 and 5 + 20, the same area as the view.
  EXPECT_EQ(line.GetPen(TRect{5, 5, 45, 25}, 80), pen);
  EXPECT_EQ(line.GetPen(TGPRect{5, 5, 40, 20}, 80), pen);
}

// The target takes the values its class has in common with the source, so an arrow can be assigned
// to a line or a simple line, while an unrelated class raises the assignment error.
TEST(LineSettings, AssignCopiesByClass) {
  TKvArrowSettings source;
  source.SetVisible(false);
  source.SetColor(7);
  source.SetWidth(2.5f);
  source.SetDashStyle(TKvDashStyle::Dash);
  source.SetPointLength(9);
  source.SetInnerLength(4);
  source.SetPointHeight(6);
  source.Gradient()->SetLinearAngle(33);

  TStyleProbe<TKvArrowSettings> arrow;
  arrow.settings->Assign(&source);
  for (const char* name : {"Visible", "Color", "Width", "DashStyle", "PointLength", "InnerLength", "PointHeight"})
    EXPECT_EQ(arrow.settings->property(name), source.property(name)) << name;
  EXPECT_EQ(arrow.settings->Gradient()->LinearAngle(), 33);
  // Only Visible goes through its setter; the gradient's Assign calls back once.
  EXPECT_EQ(arrow.undo.UndoList(), QStringList{"Line visible"});
  // One call comes from the Visible setter and one from the gradient. The other values are copied
  // without a callback or an undo entry.
  EXPECT_EQ(arrow.changes, 2);

  // A line takes the line values of an arrow; a simple line takes no Visible.
  TKvLineSettings line;
  line.Assign(&source);
  EXPECT_FALSE(line.Visible());
  EXPECT_EQ(line.Width(), 2.5f);
  TKvSimpleLineSettings simple;
  simple.Assign(&source);
  // The simple line still takes the colour, though it has no Visible to receive.
  EXPECT_EQ(simple.Color(), 7u);

  TKvAreaSettings area;
  try {
    line.Assign(&area);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TKvAreaSettings to a TKvLineSettings");
  }
}

TEST(LineSettings, VirtualConstructorMakesTheSameClass) {
  const TKvArrowSettings arrow;
  // Called through a reference to the base class, so the object's real class decides what is made.
  // The empty argument stands for no callback.
  const std::unique_ptr<TKvSimpleLineSettings> made = static_cast<const TKvSimpleLineSettings&>(arrow).Create({});
  EXPECT_EQ(made->ClassName(), "TKvArrowSettings");
  EXPECT_EQ(TKvSimpleLineSettings().Create({})->ClassName(), "TKvSimpleLineSettings");
}

// The head is a closed outline with its tip at the origin and the line side at negative Y, the
// first point repeated at the end. The notch at (0, -3) sets the base inset of 3, so the line
// stops where the notch begins.
TEST(ArrowSettings, PenCarriesTheArrowHead) {
  TKvArrowSettings arrow;
  const TKvPen pen = arrow.GetPen(TGPRectF{0, 0, 10, 10});
  const TKvLineCap cap = pen.GetCustomEndCap();
  const std::vector<TGPPointF> expected = {{2, -5}, {0, 0}, {-2, -5}, {0, -3}, {2, -5}};
  EXPECT_EQ(cap.Fill, expected);
  EXPECT_EQ(cap.BaseInset, 3);
  EXPECT_EQ(cap, CreateArrowLineCap(arrow));

  TKvAxisArrowPoint axis;
  const TKvLineCap axisCap = axis.CreateLineCap();
  EXPECT_EQ(axisCap.Fill, (std::vector<TGPPointF>{{3, -7}, {0, 0}, {-3, -7}, {0, -5}, {3, -7}}));
  // The same shape with other default lengths: the notch is 5 deep, and so is the inset.
  EXPECT_EQ(axisCap.BaseInset, 5);
}

// The lengths share the minimum of 1e-5, which also raises small positive values such as 1e-6.
// Unlike the other settings here, Assign makes no callback at all.
TEST(AxisArrowPoint, SettersAndAssign) {
  TStyleProbe<TKvAxisArrowPoint> p;
  EXPECT_FALSE(p.settings->Visible());
  CheckSetters(*p.settings, p.undo, p.changes,
               {
                   {"Visible", true, true, "Axis arrow visible"},
                   {"PointLength", 0.0f, 1e-5f, "Axis arrow tip point length"},
                   {"PointLength", 0.0f, 1e-5f, ""},
                   {"InnerLength", 2.0f, 2.0f, "Axis arrow tip point inner length"},
                   {"PointHeight", 1e-6f, 1e-5f, "Axis arrow tip point height"},
               });

  TKvAxisArrowPoint source;
  source.SetVisible(true);
  source.SetPointLength(12);
  source.SetInnerLength(8);
  source.SetPointHeight(4);
  // The setter table has already raised the counter, so the test compares against its value at
  // this moment.
  const int before = p.changes;
  p.settings->Assign(&source);
  EXPECT_EQ(p.changes, before);  // no callback
  for (const char* name : {"Visible", "PointLength", "InnerLength", "PointHeight"})
    EXPECT_EQ(p.settings->property(name), source.property(name)) << name;
}

// The brush is chosen in steps: a visible gradient wins over everything, otherwise a solid style
// uses the foreground colour alone, and a pattern uses both colours as a hatch.
TEST(AreaSettings, DefaultsSettersAndBrush) {
  TStyleProbe<TKvAreaSettings> p;
  TKvAreaSettings& a = *p.settings;
  EXPECT_FALSE(a.Visible());
  EXPECT_TRUE(a.Solid());
  EXPECT_EQ(a.GetBrush(TGPRectF{0, 0, 10, 10}), TKvBrush::Solid(0xFFD3D3D3));
  EXPECT_EQ(a.BackColor(), 0xFFA9A9A9u);
  CheckSetters(a, p.undo, p.changes,
               {
                   {"Visible", true, true, "Filled area visible"},
                   {"ForeColor", 0xFF000001u, 0xFF000001u, "Area fill foreground color"},
                   {"BackColor", 0xFF000002u, 0xFF000002u, "Area fill background color"},
                   {"AreaStyle", QVariant::fromValue(TKvAreaStyle::Cross), 4, "Area fill style"},
                   {"AreaStyle", QVariant::fromValue(TKvAreaStyle::Cross), 4, ""},
               });
  a.SetAreaStyle(TKvAreaStyle::Weave);
  EXPECT_FALSE(a.Solid());
  EXPECT_EQ(a.GetBrush(TRect{0, 0, 5, 5}), TKvBrush::Hatch(TKvAreaStyle::Weave, a.ForeColor(), a.BackColor()));
  a.Gradient()->SetVisible(true);
  a.Gradient()->SetLinearAngle(20);
  const TGPRectF view{1, 2, 30, 40};
  // An area has no extra angle to pass on, so its brush equals the gradient's at 0.
  EXPECT_EQ(a.GetBrush(view), a.Gradient()->GetBrush(view, 0));
  EXPECT_EQ(a.GetBrush(TGPRect{1, 2, 30, 40}), a.GetBrush(view));
}

TEST(AreaSettings, AssignCopiesWithoutUndoAndTheGradientCallsBackOnce) {
  TKvAreaSettings source;
  source.SetVisible(true);
  source.SetForeColor(1);
  source.SetBackColor(2);
  source.SetAreaStyle(TKvAreaStyle::Sphere);
  source.Gradient()->SetStyle(TKvGradientStyle::Radial);
  TStyleProbe<TKvAreaSettings> p;
  p.settings->Assign(&source);
  // The single callback comes from the gradient's own Assign. The area's four values are copied
  // silently, so a change here would show up as a second call.
  EXPECT_EQ(p.changes, 1);
  EXPECT_EQ(p.undo.UndoCount(), 0);
  for (const char* name : {"Visible", "ForeColor", "BackColor", "AreaStyle"})
    EXPECT_EQ(p.settings->property(name), source.property(name)) << name;
  EXPECT_EQ(p.settings->Gradient()->Style(), TKvGradientStyle::Radial);
}

// Size isn't limited, so -4 is stored as written. Assign copies six values but calls back once,
// which spares the owner a run of updates.
TEST(PointSymbolSettings, SettersAndAssign) {
  TStyleProbe<TKvPointSymbolSettings> p;
  EXPECT_TRUE(p.settings->Visible());
  EXPECT_EQ(p.settings->Size(), 11);
  EXPECT_EQ(p.settings->PointSymbol(), TKvPointSymbol::Circle);
  CheckSetters(*p.settings, p.undo, p.changes,
               {
                   {"Visible", false, false, "Point symbol visible"},
                   {"Size", -4.0f, -4.0f, "Point symbol size"},
                   {"BorderLineWidth", 2.0f, 2.0f, "Point symbol borderline width"},
                   {"BorderColor", 5u, 5u, "Point symbol borderline color"},
                   {"FillColor", 6u, 6u, "Point symbol fill color"},
                   {"FillColor", 6u, 6u, ""},
                   {"PointSymbol", QVariant::fromValue(TKvPointSymbol::Nabla), 9, "Point symbol selection"},
               });

  TKvPointSymbolSettings source;
  source.SetVisible(false);
  source.SetSize(20);
  source.SetBorderLineWidth(3);
  source.SetBorderColor(1);
  source.SetFillColor(2);
  source.SetPointSymbol(TKvPointSymbol::Star);
  const int before = p.changes;
  p.settings->Assign(&source);
  EXPECT_EQ(p.changes, before + 1);
  for (const char* name : {"Visible", "Size", "BorderLineWidth", "BorderColor", "FillColor", "PointSymbol"})
    EXPECT_EQ(p.settings->property(name), source.property(name)) << name;
}

}  // namespace
}  // namespace tyrne::test
