// A file read through one reused buffer: the bytes come in order whatever is kept, the buffer stays one
// chunk unless kept bytes fill it, and a file of none or fewer bytes than a chunk reads whole.
#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/FileWindow.h"
#include "platform/TextFile.h"
#include "tests/common/TestSupport.h"

namespace tyrne::test {
namespace {

QByteArray Bytes(const TFileWindow& w) { return QByteArray(reinterpret_cast<const char*>(w.Data()), w.Size()); }

TEST(FileWindow, ReadsTheFileInOrderThroughOneBuffer) {
  TempFolder dir;
  QByteArray content;
  for (int i = 0; i < 1000; ++i) content += char('a' + i % 26);
  dir.write("f.txt", content);
  for (qsizetype keepBack : {0, 1, 5}) {
    TFileWindow w(dir.file("f.txt"), 16);
    QByteArray seen;
    qint64 next = 0;  // file offset of the first byte not yet seen
    while (true) {
      const qsizetype got = w.Refill(std::max<qsizetype>(0, w.Size() - keepBack));
      EXPECT_EQ(content.mid(w.Offset(), w.Size()), Bytes(w));
      seen += Bytes(w).mid(next - w.Offset());
      next = w.Offset() + w.Size();
      if (got == 0) break;
      EXPECT_EQ(16, w.Capacity()) << keepBack;
    }
    EXPECT_EQ(content, seen) << keepBack;
    EXPECT_EQ(1000, w.Total());
  }
}

TEST(FileWindow, GrowsOnlyForKeptBytes) {
  TempFolder dir;
  dir.write("f.txt", QByteArray(100, 'x'));
  TFileWindow w(dir.file("f.txt"), 16);
  while (w.Refill(0) > 0) {
  }
  EXPECT_EQ(QByteArray(100, 'x'), Bytes(w));  // all kept: the buffer holds the whole file
  EXPECT_GE(w.Capacity(), 100);
  EXPECT_LE(w.Capacity(), 256);
}

// A token that outgrows the memory the reader may take fails with the file's name, and never half read.
TEST(FileWindow, GrowthBeyondTheMemoryLimitIsRefused) {
  TempFolder dir;
  dir.write("f.txt", QByteArray(100, 'x'));
  TFileWindow w(dir.file("f.txt"), 16, 40);  // grows 16 -> 32 -> 64, then would take 64 more
  QString message;
  try {
    while (w.Refill(0) > 0) {
    }
  } catch (const EFileError& e) {
    message = QString::fromStdString(e.what());
  }
  EXPECT_TRUE(message.contains("f.txt")) << message.toStdString();
  EXPECT_TRUE(message.contains("a token needs more memory than is available")) << message.toStdString();
  EXPECT_EQ(64, w.Capacity());
  // Within the limit the same file reads whole.
  TFileWindow roomy(dir.file("f.txt"), 16, 256);
  while (roomy.Refill(0) > 0) {
  }
  EXPECT_EQ(QByteArray(100, 'x'), Bytes(roomy));
}

TEST(FileWindow, ShortEmptyAndMissingFiles) {
  TempFolder dir;
  dir.write("short.txt", "abc");
  TFileWindow s(dir.file("short.txt"), 1 << 20);
  EXPECT_EQ(3, s.Refill(0));
  EXPECT_EQ("abc", Bytes(s));
  EXPECT_LE(s.Capacity(), 16);  // not a chunk of a megabyte for three bytes
  EXPECT_EQ(0, s.Refill(1));
  EXPECT_EQ("bc", Bytes(s));
  EXPECT_EQ(1, s.Offset());
  dir.write("empty.txt", "");
  TFileWindow e(dir.file("empty.txt"), 16);
  EXPECT_EQ(0, e.Refill(0));
  EXPECT_EQ(0, e.Size());
  EXPECT_THROW(TFileWindow(dir.file("missing.txt"), 16), EFileError);
}

// A buffer sized to the file when it was opened still takes what is written to it afterwards.
TEST(FileWindow, AFileThatGrowsAfterOpeningReadsWhole) {
  TempFolder dir;
  dir.write("f.txt", "abc");
  for (qsizetype keepBack : {0, 2}) {
    TFileWindow w(dir.file("f.txt"), 1 << 20);
    dir.write("f.txt", QByteArray(5000, 'y'));
    QByteArray seen;
    qint64 next = 0;
    while (true) {
      const qsizetype got = w.Refill(std::max<qsizetype>(0, w.Size() - keepBack));
      seen += Bytes(w).mid(next - w.Offset());
      next = w.Offset() + w.Size();
      if (got == 0) break;
    }
    EXPECT_EQ(QByteArray(5000, 'y'), seen) << keepBack;
  }
}

}  // namespace
}  // namespace tyrne::test
