#include "core/engine/RunControl.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "base/NumberText.h"
#include "base/Rounding.h"
#include "core/engine/ExceptionText.h"
#include "core/engine/MeasuringEngine.h"
#include "core/model/ActionEvaluation.h"
#include "core/model/ExpressionVariables.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

constexpr double kRuleStep = 1e-10;

struct TRule {
  double value = std::numeric_limits<double>::quiet_NaN();
  QString message;
};

TRule EvaluateRule(const TMeasurement& measurement, const TMeasurementSummary& summary, const QString& expression,
                   IClock& clock) {
  TRule rule;
  EvaluateExpression(measurement, summary.maxIndexNonIS, summary.StartTime(), expression, rule.message, rule.value,
                     clock);
  rule.value = RoundHalfEvenTo(rule.value, kRuleStep);
  return rule;
}

// The lines of a node's rules; a blocked node's also name the index they were evaluated at.
void LogRules(const QString& headline, std::optional<int> index, const TMeasurementNode& node, const TRule& start,
              const TRule& stop) {
  TLogCategory& log = LogCommon();
  if (!log.Active()) return;
  log.Send("***");
  log.Send(headline);
  if (index) log.Send("Used index       : " + QString::number(*index));
  log.Send("Start expression : " + node.StartExpression);
  log.Send("Start evaluated  : " + FloatToStr(start.value));
  log.Send("Message          : " + start.message);
  log.Send("Stop expression  : " + node.StopExpression);
  log.Send("Stop  evaluated  : " + FloatToStr(stop.value));
  log.Send("Message          : " + stop.message);
}

}  // namespace

TRunControl::TRunControl(IHost& host, IClock& clock, TComponentObjectList& measurements, TEngineFactory factory,
                         TMeasuringEngineBase** engineSlot)
    : host_(host),
      clock_(clock),
      measurements_(measurements),
      factory_(std::move(factory)),
      slot_(engineSlot ? engineSlot : &ownSlot_) {}

TRunControl::~TRunControl() {
  if (slot_ == &ownSlot_) FreeEngine();
}

TMeasuringEngine* TRunControl::Engine() const { return dynamic_cast<TMeasuringEngine*>(*slot_); }

void TRunControl::FreeEngine() {
  TMeasuringEngineBase* engine = *slot_;
  *slot_ = nullptr;
  delete engine;  // waits for the thread, frees the copies
}

void TRunControl::EngineTick() {
  ++ticks_;
  if (ticks_ % kClearLogTicks == 0) host_.ClearLog();

  if (IntervalPassed(clock_.Now(), lastAutosave_, kAutosaveIntervalDays)) {
    lastAutosave_ = clock_.Now();  // a failed autosave is not retried on every tick
    try {
      if (Autosave) Autosave();
    } catch (...) {
      // The user must learn that the measurements are not being saved; stamped first, as the message may
      // run a nested event loop in which the timer ticks again.
      const QString message = "Autosave failed: " + ExceptionText(std::current_exception());
      LogMainForm().Send(message);
      host_.ShowMessage(message);
    }
  }

  if (*slot_ != nullptr && (*slot_)->Finished()) {
    FreeEngine();
    host_.SetStatusText("Idle");
    return;
  }
  if (*slot_ != nullptr || measurements_.Count() == 0) return;

  setupID_ = host_.DeviceSetupID();
  validated_ = host_.DevicesValidated();
  // The engine is made when the first node is due, so an idle tick costs no thread object.
  std::unique_ptr<TMeasuringEngine> engine;
  const QList<TComponent*> order = measurements_.InorderList();
  for (TComponent* item : order) {
    auto* measurement = qobject_cast<TMeasurement*>(item);
    if (measurement == nullptr) continue;
    if (!measurement->EvaluateMeasurementValidity(setupID_, validated_, clock_)) {
      if (!measurement->UnfitNoticeGiven) {
        const QString line = "Skipping measurement '" + measurement->Caption +
                             "' Check: Is it marked active, what is the frequency limit, if device setup IDs "
                             "match, are devices validated";
        host_.AddLogLine(line);
        LogMainForm().Send(line);
        measurement->UnfitNoticeGiven = true;
      }
      continue;
    }
    CollectDueNodes(*measurement, engine);
  }

  if (engine && engine->CopyCount() > 0) {
    TMeasuringEngine* started = engine.release();
    *slot_ = started;
    host_.SetStatusText("Engine started with " + QString::number(started->CopyCount()) + " nodes.");
    started->Start();
  }
  host_.SetStatusText("Idle");
}

void TRunControl::CollectDueNodes(TMeasurement& measurement, std::unique_ptr<TMeasuringEngine>& engine) {
  measurement.EqualizeDataCountInNodes(clock_);

  // Points of missing values given to blocked nodes on this tick. When no node of a measurement whose
  // frequency limit is shorter than a tick (none, or below zero) runs, they are taken back: such a
  // measurement is due on every tick, and would otherwise grow by one point per node every 100 ms while
  // it is blocked.
  struct TBlockedPoint {
    TMeasurementNode* node;
    int countBefore;
  };
  std::vector<TBlockedPoint> blockedPoints;
  const double lastMeasuredBefore = measurement.LastMeasured;
  bool anyCopied = false;

  // The rules see the newest index and the start time, which a missing point given to a blocked node can
  // move on for the nodes after it. Only those points change them, so they are followed here instead of
  // recounted for every expression.
  TMeasurementSummary summary = measurement.Summary();
  const QList<TComponent*> order = measurement.Nodes()->InorderList();
  for (TComponent* item : order) {
    auto* node = qobject_cast<TMeasurementNode*>(item);
    if (node == nullptr || !node->Active || node->SweepFinished) continue;
    try {
      const int index = summary.maxIndexNonIS;
      const TRule start = EvaluateRule(measurement, summary, node->StartExpression, clock_);
      const TRule stop = EvaluateRule(measurement, summary, node->StopExpression, clock_);
      const TDateTime now = clock_.Now();

      // A NaN stop blocks (NaN != 0), a NaN start does not.
      if (start.value == 0 || stop.value != 0) {
        LogRules(node->Caption + " start or end condition prevents this node !!!", index, *node, start, stop);
        if (node->NodeType != u"IS") {
          blockedPoints.push_back({node, node->DataCount()});
          node->AddData(now, std::nan(""), std::nan(""), std::nan(""));
          summary.NoteAddedPoint(*node);
          measurement.LastMeasured = now;
        }
        continue;
      }

      LogRules(node->Caption + " passed start and end condition evaluation", std::nullopt, *node, start, stop);
      if (node->FAM == -1) {
        node->FAM = now;
        LogCommon().Send("  First ever node execution, time noted");
      }
      node->LAM = now;
      LogCommon().Send("  Node execution time noted");

      if (node->NodeType.isEmpty()) {
        LogCommon().Send(node->Caption + " no node type defined.");
        continue;
      }
      if (node->Instrument.isEmpty() && node->NodeType != u"AU" && node->AUType != u"COM" &&
          node->NodeType != u"TI") {
        LogCommon().Send(node->Caption + " no instrument defined.");
        continue;
      }

      UtilityEvaluate(*node, clock_, &summary);
      GPIBExpressionEvaluate(*node, clock_, &summary);
      LogCommon().Send("$GPIB1 value formatted: " + node->AGPIB1S);

      if (!engine) engine = factory_();
      engine->AddCopy(*node, measurement);
      anyCopied = true;
    } catch (...) {
      LogCommon().Send("Preparing node " + node->Caption + " failed: " + ExceptionText(std::current_exception()));
    }
  }

  const bool dueOnEveryTick = !(measurement.FrequencyLimit * 60000.0 >= kTickIntervalMs);  // NaN: none
  if (!anyCopied && dueOnEveryTick && !blockedPoints.empty()) {
    for (const TBlockedPoint& point : blockedPoints) point.node->SetDataCount(point.countBefore);
    measurement.LastMeasured = lastMeasuredBefore;
  }
}

void TRunControl::RadioGroup1Click(int itemIndex) {
  if (itemIndex < 0 || itemIndex > 2) return;
  SetLoggingMode(TLoggingMode(itemIndex));
  ApplyLoggingSettings();
}

QString TRunControl::Button3Click() {
  const bool on = !host_.TimerEnabled();
  host_.SetTimerEnabled(on);
  return on ? "Running" : "Stopped";
}

void TRunControl::Button7Click() { LogMainForm().Send("Test event"); }

QString TRunControl::ButtonDebugClick() {
  debug_ = !debug_;
  return debug_ ? "Debug off" : "Debug on";
}

}  // namespace tyrne
