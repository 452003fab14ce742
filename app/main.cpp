// Tyrne: laboratory measurements on material samples.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Tyrne");
  window.setCentralWidget(new QLabel("Tyrne"));
  window.show();
  return app.exec();
}
