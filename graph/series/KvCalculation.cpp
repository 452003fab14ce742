#include "graph/series/KvCalculation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <type_traits>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFunctionParser.h"
#include "graph/series/KvLanes.h"

namespace tyrne {

TKvCalculation::TKvCalculation() : Start(-DBL_MAX), Stop(DBL_MAX) {}
TKvCalculation::~TKvCalculation() = default;

double TKvCalculation::Transformed(const TKvValueTransformation& t, double value, int idx) const {
  // The calculation is no QObject: the events get no sender.
  return t ? t(nullptr, TKvTransformEventArgs{value, idx}) : value;
}

double TKvCalculation::Xi(int idx) const { return Transformed(mXValueTransformation, XData->Value(idx), idx); }
double TKvCalculation::Yi(int idx) const { return Transformed(mYValueTransformation, YData->Value(idx), idx); }

double TKvCalculation::Wi(int idx) const {
  if (!Weight) return 1;
  return std::fabs(Transformed(mWeightValueTransformation, Weight->Value(idx), idx));
}

bool TKvCalculation::IsValid(int idx) const {
  const double x = XData->Value(idx);
  // A point the measurement could not evaluate is stored as NaN: it must not take part.
  if (!std::isfinite(x) || !std::isfinite(YData->Value(idx))) return false;
  if (Weight && !std::isfinite(Weight->Value(idx))) return false;
  if (OutliersVisible) return true;
  for (const TKvCustomDoubleVector* v : {XData.data(), YData.data(), Weight.data()})
    if (v && v->AnyOutliers() && v->IsOutlier(idx)) return false;
  return InRange(mXValueTransformation ? Transformed(mXValueTransformation, x, idx) : x);
}

// Start .. Stop are X as the series' range gives it and the calculation uses it: after the transformation.
// A transformed X that is not finite is not judged by the range: each calculation leaves such a point off
// its curve itself (a moving average still counts it).
bool TKvCalculation::InRange(double x) const { return !std::isfinite(x) || (x >= Start && x <= Stop); }

namespace {

// The stored values of a vector, or none for an indexer (whose value i is i) and for no vector.
const double* Stored(const TKvCustomDoubleVector* v) {
  return v && !qobject_cast<const TKvIndexer*>(v) ? v->Data() : nullptr;
}


// Every index of s .. e-1 is taken: its values are finite and, unless `all` are taken, it is shown (in
// start .. stop, not marked). Two indices a step, in lanes, so that the test vectorises.
template <bool Weighted, bool Marked>
bool AllTaken(int s, int e, const double* xs, const double* ys, const double* ws, const unsigned char* outlier,
              bool all, double start, double stop) {
  TKvLaneMask bad{};
  int i = s;
  for (; i + kKvLanes <= e; i += kKvLanes) {
    const TKvLanes x = KvLoadLanes(xs + i), y = KvLoadLanes(ys + i);
    TKvLaneMask ok = (KvAbs(x) <= DBL_MAX) & (KvAbs(y) <= DBL_MAX);
    if constexpr (Weighted) ok &= KvAbs(KvLoadLanes(ws + i)) <= DBL_MAX;
    if (!all) ok &= (x >= start) & (x <= stop);
    bad |= ~ok;
  }
  bool taken = (bad[0] | bad[1]) == 0;
  for (; i < e; ++i) {
    taken = taken && std::isfinite(xs[i]) && std::isfinite(ys[i]) && (!Weighted || std::isfinite(ws[i])) &&
            (all || (xs[i] >= start && xs[i] <= stop));
  }
  if constexpr (Marked) {
    unsigned char marked = 0;
    for (int j = s; j < e; ++j) marked |= outlier[j];
    taken &= all || marked == 0;
  }
  return taken;
}

// Stored values without transformations, in blocks: a block whose indices are all taken is copied;
// otherwise every index is written at the next free place and the place is kept only for a valid
// point, with no branch per point. `Ones` writes the weight 1 of unweighted points. With `share` set
// the Y values are left where they are as long as every block is taken whole (`share` stays set),
// and copied up to the first block that is not.
template <bool Weighted, bool Marked, bool Ones>
size_t CollectStored(int n, const double* xs, const double* ys, const double* ws, const unsigned char* outlier,
                     bool all, double start, double stop, double* x, std::vector<double>& yStore, double* w,
                     bool& share) {
  constexpr int kBlock = 256;
  size_t k = 0;
  double* y = share ? nullptr : yStore.data();
  for (int s = 0; s < n; s += kBlock) {
    const int e = std::min(n, s + kBlock);
    const bool whole = AllTaken<Weighted, Marked>(s, e, xs, ys, ws, outlier, all, start, stop);
    if (!whole && share) {
      // Every point so far was taken: k is s.
      yStore.resize(size_t(n));
      y = yStore.data();
      std::copy(ys, ys + s, y);
      share = false;
    }
    if (whole) {
      std::copy(xs + s, xs + e, x + k);
      if (!share) std::copy(ys + s, ys + e, y + k);
      if constexpr (Weighted)
        for (int i = s; i < e; ++i) w[k + size_t(i - s)] = std::fabs(ws[i]);
      else if constexpr (Ones)
        std::fill(w + k, w + k + size_t(e - s), 1.0);
      k += size_t(e - s);
      continue;
    }
    for (int i = s; i < e; ++i) {
      const double xi = xs[i], yi = ys[i], wi = Weighted ? ws[i] : 1.0;
      bool valid = std::isfinite(xi) & std::isfinite(yi);
      if constexpr (Weighted) valid &= std::isfinite(wi);
      bool shown = (xi >= start) & (xi <= stop);
      if constexpr (Marked) shown &= !outlier[i];
      x[k] = xi;
      y[k] = yi;
      if constexpr (Weighted || Ones) w[k] = Weighted ? std::fabs(wi) : 1.0;
      k += size_t(valid & (all | shown));
    }
  }
  return k;
}

}  // namespace

void TKvCalculation::CollectValid(TPoints& points) const {
  int n = std::max(SharedCount(), 0);
  const double* xs = Stored(XData);
  const double* ys = Stored(YData);
  const double* ws = Stored(Weight);
  const TKvCustomDoubleVector* weight = Weight;
  const bool ones = weight || points.UnitWeights;
  const bool stored = xs && ys && (!weight || ws) && !mXValueTransformation && !mYValueTransformation &&
                      !(weight && mWeightValueTransformation);
  // Strictly ascending X: the indices in Start .. Stop are one run, found by bisection, so a calculation
  // over the newest points of a long series reads only those.
  int first = 0;
  if (stored && !OutliersVisible && !XData->AnyOutliers() && XData->OnlyAscending()) {
    first = int(std::lower_bound(xs, xs + n, Start) - xs);
    n = int(std::upper_bound(xs + first, xs + n, Stop) - xs) - first;
    xs += first;
    ys += first;
    if (ws) ws += first;
  }
  std::vector<unsigned char>& outlier = points.Outlier;
  outlier.clear();
  if (!OutliersVisible)
    for (const TKvCustomDoubleVector* v : {XData.data(), YData.data(), Weight.data()})
      if (v && v->AnyOutliers()) {
        outlier.resize(size_t(n), 0);
        for (int i : v->Outliers())
          if (i >= first && i - first < n) outlier[size_t(i - first)] = 1;
      }
  bool share = stored && points.ShareY;
  points.YShared = nullptr;
  points.W.resize(ones ? size_t(n) : 0);
  points.X.resize(size_t(n));
  if (!share) points.Y.resize(size_t(n));
  size_t k = 0;
  if (stored) {
    const auto run = [&](auto weighted, auto marked, auto unit) {
      return CollectStored<decltype(weighted)::value, decltype(marked)::value, decltype(unit)::value>(
          n, xs, ys, ws, outlier.data(), OutliersVisible, Start, Stop, points.X.data(), points.Y, points.W.data(),
          share);
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (weight) k = outlier.empty() ? run(Yes(), No(), Yes()) : run(Yes(), Yes(), Yes());
    else if (ones) k = outlier.empty() ? run(No(), No(), Yes()) : run(No(), Yes(), Yes());
    else k = outlier.empty() ? run(No(), No(), No()) : run(No(), Yes(), No());
  } else {
    for (int i = 0; i < n; ++i) {
      const double x = xs ? xs[i] : XData->Value(i);
      const double y = ys ? ys[i] : YData->Value(i);
      const double w = !weight ? 1.0 : ws ? ws[i] : weight->Value(i);
      if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w)) continue;
      if (!OutliersVisible && !outlier.empty() && outlier[size_t(i)]) continue;
      const double tx = mXValueTransformation ? Transformed(mXValueTransformation, x, i) : x;
      if (!OutliersVisible && !InRange(tx)) continue;
      points.X[k] = tx;
      points.Y[k] = mYValueTransformation ? Transformed(mYValueTransformation, y, i) : y;
      if (ones) points.W[k] = !weight ? 1.0 : std::fabs(mWeightValueTransformation ? Transformed(mWeightValueTransformation, w, i) : w);
      ++k;
    }
  }
  points.W.resize(ones ? k : 0);
  points.X.resize(k);
  if (share) {
    points.Y.clear();
    points.YShared = ys;
  } else {
    points.Y.resize(k);
  }
}

int TKvCalculation::SharedCount() const {
  if (!XData || !YData) return 0;
  int n = std::min(XData->Count(), YData->Count());
  if (Weight) n = std::min(n, Weight->Count());
  return n;
}

void TKvCalculation::Calculate() {}

// ---- checked arithmetic

double KvChecked(double result) {
  if (std::isnan(result)) throw EMathError("Invalid floating point operation");
  if (std::isinf(result)) throw EMathError("Floating point overflow");
  return result;
}

double KvQuotient(double a, double b) { return KvChecked(KvDivide(a, b)); }

double KvSqrt(double x) {
  if (!(x >= 0)) throw EMathError("Invalid floating point operation");
  return KvChecked(std::sqrt(x));
}

double KvLog10(double x) {
  if (!(x > 0) || !std::isfinite(x)) throw EMathError("Invalid floating point operation");
  return std::log10(x);
}

}  // namespace tyrne
