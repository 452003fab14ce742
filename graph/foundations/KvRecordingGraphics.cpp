/*
 * Stores drawing calls as data instead of painting them. Each override asks Add for a new record
 * that already holds the current graphics state, then fills in the arguments of its own shape.
 * Records stay in call order until Clear.
 */
#include "graph/foundations/KvRecordingGraphics.h"

namespace tyrne {

// The reference points into calls_ and is good only until the next Add, which may move the
// records; callers fill it at once and don't keep it.
TKvDrawCall& TKvRecordingGraphics::Add(TKvDrawOp op) {
  TKvDrawCall& c = calls_.emplace_back();
  c.Op = op;
  // The state is copied at the time of the call, so later changes to the transform, smoothing or
  // clip don't alter earlier records.
  c.Transform = Transform();
  c.Smoothing = SmoothingMode();
  c.ClipInfinite = IsClipInfinite();
  c.Clip = ClipPath();
  return c;
}

void TKvRecordingGraphics::DrawLine(const TKvPen& pen, TGPPointF a, TGPPointF b) {
  TKvDrawCall& c = Add(TKvDrawOp::DrawLine);
  // Stroking calls set Pen and leave Brush empty; filling calls do the reverse.
  c.Pen = pen;
  c.Points = {a, b};
}

void TKvRecordingGraphics::DrawLines(const TKvPen& pen, std::span<const TGPPointF> points) {
  TKvDrawCall& c = Add(TKvDrawOp::DrawLines);
  c.Pen = pen;
  // The span only views the caller's points, so they are copied into the record.
  c.Points.assign(points.begin(), points.end());
}

void TKvRecordingGraphics::DrawPolygon(const TKvPen& pen, std::span<const TGPPointF> points) {
  TKvDrawCall& c = Add(TKvDrawOp::DrawPolygon);
  c.Pen = pen;
  c.Points.assign(points.begin(), points.end());
}

void TKvRecordingGraphics::FillPolygon(const TKvBrush& brush, std::span<const TGPPointF> points) {
  TKvDrawCall& c = Add(TKvDrawOp::FillPolygon);
  c.Brush = brush;
  c.Points.assign(points.begin(), points.end());
}

void TKvRecordingGraphics::DrawRectangle(const TKvPen& pen, TGPRectF rect) {
  TKvDrawCall& c = Add(TKvDrawOp::DrawRectangle);
  c.Pen = pen;
  c.Rect = rect;
}

void TKvRecordingGraphics::FillRectangle(const TKvBrush& brush, TGPRectF rect) {
  TKvDrawCall& c = Add(TKvDrawOp::FillRectangle);
  c.Brush = brush;
  c.Rect = rect;
}

void TKvRecordingGraphics::DrawEllipse(const TKvPen& pen, TGPRectF rect) {
  TKvDrawCall& c = Add(TKvDrawOp::DrawEllipse);
  c.Pen = pen;
  c.Rect = rect;
}

void TKvRecordingGraphics::FillEllipse(const TKvBrush& brush, TGPRectF rect) {
  TKvDrawCall& c = Add(TKvDrawOp::FillEllipse);
  c.Brush = brush;
  c.Rect = rect;
}

void TKvRecordingGraphics::DrawArc(const TKvPen& pen, TGPRectF rect, float startAngle, float sweepAngle) {
  TKvDrawCall& c = Add(TKvDrawOp::DrawArc);
  c.Pen = pen;
  c.Rect = rect;
  // The angles are kept as passed in, without the conversion that AddKvArc makes for ellipses.
  c.Start = startAngle;
  c.Sweep = sweepAngle;
}

void TKvRecordingGraphics::DrawPath(const TKvPen& pen, const TKvPath& path) {
  TKvDrawCall& c = Add(TKvDrawOp::DrawPath);
  c.Pen = pen;
  // A full copy, so the caller may go on changing its path.
  c.Path = path;
}

void TKvRecordingGraphics::FillPath(const TKvBrush& brush, const TKvPath& path) {
  TKvDrawCall& c = Add(TKvDrawOp::FillPath);
  c.Brush = brush;
  c.Path = path;
}

}  // namespace tyrne
