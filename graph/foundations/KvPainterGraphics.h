#pragma once
// The drawing layer on a QPainter: images, widgets, printers, pictures, SVG and PDF devices alike.
#include <QBrush>
#include <QPen>
#include <memory>
#include <optional>
#include <vector>

#include "graph/foundations/KvAreaBlender.h"
#include "graph/foundations/KvGraphics.h"

class QPainter;

namespace tyrne {

class TKvPainterGraphics : public TKvGraphics {
 public:
  // The painter must be active; its state is saved here and restored on destruction.
  explicit TKvPainterGraphics(QPainter& painter);
  ~TKvPainterGraphics() override;

  void DrawLine(const TKvPen& pen, TGPPointF a, TGPPointF b) override;
  void DrawLines(const TKvPen& pen, std::span<const TGPPointF> points) override;
  void DrawPolygon(const TKvPen& pen, std::span<const TGPPointF> points) override;
  void FillPolygon(const TKvBrush& brush, std::span<const TGPPointF> points) override;
  void DrawRectangle(const TKvPen& pen, TGPRectF rect) override;
  void FillRectangle(const TKvBrush& brush, TGPRectF rect) override;
  void DrawEllipse(const TKvPen& pen, TGPRectF rect) override;
  void FillEllipse(const TKvBrush& brush, TGPRectF rect) override;
  void DrawArc(const TKvPen& pen, TGPRectF rect, float startAngle, float sweepAngle) override;
  void DrawPath(const TKvPen& pen, const TKvPath& path) override;
  void FillPath(const TKvBrush& brush, const TKvPath& path) override;
  void FillDrawRectangle(const TKvBrush& brush, const TKvPen& pen, TGPRectF rect) override;
  void FillDrawEllipse(const TKvBrush& brush, const TKvPen& pen, TGPRectF rect) override;
  void FillDrawPolygon(const TKvBrush& brush, const TKvPen& pen, std::span<const TGPPointF> points) override;
  void DrawSegments(const TKvPen& pen, std::span<const TGPPointF> ends) override;
  bool CanStamp() const override;
  void DrawStamps(std::span<const TStamp> stamps) override;

  // The painter brush for a library brush under the current transform (also used for pens on brushes).
  QBrush ToQBrush(const TKvBrush& brush) const;
  // Keeps all drawing inside `frame` (the painter's coordinates without our transform), whatever clips
  // are set and reset meanwhile: a picture drawn into a rectangle of a page stays in it.
  void SetDeviceFrame(const QRectF& frame);

 protected:
  void StateChanged() override;

 private:
  // Set the painter's pen and brush only when they change; nullptr means none. Lines and polylines
  // never fill, so they set the pen alone and leave the brush for the next filled shape.
  void Use(const TKvPen* pen, const TKvBrush* brush);
  void UsePen(const TKvPen* pen);
  void UseBrush(const TKvBrush* brush);
  // An open line of a pen with an end cap: the shortened line and the filled cap; false without cap.
  bool DrawCapped(const TKvPen& pen, std::span<const TGPPointF> points);
  // A frame (with `brush`, also its fill) drawn as whole-pixel fills; false where that would not give
  // the frame's picture.
  bool DrawFrameAsFills(const TKvPen& pen, const TKvBrush* brush, TGPRectF rect);
  // A smoothed rectangle's fill (`brush`) and frame (`pen`), either may be null, and separate lines along
  // the axes, blended into the image's pixels; false where the painter must draw them.
  bool BlendRectangle(const TKvBrush* brush, const TKvPen* pen, TGPRectF rect);
  bool BlendSegments(const TKvPen& pen, std::span<const TGPPointF> ends);
  // A polygon in the painter's current pen and brush.
  void DrawQPolygon(std::span<const TGPPointF> points);
  QTransform DeviceTransform() const;

  QPainter& painter_;
  // The painter pens and brushes of the last two library pens and brushes (bars of two colours take
  // turns); made again after the transform, the clip or the smoothing changed.
  TKvPen lastPen_, prevPen_;
  QPen lastQPen_, prevQPen_;
  TKvBrush lastBrush_, prevBrush_;
  QBrush lastQBrush_, prevQBrush_;
  int pensMade_ = 0, brushesMade_ = 0;  // how many of last and prev hold
  enum class TSlot : std::uint8_t { Unknown, None, Set };
  TSlot pen_ = TSlot::Unknown;
  TSlot brush_ = TSlot::Unknown;
  // The shortened line and the cap of the last capped line, and the last capped pen with its copy
  // without the cap, kept for the next line.
  std::vector<TGPPointF> capLine_, capFill_;
  TKvPen cappedPen_, uncappedPen_;
  bool capped_ = false;
  bool deviceClip_ = false;  // the painter's clip is the whole device, set for speed alone
  std::optional<QRectF> frame_;  // SetDeviceFrame
  // A raster device at one pixel per unit without smoothing, moved by whole pixels at most: frames of
  // thin pens as whole-pixel fills.
  bool pixelFrames_ = false;
  // A 32-bit image with smoothing, moved by a translation at most: solid fills and thin lines along the
  // axes blended straight into its pixels, at the device offset of our coordinates.
  TKvAreaBlender blender_;
  double blendDx_ = 0, blendDy_ = 0;
};

}  // namespace tyrne
