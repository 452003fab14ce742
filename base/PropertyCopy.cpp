/*
 * Copies property values between objects of possibly different classes through Qt's meta-object
 * system. The first copy for a pair of classes matches the source's properties to the target's by
 * name and keeps the result as a plan; later copies find that plan by the two meta-object pointers
 * and only run its steps. Plans are shared by the whole process, so their lookup and building are
 * guarded by a mutex.
 */
#include "base/PropertyCopy.h"

#include <QMetaProperty>
#include <QMutex>
#include <QObject>
#include <QVariant>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentProperties.h"

namespace tyrne {
namespace {

enum class TCopyKind { Skip, Float, Text, Ordinal };

TCopyKind CopyKindOf(const QMetaProperty& p) {
  // Enumerations and object pointers are tested before the switch: their type ids are not among
  // its cases, so they would fall through to Skip.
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

// The exact spelling wins over one that differs only in case. With no match the result is an
// invalid property, which the caller has to test for.
QMetaProperty FindProperty(const QMetaObject* meta, const char* name) {
  const int exact = meta->indexOfProperty(name);
  if (exact >= 0) return meta->property(exact);
  for (int i = 0; i < meta->propertyCount(); ++i)
    if (qstricmp(meta->property(i).name(), name) == 0) return meta->property(i);
  return {};
}

// Which source property goes to which target property, worked out once per pair of classes: the run
// control copies every due node on every pass.
struct TCopyStep {
  QMetaProperty source;
  QMetaProperty target;
  TCopyKind kind;
};
using TCopyPlan = std::vector<TCopyStep>;

TCopyPlan MakePlan(const QMetaObject* from, const QMetaObject* to) {
  std::vector<QMetaProperty> properties;
  // QObject's objectName is the component name, which the copy keeps.
  for (int i = QObject::staticMetaObject.propertyCount(); i < from->propertyCount(); ++i)
    if (from->property(i).isReadable()) properties.push_back(from->property(i));
  // The sort fixes the order in which the target's setters run, whatever order the source class
  // declares its properties in.
  std::sort(properties.begin(), properties.end(),
            [](const QMetaProperty& a, const QMetaProperty& b) { return qstricmp(a.name(), b.name()) < 0; });
  TCopyPlan plan;
  for (const QMetaProperty& sp : properties) {
    const QMetaProperty tp = FindProperty(to, sp.name());
    // The index test keeps a source property spelled like objectName in another case from reaching
    // the target's component name.
    if (!tp.isValid() || !tp.isWritable() || tp.propertyIndex() < QObject::staticMetaObject.propertyCount()) continue;
    // The source's type alone picks the kind; a target of another type is left to the conversion
    // in write.
    const TCopyKind kind = CopyKindOf(sp);
    if (kind == TCopyKind::Skip) continue;
    const QByteArray upper = QByteArray(sp.name()).toUpper();
    if (kind == TCopyKind::Text && (upper == "NAME" || upper == "DATASTRING")) continue;
    plan.push_back({sp, tp, kind});
  }
  return plan;
}

const TCopyPlan& PlanFor(const QMetaObject* from, const QMetaObject* to) {
  static QMutex mutex;
  static std::map<std::pair<const QMetaObject*, const QMetaObject*>, TCopyPlan> plans;
  // Held for the lookup and the building only. Callers walk the returned plan without the lock,
  // which works because a stored plan is never changed.
  QMutexLocker lock(&mutex);
  const auto key = std::make_pair(from, to);
  auto it = plans.find(key);
  if (it == plans.end()) it = plans.emplace(key, MakePlan(from, to)).first;
  return it->second;  // map entries never move and are never removed
}

}  // namespace

void CopyPublishedProperties(const QObject* source, TComponent* target) {
  if (!source || !target) return;
  for (const TCopyStep& step : PlanFor(source->metaObject(), target->metaObject())) {
    switch (step.kind) {
      case TCopyKind::Skip:
        break;
      case TCopyKind::Float:
        step.target.write(target, QVariant(step.source.read(source).toDouble()));
        break;
      case TCopyKind::Text:
        step.target.write(target, step.source.read(source));
        break;
      case TCopyKind::Ordinal: {
        const QVariant value = step.source.read(source);
        // A false result means Qt could not convert the value, and only then is the copy by number
        // tried. If either side is not of an ordinal kind, the target keeps its value.
        if (step.target.write(target, value)) break;
        // Enumerations of different types: copied by their number, as the ordinal value they are.
        const TStreamKind sk = StreamKindOf(step.source), tk = StreamKindOf(step.target);
        if (IsOrdinalKind(sk) && IsOrdinalKind(tk)) WriteOrdinal(target, step.target, tk, VariantToOrdinal(value, sk));
        break;
      }
    }
  }
}

}  // namespace tyrne
