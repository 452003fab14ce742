// A measuring pass on a simulated multimeter behind a simulated Prologix controller: at the end of the
// pass the measurement's graph series gets the new point.
#include <gmock/gmock.h>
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
    series = AddSeries("$I", "$N1.V1/1000");
  }
  // A point series "S<n>" with its variable "$S<n>" and vectors of its own, n counted by the measurement.
  TKvPointSeries* AddSeries(const QString& x, const QString& y) {
    auto* s = new TKvPointSeries(graph);
    s->SetName("S" + QString::number(++measurement->SerieIDCounter));
    s->SetXAxis(graph->PrimaryXAxis());
    s->SetYAxis(graph->PrimaryYAxis());
    s->SetXData(new TKvDoubleVector(graph));
    s->SetYData(new TKvDoubleVector(graph));
    s->SetXExpression(x);
    s->SetYExpression(y);
    s->SetExpressionVariable("$" + s->Name());
    s->SetExpressionsChanged(false);
    return s;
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


// Series that read the reading and each other through real passes, one reading out of range (a missing
// value), one that makes a formula divide by zero; then the second row deleted and the series built again.
TEST_F(GraphSeriesPass, SeriesReadingEachOtherFollowThePassesAndTheRebuild) {
  TMeasurementNode* node = Node("M2", "Multimeter K2000 COM9 ADDR:16 EOS:2 GPIB");
  node->GPIBBeforePoint = ":READ?";
  TKvPointSeries* average = AddSeries("$I", "$S1.YAV");
  TKvPointSeries* inverse = AddSeries("$S1.C", "1/($N1.V1-2500)");
  for (const char* answer : {"+1.23450E+03", "+2.50000E+03", "+9.9E+37", "+1.75000E+03"}) {
    meter.SetAnswer(":READ?", answer);
    PassWithSeries(node);
  }
  const auto values = [](const TKvCustomDoubleVector* v) {
    std::vector<double> out;
    for (int i = 0; i < v->Count(); ++i) out.push_back(v->Value(i));
    return out;
  };
  using ::testing::DoubleNear;
  using ::testing::ElementsAre;
  using ::testing::IsNan;
  EXPECT_THAT(values(series->XData()), ElementsAre(0, 1, 3));
  EXPECT_THAT(values(average->YData()), ElementsAre(DoubleNear(1.2345, 1e-12), DoubleNear(1.86725, 1e-12),
                                                    DoubleNear(1.86725, 1e-12), DoubleNear(5.4845 / 3, 1e-12)));
  EXPECT_THAT(values(inverse->XData()), ElementsAre(1, IsNan(), 3));
  EXPECT_THAT(values(inverse->YData()), ElementsAre(DoubleNear(-1 / 1265.5, 1e-15), IsNan(), DoubleNear(-1 / 750.0, 1e-15)));

  std::vector<TMeasurementResult> kept = node->Data();
  kept.erase(kept.begin() + 1);
  node->ClearData();
  for (const TMeasurementResult& p : kept) node->AddData(p);
  RebuildPointSeries(*measurement, SystemClock());
  EXPECT_THAT(values(series->XData()), ElementsAre(0, 2));
  EXPECT_THAT(values(average->XData()), ElementsAre(0, 1, 2));
  EXPECT_THAT(values(average->YData()), ElementsAre(DoubleNear(1.2345, 1e-12), DoubleNear(1.2345, 1e-12),
                                                    DoubleNear(1.49225, 1e-12)));
  EXPECT_THAT(values(inverse->XData()), ElementsAre(1, 2));
  EXPECT_THAT(values(inverse->YData()), ElementsAre(DoubleNear(-1 / 1265.5, 1e-15), DoubleNear(-1 / 750.0, 1e-15)));
}

}  // namespace
}  // namespace tyrne::test
