/*
 * Saves and restores gradient, line and area settings as a binary stream record, an XML element or
 * INI keys. Each kind of settings has one field table that drives both its writers and its
 * readers, so the two sides agree on names, kinds and order. Readers first collect values, in a
 * TRead or, for a gradient alone, in a plain list, and touch the settings only when everything has
 * been read. An exception while reading therefore leaves the settings as they were. The public
 * functions choose the table, element name or key prefix and leave the work to the helpers in the
 * unnamed namespace.
 */
#include "graph/foundations/KvIOStyles.h"

#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>
#include <optional>

#include "base/IniDocument.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFields.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvStream.h"

namespace tyrne {
namespace {

using K = TKvFieldKind;

// Stream records hold values without names, so the order and kinds here fix the layout. A Bool and
// a Byte of 1 byte each, three colours and four Singles of 4 bytes each make 30 bytes, and the end
// byte makes 31. Moving, adding or removing an entry makes streams already stored read wrongly.
constexpr TKvField kGradientFields[] = {
    {"Visible", "Visible", K::Bool},          {"Style", "Style", K::Byte},
    {"FirstColor", "FirstColor", K::Color},   {"MiddleColor", "MiddleColor", K::Color},
    {"LastColor", "LastColor", K::Color},     {"LinearAngle", "LinearAngle", K::Single},
    {"LinearCenter", "LinearCenter", K::Single}, {"RadialCenterX", "RadialCenterX", K::Single},
    {"RadialCenterY", "RadialCenterY", K::Single},
};
// Visible is left out because TKvSimpleLineSettings publishes no such property. In a stream these
// fields take 4 + 4 + 1 = 9 bytes.
constexpr TKvField kSimpleLineFields[] = {
    {"Color", "Color", K::Color}, {"Width", "Width", K::Single}, {"DashStyle", "DashStyle", K::Byte}};
// Visible comes first, so each later field sits one byte further on than in a simple line record;
// the two records cannot be read for each other.
constexpr TKvField kLineFields[] = {{"Visible", "Visible", K::Bool},
                                    {"Color", "Color", K::Color},
                                    {"Width", "Width", K::Single},
                                    {"DashStyle", "DashStyle", K::Byte}};
// These fields take 10 bytes, as a line's do, so the length alone does not tell an area record
// from a line record.
constexpr TKvField kAreaFields[] = {{"Visible", "Visible", K::Bool},
                                    {"ForeColor", "ForeColor", K::Color},
                                    {"BackColor", "BackColor", K::Color},
                                    {"AreaStyle", "AreaStyle", K::Byte, "Style"}};

// The values of a record with its gradient, read in full before either is applied.
struct TRead {
  // One value for each entry of the field table used for reading, in table order; ApplyTo must be
  // given that same table.
  QVariantList values;
  // Empty when the source held no gradient; ApplyTo then leaves the target's gradient alone.
  std::optional<QVariantList> gradient;
  void ApplyTo(QObject& settings, TKvFields fields, TKvGradientSettings& g) const {
    ApplyFields(settings, fields, values);
    if (gradient) ApplyFields(g, kGradientFields, *gradient);
  }
};

// Stream: the fields, then a group byte 1, the gradient's fields and its end byte 0, and the end byte 0.
void WriteGradientRecord(TKvStreamWriter& out, const TKvGradientSettings& g) {
  WriteFields(g, kGradientFields, out);
  // This end byte belongs to the gradient record itself, so inside a line or area record two zero
  // bytes follow the gradient's fields: this one and the owner's.
  out.WriteByte(0);
}

QVariantList ReadGradientRecord(TKvStreamReader& in) {
  QVariantList values = ReadFields(kGradientFields, in);
  // The end byte is consumed whatever its value. Left in the stream, it would be taken for the
  // next byte of the owner's record.
  in.ReadByte();
  return values;
}

void WriteWithGradient(QIODevice& stream, const QObject& settings, TKvFields fields, const TKvGradientSettings& g) {
  TKvStreamWriter out(stream);
  WriteFields(settings, fields, out);
  // The group is written whether or not the gradient is visible, so a simple line takes 9 + 1 + 31
  // + 1 = 42 bytes in either case.
  out.WriteByte(1);
  WriteGradientRecord(out, g);
  out.WriteByte(0);
}

void ReadWithGradient(QIODevice& stream, QObject& settings, TKvFields fields, TKvGradientSettings& g) {
  TKvStreamReader in(stream);
  TRead r{ReadFields(fields, in), std::nullopt};
  // A 0 here is already the end byte of the record, so nothing more is read. Any other value
  // announces a gradient, after which the owner's own end byte follows.
  if (in.ReadByte() != 0) {
    r.gradient = ReadGradientRecord(in);
    in.ReadByte();
  }
  r.ApplyTo(settings, fields, g);
}

// XML: the element with the fields as attributes and the gradient as its "Gradient" child.
QDomElement AddElement(QDomNode& node, const QString& name) {
  // The element has to come from the document it is added to. QDomElement is a handle to shared
  // data, so attributes set on the returned element after appendChild still land in the tree.
  QDomDocument doc = DocumentOf(node);
  QDomElement e = doc.createElement(name);
  // An existing child of the same name is not replaced. The readers take the first one, so a name
  // should be written once per node.
  node.appendChild(e);
  return e;
}

QDomElement ChildElement(const QDomNode& node, const QString& name) {
  // Only direct children are searched. Without the exception, a missing element would look like
  // one whose attributes are all missing, and the current values would silently stay.
  const QDomElement e = node.firstChildElement(name);
  if (e.isNull()) throw EStreamError(QStringLiteral("XML element \"%1\" not found").arg(name));
  return e;
}

// An area carries its gradient as the "Gradient" child; lines write none but read one when present.
QDomElement WriteElement(QDomNode& node, const QString& name, const QObject& settings, TKvFields fields) {
  // The element is returned so that the area writer can put the gradient's element below it.
  QDomElement e = AddElement(node, name);
  WriteFields(settings, fields, e);
  return e;
}

void ReadElement(const QDomNode& node, const QString& name, QObject& settings, TKvFields fields,
                 TKvGradientSettings& g) {
  const QDomElement e = ChildElement(node, name);
  // The settings are passed in to supply the current value for a missing attribute, so the list is
  // complete and can be applied as a whole.
  TRead r{ReadFields(settings, fields, e), std::nullopt};
  if (const QDomElement ge = e.firstChildElement(kGradientName); !ge.isNull()) r.gradient = ReadFields(g, kGradientFields, ge);
  r.ApplyTo(settings, fields, g);
}

// INI: the fields under Prefix + ".", an area's gradient under Prefix + ".Gradient.". Lines write no
// gradient keys but read them when a section has them.

TRead ReadKeys(const TIniDocument& ini, const QString& section, const QString& prefix, const QObject& settings,
               TKvFields fields, const TKvGradientSettings& g) {
  // Both lists are filled in any case: a missing key yields the current value, so without gradient
  // keys the gradient is assigned what it already holds. With the prefix "Border" the keys are
  // "Border.Color" and "Border.Gradient.Style".
  return TRead{ReadFields(settings, fields, ini, section, prefix + '.'),
               ReadFields(g, kGradientFields, ini, section, prefix + '.' + kGradientName + '.')};
}

// Line keys: a section without width reads as width 1.
void ReadLineKeys(const TIniDocument& ini, const QString& section, const QString& prefix, TKvSimpleLineSettings& settings,
                  TKvFields fields) {
  // The width is replaced in the list before it is applied, so it is assigned once. Its index is
  // searched by key because it is 1 in the simple line's table and 2 in the line's. A current
  // width of 3 thus becomes 1 when the key is missing, while a missing colour stays.
  TRead r = ReadKeys(ini, section, prefix, settings, fields, *settings.Gradient());
  if (!ini.ValueExists(section, prefix + QStringLiteral(".Width")))
    for (qsizetype i = 0; i < qsizetype(fields.size()); ++i)
      if (qstrcmp(fields[size_t(i)].key, "Width") == 0) r.values[i] = 1.0f;
  r.ApplyTo(settings, fields, *settings.Gradient());
}

}  // namespace

void WriteGradientSettingsToStream(QIODevice& stream, const TKvGradientSettings& settings) {
  TKvStreamWriter out(stream);
  WriteGradientRecord(out, settings);
}

void ReadGradientSettingsFromStream(QIODevice& stream, TKvGradientSettings& settings) {
  TKvStreamReader in(stream);
  ApplyFields(settings, kGradientFields, ReadGradientRecord(in));
}

void WriteSimpleLineSettingsToStream(QIODevice& stream, const TKvSimpleLineSettings& settings) {
  WriteWithGradient(stream, settings, kSimpleLineFields, *settings.Gradient());
}

void ReadSimpleLineSettingsFromStream(QIODevice& stream, TKvSimpleLineSettings& settings) {
  ReadWithGradient(stream, settings, kSimpleLineFields, *settings.Gradient());
}

void WriteLineSettingsToStream(QIODevice& stream, const TKvLineSettings& settings) {
  WriteWithGradient(stream, settings, kLineFields, *settings.Gradient());
}

void ReadLineSettingsFromStream(QIODevice& stream, TKvLineSettings& settings) {
  ReadWithGradient(stream, settings, kLineFields, *settings.Gradient());
}

void WriteAreaSettingsToStream(QIODevice& stream, const TKvAreaSettings& settings) {
  WriteWithGradient(stream, settings, kAreaFields, *settings.Gradient());
}

// A group byte of 0 is accepted here too, so an area record of 10 + 1 bytes reads and keeps the
// gradient.
void ReadAreaSettingsFromStream(QIODevice& stream, TKvAreaSettings& settings) {
  ReadWithGradient(stream, settings, kAreaFields, *settings.Gradient());
}

void WriteGradientSettingsToXml(QDomNode& node, const TKvGradientSettings& settings, const QString& elementName) {
  QDomElement e = AddElement(node, elementName);
  WriteFields(settings, kGradientFields, e);
}

void ReadGradientSettingsFromXml(const QDomNode& node, TKvGradientSettings& settings, const QString& elementName) {
  // The element is required here, unlike a gradient inside a line or area element, which may be
  // missing.
  ApplyFields(settings, kGradientFields, ReadFields(settings, kGradientFields, ChildElement(node, elementName)));
}

void WriteSimpleLineSettingsToXml(QDomNode& node, const TKvSimpleLineSettings& settings) {
  WriteElement(node, QStringLiteral("Line"), settings, kSimpleLineFields);
}

void ReadSimpleLineSettingsFromXml(const QDomNode& node, TKvSimpleLineSettings& settings) {
  ReadElement(node, QStringLiteral("Line"), settings, kSimpleLineFields, *settings.Gradient());
}

void WriteLineSettingsToXml(QDomNode& node, const TKvLineSettings& settings, const QString& elementName) {
  WriteElement(node, elementName, settings, kLineFields);
}

void ReadLineSettingsFromXml(const QDomNode& node, TKvLineSettings& settings, const QString& elementName) {
  ReadElement(node, elementName, settings, kLineFields, *settings.Gradient());
}

void WriteAreaSettingsToXml(QDomNode& node, const TKvAreaSettings& settings) {
  QDomElement e = WriteElement(node, QStringLiteral("Area"), settings, kAreaFields);
  // The gradient goes below the "Area" element, not beside it, because ReadElement looks for it
  // among that element's children.
  WriteGradientSettingsToXml(e, *settings.Gradient(), kGradientName);
}

void ReadAreaSettingsFromXml(const QDomNode& node, TKvAreaSettings& settings) {
  ReadElement(node, QStringLiteral("Area"), settings, kAreaFields, *settings.Gradient());
}

void WriteGradientSettingsToIni(TIniDocument& ini, const QString& section, const QString& prefix,
                                const TKvGradientSettings& settings) {
  // The dot is added here, so callers pass the prefix without one.
  WriteFields(settings, kGradientFields, ini, section, prefix + '.');
}

void ReadGradientSettingsFromIni(const TIniDocument& ini, const QString& section, const QString& prefix,
                                 TKvGradientSettings& settings) {
  ApplyFields(settings, kGradientFields, ReadFields(settings, kGradientFields, ini, section, prefix + '.'));
}

void WriteSimpleLineSettingsToIni(TIniDocument& ini, const QString& section, const QString& prefix,
                                  const TKvSimpleLineSettings& settings) {
  WriteFields(settings, kSimpleLineFields, ini, section, prefix + '.');
}

void ReadSimpleLineSettingsFromIni(const TIniDocument& ini, const QString& section, const QString& prefix,
                                   TKvSimpleLineSettings& settings) {
  ReadLineKeys(ini, section, prefix, settings, kSimpleLineFields);
}

void WriteLineSettingsToIni(TIniDocument& ini, const QString& section, const QString& prefix,
                            const TKvLineSettings& settings) {
  WriteFields(settings, kLineFields, ini, section, prefix + '.');
}

void ReadLineSettingsFromIni(const TIniDocument& ini, const QString& section, const QString& prefix,
                             TKvLineSettings& settings) {
  ReadLineKeys(ini, section, prefix, settings, kLineFields);
}

void WriteAreaSettingsToIni(TIniDocument& ini, const QString& section, const QString& prefix,
                            const TKvAreaSettings& settings) {
  WriteFields(settings, kAreaFields, ini, section, prefix + '.');
  // The callee adds the last dot, which gives the names that ReadKeys builds, such as
  // "Area.Gradient.Visible" for the prefix "Area".
  WriteGradientSettingsToIni(ini, section, prefix + '.' + kGradientName, *settings.Gradient());
}

void ReadAreaSettingsFromIni(const TIniDocument& ini, const QString& section, const QString& prefix,
                             TKvAreaSettings& settings) {
  // The area goes straight to ReadKeys, since the width default of ReadLineKeys concerns lines
  // alone.
  ReadKeys(ini, section, prefix, settings, kAreaFields, *settings.Gradient()).ApplyTo(settings, kAreaFields,
                                                                                     *settings.Gradient());
}

}  // namespace tyrne
