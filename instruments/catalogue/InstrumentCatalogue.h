#pragma once
// What the program knows of its instruments: the role text of an identity answer ("*IDN?"), the
// serial-poll ready masks and the limits of the impedance instruments, all keyed by the identifier
// (TDevice::IDString).
#include <QString>

namespace tyrne {

struct TImpedanceLimits {
  double DCBiasMin = 0, DCBiasMax = 0;        // V
  double ACVoltageMin = 0, ACVoltageMax = 0;  // V
  double ACCurrentMin = 0, ACCurrentMax = 0;  // A
  double FrequencyMin = 0;                    // Hz
  double SweepStartFrequency = 0, SweepEndFrequency = 0;  // Hz, default sweep from high to low
  double FrequencyMax = 0;                    // Hz
  bool operator==(const TImpedanceLimits&) const = default;
};

// The two role words ("Multimeter K2000") of an identity answer; "U-role " + the first 20 characters
// of the trimmed answer (blanks made "_") when no keyword is found.
QString RoleFromIDN(const QString& aIDN);

// The serial-poll bits that mark a finished measurement: 16 unless the identifier has its own mask.
int ReadyMask(const QString& aID);

// True when every bit of the instrument's ready mask is set in the status byte (a decimal text; an
// empty or non-numeric one counts as 0).
bool StatusByteReady(const QString& aID, const QString& aStatusByte);

// Fills the limits of an impedance instrument. Fields the instrument has no limit for, and the whole
// record for an identifier that is not an impedance instrument, stay as passed.
void GetImpedanceLimits(const QString& aID, TImpedanceLimits& aLimits);

}  // namespace tyrne
