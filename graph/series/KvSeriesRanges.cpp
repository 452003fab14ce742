// The data side of a series: counts, the ranges its axes scale to, the reactions to its vectors, the
// markers snapped to its points and the sweep node of its expressions.
#include <QRegularExpression>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvCustomSeries.h"

namespace tyrne {

double TKvCustomSeries::TransformX(double value, int index) const {
  return xTransform_ ? xTransform_(const_cast<TKvCustomSeries*>(this), TKvTransformEventArgs{value, index}) : value;
}

double TKvCustomSeries::TransformY(double value, int index) const {
  return yTransform_ ? yTransform_(const_cast<TKvCustomSeries*>(this), TKvTransformEventArgs{value, index}) : value;
}

int TKvCustomSeries::ValidPointCount() {
  minCount_ = pointSymbol_->Visible() ? 1 : 2;
  return PointCount();
}

int TKvCustomSeries::PointCount() const {
  return xData_ && yData_ ? std::min(xData_->Count(), yData_->Count()) : 0;
}

bool TKvCustomSeries::HasValuesAt(int index) const {
  if (outliersVisible_) return true;
  if (xData_ && xData_->AnyOutliers() && xData_->IsOutlier(index)) return false;
  if (yData_ && yData_->AnyOutliers() && yData_->IsOutlier(index)) return false;
  return !MarksOutlier(ExtraVectors(), index);
}

void TKvCustomSeries::SetLastCount(int value) {
  if (value < lastCount_) lastCount_ = value;
  if (lastCount_ < points_.LastPointsCount) points_.LastPointsCount = lastCount_;
}

// The range of one direction over the points. A transformation may fold or reverse the values, so with
// one assigned the range comes from the transformed values themselves; so it does when the other vector
// is shorter (the vector's statistics would reach beyond the points). Values that are not finite are
// gaps and take no part.
void TKvCustomSeries::AxisRange(bool x, double& start, double& stop, bool overPoints) {
  const TKvCustomDoubleVector* v = x ? xData_.data() : yData_.data();
  const TKvCustomDoubleVector* other = x ? yData_.data() : xData_.data();
  const bool transformed = bool(x ? xTransform_ : yTransform_);
  auto transform = [&](double value, int i) { return x ? TransformX(value, i) : TransformY(value, i); };
  bool scan = overPoints || transformed || other->Count() < v->Count();
  if (!scan) {
    start = outliersVisible_ ? v->MinimumIncludingOutliers() : v->Minimum();
    stop = outliersVisible_ ? v->MaximumIncludingOutliers() : v->Maximum();
    // The statistics take infinities in; here they are gaps.
    scan = !std::isfinite(start) || !std::isfinite(stop);
  }
  if (scan) {
    start = DBL_MAX;
    stop = -DBL_MAX;
    for (int i = 0; i < count_; ++i) {
      if (!HasValuesAt(i)) continue;
      const double t = transform(v->Value(i), i);
      if (!std::isfinite(t)) continue;
      if (t < start) start = t;
      if (t > stop) stop = t;
    }
  }
  const TKvAxis* axis = x ? xAxis_.data() : yAxis_.data();
  if (axis && axis->HasLogScaling() && start < 0) {
    start = DBL_MAX;
    for (int i = 0; i < v->Count(); ++i) {
      if (!HasValuesAt(i)) continue;
      const double t = transform(v->Value(i), i);
      if (t > 0 && t < start && std::isfinite(t)) start = t;
    }
  }
}

void TKvCustomSeries::StoreRange(double& startField, double& stopField, double start, double stop, TKvAxis* axis) {
  if (start == startField && stop == stopField) return;
  startField = start;
  stopField = stop;
  if (axis) axis->RangeModified();
}

void TKvCustomSeries::StoreRanges(double xStart, double xStop, double yStart, double yStop) {
  StoreRange(xStart_, xStop_, xStart, xStop, xAxis_);
  StoreRange(yStart_, yStop_, yStart, yStop, yAxis_);
  UpdateSnappedMarkers();
  points_.RecalculatePoints = columns_.RecalculatePoints = true;
  Invalidate();
  lastCount_ = count_;
}

void TKvCustomSeries::Calculate() {
  if (!xData_ || !yData_) return;
  if (lastCount_ >= xData_->Count() && lastCount_ >= yData_->Count()) return;
  count_ = ValidPointCount();
  if (lastCount_ >= count_ || count_ < minCount_) return;
  double start = 0, stop = 0;
  AxisRange(true, start, stop);
  StoreRange(xStart_, xStop_, start, stop, xAxis_);
  AxisRange(false, start, stop);
  StoreRange(yStart_, yStop_, start, stop, yAxis_);
  UpdateSnappedMarkers();
  points_.RecalculatePoints = columns_.RecalculatePoints = true;
  Invalidate();
  lastCount_ = count_;
}

void TKvCustomSeries::RangesModified() {
  if (!xAxis_ || !yAxis_) return;
  xStart_ = yStart_ = DBL_MAX;
  xStop_ = yStop_ = -DBL_MAX;
  lastCount_ = 0;
  count_ = 0;
  PointsModified();
  if (xAxis_) xAxis_->RangeModified();
  if (yAxis_) yAxis_->RangeModified();
}

void TKvCustomSeries::PointsModified() {
  points_.Invalidate();
  columns_.RecalculatePoints = true;
  Invalidate();
}

void TKvCustomSeries::Invalidate() {
  if (IKvSeriesGraph* g = ReferenceGraph()) g->Invalidate();
}

// ---- vectors

void TKvCustomSeries::VectorValuesChanged(TKvCustomDoubleVector*) { PointsModified(); }

void TKvCustomSeries::VectorRestarted(TKvCustomDoubleVector*) { SetLastCount(0); }

void TKvCustomSeries::VectorCleared(TKvCustomDoubleVector* vector, bool withLinkedMarkers) {
  if (withLinkedMarkers && vector == yData_.data()) ClearLinkedMarkers();
  RangesModified();
}

// An inserted or deleted value shifts the data indices that the pixel points stand for.
void TKvCustomSeries::VectorValueInserted(TKvCustomDoubleVector* vector, int index) {
  if (vector == yData_.data()) ValueInsertedLinkedMarkers(index);
  PointsModified();
}

void TKvCustomSeries::VectorValueDeleted(TKvCustomDoubleVector* vector, int index, bool withLinkedMarkers) {
  if (withLinkedMarkers && vector == yData_.data()) DeleteLinkedMarkers(index);
  PointsModified();
}

// ---- snapped markers

void TKvCustomSeries::ForSnappedMarkers(const std::function<void(TComponent*, IKvSeriesMarker&)>& each,
                                        bool lastFirst) {
  IKvSeriesGraph* g = ReferenceGraph();
  if (!g) return;
  QList<QPointer<TComponent>> markers;
  for (TComponent* c : g->Markers()) markers.append(c);
  if (lastFirst) std::reverse(markers.begin(), markers.end());
  for (const QPointer<TComponent>& c : markers) {
    auto* m = dynamic_cast<IKvSeriesMarker*>(c.data());
    if (m && m->SnapToSeries() && m->SnappedSeries() == this && m->SnappedIdx() >= 0) each(c, *m);
  }
}

void TKvCustomSeries::ClearLinkedMarkers() {
  ForSnappedMarkers([](TComponent* c, IKvSeriesMarker&) { delete c; }, true);
}

void TKvCustomSeries::DeleteLinkedMarkers(int index) {
  ForSnappedMarkers([index](TComponent* c, IKvSeriesMarker& m) {
    if (m.SnappedIdx() == index) delete c;
    else if (m.SnappedIdx() > index) m.SetSnappedIdx(m.SnappedIdx() - 1);
  });
}

void TKvCustomSeries::ValueInsertedLinkedMarkers(int index) {
  ForSnappedMarkers([index](TComponent*, IKvSeriesMarker& m) {
    if (m.SnappedIdx() >= index) m.SetSnappedIdx(m.SnappedIdx() + 1);
  });
}

void TKvCustomSeries::UpdateSnappedMarkers() {
  ForSnappedMarkers([this](TComponent*, IKvSeriesMarker& m) {
    const int i = m.SnappedIdx();
    if (i >= count_ || !xData_ || !yData_ || !HasValuesAt(i)) {
      m.SetMarkerVisible(false);
      return;
    }
    m.SetMarkerVisible(true);
    const TKvMarkerKind kind = m.MarkerKind();
    if (kind == TKvMarkerKind::LabelWithArrow || kind == TKvMarkerKind::CrossHair || kind == TKvMarkerKind::Vertical)
      m.SetMarkerX(TransformX(xData_->Value(i), i));
    if (kind == TKvMarkerKind::LabelWithArrow || kind == TKvMarkerKind::CrossHair || kind == TKvMarkerKind::Horizontal)
      m.SetMarkerY(TransformY(yData_->Value(i), i));
  });
}

// ---- sweep node

// A node variable "$N<number>.<suffix>" with one of the impedance suffixes as a whole token: the suffix
// must not run on into a longer one (".FAM", ".PV"), and series variables ("$S2.XMA") are no node.
int TKvCustomSeries::GetSweepNode() const {
  static const char* const suffixes[] = {"RS", "X", "F", "P", "Z", "Y", "G", "B", "RP", "LS", "LP", "CS", "CP"};
  static const std::vector<QRegularExpression> patterns = [] {
    std::vector<QRegularExpression> list;
    for (const char* s : suffixes)
      list.emplace_back(QStringLiteral("(?<![A-Z0-9_])\\$?N([0-9]+)\\.%1(?![A-Z0-9_])").arg(QLatin1String(s)),
                        QRegularExpression::CaseInsensitiveOption);
    return list;
  }();
  for (const QString& expression : {xExpression_, yExpression_}) {
    for (const QRegularExpression& re : patterns) {
      const QRegularExpressionMatch m = re.match(expression);
      if (!m.hasMatch()) continue;
      bool ok = false;
      const int node = m.captured(1).toInt(&ok);
      if (ok && node != 0) return node;
    }
  }
  return 0;
}

// ---- IKvAxisSeries

int TKvCustomSeries::AxisValueCount(bool) const { return count_; }

bool TKvCustomSeries::AxisValue(bool horizontal, int index, double& value) const {
  const TKvCustomDoubleVector* v = horizontal ? xData_.data() : yData_.data();
  if (!v || index < 0 || index >= v->Count()) return false;
  value = horizontal ? TransformX(v->Value(index), index) : TransformY(v->Value(index), index);
  return std::isfinite(value);
}

// The range the last calculation found: transformed, without hidden outliers and gaps, from the smallest
// positive value on a logarithmic axis, and with what a descendant adds to it (error bars).
void TKvCustomSeries::DataRange(bool horizontal, double& start, double& stop) const {
  start = horizontal ? xStart_ : yStart_;
  stop = horizontal ? xStop_ : yStop_;
}

double TKvCustomSeries::TransformedX(int index) {
  return xData_ ? TransformX(xData_->Value(index), index) : std::nan("");
}

double TKvCustomSeries::TransformedY(int index) {
  return yData_ ? TransformY(yData_->Value(index), index) : std::nan("");
}

QList<TKvDoubleVector*> TKvCustomSeries::DataVectors() const {
  QList<TKvDoubleVector*> list;
  for (TKvCustomDoubleVector* v : {xData_.data(), yData_.data()})
    if (auto* d = qobject_cast<TKvDoubleVector*>(v); d && !list.contains(d)) list.append(d);
  AppendDataVectors(list, ExtraVectors());
  return list;
}

QList<TKvDoubleVector*> TKvCustomSeries::SpreadVectors() const {
  if (auto* y = qobject_cast<TKvDoubleVector*>(yData_.data())) return {y};
  return {};
}

}  // namespace tyrne
