#pragma once
// A file read chunk by chunk into one reused buffer, for readers that parse a file of hundreds of megabytes
// as it comes instead of holding it whole.
#include <QFile>
#include <QString>
#include <vector>

#include "platform/TextFile.h"

namespace tyrne {

// Holds the bytes [Offset(), Offset() + Size()) of the file at Data(). Raises EFileError. Past its first
// chunk the buffer grows by at most `memoryLimit` bytes at a time.
class TFileWindow {
 public:
  TFileWindow(const QString& fileName, qsizetype chunkBytes, qint64 memoryLimit = AvailableMemory());
  const unsigned char* Data() const { return buffer_.data(); }
  qsizetype Size() const { return size_; }
  qint64 Offset() const { return offset_; }
  qint64 Total() const { return total_; }  // the file's size when it was opened (0 for a pipe)
  qsizetype Capacity() const { return qsizetype(buffer_.size()); }

  // Drops the bytes before Data() + keep, moves the others to the front and reads what fits behind them;
  // the buffer (one chunk at first, or the file's size and a byte when that is less) grows, within the memory the system can give, only when the kept bytes
  // fill more than half of it. Gives the number of bytes read, 0 at the file's end.
  qsizetype Refill(qsizetype keep);

 private:
  void Grow(qsizetype bytes);

  QFile file_;
  qsizetype chunk_;
  std::vector<unsigned char> buffer_;
  qsizetype size_ = 0;
  qint64 offset_ = 0, total_ = 0;
  qint64 memoryLimit_;
  bool eof_ = false;
};

}  // namespace tyrne
