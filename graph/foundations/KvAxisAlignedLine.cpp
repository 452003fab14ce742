#include "graph/foundations/KvAxisAlignedLine.h"

#include <QPainter>
#include <cmath>
#include <utility>

#include "graph/foundations/KvFillMemo.h"

namespace tyrne {
namespace {

constexpr double kMaxCoordinate = 1 << 20;  // device pixels; positive and small enough for 26.6 fixed point

// The stroker's fixed point: 1/64 pixel, truncated.
int Fixed(double v) { return int(v * 64.); }

bool Takes(const QPainter& painter) {
  if (painter.testRenderHint(QPainter::Antialiasing)) return false;
  if (!KvPaintedImage(painter)) return false;
  const QPen& pen = painter.pen();
  return pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && (pen.widthF() == 0 || pen.widthF() == 1) &&
         pen.color().alpha() == 255 && painter.opacity() == 1.0 &&
         painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

}  // namespace

bool KvFillAxisAlignedLine(QPainter& painter, const QPointF& a, const QPointF& b) {
  if ((a.x() != b.x()) == (a.y() != b.y()) || !Takes(painter)) return false;  // slanted, or a point
  const QTransform& m = painter.deviceTransform();
  if (m.type() > QTransform::TxTranslate || m.dx() != std::round(m.dx()) || m.dy() != std::round(m.dy())) return false;
  const QPointF p = m.map(a), q = m.map(b);
  for (const double v : {p.x(), p.y(), q.x(), q.y()})
    if (!(v >= 0 && v < kMaxCoordinate)) return false;
  const bool horizontal = p.y() == q.y();
  // Along the line: start and end, across: the one row or column.
  int from = Fixed(horizontal ? p.x() : p.y()), to = Fixed(horizontal ? q.x() : q.y());
  const int across = Fixed(horizontal ? p.y() : p.x()) >> 6;
  if (from > to) std::swap(from, to);
  if (to - from < 64) return false;  // shorter than a pixel: the stroker has its own rules for those
  if (painter.pen().capStyle() != Qt::FlatCap) from -= 32, to += 32;
  const int first = (from + 32) >> 6, end = (to + 32) >> 6;  // pixels first .. end - 1
  if (first < end) {
    const int dx = int(m.dx()), dy = int(m.dy());
    const QRect r = horizontal ? QRect(first - dx, across - dy, end - first, 1) : QRect(across - dx, first - dy, 1, end - first);
    painter.fillRect(r, painter.pen().color());
  }
  return true;
}

}  // namespace tyrne
