/*
 * Paints the colour controls' pictures with QPainter. Where a colour can carry alpha, black
 * squares on white go down first and the colour last, so transparency shows as the checkerboard
 * coming through. FindSquareMarker works on the rendered pixels of the saturation-lightness
 * square, so it has to read them before DrawSquareMarker paints over some. ParseStoredColor stands
 * apart from the painting and writes its output only on success.
 */
#include "graph/controls/KvColorImages.h"

#include <QPainter>
#include <cmath>
#include <vector>

#include "graph/foundations/KvPainterGraphics.h"

namespace tyrne {

namespace {
constexpr int kSquare = 200;
}  // namespace

void DrawColorSwatch(QPainter& painter, int x1, int y1, int x2, int y2, QPoint centre, TKvColor color,
                     QColor outline) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(outline);
  painter.setBrush(Qt::white);
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the extra
  // -1: for 0 to 14 the outline covers pixels 0 to 13.
  painter.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
  // A QRect made of two points includes both. In a 14-pixel swatch centred on 7 the black squares
  // cover 1 to 6 and 7 to 12.
  painter.fillRect(QRect(QPoint(x1 + 1, y1 + 1), QPoint(centre.x() - 1, centre.y() - 1)), Qt::black);
  painter.fillRect(QRect(centre, QPoint(x2 - 2, y2 - 2)), Qt::black);
  painter.fillRect(QRect(x1 + 1, y1 + 1, x2 - x1 - 2, y2 - y1 - 2), QColor::fromRgba(color));
  painter.restore();
}

QImage SaturationLightnessSquare(float hueDegrees) {
  QImage image(kSquare, kSquare, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  TKvPainterGraphics g(painter);
  const float s = kSquare;
  // HSLToARGB takes the hue as a fraction of a turn: 120 degrees goes in as one third.
  const TKvBrush brush = TKvBrush::PolygonGradient({{0, 0}, {0, s}, {s, s}, {s, 0}}, TGPPointF{s, 0},
                                                   HSLToARGB({hueDegrees / 360, 1, 0.5f}),
                                                   {0xFFFFFFFF, 0xFF000000});
  g.FillRectangle(brush, TGPRectF{0, 0, s, s});
  return image;
}

QPoint FindSquareMarker(const QImage& square, float saturation, float lightness) {
  // Holds the topmost matching row of each column, -1 while there is none. The image is scanned
  // row by row, and the right-most column is chosen afterwards.
  std::vector<int> firstRow(size_t(square.width()), -1);
  for (int y = 0; y < square.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(square.constScanLine(y));
    for (int x = 0; x < square.width(); ++x) {
      if (firstRow[size_t(x)] >= 0) continue;
      const TKvColor c = line[x] | 0xFF000000u;
      if (std::fabs(GetARGBSaturation(c) - saturation) < 0.025f && std::fabs(GetARGBLightness(c) - lightness) < 0.01f)
        firstRow[size_t(x)] = y;
    }
  }
  for (int x = square.width() - 1; x >= 0; --x)
    if (firstRow[size_t(x)] >= 0) return {x, firstRow[size_t(x)]};
  return {0, 0};
}

void DrawSquareMarker(QImage& square, QPoint at) {
  QPainter painter(&square);
  painter.setPen(QPen(at.x() > 49 || at.y() > 49 ? Qt::white : Qt::black, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(at.x() - 3, at.y() - 3, 6, 6));
}

QImage HueStrip() {
  QImage image(15, kSquare, QImage::Format_ARGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 0, kSquare);
  // Ten stops lie 40 degrees apart, with linear blending between them; stop 3, a third of the way
  // down, is hue 120.
  for (int i = 0; i <= 9; ++i) gradient.setColorAt(i / 9.0, QColor::fromRgba(HSLToARGB({i / 9.0f, 1, 0.5f})));
  painter.fillRect(image.rect(), gradient);
  return image;
}

QImage OpacityStrip(TKvColor color) {
  QImage image(15, kSquare, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int i = 0; i <= 14; ++i) {
    painter.fillRect(QRect(QPoint(0, 14 * i + 4), QPoint(7, 14 * i + 11)), Qt::black);
    painter.fillRect(QRect(QPoint(7, 14 * i + 11), QPoint(14, 14 * i + 18)), Qt::black);
  }
  QLinearGradient gradient(0, 0, 0, kSquare);
  gradient.setColorAt(0, QColor::fromRgba(color | 0xFF000000u));
  // The lower end keeps the red, green and blue and drops only the alpha, so the alpha of the
  // colour passed in has no effect.
  gradient.setColorAt(1, QColor::fromRgba(color & 0x00FFFFFFu));
  painter.fillRect(image.rect(), gradient);
  return image;
}

QImage ColorSampleImage(TKvColor oldColor, TKvColor newColor) {
  QImage image(96, 48, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; j <= 1; ++j) {
      painter.fillRect(24 * i, 24 * j, 12, 12, Qt::black);
      painter.fillRect(24 * i + 12, 24 * j + 12, 12, 12, Qt::black);
    }
  painter.fillRect(0, 0, 48, 48, QColor::fromRgba(oldColor));
  painter.fillRect(48, 0, 48, 96, QColor::fromRgba(newColor));
  return image;
}

QImage PreviousColorImage(TKvColor color) {
  QImage image(14, 14, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawColorSwatch(painter, 0, 0, 14, 14, QPoint(7, 7), color, Qt::white);
  return image;
}

bool ParseStoredColor(const QString& text, TKvColor& color) {
  // The longest valid text is "-2147483648", 11 characters.
  if (text.isEmpty() || text.size() > 11) return false;
  const bool hex = text.startsWith('$');
  // Checked before converting, because Qt's number parsing would also take surrounding blanks or a
  // "0x" prefix. A lone "-" passes here and fails in toLongLong.
  for (qsizetype i = hex || text.startsWith('-') ? 1 : 0; i < text.size(); ++i)
    if (!(text[i].isDigit() || (hex && QStringLiteral("abcdefABCDEF").contains(text[i])))) return false;
  bool ok = false;
  if (hex) {
    if (text.size() != 9) return false;
    const uint v = text.mid(1).toUInt(&ok, 16);
    if (ok) color = v;
    return ok;
  }
  const qlonglong v = text.toLongLong(&ok, 10);
  if (!ok || v < -2147483648LL || v > 4294967295LL) return false;
  // A negative number keeps its 32-bit pattern: -65536 becomes 0xFFFF0000, opaque red.
  color = TKvColor(std::uint32_t(v & 0xFFFFFFFFLL));
  return true;
}

}  // namespace tyrne
