#pragma once
// Saves a rendered widget under $TYRNE_SCREENSHOTS (when set) for a look by eye.
#include <QDir>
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

}  // namespace tyrne
