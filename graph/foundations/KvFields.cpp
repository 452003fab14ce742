/*
 * Moves an object's scalar settings between its Qt properties and three stored forms: a binary
 * stream, XML attributes and INI keys. The writers take each property as a QVariant and switch on
 * the field's kind; XML and INI share one pair of text converters, told apart by a flag. The
 * readers give back a list of values in table order, and ApplyFields pairs that list with a table
 * by position, so both steps need the same table. A list just read can still hold a NaN or an
 * infinity, because unshowable sizes are refused only when they are applied.
 */
#include "graph/foundations/KvFields.h"

#include <QDomElement>
#include <QObject>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "base/IniDocument.h"
#include "base/Logging.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/foundations/KvStream.h"

namespace tyrne {
namespace {

QVariant Get(const QObject& object, const TKvField& f) { return object.property(f.property); }

QString IniKey(const TKvField& f) { return QLatin1String(f.iniKey ? f.iniKey : f.key); }

// Refuses -1 or 256 here because the stream form narrows the ordinal to quint8, where 256 would
// turn into 0.
int ByteOrdinal(const QString& text) {
  const int v = InvariantTextInt(text);
  if (v < 0 || v > 255) throw EConvertError(QStringLiteral("'%1' is not a valid ordinal value").arg(text));
  return v;
}

QString ToText(const QVariant& v, TKvFieldKind kind, bool xml) {
  switch (kind) {
    case TKvFieldKind::Bool: return xml ? XmlBoolText(v.toBool()) : IniBoolText(v.toBool());
    case TKvFieldKind::Int32: return QString::number(v.toInt());
    case TKvFieldKind::Double:
    case TKvFieldKind::Value: return FloatToInvariantStr(v.toDouble());
    // An INI value sits on one line, so line breaks are escaped there; FromText must undo this for
    // the same flag.
    case TKvFieldKind::String: return xml ? v.toString() : EscapeLineBreaks(v.toString());
    case TKvFieldKind::Color: return ColorText(v.toUInt());
    case TKvFieldKind::Single: return SingleText(v.toFloat());
    case TKvFieldKind::Byte: return QString::number(v.toInt());
  }
  return {};
}

// Only the Bool parsers are handed `current`; the other kinds convert the text alone.
QVariant FromText(const QString& text, const QVariant& current, TKvFieldKind kind, bool xml) {
  switch (kind) {
    case TKvFieldKind::Bool: return xml ? XmlTextBool(text, current.toBool()) : IniTextBool(text, current.toBool());
    case TKvFieldKind::Int32: return InvariantTextInt(text);
    case TKvFieldKind::Double:
    case TKvFieldKind::Value: return InvariantStrToFloat(text);
    case TKvFieldKind::String: return xml ? text : UnescapeLineBreaks(text);
    case TKvFieldKind::Color: return QVariant::fromValue(quint32(TextColor(text)));
    case TKvFieldKind::Single: return float(InvariantStrToFloat(text));
    case TKvFieldKind::Byte: return ByteOrdinal(text);
  }
  return current;
}

}  // namespace

// The shortest digits that read back to the float, in the general invariant form of the doubles.
QString SingleText(float x) {
  if (!std::isfinite(x)) return FloatToInvariantStr(x);
  char digits[32];
  // Formatting as a float gives the short digits, and parsing them as a double keeps the widening
  // noise out: 0.1f is 0.10000000149 as a double, but goes through "0.1" and comes out as 0.1.
  const auto written = std::to_chars(digits, digits + sizeof digits, x);
  double shortest = x;
  std::from_chars(digits, written.ptr, shortest);
  return FloatToInvariantStr(shortest);
}

// Neither keys nor a count are written, so the table's order and kinds are the record layout;
// moving or inserting a field changes how stored records read.
void WriteFields(const QObject& object, TKvFields fields, TKvStreamWriter& out) {
  for (const TKvField& f : fields) {
    const QVariant v = Get(object, f);
    switch (f.kind) {
      case TKvFieldKind::Bool: out.WriteBool(v.toBool()); break;
      case TKvFieldKind::Int32: out.WriteInt32(v.toInt()); break;
      case TKvFieldKind::Double:
      case TKvFieldKind::Value: out.WriteDouble(v.toDouble()); break;
      case TKvFieldKind::String: out.WriteString(v.toString()); break;
      // The cast keeps the 32 bits: 0xFF000000 is written as -16777216 and the reader's quint32
      // cast restores it.
      case TKvFieldKind::Color: out.WriteInt32(qint32(v.toUInt())); break;
      case TKvFieldKind::Single: out.WriteSingle(v.toFloat()); break;
      case TKvFieldKind::Byte: out.WriteByte(quint8(v.toInt())); break;
    }
  }
}

QVariantList ReadFields(TKvFields fields, TKvStreamReader& in) {
  QVariantList values;
  for (const TKvField& f : fields) {
    switch (f.kind) {
      case TKvFieldKind::Bool: values << in.ReadBool(); break;
      case TKvFieldKind::Int32: values << in.ReadInt32(); break;
      case TKvFieldKind::Double:
      case TKvFieldKind::Value: values << in.ReadDouble(); break;
      case TKvFieldKind::String: values << in.ReadString(); break;
      case TKvFieldKind::Color: values << QVariant::fromValue(quint32(in.ReadInt32())); break;
      case TKvFieldKind::Single: values << in.ReadSingle(); break;
      case TKvFieldKind::Byte: values << int(in.ReadByte()); break;
    }
  }
  return values;
}

void WriteFields(const QObject& object, TKvFields fields, QDomElement& element) {
  for (const TKvField& f : fields) element.setAttribute(QString::fromLatin1(f.key), ToText(Get(object, f), f.kind, true));
}

QVariantList ReadFields(const QObject& object, TKvFields fields, const QDomElement& element) {
  QVariantList values;
  for (const TKvField& f : fields) {
    const QString key = QString::fromLatin1(f.key);
    const QVariant current = Get(object, f);
    // An absent attribute still adds an entry, which keeps the list aligned with the table.
    values << (element.hasAttribute(key) ? FromText(element.attribute(key), current, f.kind, true) : current);
  }
  return values;
}

void WriteFields(const QObject& object, TKvFields fields, TIniDocument& ini, const QString& section,
                 const QString& prefix) {
  for (const TKvField& f : fields) ini.WriteString(section, prefix + IniKey(f), ToText(Get(object, f), f.kind, false));
}

QVariantList ReadFields(const QObject& object, TKvFields fields, const TIniDocument& ini, const QString& section,
                        const QString& prefix) {
  QVariantList values;
  for (const TKvField& f : fields) {
    const QString key = prefix + IniKey(f);
    const QVariant current = Get(object, f);
    values << (ini.ValueExists(section, key) ? FromText(ini.ReadString(section, key), current, f.kind, false) : current);
  }
  return values;
}

// With the default limit only NaN and the infinities are refused, and the result is one of the two
// floats, so narrowing it back loses nothing.
float ShowableSingle(float value, float current, const QString& what) {
  return float(ShowableDouble(value, current, what));
}

double ShowableDouble(double value, double current, const QString& what, double limit) {
  if (std::isfinite(value) && std::fabs(value) <= limit) return value;
  CommonLog(QStringLiteral("%1: the stored value %2 cannot be shown, %3 is kept")
                .arg(what, FloatToInvariantStr(value), FloatToInvariantStr(current)));
  return current;
}

void ReadShowable(TKvStreamReader& in, std::initializer_list<TKvNamedSingle> singles) {
  // The value is read even if it is then refused, so the stream stays in step for the next field.
  for (const TKvNamedSingle& s : singles) *s.field = ShowableSingle(in.ReadSingle(), *s.field, QLatin1String(s.name));
}

void ApplyFields(QObject& object, TKvFields fields, const QVariantList& values) {
  // Stops at the shorter of the two; fields without a value keep their property.
  for (qsizetype i = 0; i < qsizetype(fields.size()) && i < values.size(); ++i) {
    const TKvField& f = fields[i];
    QVariant v = values[i];
    // Value fields skip the check, so a NaN that marks a missing value reaches the setter.
    if (f.kind == TKvFieldKind::Single || f.kind == TKvFieldKind::Double) {
      const QString what = QString::fromLatin1(object.metaObject()->className()).section(QStringLiteral("::"), -1) +
                           QLatin1Char('.') + QLatin1String(f.property);
      const QVariant current = object.property(f.property);
      // A float property would hold a value beyond its range as an infinity.
      const double limit = current.metaType().id() == QMetaType::Float ? double(FLT_MAX) : DBL_MAX;
      // For a float property 1e39 is refused, being finite but above FLT_MAX (about 3.4e38); a
      // double property takes it.
      v = ShowableDouble(v.toDouble(), current.toDouble(), what, limit);
    }
    object.setProperty(f.property, v);
  }
}

}  // namespace tyrne
