#pragma once
// The dispatch of a node copy to its measuring routine. The routines of the instrument work (the
// instrument path, the furnace, flow, oxygen and action routines) register here; a kind without a
// routine gets one point of missing values.
#include <QString>
#include <array>
#include <functional>

namespace tyrne {

class TMeasuringEngine;
class TMeasurementNode;

// What a copy is measured by, chosen from its node type and action type.
enum class TMeasureKind {
  InstrumentPath,  // "AU" "GPIB" and every type not listed below
  ET,
  FL,
  OX,
  AUFurnace,
  AUFlow,
  AUCOM,
  AUOther,  // an action type without a routine: always one point of missing values
};
inline constexpr int kMeasureKindCount = int(TMeasureKind::AUOther) + 1;

// Exact, case-sensitive comparison of the type texts.
TMeasureKind MeasureKindOf(const QString& nodeType, const QString& auType);
// A short name of the kind for log lines ("instrument path", "ET", "AU Flow" ...).
QString MeasureKindName(TMeasureKind kind);

// Runs on the measuring thread; measures one copy and writes its lines to the engine's Feedback. It may
// throw: the engine logs the exception and goes on with the next copy.
using TMeasureRoutine = std::function<void(TMeasuringEngine& engine, TMeasurementNode& copy)>;

class TMeasureRoutines {
 public:
  // Replaces the routine of the kind; an empty routine removes it. AUOther takes none.
  void Register(TMeasureKind kind, TMeasureRoutine routine);
  // The routine of the kind, or nullptr.
  const TMeasureRoutine* Find(TMeasureKind kind) const;

 private:
  std::array<TMeasureRoutine, kMeasureKindCount> routines_;
};

}  // namespace tyrne
