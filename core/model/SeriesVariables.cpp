#include "core/model/SeriesVariables.h"

#include <QLatin1StringView>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/FloatToStrInterceptor.h"
#include "core/model/Measurement.h"
#include "graph/series/KvCustomSeries.h"

namespace tyrne {
namespace {

using L = QLatin1StringView;

int XCount(const TKvCustomSeries& series) { return series.XData() ? series.XData()->Count() : 0; }

enum class TSeriesVar {
  C, XS, XAV, XMI, XMA, YS, YAV, YMI, YMA, YP, Y, LRR, Regression, LRMI, LRMA
};

struct TSeriesSuffix {
  L text;
  TSeriesVar var;
};

// In replacement order: a longer suffix before its prefix (".YS" before ".Y").
const TSeriesSuffix kSeriesSuffixes[] = {
    {L(".C"), TSeriesVar::C},           {L(".XS"), TSeriesVar::XS},         {L(".XAV"), TSeriesVar::XAV},
    {L(".XMI"), TSeriesVar::XMI},       {L(".XMA"), TSeriesVar::XMA},       {L(".YS"), TSeriesVar::YS},
    {L(".YAV"), TSeriesVar::YAV},       {L(".YMI"), TSeriesVar::YMI},       {L(".YMA"), TSeriesVar::YMA},
    {L(".YP"), TSeriesVar::YP},         {L(".Y"), TSeriesVar::Y},           {L(".LRR"), TSeriesVar::LRR},
    {L(".LRA"), TSeriesVar::Regression}, {L(".LRB"), TSeriesVar::Regression}, {L(".LRC"), TSeriesVar::Regression},
    {L(".LRD"), TSeriesVar::Regression}, {L(".LRE"), TSeriesVar::Regression}, {L(".LRF"), TSeriesVar::Regression},
    {L(".LRG"), TSeriesVar::Regression}, {L(".LRH"), TSeriesVar::Regression}, {L(".LRI"), TSeriesVar::Regression},
    {L(".LRJ"), TSeriesVar::Regression}, {L(".LRK"), TSeriesVar::Regression}, {L(".LRMI"), TSeriesVar::LRMI},
    {L(".LRMA"), TSeriesVar::LRMA},
};

double Average(const TKvCustomDoubleVector* v) {
  return v && v->Count() > 0 ? v->Sum() / v->Count() : NAN;
}

double SeriesValue(const TKvCustomSeries& series, int index, TSeriesVar var) {
  const TKvCustomDoubleVector* x = series.XData();
  const TKvCustomDoubleVector* y = series.YData();
  switch (var) {
    case TSeriesVar::C: return XCount(series);
    case TSeriesVar::XS: return x ? x->Sum() : NAN;
    case TSeriesVar::XAV: return Average(x);
    case TSeriesVar::XMI: return x ? x->Minimum() : NAN;
    case TSeriesVar::XMA: return x ? x->Maximum() : NAN;
    case TSeriesVar::YS: return y ? y->Sum() : NAN;
    case TSeriesVar::YAV: return Average(y);
    case TSeriesVar::YMI: return y ? y->Minimum() : NAN;
    case TSeriesVar::YMA: return y ? y->Maximum() : NAN;
    case TSeriesVar::YP: return index < 2 ? 0.0 : (y ? y->Value(index - 1) : NAN);
    case TSeriesVar::Y: return y ? y->Value(index) : NAN;
    case TSeriesVar::LRR: return series.CoefRange();
    // No regression companion series exists yet: its values are missing.
    case TSeriesVar::Regression: return NAN;
    case TSeriesVar::LRMI: return y ? y->MinimumR(index - series.CoefRange(), index) : NAN;
    case TSeriesVar::LRMA: return y ? y->MaximumR(index - series.CoefRange(), index) : NAN;
  }
  return NAN;
}

// The series numbers that follow a "$S" (either case) in the text, ascending, each once, within 1 ..
// `counter`. Replacing only those gives the same text as trying every number up to the counter: a value
// holds no "$", so no replacement makes another series variable.
std::vector<int> SeriesNumbersIn(const QString& text, int counter) {
  std::vector<int> numbers;
  for (qsizetype i = text.indexOf(L("$S"), 0, Qt::CaseInsensitive); i >= 0;
       i = text.indexOf(L("$S"), i + 2, Qt::CaseInsensitive)) {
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
