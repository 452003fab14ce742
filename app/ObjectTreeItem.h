#pragma once
// A tree item that keeps a guarded pointer to the object it stands for, and sorts by text with letter
// case ignored (ties by the exact text). The Measurements and Graphs trees are made of these.
#include <QPointer>
#include <QTreeWidgetItem>

#include "platform/Component.h"

namespace tyrne {

class TObjectTreeItem : public QTreeWidgetItem {
 public:
  TObjectTreeItem(TComponent* object, const QString& text) : object_(object) { setText(0, text); }
  TComponent* Object() const { return object_; }
  bool operator<(const QTreeWidgetItem& other) const override { return TextBefore(text(0), other.text(0)); }
  // The order of the items' texts.
  static bool TextBefore(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  }

 private:
  QPointer<TComponent> object_;
};

// The object an item stands for; nullptr when it is gone or the item is none (or no TObjectTreeItem).
inline TComponent* ItemObject(const QTreeWidgetItem* item) {
  const auto* own = dynamic_cast<const TObjectTreeItem*>(item);
  return own ? own->Object() : nullptr;
}

}  // namespace tyrne
