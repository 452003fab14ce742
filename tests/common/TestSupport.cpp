#include "tests/common/TestSupport.h"

#include <QFile>
#include <stdexcept>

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

}  // namespace tyrne::test
