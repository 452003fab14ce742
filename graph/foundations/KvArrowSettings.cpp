/*
 * Stores the measures of arrow heads and builds line caps from them. Both classes raise lengths in
 * their setters and end in ArrowLineCap, one through GetPen, the other through CreateLineCap.
 * Assign copies lengths without the raise, since the source's are defaults or have passed its own
 * setters.
 */
#include "graph/foundations/KvArrowSettings.h"

#include <algorithm>

#include "graph/foundations/KvSetProperty.h"

namespace tyrne {
namespace {

// Both 0 and -3 become 1e-5, which keeps the barbs apart and behind the tip.
constexpr float kShortestLength = 1e-5f;

// The stored length; compared with the field after the raise, so setting 0 twice is one change.
float Length(float value) { return std::max(value, kShortestLength); }

}  // namespace

// The tip is the origin and the line comes from negative y. Lengths 5 and 3 with height 2 give (2,
// -5), (0, 0), (-2, -5), (0, -3) and (2, -5) again, which closes the outline.
TKvLineCap ArrowLineCap(float pointLength, float innerLength, float pointHeight) {
  const float h = pointHeight, l = pointLength;
  return TKvLineCap{{{h, -l}, {0, 0}, {-h, -l}, {0, -innerLength}, {h, -l}}, innerLength};
}

TKvLineCap CreateArrowLineCap(const TKvArrowSettings& arrow) {
  return ArrowLineCap(arrow.PointLength(), arrow.InnerLength(), arrow.PointHeight());
}

TKvArrowSettings::TKvArrowSettings(ModifiedCallback whenModified) : TKvLineSettings(std::move(whenModified)) {}

// The new arrow has the default lengths; nothing of this object is copied, so a duplicate needs
// Assign afterwards.
std::unique_ptr<TKvSimpleLineSettings> TKvArrowSettings::Create(ModifiedCallback whenModified) const {
  return std::make_unique<TKvArrowSettings>(std::move(whenModified));
}

// Plain line settings leave the three lengths alone. The base call runs for every source, and what
// becomes of an unsuitable one is left to it.
void TKvArrowSettings::Assign(const TKvPersistent* source) {
  if (const auto* s = qobject_cast<const TKvArrowSettings*>(source)) {
    pointLength_ = s->pointLength_;
    innerLength_ = s->innerLength_;
    pointHeight_ = s->pointHeight_;
  }
  TKvLineSettings::Assign(source);
}

void TKvArrowSettings::SetPointLength(float value) {
  KvSetProperty(UndoStack(), this, "PointLength", pointLength_, Length(value), Notify(),
                QStringLiteral("Arrow tip point length"));
}

void TKvArrowSettings::SetInnerLength(float value) {
  KvSetProperty(UndoStack(), this, "InnerLength", innerLength_, Length(value), Notify(),
                QStringLiteral("Arrow tip point inner length"));
}

void TKvArrowSettings::SetPointHeight(float value) {
  KvSetProperty(UndoStack(), this, "PointHeight", pointHeight_, Length(value), Notify(),
                QStringLiteral("Arrow tip point height"));
}

TKvPen TKvArrowSettings::GetPen(TGPRectF view, float angle) const {
  TKvPen pen = TKvLineSettings::GetPen(view, angle);
  pen.SetCustomEndCap(CreateArrowLineCap(*this));
  return pen;
}

TKvAxisArrowPoint::TKvAxisArrowPoint(ModifiedCallback whenModified) : TKvPersistent(std::move(whenModified)) {}

void TKvAxisArrowPoint::Assign(const TKvPersistent* source) {
  // Only another axis arrow point will do here, so AssignError must not return.
  const auto* s = qobject_cast<const TKvAxisArrowPoint*>(source);
  if (!s) AssignError(source);
  visible_ = s->visible_;
  pointLength_ = s->pointLength_;
  innerLength_ = s->innerLength_;
  pointHeight_ = s->pointHeight_;
}

void TKvAxisArrowPoint::SetVisible(bool value) {
  KvSetProperty(UndoStack(), this, "Visible", visible_, value, Notify(), QStringLiteral("Axis arrow visible"));
}

void TKvAxisArrowPoint::SetPointLength(float value) {
  KvSetProperty(UndoStack(), this, "PointLength", pointLength_, Length(value), Notify(),
                QStringLiteral("Axis arrow tip point length"));
}

void TKvAxisArrowPoint::SetInnerLength(float value) {
  KvSetProperty(UndoStack(), this, "InnerLength", innerLength_, Length(value), Notify(),
                QStringLiteral("Axis arrow tip point inner length"));
}

void TKvAxisArrowPoint::SetPointHeight(float value) {
  KvSetProperty(UndoStack(), this, "PointHeight", pointHeight_, Length(value), Notify(),
                QStringLiteral("Axis arrow tip point height"));
}

// Does not look at visible_, so the caller has to. The defaults 7, 5 and 3 put the barbs at (3,
// -7) and (-3, -7).
TKvLineCap TKvAxisArrowPoint::CreateLineCap() const { return ArrowLineCap(pointLength_, innerLength_, pointHeight_); }

}  // namespace tyrne
