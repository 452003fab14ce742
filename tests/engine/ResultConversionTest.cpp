/*
 * Feeds raw instrument answers to ConvertResult and checks the values and the two flags that come
 * back: for the id and type pairs in the table Converted holds even when the answer is unreadable
 * and Ok alone tells failure, while an unknown id leaves both false.
 */
#include "core/engine/ResultConversion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tyrne {
namespace {

// NaN never equals itself, so the check loop needs an ordinary number to compare with; no row can
// expect a real -999.
constexpr double N = -999;  // NaN in the table

TEST(ResultConversion, PerInstrumentAndNodeType) {
  struct TCase {
    const char* id;
    const char* type;
    const char* answer;
    // Stays true for the overflow mark, whose value is NaN; an empty or garbled answer gives NaN
    // with false.
    bool ok;
    double v1, v2, v3;
  } cases[] = {
      {"K2000", "M2", "+1.23456E+03", true, 1234.56, 0, 0},
      {"K2000", "M2", "+9.9E+37", true, N, 0, 0},           // overflow mark
      {"34401A", "M4", "garbled\x01", false, N, 0, 0},       // never a valid 0
      {"K2000", "M2", "", false, N, 0, 0},
      {"HP4339B", "M2", "+0,1.5E+09,0", true, 1.5e9, 0, 0},
      {"K6430(MeasureOnly)", "M2", "+1.000000E-06,+2.000000E-03", true, 1e-6, 0, 0},
      {"K2400", "MV", "+1.000000E+00,+2.000000E-03", true, 1, 2e-3, 0},
      {"K2400", "M2", "+5.0E+00", true, 5, 0, 0},
      {"KSB2985B(Electrometer)", "MC", "+0.000000E+00,+2.000000E-09,+0", true, 2e-9, 0.5, 0.5 / 2e-9},
      {"B2901BL(SMU)", "M4", "1.0,2.0E-3,500", true, 500, 1, 2e-3},
      {"B2910BL(SMU)", "MV", "1.0,2.0E-3,500", true, 1, 0, 0},
      {"B2901BL(SMU)", "MC", "1.0,2.0E-3,500", true, 2e-3, 0, 0},
      {"B2901BL(SMU)", "M2", "1.0,2.0E-3", false, N, N, N},
      {"GF-any", "GF", "R=12.5 X=-3", true, 12.5, -3, N},
  };
  for (const TCase& c : cases) {
    // The 0.5 shows only in the KSB2985B row: V2 is 0.5 and V3 is 0.5 / 2e-9 = 2.5e8.
    const TConvertedResult r = ConvertResult(c.id, c.type, c.answer, 0.5, "[-+]?[0-9.]+(E[-+]?[0-9]+)?");
    const std::string what = std::string(c.id) + " " + c.type + " " + c.answer;
    EXPECT_TRUE(r.Converted) << what;
    EXPECT_EQ(r.Ok, c.ok) << what;
    const double got[3] = {r.Value1, r.Value2, r.Value3};
    const double want[3] = {c.v1, c.v2, c.v3};
    for (int i = 0; i < 3; ++i) {
      // The tolerance is relative, so an expected 0 must match exactly.
      if (want[i] == N) EXPECT_TRUE(std::isnan(got[i])) << what << " V" << i + 1;
      else EXPECT_NEAR(got[i], want[i], std::abs(want[i]) * 1e-12) << what << " V" << i + 1;
    }
  }
}

TEST(ResultConversion, UnknownInstrumentIsNotConverted) {
  const TConvertedResult r = ConvertResult("Unknown", "MV", "1.0", 0, "");
  EXPECT_FALSE(r.Converted);
  EXPECT_FALSE(r.Ok);
}

}  // namespace
}  // namespace tyrne
