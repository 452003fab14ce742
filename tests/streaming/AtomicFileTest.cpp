// Atomic saves that fail partway: the previous file stays and the message gives the system's reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/TextFile.h"
#include "tests/common/TestSupport.h"

namespace tyrne::test {
namespace {

// A target in a temporary folder, with or without a previous file.
class AtomicFileTest : public ::testing::Test {
 protected:
  const QByteArray old_ = "previous contents";
  TempFolder dir_;
  QString target_ = dir_.file("x.bin");

  // The message of the EFileError the save raises, empty when it raises none.
  static QString Failure(const std::function<void()>& save) {
    try {
      save();
    } catch (const EFileError& e) {
      return QString::fromUtf8(e.what());
    }
    return {};
  }
  QStringList Entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
  void ExpectReason(const QString& message, int error) const {
    EXPECT_TRUE(message.startsWith("Cannot write file \"" + target_ + "\"")) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QString::fromLocal8Bit(std::strerror(error)))) << message.toStdString();
  }
};

TEST_F(AtomicFileTest, AWriteCutShortGivesTheSystemsReason) {
  constexpr qsizetype kLimit = 64 << 10;
  struct Case {
    const char* name;
    std::vector<qsizetype> pieces;
  };
  const Case cases[] = {{"one piece past the limit", {4 * kLimit}},
                        {"a later piece crosses it", {kLimit / 4, kLimit}},
                        {"pieces that end on it", std::vector<qsizetype>(20, kLimit / 16)}};
  for (const Case& c : cases) {
    dir_.write("x.bin", old_);
    QString message;
    {
      // Nothing else writes a file while the limit holds, the test's output included.
      TFileSizeLimit limit(kLimit);
      ASSERT_TRUE(limit.Set());
      message = Failure([&] {
        TAtomicFile file(target_);
        for (const qsizetype n : c.pieces) file.Write(QByteArray(n, 'd'));
        file.Commit();
      });
    }
    SCOPED_TRACE(c.name);
    ExpectReason(message, EFBIG);
    EXPECT_EQ(dir_.read("x.bin"), old_);
    EXPECT_EQ(Entries(), QStringList{"x.bin"});
  }
}

// Stands in for fdatasync: fails with the errno the case sets.
int failWith = 0;
int FailingSync(int) {
  errno = failWith;
  return -1;
}

// Puts a flush in place of the file's (or, with SetFolderSync, the folder's) for its lifetime.
class TSyncGuard {
 public:
  using TSetter = TFileSync (*)(TFileSync);
  explicit TSyncGuard(TFileSync sync, TSetter set = &SetFileSync) : set_(set), before_(set(sync)) {}
  ~TSyncGuard() { set_(before_); }
  TSyncGuard(const TSyncGuard&) = delete;
  TSyncGuard& operator=(const TSyncGuard&) = delete;

 private:
  TSetter set_;
  TFileSync before_;
};

// Data the disk did not take must not replace the previous file, nor create one where there was none.
TEST_F(AtomicFileTest, AFailedFlushToDiskKeepsWhatWasThere) {
  struct Case {
    bool existed;
    int error;
  };
  for (const Case c : {Case{true, EIO}, Case{false, ENOSPC}, Case{true, EDQUOT}}) {
    SCOPED_TRACE(std::strerror(c.error));
    QFile::remove(target_);
    if (c.existed) dir_.write("x.bin", old_);
    failWith = c.error;
    TSyncGuard guard(&FailingSync);
    ExpectReason(Failure([&] { WriteFileAtomically(target_, QByteArray("new contents")); }), c.error);
    EXPECT_EQ(QFile::exists(target_), c.existed);
    EXPECT_EQ(dir_.read("x.bin"), c.existed ? old_ : QByteArray());
    EXPECT_EQ(Entries(), c.existed ? QStringList{"x.bin"} : QStringList{});
  }
}

// What the flush saw: how often it ran, the size of the file it flushed and the target at that moment.
struct TFlushSeen {
  int calls = 0;
  qint64 size = -1;
  QByteArray target;
};
TFlushSeen seen;
QString seenTarget;
int RecordingSync(int fd) {
  ++seen.calls;
  struct stat info {};
  if (fstat(fd, &info) == 0) seen.size = info.st_size;
  QFile target(seenTarget);
  if (target.open(QIODevice::ReadOnly)) seen.target = target.readAll();
  return fdatasync(fd);
}

// One flush per save, of the whole file, before the rename.
TEST_F(AtomicFileTest, ASaveFlushesTheWholeFileOnceBeforeTheRename) {
  dir_.write("x.bin", old_);
  seen = {};
  seenTarget = target_;
  TSyncGuard guard(&RecordingSync);
  {
    TAtomicFile file(target_);
    for (const char* piece : {"new ", "contents ", "in pieces"}) file.Write(QByteArray(piece));
    file.Commit();
  }
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.size, qint64(std::strlen("new contents in pieces")));
  EXPECT_EQ(seen.target, old_);
  EXPECT_EQ(dir_.read("x.bin"), QByteArray("new contents in pieces"));
}

// What the folder flush saw: the folders it flushed and what the target held at each.
struct TFolderFlushSeen {
  QList<ino_t> folders;
  QList<QByteArray> targets;
};
TFolderFlushSeen folderSeen;
int RecordingFolderSync(int fd) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) folderSeen.folders << info.st_ino;
  QFile target(seenTarget);
  folderSeen.targets << (target.open(QIODevice::ReadOnly) ? target.readAll() : QByteArray("(none)"));
  return fsync(fd);
}

ino_t InodeOf(const QString& path) {
  struct stat info {};
  return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A save is on disk only with its name: the folder that holds the file is flushed once the new file is in
// place, also the folder a link leads to, where the file is written.
TEST_F(AtomicFileTest, ASaveFlushesTheFolderOfTheFileAfterTheRename) {
  struct Case {
    const char* name;
    bool existed;
    bool throughLink;
  };
  const QString other = dir_.file("elsewhere");
  QDir().mkpath(other);
  for (const Case c : {Case{"a new file", false, false}, Case{"a replaced file", true, false},
                       Case{"a file reached through a link", true, true}}) {
    SCOPED_TRACE(c.name);
    QFile::remove(target_);
    QFile::remove(other + "/x.bin");
    const QString written = c.throughLink ? other + "/x.bin" : target_;
    if (c.existed) {
      QFile file(written);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(old_);
    }
    if (c.throughLink) {
      ASSERT_TRUE(QFile::link(written, target_));
    }
    folderSeen = {};
    seenTarget = written;
    {
      TSyncGuard guard(&RecordingFolderSync, &SetFolderSync);
      WriteFileAtomically(target_, QByteArray("new contents"));
    }
    EXPECT_EQ(folderSeen.folders, QList<ino_t>{InodeOf(c.throughLink ? other : dir_.path())});
    EXPECT_EQ(folderSeen.targets, QList<QByteArray>{"new contents"}) << "flushed after the rename";
  }
}

}  // namespace
}  // namespace tyrne::test
