#pragma once
// The caption font of the graph library: a family, a style and a size in points (a Single; the integer
// size of the class library's font kept beside it), the ARGB colour the text is filled with, a gradient
// fill, one drawing effect and the text rendering hint. Sizes are points at 96 dots per inch.
//
// Name, style and size changes call OnNeedsResize (the owner measures again); colour and effect
// changes call OnNeedsInvalidate (the owner repaints). Setters record no undo entry themselves: an owner
// records the whole font as one group (PushToUndoStack) before it changes it.
#include <QObject>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>

#include "graph/foundations/KvColor.h"

namespace tyrne {

class TKvGradientSettings;
class TKvUndoStack;

using TKvFontCallback = std::function<void()>;

// Bits of the drawing effects.
enum TKvCharDrawEffect : std::uint8_t { kKvShadow = 1, kKvOutline = 2, kKvLowered = 4, kKvRaised = 8 };
using TKvCharDrawEffects = std::uint8_t;

// The text rendering hints of the original drawing layer, in its order.
enum class TKvTextRenderingHint : std::uint8_t {
  SystemDefault, SingleBitPerPixelGridFit, SingleBitPerPixel, AntiAliasGridFit, AntiAlias, ClearTypeGridFit
};

// Font style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
using TKvFontStyles = std::uint8_t;

// The class library's plain font, as AsTFont gives it and Assign takes it.
struct TFont {
  QString Name = QStringLiteral("Tahoma");
  int Size = 8;
  TKvFontStyles Style = 0;
  int Charset = 1;  // DEFAULT_CHARSET
  TColor Color = 0;
  bool operator==(const TFont&) const = default;
};

class TKvFont : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Charset READ Charset WRITE SetCharset)
  Q_PROPERTY(quint32 Color READ GetColor WRITE SetColor)
  Q_PROPERTY(quint32 FillColor READ FillColor WRITE SetFillColor)
  Q_PROPERTY(QString Name READ Name WRITE SetName)
  Q_PROPERTY(int Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Size READ GetSize WRITE SetSize)
  Q_PROPERTY(int Style READ StyleValue WRITE SetStyleValue)
  Q_PROPERTY(int DrawEffects READ DrawEffectsValue WRITE SetDrawEffectsValue)
  Q_PROPERTY(int RenderingHint READ RenderingHintValue WRITE SetRenderingHintValue)

 public:
  // `whenModified` becomes OnNeedsInvalidate (and the gradient's callback); OnNeedsResize stays unset.
  explicit TKvFont(TKvFontCallback whenModified = {}, QObject* parent = nullptr);
  ~TKvFont() override;

  TKvFontCallback OnNeedsInvalidate;
  TKvFontCallback OnNeedsResize;

  int Charset() const { return charset_; }
  void SetCharset(int value) { charset_ = value; }
  // The class library's colour of the fill colour (always read back opaque).
  TColor GetColor() const { return ARGBToColor(fillColor_); }
  void SetColor(TColor value);  // no comparison: always calls OnNeedsInvalidate
  TKvColor FillColor() const { return fillColor_; }
  void SetFillColor(TKvColor value);
  QString Name() const { return name_; }
  void SetName(const QString& value);
  // Character height in pixels at 96 dots per inch, negative as the class library gives it.
  int Height() const;
  void SetHeight(int value);
  // FSize when above 0, else the integer size.
  float GetSize() const { return size_ > 0 ? size_ : float(intSize_); }
  void SetSize(float value);
  int IntSize() const { return intSize_; }
  TKvFontStyles Style() const { return style_; }
  void SetStyle(TKvFontStyles value);
  // At most one effect is taken from a value (see the rule in the source).
  TKvCharDrawEffects DrawEffects() const { return effects_; }
  void SetDrawEffects(TKvCharDrawEffects value);
  TKvTextRenderingHint RenderingHint() const { return hint_; }
  void SetRenderingHint(TKvTextRenderingHint value);
  TKvGradientSettings* Gradient() const { return gradient_; }
  void SetGradient(const TKvGradientSettings* value);  // copies

  void Assign(const TKvFont& source);
  void Assign(const TFont& source);
  TFont AsTFont() const;
  void SetAsTFont(const TFont& value) { Assign(value); }

  // One undo group with `comment` holding the font's settings and its gradient's; nothing without stack.
  void PushToUndoStack(TKvUndoStack* stack, const QString& comment);

 private:
  int StyleValue() const { return style_; }
  void SetStyleValue(int v) { SetStyle(TKvFontStyles(v)); }
  int DrawEffectsValue() const { return effects_; }
  void SetDrawEffectsValue(int v) { SetDrawEffects(TKvCharDrawEffects(v)); }
  int RenderingHintValue() const { return int(hint_); }
  void SetRenderingHintValue(int v) { SetRenderingHint(TKvTextRenderingHint(std::clamp(v, 0, 5))); }
  void NeedsInvalidate() const;
  void NeedsResize() const;
  void AssignBase(const QString& name, TKvFontStyles style);
  void AssignGradient(const TKvFont& source);
  void PushGradientToUndoStack(TKvUndoStack* stack);

  QString name_ = QStringLiteral("Tahoma");
  int intSize_ = 8;
  int charset_ = 1;
  TColor color_ = 0;
  TKvFontStyles style_ = 0;
  TKvCharDrawEffects effects_ = 0;
  TKvTextRenderingHint hint_ = TKvTextRenderingHint::SystemDefault;
  TKvColor fillColor_ = 0xFF000000;
  float size_ = 0;
  TKvGradientSettings* gradient_ = nullptr;  // owned
};

}  // namespace tyrne
