#pragma once
// The evaluator's three function lists (one, two and N parameters), each sorted by the upper-cased name.
// Names keep the case in which they were registered and are found without regard to case.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "core/expr/ExprTypes.h"

namespace tyrne {

class TFunctionTable {
 public:
  enum class TKind { One, Two, N };

  struct TEntry {
    QString name;  // as registered
    QString key;   // upper-cased
    TAnyFunc func = nullptr;
    int count = 0;  // arguments of an N-parameter function
  };

  // Lookups take an upper-cased name; nullptr when absent.
  const TEntry* Find(TKind kind, QStringView key) const;
  TOneParamFunc FindOne(QStringView key) const;
  TTwoParamFunc FindTwo(QStringView key) const;
  const TEntry* FindN(QStringView key) const { return Find(TKind::N, key); }

  void Add(TKind kind, const QString& name, const QString& key, TAnyFunc func, int count = 0);
  // Removes the name from the first list (one, two, N) that holds it; false when none does.
  bool Remove(QStringView key);
  void Clear();
  bool IsEmpty() const { return one_.empty() && two_.empty() && n_.empty(); }
  // All names, sorted without regard to case.
  QStringList Names() const;

 private:
  std::vector<TEntry>& List(TKind kind);
  const std::vector<TEntry>& List(TKind kind) const;

  std::vector<TEntry> one_, two_, n_;
};

// ASCII upper case ("µ" and other non-ASCII characters stay as they are).
QString AsciiUpper(QStringView text);
// Compares an upper-cased key with the ASCII upper case of `text` (negative, 0, positive).
int CompareWithUpper(QStringView key, QStringView text);

}  // namespace tyrne
