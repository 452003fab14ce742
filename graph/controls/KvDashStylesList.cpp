/*
 * Ties a list of sample lines to a dash style, using the row number itself as the stored style.
 * Setters called from code move the row quietly, while UserChanged signals first and then writes
 * the property links. Colour, width and line settings affect only the painting, so changing them
 * just repaints the viewport.
 */
#include "graph/controls/KvDashStylesList.h"

#include <QPainter>

#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvSetProperty.h"

namespace tyrne {

namespace {
// The order must match TKvDashStyle, because row numbers are cast straight to that enum and back.
QStringList DashItems() {
  return {QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"), QStringLiteral("Dash Dot"),
          QStringLiteral("Dash Dot Dot")};
}
}  // namespace

TKvDashStylesList::TKvDashStylesList(QWidget* parent)
    : TKvStyleList(parent, DashItems(), 0), lineColor_(StringToARGB(QStringLiteral("Red"))) {
  CreateLinks("DashStyle");
}

TKvDashStyle TKvDashStylesList::DashStyle() {
  if (currentRow() < 0) SetRowQuietly(0);
  return TKvDashStyle(currentRow());
}

void TKvDashStylesList::SetDashStyle(TKvDashStyle value) {
  if (int(value) != currentRow()) SetRowQuietly(int(value));
}

void TKvDashStylesList::SetDashStyleValue(int value) {
  // With five items only 0 to 4 pass; another ordinal leaves the row as it is.
  if (value >= 0 && value < count()) SetDashStyle(TKvDashStyle(value));
}

void TKvDashStylesList::SetLineColor(TKvColor value) {
  KvSetProperty(nullptr, this, "LineColor", lineColor_, value, [this] { viewport()->update(); });
}

void TKvDashStylesList::SetLineWidth(float value) {
  KvSetProperty(nullptr, this, "LineWidth", lineWidth_, value, [this] { viewport()->update(); });
}

void TKvDashStylesList::SetUseLineSettings(TKvSimpleLineSettings* value) {
  if (useLine_ == value) return;
  useLine_ = value;
  viewport()->update();
}

void TKvDashStylesList::UserChanged(int row) {
  emit ValueChanged();
  PropertyLinks()->SetLink(TKvDashStyle(row));
}

void TKvDashStylesList::DrawItem(QPainter& painter, const QRect& r, int row, bool selected) const {
  painter.fillRect(r, ListColor());
  if (row < 0) return;
  {
    TKvPainterGraphics g(painter);
    // QRect::right() is left + width - 1, so adding 1 gives an exclusive edge: left 0 and width
    // 100 draw from 3 to 97.
    const TRect tr{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    TKvPen pen = useLine_ ? useLine_->GetPen(tr) : TKvPen(lineColor_, lineWidth_);
    pen.SetDashStyle(TKvDashStyle(row));
    const float y = float(r.top() + ItemHeight() / 2);
    g.DrawLine(pen, TGPPointF{float(tr.Left + 3), y}, TGPPointF{float(tr.Right - 3), y});
  }
  if (selected) DrawSelectionFrame(painter, r);
}

}  // namespace tyrne
