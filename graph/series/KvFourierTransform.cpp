#include "graph/series/KvFourierTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tyrne {
namespace {

using C = TComplex;

// Prime factors above this go through Bluestein's convolution instead of an O(r²) butterfly.
constexpr size_t kMaxRadix = 61;

// Written out: std::complex's product checks for infinities on every call.
inline C Mul(C a, C b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
inline C MinusI(C a) { return {a.imag(), -a.real()}; }

// W_T^t = e^(-2πi·t/T) for t < T, in double from the angle: the first octant from sine and cosine, the
// rest by the circle's exact symmetries (no repeated multiplication).
std::vector<C> Twiddles(size_t T) {
  std::vector<C> w(T);
  const auto angle = [T](size_t t) { return 2 * std::numbers::pi * double(t) / double(T); };
  if (T % 8 == 0) {
    const size_t q = T / 4;
    for (size_t t = 0; t <= T / 8; ++t) {
      const double c = std::cos(angle(t)), s = std::sin(angle(t));
      w[t] = C(c, -s);
      w[q - t] = C(s, -c);
    }
    for (size_t t = 0; t < q; ++t) w[t + q] = MinusI(w[t]);
    for (size_t t = 0; t < 2 * q; ++t) w[t + 2 * q] = -w[t];
  } else {
    for (size_t t = 0; t <= T / 2; ++t) w[t] = C(std::cos(angle(t)), -std::sin(angle(t)));
    for (size_t t = T / 2 + 1; t < T; ++t) w[t] = std::conj(w[T - t]);
  }
  return w;
}

// The radices of n (fours first); false when a prime factor is above kMaxRadix.
bool Radices(size_t n, std::vector<size_t>& radices) {
  radices.clear();
  for (; n % 4 == 0; n /= 4) radices.push_back(4);
  for (; n % 2 == 0; n /= 2) radices.push_back(2);
  for (size_t p = 3; p * p <= n; p += 2)
    for (; n % p == 0; n /= p) {
      if (p > kMaxRadix) return false;
      radices.push_back(p);
    }
  if (n > 1) {
    if (n > kMaxRadix) return false;
    radices.push_back(n);
  }
  return true;
}

// One decimation-in-frequency pass of radix r over s interleaved sequences of length n: element j of
// group p is src[s·(p + j·n/r) + q], output k goes to dst[s·(r·p + k) + q] times W_n^(p·k).
void Pass(const C* in, C* out, size_t n, size_t s, size_t r, const std::vector<C>& w) {
  const size_t m = n / r, step = w.size() / n, sm = s * m;
  static const double s3 = std::sqrt(3.0) / 2;
  static const double c1 = std::cos(2 * std::numbers::pi / 5), c2 = std::cos(4 * std::numbers::pi / 5);
  static const double s1 = std::sin(2 * std::numbers::pi / 5), s2 = std::sin(4 * std::numbers::pi / 5);
  std::vector<C> a(r > 5 ? r : 0);
  for (size_t p = 0; p < m; ++p) {
    const C* src = in + s * p;
    C* dst = out + s * r * p;
    const size_t t = step * p;
    switch (r) {
      case 2: {
        const C w1 = w[t];
        for (size_t q = 0; q < s; ++q) {
          const C a0 = src[q], a1 = src[q + sm];
          dst[q] = a0 + a1;
          dst[q + s] = Mul(a0 - a1, w1);
        }
        break;
      }
      case 3: {
        const C w1 = w[t], w2 = w[2 * t];
        for (size_t q = 0; q < s; ++q) {
          const C a0 = src[q], a1 = src[q + sm], a2 = src[q + 2 * sm];
          const C t1 = a1 + a2, t2 = a0 - 0.5 * t1, t3 = s3 * MinusI(a1 - a2);
          dst[q] = a0 + t1;
          dst[q + s] = Mul(t2 + t3, w1);
          dst[q + 2 * s] = Mul(t2 - t3, w2);
        }
        break;
      }
      case 4: {
        const C w1 = w[t], w2 = w[2 * t], w3 = w[3 * t];
        for (size_t q = 0; q < s; ++q) {
          const C a0 = src[q], a1 = src[q + sm], a2 = src[q + 2 * sm], a3 = src[q + 3 * sm];
          const C t0 = a0 + a2, t1 = a0 - a2, t2 = a1 + a3, t3 = MinusI(a1 - a3);
          dst[q] = t0 + t2;
          dst[q + s] = Mul(t1 + t3, w1);
          dst[q + 2 * s] = Mul(t0 - t2, w2);
          dst[q + 3 * s] = Mul(t1 - t3, w3);
        }
        break;
      }
      case 5: {
        const C w1 = w[t], w2 = w[2 * t], w3 = w[3 * t], w4 = w[4 * t];
        for (size_t q = 0; q < s; ++q) {
          const C a0 = src[q], a1 = src[q + sm], a2 = src[q + 2 * sm], a3 = src[q + 3 * sm], a4 = src[q + 4 * sm];
          const C t1 = a1 + a4, t2 = a2 + a3, t3 = a1 - a4, t4 = a2 - a3;
          const C m1 = a0 + c1 * t1 + c2 * t2, m2 = a0 + c2 * t1 + c1 * t2;
          const C n1 = MinusI(s1 * t3 + s2 * t4), n2 = MinusI(s2 * t3 - s1 * t4);
          dst[q] = a0 + t1 + t2;
          dst[q + s] = Mul(m1 + n1, w1);
          dst[q + 2 * s] = Mul(m2 + n2, w2);
          dst[q + 3 * s] = Mul(m2 - n2, w3);
          dst[q + 4 * s] = Mul(m1 - n1, w4);
        }
        break;
      }
      default: {
        // W_r^(jk) is W_T^(jk mod r · T/r).
        const size_t rootStep = w.size() / r;
        for (size_t q = 0; q < s; ++q) {
          for (size_t j = 0; j < r; ++j) a[j] = src[q + j * sm];
          for (size_t k = 0; k < r; ++k) {
            C sum = a[0];
            for (size_t j = 1; j < r; ++j) sum += Mul(a[j], w[(j * k % r) * rootStep]);
            dst[q + k * s] = k == 0 ? sum : Mul(sum, w[k * t]);
          }
        }
        break;
      }
    }
  }
}

// Stockham's self-sorting mixed-radix transform of x (n values) with the twiddles of a multiple of n.
void Stockham(C* x, size_t n, const std::vector<size_t>& radices, const std::vector<C>& w) {
  std::vector<C> work(n);
  C* in = x;
  C* out = work.data();
  size_t length = n, s = 1;
  for (size_t r : radices) {
    Pass(in, out, length, s, r, w);
    std::swap(in, out);
    length /= r;
    s *= r;
  }
  if (in != x) std::copy(in, in + n, x);
}

void Transform(C* x, size_t n, const std::vector<C>* twiddles);

// Bluestein: Y_k = conj(c_k)·Σ (y_n·conj(c_n))·c_(k-n) with the chirp c_m = e^(iπ m²/N), the sum a cyclic
// convolution of a power-of-two length. m² is reduced modulo 2N in integers so the angle stays exact.
void Bluestein(C* v, size_t n) {
  size_t m = 1;
  while (m < 2 * n - 1) m *= 2;
  std::vector<C> chirp(n);
  const unsigned long long period = 2ULL * n;
  for (size_t k = 0; k < n; ++k) {
    const unsigned long long k2 = (static_cast<unsigned long long>(k) * k) % period;
    const double a = std::numbers::pi * double(k2) / double(n);
    chirp[k] = C(std::cos(a), std::sin(a));
  }
  TComplexArray a(m), b(m);
  for (size_t k = 0; k < n; ++k) a[k] = Mul(v[k], std::conj(chirp[k]));
  b[0] = chirp[0];
  for (size_t k = 1; k < n; ++k) b[k] = b[m - k] = chirp[k];
  const std::vector<C> w = Twiddles(m);
  Transform(a.data(), m, &w);
  Transform(b.data(), m, &w);
  for (size_t k = 0; k < m; ++k) a[k] = std::conj(Mul(a[k], b[k]));
  Transform(a.data(), m, &w);  // the inverse transform as the conjugate of the forward one
  for (size_t k = 0; k < n; ++k) v[k] = Mul(std::conj(a[k]) / double(m), std::conj(chirp[k]));
}

// The twiddles, when given, are those of a multiple of n.
void Transform(C* x, size_t n, const std::vector<C>* twiddles) {
  if (n < 2) return;
  std::vector<size_t> radices;
  if (!Radices(n, radices)) {
    Bluestein(x, n);
    return;
  }
  if (twiddles) Stockham(x, n, radices, *twiddles);
  else Stockham(x, n, radices, Twiddles(n));
}

}  // namespace

void KvFourierTransform(TComplexArray& values) { Transform(values.data(), values.size(), nullptr); }

// An even N packs the values in pairs, z_t = y_2t + i·y_(2t+1), transforms the N/2 of them and untangles
// bin k as E_k + W_N^k·O_k from the even and odd parts E_k = (Z_k + conj Z_(h-k))/2, O_k = (Z_k - conj Z_(h-k))/2i.
void KvRealFourierTransform(const std::vector<double>& values, TComplexArray& bins) {
  const size_t n = values.size();
  bins.resize(n);
  if (n % 2 == 1 || n < 4) {
    std::copy(values.begin(), values.end(), bins.begin());
    KvFourierTransform(bins);
    return;
  }
  const size_t h = n / 2;
  TComplexArray z(h);
  for (size_t t = 0; t < h; ++t) z[t] = C(values[2 * t], values[2 * t + 1]);
  const std::vector<C> w = Twiddles(n);
  Transform(z.data(), h, &w);
  for (size_t k = 0; k <= h; ++k) {
    const C zk = z[k % h], zc = std::conj(z[(h - k) % h]);
    const C even = 0.5 * (zk + zc), odd = 0.5 * MinusI(zk - zc);
    bins[k] = even + Mul(w[k], odd);
  }
  for (size_t k = 1; k < h; ++k) bins[n - k] = std::conj(bins[k]);
}

}  // namespace tyrne
