#pragma once
// The symbol drawn at each data point: shape, size, border line and fill colour. Every change records on
// the undo stack and calls the owner's callback.
#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvPersistent.h"

namespace tyrne {

class TKvPointSymbolSettings : public TKvPersistent {
  Q_OBJECT
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(float Size READ Size WRITE SetSize)
  Q_PROPERTY(float BorderLineWidth READ BorderLineWidth WRITE SetBorderLineWidth)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(quint32 FillColor READ FillColor WRITE SetFillColor)
  Q_PROPERTY(tyrne::TKvPointSymbol PointSymbol READ PointSymbol WRITE SetPointSymbol)

 public:
  explicit TKvPointSymbolSettings(ModifiedCallback whenModified = {});

  // All six values, then the callback once; no undo records.
  void Assign(const TKvPersistent* source) override;

  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  float Size() const { return size_; }  // pixels; stored as given
  void SetSize(float value);
  float BorderLineWidth() const { return borderWidth_; }
  void SetBorderLineWidth(float value);
  TKvColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TKvColor value);
  TKvColor FillColor() const { return fillColor_; }
  void SetFillColor(TKvColor value);
  TKvPointSymbol PointSymbol() const { return symbol_; }
  void SetPointSymbol(TKvPointSymbol value);

 private:
  bool visible_ = true;
  float size_ = 11;
  float borderWidth_ = 1;
  TKvColor borderColor_ = 0xFF0000FF;
  TKvColor fillColor_ = 0xFF0000FF;
  TKvPointSymbol symbol_ = TKvPointSymbol::Circle;
};

}  // namespace tyrne
