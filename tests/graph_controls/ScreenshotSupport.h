#pragma once
// Saves a rendered widget under $TYRNE_SCREENSHOTS (when set) for a look by eye; sets the application's
// font for one test.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

namespace tyrne {

inline QImage SaveScreenshot(QWidget& widget, const QString& name) {
  const QImage image = widget.grab().toImage();
  const QString dir = qEnvironmentVariable("TYRNE_SCREENSHOTS");
  if (!dir.isEmpty()) image.save(QDir(dir).filePath(name + ".png"));
  return image;
}

namespace test {

// The application's font at the given size while it lives; the previous font comes back after.
class TApplicationFont {
 public:
  explicit TApplicationFont(double points) : before_(QApplication::font()) {
    QFont font = before_;
    font.setPointSizeF(points);
    QApplication::setFont(font);
  }
  ~TApplicationFont() { QApplication::setFont(before_); }
  TApplicationFont(const TApplicationFont&) = delete;
  TApplicationFont& operator=(const TApplicationFont&) = delete;

 private:
  QFont before_;
};

}  // namespace test
}  // namespace tyrne
