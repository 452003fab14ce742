/*
 * Turns an answer text into up to three values by cutting it at places fixed for each instrument
 * and node type. The expression branch for "GF" nodes comes first and returns by itself, whatever
 * the instrument. The other branches run from specific to general, and share one ok flag that
 * starts true and that a failed number clears. An instrument no branch knows leaves with both
 * result flags false.
 */
#include "core/engine/ResultConversion.h"

#include <cmath>
#include <limits>

#include "base/NumberText.h"
#include "core/model/MeasurementResult.h"
#include "instruments/catalogue/InstrumentText.h"
#include "instruments/catalogue/RegexResults.h"

namespace tyrne {
namespace {

// Instruments whose answer is one number and nothing else. K2400 and KSB2985B(Electrometer) also
// have branches of their own for one node type, which must be tested before this list.
const char* const kWholeAnswer[] = {"K2000",    "K2400",  "DMM6500",           "K6500",
                                    "K6514(Electrometer)", "34970A", "34401A", "34420A",
                                    "PowersupplyE3642A",   "HP3458A", "KSB2985B(Electrometer)", "2260B"};

bool IsWholeAnswer(const QString& id) {
  for (const char* name : kWholeAnswer)
    if (id == QLatin1String(name)) return true;
  return false;
}

// A number with "." as separator; NaN and `ok` false when the text is none.
double Number(const QString& text, bool& ok) {
  bool good = false;
  const double value = text.trimmed().toDouble(&good);
  if (!good || !std::isfinite(value)) {
    // Only cleared here, never set to true, so a good second field cannot hide a bad first one.
    ok = false;
    return kNaN;
  }
  return value;
}

}  // namespace

TConvertedResult ConvertResult(const QString& id, const QString& nodeType, const QString& answer, double aGPIB1,
                               const QString& freeExp) {
  TConvertedResult r;
  bool ok = true;
  if (nodeType == u"GF") {
    r.Feedback << "GF treat result routine start";
    QString message;
    ok = ParseRegexResults(answer, freeExp, r.Value1, r.Value2, r.Value3, message);
    if (ok) {
      r.Feedback << "**GPIB Freestyle result converted" << "Instrument result: " + answer
                 << "Regexp           : " + freeExp << "R1               : " + FloatToStr(r.Value1)
                 << "R2               : " + FloatToStr(r.Value2)
                 << "R3               : " + FloatToStr(r.Value3);
    } else {
      r.Feedback << "**GPIB Freestyle result conversion problem" << "Instrument result: " + answer
                 << "Regexp           : " + freeExp << "Message          : " + message;
    }
    r.Feedback << "GF treat result routine end";
    // Set even when the expression failed, so that Ok alone tells success.
    r.Converted = true;
    r.Ok = ok;
    return r;
  }
  if (id == u"HP4339B") {
    const QString field = SecondCommaField(answer);
    r.Feedback << "HP4339 raw:" + answer << "HP4339 [1]:" + field;
    r.Value1 = Number(field, ok);
  } else if (id == u"K6430(MeasureOnly)") {
    r.Value1 = Number(answer.left(13), ok);
  } else if (id == u"K2400" && nodeType == u"MV") {
    // Takes two fields of 13 characters from the ends: "+1.234567E+00,+2.345678E-03" gives
    // 1.234567 and 0.002345678.
    r.Value1 = Number(answer.left(13), ok);
    r.Value2 = Number(answer.right(13), ok);
  } else if (id == u"KSB2985B(Electrometer)" && nodeType == u"MC") {
    r.Feedback << "KSB2985B(Electrometer), Handling current info retrieval"
               << "KSB2985B(Electrometer), $GPIB1 value: " + FloatToStr(aGPIB1);
    // Skips a first field of 13 characters and its separator, so the second field starts at index
    // 14.
    r.Value1 = Number(answer.mid(14, 13), ok);
    r.Value2 = aGPIB1;
    // The $GPIB1 value divided by the reading: 10 and 0.002 give 5000. A reading of exactly 0
    // gives 0 instead of a division by zero, and an unreadable one gives NaN.
    r.Value3 = (ok && r.Value1 != 0) ? r.Value2 / r.Value1 : (ok ? 0 : kNaN);
  } else if (id == u"B2901BL(SMU)" || id == u"B2910BL(SMU)") {
    QStringList fields = answer.split(',');
    if (fields.size() < 3) {
      ok = false;  // too few fields: no reading, never a valid 0
      r.Value1 = r.Value2 = r.Value3 = kNaN;
    } else if (nodeType == u"MV") {
      r.Value1 = Number(fields[0], ok);
    } else if (nodeType == u"MC") {
      r.Value1 = Number(fields[1], ok);
    } else if (nodeType == u"M2" || nodeType == u"M4") {
      // The third field becomes the main value: "1.5,0.003,500" is stored as 500, 1.5, 0.003.
      r.Value1 = Number(fields[2], ok);
      r.Value2 = Number(fields[0], ok);
      r.Value3 = Number(fields[1], ok);
    }
  } else if (IsWholeAnswer(id)) {
    // An answer containing "E+37" becomes NaN but leaves ok true, so the result still counts as a
    // success with a missing value.
    r.Value1 = answer.contains("E+37") ? kNaN : Number(answer, ok);
    r.Log << "Interpreted result string(" + answer + "): " + FloatToStr(r.Value1);
    r.Feedback << "Interpreted result: " + FloatToStr(r.Value1);
  } else {
    // The values are still 0 here, so the caller must look at the flags before using them.
    return r;  // no conversion for this instrument
  }
  r.Converted = true;
  r.Ok = ok;
  if (!ok) r.Feedback << "Answer is no number: " + answer;
  return r;
}

}  // namespace tyrne
