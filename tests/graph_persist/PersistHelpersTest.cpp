/*
 * Checks the helpers that store graph settings as a binary stream, XML or ini text, and those that
 * name components by dotted paths. The lower layers come first: counted strings, line break
 * escaping, component paths, and the text forms of booleans and numbers. The field table tests
 * then build on them, sending one probe object through the three forms and reading it back. Path
 * tests share a small component tree built afresh for each test, while the others make their own
 * documents and buffers. Expected texts and bytes are spelled out literally, so a change of the
 * stored format fails here even if writing and reading still agree.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <cmath>
#include <memory>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFields.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/foundations/KvStream.h"
#include "platform/Component.h"

namespace tyrne::test {
namespace {

// The count is four bytes, lowest first, and counts UTF-8 bytes rather than characters: the single
// character U+00C4 is stored as c3 84, so its count is 2.
TEST(StreamStrings, CountAndUtf8Bytes) {
  struct TCase {
    QString text;
    QByteArray hex;
  };
  const TCase cases[] = {
      {QString(QChar(0x00C4)), "02 00 00 00 c3 84"},
      {"", "00 00 00 00"},
      {"ab", "02 00 00 00 61 62"},
  };
  for (const TCase& c : cases) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::ReadWrite);
    WriteStreamString(b, c.text);
    EXPECT_EQ(bytes.toHex(' '), c.hex);
    // Writing left the position behind the text; reading has to start at the count.
    b.seek(0);
    EXPECT_EQ(ReadStreamString(b), c.text);
  }
}

TEST(StreamStrings, BadCountsAreRefusedOrEmpty) {
  struct TCase {
    QByteArray bytes;
    bool fails;
  };
  // The count is read as signed, so ffffffff is -1 and gives an empty text. 05000000 announces
  // five bytes where three follow, and ffffff7f is the largest positive count, which must fail
  // rather than return a short text.
  const TCase cases[] = {
      {QByteArray::fromHex("ffffffff"), false},    // negative: empty
      {QByteArray::fromHex("00000000"), false},    // empty
      {QByteArray::fromHex("05000000616263"), true},   // longer than what remains
      {QByteArray::fromHex("ffffff7f"), true},     // 2 GB announced, nothing there
      {QByteArray::fromHex("0100"), true},         // the count itself is cut
  };
  for (const TCase& c : cases) {
    // QBuffer wants a QByteArray it may modify, and the case is const.
    QByteArray copy = c.bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    if (c.fails) {
      EXPECT_THROW(ReadStreamString(b), EStreamError) << c.bytes.toHex().constData();
    } else {
      EXPECT_EQ(ReadStreamString(b), "");
    }
  }
}

TEST(LineBreaks, EscapingIsReversible) {
  const QString texts[] = {
      "one\r\ntwo", "@\\r literally", "a@b", "@@", "trailing@", "\n\n", "@\\n", "plain", "@\r", "@\n",
      "@@\\r", "@\\x", "\\r",
  };
  for (const QString& t : texts) {
    const QString escaped = EscapeLineBreaks(t);
    EXPECT_FALSE(escaped.contains('\r') || escaped.contains('\n')) << t.toStdString();
    EXPECT_EQ(UnescapeLineBreaks(escaped), t) << t.toStdString();
  }
  // Every text of these characters up to six long.
  const QString alphabet = QStringLiteral("@\\rn\r\nx");
  // Seven characters give 7^length texts, up to 117649 at length six. The base-7 digits of k pick
  // the characters, lowest digit first: for length 2, k = 8 has the digits 1 and 1 and gives two
  // backslashes.
  for (int length = 1, count = int(alphabet.size()); length <= 6; ++length, count *= int(alphabet.size())) {
    for (int k = 0; k < count; ++k) {
      QString t;
      for (int i = 0, rest = k; i < length; ++i, rest /= int(alphabet.size())) t += alphabet[rest % alphabet.size()];
      const QString escaped = EscapeLineBreaks(t);
      ASSERT_FALSE(escaped.contains('\r') || escaped.contains('\n')) << t.toStdString();
      ASSERT_EQ(UnescapeLineBreaks(escaped), t) << t.toStdString();
    }
  }
  EXPECT_EQ(EscapeLineBreaks("one\r\ntwo"), "one@\\r@\\ntwo");
  // A "@" that cannot be taken for an escape is written as it stands.
  EXPECT_EQ(EscapeLineBreaks("mail@host"), "mail@host");
  EXPECT_EQ(EscapeLineBreaks("T @ 500 C@"), "T @ 500 C@");
  // The first "@" is doubled because another follows; the last one ends the text and stays single.
  EXPECT_EQ(EscapeLineBreaks("@@"), "@@@");
  EXPECT_EQ(EscapeLineBreaks("@\\r"), "@@\\r");
  // The "@" before a carriage return must be doubled, as the escaped return itself begins with
  // "@". Left single, the result would be the same as for a literal "@\r" in the line above, and
  // the two texts could not be told apart.
  EXPECT_EQ(EscapeLineBreaks("@\r"), "@@@\\r");
  // Texts written before line feeds and "@" were escaped read as they did.
  EXPECT_EQ(UnescapeLineBreaks("one@\\rtwo"), "one\rtwo");
  EXPECT_EQ(UnescapeLineBreaks("mail@host"), "mail@host");
}

// An ini value ends with its line, so an unescaped break would cut the caption. The second
// document is parsed from the text of the first, so the value really passes through the file form.
TEST(LineBreaks, EscapedTextSurvivesTheIniDocument) {
  TIniDocument ini;
  const QString text = "Line 1\r\nLine 2 @ home\n";
  ini.WriteString("S", "Caption", EscapeLineBreaks(text));
  TIniDocument back;
  back.FromText(ini.ToText());
  EXPECT_EQ(UnescapeLineBreaks(back.ReadString("S", "Caption")), text);
}

class ComponentPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TComponent>();
    form_->SetName("F1");
    // Lookups start at the registered top-level components; without this no path beginning with
    // "F1" resolves.
    RegisterTopLevelComponent(form_.get());
    graph_ = new TComponent(form_.get());
    graph_->SetName("G1");
    series_ = new TComponent(graph_);
    series_->SetName("S1");
  }
  std::unique_ptr<TComponent> form_;
  TComponent* graph_ = nullptr;
  TComponent* series_ = nullptr;
};

TEST_F(ComponentPaths, FullNamesAndLookups) {
  EXPECT_EQ(ComponentFullName(series_), "F1.G1.S1");
  EXPECT_EQ(FindComponentByFullName("F1.G1.S1"), series_);
  EXPECT_EQ(FindComponentByFullName("F1.g1.s1"), series_);  // owned parts compare without case
  EXPECT_EQ(FindComponentByFullName("f1.G1.S1"), nullptr);  // top-level names compare exactly
  EXPECT_EQ(FindComponentByFullName("F1.G1.S2"), nullptr);
  EXPECT_EQ(FindComponentByFullName(""), nullptr);
  EXPECT_EQ(FindComponentByFullName("F1"), form_.get());
  EXPECT_EQ(ComponentFullName(nullptr), "");
  auto* unnamed = new TComponent(form_.get());
  auto* child = new TComponent(unnamed);
  child->SetName("C");
  // One unnamed owner in the chain leaves the whole path empty, not a path with a gap.
  EXPECT_EQ(ComponentFullName(child), "");
  // The graph and series pointers of the fixture must not be used after this.
  form_.reset();  // a freed top-level object is no longer found
  EXPECT_EQ(FindComponentByFullName("F1"), nullptr);
}

TEST_F(ComponentPaths, PathParts) {
  EXPECT_EQ(OwnerPathOf("A.B.C"), "A.B");
  EXPECT_EQ(NameOfPath("A.B.C"), "C");
  EXPECT_EQ(OwnerPathOf("A"), "");
  EXPECT_EQ(NameOfPath("A"), "A");
  // Only the owner has to exist: there is no S9, yet G1 is found.
  EXPECT_EQ(OwnerOfPath("F1.G1.S9"), graph_);
  EXPECT_EQ(OwnerOfPath("F1"), nullptr);
}

// The lowest free number is taken, compared without case: Series2 alone leaves 1 free, and
// "series1" then blocks it, so 3 is next.
TEST_F(ComponentPaths, UniqueNames) {
  EXPECT_EQ(UniqueComponentName(graph_, "Series"), "Series1");
  (new TComponent(graph_))->SetName("Series2");
  EXPECT_EQ(UniqueComponentName(graph_, "Series"), "Series1");
  (new TComponent(graph_))->SetName("series1");
  EXPECT_EQ(UniqueComponentName(graph_, "Series"), "Series3");
  EXPECT_EQ(UniqueComponentName(nullptr, "Axis"), "Axis1");
}

TEST(XmlHelpers, HasChildNodeIsCaseSensitive) {
  QDomDocument doc;
  ASSERT_TRUE(bool(doc.setContent(QString("<Series><line/><Area/>text</Series>"))));
  const QDomElement e = doc.documentElement();
  EXPECT_FALSE(HasChildNode(e, "Line"));
  EXPECT_TRUE(HasChildNode(e, "line"));
  EXPECT_TRUE(HasChildNode(e, "Area"));
}

TEST(ValueCodecs, BooleansPerForm) {
  struct TCase {
    const char* text;
    bool defaultValue;
    bool ini;
    bool xml;
  };
  // Ini takes a number, with nonzero as true, and falls back to the default for words: "false"
  // with default true stays true. XML understands the words as well as 0 and 1. Text that neither
  // knows, such as "yes", gives the default.
  const TCase cases[] = {
      {"1", false, true, true},   {"0", true, false, false},  {"-7", false, true, false},
      {"True", false, false, true}, {"false", true, true, false}, {"yes", true, true, true},
      {"", false, false, false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(IniTextBool(c.text, c.defaultValue), c.ini) << c.text;
    EXPECT_EQ(XmlTextBool(c.text, c.defaultValue), c.xml) << c.text;
  }
  EXPECT_EQ(IniBoolText(true), "1");
  EXPECT_EQ(XmlBoolText(false), "False");
}

// With a comma as decimal separator, writing still uses the point, while reading accepts both.
TEST(ValueCodecs, FloatsKeepThePointUnderAnyLocale) {
  TScopedFormatSettings fs(',');
  EXPECT_EQ(FloatToInvariantStr(1.5), "1.5");
  EXPECT_EQ(FloatToInvariantStr(std::nan("")), "NAN");
  EXPECT_EQ(FloatToInvariantStr(-INFINITY), "-INF");
  EXPECT_EQ(InvariantStrToFloat("1.5"), 1.5);
  EXPECT_EQ(InvariantStrToFloat("1,5"), 1.5);
  EXPECT_EQ(InvariantStrToFloat("INF"), INFINITY);
  EXPECT_THROW(InvariantStrToFloat("1.5x"), EConvertError);
  EXPECT_EQ(InvariantTextInt(" 42 "), 42);
  // 2^32 does not fit 32 bits and must raise instead of wrapping to 0.
  EXPECT_THROW(InvariantTextInt("4294967296"), EConvertError);
}

// A class whose scalar settings go through one field table in every form.
class TFieldProbe : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Visible MEMBER visible)
  Q_PROPERTY(int Width MEMBER width)
  Q_PROPERTY(double Offset MEMBER offset)
  Q_PROPERTY(QString Caption MEMBER caption)
  Q_PROPERTY(quint32 Color MEMBER color)
 public:
  quint32 color = 0xFFFF0000;
  bool visible = true;
  int width = 3;
  double offset = 0.25;
  QString caption = "A\r\nB";
};

// The table holds names and kinds but no pointers, so the names must match the properties of the
// probe. Its order is also the order of the values in the stream, which carries no names.
constexpr TKvField kProbeFields[] = {
    {"Visible", "Visible", TKvFieldKind::Bool},
    {"Width", "Width", TKvFieldKind::Int32},
    {"Offset", "Offset", TKvFieldKind::Double},
    {"Caption", "Caption", TKvFieldKind::String},
    {"Color", "Color", TKvFieldKind::Color},
};

void ExpectSameProbe(const TFieldProbe& a, const TFieldProbe& b) {
  EXPECT_EQ(a.visible, b.visible);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.offset, b.offset);
  EXPECT_EQ(a.caption, b.caption);
  EXPECT_EQ(a.color, b.color);
}

TEST(FieldTables, OneTableServesEveryForm) {
  TFieldProbe source;
  source.visible = false;
  source.width = -12;
  source.offset = -1.0 / 3;
  source.color = 0x80123456;
  TScopedFormatSettings fs(',');

  TIniDocument ini;
  WriteFields(source, kProbeFields, ini, "S", "Line.");
  EXPECT_EQ(ini.ReadSectionValues("S"),
            QStringList({"Line.Visible=0", "Line.Width=-12", "Line.Offset=-0.333333333333333", "Line.Caption=A@\\r@\\nB", "Line.Color=$80123456"}));
  TFieldProbe fromIni;
  // The source keeps the default caption, so without clearing it a caption that was never read
  // would go unnoticed.
  fromIni.caption.clear();
  ApplyFields(fromIni, kProbeFields, ReadFields(fromIni, kProbeFields, ini, "S", "Line."));
  EXPECT_EQ(fromIni.width, -12);
  EXPECT_EQ(fromIni.caption, source.caption);

  QDomDocument doc;
  QDomElement e = doc.createElement("Line");
  WriteFields(source, kProbeFields, e);
  EXPECT_EQ(e.attribute("Visible"), "False");
  EXPECT_EQ(e.attribute("Color"), "$80123456");
  TFieldProbe fromXml;
  ApplyFields(fromXml, kProbeFields, ReadFields(fromXml, kProbeFields, e));
  // Compared with the ini copy, not the source: both texts round the offset of -1/3 alike, so
  // neither gives back the exact double.
  ExpectSameProbe(fromXml, fromIni);

  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::ReadWrite);
  TKvStreamWriter w(b);
  WriteFields(source, kProbeFields, w);
  // Bool 1, int 4, double 8, caption count 4 and its text 4, colour 4: 25 bytes. The caption's
  // line break is stored raw here; escaped as in the ini form it would take 8 bytes.
  EXPECT_EQ(bytes.size(), 1 + 4 + 8 + 4 + 4 + 4);
  b.seek(0);
  TKvStreamReader r(b);
  TFieldProbe fromStream;
  ApplyFields(fromStream, kProbeFields, ReadFields(kProbeFields, r));
  // The stream holds the double in binary, so even -1/3 comes back exactly.
  ExpectSameProbe(fromStream, source);
}

// The text readers are given the probe to supply values for absent keys. A number that cannot be
// parsed raises while reading, before anything is applied to the probe.
TEST(FieldTables, MissingKeysKeepCurrentValuesAndBadNumbersRaise) {
  TIniDocument ini;
  ini.FromText("[S]\nWidth=7\nVisible=maybe\n");
  TFieldProbe probe;
  ApplyFields(probe, kProbeFields, ReadFields(probe, kProbeFields, ini, "S"));
  EXPECT_EQ(probe.width, 7);
  EXPECT_TRUE(probe.visible);  // other text gives the current value
  EXPECT_EQ(probe.offset, 0.25);
  ini.FromText("[S]\nOffset=zero\n");
  EXPECT_THROW(ReadFields(probe, kProbeFields, ini, "S"), EConvertError);
}

TEST(TempFolder, EndsWithASeparator) {
  const QString dir = GetTempDirectory();
  EXPECT_FALSE(dir.isEmpty());
  EXPECT_TRUE(dir.endsWith('/'));
}

}  // namespace
}  // namespace tyrne::test

#include "PersistHelpersTest.moc"
