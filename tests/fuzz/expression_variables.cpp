// Rules and series expressions from files over a small measurement: substitution, LAST calls and evaluation
// never crash or hang, and a failed evaluation always gives NaN.
#include <QCoreApplication>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "core/model/ExpressionVariables.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace {

// Evaluates arbitrary text as an expression over one small measurement. Fixture builds its four
// nodes through AddNode on first use and hands the same object to every later input.
tyrne::TMeasurementNode* AddNode(tyrne::TMeasurement& m, const char* name, const char* type, int points) {
  auto* node = new tyrne::TMeasurementNode();
  node->SetName(name);
  node->NodeType = type;
  node->Active = true;
  // Points 0, 3, 6 and so on get NaN as their third value, so expressions also meet gaps in the
  // data.
  for (int i = 0; i < points; ++i)
    node->AddData(45000.0 + i / 1440.0, 100.0 + i, i % 3 == 0 ? std::nan("") : -2.5 * i, 1e3 * i);
  m.Nodes()->InsertComponent(node);
  node->SetMeasurement(&m);
  return node;
}

tyrne::TMeasurement& Fixture() {
  static std::unique_ptr<tyrne::TMeasurement> m = [] {
    auto made = std::make_unique<tyrne::TMeasurement>();
    AddNode(*made, "N1", "M2", 20);
    AddNode(*made, "N2", "IS", 5);
    // A node without points covers the empty case.
    AddNode(*made, "N3", "ET", 0);
    AddNode(*made, "N10", "IC", 3);
    return made;
  }();
  return *m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tyrne::TVirtualClock clock(45000.5);
  const QString expression = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  // Counted as points, 4 and 19 are the last of N2 and N1, and 25 lies beyond every node.
  for (int index : {0, 4, 19, 25}) {
    QString message;
    double value = 0;
    const bool ok = tyrne::EvaluateExpression(Fixture(), index, expression, message, value, clock);
    if (!ok && !std::isnan(value)) std::abort();
    // A message is required after success as well as failure.
    if (message.isEmpty()) std::abort();
  }
  return 0;
}
