// Atomic saves that fail partway: the previous file stays and the message gives the system's reason.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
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

// A file size limit makes the kernel take the first part of a piece and refuse the rest, as a disk that
// fills up partway does; the refusal comes as EFBIG once nothing more fits (SIGXFSZ ignored meanwhile).
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }
  bool Set() const { return set_; }

 private:
  void (*signal_)(int);
  rlimit before_{};
  bool set_ = false;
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

}  // namespace
}  // namespace tyrne::test
