#include "platform/FileWindow.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/TextFile.h"

namespace tyrne {

TFileWindow::TFileWindow(const QString& fileName, qsizetype chunkBytes, qint64 memoryLimit)
    : file_(fileName), chunk_(std::max<qsizetype>(chunkBytes, 1)), memoryLimit_(memoryLimit) {
  if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    ThrowFileError("Cannot open file", fileName, file_.errorString());
  total_ = file_.size();
}

qsizetype TFileWindow::Refill(qsizetype keep) {
  const qsizetype kept = size_ - keep;
  if (keep > 0 && kept > 0) std::memmove(buffer_.data(), buffer_.data() + keep, size_t(kept));
  offset_ += keep;
  size_ = kept;
  if (eof_) return 0;
  // A buffer more than half full of kept bytes doubles, so that every read fills at least half of it.
  // The first buffer is no larger than the file (and a byte to see its end), so a short file takes no chunk.
  if (buffer_.empty()) Grow(total_ > 0 ? std::min<qint64>(chunk_, total_ + 1) : chunk_);
  else if (kept > qsizetype(buffer_.size()) / 2) Grow(std::max(chunk_, 2 * kept));
  const qint64 got = file_.read(reinterpret_cast<char*>(buffer_.data()) + kept, qint64(buffer_.size()) - kept);
  if (got < 0 || file_.error() != QFileDevice::NoError)
    ThrowFileError("Cannot read file", file_.fileName(), file_.errorString());
  if (got == 0) eof_ = true;
  size_ += qsizetype(got);
  return qsizetype(got);
}

// Past the first chunk the buffer only grows for a token of half a chunk or more, within the limit and as
// long as the system has the memory.
void TFileWindow::Grow(qsizetype bytes) {
  const qsizetype wanted = std::max(bytes, qsizetype(buffer_.size()) * 2);
  const auto refuse = [&] {
    ThrowFileError("Cannot read file", file_.fileName(),
                   QStringLiteral("a token needs more memory than is available (%1 bytes)").arg(wanted));
  };
  if (!buffer_.empty() && wanted - qint64(buffer_.size()) > memoryLimit_) refuse();
  try {
    buffer_.resize(size_t(wanted));
  } catch (const std::bad_alloc&) {
    refuse();
  }
}

}  // namespace tyrne
