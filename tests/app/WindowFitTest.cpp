// The main window on a 1366x768 laptop screen less a task bar and a title bar: its minimum size fits on
// every page, the bottom row (the buttons under the pages and the status bar) stays in view, and every
// control of every page, node pages of each kind included, can be scrolled into view. Each page is also
// rendered to a PNG at that size for the developers to look at.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/FormMain.h"
#include "app/MeasurementsTab.h"
#include "tests/app/MeasurementsFixture.h"
#include "tests/graph_controls/ScreenshotSupport.h"

namespace tyrne {
namespace {

// 1366x768 less a 40-pixel task bar and a 30-pixel title bar.
const QRect kScreen(0, 0, 1366, 768 - 40 - 30);

bool IsControl(const QWidget* w) {
  if (qobject_cast<const QScrollArea*>(w)) return false;
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// The part of the widget inside the screen, its parents' clips on the way (window coordinates).
QRect ShownPart(const QWidget* w) {
  QRect r = w->rect();
  for (const QWidget* c = w; !c->isWindow(); c = c->parentWidget()) r = r.translated(c->pos()) & c->parentWidget()->rect();
  return r & kScreen;
}

bool Shown(const QWidget* w) {
  const QRect part = ShownPart(w);
  return part.height() >= std::min(w->height(), 10) && part.width() >= std::min(w->width(), 10);
}

class WindowFitTest : public test::MeasurementsFixture {
 protected:
  void SetUp() override {
    MeasurementsFixture::SetUp();
    Add("Oven", {{"A10 Furnace", "ET", "Switch"}, {"A20 Sweep", "IS"}, {"A30 Action", "AU"}});
    window_->resize(kScreen.size());
    window_->show();
    QApplication::processEvents();
  }
  void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // The names of the visible controls that no scrolling brings into view.
  QStringList Unreachable() {
    QStringList names;
    for (QWidget* w : window_->findChildren<QWidget*>()) {
      if (!IsControl(w) || !w->isVisible()) continue;
      for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w, 0, 0);
      Settle();
      if (!Shown(w)) {
        const QString text = qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString();
        names << w->metaObject()->className() + QString(" ") + w->objectName() + " '" + text + "'";
      }
    }
    return names;
  }
  void ExpectFits(const QString& where) {
    const QSize min = window_->minimumSizeHint().expandedTo(window_->minimumSize());
    EXPECT_LE(min.width(), kScreen.width()) << where.toStdString();
    EXPECT_LE(min.height(), kScreen.height()) << where.toStdString();
    EXPECT_LE(window_->height(), kScreen.height()) << where.toStdString();
  }
  void Picture(const QString& name) {
    const QString file = QCoreApplication::applicationDirPath() + "/window-" + name + ".png";
    EXPECT_TRUE(window_->grab().save(file)) << file.toStdString();
  }
};

TEST_F(WindowFitTest, EveryMainPageFitsAndItsControlsCanBeReached) {
  QTabWidget* pages = window_->PageControlMain;
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    Settle();
    const QString caption = pages->tabText(i);
    ExpectFits(caption);
    EXPECT_EQ(Unreachable(), QStringList{}) << caption.toStdString();
    EXPECT_TRUE(Shown(window_->statusBar())) << caption.toStdString();
    Picture(QString::number(i) + "-" + caption.toLower().remove(':').replace(' ', '-'));
  }
}

// A node of each kind shows its own pages; the tallest must scroll, with Apply and the file buttons in view.
TEST_F(WindowFitTest, EveryNodePageFitsWithTheBottomRowInView) {
  window_->PageControlMain->setCurrentWidget(tab_);
  QTabWidget* details = tab_->PageControlMeasurementDetails;
  QList<QTreeWidgetItem*> items{Root(0)};
  for (int n = 0; n < Root(0)->childCount(); ++n) items << Root(0)->child(n);
  for (QTreeWidgetItem* item : items) {
    Select(item);
    for (int i = 0; i < details->count(); ++i) {
      if (!details->isTabVisible(i)) continue;
      details->setCurrentIndex(i);
      Settle();
      const QString where = item->text(0) + " / " + details->tabText(i);
      ExpectFits(where);
      for (QWidget* w : std::initializer_list<QWidget*>{tab_->ButtonNodeApply, tab_->BitBtn4, tab_->BitBtn1,
                                                        tab_->ButtonSaveAll, window_->statusBar()})
        EXPECT_EQ(ShownPart(w).size(), w->size()) << where.toStdString() << " " << w->objectName().toStdString();
      Picture("node-" + QString::number(items.indexOf(item)) + "-page-" + QString::number(i));
      EXPECT_EQ(Unreachable(), QStringList{}) << where.toStdString();
    }
  }
}

// Under a larger application font (a common setting for a laptop screen) the window still fits the
// screen: no page sets a least height that pushes the bottom row and the status bar out of view.
TEST_F(WindowFitTest, EveryMainPageFitsUnderALargerFont) {
  for (double points : {11.0, 12.0}) {
    test::TApplicationFont font(points);
    Settle();
    window_->resize(kScreen.size());
    QTabWidget* pages = window_->PageControlMain;
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      Settle();
      const QString where = QString::number(points) + " pt / " + pages->tabText(i);
      ExpectFits(where);
      EXPECT_TRUE(Shown(window_->statusBar())) << where.toStdString();
      EXPECT_EQ(Unreachable(), QStringList{}) << where.toStdString();
    }
    pages->setCurrentWidget(tab_);
    Settle();
    EXPECT_EQ(ShownPart(tab_->ButtonNodeApply).size(), tab_->ButtonNodeApply->size()) << points;
    Picture(QString("measurements-%1pt").arg(points));
  }
}

}  // namespace
}  // namespace tyrne
