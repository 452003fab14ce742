/*
 * Draws point symbols as cells of a style list and turns the chosen row straight into a symbol
 * value. A choice by the user passes through UserChanged, which stores the symbol, emits the
 * signal and then writes the links, while SetSymbol moves the row quietly. Colour and line width
 * setters only repaint the viewport, since DrawItem reads those fields at each paint.
 */
#include "graph/controls/KvPointSymbolsList.h"

#include <QPainter>

#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvSetProperty.h"

namespace tyrne {

namespace {
constexpr int kSymbolCount = 10;
QStringList SymbolItems() { return QStringList(kSymbolCount, QStringLiteral("1")); }
}  // namespace

TKvPointSymbolsList::TKvPointSymbolsList(QWidget* parent)
    : TKvStyleList(parent, SymbolItems(), int(TKvPointSymbol::Circle)),
      borderColor_(StringToARGB(QStringLiteral("Red"))),
      fillColor_(StringToARGB(QStringLiteral("Gainsboro"))) {
  CreateLinks("Symbol");
  SetColumns(5);
  SetItemHeight(20);
  resize(104, 44);
}

void TKvPointSymbolsList::SetSymbol(TKvPointSymbol value) {
  if (currentRow() == int(value)) return;
  symbol_ = value;
  SetRowQuietly(int(value));
}

// Entry point for values that arrive by property name. An ordinal outside 0 to 9 is ignored, so
// the current symbol stays.
void TKvPointSymbolsList::SetSymbolValue(int value) {
  if (value >= 0 && value < kSymbolCount) SetSymbol(TKvPointSymbol(value));
}

void TKvPointSymbolsList::SetSymbolBorderColor(TKvColor value) {
  KvSetProperty(nullptr, this, "SymbolBorderColor", borderColor_, value, [this] { viewport()->update(); });
}

void TKvPointSymbolsList::SetSymbolFillColor(TKvColor value) {
  KvSetProperty(nullptr, this, "SymbolFillColor", fillColor_, value, [this] { viewport()->update(); });
}

void TKvPointSymbolsList::SetSymbolBorderLineWidth(float value) {
  KvSetProperty(nullptr, this, "SymbolBorderLineWidth", borderWidth_, value, [this] { viewport()->update(); });
}

// The symbol is stored before the signal, so a handler that asks for Symbol() gets the new one.
// The links are written after the handlers return.
void TKvPointSymbolsList::UserChanged(int row) {
  symbol_ = TKvPointSymbol(row);
  emit ValueChanged();
  PropertyLinks()->SetLink(symbol_);
}

void TKvPointSymbolsList::DrawItem(QPainter& painter, const QRect& r, int row, bool selected) const {
  painter.fillRect(r, ListColor());
  if (row < 0 || row >= kSymbolCount) return;
  {
    TKvPainterGraphics g(painter);
    g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
    // A cell of 20 by 20 at the origin gives the centre (9, 9) and, with 4 taken off the height, a
    // symbol size of 16.
    const TGPPointF centre{float(r.left() + r.width() / 2 - 1), float(r.top() + r.height() / 2 - 1)};
    DrawPointSymbol(g, TKvPen(borderColor_, borderWidth_), TKvBrush::Solid(fillColor_), centre,
                    float(r.height() - 4), TKvPointSymbol(row));
  }
  if (selected) DrawSelectionFrame(painter, r);
}

}  // namespace tyrne
