#pragma once
// Offscreen images and pixel reading for the drawing tests.
#include <QImage>
#include <QPainter>
#include <functional>
#include <random>
#include <vector>

#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvRecordingGraphics.h"

namespace tyrne::test {

// A white ARGB image of the given size painted through the drawing layer.
QImage Render(int width, int height, const std::function<void(TKvGraphics&)>& paint,
              TKvSmoothingMode mode = TKvSmoothingMode::None);
TKvColor Pixel(const QImage& img, int x, int y);
// Largest difference of one channel between two colours.
int ColorDistance(TKvColor a, TKvColor b);
// The largest ColorDistance of two images of one size; `differing` counts the pixels that differ by more than 16.
int LargestDifference(const QImage& a, const QImage& b, int* differing = nullptr);
// A coordinate from `lo` to `hi` + 1 that lies on a pixel edge, on a pixel centre or anywhere between,
// a third of the time each: the places where smoothed drawing rounds differently.
float RandomCoordinate(std::mt19937& random, int lo, int hi);
// Saves an image for looking at: into $TYRNE_RENDER_DIR when set.
void SaveForInspection(const QImage& img, const QString& name);
// The operations of the calls a recording took, in their order.
std::vector<TKvDrawOp> Ops(const TKvRecordingGraphics& g);

}  // namespace tyrne::test
