// Series attached to the real axes of a real graph: pixels of line, area, band, symbols and error bars in
// an offscreen image, the order of what PaintGr and DrawSymbols draw, when the points are converted again,
// hit tests, legend items and the margins kept for symbols.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/series/KvLineSeries.h"
#include "graph/series/KvPointWithErrorSeries.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "tests/common/NotANumber.h"

namespace tyrne::test {
namespace {

constexpr TKvColor kWhite = 0xFFFFFFFF;
constexpr TKvColor kBlue = 0xFF0000FF;
constexpr TKvColor kGreen = 0xFF00C000;
constexpr TKvColor kRed = 0xFFFF0000;
constexpr TKvColor kGray = 0xFF808080;

// A graph of 400 x 300 pixels whose primary axes show 0 .. 10 in both directions, with two data vectors.
class SeriesOnGraph : public ::testing::Test {
 public:
  SeriesOnGraph() {
    RegisterSeriesClasses();
    owner.SetName(QStringLiteral("F1"));
    graph = new TKvGraph2D(&owner);
    graph->SetName(QStringLiteral("G1"));
    graph->SetBounds(0, 0, 400, 300);
    graph->SetBackColor(kWhite);
    graph->TestPrimaryAxis();
    for (TKvAxis* a : {X(), Y()}) {
      a->SetStartEnd(TKvAxisEnd::Fixed);
      a->SetStopEnd(TKvAxisEnd::Fixed);
      a->SetStartStop(0, 10);
    }
    vx = new TKvDoubleVector(&owner);
    vx->SetName(QStringLiteral("VX"));
    vy = new TKvDoubleVector(&owner);
    vy->SetName(QStringLiteral("VY"));
  }

  TKvAxis* X() const { return graph->PrimaryXAxis(); }
  TKvAxis* Y() const { return graph->PrimaryYAxis(); }

  // A series of class T on the primary axes over (x, y), calculated, with the graph laid out.
  template <class T>
  T* Make(std::initializer_list<double> x, std::initializer_list<double> y, TKvDoubleVector* xs = nullptr,
          TKvDoubleVector* ys = nullptr) {
    auto* s = new T(graph);
    s->SetXAxis(X());
    s->SetYAxis(Y());
    s->SetXData(xs ? xs : vx);
    s->SetYData(ys ? ys : vy);
    for (double v : x) s->XData()->Add(v);
    for (double v : y) s->YData()->Add(v);
    s->Calculate();
    graph->Calculate();
    return s;
  }
  TKvDoubleVector* Vector(const QString& name) {
    auto* v = new TKvDoubleVector(&owner);
    v->SetName(name);
    return v;
  }

  // The pixel of a data point.
  QPoint At(double x, double y) const {
    return QPoint(int(std::lround(X()->NumberToWorld(x))), int(std::lround(Y()->NumberToWorld(y))));
  }

  // What the graph's paint pass does with its series: the graph, every series' line and area inside the
  // data-area clip, then the symbols.
  QImage Paint(const QString& name = QString()) {
    QImage img(graph->Width(), graph->Height(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
      QPainter p(&img);
      TKvPainterGraphics g(p);
      graph->PaintGr(g);
      const TKvGraphicsState state = g.Save();
      g.SetClip(graph->DrawingArea());
      for (IKvGraphSeries* s : graph->RelatedSeries()) s->PaintGr(g);
      g.Restore(state);
      for (IKvGraphSeries* s : graph->RelatedSeries()) s->DrawSymbols(g);
    }
    if (!name.isEmpty()) SaveForInspection(img, name);
    return img;
  }

  TComponent owner;
  TKvGraph2D* graph = nullptr;
  TKvDoubleVector* vx = nullptr;
  TKvDoubleVector* vy = nullptr;
};

// True when a pixel within one of `p` has about the colour.
bool Near(const QImage& img, QPoint p, TKvColor c) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (ColorDistance(Pixel(img, p.x() + dx, p.y() + dy), c) < 40) return true;
  return false;
}

struct TProbe {
  double X, Y;  // data position
  bool Painted;  // the probe colour is there
};

TEST_F(SeriesOnGraph, PixelsOfLineGapAreaAndSymbols) {
  struct TCase {
    const char* name;
    std::function<void(SeriesOnGraph&)> make;
    TKvColor colour;
    std::vector<TProbe> probes;
  };
  const std::vector<TCase> cases = {
      {"line through its points",
       [](SeriesOnGraph& f) { f.Make<TKvLineSeries>({1, 9}, {2, 2})->Line()->SetColor(kBlue); },
       kBlue,
       {{1, 2, true}, {5, 2, true}, {9, 2, true}, {5, 4, false}, {0.5, 2, false}}},
      {"a NaN cuts the line",
       [](SeriesOnGraph& f) { f.Make<TKvLineSeries>({1, 3, 5, 7, 9}, {5, 5, kNaN, 5, 5})->Line()->SetColor(kBlue); },
       kBlue,
       {{2, 5, true}, {8, 5, true}, {4.2, 5, false}, {5, 5, false}, {5.8, 5, false}}},
      {"area down to the baseline at 0",
       [](SeriesOnGraph& f) {
         auto* s = f.Make<TKvLineSeries>({2, 8}, {6, 6});
         s->Line()->SetVisible(false);
         s->Area()->SetForeColor(kGreen);
         s->Area()->SetVisible(true);
       },
       kGreen,
       {{5, 5, true}, {5, 1, true}, {3, 0.3, true}, {5, 7, false}, {1, 3, false}, {9, 3, false}}},
      {"symbols at the points, no line between them",
       [](SeriesOnGraph& f) {
         auto* s = f.Make<TKvPointSeries>({2, 8}, {3, 3});
         s->Line()->SetVisible(false);
         s->PointSymbol()->SetSize(11);
         s->PointSymbol()->SetFillColor(kRed);
       },
       kRed,
       {{2, 3, true}, {8, 3, true}, {5, 3, false}}},
  };
  for (const TCase& c : cases) {
    c.make(*this);
    const QImage img = Paint(QString::fromLatin1(c.name).replace(' ', '-'));
    for (const TProbe& p : c.probes)
      EXPECT_EQ(Near(img, At(p.X, p.Y), c.colour), p.Painted) << c.name << " at " << p.X << ", " << p.Y;
    for (IKvGraphSeries* s : graph->RelatedSeries()) delete s->SeriesComponent();
    vx->Clear();
    vy->Clear();
  }
}

// Enough symbols on a smoothed graph are stamped: each sits on its point, none between them or outside the
// data area.
TEST_F(SeriesOnGraph, ManySmoothedSymbolsSitOnTheirPoints) {
  graph->SetSmoothingMode(KvGraphEnums::TKvSmoothingMode::HighQuality);
  auto* s = Make<TKvPointSeries>({}, {});
  for (int i = 0; i <= 40; ++i) {
    vx->Add(0.25 * i);
    vy->Add(5 + 4 * std::sin(i * 0.3));
  }
  s->Calculate();
  graph->Calculate();
  s->Line()->SetVisible(false);
  s->PointSymbol()->SetSize(7);
  s->PointSymbol()->SetFillColor(kRed);
  s->PointSymbol()->SetBorderColor(kRed);
  const QImage img = Paint(QStringLiteral("series-many-symbols"));
  for (int i = 1; i < 40; ++i) {
    const double x = 0.25 * i, y = 5 + 4 * std::sin(i * 0.3);
    EXPECT_EQ(Pixel(img, At(x, y).x(), At(x, y).y()), kRed) << i;
  }
  EXPECT_FALSE(Near(img, At(5, 9.8), kRed));
  EXPECT_FALSE(Near(img, At(5, 0.2), kRed));
}

TEST_F(SeriesOnGraph, BandFillsBetweenTwoLinesWithoutTouchingTheSettings) {
  auto* upper = Make<TKvLineSeries>({1, 9}, {8, 8});
  auto* lower = Make<TKvLineSeries>({1, 9}, {4, 4}, Vector("LX"), Vector("LY"));
  upper->Area()->SetForeColor(kGreen);
  upper->SetDrawBandTo(lower);
  auto* undo = new TKvUndoStack(&owner);
  upper->SetUndoStack(undo);
  const int records = undo->UndoCount();
  const QImage img = Paint(QStringLiteral("series-band"));
  EXPECT_TRUE(Near(img, At(5, 6), kGreen));
  EXPECT_FALSE(Near(img, At(5, 2), kGreen));
  EXPECT_FALSE(Near(img, At(5, 9), kGreen));
  EXPECT_FALSE(upper->Area()->Visible());  // drawn visible, not made visible
  EXPECT_EQ(undo->UndoCount(), records);
  // The lower line moves: the band follows at the next paint.
  lower->YData()->SetValue(0, 1);
  lower->YData()->SetValue(1, 1);
  EXPECT_TRUE(Near(Paint(), At(5, 2), kGreen));
}

// An error series whose bars are drawn with PaintGr and whose symbols only with DrawSymbols, once.
TEST_F(SeriesOnGraph, ErrorBarsWithTheLineAndSymbolsOnceAfterTheAxes) {
  auto* delta = Vector("D");
  auto* s = Make<TKvPointWithErrorSeries>({3, 7}, {5, 5});
  delta->Add(2);
  delta->Add(2);
  s->SetDeltaYPlus(delta);
  s->Calculate();
  graph->Calculate();
  TKvRecordingGraphics line, symbols;
  s->PaintGr(line);
  s->DrawSymbols(symbols);
  int bars = 0, ellipses = 0;
  for (const TKvDrawCall& c : line.Calls()) {
    bars += c.Op == TKvDrawOp::DrawLine && c.Pen->GetColor() == kGray;
    ellipses += c.Op == TKvDrawOp::FillEllipse || c.Op == TKvDrawOp::DrawEllipse;
  }
  EXPECT_EQ(bars, 4);  // bar and cap at both points
  EXPECT_EQ(ellipses, 0);
  ASSERT_FALSE(line.Calls().empty());
  EXPECT_EQ(line.Calls().front().Op, TKvDrawOp::DrawLines);  // the line first, the bars over it
  int symbolCalls = 0;
  for (const TKvDrawCall& c : symbols.Calls()) symbolCalls += c.Op == TKvDrawOp::FillEllipse;
  EXPECT_EQ(symbolCalls, 2);
  EXPECT_EQ(symbols.Calls().size(), 4u);  // fill and outline of each circle, nothing else
  // The bar's upper end in the picture.
  s->Line()->SetVisible(false);
  const QImage img = Paint(QStringLiteral("series-error-bars"));
  EXPECT_TRUE(Near(img, At(3, 6.6), kGray));
  EXPECT_FALSE(Near(img, At(3, 4), kGray));
}

// Axes that follow their data take the ranges the series computed: error bars widen them, hidden
// outliers and values that are not finite stay out.
TEST_F(SeriesOnGraph, AutoRangedAxesTakeTheSeriesRanges) {
  const double inf = HUGE_VAL;
  for (TKvAxis* a : {X(), Y()}) {
    a->SetStartEnd(TKvAxisEnd::AutoRange);
    a->SetStopEnd(TKvAxisEnd::AutoRange);
    a->SetEndRounding(TKvAxisEndRounding::RndNothing);
  }
  struct Case {
    const char* what;
    std::vector<double> x, y;
    int outlier;              // index of a hidden Y outlier, -1 for none
    std::vector<double> dx;   // X(+) error bars, given after the data
    double x0, x1, y0, y1;
  } cases[] = {
      {"error bars", {1, 2, 3}, {4, 6, 5}, -1, {0.5, 0.5, 0.5}, 1, 3.5, 4, 6},
      {"a hidden outlier", {1, 2, 3}, {4, -50, 5}, 1, {}, 1, 3, 4, 5},
      {"infinities", {1, inf, 3}, {4, 6, -inf}, -1, {}, 1, 3, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vx->SetInternalArray(c.x);
    vy->SetInternalArray(c.y);
    if (c.outlier >= 0) vy->AddOutlier(c.outlier);
    auto* s = Make<TKvPointWithErrorSeries>({}, {});
    graph->PollingTick();
    auto* dx = Vector("DX");
    if (!c.dx.empty()) {
      dx->SetInternalArray(c.dx);
      s->SetDeltaXPlus(dx);
    }
    graph->PollingTick();
    EXPECT_DOUBLE_EQ(X()->Start(), c.x0);
    EXPECT_DOUBLE_EQ(X()->Stop(), c.x1);
    EXPECT_DOUBLE_EQ(Y()->Start(), c.y0);
    EXPECT_DOUBLE_EQ(Y()->Stop(), c.y1);
    delete s;
    delete dx;
    if (c.outlier >= 0) vy->RemoveOutlier(c.outlier);
  }
}

TEST_F(SeriesOnGraph, TranslucentSymbolsAreCutOutOfTheLineOnlyWhenShown) {
  auto* s = Make<TKvPointSeries>({1, 5, 9}, {5, 5, 5});
  s->PointSymbol()->SetFillColor(0x80FF0000);
  for (const bool shown : {true, false}) {
    s->PointSymbol()->SetVisible(shown);
    TKvRecordingGraphics g;
    s->PaintGr(g);
    ASSERT_FALSE(g.Calls().empty());
    EXPECT_EQ(g.Calls().front().ClipInfinite, !shown) << shown;
    EXPECT_TRUE(g.IsClipInfinite()) << "clip given back";
  }
}

TEST_F(SeriesOnGraph, PointsConvertedOnlyWhenDue) {
  auto* s = Make<TKvPointSeries>({1, 2, 3}, {1, 2, 3});
  TKvRecordingGraphics g;
  const auto paint = [&] {
    s->PaintGr(g);
    s->DrawSymbols(g);
    return s->Conversions();
  };
  int n = paint();
  EXPECT_EQ(n, 1);
  EXPECT_EQ(paint(), n) << "repaint without a change";
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"new data", [&] { vx->Add(4), vy->Add(4), s->Calculate(); }},
      {"points modified", [&] { s->PointsModified(); }},
      {"axis zoomed", [&] { X()->SetStartStop(0, 5); }},
      {"graph resized", [&] { graph->SetBounds(0, 0, 500, 300), graph->Calculate(); }},
      {"symbols hidden (line reduction)", [&] { s->PointSymbol()->SetVisible(false); }},
      {"value transformation",
       [&] {
         s->SetYValueTransformation([](QObject*, const TKvTransformEventArgs& e) { return -e.Value; });
         s->Calculate();
       }},
  };
  for (const auto& c : changes) {
    c.change();
    EXPECT_EQ(paint(), n + 1) << c.name;
    EXPECT_EQ(paint(), n + 1) << c.name << ", then no change";
    n = s->Conversions();
  }
  // What the conversion gave is where the axes put the data.
  EXPECT_FLOAT_EQ(s->Points().Points[0].X, X()->NumberToWorld(1));
  EXPECT_FLOAT_EQ(s->Points().Points[0].Y, Y()->NumberToWorld(-1));
}

// A long thin line is drawn per pixel column; the hit tests still find the points of the line reduction,
// made when first asked for after that paint, and nothing while the data changed since.
TEST_F(SeriesOnGraph, LongThinLineHitTestsFindTheReducedPoints) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 6000; ++i) xs.push_back(10.0 * i / 5999), ys.push_back(5 + 4 * std::sin(i * 0.05));
  vx->AddRange(std::span<const double>(xs));
  vy->AddRange(std::span<const double>(ys));
  auto* s = Make<TKvLineSeries>({}, {});
  TKvRecordingGraphics g;
  s->PaintGr(g);
  s->DrawSymbols(g);
  ASSERT_EQ(g.Calls().size(), 1u);
  EXPECT_LT(g.Calls()[0].Points.size(), 2000u) << "a few points per pixel column";
  EXPECT_EQ(s->Conversions(), 1);
  EXPECT_TRUE(s->RecalculatePoints()) << "the reduced points wait for a hit test";

  TKvSeriesPoints reduced;
  tyrne::CalculatePoints(reduced, s->SeriesData(), TKvSeriesAxes::From(*X(), *Y()), false);
  const TGPPointF p = reduced.Points[size_t(reduced.PointCount / 2)];
  const int px = int(std::lround(p.X)), py = int(std::lround(p.Y));
  EXPECT_EQ(s->FindPoint(px, py), tyrne::FindPoint(reduced, px, py, 1.0f));
  EXPECT_EQ(s->NearestX(px).Index, tyrne::NearestX(reduced, px, graph->DrawingArea(), {}).Index);
  EXPECT_EQ(s->PixelPointCount(), reduced.PointCount);
  s->PaintGr(g);
  EXPECT_EQ(s->Conversions(), 2) << "the hit test's conversion, none for the repaint";

  vx->Add(10.5), vy->Add(5), s->Calculate();
  EXPECT_EQ(s->FindPoint(px, py), -1) << "stale until the next paint";
}

// A deleted or inserted value shifts the data indices the pixel points stand for: the points are stale
// until the next paint, and no hit test reports an index past the data.
TEST_F(SeriesOnGraph, ADeletedValueMakesThePointsStale) {
  auto* s = Make<TKvPointSeries>({2, 4, 6}, {2, 4, 6});
  TKvRecordingGraphics g;
  s->PaintGr(g);
  const QPoint last = At(6, 6);
  ASSERT_EQ(s->FindPoint(last.x(), last.y()), 2);
  vx->Delete(2);
  vy->Delete(2);
  EXPECT_EQ(s->FindPoint(last.x(), last.y()), -1);
  EXPECT_FALSE(s->NearestX(last.x()).Found);
  s->PaintGr(g);
  EXPECT_EQ(s->PixelPointCount(), 2);
  EXPECT_EQ(s->NearestX(last.x()).Index, 1);
  vy->Insert(0, 9);
  EXPECT_TRUE(s->RecalculatePoints());
}

TEST_F(SeriesOnGraph, NothingIsPaintedForAHiddenOrDetachedSeries) {
  auto* s = Make<TKvPointSeries>({1, 2}, {1, 2});
  TKvRecordingGraphics g;
  s->SetVisible(false);
  s->PaintGr(g);
  s->DrawSymbols(g);
  EXPECT_TRUE(g.Calls().empty());
  s->SetVisible(true);
  s->SetYAxis(nullptr);
  s->PaintGr(g);
  s->DrawSymbols(g);
  EXPECT_TRUE(g.Calls().empty());
  EXPECT_EQ(s->FindPoint(At(1, 1).x(), At(1, 1).y()), -1);
}

TEST_F(SeriesOnGraph, SettingsMadeBeforeAttachingArePaintedWith) {
  auto* s = new TKvLineSeries(graph);
  s->Line()->SetColor(kBlue);
  s->Line()->SetWidth(3);
  s->SetXAxis(X());
  s->SetYAxis(Y());
  s->SetXData(vx);
  s->SetYData(vy);
  for (double v : {1.0, 9.0}) vx->Add(v), vy->Add(v);
  s->Calculate();
  graph->Calculate();
  TKvRecordingGraphics g;
  s->PaintGr(g);
  ASSERT_EQ(g.Calls().size(), 1u);
  EXPECT_EQ(g.Calls()[0].Pen->GetColor(), kBlue);
  EXPECT_EQ(g.Calls()[0].Pen->GetWidth(), 3.f);
}

TEST_F(SeriesOnGraph, HitTestsOnTheAxesPixels) {
  auto* s = Make<TKvPointSeries>({2, 6, 8}, {3, 7, kNaN});
  s->PointSymbol()->SetSize(11);
  const QPoint p = At(6, 7);
  EXPECT_EQ(s->FindPoint(p.x(), p.y()), -1) << "stale before the first paint";
  EXPECT_FALSE(s->NearestPoint({p.x(), p.y()}).Found);
  TKvRecordingGraphics g;
  s->PaintGr(g);
  ASSERT_EQ(s->PixelPointCount(), 2);
  // Probes within half a pixel of the point plus the whole-pixel offsets.
  const TGPPointF q = s->Points().Points[1];
  const int px = int(std::lround(q.X)), py = int(std::lround(q.Y));
  EXPECT_EQ(s->FindPoint(px + 10, py - 10), 1);
  EXPECT_EQ(s->FindPoint(px + 12, py), -1);
  EXPECT_EQ(s->FindPoint(At(8, 0).x(), At(8, 0).y()), -1) << "the NaN point is no point";
  s->PointSymbol()->SetVisible(false);
  s->PaintGr(g);
  EXPECT_EQ(s->FindPoint(px, py), 1);
  EXPECT_EQ(s->FindPoint(px + 2, py), -1);

  const TKvNearestPointResult nx = s->NearestX(At(5, 0).x());
  ASSERT_TRUE(nx.Found);
  EXPECT_EQ(nx.Index, 1);
  EXPECT_DOUBLE_EQ(nx.X, 6);
  EXPECT_DOUBLE_EQ(nx.Y, 7);
  EXPECT_EQ(s->NearestY(At(0, 3.5).y()).Index, 0);
  EXPECT_EQ(s->NearestPoint({At(2.5, 3).x(), At(2.5, 3).y()}).Index, 0);
  // The graph's point search goes through the series.
  const TKvFindSeriesPointResult found = graph->FindSeriesPoint(p.x(), p.y());
  EXPECT_TRUE(found.Found);
  EXPECT_EQ(found.Index, 1);

  EXPECT_DOUBLE_EQ(s->GetY(4), 5);
  EXPECT_DOUBLE_EQ(s->GetY(0), 1);  // beyond the first point on the first segment
}

TEST_F(SeriesOnGraph, PlainDrawingAndHatchPredicates) {
  std::vector<double> xs(101);
  for (int i = 0; i < 101; ++i) xs[size_t(i)] = i / 10.0;
  auto* s = Make<TKvLineSeries>({}, {});
  vx->AddRange(std::span<const double>(xs.data(), 100));
  vy->AddRange(std::span<const double>(xs.data(), 100));
  s->Calculate();
  graph->SetSmoothingMode(KvGraphEnums::TKvSmoothingMode::None);
  EXPECT_FALSE(s->CanDoCanvasDraw()) << "100 points";
  vx->Add(10), vy->Add(10);
  s->Calculate();
  EXPECT_TRUE(s->CanDoCanvasDraw());
  graph->SetSmoothingMode(KvGraphEnums::TKvSmoothingMode::HighQuality);
  EXPECT_FALSE(s->CanDoCanvasDraw()) << "smoothed graph";
  graph->SetSmoothingMode(KvGraphEnums::TKvSmoothingMode::None);
  s->Line()->SetColor(0xFEFF0000);
  EXPECT_FALSE(s->CanDoCanvasDraw()) << "translucent line";

  EXPECT_FALSE(s->AreaHatched());
  s->Area()->SetVisible(true);
  EXPECT_FALSE(s->AreaHatched()) << "solid";
  s->Area()->SetAreaStyle(TKvAreaStyle::Cross);
  EXPECT_TRUE(s->AreaHatched());
  s->SetVisible(false);
  EXPECT_FALSE(s->AreaHatched());
}

TEST_F(SeriesOnGraph, LegendItemsInTheSeriesColours) {
  auto* line = Make<TKvLineSeries>({1, 2}, {1, 2});
  line->Line()->SetColor(kBlue);
  line->Area()->SetForeColor(kGreen);
  line->Area()->SetVisible(true);
  QImage img(40, 20, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    TKvPainterGraphics g(p);
    TKvLegendItemDrawArgs e{&g, TGPRect{0, 0, 40, 20}, 0};
    line->DrawListItem(e);
  }
  SaveForInspection(img, QStringLiteral("series-legend-item"));
  EXPECT_EQ(Pixel(img, 20, 5), kWhite) << "upper half stays empty";
  EXPECT_EQ(ColorDistance(Pixel(img, 20, 16), kGreen), 0) << "lower half filled";
  EXPECT_LT(ColorDistance(Pixel(img, 20, 10), kBlue), 40) << "line across the middle";
  EXPECT_EQ(line->GetItemHeight(), 1 + 6);

  // Two series merged into one item: half and diagonal.
  auto* other = Make<TKvLineSeries>({1, 2}, {2, 3}, Vector("OX"), Vector("OY"));
  other->SetMergeLegendItemWith(line);
  TKvRecordingGraphics g;
  TKvLegendItemDrawArgs e{&g, TGPRect{0, 0, 40, 20}, 0};
  other->DrawMergedItems(e);
  std::vector<TKvDrawOp> ops;
  for (const TKvDrawCall& c : g.Calls()) ops.push_back(c.Op);
  EXPECT_EQ(ops, (std::vector<TKvDrawOp>{TKvDrawOp::FillRectangle, TKvDrawOp::DrawLine, TKvDrawOp::DrawLine}));
  ASSERT_EQ(g.Calls().size(), 3u);
  EXPECT_FLOAT_EQ(g.Calls()[1].Points[0].Y, 10);  // the first series' line over its lower half
  EXPECT_FLOAT_EQ(g.Calls()[2].Points[0].Y, 20);  // the second one's rising diagonal
  EXPECT_FLOAT_EQ(g.Calls()[2].Points[1].Y, 0);
}

TEST_F(SeriesOnGraph, ErrorSeriesItemIsFilledWithBars) {
  auto* s = Make<TKvPointWithErrorSeries>({1, 2}, {1, 2});
  s->SetDeltaXPlus(Vector("D"));
  s->Area()->SetVisible(true);
  TKvRecordingGraphics g;
  TKvLegendItemDrawArgs e{&g, TGPRect{0, 0, 40, 20}, 0};
  s->DrawListItem(e);
  ASSERT_FALSE(g.Calls().empty());
  EXPECT_EQ(g.Calls()[0].Op, TKvDrawOp::FillPolygon) << "Filled becomes the ascending diagonal with X bars";
}

TEST_F(SeriesOnGraph, MarginForSymbolsAtTheBorders) {
  auto* s = Make<TKvPointSeries>({5}, {5});
  s->PointSymbol()->SetSize(11);
  s->PointSymbol()->SetBorderLineWidth(1);
  EXPECT_EQ(s->ExtraSpaceAt(TKvAxisPosition::Left), 0) << "one X value";
  vx->Add(6), vy->Add(6);
  EXPECT_EQ(s->ExtraSpaceAt(TKvAxisPosition::Left), 7);
  EXPECT_EQ(s->ExtraSpaceAt(TKvAxisPosition::Top), 7);
  s->SetVisible(false);
  EXPECT_EQ(s->ExtraSpaceAt(TKvAxisPosition::Right), 0);
}

// A picture of the three kinds on one graph, for looking at.
TEST_F(SeriesOnGraph, PictureOfLinePointAndErrorSeries) {
  graph->DataAreaFrame()->SetVisible(true);
  auto* area = Make<TKvLineSeries>({0.5, 2, 4, 6, 8, 9.5}, {1, 3, 2.5, 5, 4, 6});
  area->Area()->SetVisible(true);
  area->Area()->SetForeColor(0xFFB0D0FF);
  area->Line()->SetColor(kBlue);
  auto* points = Make<TKvPointSeries>({1, 3, 5, 7, 9}, {8, 7, kNaN, 7.5, 8.5}, Vector("PX"), Vector("PY"));
  points->PointSymbol()->SetSize(9);
  auto* errors = Make<TKvPointWithErrorSeries>({2, 4, 6, 8}, {5, 6, 7, 6}, Vector("EX"), Vector("EY"));
  auto* d = Vector("D");
  for (double v : {0.5, 1.0, 0.7, 1.2}) d->Add(v);
  errors->SetDeltaYPlus(d);
  errors->SetDeltaYMinus(d);
  errors->SetDeltaXPlus(d);
  errors->Line()->SetVisible(false);
  errors->PointSymbol()->SetFillColor(kGreen);
  errors->Calculate();
  const QImage img = Paint(QStringLiteral("series-kinds"));
  EXPECT_TRUE(Near(img, At(4, 2), 0xFFB0D0FF));
  EXPECT_TRUE(Near(img, At(3, 7), 0xFF0000FF));  // a blue point symbol
  EXPECT_TRUE(Near(img, At(6, 7), kGreen));
}

// Zoomed in so far that both ends of a segment lie beyond the pixels an axis maps to, the line still
// crosses the view where its values run; on a log axis it runs straight between the points' pixels.
TEST_F(SeriesOnGraph, ZoomedInFarALineKeepsItsCourse) {
  const struct {
    const char* what;
    std::initializer_list<double> x, y;
    double x0, x1, y0, y1;
    TKvAxisScaling yScaling;
    double at, want;  // the line's Y at X = at
  } cases[] = {
      {"X zoomed in", {0, 1}, {0.01, 1.01}, 0.2, 0.20001, 0, 1.2, TKvAxisScaling::Normal, 0.200005, 0.210005},
      {"X and Y zoomed in", {0, 1}, {0.01, 1.01}, 0.2, 0.20001, 0.2099, 0.2101, TKvAxisScaling::Normal, 0.200005,
       0.210005},
      {"falling, near the far end", {0, 1}, {1, 0}, 0.9, 0.90001, 0, 1, TKvAxisScaling::Normal, 0.900005, 0.099995},
      {"three points, the middle one far above", {0, 1, 2}, {0, 1000, 0}, 0.5, 0.50001, 0, 1000, TKvAxisScaling::Normal,
       0.500005, 500.005},
      {"log Y", {1, 2}, {1, 1e10}, 1.5, 1.50001, 1, 1e10, TKvAxisScaling::Log, 1.500005, 1.0001151e5},
  };
  for (const auto& c : cases) {
    auto* s = Make<TKvLineSeries>(c.x, c.y);
    s->Line()->SetColor(kBlue);
    s->Line()->SetWidth(2);
    Y()->SetScaling(c.yScaling);
    X()->SetStartStop(c.x0, c.x1);
    Y()->SetStartStop(c.y0, c.y1);
    graph->Calculate();
    const QImage img = Paint("line-zoomed-in-far-" + QString::fromLatin1(c.what).replace(' ', '-'));
    const QPoint want = At(c.at, c.want);
    std::vector<int> rows;
    for (int y = 0; y < img.height(); ++y)
      if (ColorDistance(Pixel(img, want.x(), y), kBlue) < 80) rows.push_back(y);
    ASSERT_FALSE(rows.empty()) << c.what;
    EXPECT_LE(std::abs(rows.front() - want.y()), 2) << c.what;
    EXPECT_LE(std::abs(rows.back() - want.y()), 2) << c.what;
    delete s;
    vx->Clear();
    vy->Clear();
    Y()->SetScaling(TKvAxisScaling::Normal);
  }
}

}  // namespace
}  // namespace tyrne::test
