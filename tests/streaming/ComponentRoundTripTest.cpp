// Writing and reading back: every property kind, the creation-value mend, and the text files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "StreamingProbes.h"
#include "base/FormatSettings.h"
#include "platform/ComponentStreaming.h"
#include "tests/common/TestSupport.h"

namespace tyrne::test {
namespace {

// Writes components as text, reads the text back and compares the new component with the one it
// came from, which stays unchanged. In-memory tests go through RoundTrip, whose result the caller
// owns; ComponentFiles takes the same route through files in a temporary folder and adds encodings
// and failed saves. Reading needs the probe classes registered, so both fixtures do that before
// each test. Where a whole tree or a settled value matters, the tests compare the two written
// texts instead of single properties.
std::unique_ptr<TStreamProbe> RoundTrip(const TStreamProbe& p) {
  return std::unique_ptr<TStreamProbe>(StringToComponentAs<TStreamProbe>(ComponentToString(&p)));
}

// Plain == would fail for NaN, which never equals itself, and would take 0.0 and -0.0 as the same,
// hence the sign test.
bool SameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b)); }

class ComponentRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { RegisterStreamProbes(); }
};

TEST_F(ComponentRoundTrip, EveryKind) {
  struct Case {
    const char* what;
    std::function<void(TStreamProbe&)> set;
    std::function<bool(const TStreamProbe&, const TStreamProbe&)> same;
  };
  // The integer cases use the ends of each range. The value 3 has no identifier in TMode, so the
  // text cannot name it, but it fits the enumeration's two bits and must come back as a number.
  const Case cases[] = {
      {"text", [](TStreamProbe& p) { p.caption = "A 'quoted'\r\ntext \u00e9\u20ac"; },
       [](auto& a, auto& b) { return a.caption == b.caption; }},
      {"bool", [](TStreamProbe& p) { p.active = true; p.visible = false; },
       [](auto& a, auto& b) { return a.active == b.active && a.visible == b.visible; }},
      {"int", [](TStreamProbe& p) { p.count = std::numeric_limits<int>::min(); p.limit = std::numeric_limits<int>::max(); },
       [](auto& a, auto& b) { return a.count == b.count && a.limit == b.limit; }},
      {"int64", [](TStreamProbe& p) { p.big = std::numeric_limits<qint64>::max(); },
       [](auto& a, auto& b) { return a.big == b.big; }},
      {"int64 min", [](TStreamProbe& p) { p.big = std::numeric_limits<qint64>::min(); },
       [](auto& a, auto& b) { return a.big == b.big; }},
      {"float", [](TStreamProbe& p) { p.single = 0.1f; }, [](auto& a, auto& b) { return a.single == b.single; }},
      {"enum", [](TStreamProbe& p) { p.mode = TStreamProbe::mdAuto; }, [](auto& a, auto& b) { return a.mode == b.mode; }},
      {"enum without identifier", [](TStreamProbe& p) { p.mode = TStreamProbe::TMode(3); },
       [](auto& a, auto& b) { return a.mode == b.mode; }},
      {"set", [](TStreamProbe& p) { p.options = TStreamProbe::opWrite | TStreamProbe::opLog; },
       [](auto& a, auto& b) { return a.options == b.options; }},
      {"name", [](TStreamProbe& p) { p.SetName("Some_Name1"); }, [](auto& a, auto& b) { return a.Name() == b.Name(); }},
  };
  for (const Case& c : cases) {
    // A new probe for each case, so that no value set by an earlier one is still there.
    TStreamProbe p;
    c.set(p);
    auto back = RoundTrip(p);
    EXPECT_TRUE(c.same(p, *back)) << c.what << "\n" << ComponentToString(&p).toStdString();
  }
}

TEST_F(ComponentRoundTrip, FloatsUseAPointWhateverTheDecimalSeparator) {
  for (QChar separator : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings settings(separator);
    TStreamProbe p;
    p.ratio = 1.5;
    const QString text = ComponentToString(&p);
    // The comma run is the telling one: a writer that followed the setting would give 1,5 and the
    // reader expects a point. The decimals are padded with zeros.
    EXPECT_TRUE(text.contains("  Ratio = 1.500000000000000000\r\n")) << separator.toLatin1();
    EXPECT_EQ(RoundTrip(p)->ratio, 1.5) << separator.toLatin1();
  }
}

TEST_F(ComponentRoundTrip, FloatsOfSixteenDigitsComeBackExactly) {
  const double values[] = {41192.68600215277, 0.1, -2.25, 1e-20, -4.5e-19, 1.234567890123456e-7, 1e16, 1.5e300,
                           std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double v : values) {
    TStreamProbe p;
    p.ratio = v;
    // SameDouble rather than ==, because the list contains NaN.
    EXPECT_TRUE(SameDouble(RoundTrip(p)->ratio, v)) << v;
  }
}

TEST_F(ComponentRoundTrip, AnyFloatIsReadableAndStableAfterOneRoundTrip) {
  // Values at the edges of what sixteen digits can carry. 0.1 + 0.2 is 0.30000000000000004, which
  // needs seventeen. The largest double, about 1.7976931348623157e308, would round up to
  // 1.797693134862316e308 and be out of range for the reader, so it has to be written without
  // crossing the limit.
  const double values[] = {0.1 + 0.2, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                           9007199254740993.0, 123456.789e-300};
  for (double v : values) {
    TStreamProbe p;
    p.ratio = v;
    auto once = RoundTrip(p);
    // The allowed error is relative. For denorm_min the product underflows to zero, so that value
    // has to come back exactly.
    EXPECT_LE(std::fabs(once->ratio - v), std::fabs(v) * 1e-15) << v;
    // The first trip may shift the last digit, but the second must change nothing, or a file would
    // drift with each load and save.
    EXPECT_EQ(ComponentToString(RoundTrip(*once).get()), ComponentToString(once.get())) << v;
  }
}

TEST_F(ComponentRoundTrip, EveryUtf16CodeUnitAndLongText) {
  QString all;
  // The counter is an int because a 16-bit one would wrap to 0 after 0xFFFF and the loop would
  // never end. The text takes in the zero character, the controls, the quote and the surrogates.
  for (int c = 0; c <= 0xFFFF; ++c) all += QChar(char16_t(c));
  QString mixed;
  // Every 97th step, from 0 on, adds a quote and a line end instead of a letter: 52 of the 5000
  // steps, 5104 characters in all. Quoted runs and character codes thus alternate within a long
  // value.
  for (int i = 0; i < 5000; ++i) mixed += (i % 97 == 0) ? QString("'\r\n") : QString(QChar('a' + i % 26));
  for (const QString& s : {all, mixed, QString(100000, 'x')}) {
    TStreamProbe p;
    p.caption = s;
    EXPECT_EQ(RoundTrip(p)->caption, s);
  }
}

TEST_F(ComponentRoundTrip, NestedObjectsComeBackWithTheirProperties) {
  TStreamProbe p;
  p.SetName("Root");
  // The children belong to the component passed to their constructor, so p frees the whole tree
  // and nothing is deleted here.
  auto* a = new TStreamProbe(&p);
  a->SetName("A");
  a->caption = QString(200, 'q');
  auto* a1 = new TStreamProbe(a);
  // This probe has no name and is written under a header with the class alone.
  a1->ratio = 2.5;
  auto back = RoundTrip(p);
  // Equal texts cover names, nesting, order and every written property at once.
  EXPECT_EQ(ComponentToString(back.get()), ComponentToString(&p));
}

TEST_F(ComponentRoundTrip, ValuesEqualToTheTypesDefaultSurviveWhenCreationValuesDiffer) {
  // A new TStreamFresh has factor 0.001 and start "0", as the last two checks show. If the writer
  // left out 0 and the empty string as mere type defaults, reading would bring back 0.001 and "0"
  // in their place.
  TStreamFresh c;
  c.factor = 0;
  c.start.clear();
  c.mode = TStreamProbe::mdSlow;
  std::unique_ptr<TStreamFresh> back(StringToComponentAs<TStreamFresh>(ComponentToString(&c)));
  EXPECT_EQ(back->factor, 0);
  EXPECT_EQ(back->start, "");
  EXPECT_EQ(back->mode, TStreamProbe::mdSlow);
  // A text written by the default rule alone still reads, with the creation values.
  std::unique_ptr<TStreamFresh> old(StringToComponentAs<TStreamFresh>("object TStreamFresh\r\nend\r\n"));
  EXPECT_EQ(old->factor, 0.001);
  EXPECT_EQ(old->start, "0");
}

class ComponentFiles : public ComponentRoundTrip {
 protected:
  TempFolder dir;
};

TEST_F(ComponentFiles, SavedFileIsAsciiWithCrLfAndLoadsBack) {
  TStreamProbe p;
  p.SetName("F");
  p.caption = "\u00e9";
  const QString file = dir.file("m.mea");
  SaveComponentToTextFile(&p, file);
  // The exact bytes show that there is no byte order mark and that the letter U+00E9 is written as
  // its code, 14 * 16 + 9 = 233, which keeps the file ASCII.
  EXPECT_EQ(dir.read("m.mea"), QByteArray("object F: TStreamProbe\r\n  Caption = #233\r\n  Active = False\r\n  Count = 0\r\nend\r\n"));
  std::unique_ptr<TComponent> back(LoadComponentFromTextFile(file, &TStreamProbe::staticMetaObject));
  // The cast holds because the load was given TStreamProbe as the expected class and throws for an
  // unrelated one.
  EXPECT_EQ(static_cast<TStreamProbe*>(back.get())->caption, "\u00e9");
  EXPECT_EQ(back->Name(), "F");
}

TEST_F(ComponentFiles, LoadingDetectsByteOrderMarksElseWindows1252) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const QString text = QString::fromUtf8("object TStreamProbe\n  Caption = '\u00e9\u20ac'\nend\n");
  QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
  // Each 16-bit unit is split by hand, so the bytes do not depend on the machine's byte order:
  // U+20AC becomes AC 20 in the first text and 20 AC in the second.
  for (QChar c : text) {
    le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  }
  // The first text has no mark, and its bytes E9 and 80 are the two letters in Windows-1252. The
  // other three say what they are by their first bytes.
  const Case cases[] = {
      {"windows-1252", QByteArray("object TStreamProbe\n  Caption = '\xE9\x80'\nend\n")},
      {"utf-8", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
      {"utf-16 le", le},
      {"utf-16 be", be},
  };
  for (const Case& c : cases) {
    dir.write("in.mea", c.bytes);
    std::unique_ptr<TComponent> back(LoadComponentFromTextFile(dir.file("in.mea")));
    EXPECT_EQ(static_cast<TStreamProbe*>(back.get())->caption, QString::fromUtf8("\u00e9\u20ac")) << c.what;
  }
}

TEST_F(ComponentFiles, LoadErrors) {
  EXPECT_THROW(LoadComponentFromTextFile(dir.file("missing.mea")), EFileError);
  dir.write("other.mea", "object TStreamOther\r\nend\r\n");
  // The file is well formed and is refused only for its class. A file that cannot be opened gives
  // EFileError and bad contents give EReadError, so callers can tell them apart.
  EXPECT_THROW(LoadComponentFromTextFile(dir.file("other.mea"), &TStreamProbe::staticMetaObject), EReadError);
  dir.write("bad.mea", "object TStreamProbe\r\n  Count = 'x'\r\nend\r\n");
  EXPECT_THROW(LoadComponentFromTextFile(dir.file("bad.mea")), EReadError);
}

TEST_F(ComponentFiles, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  const QString file = dir.file("keep.mea");
  dir.write("keep.mea", "old");
  // A component that cannot be streamed: nothing is written.
  TStreamProbe root;
  TComponent* parent = &root;
  // Each probe is owned by the one before it, which makes a chain 100 levels deep below root, too
  // deep for the writer.
  for (int i = 0; i < 100; ++i) parent = new TStreamProbe(parent);
  EXPECT_THROW(SaveComponentToTextFile(&root, file), EComponentError);
  EXPECT_EQ(dir.read("keep.mea"), QByteArray("old"));
  // A folder that does not exist.
  TStreamProbe p;
  try {
    SaveComponentToTextFile(&p, dir.file("no/such/folder/x.mea"));
    ADD_FAILURE();
  } catch (const EFileError& e) {
    // The message has to contain the path, so that a user can see which save failed.
    EXPECT_TRUE(QString(e.what()).contains("no/such/folder/x.mea")) << e.what();
  }
  // The target is a folder with content: the rename fails and no temporary file stays behind.
  QDir(dir.path()).mkpath("busy/inner");
  EXPECT_THROW(SaveComponentToTextFile(&p, dir.file("busy")), EFileError);
  EXPECT_TRUE(QFileInfo(dir.file("busy/inner")).isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"keep.mea"}));
}

}  // namespace
}  // namespace tyrne::test
