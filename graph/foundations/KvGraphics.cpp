/*
 * Keeps the transform, smoothing mode and clip that the backends share, and builds the combined
 * drawing calls from the virtual primitives. A clip shape is mapped to device space with the
 * transform in force at the call, so later transform changes do not move it. Changes of state end
 * in StateChanged, where a backend can pick up the new values. Save pushes the three values on a
 * stack and Restore goes back to a saved depth.
 */
#include "graph/foundations/KvGraphics.h"

namespace tyrne {
namespace {

enum { kReplace, kIntersect, kExclude };

QPainterPath RectPath(TGPRectF r) {
  QPainterPath p;
  p.addRect(QRectF(r.X, r.Y, r.Width, r.Height));
  return p;
}

}  // namespace

TKvGraphics::TKvGraphics(QRectF deviceBounds) : bounds_(deviceBounds) {}

TKvGraphics::~TKvGraphics() = default;

void TKvGraphics::SetSmoothingMode(TKvSmoothingMode mode) {
  if (mode == smoothing_) return;
  smoothing_ = mode;
  StateChanged();
}

void TKvGraphics::SetTransform(const QTransform& t) {
  transform_ = t;
  StateChanged();
}

// QTransform applies the left factor first. After ScaleTransform(2, 2), TranslateTransform(10, 0)
// takes x = 1 to (1 + 10) * 2 = 22.
void TKvGraphics::TranslateTransform(float dx, float dy) { SetTransform(QTransform::fromTranslate(dx, dy) * transform_); }

void TKvGraphics::ScaleTransform(float sx, float sy) { SetTransform(QTransform::fromScale(sx, sy) * transform_); }

void TKvGraphics::RotateTransform(float degrees) { SetTransform(QTransform().rotate(degrees) * transform_); }

// The QTransform constructor takes m12 before m21, so shearY comes before shearX.
void TKvGraphics::ShearTransform(float shearX, float shearY) {
  // x' = x + shearX * y, y' = shearY * x + y
  SetTransform(QTransform(1, shearY, shearX, 1, 0, 0) * transform_);
}

void TKvGraphics::ResetClip() {
  clipInfinite_ = true;
  clip_ = QPainterPath();
  StateChanged();
}

void TKvGraphics::CombineClip(const QPainterPath& devicePath, int how) {
  if (how == kReplace) {
    clip_ = devicePath;
  } else if (how == kIntersect) {
    // While the clip is infinite, clip_ is an empty path, and intersecting with that would leave
    // nothing.
    clip_ = clipInfinite_ ? devicePath : clip_.intersected(devicePath);
  } else {
    QPainterPath base = clip_;
    if (clipInfinite_) {
      // Everything the device can show, with room beyond its edges.
      base = QPainterPath();
      // A path cannot hold an unbounded area, so a finite one stands in: a 100 by 50 device at the
      // origin gives (-116, -66) to (216, 116).
      base.addRect(bounds_.adjusted(-bounds_.width() - 16, -bounds_.height() - 16, bounds_.width() + 16,
                                    bounds_.height() + 16));
    }
    clip_ = base.subtracted(devicePath);
  }
  // Cleared even when the result is empty, which keeps an empty clip distinct from an infinite
  // one.
  clipInfinite_ = false;
  StateChanged();
}

void TKvGraphics::SetClip(TGPRectF rect) { CombineClip(transform_.map(RectPath(rect)), kReplace); }
void TKvGraphics::SetClip(const TKvPath& path) { CombineClip(transform_.map(path.ToPainterPath()), kReplace); }
void TKvGraphics::IntersectClip(TGPRectF rect) { CombineClip(transform_.map(RectPath(rect)), kIntersect); }
void TKvGraphics::IntersectClip(const TKvPath& path) {
  CombineClip(transform_.map(path.ToPainterPath()), kIntersect);
}
void TKvGraphics::ExcludeClip(TGPRectF rect) { CombineClip(transform_.map(RectPath(rect)), kExclude); }
void TKvGraphics::ExcludeClip(const TKvPath& path) { CombineClip(transform_.map(path.ToPainterPath()), kExclude); }

TKvGraphicsState TKvGraphics::Save() {
  saved_.push_back({transform_, smoothing_, clipInfinite_, clip_});
  return TKvGraphicsState{int(saved_.size()) - 1};
}

void TKvGraphics::Restore(TKvGraphicsState state) {
  // The default token's -1, or a depth no longer on the stack, leaves the state as it is.
  if (state.Depth < 0 || state.Depth >= int(saved_.size())) return;
  // Copied because the resize destroys this entry too: restoring depth 1 of 0, 1, 2 keeps just
  // depth 0.
  const State s = saved_[size_t(state.Depth)];
  saved_.resize(size_t(state.Depth));
  transform_ = s.Transform;
  smoothing_ = s.Smoothing;
  clipInfinite_ = s.ClipInfinite;
  clip_ = s.Clip;
  StateChanged();
}

void TKvGraphics::FillDrawRectangle(const TKvBrush& brush, const TKvPen& pen, TGPRectF rect) {
  FillRectangle(brush, rect);
  DrawRectangle(pen, rect);
}

void TKvGraphics::FillDrawEllipse(const TKvBrush& brush, const TKvPen& pen, TGPRectF rect) {
  FillEllipse(brush, rect);
  DrawEllipse(pen, rect);
}

void TKvGraphics::FillDrawPolygon(const TKvBrush& brush, const TKvPen& pen, std::span<const TGPPointF> points) {
  FillPolygon(brush, points);
  DrawPolygon(pen, points);
}

void TKvGraphics::DrawSegments(const TKvPen& pen, std::span<const TGPPointF> ends) {
  // An unpaired last point is dropped: five points give two lines.
  for (size_t i = 0; i + 1 < ends.size(); i += 2) DrawLine(pen, ends[i], ends[i + 1]);
}

void TKvGraphics::DrawStamps(std::span<const TStamp>) {}

}  // namespace tyrne
