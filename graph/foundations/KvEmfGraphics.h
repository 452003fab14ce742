#pragma once
// The drawing layer recording an Enhanced Metafile through libUEMF: lines and outlines as polylines,
// fills as polygons (texts arrive as glyph outlines and are filled polygons), one pen or brush object per
// shape, a rectangular clip as a saved device context with a clip rectangle. Coordinates are device pixels;
// filled outlines are written in sixteenths of a pixel.
#include <QByteArray>
#include <cstdint>

#include "graph/foundations/KvGraphics.h"

namespace tyrne {

class TKvEmfGraphics : public TKvGraphics {
 public:
  TKvEmfGraphics(int width, int height);
  ~TKvEmfGraphics() override;

  // The finished file: the end record added, the header's counts set. The graphics records nothing after.
  QByteArray Finish();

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

 protected:
  void StateChanged() override;

 private:
  struct TTrack;
  void Stroke(const TKvPen& pen, const QPainterPath& local);
  void Fill(const TKvBrush& brush, const QPainterPath& local);
  void Append(char* record);

  std::unique_ptr<TTrack> track_;
  bool clipSaved_ = false;
  uint32_t fillMode_ = 0;  // the polygon fill mode set last, 0 for none known
};

}  // namespace tyrne
