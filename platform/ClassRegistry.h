#pragma once
// The registry of streamable classes, by the class library's class name (the C++ class name, "TMeasurement").
// Readers create components by name only from this registry and check the class they expect.
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tyrne {

class TComponent;

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

void RegisterComponentClass(const QMetaObject* meta, TComponentFactory factory);
// The factory of a registered class, or an empty function.
TComponentFactory FindComponentClass(const QString& className);
const QMetaObject* FindComponentMeta(const QString& className);
bool IsComponentClassRegistered(const QString& className);
QStringList RegisteredComponentClasses();
// The class library's class name of a meta object: the C++ class name without its namespace.
QString MetaClassName(const QMetaObject* meta);
// True when `meta` is `base` or derives from it.
bool InheritsMeta(const QMetaObject* meta, const QMetaObject* base);

template <class T>
void RegisterClass() {
  RegisterComponentClass(&T::staticMetaObject, [](TComponent* owner) -> TComponent* { return new T(owner); });
}

}  // namespace tyrne
