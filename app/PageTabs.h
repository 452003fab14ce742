#pragma once
// The pages of a tab widget that are shown and hidden by what is selected. A hidden page leaves the tab
// bar and comes back at its own place among the shown ones. (Qt's own hidden tabs break the bar's
// scrolling: with the last tab hidden, every change of page scrolls the bar so that the current tab ends
// at its right edge, leaving the earlier tabs' room empty and the later tabs out of view.)
#include <QList>
#include <QPointer>
#include <QString>

class QTabWidget;
class QWidget;

namespace tyrne {

class TPageTabs {
 public:
  // Takes the pages the tab widget holds now, in their order, with their captions.
  explicit TPageTabs(QTabWidget* tabs);

  void SetShown(QWidget* page, bool shown);
  bool Shown(const QWidget* page) const;
  // Every page in its order, shown or not.
  QList<QWidget*> Pages() const;
  QString Caption(const QWidget* page) const;

 private:
  struct TPage {
    QPointer<QWidget> widget;
    QString caption;
  };
  QTabWidget* tabs_;
  QList<TPage> pages_;
};

}  // namespace tyrne
