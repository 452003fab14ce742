#pragma once
// Small helpers shared by the tests.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/resource.h>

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

// While it lives, a file may grow to `bytes` and no further: the kernel takes the first part of a piece and
// refuses the rest with EFBIG, as a disk that fills up partway does (SIGXFSZ ignored meanwhile). Nothing
// else should write a file meanwhile, the test's own output included.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  bool Set() const { return set_; }

 private:
  void (*signal_)(int);
  rlimit before_{};
  bool set_ = false;
};

// Collects the lines sent to the log's live viewer while it lives (logging on in Viewer mode).
class TLogCapture {
 public:
  TLogCapture();
  ~TLogCapture();
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;
  const QStringList& Lines() const { return lines_; }
  int Count(const QString& text) const;  // lines that contain the text
  bool Has(const QString& text) const { return Count(text) > 0; }
  bool HasLine(const QString& line) const { return lines_.contains(line); }  // a whole line

 private:
  QStringList lines_;
};

// Collects the lines of one log category that reach the default output while it lives (the measuring
// thread's lines too: read them once the thread has finished).
class TCategoryLogCapture {
 public:
  explicit TCategoryLogCapture(const QString& category);
  ~TCategoryLogCapture();
  TCategoryLogCapture(const TCategoryLogCapture&) = delete;
  TCategoryLogCapture& operator=(const TCategoryLogCapture&) = delete;
  const QStringList& Lines() const { return lines_; }
  QString Text() const { return lines_.join('\n'); }
  void Clear() { lines_.clear(); }

 private:
  QStringList lines_;
};

}  // namespace tyrne::test
