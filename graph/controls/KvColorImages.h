#pragma once
// The pictures of the colour controls, each a function of the colours it shows: the swatch over a
// checkerboard, and for the tuning form the 200×200 saturation-lightness square with its marker, the hue
// strip, the opacity strip, the old/new sample and the images of the previous selections; and the reader
// of a stored colour value.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

class QPainter;

#include "graph/foundations/KvColor.h"

namespace tyrne {

// Draws `color` (with its alpha) as a swatch: the outline rectangle from (x1, y1) to (x2, y2), ends
// excluded, in `outline` (grey by default) with white inside, two black squares meeting at `centre`, the
// colour over the inside.
void DrawColorSwatch(QPainter& painter, int x1, int y1, int x2, int y2, QPoint centre, TKvColor color,
                     QColor outline = QColor(0x80, 0x80, 0x80));

// The square for a hue in degrees: a path gradient over (0,0), (0,200), (200,200), (200,0) whose centre
// point (200,0) has the fully saturated hue, the corner (0,0) white and the others black.
QImage SaturationLightnessSquare(float hueDegrees);
// The marker's place for saturation and lightness 0..1: in the right-most column that has a pixel within
// 0.025 of the saturation and 0.01 of the lightness, that column's first such pixel; (0,0) for none.
QPoint FindSquareMarker(const QImage& square, float saturation, float lightness);
// A 6×6 frame of 2 pixels around `at`: white when x > 49 or y > 49, else black.
void DrawSquareMarker(QImage& square, QPoint at);

QImage HueStrip();                        // 15×200, hue 0 at the top to 360 at the bottom
QImage OpacityStrip(TKvColor color);      // 15×200 checkerboard under the colour, opaque at the top
QImage ColorSampleImage(TKvColor oldColor, TKvColor newColor);  // 96×48: old on the left, new on the right
QImage PreviousColorImage(TKvColor color);  // 14×14

// A stored colour: signed or unsigned 32-bit decimal, or "$" and eight hexadecimal digits. False (the
// colour kept) for anything else.
bool ParseStoredColor(const QString& text, TKvColor& color);

}  // namespace tyrne
