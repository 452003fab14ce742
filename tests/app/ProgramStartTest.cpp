// The program started as a process, as a new user starts it.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

TEST(ProgramStart, WithoutADisplayItSaysSoInOneLineAndFails) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(TYRNE_PROGRAM, QStringList{});
  ASSERT_TRUE(program.waitForFinished(60000)) << "the program must end by itself";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "no abort";
  EXPECT_NE(program.exitCode(), 0);
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
  EXPECT_TRUE(err.startsWith("tyrne: no display")) << err.toStdString();
}

// As scripts/run.sh starts it on its virtual display: the first start asks nothing, takes the proposed data
// folder, says so on the console and comes to the main window (its data folder layout is made before).
TEST(ProgramStart, UnattendedFirstStartSaysWhichDataFolderItTook) {
  test::TempFolder home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) env.remove(name);
  env.insert("HOME", home.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("TYRNE_UNATTENDED", "1");
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(TYRNE_PROGRAM, QStringList{});
  ASSERT_TRUE(program.waitForStarted(30000));
  QByteArray out;
  while (!out.contains('\n') && program.waitForReadyRead(60000)) out += program.readAllStandardOutput();
  const QString data = home.path() + "/.local/share/Tyrne";
  EXPECT_EQ(QString::fromLocal8Bit(out).trimmed(),
            "tyrne: first start without anyone to answer: the data folder is " + data +
                " (Tools, About, \"Reset Data Location\" changes it)");
  EXPECT_TRUE(QFileInfo(data + "/Measurements/Autosave").isDir());
  EXPECT_TRUE(QFileInfo(data + "/Defaults/DefaultSets.ini").isFile());
  // No question holds it: it runs on with its main window.
  EXPECT_EQ(program.state(), QProcess::Running);
  program.terminate();
  if (!program.waitForFinished(30000)) {
    program.kill();
    program.waitForFinished(30000);
  }
}

}  // namespace
}  // namespace tyrne
