#pragma once
// A three-colour gradient fill: linear (at an angle, the middle colour at LinearCenter), or radial or
// elliptical around a centre relative to the view rectangle. Every change records on the undo stack and
// calls the owner's callback.
#include <cstdint>

#include "graph/foundations/KvBrush.h"
#include "graph/foundations/KvPersistent.h"

namespace tyrne {

enum class TKvGradientStyle : std::uint8_t { Linear, Radial, Elliptical };

class TKvGradientSettings : public TKvPersistent {
  Q_OBJECT
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(tyrne::TKvGradientStyle Style READ Style WRITE SetStyle)
  Q_PROPERTY(quint32 FirstColor READ FirstColor WRITE SetFirstColor)
  Q_PROPERTY(quint32 MiddleColor READ MiddleColor WRITE SetMiddleColor)
  Q_PROPERTY(quint32 LastColor READ LastColor WRITE SetLastColor)
  Q_PROPERTY(float LinearAngle READ LinearAngle WRITE SetLinearAngle)
  Q_PROPERTY(float LinearCenter READ LinearCenter WRITE SetLinearCenter)
  Q_PROPERTY(float RadialCenterX READ GetRadialCenterX WRITE SetRadialCenterX)
  Q_PROPERTY(float RadialCenterY READ GetRadialCenterY WRITE SetRadialCenterY)

 public:
  explicit TKvGradientSettings(ModifiedCallback whenModified = {});

  // All nine values, then the callback once; no undo records.
  void Assign(const TKvPersistent* source) override;

  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  TKvGradientStyle Style() const { return style_; }
  void SetStyle(TKvGradientStyle value);
  TKvColor FirstColor() const { return first_; }
  void SetFirstColor(TKvColor value);
  TKvColor MiddleColor() const { return middle_; }
  void SetMiddleColor(TKvColor value);
  TKvColor LastColor() const { return last_; }
  void SetLastColor(TKvColor value);
  float LinearAngle() const { return angle_; }
  void SetLinearAngle(float value);  // brought into [0, 360)
  float LinearCenter() const { return centre_; }
  void SetLinearCenter(float value);  // clamped to [0, 1], as both radial centre parts
  float GetRadialCenterX() const { return radial_.X; }
  void SetRadialCenterX(float value);
  float GetRadialCenterY() const { return radial_.Y; }
  void SetRadialCenterY(float value);

  // The brush over `view`; `angle` is added to LinearAngle (the radial forms ignore it). Visible is not
  // consulted.
  TKvBrush GetBrush(TGPRectF view, float angle = 0) const;
  TKvBrush GetBrush(const TRect& view, float angle = 0) const;
  TKvBrush GetBrush(const TGPRect& view, float angle = 0) const;

 private:
  bool visible_ = false;
  TKvGradientStyle style_ = TKvGradientStyle::Linear;
  TKvColor first_ = 0xFFD3D3D3;
  TKvColor middle_ = 0xFFB0B0B0;
  TKvColor last_ = 0xFF808080;
  float angle_ = 0;
  float centre_ = 0.5f;
  TGPPointF radial_{0.5f, 0.5f};
};

}  // namespace tyrne
