#pragma once
// The small window shown while a measurement file loads: what is loaded (Label1) and how far (Label2).
// Closing it (Escape, the window's close) asks the running load-all to stop after the current file.
#include <QDialog>

class QLabel;

namespace tyrne {

class TFormLoad : public QDialog {
  Q_OBJECT
 public:
  explicit TFormLoad(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;  // "Loading <n> points of data"
  QLabel* Label2 = nullptr;  // the step or its percentage

  // Sets Label2 and repaints at once (the load runs on the main thread).
  void SetProgress(const QString& text);
  // Shows the window centred on its parent and paints it.
  void ShowCentred();

 signals:
  void CancelRequested();

 protected:
  void reject() override;
};

}  // namespace tyrne
