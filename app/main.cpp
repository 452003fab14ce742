// Tyrne: laboratory measurements on material samples.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <exception>

#include "app/DialogHost.h"
#include "app/FormMain.h"
#include "app/RunControlHost.h"
#include "base/FormatSettings.h"
#include "base/Logging.h"
#include "core/startup/Globals.h"
#include "core/startup/Startup.h"
#include "instruments/zi/ZiFunctions.h"

int main(int argc, char** argv) {
  // Without any display Qt would abort with advice to reinstall; say what is missing instead.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fputs("tyrne: no display (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset); start it on a desktop, "
               "or with scripts/run.sh, which starts a virtual display\n",
               stderr);
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tyrne");
  QApplication::setOrganizationName("HalvikAS");
  try {
    tyrne::SetFormatSettings(tyrne::TFormatSettings::FromSystemLocale());
    tyrne::ApplyLoggingSettings();

    // The data folder, its layout and files, before any window exists.
    tyrne::TDialogHost dialogs;
    tyrne::TStartup startup(dialogs);
    // Set by scripts/run.sh on its virtual display, where nobody can answer the first start's question.
    if (qEnvironmentVariable("TYRNE_UNATTENDED") == QLatin1String("1"))
      startup.SetUnattended([](const QString& line) {
        std::fputs((line + '\n').toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
      });
    if (!startup.Run(QCoreApplication::applicationDirPath())) return 1;
    tyrne::TZIUtilities::SetProgramFolder(tyrne::ExeFolder);  // the analyser library is in its Utility folder

    tyrne::TFormMain window;
    new tyrne::TRunControlHost(window);  // Timer1 runs the run control; a child of the window
    if (const QScreen* screen = window.screen()) window.resize(screen->availableGeometry().size());
    window.showMaximized();  // the size above holds where no window manager maximises
    return app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, "Tyrne", QString::fromLocal8Bit(e.what()));
    return 1;
  }
}
