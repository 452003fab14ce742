#pragma once
// Small helpers shared by the tests.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tyrne::test {

// A temporary folder per test, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }
  QByteArray read(const QString& name) const;
  void write(const QString& name, const QByteArray& data) const;

 private:
  QTemporaryDir dir_;
};

// Lines of the shared log destination ("Common", "Main form") in the log viewer while it lives.
class TLogLines {
 public:
  TLogLines();
  ~TLogLines();
  TLogLines(const TLogLines&) = delete;
  TLogLines& operator=(const TLogLines&) = delete;
  bool Has(const QString& line) const { return lines.contains(line); }
  QStringList lines;
};

}  // namespace tyrne::test
