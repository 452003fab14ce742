/*
 * Adds error bars to the point series from up to four delta vectors, whose entries GetDelta turns
 * into unsigned lengths. Calculate widens the axis ranges to the bar ends in data units;
 * CalculateBarEnds converts the ends to pixels once the base class has filled points_, and
 * PaintOverLine draws from those stored pixels. errorIndicator_ holds the editable line settings,
 * and TestVisbleChanged copies them to indicatorsPen_, which the drawing uses. The readers and
 * writers keep the indicator together with the component paths of the deltas.
 */
#include "graph/series/KvPointWithErrorSeries.h"

#include <QDomDocument>
#include <QDomElement>
#include <cfloat>
#include <cmath>
#include <limits>

#include "base/IniDocument.h"
#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvIOStyles.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvStream.h"
#include "graph/series/KvSeriesVectors.h"

namespace tyrne {
namespace {

constexpr TKvColor kGray = 0xFF808080;
// Indexed by TDelta, so the order must follow the enum. The names also serve as XML attributes and
// ini keys: after a rename, files written before would be read without that delta.
const char* const kDeltaNames[4] = {"DeltaXPlus", "DeltaXMinus", "DeltaYPlus", "DeltaYMinus"};
const char* const kDeltaComments[4] = {"Error bars X(+)-delta reference", "Error bars X(-)-delta reference",
                                       "Error bars Y(+)-delta reference", "Error bars Y(-)-delta reference"};
const QString kIndicator = QStringLiteral("ErrorIndicator");

bool IsX(int d) { return d == TKvPointWithErrorSeries::XPlus || d == TKvPointWithErrorSeries::XMinus; }

}  // namespace

TKvPointWithErrorSeries::TKvPointWithErrorSeries(TComponent* owner) : TKvPointSeries(owner) {
  indicatorsPen_ = TKvPen(kGray, 1);
  errorIndicator_ = std::make_unique<TKvLineSettings>([this] { TestVisbleChanged(); });
  errorIndicator_->SetColor(kGray);
  lastIndicatorsVisible_ = errorIndicator_->Visible();
  // Until this is set TestVisbleChanged returns at once, so a call made during the setup above
  // does nothing. The pen therefore gets its gray and width directly rather than from the
  // indicator.
  penCreated_ = true;
  InitDefaultCaption();
}

TKvPointWithErrorSeries::~TKvPointWithErrorSeries() {
  // The series does not own the delta vectors, it only takes itself off their lists. A vector
  // destroyed earlier has already turned its QPointer null and is passed over.
  for (QPointer<TKvCustomDoubleVector>& d : deltas_)
    if (d) d->RemoveRelated(this);
}

bool TKvPointWithErrorSeries::AnyDelta() const {
  for (const QPointer<TKvCustomDoubleVector>& d : deltas_)
    if (d) return true;
  return false;
}

bool TKvPointWithErrorSeries::Bars() const {
  return errorIndicator_->Visible() && XData() && YData() && AnyDelta();
}

void TKvPointWithErrorSeries::SetErrorIndicator(const TKvLineSettings* value) { errorIndicator_->Assign(value); }

void TKvPointWithErrorSeries::SetDelta(TDelta d, TKvCustomDoubleVector* value) {
  if (deltas_[d].data() == value) return;
  ChangeVector(deltas_[d], value, kDeltaNames[d], kDeltaComments[d]);
  SetLastCount(0);  // the ranges reach the new bar ends at the next calculation
  // An X delta moves bar ends along the X axis only, so the other axis keeps its range.
  if (TKvAxis* axis = IsX(d) ? XAxis() : YAxis()) axis->RangeModified();
  if (IKvSeriesGraph* g = ReferenceGraph()) g->SeriesModified();
}

void TKvPointWithErrorSeries::SetDeltaTransformation(TDelta d, TKvValueTransformation value) {
  deltaTransforms_[d] = std::move(value);
  RangesModified();
}

// The sign is dropped before and after the transformation: an entry of -0.5 is handed over as 0.5,
// and a result of -1 comes back as 1. Without a vector or past its end the amount is 0, but a
// transformation still runs on it and may return a length. A NaN entry stays NaN, which the
// callers test for.
double TKvPointWithErrorSeries::GetDelta(TDelta d, int index) const {
  const TKvCustomDoubleVector* v = deltas_[d];
  const double amount = v && index >= 0 && index < v->Count() ? std::fabs(v->Value(index)) : 0;
  if (!deltaTransforms_[d]) return amount;
  return std::fabs(deltaTransforms_[d](const_cast<TKvPointWithErrorSeries*>(this), TKvTransformEventArgs{amount, index}));
}

// Bars alone keep a visible series shown, even where the base class finds nothing of its own to
// show.
bool TKvPointWithErrorSeries::SeriesVisible() const {
  return TKvPointSeries::SeriesVisible() || (Visible() && errorIndicator_->Visible() && AnyDelta());
}

void TKvPointWithErrorSeries::TestVisbleChanged() {
  if (!penCreated_) return;
  indicatorsPen_.SetColor(errorIndicator_->Color());
  indicatorsPen_.SetWidth(errorIndicator_->Width());
  indicatorsPen_.SetDashStyle(errorIndicator_->DashStyle());
  // Only switching the bars on or off changes how far the ranges reach; a new colour, width or
  // dash style needs no recalculation of them.
  if (errorIndicator_->Visible() != lastIndicatorsVisible_) {
    lastIndicatorsVisible_ = errorIndicator_->Visible();
    RangesModified();
  }
  TKvPointSeries::TestVisbleChanged();
}

void TKvPointWithErrorSeries::SetUndoStack(TKvUndoStack* value) {
  TKvPointSeries::SetUndoStack(value);
  if (errorIndicator_) errorIndicator_->SetUndoStack(value);
}

// ---- ranges

void TKvPointWithErrorSeries::Calculate() {
  if (!Bars()) {
    TKvPointSeries::Calculate();
    return;
  }
  const TKvCustomDoubleVector* x = XData();
  const TKvCustomDoubleVector* y = YData();
  if (lastCount_ >= x->Count() && lastCount_ >= y->Count()) return;
  count_ = ValidPointCount();
  if (lastCount_ >= count_ || count_ < minCount_) return;
  const bool logX = XAxis() && XAxis()->HasLogScaling();
  const bool logY = YAxis() && YAxis()->HasLogScaling();
  double x0 = DBL_MAX, x1 = -DBL_MAX, y0 = DBL_MAX, y1 = -DBL_MAX;
  double smallestX = DBL_MAX, smallestY = DBL_MAX;  // the smallest positive point values
  // One rule for every end: the points that have values, finite ends, and on a logarithmic axis only
  // lower ends above 0. A missing delta draws no bar, and its end is the point itself.
  const auto end = [](double value, double delta) {
    const double e = value + delta;
    return std::isfinite(e) ? e : value;
  };
  const auto positive = [](double value, double& smallest) {
    if (value > 0 && value < smallest && std::isfinite(value)) smallest = value;
  };
  // Runs from 0 and not from lastCount_, because the limits above start empty and need the points
  // counted earlier as well.
  for (int i = 0; i < count_; ++i) {
    if (!HasValuesAt(i)) continue;
    const double tx = TransformX(x->Value(i), i), ty = TransformY(y->Value(i), i);
    const double left = end(tx, -GetDxMinus(i)), right = end(tx, GetDxPlus(i));
    const double bottom = end(ty, -GetDyMinus(i)), top = end(ty, GetDyPlus(i));
    // With x = 5 and deltas of 6 to the left and 1 to the right the ends are -1 and 6. A
    // logarithmic axis skips the -1 but still takes the 6 as an upper end.
    if (std::isfinite(left) && (!logX || left > 0) && left < x0) x0 = left;
    if (std::isfinite(right) && right > x1) x1 = right;
    if (std::isfinite(bottom) && (!logY || bottom > 0) && bottom < y0) y0 = bottom;
    if (std::isfinite(top) && top > y1) y1 = top;
    positive(tx, smallestX);
    positive(ty, smallestY);
  }
  // On a logarithmic axis where every lower bar end lies at 0 or below, the range starts at the
  // smallest positive point, as without bars, rather than being left out of the axis' range.
  if (logX && x0 == DBL_MAX) x0 = smallestX;
  if (logY && y0 == DBL_MAX) y0 = smallestY;
  // An end that no point reached (no positive lower end on a logarithmic axis) leaves the range empty,
  // for the axis to pass over, rather than one reaching to the largest double.
  const auto order = [](double& lo, double& hi) {
    // Without the two tests, a logarithmic axis with lo still at DBL_MAX and hi at -1 would be
    // swapped into a range from -1 to DBL_MAX.
    if (lo != DBL_MAX && hi != -DBL_MAX && lo > hi) std::swap(lo, hi);
  };
  order(x0, x1);
  order(y0, y1);
  StoreRanges(x0, x1, y0, y1);
}

// ---- bar ends and drawing

void TKvPointWithErrorSeries::CalculatePoints() {
  TKvPointSeries::CalculatePoints();
  CalculateBarEnds();
}

void TKvPointWithErrorSeries::CalculateBarEnds() {
  // Cleared before the early return, so that hiding the indicator or losing a data vector leaves
  // no old bar ends to draw.
  for (TKvSingleVector& v : barEnds_) v.Clear();
  if (count_ == 0 || !errorIndicator_->Visible() || !XData() || !YData() || !XAxis() || !YAxis()) return;
  const TKvAxisMapping mx = XAxis()->Mapping(), my = YAxis()->Mapping();
  // An end that is not a finite number (a missing delta) is a gap: NaN, and no bar is drawn to it.
  const auto end = [](const TKvAxisMapping& m, double v) {
    return std::isfinite(v) ? m.Map(v) : std::numeric_limits<float>::quiet_NaN();
  };
  for (int i = 0; i < points_.PointCount; ++i) {
    // A computed point need not have the same index as its data point, so values and deltas are
    // looked up by d, while the bar ends are stored in the order of points_.
    const int d = points_.PointIndex[size_t(i)];
    const double tx = TransformX(XData()->Value(d), d), ty = TransformY(YData()->Value(d), d);
    // A delta vector shorter than the data adds no entry for the points past its end.
    // DrawErrorBars pairs entry i with point i, which relies on those points coming last, and
    // checks i against the count.
    auto has = [&](TDelta k) { return deltas_[k] && d < deltas_[k]->Count(); };
    if (has(XPlus)) barEnds_[XPlus].Add(end(mx, tx + GetDxPlus(d)));
    if (has(XMinus)) barEnds_[XMinus].Add(end(mx, tx - GetDxMinus(d)));
    if (has(YPlus)) barEnds_[YPlus].Add(end(my, ty + GetDyPlus(d)));
    if (has(YMinus)) barEnds_[YMinus].Add(end(my, ty - GetDyMinus(d)));
  }
}

void TKvPointWithErrorSeries::PaintOverLine(TKvGraphics& graphics) { DrawErrorBars(graphics); }

void TKvPointWithErrorSeries::DrawErrorBars(TKvGraphics& graphics) {
  if (!XData() || !YData()) return;
  // Half the length of the cap across a bar's end, taken from the symbol size: a size of 5 gives
  // 2, a cap 4 pixels long.
  const float h = (PointSymbol()->Size() - 1) / 2;
  TKvPenEventArgs e;
  // Set once before the loop, so what a handler changes in the pen or in Visible stays in force
  // for the following points until it changes it again.
  e.Pen = indicatorsPen_;
  e.Visible = errorIndicator_->Visible();
  for (int i = 0; i < points_.PointCount; ++i) {
    const TGPPointF p = points_.Points[size_t(i)];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
    if (OnGetIndicatorsPen) {
      e.Index = points_.PointIndex[size_t(i)];
      e.X = TransformX(XData()->Value(e.Index), e.Index);
      e.Y = TransformY(YData()->Value(e.Index), e.Index);
      OnGetIndicatorsPen(this, e);
    }
    // A conversion done while the indicator is hidden leaves barEnds_ empty, so a handler that
    // then sets Visible to true brings no bars back.
    if (!e.Visible) continue;
    for (TDelta k : {XPlus, XMinus})
      if (i < barEnds_[k].Count() && std::isfinite(barEnds_[k].Value(i))) {
        const float x = barEnds_[k].Value(i);
        graphics.DrawLine(e.Pen, p, TGPPointF{x, p.Y});
        graphics.DrawLine(e.Pen, TGPPointF{x, p.Y - h}, TGPPointF{x, p.Y + h});
      }
    for (TDelta k : {YPlus, YMinus})
      if (i < barEnds_[k].Count() && std::isfinite(barEnds_[k].Value(i))) {
        const float y = barEnds_[k].Value(i);
        graphics.DrawLine(e.Pen, p, TGPPointF{p.X, y});
        graphics.DrawLine(e.Pen, TGPPointF{p.X - h, y}, TGPPointF{p.X + h, y});
      }
  }
}

float TKvPointWithErrorSeries::GetItemHeight() const {
  const float base = TKvPointSeries::GetItemHeight();
  // Only the vertical bars need extra height; horizontal ones fit into the base height.
  return errorIndicator_->Visible() && (deltas_[YPlus] || deltas_[YMinus]) ? base + 8 : base;
}

void TKvPointWithErrorSeries::DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle style) {
  if (!errorIndicator_->Visible() || !AnyDelta() || !e.Graphics) {
    TKvPointSeries::DrawListItem(e, style);
    return;
  }
  const float h = (PointSymbol()->Size() - 1) / 2;
  const float w = errorIndicator_->Width() == 0 ? 1 : errorIndicator_->Width();
  // In a 40 by 20 item with pen width 1, dy is 9 and dx is 9.5. The vertical bar ends one pen
  // width inside the edges, and the horizontal one spans about half the item.
  const float dy = (e.Rect.Height - 2 * w) / 2, dx = (e.Rect.Width - 2 * w) / 4;
  const float cx = e.Rect.X + e.Rect.Width / 2.f, cy = e.Rect.Y + e.Rect.Height / 2.f;
  // Only Filled, which the one-argument overload passes, is replaced when there is an X delta;
  // another style chosen by the caller is kept.
  if (style == LegendItemStyle::Filled && (deltas_[XPlus] || deltas_[XMinus])) style = LegendItemStyle::AscendingDiagonal;
  TKvPointSeries::DrawListItem(e, style);
  TKvGraphics& g = *e.Graphics;
  const TKvPen& pen = indicatorsPen_;
  // s is 1 for the plus deltas and -1 for the minus ones. Pixel Y grows downwards, so the upper
  // bar subtracts. The lines start h + 1 from the centre, clear of the symbol.
  for (float s : {1.f, -1.f}) {
    if (deltas_[s > 0 ? XPlus : XMinus]) {
      g.DrawLine(pen, TGPPointF{cx + s * (h + 1), cy}, TGPPointF{cx + s * dx, cy});
      g.DrawLine(pen, TGPPointF{cx + s * dx, cy - h}, TGPPointF{cx + s * dx, cy + h});
    }
    if (deltas_[s > 0 ? YPlus : YMinus]) {
      g.DrawLine(pen, TGPPointF{cx, cy - s * (h + 1)}, TGPPointF{cx, cy - s * dy});
      g.DrawLine(pen, TGPPointF{cx - h, cy - s * dy}, TGPPointF{cx + h, cy - s * dy});
    }
  }
}

// ---- persistence

void TKvPointWithErrorSeries::ApplyDeltaPaths(const QString (&paths)[4]) {
  for (int k = 0; k < 4; ++k) SetDelta(TDelta(k), ResolvePath<TKvCustomDoubleVector>(paths[k], kDeltaNames[k]));
}

void TKvPointWithErrorSeries::WriteStreamTail(QIODevice& stream) const {
  WriteLineSettingsToStream(stream, *errorIndicator_);
  TKvStreamWriter out(stream);
  // Four strings are written even when a delta is not set, since ReadStreamTail tells them apart
  // by position alone. It also reads the closing byte, so both methods must change together.
  for (const QPointer<TKvCustomDoubleVector>& d : deltas_) out.WriteString(ComponentFullName(d));
  out.WriteByte(0);
}

void TKvPointWithErrorSeries::ReadStreamTail(QIODevice& stream, bool apply) {
  // With apply false the same bytes are consumed, but the settings end up in scratch and the paths
  // are dropped, so the series keeps its state and the stream position still moves on.
  TKvLineSettings scratch;
  ReadLineSettingsFromStream(stream, apply ? *errorIndicator_ : scratch);
  TKvStreamReader in(stream);
  QString paths[4];
  for (QString& p : paths) p = in.ReadString();
  in.ReadByte();
  if (apply) ApplyDeltaPaths(paths);
}

void TKvPointWithErrorSeries::WriteToNode(QDomElement& element) const {
  TKvPointSeries::WriteToNode(element);
  QDomElement e = element.ownerDocument().createElement(kIndicator);
  element.appendChild(e);
  WriteLineSettingsToXml(e, *errorIndicator_, QStringLiteral("Line"));
  for (int k = 0; k < 4; ++k) e.setAttribute(QLatin1String(kDeltaNames[k]), ComponentFullName(deltas_[k]));
}

void TKvPointWithErrorSeries::ReadFrom(const QDomElement& element) {
  const QDomElement e = element.firstChildElement(kIndicator);
  const bool hasLine = !e.isNull() && HasChildNode(e, QStringLiteral("Line"));
  // A trial read into a copy, before anything is assigned: if the line settings raise an error,
  // the series is still as it was.
  if (hasLine) {
    TKvLineSettings scratch;
    scratch.Assign(errorIndicator_.get());
    ReadLineSettingsFromXml(e, scratch, QStringLiteral("Line"));
  }
  TReadGroup group(*this);
  TKvPointSeries::ReadFrom(element);
  if (e.isNull()) return;
  if (hasLine) ReadLineSettingsFromXml(e, *errorIndicator_, QStringLiteral("Line"));
  // A missing attribute leaves that delta as it is, whereas one that is present is resolved and
  // replaces it.
  for (int k = 0; k < 4; ++k)
    if (e.hasAttribute(QLatin1String(kDeltaNames[k])))
      SetDelta(TDelta(k), ResolvePath<TKvCustomDoubleVector>(e.attribute(QLatin1String(kDeltaNames[k])), kDeltaNames[k]));
}

void TKvPointWithErrorSeries::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvPointSeries::WriteTo(ini, section);
  WriteLineSettingsToIni(ini, section, kIndicator, *errorIndicator_);
  for (int k = 0; k < 4; ++k) ini.WriteString(section, QLatin1String(kDeltaNames[k]), ComponentFullName(deltas_[k]));
}

void TKvPointWithErrorSeries::ReadFrom(const TIniDocument& ini, const QString& section) {
  {
    // The same trial read as for XML. The block ends before the read group begins, so a failure
    // here comes before the base class has changed anything.
    TKvLineSettings scratch;
    scratch.Assign(errorIndicator_.get());
    ReadLineSettingsFromIni(ini, section, kIndicator, scratch);
  }
  TReadGroup group(*this);
  TKvPointSeries::ReadFrom(ini, section);
  ReadLineSettingsFromIni(ini, section, kIndicator, *errorIndicator_);
  for (int k = 0; k < 4; ++k)
    if (ini.ValueExists(section, QLatin1String(kDeltaNames[k])))
      SetDelta(TDelta(k), ResolvePath<TKvCustomDoubleVector>(ini.ReadString(section, QLatin1String(kDeltaNames[k])),
                                                             kDeltaNames[k]));
}

}  // namespace tyrne
