/*
 * Keeps one table of nested classes, looked up by name and kind. It starts out with names alone,
 * without factories or forms, so each of them counts as kept until a layer registers the class.
 * Registration completes the entry in place or adds a new one, and the finders walk the table from
 * its front.
 */
#include "graph/control/KvGraphClasses.h"

#include <QList>

namespace tyrne {
namespace {

// The names the graph's readers know, in the order they are tried.
const char* const kSeriesNames[] = {"TKvLineSeries",
                                    "TKvPointSeries",
                                    "TKvPointWithErrorSeries",
                                    "TKvBubbles",
                                    "TKvArrows",
                                    "TKvOHLC",
                                    "TKvCandleSticks",
                                    "TKvLinearRegression",
                                    "TKvPolynomial",
                                    "TKvGeneralLinearLeastSquares",
                                    "TKvFittedLine",
                                    "TKvMovingAverage",
                                    "TKvInterpolation",
                                    "TKvDifferential",
                                    "TKvIntegral",
                                    "TKvDiscreteFourier",
                                    "TKvBars"};
const char* const kMarkerNames[] = {"TKvHorizontalMarker", "TKvVerticalMarker", "TKvCrossHair",
                                    "TKvLabelWithArrowMarker"};
const char* const kLegendNames[] = {"TKvLegend"};

// Built on the first call, so a layer may register its classes during static initialization,
// whatever the order of the source files.
QList<TKvNestedClass>& Classes() {
  static QList<TKvNestedClass> classes = [] {
    QList<TKvNestedClass> list;
    for (const char* n : kSeriesNames) list.append({QString::fromLatin1(n), TKvNestedKind::Series, {}, nullptr});
    for (const char* n : kLegendNames) list.append({QString::fromLatin1(n), TKvNestedKind::Legend, {}, nullptr});
    for (const char* n : kMarkerNames) list.append({QString::fromLatin1(n), TKvNestedKind::Marker, {}, nullptr});
    return list;
  }();
  return classes;
}

}  // namespace

// An entry with the same name and kind is overwritten where it stands, which keeps its place in
// the search order and the pointers FindNestedClass gave out. A new name is appended, and that may
// move the entries in memory.
void RegisterNestedClass(const QString& name, TKvNestedKind kind, std::function<TComponent*(TComponent*)> create,
                         const IKvNestedForms* forms) {
  for (TKvNestedClass& c : Classes())
    if (c.kind == kind && c.name == name) {
      c.create = std::move(create);
      c.forms = forms;
      return;
    }
  Classes().append({name, kind, std::move(create), forms});
}

const TKvNestedClass* FindNestedClass(const QString& name, TKvNestedKind kind) {
  for (const TKvNestedClass& c : Classes())
    if (c.kind == kind && c.name == name) return &c;
  return nullptr;
}

// Entries without forms are passed over, and the first forms that own the object win. An object of
// a class that was never registered gives nullptr, and TKvGraphWriting then leaves it out.
const IKvNestedForms* NestedFormsOf(const TComponent& object, TKvNestedKind kind) {
  for (const TKvNestedClass& c : Classes())
    if (c.kind == kind && c.forms && c.forms->Owns(object)) return c.forms;
  return nullptr;
}

}  // namespace tyrne
