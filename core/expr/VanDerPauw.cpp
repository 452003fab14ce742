/*
 * Searches with three trial points on the size of the residual: each round moves P, L and Q
 * according to which fits best, until L's residual is within the tolerance, no move applies or the
 * iterations run out.
 */
#include "core/expr/VanDerPauw.h"

#include <cmath>

#include "core/expr/ExprArithmetic.h"

namespace tyrne {
namespace {

constexpr long double kPi = 3.14159265358979323851L;

long double Residual(long double a, long double b, long double x) {
  return std::fabs(std::exp(-kPi * a / x) + std::exp(-kPi * b / x) - 1);
}

TVanDerPauwResult Failure(const char* message, int iterations = 0) {
  TVanDerPauwResult r;
  r.message = QString::fromLatin1(message);
  r.iterations = iterations;
  return r;
}

}  // namespace

TVanDerPauwResult SolveVanDerPauw(long double a, long double b, long double tolerance) {
  // With opposite signs one exponential exceeds 1, so the sum cannot be 1.
  if ((a < 0 && b > 0) || (a > 0 && b < 0)) return Failure("Parameters are on opposing sides of zero, cannot solve.");
  if (a == 0 || b == 0) return Failure("One or both of the parameters are zero. Cannot solve.");

  // A bracket P < L < Q (for negative A and B the other way round) that narrows on the root.
  long double l = ((a + b) / 2) / kLn2;
  long double p = a > 0 ? l / 10000 : l * 10000;
  long double q = a > 0 ? l * 10000 : l / 10000;
  for (int iteration = 1;; ++iteration) {
    if (iteration > kVanDerPauwMaxIterations)
      return Failure("No convergence within the iteration limit. Cannot solve.", iteration - 1);
    if (l == 0) l = 1e-20L;
    const long double rp = Residual(a, b, p), rl = Residual(a, b, l), rq = Residual(a, b, q);
    bool moved = true;
    // P fits best: with rp 0.5, P 30 becomes 20 and Q becomes 30. L now equals P, so the next
    // round needs >= here or no rule would apply.
    if (rl >= rp && rq > rp) {
      const long double oldP = p;
      p = p / (1 + rp);
      l = p;
      q = oldP;
    } else if (rp > rq && rl > rq) {
      l = q;
      p = q / (1 + rq);
      q = q * (1 + rq);
    } else if (rp > rl && rq > rl) {
      p = (p + l) / 2;
      q = (q + l) / 2;
    } else {
      moved = false;
    }
    // Tested before the stuck check, so equal residuals within the tolerance still succeed.
    if (rl <= tolerance) {
      TVanDerPauwResult r;
      r.ok = true;
      r.value = l;
      r.iterations = iteration;
      return r;
    }
    // No rule applies (equal residuals or NaN): the search cannot go on.
    if (!moved) return Failure("The search is stuck. Cannot solve.", iteration);
  }
}

}  // namespace tyrne
