/*
 * Resolves dotted paths to live Qt properties and moves values between them and one managed
 * property. SetItems stores the lines and CheckLink turns them into recs_, one record for each
 * line in the same order. Outgoing values run through SetLink and WriteAll to the resolved
 * records; incoming ones start in IdleCheck, which compares the first record with lastMaster_ and
 * lets CheckLink copy it. needCheck_ asks for a new resolution, and inCheck_ keeps the copy from
 * starting another one. Streaming renames the lines from the live objects before it writes them.
 */
#include "graph/controls/KvPropertyLinks.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMetaEnum>
#include <QThread>
#include <cmath>
#include <stdexcept>

#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "platform/Component.h"

namespace tyrne {
namespace {

// Two lines are stored as 1, 18, text, 18, text, 0.
constexpr quint8 kListMarker = 1;
constexpr quint8 kEndMarker = 0;
constexpr quint8 kStringMarker = 18;
// Keeps a damaged stream from growing the list without end: 10000 lines are read, and a marker for
// one more raises.
constexpr int kMaxStreamLines = 10000;

// Booleans count here too, because TypeKindOf reports them as Enumeration. Int64 does not.
bool IsOrdinal(TKvTypeKind k) { return k == TKvTypeKind::Integer || k == TKvTypeKind::Enumeration; }
// UString is left out because its values are not copied from the master; callers that accept it as
// a target test for it separately.
bool IsText(TKvTypeKind k) {
  return k == TKvTypeKind::String || k == TKvTypeKind::LString || k == TKvTypeKind::WString;
}

// Ordinal values of the property types the links write: ints, unsigned ints, Booleans, enumerations.
qint64 OrdinalOf(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    // Read as unsigned so that a colour such as 0xFF000000 becomes 4278190080 and not a negative
    // number.
    case QMetaType::UInt: return qint64(v.toUInt());
    case QMetaType::UChar:
    case QMetaType::UShort: return qint64(v.toUInt());
    default: return v.toLongLong();
  }
}

// The reverse of OrdinalOf: builds a variant of the type the property expects, narrowing the value
// to that type's size. For a Boolean, each nonzero value becomes true.
QVariant OrdinalVariant(const QMetaProperty& p, qint64 value) {
  if (p.isEnumType()) {
    // Enumerations are stored in their underlying size; QVariant converts from an int to the type.
    QVariant i = QVariant::fromValue(int(value));
    if (i.convert(p.metaType())) return i;
    // When the conversion fails, the type's default value is returned.
    return QVariant(p.metaType());
  }
  switch (p.metaType().id()) {
    case QMetaType::Bool: return QVariant(value != 0);
    case QMetaType::UInt: return QVariant(uint(quint32(value)));
    case QMetaType::UChar: return QVariant::fromValue(uchar(value));
    case QMetaType::UShort: return QVariant::fromValue(ushort(value));
    case QMetaType::Short: return QVariant::fromValue(short(value));
    case QMetaType::LongLong: return QVariant(qlonglong(value));
    default: return QVariant(int(value));
  }
}

// Tells whether an enumeration has a key with this value, so that a target with the keys 0, 1 and
// 2 is not given a 5. Flags and plain integers accept each value.
bool EnumHolds(const QMetaProperty& p, qint64 value) {
  if (!p.isEnumType() || p.isFlagType()) return true;
  const QMetaEnum e = p.enumerator();
  for (int i = 0; i < e.keyCount(); ++i)
    if (e.value(i) == value) return true;
  return false;
}

bool SameValue(const QVariant& a, const QVariant& b, TKvTypeKind kind) {
  // A null variant stands for "nothing read yet" in lastMaster_, so it must differ from a real
  // value, even from 0 or an empty text.
  if (a.isNull() != b.isNull()) return false;
  if (IsOrdinal(kind)) return OrdinalOf(a) == OrdinalOf(b);
  if (kind == TKvTypeKind::Float) {
    const double x = a.toDouble(), y = b.toDouble();
    // NaN is unequal to itself; without the second test a master holding NaN would look changed at
    // each idle pass.
    return x == y || (std::isnan(x) && std::isnan(y));
  }
  return a.toString() == b.toString();
}

QString TypeNameOf(const QMetaProperty& p) {
  const QMetaObject* m = p.enclosingMetaObject();
  if (m) {
    // The class info is looked up from the class that declares the property, so an entry added in
    // a subclass is not found.
    const int ci = m->indexOfClassInfo(QByteArray("type.") + p.name());
    if (ci >= 0) return QString::fromUtf8(m->classInfo(ci).value());
  }
  if (p.isEnumType()) return QString::fromLatin1(p.enumerator().enumName());
  switch (p.metaType().id()) {
    case QMetaType::Int: return QStringLiteral("Integer");
    case QMetaType::UInt: return QStringLiteral("Cardinal");
    case QMetaType::Double: return QStringLiteral("Double");
    case QMetaType::Float: return QStringLiteral("Single");
    case QMetaType::Bool: return QStringLiteral("Boolean");
    case QMetaType::QString: return QStringLiteral("WideString");
    default: return QString::fromLatin1(p.typeName());
  }
}

}  // namespace

TKvTypeKind TypeKindOf(const QMetaProperty& p) {
  // Must come before the enumeration test, because Qt reports isEnumType() as true for flags as
  // well.
  if (p.isFlagType()) return TKvTypeKind::Set;
  if (p.isEnumType()) return TKvTypeKind::Enumeration;
  const QMetaType t = p.metaType();
  if (t.flags() & QMetaType::PointerToQObject) return TKvTypeKind::Class;
  switch (t.id()) {
    case QMetaType::Bool: return TKvTypeKind::Enumeration;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar: return TKvTypeKind::Integer;
    // A kind of its own, which Fits accepts for no managed property.
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return TKvTypeKind::Int64;
    case QMetaType::Float:
    case QMetaType::Double: return TKvTypeKind::Float;
    case QMetaType::QChar: return TKvTypeKind::WChar;
    case QMetaType::Char: return TKvTypeKind::Char;
    case QMetaType::QString: {
      const QMetaObject* m = p.enclosingMetaObject();
      const int ci = m ? m->indexOfClassInfo(QByteArray("kind.") + p.name()) : -1;
      if (ci >= 0) {
        const QByteArray k = m->classInfo(ci).value();
        if (k == "String") return TKvTypeKind::String;
        if (k == "LString") return TKvTypeKind::LString;
        if (k == "UString") return TKvTypeKind::UString;
      }
      // Also reached when the class info holds a kind name not listed above.
      return TKvTypeKind::WString;
    }
    default: return TKvTypeKind::Unknown;
  }
}

TKvPropertyLinks::TKvPropertyLinks(QObject* managedInstance, const QString& managedProperty)
    : QObject(nullptr), managed_(managedInstance), managedProperty_(managedProperty) {
  const QMetaObject* m = managedInstance ? managedInstance->metaObject() : nullptr;
  // metaObject() is virtual, so during construction it shows the properties only up to the class
  // whose constructor is running. A null instance ends in the same exception as an unknown name.
  const int index = m ? m->indexOfProperty(managedProperty.toLatin1().constData()) : -1;
  if (index < 0) throw std::logic_error("The managed property " + managedProperty.toStdString() + " does not exist");
  managedInfo_ = m->property(index);
  typeFilter_ = TypeNameOf(managedInfo_);
  typeKind_ = TypeKindOf(managedInfo_);
}

TKvPropertyLinks::~TKvPropertyLinks() {
  ListenForIdle(false);
  managed_ = nullptr;
  recs_.clear();
}

void TKvPropertyLinks::ListenForIdle(bool on) {
  if (on == listening_) return;
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(thread());
  // A thread without a dispatcher leaves listening_ as it was, so a later call can try again.
  if (!d) return;
  listening_ = on;
  if (on) connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TKvPropertyLinks::IdleCheck);
  else disconnect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TKvPropertyLinks::IdleCheck);
}

// Only stores the paths. They are resolved at the next idle pass or CheckLink call, so the objects
// they name may be created after this.
void TKvPropertyLinks::SetItems(const QStringList& lines) {
  items_ = lines;
  needCheck_ = true;
  ListenForIdle(!items_.isEmpty());
}

// An integer property can thus be linked to a Boolean or an enumeration, but not to a float.
// Managed kinds other than ordinals, floats and texts find no target.
bool TKvPropertyLinks::Fits(TKvTypeKind k) const {
  if (IsOrdinal(typeKind_)) return IsOrdinal(k);
  if (typeKind_ == TKvTypeKind::Float) return k == TKvTypeKind::Float;
  if (IsText(typeKind_) || typeKind_ == TKvTypeKind::UString) return IsText(k) || k == TKvTypeKind::UString;
  return false;
}

// Walks the path part by part; each early return leaves rec empty, which means unresolved.
// component is the last component found and instance the object whose properties are looked up
// next. For "Form1.Edit1.Font.Size", Edit1 sets both and leaves "Font.Size" as instanceName, Font
// moves only instance to the object it holds, and Size is the property found.
void TKvPropertyLinks::Resolve(const QString& line, TKvPropertyRec& rec) const {
  rec = TKvPropertyRec();
  const qsizetype dot = line.indexOf('.');
  const QString formName = dot < 0 ? line : line.left(dot);
  TComponent* form = FindTopLevelComponent(formName);
  if (!form) return;
  QObject* component = form;
  QObject* instance = form;
  QString rest = dot < 0 ? line : line.mid(dot + 1);
  QString instanceName = rest;  // what follows the last component found
  QMetaProperty found;
  for (;;) {
    const qsizetype next = rest.indexOf('.');
    const QString part = next < 0 ? rest : rest.left(next);
    rest = next < 0 ? QString() : rest.mid(next + 1);
    // Rejects doubled and trailing dots.
    if (part.isEmpty()) return;
    QObject* child = nullptr;
    if (auto* c = qobject_cast<TComponent*>(component)) {
      // Children are tried before properties, so a component hides a property of the same name.
      child = c->FindComponent(part);
      if (!child)
        if (QObject* window = TopLevelWindow(c)) child = window->findChild<QObject*>(part);
    } else if (component == instance) {
      // After a step into a held object instance differs from component, and the remaining names
      // are looked up as properties only.
      child = component->findChild<QObject*>(part);
    }
    if (child) {
      component = child;
      instance = child;
      instanceName = rest;
    } else {
      const QMetaObject* m = instance->metaObject();
      const int index = m->indexOfProperty(part.toLatin1().constData());
      if (index < 0) return;
      const QMetaProperty p = m->property(index);
      if (TypeKindOf(p) == TKvTypeKind::Class) {
        // The held object is captured now. If the property later points to another object, the
        // record keeps the old one until the next resolution.
        QObject* held = p.read(instance).value<QObject*>();
        if (!held) return;
        instance = held;
      } else {
        // The last part: a writable property of a kind that takes the managed value.
        if (next >= 0 || !p.isWritable() || !Fits(TypeKindOf(p))) return;
        found = p;
      }
    }
    if (next < 0) break;
  }
  // A path that ends at a component or a held object names no property and stays unresolved.
  if (!found.isValid()) return;
  rec.PropInfo = found;
  rec.Instance = instance;
  rec.InstanceName = instanceName;
  rec.TheComponent = component;
  rec.Form = form;
}

// Only the first line can be the master. If it is unresolved there is none, even when later lines
// resolve.
QVariant TKvPropertyLinks::ReadMaster() const {
  if (recs_.empty() || !recs_[0].Resolved()) return {};
  return recs_[0].PropInfo.read(recs_[0].Instance);
}

// Reads the value back instead of keeping the one sent, since the target may alter it. If 150 is
// written and the master clamps it to 100, 100 is noted and the next idle pass sees no change.
void TKvPropertyLinks::NoteMaster() { lastMaster_ = ReadMaster(); }

// A valid PropInfo with a null pointer means the target was resolved and has since been destroyed.
// Lines that did not resolve have no PropInfo and do not count, so they cause no new resolution at
// each idle pass.
bool TKvPropertyLinks::TargetsFreed() const {
  for (const TKvPropertyRec& r : recs_)
    if (r.PropInfo.isValid() && (!r.Instance || !r.TheComponent)) return true;
  return false;
}

void TKvPropertyLinks::CopyMasterToManaged() {
  if (!managed_ || recs_.empty() || !recs_[0].Resolved()) return;
  const QVariant v = ReadMaster();
  switch (typeKind_) {
    case TKvTypeKind::Integer:
    case TKvTypeKind::Enumeration:
      managedInfo_.write(managed_, OrdinalVariant(managedInfo_, OrdinalOf(v)));
      break;
    case TKvTypeKind::Float: managedInfo_.write(managed_, QVariant(v.toDouble())); break;
    case TKvTypeKind::String:
    case TKvTypeKind::LString:
    case TKvTypeKind::WString: managedInfo_.write(managed_, QVariant(v.toString())); break;
    default: break;  // Unicode strings, sets, characters, classes are not copied
  }
  // Read again after the write, because the managed property's setter may itself have changed the
  // master.
  NoteMaster();
}

void TKvPropertyLinks::CheckLink() {
  if (!needCheck_ || inCheck_) return;
  if (items_.isEmpty()) {
    needCheck_ = false;
    recs_.clear();
    return;
  }
  // Cleared before the work, so that a Modified() call made while the value is copied still leads
  // to another resolution. inCheck_ meanwhile turns nested calls away.
  needCheck_ = false;
  inCheck_ = true;
  // Unresolved lines keep an empty record, so the indexes of recs_ and items_ match;
  // UpdateLinkNames depends on that.
  recs_.assign(size_t(items_.size()), TKvPropertyRec());
  for (qsizetype i = 0; i < items_.size(); ++i) Resolve(items_[i], recs_[size_t(i)]);
  // Without this, a master that no longer resolves would leave its old value behind.
  lastMaster_ = QVariant();
  CopyMasterToManaged();
  inCheck_ = false;
}

// Runs each time the event loop is about to wait, so the usual pass ends after one read and one
// comparison.
void TKvPropertyLinks::IdleCheck() {
  if (items_.isEmpty() || inCheck_) return;
  if (!needCheck_ && TargetsFreed()) needCheck_ = true;
  if (needCheck_) {
    CheckLink();
    return;
  }
  if (recs_.empty() || !recs_[0].Resolved() || !managed_) return;
  const QVariant master = ReadMaster();
  // Only a master that changed since it was last read or written is taken over: a master that holds the
  // value differently from the control (another clamp) would otherwise be written back and forth forever.
  if (SameValue(master, lastMaster_, typeKind_)) return;
  lastMaster_ = master;
  // The control already holds the value, so neither a new resolution nor a write is needed.
  if (SameValue(master, managedInfo_.read(managed_), typeKind_)) return;
  // Takes the value over through CheckLink, which resolves the lines again before it copies.
  needCheck_ = true;
  CheckLink();
}

void TKvPropertyLinks::WriteAll(const QVariant& value, bool ordinal) {
  // Only marks the links; the targets still alive are written now, and the paths are resolved at a
  // later check. Before the first resolution recs_ is empty and nothing is written.
  if (TargetsFreed()) needCheck_ = true;
  for (TKvPropertyRec& r : recs_) {
    if (!r.Resolved() || !r.TheComponent) continue;
    const TKvTypeKind k = TypeKindOf(r.PropInfo);
    if (ordinal) {
      if (!IsOrdinal(k)) continue;
      const qint64 n = value.toLongLong();
      if (!EnumHolds(r.PropInfo, n)) continue;
      r.PropInfo.write(r.Instance, OrdinalVariant(r.PropInfo, n));
    } else if (value.metaType().id() == QMetaType::Double) {
      if (k == TKvTypeKind::Float) r.PropInfo.write(r.Instance, value);
    } else if (IsText(k) || k == TKvTypeKind::UString) {
      r.PropInfo.write(r.Instance, value);
    }
  }
  // Without this the control's own write would look like a change of the master at the next idle
  // pass.
  NoteMaster();
}

void TKvPropertyLinks::WriteOrdinalAll(qint64 value) { WriteAll(QVariant(qlonglong(value)), true); }

void TKvPropertyLinks::SetLink(int value) { WriteOrdinalAll(value); }
void TKvPropertyLinks::SetLink(TKvColor value) { WriteOrdinalAll(qint64(value)); }
void TKvPropertyLinks::SetLink(bool value) { WriteOrdinalAll(value ? 1 : 0); }
void TKvPropertyLinks::SetLink(double value) { WriteAll(QVariant(value), false); }
void TKvPropertyLinks::SetLink(const QString& caption) { WriteAll(QVariant(caption), false); }
void TKvPropertyLinks::SetLink(TKvDashStyle value) { WriteOrdinalAll(qint64(value)); }
// Only the low seven bits are written; ordinals from 0 to 127 pass unchanged.
void TKvPropertyLinks::SetLink(TKvAreaStyle value) { WriteOrdinalAll(qint64(value) & 0x7F); }
void TKvPropertyLinks::SetLink(TKvPointSymbol value) { WriteOrdinalAll(qint64(value) & 0x7F); }

void TKvPropertyLinks::UpdateLinkNames() {
  // The records must match the lines before names are taken from them. This check can also copy
  // the master's value into the control.
  if (needCheck_ || size_t(items_.size()) != recs_.size() || TargetsFreed()) {
    needCheck_ = true;
    CheckLink();
  }
  // Rebuilds each line from the current object names, so that a renamed component is followed.
  // Lines without live targets keep their text.
  for (size_t i = 0; i < recs_.size() && i < size_t(items_.size()); ++i) {
    const TKvPropertyRec& r = recs_[i];
    if (!r.Instance || !r.TheComponent) continue;
    QString path;
    // A target that is no TComponent has no full name of its own, so the form's name and the
    // object name are joined, as in "Form1.Edit1", and the rest of the path is appended below.
    if (auto* c = qobject_cast<TComponent*>(r.TheComponent.data())) path = ComponentFullName(c);
    else if (r.Form) path = ComponentFullName(r.Form) + '.' + r.TheComponent->objectName();
    if (path.isEmpty()) continue;
    items_[qsizetype(i)] = r.InstanceName.isEmpty() ? path : path + '.' + r.InstanceName;
  }
}

bool TKvPropertyLinks::WriteItems(QIODevice& stream) {
  if (items_.isEmpty()) return false;
  UpdateLinkNames();
  auto marker = [&stream](quint8 m) {
    const char c = char(m);
    if (stream.write(&c, 1) != 1) throw EStreamError("Stream write error");
  };
  marker(kListMarker);
  for (const QString& line : items_) {
    marker(kStringMarker);
    WriteStreamString(stream, line);
  }
  marker(kEndMarker);
  return true;
}

void TKvPropertyLinks::ReadItems(QIODevice& stream) {
  char marker = 0;
  if (stream.read(&marker, 1) != 1 || quint8(marker) != kListMarker) throw EStreamError("Invalid property links list");
  // Lines are collected here and handed over only after the end marker, so an exception on the way
  // leaves the current links in place.
  QStringList lines;
  for (;;) {
    char next = 0;
    if (stream.read(&next, 1) != 1) throw EStreamError("Invalid property links list");
    if (quint8(next) == kEndMarker) break;
    if (quint8(next) != kStringMarker) throw EStreamError("Invalid property links list");
    if (lines.size() >= kMaxStreamLines) throw EStreamError("Too many property links");
    lines.append(ReadStreamString(stream));
  }
  SetItems(lines);
}

}  // namespace tyrne
