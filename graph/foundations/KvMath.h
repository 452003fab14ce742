#pragma once
// Numeric routines of the graph library: angles, powers of ten, rounding to steps and of logarithmic axis
// ends, significant digits, polynomials, band and tridiagonal solvers, sorts with companion arrays,
// triangular smoothing and point-in-rectangle tests. Arguments that are easy to swap have their own types.
#include <cmath>
#include <span>
#include <vector>

#include "graph/foundations/KvGeometry.h"

namespace tyrne {

double NormalizeAngle(double degrees);  // into [0, 360); NaN for NaN and infinities
int AngleQuadrant(double degrees);

double IntPower10(int n);   // the largest double instead of an overflow
double Power10(double x);   // exactly 1 for 0
int DecimalExponent(double x);
double DivPower10(int n, double x);

// Round to the nearest integer, halves to even, kept as a double (NaN and huge values pass through).
inline double RoundEven(double v) { return std::nearbyint(v); }

// A rounding step; its own type so that it cannot change places with the value.
struct TKvStep {
  double Value;
};
double CeilToStep(int exponent, double x, TKvStep step);
double FloorToStep(int exponent, double x, TKvStep step);

// Tick spacing of a logarithmic axis: decades between major ticks, and the step within a decade.
struct TKvLogTicks {
  double MajorPart;
  double Part;
};
double NiceRoundUp(double x, TKvLogTicks ticks);
double NiceRoundDown(double x, TKvLogTicks ticks);

int SignificantDigits(double x);
void ExchangeDoubles(double& a, double& b);
double HornerPolynomial(std::span<const double> coefficients, double x);  // constant term first

// Row i holds the band of row i: element (i, j) at index Lower + j - i.
using TKvDoubleMatrix = std::vector<std::vector<double>>;
struct TKvBandWidths {
  int Lower;
  int Upper;
};
// Solves in place; the solution replaces rhs. EMathError for too little data, a bad band or a singular matrix.
void SolveBandMatrix(int n, TKvBandWidths band, TKvDoubleMatrix& matrix, std::vector<double>& rhs);

struct TKvTridiagonal {
  std::span<double> Sub;    // overwritten
  std::span<double> Diag;   // overwritten
  std::span<const double> Super;
};
void SolveTridiagonal(int n, TKvTridiagonal m, std::span<double> rhs);

// Sorts x ascending between low and high (inclusive) and moves the companions' elements with it.
void QuickSortXY(int low, int high, std::span<double> x, std::span<double> y);
void QuickSortXYW(int low, int high, std::span<double> x, std::span<double> y, std::span<double> w);

void TriangularSmooth(std::span<const double> x, std::span<double> y, double range);
void TriangularSmoothLog(std::span<const double> x, std::span<double> y, double range);

bool PointInRect(TPoint p, const TRect& r);
bool SmallPointInRect(TSmallPoint p, const TRect& r);
bool SmallPointInGPRectF(TSmallPoint p, const TGPRectF& r);
int IntSign(int n);

}  // namespace tyrne
