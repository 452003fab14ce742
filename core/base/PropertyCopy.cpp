/*
 * Copies property values from a QObject to a component by matching names through Qt's meta-object
 * system, so the two need not share a class. The source's readable properties are sorted by name,
 * FindProperty looks up each one on the target, and CopyKindOf decides from the source's type how
 * the value is carried over.
 */
#include "core/base/PropertyCopy.h"

#include <QMetaProperty>
#include <QObject>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentProperties.h"

namespace tyrne {
namespace {

enum class TCopyKind { Skip, Float, Text, Ordinal };

// Enumerations are tested before the switch because their type ids are not among the built-in ones
// listed there. An object pointer counts as Ordinal, so the pointer itself is written and the
// object behind it is not cloned.
TCopyKind CopyKindOf(const QMetaProperty& p) {
  if (EnumeratorOf(p).isValid()) return TCopyKind::Ordinal;
  const QMetaType type = p.metaType();
  if (type.flags() & QMetaType::PointerToQObject) return TCopyKind::Ordinal;
  switch (type.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return TCopyKind::Float;
    case QMetaType::QString:
    case QMetaType::QByteArray:
      return TCopyKind::Text;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
    case QMetaType::Char16:
      return TCopyKind::Ordinal;
    default:
      return TCopyKind::Skip;  // 64-bit integers, variants, lists, records, ...
  }
}

// An exact name wins over one that differs only in case; no match gives an invalid property.
QMetaProperty FindProperty(const QMetaObject* meta, const char* name) {
  const int exact = meta->indexOfProperty(name);
  if (exact >= 0) return meta->property(exact);
  for (int i = 0; i < meta->propertyCount(); ++i)
    if (qstricmp(meta->property(i).name(), name) == 0) return meta->property(i);
  return {};
}

}  // namespace

void CopyPublishedProperties(const QObject* source, TComponent* target) {
  if (!source || !target) return;
  const QMetaObject* from = source->metaObject();
  std::vector<QMetaProperty> properties;
  // QObject's objectName is the component name, which the copy keeps.
  for (int i = QObject::staticMetaObject.propertyCount(); i < from->propertyCount(); ++i)
    if (from->property(i).isReadable()) properties.push_back(from->property(i));
  std::sort(properties.begin(), properties.end(),
            [](const QMetaProperty& a, const QMetaProperty& b) { return qstricmp(a.name(), b.name()) < 0; });
  for (const QMetaProperty& sp : properties) {
    const QMetaProperty tp = FindProperty(target->metaObject(), sp.name());
    // The case-insensitive lookup could lead a source property named "ObjectName" to the
    // component's own name, so the index test bars QObject's properties on the target side too.
    if (!tp.isValid() || !tp.isWritable() || tp.propertyIndex() < QObject::staticMetaObject.propertyCount()) continue;
    const QByteArray upper = QByteArray(sp.name()).toUpper();
    switch (CopyKindOf(sp)) {
      case TCopyKind::Skip:
        break;
      case TCopyKind::Float:
        tp.write(target, QVariant(sp.read(source).toDouble()));
        break;
      case TCopyKind::Text:
        if (upper != "NAME" && upper != "DATASTRING") tp.write(target, sp.read(source));
        break;
      case TCopyKind::Ordinal: {
        const QVariant value = sp.read(source);
        // A false result means the value did not convert to the target's type.
        if (tp.write(target, value)) break;
        // Enumerations of different types: copied by their number, as the ordinal value they are.
        const TStreamKind sk = StreamKindOf(sp), tk = StreamKindOf(tp);
        if (IsOrdinalKind(sk) && IsOrdinalKind(tk)) WriteOrdinal(target, tp, tk, VariantToOrdinal(value, sk));
        break;
      }
    }
  }
}

}  // namespace tyrne
