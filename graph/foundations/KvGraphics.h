#pragma once
// The drawing layer that all graph painting goes through. Coordinates are float pixels with Y down;
// integer coordinates are pixel centres. The graphics keeps its world transform (operations prepend, as
// in the original drawing layer), the smoothing mode and a clip kept as a device-space path, and saves and
// restores all three. Backends: TKvPainterGraphics (any QPainter device) and TKvRecordingGraphics (tests).
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <span>
#include <vector>

#include "graph/foundations/KvBrush.h"
#include "graph/foundations/KvGeometry.h"
#include "graph/foundations/KvPath.h"
#include "graph/foundations/KvPen.h"

class QImage;

namespace tyrne {

enum class TKvSmoothingMode : std::uint8_t { None, AntiAlias };

// A token of Save, handed back to Restore.
struct TKvGraphicsState {
  int Depth = -1;
};

class TKvGraphics {
 public:
  explicit TKvGraphics(QRectF deviceBounds);
  virtual ~TKvGraphics();
  TKvGraphics(const TKvGraphics&) = delete;
  TKvGraphics& operator=(const TKvGraphics&) = delete;

  TKvSmoothingMode SmoothingMode() const { return smoothing_; }
  void SetSmoothingMode(TKvSmoothingMode mode);

  const QTransform& Transform() const { return transform_; }
  void SetTransform(const QTransform& t);
  void ResetTransform() { SetTransform(QTransform()); }
  // Each applies before the current transform (in the local coordinates).
  void TranslateTransform(float dx, float dy);
  void ScaleTransform(float sx, float sy);
  void RotateTransform(float degrees);  // clockwise with Y down
  void ShearTransform(float shearX, float shearY);

  // The clip in device space; an infinite clip lets everything through.
  bool IsClipInfinite() const { return clipInfinite_; }
  const QPainterPath& ClipPath() const { return clip_; }
  void ResetClip();
  void SetClip(TGPRectF rect);
  void SetClip(const TKvPath& path);
  void IntersectClip(TGPRectF rect);
  void IntersectClip(const TKvPath& path);
  void ExcludeClip(TGPRectF rect);
  void ExcludeClip(const TKvPath& path);

  TKvGraphicsState Save();
  void Restore(TKvGraphicsState state);  // also drops the states saved after it

  // Lines of a pen with an end cap end in the filled cap (PlaceEndCap), drawn by the backend.
  virtual void DrawLine(const TKvPen& pen, TGPPointF a, TGPPointF b) = 0;
  virtual void DrawLines(const TKvPen& pen, std::span<const TGPPointF> points) = 0;  // an open polyline
  virtual void DrawPolygon(const TKvPen& pen, std::span<const TGPPointF> points) = 0;
  virtual void FillPolygon(const TKvBrush& brush, std::span<const TGPPointF> points) = 0;
  virtual void DrawRectangle(const TKvPen& pen, TGPRectF rect) = 0;
  virtual void FillRectangle(const TKvBrush& brush, TGPRectF rect) = 0;
  virtual void DrawEllipse(const TKvPen& pen, TGPRectF rect) = 0;
  virtual void FillEllipse(const TKvBrush& brush, TGPRectF rect) = 0;
  virtual void DrawArc(const TKvPen& pen, TGPRectF rect, float startAngle, float sweepAngle) = 0;
  virtual void DrawPath(const TKvPen& pen, const TKvPath& path) = 0;
  virtual void FillPath(const TKvBrush& brush, const TKvPath& path) = 0;

  // A closed shape filled, then outlined on the same geometry; backends may do both in one step.
  virtual void FillDrawRectangle(const TKvBrush& brush, const TKvPen& pen, TGPRectF rect);
  virtual void FillDrawEllipse(const TKvBrush& brush, const TKvPen& pen, TGPRectF rect);
  virtual void FillDrawPolygon(const TKvBrush& brush, const TKvPen& pen, std::span<const TGPPointF> points);
  // Separate lines from point 2i to point 2i + 1.
  virtual void DrawSegments(const TKvPen& pen, std::span<const TGPPointF> ends);

  // Small images drawn unscaled, in order, each with its top left corner on device pixel (X, Y), through
  // the clip. Only a backend that paints into pixels of its own scale with a transform that only
  // translates takes them (CanStamp); vector devices and the recording backend keep drawing shapes.
  struct TStamp {
    const QImage* Image;
    int X, Y;
  };
  virtual bool CanStamp() const { return false; }
  virtual void DrawStamps(std::span<const TStamp> stamps);

 protected:
  // Called after the transform, the clip or the smoothing mode changed.
  virtual void StateChanged() {}
  QRectF DeviceBounds() const { return bounds_; }

 private:
  void CombineClip(const QPainterPath& devicePath, int how);
  struct State {
    QTransform Transform;
    TKvSmoothingMode Smoothing;
    bool ClipInfinite;
    QPainterPath Clip;
  };
  QRectF bounds_;
  QTransform transform_;
  TKvSmoothingMode smoothing_ = TKvSmoothingMode::None;
  bool clipInfinite_ = true;
  QPainterPath clip_;
  std::vector<State> saved_;
};

}  // namespace tyrne
