#pragma once
// A list of texts that tells before and after each change (the axis rubrics). Several listeners may
// follow one list: each connects to both signals.
#include <QObject>
#include <QStringList>

namespace tyrne {

class TKvStringList : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  int Count() const { return int(items_.size()); }
  const QStringList& Items() const { return items_; }
  QString Strings(int index) const { return items_.value(index); }
  void Add(const QString& text);
  void Assign(const QStringList& items);  // one change
  void Clear();

 signals:
  void OnChanging();
  void OnChange();

 private:
  QStringList items_;
};

}  // namespace tyrne
