#pragma once
// Fills of small curved paths (caption glyphs) on raster pixels (an image, or a widget or pixmap drawn
// into one), remembered by their result: a fill that meets the same pixels under the same path,
// transform, brush and hints as a remembered one gets the remembered pixels, which the painter would give
// again, without flattening and rasterising the path. Anything else is drawn by the painter.
class QImage;
class QPainter;
class QPainterPath;

namespace tyrne {

// The raster image that the painter's pixels land in (its own image, or the image behind a widget or
// pixmap), when one pixel of it is one device pixel; nullptr otherwise. The painter's device transform
// maps onto it.
const QImage* KvPaintedImage(const QPainter& painter);

// Fills `path` with the painter's current brush and no pen, as painter.drawPath would. `clipIsDevice`:
// the painter's clip, if any, is the whole device.
void KvMemoFillPath(QPainter& painter, const QPainterPath& path, bool clipIsDevice = false);

// Forgets every remembered fill of this thread (tests).
void KvForgetFills();
// The bytes of pixels this thread remembers (tests); never more than a few megabytes.
long long KvRememberedFillBytes();

}  // namespace tyrne
