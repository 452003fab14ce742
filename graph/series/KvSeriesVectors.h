#pragma once
// What a series does alike with the vectors it holds beside its X and Y data (deltas, open/high/low,
// radii): outlier marks, dataset reloads, the list of stored vectors and the roles a vector plays.
#include <QList>
#include <QPointer>
#include <span>

#include "graph/foundations/KvDoubleVector.h"

namespace tyrne {

using TKvVectorRefs = std::span<const QPointer<TKvCustomDoubleVector>>;

bool HoldsVector(TKvVectorRefs vectors, const TKvCustomDoubleVector* vector);
// Any of them marks the index as an outlier (within its count).
bool MarksOutlier(TKvVectorRefs vectors, int index);
bool AnyMarksOutliers(TKvVectorRefs vectors);
// Vectors bound to a dataset reload their values.
void ReloadDBVectors(TKvVectorRefs vectors);
// Appends the stored vectors that are not listed yet.
void AppendDataVectors(QList<TKvDoubleVector*>& list, TKvVectorRefs vectors);
// Clears every reference to the component; true when there was one.
bool DropVectorRefs(std::span<QPointer<TKvCustomDoubleVector>> vectors, const QObject* component);

}  // namespace tyrne
