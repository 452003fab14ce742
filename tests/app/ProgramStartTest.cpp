// The program started as a process, as a new user starts it.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tyrne
