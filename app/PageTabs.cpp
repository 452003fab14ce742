/*
 * Hides pages of a tab widget by removing their tabs and puts them back in their first order. The
 * list taken in the constructor fixes order and captions, so SetShown does not insert a page that
 * is missing from it.
 */
#include "app/PageTabs.h"

#include <QTabWidget>

namespace tyrne {

TPageTabs::TPageTabs(QTabWidget* tabs) : tabs_(tabs) {
  for (int i = 0; i < tabs->count(); ++i) pages_.append({tabs->widget(i), tabs->tabText(i)});
}

void TPageTabs::SetShown(QWidget* page, bool shown) {
  const int at = tabs_->indexOf(page);
  if ((at >= 0) == shown) return;
  if (!shown) {
    tabs_->removeTab(at);  // the page stays a child of the tab widget, hidden
    return;
  }
  int index = 0;  // the shown pages before it
  for (const TPage& p : pages_) {
    if (p.widget == page) {
      tabs_->insertTab(index, page, p.caption);
      return;
    }
    // With A and C shown, B gets index 1; deleted pages do not count.
    if (p.widget && tabs_->indexOf(p.widget) >= 0) ++index;
  }
}

bool TPageTabs::Shown(const QWidget* page) const { return tabs_->indexOf(const_cast<QWidget*>(page)) >= 0; }

QList<QWidget*> TPageTabs::Pages() const {
  QList<QWidget*> out;
  for (const TPage& p : pages_) out << p.widget.data();
  return out;
}

QString TPageTabs::Caption(const QWidget* page) const {
  for (const TPage& p : pages_)
    if (p.widget == page) return p.caption;
  return QString();
}

}  // namespace tyrne
