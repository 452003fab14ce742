#pragma once
// What a calculated series hands its calculation before every run: the data vectors (held weakly), the
// optional weight vector, the range of X values used, the outlier mode and the value transformations;
// the per-point accessors every calculation reads its points through. A plain object, not a component.
//
// C++ does not trap arithmetic faults, so calculations check them through KvQuotient, KvSqrt, KvLog10 and
// KvChecked, which raise EMathError with the messages of the formula language's functions.
#include <QPointer>
#include <vector>

#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvCustomSeries.h"

namespace tyrne {

class TKvCalculation {
 public:
  TKvCalculation();
  virtual ~TKvCalculation();
  TKvCalculation(const TKvCalculation&) = delete;
  TKvCalculation& operator=(const TKvCalculation&) = delete;

  // The X range taken, in X after the transformation; after creation the most negative and the largest
  // double.
  double Start;
  double Stop;
  QPointer<TKvCustomDoubleVector> XData;
  QPointer<TKvCustomDoubleVector> YData;
  QPointer<TKvCustomDoubleVector> Weight;  // none: every weight 1
  bool OutliersVisible = false;
  TKvValueTransformation mXValueTransformation;
  TKvValueTransformation mYValueTransformation;
  TKvValueTransformation mWeightValueTransformation;

  // The value at the index, through its transformation when one is assigned.
  virtual double Xi(int idx) const;
  virtual double Yi(int idx) const;
  // The absolute weight (through its transformation), 1 without a weight vector.
  double Wi(int idx) const;
  // The index takes part: its raw values are finite and, unless outliers are visible, it is an outlier of
  // no vector and its X, through the X transformation when one is assigned, lies in Start .. Stop.
  bool IsValid(int idx) const;
  // The number of indices the vectors share: the smallest count of X, Y and (when set) the weight.
  int SharedCount() const;
  // The valid points below the shared count as the base's Wi, Xi and Yi give them, in index order: what
  // a run over every index asking IsValid would take, with the outlier lists read once instead of per
  // point. Descendants that change Xi or Yi apply the same change to the collected values.
  struct TPoints {
    std::vector<double> W, X, Y;
    std::vector<unsigned char> Outlier;  // scratch: the indices marked as outliers
    bool UnitWeights = true;  // off: without a weight vector W is left empty instead of all 1
    // On: when every index is taken from stored values, Y stays empty and YShared points at the
    // Y vector's own values, valid until the vector changes.
    bool ShareY = false;
    const double* YShared = nullptr;
    const double* YValues() const { return YShared ? YShared : Y.data(); }
    int Count() const { return int(X.size()); }
  };
  void CollectValid(TPoints& points) const;
  virtual void Calculate();

 private:
  double Transformed(const TKvValueTransformation& t, double value, int idx) const;
  bool InRange(double x) const;
};

// Checked arithmetic: a division by zero (0/0 too), a root or logarithm outside its domain, or a result
// that overflows from finite operands raises EMathError.
double KvQuotient(double a, double b);  // the formula language's division, overflow checked
double KvSqrt(double x);
double KvLog10(double x);
double KvChecked(double result);  // raises for a non-finite result

}  // namespace tyrne
