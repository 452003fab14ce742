/*
 * Answers questions about an instrument from three constant tables, each scanned from the top. An
 * identity answer is matched by keywords found anywhere in it, while the ready mask and the
 * impedance limits need an identifier equal to the table's, letter case included. Nothing here
 * keeps state between calls. An instrument the tables do not know still gets a result: a made-up
 * role, the default mask, or limits left as they were.
 */
#include "instruments/catalogue/InstrumentCatalogue.h"

#include "base/TextUtil.h"

namespace tyrne {
namespace {

struct TRoleKeyword {
  const char* keyword;  // searched for anywhere in the answer, letter case ignored
  const char* role;
};

// Tested in this order; the last keyword found wins.
const TRoleKeyword kRoleKeywords[] = {
    {"HEWLETT-PACKARD,34970A", "Multimeter 34970A"},
    {"HEWLETT-PACKARD,34420A", "Multimeter 34420A"},
    {"HEWLETT-PACKARD,34401A", "Multimeter 34401A"},
    {"Agilent Technologies,E3642A", "Multimeter PowersupplyE3642A"},
    {"HP3458A", "Multimeter HP3458A"},
    {"HEWLETT-PACKARD,4339B", "Multimeter HP4339B"},
    {"HIOKI,3522,50", "Imp.Spectrometer Hioki_3522-50"},
    {"KEITHLEY INSTRUMENTS INC.,MODEL 2000", "Multimeter K2000"},
    {"2200-20-5", "Multimeter K2000-20-5"},
    {"2200-30-5", "Multimeter K2000-30-5"},
    {"MODEL 2400", "Multimeter K2400"},
    {"MODEL 2440", "Multimeter K2400"},
    {"KEITHLEY INSTRUMENTS INC.,MODEL 6430", "Multimeter K6430(MeasureOnly)"},
    {"KEITHLEY INSTRUMENTS INC.,MODEL 6514", "Multimeter K6514(Electrometer)"},
    {"KEITHLEY INSTRUMENTS,MODEL DMM6500", "Multimeter K6500"},
    {"Keysight Technologies,B2985B", "Multimeter KSB2985B(Electrometer)"},
    {"Keysight Technologies,B2901BL", "Multimeter B2901BL(SMU)"},
    {"Keysight Technologies,B2910BL", "Multimeter B2910BL(SMU)"},
    {"ALPHA Analyzer, Novocontrol", "Imp.Spectrometer NovocontrolAlphaAT"},
    {"1260 IMPEDANCE ANALYZER", "Imp.Spectrometer Solartron1260"},
};

struct TReadyMask {
  const char* id;
  int mask;
};

// Identifiers whose ready mask is not the default 16.
const TReadyMask kReadyMasks[] = {
    {"HP3458A", 128},          {"HP4339B", 128}, {"NovocontrolAlphaAT", 1}, {"Solartron1260", 18},
    {"Solartron1287", 128},    {"HP4192A", 65},
};
constexpr int kDefaultReadyMask = 16;

// The numbers fill TImpedanceLimits by position, so a change to the order of its members needs the
// same change in every row.
struct TLimitsEntry {
  const char* id;
  bool hasBias;  // false: the bias fields stay as the caller passed them
  TImpedanceLimits limits;
};

// Order of the limits: bias min, max; AC voltage min, max; AC current min, max; frequency min;
// sweep start, end; frequency max.
const TLimitsEntry kImpedanceLimits[] = {
    {"mf-dev", true, {-3, 3, 0, 2.1, 0, 0, 0, 100000, 1, 5000000}},
    {"Hioki_3522-50", true, {0, 0, 0.01, 5, 0.00001, 0.09999, 0.001, 100000, 1, 100000}},
    {"Solartron1260", false, {0, 0, 0, 3, 0, 0.06, 0.00001, 1000000, 1, 10000000}},
    {"Solartron1260HF", false, {0, 0, 0, 1, 0, 0.02, 0.00001, 1000000, 1, 32000000}},
    {"NovocontrolAlphaAT", false, {0, 0, 0.0001, 3, 0, 0, 0.000003, 1000000, 1, 40000000}},
    {"HP4192A", false, {0, 0, 0.005, 1.1, 0, 0, 5, 13000000, 5, 13000000}},
};

}  // namespace

QString RoleFromIDN(const QString& aIDN) {
  const QString answer = TrimLowChars(aIDN);
  // The blanks of the answer become underscores so that the role stays two words: "AB CD 1" gives
  // "U-role AB_CD_1".
  QString role = "U-role " + answer.left(20).replace(u' ', u'_');
  // There is no break on a hit, so where two keywords can occur in one answer the row to prevail
  // must stand lower.
  for (const auto& k : kRoleKeywords)
    if (answer.contains(QLatin1String(k.keyword), Qt::CaseInsensitive)) role = QLatin1String(k.role);
  return role;
}

int ReadyMask(const QString& aID) {
  for (const auto& m : kReadyMasks)
    if (aID == QLatin1String(m.id)) return m.mask;
  return kDefaultReadyMask;
}

bool StatusByteReady(const QString& aID, const QString& aStatusByte) {
  const int mask = ReadyMask(aID);
  int value = 0;
  if (!TryStrToInt(TrimLowChars(aStatusByte), value)) value = 0;
  // One bit of the mask is not enough: for the mask 18 (16 + 2) a status of 16 leaves 16 and is
  // not ready, while 82 leaves 18 and is.
  return (value & mask) == mask;
}

void GetImpedanceLimits(const QString& aID, TImpedanceLimits& aLimits) {
  for (const auto& e : kImpedanceLimits) {
    if (aID != QLatin1String(e.id)) continue;
    // The assignment below replaces the whole record, so the caller's bias pair is set aside
    // first. The other fields have no such flag; a 0 in the table is written as 0.
    const double biasMin = aLimits.DCBiasMin;
    const double biasMax = aLimits.DCBiasMax;
    aLimits = e.limits;
    if (!e.hasBias) {
      aLimits.DCBiasMin = biasMin;
      aLimits.DCBiasMax = biasMax;
    }
    return;
  }
}

}  // namespace tyrne
