#pragma once
// How a line is drawn: colour, dash style, width and a gradient that, when visible, paints the line
// instead of the colour. TKvLineSettings adds the Visible switch. Every change records on the undo stack
// and calls the owner's callback; the owned gradient shares both.
#include <memory>

#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvPen.h"

namespace tyrne {

class TKvSimpleLineSettings : public TKvPersistent {
  Q_OBJECT
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(tyrne::TKvDashStyle DashStyle READ DashStyle WRITE SetDashStyle)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)

 public:
  explicit TKvSimpleLineSettings(ModifiedCallback whenModified = {});
  ~TKvSimpleLineSettings() override;
  // A new object of this object's class with its defaults (the virtual constructor).
  virtual std::unique_ptr<TKvSimpleLineSettings> Create(ModifiedCallback whenModified) const;

  // DashStyle, Color and Width without undo records or callback, then the gradient's own Assign.
  void Assign(const TKvPersistent* source) override;
  void SetUndoStack(TKvUndoStack* stack) override;  // here and on the gradient

  TKvColor Color() const { return color_; }
  void SetColor(TKvColor value);
  TKvDashStyle DashStyle() const { return dash_; }
  void SetDashStyle(TKvDashStyle value);
  float Width() const { return width_; }
  void SetWidth(float value);  // stored as given, negative ones too
  TKvGradientSettings* Gradient() const { return gradient_.get(); }
  void SetGradient(const TKvGradientSettings* value);  // copied into the owned gradient

  // A pen for `view` (the gradient over it, turned by `angle`, when the gradient is visible; else the
  // colour) with the width and dash style. Visible is not consulted.
  virtual TKvPen GetPen(TGPRectF view, float angle = 0) const;
  TKvPen GetPen(const TGPRect& view, float angle = 0) const;
  TKvPen GetPen(const TRect& view, float angle = 0) const;

 protected:
  bool visible_ = true;  // published by TKvLineSettings

 private:
  TKvColor color_ = 0xFFFF0000;
  TKvDashStyle dash_ = TKvDashStyle::Solid;
  float width_ = 1;
  std::unique_ptr<TKvGradientSettings> gradient_;
};

class TKvLineSettings : public TKvSimpleLineSettings {
  Q_OBJECT
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

 public:
  explicit TKvLineSettings(ModifiedCallback whenModified = {});
  std::unique_ptr<TKvSimpleLineSettings> Create(ModifiedCallback whenModified) const override;

  // From line settings: Visible through its setter (recorded, called back), then as the simple line.
  void Assign(const TKvPersistent* source) override;

  bool Visible() const { return visible_; }
  void SetVisible(bool value);
};

}  // namespace tyrne
