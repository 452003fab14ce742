/*
 * Works out through Qt's meta objects which properties of a class can be streamed, and reads and
 * writes the ordinal ones as a plain qint64. StreamClassInfo sorts the properties into kinds by
 * way of EnumeratorOf and StreamKindOf, parses their declared defaults and caches the outcome per
 * meta object. FreshValues caches what a newly made instance holds in those properties. Both
 * caches share one mutex that is not recursive, so BuildInfo, factories and property reads must
 * run with it released.
 */
#include "platform/ComponentProperties.h"

#include <QMetaEnum>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <algorithm>
#include <cstring>

#include "platform/ClassRegistry.h"
#include "platform/Component.h"

namespace tyrne {
namespace {

// An enumeration or flag value of the property's own type, built from its integer (enumerations of any
// underlying size, QFlags).
QVariant MakeEnumVariant(QMetaType type, qint64 value) {
  // A default-made value of the type gives storage of the right size; the bytes are copied in
  // because the C++ type is not known here. Any other size falls back to a plain int variant.
  QVariant v(type);
  void* data = v.data();
  switch (type.sizeOf()) {
    case 1: { const qint8 x = qint8(value); std::memcpy(data, &x, 1); break; }
    case 2: { const qint16 x = qint16(value); std::memcpy(data, &x, 2); break; }
    case 4: { const qint32 x = qint32(value); std::memcpy(data, &x, 4); break; }
    case 8: std::memcpy(data, &value, 8); break;
    default: return QVariant::fromValue(int(value));
  }
  return v;
}

qint64 EnumVariantValue(const QVariant& v) {
  // The counterpart of MakeEnumVariant: takes the bytes out at the type's own width, or leaves the
  // conversion to Qt for other sizes.
  const void* data = v.constData();
  switch (v.metaType().sizeOf()) {
    case 1: { qint8 x; std::memcpy(&x, data, 1); return x; }
    case 2: { qint16 x; std::memcpy(&x, data, 2); return x; }
    case 4: { qint32 x; std::memcpy(&x, data, 4); return x; }
    case 8: { qint64 x; std::memcpy(&x, data, 8); return x; }
    default: return v.toLongLong();
  }
}

bool ParseInteger(const QString& text, qint64& value) {
  bool ok = false;
  // A leading $ marks hexadecimal, so "$1F" and "31" both give 31. On failure value becomes 0.
  value = text.startsWith('$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
  return ok;
}

// A declared default in its text form: "True"/"False", an integer, an enumeration identifier or a set
// "[a, b]". False when the text does not fit the kind (the property is then treated as having none).
bool ParseDefault(const QMetaProperty& p, TStreamKind kind, const QString& raw, qint64& value) {
  const QString text = raw.trimmed();
  switch (kind) {
    case TStreamKind::Bool:
      if (text.compare("True", Qt::CaseInsensitive) == 0) { value = 1; return true; }
      if (text.compare("False", Qt::CaseInsensitive) == 0) { value = 0; return true; }
      return false;
    case TStreamKind::Int:
    case TStreamKind::Int64:
      return ParseInteger(text, value);
    case TStreamKind::Enum:
      // The identifier is tried first, the number only when no key fits.
      return EnumKeyValue(EnumeratorOf(p), text, value) || ParseInteger(text, value);
    case TStreamKind::Set: {
      if (!text.startsWith('[') || !text.endsWith(']')) return false;
      // With a = 1 and b = 4, "[a, b]" gives 5 and "[]" gives 0. One unknown item rejects the
      // whole set, and value may by then hold some bits, so it counts only when true is returned.
      value = 0;
      const QString inner = text.mid(1, text.size() - 2).trimmed();
      if (inner.isEmpty()) return true;
      for (const QString& item : inner.split(',')) {
        qint64 bit = 0;
        if (!EnumKeyValue(EnumeratorOf(p), item.trimmed(), bit)) return false;
        value |= bit;
      }
      return true;
    }
    default:
      return false;
  }
}

std::shared_ptr<const TStreamClassInfo> BuildInfo(const QMetaObject* meta) {
  auto info = std::make_shared<TStreamClassInfo>();
  // QObject's own properties (objectName) stand for nothing the class library streams; the component
  // name travels in the object header.
  for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    TStreamedProperty sp;
    sp.property = p;
    sp.kind = StreamKindOf(p);
    sp.enumerator = EnumeratorOf(p);
    // A property has to go both ways, out when saving and in when loading; one that cannot gets
    // into neither list.
    if (sp.kind == TStreamKind::Unsupported || !p.isWritable() || !p.isReadable()) continue;
    if (IsOrdinalKind(sp.kind)) {
      // Qt searches from the most derived class upwards, so a subclass can declare a new default
      // for an inherited property.
      const int ci = meta->indexOfClassInfo(QByteArray("default.") + p.name());
      if (ci >= 0) sp.hasDefault = ParseDefault(p, sp.kind, QString::fromUtf8(meta->classInfo(ci).value()), sp.defaultValue);
    }
    // A property declared as not stored stays out of written but still gets into all, so it can be
    // found by name.
    if (p.isStored()) info->written.push_back(sp);
    const QString key = QString::fromLatin1(p.name()).toUpper();
    // The first property of a name wins, compared without case. One redeclared in a derived class
    // gets no second place in all, though it may in written.
    if (!info->byName.contains(key)) {
      info->byName.insert(key, int(info->all.size()));
      info->all.push_back(sp);
    }
  }
  return info;
}

QMutex& CacheMutex() {
  static QMutex m;
  return m;
}

}  // namespace

bool EnumKeyValue(const QMetaEnum& e, const QString& key, qint64& value) {
  // Leaves value alone when no key fits. An invalid enumerator has no keys and so gives false.
  for (int i = 0; i < e.keyCount(); ++i)
    if (key.compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0) {
      value = e.value(i);
      return true;
    }
  return false;
}

QMetaEnum EnumeratorOf(const QMetaProperty& p) {
  if (p.isEnumType()) return p.enumerator();
  // moc does not mark an enumeration of another class as one; its meta type still knows it.
  const QMetaType type = p.metaType();
  const QMetaObject* scope = type.metaObject();
  if (!(type.flags() & QMetaType::IsEnumeration) || !scope) return {};
  QByteArray name = type.name();
  // Cuts "QFlags<A::B>" to "A::B" by dropping 7 characters in front and one at the end; the scope
  // goes next, which leaves "B".
  if (name.startsWith("QFlags<") && name.endsWith('>')) name = name.mid(7, name.size() - 8);
  const qsizetype colon = name.lastIndexOf("::");
  if (colon >= 0) name = name.mid(colon + 2);
  for (int i = 0; i < scope->enumeratorCount(); ++i) {
    const QMetaEnum e = scope->enumerator(i);
    // For a flag type Qt keeps two names, that of the flags and that of the enumeration; either
    // may match.
    if (name == e.name() || name == e.enumName()) return e;
  }
  return {};
}

TStreamKind StreamKindOf(const QMetaProperty& p) {
  const QMetaEnum e = EnumeratorOf(p);
  // Asked before the type id, since an enumeration has an id of its own that the switch would turn
  // into Unsupported.
  if (e.isValid()) return e.isFlag() ? TStreamKind::Set : TStreamKind::Enum;
  switch (p.metaType().id()) {
    case QMetaType::QString: return TStreamKind::String;
    case QMetaType::Bool: return TStreamKind::Bool;
    case QMetaType::Int: return TStreamKind::Int;
    case QMetaType::LongLong:
    case QMetaType::Long: return TStreamKind::Int64;
    case QMetaType::Float: return TStreamKind::Float;
    case QMetaType::Double: return TStreamKind::Double;
    default: return TStreamKind::Unsupported;
  }
}

bool EnumCanHold(const QMetaEnum& e, qint64 value) {
  qint64 low = 0, high = 0;
  for (int i = 0; i < e.keyCount(); ++i) {
    low = std::min<qint64>(low, e.value(i));
    high = std::max<qint64>(high, e.value(i));
  }
  // Widen to the bit field: [0, 2^b - 1] without negative values, else [-2^b, 2^b - 1].
  qint64 limit = 1;
  while (limit <= high || -limit > low) limit *= 2;
  // Keys 0 to 5 give limit 8 and allow 0 to 7; keys -3 to 1 give limit 4 and allow -4 to 3. A
  // value without a key of its own can therefore pass.
  return value <= limit - 1 && value >= (low < 0 ? -limit : 0);
}

bool IsOrdinalKind(TStreamKind kind) {
  return kind == TStreamKind::Bool || kind == TStreamKind::Int || kind == TStreamKind::Int64 ||
         kind == TStreamKind::Enum || kind == TStreamKind::Set;
}

qint64 VariantToOrdinal(const QVariant& v, TStreamKind kind) {
  switch (kind) {
    case TStreamKind::Bool: return v.toBool() ? 1 : 0;
    case TStreamKind::Int: return v.toInt();
    case TStreamKind::Int64: return v.toLongLong();
    case TStreamKind::Enum:
    case TStreamKind::Set: return EnumVariantValue(v);
    // The other kinds give 0, which looks like a real value, so callers need IsOrdinalKind first.
    default: return 0;
  }
}

qint64 ReadOrdinal(const QObject* object, const QMetaProperty& property, TStreamKind kind) {
  return VariantToOrdinal(property.read(object), kind);
}

bool WriteOrdinal(QObject* object, const QMetaProperty& property, TStreamKind kind, qint64 value) {
  switch (kind) {
    case TStreamKind::Bool: return property.write(object, QVariant(value != 0));
    case TStreamKind::Int: return property.write(object, QVariant(int(value)));
    case TStreamKind::Int64: return property.write(object, QVariant(qlonglong(value)));
    case TStreamKind::Enum:
      // Refused before MakeEnumVariant cuts the value to the width of the type.
      if (!EnumCanHold(EnumeratorOf(property), value)) return false;
      return property.write(object, MakeEnumVariant(property.metaType(), value));
    case TStreamKind::Set: return property.write(object, MakeEnumVariant(property.metaType(), value));
    default: return false;
  }
}

std::shared_ptr<const TStreamClassInfo> StreamClassInfo(const QMetaObject* meta) {
  static QHash<const QMetaObject*, std::shared_ptr<const TStreamClassInfo>> cache;
  {
    QMutexLocker lock(&CacheMutex());
    auto it = cache.constFind(meta);
    if (it != cache.constEnd()) return *it;
  }
  // Built without the lock, so two threads may do the work twice; the second look lets the first
  // result stand, and all callers share it.
  auto info = BuildInfo(meta);
  QMutexLocker lock(&CacheMutex());
  auto it = cache.constFind(meta);
  if (it != cache.constEnd()) return *it;
  cache.insert(meta, info);
  return info;
}

std::shared_ptr<const std::vector<QVariant>> FreshValues(const QMetaObject* meta) {
  static QHash<const QMetaObject*, std::shared_ptr<const std::vector<QVariant>>> cache;
  {
    QMutexLocker lock(&CacheMutex());
    auto it = cache.constFind(meta);
    if (it != cache.constEnd()) return *it;
  }
  // Only a class registered under this very meta object is made; an unregistered one is asked again
  // next time (it may be registered later).
  const QString name = MetaClassName(meta);
  // The name alone does not settle it, because classes of the same name in different namespaces
  // share one registry key.
  if (FindComponentMeta(name) != meta) return nullptr;
  const TComponentFactory factory = FindComponentClass(name);
  if (!factory) return nullptr;
  // A constructor that streams its own class must not recurse into making another instance.
  thread_local QSet<const QMetaObject*> making;
  // The set is per thread, so a nested call is turned away but another thread at work on the same
  // class is not. This null is not cached.
  if (making.contains(meta)) return nullptr;
  making.insert(meta);
  std::shared_ptr<std::vector<QVariant>> values;
  try {
    // Made without an owner, so the unique_ptr alone frees it, and does so before the lock below
    // is taken.
    std::unique_ptr<TComponent> instance(factory(nullptr));
    if (instance && instance->metaObject() == meta) {
      values = std::make_shared<std::vector<QVariant>>();
      // One value for each written entry, in the same order, so an index into one list fits the
      // other.
      for (const TStreamedProperty& sp : StreamClassInfo(meta)->written) values->push_back(sp.property.read(instance.get()));
    }
  } catch (...) {
    // The exception stops here so that the removal below is reached; otherwise the class would
    // count as being made on this thread for good.
    values.reset();
  }
  making.remove(meta);
  QMutexLocker lock(&CacheMutex());
  auto it = cache.constFind(meta);
  if (it != cache.constEnd()) return *it;
  // A null is cached as well, so a class whose instance could not be made or had another meta
  // object is not tried again.
  cache.insert(meta, values);
  return values;
}

}  // namespace tyrne
