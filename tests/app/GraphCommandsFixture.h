#pragma once
// A measurement owned like an open one, with nodes and one graph on a pane widget: point series with their
// own vectors on the graph's primary axes, as a measurement graph has them.
#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <initializer_list>
#include <memory>

#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "graph/control/KvGraph2D.h"
#include "graph/series/KvPointSeries.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"

namespace tyrne::test {

class GraphCommandsFixture : public ::testing::Test {
 protected:
  GraphCommandsFixture();
  ~GraphCommandsFixture() override;

  // A graph of the measurement on the pane, 600 x 400 pixels, with its primary axes.
  TKvGraph2D* AddGraph(const QString& name, const QString& caption, TMeasurement* on = nullptr);
  // A point series "S<n>" with variable "$S<n>", the expressions and the points (x, y pairs; a longer
  // list of one side leaves the other shorter).
  TKvPointSeries* AddSeries(TKvGraph2D* g, const QString& caption, const QString& x, const QString& y,
                            std::initializer_list<double> xs = {}, std::initializer_list<double> ys = {});
  // An active node with `points` points of value (i, 2 i, 3 i).
  TMeasurementNode* AddNode(const QString& type, int points = 0);
  TMeasurement* AddMeasurement(const QString& name, const QString& caption);

  TempFolder temp;
  TRecordingHost host;
  std::unique_ptr<TComponent> window;  // owner of the measurements, as the main window's list is
  std::unique_ptr<QWidget> pane;
  TMeasurement* m = nullptr;
  TKvGraph2D* graph = nullptr;
};

}  // namespace tyrne::test
