#pragma once
// How a filled area is drawn: a solid or hatched fill of the fore colour (on the back colour), or the
// gradient when it is visible. Every change records on the undo stack and calls the owner's callback; the
// owned gradient shares both.
#include <memory>

#include "graph/foundations/KvGradientSettings.h"

namespace tyrne {

class TKvAreaSettings : public TKvPersistent {
  Q_OBJECT
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(quint32 BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(tyrne::TKvAreaStyle AreaStyle READ AreaStyle WRITE SetAreaStyle)

 public:
  explicit TKvAreaSettings(ModifiedCallback whenModified = {});
  ~TKvAreaSettings() override;

  // Visible, AreaStyle, ForeColor and BackColor without undo records or callback, then the gradient's
  // own Assign.
  void Assign(const TKvPersistent* source) override;
  void SetUndoStack(TKvUndoStack* stack) override;  // here and on the gradient

  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  TKvColor ForeColor() const { return fore_; }
  void SetForeColor(TKvColor value);
  TKvColor BackColor() const { return back_; }
  void SetBackColor(TKvColor value);
  TKvAreaStyle AreaStyle() const { return style_; }
  void SetAreaStyle(TKvAreaStyle value);
  TKvGradientSettings* Gradient() const { return gradient_.get(); }
  void SetGradient(const TKvGradientSettings* value);  // copied into the owned gradient

  bool Solid() const { return style_ == TKvAreaStyle::Total; }
  // The gradient's brush (angle 0) when it is visible, else the solid or hatch brush. Visible is not
  // consulted.
  TKvBrush GetBrush(TGPRectF view) const;
  TKvBrush GetBrush(const TGPRect& view) const;
  TKvBrush GetBrush(const TRect& view) const;

 private:
  bool visible_ = false;
  TKvColor fore_ = 0xFFD3D3D3;
  TKvColor back_ = 0xFFA9A9A9;
  TKvAreaStyle style_ = TKvAreaStyle::Total;
  std::unique_ptr<TKvGradientSettings> gradient_;
};

}  // namespace tyrne
