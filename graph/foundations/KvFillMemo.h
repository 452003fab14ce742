#pragma once
// Fills of small curved paths (caption glyphs) on raster images, remembered by their result: a fill
// that meets the same pixels under the same path, transform, brush and hints as a remembered one gets
// the remembered pixels, which the painter would give again, without flattening and rasterising the
// path. Anything else is drawn by the painter.
class QPainter;
class QPainterPath;

namespace tyrne {

// Fills `path` with the painter's current brush and no pen, as painter.drawPath would.
void KvMemoFillPath(QPainter& painter, const QPainterPath& path);

// Forgets every remembered fill of this thread (tests).
void KvForgetFills();

}  // namespace tyrne
