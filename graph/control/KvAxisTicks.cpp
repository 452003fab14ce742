// Ticks, labels and caption of TKvAxis: one generator per scaling turns the range and steps into tick
// pixels with major and grid flags and positioned labels; then the caption is placed.
#include <algorithm>
#include <cmath>

#include "base/NumberText.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisCalendar.h"
#include "graph/control/KvAxisParent.h"
#include "graph/control/KvLabelMeasurer.h"
#include "graph/control/KvStringList.h"
#include "graph/foundations/KvMath.h"
#include "graph/foundations/KvPlaceholders.h"

namespace tyrne {
namespace {

// The comparison is strict, so a tolerance of zero or a NaN operand matches nothing.
bool Near(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }
// Anchor positions 0 .. 8 are the content alignments in their order.
TKvContentAlignment Anchor(int position) { return TKvContentAlignment(position); }


}  // namespace

// A length of 400 gives 802, anything below 1 gives 4. The clamp at 100000 keeps the int
// conversion in range and limits the loops of all generators to 200002 ticks.
int TKvAxis::MaxTickCount(float axLength) {
  // Two ticks per pixel are more than any axis can show.
  const double len = axLength >= 1 ? std::min(double(axLength), 100000.0) : 1.0;  // NaN gives 1
  return int(len) * 2 + 2;
}

// The four lists run in parallel: index i holds the pixel, axis value, major flag and grid flag of
// the same tick. They are cleared together in CalculateTicks and must grow together here.
void TKvAxis::AddTick(double value, bool major, bool grid) {
  ticks_.Add(NumberToWorld(value));
  tickValues_.push_back(value);
  majorTicks_.Add(major);
  majorGrid_.Add(grid);
}

// True when the ends may lie between two steps. The generators then search for the first tick
// inside the range instead of starting at start_.
bool TKvAxis::EndsNotRounded() const {
  if (parent_ && parent_->IsGraph() && parent_->Panning()) return true;
  // A converting slave shows the master's ends converted, off its own step grid.
  if (isSlave_ && master_ && (slaveOffset_ != 0 || slaveSlope_ != 1)) return true;
  switch (endRounding_) {
    case TKvAxisEndRounding::RndNothing: return true;
    case TKvAxisEndRounding::RndToMajorZoomToNothing:
    // These two modes round the original range but not a zoomed one. CanZoomBack stays true until
    // the history is cleared, also while stage 0 is shown again.
    case TKvAxisEndRounding::RndToMinorZoomToNothing: return CanZoomBack();
    default: return false;
  }
}

// Rebuilds ticks, labels and caption in a fixed order. AddLabel needs labelLine_, ox_, oy_ and
// rotated_, the generators need normalizeConst_ and rangeExponent_, and PlaceCaption needs the
// label extents the generators leave behind.
void TKvAxis::CalculateTicks() {
  // Raised before any setting is read, so a handler that changes the tick parameters affects this
  // very pass.
  emit OnGetTicks(this);
  // The length divides the range below, so zero, negative, NaN and infinite lengths are replaced
  // by 100.
  if (!(axLength_ > 0) || !std::isfinite(axLength_)) axLength_ = 100;
  ticks_.Clear();
  tickValues_.clear();
  majorTicks_.Clear();
  majorGrid_.Clear();
  labels_.Clear();
  extraExponentLabelBuilt_ = false;
  // AddLabel raises these maxima label by label. Without the reset the caption would keep its
  // distance from wider labels of an earlier pass.
  labelWidth_ = labelHeight_ = 0;
  // Ticks that point to the data take no room on the label side.
  const float tickRoom = ticksPointToData_ ? 0 : majorTickLength_;
  switch (position_) {
    case TKvAxisPosition::Bottom: labelLine_ = axTop_ + distanceAxisLabels_ + tickRoom; break;
    case TKvAxisPosition::Left: labelLine_ = axLeft_ - distanceAxisLabels_ - tickRoom; break;
    case TKvAxisPosition::Top: labelLine_ = axTop_ - distanceAxisLabels_ - tickRoom; break;
    case TKvAxisPosition::Right: labelLine_ = axLeft_ + distanceAxisLabels_ + tickRoom; break;
  }
  const double size = font_->GetSize() > 0 ? font_->GetSize() : fontSize_;
  // Used for slanted labels: AddLabel shifts them by half their box less this amount, so that an
  // end of the text and not its middle stands near the tick.
  ox_ = float(size * sinAngle_ * 0.8);
  oy_ = float(size * cosAngle_ * 0.8);
  // The angle is rounded first, so 89.7 counts as 90 and gets no slant shift.
  const int whole = int(RoundEven(rubricsAngle_));
  rotated_ = whole != 0 && whole != 90 && whole != 180 && whole != 270;

  // Axis units per pixel: a range of 1000 on 500 pixels gives 2. A log axis takes the span of its
  // logarithms, a date-time axis the date-time difference.
  if (hasLogScaling_) normalizeConst_ = (logStop_ - logStart_) / axLength_;
  else if (scaling_ == TKvAxisScaling::DateTime) normalizeConst_ = SignedDateTimeDiff(start_, stop_) / axLength_;
  else normalizeConst_ = (stop_ - start_) / axLength_;
  // With fixed tick parts the exponent has to follow the range here, because NormalTicks counts
  // its steps in this power of ten. With automatic parts it is left as it stands.
  if (!autoTickParts_ && !hasLogScaling_) rangeExponent_ = DecimalExponent(stop_ - start_);

  if (hasLogScaling_) LogTicks();
  else if (scaling_ == TKvAxisScaling::Seconds) SecondsTicks();
  else if (scaling_ == TKvAxisScaling::DateTime) DateTimeTicks();
  else if (scaling_ == TKvAxisScaling::Rubrics) RubricsTicks();
  else NormalTicks();
  PlaceCaption();
}

// Builds one label: the handler may change the text, the text is measured, and its centre is
// shifted along the axis for a slant and then outwards by half its box.
void TKvAxis::AddLabel(const QString& text, float pixel, double value) {
  TKvScaleLabelEventArgs e{value, text};
  // Called before measuring, so that the box fits the text the handler leaves.
  if (OnGetScaleLabel) OnGetScaleLabel(e);
  TKvRichCaptionRec rec;
  rec.Caption = e.Caption;
  rec.Alignment = TKvContentAlignment::MiddleCenter;
  rec.Angle = rubricsAngle_;
  MeasureRec(rec, *font_);
  // Size of the upright box around the turned text. With sine 1 and cosine 0, a Width of 40 and a
  // Height of 10 give w = 10 and h = 40.
  const float w = float(rec.Width * cosAngle_ + rec.Height * sinAngle_);
  const float h = float(rec.Width * sinAngle_ + rec.Height * cosAngle_);
  labelWidth_ = std::max(labelWidth_, w);
  labelHeight_ = std::max(labelHeight_, h);
  rec.X = Horizontal() ? pixel : labelLine_;
  rec.Y = Horizontal() ? labelLine_ : pixel;
  // The slant decides which end of the text points to the axis, so the sign depends on quadrant
  // and side. At the bottom, w = 40 and ox_ = 6 move the label by -14 in an odd quadrant and by
  // +14 in an even one.
  if (rotated_) {
    const bool odd = AngleQuadrant(rubricsAngle_) % 2 == 1;  // quadrants 1 and 3
    switch (position_) {
      case TKvAxisPosition::Bottom: rec.X += odd ? ox_ - w / 2 : w / 2 - ox_; break;
      case TKvAxisPosition::Left: rec.Y += odd ? h / 2 - oy_ : oy_ - h / 2; break;
      case TKvAxisPosition::Top: rec.X += odd ? w / 2 - ox_ : ox_ - w / 2; break;
      case TKvAxisPosition::Right: rec.Y += odd ? oy_ - h / 2 : h / 2 - oy_; break;
    }
  }
  switch (position_) {
    case TKvAxisPosition::Bottom: rec.Y += h / 2; break;
    case TKvAxisPosition::Left: rec.X -= w / 2; break;
    case TKvAxisPosition::Top: rec.Y -= h / 2; break;
    case TKvAxisPosition::Right: rec.X += w / 2; break;
  }
  labels_.Add(rec);
}

void TKvAxis::MeasureRec(TKvRichCaptionRec& rec, const TKvFont& font) {
  rec.Font = const_cast<TKvFont*>(&font);  // the axis' own font; drawing reads it
  // Drawing measures the text again, with the placeholders' current values; the axis is registered
  // with the containers they name.
  rec.LineWidths.clear();
  if (!rec.Caption.isEmpty()) rec.Text = ParseCaptionPlaceholders(rec.Caption, this);
  // An empty caption skips the measurer and gets a zero box, so it adds nothing to the label
  // extents.
  const QSizeF size = rec.Caption.isEmpty() ? QSizeF(0, 0) : LabelMeasurer().Measure(rec.Caption, font, rec.Angle);
  rec.Width = float(size.width());
  rec.Height = float(size.height());
}

// First settles the step and the tick count, then walks upwards from a. The next major value and
// the next label value are kept as targets and moved on once a tick has met them.
void TKvAxis::NormalTicks() {
  const bool loose = EndsNotRounded();
  const int re = rangeExponent_;
  // The step is a divisor below, so a part of 0 counts as 1.
  double tp = tickPart_ == 0 ? 1 : tickPart_;
  // A converting slave with a negative slope starts at its larger end: the ticks run over the values
  // between the ends, upwards.
  const double lo = std::min(start_, stop_), hi = std::max(start_, stop_);
  double a = lo, z = hi, n = 0;
  // A step too fine for the axis length is coarsened by decades, so the ticks stay on the step grid.
  for (int guard = 0; guard < 400; ++guard, tp *= 10) {
    // Loose ends are pulled inwards to the step grid: with exponent 0 and step 1, ends of 0.3 and
    // 9.7 give ticks from 1 to 9. This is repeated for each coarser step, as its grid differs.
    if (loose) {
      a = CeilToStep(re, lo, TKvStep{tp});
      z = FloorToStep(re, hi, TKvStep{tp});
    }
    // Steps plus one: a span of 100 with exponent 1 and part 2 gives 10 / 2 + 1 = 6 ticks. The
    // minimum of 2 keeps the division by n - 1 valid.
    n = std::max(2.0, RoundEven(DivPower10(re, z - a) / tp + 1));
    if (n <= MaxTickCount(axLength_)) break;
  }
  // An infinite count, or one still too high after the last coarsening, leaves the axis without
  // ticks.
  if (!(n <= MaxTickCount(axLength_))) return;
  // Taken from the span and not from tp, so that the last tick lands on z even when the span is no
  // whole number of steps.
  const double s = (z - a) / (n - 1);
  // More than half a step, so a label or major value that falls midway between two ticks is still
  // met by one of them.
  const double t = 0.6 * s;
  // Both targets start from the range end lo, not from the first tick a, which may lie further in.
  double major = CeilToStep(re, lo, TKvStep{majorTickPart_});
  double label = CeilToStep(re, lo, TKvStep{labelPart_});
  double v = a;
  for (int i = 0; i < int(n); ++i, v += s) {
    bool grid = false, isMajor = false;
    const float pixel = NumberToWorld(v);
    if (numbersVisible_ && Near(v, label, t)) {
      AddLabel(NumberLabelText(v), pixel, v);
      // The label just met lies less than t ahead of v, so searching from v + t cannot find it a
      // second time.
      label = CeilToStep(re, v + t, TKvStep{labelPart_});
      grid = majorGridMode_ == TKvMajorGridMode::AtLabel;
    }
    if (Near(v, major, t)) {
      isMajor = true;
      grid = grid || majorGridMode_ == TKvMajorGridMode::AtMajorTick;
      major = CeilToStep(re, v + s, TKvStep{majorTickPart_});
    }
    AddTick(v, isMajor, grid);
  }
  // Has to follow the loop, because it is placed by the last two labels.
  if (numbersVisible_ && extraExponent_) ExtraExponentCaption();
}

// Builds the common power of ten that belongs to the labels, set off from the label line by
// distanceAxisExtraExponent_. A maxExponent_ of 3 appends 3 to the markup.
void TKvAxis::ExtraExponentCaption() {
  TKvRichCaptionRec& rec = extraExponentLabel_;
  rec = TKvRichCaptionRec();
  rec.Caption = QStringLiteral("\u00B710\\+") + QString::number(maxExponent_);
  const bool h = Horizontal();
  // The middle of the axis serves when there are fewer than two labels; otherwise the caption goes
  // midway between the last two, where a gap is.
  float along = h ? axLeft_ + axLength_ / 2 : axTop_ + axLength_ / 2;
  const int count = labels_.Count();
  if (count >= 2) {
    const TKvRichCaptionRec& p = labels_.Values()[count - 2];
    const TKvRichCaptionRec& q = labels_.Values()[count - 1];
    along = h ? (p.X + q.X) / 2 : (p.Y + q.Y) / 2;
  }
  switch (position_) {
    case TKvAxisPosition::Bottom: rec.Alignment = Anchor(1), rec.Y = labelLine_ + distanceAxisExtraExponent_; break;
    case TKvAxisPosition::Left: rec.Alignment = Anchor(5), rec.X = labelLine_ - distanceAxisExtraExponent_; break;
    case TKvAxisPosition::Top: rec.Alignment = Anchor(7), rec.Y = labelLine_ - distanceAxisExtraExponent_; break;
    case TKvAxisPosition::Right: rec.Alignment = Anchor(3), rec.X = labelLine_ + distanceAxisExtraExponent_; break;
  }
  (h ? rec.X : rec.Y) = along;
  MeasureRec(rec, *font_);
  // CalculateTicks clears this flag, so it tells that the record was built in the current pass.
  extraExponentLabelBuilt_ = true;
}

// Ticks stand at whole positions and the tick value is the index into the string list. The text is
// placed in the space after its tick, not at the tick itself.
void TKvAxis::RubricsTicks() {
  double tp = tickPart_ == 0 ? 1 : tickPart_;
  double a = start_, z = stop_, count = 0;
  // More rubrics than the axis can show: every tenth, hundredth ... tick.
  for (int guard = 0; guard < 400; ++guard, tp *= 10) {
    if (EndsNotRounded()) {
      a = CeilToStep(0, start_, TKvStep{tp});
      z = FloorToStep(0, stop_, TKvStep{tp});
    }
    count = RoundEven((z - a) / tp + 1);
    // Negated so that a NaN count leaves the loop at once; the test for a finite count below then
    // rejects it.
    if (!(count > MaxTickCount(axLength_))) break;
  }
  if (!std::isfinite(count) || count <= 0) return;
  if (count == 1) {  // shorter than half a step: one tick, no rubric to stand beside it
    AddTick(a, true, true);
    return;
  }
  if (count > MaxTickCount(axLength_)) return;
  const int n = int(count);
  const double s = (z - a) / (n - 1);
  // Far tighter than in NormalTicks: a tick has to lie on the major or label grid itself to match.
  const double tolerance = 0.004 * s;
  // Half a label step in pixels: labelPart_ 1 at 0.02 units per pixel gives 25. An empty range
  // makes the quotient infinite, and the offset then falls back to 0.
  double o = RoundEven(labelPart_ / normalizeConst_ * 0.5);
  if (!std::isfinite(o)) o = 0;
  // The offset follows the direction of rising values. A vertical axis rises towards smaller y and
  // a twisted axis runs the other way round, so both together cancel out.
  if (twisted_) o = -o;
  if (!Horizontal()) o = -o;
  const TKvStringList* list = Rubrics();
  const int items = list ? list->Count() : 0;
  double major = CeilToStep(0, start_, TKvStep{majorTickPart_});
  double label = CeilToStep(0, start_, TKvStep{labelPart_});
  double v = a;
  for (int i = 0; i < n; ++i, v += s) {
    const bool isMajor = Near(v, major, tolerance);
    if (isMajor) {
      if (numbersVisible_ && Near(v, label, tolerance)) {
        const double k = RoundEven(v);
        // The tick at stop_ has no space after it and gets no text. Positions outside the list
        // stay blank, and without a list items is 0, so the pointer is not used.
        if (v < stop_ && k >= 0 && k < items) AddLabel(list->Strings(int(k)), float(NumberToWorld(v) + o), v);
        label = CeilToStep(0, v + s, TKvStep{labelPart_});
      }
      major = CeilToStep(0, v + s, TKvStep{majorTickPart_});
    }
    AddTick(v, isMajor, isMajor);
  }
}

// Works in two ways: with a major part above 1 it steps through whole decades, otherwise it steps
// inside each decade. There r is the decade and m the position within it.
void TKvAxis::LogTicks() {
  const bool atMajor = majorGridMode_ == TKvMajorGridMode::AtMajorTick;
  const bool atLabel = majorGridMode_ == TKvMajorGridMode::AtLabel;
  const double u = EndsNotRounded() ? NiceRoundUp(start_, TKvLogTicks{majorTickPart_, tickPart_}) : start_;
  const double b = std::log10(u);
  double r = std::trunc(b);
  // Shifts m so that steps of 0.1 do not repeat the decade itself. Part 0.1 gives 1, 2, 3 up to 9
  // (m = 0.1 makes 0.2 * 10); part 0.2 needs no shift and gives 1, 2, 4, 6, 8.
  const double g = tickPart_ > 0.1001 ? 0 : 0.1;
  double m = 0;
  // A first tick inside a decade sets m to match: u = 20 gives r = 1 and m = 0.2 - 0.1 = 0.1.
  // Truncation goes towards zero, so 0.02 needs r lowered from -1 to -2.
  if (!(majorTickPart_ > 1 || b == r)) {
    if (b < 0) r -= 1;
    m = u / Power10(r + 1) - g;
  }
  const int cap = MaxTickCount(axLength_);
  const double labelStep = std::max(1.0, RoundEven(labelPart_));
  auto labelText = [this](double value) {
    return scaling_ == TKvAxisScaling::Log ? FloatToStr(value)
                                           : QStringLiteral("10\\+") + QString::number(DecimalExponent(value));
  };
  // Unrounded ends (panning, zoomed without rounding) end between two ticks: the next one lies off the axis.
  auto beyondStop = [this](double value) { return value > stop_ * (1 + 1e-9); };
  // With a label step of 3 the decades -3, 0 and 3 are labelled. The absolute value makes both
  // sides of zero count alike.
  auto decadeLabelled = [&](double decade) { return std::fmod(RoundEven(std::fabs(decade)), labelStep) == 0; };
  // The logarithm of a zero or negative start is not finite; such an axis gets no ticks.
  if (!std::isfinite(r)) return;
  if (majorTickPart_ > 1.001) {
    // The labelled decades are counted from the first major tick: the ends are rounded to multiples of
    // three decades, which need not be multiples of the label step.
    const double first = r;
    // Minor ticks stand on whole decades here. A major part of 3 with a tick part of 1 gives
    // majors at 1 and 1000 and minors at 10 and 100.
    const double e = std::max(1.0, RoundEven(tickPart_));
    double k = 0, value = 0;
    do {
      value = Power10(k + r);
      if (beyondStop(value)) break;
      const bool isMajor = k == 0;
      bool grid = atMajor && isMajor;
      if (numbersVisible_ && value <= stop_ && isMajor && decadeLabelled(r - first)) {
        AddLabel(labelText(value), NumberToWorld(value), value);
        grid = grid || atLabel;
      }
      AddTick(value, isMajor, grid);
      k += e;
      if (k >= majorTickPart_) r += majorTickPart_, k = 0;
    } while (value < stop_ && ticks_.Count() < cap);
    return;
  }
  double value = 0;
  do {
    value = m == 0 ? Power10(r) : Power10(r) * (m + g) * 10;
    if (beyondStop(value)) break;
    const bool isMajor = m == 0;
    bool grid = atMajor && isMajor;
    // Below a decade the label part picks positions: at m = 0.2 a part of 0.2 gives 10 and a
    // label, a part of 1 gives 2 and none.
    if (numbersVisible_ && value <= stop_ &&
        ((labelPart_ <= 1 && std::fmod(RoundEven(m * 10 / labelPart_), 10) == 0) || (isMajor && decadeLabelled(r)))) {
      AddLabel(labelText(value), NumberToWorld(value), value);
      grid = grid || atLabel;
    }
    AddTick(value, isMajor, grid);
    m += tickPart_;
    // The limit lies just under 1 to absorb the rounding errors summed up in m. Setting m to
    // exactly 0 is what lets the test m == 0 recognise the next major tick.
    if (m + g >= 0.99) m = 0, r += 1;
  } while (value < stop_ && ticks_.Count() < cap);
}

// Ticks at a constant step in seconds: exponent 1, part 2 and minutes as region give 10 * 2 * 60 =
// 1200.
void TKvAxis::SecondsTicks() {
  const double unit = RegionSeconds(sec_.Rgn);
  const double s = IntPower10(sec_.Exponent) * tickPart_ * unit;
  if (!(s > 0) || !std::isfinite(s)) return;
  // Rounds in the region's own unit and converts back, so labels fall on whole minutes or hours
  // rather than on round numbers of seconds.
  auto labelRound = [&](double x) { return CeilToStep(sec_.Exponent, x / unit, TKvStep{labelPart_}) * unit; };
  const double t = 0.004 * s;
  double v = EndsNotRounded() ? RoundEnd(start_, true, false) : start_;
  double major = RoundEnd(start_, true, true);
  double label = labelRound(start_);
  const int cap = MaxTickCount(axLength_);
  // The end test allows for t, so a last tick that summing pushed slightly past stop_ is kept.
  do {
    bool grid = false, isMajor = false;
    const float pixel = NumberToWorld(v);
    if (numbersVisible_ && Near(v, label, t)) {
      // The text comes from the label target, not from v, which carries the errors of repeated
      // adding.
      AddLabel(SecondsToText(sec_.Format, label), pixel, v);
      label = labelRound(v + t);
      grid = majorGridMode_ == TKvMajorGridMode::AtLabel;
    }
    // v moves on before the major test, because the next major value is searched from the next
    // tick; old keeps the tick being stored.
    const double old = v;
    v += s;
    if (Near(old, major, t)) {
      isMajor = true;
      grid = grid || majorGridMode_ == TKvMajorGridMode::AtMajorTick;
      major = RoundEnd(v, true, true);
    }
    AddTick(old, isMajor, grid);
  } while (!(v > stop_ + t) && ticks_.Count() < cap);
}

// Walks by calendar units, since months and years have no constant length: each tick is computed
// from the one before with IncDateTimeUnit.
void TKvAxis::DateTimeTicks() {
  const TKvDtParameters& p = dt_;
  double v = RoundDateTime(start_, true, false, p);
  bool labelFlag = true;
  const int cap = MaxTickCount(axLength_);
  // normalizeConst_ is the time per pixel, so a tick up to one pixel past stop_ is still taken.
  while (!(SignedDateTimeDiff(v, stop_) < -normalizeConst_) && ticks_.Count() < cap) {
    const std::int64_t c = DateTimeUnitCount(v, p.MinorRgn);
    const std::int64_t steps = p.MinorRgn == TKvDtRegion::Year ? std::int64_t(p.Increment) : p.Increment;
    const double next = IncDateTimeUnit(v, p.MinorRgn, steps);
    bool isMajor;
    // Weeks do not follow the day count, so the weekday marks the major ticks. With a LabelMod
    // other than 1 the flag flips at each tick; with daily ticks, seven flips leave every second
    // week labelled.
    if (p.MajorRgn == TKvDtRegion::Day && p.MajorMod == 7) {
      isMajor = DayOfWeek(v) == 1;
      if (p.LabelMod != 1 && ticks_.Count() > 0) labelFlag = !labelFlag;
    } else {
      // The lower limit of 1 avoids a modulo by zero.
      const int mod = std::max(1, p.MajorMod);
      const int labelMod = std::max(1, p.LabelMod);
      // With days as minor unit, c modulo 1 would make all ticks major; a month starts where the
      // day count is 0.
      if (p.MajorRgn == TKvDtRegion::Month && p.MajorMod == 1) isMajor = DateTimeUnitCount(v, TKvDtRegion::Day) == 0;
      else isMajor = c % mod == 0;
      labelFlag = p.MajorRgn == TKvDtRegion::Year ? DateTimeUnitCount(v, TKvDtRegion::Year) % labelMod == 0
                                                   : c % labelMod == 0;
    }
    bool grid = isMajor && majorGridMode_ == TKvMajorGridMode::AtMajorTick;
    if (isMajor && numbersVisible_ && labelFlag) {
      QString text = p.MajorRgn == TKvDtRegion::Year ? QString::number(DateTimeUnitCount(v, TKvDtRegion::Year))
                                                     : DateTimeToStringMs(p.Format, v);
      // Up to two trailing zeros go: 12.500 becomes 12.5 and 12.000 becomes 12.0.
      if (p.MajorRgn == TKvDtRegion::MilliSecond) {
        for (int i = 0; i < 2 && text.endsWith('0'); ++i) text.chop(1);
      }
      AddLabel(text, NumberToWorld(v), v);
      grid = grid || majorGridMode_ == TKvMajorGridMode::AtLabel;
    }
    AddTick(v, isMajor, grid);
    if (!(SignedDateTimeDiff(v, next) > 0)) break;  // the last representable date-time
    v = next;
  }
}

// Puts the caption beyond the labels and aligns it along the axis. It relies on labelWidth_ and
// labelHeight_ of the finished tick pass.
void TKvAxis::PlaceCaption() {
  TKvRichCaptionRec& rec = captionRec_;
  const bool h = Horizontal();
  rec.Caption = caption_;
  rec.Angle = h || captionHorizontal_ ? 0 : 90;
  float across = labelLine_;
  if (numbersVisible_) {
    const float d = DistanceNumbersCaption();
    switch (position_) {
      case TKvAxisPosition::Bottom: across = labelLine_ + d + labelHeight_; break;
      case TKvAxisPosition::Top: across = labelLine_ - d - labelHeight_; break;
      case TKvAxisPosition::Left: across = labelLine_ - d - labelWidth_; break;
      case TKvAxisPosition::Right: across = labelLine_ + d + labelWidth_; break;
    }
  }
  // Along the axis: the start, the end or the middle, with the anchor of the table of each side.
  const int col = captionAlignment_ == TAlignment::taLeftJustify ? 0 : captionAlignment_ == TAlignment::taRightJustify ? 1 : 2;
  // Columns follow col: start, end, middle. For vertical axes the first row is for a turned
  // caption, the second for a horizontal one.
  static const int kBottom[3] = {0, 2, 1}, kTop[3] = {6, 8, 7};
  static const int kLeft[2][3] = {{6, 8, 7}, {8, 2, 5}}, kRight[2][3] = {{0, 2, 1}, {6, 0, 3}};
  const int flat = captionHorizontal_ ? 1 : 0;
  if (h) {
    rec.X = col == 0 ? axLeft_ : col == 1 ? axLeft_ + axLength_ : axLeft_ + axLength_ / 2;
    rec.Y = across;
    rec.Alignment = Anchor(position_ == TKvAxisPosition::Bottom ? kBottom[col] : kTop[col]);
  } else {
    // A vertical axis starts at its lower end, so the start is the larger y.
    rec.Y = col == 0 ? axTop_ + axLength_ : col == 1 ? axTop_ : axTop_ + axLength_ / 2;
    rec.X = across;
    rec.Alignment = Anchor(position_ == TKvAxisPosition::Left ? kLeft[flat][col] : kRight[flat][col]);
  }
  MeasureRec(rec, *captionFont_);
}

}  // namespace tyrne
