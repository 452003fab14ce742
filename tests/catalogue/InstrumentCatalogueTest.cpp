/*
 * Covers the lookups that depend on the kind of instrument. RoleFromIDN turns an identification
 * answer into a role and an identifier, StatusByteReady tests a status byte against the mask for
 * an identifier, and GetImpedanceLimits fills in the ranges for one. The identifiers tie them
 * together: Solartron1260 or NovocontrolAlphaAT, as RoleFromIDN spells it, is also a key in the
 * other two, where another spelling falls through to the default.
 */
#include <gtest/gtest.h>

#include "instruments/catalogue/InstrumentCatalogue.h"

namespace tyrne {
namespace {

// Each result is the role, one blank and the identifier. When a keyword is added, its place in the
// table matters as much as its text, because an answer can contain several keywords.
TEST(RoleFromIDN, EveryKeywordGivesItsRole) {
  const struct {
    const char* answer;
    const char* role;
  } cases[] = {
      {"HEWLETT-PACKARD,34970A,0,13-2-2", "Multimeter 34970A"},
      {"HEWLETT-PACKARD,34420A,0,2.0-1.0", "Multimeter 34420A"},
      {"HEWLETT-PACKARD,34401A,0,11-5-2", "Multimeter 34401A"},
      {"Agilent Technologies,E3642A,0,1.7-5.0-1.0", "Multimeter PowersupplyE3642A"},
      {"HP3458A", "Multimeter HP3458A"},
      {"HEWLETT-PACKARD,4339B,0,01.00", "Multimeter HP4339B"},
      {"HIOKI,3522,50,V1.10", "Imp.Spectrometer Hioki_3522-50"},
      {"KEITHLEY INSTRUMENTS INC.,MODEL 2000,0588016,A13", "Multimeter K2000"},
      {"KEITHLEY INSTRUMENTS INC.,2200-20-5,9203451,1.11", "Multimeter K2000-20-5"},
      {"KEITHLEY INSTRUMENTS INC.,2200-30-5,9203451,1.11", "Multimeter K2000-30-5"},
      {"KEITHLEY INSTRUMENTS INC.,MODEL 2400,1234567,C30", "Multimeter K2400"},
      {"KEITHLEY INSTRUMENTS INC.,MODEL 2440,1234567,C30", "Multimeter K2400"},
      {"KEITHLEY INSTRUMENTS INC.,MODEL 6430,1234567,C27", "Multimeter K6430(MeasureOnly)"},
      {"KEITHLEY INSTRUMENTS INC.,MODEL 6514,1234567,A13", "Multimeter K6514(Electrometer)"},
      {"KEITHLEY INSTRUMENTS,MODEL DMM6500,04412345,1.7.5b", "Multimeter K6500"},
      {"Keysight Technologies,B2985B,MY5100,1.0", "Multimeter KSB2985B(Electrometer)"},
      {"Keysight Technologies,B2901BL,MY5100,1.0", "Multimeter B2901BL(SMU)"},
      {"Keysight Technologies,B2910BL,MY5100,1.0", "Multimeter B2910BL(SMU)"},
      {"ALPHA Analyzer, Novocontrol Technologies", "Imp.Spectrometer NovocontrolAlphaAT"},
      {"1260 IMPEDANCE ANALYZER, SOLARTRON", "Imp.Spectrometer Solartron1260"},
      // Letter case is ignored; blanks and control characters around the answer do not matter.
      {"  keithley instruments inc.,model 2000,1\r\n", "Multimeter K2000"},
      {"Model 2400", "Multimeter K2400"},
      // The keyword later in the table wins, wherever it stands in the answer.
      {"KEITHLEY INSTRUMENTS INC.,MODEL 2000 MODEL 2400", "Multimeter K2400"},
      {"HP3458A HEWLETT-PACKARD,34401A", "Multimeter HP3458A"},
      {"KEITHLEY INSTRUMENTS INC.,MODEL 2400 ... 1260 IMPEDANCE ANALYZER", "Imp.Spectrometer Solartron1260"},
  };
  for (const auto& c : cases) EXPECT_EQ(RoleFromIDN(c.answer), c.role) << c.answer;
}

// An unknown answer is trimmed, its blanks become underscores and it is cut to 20 characters, so
// Acme Corp Model X 1 2 3 4 5 ends after 1_. An empty answer still gives the prefix with its
// blank.
TEST(RoleFromIDN, UnknownAnswerGivesTheURoleDefault) {
  EXPECT_EQ(RoleFromIDN("  Acme Corp Model X 1 2 3 4 5  "), "U-role Acme_Corp_Model_X_1_");
  EXPECT_EQ(RoleFromIDN("ACME,Z9"), "U-role ACME,Z9");
  EXPECT_EQ(RoleFromIDN(""), "U-role ");
  EXPECT_EQ(RoleFromIDN(" \r\n"), "U-role ");
}

// Solartron1260 needs bits 16 and 2 together: 18 passes, while 16 or 2 alone fails. Identifiers
// without a mask of their own need bit 16, so 80, which is 64 + 16, passes and 15 fails. The byte
// is read as a decimal whole number, so 0x10 counts as 0 and not as 16.
TEST(StatusByteReady, ReadyMaskBitsMustAllBeSet) {
  const struct {
    const char* id;
    const char* statusByte;
    bool ready;
  } cases[] = {
      {"Solartron1260", "16", false}, {"Solartron1260", "18", true},   {"Solartron1260", "2", false},
      {"HP4192A", "64", false},       {"HP4192A", "65", true},         {"HP4192A", "1", false},
      {"HP3458A", "16", false},       {"HP3458A", "128", true},        {"HP4339B", "144", true},
      {"Solartron1287", "127", false}, {"NovocontrolAlphaAT", "1", true}, {"NovocontrolAlphaAT", "16", false},
      {"K2000", "16", true},          {"K2000", " 80\r\n", true},      {"K2000", "15", false},
      {"mf-dev", "16", true},         {"Solartron1260HF", "16", true}, {"", "16", true},
      // Identifiers match exactly: another letter case gets the default mask.
      {"solartron1260", "16", true},
      // Empty or non-numeric bytes count as 0.
      {"K2000", "", false},           {"K2000", "abc", false},         {"K2000", "0x10", false},
      {"K2000", "16.0", false},       {"K2000", "99999999999", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StatusByteReady(c.id, c.statusByte), c.ready) << c.id << " / " << c.statusByte;
}

// The mf-dev and Hioki_3522-50 rows set all ten fields. The other listed instruments leave the
// first two as the caller had them, and an unknown identifier changes nothing, so callers must
// fill the structure beforehand.
TEST(GetImpedanceLimits, FillsTheTableAndKeepsUnlistedFields) {
  // The value must differ from each number in the table. Zero would not do, since several limits
  // are really 0 and a field that was set could not be told from one left alone.
  constexpr double P = 99;  // what the caller passed
  const struct {
    const char* id;
    TImpedanceLimits expected;
  } cases[] = {
      {"mf-dev", {-3, 3, 0, 2.1, 0, 0, 0, 100000, 1, 5000000}},
      {"Hioki_3522-50", {0, 0, 0.01, 5, 0.00001, 0.09999, 0.001, 100000, 1, 100000}},
      {"Solartron1260", {P, P, 0, 3, 0, 0.06, 0.00001, 1000000, 1, 10000000}},
      {"Solartron1260HF", {P, P, 0, 1, 0, 0.02, 0.00001, 1000000, 1, 32000000}},
      {"NovocontrolAlphaAT", {P, P, 0.0001, 3, 0, 0, 0.000003, 1000000, 1, 40000000}},
      {"HP4192A", {P, P, 0.005, 1.1, 0, 0, 5, 13000000, 5, 13000000}},
      {"K2000", {P, P, P, P, P, P, P, P, P, P}},
      {"MF-DEV", {P, P, P, P, P, P, P, P, P, P}},
      {"", {P, P, P, P, P, P, P, P, P, P}},
  };
  for (const auto& c : cases) {
    // Built anew for each row, because fields left over from the row before would hide which ones
    // the call wrote.
    TImpedanceLimits limits{P, P, P, P, P, P, P, P, P, P};
    GetImpedanceLimits(c.id, limits);
    EXPECT_EQ(limits, c.expected) << c.id;
  }
}

}  // namespace
}  // namespace tyrne
