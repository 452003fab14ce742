/*
 * Maps a copy's type texts to a kind and keeps one routine slot per kind, indexed by the enum
 * value. The engine calls MeasureKindOf, then Find, and stores a point of missing values on
 * nullptr.
 */
#include "core/engine/MeasureRoutines.h"

namespace tyrne {

TMeasureKind MeasureKindOf(const QString& nodeType, const QString& auType) {
  if (nodeType == u"ET") return TMeasureKind::ET;
  if (nodeType == u"FL") return TMeasureKind::FL;
  if (nodeType == u"OX") return TMeasureKind::OX;
  // auType counts for AU nodes alone: "AU" with "Flow" gives AUFlow, with "flow" AUOther.
  if (nodeType == u"AU") {
    if (auType == u"Furnace") return TMeasureKind::AUFurnace;
    if (auType == u"Flow") return TMeasureKind::AUFlow;
    if (auType == u"COM") return TMeasureKind::AUCOM;
    if (auType == u"GPIB") return TMeasureKind::InstrumentPath;
    return TMeasureKind::AUOther;
  }
  return TMeasureKind::InstrumentPath;
}

QString MeasureKindName(TMeasureKind kind) {
  switch (kind) {
    case TMeasureKind::InstrumentPath: return "instrument path";
    case TMeasureKind::ET: return "ET";
    case TMeasureKind::FL: return "FL";
    case TMeasureKind::OX: return "OX";
    case TMeasureKind::AUFurnace: return "AU Furnace";
    case TMeasureKind::AUFlow: return "AU Flow";
    case TMeasureKind::AUCOM: return "AU COM";
    case TMeasureKind::AUOther: return "AU";
  }
  return {};
}

void TMeasureRoutines::Register(TMeasureKind kind, TMeasureRoutine routine) {
  // The AUOther slot stays empty, so Find returns nullptr for it.
  if (kind == TMeasureKind::AUOther) return;
  routines_[std::size_t(kind)] = std::move(routine);
}

const TMeasureRoutine* TMeasureRoutines::Find(TMeasureKind kind) const {
  const TMeasureRoutine& routine = routines_[std::size_t(kind)];
  // Points at the slot itself, so a later Register for this kind changes what it runs.
  return routine ? &routine : nullptr;
}

}  // namespace tyrne
