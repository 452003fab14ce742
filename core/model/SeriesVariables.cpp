#include "core/model/SeriesVariables.h"

#include <QLatin1StringView>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "base/FloatToStrInterceptor.h"
#include "core/model/Measurement.h"
#include "graph/series/KvLinearRegression.h"

namespace tyrne {
namespace {

using namespace Qt::StringLiterals;

enum class TSeriesVar {
  C, XS, XAV, XMI, XMA, YS, YAV, YMI, YMA, YP, Y, LRR, LRA, LRB, LRC, LRD, LRE, LRF, LRG, LRH, LRI, LRJ, LRK, LRMI, LRMA
};

struct TSeriesSuffix {
  QLatin1StringView text;
  TSeriesVar var;
};

// In replacement order: a longer suffix before its prefix (".YS" before ".Y").
const TSeriesSuffix kSeriesSuffixes[] = {
    {".C"_L1, TSeriesVar::C},           {".XS"_L1, TSeriesVar::XS},         {".XAV"_L1, TSeriesVar::XAV},
    {".XMI"_L1, TSeriesVar::XMI},       {".XMA"_L1, TSeriesVar::XMA},       {".YS"_L1, TSeriesVar::YS},
    {".YAV"_L1, TSeriesVar::YAV},       {".YMI"_L1, TSeriesVar::YMI},       {".YMA"_L1, TSeriesVar::YMA},
    {".YP"_L1, TSeriesVar::YP},         {".Y"_L1, TSeriesVar::Y},           {".LRR"_L1, TSeriesVar::LRR},
    {".LRA"_L1, TSeriesVar::LRA},       {".LRB"_L1, TSeriesVar::LRB},       {".LRC"_L1, TSeriesVar::LRC},
    {".LRD"_L1, TSeriesVar::LRD},       {".LRE"_L1, TSeriesVar::LRE},       {".LRF"_L1, TSeriesVar::LRF},
    {".LRG"_L1, TSeriesVar::LRG},       {".LRH"_L1, TSeriesVar::LRH},       {".LRI"_L1, TSeriesVar::LRI},
    {".LRJ"_L1, TSeriesVar::LRJ},       {".LRK"_L1, TSeriesVar::LRK},       {".LRMI"_L1, TSeriesVar::LRMI},
    {".LRMA"_L1, TSeriesVar::LRMA},
};

// The sum and the number of the values present. A failed point leaves a gap (NaN) in both vectors; in
// the vector's own sum that gap would make every later sum and average missing, and with them every
// later point of a formula that reads them.
struct TPresent {
  double sum = 0;
  int count = 0;
};

TPresent Present(const TKvCustomDoubleVector& v) {
  const double sum = v.Sum();
  if (!std::isnan(sum)) return {sum, v.Count()};
  // As the vector's own: outliers count, but are not summed; kept up with every value added, so that a
  // formula reading them at every point of a long series costs no pass over it.
  return {v.PresentSum(), v.PresentCount()};
}

double Sum(const TKvCustomDoubleVector* v) { return v ? Present(*v).sum : NAN; }

double Average(const TKvCustomDoubleVector* v) {
  const TPresent p = v ? Present(*v) : TPresent{};
  return p.count > 0 ? p.sum / p.count : NAN;
}

// The extreme of the values over the indexes low .. high (clipped to the values, as the vector's own),
// passing over the gaps failed points leave: in the vector's own a gap replaces the result and the value
// after it the gap, so a gap in the range hid the values before it. NaN when the range holds only gaps.
double PresentRangeExtreme(const TKvCustomDoubleVector& v, int low, int high, bool minimum) {
  const int n = v.Count();
  if (n == 0) return minimum ? v.MinimumR(low, high) : v.MaximumR(low, high);
  high = std::min(high, n - 1);
  low = std::min(std::max(low, 0), high);
  double r = NAN;
  for (int i = low; i <= high; ++i) {
    const double x = v.Value(i);
    if (!std::isnan(x) && (std::isnan(r) || (minimum ? x < r : x > r))) r = x;
  }
  return r;
}

// The first index of the window of `range` points before `index`, in 64 bits: a hand-written range near
// INT_MIN must not wrap round to a window over the whole series.
int RangeLow(int index, int range) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(index) - range, INT_MIN, INT_MAX));
}

// A result of the series' regression twin as its last run left it; NaN without a twin.
double RegressionValue(const TKvCustomSeries& series, TSeriesVar var) {
  const TKvLinearRegression* r = RegressionOf(series);
  if (!r) return NAN;
  switch (var) {
    case TSeriesVar::LRA: return r->Offset();
    case TSeriesVar::LRB: return r->Slope();
    case TSeriesVar::LRC: return r->DeltaOffset();
    case TSeriesVar::LRD: return r->DeltaSlope();
    case TSeriesVar::LRE: return r->AverageX();
    case TSeriesVar::LRF: return r->AverageY();
    case TSeriesVar::LRG: return r->VarianceX();
    case TSeriesVar::LRH: return r->VarianceY();
    case TSeriesVar::LRI: return r->Probability();
    case TSeriesVar::LRJ: return r->Correlation();
    case TSeriesVar::LRK: return r->SumOfResiduals();
    default: return NAN;
  }
}

double SeriesValue(const TKvCustomSeries& series, int index, TSeriesVar var) {
  const TKvCustomDoubleVector* x = series.XData();
  const TKvCustomDoubleVector* y = series.YData();
  switch (var) {
    case TSeriesVar::C: return SeriesXCount(series);
    case TSeriesVar::XS: return Sum(x);
    case TSeriesVar::XAV: return Average(x);
    case TSeriesVar::XMI: return x ? x->Minimum() : NAN;
    case TSeriesVar::XMA: return x ? x->Maximum() : NAN;
    case TSeriesVar::YS: return Sum(y);
    case TSeriesVar::YAV: return Average(y);
    case TSeriesVar::YMI: return y ? y->Minimum() : NAN;
    case TSeriesVar::YMA: return y ? y->Maximum() : NAN;
    case TSeriesVar::YP: return index < 2 ? 0.0 : (y ? y->Value(index - 1) : NAN);
    case TSeriesVar::Y: return y ? y->Value(index) : NAN;
    case TSeriesVar::LRR: return series.CoefRange();
    case TSeriesVar::LRA: case TSeriesVar::LRB: case TSeriesVar::LRC: case TSeriesVar::LRD: case TSeriesVar::LRE:
    case TSeriesVar::LRF: case TSeriesVar::LRG: case TSeriesVar::LRH: case TSeriesVar::LRI: case TSeriesVar::LRJ:
    case TSeriesVar::LRK: return RegressionValue(series, var);
    case TSeriesVar::LRMI: return y ? PresentRangeExtreme(*y, RangeLow(index, series.CoefRange()), index, true) : NAN;
    case TSeriesVar::LRMA: return y ? PresentRangeExtreme(*y, RangeLow(index, series.CoefRange()), index, false) : NAN;
  }
  return NAN;
}

// The series numbers that follow a "$S" (either case) in the text, ascending, each once, within 1 ..
// `counter`. Replacing only those gives the same text as trying every number up to the counter: a value
// holds no "$", so no replacement makes another series variable.
std::vector<int> SeriesNumbersIn(const QString& text, int counter) {
  std::vector<int> numbers;
  for (qsizetype i = text.indexOf("$S"_L1, 0, Qt::CaseInsensitive); i >= 0;
       i = text.indexOf("$S"_L1, i + 2, Qt::CaseInsensitive)) {
    qsizetype end = i + 2;
    while (end < text.size() && end - i - 2 < 10 && text[end].isDigit() && text[end].unicode() < 128) ++end;
    bool ok = false;
    const qint64 n = QStringView(text).mid(i + 2, end - i - 2).toLongLong(&ok);
    if (ok && n >= 1 && n <= counter) numbers.push_back(int(n));
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace

int SeriesXCount(const TKvCustomSeries& series) { return series.XData() ? series.XData()->Count() : 0; }

TKvLinearRegression* RegressionOf(const TKvCustomSeries& series) {
  if (series.ComponentCount() == 0) return nullptr;  // most series own nothing: no name to build
  return qobject_cast<TKvLinearRegression*>(series.FindComponent(series.Name() + 'R'));
}

double SeriesVariableValue(const TKvCustomSeries& series, QStringView suffix, int index) {
  for (const TSeriesSuffix& s : kSeriesSuffixes)
    if (suffix == s.text) return SeriesValue(series, index, s.var);
  return NAN;
}

void SubstituteSeriesVariables(const TMeasurement& measurement, int index, QString& text) {
  for (int number : SeriesNumbersIn(text, measurement.SerieIDCounter)) {
    const QString prefix = "$S" + QString::number(number);
    const auto* series = qobject_cast<const TKvCustomSeries*>(measurement.FindSerie(prefix));
    if (!series) continue;
    for (const TSeriesSuffix& s : kSeriesSuffixes) {
      const QString variable = prefix + s.text;
      if (text.contains(variable, Qt::CaseInsensitive))
        text.replace(variable, '(' + FloatToStrDot(SeriesValue(*series, index, s.var)) + ')', Qt::CaseInsensitive);
    }
  }
}

}  // namespace tyrne
