/*
 * Walks over a span of QPointers to vectors to test membership, find outlier marks, reload dataset
 * values, list stored vectors or clear references. Empty entries are passed over and no state is
 * kept between calls; only DropVectorRefs changes the entries themselves.
 */
#include "graph/series/KvSeriesVectors.h"

namespace tyrne {

bool HoldsVector(TKvVectorRefs vectors, const TKvCustomDoubleVector* vector) {
  // An unset role is a null entry, so a null argument would otherwise count as held.
  if (!vector) return false;
  for (const QPointer<TKvCustomDoubleVector>& v : vectors)
    if (v.data() == vector) return true;
  return false;
}

bool MarksOutlier(TKvVectorRefs vectors, int index) {
  for (const QPointer<TKvCustomDoubleVector>& v : vectors)
    if (v && v->Count() > index && v->AnyOutliers() && v->IsOutlier(index)) return true;
  return false;
}

bool AnyMarksOutliers(TKvVectorRefs vectors) {
  for (const QPointer<TKvCustomDoubleVector>& v : vectors)
    if (v && v->AnyOutliers()) return true;
  return false;
}

void ReloadDBVectors(TKvVectorRefs vectors) {
  for (const QPointer<TKvCustomDoubleVector>& v : vectors)
    if (auto* d = qobject_cast<TKvDoubleVector*>(v.data()); d && d->DBData()) d->UpdateDB();
}

void AppendDataVectors(QList<TKvDoubleVector*>& list, TKvVectorRefs vectors) {
  for (const QPointer<TKvCustomDoubleVector>& v : vectors)
    if (auto* d = qobject_cast<TKvDoubleVector*>(v.data()); d && !list.contains(d)) list.append(d);
}

bool DropVectorRefs(std::span<QPointer<TKvCustomDoubleVector>> vectors, const QObject* component) {
  bool dropped = false;
  for (QPointer<TKvCustomDoubleVector>& v : vectors)
    // Compared as plain objects: a vector being freed has left its own class already.
    if (component && !v.isNull() && reinterpret_cast<const QPointer<QObject>&>(v).data() == component) {
      v = nullptr;  // the vector is going: never touched again
      // The walk goes on after a match, because one vector can fill several entries.
      dropped = true;
    }
  return dropped;
}

}  // namespace tyrne
