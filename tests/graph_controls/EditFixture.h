#pragma once
// A window with an edit under test and a second edit to move the focus to; beeps are counted.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "graph/controls/KvBeep.h"

namespace tyrne {

class TEditWindow {
 public:
  TEditWindow() {
    previousBeep_ = SetKvBeep([this] { ++beeps; });
    layout_ = new QVBoxLayout(&window);
    other = new QLineEdit(&window);
    other->setObjectName("Other");
  }
  ~TEditWindow() { SetKvBeep(previousBeep_); }
  // Adds the edit above the other one and shows the window active.
  template <class T>
  T* Add(T* edit) {
    layout_->insertWidget(0, edit);
    layout_->addWidget(other);
    window.resize(240, 90);
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    return edit;
  }
  void Enter(QWidget* edit) {
    edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  void Leave() {
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  // Replaces the whole text as a paste does.
  static void Paste(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    edit->insert(text);
  }

  QWidget window;
  QLineEdit* other;
  int beeps = 0;

 private:
  QVBoxLayout* layout_;
  std::function<void()> previousBeep_;
};

}  // namespace tyrne
