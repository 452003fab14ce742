/*
 * Collects drawing steps as a list of elements and turns them into a Qt painter path on request.
 * The Add methods, CloseFigure and StartFigure append to elements_, so call order is drawing
 * order. ToPainterPath replays that list, with one flag deciding whether the next line or arc
 * joins the current figure, and applies transform_ last. AddKvArc holds the arc geometry and also
 * works on a painter path from elsewhere.
 */
#include "graph/foundations/KvPath.h"

#include <cmath>
#include <numbers>

namespace tyrne {
namespace {

// The parametric angle (degrees) of the point at true angle `deg` on an ellipse with radii rx, ry.
double Unstretch(double deg, double rx, double ry) {
  const double a = deg * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a);
  // On the axes and on a circle both angles agree, so deg goes back unchanged, as it does for zero
  // or negative radii.
  if (std::fabs(c) < 1e-9 || std::fabs(s) < 1e-9 || rx == ry || rx <= 0 || ry <= 0) return deg;
  // With rx 20 and ry 10, a true angle of 45 gives about 63.43. An input of 405 gives the same
  // here, and the turn added below makes it 423.43.
  const double t = std::atan2(rx * s, ry * c) * 180 / std::numbers::pi;
  // Keep the number of whole turns of the original angle.
  return t + 360 * std::round((deg - t) / 360);
}

}  // namespace

void AddKvArc(QPainterPath& path, TGPRectF r, float startAngle, float sweepAngle, bool join) {
  if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return;
  const double rx = r.Width / 2.0, ry = r.Height / 2.0;
  double sweep = std::clamp(double(sweepAngle), -360.0, 360.0);
  const double t0 = Unstretch(startAngle, rx, ry);
  // Each end is converted by itself, because equal true sweeps cover different parametric spans on
  // an ellipse. A full turn is added directly so that it stays exactly 360.
  double t1 = std::fabs(sweep) >= 360 ? t0 + sweep : Unstretch(startAngle + sweep, rx, ry);
  const QRectF rect(r.X, r.Y, r.Width, r.Height);
  // The painter path counts angles counter-clockwise.
  if (join && !path.isEmpty()) {
    // arcTo draws the joining line from the current point to the start of the arc.
    path.arcTo(rect, -t0, -(t1 - t0));
  } else {
    path.arcMoveTo(rect, -t0);
    path.arcTo(rect, -t0, -(t1 - t0));
  }
}

void TKvPath::AddLine(TGPPointF a, TGPPointF b) {
  const TGPPointF pts[] = {a, b};
  AddLines(pts);
}

void TKvPath::AddLines(std::span<const TGPPointF> points) {
  elements_.push_back({TKvPathOp::Lines, {points.begin(), points.end()}, {}, 0, 0});
}

void TKvPath::AddArc(TGPRectF rect, float startAngle, float sweepAngle) {
  elements_.push_back({TKvPathOp::Arc, {}, rect, startAngle, sweepAngle});
}

void TKvPath::AddRectangle(TGPRectF rect) { elements_.push_back({TKvPathOp::Rectangle, {}, rect, 0, 0}); }

void TKvPath::AddEllipse(TGPRectF rect) { elements_.push_back({TKvPathOp::Ellipse, {}, rect, 0, 0}); }

void TKvPath::AddPolygon(std::span<const TGPPointF> points) {
  elements_.push_back({TKvPathOp::Polygon, {points.begin(), points.end()}, {}, 0, 0});
}

void TKvPath::AddOutline(const QPainterPath& outline) {
  TKvPathElement e{TKvPathOp::Outline, {}, {}, 0, 0};
  e.Outline = outline;
  elements_.push_back(std::move(e));
}

void TKvPath::CloseFigure() { elements_.push_back({TKvPathOp::CloseFigure, {}, {}, 0, 0}); }

void TKvPath::StartFigure() { elements_.push_back({TKvPathOp::StartFigure, {}, {}, 0, 0}); }

// The new offset goes on the right, so it acts after the transform already set: after a scale by
// 2, a dx of 10 still moves the result by 10.
void TKvPath::Translate(float dx, float dy) { transform_ = transform_ * QTransform::fromTranslate(dx, dy); }

QPainterPath TKvPath::ToPainterPath() const {
  QPainterPath p;
  p.setFillRule(mode_ == TKvFillMode::Alternate ? Qt::OddEvenFill : Qt::WindingFill);
  // True while a later Lines or Arc element must continue the current figure instead of starting
  // with its own move.
  bool open = false;
  for (const TKvPathElement& e : elements_) {
    switch (e.Op) {
      case TKvPathOp::Lines:
        for (size_t i = 0; i < e.Points.size(); ++i) {
          const QPointF q(e.Points[i].X, e.Points[i].Y);
          if (i == 0 && !open) p.moveTo(q);
          else p.lineTo(q);
        }
        open = open || !e.Points.empty();
        break;
      case TKvPathOp::Arc:
        AddKvArc(p, e.Rect, e.Start, e.Sweep, open);
        open = true;
        break;
      case TKvPathOp::Rectangle:
        p.addRect(QRectF(e.Rect.X, e.Rect.Y, e.Rect.Width, e.Rect.Height));
        open = false;
        break;
      case TKvPathOp::Ellipse:
        p.addEllipse(QRectF(e.Rect.X, e.Rect.Y, e.Rect.Width, e.Rect.Height));
        open = false;
        break;
      case TKvPathOp::Polygon: {
        QPolygonF poly;
        for (const TGPPointF& q : e.Points) poly << QPointF(q.X, q.Y);
        p.addPolygon(poly);
        p.closeSubpath();
        open = false;
        break;
      }
      case TKvPathOp::CloseFigure:
        if (open) p.closeSubpath();
        open = false;
        break;
      case TKvPathOp::StartFigure:
        // Ends the figure without a closing line; the next Lines or Arc begins with a move.
        open = false;
        break;
      case TKvPathOp::Outline:
        p.addPath(e.Outline);
        open = false;
        break;
    }
  }
  return transform_.isIdentity() ? p : transform_.map(p);
}

}  // namespace tyrne
