/*
 * Paints into an offscreen image and reads the result back: Render runs a callback against the
 * painter-backed layer, and the comparison helpers build on Pixel, from one channel up to whole
 * images.
 */
#include "tests/graph_drawing/DrawingTestSupport.h"

#include <QDir>
#include <cstdlib>

namespace tyrne::test {

QImage Render(int width, int height, const std::function<void(TKvGraphics&)>& paint, TKvSmoothingMode mode) {
  QImage img(width, height, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  {
    // The inner scope destroys the layer before the painter ends, so its destructor still finds
    // the painter active.
    TKvPainterGraphics g(p);
    g.SetSmoothingMode(mode);
    paint(g);
  }
  p.end();
  return img;
}

float RandomCoordinate(std::mt19937& random, int lo, int hi) {
  const float whole = float(std::uniform_int_distribution<int>(lo, hi)(random));
  switch (std::uniform_int_distribution<int>(0, 2)(random)) {
    case 0: return whole;
    case 1: return whole + 0.5f;
    default: return whole + std::uniform_real_distribution<float>(0, 1)(random);
  }
}

TKvColor Pixel(const QImage& img, int x, int y) { return img.pixel(x, y); }

int ColorDistance(TKvColor a, TKvColor b) {
  int d = 0;
  // Takes each 8-bit channel in turn, alpha included, and keeps the largest gap rather than the
  // sum: 0xFF0000FF against 0xFFFF0000 gives 255, not 510.
  for (int shift = 0; shift < 32; shift += 8) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

int LargestDifference(const QImage& a, const QImage& b, int* differing) {
  int most = 0, count = 0;
  // The bounds come from `a` alone, so a smaller `b` would be read outside its pixels.
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const int d = ColorDistance(Pixel(a, x, y), Pixel(b, x, y));
      most = std::max(most, d);
      // A pixel off by 16 raises `most` but not the count, so a count of zero does not mean equal
      // images.
      count += d > 16;
    }
  if (differing) *differing = count;
  return most;
}

void SaveForInspection(const QImage& img, const QString& name) {
  const char* dir = std::getenv("TYRNE_RENDER_DIR");
  if (!dir) return;
  QDir().mkpath(dir);
  img.save(QDir(dir).filePath(name + ".png"));
}

std::vector<TKvDrawOp> Ops(const TKvRecordingGraphics& g) {
  std::vector<TKvDrawOp> ops;
  for (const auto& c : g.Calls()) ops.push_back(c.Op);
  return ops;
}

}  // namespace tyrne::test
