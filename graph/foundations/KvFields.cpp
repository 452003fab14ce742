#include "graph/foundations/KvFields.h"

#include <QDomElement>
#include <QObject>

#include "core/base/IniDocument.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/foundations/KvStream.h"

namespace tyrne {
namespace {

QVariant Get(const QObject& object, const TKvField& f) { return object.property(f.property); }

QString ToText(const QVariant& v, TKvFieldKind kind, bool xml) {
  switch (kind) {
    case TKvFieldKind::Bool: return xml ? XmlBoolText(v.toBool()) : IniBoolText(v.toBool());
    case TKvFieldKind::Int32: return QString::number(v.toInt());
    case TKvFieldKind::Double: return FloatToInvariantStr(v.toDouble());
    case TKvFieldKind::String: return xml ? v.toString() : EscapeLineBreaks(v.toString());
    case TKvFieldKind::Color: return ColorText(v.toUInt());
  }
  return {};
}

QVariant FromText(const QString& text, const QVariant& current, TKvFieldKind kind, bool xml) {
  switch (kind) {
    case TKvFieldKind::Bool: return xml ? XmlTextBool(text, current.toBool()) : IniTextBool(text, current.toBool());
    case TKvFieldKind::Int32: return InvariantTextInt(text);
    case TKvFieldKind::Double: return InvariantStrToFloat(text);
    case TKvFieldKind::String: return xml ? text : UnescapeLineBreaks(text);
    case TKvFieldKind::Color: return QVariant::fromValue(quint32(TextColor(text)));
  }
  return current;
}

}  // namespace

void WriteFields(const QObject& object, TKvFields fields, TKvStreamWriter& out) {
  for (const TKvField& f : fields) {
    const QVariant v = Get(object, f);
    switch (f.kind) {
      case TKvFieldKind::Bool: out.WriteBool(v.toBool()); break;
      case TKvFieldKind::Int32: out.WriteInt32(v.toInt()); break;
      case TKvFieldKind::Double: out.WriteDouble(v.toDouble()); break;
      case TKvFieldKind::String: out.WriteString(v.toString()); break;
      case TKvFieldKind::Color: out.WriteInt32(qint32(v.toUInt())); break;
    }
  }
}

QVariantList ReadFields(TKvFields fields, TKvStreamReader& in) {
  QVariantList values;
  for (const TKvField& f : fields) {
    switch (f.kind) {
      case TKvFieldKind::Bool: values << in.ReadBool(); break;
      case TKvFieldKind::Int32: values << in.ReadInt32(); break;
      case TKvFieldKind::Double: values << in.ReadDouble(); break;
      case TKvFieldKind::String: values << in.ReadString(); break;
      case TKvFieldKind::Color: values << QVariant::fromValue(quint32(in.ReadInt32())); break;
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
    values << (element.hasAttribute(key) ? FromText(element.attribute(key), current, f.kind, true) : current);
  }
  return values;
}

void WriteFields(const QObject& object, TKvFields fields, TIniDocument& ini, const QString& section,
                 const QString& prefix) {
  for (const TKvField& f : fields) ini.WriteString(section, prefix + QLatin1String(f.key), ToText(Get(object, f), f.kind, false));
}

QVariantList ReadFields(const QObject& object, TKvFields fields, const TIniDocument& ini, const QString& section,
                        const QString& prefix) {
  QVariantList values;
  for (const TKvField& f : fields) {
    const QString key = prefix + QLatin1String(f.key);
    const QVariant current = Get(object, f);
    values << (ini.ValueExists(section, key) ? FromText(ini.ReadString(section, key), current, f.kind, false) : current);
  }
  return values;
}

void ApplyFields(QObject& object, TKvFields fields, const QVariantList& values) {
  for (qsizetype i = 0; i < qsizetype(fields.size()) && i < values.size(); ++i) object.setProperty(fields[i].property, values[i]);
}

}  // namespace tyrne
