/*
 * Lays out and paints a list whose rows are drawn by a derived class: the delegate sends each
 * paint to DrawItem and takes its size from the column count, viewport width and item height. A
 * change of current row passes through the quiet_ flag, so rows set by SetRowQuietly do not reach
 * UserChanged. The most derived constructor has to call CreateLinks before Loaded runs, since
 * Loaded uses link_ unconditionally.
 */
#include "graph/controls/KvStyleList.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>

#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvPainterGraphics.h"

namespace tyrne {

class TKvStyleList::TDelegate : public QStyledItemDelegate {
 public:
  explicit TDelegate(TKvStyleList* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    list_->DrawItem(*painter, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0);
    painter->restore();
  }
  // Whole division shares the width, so 100 pixels in 3 columns give 33 each; the lower bound of 1
  // keeps the size valid in a very narrow viewport.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    const int columns = std::max(list_->Columns(), 1);
    return {std::max(list_->viewport()->width() / columns, 1), list_->ItemHeight()};
  }

 private:
  TKvStyleList* list_;
};

TKvStyleList::TKvStyleList(QWidget* parent, const QStringList& items, int selectWhenNone)
    : QListWidget(parent) {
  setItemDelegate(new TDelegate(this));
  setUniformItemSizes(true);
  setSpacing(0);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFlow(QListView::TopToBottom);
  if (count() == 0) addItems(items);
  if (currentRow() < 0) SetRowQuietly(selectWhenNone);
  // Connected after the initial row is set, and row -1 (no current item) is dropped, so neither
  // reaches UserChanged.
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!quiet_ && row >= 0) UserChanged(row);
  });
}

void TKvStyleList::CreateLinks(const char* valueProperty) {
  link_ = new TKvPropertyLinks(this, QString::fromLatin1(valueProperty));
}

TKvStyleList::~TKvStyleList() { delete link_; }

void TKvStyleList::SetColumns(int value) {
  if (value == columns_) return;
  columns_ = value;
  const bool multi = columns_ > 1;
  setWrapping(multi);
  setVerticalScrollBarPolicy(multi ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  scheduleDelayedItemsLayout();
  viewport()->update();
}

void TKvStyleList::SetItemHeight(int value) {
  if (value == itemHeight_ || value <= 0) return;
  itemHeight_ = value;
  scheduleDelayedItemsLayout();
  viewport()->update();
}

void TKvStyleList::Loaded() {
  link_->Modified();
  link_->CheckLink();
}

QRect TKvStyleList::ItemRect(int row) const { return visualItemRect(item(row)); }

// setCurrentRow emits its signal before it returns, so the flag covers just this call; restoring
// the former value keeps nested quiet calls quiet.
void TKvStyleList::SetRowQuietly(int row) {
  const bool was = quiet_;
  quiet_ = true;
  setCurrentRow(row);
  quiet_ = was;
  viewport()->update();
}

QColor TKvStyleList::ListColor() const { return palette().color(QPalette::Base); }

void TKvStyleList::DrawSelectionFrame(QPainter& painter, const QRect& r) const {
  TKvPainterGraphics g(painter);
  g.SetSmoothingMode(TKvSmoothingMode::None);
  // The outline is inset by 1, half the pen width: a 100 by 16 item gets a 98 by 14 rectangle
  // starting at (1, 1).
  const TKvPen pen(ContrastTextColor(ARGBToColor(ListColor().rgba())), 2);
  g.DrawRectangle(pen, TGPRectF{float(r.left() + 1), float(r.top() + 1), float(r.width() - 2), float(r.height() - 2)});
}

// Item widths derive from the viewport width, so a resize needs a new layout.
void TKvStyleList::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  scheduleDelayedItemsLayout();
  viewport()->update();
}

}  // namespace tyrne
