#pragma once
// A shown graph of 600 x 400 pixels on a form "F1" whose primary axes show 0 .. 10 in both directions with
// fixed ends, laid out, with an undo stack; mouse events go through the graph's real window.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <memory>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvZoomSettings.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne {
class TKvMovable;
}

namespace tyrne::test {

class ZoomTest : public ::testing::Test {
 public:
  ZoomTest();
  ~ZoomTest() override;

  TKvAxis* X() const { return graph->PrimaryXAxis(); }
  TKvAxis* Y() const { return graph->PrimaryYAxis(); }
  TKvZoomSettings* Zoom() const { return graph->Zoom(); }
  QWidget* View() const { return graph->Widget(); }
  // A graph on the same form that shares this graph's primary X axis, laid out with it.
  TKvGraph2D* AddCoupledGraph();
  // An axis of the graph at the position, showing start .. stop with fixed ends, the graph laid out again.
  TKvAxis* AddAxis(TKvAxisPosition position, double start, double stop);
  // A point series on the primary axes over the pairs, calculated.
  void AddSeries(std::initializer_list<double> x, std::initializer_list<double> y);
  void Settle();  // one paint: layout and pixel points
  // The graph laid out and painted on white, saved as the named PNG in the temporary folder.
  QImage Picture(const QString& fileName);
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {});
  void Click(QPoint at);
  // Writes the marker in the stream, XML and INI forms, reads each into a new marker of its class made
  // through the graph's class registry on this graph, and hands each to `check` with the form's name.
  void ReadBackEachForm(const TKvMovable& marker, const std::function<void(TKvMovable&, const char*)>& check);
  QPointF Range(const TKvAxis* a) const { return {a->Start(), a->Stop()}; }

  std::unique_ptr<TComponent> form;
  TKvUndoStack* undo = nullptr;
  TKvGraph2D* graph = nullptr;
};

}  // namespace tyrne::test
