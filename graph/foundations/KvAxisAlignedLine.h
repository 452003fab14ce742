#pragma once
// A hairline or one-pixel solid opaque horizontal or vertical line without smoothing, on raster pixels
// (an image, or a widget or pixmap drawn into one), filled as the one-pixel rectangle of the pixels that
// Qt's hairline stroker gives it: the stroker sets those pixels one at a time.
class QPainter;
class QPointF;

namespace tyrne {

// Draws the line a-b with the painter's pen when it takes the rectangle; false (nothing drawn) otherwise.
bool KvFillAxisAlignedLine(QPainter& painter, const QPointF& a, const QPointF& b);

}  // namespace tyrne
