/*
 * Checks small text, number, version and folder helpers with fixed inputs and exact expected
 * results. Tests in which the decimal separator matters put a TScopedFormatSettings on the stack
 * and repeat the checks under several separators, so a helper that wrongly follows the current
 * settings fails in at least one round. The logging test changes the logging mode and the log
 * sink, which outlive it, and therefore resets both before it compares the lines. The folder tests
 * work on real files in temporary folders.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <mutex>
#include <unistd.h>

#include "base/Common.h"
#include "base/FloatToStrInterceptor.h"
#include "base/FormatSettings.h"
#include "base/Logging.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

// Of texts that differ just in case, the one that stands first in the input survives: "Apple"
// comes before "apple", and "banana" before "BANANA". "apple pie" merely starts alike and stays.
TEST(SortUnique, SortsIgnoringCaseAndKeepsTheFirstOfEqualTexts) {
  QStringList list{"banana", "Apple", "apple", "cherry", "BANANA", "apple pie"};
  SortUnique(list);
  EXPECT_EQ(list, QStringList({"Apple", "apple pie", "banana", "cherry"}));
  QStringList empty;
  SortUnique(empty);
  EXPECT_TRUE(empty.isEmpty());
}

// A length of zero or below gives an empty name instead of an error.
TEST(RandomName, CapitalLettersOfTheAskedLength) {
  const QString name = RandomName(20);
  ASSERT_EQ(name.size(), 20);
  for (QChar c : name) EXPECT_TRUE(c >= 'A' && c <= 'Z') << name.toStdString();
  EXPECT_EQ(RandomName(1).size(), 1);
  EXPECT_TRUE(RandomName(0).isEmpty());
  EXPECT_TRUE(RandomName(-3).isEmpty());
}

TEST(RandomName, CallsInQuickSuccessionDiffer) {
  // Re-seeding from the clock on every call would repeat names within one tick.
  QSet<QString> names;
  // With 26 letters in 20 places a chance repeat among 2000 names is practically impossible, so a
  // smaller set means that the generator repeated itself.
  for (int i = 0; i < 2000; ++i) names.insert(RandomName(20));
  EXPECT_EQ(names.size(), 2000);
}

TEST(StripRichCodes, RemovesTheStyleCodesInOrder) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(a \bbold\b word)", "a bold word"},
      {R"(\i\u\o\+\-x)", "x"},
      {R"(\\+b)", ""},  // removing "\+" first leaves "\b", which goes next
      {R"(\B \x \)", R"(\B \x \)"},  // exact, case-sensitive codes only
      {"", ""},
  };
  // The third case fixes the order of removal: were "\b" taken out before "\+", the "\b" formed by
  // the second step would stay in the result.
  for (const auto& c : cases) EXPECT_EQ(StripRichCodes(c.in).toStdString(), c.out) << c.in;
}

// A text that is too long gives up its last place to a blank: "abcdef" in 4 keeps three letters,
// and "abc" in 1 keeps none. A text of exactly the width, such as "abcd" in 4, is left whole
// without a blank.
TEST(FitToWidth, PadsOrCutsToExactlyTheWidth) {
  const struct {
    const char* in;
    int width;
    const char* out;
  } cases[] = {
      {"abcdef", 4, "abc "}, {"ab", 4, "ab  "}, {"abcd", 4, "abcd"}, {"", 3, "   "}, {"abc", 1, " "}, {"abc", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FitToWidth(c.in, c.width).toStdString(), c.out) << c.in << "/" << c.width;
}

// Numbers of every length keep a blank after them and their whole exponent; those that fit keep all
// their digits, longer ones as many as fit, and each reads back to its value at the digits it shows.
TEST(NumberToWidth, KeepsABlankAndTheWholeExponent) {
  const TScopedFormatSettings dot(u'.');
  const struct {
    double value;
    const char* out;  // in 20 characters
  } cases[] = {
      {1.5, "1.5                 "},
      {-2.0 / 3 * 1e-7, "-6.6666666666667E-8 "},  // all 15 digits: 20 characters, no blank
      {1.23456789012346E-11, "1.2345678901235E-11 "},
      {-1.23456789012346E-10, "-1.234567890123E-10 "},
      {-1.23456789012345e-300, "-1.23456789012E-300 "},
      {-1.5e100 / 7, "-2.1428571428571E99 "},
      {123456.789, "123456.789          "},
      {std::nan(""), "NAN                 "},
  };
  for (const auto& c : cases) {
    const QString cell = NumberToWidth(c.value, 20, FormatSettings());
    EXPECT_EQ(cell, c.out);
    if (std::isnan(c.value)) continue;
    // Counts the digits before the exponent, which set the allowed error: "-6.6666666666667E-8"
    // shows 14, so the value read back may be off by a relative 1.5E-13. NAN has left the loop by
    // then, since no comparison with it can succeed.
    const int shown = int(cell.trimmed().section(u'E', 0, 0).count(QRegularExpression("[0-9]")));
    EXPECT_NEAR(cell.trimmed().toDouble(), c.value, std::fabs(c.value) * 1.5 * std::pow(10.0, 1 - shown))
        << cell.toStdString();
  }
  // A narrow cell keeps at least the first digit and the exponent.
  EXPECT_EQ(NumberToWidth(-1.23456789012345e-300, 9, FormatSettings()), "-1E-300  ");
}

TEST(NewStrToFloat, ReadsWithTheGivenSeparatorAndLogsWhatIsNoNumber) {
  QStringList lines;
  std::mutex m;
  // The sink refers to local variables, so it must be taken away before the test returns. The lock
  // keeps the list intact if lines arrive from another thread.
  SetLogViewerSink([&](const QString& category, const QString& line) {
    std::lock_guard<std::mutex> lock(m);
    lines << category + "|" + line;
  });
  SetLoggingMode(TLoggingMode::Viewer);
  ApplyLoggingSettings();
  for (QChar locale : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings fs(locale);
    EXPECT_DOUBLE_EQ(NewStrToFloat("1,5", ','), 1.5);
    EXPECT_DOUBLE_EQ(NewStrToFloat(" -2.25E1 ", '.'), -22.5);
  }
  // A failed conversion returns 0, the same as a text that reads as zero; the logged line is what
  // tells them apart.
  EXPECT_EQ(NewStrToFloat("1.5", ','), 0);
  EXPECT_EQ(NewStrToFloat("abc", '.'), 0);
  // The checks above are EXPECTs, which let the test go on after a failure, so this reset is
  // reached and later tests start without the sink.
  SetLoggingMode(TLoggingMode::Off);
  ApplyLoggingSettings();
  SetLogViewerSink(nullptr);
  EXPECT_EQ(lines, QStringList({"Common|NewStrToFloat convert error on:1.5", "Common|NewStrToFloat convert error on:abc"}));
}

TEST(DigitsOnly, KeepsTheDigitsInOrder) {
  // The length is given because the text holds a null byte; 14 takes in the 6 after it and the
  // closing null. The literal is split so that the 6 isn't read as part of the octal escape.
  EXPECT_EQ(DigitsOnly(QByteArray("a1b2-3.4\xff 5\0" "6", 14)), QByteArray("123456"));
  EXPECT_TRUE(DigitsOnly("none").isEmpty());
}

// The separator found in the format is the one written, whatever the current settings say. Exact
// halves round away from zero: -0.0625 gives "-0,063" and 2.5 gives "3".
TEST(FormatFloatKeepSeparator, TheFormatDecidesTheSeparatorUnderEveryLocale) {
  // The last is the Arabic decimal separator (ar_SA, fa_IR).
  for (QChar locale : {QChar('.'), QChar(','), QChar(0x066B)}) {
    SCOPED_TRACE(int(locale.unicode()));
    TScopedFormatSettings fs(locale);
    EXPECT_EQ(FormatFloatKeepSeparator("0,00", 1.5), "1,50");
    EXPECT_EQ(FormatFloatKeepSeparator("0.00", 1.5), "1.50");
    EXPECT_EQ(FormatFloatKeepSeparator("0,000", -0.0625), "-0,063");
    EXPECT_EQ(FormatFloatKeepSeparator("0", 2.5), "3");
  }
}

TEST(FileVersionText, VersionOfTheProgramAndNoneForOtherFiles) {
  // Each argument packs two 16-bit numbers, high half first: 2 and 3, then 4 and 5. The text shows
  // the first three and leaves out the 5.
  EXPECT_EQ(VersionText(0x00020003, 0x00040005), "v2.3.4");
  // Reads the running test program itself, so the build has to give it version 2.0.0.
  EXPECT_EQ(FileVersionText(QCoreApplication::applicationFilePath()), "v2.0.0");
  test::TempFolder folder;
  folder.write("other.exe", "MZ");
  EXPECT_TRUE(FileVersionText(folder.file("other.exe")).isEmpty());
  EXPECT_TRUE(FileVersionText(folder.file("missing.exe")).isEmpty());
  EXPECT_TRUE(FileVersionText(QString()).isEmpty());
}

TEST(FolderWritable, CreatesAndRemovesAUniqueFile) {
  test::TempFolder folder;
  EXPECT_TRUE(FolderWritable(folder.path()));
  // Hidden files are listed as well, so that a leftover whose name starts with a dot is noticed.
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing is left behind";
  // A file left by an interrupted earlier test does not block the next one.
  folder.write("chk.tmp", "");
  EXPECT_TRUE(FolderWritable(folder.path()));
  EXPECT_TRUE(FolderWritable(folder.path() + "/"));
}

TEST(FolderWritable, FalseForWhatIsNoWritableFolder) {
  test::TempFolder folder;
  folder.write("file", "x");
  EXPECT_FALSE(FolderWritable(folder.file("file")));
  EXPECT_FALSE(FolderWritable(folder.file("missing")));
  EXPECT_FALSE(FolderWritable(QString()));
  if (geteuid() != 0) {  // root writes everywhere
    QDir(folder.path()).mkdir("ro");
    // Without the write right the folder can still be listed and entered, but no file can be
    // created in it.
    QFile::setPermissions(folder.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(FolderWritable(folder.file("ro")));
    QFile::setPermissions(folder.file("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

TEST(FloatToStrDot, AlwaysAPointWhateverTheLocale) {
  for (QChar locale : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings fs(locale);
    EXPECT_EQ(FloatToStrDot(1.5), "1.5");
    // Small values switch to an exponent without padding zeros, while 1234567.25 stays in plain
    // notation.
    EXPECT_EQ(FloatToStrDot(-0.0000015), "-1.5E-6");
    EXPECT_EQ(FloatToStrDot(1234567.25), "1234567.25");
    EXPECT_EQ(FloatToStrDot(std::nan("")), "NAN");
    EXPECT_EQ(FloatToStrDot(-INFINITY), "-INF");
  }
}

}  // namespace
}  // namespace tyrne
