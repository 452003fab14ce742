/*
 * Checks that gradient, line and area settings survive being written and read back in three forms:
 * binary streams, XML elements and INI keys. Golden tests pin the exact output of default
 * settings, while the round-trip helpers fill a source through the Change overloads, write it,
 * read it into a fresh target and compare published values as text. Stream records carry a line's
 * gradient; XML and INI leave it out on writing but accept it on reading, so ExpectSameSettings
 * treats lines differently. The remaining tests feed partial or malformed input and check what is
 * kept and that a refused read applies nothing.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QMetaProperty>
#include <functional>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIOStyles.h"
#include "graph/foundations/KvLineSettings.h"
#include "tests/common/CanonicalXml.h"
#include "tests/graph_styles/StyleProbe.h"

namespace tyrne::test {
namespace {

// The record of a default gradient, 31 bytes in the spacing Hex produces. The line and area
// expectations embed it whole, so a change of the gradient format shows up in those records too.
const char kGradientHex[] = "00 00 d3 d3 d3 ff b0 b0 b0 ff 80 80 80 ff 00 00 00 00 00 00 00 3f 00 00 00 3f 00 00 00 3f 00";

// Taking the writer as a function pointer lets T be deduced from it, so one helper serves each
// settings type.
template <class T>
QByteArray Bytes(void (*write)(QIODevice&, const T&), const T& settings) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  write(b, settings);
  return bytes;
}

// The bytes come by value because QBuffer needs a modifiable array to point at; callers can
// therefore pass a temporary such as bytes.left(n).
template <class T>
void ReadBytes(void (*read)(QIODevice&, T&), QByteArray bytes, T& settings) {
  QBuffer b(&bytes);
  b.open(QIODevice::ReadOnly);
  read(b, settings);
}

// toHex gives lower-case digits, so expected strings must be lower case with single spaces.
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

// Values that differ from every default, gradient included.
void Change(TKvGradientSettings& g) {
  g.SetVisible(true);
  g.SetStyle(TKvGradientStyle::Elliptical);
  // The first colour has four different bytes, so a swapped byte order cannot go unnoticed, and
  // the three top bytes 80, FF and 01 would reveal a dropped one.
  g.SetFirstColor(0x80102030);
  g.SetMiddleColor(0xFF00FF00);
  g.SetLastColor(0x01020304);
  g.SetLinearAngle(12.25f);
  // 0.3, 0.1 and 0.7 have no exact binary form, so the text formats must write enough digits to
  // get the very same float back.
  g.SetLinearCenter(0.3f);
  g.SetRadialCenterX(0.1f);
  g.SetRadialCenterY(0.7f);
}

void Change(TKvSimpleLineSettings& l) {
  l.SetColor(0xFF123456);
  l.SetWidth(2.5f);
  l.SetDashStyle(TKvDashStyle::DashDotDot);
  // For XML and INI this change serves the opposite check: the source's gradient differs from the
  // default, so a target that still has the default proves that it was not written.
  Change(*l.Gradient());
}

void Change(TKvLineSettings& l) {
  // The cast picks the overload for the base class; without it this function would call itself
  // without end.
  Change(static_cast<TKvSimpleLineSettings&>(l));
  // Lines are visible by default, unlike areas and gradients, so here false is the value that
  // differs.
  l.SetVisible(false);
}

void Change(TKvAreaSettings& a) {
  a.SetVisible(true);
  a.SetForeColor(0xFF0000FF);
  a.SetBackColor(0xFFFFFF00);
  a.SetAreaStyle(TKvAreaStyle::DiagonalCross);
  Change(*a.Gradient());
}

// Every published value of the settings and of their gradient.
template <class T>
QStringList FullState(const T& s) {
  QStringList v = PublishedState(s);
  // Gradient settings have no Gradient() of their own, so this call has to be discarded at compile
  // time for them, not merely skipped at run time.
  if constexpr (!std::is_same_v<T, TKvGradientSettings>) v += PublishedState(*s.Gradient());
  return v;
}

// After a round trip of the XML or INI form: the same settings; a line's gradient, which these forms
// leave out, stays the target's own.
template <class T>
void ExpectSameSettings(const T& target, const T& source) {
  // The test is also true for TKvSimpleLineSettings itself, so both line types take this branch.
  if constexpr (std::is_base_of_v<TKvSimpleLineSettings, T>) {
    EXPECT_EQ(PublishedState(target), PublishedState(source));
    // Holds only for a target that was default-constructed before the read. The temporary T lives
    // until the end of the statement, long enough for its gradient to be turned into text.
    EXPECT_EQ(PublishedState(*target.Gradient()), PublishedState(*T().Gradient()));
  } else {
    EXPECT_EQ(FullState(target), FullState(source));
  }
}

TEST(StyleStreams, GoldenRecordsOfTheDefaults) {
  EXPECT_EQ(Hex(Bytes(WriteGradientSettingsToStream, TKvGradientSettings())), kGradientHex);
  // Ten bytes stand before the embedded gradient record and one after it. The full line record
  // below puts one more byte in front of the same content.
  EXPECT_EQ(Hex(Bytes(WriteSimpleLineSettingsToStream, TKvSimpleLineSettings())),
            QString("00 00 ff ff 00 00 80 3f 00 01 ") + kGradientHex + " 00");
  EXPECT_EQ(Hex(Bytes(WriteLineSettingsToStream, TKvLineSettings())),
            QString("01 00 00 ff ff 00 00 80 3f 00 01 ") + kGradientHex + " 00");
  EXPECT_EQ(Hex(Bytes(WriteAreaSettingsToStream, TKvAreaSettings())),
            QString("00 d3 d3 d3 ff a9 a9 a9 ff 35 01 ") + kGradientHex + " 00");
  // The sizes follow from the pieces: 31 for the gradient alone, 10 + 31 + 1 = 42 for a simple
  // line and 11 + 31 + 1 = 43 for an area.
  EXPECT_EQ(Bytes(WriteGradientSettingsToStream, TKvGradientSettings()).size(), 31);
  EXPECT_EQ(Bytes(WriteSimpleLineSettingsToStream, TKvSimpleLineSettings()).size(), 42);
  EXPECT_EQ(Bytes(WriteAreaSettingsToStream, TKvAreaSettings()).size(), 43);
}

// Checks one writer and reader pair, first with the whole record and then with every shorter
// prefix of it.
template <class T>
void ExpectStreamRoundTrip(void (*write)(QIODevice&, const T&), void (*read)(QIODevice&, T&)) {
  T source;
  Change(source);
  const QByteArray bytes = Bytes(write, source);
  T target;
  ReadBytes(read, bytes, target);
  // FullState is right for lines as well here, since the stream record contains their gradient.
  EXPECT_EQ(FullState(target), FullState(source));
  // Cut anywhere, the record raises and nothing is applied.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    // A new object for each length keeps values applied by one cut from hiding in the state before
    // the next. Length 0 is the empty stream, and the last length lacks just the final byte.
    T cut;
    const QStringList before = FullState(cut);
    EXPECT_THROW(ReadBytes(read, bytes.left(n), cut), EStreamError) << n;
    EXPECT_EQ(FullState(cut), before) << n;
  }
}

TEST(StyleStreams, RoundTripAndTruncation) {
  ExpectStreamRoundTrip(WriteGradientSettingsToStream, ReadGradientSettingsFromStream);
  ExpectStreamRoundTrip(WriteSimpleLineSettingsToStream, ReadSimpleLineSettingsFromStream);
  ExpectStreamRoundTrip(WriteLineSettingsToStream, ReadLineSettingsFromStream);
  ExpectStreamRoundTrip(WriteAreaSettingsToStream, ReadAreaSettingsFromStream);
}

TEST(StyleStreams, RecordsWithoutGradientGroupKeepTheGradient) {
  // The short line record (end byte after the dash style) and a simple line without group.
  TKvLineSettings line;
  // The gradient is moved off its defaults first; otherwise a reader that reset it would look the
  // same as one that kept it.
  Change(*line.Gradient());
  const QStringList gradient = PublishedState(*line.Gradient());
  // The colour is stored low byte first, so 78 56 34 12 reads as 0x12345678. The visibility byte
  // stands before it; width, dash style and end byte follow.
  ReadBytes(ReadLineSettingsFromStream, QByteArray::fromHex("00 78 56 34 12 00 00 20 40 01 00"), line);
  EXPECT_FALSE(line.Visible());
  EXPECT_EQ(line.Color(), 0x12345678u);
  EXPECT_EQ(line.Width(), 2.5f);
  EXPECT_EQ(line.DashStyle(), TKvDashStyle::Dash);
  EXPECT_EQ(PublishedState(*line.Gradient()), gradient);

  TKvSimpleLineSettings simple;
  // The same layout without the visibility byte in front, since a simple line has no such setting.
  ReadBytes(ReadSimpleLineSettingsFromStream, QByteArray::fromHex("78 56 34 12 00 00 20 40 02 00"), simple);
  EXPECT_EQ(simple.DashStyle(), TKvDashStyle::Dot);
  EXPECT_FALSE(simple.Gradient()->Visible());
}

// The reader goes through the setters, so a read can be undone like an edit. Values equal to the
// target's own leave no entry, which is why a full record gives two steps here.
TEST(StyleStreams, ReadingRecordsEveryChangeOnTheStack) {
  TKvLineSettings source;
  source.SetColor(1);
  source.Gradient()->SetVisible(true);
  TStyleProbe<TKvLineSettings> p;
  ReadBytes(ReadLineSettingsFromStream, Bytes(WriteLineSettingsToStream, source), *p.settings);
  // The list starts with the newest step, so the colour was applied before the gradient. The count
  // of 2 shows that a change in the gradient also reaches the line's callback.
  EXPECT_EQ(p.undo.UndoList(), QStringList({"Gradient visible", "Line color"}));
  EXPECT_EQ(p.changes, 2);
}

// The XML functions take the parent of the settings element, so each test needs an element to put
// it under.
QDomElement Root(QDomDocument& doc) {
  QDomElement root = doc.createElement("Owner");
  doc.appendChild(root);
  return root;
}

TEST(StyleXml, GoldenElements) {
  // The expected text lists attributes alphabetically and closes empty elements with a separate
  // tag, because it is compared with CanonicalXml's output. A colour with a name is written by
  // name, another as $ and eight hex digits.
  const QString gradientAttrs =
      "FirstColor=\"LightGray\" LastColor=\"Gray\" LinearAngle=\"0\" LinearCenter=\"0.5\" "
      "MiddleColor=\"$FFB0B0B0\" RadialCenterX=\"0.5\" RadialCenterY=\"0.5\" Style=\"0\" Visible=\"False\"";
  struct TCase {
    std::function<void(QDomNode&)> write;
    QString xml;
  };
  // Writers called without a name use a fixed one, Line or Area.
  const TCase cases[] = {
      {[](QDomNode& n) { WriteGradientSettingsToXml(n, TKvGradientSettings(), "Back"); },
       "<Back " + gradientAttrs + "></Back>"},
      {[](QDomNode& n) { WriteSimpleLineSettingsToXml(n, TKvSimpleLineSettings()); },
       "<Line Color=\"Red\" DashStyle=\"0\" Width=\"1\"></Line>"},  // lines have no gradient child
      {[](QDomNode& n) { WriteLineSettingsToXml(n, TKvLineSettings(), "Grid"); },
       "<Grid Color=\"Red\" DashStyle=\"0\" Visible=\"True\" Width=\"1\"></Grid>"},
      {[](QDomNode& n) { WriteAreaSettingsToXml(n, TKvAreaSettings()); },
       "<Area AreaStyle=\"53\" BackColor=\"DarkGray\" ForeColor=\"LightGray\" Visible=\"False\"><Gradient " +
           gradientAttrs + "></Gradient></Area>"},
  };
  for (const TCase& c : cases) {
    // A new document per case makes firstChild the element just written.
    QDomDocument doc;
    QDomElement root = Root(doc);
    c.write(root);
    EXPECT_EQ(CanonicalXml(root.firstChild()), c.xml);
  }
}

template <class T>
void ExpectXmlRoundTrip(const std::function<void(QDomNode&, const T&)>& write,
                        const std::function<void(const QDomNode&, T&)>& read) {
  // Stored text must not depend on the decimal separator in force, so the whole trip runs once
  // with a point and once with a comma.
  for (QChar sep : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings fs(sep);
    T source;
    Change(source);
    QDomDocument doc;
    QDomElement root = Root(doc);
    write(root, source);
    // None of the changed values has a comma in its text, so one found here could only be a
    // decimal separator, as in 12,25 for 12.25.
    EXPECT_FALSE(doc.toString().contains(',')) << doc.toString().toStdString();
    T target;
    read(root, target);
    ExpectSameSettings(target, source);
  }
}

TEST(StyleXml, RoundTripUnderBothSeparators) {
  // Lambdas supply the element name where a function takes one. T has to be given explicitly
  // because it cannot be deduced from a lambda through std::function.
  ExpectXmlRoundTrip<TKvGradientSettings>([](QDomNode& n, const auto& s) { WriteGradientSettingsToXml(n, s, "G"); },
                                          [](const QDomNode& n, auto& s) { ReadGradientSettingsFromXml(n, s, "G"); });
  ExpectXmlRoundTrip<TKvSimpleLineSettings>(WriteSimpleLineSettingsToXml, ReadSimpleLineSettingsFromXml);
  ExpectXmlRoundTrip<TKvLineSettings>([](QDomNode& n, const auto& s) { WriteLineSettingsToXml(n, s, "L"); },
                                      [](const QDomNode& n, auto& s) { ReadLineSettingsFromXml(n, s, "L"); });
  ExpectXmlRoundTrip<TKvAreaSettings>(WriteAreaSettingsToXml, ReadAreaSettingsFromXml);
}

TEST(StyleXml, MissingPartsAndBadNumbers) {
  QDomDocument doc;
  // Grid lacks its colour and dash style, while Area has both an unknown colour name and an angle
  // that is no number.
  doc.setContent(QString("<Owner><Grid Visible=\"False\" Width=\"4\"/>"
                         "<Area ForeColor=\"no colour\"><Gradient LinearAngle=\"wide\"/></Area></Owner>"));
  const QDomElement root = doc.documentElement();
  // A line element of an older file: no gradient child, no colour; both stay as they are.
  TKvLineSettings line;
  Change(*line.Gradient());
  const QStringList gradient = PublishedState(*line.Gradient());
  ReadLineSettingsFromXml(root, line, "Grid");
  EXPECT_FALSE(line.Visible());
  EXPECT_EQ(line.Width(), 4);
  EXPECT_EQ(line.Color(), 0xFFFF0000u);
  EXPECT_EQ(PublishedState(*line.Gradient()), gradient);

  // A float that is no number raises before anything is applied.
  TKvAreaSettings area;
  // The gradient is read as part of the area, so its bad angle stops the area's own values too;
  // the fore colour still has its default below.
  EXPECT_THROW(ReadAreaSettingsFromXml(root, area), EConvertError);
  EXPECT_EQ(area.ForeColor(), 0xFFD3D3D3u);

  EXPECT_THROW(ReadSimpleLineSettingsFromXml(root, line), EStreamError);  // no "Line" element
}

// An element written before lines lost their gradient child still gives the line its gradient.
TEST(StyleXml, LinesReadAGradientChildWhenPresent) {
  QDomDocument doc;
  doc.setContent(QString("<Owner><Grid Visible=\"False\"><Gradient Visible=\"True\" LinearAngle=\"30\"/></Grid>"
                         "<Line Width=\"2\"><Gradient Style=\"1\"/></Line></Owner>"));
  TKvLineSettings grid;
  ReadLineSettingsFromXml(doc.documentElement(), grid, "Grid");
  EXPECT_FALSE(grid.Visible());
  EXPECT_TRUE(grid.Gradient()->Visible());
  EXPECT_EQ(grid.Gradient()->LinearAngle(), 30);
  TKvSimpleLineSettings line;
  ReadSimpleLineSettingsFromXml(doc.documentElement(), line);
  EXPECT_EQ(line.Width(), 2);
  // Styles are stored by ordinal: 1 is Radial here, and 2 gives Elliptical in the INI counterpart.
  EXPECT_EQ(line.Gradient()->Style(), TKvGradientStyle::Radial);
}

TEST(StyleIni, GoldenKeys) {
  TIniDocument ini;
  TKvAreaSettings area;
  area.Gradient()->SetLinearAngle(45);
  area.Gradient()->SetLinearCenter(0.3f);  // the float's shortest text, not its double digits
  // The name becomes the key prefix, which lets three settings objects share one section without
  // their keys colliding.
  WriteAreaSettingsToIni(ini, "Series1", "Area", area);
  TKvLineSettings line;
  WriteLineSettingsToIni(ini, "Series1", "Line", line);
  WriteSimpleLineSettingsToIni(ini, "Series1", "Frame", TKvSimpleLineSettings());
  const QStringList gradient = {"Visible=0", "Style=0", "FirstColor=LightGray", "MiddleColor=$FFB0B0B0",
                                "LastColor=Gray", "LinearAngle=0", "LinearCenter=0.5", "RadialCenterX=0.5",
                                "RadialCenterY=0.5"};
  // Booleans are 1 and 0 here, not True and False as in XML, and the key is Style where the XML
  // attribute is AreaStyle. The value 53 is the byte 35 hex of the stream record.
  QStringList expected = {"Area.Visible=0", "Area.ForeColor=LightGray", "Area.BackColor=DarkGray", "Area.Style=53"};
  // The list above holds the defaults; the two replacements put in the angle and centre set on
  // this area, and the other keys pass through unaltered.
  for (const QString& g : gradient)
    expected << "Area.Gradient." + QString(g).replace("LinearAngle=0", "LinearAngle=45").replace("LinearCenter=0.5", "LinearCenter=0.3");
  // Lines have no gradient keys.
  expected << "Line.Visible=1" << "Line.Color=Red" << "Line.Width=1" << "Line.DashStyle=0";
  expected << "Frame.Color=Red" << "Frame.Width=1" << "Frame.DashStyle=0";
  // Comparing lists checks the order of the keys as well as their text.
  EXPECT_EQ(ini.ReadSectionValues("Series1"), expected);
}

// Section S and prefix P are arbitrary; the reader must be given the same pair as the writer to
// find the keys.
template <class T>
void ExpectIniRoundTrip(void (*write)(TIniDocument&, const QString&, const QString&, const T&),
                        void (*read)(const TIniDocument&, const QString&, const QString&, T&)) {
  for (QChar sep : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings fs(sep);
    T source;
    Change(source);
    TIniDocument ini;
    write(ini, "S", "P", source);
    EXPECT_FALSE(ini.ToText().contains(',')) << ini.ToText().toStdString();
    T target;
    read(ini, "S", "P", target);
    ExpectSameSettings(target, source);
  }
}

TEST(StyleIni, RoundTripUnderBothSeparators) {
  ExpectIniRoundTrip(WriteGradientSettingsToIni, ReadGradientSettingsFromIni);
  ExpectIniRoundTrip(WriteSimpleLineSettingsToIni, ReadSimpleLineSettingsFromIni);
  ExpectIniRoundTrip(WriteLineSettingsToIni, ReadLineSettingsFromIni);
  ExpectIniRoundTrip(WriteAreaSettingsToIni, ReadAreaSettingsFromIni);
}

TEST(StyleIni, MissingKeysKeepTheCurrentValueButAMissingWidthIsOne) {
  TIniDocument ini;
  // The area gets two visibility keys and the line just a colour, so the other values show what a
  // missing key does.
  ini.FromText("[S]\nA.Visible=1\nA.Gradient.Visible=1\nL.Color=Blue\n");
  TKvAreaSettings area;
  area.Gradient()->SetLinearAngle(30);
  area.Gradient()->SetLinearCenter(0.2f);
  ReadAreaSettingsFromIni(ini, "S", "A", area);
  EXPECT_TRUE(area.Visible());
  EXPECT_TRUE(area.Gradient()->Visible());
  EXPECT_EQ(area.Gradient()->LinearAngle(), 30);  // an old section's missing angle is no 90 degrees
  EXPECT_EQ(area.Gradient()->LinearCenter(), 0.2f);

  TKvLineSettings line;
  // Width and dash style both start off their defaults: the missing width drops from 3 to 1, while
  // the missing dash style stays Dot.
  line.SetWidth(3);
  line.SetDashStyle(TKvDashStyle::Dot);
  ReadLineSettingsFromIni(ini, "S", "L", line);
  EXPECT_EQ(line.Color(), 0xFF0000FFu);
  EXPECT_EQ(line.Width(), 1);
  EXPECT_EQ(line.DashStyle(), TKvDashStyle::Dot);
}

// Sections written before lines lost their gradient keys still give the line its gradient.
TEST(StyleIni, LinesReadGradientKeysWhenPresent) {
  TIniDocument ini;
  ini.FromText("[S]\nL.Visible=0\nL.Gradient.Visible=1\nL.Gradient.LinearAngle=45\n"
               "F.Width=2\nF.Gradient.Style=2\n");
  TKvLineSettings line;
  ReadLineSettingsFromIni(ini, "S", "L", line);
  EXPECT_FALSE(line.Visible());
  EXPECT_TRUE(line.Gradient()->Visible());
  EXPECT_EQ(line.Gradient()->LinearAngle(), 45);
  TKvSimpleLineSettings frame;
  ReadSimpleLineSettingsFromIni(ini, "S", "F", frame);
  EXPECT_EQ(frame.Width(), 2);
  EXPECT_EQ(frame.Gradient()->Style(), TKvGradientStyle::Elliptical);
}

TEST(StyleIni, BadNumbersRaiseBeforeAnythingIsApplied) {
  // Two texts hold something that is no number; 256 is a number, but one more than a byte can
  // hold. Each starts with a valid Visible=0, so a line that is still visible proves that the good
  // key was not applied either.
  for (const char* text : {"[S]\nL.Visible=0\nL.Width=thick\n", "[S]\nL.Visible=0\nL.DashStyle=256\n",
                           "[S]\nL.Visible=0\nL.Gradient.RadialCenterX=x\n"}) {
    TIniDocument ini;
    ini.FromText(text);
    TKvLineSettings line;
    EXPECT_THROW(ReadLineSettingsFromIni(ini, "S", "L", line), EConvertError) << text;
    EXPECT_TRUE(line.Visible()) << text;
  }
}

}  // namespace
}  // namespace tyrne::test
