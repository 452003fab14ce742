#include "tests/common/TestSupport.h"

#include <QFile>
#include <stdexcept>

#include "core/base/Logging.h"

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

TLogLines::TLogLines() {
  SetLogViewerSink([this](const QString&, const QString& line) { lines << line; });
  SetLoggingMode(TLoggingMode::Viewer);
  ApplyLoggingSettings();
}

TLogLines::~TLogLines() {
  SetLoggingMode(TLoggingMode::Off);
  ApplyLoggingSettings();
  SetLogViewerSink(nullptr);
}

}  // namespace tyrne::test
