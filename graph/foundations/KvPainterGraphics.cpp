#include "graph/foundations/KvPainterGraphics.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "graph/foundations/KvFillMemo.h"

namespace tyrne {
namespace {

QRectF ToQRect(TGPRectF r) { return QRectF(r.X, r.Y, r.Width, r.Height); }

QColor ToQColor(TKvColor c) { return QColor::fromRgba(c); }

QGradientStops ToStops(const std::vector<TKvColorStop>& stops, bool reversed) {
  QGradientStops out;
  for (const TKvColorStop& s : stops) {
    const double pos = std::clamp(double(s.Position), 0.0, 1.0);
    out.push_back({reversed ? 1 - pos : pos, ToQColor(s.Color)});
  }
  std::stable_sort(out.begin(), out.end(), [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
  // Stops at one position make a sharp step; the painter wants them apart.
  for (qsizetype i = 1; i < out.size(); ++i)
    if (out[i].first <= out[i - 1].first) {
      if (out[i].first >= 1) out[i - 1].first = std::max(0.0, out[i].first - 1e-4);
      else out[i].first = std::min(1.0, out[i - 1].first + 1e-4);
    }
  return out;
}

QImage HatchImage(const TKvBrush& b) {
  QImage img(8, 8, QImage::Format_ARGB32);
  const TKvHatchPattern& pattern = KvHatchPattern(b.HatchStyle());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) img.setPixel(x, y, (pattern[size_t(y)] >> x) & 1 ? b.Color() : b.BackColor());
  return img;
}

QBrush PolygonGradientBrush(const TKvBrush& b) {
  const auto& c = b.Corners();
  if (c.size() < 3) return QBrush(Qt::NoBrush);
  for (const TGPPointF& p : c)
    if (!(std::fabs(p.X) < 1e7f) || !(std::fabs(p.Y) < 1e7f)) return QBrush(Qt::NoBrush);  // NaN or off any device
  float x0 = c[0].X, y0 = c[0].Y, x1 = x0, y1 = y0;
  for (const TGPPointF& p : c) x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y), x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
  const int left = int(std::floor(x0)), top = int(std::floor(y0));
  const int w = std::clamp(int(std::ceil(x1)) - left + 1, 1, 4096), h = std::clamp(int(std::ceil(y1)) - top + 1, 1, 4096);
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) line[x] = b.PolygonColorAt(TGPPointF{float(left + x), float(top + y)});
  }
  QBrush brush(img);
  // Image pixel (x, y) is sampled at its centre, so it holds the colour of point (left + x, top + y)
  // shifted by half a pixel.
  brush.setTransform(QTransform::fromTranslate(left - 0.5, top - 0.5) * b.Transform());
  return brush;
}

// A closed outline whose last points repeat its first ones (a shape closed by going round again) without
// the repeat: the painter closes the outline itself, and going back over a side would turn the joins
// there into spikes.
std::span<const TGPPointF> WithoutRepeatedStart(std::span<const TGPPointF> points) {
  const size_t n = points.size();
  for (size_t k = n >= 3 ? n - 3 : 0; k >= 1; --k)
    if (std::equal(points.begin(), points.begin() + std::ptrdiff_t(k), points.end() - std::ptrdiff_t(k)))
      return points.first(n - k);
  return points;
}

// A solid pen of one pixel, or the hairline (the painter fades thinner ones).
bool IsThinSolid(const TKvPen& pen) {
  const float width = pen.GetWidth();
  return pen.GetDashStyle() == TKvDashStyle::Solid && pen.Brush().Kind() == TKvBrushKind::Solid &&
         (width == 1 || width <= 0);
}

}  // namespace

TKvPainterGraphics::TKvPainterGraphics(QPainter& painter)
    : TKvGraphics(QRectF(0, 0, painter.device() ? painter.device()->width() : 0,
                         painter.device() ? painter.device()->height() : 0)),
      painter_(painter) {
  painter_.save();
  StateChanged();
}

TKvPainterGraphics::~TKvPainterGraphics() { painter_.restore(); }

void TKvPainterGraphics::SetDeviceFrame(const QRectF& frame) {
  frame_ = frame;
  StateChanged();
}

QTransform TKvPainterGraphics::DeviceTransform() const {
  // With smoothing the painter's pixel centres lie at half-integers; ours lie at integers.
  return SmoothingMode() == TKvSmoothingMode::AntiAlias ? Transform() * QTransform::fromTranslate(0.5, 0.5)
                                                         : Transform();
}

void TKvPainterGraphics::StateChanged() {
  painter_.setRenderHint(QPainter::Antialiasing, SmoothingMode() == TKvSmoothingMode::AntiAlias);
  deviceClip_ = false;
  QRectF pixelClip;  // the clip when it is a rectangle of whole pixels, else empty
  if (IsClipInfinite() && frame_) {
    painter_.setWorldTransform(QTransform());
    painter_.setClipRect(*frame_);
  } else if (IsClipInfinite()) {
    const QPaintDevice* d = painter_.device();
    if (d) pixelClip = QRectF(0, 0, d->width(), d->height());
    const QPaintEngine* engine = painter_.paintEngine();
    if (d && engine && engine->type() == QPaintEngine::Raster && d->devicePixelRatioF() == 1 &&
        painter_.window() == painter_.viewport()) {
      // Qt's raster engine strokes thin lines several times faster inside a clip than without one; a
      // clip of the whole device gives the same pixels. (A window other than the viewport would map
      // the clip elsewhere.)
      painter_.setWorldTransform(QTransform());
      painter_.setClipRect(QRect(0, 0, d->width(), d->height()));
      deviceClip_ = true;
    } else {
      painter_.setClipping(false);
    }
  } else {
    painter_.setWorldTransform(QTransform());
    // A clip of whole-pixel rectangle takes the painter's rectangle clip: the same pixels, and far
    // cheaper on long lines than a path clip.
    QPainterPath clip = ClipPath();
    if (frame_) {
      QPainterPath frame;
      frame.addRect(*frame_);
      clip = clip.intersected(frame);
    }
    const QRectF r = clip.boundingRect();
    QPainterPath rect;
    rect.addRect(r);
    const bool whole = r.left() == std::floor(r.left()) && r.top() == std::floor(r.top()) &&
                       r.right() == std::floor(r.right()) && r.bottom() == std::floor(r.bottom());
    if (whole && clip.elementCount() == rect.elementCount() && clip == rect) {
      painter_.setClipRect(r);
      pixelClip = r;
    } else {
      painter_.setClipPath(clip);
    }
  }
  painter_.setWorldTransform(DeviceTransform());
  const QTransform t = Transform();
  const QPaintDevice* device = painter_.device();
  const QPaintEngine* engine = painter_.paintEngine();
  // A raster device at one pixel per unit, moved by a translation at most.
  const bool rasterPixels = device && engine && engine->type() == QPaintEngine::Raster &&
                            device->devicePixelRatioF() == 1 && painter_.window() == painter_.viewport() &&
                            t.type() <= QTransform::TxTranslate;
  pixelFrames_ = SmoothingMode() == TKvSmoothingMode::None && rasterPixels && t.dx() == std::floor(t.dx()) &&
                 t.dy() == std::floor(t.dy());
  blender_ = TKvAreaBlender();
  if (SmoothingMode() == TKvSmoothingMode::AntiAlias && rasterPixels && device->devType() == QInternal::Image &&
      painter_.compositionMode() == QPainter::CompositionMode_SourceOver && painter_.opacity() == 1 &&
      !pixelClip.isEmpty()) {
    auto* image = static_cast<QImage*>(const_cast<QPaintDevice*>(device));
    blender_ = TKvAreaBlender(image, pixelClip.toRect());
    // Our coordinates in device pixels, where pixel i spans i..i+1.
    const QTransform d = DeviceTransform();
    blendDx_ = d.dx();
    blendDy_ = d.dy();
  }
  pen_ = brush_ = TSlot::Unknown;  // hatch brushes follow the device grid
  pensMade_ = brushesMade_ = 0;
}

QBrush TKvPainterGraphics::ToQBrush(const TKvBrush& b) const {
  switch (b.Kind()) {
    case TKvBrushKind::Solid:
      return QBrush(ToQColor(b.Color()));
    case TKvBrushKind::Hatch: {
      QBrush brush(HatchImage(b));
      brush.setTransform(DeviceTransform().inverted());
      return brush;
    }
    case TKvBrushKind::LinearGradient: {
      const TGPRectF r = b.Rect();
      const double a = b.Angle() * std::numbers::pi / 180, dx = std::cos(a), dy = std::sin(a);
      const double half = std::fabs(r.Width / 2 * dx) + std::fabs(r.Height / 2 * dy);
      const QPointF c(r.X + r.Width / 2.0, r.Y + r.Height / 2.0);
      QLinearGradient g(c - QPointF(dx, dy) * half, c + QPointF(dx, dy) * half);
      g.setStops(ToStops(b.Stops(), false));
      g.setSpread(QGradient::RepeatSpread);
      QBrush brush(g);
      brush.setTransform(b.Transform());
      return brush;
    }
    case TKvBrushKind::PathGradient: {
      if (!b.Corners().empty()) return PolygonGradientBrush(b);
      const TGPRectF r = b.Rect();
      const double rx = r.Width / 2.0, ry = r.Height / 2.0;
      if (!(rx > 0) || !(ry > 0)) return QBrush(Qt::NoBrush);
      const QPointF c(r.X + rx, r.Y + ry);
      const QPointF focal((b.Centre().X - c.x()) / rx, (b.Centre().Y - c.y()) / ry);
      QRadialGradient g(QPointF(0, 0), 1, focal);
      g.setStops(ToStops(b.Stops(), true));
      QBrush brush(g);
      brush.setTransform(QTransform::fromScale(rx, ry) * QTransform::fromTranslate(c.x(), c.y()) * b.Transform());
      return brush;
    }
  }
  return QBrush(Qt::NoBrush);
}

namespace {

// The slot of `key` among the last two made (0 last, 1 the one before), or -1.
template <class K>
int Cached(const K& key, const K& last, const K& prev, int made) {
  if (made > 0 && key == last) return 0;
  if (made > 1 && key == prev) return 1;
  return -1;
}

}  // namespace

void TKvPainterGraphics::UsePen(const TKvPen* pen) {
  if (!pen) {
    if (pen_ != TSlot::None) painter_.setPen(Qt::NoPen), pen_ = TSlot::None;
  } else if (pen_ != TSlot::Set || !(*pen == lastPen_)) {
    const int slot = Cached(*pen, lastPen_, prevPen_, pensMade_);
    if (slot == 1) {
      std::swap(lastPen_, prevPen_);
      std::swap(lastQPen_, prevQPen_);
    } else if (slot < 0) {
      QPen q(pen->Brush().Kind() == TKvBrushKind::Solid ? QBrush(ToQColor(pen->GetColor())) : ToQBrush(pen->Brush()),
             pen->GetWidth() > 0 ? pen->GetWidth() : 0);
      q.setCapStyle(Qt::FlatCap);
      q.setJoinStyle(Qt::MiterJoin);
      // Qt measures the miter from the join point, the original layer across the whole join.
      q.setMiterLimit(std::max(pen->GetMiterLimit(), 1.0f) / 2);
      const std::vector<float> dashes = pen->DashPattern();
      if (!dashes.empty()) {
        QList<qreal> pattern;
        for (float d : dashes) pattern.push_back(std::max(d, 0.01f));
        if (pattern.size() % 2) pattern.push_back(pattern.back());
        q.setDashPattern(pattern);
      }
      std::swap(lastPen_, prevPen_);
      std::swap(lastQPen_, prevQPen_);
      lastPen_ = *pen;
      lastQPen_ = q;
      pensMade_ = std::min(pensMade_ + 1, 2);
    }
    painter_.setPen(lastQPen_);
    pen_ = TSlot::Set;
  }
}

void TKvPainterGraphics::UseBrush(const TKvBrush* brush) {
  if (!brush) {
    if (brush_ != TSlot::None) painter_.setBrush(Qt::NoBrush), brush_ = TSlot::None;
  } else if (brush_ != TSlot::Set || !(*brush == lastBrush_)) {
    const int slot = Cached(*brush, lastBrush_, prevBrush_, brushesMade_);
    if (slot == 1) {
      std::swap(lastBrush_, prevBrush_);
      std::swap(lastQBrush_, prevQBrush_);
    } else if (slot < 0) {
      std::swap(lastBrush_, prevBrush_);
      std::swap(lastQBrush_, prevQBrush_);
      lastBrush_ = *brush;
      lastQBrush_ = ToQBrush(*brush);
      brushesMade_ = std::min(brushesMade_ + 1, 2);
    }
    painter_.setBrush(lastQBrush_);
    brush_ = TSlot::Set;
  }
}

void TKvPainterGraphics::Use(const TKvPen* pen, const TKvBrush* brush) {
  UsePen(pen);
  UseBrush(brush);
}

bool TKvPainterGraphics::DrawCapped(const TKvPen& pen, std::span<const TGPPointF> points) {
  if (pen.GetCustomEndCap().Fill.empty()) return false;
  if (!PlaceEndCap(pen, points, capLine_, capFill_)) return false;
  // Many arrows share one pen: its copy without the cap is made once.
  if (!capped_ || !(pen == cappedPen_)) {
    cappedPen_ = pen;
    uncappedPen_ = pen;
    uncappedPen_.SetCustomEndCap({});
    capped_ = true;
  }
  DrawLines(uncappedPen_, capLine_);
  FillPolygon(pen.Brush(), capFill_);
  return true;
}

void TKvPainterGraphics::DrawLine(const TKvPen& pen, TGPPointF a, TGPPointF b) {
  const TGPPointF ends[] = {a, b};
  if (DrawCapped(pen, ends)) return;
  UsePen(&pen);
  painter_.drawLine(QPointF(a.X, a.Y), QPointF(b.X, b.Y));
}

void TKvPainterGraphics::DrawLines(const TKvPen& pen, std::span<const TGPPointF> points) {
  if (points.size() < 2 || DrawCapped(pen, points)) return;
  if (SmoothingMode() == TKvSmoothingMode::None && pen.GetDashStyle() == TKvDashStyle::Solid &&
      pen.Brush().Kind() == TKvBrushKind::Solid && pen.GetWidth() <= 1 && Transform().isIdentity()) {
    // Thin solid lines without smoothing: whole pixels through the painter's integer polyline. The pen
    // keeps its width: at one pixel per unit Qt strokes it as thinly as a cosmetic pen, and on a denser
    // device it stays as wide as the other lines instead of one device pixel.
    painter_.setPen(QPen(ToQColor(pen.GetColor()), pen.GetWidth() > 0 ? pen.GetWidth() : 0));
    pen_ = TSlot::Unknown;
    QVarLengthArray<QPoint, 256> pts(qsizetype(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
      pts[qsizetype(i)] = QPoint(int(std::lround(points[i].X)), int(std::lround(points[i].Y)));
    painter_.drawPolyline(pts.constData(), int(pts.size()));
    return;
  }
  UsePen(&pen);
  QVarLengthArray<QPointF, 256> pts(qsizetype(points.size()));
  for (size_t i = 0; i < points.size(); ++i) pts[qsizetype(i)] = QPointF(points[i].X, points[i].Y);
  painter_.drawPolyline(pts.constData(), int(pts.size()));
}

void TKvPainterGraphics::DrawPolygon(const TKvPen& pen, std::span<const TGPPointF> points) {
  Use(&pen, nullptr);
  DrawQPolygon(WithoutRepeatedStart(points));
}

void TKvPainterGraphics::FillPolygon(const TKvBrush& brush, std::span<const TGPPointF> points) {
  Use(nullptr, &brush);
  DrawQPolygon(points);
}

void TKvPainterGraphics::DrawQPolygon(std::span<const TGPPointF> points) {
  QVarLengthArray<QPointF, 16> pts(qsizetype(points.size()));
  for (size_t i = 0; i < points.size(); ++i) pts[qsizetype(i)] = QPointF(points[i].X, points[i].Y);
  painter_.drawPolygon(pts.constData(), int(pts.size()), Qt::OddEvenFill);
}

bool TKvPainterGraphics::DrawFrameAsFills(const TKvPen& pen, const TKvBrush* brush, TGPRectF rect) {
  // A fill under a translucent pen would show through it: such frames go the painter's way.
  if (!pixelFrames_ || !IsThinSolid(pen) || (brush && qAlpha(pen.GetColor()) != 255)) return false;
  constexpr float kFar = 1 << 24;
  const float right = rect.X + rect.Width, bottom = rect.Y + rect.Height;
  if (!(rect.Width >= 0 && rect.Height >= 0 && std::fabs(rect.X) < kFar && std::fabs(rect.Y) < kFar &&
        std::fabs(right) < kFar && std::fabs(bottom) < kFar))
    return false;
  // Without smoothing a thin pen covers whole pixels: the columns of the left and right edge and the
  // rows of the top and bottom edge. Filling those pixel rectangles gives the frame the painter strokes,
  // several times faster on bars a pixel or two wide, and the fill never leaks past the frame.
  const int l = int(std::floor(rect.X)), t = int(std::floor(rect.Y));
  const int r = int(std::floor(right)), b = int(std::floor(bottom));
  const QColor color = ToQColor(pen.GetColor());
  if (r - l <= 1 || b - t <= 1) {
    painter_.fillRect(QRect(l, t, r - l + 1, b - t + 1), color);
    return true;
  }
  painter_.fillRect(QRect(l, t, r - l + 1, 1), color);
  painter_.fillRect(QRect(l, b, r - l + 1, 1), color);
  painter_.fillRect(QRect(l, t + 1, 1, b - t - 1), color);
  painter_.fillRect(QRect(r, t + 1, 1, b - t - 1), color);
  if (brush) {
    UseBrush(brush);
    painter_.fillRect(QRect(l + 1, t + 1, r - l - 1, b - t - 1), lastQBrush_);
  }
  return true;
}

bool TKvPainterGraphics::BlendRectangle(const TKvBrush* brush, const TKvPen* pen, TGPRectF rect) {
  if (!blender_.Active() || (brush && brush->Kind() != TKvBrushKind::Solid) || (pen && !IsThinSolid(*pen)))
    return false;
  const double x0 = rect.X + blendDx_, y0 = rect.Y + blendDy_, x1 = x0 + rect.Width, y1 = y0 + rect.Height;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  if (!pen) return blender_.Blend(x0, y0, x1, y1, brush->Color());
  const QRgb fill = brush ? QRgb(brush->Color()) : 0;
  return blender_.BlendFrame(x0, y0, x1, y1, brush ? &fill : nullptr, pen->GetColor());
}

bool TKvPainterGraphics::BlendSegments(const TKvPen& pen, std::span<const TGPPointF> ends) {
  if (!blender_.Active() || !IsThinSolid(pen)) return false;
  // Lines along the axes alone; the painter draws a line without length as a dot.
  for (size_t i = 0; i + 1 < ends.size(); i += 2) {
    const TGPPointF a = ends[i], b = ends[i + 1];
    if (!((a.X == b.X) != (a.Y == b.Y)) || !std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(b.X) ||
        !std::isfinite(b.Y))
      return false;
  }
  const TKvColor c = pen.GetColor();
  for (size_t i = 0; i + 1 < ends.size(); i += 2) {
    const double ax = ends[i].X + blendDx_, ay = ends[i].Y + blendDy_;
    const double bx = ends[i + 1].X + blendDx_, by = ends[i + 1].Y + blendDy_;
    if (ay == by) blender_.Blend(ax, ay - 0.5, bx, by + 0.5, c);
    else blender_.Blend(ax - 0.5, ay, bx + 0.5, by, c);
  }
  return true;
}

void TKvPainterGraphics::DrawRectangle(const TKvPen& pen, TGPRectF rect) {
  if (DrawFrameAsFills(pen, nullptr, rect) || BlendRectangle(nullptr, &pen, rect)) return;
  Use(&pen, nullptr);
  painter_.drawRect(ToQRect(rect));
}

void TKvPainterGraphics::FillRectangle(const TKvBrush& brush, TGPRectF rect) {
  if (BlendRectangle(&brush, nullptr, rect)) return;
  UseBrush(&brush);
  painter_.fillRect(ToQRect(rect), lastQBrush_);
}

void TKvPainterGraphics::DrawEllipse(const TKvPen& pen, TGPRectF rect) {
  Use(&pen, nullptr);
  painter_.drawEllipse(ToQRect(rect));
}

void TKvPainterGraphics::FillEllipse(const TKvBrush& brush, TGPRectF rect) {
  Use(nullptr, &brush);
  painter_.drawEllipse(ToQRect(rect));
}

void TKvPainterGraphics::DrawArc(const TKvPen& pen, TGPRectF rect, float startAngle, float sweepAngle) {
  QPainterPath p;
  AddKvArc(p, rect, startAngle, sweepAngle, false);
  Use(&pen, nullptr);
  painter_.drawPath(p);
}

void TKvPainterGraphics::DrawPath(const TKvPen& pen, const TKvPath& path) {
  Use(&pen, nullptr);
  painter_.drawPath(path.ToPainterPath());
}

void TKvPainterGraphics::FillPath(const TKvBrush& brush, const TKvPath& path) {
  Use(nullptr, &brush);
  KvMemoFillPath(painter_, path.ToPainterPath(), deviceClip_);
}

void TKvPainterGraphics::FillDrawRectangle(const TKvBrush& brush, const TKvPen& pen, TGPRectF rect) {
  if (DrawFrameAsFills(pen, &brush, rect) || BlendRectangle(&brush, &pen, rect)) return;
  Use(&pen, &brush);
  painter_.drawRect(ToQRect(rect));
}

void TKvPainterGraphics::FillDrawEllipse(const TKvBrush& brush, const TKvPen& pen, TGPRectF rect) {
  Use(&pen, &brush);
  painter_.drawEllipse(ToQRect(rect));
}

void TKvPainterGraphics::FillDrawPolygon(const TKvBrush& brush, const TKvPen& pen, std::span<const TGPPointF> points) {
  Use(&pen, &brush);
  DrawQPolygon(WithoutRepeatedStart(points));
}

void TKvPainterGraphics::DrawSegments(const TKvPen& pen, std::span<const TGPPointF> ends) {
  if (BlendSegments(pen, ends)) return;
  UsePen(&pen);
  QVarLengthArray<QLineF, 16> lines;
  for (size_t i = 0; i + 1 < ends.size(); i += 2)
    lines.push_back(QLineF(ends[i].X, ends[i].Y, ends[i + 1].X, ends[i + 1].Y));
  painter_.drawLines(lines.constData(), int(lines.size()));
}

bool TKvPainterGraphics::CanStamp() const {
  const QPaintDevice* d = painter_.device();
  if (!d || d->devicePixelRatioF() != 1 || Transform().type() > QTransform::TxTranslate) return false;
  const int type = d->devType();
  return type == QInternal::Image || type == QInternal::Pixmap || type == QInternal::Widget;
}

void TKvPainterGraphics::DrawStamps(std::span<const TStamp> stamps) {
  if (stamps.empty()) return;
  painter_.setWorldTransform(QTransform());
  for (const TStamp& s : stamps)
    if (s.Image) painter_.drawImage(QPoint(s.X, s.Y), *s.Image);
  painter_.setWorldTransform(DeviceTransform());
}

}  // namespace tyrne
