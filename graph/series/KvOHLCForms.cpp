// The four-value series' part of the persistence forms: the shared part (vector paths, bar width) after
// the series' own record, then the tick length of the OHLC bars or the colours of the candlesticks.
// Readers check every value before they assign any, so a malformed record leaves the series as it was.
#include <QDomDocument>
#include <QDomElement>

#include "base/IniDocument.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/series/KvOHLC.h"
#include "graph/series/KvReadChecks.h"
#include "graph/series/KvSeriesXml.h"

namespace tyrne {
namespace {

// Child element names of the XML form. Each class level writes a child of its own beneath the
// series element.
const QString kCustom = QStringLiteral("CustomOHLC");
const QString kOHLC = QStringLiteral("OHLC");
const QString kCandles = QStringLiteral("CandleSticks");
// The stored order of the vector paths.
const TKvCustomOHLC::TPart kStoredParts[3] = {TKvCustomOHLC::Open, TKvCustomOHLC::High, TKvCustomOHLC::Low};
// Runs parallel to kStoredParts, not to TPart: key 0 is the open data, whose TPart value is 1. The
// stream form stores no keys, so changing the order would make existing streams assign their paths
// to the wrong parts.
const char* const kPathKeys[3] = {"OpenData", "HighData", "LowData"};

// An absent attribute keeps the current colour; one that is present goes through ColorValue, which
// also gets the attribute's name.
TKvColor XmlColor(const QDomElement& e, const char* name, TKvColor current) {
  return e.hasAttribute(QLatin1String(name)) ? ColorValue(e.attribute(QLatin1String(name)), name) : current;
}

// The same rule for an INI key: absent keeps the current colour.
TKvColor IniColor(const TIniDocument& ini, const QString& section, const char* key, TKvColor current) {
  return ini.ValueExists(section, QLatin1String(key)) ? ColorValue(ini.ReadString(section, QLatin1String(key)), key)
                                                      : current;
}

// What a record holds of the shared part: the paths (given or not) and the bar width.
struct TOHLCRecord {
  // Both arrays are in stored order. A part whose flag stays false is left alone by
  // ApplyOHLCRecord, which is how a record without that path keeps the present vector.
  bool given[3] = {false, false, false};
  QString paths[3];
  float barWidth = 4;
};

}  // namespace

// Assigns the checked shared part through the setters.
static void ApplyOHLCRecord(TKvCustomOHLC& s, const TOHLCRecord& r, TKvCustomDoubleVector* const (&vectors)[3]) {
  // vectors is in stored order as well, so kStoredParts turns k into the part to set. Each SetData
  // that changes a vector also tests whether the series is complete.
  for (int k = 0; k < 3; ++k)
    if (r.given[k]) s.SetData(kStoredParts[k], vectors[k]);
  s.SetBarWidth(r.barWidth);
}

// ---- shared part

void TKvCustomOHLC::WriteStreamTail(QIODevice& stream) const {
  // The stream has no names, so the sequence is the format: open, high and low path, bar width,
  // one zero byte. ReadStreamTail must take the same items in the same order.
  TKvStreamWriter out(stream);
  for (TPart part : kStoredParts) out.WriteString(VectorPath(data_[part]));
  out.WriteSingle(barWidth_);
  out.WriteByte(0);
}

// Reads the whole shared part even when apply is false, because the derived class goes on reading
// from where this stops.
void TKvCustomOHLC::ReadStreamTail(QIODevice& stream, bool apply) {
  TKvStreamReader in(stream);
  TOHLCRecord r;
  // The stream form has no optional fields, so every path counts as given.
  for (int k = 0; k < 3; ++k) r.paths[k] = in.ReadString(), r.given[k] = true;
  r.barWidth = float(FiniteValue(in.ReadSingle(), "BarWidth"));
  // Takes up the closing byte of the shared part; without this the derived reader would start one
  // byte early.
  in.ReadByte();
  if (!apply) return;
  // All three paths are resolved before the first vector is assigned.
  TKvCustomDoubleVector* vectors[3];
  for (int k = 0; k < 3; ++k) vectors[k] = ResolvePath<TKvCustomDoubleVector>(r.paths[k], kPathKeys[k]);
  ApplyOHLCRecord(*this, r, vectors);
}

// The base class writes to the series element itself first; the shared part then goes into a child
// of it.
void TKvCustomOHLC::WriteToNode(QDomElement& element) const {
  TKvCustomSeries::WriteToNode(element);
  QDomElement e = AddChild(element, kCustom);
  for (int k = 0; k < 3; ++k) e.setAttribute(QLatin1String(kPathKeys[k]), VectorPath(data_[kStoredParts[k]]));
  e.setAttribute(QStringLiteral("BarWidth"), FloatToInvariantStr(barWidth_));
}

// Without the child, e is a null element on which hasAttribute is false, so no path is given and
// the vectors stay.
void TKvCustomOHLC::ReadFrom(const QDomElement& element) {
  const QDomElement e = element.firstChildElement(kCustom);
  TOHLCRecord r;
  // Checked before the base class reads, so a bad width is found while the series is still
  // unchanged. The current width is the fallback.
  r.barWidth = float(FiniteValue(XmlFloat(e, "BarWidth", barWidth_), "BarWidth"));
  for (int k = 0; k < 3; ++k)
    if (e.hasAttribute(QLatin1String(kPathKeys[k]))) r.paths[k] = e.attribute(QLatin1String(kPathKeys[k])), r.given[k] = true;
  // Lives until the method returns and so spans the base class's reading as well as the setters
  // below.
  TReadGroup group(*this);
  TKvCustomSeries::ReadFrom(element);
  // Entries of parts not given stay null and are never assigned, as their flag is false.
  TKvCustomDoubleVector* vectors[3] = {};
  for (int k = 0; k < 3; ++k)
    if (r.given[k]) vectors[k] = ResolvePath<TKvCustomDoubleVector>(r.paths[k], kPathKeys[k]);
  ApplyOHLCRecord(*this, r, vectors);
}

// All class levels write into the same section, unlike the XML form with its child elements, so a
// key added here must not clash with one of the base or derived classes.
void TKvCustomOHLC::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvCustomSeries::WriteTo(ini, section);
  for (int k = 0; k < 3; ++k) ini.WriteString(section, QLatin1String(kPathKeys[k]), VectorPath(data_[kStoredParts[k]]));
  ini.WriteFloat(section, QStringLiteral("BarWidth"), barWidth_);
}

// Follows the XML reader: take the width and paths into a record, let the base class read, then
// resolve and assign. A missing key keeps the current setting.
void TKvCustomOHLC::ReadFrom(const TIniDocument& ini, const QString& section) {
  TOHLCRecord r;
  r.barWidth = float(FiniteValue(ini.ReadFloat(section, QStringLiteral("BarWidth"), barWidth_), "BarWidth"));
  for (int k = 0; k < 3; ++k)
    if (ini.ValueExists(section, QLatin1String(kPathKeys[k])))
      r.paths[k] = ini.ReadString(section, QLatin1String(kPathKeys[k])), r.given[k] = true;
  TReadGroup group(*this);
  TKvCustomSeries::ReadFrom(ini, section);
  TKvCustomDoubleVector* vectors[3] = {};
  for (int k = 0; k < 3; ++k)
    if (r.given[k]) vectors[k] = ResolvePath<TKvCustomDoubleVector>(r.paths[k], kPathKeys[k]);
  ApplyOHLCRecord(*this, r, vectors);
}

// ---- OHLC bars

void TKvOHLC::WriteStreamTail(QIODevice& stream) const {
  // The shared part comes first, closing byte included, and the tick length follows with a closing
  // byte of its own.
  TKvCustomOHLC::WriteStreamTail(stream);
  TKvStreamWriter out(stream);
  out.WriteSingle(IndicatorLength());
  out.WriteByte(0);
}

// The base call must come first, as it moves the stream to the tick length. The length is read in
// either case and only assigned when apply is true.
void TKvOHLC::ReadStreamTail(QIODevice& stream, bool apply) {
  TKvCustomOHLC::ReadStreamTail(stream, apply);
  TKvStreamReader in(stream);
  const float length = float(FiniteValue(in.ReadSingle(), "IndicatorLength"));
  in.ReadByte();
  if (apply) SetIndicatorLength(length);
}

void TKvOHLC::WriteToNode(QDomElement& element) const {
  TKvCustomOHLC::WriteToNode(element);
  AddChild(element, kOHLC).setAttribute(QStringLiteral("IndicatorLength"), FloatToInvariantStr(IndicatorLength()));
}

void TKvOHLC::ReadFrom(const QDomElement& element) {
  const QDomElement e = element.firstChildElement(kOHLC);
  // Read and checked before the base class assigns anything; the current length is the fallback.
  const float length = float(FiniteValue(XmlFloat(e, "IndicatorLength", IndicatorLength()), "IndicatorLength"));
  TReadGroup group(*this);
  TKvCustomOHLC::ReadFrom(element);
  SetIndicatorLength(length);
}

void TKvOHLC::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvCustomOHLC::WriteTo(ini, section);
  ini.WriteFloat(section, QStringLiteral("IndicatorLength"), IndicatorLength());
}

// Same order as the XML reader: own value first, then the shared part, then the setter.
void TKvOHLC::ReadFrom(const TIniDocument& ini, const QString& section) {
  const float length =
      float(FiniteValue(ini.ReadFloat(section, QStringLiteral("IndicatorLength"), IndicatorLength()), "IndicatorLength"));
  TReadGroup group(*this);
  TKvCustomOHLC::ReadFrom(ini, section);
  SetIndicatorLength(length);
}

// ---- candlesticks

void TKvCandleSticks::WriteStreamTail(QIODevice& stream) const {
  TKvCustomOHLC::WriteStreamTail(stream);
  TKvStreamWriter out(stream);
  // Colours travel as signed 32-bit numbers with their bits unchanged: 0xFF008000 is written as
  // -16744448, and the reader's cast back restores it.
  out.WriteInt32(qint32(bullColor_));
  out.WriteInt32(qint32(bearColor_));
  out.WriteBool(shadowsSameColor_);
  out.WriteByte(0);
}

void TKvCandleSticks::ReadStreamTail(QIODevice& stream, bool apply) {
  TKvCustomOHLC::ReadStreamTail(stream, apply);
  TKvStreamReader in(stream);
  // The declarators are evaluated from left to right, so bull is read before bear, as written.
  const TKvColor bull = TKvColor(in.ReadInt32()), bear = TKvColor(in.ReadInt32());
  const bool same = in.ReadBool();
  in.ReadByte();
  // Stands after the last read, so a run without apply still uses up the whole record.
  if (!apply) return;
  SetBullColor(bull);
  SetBearColor(bear);
  SetShadowsSameColorAsFill(same);
}

void TKvCandleSticks::WriteToNode(QDomElement& element) const {
  TKvCustomOHLC::WriteToNode(element);
  QDomElement e = AddChild(element, kCandles);
  // The XML and INI forms store colours as text, where the stream form stores numbers.
  e.setAttribute(QStringLiteral("BullColor"), ColorText(bullColor_));
  e.setAttribute(QStringLiteral("BearColor"), ColorText(bearColor_));
  e.setAttribute(QStringLiteral("ShadowsSameColorAsFill"), XmlBoolText(shadowsSameColor_));
}

void TKvCandleSticks::ReadFrom(const QDomElement& element) {
  const QDomElement e = element.firstChildElement(kCandles);
  // All own values are held in locals until the base class has read its part; only then do the
  // setters run.
  const TKvColor bull = XmlColor(e, "BullColor", bullColor_), bear = XmlColor(e, "BearColor", bearColor_);
  const bool same = XmlTextBool(e.attribute(QStringLiteral("ShadowsSameColorAsFill")), shadowsSameColor_);
  TReadGroup group(*this);
  TKvCustomOHLC::ReadFrom(element);
  SetBullColor(bull);
  SetBearColor(bear);
  SetShadowsSameColorAsFill(same);
}

void TKvCandleSticks::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvCustomOHLC::WriteTo(ini, section);
  ini.WriteString(section, QStringLiteral("BullColor"), ColorText(bullColor_));
  ini.WriteString(section, QStringLiteral("BearColor"), ColorText(bearColor_));
  ini.WriteBool(section, QStringLiteral("ShadowsSameColorAsFill"), shadowsSameColor_);
}

void TKvCandleSticks::ReadFrom(const TIniDocument& ini, const QString& section) {
  // Both colours are converted before the group opens, so the current ones serve as fallbacks and
  // nothing has been assigned yet.
  const TKvColor bull = IniColor(ini, section, "BullColor", bullColor_);
  const TKvColor bear = IniColor(ini, section, "BearColor", bearColor_);
  const bool same = ini.ReadBool(section, QStringLiteral("ShadowsSameColorAsFill"), shadowsSameColor_);
  TReadGroup group(*this);
  TKvCustomOHLC::ReadFrom(ini, section);
  SetBullColor(bull);
  SetBearColor(bear);
  SetShadowsSameColorAsFill(same);
}

}  // namespace tyrne
