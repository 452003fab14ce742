/*
 * Changes the text list between two signals; Add always emits both, while assigning equal items or
 * clearing an empty list emits neither.
 */
#include "graph/control/KvStringList.h"

namespace tyrne {

void TKvStringList::Add(const QString& text) {
  emit OnChanging();
  items_.append(text);
  emit OnChange();
}

void TKvStringList::Assign(const QStringList& items) {
  if (items == items_) return;
  emit OnChanging();
  items_ = items;
  emit OnChange();
}

void TKvStringList::Clear() {
  if (items_.isEmpty()) return;
  emit OnChanging();
  items_.clear();
  emit OnChange();
}

}  // namespace tyrne
