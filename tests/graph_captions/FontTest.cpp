/*
 * Checks the caption font's setters, its conversions to and from the plain TFont, and its undo
 * records. The font reports changes through two callbacks: one for a repaint, passed at
 * construction, and one for a new layout, assigned afterwards. Most tests count these calls, since
 * a setter that picks the wrong one would leave a stale drawing or a stale size.
 */
#include <gtest/gtest.h>

#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne {
namespace {

struct Counts {
  int invalidate = 0;
  int resize = 0;
};

// Both callbacks capture this, so an instance must stay where it was built; a copy would go on
// counting in the original. The counters are declared before the font so that they exist when it
// is constructed.
struct CountedFont {
  Counts n;
  TKvFont font{[this] { ++n.invalidate; }};
  CountedFont() { font.OnNeedsResize = [this] { ++n.resize; }; }
};

TEST(Font, CreatedBlackWithoutResizeCallback) {
  int calls = 0;
  TKvFont font([&calls] { ++calls; });
  EXPECT_EQ(font.FillColor(), 0xFF000000u);
  EXPECT_EQ(font.GetColor(), 0u);
  EXPECT_EQ(font.RenderingHint(), TKvTextRenderingHint::SystemDefault);
  EXPECT_EQ(font.DrawEffects(), 0);
  EXPECT_FALSE(font.OnNeedsResize);
  font.Gradient()->SetVisible(true);  // the gradient calls the same callback
  EXPECT_EQ(calls, 1);
  calls = 0;
  font.SetName("Arial");  // no resize callback: nothing to call
  EXPECT_EQ(calls, 0);
}

// A combination of effects is reduced to a single one before it is stored and compared. Setting
// the effect already held therefore causes no callback.
TEST(Font, DrawEffectsKeepOneEffect) {
  const struct {
    TKvCharDrawEffects from, set, stored;
    bool callback;
  } cases[] = {
      {0, kKvOutline | kKvRaised, kKvOutline, true},
      {0, kKvRaised | kKvLowered, kKvLowered, true},
      {kKvShadow, kKvShadow | kKvOutline, kKvOutline, true},  // a second effect replaces the first
      {kKvShadow, kKvShadow, kKvShadow, false},
      {kKvOutline, 0, 0, true},
      {kKvOutline, kKvRaised, kKvRaised, true},
  };
  for (const auto& c : cases) {
    CountedFont f;
    f.font.SetDrawEffects(c.from);
    // Discards the call made while setting up the starting effect.
    f.n = {};
    f.font.SetDrawEffects(c.set);
    EXPECT_EQ(f.font.DrawEffects(), c.stored) << int(c.from) << " " << int(c.set);
    EXPECT_EQ(f.n.invalidate, c.callback ? 1 : 0) << int(c.from) << " " << int(c.set);
    EXPECT_EQ(f.n.resize, 0);
  }
}

// All rows act on the same font in the listed order: each "same" row repeats the value of the row
// before it and would fail if moved. The "always" rows call back even though the value is
// unchanged.
TEST(Font, SettersAndTheirCallbacks) {
  CountedFont f;
  TKvFont& font = f.font;
  const struct {
    const char* what;
    std::function<void()> set;
    int invalidate, resize;
  } cases[] = {
      {"fill colour", [&] { font.SetFillColor(0x80FF0000); }, 1, 0},
      {"same fill colour", [&] { font.SetFillColor(0x80FF0000); }, 0, 0},
      {"colour always", [&] { font.SetColor(font.GetColor()); }, 1, 0},
      {"rendering hint", [&] { font.SetRenderingHint(TKvTextRenderingHint::AntiAlias); }, 0, 1},
      {"same rendering hint", [&] { font.SetRenderingHint(TKvTextRenderingHint::AntiAlias); }, 0, 0},
      {"size always", [&] { font.SetSize(font.GetSize()); }, 0, 1},
      {"name always", [&] { font.SetName(font.Name()); }, 0, 1},
      {"style", [&] { font.SetStyle(3); }, 0, 1},
  };
  for (const auto& c : cases) {
    f.n = {};
    c.set();
    EXPECT_EQ(f.n.invalidate, c.invalidate) << c.what;
    EXPECT_EQ(f.n.resize, c.resize) << c.what;
  }
}

// FillColor holds alpha, red, green, blue, while GetColor has red in the lowest byte and no alpha,
// so 0x80123456 reads as 0x563412. A height of -16 pixels gives 16·72/96 = 12 points.
TEST(Font, ColoursAndSizes) {
  TKvFont font;
  font.SetFillColor(0x80123456);
  EXPECT_EQ(font.GetColor(), 0x563412u);
  font.SetColor(0x563412);  // the class library's colour is always opaque
  EXPECT_EQ(font.FillColor(), 0xFF123456u);
  font.SetSize(10.5f);
  EXPECT_EQ(font.GetSize(), 10.5f);
  EXPECT_EQ(font.IntSize(), 10);  // halves to even
  font.SetSize(11.5f);
  EXPECT_EQ(font.IntSize(), 12);
  font.SetHeight(-16);  // 16 pixels at 96 dpi
  EXPECT_EQ(font.GetSize(), 12.0f);
  EXPECT_EQ(font.Height(), -16);
}

TEST(Font, AssignFromCaptionFontAndPlainFont) {
  TKvFont source;
  source.SetName("Times New Roman");
  source.SetSize(12.5f);
  source.SetStyle(1);
  source.SetFillColor(0x7F00FF00);
  source.SetDrawEffects(kKvRaised);
  source.SetRenderingHint(TKvTextRenderingHint::ClearTypeGridFit);
  source.Gradient()->SetLastColor(0xFF010203);
  CountedFont f;
  f.font.SetDrawEffects(kKvShadow);
  f.n = {};
  f.font.Assign(source);
  EXPECT_EQ(f.font.Name(), "Times New Roman");
  EXPECT_EQ(f.font.GetSize(), 12.5f);
  EXPECT_EQ(f.font.Style(), 1);
  EXPECT_EQ(f.font.FillColor(), 0x7F00FF00u);
  EXPECT_EQ(f.font.DrawEffects(), kKvRaised);
  EXPECT_EQ(f.font.RenderingHint(), TKvTextRenderingHint::ClearTypeGridFit);
  EXPECT_EQ(f.font.Gradient()->LastColor(), 0xFF010203u);
  // Only a minimum is checked, because Assign may report more than once.
  EXPECT_GE(f.n.resize, 1);

  // The plain font has whole sizes and no alpha: 12.5 becomes 12, as halves go to the even number,
  // and the 0x7F is dropped. On the way back the colour becomes opaque.
  TFont plain = f.font.AsTFont();
  EXPECT_EQ(plain.Size, 12);
  EXPECT_EQ(plain.Color, 0x00FF00u);
  plain.Size = 9;
  plain.Color = 0x0000FF;
  TKvFont other;
  other.Assign(plain);
  EXPECT_EQ(other.GetSize(), 9.0f);
  EXPECT_EQ(other.FillColor(), 0xFFFF0000u);
  EXPECT_EQ(other.Name(), "Times New Roman");
}

TEST(Font, PushToUndoStackIsOneGroup) {
  TKvUndoStack stack;
  TKvFont font;
  font.SetName("Arial");
  font.SetSize(10);
  // A null stack is accepted and nothing is recorded, as the single entry checked below confirms.
  font.PushToUndoStack(nullptr, "nothing");
  font.PushToUndoStack(&stack, "Title font");
  EXPECT_EQ(stack.UndoList(), QStringList{"Title font"});
  font.SetName("Courier New");
  font.SetSize(14.5f);
  font.SetFillColor(0xFF0000FF);
  font.SetDrawEffects(kKvOutline);
  font.Gradient()->SetVisible(true);
  // One Undo has to restore all five changes, the gradient's visibility included.
  stack.Undo();
  EXPECT_FALSE(font.Gradient()->Visible());
  EXPECT_EQ(font.Name(), "Arial");
  EXPECT_EQ(font.GetSize(), 10.0f);
  EXPECT_EQ(font.FillColor(), 0xFF000000u);
  EXPECT_EQ(font.DrawEffects(), 0);
}

}  // namespace
}  // namespace tyrne
