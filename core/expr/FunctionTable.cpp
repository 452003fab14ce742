/*
 * Keeps the entries in three vectors ordered by key, so that lookup, insertion and removal start
 * from the same binary search. Keys are compared code unit by code unit, so a name must be
 * upper-cased, as AsciiUpper does, before it reaches the table. Function pointers are stored under
 * one general type; the list that holds an entry decides the type it is cast back to.
 */
#include "core/expr/FunctionTable.h"

#include <algorithm>

namespace tyrne {
namespace {

using TEntry = TFunctionTable::TEntry;

// Gives the first entry whose key is not less than `key`, or end(), so callers still test for
// equality.
std::vector<TEntry>::const_iterator LowerBound(const std::vector<TEntry>& list, QStringView key) {
  return std::lower_bound(list.begin(), list.end(), key,
                          [](const TEntry& e, QStringView k) { return QStringView(e.key).compare(k) < 0; });
}

}  // namespace

QString AsciiUpper(QStringView text) {
  QString out(text.size(), Qt::Uninitialized);
  QChar* d = out.data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    d[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
  }
  return out;
}

// No upper-cased copy of `text` is made. "LN" against "ln2" agrees for two characters, then the
// shorter key gives -1.
int CompareWithUpper(QStringView key, QStringView text) {
  const qsizetype n = std::min(key.size(), text.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t c = text[i].unicode();
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    const char16_t k = key[i].unicode();
    if (k != c) return k < c ? -1 : 1;
  }
  return key.size() < text.size() ? -1 : key.size() > text.size() ? 1 : 0;
}

std::vector<TEntry>& TFunctionTable::List(TKind kind) {
  return kind == TKind::One ? one_ : kind == TKind::Two ? two_ : n_;
}

const std::vector<TEntry>& TFunctionTable::List(TKind kind) const {
  return kind == TKind::One ? one_ : kind == TKind::Two ? two_ : n_;
}

// The result points into the vector, so a later Add, Remove or Clear can leave it dangling.
const TEntry* TFunctionTable::Find(TKind kind, QStringView key) const {
  const auto& list = List(kind);
  const auto it = LowerBound(list, key);
  return it != list.end() && it->key == key ? &*it : nullptr;
}

// The cast holds only if Add received a one-parameter function for this list.
TOneParamFunc TFunctionTable::FindOne(QStringView key) const {
  const TEntry* e = Find(TKind::One, key);
  return e ? reinterpret_cast<TOneParamFunc>(e->func) : nullptr;
}

TTwoParamFunc TFunctionTable::FindTwo(QStringView key) const {
  const TEntry* e = Find(TKind::Two, key);
  return e ? reinterpret_cast<TTwoParamFunc>(e->func) : nullptr;
}

// An equal key is not rejected: the new entry goes in front of the older one, so Find gives the
// newest and Remove uncovers the older.
void TFunctionTable::Add(TKind kind, const QString& name, const QString& key, TAnyFunc func, int count) {
  auto& list = List(kind);
  const auto it = LowerBound(list, key);
  list.insert(list.begin() + (it - list.begin()), TEntry{name, key, func, count});
}

bool TFunctionTable::Remove(QStringView key) {
  for (TKind kind : {TKind::One, TKind::Two, TKind::N}) {
    auto& list = List(kind);
    const auto it = LowerBound(list, key);
    if (it != list.end() && it->key == key) {
      list.erase(list.begin() + (it - list.begin()));
      return true;
    }
  }
  return false;
}

void TFunctionTable::Clear() {
  one_.clear();
  two_.clear();
  n_.clear();
}

QStringList TFunctionTable::Names() const {
  std::vector<const TEntry*> all;
  all.reserve(one_.size() + two_.size() + n_.size());
  for (const auto* list : {&one_, &two_, &n_})
    for (const TEntry& e : *list) all.push_back(&e);
  // The stable sort leaves equal keys in the order one, two, N.
  std::stable_sort(all.begin(), all.end(), [](const TEntry* a, const TEntry* b) { return a->key < b->key; });
  QStringList names;
  names.reserve(qsizetype(all.size()));
  for (const TEntry* e : all) names.append(e->name);
  return names;
}

}  // namespace tyrne
