#include "core/startup/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace tyrne {

TDataFolderLock::~TDataFolderLock() { Release(); }

QString TDataFolderLock::FileName() { return QStringLiteral(".tyrne.lock"); }

bool TDataFolderLock::Acquire(const QString& folder, bool* inUse) {
  if (inUse) *inUse = false;
  const QString path = QDir::cleanPath(folder);
  if (fd_ >= 0 && path == folder_) return true;
  const QByteArray file = QFile::encodeName(path + QLatin1Char('/') + FileName());
  // The held folder under another name (a link on the way): a second descriptor would find it locked.
  struct stat held {}, named {};
  if (fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::lstat(file.constData(), &named) == 0 &&
      held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
    folder_ = path;
    return true;
  }
  int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // Another user's lock file (a shared data folder): a lock needs no write access.
  if (fd < 0 && errno == EACCES) fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (inUse) *inUse = errno == EWOULDBLOCK;
    ::close(fd);
    return false;
  }
  Release();
  fd_ = fd;
  folder_ = path;
  return true;
}

void TDataFolderLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
  folder_.clear();
}

TDataFolderLock& ProgramDataFolderLock() {
  static TDataFolderLock lock;
  return lock;
}

namespace {

// The lock file of `folder` is held (our own lock counts too: a second descriptor cannot take it either).
bool LockFileHeld(const QString& folder) {
  const QByteArray file = QFile::encodeName(folder + QLatin1Char('/') + TDataFolderLock::FileName());
  const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // drops a lock taken just now
  return held;
}

}  // namespace

bool InDataFolderOfAnotherInstance(const QString& fileName) {
  const QString own = ProgramDataFolderLock().Folder().isEmpty()
                          ? QString()
                          : QFileInfo(ProgramDataFolderLock().Folder()).canonicalFilePath();
  QString folder = QFileInfo(QFileInfo(fileName).absolutePath()).canonicalFilePath();
  while (!folder.isEmpty()) {
    if (folder == own) return false;  // our own files, also where our folder lies inside another's
    if (LockFileHeld(folder)) return true;
    const QString parent = QFileInfo(folder).path();
    if (parent == folder) break;
    folder = parent;
  }
  return false;
}

}  // namespace tyrne
