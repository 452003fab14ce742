// A double handed to a variable cell by its bits gives the cell the ten bytes of the plain conversion, for
// every kind of double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/expr/ExprTypes.h"

namespace tyrne {
namespace {

void ExpectAsConverted(double value) {
  NUMBER stored = 1, converted = 2;
  StoreInCell(&stored, value);
  converted = value;
  EXPECT_EQ(std::memcmp(&stored, &converted, 10), 0) << value;
}

double FromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

TEST(StoreInCell, EveryKindOfDoubleAsTheConversionGivesIt) {
  using L = std::numeric_limits<double>;
  const double special[] = {0.0,          -0.0,         1.0,          -1.0,          273.15,
                            L::min(),     -L::min(),    L::max(),     -L::max(),     L::denorm_min(),
                            -L::denorm_min(), L::min() / 3, std::nextafter(L::min(), 0.0), L::infinity(),
                            -L::infinity(), L::quiet_NaN(), -L::quiet_NaN(), FromBits(0x7ff0000000000001),
                            FromBits(0x7ff8dead0000beef), FromBits(0xfff4000000000000), 1e-308, 5e-324};
  for (double v : special) ExpectAsConverted(v);

  std::mt19937_64 rng(41);
  for (int i = 0; i < 200000; ++i) {
    ExpectAsConverted(FromBits(rng()));  // every exponent alike, NaN and subnormal ones among them
    ExpectAsConverted(double(i) - 1000);  // the whole numbers an index gives
  }
}

}  // namespace
}  // namespace tyrne
