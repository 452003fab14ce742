// A data vector reading arbitrary input in one form: it never crashes; a refused record leaves the vector
// as it was; an accepted one writes a record that reads back and writes the same again.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "tests/fuzz/FormHarness.h"

namespace {

using tyrne::TKvDoubleVector;

bool Same(const TKvDoubleVector& a, const TKvDoubleVector& b) {
  if (a.Count() != b.Count() || a.Outliers() != b.Outliers() || a.DBData() != b.DBData()) return false;
  for (int i = 0; i < a.Count(); ++i) {
    const double x = a.Value(i), y = b.Value(i);
    if (!(std::memcmp(&x, &y, 8) == 0 || (std::isnan(x) && std::isnan(y)))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  TKvDoubleVector v, before;
  for (double x : {1.0, 2.0, 3.0}) {
    v.Add(x);
    before.Add(x);
  }
  v.AddOutlier(1);
  before.AddOutlier(1);
  try {
    tyrne::fuzz::ReadForm(v, input);
  } catch (const tyrne::EKvError&) {
    if (!Same(v, before)) std::abort();
    return 0;
  }
  // The text forms write 15 significant digits, so a value read from longer text comes back rounded to
  // them: the copy writes the same record.
  TKvDoubleVector again;
  const QByteArray written = tyrne::fuzz::WriteForm(v);
  tyrne::fuzz::ReadForm(again, written);
  if (tyrne::fuzz::WriteForm(again) != written) std::abort();
  return 0;
}
