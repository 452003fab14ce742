/*
 * Translates between a measurement node and the impedance analysers: settings become an ordered
 * list of commands and pauses, and an answer text becomes F, R and X. Nothing here talks to an
 * instrument; the functions only return steps, texts and numbers. ImpedanceAnalyserOf picks the
 * analyser from the id, and the other functions switch on that value, so the commands, poll pause,
 * clean-up and conversion of one analyser have to agree with each other.
 */
#include "core/engine/ImpedanceAnalysers.h"

#include <cmath>
#include <limits>

#include "base/DelimitedText.h"
#include "base/FormatPattern.h"
#include "base/FormatSettings.h"
#include "base/NumberText.h"
#include "base/Rounding.h"
#include "core/model/MeasurementNode.h"
#include "instruments/catalogue/InstrumentText.h"

namespace tyrne {
namespace {

struct TAnalyserName {
  const char* id;
  TImpedanceAnalyser analyser;
};

// The ids are compared exactly, including case. A new analyser needs a row here and a case in the
// switches below; in FieldsRead a forgotten one would count as 0 fields and weaken the cut-off
// check.
const TAnalyserName kAnalysers[] = {
    {"Hioki_3522-50", TImpedanceAnalyser::Hioki},          {"Solartron1260", TImpedanceAnalyser::Solartron1260},
    {"Solartron1287", TImpedanceAnalyser::Solartron1287},  {"NovocontrolAlphaAT", TImpedanceAnalyser::Novocontrol},
    {"HP4192A", TImpedanceAnalyser::HP4192A},
};

// Numbers for the analyser always have "." as separator, also in a locale whose separator is neither "."
// nor "," (the Arabic U+066B).
QString Plain(double value) { return FloatToStr(value, TFormatSettings::Invariant()); }
QString Pattern(const char* pattern, double value) {
  return FormatFloat(pattern, value, TFormatSettings::Invariant());
}

// A step is either a command with a pause of 0 or, from Pause, an empty command with a time.
TAnalyserStep Send(const QString& command, const QString& feedback = QString()) {
  return TAnalyserStep{command, feedback, 0};
}
TAnalyserStep Pause(std::int64_t ms) { return TAnalyserStep{QString(), QString(), ms < 0 ? 0 : ms}; }

std::int64_t Milliseconds(double seconds) {
  // Halves go to the even neighbour: 2.0625 s is 2062.5 ms and becomes 2062.
  const std::int64_t ms = RoundHalfEven(seconds * 1000.0);
  return ms < 0 ? 0 : ms;
}

// A number with "." as separator; `ok` false when the text is none (or no finite number).
double NumberOrZero(const QString& text, bool& ok) {
  bool good = false;
  const double value = text.trimmed().toDouble(&good);
  if (!good || !std::isfinite(value)) {
    ok = false;
    return 0;
  }
  return value;
}

// Field i (0-based) of the answer, or Broken.
const QString* Field(const QStringList& fields, int i, TImpedanceAnswer& a) {
  if (i < fields.size()) return &fields[i];
  // Keeps the message of the first missing field, which replaces an earlier one about a field that
  // is no number.
  if (!a.Broken) a.Problem = "the answer has no field " + QString::number(i + 1);
  a.Broken = true;
  return nullptr;
}

// With lastChars only the end of the field is read, which strips leading letters: the last 11
// characters of "NRFN+1.2345E+02" are "+1.2345E+02". A field that cannot be read gives 0, so the
// result counts only while Broken is unset and Numbers still holds.
double FieldNumber(const QStringList& fields, int i, TImpedanceAnswer& a, int lastChars = -1) {
  const QString* field = Field(fields, i, a);
  if (field == nullptr) return 0;
  bool ok = true;
  const double value = NumberOrZero(lastChars < 0 ? *field : field->right(lastChars), ok);
  if (!ok) {
    if (a.Numbers) a.Problem = "field " + QString::number(i + 1) + " is no number: " + *field;
    a.Numbers = false;
  }
  return value;
}

void ConvertHP4192A(const QStringList& fields, TImpedanceAnswer& a) {
  const QString* first = Field(fields, 0, a);
  if (first == nullptr) return;
  // The second character of the first field tells what the pair holds: R for resistance and
  // reactance, G for conductance and susceptance.
  const QChar kind = first->size() >= 2 ? first->at(1) : QChar();
  if (kind == u'R') {
    a.R = FieldNumber(fields, 0, a, 11);
    a.X = FieldNumber(fields, 1, a, 11);
  } else if (kind == u'G') {
    const double g = FieldNumber(fields, 0, a, 11);
    const double b = FieldNumber(fields, 1, a, 11);
    // Impedance is the reciprocal of g + jb. With g = 0.03 and b = 0.04, d is 0.0025, R is 12 and
    // X is -16.
    const double d = g * g + b * b;
    // No admittance means an endless impedance; the largest finite numbers stand in for it, where
    // 0 / 0 would give NaN. Fields that could not be read also arrive here as zeros, with Broken
    // set or Numbers cleared.
    if (d == 0) {
      a.R = std::numeric_limits<double>::max();
      a.X = -std::numeric_limits<double>::max();
    } else {
      a.R = g / d;
      a.X = -b / d;
    }
  } else {
    return;  // a display function this conversion does not know: no values
  }
  a.F = FieldNumber(fields, 2, a, 10) * 1000;
  if (a.R == 200 && a.X == -200) a.R = a.X = 0;  // the analyser's mark of an overflowed reading
}

// The number of leading fields the conversion reads.
int FieldsRead(TImpedanceAnalyser analyser) {
  switch (analyser) {
    case TImpedanceAnalyser::Hioki:
    case TImpedanceAnalyser::Solartron1287: return 2;
    case TImpedanceAnalyser::Solartron1260:
    case TImpedanceAnalyser::HP4192A: return 3;
    case TImpedanceAnalyser::Novocontrol: return 4;
    case TImpedanceAnalyser::Other: break;
  }
  return 0;
}

}  // namespace

TImpedanceAnalyser ImpedanceAnalyserOf(const QString& id) {
  for (const TAnalyserName& a : kAnalysers)
    if (id == QLatin1String(a.id)) return a.analyser;
  return TImpedanceAnalyser::Other;
}

// At least one second: 0.5 gives 1000 ms and 2.5 gives 2500 ms. A NaN fails the comparison and
// also gives 1000.
std::int64_t SettlingWaitMs(double dcBiasWait) { return dcBiasWait > 1 ? Milliseconds(dcBiasWait) : 1000; }

// The list is built to its end even when a value is not finite, so the caller has to look at
// notFinite before sending. That text must be empty on entry, or nothing is noted; f itself is not
// checked.
QList<TAnalyserStep> AnalyserSetUp(TImpedanceAnalyser analyser, const TMeasurementNode& n, double f,
                                   QString* notFinite) {
  // Every node value the set-up reads passes through `use`, which notes the first that is no finite number.
  auto use = [notFinite](const char* name, double value) {
    if (notFinite != nullptr && notFinite->isEmpty() && !std::isfinite(value))
      *notFinite = QString(name) + " = " + FloatToStr(value);
    return value;
  };
  auto settle = [&] { return Pause(SettlingWaitMs(use("DCBiasWait", n.DCBiasWait))); };
  QList<TAnalyserStep> s;
  switch (analyser) {
    case TImpedanceAnalyser::Hioki:
      s << Send("*CLS") << Send("*CLS") << Send("*CLS");
      // Constant voltage wins when both flags are set; with neither, no level command is sent.
      if (n.ConstantVoltage)
        s << Send(":LEV CV") << Send(":LEV:CVOLT " + FloatToSciStr(use("ACVoltage", n.ACVoltage)));
      else if (n.ConstantCurrent)
        s << Send(":LEV CC") << Send(":LEV:CCURR " + FloatToSciStr(use("ACCurrent", n.ACCurrent)));
      s << Send(":FREQ " + FloatToSciStr(f)) << settle() << Send("*TRG;:MEAS?");
      break;
    case TImpedanceAnalyser::Solartron1260: {
      auto arrow = [](const QString& c) { return Send(c, "->" + c); };
      s << Send("*CLS", "*CLS") << Pause(250) << arrow("GT 0") << Pause(250)
        << arrow("VA " + FloatToSignedSciStr(use("ACVoltage", n.ACVoltage))) << Pause(250)
        << arrow("FR " + FloatToSignedSciStr(f)) << Pause(250);
      // A zero bias sends no VB, so it relies on the "VB 0" of AnalyserAfterResult or
      // AnalyserReset having ended an earlier one.
      if (use("DCBias", n.DCBias) != 0) s << arrow("VB " + FloatToSignedSciStr(n.DCBias));
      s << settle() << arrow("SI");
      break;
    }
    case TImpedanceAnalyser::Solartron1287: s << Send("RU1") << settle(); break;
    case TImpedanceAnalyser::Novocontrol:
      s << Send("ACV=" + Plain(use("ACVoltage", n.ACVoltage))) << Send("GFR=" + Plain(f));
      if (use("DCBias", n.DCBias) != 0) {
        s << Send("DCE=1") << Send("DCV=" + Plain(n.DCBias));
        // Comes on top of the settling wait below: a DCBiasWait of 2 with a bias set makes 2000 +
        // 250 + 2000 = 4250 ms before MST.
        if (use("DCBiasWait", n.DCBiasWait) != 0) s << Pause(Milliseconds(n.DCBiasWait));
        s << Pause(250);
      }
      s << settle() << Send("MST");
      break;
    case TImpedanceAnalyser::HP4192A: {
      auto sent = [](const QString& c) { return Send(c, "Sent: " + c); };
      // The frequency goes out divided by 1000, so an f of 50000 is sent as "FR50.0000EN";
      // ConvertHP4192A multiplies by 1000 on the way back.
      s << sent("OL" + Pattern("0.000", use("ACVoltage", n.ACVoltage)) + "EN") << Pause(500)
        << sent("FR" + Pattern("####0.0000", f / 1000) + "EN") << settle() << sent("EX");
      break;
    }
    case TImpedanceAnalyser::Other: break;
  }
  return s;
}

// A 0 means polling without a rest, as WaitForGpibResult sleeps only for a pause above 0.
std::int64_t AnalyserPollPauseMs(TImpedanceAnalyser analyser) {
  switch (analyser) {
    case TImpedanceAnalyser::Hioki:
    case TImpedanceAnalyser::Novocontrol: return 250;
    case TImpedanceAnalyser::Solartron1260:
    case TImpedanceAnalyser::HP4192A: return 1000;
    default: return 0;
  }
}

// Covers the two analysers whose set-up can switch on a DC bias, and takes that bias away again.
QStringList AnalyserAfterResult(TImpedanceAnalyser analyser) {
  if (analyser == TImpedanceAnalyser::Solartron1260) return {"VB 0"};
  if (analyser == TImpedanceAnalyser::Novocontrol) return {"DCE=0", "DCV=0"};
  return {};
}

QList<TAnalyserStep> AnalyserReset(TImpedanceAnalyser analyser, double f) {
  QList<TAnalyserStep> s;
  switch (analyser) {
    case TImpedanceAnalyser::Hioki:
      // Both level modes are set to zero, since the set-up may have used either.
      s << Send("*CLS") << Send(":LEV CV") << Send(":LEV:CVOLT " + FloatToSciStr(0)) << Send(":LEV CC")
        << Send(":LEV:CCURR " + FloatToSciStr(0));
      break;
    case TImpedanceAnalyser::Solartron1260: s << Send("VB " + FloatToSignedSciStr(0)); break;
    case TImpedanceAnalyser::Novocontrol:
      s << Send("ACV=" + Plain(0)) << Send("GFR=" + Plain(f)) << Send("DCE=0") << Send("DCV=" + Plain(0));
      break;
    case TImpedanceAnalyser::HP4192A: s << Send("OL" + Pattern("0.000", 0) + "EN") << Pause(500); break;
    default: break;
  }
  return s;
}

TImpedanceAnswer ConvertImpedanceAnswer(TImpedanceAnalyser analyser, const QString& answer, double f,
                                        bool cutOff) {
  TImpedanceAnswer a;
  // The first four characters of a Novocontrol answer are cut off before trimming, so leading
  // blanks count among them.
  const QStringList fields = SplitCommaText(analyser == TImpedanceAnalyser::Novocontrol ? answer.mid(4).trimmed()
                                                                                        : answer.trimmed());
  // A cut within a field read may leave a shorter number that still reads ("-5.6789E+03" as "-5.6789").
  if (cutOff && fields.size() <= FieldsRead(analyser)) {
    a.Broken = true;
    a.Problem = "the answer was cut off within the fields it is read from";
    return a;
  }
  switch (analyser) {
    case TImpedanceAnalyser::Hioki:
      a.R = FieldNumber(fields, 0, a);
      a.X = FieldNumber(fields, 1, a);
      // The answer is read for two values only, so the frequency is the one the caller passed.
      a.F = f;
      break;
    case TImpedanceAnalyser::Solartron1260:
      a.F = FieldNumber(fields, 0, a);
      a.R = FieldNumber(fields, 1, a);
      a.X = FieldNumber(fields, 2, a);
      break;
    case TImpedanceAnalyser::Solartron1287:
      a.R = FieldNumber(fields, 0, a);
      a.X = FieldNumber(fields, 1, a);
      a.F = 1;
      break;
    case TImpedanceAnalyser::HP4192A: ConvertHP4192A(fields, a); break;
    case TImpedanceAnalyser::Novocontrol: {
      const QString* state = Field(fields, 3, a);
      if (state == nullptr) break;
      bool whole = false;
      const int code = state->trimmed().toInt(&whole);
      if (!whole) {
        a.Broken = true;
        a.Problem = "field 4 is no whole number: " + *state;
      } else if (code == 2) {
        a.R = FieldNumber(fields, 0, a);
        a.X = FieldNumber(fields, 1, a);
        a.F = FieldNumber(fields, 2, a);
      }
      break;
    }
    case TImpedanceAnalyser::Other: break;
  }
  return a;
}

}  // namespace tyrne
