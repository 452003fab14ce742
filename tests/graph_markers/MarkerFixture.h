#pragma once
// A graph of 400 x 300 pixels on a top-level form "F1" whose primary axes show 0 .. 10 in both directions,
// laid out, with an undo stack "Undo" and two data vectors; markers and series are made on it. Mouse
// events go through the graph's real window.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QTest>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "base/Rounding.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvCustomSeries.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_markers/SeriesOnGraph.h"

namespace tyrne::test {

class MarkerTest : public ::testing::Test {
 public:
  MarkerTest() {
    RegisterSeriesClasses();
    form = std::make_unique<TComponent>();
    form->SetName(QStringLiteral("F1"));
    RegisterTopLevelComponent(form.get());
    undo = new TKvUndoStack(form.get());
    undo->SetName(QStringLiteral("Undo"));
    undo->SetToMemoryStream(true);
    graph = new TKvGraph2D(form.get());
    graph->SetName(QStringLiteral("G1"));
    graph->SetBounds(0, 0, 400, 300);
    graph->SetBackColor(0xFFFFFFFF);
    graph->TestPrimaryAxis();
    for (TKvAxis* a : {X(), Y()}) {
      a->SetStartEnd(TKvAxisEnd::Fixed);
      a->SetStopEnd(TKvAxisEnd::Fixed);
      a->SetStartStop(0, 10);
    }
    graph->Calculate();
    graph->SetUndoStack(undo);
    // Shown, so that moves without a button reach it (hovering).
    View()->show();
  }
  ~MarkerTest() override {
    UnregisterTopLevelComponent(form.get());
    form.reset();
  }

  TKvAxis* X() const { return graph->PrimaryXAxis(); }
  TKvAxis* Y() const { return graph->PrimaryYAxis(); }
  // The pixel of a data point (halves to even, as the markers round).
  QPoint At(double x, double y) const {
    return QPoint(int(RoundHalfEven(X()->NumberToWorld(x))), int(RoundHalfEven(Y()->NumberToWorld(y))));
  }
  // A marker of class T named "M1" on the graph at (x, y) on the primary axes.
  template <class T>
  T* Place(double x, double y, const QString& name = QStringLiteral("M1")) {
    auto* m = new T(form.get());
    m->SetName(name);
    m->SetGraph(graph);
    m->SetXAxis(X());
    m->SetYAxis(Y());
    m->SetX(x);
    m->SetY(y);
    graph->Calculate();
    undo->Clear();
    return m;
  }
  // A series of class T on the primary axes over (x, y), calculated, with the graph laid out.
  template <class T>
  T* Series(std::initializer_list<double> x, std::initializer_list<double> y, const QString& name) {
    T* s = MakeSeriesOn<T>(graph, form.get(), x, y, name);
    Settle();
    return s;
  }
  void Render(QImage& image);
  // One paint pass: the series compute their pixel points.
  void Settle() {
    QImage image(400, 300, QImage::Format_ARGB32);
    Render(image);
  }

  // Press, moves and release with the left button (or the given modifiers) through the graph's window.
  QWidget* View() const { return graph->Widget(); }
  void Press(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(View(), b, mods, p);
  }
  // A move to the position the pointer already has would be dropped: it comes from one pixel aside.
  void MoveTo(QPoint p) {
    QTest::mouseMove(View(), p + QPoint(1, 0));
    QTest::mouseMove(View(), p);
  }
  void Release(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(View(), b, mods, p);
  }
  void Drag(QPoint from, QPoint to, int steps = 4) {
    Press(from);
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(View(), from + (to - from) * i / steps);
    Release(to);
  }

  std::unique_ptr<TComponent> form;
  TKvUndoStack* undo = nullptr;
  TKvGraph2D* graph = nullptr;
};

}  // namespace tyrne::test
