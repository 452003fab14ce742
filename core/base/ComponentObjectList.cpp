#include "core/base/ComponentObjectList.h"

#include <QCollator>
#include <QLocale>
#include <QVariant>
#include <algorithm>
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

int TComponentObjectList::Count() const {
  if (listType_.isEmpty()) throw EComponentError("Trying to use ComponentObjectList without type definition");
  int n = 0;
  for (int i = 0; i < ComponentCount(); ++i)
    if (Components(i)->ClassName() == listType_) ++n;
  return n;
}

TComponent* TComponentObjectList::Items(int index) const {
  if (index < 0) return nullptr;
  int n = 0;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (c->ClassName() != listType_) continue;
    if (n == index) return c;
    ++n;
  }
  IndexError(index);
}

// Measurements and nodes are keyed by their caption joined to their owner index, sorted
// case-insensitively in the system locale. Different components can give the same key (caption "A1"
// at index 10 and "A11" at index 0 both give "A110"); such keys are kept apart by the caption, then by
// the owner index, so that every captioned component has its own position.
TComponent* TComponentObjectList::ItemsInorder(int index) const {
  std::vector<TCaptionKey> keys;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    const QString cls = c->ClassName();
    if (cls != QLatin1String("TMeasurement") && cls != QLatin1String("TMeasurementNode")) continue;
    const QString caption = c->property("Caption").toString();
    keys.push_back({caption + QString::number(i), caption, i, c});
  }
  if (index < 0 || index >= int(keys.size())) IndexError(index);
  QCollator collator{QLocale::system()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(keys.begin(), keys.end(), [&](const TCaptionKey& a, const TCaptionKey& b) {
    if (const int k = collator.compare(a.key, b.key)) return k < 0;
    if (const int c = collator.compare(a.caption, b.caption)) return c < 0;
    if (const int c = a.caption.compare(b.caption)) return c < 0;
    return a.ownerIndex < b.ownerIndex;
  });
  return keys[size_t(index)].component;
}

}  // namespace tyrne
