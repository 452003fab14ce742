/*
 * Checks an INI document held in memory: writing, deleting, typed reading, parsing from text and
 * the round trip through files. Most tests build a document by writes or by Parse, turn it into
 * text and parse that again, since the text form has to be stable from the first rewrite on. Names
 * are matched without regard to case throughout, and order is part of the expected result. The
 * file tests work in temporary folders and compare raw bytes, because the encoding is chosen by
 * the content when saving and by a byte order mark when loading.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <unistd.h>
#include <cmath>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "platform/TextFile.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

TIniDocument Parse(const QString& text) {
  TIniDocument ini;
  ini.FromText(text);
  return ini;
}

TEST(IniDocument, WritesSectionsInFirstWriteOrderAndReadsItsOwnText) {
  TIniDocument ini;
  ini.WriteString("Zeta", "b", "2");
  ini.WriteString("Alpha", "x", "a=b=c");
  ini.WriteString("Zeta", "a", "1");
  ini.WriteInteger("Mid", "n", -42);
  ini.WriteString("zeta", "B", "3");  // an earlier section and key, other spelling
  const QString text = ini.ToText();
  // Lines end in CR LF whatever the platform, and a blank line closes each section, the last one
  // too. The rewritten b keeps its place before a, and its first spelling.
  EXPECT_EQ(text.toStdString(),
            "[Zeta]\r\nb=3\r\na=1\r\n\r\n"
            "[Alpha]\r\nx=a=b=c\r\n\r\n"
            "[Mid]\r\nn=-42\r\n\r\n");
  const TIniDocument back = Parse(text);
  EXPECT_EQ(back.ToText(), text);
  EXPECT_EQ(back.ReadSections(), QStringList({"Zeta", "Alpha", "Mid"}));
  EXPECT_EQ(back.ReadSection("ZETA"), QStringList({"b", "a"}));
  // The first "=" splits key from value, so the later ones belong to the value.
  EXPECT_EQ(back.ReadString("alpha", "X"), "a=b=c");
}

TEST(IniDocument, NamesIgnoreCaseAndKeepTheFirstSpelling) {
  TIniDocument ini;
  ini.WriteString("Node M2", "Value One", "1");
  ini.WriteString("NODE m2", "VALUE ONE", "2");
  ini.WriteString("node m2", "value two", "3");
  EXPECT_EQ(ini.ReadSections(), QStringList({"Node M2"}));
  EXPECT_EQ(ini.ReadSection("Node M2"), QStringList({"Value One", "value two"}));
  EXPECT_EQ(ini.ReadString("nOdE M2", "value one"), "2");
  EXPECT_TRUE(ini.SectionExists("NODE M2"));
  EXPECT_TRUE(ini.ValueExists("node m2", "VALUE TWO"));
  EXPECT_FALSE(ini.ValueExists("node m2", "value three"));
  // A name has to match as a whole; the beginning of "Node M2" finds nothing.
  EXPECT_FALSE(ini.SectionExists("Node"));
}

TEST(IniDocument, EraseAndDelete) {
  TIniDocument ini;
  ini.WriteString("A", "k1", "1");
  ini.WriteString("A", "k2", "2");
  ini.WriteString("B", "k", "x");
  // Removing k1 must not disturb the lookup of its neighbour k2, which is read right after.
  ini.DeleteKey("a", "K1");
  EXPECT_EQ(ini.ReadSection("A"), QStringList({"k2"}));
  EXPECT_EQ(ini.ReadString("A", "k2"), "2");
  ini.EraseSection("a");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(ini.ReadString("B", "k"), "x");
  ini.WriteString("A", "k1", "again");  // a section written anew goes to the end
  EXPECT_EQ(ini.ReadSections(), QStringList({"B", "A"}));
  // Deleting what isn't there does nothing, and reading it gives the default.
  ini.DeleteKey("missing", "k");
  ini.EraseSection("missing");
  EXPECT_EQ(ini.ReadString("missing", "k", "dflt"), "dflt");
  ini.Clear();
  EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST(IniDocument, ReadsTextAsTheWindowsFunctionsDo) {
  // The text mixes all three line endings, LF, CR LF and a lone CR after "a = b". Blanks around
  // section names, keys and values are trimmed. The section "[FIRST]" adds its key to the earlier
  // "First" instead of opening a new one, and "[a]b]" runs to the last bracket.
  const TIniDocument ini = Parse(
      "orphan=before any section\n"
      "[ First ]\r\n"
      "  Key  =  a = b  \r"
      "; a comment=not a key\n"
      "With a device, this connects channel 5.\n"
      "\n"
      "key=repeated, ignored\n"
      "=no key\n"
      "Empty=\n"
      "[Second]\n"
      "x=1\n"
      "[FIRST]\n"
      "Later=joins the first\n"
      "[a]b]\n"
      "k=v\n");
  EXPECT_EQ(ini.ReadSections(), QStringList({"First", "Second", "a]b"}));
  EXPECT_EQ(ini.ReadSection("First"), QStringList({"Key", "Empty", "Later"}));
  // In parsed text the first of two equal keys wins, unlike WriteString, where a later write
  // replaces the value.
  EXPECT_EQ(ini.ReadString("First", "key"), "a = b");
  EXPECT_TRUE(ini.ValueExists("First", "Empty"));
  // An empty value counts as present, so the default isn't used.
  EXPECT_EQ(ini.ReadString("First", "Empty", "dflt"), "");
  EXPECT_EQ(ini.ReadString("a]b", "k"), "v");
  EXPECT_FALSE(ini.ValueExists("First", "; a comment"));
  // Lines that are no keys survive a rewrite in their place.
  const QString text = ini.ToText();
  EXPECT_TRUE(text.startsWith("orphan=before any section\r\n[First]\r\nKey=a = b\r\n; a comment=not a key\r\n"
                              "With a device, this connects channel 5.\r\nkey=repeated, ignored\r\n=no key\r\n"))
      << text.toStdString();
  EXPECT_EQ(Parse(text).ToText(), text);
}

TEST(IniDocument, MalformedTextGivesADefinedDocument) {
  // The text mixes unclosed headers, keys without names, control characters and bytes above 127.
  const char raw[] = "[unterminated\n]\n[]\n=\n==\nk=v\n\0\x01\x7f[\n[x\n\xff\xfe";
  // The size is passed so that parsing goes on past the null byte in the middle; minus 1 drops the
  // closing null of the literal.
  const TIniDocument ini = Parse(QString::fromLatin1(raw, sizeof raw - 1));
  // Of the bracket lines just "[]" is a complete header, and it opens a section with an empty name
  // that then receives k. "[unterminated", "]" and "[x" open none.
  EXPECT_EQ(ini.ReadSections(), QStringList({""}));
  EXPECT_EQ(ini.ReadString("", "k"), "v");
  EXPECT_EQ(Parse(ini.ToText()).ToText(), ini.ToText());
  EXPECT_TRUE(Parse("").ReadSections().isEmpty());
  EXPECT_TRUE(Parse("\r\n\r\n\n").ToText().isEmpty());
}

TEST(IniDocument, LongValuesAndBlanks) {
  TIniDocument ini;
  // A value of more than a million characters shows that no fixed buffer cuts it, and the "=end"
  // behind it that the split stays at the first "=".
  const QString longValue = QString(1 << 20, 'x') + "=end";
  ini.WriteString("S", "Long", longValue);
  // The key is trimmed as soon as it is written, the value not until it has gone through the text
  // form.
  ini.WriteString("S", " Padded ", "  blanks kept in memory  ");
  EXPECT_EQ(ini.ReadString("S", "padded"), "  blanks kept in memory  ");
  const TIniDocument back = Parse(ini.ToText());
  EXPECT_EQ(back.ReadString("S", "Long"), longValue);
  EXPECT_EQ(back.ReadString("S", "Padded"), "blanks kept in memory") << "the text form trims around values";
}

TEST(IniDocument, LineBreaksInValuesCannotAddLinesToTheText) {
  TIniDocument ini;
  // Written out as it stands, this value would come back as a section Evil with a key k2. Each
  // line break becomes one blank instead, a CR LF pair counting as a single break.
  ini.WriteString("A", "k", "x\r\n[Evil]\r\nk2=y");
  ini.WriteString("A", "next", "z\n");
  const TIniDocument back = Parse(ini.ToText());
  EXPECT_EQ(back.ReadSections(), QStringList({"A"}));
  EXPECT_EQ(back.ReadSection("A"), QStringList({"k", "next"}));
  EXPECT_EQ(back.ReadString("A", "k"), "x [Evil] k2=y");
}

TEST(IniDocument, TypedReads) {
  const TIniDocument ini = Parse(
      "[T]\nint=12\nhex=$1F\nhex2=0x1f\nneg=-7\nbig=99999999999\nword=abc\nempty=\n"
      "float=1.5\ncomma=1,5\nexp=-2.5E-3\nnan=NAN\none=1\nzero=0\nminus=-1\nyes=yes\n");
  // The defaults 99 and true show when a text was refused. The value of big doesn't fit 32 bits
  // and gives the default instead of a cut-off number. A boolean is true for any integer but 0, so
  // -1 is true, while "yes" is no integer and falls back to the default.
  const struct {
    const char* key;
    int integer;  // default 99
    bool boolean; // default true
  } ints[] = {
      {"int", 12, true},  {"hex", 31, true},   {"hex2", 31, true}, {"neg", -7, true},   {"big", 99, true},
      {"word", 99, true}, {"empty", 99, true}, {"one", 1, true},   {"zero", 0, false},  {"minus", -1, true},
      {"yes", 99, true},  {"missing", 99, true},
  };
  for (const auto& c : ints) {
    EXPECT_EQ(ini.ReadInteger("T", c.key, 99), c.integer) << c.key;
    EXPECT_EQ(ini.ReadBool("T", c.key, true), c.boolean) << c.key;
  }
  // The opposite default proves that "yes" isn't recognised as true: the result follows the
  // default.
  EXPECT_EQ(ini.ReadBool("T", "yes", false), false);
  EXPECT_EQ(ini.ReadInt64("T", "big", 0), 99999999999);
  for (QChar locale : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings fs(locale);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "float", 0), 1.5);
    // Without a separator argument the point is expected under either locale, so "1,5" is refused
    // as a whole and not read as 1. With ',' passed, the same text gives 1.5.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "comma", -1), -1) << "INI numbers use '.'";
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "comma", -1, ','), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "exp", 0), -0.0025);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "int", 0), 12);
    EXPECT_TRUE(std::isnan(ini.ReadFloat("T", "nan", 0)));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "empty", 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("T", "word", 7), 7);
  }
}

TEST(IniDocument, TypedWrites) {
  for (QChar locale : {QChar('.'), QChar(',')}) {
    // The expected text is the same in both rounds: the separator is the point or the one passed,
    // as in "-0,25", and not the current setting.
    TScopedFormatSettings fs(locale);
    TIniDocument ini;
    ini.WriteFloat("T", "f", 1.5);
    ini.WriteFloat("T", "g", -0.25, ',');
    ini.WriteFloat("T", "n", std::nan(""));
    ini.WriteBool("T", "t", true);
    ini.WriteBool("T", "u", false);
    ini.WriteInteger("T", "i", 1234567890123);
    EXPECT_EQ(ini.ToText().toStdString(), "[T]\r\nf=1.5\r\ng=-0,25\r\nn=NAN\r\nt=1\r\nu=0\r\ni=1234567890123\r\n\r\n");
  }
}

TEST(IniDocumentFile, SavesWindows1252AndReadsItBack) {
  test::TempFolder folder;
  TIniDocument ini;
  ini.WriteString("Set 1", "Info", QString::fromUtf8("a\u00a7b \u00e9"));
  ini.SaveToFile(folder.file("DefaultSets.ini"));
  // In Windows-1252 the section sign is the single byte A7 and the accented e is E9. The literal
  // is split because the b after A7 would otherwise be read as another hex digit.
  EXPECT_EQ(folder.read("DefaultSets.ini"), QByteArray("[Set 1]\r\nInfo=a\xa7" "b \xe9\r\n\r\n"));
  TIniDocument back;
  back.LoadFromFile(folder.file("DefaultSets.ini"));
  EXPECT_EQ(back.ReadString("set 1", "info"), QString::fromUtf8("a\u00a7b \u00e9"));
}

// A character outside Windows-1252 would come back as "?": the whole file goes out as UTF-8 then.
TEST(IniDocumentFile, TextBeyondWindows1252IsSavedAsUtf8WithAByteOrderMark) {
  test::TempFolder folder;
  TIniDocument ini;
  const QString value = QString::fromUtf8("\u00a7 \u03a9 \u2264 5");  // section sign, omega, less-or-equal
  ini.WriteString("Set", "Info", value);
  ini.SaveToFile(folder.file("sets.ini"));
  // The section sign alone would fit Windows-1252, yet it goes out as the two bytes C2 A7, since
  // one file has one encoding. The mark in front lets LoadFromFile choose UTF-8.
  EXPECT_EQ(folder.read("sets.ini"), QByteArray("\xEF\xBB\xBF[Set]\r\nInfo=\xC2\xA7 \xCE\xA9 \xE2\x89\xA4 5\r\n\r\n"));
  TIniDocument back;
  back.LoadFromFile(folder.file("sets.ini"));
  EXPECT_EQ(back.ReadString("Set", "Info"), value);
}

TEST(IniDocumentFile, AByteOrderMarkSelectsTheEncoding) {
  test::TempFolder folder;
  folder.write("utf8.ini", "\xEF\xBB\xBF[S]\nk=\xC3\xA9\xE2\x82\xAC\n");
  // The mark FF FE stands for the low byte first, so the euro sign 20AC is stored as AC 20. The
  // null bytes inside are the reason for passing the size.
  const char utf16[] = "\xFF\xFE[\0S\0]\0\n\0k\0=\0\xAC\x20";  // ends with the euro sign
  folder.write("utf16.ini", QByteArray(utf16, sizeof utf16 - 1));
  for (const char* name : {"utf8.ini", "utf16.ini"}) {
    TIniDocument ini;
    ini.LoadFromFile(folder.file(name));
    EXPECT_EQ(ini.ReadSections(), QStringList({"S"})) << name;
    EXPECT_TRUE(ini.ReadString("S", "k").endsWith(QChar(0x20AC))) << name;
  }
}

TEST(IniDocumentFile, MissingFileIsEmptyAndFailuresLeaveThingsAsTheyWere) {
  test::TempFolder folder;
  TIniDocument ini;
  ini.WriteString("Keep", "k", "v");
  // A failed load must leave the document as it was, so the earlier key is still readable.
  EXPECT_THROW(ini.LoadFromFile(folder.path()), EFileError);  // a folder cannot be read
  EXPECT_EQ(ini.ReadString("Keep", "k"), "v");
  EXPECT_THROW(ini.SaveToFile(folder.file("no such folder/x.ini")), EFileError);

  if (geteuid() != 0) {  // root writes everywhere
    QDir(folder.path()).mkdir("ro");
    folder.write("ro/old.ini", "[Old]\r\n");
    // The folder loses its write right while old.ini keeps its own. Overwriting the file in place
    // would still work, so the expected error rests on saving through a new file in the same
    // folder.
    QFile::setPermissions(folder.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(ini.SaveToFile(folder.file("ro/old.ini")), EFileError);
    // The right is given back so that the contents of the folder can be deleted afterwards.
    QFile::setPermissions(folder.file("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(folder.read("ro/old.ini"), QByteArray("[Old]\r\n"));
  }

  // A missing file is no error but an empty document: the load succeeds and drops the section Keep
  // that the failed load had left alone.
  ini.LoadFromFile(folder.file("missing.ini"));
  EXPECT_TRUE(ini.ReadSections().isEmpty());
}

}  // namespace
}  // namespace tyrne
