#pragma once
// What the point-symbol and dash-style lists share: a list of fixed item height drawn by the list
// itself, laid out in columns that fill the width (items flow down, then across), the property links on
// the value property, and a change notice for selections made by the user only (rows set from code
// report nothing).
#include <QListWidget>

#include "graph/controls/KvPropertyLinks.h"

namespace tyrne {

class TKvStyleList : public QListWidget {
  Q_OBJECT
 public:
  ~TKvStyleList() override;

  TKvPropertyLinks* PropertyLinks() const { return link_; }
  int Columns() const { return columns_; }
  void SetColumns(int value);  // 0 or 1: one column
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value);
  // After the list was read from a form: the links are marked modified and resolved.
  void Loaded();
  // The rectangle of item `row` in viewport coordinates.
  QRect ItemRect(int row) const;
  // Draws item `row` into `r` as the list shows it.
  virtual void DrawItem(QPainter& painter, const QRect& r, int row, bool selected) const = 0;

 signals:
  void ValueChanged();

 protected:
  TKvStyleList(QWidget* parent, const QStringList& items, int selectWhenNone);
  void CreateLinks(const char* valueProperty);  // from the most derived class's constructor
  // The row from code: no change notice, no link write.
  void SetRowQuietly(int row);
  // The user picked `row` (after the list took it).
  virtual void UserChanged(int row) = 0;
  // The list's background, from which the selection frame takes its contrast colour.
  QColor ListColor() const;
  void DrawSelectionFrame(QPainter& painter, const QRect& r) const;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class TDelegate;
  int columns_ = 1;
  int itemHeight_ = 16;
  bool quiet_ = false;
  TKvPropertyLinks* link_ = nullptr;
};

}  // namespace tyrne
