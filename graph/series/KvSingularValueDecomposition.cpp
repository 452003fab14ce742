/*
 * Factors a matrix in place by reducing it to two diagonals, w (main) and rv1 (above it), with
 * reflections whose vectors are kept in the cleared parts of the matrix itself. These vectors are
 * then unrolled backwards, first into v and then into the columns of a; v has to come first,
 * because building U zeroes the row parts it reads. Last, plane rotations drive rv1 towards zero
 * and are applied to the columns of v and a as well, so the product of the three factors stays
 * equal to the input up to rounding.
 */
#include "graph/series/KvSingularValueDecomposition.h"

#include <algorithm>
#include <cmath>

#include "graph/foundations/KvErrors.h"

namespace tyrne {

// Old contents are dropped even when the size stays the same; a negative dimension counts as 0.
void TKvMatrix::Resize(int rows, int cols) {
  rows_ = std::max(rows, 0);
  cols_ = std::max(cols, 0);
  data_.assign(size_t(rows_) * size_t(cols_), 0.0);
}

namespace {

double Hypot(double a, double b) { return std::sqrt(a * a + b * b); }
double WithSign(double magnitude, double sign) { return sign >= 0 ? std::fabs(magnitude) : -std::fabs(magnitude); }

// Applies the plane rotation (c, s) to columns j and i of m.
void RotateColumns(TKvMatrix& m, int j, int i, double c, double s) {
  // Both old values are read before either is written: with c = 0 and s = 1, column i moves to j
  // and the negated j to i.
  for (int r = 0; r < m.Rows(); ++r) {
    const double y = m(r, j);
    const double z = m(r, i);
    m(r, j) = y * c + z * s;
    m(r, i) = z * c - y * s;
  }
}

}  // namespace

void SingularValueDecomposition(TKvMatrix& a, std::vector<double>& w, TKvMatrix& v) {
  const int m = a.Rows();
  const int n = a.Cols();
  // The checks come before the first write, so an exception leaves all three arguments as they
  // were. Elements of w beyond n are not touched.
  if (m < n) throw EMathError("SingularValueDecomposition: Matrix has wrong dimension");
  if (int(w.size()) < n) throw EMathError("SingularValueDecomposition: Output vector has wrong dimension");
  if (v.Rows() != n || v.Cols() != n) throw EMathError("SingularValueDecomposition: Output matrix has wrong dimension");
  if (n == 0) return;
  std::vector<double> rv1(size_t(n), 0.0);
  double g = 0, scale = 0, anorm = 0;
  int l = 0;
  // Householder reduction to bidiagonal form.
  for (int i = 0; i < n; ++i) {
    l = i + 1;
    // scale and g still hold the row step of the previous pass, so this stores its off-diagonal
    // element; on the first pass both are 0, which makes rv1[0] 0.
    rv1[size_t(i)] = scale * g;
    g = scale = 0;
    double s = 0;
    for (int k = i; k < m; ++k) scale += std::fabs(a(k, i));
    if (scale != 0) {
      for (int k = i; k < m; ++k) {
        a(k, i) /= scale;
        s += a(k, i) * a(k, i);
      }
      double f = a(i, i);
      // g takes the sign opposite to f, so f - g cannot cancel. For a column (3, 4): scale = 7, f
      // = 3/7, s = 25/49, g = -5/7, and w becomes -5, whose sign is turned during the
      // diagonalisation.
      g = -WithSign(std::sqrt(s), f);
      const double h = f * g - s;
      a(i, i) = f - g;
      for (int j = l; j < n; ++j) {
        double sum = 0;
        for (int k = i; k < m; ++k) sum += a(k, i) * a(k, j);
        f = sum / h;
        for (int k = i; k < m; ++k) a(k, j) += f * a(k, i);
      }
      for (int k = i; k < m; ++k) a(k, i) *= scale;
    }
    w[size_t(i)] = scale * g;
    g = s = scale = 0;
    if (i != n - 1) {
      for (int k = l; k < n; ++k) scale += std::fabs(a(i, k));
      if (scale != 0) {
        for (int k = l; k < n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        const double f = a(i, l);
        g = -WithSign(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, l) = f - g;
        // From l on, rv1 is only scratch space here; its final elements are stored by the later
        // passes.
        for (int k = l; k < n; ++k) rv1[size_t(k)] = a(i, k) / h;
        for (int j = l; j < m; ++j) {
          double sum = 0;
          for (int k = l; k < n; ++k) sum += a(j, k) * a(i, k);
          for (int k = l; k < n; ++k) a(j, k) += sum * rv1[size_t(k)];
        }
        for (int k = l; k < n; ++k) a(i, k) *= scale;
      }
    }
    // The size of the largest entries, used below as a yardstick: a value that leaves anorm
    // unchanged when added to it counts as zero.
    anorm = std::max(anorm, std::fabs(w[size_t(i)]) + std::fabs(rv1[size_t(i)]));
  }
  // The right-hand transformations.
  for (int i = n - 1; i >= 0; --i) {
    // g and l come from the pass for i + 1, so g is the off-diagonal element of row i and l is i +
    // 1.
    if (i < n - 1) {
      if (g != 0) {
        // Divided twice to keep clear of an underflow.
        for (int j = l; j < n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j < n; ++j) {
          double sum = 0;
          for (int k = l; k < n; ++k) sum += a(i, k) * v(k, j);
          for (int k = l; k < n; ++k) v(k, j) += sum * v(k, i);
        }
      }
      for (int j = l; j < n; ++j) v(i, j) = v(j, i) = 0;
    }
    v(i, i) = 1;
    g = rv1[size_t(i)];
    l = i;
  }
  // The left-hand transformations: a becomes U.
  for (int i = n - 1; i >= 0; --i) {
    l = i + 1;
    g = w[size_t(i)];
    for (int j = l; j < n; ++j) a(i, j) = 0;
    // Without a usable reflection, column i is reset to 1 on the diagonal and 0 below it.
    if (g != 0) {
      g = 1 / g;
      for (int j = l; j < n; ++j) {
        double sum = 0;
        for (int k = l; k < m; ++k) sum += a(k, i) * a(k, j);
        const double f = (sum / a(i, i)) * g;
        for (int k = i; k < m; ++k) a(k, j) += f * a(k, i);
      }
      for (int j = i; j < m; ++j) a(j, i) *= g;
    } else {
      for (int j = i; j < m; ++j) a(j, i) = 0;
    }
    a(i, i) += 1;
  }
  // Diagonalisation of the bidiagonal form, from the last singular value to the first.
  constexpr int kSweeps = 31;
  for (int k = n - 1; k >= 0; --k) {
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
      bool split = true;
      int nm = 0;
      // Looks upwards for the start of a block l..k that can be treated alone. A negligible rv1[l]
      // separates it at once; a negligible w[l - 1] needs the cancellation below first. Testing l
      // == 0 first keeps index -1 from being read.
      for (l = k; l >= 0; --l) {
        nm = l - 1;
        // rv1[0] is always 0: the search stops at l = 0 at the latest (also for a matrix of NaN).
        if (l == 0 || std::fabs(rv1[size_t(l)]) + anorm == anorm) {
          split = false;
          break;
        }
        if (std::fabs(w[size_t(nm)]) + anorm == anorm) break;
      }
      if (split) {
        // w[nm] is negligible: cancel rv1[l].
        double c = 0, s = 1;
        for (int i = l; i <= k; ++i) {
          const double f = s * rv1[size_t(i)];
          rv1[size_t(i)] = c * rv1[size_t(i)];
          if (std::fabs(f) + anorm == anorm) break;
          g = w[size_t(i)];
          double h = Hypot(f, g);
          w[size_t(i)] = h;
          h = 1 / h;
          c = g * h;
          s = -f * h;
          RotateColumns(a, nm, i, c, s);
        }
      }
      const double z0 = w[size_t(k)];
      if (l == k) {
        // Negating the value together with its column of v leaves the product unchanged.
        if (z0 < 0) {
          w[size_t(k)] = -z0;
          for (int j = 0; j < n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      // Shift from the bottom 2 x 2 minor.
      double x = w[size_t(l)];
      nm = k - 1;
      double y = w[size_t(nm)];
      g = rv1[size_t(nm)];
      double h = rv1[size_t(k)];
      double f = ((y - z0) * (y + z0) + (g - h) * (g + h)) / (2 * h * y);
      g = Hypot(f, 1);
      // WithSign gives g the sign of f, so the magnitudes add up and the divisor is at least 1 in
      // size.
      f = ((x - z0) * (x + z0) + h * ((y / (f + WithSign(g, f))) - h)) / x;
      // The next QR transformation.
      double c = 1, s = 1;
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = rv1[size_t(i)];
        y = w[size_t(i)];
        h = s * g;
        g = c * g;
        double z = Hypot(f, h);
        rv1[size_t(j)] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        RotateColumns(v, j, i, c, s);
        z = Hypot(f, h);
        w[size_t(j)] = z;
        // With z = 0 there is nothing to rotate away, and c and s of the rotation just applied to
        // v stay in use.
        if (z != 0) {
          z = 1 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        RotateColumns(a, j, i, c, s);
      }
      // The block is separated at l, while f is what remains beside w[k]; the next sweep tests
      // whether it has become negligible.
      rv1[size_t(l)] = 0;
      rv1[size_t(k)] = f;
      w[size_t(k)] = x;
    }
  }
}

}  // namespace tyrne
