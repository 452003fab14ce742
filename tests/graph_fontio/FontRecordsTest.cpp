#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <functional>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvIOFont.h"
#include "tests/common/CanonicalXml.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

void Sample(TKvFont& f) {
  f.SetName("Arial");
  f.SetSize(10.5f);
  f.SetStyle(1);
  f.SetDrawEffects(kKvShadow);
  f.SetRenderingHint(TKvTextRenderingHint::AntiAlias);
  f.SetFillColor(0xFF0000FF);
}

// The font record, byte by byte: name, size 10 (10.5 halves to even), style, group, effects, hint, fill
// colour, the 31 bytes of the default gradient, group, the Single 10.5, end.
const char kGoldenStream[] =
    "05000000" "417269616c"
    "0a000000" "01" "01" "01" "04" "ff0000ff"
    "00" "00" "d3d3d3ff" "b0b0b0ff" "808080ff" "00000000" "0000003f" "0000003f" "0000003f" "00"
    "01" "00002841" "00";

QByteArray Written(const TKvFont& f) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  WriteFontToStream(b, f);
  return bytes;
}

void Read(const QByteArray& bytes, TKvFont& f) {
  QBuffer b;
  b.setData(bytes);
  b.open(QIODevice::ReadOnly);
  ReadFontFromStream(b, f);
}

TEST(FontRecords, StreamGolden) {
  TKvFont f;
  Sample(f);
  const QByteArray bytes = Written(f);
  EXPECT_EQ(bytes.toHex(), QByteArray(kGoldenStream));
  EXPECT_EQ(bytes.size(), 4 + 5 + 4 + 1 + 1 + 1 + 1 + 4 + 31 + 1 + 4 + 1);
  TKvFont back;
  int resizes = 0, invalidates = 0;
  back.OnNeedsResize = [&] { ++resizes; };
  back.OnNeedsInvalidate = [&] { ++invalidates; };
  Read(bytes, back);
  EXPECT_EQ(back.Name(), "Arial");
  EXPECT_EQ(back.GetSize(), 10.5f);  // the exact size wins
  EXPECT_EQ(back.Style(), 1);
  EXPECT_EQ(back.DrawEffects(), kKvShadow);
  EXPECT_EQ(back.RenderingHint(), TKvTextRenderingHint::AntiAlias);
  EXPECT_EQ(back.FillColor(), 0xFF0000FFu);
  EXPECT_GT(resizes, 0);
  EXPECT_GT(invalidates, 0);
}

TEST(FontRecords, OlderStreamWithoutGroupsAndTruncation) {
  // Written by an older layout: name, size, style and a group byte 0.
  TKvFont f;
  f.SetFillColor(0xFF00FF00);
  Read(QByteArray::fromHex("05000000417269616c" "0c000000" "02" "00"), f);
  EXPECT_EQ(f.Name(), "Arial");
  EXPECT_EQ(f.GetSize(), 12.0f);
  EXPECT_EQ(f.Style(), 2);
  EXPECT_EQ(f.FillColor(), 0xFF00FF00u);  // the rest is left

  // A record that ends early raises and assigns nothing.
  TKvFont sample;
  Sample(sample);
  const QByteArray full = Written(sample);
  for (qsizetype cut : {qsizetype(3), qsizetype(9), qsizetype(14), qsizetype(20), qsizetype(40), full.size() - 1}) {
    TKvFont g;
    g.SetName("Courier New");
    EXPECT_THROW(Read(full.left(cut), g), EStreamError) << cut;
    EXPECT_EQ(g.Name(), "Courier New") << cut;
  }
}

TEST(FontRecords, XmlGolden) {
  TKvFont f;
  Sample(f);
  QDomDocument doc;
  QDomElement root = doc.createElement("Title");
  doc.appendChild(root);
  WriteFontToXml(root, f);
  const QString golden =
      "<Title>"
      "<Font DrawEffects=\"1\" FillColor=\"Blue\" Name=\"Arial\" RenderingHint=\"4\" Size=\"10.5\" Style=\"1\">"
      "<Gradient FirstColor=\"LightGray\" LastColor=\"Gray\" LinearAngle=\"0\" LinearCenter=\"0.5\" "
      "MiddleColor=\"$FFB0B0B0\" RadialCenterX=\"0.5\" RadialCenterY=\"0.5\" Style=\"0\" Visible=\"False\">"
      "</Gradient></Font></Title>";
  EXPECT_EQ(test::CanonicalXml(root).toStdString(), golden.toStdString());

  TKvFont back;
  QDomDocument in;
  ASSERT_TRUE(in.setContent(golden));
  ReadFontFromXml(in.documentElement(), back);
  EXPECT_EQ(back.GetSize(), 10.5f);
  EXPECT_EQ(back.FillColor(), 0xFF0000FFu);
  EXPECT_EQ(back.DrawEffects(), kKvShadow);
}

TEST(FontRecords, XmlErrors) {
  QDomDocument doc;
  TKvFont f;
  f.SetName("Keep");
  ASSERT_TRUE(doc.setContent(QString("<T><Font Size=\"big\" Name=\"Other\"/></T>")));
  EXPECT_THROW(ReadFontFromXml(doc.documentElement(), f), EConvertError);
  EXPECT_EQ(f.Name(), "Keep");  // nothing assigned
  ASSERT_TRUE(doc.setContent(QString("<T><Other/></T>")));
  EXPECT_THROW(ReadFontFromXml(doc.documentElement(), f), EStreamError);
  ASSERT_TRUE(doc.setContent(QString("<T><Font Name=\"Other\" FillColor=\"no colour\"/></T>")));
  ReadFontFromXml(doc.documentElement(), f);  // missing attributes keep their values
  EXPECT_EQ(f.Name(), "Other");
  EXPECT_EQ(f.FillColor(), 0u);  // a text that is no colour reads as 0
}

TEST(FontRecords, IniGoldenUnderBothSeparators) {
  for (QChar sep : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings fs(sep);
    TKvFont f;
    Sample(f);
    TIniDocument ini;
    WriteFontToIni(ini, "Graph", "Title.Font", f);
    EXPECT_EQ(ini.ToText().toStdString(),
              "[Graph]\r\n"
              "Title.Font.Name=Arial\r\n"
              "Title.Font.Size=10.5\r\n"
              "Title.Font.Style=1\r\n"
              "Title.Font.DrawEffects=1\r\n"
              "Title.Font.RenderingHint=4\r\n"
              "Title.Font.FillColor=Blue\r\n"
              "Title.Font.Gradient.Visible=0\r\n"
              "Title.Font.Gradient.Style=0\r\n"
              "Title.Font.Gradient.FirstColor=LightGray\r\n"
              "Title.Font.Gradient.MiddleColor=$FFB0B0B0\r\n"
              "Title.Font.Gradient.LastColor=Gray\r\n"
              "Title.Font.Gradient.LinearAngle=0\r\n"
              "Title.Font.Gradient.LinearCenter=0.5\r\n"
              "Title.Font.Gradient.RadialCenterX=0.5\r\n"
              "Title.Font.Gradient.RadialCenterY=0.5\r\n"
              "\r\n");
    TKvFont back;
    ReadFontFromIni(ini, "Graph", "Title.Font", back);
    EXPECT_EQ(back.Name(), "Arial");
    EXPECT_EQ(back.GetSize(), 10.5f);
    EXPECT_EQ(back.RenderingHint(), TKvTextRenderingHint::AntiAlias);

    // Missing keys keep the current values; a bad number raises before anything is assigned.
    TIniDocument partial;
    partial.WriteString("Graph", "F.Size", "14");
    ReadFontFromIni(partial, "Graph", "F", back);
    EXPECT_EQ(back.GetSize(), 14.0f);
    EXPECT_EQ(back.Name(), "Arial");
    partial.WriteString("Graph", "F.Name", "Other");
    partial.WriteString("Graph", "F.Style", "x");
    EXPECT_THROW(ReadFontFromIni(partial, "Graph", "F", back), EConvertError);
    EXPECT_EQ(back.Name(), "Arial");
  }
}

TEST(FontRecords, GradientTravelsInEveryForm) {
  TKvFont f;
  Sample(f);
  f.Gradient()->SetVisible(true);
  f.Gradient()->SetStyle(TKvGradientStyle::Radial);
  f.Gradient()->SetFirstColor(0xFF112233);
  f.Gradient()->SetLinearAngle(45);
  auto check = [](const TKvFont& back, const char* form) {
    EXPECT_TRUE(back.Gradient()->Visible()) << form;
    EXPECT_EQ(back.Gradient()->Style(), TKvGradientStyle::Radial) << form;
    EXPECT_EQ(back.Gradient()->FirstColor(), 0xFF112233u) << form;
    EXPECT_EQ(back.Gradient()->LinearAngle(), 45.0f) << form;
  };
  TKvFont s;
  Read(Written(f), s);
  check(s, "stream");
  QDomDocument doc;
  QDomElement root = doc.createElement("T");
  doc.appendChild(root);
  WriteFontToXml(root, f);
  TKvFont x;
  ReadFontFromXml(root, x);
  check(x, "xml");
  TIniDocument ini;
  WriteFontToIni(ini, "S", "F", f);
  TKvFont i;
  ReadFontFromIni(ini, "S", "F", i);
  check(i, "ini");
  // A bad gradient value refuses the whole record.
  ini.WriteString("S", "F.Gradient.LinearAngle", "steep");
  ini.WriteString("S", "F.Name", "Other");
  EXPECT_THROW(ReadFontFromIni(ini, "S", "F", i), EConvertError);
  EXPECT_EQ(i.Name(), "Arial");
}

// Reads into a font of size 12 that must keep its size (and write it), with a log line.
void ExpectSizeKept(const std::function<void(TKvFont&)>& read, const char* stored) {
  TKvFont f;
  f.SetSize(12);
  test::TLogCapture log;
  read(f);
  EXPECT_EQ(f.GetSize(), 12) << stored;
  EXPECT_EQ(f.Name(), "Arial") << stored;
  EXPECT_TRUE(log.Has("TKvFont.Size: the stored value")) << stored << ": " << log.Lines().join('\n').toStdString();
  EXPECT_EQ(Written(f).mid(9, 4).toHex(), QByteArray("0c000000")) << stored;
}

// A size that cannot be shown, in any form, is refused with a log line: the font keeps its size and
// writes it, never the smallest integer.
TEST(FontRecords, ASizeThatCannotBeShownIsRefused) {
  QByteArray nanStream = QByteArray::fromHex(kGoldenStream);
  nanStream.replace(nanStream.size() - 5, 4, QByteArray::fromHex("0000c07f"));  // the Single size: NaN
  QDomDocument doc;
  doc.setContent(QStringLiteral("<Owner><Font Name=\"Arial\" Size=\"INF\"/></Owner>"));
  TIniDocument ini;
  ini.FromText("[S]\nF.Name=Arial\nF.Size=NAN\n");
  const std::function<void(TKvFont&)> reads[] = {
      [&](TKvFont& f) { Read(nanStream, f); },
      [&](TKvFont& f) { ReadFontFromXml(doc.documentElement(), f); },
      [&](TKvFont& f) { ReadFontFromIni(ini, "S", "F", f); },
  };
  for (const auto& read : reads) ExpectSizeKept(read, "NaN or INF");
}

// A size in the text forms beyond what the Single size holds (a hand-edited file) is refused too, rather
// than becoming an infinite size that measures every caption as infinitely high.
TEST(FontRecords, ASizeBeyondTheSingleRangeIsRefused) {
  for (const char* size : {"1e39", "-1e39", "1e300"}) {
    QDomDocument doc;
    doc.setContent(QStringLiteral("<Owner><Font Name=\"Arial\" Size=\"%1\"/></Owner>").arg(size));
    TIniDocument ini;
    ini.FromText(QStringLiteral("[S]\nF.Name=Arial\nF.Size=%1\n").arg(size));
    const std::function<void(TKvFont&)> reads[] = {
        [&](TKvFont& f) { ReadFontFromXml(doc.documentElement(), f); },
        [&](TKvFont& f) { ReadFontFromIni(ini, "S", "F", f); },
    };
    for (const auto& read : reads) ExpectSizeKept(read, size);
  }
  // The largest Single still reads.
  TIniDocument ini;
  ini.FromText(QStringLiteral("[S]\nF.Size=3.4e38\n"));
  TKvFont f;
  ReadFontFromIni(ini, "S", "F", f);
  EXPECT_EQ(f.GetSize(), 3.4e38f);
}

}  // namespace
}  // namespace tyrne
