// Tick steps and end rounding of TKvAxis: the range sanitising, the step ladders of every scaling (their
// label extents estimated from character counts, no rendering), and the rounding of single values.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/FormatPattern.h"
#include "base/NumberText.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisCalendar.h"
#include "graph/control/KvAxisParent.h"
#include "graph/foundations/KvMath.h"

namespace tyrne {
namespace {

// Width given to a date range whose two ends coincide, so that the ladder never works on a span of
// zero.
constexpr double kMinuteDays = 1.0 / 1440;
// Ends beyond this are brought back so that the range and its steps stay finite.
constexpr double kLargestEnd = 1e300;
// Decades of candidates a ladder tries at most; far beyond what any axis length needs.
constexpr int kMaxLadderDecades = 40;

// Applied twice in RoundEnds, before the ladder and after the rounding, because rounding outwards
// can carry an end past the first or last date again.
double ClampDate(double t) { return std::clamp(t, kKvFirstDateTime, kKvLastDateTime); }
// Tells the chosen scaling only. Whether the axis really runs logarithmically is hasLogScaling_,
// which also depends on how many decades the range spans.
bool IsLogScaling(TKvAxisScaling s) { return s == TKvAxisScaling::Log || s == TKvAxisScaling::LogEE; }
// Converting a double outside the int range is undefined, so infinities, NaN and anything from 1e9
// up give 0. The cast truncates, which is why callers round first.
int ToInt(double v) { return std::isfinite(v) && std::fabs(v) < 1e9 ? int(v) : 0; }
// Ends that agree to 13 digits: their difference is rounding noise, too narrow for distinct tick values
// and label texts, so they count as one value.
bool WithinNoise(double a, double b) { return std::fabs(b - a) <= 1e-13 * std::max(std::fabs(a), std::fabs(b)); }

// Region of a seconds axis: the unit and its length in seconds.

// ---- seconds ladder tables

struct TRatioDivisors {
  // Label step before scaling: it is multiplied by a power of ten that falls with each decade
  // tried.
  double Ratio;
  // Both divisors apply to the label step. The entry {2.4, 2, 24} at 24 hours gives major ticks
  // every 12 hours and minor ticks every hour.
  int Major;
  int Minor;
};

// Ratio sequence of a ladder kind with the divisors of its major and minor parts.
std::vector<TRatioDivisors> SecondsRatios(int kind, bool firstDecade) {
  // Each list runs from coarse to fine, the order in which SecondsLadder tries it. Only kind 2
  // differs by decade: its ratio 1 is left out of the first one.
  switch (kind) {
    case 1: return {{0.6, 2, 12}, {0.3, 2, 6}, {0.15, 3, 15}};
    case 2:
      if (firstDecade) return {{0.6, 2, 12}, {0.3, 2, 6}, {0.15, 3, 15}};
      return {{1, 2, 10}, {0.5, 2, 10}, {0.3, 2, 6}, {0.15, 3, 15}};
    case 3: return {{2.4, 2, 24}, {1.2, 2, 12}, {0.6, 2, 12}, {0.3, 3, 18}};
    case 4: return {{1, 2, 10}, {0.5, 1, 5}, {0.2, 2, 8}};
    case 5: return {{1, 2, 8}, {0.5, 1, 8}, {0.2, 2, 24}};
    case 6: return {{1, 2, 8}, {0.4, 2, 8}, {0.2, 2, 8}};
    default: return {{1, 2, 10}, {0.5, 1, 5}, {0.2, 2, 10}};
  }
}

// ---- date-time ladder table

enum class TUnit { Ms, S, Min, H, Day, Month, Year };
// Keep carries on the format and the measured label extent of the rows before it, so a row's
// meaning depends on its place in the table.
enum class TFormat { Keep, Ms, Second, MinuteOrDayHour, DayAndHour, Day, LongMonth, ShortMonth, YearNumber };

// Unit and Divisor give the label distance used to test whether the labels fit; the other numbers
// are copied to dt_ when the row wins. In rows below a day, LabelMod is that same distance in
// Minor units: 5 seconds is 5000 with a millisecond Minor.
struct TDtRow {
  TUnit Unit;
  double Divisor;
  TKvDtRegion Major, Minor;
  int Increment, MajorMod, LabelMod;
  TFormat Format;
};

using R = TKvDtRegion;
// Must stay sorted from fine to coarse, since DateTimeLadder takes the first row whose labels fit.
// The two rows of one month differ in format alone, so the long month name gets its chance before
// the short one.
const TDtRow kDtRows[] = {
    {TUnit::Ms, 5, R::MilliSecond, R::MilliSecond, 1, 5, 5, TFormat::Ms},
    {TUnit::Ms, 10, R::MilliSecond, R::MilliSecond, 1, 5, 10, TFormat::Keep},
    {TUnit::Ms, 20, R::MilliSecond, R::MilliSecond, 2, 10, 20, TFormat::Keep},
    {TUnit::Ms, 50, R::MilliSecond, R::MilliSecond, 5, 20, 50, TFormat::Keep},
    {TUnit::Ms, 100, R::MilliSecond, R::MilliSecond, 10, 50, 100, TFormat::Keep},
    {TUnit::Ms, 200, R::MilliSecond, R::MilliSecond, 20, 200, 200, TFormat::Keep},
    {TUnit::Ms, 500, R::MilliSecond, R::MilliSecond, 50, 200, 500, TFormat::Keep},
    {TUnit::S, 1, R::Second, R::MilliSecond, 100, 500, 1000, TFormat::Second},
    {TUnit::S, 2, R::Second, R::MilliSecond, 100, 1000, 2000, TFormat::Keep},
    {TUnit::S, 5, R::Second, R::MilliSecond, 500, 2500, 5000, TFormat::Keep},
    {TUnit::S, 10, R::Second, R::Second, 1, 5, 10, TFormat::Keep},
    {TUnit::S, 20, R::Second, R::Second, 1, 10, 20, TFormat::Keep},
    {TUnit::S, 30, R::Second, R::Second, 2, 10, 30, TFormat::Keep},
    {TUnit::S, 60, R::Minute, R::Second, 5, 30, 60, TFormat::MinuteOrDayHour},
    {TUnit::S, 120, R::Minute, R::Second, 10, 60, 120, TFormat::Keep},
    {TUnit::S, 300, R::Minute, R::Second, 30, 300, 300, TFormat::Keep},
    {TUnit::Min, 10, R::Minute, R::Minute, 1, 5, 10, TFormat::Keep},
    {TUnit::Min, 15, R::Minute, R::Minute, 1, 5, 15, TFormat::Keep},
    {TUnit::Min, 30, R::Minute, R::Minute, 5, 15, 30, TFormat::Keep},
    {TUnit::Min, 60, R::Minute, R::Minute, 5, 15, 60, TFormat::Keep},
    {TUnit::Min, 180, R::Minute, R::Minute, 15, 60, 180, TFormat::Keep},
    {TUnit::H, 6, R::Hour, R::Hour, 1, 3, 6, TFormat::Keep},
    {TUnit::H, 12, R::Hour, R::Hour, 1, 6, 12, TFormat::DayAndHour},
    {TUnit::H, 24, R::Hour, R::Hour, 3, 12, 24, TFormat::Day},
    {TUnit::H, 48, R::Hour, R::Hour, 6, 24, 48, TFormat::Keep},
    {TUnit::Day, 7, R::Day, R::Day, 1, 7, 1, TFormat::Keep},
    {TUnit::Day, 14, R::Day, R::Day, 1, 7, 2, TFormat::Keep},
    {TUnit::Month, 1, R::Month, R::Day, 1, 1, 1, TFormat::LongMonth},
    {TUnit::Month, 1, R::Month, R::Day, 1, 1, 1, TFormat::ShortMonth},
    {TUnit::Month, 3, R::Month, R::Month, 1, 3, 3, TFormat::Keep},
    {TUnit::Month, 6, R::Month, R::Month, 1, 3, 6, TFormat::Keep},
    {TUnit::Month, 12, R::Year, R::Month, 1, 12, 1, TFormat::YearNumber},
    {TUnit::Month, 24, R::Year, R::Month, 3, 12, 2, TFormat::Keep},
    {TUnit::Year, 5, R::Year, R::Year, 1, 5, 5, TFormat::Keep},
    {TUnit::Year, 10, R::Year, R::Year, 1, 5, 10, TFormat::Keep},
    {TUnit::Year, 20, R::Year, R::Year, 2, 10, 20, TFormat::Keep},
    {TUnit::Year, 25, R::Year, R::Year, 5, 25, 25, TFormat::Keep},
    {TUnit::Year, 50, R::Year, R::Year, 5, 25, 50, TFormat::Keep},
    {TUnit::Year, 100, R::Year, R::Year, 10, 50, 100, TFormat::Keep},
    {TUnit::Year, 200, R::Year, R::Year, 25, 100, 200, TFormat::Keep},
    {TUnit::Year, 500, R::Year, R::Year, 50, 250, 500, TFormat::Keep},
    {TUnit::Year, 1000, R::Year, R::Year, 100, 500, 1000, TFormat::Keep},
};
// Used when no row of the table fits. It is never tested itself, so its Unit and Divisor have no
// effect.
const TDtRow kDtLastRow = {TUnit::Year, 1, R::Year, R::Year, 100, 1000, 2000, TFormat::Keep};

// Months and years count with fixed lengths of 30.5 and 365 days. That is close enough here
// because the result only estimates a number of labels; tick positions do not come from it.
double SpanIn(TUnit unit, double days) {
  switch (unit) {
    case TUnit::Ms: return DaysToMilliseconds(days);
    case TUnit::S: return DaysToSeconds(days);
    case TUnit::Min: return DaysToMinutes(days);
    case TUnit::H: return DaysToHours(days);
    case TUnit::Day: return days;
    case TUnit::Month: return days / 30.5;
    case TUnit::Year: return days / 365;
  }
  return days;
}

}  // namespace

// ---- label texts and their estimated extent

double TKvAxis::AxisLength() const { return std::max(1, Horizontal() ? width_ : height_); }

// Relies on displayDigits_, maxExponent_ and extraExponent_, so ExponentsAndDecimals has to run
// first for the same range and label step.
QString TKvAxis::NumberLabelText(double value) const {
  if (extraExponent_)
    return FloatToStrF(value / IntPower10(maxExponent_), TFloatFormat::Fixed, 18, std::clamp(displayDigits_, 0, 18));
  // Without the extra exponent, displayDigits_ counts from the leading digit of the larger end, so
  // the digits before the decimal point are taken off: 3 digits at exponent 2 leave one decimal.
  const int decimals = displayDigits_ > maxExponent_ ? displayDigits_ - maxExponent_ : 0;
  return FloatToStrF(value, TFloatFormat::Fixed, 18, std::min(decimals, 18));
}

// Returns the space along the axis that the rotated text box takes. At font size 10 an unrotated
// "100" counts 3 * 10 * 1.6 = 48 on a horizontal axis, but its height of 25 on a vertical one.
double TKvAxis::LabelExtentEstimate(const QString& text, double value) const {
  TKvScaleLabelEventArgs e{value, text};
  // The handler may replace the text, and the replacement is what gets measured. It therefore runs
  // for trial steps of the ladders too, not just for labels that are drawn.
  if (OnGetScaleLabel) OnGetScaleLabel(e);
  const double w = double(e.Caption.size()) * fontSize_ * 1.6;
  const double h = fontSize_ * 2.5;
  return Horizontal() ? w * cosAngle_ + h * sinAngle_ : w * sinAngle_ + h * cosAngle_;
}

// Exponents and decimals of the number labels for the ends a and b.
void TKvAxis::ExponentsAndDecimals(double a, double b) {
  // Zero has no decimal exponent, so the other end decides alone.
  if (a == 0) maxExponent_ = b == 0 ? 0 : DecimalExponent(b);
  else if (b == 0) maxExponent_ = DecimalExponent(a);
  else maxExponent_ = std::max(DecimalExponent(a), DecimalExponent(b));
  if (scaling_ == TKvAxisScaling::DateTime) return;
  if (scaling_ == TKvAxisScaling::Seconds) {
    // The format follows the larger end and not the span, because labels show the value itself:
    // 3600 to 3660 needs hours although it is one minute wide.
    const double m = std::max(a, b);
    sec_.Format = m / 86400 >= 1  ? TKvSecondsFormatRange::Day
                  : m / 3600 >= 1 ? TKvSecondsFormatRange::Hour
                  : m / 60 >= 1   ? TKvSecondsFormatRange::Minute
                                  : TKvSecondsFormatRange::Second;
  } else {
    // Digits needed to tell neighbouring labels apart. For 0 to 5 with label part 0.2 this is 0 -
    // 0 + 1 + 1 - 1 = 1, hence one decimal.
    displayDigits_ = maxExponent_ - rangeExponent_ - DecimalExponent(labelPart_) + SignificantDigits(labelPart_) - 1;
    // Decided before the extra digits are added, so asking for more digits does not switch the
    // exponent on or off. Large values qualify only if their labels need no decimals.
    extraExponent_ = (DecimalExponent(maxForExtraExponent_) < maxExponent_ && maxExponent_ >= displayDigits_) ||
                     DecimalExponent(minForExtraExponent_) > maxExponent_;
    displayDigits_ = std::max(0, displayDigits_ + extraDigits_);
    // Makes sure the extra digits appear as decimals. For 0 to 500 with label part 1 and one extra
    // digit, the count goes from 1 to 1 + 2 = 3, and the labels read like "500.0".
    if (extraDigits_ > 0 && extraDigits_ + maxExponent_ >= displayDigits_ && !extraExponent_)
      displayDigits_ = extraDigits_ + maxExponent_;
  }
  // From here on the tick part is the smallest of the three. The ladders call this while tickPart_
  // still holds the previous step, so labelPart_ may come back larger than the candidate they set.
  if (tickPart_ < 1e-5) tickPart_ = 0.1;
  majorTickPart_ = std::max(majorTickPart_, tickPart_);
  labelPart_ = std::max(labelPart_, tickPart_);
}

// ---- ladders

bool TKvAxis::EqualEnds(double start, double stop) const {
  // Dates are equal only when identical; for other scalings a difference within rounding noise
  // counts as equal too.
  return start == stop || (scaling_ != TKvAxisScaling::DateTime && WithinNoise(start, stop));
}

// Works on the two ends passed in and leaves start_ and stop_ to the caller, but it does set the
// step parts, exponents and log fields. The order matters: the ends are made valid, then the
// ladder picks steps for them, then the ends are rounded to those steps, and last the exponents
// are taken from the rounded ends.
void TKvAxis::RoundEnds(double& start, double& stop) {
  extraExponent_ = false;
  // Non-finite ends keep the current range; huge ones are brought back.
  if (!std::isfinite(start)) start = std::isfinite(start_) ? start_ : 0;
  if (!std::isfinite(stop)) stop = std::isfinite(stop_) ? stop_ : 10;
  const bool date = scaling_ == TKvAxisScaling::DateTime;
  if (date) {
    start = ClampDate(start);
    stop = ClampDate(stop);
    // Ordered in time: before 1899-12-30 the hours of a day run against the number.
    if (SignedDateTimeDiff(start, stop) < 0) std::swap(start, stop);
  } else {
    start = std::clamp(start, -kLargestEnd, kLargestEnd);
    stop = std::clamp(stop, -kLargestEnd, kLargestEnd);
  }
  // These scalings have no negative values. A range of -5 to -2 becomes 0 to 1.
  if (scaling_ == TKvAxisScaling::Seconds || scaling_ == TKvAxisScaling::Rubrics) {
    if (start < 0) start = 0;
    if (stop < 0) stop = 1;
  }
  // Reversed number ends are replaced by a default range, whereas reversed dates were swapped
  // above.
  if (!date && start > stop) {
    start = IsLogScaling(scaling_) ? 1 : 0;
    stop = IsLogScaling(scaling_) ? 10 : 100;
  }
  if (EqualEnds(start, stop)) {
    if (date) {
      // Near the last date the minute is taken from before it, so the stop stays within the limit.
      if (start + kMinuteDays > kKvLastDateTime) start = kKvLastDateTime - kMinuteDays;
      stop = start + kMinuteDays;
    } else {
      // Widens by the power of ten of the value, moving automatic ends where possible. 50 to 50
      // becomes 40 to 60 with both ends automatic, 40 to 50 with only the start automatic, and 50
      // to 60 with both fixed; at least one end always moves.
      const double f = start == 0 ? 1 : IntPower10(DecimalExponent(start));
      if (startEnd_ == TKvAxisEnd::AutoRange) start -= f;
      if (stopEnd_ == TKvAxisEnd::AutoRange || startEnd_ != TKvAxisEnd::AutoRange) stop += f;
    }
  }

  hasLogScaling_ = false;
  if (IsLogScaling(scaling_)) {
    // A logarithm needs a positive start. The known values range is asked first because it costs
    // nothing; otherwise each value of the related series is looked at, and 0.01 is the last
    // resort.
    if (start <= 0) {
      if (valuesStart_ > 0 && std::isfinite(valuesStart_)) {
        start = valuesStart_;
      } else {
        // Starting from the stop means only positive values below it count. With a stop of zero or
        // less none can, and the start falls through to 0.01.
        double best = stop;
        WalkRelatedSeries([&](TComponent* c) {
          const auto* s = dynamic_cast<const IKvAxisSeries*>(c);
          if (!s) return true;
          const int n = s->AxisValueCount(Horizontal());
          for (int i = 0; i < n; ++i) {
            double v = 0;
            if (s->AxisValue(Horizontal(), i, v) && v > 0 && v < best) best = v;
          }
          return true;
        });
        if (best < stop) start = best;
      }
      if (start <= 0) start = 0.01;
    }
    if (stop <= 0) stop = 1;
    // No positive value below the stop: two decades below it.
    if (start >= stop) start = stop / 100;
    logStart_ = std::log10(start);
    logStop_ = std::log10(stop);
    // A range that spans no more decades than the level is treated as linear from here on, in the
    // ladder and in the rounding. With level 1, 20 to 80 spans 0.6 decades and stays linear.
    hasLogScaling_ = logToNormalLevel_ == 0 || logToNormalLevel_ < logStop_ - logStart_;
  }

  const bool panning = parent_ && parent_->IsGraph() && parent_->Panning();
  // Fixed parts, or panning, keep the steps as they are. The exponent is still renewed because the
  // parts are relative to it.
  if (!autoTickParts_ || panning) {
    if (hasLogScaling_) rangeExponent_ = ToInt(RoundEven(std::log10(stop) - std::log10(start)));
    else if (scaling_ != TKvAxisScaling::DateTime) rangeExponent_ = DecimalExponent(stop - start);
  } else if (hasLogScaling_) {
    LogLadder(start, stop);
  } else {
    switch (scaling_) {
      case TKvAxisScaling::Seconds: SecondsLadder(start, stop); break;
      case TKvAxisScaling::DateTime: DateTimeLadder(start, stop); break;
      case TKvAxisScaling::Rubrics:
        tickPart_ = majorTickPart_ = labelPart_ = 1;
        rangeExponent_ = 0;
        break;
      default: NormalLadder(start, stop); break;
    }
  }

  if (!panning) {
    // The rounding mode can ask for finer steps, or none, once the axis is zoomed.
    const bool zoomed = CanZoomBack();
    int kind = 0;  // 1 major steps, 2 minor steps, 0 none
    switch (endRounding_) {
      case TKvAxisEndRounding::RndToMajorZoomToMinor: kind = zoomed ? 2 : 1; break;
      case TKvAxisEndRounding::RndToMajorZoomToNothing: kind = zoomed ? 0 : 1; break;
      case TKvAxisEndRounding::RndToMajor: kind = 1; break;
      case TKvAxisEndRounding::RndToMinorZoomToNothing: kind = zoomed ? 0 : 2; break;
      case TKvAxisEndRounding::RndToMinor: kind = 2; break;
      case TKvAxisEndRounding::RndNothing: break;
    }
    // The start goes down and the stop goes up, so rounding never cuts values off.
    if (kind != 0) {
      start = RoundEnd(start, false, kind == 1);
      stop = RoundEnd(stop, true, kind == 1);
    }
  }
  if (date) {
    start = ClampDate(start);
    stop = ClampDate(stop);
  }

  if (!hasLogScaling_) {
    // Done again although the ladder did it, since rounding may have added a digit, as from 95 to
    // 100.
    ExponentsAndDecimals(start, stop);
    return;
  }
  // The rounded ends can span more decades than the ones the ladder saw, so the exponent and both
  // logarithms are taken anew.
  rangeExponent_ = ToInt(RoundEven(std::log10(stop) - std::log10(start)));
  labelPart_ = std::max(labelPart_, tickPart_);
  logStart_ = std::log10(start);
  logStop_ = std::log10(stop);
  if (tickPart_ < 0.1) tickPart_ = 0.1;
  if (majorTickPart_ < 1) majorTickPart_ = 1;
  labelPart_ = std::max(labelPart_, tickPart_);
}

// Goes from coarse to fine and takes the first step whose estimated labels fill the axis. For a
// span of 500, e is 5; candidate 1 gives m = 5, so 6 labels and 5 gaps. With labels of 48 and
// factor 1 that is 288 + 350 = 638, enough for an axis of 400.
void TKvAxis::NormalLadder(double a, double b) {
  const double length = AxisLength();
  rangeExponent_ = DecimalExponent(b - a);
  const double e = DivPower10(rangeExponent_, b - a);
  double f = 10;
  for (int decade = 0; decade < kMaxLadderDecades; ++decade, f /= 10) {
    for (int i = 0; i < 3; ++i) {
      const double c = LabelParts[i] * f;
      labelPart_ = c;
      // Needs labelPart_ set to the candidate, because the number of decimals, and so the label
      // width, depends on it.
      ExponentsAndDecimals(a, b);
      const double x = std::max(LabelExtentEstimate(NumberLabelText(a), a), LabelExtentEstimate(NumberLabelText(b), b));
      const double m = std::trunc(e / c + 0.5);
      const double needed = (m + 1) * x + m * 70 * labelDistanceFactor_;
      if (needed >= length || decade == kMaxLadderDecades - 1) {
        // Set again because ExponentsAndDecimals may have raised it to the old tick part.
        labelPart_ = c;
        majorTickPart_ = MajorParts[i] * f;
        tickPart_ = MinorParts[i] * f;
        return;
      }
    }
  }
}

// Steps are counted in decades here, and the search runs from fine to coarse, one decade at a
// time.
void TKvAxis::LogLadder(double a, double b) {
  const double length = AxisLength();
  const double decades = RoundEven(std::log10(b) - std::log10(a));
  rangeExponent_ = ToInt(decades);
  labelPart_ = 1;
  // The labels drawn near the ends are decades: an end the mouse or the data left between them ("2.51188643150958")
  // would be measured many times wider than any label, and the steps and the rounding to them chosen too coarse.
  auto text = [this](double v) {
    const int decade = ToInt(RoundEven(std::log10(v)));
    return scaling_ == TKvAxisScaling::Log ? FloatToStr(IntPower10(decade))
                                           : QStringLiteral("10") + QString::number(decade);
  };
  const double x = 0.51 * std::max(LabelExtentEstimate(text(a), a), LabelExtentEstimate(text(b), b));
  for (;;) {
    // Number of gaps between labels: 6 decades with a label every 4 give trunc(1.5 + 0.5) = 2. It
    // reaches 0 as the step grows, which ends the loop however short the axis is.
    const double h = std::trunc(rangeExponent_ / labelPart_ + 0.5);
    const double needed = (h + 1) * x + h * 30 * labelDistanceFactor_;
    // With one label left a wider step gains nothing.
    if (needed <= length || h <= 0) break;
    labelPart_ += 1;
  }
  if (labelPart_ < 3) {
    majorTickPart_ = 1;
    tickPart_ = 0.1;
  } else {
    // A multiple of three lets the minor part be a whole number of decades: 4 becomes 3 with ticks
    // every decade, 5 becomes 6 with ticks every second one.
    labelPart_ = 3 * RoundEven(labelPart_ / 3);
    majorTickPart_ = labelPart_;
    tickPart_ = majorTickPart_ / 3;
  }
  if (tickPart_ < 0.1) tickPart_ = 0.1;
}

// The span picks the unit and the ratio list, then the ladder runs coarse to fine. 7200 seconds
// count as 120 minutes with kind 2, exponent 2 and v = 1.2; ratio 0.3 at p = 1 then means labels
// every 30 minutes, major ticks every 15 and minor ticks every 5.
void TKvAxis::SecondsLadder(double a, double b) {
  const double length = AxisLength();
  const double r = b - a;
  rangeExponent_ = DecimalExponent(r);
  const double days = r / 86400, hours = r / 3600, minutes = r / 60;
  int kind = 0;
  double base = r;
  if (days > 20) sec_.Rgn = TKvDtRegion::Day, base = days, kind = 0;
  else if (days > 7) sec_.Rgn = TKvDtRegion::Day, base = days, kind = 6;
  else if (days > 3) sec_.Rgn = TKvDtRegion::Day, base = days, kind = 5;
  else if (hours > 10) sec_.Rgn = TKvDtRegion::Hour, base = hours, kind = 3;
  else if (hours > 3) sec_.Rgn = TKvDtRegion::Hour, base = hours, kind = 4;
  else if (minutes > 50) sec_.Rgn = TKvDtRegion::Minute, base = minutes, kind = 2;
  else if (minutes > 3) sec_.Rgn = TKvDtRegion::Minute, base = minutes, kind = 0;
  else if (r >= 60) sec_.Rgn = TKvDtRegion::Second, kind = 1;
  else sec_.Rgn = TKvDtRegion::Second, kind = 0;
  // RoundEnd scales its steps by this exponent in the same unit, so the two must be set together.
  sec_.Exponent = sec_.Rgn == TKvDtRegion::Second ? rangeExponent_ : DecimalExponent(base);
  // Chooses sec_.Format, which the two label texts below are built with.
  ExponentsAndDecimals(a, b);
  const double x = 1.4 * std::max(LabelExtentEstimate(SecondsToText(sec_.Format, a), a),
                                  LabelExtentEstimate(SecondsToText(sec_.Format, b), b));
  const double v = DivPower10(sec_.Exponent, base);
  double p = 10;
  TRatioDivisors kept = SecondsRatios(kind, true).front();
  for (int decade = 0; decade < kMaxLadderDecades; ++decade, p /= 10) {
    bool stop = false;
    for (const TRatioDivisors& rd : SecondsRatios(kind, decade == 0)) {
      kept = rd;
      const double c = rd.Ratio * p;
      labelPart_ = c;
      const double j = std::trunc(v / c + 0.5);
      // The first step that no longer leaves room ends the search and is the one used. Written as
      // a negation so that a NaN stops it as well.
      if (!(length > j * x + (j - 1) * 70 * labelDistanceFactor_)) {
        stop = true;
        break;
      }
    }
    if (stop) break;
  }
  majorTickPart_ = labelPart_ / kept.Major;
  tickPart_ = labelPart_ / kept.Minor;
}

// Runs from fine to coarse and takes the first row that leaves room. For one day on 400 pixels
// with factor 1, labels every 6 hours need 4 gaps of 120 and fail; every 12 hours the gaps take
// 240, and the row fits if the texts do.
void TKvAxis::DateTimeLadder(double a, double b) {
  const double length = AxisLength();
  const double span = SignedDateTimeDiff(a, b);
  auto extentOf = [&](const QString& format) {
    return LabelExtentEstimate(DateTimeToStringMs(format, b), b);
  };
  double x = extentOf(dt_.Format);
  const TDtRow* kept = &kDtLastRow;
  QString format = dt_.Format;
  for (const TDtRow& row : kDtRows) {
    switch (row.Format) {
      case TFormat::Keep: break;
      case TFormat::Ms: format = MilliSecondFormat; break;
      case TFormat::Second: format = SecondFormat; break;
      case TFormat::MinuteOrDayHour: format = span <= 1 ? MinuteFormat : DayAndHourFormat; break;
      case TFormat::DayAndHour: format = DayAndHourFormat; break;
      case TFormat::Day: format = DayFormat; break;
      case TFormat::LongMonth: format = LongMonthFormat; break;
      case TFormat::ShortMonth: format = ShortMonthFormat; break;
      case TFormat::YearNumber: break;
    }
    // Measured on a fixed long text, so the choice does not change with the month the range ends
    // in.
    if (row.Format == TFormat::LongMonth) x = 1.5 * LabelExtentEstimate(QStringLiteral("February 9999"), b);
    else if (row.Format == TFormat::YearNumber) {
      int y = 0, m, d, h, mi, s, ms;
      DecodeDateTime(b, y, m, d, h, mi, s, ms);
      x = LabelExtentEstimate(QString::number(y), b);
    } else if (row.Format != TFormat::Keep) x = extentOf(format);
    const double n = SpanIn(row.Unit, span) / row.Divisor;
    const double j = std::trunc(n + 0.5);
    // A thousand or more labels are refused whatever their width, and so is a NaN.
    const bool dense = !(n < 1000) || length < (j + 1) * x * 0.48 + j * 120 * labelDistanceFactor_;
    if (!dense) {
      kept = &row;
      break;
    }
  }
  // RoundEnd hands dt_ to the date rounding, so these fields must be in place before the ends are
  // rounded.
  dt_.MajorRgn = kept->Major;
  dt_.MinorRgn = kept->Minor;
  dt_.Increment = kept->Increment;
  dt_.MajorMod = kept->MajorMod;
  dt_.LabelMod = kept->LabelMod;
  dt_.Format = format;
}

// ---- rounding of one value

double TKvAxis::RoundEnd(double value, bool up, bool major) const {
  // The part is relative to a power of ten, not an absolute distance: 0.5 at exponent 2 is a step
  // of 50, and 480 rounds up to 500.
  const double p = major ? majorTickPart_ : tickPart_;
  if (hasLogScaling_) {
    const TKvLogTicks ticks{majorTickPart_, p};
    return up ? NiceRoundUp(value, ticks) : NiceRoundDown(value, ticks);
  }
  switch (scaling_) {
    case TKvAxisScaling::Seconds: {
      const double unit = RegionSeconds(sec_.Rgn);
      // A region without a length in seconds gives 0 instead of a division by zero.
      if (unit == 0) return 0;
      const double v = value / unit;
      // Rounded in the unit of the region and converted back. With minutes, exponent 2 and part
      // 0.15, the step is 15 minutes, so 7000 seconds round up to 7200.
      return (up ? CeilToStep(sec_.Exponent, v, TKvStep{p}) : FloorToStep(sec_.Exponent, v, TKvStep{p})) * unit;
    }
    case TKvAxisScaling::DateTime: return RoundDateTime(value, up, major, dt_);
    // Also serves rubrics, whose part 1 and exponent 0 give whole numbers, and log scalings whose
    // range was too narrow for a log axis.
    default:
      return up ? CeilToStep(rangeExponent_, value, TKvStep{p}) : FloorToStep(rangeExponent_, value, TKvStep{p});
  }
}

}  // namespace tyrne
