#pragma once
// Components with the class library's ownership semantics, on top of QObject.
//
// A component has an owner that frees it, a name unique among the owner's components (compared
// case-insensitively), and keeps the components it owns in insertion order. The QObject parent is not
// used for ownership, so a visual parent (a widget) can be kept apart from the owner. Weak references
// to components are QPointer<TComponent>; FreeNotification() lets another component hear of the free.
// An owner finds its components by name through a hash of their names, so names change only through
// SetName (QObject::setObjectName is hidden).
//
// Published properties are Q_PROPERTYs. A property's declared default (used by streaming to decide
// whether the property is stored) is a class info entry "default.<Property>" with the value in the
// component text form ("False", "5", an enumeration identifier).
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <stdexcept>

namespace tyrne {

// Raised by component operations (duplicate or invalid names, list index errors).
class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TComponent : public QObject {
  Q_OBJECT
 public:
  enum class TOperation { opInsert, opRemove };

  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;  // frees owned components (last first), then leaves the owner

  TComponent* Owner() const { return owner_; }
  QString Name() const { return objectName(); }
  // Raises EComponentError for an invalid identifier or a name already used by a sibling.
  void SetName(const QString& name);
  QString ClassName() const;  // the class name without namespace ("TMeasurement")

  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int index) const;  // raises EComponentError when out of range
  int ComponentIndex() const;                // index in the owner's list, -1 without owner
  TComponent* FindComponent(const QString& name) const;  // case-insensitive, nullptr when absent
  void InsertComponent(TComponent* component);           // takes ownership (leaves the old owner)
  void RemoveComponent(TComponent* component);           // gives up ownership, does not free
  void DestroyComponents();                               // frees every owned component

  // The other component is told (Notification(this, opRemove)) when this one is freed, and vice versa.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

  // The components written as nested objects when this one is streamed (none by default).
  virtual QList<TComponent*> StreamedChildren() const { return {}; }
  // Called by the reader after all properties of this component were read.
  virtual void Loaded() {}

  static bool IsValidIdent(const QString& name);

 protected:
  virtual void Notification(TComponent* component, TOperation operation);
  // Tells the components that asked (FreeNotification) that this one goes, once. A class whose objects
  // others hold weak references to by the class's own type calls it first in its destructor, while the
  // object is still of that type, so that their handlers may compare and cast those references.
  void NotifyFree();

 private:
  using QObject::setObjectName;
  void IndexName(TComponent* component);
  void UnindexName(TComponent* component);

  TComponent* owner_ = nullptr;
  QList<TComponent*> components_;
  QHash<QString, TComponent*> names_;  // the named components by their upper-cased names
  QList<QPointer<TComponent>> freeNotifies_;
  bool destroying_ = false;
};

}  // namespace tyrne
