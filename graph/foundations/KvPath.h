#pragma once
// A figure path in the manner of the original drawing layer: lines, arcs (start and sweep in degrees,
// clockwise with Y down, measured as true angles on the ellipse), rectangles, ellipses and polygons; the
// elements of one figure join with lines until the figure is closed. The elements are kept for
// inspection; the painter form is built on demand.
#include <QPainterPath>
#include <QTransform>
#include <span>
#include <vector>

#include "graph/foundations/KvGeometry.h"

namespace tyrne {

enum class TKvFillMode : std::uint8_t { Alternate, Winding };

enum class TKvPathOp : std::uint8_t { Lines, Arc, Rectangle, Ellipse, Polygon, CloseFigure, StartFigure, Outline };

struct TKvPathElement {
  TKvPathOp Op;
  std::vector<TGPPointF> Points;  // Lines, Polygon
  TGPRectF Rect;                  // Arc, Rectangle, Ellipse
  float Start = 0;
  float Sweep = 0;
  QPainterPath Outline = {};  // Outline: ready-made figures (glyph outlines of texts)
};

class TKvPath {
 public:
  explicit TKvPath(TKvFillMode mode = TKvFillMode::Alternate) : mode_(mode) {}

  void AddLine(TGPPointF a, TGPPointF b);
  void AddLines(std::span<const TGPPointF> points);
  void AddArc(TGPRectF rect, float startAngle, float sweepAngle);
  void AddRectangle(TGPRectF rect);
  void AddEllipse(TGPRectF rect);
  void AddPolygon(std::span<const TGPPointF> points);
  void AddOutline(const QPainterPath& outline);  // added as it stands, in its own figures
  void CloseFigure();
  void StartFigure();

  // Moves or transforms the whole path (applied after its elements).
  void Translate(float dx, float dy);
  void SetTransform(const QTransform& t) { transform_ = t; }
  const QTransform& Transform() const { return transform_; }

  TKvFillMode FillMode() const { return mode_; }
  const std::vector<TKvPathElement>& Elements() const { return elements_; }
  QPainterPath ToPainterPath() const;

 private:
  TKvFillMode mode_;
  std::vector<TKvPathElement> elements_;
  QTransform transform_;
};

// Adds an arc given in the original's convention (true angles, clockwise) to a painter path; joins it to
// the current figure with a line when `join` is set.
void AddKvArc(QPainterPath& path, TGPRectF rect, float startAngle, float sweepAngle, bool join);

}  // namespace tyrne
