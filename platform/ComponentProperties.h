#pragma once
// How the component streaming sees the published properties of a class: their kinds, declared defaults,
// the values of a freshly created instance, and the lookup by name. Shared by the writer and the reader.
#include <QHash>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace tyrne {

// Deepest nesting of objects (and of list values) the writer produces and the reader accepts.
constexpr int kMaxStreamNesting = 64;

enum class TStreamKind { Unsupported, String, Bool, Int, Int64, Float, Double, Enum, Set };

TStreamKind StreamKindOf(const QMetaProperty& property);
// The enumeration of an Enum or Set property, also when it is declared in another class.
QMetaEnum EnumeratorOf(const QMetaProperty& property);
// The value of an enumeration identifier, compared case-insensitively; false when there is none.
bool EnumKeyValue(const QMetaEnum& enumerator, const QString& key, qint64& value);
bool IsOrdinalKind(TStreamKind kind);  // Bool, Int, Int64, Enum, Set
// True when an enumeration-typed variable can hold the number: the values of the smallest bit field that
// holds every identifier's value (what C++ allows an enumeration without a fixed underlying type).
bool EnumCanHold(const QMetaEnum& enumerator, qint64 value);

// Ordinal values (Bool, Int, Int64, Enum, Set) as 64-bit integers. WriteOrdinal refuses (false) an Enum
// value that the enumeration cannot hold.
qint64 ReadOrdinal(const QObject* object, const QMetaProperty& property, TStreamKind kind);
bool WriteOrdinal(QObject* object, const QMetaProperty& property, TStreamKind kind, qint64 value);
qint64 VariantToOrdinal(const QVariant& value, TStreamKind kind);

struct TStreamedProperty {
  QMetaProperty property;
  TStreamKind kind = TStreamKind::Unsupported;
  QMetaEnum enumerator;  // Enum and Set
  bool hasDefault = false;  // an ordinal property with a declared default ("default.<Name>" class info)
  qint64 defaultValue = 0;
};

struct TStreamClassInfo {
  // The properties the writer considers, in declaration order (base class first, objectName left out).
  std::vector<TStreamedProperty> written;
  // Every writable property of a supported kind, by upper-case name (the reader's case-insensitive lookup).
  QHash<QString, int> byName;  // value: index into `all`
  std::vector<TStreamedProperty> all;
};

// Built once per class and kept for the life of the process; safe to call from any thread.
std::shared_ptr<const TStreamClassInfo> StreamClassInfo(const QMetaObject* meta);

// The values of StreamClassInfo(meta)->written on a freshly created instance of the class, made once
// through the class registry. Null when the class is not registered under this meta object or its
// creation failed.
std::shared_ptr<const std::vector<QVariant>> FreshValues(const QMetaObject* meta);

}  // namespace tyrne
