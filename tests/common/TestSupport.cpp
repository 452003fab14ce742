/*
 * Gives tests a scratch folder, a cap on file size and recorders for log lines. The cap and the
 * recorders change process-wide state in their constructors and undo it or switch it off in their
 * destructors, so two recorders of one kind must not overlap: the later sink replaces the earlier.
 */
#include "tests/common/TestSupport.h"

#include <QFile>
#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "base/Logging.h"

namespace tyrne::test {

TempFolder::TempFolder() {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

QByteArray TempFolder::read(const QString& name) const {
  QFile f(file(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void TempFolder::write(const QString& name, const QByteArray& data) const {
  QFile f(file(name));
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write test file");
  f.write(data);
}

TFileSizeLimit::TFileSizeLimit(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
  getrlimit(RLIMIT_FSIZE, &before_);
  // Only the soft limit changes. The hard limit stays as it was, so the destructor may raise the
  // soft one again without privileges.
  rlimit limit = before_;
  limit.rlim_cur = bytes;
  set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

TFileSizeLimit::~TFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &before_);
  std::signal(SIGXFSZ, signal_);
}

TLogCapture::TLogCapture() {
  SetLogViewerSink([this](const QString&, const QString& line) { lines_ << line; });
  SetLoggingMode(TLoggingMode::Viewer);
  ApplyLoggingSettings();
}

// The sink's lambda holds `this`, so it has to be removed before lines_ goes.
TLogCapture::~TLogCapture() {
  SetLoggingMode(TLoggingMode::Off);
  ApplyLoggingSettings();
  SetLogViewerSink(nullptr);
}

TCategoryLogCapture::TCategoryLogCapture(const QString& category) {
  SetLogDefaultOutputSink([this, category](const QString& c, const QString& text) {
    if (c == category) lines_ << text;
  });
}

TCategoryLogCapture::~TCategoryLogCapture() { SetLogDefaultOutputSink(nullptr); }

int TLogCapture::Count(const QString& text) const {
  return int(std::count_if(lines_.begin(), lines_.end(), [&](const QString& l) { return l.contains(text); }));
}

}  // namespace tyrne::test
