#pragma once
// A measurement on a virtual clock whose graph list holds one real graph with its primary axes and an undo
// stack; point series are made on it with their own X and Y vectors, as a measurement graph has them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>
#include <initializer_list>
#include <vector>

#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvPointSeries.h"
#include "tests/common/RecordingHost.h"
#include "tests/common/TestSupport.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace tyrne::test {

class SeriesUpdateTest : public ::testing::Test {
 protected:
  SeriesUpdateTest();
  ~SeriesUpdateTest() override;

  // A graph owned by the measurement's graph list.
  TKvGraph2D* AddGraph(const QString& name);
  // A point series "S<n>" on `graph` (the first graph when nullptr) with the expressions, its variable
  // "$S<n>" (n counted by the measurement's SerieIDCounter) and fresh vectors.
  TKvPointSeries* AddSeries(const QString& x, const QString& y, TKvGraph2D* graph = nullptr);
  // An active node of the measurement with the points (time, value 1, value 2, value 3).
  TMeasurementNode* AddNode(const QString& name, const QString& type, std::initializer_list<TMeasurementResult> points = {});
  void AddPoint(TMeasurementNode* node, double v1, double v2 = 0, double v3 = 0);

  static std::vector<double> Values(const TKvCustomDoubleVector* v);
  static std::vector<double> Xs(const TKvCustomSeries* s) { return Values(s->XData()); }
  static std::vector<double> Ys(const TKvCustomSeries* s) { return Values(s->YData()); }

  TVirtualClock clock{45000.5};
  TRecordingHost host;
  TComponent window;  // owner of the measurement, as the main window's list is
  TMeasurement* m = nullptr;
  TKvGraph2D* graph = nullptr;
  TKvUndoStack* undo = nullptr;
};

}  // namespace tyrne::test
