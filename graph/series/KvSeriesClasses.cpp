#include "graph/series/KvSeriesClasses.h"

#include <memory>

#include "graph/control/KvGraphClasses.h"
#include "graph/foundations/KvErrors.h"
#include "graph/series/KvBarSeries.h"
#include "graph/series/KvIntegral.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPolynomial.h"
#include "graph/series/KvPointWithErrorSeries.h"
#include "platform/ClassRegistry.h"

namespace tyrne {
namespace {

// What a graph's forms ask of its series, for every series class.
class TSeriesForms final : public IKvNestedForms {
 public:
  void WriteTo(const TComponent& o, QIODevice& stream) const override { Of(o).WriteTo(stream); }
  void ReadFrom(TComponent& o, QIODevice& stream) const override { Of(o).ReadFrom(stream); }
  void WriteTo(const TComponent& o, QDomNode& parent) const override { Of(o).WriteTo(parent); }
  void ReadFrom(TComponent& o, const QDomElement& element) const override { Of(o).ReadFrom(element); }
  void WriteTo(const TComponent& o, TIniDocument& ini, const QString& section) const override {
    Of(o).WriteTo(ini, section);
  }
  void ReadFrom(TComponent& o, const TIniDocument& ini, const QString& section) const override {
    Of(o).ReadFrom(ini, section);
  }
  void AfterRead(TComponent& o) const override { Of(o).Calculate(); }
  bool Owns(const TComponent& o) const override { return qobject_cast<const TKvCustomSeries*>(&o) != nullptr; }

 private:
  static const TKvCustomSeries& Of(const TComponent& o) { return static_cast<const TKvCustomSeries&>(o); }
  static TKvCustomSeries& Of(TComponent& o) { return static_cast<TKvCustomSeries&>(o); }
};

template <class T>
void Register(const TSeriesForms& forms) {
  RegisterClass<T>();
  RegisterNestedClass(MetaClassName(&T::staticMetaObject), TKvNestedKind::Series,
                      [](TComponent* owner) -> TComponent* { return new T(owner); }, &forms);
}

}  // namespace

void RegisterSeriesClasses() {
  static const bool done = [] {
    static const TSeriesForms forms;
    Register<TKvLineSeries>(forms);
    Register<TKvPointSeries>(forms);
    Register<TKvPointWithErrorSeries>(forms);
    Register<TKvBars>(forms);
    Register<TKvLinearRegression>(forms);
    Register<TKvGeneralLinearLeastSquares>(forms);
    Register<TKvPolynomial>(forms);
    Register<TKvInterpolation>(forms);
    Register<TKvDifferential>(forms);
    Register<TKvIntegral>(forms);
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
