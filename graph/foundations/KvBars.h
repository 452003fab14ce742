#pragma once
// The 3-D bodies of bar series: cuboids with shaded faces and vertical and horizontal cylinders. A frame
// colour of kKvNoFrameColor ($00FFFFFF) draws no outline; every other frame colour does.
#include "graph/foundations/KvGraphics.h"

namespace tyrne {

struct TKvBarColors {
  TKvColor Frame;
  TKvColor Fill;
};

void DrawCuboidBar(TKvGraphics& g, TKvBarColors colors, float x1, float y1, float x2, float y2, float depthX,
                   float depthY);
// As DrawCuboidBar with the front and top shading spread over [shadingLeft, shadingLeft + shadingWidth]
// when shadingWidth > 0.
void DrawCuboid(TKvGraphics& g, TKvBarColors colors, float x1, float y1, float x2, float y2, float depthX,
                float depthY, float shadingLeft, float shadingWidth);
void DrawCylinderBar(TKvGraphics& g, TKvBarColors colors, float x1, float y1, float x2, float y2, float depth,
                     float capHeight);
void DrawHorizontalCylinderBar(TKvGraphics& g, TKvBarColors colors, float x1, float y1, float x2, float y2,
                               float capWidth, float depth);

// The angle (degrees) at which the outline of an ellipse with half-axes a, b sheared by k meets the
// cylinder's side lines. The last arguments and result are kept and reused for equal arguments.
double ShearedEllipseTangentAngle(double a, double b, double k);
// How often the kept result was reused (for tests of the cache).
long long ShearedEllipseTangentCacheHits();

}  // namespace tyrne
