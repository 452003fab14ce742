// An error-bar series, a regression, a polynomial fit, an integral, a bar series, OHLC bars, candlesticks,
// arrows and bubbles reading arbitrary input in one form, among named axes and vectors: none crashes; a
// refused record leaves the series as it was; an accepted one calculates, then writes and reads back the
// same.
#include <cstdint>
#include <cstdlib>

#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/series/KvArrows.h"
#include "graph/series/KvBarSeries.h"
#include "graph/series/KvBubbles.h"
#include "graph/series/KvDiscreteFourier.h"
#include "graph/series/KvFittedLine.h"
#include "graph/series/KvIntegral.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvMovingAverage.h"
#include "graph/series/KvOHLC.h"
#include "graph/series/KvPolynomial.h"
#include "graph/series/KvPointWithErrorSeries.h"
#include "tests/fuzz/FormHarness.h"

namespace {

// Every setting of a series, as its INI text (the fullest form). Its own path and the series references
// are left out: the copy is another series, for which a reference to itself reads as none.
QString Settings(const tyrne::TKvCustomSeries& s) {
  tyrne::TIniDocument ini;
  s.WriteTo(ini, QStringLiteral("S"));
  for (const char* key : {"Name", "MergeLegendItemWith", "DrawBandTo"}) ini.DeleteKey(QStringLiteral("S"), QLatin1String(key));
  return ini.ToText();
}

// The form "F1" with the axes "XA", "YA", the vectors "VX", "VY", "VW" (three points each) and two series.
template <class T>
struct TWorld {
  tyrne::TComponent form;
  T* series;
  T* other;
  TWorld() {
    form.SetName(QStringLiteral("F1"));
    tyrne::RegisterTopLevelComponent(&form);
    for (const char* name : {"XA", "YA"}) (new tyrne::TKvAxis(&form))->SetName(QLatin1String(name));
    for (const char* name : {"VX", "VY", "VW"}) {
      auto* v = new tyrne::TKvDoubleVector(&form);
      v->SetName(QLatin1String(name));
      for (double d : {1.0, 2.0, 4.0}) v->Add(d);
    }
    series = new T(&form);
    series->SetName(QStringLiteral("S1"));
    other = new T(&form);
    other->SetName(QStringLiteral("S2"));
  }
  ~TWorld() { tyrne::UnregisterTopLevelComponent(&form); }
};

template <class T>
void Run(const QByteArray& input) {
  TWorld<T> world;
  const QString before = Settings(*world.series);
  try {
    tyrne::fuzz::ReadForm(*world.series, input);
  } catch (const tyrne::EKvError&) {
    if (Settings(*world.series) != before) std::abort();
    return;
  }
  try {
    world.series->Calculate();
  } catch (const tyrne::EKvError&) {  // a calculation may fail on the data it was given
  }
  tyrne::fuzz::ReadForm(*world.other, tyrne::fuzz::WriteForm(*world.series));
  if (Settings(*world.series) != Settings(*world.other)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  Run<tyrne::TKvPointWithErrorSeries>(input);
  Run<tyrne::TKvLinearRegression>(input);
  Run<tyrne::TKvPolynomial>(input);
  Run<tyrne::TKvIntegral>(input);
  Run<tyrne::TKvFittedLine>(input);
  Run<tyrne::TKvMovingAverage>(input);
  Run<tyrne::TKvDiscreteFourier>(input);
  Run<tyrne::TKvBars>(input);
  Run<tyrne::TKvOHLC>(input);
  Run<tyrne::TKvCandleSticks>(input);
  Run<tyrne::TKvArrows>(input);
  Run<tyrne::TKvBubbles>(input);
  return 0;
}
