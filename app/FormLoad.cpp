/*
 * Keeps a small progress window painted while the main thread is busy, by repainting directly
 * instead of waiting for the event loop.
 */
#include "app/FormLoad.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace tyrne {

TFormLoad::TFormLoad(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("FormLoad");
  setWindowTitle("Loading measurement, please wait");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 4, 8, 4);
  column->setSpacing(2);
  Label1 = new QLabel("Loading 0 points of data");
  Label1->setObjectName("Label1");
  Label2 = new QLabel("0 %");
  Label2->setObjectName("Label2");
  column->addWidget(Label1);
  column->addWidget(Label2);
  setFixedSize(200, 49);
}

void TFormLoad::SetProgress(const QString& text) {
  Label2->setText(text);
  if (isVisible()) repaint();
}

void TFormLoad::ShowCentred() {
  if (QWidget* p = parentWidget()) move(p->geometry().center() - rect().center());
  show();
  repaint();
  // Lets pending window events through, while clicks and keys stay queued.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// QDialog::reject is not called, so the window stays open until its user hides it.
void TFormLoad::reject() { emit CancelRequested(); }

}  // namespace tyrne
