#include "base/ComponentObjectList.h"

#include <QCollator>
#include <QLocale>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <vector>

namespace tyrne {
namespace {

[[noreturn]] void IndexError(int index) {
  throw EComponentError(QString("List index out of bounds (%1)").arg(index).toStdString());
}

struct TCaptionKey {
  QString key;      // caption followed by the owner index in decimal
  QString caption;
  int ownerIndex;
  TComponent* component;
};

}  // namespace

TComponentObjectList::TComponentObjectList(TComponent* owner) : TComponent(owner) {}

void TComponentObjectList::SetListType(const QString& listType) {
  listType_ = listType;
  listTypeLatin1_ = listType.toLatin1();
}

// The class library's class name is the C++ class name without its namespace.
bool TComponentObjectList::IsListType(const TComponent* component) const {
  if (listTypeLatin1_.isEmpty()) return false;
  const char* full = component->metaObject()->className();
  const char* colon = std::strrchr(full, ':');
  return std::strcmp(colon ? colon + 1 : full, listTypeLatin1_.constData()) == 0;
}

int TComponentObjectList::Count() const {
  if (listType_.isEmpty()) throw EComponentError("Trying to use ComponentObjectList without type definition");
  int n = 0;
  for (int i = 0; i < ComponentCount(); ++i)
    if (IsListType(Components(i))) ++n;
  return n;
}

TComponent* TComponentObjectList::Items(int index) const {
  if (index < 0) return nullptr;
  int n = 0;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!IsListType(c)) continue;
    if (n == index) return c;
    ++n;
  }
  IndexError(index);
}

QList<TComponent*> TComponentObjectList::ItemList() const {
  QList<TComponent*> items;
  items.reserve(ComponentCount());
  for (int i = 0; i < ComponentCount(); ++i)
    if (IsListType(Components(i))) items.append(Components(i));
  return items;
}

// Measurements and nodes are keyed by their caption joined to their owner index, sorted
// case-insensitively in the system locale. Different components can give the same key (caption "A1"
// at index 10 and "A11" at index 0 both give "A110"); such keys are kept apart by the caption, then by
// the owner index, so that every captioned component has its own position.
TComponent* TComponentObjectList::ItemsInorder(int index) const {
  const QList<TComponent*> order = InorderList();
  if (index < 0 || index >= order.size()) IndexError(index);
  return order[index];
}

QList<TComponent*> TComponentObjectList::InorderList() const {
  std::vector<TCaptionKey> keys;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    const QString cls = c->ClassName();
    if (cls != QLatin1String("TMeasurement") && cls != QLatin1String("TMeasurementNode")) continue;
    const QString caption = c->property("Caption").toString();
    keys.push_back({caption + QString::number(i), caption, i, c});
  }
  QCollator collator{QLocale::system()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(keys.begin(), keys.end(), [&](const TCaptionKey& a, const TCaptionKey& b) {
    if (const int k = collator.compare(a.key, b.key)) return k < 0;
    if (const int c = collator.compare(a.caption, b.caption)) return c < 0;
    if (const int c = a.caption.compare(b.caption)) return c < 0;
    return a.ownerIndex < b.ownerIndex;
  });
  QList<TComponent*> order;
  order.reserve(qsizetype(keys.size()));
  for (const TCaptionKey& k : keys) order.append(k.component);
  return order;
}

}  // namespace tyrne
