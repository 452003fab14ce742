/*
 * Fills the fixture's measurement with nodes of known name, type and points for the tests to read.
 */
#include "VariablesFixture.h"

#include "base/ComponentObjectList.h"

namespace tyrne::test {

TVariablesFixture::TVariablesFixture() : measurement_(std::make_unique<TMeasurement>()) {}

TVariablesFixture::~TVariablesFixture() = default;

TMeasurementNode& TVariablesFixture::AddNode(const QString& name, const QString& type,
                                             std::initializer_list<TMeasurementResult> points, const QString& auType) {
  // The pointer goes to the node list below; the caller gets a reference for further changes to
  // the node.
  auto* node = new TMeasurementNode();
  node->SetName(name);
  node->NodeType = type;
  node->AUType = auType;
  node->Active = true;
  for (const TMeasurementResult& p : points) node->AddData(p);
  measurement_->Nodes()->InsertComponent(node);
  node->SetMeasurement(measurement_.get());
  return *node;
}

}  // namespace tyrne::test
