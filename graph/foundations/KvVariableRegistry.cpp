/*
 * Keeps the lists that formulas look names up in, and the weak lists of objects whose captions
 * show those values. The typed register, unregister and find functions for variables and arrays
 * forward to three shared templates, while functions, which have no container, are handled
 * separately. Lookups scan in list order and return a pointer into the vector, so a later
 * registration or removal can invalidate it. Freed containers leave dead entries behind, which
 * lookups skip and the next unregister call on that list sweeps out.
 */
#include "graph/foundations/KvVariableRegistry.h"

#include <algorithm>

#include "graph/foundations/KvIO.h"

namespace tyrne {

void RegisterBuiltInFunctions(TKvFunctionsList& list);  // KvParserFunctions.cpp

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

template <class Rec, class Getter>
void RegisterEntry(std::vector<Rec>& list, const QString& id, const QString& comment, TComponent* container,
                   Getter getter) {
  for (Rec& r : list)
    if (r.Alive() && r.Container.data() == container && SameName(r.Id, id)) {
      r.Id = id;
      r.Comment = comment;
      r.AGetter = std::move(getter);
      return;
    }
  Rec r;
  r.Id = id;
  r.Comment = comment;
  r.Container = container;
  // Recorded now, since the weak pointer alone cannot later tell "freed" from "never had one".
  r.HasContainer = container != nullptr;
  r.AGetter = std::move(getter);
  list.push_back(std::move(r));
}

template <class Rec>
void UnregisterEntries(std::vector<Rec>& list, TComponent* container) {
  // With a null container this removes just the dead entries; those registered without container
  // stay, because HasContainer is required for a match.
  std::erase_if(list, [container](const Rec& r) { return !r.Alive() || (r.HasContainer && r.Container.data() == container); });
}

template <class Rec>
const Rec* FindEntry(const std::vector<Rec>& list, const QString& name) {
  for (const Rec& r : list) {
    if (!r.Alive()) continue;
    // Cheap test first: the name ends with the id.
    if (!name.endsWith(r.Id, Qt::CaseInsensitive)) continue;
    // The suffix test alone is not enough: "Graph.MaxX" also ends with the id "X", so the full
    // path is built and compared for the few candidates that pass.
    if (SameName(r.FullName(), name)) return &r;
  }
  return nullptr;
}

}  // namespace

QString RegistryFullName(const TComponent* container, bool hasContainer, const QString& id) {
  if (!hasContainer || !container) return id;
  return ComponentFullName(container) + QLatin1Char('.') + id;
}

TKvFunctionsList& GlobalFunctions() {
  // The built-ins are registered into the local list passed in. Going through GlobalFunctions()
  // here would re-enter the initialization of this same static.
  static TKvFunctionsList list = [] {
    TKvFunctionsList l;
    RegisterBuiltInFunctions(l);
    return l;
  }();
  return list;
}

TKvDoubleGetterList& GlobalDoubleVariables() {
  static TKvDoubleGetterList list;
  return list;
}

TKvStringGetterList& GlobalStringVariables() {
  static TKvStringGetterList list;
  return list;
}

TKvDoubleArraysList& GlobalDoubleArrays() {
  static TKvDoubleArraysList list;
  return list;
}

void RegisterFunction(const QString& id, const QString& comment, TKvOnePrmFunction function, TKvFunctionsList& list) {
  for (TKvFunctionRec& r : list)
    if (SameName(r.Id, id)) {
      // Overwriting in place keeps the entry's position in the list.
      r = {id, comment, function};
      return;
    }
  list.push_back({id, comment, function});
}

void RegisterDoubleVariable(const QString& id, const QString& comment, TComponent* container, TKvDoubleGetter getter,
                            TKvDoubleGetterList& list) {
  RegisterEntry(list, id, comment, container, std::move(getter));
}

void RegisterStringVariable(const QString& id, const QString& comment, TComponent* container, TKvStringGetter getter,
                            TKvStringGetterList& list) {
  RegisterEntry(list, id, comment, container, std::move(getter));
}

void RegisterDoubleArray(const QString& id, const QString& comment, TComponent* container, TKvArrayValGetter getter,
                         TKvDoubleArraysList& list) {
  RegisterEntry(list, id, comment, container, std::move(getter));
}

void UnregisterDoubleVariables(TComponent* container, TKvDoubleGetterList& list) { UnregisterEntries(list, container); }
void UnregisterStringVariables(TComponent* container, TKvStringGetterList& list) { UnregisterEntries(list, container); }
void UnregisterDoubleArrays(TComponent* container, TKvDoubleArraysList& list) { UnregisterEntries(list, container); }

const TKvFunctionRec* FindFunction(const TKvFunctionsList& list, const QString& name) {
  for (const TKvFunctionRec& r : list)
    if (SameName(r.Id, name)) return &r;
  return nullptr;
}

const TKvDoubleGetterRec* FindDoubleVariable(const TKvDoubleGetterList& list, const QString& name) {
  return FindEntry(list, name);
}
const TKvStringGetterRec* FindStringVariable(const TKvStringGetterList& list, const QString& name) {
  return FindEntry(list, name);
}
const TKvDoubleArrayRec* FindDoubleArray(const TKvDoubleArraysList& list, const QString& name) {
  return FindEntry(list, name);
}

void TKvObjectsToUpdate::Add(QObject* object) {
  if (!object || Contains(object)) return;
  // A null QPointer equals those of freed objects, so each real addition also drops the dead
  // entries.
  objects_.removeAll(QPointer<QObject>());
  objects_.push_back(object);
}

void TKvObjectsToUpdate::Remove(QObject* object) { objects_.removeAll(QPointer<QObject>(object)); }

bool TKvObjectsToUpdate::Contains(const QObject* object) const {
  // The null check matters: freed entries hold null and would otherwise match a null object.
  return object && std::any_of(objects_.begin(), objects_.end(), [object](const QPointer<QObject>& p) { return p.data() == object; });
}

QList<QObject*> TKvObjectsToUpdate::Objects() const {
  QList<QObject*> out;
  for (const QPointer<QObject>& p : objects_)
    if (p) out.push_back(p.data());
  return out;
}

void RegisterForUpdates(TComponent* container, QObject* owner) {
  if (!container || !owner) return;
  // The component type does not declare the caption interface, so the cast finds out at run time
  // whether this container offers it.
  if (auto* c = dynamic_cast<IKvCaptionContainer*>(container)) c->ObjectsToUpdate().Add(owner);
}

void UpdateCaptions(const TKvObjectsToUpdate& list) {
  // A copy of the live objects: an update may free or register others.
  const QList<QObject*> objects = list.Objects();
  // Weak pointers are taken before the first update runs, so an object freed by an earlier
  // UpdateCaption is skipped. Objects added during the pass wait for the next one.
  QList<QPointer<QObject>> guarded(objects.begin(), objects.end());
  for (const QPointer<QObject>& p : guarded)
    if (p)
      if (auto* owner = dynamic_cast<IKvCaptionOwner*>(p.data())) owner->UpdateCaption();
}

}  // namespace tyrne
