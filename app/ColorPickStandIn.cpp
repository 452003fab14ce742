/*
 * Paints the current colour as the button's icon and, on a click, swaps it for the one picked in
 * Qt's colour dialog.
 */
#include "app/ColorPickStandIn.h"

#include <QColorDialog>
#include <QPainter>

namespace tyrne {

namespace {

// Alpha is forced to FF, so the swatch is opaque whatever ColorToARGB gives.
QColor ToQColor(TColor c) { return QColor::fromRgba(ColorToARGB(c) | 0xFF000000u); }

}  // namespace

TColorPickStandIn::TColorPickStandIn(QWidget* parent) : QToolButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setIconSize(QSize(28, 14));
  SetColor(0);
  connect(this, &QToolButton::clicked, this, &TColorPickStandIn::Pick);
}

void TColorPickStandIn::SetColor(TColor value) {
  color_ = value;
  QPixmap swatch(iconSize());
  swatch.fill(ToQColor(value));
  QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  setIcon(QIcon(swatch));
}

void TColorPickStandIn::Pick() {
  const QColor chosen = QColorDialog::getColor(ToQColor(color_), this, DialogTitle);
  // A cancelled dialog gives an invalid colour: the old one stays and no signal goes out.
  if (!chosen.isValid()) return;
  SetColor(ARGBToColor(chosen.rgba()));
  emit Changed();
}

}  // namespace tyrne
