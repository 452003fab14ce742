#include "core/model/MeasurementSnapshot.h"

#include "base/ComponentObjectList.h"
#include "base/PropertyCopy.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementFingerprint.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {

TMeasurementSnapshot::TMeasurementSnapshot() = default;
TMeasurementSnapshot::~TMeasurementSnapshot() = default;

std::unique_ptr<TMeasurementSnapshot> TMeasurementSnapshot::Take(TMeasurement& live) {
  if (live.Name().isEmpty()) return nullptr;
  std::unique_ptr<TMeasurementSnapshot> snapshot(new TMeasurementSnapshot);
  snapshot->graphTexts_ = live.BeginSave();
  // The copy is written by the property reflection as the live one would be: every published property,
  // the component name and the nodes in list order; it has no graphs, their texts are in GraphsAsString.
  auto copy = std::make_unique<TMeasurement>();
  CopyPublishedProperties(&live, copy.get());
  copy->SetName(live.Name());
  for (int i = 0; i < live.NodeCount(); ++i) {
    const TMeasurementNode& node = *live.Node(i);
    auto* nodeCopy = new TMeasurementNode(copy->Nodes());
    CopyPublishedProperties(&node, nodeCopy);
    nodeCopy->SetName(node.Name());
    nodeCopy->SharePointsOf(node);
  }
  snapshot->copy_ = std::move(copy);
  return snapshot;
}

QString TMeasurementSnapshot::Caption() const { return copy_->Caption; }

void TMeasurementSnapshot::Write(const QString& fileName) const { copy_->WriteFile(fileName); }

QByteArray TMeasurementSnapshot::Fingerprint() const { return MeasurementFingerprint(*copy_, graphTexts_); }

}  // namespace tyrne
