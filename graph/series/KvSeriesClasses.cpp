#include "graph/series/KvSeriesClasses.h"

#include <memory>

#include "base/Logging.h"
#include "graph/control/KvGraphClasses.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/series/KvArrows.h"
#include "graph/series/KvBarSeries.h"
#include "graph/series/KvBubbles.h"
#include "graph/series/KvDiscreteFourier.h"
#include "graph/series/KvFittedLine.h"
#include "graph/series/KvIntegral.h"
#include "graph/series/KvLegend.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvMarkerClasses.h"
#include "graph/series/KvMovingAverage.h"
#include "graph/series/KvOHLC.h"
#include "graph/series/KvPolynomial.h"
#include "graph/series/KvPointWithErrorSeries.h"
#include "platform/ClassRegistry.h"

namespace tyrne {
namespace {

// What a graph's forms ask of its series, for every series class: a series calculates after a read. A
// calculation that fails (a regression over a log axis through a value that is not positive) leaves the
// series without its curve, as it does when the graph calculates later; the record was read, and the
// graph's text reads on.
class TSeriesForms final : public TKvNestedFormsOf<TKvCustomSeries> {
 public:
  void AfterRead(TComponent& o) const override {
    try {
      Of(o).Calculate();
    } catch (const std::exception& e) {
      CommonLog(QStringLiteral("Series \"%1\": the calculation after reading failed: %2")
                    .arg(ComponentFullName(&o), QString::fromUtf8(e.what())));
    }
  }
};

template <class T>
void RegisterSeriesClass(const TSeriesForms& forms) {
  RegisterClass<T>();
  RegisterNestedClass(MetaClassName(&T::staticMetaObject), TKvNestedKind::Series,
                      [](TComponent* owner) -> TComponent* { return new T(owner); }, &forms);
}

}  // namespace

void RegisterSeriesClasses() {
  static const bool done = [] {
    static const TSeriesForms forms;
    RegisterSeriesClass<TKvLineSeries>(forms);
    RegisterSeriesClass<TKvPointSeries>(forms);
    RegisterSeriesClass<TKvPointWithErrorSeries>(forms);
    RegisterSeriesClass<TKvBars>(forms);
    RegisterSeriesClass<TKvOHLC>(forms);
    RegisterSeriesClass<TKvCandleSticks>(forms);
    RegisterSeriesClass<TKvArrows>(forms);
    RegisterSeriesClass<TKvBubbles>(forms);
    RegisterSeriesClass<TKvLinearRegression>(forms);
    RegisterSeriesClass<TKvGeneralLinearLeastSquares>(forms);
    RegisterSeriesClass<TKvPolynomial>(forms);
    RegisterSeriesClass<TKvInterpolation>(forms);
    RegisterSeriesClass<TKvDifferential>(forms);
    RegisterSeriesClass<TKvIntegral>(forms);
    RegisterSeriesClass<TKvFittedLine>(forms);
    RegisterSeriesClass<TKvMovingAverage>(forms);
    RegisterSeriesClass<TKvDiscreteFourier>(forms);
    // A sub-component: its record is read into the one its parent made, found by path; never created alone.
    RegisterClass<TKvChildSeries>();
    RegisterNestedClass(MetaClassName(&TKvChildSeries::staticMetaObject), TKvNestedKind::Series,
                        [](TComponent*) -> TComponent* { return nullptr; }, &forms);
    RegisterLegendClass();
    RegisterMarkerClasses();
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
