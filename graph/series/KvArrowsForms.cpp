// The arrow series' part of the persistence forms, after the series' own record (whose line part holds the
// arrow's visibility, colour, width and dash style): the head lengths and the delta vector paths. Readers
// check the lengths before they assign anything.
#include <QDomDocument>
#include <QDomElement>

#include "base/IniDocument.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStream.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/series/KvArrows.h"
#include "graph/series/KvReadChecks.h"

namespace tyrne {
namespace {

// Stores the arrow part of a series in three forms, a binary stream, an XML child element and an
// INI section, and reads it back. Writers take the settings from Current and the vector paths from
// the series. Readers fill the same record, check it, resolve the paths and assign everything
// through ApplyArrowRecord. The stream is positional and holds every value, while the XML and INI
// readers start from the current settings, so a value that is absent there keeps its present
// state.
const QString kArrows = QStringLiteral("Arrows");
const char* const kLengthNames[3] = {"PointLength", "InnerLength", "PointHeight"};

// What a record holds of the arrow part.
struct TArrowRecord {
  bool visible = true;
  bool visibleGiven = true;  // false: the record has no value of its own
  float lengths[3] = {5, 3, 2};
  // Tells a path that is present from one that is missing: a delta setter runs just for a given
  // entry, and the other vector stays assigned as it was.
  bool given[2] = {false, false};
  QString paths[2];
};

// Leaves paths and given at their defaults; the writers take the paths straight from DeltaX() and
// DeltaY().
TArrowRecord Current(const TKvArrowSettings& a) {
  TArrowRecord r;
  r.visible = a.Visible();
  r.lengths[0] = a.PointLength();
  r.lengths[1] = a.InnerLength();
  r.lengths[2] = a.PointHeight();
  return r;
}

// Covers the three lengths alone and has to run before the first setter call.
void CheckArrowRecord(const TArrowRecord& r) {
  for (int k = 0; k < 3; ++k) FiniteValue(r.lengths[k], kLengthNames[k]);
}

}  // namespace

// Assigns a checked record through the setters.
static void ApplyArrowRecord(TKvArrows& s, const TArrowRecord& r, TKvCustomDoubleVector* const (&vectors)[2]) {
  TKvArrowSettings& a = *s.Arrow();
  // The line part read before holds the same visibility: without a value of its own it stays as read.
  if (r.visibleGiven) a.SetVisible(r.visible);
  // All three lengths are assigned, given or not. In the XML and INI forms an absent one simply
  // writes back the value held before the read.
  a.SetPointLength(r.lengths[0]);
  a.SetInnerLength(r.lengths[1]);
  a.SetPointHeight(r.lengths[2]);
  if (r.given[0]) s.SetDeltaX(vectors[0]);
  if (r.given[1]) s.SetDeltaY(vectors[1]);
}

// The order is the format: visibility, three singles, two paths, one byte. ReadStreamTail must
// consume exactly the same sequence.
void TKvArrows::WriteStreamTail(QIODevice& stream) const {
  TKvStreamWriter out(stream);
  const TArrowRecord r = Current(*Arrow());
  out.WriteBool(r.visible);
  for (float l : r.lengths) out.WriteSingle(l);
  out.WriteString(VectorPath(DeltaX()));
  out.WriteString(VectorPath(DeltaY()));
  // The reader takes this byte and drops it; leaving it out on one side would shift whatever
  // follows in the stream.
  out.WriteByte(0);
}

// With apply false the tail is still consumed and checked, so the stream ends up behind it, but
// the series does not change.
void TKvArrows::ReadStreamTail(QIODevice& stream, bool apply) {
  TKvStreamReader in(stream);
  TArrowRecord r;
  r.visible = in.ReadBool();
  for (float& l : r.lengths) l = in.ReadSingle();
  for (int k = 0; k < 2; ++k) r.paths[k] = in.ReadString(), r.given[k] = true;
  in.ReadByte();
  CheckArrowRecord(r);
  if (!apply) return;
  TKvCustomDoubleVector* vectors[2];
  for (int k = 0; k < 2; ++k) vectors[k] = ResolvePath<TKvCustomDoubleVector>(r.paths[k], kArrowDeltaNames[k]);
  ApplyArrowRecord(*this, r, vectors);
}

// The values go into a child element of their own, so a name like Visible cannot clash with an
// attribute of the series' element.
void TKvArrows::WriteToNode(QDomElement& element) const {
  TKvCustomSeries::WriteToNode(element);
  QDomElement e = element.ownerDocument().createElement(kArrows);
  element.appendChild(e);
  const TArrowRecord r = Current(*Arrow());
  e.setAttribute(QStringLiteral("Visible"), XmlBoolText(r.visible));
  for (int k = 0; k < 3; ++k) e.setAttribute(QLatin1String(kLengthNames[k]), FloatToInvariantStr(r.lengths[k]));
  e.setAttribute(QStringLiteral("DeltaX"), VectorPath(DeltaX()));
  e.setAttribute(QStringLiteral("DeltaY"), VectorPath(DeltaY()));
}

void TKvArrows::ReadFrom(const QDomElement& element) {
  const QDomElement e = element.firstChildElement(kArrows);
  // A missing Arrows element has no attributes, so the record then simply stays equal to the
  // current settings.
  TArrowRecord r = Current(*Arrow());
  r.visible = XmlTextBool(e.attribute(QStringLiteral("Visible")), r.visible);
  r.visibleGiven = e.hasAttribute(QStringLiteral("Visible"));
  for (int k = 0; k < 3; ++k)
    if (e.hasAttribute(QLatin1String(kLengthNames[k])))
      r.lengths[k] = float(InvariantStrToFloat(e.attribute(QLatin1String(kLengthNames[k]))));
  for (int k = 0; k < 2; ++k)
    if (e.hasAttribute(QLatin1String(kArrowDeltaNames[k]))) r.paths[k] = e.attribute(QLatin1String(kArrowDeltaNames[k])), r.given[k] = true;
  CheckArrowRecord(r);
  // Lives to the end of the method and so spans both the base part and the arrow part.
  TReadGroup group(*this);
  TKvCustomSeries::ReadFrom(element);
  if (e.isNull()) return;
  TKvCustomDoubleVector* vectors[2] = {};
  for (int k = 0; k < 2; ++k)
    if (r.given[k]) vectors[k] = ResolvePath<TKvCustomDoubleVector>(r.paths[k], kArrowDeltaNames[k]);
  ApplyArrowRecord(*this, r, vectors);
}

void TKvArrows::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvCustomSeries::WriteTo(ini, section);
  const TArrowRecord r = Current(*Arrow());
  ini.WriteBool(section, QStringLiteral("Arrow.Visible"), r.visible);
  for (int k = 0; k < 3; ++k) ini.WriteFloat(section, QStringLiteral("Arrow.%1").arg(QLatin1String(kLengthNames[k])), r.lengths[k]);
  ini.WriteString(section, QStringLiteral("DeltaX"), VectorPath(DeltaX()));
  ini.WriteString(section, QStringLiteral("DeltaY"), VectorPath(DeltaY()));
}

void TKvArrows::ReadFrom(const TIniDocument& ini, const QString& section) {
  TArrowRecord r = Current(*Arrow());
  r.visible = ini.ReadBool(section, QStringLiteral("Arrow.Visible"), r.visible);
  r.visibleGiven = ini.ValueExists(section, QStringLiteral("Arrow.Visible"));
  // The current length is the default: a section with just Arrow.InnerLength leaves PointLength
  // and PointHeight alone.
  for (int k = 0; k < 3; ++k)
    r.lengths[k] = float(ini.ReadFloat(section, QStringLiteral("Arrow.%1").arg(QLatin1String(kLengthNames[k])), r.lengths[k]));
  for (int k = 0; k < 2; ++k)
    if (ini.ValueExists(section, QLatin1String(kArrowDeltaNames[k])))
      r.paths[k] = ini.ReadString(section, QLatin1String(kArrowDeltaNames[k])), r.given[k] = true;
  CheckArrowRecord(r);
  TReadGroup group(*this);
  TKvCustomSeries::ReadFrom(ini, section);
  TKvCustomDoubleVector* vectors[2] = {};
  for (int k = 0; k < 2; ++k)
    if (r.given[k]) vectors[k] = ResolvePath<TKvCustomDoubleVector>(r.paths[k], kArrowDeltaNames[k]);
  ApplyArrowRecord(*this, r, vectors);
}

}  // namespace tyrne
