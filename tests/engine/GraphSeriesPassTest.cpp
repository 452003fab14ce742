// A measuring pass on a simulated multimeter behind a simulated Prologix controller: at the end of the
// pass the measurement's graph series gets the new point.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cmath>

#include "core/model/GraphSeriesUpdate.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvPointSeries.h"
#include "tests/engine/PathFixture.h"

namespace tyrne::test {
namespace {

class GraphSeriesPass : public TSimMeterPathFixture {
 protected:
  void SetUp() override {
    TSimMeterPathFixture::SetUp();
    graph = new TKvGraph2D(measurement->Graphs());
    graph->SetName("G1");
    graph->SetBounds(0, 0, 600, 400);
    graph->TestPrimaryAxis();
    series = new TKvPointSeries(graph);
    series->SetName("S1");
    auto* vx = new TKvDoubleVector(graph);
    auto* vy = new TKvDoubleVector(graph);
    series->SetXAxis(graph->PrimaryXAxis());
    series->SetYAxis(graph->PrimaryYAxis());
    series->SetXData(vx);
    series->SetYData(vy);
    series->SetXExpression("$I");
    series->SetYExpression("$N1.V1/1000");
    series->SetExpressionVariable("$S1");
    measurement->SerieIDCounter = 1;
  }
  // One pass over the node with the real series update; the peer answers in real time.
  void PassWithSeries(TMeasurementNode* node) {
    TEngineEnvironment env = f.Environment(true);
    env.Clock = &SystemClock();
    env.Routines = &routines;
    env.UpdateSeries = [this](TMeasurement& m) { UpdateSeries(m, &f.Host, SystemClock()); };
    engine = std::make_unique<TMeasuringEngine>(env);
    engine->AddCopy(*node, *measurement);
    engine->Start();
    ASSERT_TRUE(SpinUntil([this] { return engine->Finished(); }));
  }

  TKvGraph2D* graph = nullptr;
  TKvPointSeries* series = nullptr;
};

TEST_F(GraphSeriesPass, EachPassPutsTheReadingIntoTheGraph) {
  TMeasurementNode* node = Node("M2", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
  node->GPIBBeforePoint = ":READ?";
  const char* answers[] = {"+1.23450E+03", "+2.50000E+03", "+1.75000E+03"};
  for (const char* answer : answers) {
    meter.SetAnswer(":READ?", answer);
    PassWithSeries(node);
  }
  ASSERT_EQ(node->DataCount(), 3);
  ASSERT_EQ(series->XData()->Count(), 3);
  ASSERT_EQ(series->YData()->Count(), 3);
  const double ys[] = {1.2345, 2.5, 1.75};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(series->XData()->Value(i), i);
    EXPECT_DOUBLE_EQ(series->YData()->Value(i), ys[i]);
  }
  EXPECT_TRUE(f.Host.StatusTexts.contains("Updating graphs"));

  // After the first paint's layout, the graph's polling takes the points into the axes' ranges.
  QImage image(600, 400, QImage::Format_ARGB32);
  graph->Widget()->render(&image);
  graph->PollingTick();
  image.fill(Qt::magenta);
  graph->Widget()->render(&image);
  EXPECT_TRUE(image.save(QDir::temp().filePath("tyrne-graph-series-pass.png")));
  const TKvAxis* x = graph->PrimaryXAxis();
  const TKvAxis* y = graph->PrimaryYAxis();
  EXPECT_LE(x->Start(), 0);
  EXPECT_GE(x->Stop(), 2);
  EXPECT_LE(y->Start(), 1.2345);
  EXPECT_GE(y->Stop(), 2.5);
  EXPECT_LT(y->Stop() - y->Start(), 5);
}

}  // namespace
}  // namespace tyrne::test
