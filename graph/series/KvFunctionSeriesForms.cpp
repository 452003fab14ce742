// The function-series part of the persistence forms, after the series base's: the weight vector's path
// and the range settings. One field table serves the stream, XML and INI forms; readers read and check
// everything (the descendant's part too) before the read group opens, then apply through the setters.
#include <QDomDocument>
#include <QDomElement>

#include "base/IniDocument.h"
#include "graph/foundations/KvFields.h"
#include "graph/foundations/KvStream.h"
#include "graph/series/KvFunctionSeries.h"

namespace tyrne {
namespace {

using K = TKvFieldKind;

// After the weight's path, in every form in this order.
constexpr TKvField kFunctionFields[] = {{"AutoStart", "AutoStart", K::Bool},
                                        {"AutoStop", "AutoStop", K::Bool},
                                        {"DisplayAutoStart", "DisplayAutoStart", K::Bool},
                                        {"DisplayAutoStop", "DisplayAutoStop", K::Bool},
                                        {"CalculationStart", "CalculationStart", K::Value},
                                        {"CalculationStop", "CalculationStop", K::Value},
                                        {"DisplayStart", "DisplayStart", K::Value},
                                        {"DisplayStop", "DisplayStop", K::Value},
                                        {"CoupleCalculationAndDisplay", "CoupleCalculationAndDisplay", K::Bool},
                                        {"ClipYValues", "ClipYValues", K::Bool}};

// Both names belong to the stored format. Renaming one would make the readers miss that part of
// documents already saved, without an error.
const QString kFunctionSeriesElement = QStringLiteral("FunctionSeries");
const QString kWeight = QStringLiteral("Weight");

}  // namespace

// ---- stream

void TKvFunctionSeries::WriteStreamTail(QIODevice& stream) const {
  TKvStreamWriter out(stream);
  out.WriteString(VectorPath(weight_));
  WriteFields(*this, kFunctionFields, out);
  // ReadStreamTail consumes this byte without looking at its value, yet leaving it out would shift
  // everything that follows in the stream.
  out.WriteByte(0);
  if (const TOwnFields* own = OwnFields()) {
    WriteFields(*this, own->fields, out);
    out.WriteByte(0);
  }
}

// With apply false the same bytes are consumed but nothing is set, which leaves the stream at the
// right place for the next reader. The descendant's check comes before the first setter, so a
// refused record changes nothing here.
void TKvFunctionSeries::ReadStreamTail(QIODevice& stream, bool apply) {
  TKvStreamReader in(stream);
  const QString weight = in.ReadString();
  const QVariantList values = ReadFields(kFunctionFields, in);
  in.ReadByte();
  const TOwnFields* own = OwnFields();
  QVariantList ownValues;
  if (own) {
    ownValues = ReadFields(own->fields, in);
    in.ReadByte();
    own->check(ownValues);
  }
  if (!apply) return;
  SetWeight(ResolvePath<TKvCustomDoubleVector>(weight, "Weight"));
  ApplyFields(*this, kFunctionFields, values);
  if (own) ApplyFields(*this, own->fields, ownValues);
}

// ---- XML

void TKvFunctionSeries::WriteToNode(QDomElement& element) const {
  TKvLineSeries::WriteToNode(element);
  QDomElement e = element.ownerDocument().createElement(kFunctionSeriesElement);
  element.appendChild(e);
  e.setAttribute(kWeight, VectorPath(weight_));
  WriteFields(*this, kFunctionFields, e);
  // Given the series element and not e: the descendant's element becomes a sibling of
  // FunctionSeries, where CheckXml and ReadOwnXml look for it.
  WriteOwnXml(element);
}

void TKvFunctionSeries::ReadFrom(const QDomElement& element) {
  const QDomElement e = element.firstChildElement(kFunctionSeriesElement);
  QVariantList values;
  if (!e.isNull()) values = ReadFields(*this, kFunctionFields, e);
  // Raises before the base class has read anything, so a refused document leaves the series as it
  // was.
  CheckXml(element);
  // Lives to the end of the method, so the base part, these settings and the descendant's part
  // fall into one group.
  TReadGroup group(*this);
  TKvLineSeries::ReadFrom(element);
  // Without the element the function settings stay as they are, while the base and own parts are
  // still read. A missing weight attribute likewise leaves the weight alone.
  if (!e.isNull()) {
    if (e.hasAttribute(kWeight)) SetWeight(ResolvePath<TKvCustomDoubleVector>(e.attribute(kWeight), "Weight"));
    ApplyFields(*this, kFunctionFields, values);
  }
  ReadOwnXml(element);
}

// A missing element passes, just as ReadOwnXml later skips it.
void TKvFunctionSeries::CheckXml(const QDomElement& element) const {
  const TOwnFields* own = OwnFields();
  if (!own) return;
  const QDomElement e = element.firstChildElement(QLatin1String(own->element));
  if (!e.isNull()) own->check(ReadFields(*this, own->fields, e));
}

void TKvFunctionSeries::WriteOwnXml(QDomElement& element) const {
  const TOwnFields* own = OwnFields();
  if (!own) return;
  QDomElement e = element.ownerDocument().createElement(QLatin1String(own->element));
  element.appendChild(e);
  WriteFields(*this, own->fields, e);
}

void TKvFunctionSeries::ReadOwnXml(const QDomElement& element) {
  const TOwnFields* own = OwnFields();
  if (!own) return;
  const QDomElement e = element.firstChildElement(QLatin1String(own->element));
  if (e.isNull()) return;
  // Read a second time because CheckXml is const and hands nothing on. The repeated check also
  // covers a descendant that overrides CheckXml alone.
  const QVariantList values = ReadFields(*this, own->fields, e);
  own->check(values);
  ApplyFields(*this, own->fields, values);
}

// ---- INI

void TKvFunctionSeries::WriteTo(TIniDocument& ini, const QString& section) const {
  TKvLineSeries::WriteTo(ini, section);
  ini.WriteString(section, kWeight, VectorPath(weight_));
  WriteFields(*this, kFunctionFields, ini, section);
  // INI has no child element, so the descendant's keys share the section with the base's and
  // these; its field names must differ from them.
  WriteOwnIni(ini, section);
}

void TKvFunctionSeries::ReadFrom(const TIniDocument& ini, const QString& section) {
  // The order is that of the XML reader: read, check, open the group, apply. Here the fields are
  // applied without a test for their presence; only the weight's key is looked for.
  const QVariantList values = ReadFields(*this, kFunctionFields, ini, section);
  CheckIni(ini, section);
  TReadGroup group(*this);
  TKvLineSeries::ReadFrom(ini, section);
  if (ini.ValueExists(section, kWeight))
    SetWeight(ResolvePath<TKvCustomDoubleVector>(ini.ReadString(section, kWeight), "Weight"));
  ApplyFields(*this, kFunctionFields, values);
  ReadOwnIni(ini, section);
}

void TKvFunctionSeries::CheckIni(const TIniDocument& ini, const QString& section) const {
  // Unlike CheckXml there is no test for presence, so check must also cope with what ReadFields
  // returns for a section without the descendant's keys.
  if (const TOwnFields* own = OwnFields()) own->check(ReadFields(*this, own->fields, ini, section));
}

void TKvFunctionSeries::WriteOwnIni(TIniDocument& ini, const QString& section) const {
  if (const TOwnFields* own = OwnFields()) WriteFields(*this, own->fields, ini, section);
}

// Runs last inside the read group, so the descendant's setters find the data, weight and range
// settings already applied.
void TKvFunctionSeries::ReadOwnIni(const TIniDocument& ini, const QString& section) {
  const TOwnFields* own = OwnFields();
  if (!own) return;
  const QVariantList values = ReadFields(*this, own->fields, ini, section);
  own->check(values);
  ApplyFields(*this, own->fields, values);
}

}  // namespace tyrne
