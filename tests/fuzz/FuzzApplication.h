#pragma once
// The application object that widgets need (graphs have a window), made once per fuzz process; the
// offscreen platform unless the environment names one.
#include <QApplication>

namespace tyrne::fuzz {

inline void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  // Never destroyed: torn down at exit, after Qt's thread storage, it would leave the font caches behind.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

}  // namespace tyrne::fuzz
