/*
 * Turns the points of one node into the text of a chosen layout and writes such a text to a file.
 * RawDataText builds a short-lived TRawText, whose Make picks the layout's method; that method
 * appends its lines to one string, which Make hands out. The layouts take their number formats
 * from TNumbers, so the locale has no say. The raw rows and the ZView header share one date
 * writer, TimeChars. The filter text, the layout numbers and RawDataLayoutOfFilter depend on one
 * order and must change together.
 */
#include "app/RawDataExport.h"

#include <QStringBuilder>
#include <cstdlib>
#include <vector>

#include "base/DateTime.h"
#include "base/FormatPattern.h"
#include "base/FormatSettings.h"
#include "base/NumberText.h"
#include "base/TextUtil.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/model/MeasurementPaths.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

const char* const kRawFilter = "Tyrne raw data|*.tyr";
// Starts with "|" because it is appended to kRawFilter. The entries then count from 1 in the order
// of TRawDataLayout: raw 1, old ZView 2, new ZView 3, equivalent circuit 4.
const char* const kSweepFilters = "|ZView format OLD type|*.z|ZView format NEW type|*.z|Equivalent ciruict|*.eqc";
const char* const kEol = "\r\n";

// The fixed part of the new ZView header, each line as ZView expects it.
const char* const kZViewFixedLines[] = {
    "    Saved Data, ZView:          3",
    "    Experiment Type:            Sweep Frequency, Control Voltage",
    "    Date:                       01-01-1971",
    "    Time:                       01:01:01",
    "    Open Circuit Potential (V): 0",
    "    Begin User Comments:        0",
    "    End User Comments:          0",
    "    Begin Information:          Cell Information",
    "      Surface Area:             1",
    "      Density:                  0",
    "      Weight:                   0",
    "      Polarity:                 0",
    "      PolarityI:                0",
    "      Corrosion Unit Type:      0",
    "      Reference Type:           0",
    "      Reference Potential:      0",
    "      User-Defined Potential:   0",
    "      Stern-Geary:              26",
    "    End Information:            Cell Information",
    "    Null Configuration:         0,2,0,1,0.1,65000",
};

// Numbers of every layout: the general text and the fixed patterns, always with ".".
class TNumbers {
 public:
  QString General(double v) const { return FloatToStr(v, fs_); }
  void AppendGeneral(QString& text, double v) const { AppendFloatToStr(text, v, fs_); }
  // Five significant digits here, seven in Long: 1234.5 gives "1.2345E+03" and "1.234500E+03".
  QString Short(double v) const { return FormatFloat(QStringLiteral("0.0000E+00"), v, fs_); }
  QString Long(double v) const { return FormatFloat(QStringLiteral("0.000000E+00"), v, fs_); }

 private:
  TFormatSettings fs_ = TFormatSettings::Invariant();
};

QString TrueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// A blank where a minus sign would stand, so that the columns line up.
QString SignBlank(double v) { return v < 0 ? QString() : QStringLiteral(" "); }

// "yyyy-mm-dd hh:mm:ss:zzz" into `out` (32 characters), written by hand: a file of a million points takes a
// million of these. Its length, 0 for no date.
int TimeChars(double time, char16_t* out) {
  int year, month, day, hour, minute, second, ms;
  // Leaves before anything is put into the buffer, so a caller that uses the returned length gets
  // an empty text.
  if (!DecodeDateTime(time, year, month, day, hour, minute, second, ms)) return 0;
  int n = 0;
  // Fills the digits from the right and pads with zeros: 7 in width 2 gives "07". Digits beyond
  // the width are lost, and an `after` of 0 writes no separator.
  const auto put = [&](int value, int width, char16_t after) {
    for (int i = width - 1; i >= 0; --i, value /= 10) out[n + i] = char16_t(u'0' + value % 10);
    n += width;
    if (after) out[n++] = after;
  };
  // The sign is written apart because the digit arithmetic of put needs a value that is not
  // negative. With a sign and a five-digit year the text has 25 characters, which the 32 of the
  // buffer hold.
  if (year < 0) out[n++] = u'-';
  const int y = std::abs(year);
  put(y, y > 9999 ? 5 : 4, u'-');
  put(month, 2, u'-');
  put(day, 2, u' ');
  put(hour, 2, u':');
  put(minute, 2, u':');
  put(second, 2, u':');
  put(ms, 3, 0);
  return n;
}

// Good for one text: Make moves the string out. It keeps references to the node and its points, so
// both must outlive it and stay unchanged meanwhile.
class TRawText {
 public:
  TRawText(const TMeasurement* me, const TMeasurementNode& node)
      : node_(node), points_(node.Data()), measurement_(me ? OneLineCaption(me->Caption) : QString()),
        startTime_(me ? me->StartTime() : 0) {}

  QString Make(TRawDataLayout layout) {
    switch (layout) {
      case TRawDataLayout::ZViewOld: ZViewOld(); break;
      case TRawDataLayout::ZViewNew: ZViewNew(); break;
      case TRawDataLayout::EquivalentCircuit: EquivalentCircuit(); break;
      case TRawDataLayout::Raw: Raw(); break;
    }
    // A member is not moved by a plain return; without std::move the whole text would be copied.
    return std::move(text_);
  }

 private:
  // A template so that a chain of "%" arrives as an unevaluated string builder and is written
  // straight into text_, without a temporary string for each line.
  template <typename TText>
  void Line(const TText& line) {
    text_ += line;
    text_ += QLatin1String(kEol);
  }

  void Raw() {
    // An estimate of 110 characters a row and 400 for the header, to spare repeated growth. A
    // longer text still fits, as the string grows by itself.
    text_.reserve(qsizetype(points_.size()) * 110 + 400);
    Line(measurement_ % u'-' % OneLineCaption(node_.Caption));
    Line("Sample area      : " % n_.General(node_.SampleArea));
    Line("Sample thickness : " % n_.General(node_.SampeThickness));
    Line("Sample density   : " % n_.General(node_.SampleDensity));
    Line("Correction used  : " % TrueFalse(node_.SampleCorrect));
    Line("Node type " % OneLineCaption(node_.NodeType));
    Line(QStringLiteral("Amount of datalines"));
    Line(QString::number(points_.size()));
    Line(QString());
    Line(QStringLiteral("DelphiTime;DateTime;Field1;Field2;Field3"));
    char16_t time[32];
    for (const TMeasurementResult& p : points_) {
      n_.AppendGeneral(text_, p.Time);
      text_ += u';';
      // The buffer is filled while the arguments are evaluated, before append reads it. For a time
      // that is no date the length is 0: the field stays empty and the later fields keep their
      // places.
      text_.append(reinterpret_cast<const QChar*>(time), TimeChars(p.Time, time));
      for (const double v : {p.Value1, p.Value2, p.Value3}) {
        text_ += u';';
        n_.AppendGeneral(text_, v);
      }
      Line(u';');
    }
  }

  // Rows only, without a header: frequency, resistance, reactance. The last two get a blank in
  // place of a missing sign, so 1.5 and -1.5 both take 11 characters.
  void ZViewOld() {
    text_.reserve(qsizetype(points_.size()) * 40);
    for (const TMeasurementResult& p : points_)
      Line(u' ' % n_.Short(p.Value3) % u'\t' % SignBlank(p.Value1) % n_.Short(p.Value1) % u'\t' %
           SignBlank(p.Value2) % n_.Short(p.Value2) % u'\t');
  }

  void ZViewNew() {
    text_.reserve(qsizetype(points_.size()) * 130 + 2000);
    Line(QStringLiteral("ZPLOT2 ASCII"));
    Line("  Measurement:                " % measurement_);
    Line("  Node:                       " % OneLineCaption(node_.Caption));
    Line("  Date of measurement         " % RawDataMinuteText(startTime_));
    Line("  Sample area:                " % n_.General(node_.SampleArea));
    Line("  Sample thickness:           " % n_.General(node_.SampeThickness));
    Line("  Sample density:             " % n_.General(node_.SampleDensity));
    Line("  Correction used:            " % TrueFalse(node_.SampleCorrect));
    Line("  Node type:                  " % OneLineCaption(node_.NodeType));
    Line(QString());
    Line(QStringLiteral("  This file only holds data for Frequency, Resistance and Reactance, other columns are "
                        "purely for file compatibility"));
    Line(QStringLiteral("    Details below this point are only correct for"));
    Line(QStringLiteral("      Frequency, Resistance and Reactance"));
    Line(QString());
    for (const char* fixed : kZViewFixedLines) Line(QString::fromLatin1(fixed));
    Line("  Data Points:                " % QString::number(points_.size()));
    Line(QStringLiteral("  Freq(Hz)\tAmpl\tBias\tTime(Sec)\tZ`(a)\tZ\"(b)\tAux\tErr\tRange"));
    Line(QStringLiteral("End Comments"));
    // The constant columns are formatted once here rather than for each point.
    const QString zero = n_.Short(0), zeroLong = n_.Long(0);
    for (size_t i = 0; i < points_.size(); ++i) {
      const TMeasurementResult& p = points_[i];
      // Nine columns in the order of the heading line above. Only Value3, Value1 and Value2 are
      // measured data; the time column holds the point's number from 1, so the first row has
      // 1.000000E+00 there.
      Line(n_.Long(p.Value3) % u'\t' % zero % u'\t' % zero % u'\t' % n_.Long(double(i + 1)) % u'\t' %
           n_.Long(p.Value1) % u'\t' % n_.Long(p.Value2) % u'\t' % zeroLong % QStringLiteral("\t0\t0"));
    }
  }

  // The number of points comes first, then a line for each point with frequency, resistance and
  // the reactance with its sign turned: -25 is written as 25. Each number is followed by a blank,
  // the last one too.
  void EquivalentCircuit() {
    text_.reserve(qsizetype(points_.size()) * 60 + 20);
    Line(QString::number(points_.size()));
    // 0 - x rather than -x: a reactance of 0 is written "0", not "-0".
    for (const TMeasurementResult& p : points_) {
      for (const double v : {p.Value3, p.Value1, 0.0 - p.Value2}) {
        n_.AppendGeneral(text_, v);
        text_ += u' ';
      }
      Line(QString());
    }
  }

  const TMeasurementNode& node_;
  const std::vector<TMeasurementResult>& points_;
  const QString measurement_;
  const double startTime_;
  const TNumbers n_;
  QString text_;
};

}  // namespace

QString RawDataFilter(const QString& nodeType) {
  QString filter = QString::fromLatin1(kRawFilter);
  if (nodeType == QLatin1String("IS")) filter += QLatin1String(kSweepFilters);
  return filter;
}

TRawDataLayout RawDataLayoutOfFilter(int index) {
  // The cast works because the enumerators equal the filter positions. Entry 1 takes the same way
  // out as an index out of range, such as 0 or 5.
  return index >= 2 && index <= 4 ? TRawDataLayout(index) : TRawDataLayout::Raw;
}

QString RawDataTimeText(double time) {
  char16_t out[32];
  // The buffer has no terminating zero, so the length must be passed along.
  return QString(reinterpret_cast<const QChar*>(out), TimeChars(time, out));
}

// With a four-digit year the first 16 characters end after the minutes: "2001-02-03 04:05:06:007"
// becomes "2001-02-03 04:05".
QString RawDataMinuteText(double time) { return RawDataTimeText(time).left(16); }

QString RawDataText(const TMeasurement* measurement, const TMeasurementNode& node, TRawDataLayout layout) {
  return TRawText(measurement, node).Make(layout);
}

void SaveRawDataFile(const QString& fileName, const QString& text) {
  // The text is encoded in full before the file writer is called.
  WriteFileAtomically(fileName, EncodeTextFile(text));
}

QString FileNameProposal(const QString& captions) {
  QString name = OneLineCaption(captions);
  // Each separator is replaced by one character, so "A/B" becomes "A_B" and the cut below sees the
  // final length.
  for (QChar& c : name)
    if (c == u'/' || c == u'\\') c = u'_';
  return CutToNameLength(name);
}

}  // namespace tyrne
