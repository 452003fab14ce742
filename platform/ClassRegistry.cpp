/*
 * Maps class names to meta objects and factories in one hash behind one mutex. Registration stores
 * both under the name without namespace. FindComponentClass returns a copy of the factory, so the
 * caller runs it outside the lock.
 */
#include "platform/ClassRegistry.h"

#include <QHash>
#include <QMutex>

#include "platform/Component.h"

namespace tyrne {
namespace {
struct Entry {
  const QMetaObject* meta;
  TComponentFactory factory;
};
QMutex& registryMutex() {
  // Made on first use, so registering from a static initialiser elsewhere works whatever the order
  // of initialisation.
  static QMutex m;
  return m;
}
QHash<QString, Entry>& registry() {
  static QHash<QString, Entry> r;
  return r;
}
}  // namespace

void RegisterComponentClass(const QMetaObject* meta, TComponentFactory factory) {
  QMutexLocker lock(&registryMutex());
  // A later class of the same bare name replaces the earlier one.
  registry().insert(MetaClassName(meta), Entry{meta, std::move(factory)});
}

TComponentFactory FindComponentClass(const QString& className) {
  QMutexLocker lock(&registryMutex());
  auto it = registry().constFind(className);
  return it == registry().constEnd() ? TComponentFactory{} : it->factory;
}

const QMetaObject* FindComponentMeta(const QString& className) {
  QMutexLocker lock(&registryMutex());
  auto it = registry().constFind(className);
  return it == registry().constEnd() ? nullptr : it->meta;
}

bool IsComponentClassRegistered(const QString& className) { return FindComponentMeta(className) != nullptr; }

QStringList RegisteredComponentClasses() {
  QMutexLocker lock(&registryMutex());
  QStringList names = registry().keys();
  // Hash order is arbitrary; sorting makes the list repeatable.
  names.sort();
  return names;
}

QString MetaClassName(const QMetaObject* meta) {
  const QString full = QString::fromLatin1(meta->className());
  const int at = full.lastIndexOf(QLatin1String("::"));
  // In "tyrne::TMeasurement" the last "::" is at 5, so the name starts at 7.
  return at < 0 ? full : full.mid(at + 2);
}

bool InheritsMeta(const QMetaObject* meta, const QMetaObject* base) {
  for (const QMetaObject* m = meta; m; m = m->superClass())
    if (m == base) return true;
  return false;
}

}  // namespace tyrne
