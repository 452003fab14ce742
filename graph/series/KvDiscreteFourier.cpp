/*
 * Shows a spectrum as a curve with a second, hidden curve for the phase. RunCalculation hands the
 * data to the shared calculation object and takes the axis ranges from its amplitudes;
 * CalculatePoints then turns the same bins into points, which FindPoint searches. The phase child
 * computes nothing of the transform itself: it reads the calculation's phase vector, so it has to
 * be calculated after the parent.
 */
#include "graph/series/KvDiscreteFourier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graph/control/KvAxis.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"

namespace tyrne {
namespace {

constexpr TKvColor kGreen = 0xFF008000;

}  // namespace

TKvChildSeries::TKvChildSeries(TComponent* owner) : TKvLineSeries(owner) { SetDoPointSettingsStorage(true); }

void TKvChildSeries::SetXAxis(TKvAxis* value) { TakeAxes(value, YAxis()); }

template <class F>
void TKvChildSeries::KeepingData(F read) {
  // The base reader may replace both vectors, so the current ones are remembered first and set
  // again afterwards. The series' own Indexer is remembered as null, not as a data vector.
  TKvCustomDoubleVector* x = XData() == Indexer() ? nullptr : XData();
  TKvCustomDoubleVector* y = YData() == Indexer() ? nullptr : YData();
  read();
  SetXData(x);
  SetYData(y);
}

void TKvChildSeries::ReadFrom(QIODevice& stream) {
  KeepingData([&] { TKvLineSeries::ReadFrom(stream); });
}

void TKvChildSeries::ReadFrom(const QDomElement& element) {
  KeepingData([&] { TKvLineSeries::ReadFrom(element); });
}

void TKvChildSeries::ReadFrom(const TIniDocument& ini, const QString& section) {
  KeepingData([&] { TKvLineSeries::ReadFrom(ini, section); });
}

TKvDiscreteFourier::TKvDiscreteFourier(TComponent* owner)
    : TKvFunctionSeries(owner, std::make_unique<TKvDiscreteFourierCalculation>()),
      calc_(static_cast<TKvDiscreteFourierCalculation*>(&Calculation())),
      phase_(new TKvChildSeries(this)) {
  minCount_ = 2;
  SetDoPointSettingsStorage(true);
  SetClipYValues(false);
  phase_->SetName(QStringLiteral("Phase"));
  phase_->SetYData(calc_->PhaseVector());
  // Delta is read at each call and not copied, so the phase follows the frequency step of the
  // latest run. With Delta 0.5, index 3 lies at 1.5.
  phase_->SetXValueTransformation(
      [calc = calc_](QObject*, const TKvTransformEventArgs& e) { return e.Index * calc->Delta; });
  phase_->SetVisible(false);
  phase_->Line()->SetColor(kGreen);
  InitDefaultCaption();
}

TKvDiscreteFourier::~TKvDiscreteFourier() = default;

void TKvDiscreteFourier::SetXAxis(TKvAxis* value) {
  TKvFunctionSeries::SetXAxis(value);
  phase_->SetXAxis(value);
}

void TKvDiscreteFourier::SetYAxis(TKvAxis* value) {
  TKvFunctionSeries::SetYAxis(value);
  if (value && !phase_->YAxis()) phase_->SetYAxis(value);
}

double TKvDiscreteFourier::GetY(double atX) {
  if (points_.RecalculatePoints) return 0;
  const TKvDoubleVector& a = calc_->Amplitude();
  const int last = a.Count() - 1;
  if (last < 0 || !(calc_->Delta > 0)) return NAN;
  // The bin below AtX, clamped before it becomes an integer.
  const double at = std::clamp(std::floor(atX / calc_->Delta), 0.0, double(last));
  // A NaN passes through floor and clamp unchanged, and converting it to int would be undefined.
  if (std::isnan(at)) return NAN;
  const int k = int(at), k1 = std::min(k + 1, last);
  if (k == k1) return a.Value(k);
  // With Delta 0.5 and atX 1.2, k is 2; amplitudes 4 and 6 in bins 2 and 3 give 4 + 0.2 * 2 / 0.5
  // = 4.8. A negative atX continues the line of the first two bins, while one beyond the last bin
  // gets that bin's amplitude.
  return a.Value(k) + (atX - k * calc_->Delta) * (a.Value(k1) - a.Value(k)) / calc_->Delta;
}

QString TKvDiscreteFourier::GetFormula() const {
  return QStringLiteral("Y\\-k\\- = \u03A3y\\-n\\- e\\+(-2\u03C0i/n kn)");
}

int TKvDiscreteFourier::FindPoint(int x, int y, float delta) {
  if (points_.RecalculatePoints) return -1;
  return tyrne::FindPoint(points_, x, y, delta);
}

int TKvDiscreteFourier::FindPoint(int x, int y) {
  return FindPoint(x, y, PointSymbol()->Visible() ? PointSymbol()->Size() : 1.f);
}

void TKvDiscreteFourier::RunCalculation() {
  if (count_ < 2) return;
  SetLimits();
  HandOver();
  calc_->Calculate();
  const TKvDoubleVector& a = calc_->Amplitude();
  xStart_ = 0;
  xStop_ = std::max(0, a.Count() - 1) * calc_->Delta;
  // Starting from the reversed extremes lets the first amplitude replace both limits.
  yStart_ = DBL_MAX;
  yStop_ = -DBL_MAX;
  for (int i = 0; i < a.Count(); ++i) {
    yStart_ = std::min(yStart_, a.Value(i));
    yStop_ = std::max(yStop_, a.Value(i));
  }
  if (OnCalculated) OnCalculated(this);
  // The phase may still lack a Y axis here, and it needs one before it is calculated below.
  if (!phase_->YAxis() && YAxis()) phase_->SetYAxis(YAxis());
  if (phase_->Visible()) phase_->Calculate();
}

void TKvDiscreteFourier::CalculatePoints() {
  if (!StartCurvePoints()) return;
  const TKvDoubleVector& a = calc_->Amplitude();
  if (count_ > 1 && !CalculationFailed())
    for (int i = 0; i < a.Count(); ++i) {
      AppendCurvePoint(i * calc_->Delta, a.Value(i));
      // Stores the bin number as the point's index, which is what FindPoint is to report.
      if (!points_.PointIndex.empty()) points_.PointIndex.back() = i;
    }
  FinishCurvePoints();
}

}  // namespace tyrne
