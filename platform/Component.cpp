/*
 * Keeps the ownership of components, the name index and the mutual free notices in step.
 * Inserting, removing and destroying change three things together: the owner's list, its name hash
 * and the component's owner pointer. On destruction a component first tells its notice partners,
 * then frees what it owns, and leaves its owner last.
 */
#include "platform/Component.h"

#include "platform/ClassRegistry.h"

namespace tyrne {

TComponent::TComponent(TComponent* owner) {
  // The derived constructors have not run yet, so the owner's Notification sees a bare, unnamed
  // TComponent here.
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // From here on RemoveComponent skips Notification, should an owned component leave during the
  // teardown.
  destroying_ = true;
  NotifyFree();
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::NotifyFree() {
  // A notified component may drop its own or others' entries: walk a copy, skipping those dropped.
  const QList<QPointer<TComponent>> notifies = freeNotifies_;
  for (const QPointer<TComponent>& other : notifies) {
    if (other && freeNotifies_.contains(other)) {
      other->Notification(this, TOperation::opRemove);
      // Drops the back link, so that the other does not notify this object when it goes in its
      // turn.
      other->freeNotifies_.removeAll(QPointer<TComponent>(this));
    }
  }
  freeNotifies_.clear();
}

QString TComponent::ClassName() const { return MetaClassName(metaObject()); }

bool TComponent::IsValidIdent(const QString& name) {
  if (name.isEmpty()) return false;
  for (int i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    // A digit may not come first: "A1" passes, "1A" does not.
    if (!(letter || (i > 0 && digit))) return false;
  }
  return true;
}

void TComponent::SetName(const QString& name) {
  if (name == objectName()) return;
  if (!name.isEmpty() && !IsValidIdent(name))
    throw EComponentError(QString("\"%1\" is not a valid component name").arg(name).toStdString());
  if (!name.isEmpty() && owner_) {
    TComponent* other = owner_->FindComponent(name);
    // Finding itself is no clash, so "abc" can be renamed to "ABC".
    if (other && other != this)
      throw EComponentError(QString("A component named %1 already exists").arg(name).toStdString());
  }
  // Must come before setObjectName, because the hash key is worked out from the present name.
  if (owner_) owner_->UnindexName(this);
  setObjectName(name);
  if (owner_) owner_->IndexName(this);
}

// Valid names are ASCII identifiers, so upper-casing them is the case-insensitive comparison.
void TComponent::IndexName(TComponent* component) {
  if (!component->Name().isEmpty()) names_.insert(component->Name().toUpper(), component);
}

void TComponent::UnindexName(TComponent* component) {
  if (component->Name().isEmpty()) return;
  const auto it = names_.constFind(component->Name().toUpper());
  // Removes the entry only if it is this component's own, not one that another holds under the
  // same key.
  if (it != names_.cend() && it.value() == component) names_.erase(it);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= components_.size())
    throw EComponentError(QString("List index out of bounds (%1)").arg(index).toStdString());
  return components_[index];
}

int TComponent::ComponentIndex() const { return owner_ ? int(owner_->components_.indexOf(const_cast<TComponent*>(this))) : -1; }

TComponent* TComponent::FindComponent(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  return names_.value(name.toUpper(), nullptr);
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  if (!component->Name().isEmpty()) {
    // Checked before anything changes, so on a clash the component stays with its old owner.
    TComponent* other = FindComponent(component->Name());
    if (other)
      throw EComponentError(QString("A component named %1 already exists").arg(component->Name()).toStdString());
  }
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.append(component);
  component->owner_ = this;
  IndexName(component);
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->owner_ != this) return;
  components_.removeOne(component);
  UnindexName(component);
  component->owner_ = nullptr;
  if (!destroying_) Notification(component, TOperation::opRemove);
}

void TComponent::DestroyComponents() {
  // Looks at the list afresh each round, since the destructor of a component may change it.
  while (!components_.isEmpty()) {
    TComponent* c = components_.takeLast();
    UnindexName(c);
    // With no owner left, the destructor of c does not call back into RemoveComponent, so this
    // owner gets no opRemove for it.
    c->owner_ = nullptr;
    delete c;
  }
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (!freeNotifies_.contains(QPointer<TComponent>(other))) freeNotifies_.append(other);
  if (!other->freeNotifies_.contains(QPointer<TComponent>(this))) other->freeNotifies_.append(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (!other) return;
  freeNotifies_.removeAll(QPointer<TComponent>(other));
  other->freeNotifies_.removeAll(QPointer<TComponent>(this));
}

void TComponent::Notification(TComponent*, TOperation) {}

}  // namespace tyrne
