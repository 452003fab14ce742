#pragma once
// A typed view of the components a component owns: it counts and hands out those whose class name
// is its ListType. It has no storage of its own; the items are its owned components in owner order.
#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/Component.h"

namespace tyrne {

class TComponentObjectList : public TComponent {
  Q_OBJECT
  Q_PROPERTY(QString ListType READ ListType WRITE SetListType)

 public:
  explicit TComponentObjectList(TComponent* owner = nullptr);

  QString ListType() const { return listType_; }
  void SetListType(const QString& listType);

  // Owned components whose class name is ListType (case-sensitive). EComponentError when ListType is empty.
  int Count() const;
  // The index-th of them in owner order; nullptr for a negative index, EComponentError at or beyond Count.
  TComponent* Items(int index) const;
  // The index-th measurement or node by caption (case-insensitive), then owner index compared as
  // text; EComponentError outside the captioned components.
  TComponent* ItemsInorder(int index) const;
  // All items in owner order, and all captioned components in caption order, each in one pass: loops over
  // a whole list use these instead of calling Items or ItemsInorder per position.
  QList<TComponent*> ItemList() const;
  QList<TComponent*> InorderList() const;
  // True when the component's class name is ListType (no text is made for the comparison).
  bool IsListType(const TComponent* component) const;
  // Frees every owned component, of any class.
  void Clear() { DestroyComponents(); }

 private:
  QString listType_;
  QByteArray listTypeLatin1_;
};

}  // namespace tyrne
