#include "core/model/Measurement.h"

#include <cmath>

#include "base/Common.h"
#include "base/ComponentObjectList.h"
#include "core/model/GraphStore.h"
#include "core/model/MeasurementNode.h"
#include "platform/ClassRegistry.h"
#include "platform/ComponentStreaming.h"

namespace tyrne {
namespace {

const bool kMeasurementRegistered = (RegisterClass<TMeasurement>(), true);

constexpr double kOneMillisecond = 1.0 / 86400000.0;

bool IsSweepNode(const TMeasurementNode* node) { return node->NodeType == QLatin1String("IS"); }

}  // namespace

TMeasurement::TMeasurement(TComponent* owner) : TComponent(owner) {
  (void)kMeasurementRegistered;
  nodes_ = new TComponentObjectList(this);
  graphs_ = new TComponentObjectList(this);
  graphs_->SetName(QStringLiteral("GraphsList"));
  Initialize();
}

// The graph list is freed last-first with the other owned components: graphs, then nodes.
TMeasurement::~TMeasurement() = default;

int TMeasurement::NodeCount() const { return nodes_->Count(); }

TMeasurementNode* TMeasurement::Node(int index) const { return qobject_cast<TMeasurementNode*>(nodes_->Items(index)); }

void TMeasurement::Initialize() {
  nodes_->SetListType(QStringLiteral("TMeasurementNode"));
  graphs_->SetListType(QStringLiteral("TKvGraph2D"));
  // The node list first, so that its new name never stands in the way of the stored graph list name.
  QString nodeListName;
  do nodeListName = RandomName(20);
  while (nodeListName.compare(GraphsListName, Qt::CaseInsensitive) == 0 ||
         nodeListName.compare(graphs_->Name(), Qt::CaseInsensitive) == 0);
  nodes_->SetName(nodeListName);
  if (!GraphsListName.isEmpty()) graphs_->SetName(GraphsListName);
}

bool TMeasurement::LateEnoughToMeasure(const IClock& clock) const {
  // A NaN limit (a hand-edited file) counts as none.
  return IntervalPassed(clock.Now(), LastMeasured, std::isnan(FrequencyLimit) ? 0.0 : FrequencyLimit / 1440.0);
}

bool TMeasurement::EvaluateMeasurementValidity(const QString& deviceSetupID, bool devicesValidated,
                                               const IClock& clock) const {
  return Active && LateEnoughToMeasure(clock) && DeviceSetup == deviceSetupID && devicesValidated;
}

// Missing readings, not zeros: a padded point must never pass for a measured value.
void TMeasurement::EqualizeDataCountInNodes(const IClock& clock) {
  const int wanted = MaxIndexNonIS() + 1;
  for (TComponent* c : nodes_->ItemList()) {
    auto* node = static_cast<TMeasurementNode*>(c);
    if (!IsSweepNode(node) && node->DataCount() < wanted) node->PadWithMissing(wanted, clock);
  }
}

namespace {

// An index of the node taken into a newest index: `any` is false until the first.
void TakeNewest(int& newest, bool& any, const TMeasurementNode& node) {
  const int last = node.DataCount() - 1;
  if (!any || last > newest) newest = last;
  any = true;
}

void TakeFirstTime(double& earliest, const TMeasurementNode& node) {
  if (node.DataCount() == 0) return;
  const double t = node.Data().front().Time;
  if (t > 1.0 && (earliest == 0 || t < earliest)) earliest = t;
}

}  // namespace

double TMeasurementSummary::StartTime() const { return earliest - kOneMillisecond; }

void TMeasurementSummary::NoteAddedPoint(const TMeasurementNode& node) {
  if (node.Active) {
    bool any = true;
    TakeNewest(maxIndexAll, any, node);
    if (!IsSweepNode(&node)) TakeNewest(maxIndexNonIS, any, node);
  }
  if (node.DataCount() == 1) TakeFirstTime(earliest, node);
}

TMeasurementSummary TMeasurement::Summary() const {
  TMeasurementSummary summary;
  bool anyNonIS = false, anyAll = false;
  // Straight from the owned components: asked for at every series point, so no list is built.
  for (int i = 0; i < nodes_->ComponentCount(); ++i) {
    const TComponent* c = nodes_->Components(i);
    if (!nodes_->IsListType(c)) continue;
    const auto* node = static_cast<const TMeasurementNode*>(c);
    TakeFirstTime(summary.earliest, *node);
    if (!node->Active) continue;
    TakeNewest(summary.maxIndexAll, anyAll, *node);
    if (!IsSweepNode(node)) TakeNewest(summary.maxIndexNonIS, anyNonIS, *node);
  }
  return summary;
}

int TMeasurement::MaxIndexNonIS() const { return Summary().maxIndexNonIS; }

int TMeasurement::MaxIndexAll() const { return Summary().maxIndexAll; }

double TMeasurement::StartTime() const { return Summary().StartTime(); }

TComponent* TMeasurement::FindSerie(const QString& name) const {
  if (SerieIDCounter < 1) return nullptr;
  IGraphStore& store = GraphStore();
  for (int i = 0; i < graphs_->Count(); ++i)
    if (TComponent* series = store.FindSeries(graphs_->Items(i), name)) return series;
  return nullptr;
}

}  // namespace tyrne
