#pragma once
// Solves the van der Pauw equation exp(-pi*A/R) + exp(-pi*B/R) = 1 for R.
#include <QString>

namespace tyrne {

struct TVanDerPauwResult {
  bool ok = false;
  long double value = 0;
  QString message;  // empty on success
  int iterations = 0;
};

// The search stops with a failure after this many iterations. Very unequal A and B converge slowly: a
// ratio of 1e5 needs about 6500 iterations, 1e6 about 35000 (each iteration costs about 0.5 µs).
constexpr int kVanDerPauwMaxIterations = 10000;

// tolerance: on the residual |exp(-pi*A/R) + exp(-pi*B/R) - 1|.
TVanDerPauwResult SolveVanDerPauw(long double a, long double b, long double tolerance);

}  // namespace tyrne
