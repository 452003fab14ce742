/*
 * Builds measurements with awkward content and compares two of them piece by piece. FillNode and
 * FilledGraphText supply the content that MakeFilledMeasurement assembles into a whole.
 * ExpectSameMeasurement walks the properties, then the nodes through ExpectSameProperties, then
 * the graphs through their texts. The comparisons report through gtest, so a difference fails the
 * running test without a return value to check.
 */
#include "tests/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <cmath>
#include <limits>

#include "base/ComponentObjectList.h"
#include "core/model/GraphStore.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "graph/foundations/KvIO.h"

namespace tyrne::test {
namespace {
// Exact apart from NaN, with no tolerance: a value that lost its last digit on the way through a
// text counts as different. Infinities match only with the same sign.
bool SameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }
}  // namespace

void ExpectSameProperties(const TComponent& expected, const TComponent& actual) {
  const QMetaObject* meta = expected.metaObject();
  // A fatal check leaves only this helper, and the calling test goes on. The loop starts at
  // propertyOffset, so properties inherited from a base class are not compared.
  ASSERT_EQ(meta, actual.metaObject());
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    const QVariant e = p.read(&expected), a = p.read(&actual);
    if (p.metaType().id() == QMetaType::Double || p.metaType().id() == QMetaType::Float)
      EXPECT_TRUE(SameDouble(e.toDouble(), a.toDouble())) << p.name() << ": " << e.toDouble() << " / " << a.toDouble();
    else
      EXPECT_EQ(e, a) << p.name() << ": " << e.toString().left(200).toStdString() << " / "
                      << a.toString().left(200).toStdString();
  }
}

void ExpectSameData(const TMeasurementNode& expected, const TMeasurementNode& actual) {
  // Equal counts come first because the loop reads both nodes by the same index.
  ASSERT_EQ(expected.DataCount(), actual.DataCount());
  for (int i = 0; i < expected.DataCount(); ++i) {
    const TMeasurementResult e = expected.GetData(i), a = actual.GetData(i);
    EXPECT_TRUE(SameDouble(e.Time, a.Time) && SameDouble(e.Value1, a.Value1) && SameDouble(e.Value2, a.Value2) &&
                SameDouble(e.Value3, a.Value3))
        << "point " << i;
  }
}

QString GraphTextOf(const TComponent* graph) {
  QString text = GraphStore().WriteGraph(graph);
  // Graphs are renamed when read, graph lists when saved.
  text.replace(ComponentFullName(graph), "<graph>");
  // The graph's name has to be replaced before the list's: if it contains the list's name, the
  // other order would break it up and the first replacement would no longer find it.
  text.replace(ComponentFullName(graph->Owner()), "<list>");
  return text;
}

void ExpectSameMeasurement(const TMeasurement& expected, const TMeasurement& actual) {
  // The texts of nodes and graphs are rebuilt at each save; compare what they hold instead.
  const QMetaObject* meta = expected.metaObject();
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (QByteArray(p.name()).endsWith("AsString")) continue;
    const QVariant e = p.read(&expected), a = p.read(&actual);
    if (p.metaType().id() == QMetaType::Double)
      EXPECT_TRUE(SameDouble(e.toDouble(), a.toDouble())) << p.name();
    else
      EXPECT_EQ(e, a) << p.name();
  }
  ASSERT_EQ(expected.NodeCount(), actual.NodeCount());
  for (int i = 0; i < expected.NodeCount(); ++i) {
    SCOPED_TRACE(expected.Node(i)->Name().toStdString());
    EXPECT_EQ(expected.Node(i)->Name(), actual.Node(i)->Name());
    // The node has to point back to the measurement that holds it, not to the one it was compared
    // with.
    EXPECT_EQ(&actual, actual.Node(i)->Measurement());
    ExpectSameProperties(*expected.Node(i), *actual.Node(i));
  }
  ASSERT_EQ(expected.Graphs()->Count(), actual.Graphs()->Count());
  for (int i = 0; i < expected.Graphs()->Count(); ++i)
    EXPECT_EQ(GraphTextOf(expected.Graphs()->Items(i)), GraphTextOf(actual.Graphs()->Items(i)));
}

// The seed changes the caption, the frequency and the time of the first point, so mixed up nodes
// are noticed. Seed 1 gives 1001.5 and 45001.5, which is later than the two points after it: the
// times are not ascending.
void FillNode(TMeasurementNode& node, int seed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  node.Caption = QString("Pt100 'front' \"%1\" at 20 \u00B0C").arg(seed);
  node.NodeType = "M4";
  node.Instrument = "Multimeter K2000 COM3 ADDR:16 EOS:2 GPIB IDN?:KEITHLEY,MODEL 2000";
  node.Switch = "Switch K7001 COM3 ADDR:7 EOS:2 GPIB";
  node.Connection = "Switch";
  node.Active = true;
  // Here and below, false, 0 and empty texts replace creation values that are something else. If a
  // writer left such values out, reading would bring the creation value back and the comparison
  // would fail.
  node.ConstantVoltage = false;  // True at creation
  node.ACVoltage = 0;            // 0.1 at creation
  node.Frequency = 1000.5 + seed;
  node.SweepPoints = 0;  // 50 at creation
  node.SampeThickness = 0.002;
  node.GPIBBeforePoint = "*RST\r\n*CLS\r\n:SENS:FUNC 'FRES'\r\n*IDN?";
  node.SwitchGPIBAfterPoint = "OPEN ALL // it's done";
  node.StartExpression = "";  // "1" at creation
  node.StopExpression = "$N1.V1 > 100*2";
  node.AFTime = 45001.25;
  node.AF1Value = -7;
  node.AGPIB1 = -inf;
  node.AGPIB1FormatA = 0;  // 6 at creation
  node.AM1Value = 1.5f;
  node.AM3B = 1;
  node.P1SetValue = 0.25;
  node.FAM = nan;
  node.LAM = inf;
  node.SegmentLine = 3;
  node.AddData(45000.5 + seed, 1.5, nan, -inf);
  node.AddData(45000.75, -2.25e-9, 1e20, 0);
  node.AddData(45001, 0, 0, 0);
}

QString FilledGraphText() {
  // The hint contains a backslash followed by the letter r, two characters, and not a carriage
  // return.
  return "[GraphSettings]\r\nName=FormMain.MCOL.M.G.A\r\nCaption=It's \"hot\" and dry!\r\nHint=@#1 @\\r@@\r\n";
}

std::unique_ptr<TMeasurement> MakeFilledMeasurement() {
  auto m = std::make_unique<TMeasurement>();
  m->SetName("RHPUDYDEPGBHSCDOJIOW");
  m->Caption = "Oven 'A' \u00B0C";
  m->DeviceSetup = "3735928559";
  m->NodeIDCounter = 5;
  m->FrequencyLimit = 2.5;
  m->ImpTimeout = 0;  // 15 at creation
  m->LastMeasured = 45000.123456789;
  m->StartCondition = "$N1.V1 > 3";
  m->SampleThickness = 0.0015;
  m->Template = true;
  // Nodes N1 and N2 carry three points each, six in the whole measurement. The nodes are created
  // in the measurement's own list, and the caller owns the measurement.
  for (int i = 1; i <= 2; ++i) {
    auto* node = new TMeasurementNode(m->Nodes());
    node->SetName(QString("N%1").arg(i));
    FillNode(*node, i);
  }
  GraphStore().ReadGraph(FilledGraphText(), m->Graphs());
  return m;
}

}  // namespace tyrne::test
