/*
 * Keeps a deque of groups, each with the start offsets of its records. The bytes lie in the group
 * itself or in an exclusively created temporary file, and whether file_ is open decides which.
 * NewGroup has to come before Append, which adds to the newest group. KeepFirst cuts groups off at
 * the new end without shortening the file, since End then points back to where the next group
 * overwrites them. DropOldest leaves dead bytes in front, which Compact reclaims by moving the
 * live range to position 0.
 */
#include "graph/foundations/KvUndoSegments.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "graph/foundations/KvErrors.h"

#include <QThreadPool>

namespace tyrne {
namespace {

constexpr qint64 kPiece = 1048576;  // copies run in pieces of at most this many bytes
constexpr qint64 kCompactAfter = 16 * kPiece;

// Large dropped segments are handed back to the system on a pool thread, so that the push that drops
// them does not wait while megabytes of pages are unmapped. The bytes are no longer shared with anything.
void Release(QByteArray&& bytes) {
  // Smaller arrays are not moved from here, so they are freed together with the caller's group.
  if (bytes.size() < kPiece) return;
  QThreadPool::globalInstance()->start([dropped = std::move(bytes)]() mutable { dropped = QByteArray(); });
}

}  // namespace

TKvUndoSegments::TKvUndoSegments(const QString& base, int firstNumber, int& number) {
  for (number = firstNumber;; ++number) {
    const QString name = base + QString::number(number);
    // O_EXCL makes the call fail with EEXIST when the name is taken, and the loop then tries the
    // next number; other errors end the search at once.
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      fileName_ = name;
      // AutoCloseHandle hands the descriptor to file_. If this fails, descriptor and file are
      // released by hand, as ~TKvUndoSegments does not run when the constructor throws.
      if (!file_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(QFile::encodeName(name).constData());
        throw EStreamError(QStringLiteral("Cannot open the undo file %1").arg(name));
      }
      return;
    }
    if (errno != EEXIST || number == std::numeric_limits<int>::max())
      throw EStreamError(QStringLiteral("Cannot create the undo file %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
  }
}

TKvUndoSegments::~TKvUndoSegments() {
  if (InFile()) {
    file_.close();
    QFile::remove(fileName_);
  }
}

qint64 TKvUndoSegments::End() const {
  return groups_.empty() ? deadBytes_ : groups_.back().start + groups_.back().size;
}

void TKvUndoSegments::Write(qint64 position, const char* data, qint64 size) {
  if (!file_.seek(position) || file_.write(data, size) != size)
    throw EStreamError(QStringLiteral("Cannot write the undo file %1: %2").arg(fileName_, file_.errorString()));
}

void TKvUndoSegments::Read(qint64 position, char* data, qint64 size) const {
  if (!file_.seek(position) || file_.read(data, size) != size)
    throw EStreamError(QStringLiteral("Cannot read the undo file %1: %2").arg(fileName_, file_.errorString()));
}

QByteArray TKvUndoSegments::Record(int group, int record) const {
  const TGroup& g = groups_[size_t(group)];
  const qint64 b = g.records[size_t(record)];
  // With starts 0, 10, 25 and size 40, record 1 is the 15 bytes from 10 on, and record 2, having
  // no successor, runs from 25 to the group's size.
  const qint64 e = size_t(record) + 1 < g.records.size() ? g.records[size_t(record) + 1] : g.size;
  if (!InFile()) return g.bytes.mid(b, e - b);
  QByteArray bytes(e - b, Qt::Uninitialized);
  Read(g.start + b, bytes.data(), e - b);
  return bytes;
}

void TKvUndoSegments::NewGroup(const QString& comment) {
  TGroup g;
  g.comment = comment;
  g.start = End();
  groups_.push_back(std::move(g));
}

void TKvUndoSegments::Append(const QByteArray& record) {
  TGroup& g = groups_.back();
  // The bytes go out before records and size change, so after a failed file write the group is as
  // before and the next Append writes over the partial bytes.
  if (InFile()) Write(g.start + g.size, record.constData(), record.size());
  else g.bytes.append(record);
  g.records.push_back(g.size);
  g.size += record.size();
}

void TKvUndoSegments::KeepFirst(int groups) {
  while (int(groups_.size()) > std::max(groups, 0)) {
    Release(std::move(groups_.back().bytes));
    groups_.pop_back();
  }
  if (groups_.empty()) Clear();
}

void TKvUndoSegments::DropOldest() {
  if (groups_.empty()) return;
  Release(std::move(groups_.front().bytes));
  groups_.pop_front();
  if (groups_.empty()) {
    Clear();
    return;
  }
  deadBytes_ = groups_.front().start;
  // Compaction waits until more than 16777216 bytes are dead and outweigh the live ones, so each
  // run moves less than was dropped since the last.
  if (InFile() && deadBytes_ > kCompactAfter && deadBytes_ > End() - deadBytes_) Compact();
}

// Moves the live bytes to the start of the file through the scratch file.
void TKvUndoSegments::Compact() {
  const qint64 from = deadBytes_, live = End() - deadBytes_;
  QByteArray piece;
  if (scratch_ && scratch_->InFile()) {
    scratch_->file_.resize(0);
    for (qint64 done = 0; done < live; done += kPiece) {
      const qint64 n = std::min(kPiece, live - done);
      piece.resize(n);
      Read(from + done, piece.data(), n);
      scratch_->Write(done, piece.constData(), n);
    }
    for (qint64 done = 0; done < live; done += kPiece) {
      const qint64 n = std::min(kPiece, live - done);
      piece.resize(n);
      scratch_->Read(done, piece.data(), n);
      Write(done, piece.constData(), n);
    }
    scratch_->file_.resize(0);
  } else {
    // Without scratch file the move runs front to back in place (the target lies before the source).
    for (qint64 done = 0; done < live; done += kPiece) {
      const qint64 n = std::min(kPiece, live - done);
      piece.resize(n);
      Read(from + done, piece.data(), n);
      Write(done, piece.constData(), n);
    }
  }
  file_.resize(live);
  // Positions shift by as much as the bytes did: a group at from + 100 now starts at 100, the
  // first one at 0.
  for (TGroup& g : groups_) g.start -= from;
  deadBytes_ = 0;
}

void TKvUndoSegments::Clear() {
  for (TGroup& g : groups_) Release(std::move(g.bytes));
  groups_.clear();
  deadBytes_ = 0;
  if (InFile()) file_.resize(0);
}

}  // namespace tyrne
