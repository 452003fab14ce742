/*
 * Draws bars with depth as shaded cuboids, upright cylinders and lying cylinders. Each drawing
 * turns two corners into a rectangle, fills the faces and strokes their outlines unless the frame
 * is the no-frame colour. The cylinders shear the graphics transform so that a plain ellipse leans
 * with the depth, and ask ShearedEllipseTangentAngle where the straight sides touch it. They put
 * the caller's transform back as their last step, which an early return would skip.
 */
#include "graph/foundations/KvBars.h"

#include <cmath>
#include <numbers>

#include "graph/foundations/KvDrawing.h"

namespace tyrne {
namespace {

TKvColor Shade(TKvColor c, float f) { return ScaleARGBLightness(c, f); }

bool HasFrame(TKvColor frame) { return frame != kKvNoFrameColor; }

TKvBrush Linear(TGPRectF r, float angle, TKvColor from, TKvColor to) {
  return TKvBrush::LinearGradient(r, angle, {{0, from}, {1, to}});
}

TKvBrush FiveStops(TGPRectF r, float angle, TKvColor c, const float (&pos)[5], const float (&f)[5]) {
  std::vector<TKvColorStop> stops;
  // A factor of exactly 1 takes the colour as it is, without the lightness scaling.
  for (int i = 0; i < 5; ++i) stops.push_back({pos[i], f[i] == 1 ? c : Shade(c, f[i])});
  return TKvBrush::LinearGradient(r, angle, std::move(stops));
}

// The tolerance is 1e-4 of the smaller magnitude, but at least 1e-4: 200 and 200.01 are equal
// (0.02 allowed), 0.5 and 0.5002 are not.
bool NearlyEqual(double a, double b) {
  const double tol = std::max(1e-4 * std::min(std::fabs(a), std::fabs(b)), 1e-4);
  return std::fabs(a - b) <= tol;
}

struct TTangentCache {
  bool Valid = false;
  double A = 0, B = 0, K = 0, Result = 0;
  long long Hits = 0;
};
// One entry per thread, so no lock is needed; the hit count is per thread as well.
thread_local TTangentCache tangentCache;

}  // namespace

// The angle in degrees, seen from the centre, of the point of the ellipse with half axes a and b
// that becomes leftmost under x' = x + k * y. For a = b = 1 and k = -1, u is 315 degrees and the
// result 135.
double ShearedEllipseTangentAngle(double a, double b, double k) {
  TTangentCache& c = tangentCache;
  // A hit leaves the stored inputs alone, so slow drift over many calls is measured from the
  // computed triple and cannot add up.
  if (c.Valid && NearlyEqual(a, c.A) && NearlyEqual(b, c.B) && NearlyEqual(k, c.K)) {
    ++c.Hits;
    return c.Result;
  }
  const double u = 2 * std::numbers::pi - 2 * std::atan2(std::sqrt(k * k * b * b + a * a) + k * b, a);
  const double result = std::atan2(b * std::cos(u), a * std::sin(u)) * 180 / std::numbers::pi;
  // The old count is read into the new entry before the assignment, so it survives a
  // recomputation.
  c = TTangentCache{true, a, b, k, result, c.Hits};
  return result;
}

long long ShearedEllipseTangentCacheHits() { return tangentCache.Hits; }

void DrawCuboidBar(TKvGraphics& g, TKvBarColors colors, float x1, float y1, float x2, float y2, float depthX,
                   float depthY) {
  DrawCuboid(g, colors, x1, y1, x2, y2, depthX, depthY, 0, 0);
}

void DrawCuboid(TKvGraphics& g, TKvBarColors colors, float x1, float y1, float x2, float y2, float depthX,
                float depthY, float shadingLeft, float shadingWidth) {
  const TKvColor fill = colors.Fill, frame = colors.Frame;
  const TGPRectF r = GPRectFFromCorners(x1, y1, x2, y2);
  const float dx = std::fabs(depthX), dy = std::fabs(depthY);
  TGPRectF s = r;
  // Only the horizontal extent of the shading changes, so cuboids given the same range each show
  // their slice of one gradient on the front and top.
  if (shadingWidth > 0) s.X = shadingLeft, s.Width = shadingWidth;
  const float right = r.X + r.Width, bottom = r.Y + r.Height;

  // An undercoat in the outline of all three faces. Under a translucent fill it would show through
  // and darken or tint the faces twice, hence the alpha test.
  if (GetARGBAlpha(fill) == 255) {
    const TGPPointF silhouette[] = {{r.X, r.Y},          {r.X + dx, r.Y - dy},    {right + dx, r.Y - dy},
                                    {right + dx, bottom - dy}, {right, bottom}, {r.X, bottom}};
    g.FillPolygon(TKvBrush::Solid(fill), silhouette);
  }
  g.FillRectangle(CreateGradientBrush(s, Shade(fill, 1.2f), fill, Shade(fill, 0.8f), 0.5f, 0), r);
  if (HasFrame(frame))
    g.DrawRectangle(TKvPen(CreateGradientBrush(s, Shade(frame, 1.2f), frame, Shade(frame, 0.8f), 0.5f, 0), 1), r);

  const TGPPointF top[] = {{r.X, r.Y}, {right, r.Y}, {right + dx, r.Y - dy}, {r.X + dx, r.Y - dy}};
  TKvBrush topBrush = TKvBrush::PolygonGradient(
      {{s.X, r.Y}, {s.X + s.Width, r.Y}, {s.X + s.Width + dx, r.Y - dy}, {s.X + dx, r.Y - dy}}, Shade(fill, 1.325f),
      {Shade(fill, 1.3f), Shade(fill, 1.2f), Shade(fill, 1.1f), Shade(fill, 1.25f)});
  g.FillPolygon(topBrush, top);
  if (HasFrame(frame)) {
    // Has to follow the fill of the top face, because it recolours the same brush for the outline.
    topBrush.SetSurroundColors({Shade(frame, 1.3f), Shade(frame, 1.2f), Shade(frame, 1.1f), Shade(frame, 1.25f)});
    g.DrawPolygon(TKvPen(topBrush, 1), top);
  }

  const TGPPointF side[] = {{right, r.Y}, {right + dx, r.Y - dy}, {right + dx, bottom - dy}, {right, bottom}};
  const TGPRectF sideRect{right, r.Y, dx, r.Height};
  g.FillPolygon(CreateGradientBrush(sideRect, Shade(fill, 0.6f), Shade(fill, 0.5f), Shade(fill, 0.4f), 0.5f, 0), side);
  if (HasFrame(frame))
    g.DrawPolygon(
        TKvPen(CreateGradientBrush(sideRect, Shade(frame, 0.6f), Shade(frame, 0.5f), Shade(frame, 0.4f), 0.5f, 0), 1),
        side);
}

void DrawCylinderBar(TKvGraphics& g, TKvBarColors colors, float x1, float y1, float x2, float y2, float depth,
                     float capHeight) {
  const TKvColor fill = colors.Fill, frame = colors.Frame;
  const TGPRectF r = GPRectFFromCorners(x1, y1, x2, y2);
  const float w = r.Width, h = r.Height, d = depth, c = capHeight;
  const TGPRectF cap{0, -c, w, c};
  const TKvBrush capBrush = Linear(cap, 97, Shade(fill, 0.8f), Shade(fill, 1.4f));
  const TKvBrush capFrameBrush = Linear(cap, 97, Shade(frame, 0.8f), Shade(frame, 1.4f));
  const float pos[5] = {0, 0.25f, 0.5f, 0.75f, 1};
  const float f[5] = {1, 1.4f, 1, 0.6f, 0.4f};
  // The gradient is w + d wide because the leaning ellipses reach d beyond the bar's width.
  TKvBrush body = FiveStops({0, 0, w + d, h}, 0, fill, pos, f);
  TKvBrush bodyFrame = FiveStops({0, 0, w + d, h}, 0, frame, pos, f);

  const QTransform m0 = g.Transform();
  const QTransform working = QTransform::fromTranslate(r.X, r.Y) * m0;
  TKvPath path;
  double t;
  if (d > 0 && c != 0) {
    // The shear moves a point by -s * y: with d = 10 and c = 20, s is 0.5 and the cap's top at y =
    // -20 goes 10 to the right, while y = 0 stays.
    const float s = d / c;
    g.SetTransform(QTransform(1, 0, -s, 1, 0, 0) * working);
    t = ShearedEllipseTangentAngle(w / 2.0, c / 2.0, -s);
    // The offset h * s cancels the shear at y = h, so the bottom ellipse lands straight below the
    // cap. This arc runs from the rightmost point through the bottom to the leftmost; the cap arc
    // then returns along its front edge, and closing the figure adds the right side.
    path.AddArc({h * s, h - c, w, c}, float(t - 180), 180);
    // The opposite shear keeps the shading stripes parallel to the upright sides.
    body.SetTransform(QTransform(1, 0, s, 1, 0, 0) * m0);
    bodyFrame.SetTransform(QTransform(1, 0, s, 1, 0, 0) * m0);
  } else {
    // Also taken when the cap has no height, where d / c would divide by zero. The sides then
    // touch the ellipse at its ends, 180 and 0 degrees.
    t = 180;
    g.SetTransform(working);
    path.AddArc({0, h - c, w, c}, 0, 180);
  }
  path.AddArc(cap, float(t), -180);
  path.CloseFigure();
  g.FillPath(body, path);
  g.FillEllipse(capBrush, cap);
  g.FillEllipse(CreateEllipticalGradientBrush(cap, {0.3f, 0.85f}, 0x00FFFFFF, 0x3CFFFFFF, 0x8CFFFFFF), cap);
  if (HasFrame(frame)) {
    g.DrawPath(TKvPen(bodyFrame, 1), path);
    // The back half of the cap's rim; the front half is already part of the path.
    g.DrawArc(TKvPen(capFrameBrush, 1), cap, float(t), 180);
  }
  g.SetTransform(m0);
}

void DrawHorizontalCylinderBar(TKvGraphics& g, TKvBarColors colors, float x1, float y1, float x2, float y2,
                               float capWidth, float depth) {
  const TKvColor fill = colors.Fill, frame = colors.Frame;
  const TGPRectF r = GPRectFFromCorners(x1, y1, x2, y2);
  const float w = r.Width, h = r.Height, e = capWidth, d = depth;
  const float pos[5] = {0, 0.35f, 0.5f, 0.75f, 1};
  const float f[5] = {1, 1.4f, 1, 0.7f, 0.4f};
  TKvBrush body = FiveStops({0, 0, h + d, h + d}, 90, fill, pos, f);
  TKvBrush bodyFrame = FiveStops({0, 0, h + d, h + 2 * d}, 90, frame, pos, f);

  const QTransform m0 = g.Transform();
  const QTransform working = QTransform::fromTranslate(r.X, r.Y) * m0;
  TKvPath path;
  TGPRectF endCap;
  double t = 0;
  const bool sheared = d > 0 && e != 0;
  if (sheared) {
    const float s = d / e;
    g.SetTransform(QTransform(1, -s, 0, 1, 0, 0) * working);
    // Here the shear acts on y, so k is -1 / s: leftmost under that shear is lowest on the device,
    // and taking off 180 gives the highest point.
    t = ShearedEllipseTangentAngle(e / 2.0, h / 2.0, -1.0 / s) - 180;
    // The offset w * s cancels the shear at x = w, so both ellipses sit level. Each arc follows
    // the left half of its ellipse, the second one backwards.
    path.AddArc({w, w * s, e, h}, float(t - 180), 180);
    path.AddArc({0, 0, e, h}, float(t), -180);
    // The body shading runs across the bar on the device: the brushes undo the working shear (as the
    // vertical cylinder's do), rather than turning by atan(s) + 90 degrees, which streaks it along the bar.
    const QTransform brushT = QTransform(1, s, 0, 1, 0, 0) * m0;
    body.SetTransform(brushT);
    bodyFrame.SetTransform(brushT);
    endCap = {w, w * s, e, h};
  } else {
    g.SetTransform(working);
    path.AddArc({w, 0, e, h}, 90, 180);
    path.AddArc({0, 0, e, h}, 270, -180);
    endCap = {w, 0, e, h};
  }
  path.CloseFigure();
  g.FillPath(body, path);
  g.FillEllipse(Linear(endCap, 20, Shade(fill, 0.8f), Shade(fill, 0.4f)), endCap);
  if (HasFrame(frame)) {
    g.DrawPath(TKvPen(bodyFrame, 1), path);
    // The right half of the end cap, which the path leaves out. Without shear t is still 0, so the
    // top is given as 270.
    g.DrawArc(TKvPen(Linear(endCap, 20, Shade(frame, 0.8f), Shade(frame, 0.4f)), 1), endCap,
              sheared ? float(t) : 270, 180);
  }
  g.SetTransform(m0);
}

}  // namespace tyrne
