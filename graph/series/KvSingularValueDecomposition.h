#pragma once
// The singular value decomposition A = U * diag(s) * V^T of the least-squares fits (Golub-Reinsch:
// Householder bidiagonalisation, then implicit-shift QR sweeps), over a dense row-major matrix.
#include <cstddef>
#include <vector>

namespace tyrne {

// A dense matrix of doubles, row by row.
class TKvMatrix {
 public:
  TKvMatrix() = default;
  TKvMatrix(int rows, int cols) { Resize(rows, cols); }
  void Resize(int rows, int cols);
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  double& operator()(int r, int c) { return data_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)]; }
  double operator()(int r, int c) const { return data_[std::size_t(r) * std::size_t(cols_) + std::size_t(c)]; }

 private:
  int rows_ = 0, cols_ = 0;
  std::vector<double> data_;
};

// Decomposes `a` (m rows, n columns, m >= n), which is overwritten by U; `s` receives the n singular
// values (not sorted, all >= 0) and `v` (n x n) the right singular vectors as columns. At most 31 sweeps
// per singular value; a value that does not settle is left as it stands. EMathError when m < n, `s` is
// shorter than n or `v` is not n x n.
void SingularValueDecomposition(TKvMatrix& a, std::vector<double>& s, TKvMatrix& v);

}  // namespace tyrne
