// Bubble series on a real graph: radii and ranges, the unit ratio of circles, corners and sizes in pixels,
// painting (recorded and into an offscreen image), the hit test on the bounding box, the legend item, the
// destructor and the persistence forms.
#include <random>

#include "base/IniDocument.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvBubbles.h"
#include "tests/graph_ohlc/SeriesGraphFixture.h"

namespace tyrne::test {
namespace {

class Bubbles : public SeriesGraph {
 public:
  TKvBubbles* Make(std::initializer_list<double> x, std::initializer_list<double> y, std::initializer_list<double> r) {
    auto* s = Attach(new TKvBubbles(graph));
    if (x.size()) s->SetXData(Vector(x));
    if (y.size()) s->SetYData(Vector(y));
    s->SetRadiusData(Vector(r));
    return s;
  }
  // Axes of about 0.1 X units and 0.045 Y units per pixel (the axes round their ends to ticks).
  void Scale() {
    Fix(X(), 0, 50);
    Fix(Y(), 0, 15);
    Paint();
    for (IKvGraphSeries* s : graph->RelatedSeries()) qobject_cast<TKvCustomSeries*>(s->SeriesComponent())->CalculatePoints();
    ux = X()->NormalizeConst();
    uy = Y()->NormalizeConst();
    ASSERT_NEAR(0.1, ux, 0.005);
    ASSERT_NEAR(0.045, uy, 0.005);
  }
  double ux = 0, uy = 0;
};

TEST_F(Bubbles, RadiiCountByTheirAbsoluteValueAndWidenTheYRange) {
  struct Case {
    const char* what;
    std::initializer_list<double> x, y, r;
    double y0, y1;
  } cases[] = {
      {"one point", {1}, {5}, {2}, 3, 7},
      {"negative radius", {1}, {5}, {-2}, 3, 7},
      {"the shortest vector decides", {1, 2, 3}, {5, 6, 100}, {1, 1}, 4, 7},
      {"an edge beyond the largest double above", {0, 1}, {1e308, 0}, {1e308, 1}, -1, 1},
      {"an edge beyond the largest double below", {0, 1}, {-1e308, 0}, {-1e308, 1}, -1, 1},
  };
  for (const Case& c : cases) {
    TKvBubbles* s = Make(c.x, c.y, c.r);
    s->Calculate();
    EXPECT_DOUBLE_EQ(c.y0, s->YStart()) << c.what;
    EXPECT_DOUBLE_EQ(c.y1, s->YStop()) << c.what;
    delete s;
  }
}

TEST_F(Bubbles, TheXRangeWidensByTheRadiusInXUnits) {
  // Y 3 .. 7 over the Y axis length, X 1 .. 3 over the X axis length: F = 2 * lenY / (4 * lenX).
  TKvBubbles* s = Make({1, 3}, {5, 5}, {2, 2});
  s->Calculate();
  const double f = 2 * Y()->Mapping().Length / (4 * X()->Mapping().Length);
  EXPECT_NEAR(1 - 2 * f, s->XStart(), 1e-12);
  EXPECT_NEAR(3 + 2 * f, s->XStop(), 1e-12);
  s->SetElliptical(true);
  s->Calculate();
  EXPECT_DOUBLE_EQ(-1, s->XStart()) << "elliptical: the radius in X units";
  EXPECT_DOUBLE_EQ(5, s->XStop());
}

// The X range starts from the X data's own extent (its outliers left out unless shown), then takes in
// each shown bubble's reach; where the radius data is shorter it starts from the bubbles' centres.
TEST_F(Bubbles, TheXRangeStartsFromTheXData) {
  enum TOutlier { None, InX, InY };
  struct Case {
    const char* what;
    std::initializer_list<double> r;
    TOutlier outlier;
    bool outliersVisible;
    double x0, x1;
  } cases[] = {
      {"a hidden bubble's centre stays in the range", {1, 1, 1}, InY, false, -1, 20},
      {"an outlier of X leaves it", {1, 1, 1}, InX, false, -1, 11},
      {"shown outliers count", {1, 1, 1}, InX, true, -1, 21},
      {"a shorter radius vector", {1, 1}, None, false, -1, 11},
  };
  for (const Case& c : cases) {
    TKvBubbles* s = Make({0, 10, 20}, {5, 5, 5}, c.r);
    s->SetElliptical(true);  // the radius in X units
    if (c.outlier == InX) static_cast<TKvDoubleVector*>(s->XData())->AddOutlier(2);
    if (c.outlier == InY) static_cast<TKvDoubleVector*>(s->YData())->AddOutlier(2);
    s->SetOutliersVisible(c.outliersVisible);
    s->Calculate();
    EXPECT_DOUBLE_EQ(c.x0, s->XStart()) << c.what;
    EXPECT_DOUBLE_EQ(c.x1, s->XStop()) << c.what;
    delete s;
  }
}

// A dataset-bound radius vector is not reloaded by the series' check; the X and Y data are (without a
// dataset layer a reload unbinds the vector).
TEST_F(Bubbles, CheckingTheDatasetVectorsLeavesTheRadiusData) {
  auto* source = new TComponent(&owner);
  source->SetName(QStringLiteral("DS"));
  TIniDocument ini;
  ini.FromText("[B]\nFromDatabase=1\nDataSource=F1.DS\nDataField=F\nOutliers=None\n");
  TKvBubbles* s = Make({1}, {5}, {1});
  for (TKvCustomDoubleVector* v : {s->XData(), s->RadiusData()}) static_cast<TKvDoubleVector*>(v)->ReadFrom(ini, "B");
  ASSERT_TRUE(static_cast<TKvDoubleVector*>(s->XData())->DBData());
  ASSERT_TRUE(static_cast<TKvDoubleVector*>(s->RadiusData())->DBData());
  s->CheckDBVectors();
  EXPECT_FALSE(static_cast<TKvDoubleVector*>(s->XData())->DBData()) << "X data reloaded";
  EXPECT_TRUE(static_cast<TKvDoubleVector*>(s->RadiusData())->DBData()) << "radius data left alone";
}

TEST_F(Bubbles, AnUndefinedRatioIsOneAndNoRangeIsNaN) {
  // A single point of radius 0: the Y range has no extent.
  TKvBubbles* s = Make({2}, {5}, {0});
  s->Calculate();
  EXPECT_DOUBLE_EQ(2, s->XStart());
  EXPECT_DOUBLE_EQ(2, s->XStop());
  for (double v : {s->XStart(), s->XStop(), s->YStart(), s->YStop()}) EXPECT_TRUE(std::isfinite(v));
  // A non-finite radius skips that bubble.
  TKvBubbles* t = Make({1, 2}, {5, 5}, {1, std::nan("")});
  t->Calculate();
  EXPECT_DOUBLE_EQ(4, t->YStart());
  EXPECT_DOUBLE_EQ(6, t->YStop());
  Fix(X(), 0, 3);
  Fix(Y(), 0, 10);
  t->CalculatePoints();
  EXPECT_EQ(std::vector<int>({0}), t->Points().PointIndex);
  // Nor is one whose edge lies beyond the largest double: that bubble has no size and is left out.
  TKvBubbles* u = Make({1e308, 2}, {5, 5}, {1e308, 1});
  u->SetElliptical(true);
  u->Calculate();
  EXPECT_DOUBLE_EQ(1, u->XStart());
  EXPECT_DOUBLE_EQ(1e308, u->XStop()) << "the X data's own extent, not beyond";
  // Circles: the bubbles left out of the Y range widen no X range either.
  TKvBubbles* v = Make({0, 1, 2}, {1e308, 0, -1e308}, {1e308, 1, 1e308});
  v->Calculate();
  ASSERT_LT(Y()->Mapping().Length, X()->Mapping().Length) << "an X unit per pixel below 1 Y unit per pixel";
  EXPECT_DOUBLE_EQ(0, v->XStart());
  EXPECT_DOUBLE_EQ(2, v->XStop());
}

TEST_F(Bubbles, CirclesTakeTheYScaleAndEllipsesEachAxisScale) {
  TKvBubbles* s = Make({10}, {5}, {1});
  Scale();
  s->CalculatePoints();
  ASSERT_EQ(1, s->Sizes().Count());
  // About 45 x 45 pixels: the radius in Y units per pixel both ways.
  EXPECT_NEAR(2 / uy, s->Sizes().Value(0).X, 1e-3);
  EXPECT_NEAR(2 / uy, s->Sizes().Value(0).Y, 1e-3);
  EXPECT_TRUE(Near(s->Points().Points[0].X, float(Px(10) - 1 / uy)));
  EXPECT_TRUE(Near(s->Points().Points[0].Y, float(Py(5) - 1 / uy)));
  s->SetElliptical(true);
  s->Calculate();
  s->CalculatePoints();
  // About 20 x 45: each axis' own units.
  EXPECT_NEAR(2 / ux, s->Sizes().Value(0).X, 1e-3);
  EXPECT_NEAR(2 / uy, s->Sizes().Value(0).Y, 1e-3);
  EXPECT_TRUE(Near(s->Points().Points[0].X, float(Px(10) - 1 / ux)));
  EXPECT_EQ(0, s->PixelPointCount()) << "no point symbols";
}

TEST_F(Bubbles, AnOutlierInTheRadiusHidesThatBubble) {
  TKvBubbles* s = Make({1, 2, 3}, {5, 5, 5}, {1, 4, 1});
  static_cast<TKvDoubleVector*>(s->RadiusData())->AddOutlier(1);
  s->Calculate();
  EXPECT_DOUBLE_EQ(6, s->YStop());
  Fix(X(), 0, 4);
  Fix(Y(), 0, 10);
  s->CalculatePoints();
  EXPECT_EQ(std::vector<int>({0, 2}), s->Points().PointIndex);
  delete s->RadiusData();
  EXPECT_FALSE(graph->HasSeries(s)) << "a freed radius vector detaches";
}

TEST_F(Bubbles, FillWithoutOutlineAndEventsThatCarryOver) {
  TKvBubbles* s = Make({1, 2}, {5, 5}, {1, 1});
  s->Area()->SetVisible(true);
  s->Line()->SetVisible(false);
  Fix(X(), 0, 3);
  Fix(Y(), 0, 10);
  Paint();
  TKvRecordingGraphics rec;
  s->PaintGr(rec);
  ASSERT_EQ(2u, rec.Calls().size());
  for (const TKvDrawCall& c : rec.Calls()) EXPECT_EQ(TKvDrawOp::FillEllipse, c.Op);
  s->Line()->SetVisible(true);
  s->OnGetBrush = [](QObject*, TKvBrushEventArgs& e) { e.Visible = e.Index != 0 && e.Visible; };
  rec.Clear();
  s->PaintGr(rec);
  ASSERT_EQ(2u, rec.Calls().size());
  for (const TKvDrawCall& c : rec.Calls()) EXPECT_EQ(TKvDrawOp::DrawEllipse, c.Op) << "the fill stays off";
}

// Each bubble takes a brush of the area settings over its own box, until an outside brush is given to the
// series: then that one, until the settings change again.
TEST_F(Bubbles, AnOutsideBrushReplacesTheBubblesOwnGradients) {
  TKvBubbles* s = Make({1, 2}, {5, 5}, {1, 1});
  s->Area()->SetVisible(true);
  s->Area()->Gradient()->SetVisible(true);
  Fix(X(), 0, 3);
  Fix(Y(), 0, 10);
  Paint();
  const std::vector<TKvBrushKind> gradients(2, TKvBrushKind::LinearGradient), solid(2, TKvBrushKind::Solid);
  EXPECT_EQ(gradients, BrushKinds(s));
  s->SetAreaBrush(TKvBrush::Solid(0xFF00FF00));
  EXPECT_EQ(solid, BrushKinds(s)) << "the outside brush";
  s->Area()->SetForeColor(0xFFFF0000);
  EXPECT_EQ(gradients, BrushKinds(s)) << "the settings' own brushes again";
}

TEST_F(Bubbles, CircleAndEllipseOnAnImage) {
  TKvBubbles* c = Make({10}, {10}, {1});
  c->Area()->SetVisible(true);
  c->Area()->SetForeColor(0xFFFF0000);
  TKvBubbles* e = Make({25}, {10}, {1});
  e->SetElliptical(true);
  e->Area()->SetVisible(true);
  e->Area()->SetForeColor(0xFF00C000);
  Scale();
  const QImage img = Paint(QStringLiteral("bubbles"));
  const int cx = int(Px(10)), cy = int(Py(10)), ex = int(Px(25));
  EXPECT_LT(ColorDistance(0xFFFF0000, Pixel(img, cx + 15, cy)), 40) << "inside the circle";
  EXPECT_LT(ColorDistance(0xFFFF0000, Pixel(img, cx, cy - 15)), 40);
  EXPECT_LT(ColorDistance(0xFFFFFFFF, Pixel(img, cx + 19, cy - 19)), 40) << "corner of the box, outside the circle";
  EXPECT_LT(ColorDistance(0xFF00C000, Pixel(img, ex, cy - 15)), 40) << "the ellipse is about 45 high";
  EXPECT_LT(ColorDistance(0xFF00C000, Pixel(img, ex + 7, cy)), 40);
  EXPECT_LT(ColorDistance(0xFFFFFFFF, Pixel(img, ex + 13, cy)), 40) << "and 20 wide";
}

// On twisted axes the box still stands around the bubble's centre: a circle and an ellipse on each of
// the four combinations are filled at their centres, found there, and leave the mirrored place empty.
TEST_F(Bubbles, TwistedAxesKeepEachBubbleAroundItsPoint) {
  const struct {
    const char* name;
    bool x, y;
  } twists[] = {{"none", false, false}, {"X", true, false}, {"Y", false, true}, {"both", true, true}};
  for (const auto& t : twists) {
    for (bool elliptical : {false, true}) {
      TKvBubbles* s = Make({10}, {5}, {1});
      s->SetElliptical(elliptical);
      s->Area()->SetVisible(true);
      s->Area()->SetForeColor(0xFFFF0000);
      Fix(X(), 0, 20);
      Fix(Y(), 0, 10);
      X()->SetTwisted(t.x);
      Y()->SetTwisted(t.y);
      const QImage img = Paint(QStringLiteral("bubble_twisted_%1_%2").arg(QLatin1String(t.name)).arg(elliptical));
      s->CalculatePoints();
      const TGPPointF p = s->Points().Points[0];
      const TKvSinglePoint size = s->Sizes().Value(0);
      const std::string what = std::string(t.name) + (elliptical ? ", ellipse" : ", circle");
      EXPECT_TRUE(Near(p.X + size.X / 2, Px(10))) << what;
      EXPECT_TRUE(Near(p.Y + size.Y / 2, Py(5))) << what;
      EXPECT_EQ(0, s->FindPoint(int(Px(10)), int(Py(5)))) << what;
      EXPECT_LT(ColorDistance(0xFFFF0000, Pixel(img, int(Px(10)), int(Py(5)))), 40) << what;
      // Where a box laid from the wrong corner would put its middle.
      const int wrongX = int(Px(10) + (t.x ? size.X : 0)), wrongY = int(Py(5) + (t.y ? size.Y : 0));
      if (t.x || t.y) EXPECT_LT(ColorDistance(0xFFFFFFFF, Pixel(img, wrongX, wrongY)), 40) << what;
      delete s;
    }
  }
}

// Zoomed in on a bubble's centre until its box reaches far beyond the pixel limit of the axes, the view
// still lies inside the bubble, on twisted axes too.
TEST_F(Bubbles, ZoomedFarIntoABubbleTheViewLiesInsideIt) {
  TKvBubbles* s = Make({1}, {1}, {1});
  s->Area()->SetVisible(true);
  s->Area()->SetForeColor(0xFFFF0000);
  for (bool twisted : {false, true})
    for (double half : {0.5, 1e-3, 1e-6, 1e-9}) {
      X()->SetTwisted(twisted);
      Y()->SetTwisted(twisted);
      Fix(X(), 1 - half, 1 + half);
      Fix(Y(), 1 - half, 1 + half);
      const QImage img = Paint();
      s->CalculatePoints();
      const TGPPointF p = s->Points().Points[0];
      const TKvSinglePoint size = s->Sizes().Value(0);
      // Pixel coordinates are single floats: a box of 10^11 pixels has its corner to within 10^4.
      EXPECT_TRUE(Near(p.X + size.X / 2, Px(1), std::max(1.f, size.X * 1e-6f))) << "half width " << half << ", twisted " << twisted;
      EXPECT_TRUE(Near(p.Y + size.Y / 2, Py(1), std::max(1.f, size.Y * 1e-6f))) << "half width " << half << ", twisted " << twisted;
      EXPECT_LT(ColorDistance(0xFFFF0000, Pixel(img, int(Px(1)), int(Py(1)))), 40)
          << "half width " << half << ", twisted " << twisted;
    }
}

// Zoomed in on more than 20 rising centres, a bubble whose centre lies left of the view still reaches
// into it.
TEST_F(Bubbles, ABubbleFromOutOfViewReachesIntoTheView) {
  std::vector<double> x, y, r;
  for (int i = 0; i < 30; ++i) {
    x.push_back(i);
    y.push_back(i == 10 ? 10 : 0);
    r.push_back(i == 10 ? 8 : 0.5);
  }
  auto* s = Attach(new TKvBubbles(graph));
  s->SetXData(Vector(x));
  s->SetYData(Vector(y));
  s->SetRadiusData(Vector(r));
  s->SetElliptical(true);
  s->Area()->SetVisible(true);
  s->Area()->SetForeColor(0xFFFF0000);
  Fix(X(), 15, 20);
  Fix(Y(), -1, 12);
  const QImage img = Paint(QStringLiteral("bubble_from_out_of_view"));
  const std::vector<int>& index = s->Points().PointIndex;
  EXPECT_NE(std::find(index.begin(), index.end(), 10), index.end()) << "the bubble over x = 2 .. 18";
  EXPECT_LT(ColorDistance(0xFFFF0000, Pixel(img, int(Px(16)), int(Py(10)))), 40);
}

// Without events, runs of at least 16 bubbles of one size are drawn from stamps, kept for the next run of
// that size: on an image they look as the shapes the event path draws one by one (the same pixels up to
// the smoothed edges), in the same order (a later fill covers an earlier outline). Unsmoothed, and on the
// recording backend, they are the shapes.
TEST_F(Bubbles, RunsOfOneSizeLookAsTheShapesOneByOne) {
  std::mt19937 rng(5);
  std::normal_distribution<double> step(0, 0.15);
  std::vector<double> x, y, r;
  double v = 7;
  for (int i = 0; i < 150; ++i) {
    x.push_back(1 + i * 0.3);
    y.push_back(v += step(rng));
    // Runs of 40, 8 (too few), 20 (of the first size again), 52 and 30 (the first size once more).
    r.push_back(i >= 40 && i < 48 ? 0.15 : i >= 68 && i < 120 ? 0.3 : 0.2);
  }
  TKvBubbles* s = Attach(new TKvBubbles(graph));
  s->SetXData(Vector(x));
  s->SetYData(Vector(y));
  s->SetRadiusData(Vector(r));
  s->Area()->SetVisible(true);
  s->Area()->SetForeColor(0xFFFFA500);
  s->Line()->SetColor(0xFF000080);
  Fix(X(), 0, 50);
  Fix(Y(), 0, 15);
  const auto noEvent = [](QObject*, TKvPenEventArgs&) {};
  const auto both = [&] {
    s->OnGetPen = nullptr;
    const QImage plain = Paint(QStringLiteral("bubbles_stamped"));
    s->OnGetPen = noEvent;  // the event path: one shape per bubble
    return std::pair(plain, Paint());
  };
  const auto [stamped, shapes] = both();
  int differing = 0;
  EXPECT_LE(LargestDifference(stamped, shapes, &differing), 64);
  EXPECT_LT(differing, stamped.width() * stamped.height() / 200);
  const int cx = int(Px(x[20])), cy = int(Py(y[20]));
  EXPECT_LT(ColorDistance(0xFFFFA500, Pixel(stamped, cx, cy - 2)), 40) << "the fill inside a bubble";

  graph->SetSmoothingMode(KvGraphEnums::TKvSmoothingMode::None);
  const auto [plain, oneByOne] = both();
  EXPECT_EQ(plain, oneByOne) << "unsmoothed: the same shapes";

  s->OnGetPen = nullptr;
  graph->SetSmoothingMode(KvGraphEnums::TKvSmoothingMode::HighQuality);
  TKvRecordingGraphics rec;
  rec.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
  s->PaintGr(rec);
  EXPECT_EQ(rec.Calls().size(), 2 * x.size()) << "fill and outline per bubble on a backend without stamps";
}

TEST_F(Bubbles, HitTestOnTheBoundingBoxEdgesIncluded) {
  TKvBubbles* s = Make({10}, {5}, {1});
  Scale();
  s->CalculatePoints();
  const TGPPointF p = s->Points().Points[0];
  EXPECT_EQ(0, s->FindPoint(int(std::ceil(p.X)), int(std::ceil(p.Y)))) << "the corner, outside the circle";
  const TKvSinglePoint size = s->Sizes().Value(0);
  EXPECT_EQ(0, s->FindPoint(int(p.X + size.X), int(p.Y + size.Y))) << "the opposite corner";
  EXPECT_EQ(-1, s->FindPoint(int(p.X + size.X) + 2, int(p.Y + size.Y / 2)));
  s->PointsModified();
  EXPECT_EQ(-1, s->FindPoint(int(p.X + 20), int(p.Y + 20)));
}

TEST_F(Bubbles, TheLegendItemDrawsACircleAsASquareBox) {
  TKvBubbles* s = Make({1}, {1}, {1});
  s->Area()->SetVisible(true);
  TKvRecordingGraphics rec;
  TKvLegendItemDrawArgs e;
  e.Graphics = &rec;
  e.Rect = TGPRect{0, 0, 40, 20};
  s->DrawListItem(e);
  ASSERT_EQ(2u, rec.Calls().size());
  EXPECT_EQ(TKvDrawOp::FillEllipse, rec.Calls()[0].Op);
  EXPECT_FLOAT_EQ(18, rec.Calls()[0].Rect.Width);
  EXPECT_FLOAT_EQ(18, rec.Calls()[0].Rect.Height);
  EXPECT_FLOAT_EQ(11, rec.Calls()[0].Rect.X);
  s->SetElliptical(true);
  rec.Clear();
  s->DrawListItem(e);
  EXPECT_FLOAT_EQ(38, rec.Calls()[0].Rect.Width);
}

TEST_F(Bubbles, DeletingLeavesTheGraphWithoutUndoRecords) {
  TKvBubbles* s = Make({1}, {1}, {1});
  TKvUndoStack undo(&owner);
  s->SetUndoStack(&undo);
  TKvDoubleVector* radius = static_cast<TKvDoubleVector*>(s->RadiusData());
  delete s;
  EXPECT_EQ(0, graph->SeriesCount());
  EXPECT_EQ(0, undo.UndoCount());
  radius->Add(2);  // tells no freed series
  Paint();
}

TEST_F(Bubbles, PersistenceForms) {
  TKvBubbles* s = Make({1, 2}, {1, 1}, {0.5, 0.5});
  s->SetElliptical(true);
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("S"));
  const QStringList all = ini.ReadSectionValues(QStringLiteral("S"));
  EXPECT_EQ(QStringList({"Elliptical=1", "RadiusData=F1.V3"}), all.mid(all.size() - 2));
  auto same = [&](TKvBubbles* t, const char* form) {
    EXPECT_TRUE(t->Elliptical()) << form;
    EXPECT_EQ(s->RadiusData(), t->RadiusData()) << form;
    EXPECT_TRUE(graph->HasSeries(t)) << form;
  };
  EveryForm<TKvBubbles>(*s, same);
  TIniDocument unknown = ini;
  unknown.WriteString(QStringLiteral("S"), QStringLiteral("RadiusData"), QStringLiteral("F1.Nothing"));
  auto* t = new TKvBubbles(graph);
  t->ReadFrom(unknown, QStringLiteral("S"));
  EXPECT_EQ(nullptr, t->RadiusData());
  EXPECT_FALSE(graph->HasSeries(t));
}

TEST_F(Bubbles, AGraphWrittenWithValuesKeepsTheRadii) {
  Make({1, 2}, {1, 1}, {0.5, 0.25});
  TComponent other;
  other.SetName(QStringLiteral("F2"));
  auto* t = GraphCopy<TKvBubbles>(other);
  ASSERT_NE(nullptr, t);
  ASSERT_NE(nullptr, t->RadiusData());
  EXPECT_DOUBLE_EQ(0.25, t->RadiusData()->Value(1));
}

}  // namespace
}  // namespace tyrne::test
