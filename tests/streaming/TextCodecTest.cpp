// The Windows-1252 codec and the text files with byte-order-mark detection.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <thread>

#include "platform/Cp1252.h"
#include "platform/TextFile.h"
#include "tests/common/TestSupport.h"

namespace tyrne::test {
namespace {

TEST(Cp1252, BothDirectionsOfTheHighTable) {
  struct Case {
    unsigned char byte;
    char16_t ch;
  };
  const Case cases[] = {{0x41, u'A'},    {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
                        {0x92, 0x2019}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
                        {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000}};
  for (const Case& c : cases) {
    const char b = char(c.byte);
    EXPECT_EQ(DecodeCp1252(QByteArrayView(&b, 1)), QString(QChar(c.ch))) << int(c.byte);
    bool lossless = false;
    EXPECT_EQ(EncodeCp1252(QString(QChar(c.ch)), &lossless), QByteArray(&b, 1)) << int(c.byte);
    EXPECT_TRUE(lossless);
  }
}

TEST(Cp1252, EveryByteSurvivesDecodeAndEncode) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  EXPECT_EQ(EncodeCp1252(DecodeCp1252(all)), all);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
  bool lossless = true;
  EXPECT_EQ(EncodeCp1252(QString::fromUtf16(u"a\u0080\u4E2D\U0001F600b"), &lossless), QByteArray("a???b"));
  EXPECT_FALSE(lossless);
}

TEST(TextFile, WritesAndDetectsEachEncoding) {
  TempFolder dir;
  struct Case {
    TTextEncoding encoding;
    QByteArray start;
  };
  const Case cases[] = {{TTextEncoding::Cp1252, "Gr\xFC\xDF"},
                        {TTextEncoding::Utf8, "\xEF\xBB\xBFGr\xC3\xBC"},
                        {TTextEncoding::Utf16LE, QByteArray("\xFF\xFEG\0r\0", 6)},
                        {TTextEncoding::Utf16BE, QByteArray("\xFE\xFF\0G\0r", 6)}};
  const QString text = QString::fromUtf8("Gr\u00fc\u00df \u20ac\r\nline 2\r\n");
  for (const Case& c : cases) {
    const QString file = dir.file("t.txt");
    WriteTextFile(file, text, c.encoding);
    EXPECT_TRUE(dir.read("t.txt").startsWith(c.start)) << int(c.encoding);
    TTextEncoding found = TTextEncoding::Cp1252;
    EXPECT_EQ(ReadTextFile(file, &found), text);
    EXPECT_EQ(found, c.encoding);
  }
}

// The program's own choice: Windows-1252 where it keeps the text, UTF-8 with its mark where the code
// page lacks a character or the bytes would read as a mark.
TEST(TextFile, FileEncodingKeepsEveryText) {
  struct TCase {
    const char16_t* text;
    bool utf8;
  };
  for (const TCase& c : {TCase{u"plain \u20ac", false}, TCase{u"\u3042 kana", true}, TCase{u"\U0001F600", true},
                         TCase{u"\u00EF\u00BB\u00BFlooks marked", true}, TCase{u"\u00FF\u00FEtoo", true},
                         TCase{u"", false}}) {
    const QString text = QString::fromUtf16(c.text);
    const QByteArray bytes = EncodeTextFile(text);
    EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.utf8) << text.toStdString();
    EXPECT_EQ(DecodeText(bytes), text) << text.toStdString();
  }
}

// Only the first mark selects the encoding; a U+FEFF after it is text (a device line may start with one).
TEST(TextFile, OnlyTheFirstMarkIsDropped) {
  const QString text = QString(QChar(0xFEFF)) + "A";
  for (const TTextEncoding encoding : {TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE})
    EXPECT_EQ(DecodeText(EncodeText(text, encoding)), text) << int(encoding);
}

TEST(TextFile, ShortOrMarklessBytesAreWindows1252) {
  EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB")), QString::fromUtf8("\u00ef\u00bb"));
  EXPECT_EQ(DecodeText(QByteArray("\xFF")), QString::fromUtf8("\u00ff"));
  EXPECT_EQ(DecodeText(QByteArray()), QString());
}

TEST(TextFile, ErrorsNameTheFile) {
  TempFolder dir;
  try {
    ReadTextFile(dir.file("none.txt"));
    ADD_FAILURE();
  } catch (const EFileError& e) {
    EXPECT_TRUE(QString(e.what()).contains("none.txt")) << e.what();
  }
  EXPECT_THROW(WriteTextFile(dir.file("missing/x.txt"), QString("x")), EFileError);
  EXPECT_THROW(WriteTextFile(QString(), QString("x")), EFileError);
}

// No fixed size limit: what a reader may hold is bounded by the memory it can get, here injected small.
TEST(TextFile, ReadersAreBoundedByTheMemoryTheyCanGet) {
  TempFolder dir;
  dir.write("t.txt", QByteArray(300, 'x'));
  const QString file = dir.file("t.txt");
  EXPECT_EQ(300, ReadFileBytes(file, 300).size());
  EXPECT_EQ(300, ReadTextFile(file, nullptr, 900).size());  // the bytes and two bytes per character
  const auto refused = [](const std::function<void()>& read) {
    try {
      read();
    } catch (const EFileError& e) {
      return QString(e.what());
    }
    return QString();
  };
  for (const QString& message : {refused([&] { ReadFileBytes(file, 299); }), refused([&] { ReadTextFile(file, nullptr, 899); })}) {
    EXPECT_TRUE(message.contains("t.txt")) << message.toStdString();
    EXPECT_TRUE(message.contains("needs more memory than is available")) << message.toStdString();
  }
  EXPECT_GT(AvailableMemory(), qint64(1) << 20);
}

// Files whose size is not known beforehand (a pipe, a /proc file) are read whole, and still bounded.
TEST(TextFile, FilesOfUnknownSizeAreReadWholeAndBounded) {
  TempFolder dir;
  const QString fifo = dir.file("pipe");
  ASSERT_EQ(0, mkfifo(QFile::encodeName(fifo).constData(), 0600));
  const QByteArray content = QByteArray("0123456789").repeated(30000);  // several pieces of 64 KiB
  std::thread writer([&] {
    QFile out(fifo);
    if (out.open(QIODevice::WriteOnly)) out.write(content);
  });
  const QByteArray got = ReadFileBytes(fifo);
  writer.join();
  EXPECT_EQ(content, got);

  QFile maps(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  EXPECT_EQ(0, maps.size());
  EXPECT_FALSE(ReadFileBytes(maps.fileName()).isEmpty());
  EXPECT_THROW(ReadFileBytes(maps.fileName(), 10), EFileError);
}

}  // namespace
}  // namespace tyrne::test
