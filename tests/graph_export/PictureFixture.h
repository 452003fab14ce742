#pragma once
// A graph "G1" of 400 x 300 pixels on a form, primary axes 0 .. 10 in both directions, a red line series
// from (1, 1) to (9, 9), and helpers that look at pictures: the on-screen paint, colour counts and the
// bounding box of what is not white.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <memory>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "platform/Component.h"
#include "tests/common/TestSupport.h"

namespace tyrne::test {

class PictureTest : public ::testing::Test {
 public:
  PictureTest();
  ~PictureTest() override;

  // A graph on the form with its own axes 0 .. 10, laid out.
  TKvGraph2D* MakeGraph(const QString& name, int width, int height, TKvColor back);
  // A line series of `graph` on its primary axes (or on `xAxis`).
  void AddLine(TKvGraph2D* graph, std::initializer_list<double> x, std::initializer_list<double> y, TKvColor color,
               TKvAxis* xAxis = nullptr);
  // The graph as painted on the screen (onto white).
  static QImage ScreenPaint(TKvGraph2D* graph);
  // Pixels of exactly this opaque colour in the rectangle (the whole image when null).
  static int CountColor(const QImage& image, QRgb color, QRect rect = {});
  // The box of the pixels that are not (nearly) white.
  static QRect InkBox(const QImage& image);

  std::unique_ptr<TComponent> form;
  TKvGraph2D* graph = nullptr;
  TempFolder temp;
};

}  // namespace tyrne::test
