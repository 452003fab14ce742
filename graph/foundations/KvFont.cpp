/*
 * Holds one caption font and tells its owner through two callbacks when to measure again and when
 * to repaint. The size is kept both as a float and as a rounded integer, and the colour both as
 * ARGB and as the class library's colour; the setters write the two forms together so that the
 * getters agree. Both Assign forms go through these setters, so one copy can call the owner
 * several times. The gradient is an owned object whose changes reach the owner as repaints.
 */
#include "graph/foundations/KvFont.h"

#include <bit>

#include "base/Rounding.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne {
namespace {

constexpr TKvCharDrawEffects kPreference[] = {kKvShadow, kKvOutline, kKvLowered, kKvRaised};

TKvCharDrawEffects FirstEffect(TKvCharDrawEffects set) {
  for (TKvCharDrawEffects e : kPreference)
    if (set & e) return e;
  return 0;
}

}  // namespace

// The gradient's callback reads OnNeedsInvalidate when it is called, so a callback that the owner
// sets later also hears of gradient changes.
TKvFont::TKvFont(TKvFontCallback whenModified, QObject* parent)
    : QObject(parent), OnNeedsInvalidate(std::move(whenModified)),
      gradient_(new TKvGradientSettings([this] { NeedsInvalidate(); })) {}

TKvFont::~TKvFont() { delete gradient_; }

void TKvFont::AssignGradient(const TKvFont& source) { gradient_->Assign(source.gradient_); }

void TKvFont::SetGradient(const TKvGradientSettings* value) { gradient_->Assign(value); }

void TKvFont::PushGradientToUndoStack(TKvUndoStack* stack) {
  for (const char* p : {"Visible", "Style", "FirstColor", "MiddleColor", "LastColor", "LinearAngle", "LinearCenter",
                        "RadialCenterX", "RadialCenterY"})
    stack->PushProperty(gradient_, QString(), QLatin1String(p));
}

void TKvFont::NeedsInvalidate() const {
  if (OnNeedsInvalidate) OnNeedsInvalidate();
}

void TKvFont::NeedsResize() const {
  if (OnNeedsResize) OnNeedsResize();
}

void TKvFont::SetColor(TColor value) {
  color_ = value;
  fillColor_ = ColorToARGB(value);
  NeedsInvalidate();
}

void TKvFont::SetFillColor(TKvColor value) {
  if (value == fillColor_) return;
  fillColor_ = value;
  color_ = ARGBToColor(value);
  NeedsInvalidate();
}

void TKvFont::SetName(const QString& value) {
  name_ = value;
  NeedsResize();
}

int TKvFont::Height() const { return -int(RoundHalfEven(double(GetSize()) * 96.0 / 72.0)); }

// The sign is dropped: 11 and -11 both give 8.25 points, with 8 as the integer size, and Height
// then gives -11 again.
void TKvFont::SetHeight(int value) {
  // The size follows the height, the Single size included (else GetSize would keep the old one).
  const double points = std::abs(double(value)) * 72.0 / 96.0;
  intSize_ = ClampToInt32(RoundHalfEven(points));
  size_ = float(points);
  NeedsResize();
}

void TKvFont::SetSize(float value) {
  intSize_ = ClampToInt32(RoundHalfEven(double(value)));
  size_ = value;
  NeedsResize();
}

void TKvFont::SetStyle(TKvFontStyles value) {
  style_ = TKvFontStyles(value & 15);
  NeedsResize();
}

// At most one effect: from none, the first of the new value (in the order shadow, outline, lowered,
// raised); from one effect E, the first of the new value other than E, or the new value when it holds no
// other (so a second effect replaces the first); a font that holds several keeps what it is given.
void TKvFont::SetDrawEffects(TKvCharDrawEffects value) {
  value &= 15;
  if (value == effects_) return;
  const int count = std::popcount(unsigned(effects_));
  if (count == 0) {
    effects_ = FirstEffect(value);
  } else if (count == 1) {
    // With shadow (1) held, a value of 3 leaves outline (2) as the other effect, which replaces
    // the shadow; a value of 0 leaves no other and clears the effect.
    const TKvCharDrawEffects others = value & TKvCharDrawEffects(~effects_);
    effects_ = others ? FirstEffect(others) : value;
  } else {
    effects_ = value;
  }
  NeedsInvalidate();
}

void TKvFont::SetRenderingHint(TKvTextRenderingHint value) {
  if (value == hint_) return;
  hint_ = value;
  NeedsResize();
}

void TKvFont::AssignBase(const QString& name, TKvFontStyles style) {
  if (name != name_) SetName(name);
  SetStyle(style);
  NeedsResize();
}

void TKvFont::Assign(const TKvFont& source) {
  if (&source == this) return;
  // Written directly, so the colour makes no callback of its own. AssignBase runs last, and its
  // OnNeedsResize call finds all the copied values in place.
  fillColor_ = source.fillColor_;
  color_ = ARGBToColor(fillColor_);
  SetSize(source.GetSize());
  SetDrawEffects(source.effects_);
  SetRenderingHint(source.hint_);
  AssignGradient(source);
  AssignBase(source.name_, source.style_);
}

void TKvFont::Assign(const TFont& source) {
  // GetColor carries no alpha, so a translucent fill of the same colour compares equal and keeps
  // its alpha.
  if (source.Color != GetColor()) SetColor(source.Color);
  intSize_ = source.Size;
  size_ = float(source.Size);
  charset_ = source.Charset;
  AssignBase(source.Name, source.Style);
}

TFont TKvFont::AsTFont() const {
  TFont f;
  f.Name = name_;
  f.Size = intSize_;
  f.Style = style_;
  f.Charset = charset_;
  f.Color = GetColor();
  return f;
}

void TKvFont::PushToUndoStack(TKvUndoStack* stack, const QString& comment) {
  if (!stack) return;
  stack->StartGroup(comment);
  // These are Q_PROPERTY names and must follow any renaming there. Size and FillColor are enough
  // for the paired fields, since their setters also write the integer size and the plain colour.
  for (const char* p : {"Name", "Style", "Size", "FillColor", "DrawEffects"}) stack->PushProperty(this, QString(), QLatin1String(p));
  PushGradientToUndoStack(stack);
  stack->StopGroup();
}

}  // namespace tyrne
