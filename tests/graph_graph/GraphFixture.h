#pragma once
// Stand-in series and legends for graph tests, and a graph with its two primary axes laid out by a label
// measurer of fixed character widths (10 pixels per character, 20 high).
#include <gtest/gtest.h>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <stdexcept>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGraphChildren.h"
#include "graph/control/KvGraphSeries.h"
#include "graph/control/KvLabelMeasurer.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne::test {

class TFixedMeasurer : public IKvLabelMeasurer {
 public:
  QSizeF Measure(const QString& markup, const TKvFont&, double) override {
    return QSizeF(10.0 * markup.size(), markup.isEmpty() ? 0 : 20);
  }
};

inline TFixedMeasurer& FixedMeasurer() {
  static TFixedMeasurer m;
  return m;
}

// A series over two vectors; records what the graph asks of it.
class TStandInSeries : public TComponent, public IKvGraphSeries, public IKvAxisSeries {
  Q_OBJECT
 public:
  explicit TStandInSeries(TComponent* owner = nullptr) : TComponent(owner), x(this), y(this) {}
  ~TStandInSeries() override {
    if (xAxis) xAxis->RemoveRelatedSeries(this);
    if (yAxis) yAxis->RemoveRelatedSeries(this);
  }
  // Attaches to the axes and the graph that is the parent of the Y axis.
  void Attach(TKvGraph2D& graph, TKvAxis* ax, TKvAxis* ay) {
    xAxis = ax;
    yAxis = ay;
    ax->AddRelatedSeries(this);
    ay->AddRelatedSeries(this);
    graph.AddRelatedSeries(this);
  }
  void AddPoint(double px, double py) {
    x.Add(px);
    y.Add(py);
  }

  TComponent* SeriesComponent() override { return this; }
  int Layer() const override { return layer; }
  void SetLayer(int v) override {
    layer = v;
    ++loudLayerSets;
  }
  void SetLayerQuiet(int v) override { layer = v; }
  bool AutoUpdate() const override { return autoUpdate; }
  bool SeriesVisible() const override { return visible; }
  void CheckDBVectors() override { ++checks; }
  void Calculate() override {
    Called("calculate");
    ++calculations;
    if (throwOnCalculate) throw std::runtime_error("series calculation failed");
  }
  int PointCount() const override { return x.Count(); }
  int LastCount() const override { return x.Count(); }
  void TestVisbleChanged() override {
    ++visibleTests;
    if (throwOnVisibleTest) throw std::runtime_error("series failed");
  }
  void PointsModified() override { ++pointsModified; }
  void RangesModified() override { ++rangesModified; }
  void SetUndoStack(TKvUndoStack* s) override { undo = s; }
  TKvAxis* XAxis() const override { return xAxis; }
  TKvAxis* YAxis() const override { return yAxis; }
  QList<TKvDoubleVector*> DataVectors() const override {
    return {const_cast<TKvDoubleVector*>(&x), const_cast<TKvDoubleVector*>(&y)};
  }
  int FindPoint(int px, int py) override {
    Called("find");
    return hit ? hit(px, py) : -1;
  }
  bool IsFunctionSeries() const override { return function; }
  double GetY(double atX) override { return 2 * atX; }
  double TransformedX(int i) override {
    Called("transform");
    return x.Value(i);
  }
  double TransformedY(int i) override { return y.Value(i); }
  float ExtraSpaceAt(TKvAxisPosition side) override { return extraSpace[int(side)]; }
  bool IsBars() const override { return bars; }
  // Painting records the state it finds and fills its rectangles (graph client coordinates).
  void PaintGr(TKvGraphics& g) override {
    Called("paint");
    if (log) *log << QStringLiteral("paint ") + Name();
    paintClipInfinite = g.IsClipInfinite();
    paintClip = g.ClipPath().boundingRect();
    paintSmoothing = g.SmoothingMode();
    if (throwOnPaint) throw std::runtime_error("series paint failed");
    if (GetARGBAlpha(fill) != 0) g.FillRectangle(TKvBrush::Solid(fill), fillRect);
  }
  void DrawSymbols(TKvGraphics& g) override {
    Called("symbols");
    if (log) *log << QStringLiteral("symbols ") + Name();
    if (GetARGBAlpha(symbolFill) != 0) g.FillRectangle(TKvBrush::Solid(symbolFill), symbolRect);
  }
  bool CanDoCanvasDraw() const override { return canvasDraw; }
  bool AreaHatched() const override { return hatched; }
  bool ThreeDDepth(float& dx, float& dy) override {
    Called("depth");
    dx = depthX;
    dy = depthY;
    return bars && !flat;
  }

  void Called(const char* place) {
    if (onCall) onCall(*this, place);
  }

  int AxisValueCount(bool horizontal) const override { return (horizontal ? x : y).Count(); }
  bool AxisValue(bool horizontal, int i, double& v) const override {
    const_cast<TStandInSeries*>(this)->Called("range");
    v = (horizontal ? x : y).Value(i);
    return true;
  }
  QList<TKvDoubleVector*> SpreadVectors() const override { return {const_cast<TKvDoubleVector*>(&y)}; }

  TKvDoubleVector x, y;
  QPointer<TKvAxis> xAxis;
  QPointer<TKvAxis> yAxis;
  TKvUndoStack* undo = nullptr;
  int layer = 0;
  bool autoUpdate = true, visible = true, function = false, bars = false, throwOnVisibleTest = false;
  bool flat = true;  // a bar series' style without depth
  float depthX = 0, depthY = 0;
  float extraSpace[4] = {0, 0, 0, 0};
  std::function<int(int, int)> hit;
  // Hears each call of the graph or an axis into the series by its place ("calculate", "paint",
  // "symbols", "depth", "find", "transform", "range"), before the series does its part.
  std::function<void(TStandInSeries&, const char* place)> onCall;
  QStringList* log = nullptr;
  bool throwOnPaint = false, throwOnCalculate = false, canvasDraw = false, hatched = false;
  TKvColor fill = 0, symbolFill = 0;
  TGPRectF fillRect, symbolRect;
  bool paintClipInfinite = false;
  QRectF paintClip;
  TKvSmoothingMode paintSmoothing = TKvSmoothingMode::None;
  int checks = 0, calculations = 0, visibleTests = 0, pointsModified = 0, rangesModified = 0, loudLayerSets = 0;
};

// A legend box of a fixed size.
class TStandInLegend : public TComponent, public IKvGraphLegend {
  Q_OBJECT
 public:
  TStandInLegend(TComponent* owner, TKvLegendPosition p, int w, int h) : TComponent(owner), position(p), bounds(0, 0, w, h) {}
  QRect ChildBounds() const override { return bounds; }
  bool ChildVisible() const override { return true; }
  void SetUndoStack(TKvUndoStack* s) override { undo = s; }
  TKvLegendPosition LegendPosition() const override { return position; }
  void PreparePaint() override { ++prepared; }
  void SetLegendPlace(int left, int top) override { bounds.moveTo(left, top); }
  void Modified() override { ++modified; }
  void PaintGr(TKvGraphics& g) override {
    if (GetARGBAlpha(fill) != 0) g.FillRectangle(TKvBrush::Solid(fill), TGPRectF{0, 0, 10, 10});
  }
  void MouseEnter() override { ++entered; }
  void MouseLeave() override { ++left; }
  TKvColor fill = 0;
  int entered = 0, left = 0;
  TKvLegendPosition position;
  QRect bounds;
  TKvUndoStack* undo = nullptr;
  int prepared = 0, modified = 0;
};

// A graph 600 x 400 owned by `owner`, with its primary axes measured by the fixed measurer, no captions,
// no ticks beyond the defaults.
inline TKvGraph2D* MakeGraph(TComponent& owner, const QString& name = QStringLiteral("G1")) {
  auto* g = new TKvGraph2D(&owner);
  g->SetName(name);
  g->SetBounds(0, 0, 600, 400);
  g->TestPrimaryAxis();
  for (TKvAxis* a : {g->PrimaryXAxis(), g->PrimaryYAxis()}) {
    a->SetLabelMeasurer(&FixedMeasurer());
    a->SetCaptionVisible(false);
  }
  return g;
}

// A graph to look at: on `host`, white with a titled data area and captioned primary axes, fonts measured
// for real.
inline TKvGraph2D* MakePictureGraph(TComponent& owner, QWidget& host, const QString& title, const QString& xCaption,
                                    const QString& yCaption, TKvColor dataArea) {
  host.resize(600, 400);
  auto* g = new TKvGraph2D(&owner);
  g->SetName(QStringLiteral("Picture"));
  g->SetParent(&host);
  g->SetBounds(0, 0, 600, 400);
  g->SetBackColor(0xFFFFFFFF);
  g->SetDataAreaColor(dataArea);
  g->DataAreaFrame()->SetVisible(true);
  g->SetCaptionVisible(true);
  g->SetCaption(title);
  g->SetDistanceBorderAxisRight(20);
  g->TestPrimaryAxis();
  g->PrimaryXAxis()->SetCaption(xCaption);
  g->PrimaryYAxis()->SetCaption(yCaption);
  return g;
}

}  // namespace tyrne::test
