#pragma once
// A list of the ten point symbols drawn in a grid of five columns; the item index is the symbol.
#include "graph/controls/KvStyleList.h"
#include "graph/foundations/KvDrawing.h"

namespace tyrne {

class TKvPointSymbolsList : public TKvStyleList {
  Q_OBJECT
  // The links see the symbol as its ordinal.
  Q_PROPERTY(int Symbol READ SymbolValue WRITE SetSymbolValue)
  Q_PROPERTY(quint32 SymbolBorderColor READ SymbolBorderColor WRITE SetSymbolBorderColor)
  Q_PROPERTY(quint32 SymbolFillColor READ SymbolFillColor WRITE SetSymbolFillColor)
  Q_PROPERTY(float SymbolBorderLineWidth READ SymbolBorderLineWidth WRITE SetSymbolBorderLineWidth)
  Q_PROPERTY(tyrne::TKvPropertyLinks* PropertyLinks READ PropertyLinks)

 public:
  explicit TKvPointSymbolsList(QWidget* parent = nullptr);

  TKvPointSymbol Symbol() const { return symbol_; }
  void SetSymbol(TKvPointSymbol value);  // no change notice, no link write
  TKvColor SymbolBorderColor() const { return borderColor_; }
  void SetSymbolBorderColor(TKvColor value);
  TKvColor SymbolFillColor() const { return fillColor_; }
  void SetSymbolFillColor(TKvColor value);
  float SymbolBorderLineWidth() const { return borderWidth_; }
  void SetSymbolBorderLineWidth(float value);

  void DrawItem(QPainter& painter, const QRect& r, int row, bool selected) const override;

 protected:
  void UserChanged(int row) override;

 private:
  int SymbolValue() const { return int(symbol_); }
  void SetSymbolValue(int value);

  TKvColor borderColor_;
  TKvColor fillColor_;
  float borderWidth_ = 1;
  TKvPointSymbol symbol_ = TKvPointSymbol::Circle;
};

}  // namespace tyrne
