#pragma once
// The drawing layer that only records: every call with its geometry, pen or brush, and the transform,
// smoothing mode and clip in force at the time. Tests read the calls back.
#include <optional>

#include "graph/foundations/KvGraphics.h"

namespace tyrne {

enum class TKvDrawOp : std::uint8_t {
  DrawLine, DrawLines, DrawPolygon, FillPolygon, DrawRectangle, FillRectangle, DrawEllipse, FillEllipse, DrawArc,
  DrawPath, FillPath
};

struct TKvDrawCall {
  TKvDrawOp Op;
  std::optional<TKvPen> Pen;
  std::optional<TKvBrush> Brush;
  std::vector<TGPPointF> Points;  // lines and polygons
  TGPRectF Rect;                  // rectangles, ellipses, arcs
  float Start = 0;
  float Sweep = 0;
  std::optional<TKvPath> Path;
  QTransform Transform;
  TKvSmoothingMode Smoothing = TKvSmoothingMode::None;
  bool ClipInfinite = true;
  QPainterPath Clip;
};

class TKvRecordingGraphics : public TKvGraphics {
 public:
  explicit TKvRecordingGraphics(QRectF deviceBounds = QRectF(0, 0, 1000, 1000)) : TKvGraphics(deviceBounds) {}

  const std::vector<TKvDrawCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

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

 private:
  TKvDrawCall& Add(TKvDrawOp op);
  std::vector<TKvDrawCall> calls_;
};

}  // namespace tyrne
