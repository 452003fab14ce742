#pragma once
// The discrete Fourier transform Y_k = Σ y_n·e^(-2πi·kn/N) in O(N log N) for every N.
#include <complex>
#include <vector>

namespace tyrne {

using TComplex = std::complex<double>;
using TComplexArray = std::vector<TComplex>;

// In place, of complex values.
void KvFourierTransform(TComplexArray& values);
// Of real values, all N bins (bin N-k the conjugate of bin k); an even N costs a complex transform of N/2.
void KvRealFourierTransform(const std::vector<double>& values, TComplexArray& bins);

}  // namespace tyrne
