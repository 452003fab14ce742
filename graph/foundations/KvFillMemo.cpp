#include "graph/foundations/KvFillMemo.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace tyrne {
namespace {

constexpr int kMinElements = 16;  // simpler paths fill about as fast as they are looked up
constexpr int kMaxArea = 1 << 16;  // pixels of one remembered region
constexpr int kMaxFills = 512;     // remembered fills per thread; all are forgotten past it
constexpr qsizetype kMaxBytes = 8 << 20;  // pixels remembered per thread; all are forgotten past it
constexpr int kMargin = 2;         // pixels around the path's bounds that a fill may reach

// What the pixels of a fill depend on besides the pixels it meets, and the pixels of its region
// before the fill and after it, rows packed.
struct TFill {
  std::vector<double> Key;
  QByteArray Before;
  QByteArray After;
};

struct TFills {
  std::unordered_map<size_t, TFill> map;
  qsizetype bytes = 0;  // of the remembered pixels
};

TFills& Fills() {
  thread_local TFills fills;
  return fills;
}

// The image a fill may be remembered on: 32-bit pixels, plain source-over of a solid brush without pen,
// no clip but the system's (a widget's paint region) or the whole image around the whole region.
const QImage* Target(const QPainter& painter, const QPainterPath& path, bool clipIsDevice) {
  if (path.elementCount() < kMinElements) return nullptr;
  const QImage* image = KvPaintedImage(painter);
  if (!image || image->depth() != 32 || (painter.hasClipping() && !clipIsDevice)) return nullptr;
  if (painter.pen().style() != Qt::NoPen || painter.brush().style() != Qt::SolidPattern) return nullptr;
  if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver) return nullptr;
  return image;
}

// The device pixels the fill may touch; empty when none or too many.
QRect Region(const QTransform& m, const QPainterPath& path, const QRect& bounds) {
  const QRectF r = m.mapRect(path.controlPointRect());
  if (!std::isfinite(r.left()) || !std::isfinite(r.right()) || !std::isfinite(r.top()) || !std::isfinite(r.bottom()) ||
      std::fabs(r.left()) > 1e7 || std::fabs(r.right()) > 1e7 || std::fabs(r.top()) > 1e7 || std::fabs(r.bottom()) > 1e7)
    return {};
  const int left = int(std::floor(r.left())) - kMargin, top = int(std::floor(r.top())) - kMargin;
  const int right = int(std::ceil(r.right())) + kMargin, bottom = int(std::ceil(r.bottom())) + kMargin;
  const QRect region = QRect(QPoint(left, top), QPoint(right, bottom)).intersected(bounds);
  if (qint64(region.width()) * region.height() > kMaxArea) return {};
  return region;
}

// The matrix, brush colour, hints, fill rule, image format, region and the path's elements.
void Sign(std::vector<double>& key, const QPainter& painter, const QPainterPath& path, const QTransform& m,
          const QImage& image, const QRect& region) {
  const int n = path.elementCount();
  constexpr int kHead = 18;
  key.resize(size_t(kHead + 3 * n));
  double* k = key.data();
  // The colour in two halves: a double holds 53 bits, so the whole of it would lose the red channel's
  // low bits and take a colour a few levels off for this one.
  const quint64 colour = painter.brush().color().rgba64();
  const double head[kHead] = {m.m11(), m.m12(), m.m13(), m.m21(), m.m22(), m.m23(), m.m31(), m.m32(), m.m33(),
                              double(quint32(colour)), double(quint32(colour >> 32)),
                              double(int(painter.renderHints())), double(int(path.fillRule())),
                              double(int(image.format())), double(region.x()), double(region.y()),
                              double(region.width()), double(region.height())};
  std::memcpy(k, head, sizeof head);
  k += kHead;
  for (int i = 0; i < n; ++i, k += 3) {
    const QPainterPath::Element& e = path.elementAt(i);
    k[0] = double(e.type), k[1] = e.x, k[2] = e.y;
  }
}

const uchar* Row(const QImage& image, const QRect& region, int y) {
  return image.constBits() + qsizetype(region.y() + y) * image.bytesPerLine() + qsizetype(region.x()) * 4;
}

QByteArray Grab(const QImage& image, const QRect& region) {
  const qsizetype row = qsizetype(region.width()) * 4;
  QByteArray out(row * region.height(), Qt::Uninitialized);
  for (int y = 0; y < region.height(); ++y) std::memcpy(out.data() + y * row, Row(image, region, y), size_t(row));
  return out;
}

bool Same(const QImage& image, const QRect& region, const QByteArray& pixels) {
  const qsizetype row = qsizetype(region.width()) * 4;
  if (pixels.size() != row * region.height()) return false;
  for (int y = 0; y < region.height(); ++y)
    if (std::memcmp(pixels.constData() + y * row, Row(image, region, y), size_t(row)) != 0) return false;
  return true;
}

// Writes into the buffer the painter paints on (constBits: no detach from it).
void Put(const QImage& image, const QRect& region, const QByteArray& pixels) {
  const qsizetype row = qsizetype(region.width()) * 4;
  for (int y = 0; y < region.height(); ++y)
    std::memcpy(const_cast<uchar*>(Row(image, region, y)), pixels.constData() + y * row, size_t(row));
}

}  // namespace

const QImage* KvPaintedImage(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  const QPaintDevice* device = painter.device();
  if (!engine || !device || engine->type() != QPaintEngine::Raster || device->devicePixelRatio() != 1.0) return nullptr;
  const QPaintDevice* target = engine->paintDevice();
  if (!target || target->devType() != QInternal::Image) return nullptr;
  const auto* image = static_cast<const QImage*>(target);
  return image->devicePixelRatio() == 1.0 ? image : nullptr;
}

void KvMemoFillPath(QPainter& painter, const QPainterPath& path, bool clipIsDevice) {
  const QImage* image = Target(painter, path, clipIsDevice);
  const QTransform m = image ? painter.deviceTransform() : QTransform();
  QRect region = image ? Region(m, path, image->rect()) : QRect();
  if (!region.isEmpty()) {
    const QRegion system = painter.paintEngine()->systemClip();
    if (!system.isEmpty() && !QRegion(region).subtracted(system).isEmpty()) region = QRect();
  }
  if (region.isEmpty()) {
    painter.drawPath(path);
    return;
  }
  thread_local std::vector<double> key;
  Sign(key, painter, path, m, *image, region);
  const size_t hash = qHashBits(key.data(), key.size() * sizeof(double));
  TFills& memo = Fills();
  auto& fills = memo.map;
  auto it = fills.find(hash);
  // Keys compare bitwise: equal values of another sign or NaN payload are told apart, never mixed up.
  if (it != fills.end() && it->second.Key.size() == key.size() &&
      std::memcmp(it->second.Key.data(), key.data(), key.size() * sizeof(double)) == 0 &&
      Same(*image, region, it->second.Before)) {
    Put(*image, region, it->second.After);
    return;
  }
  QByteArray before = Grab(*image, region);
  painter.drawPath(path);
  if (it != fills.end()) memo.bytes -= it->second.Before.size() + it->second.After.size();
  const qsizetype added = 2 * before.size();
  if ((it == fills.end() && fills.size() >= size_t(kMaxFills)) || memo.bytes + added > kMaxBytes) {
    fills.clear();
    memo.bytes = 0;
    it = fills.end();
  }
  TFill& fill = it != fills.end() ? it->second : fills[hash];
  fill.Key = key;
  fill.Before = std::move(before);
  fill.After = Grab(*image, region);
  memo.bytes += added;
}

long long KvRememberedFillBytes() { return Fills().bytes; }

void KvForgetFills() {
  Fills().map.clear();
  Fills().bytes = 0;
}

}  // namespace tyrne
