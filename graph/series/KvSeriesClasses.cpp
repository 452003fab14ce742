#include "graph/series/KvSeriesClasses.h"

#include <memory>

#include "graph/foundations/KvErrors.h"
#include "graph/series/KvPointWithErrorSeries.h"
#include "platform/ClassRegistry.h"

namespace tyrne {

void RegisterSeriesClasses() {
  static const bool done = [] {
    RegisterClass<TKvLineSeries>();
    RegisterClass<TKvPointSeries>();
    RegisterClass<TKvPointWithErrorSeries>();
    return true;
  }();
  (void)done;
}

TKvCustomSeries* CreateSeries(const QString& className, TComponent* owner) {
  RegisterSeriesClasses();
  const QMetaObject* meta = FindComponentMeta(className);
  if (!meta || !InheritsMeta(meta, &TKvCustomSeries::staticMetaObject))
    throw EStreamError(QStringLiteral("Class \"%1\" is no series class").arg(className));
  std::unique_ptr<TComponent> made(FindComponentClass(className)(owner));
  auto* series = qobject_cast<TKvCustomSeries*>(made.get());
  if (!series) throw EStreamError(QStringLiteral("Class \"%1\" is no series class").arg(className));
  made.release();
  return series;
}

}  // namespace tyrne
