/*
 * Checks that an axis survives storage as a binary stream, a file, XML and INI text, and that bad
 * records are refused whole. Sample fills an axis with settings unlike the defaults, a form from
 * kForms carries it to another axis, and IniText turns both into text for comparison. A flag on
 * reading decides whether the ends, the value range and the zoom history are taken or left as they
 * are. The last tests cover stored component paths, which are looked up from the reading axis'
 * owner, so ownership and names must be set before reading.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QTemporaryDir>
#include <functional>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "graph/control/KvStringList.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "tests/graph_axis/AxisFixture.h"

namespace tyrne::test {
namespace {

// The INI text serves as the measure of equality: two axes count as equal when they store the same
// lines. A setting that is not written to INI needs a check of its own.
QString IniText(const TKvAxis& axis) {
  TIniDocument ini;
  axis.WriteTo(ini, "A");
  return ini.ToText();
}

// The first line carries no prefix marker because Gradient puts the prefix in front of the whole
// block. For "Font" the block starts with Font.Gradient.Visible=0, and arg fills every later %1
// with the same prefix.
const char* const kFontGradient =
    "Gradient.Visible=0\r\n"
    "%1.Gradient.Style=0\r\n"
    "%1.Gradient.FirstColor=LightGray\r\n"
    "%1.Gradient.MiddleColor=$FFB0B0B0\r\n"
    "%1.Gradient.LastColor=Gray\r\n"
    "%1.Gradient.LinearAngle=0\r\n"
    "%1.Gradient.LinearCenter=0.5\r\n"
    "%1.Gradient.RadialCenterX=0.5\r\n"
    "%1.Gradient.RadialCenterY=0.5\r\n";

QString Gradient(const char* prefix) { return QString(prefix) + "." + QString(kFontGradient).arg(prefix); }

// Pins names, order and number format of the stored keys, so any change to the format shows here.
// Decimals such as 0.5 must keep their point when the comma is the active separator, otherwise
// files could not be exchanged between such settings.
TEST(AxisPersist, IniGoldenOfADefaultAxisUnderBothSeparators) {
  const QString golden = QString(
      "[A]\r\n"
      "Name=\r\n"
      "Visible=1\r\n"
      "Position=0\r\n"
      "Top=0\r\n"
      "Left=0\r\n"
      "AutoSize=1\r\n"
      "Width=400\r\n"
      "Height=20\r\n"
      "Hint=\r\n"
      "ParentShowHint=1\r\n"
      "ShowHint=0\r\n"
      "AxisThicknes=1\r\n"
      "MajorTickThicknes=1\r\n"
      "TickThicknes=1\r\n"
      "MajorTickLength=10\r\n"
      "TickLength=6\r\n"
      // Black is first found among the system colours of the colour table.
      "AxisColor=ControlText\r\n"
      "MajorTickColor=ControlText\r\n"
      "TickColor=ControlText\r\n"
      "Caption=\r\n"
      "Caption.Visible=1\r\n"
      "Caption.HorizontalOnVerticalAxis=0\r\n"
      "Caption.Alignment=2\r\n"
      "Caption.Color=DarkRed\r\n"
      "Caption.DistanceBefore=0\r\n"
      "Caption.DistanceAfter=0\r\n"
      "Caption.Font.Name=Times New Roman\r\n"
      "Caption.Font.Size=14\r\n"
      "Caption.Font.Style=1\r\n"
      "Caption.Font.DrawEffects=0\r\n"
      "Caption.Font.RenderingHint=0\r\n"
      "Caption.Font.FillColor=DarkRed\r\n") + Gradient("Caption.Font") + QString(
      "Scaling=0\r\n"
      "LogToNormalScalingLevel=0\r\n"
      "TicksPointToData=0\r\n"
      "Twisted=0\r\n"
      "Numbers.Visible=1\r\n"
      "Numbers.Color=DarkBlue\r\n"
      "RubricsAngle=0\r\n"
      "MovingSlit.Width=0\r\n"
      "MovingSlit.Increment=0\r\n"
      "ExtraDigits=0\r\n"
      "MaxForExtraExponent=1000\r\n"
      "MinForExtraExponent=0.001\r\n"
      "TickParts.Auto=1\r\n"
      "LabelDistanceFactor=1\r\n"
      "LabelParts.0=1\r\n"
      "LabelParts.1=0.5\r\n"
      "LabelParts.2=0.2\r\n"
      "MajorParts.0=0.5\r\n"
      "MajorParts.1=0.5\r\n"
      "MajorParts.2=0.1\r\n"
      "MinorParts.0=0.1\r\n"
      "MinorParts.1=0.1\r\n"
      "MinorParts.2=0.02\r\n"
      "TickParts.MajorGridMode=0\r\n"
      "Font.Name=Arial\r\n"
      "Font.Size=12\r\n"
      "Font.Style=1\r\n"
      "Font.DrawEffects=0\r\n"
      "Font.RenderingHint=0\r\n"
      "Font.FillColor=DarkBlue\r\n") + Gradient("Font") + QString(
      "Ends.Start=0\r\n"
      "Ends.Stop=10\r\n"
      "Ends.ValuesStart=0\r\n"
      "Ends.ValuesStop=0\r\n"
      "Ends.Rounding=0\r\n"
      "Ends.StartEnd=0\r\n"
      "Ends.StopEnd=0\r\n"
      "Rubrics.FromDatabase=0\r\n"
      "Rubrics.Count=0\r\n"
      "DateTimeFormat.ShortMonth=MMM yy\r\n"
      "DateTimeFormat.LongMonth=MMMM yyyy\r\n"
      "DateTimeFormat.Day=yy-mm-d\r\n"
      "DateTimeFormat.DayAndHour=yy-mm-d hh:mm\r\n"
      "DateTimeFormat.Minute=hh:mm\r\n"
      "DateTimeFormat.Second=yyyy-mm-dd hh:mm:ss\r\n"
      "DateTimeFormat.MilliSecond=s.fff\r\n"
      "SlaveAxis=0\r\n"
      "MasterAxis=\r\n"
      "Slave.Offset=0\r\n"
      "Slave.Slope=1\r\n"
      "Arrow.Visible=0\r\n"
      "Arrow.PointLength=7\r\n"
      "Arrow.InnerLength=5\r\n"
      "Arrow.PointHeight=3\r\n"
      "Distance.ValuesAxis=0\r\n"
      "Distance.AxisLabels=0\r\n"
      "Distance.AxisExtraExponent=10\r\n"
      "Zoom=0\r\n"
      "\r\n");
  for (QChar sep : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings fs(sep);
    TKvAxis axis;
    EXPECT_EQ(IniText(axis).toStdString(), golden.toStdString());
    // Reads the golden text back and writes it again under the same separator. Getting the
    // identical text shows that each stored value is accepted in the form in which it is written.
    TKvAxis back;
    TIniDocument ini;
    ini.FromText(golden);
    back.ReadFrom(ini, "A", true);
    EXPECT_EQ(IniText(back), golden);
  }
}

// An axis unlike the default in every group, with a zoom history.
void Sample(TKvAxis& a) {
  // The settings differ from the defaults so that one lost on the way shows up in the comparison.
  // The caption and a rubric contain line breaks, which the line-based INI form has to escape.
  a.SetPosition(TKvAxisPosition::Left);
  a.SetBounds(3, 4, 60, 300);
  a.SetAutoSize(false);
  a.Hint = "hint";
  a.ShowHint = true;
  a.SetAxisThicknes(2);
  a.SetMajorTickThicknes(1.5);
  a.SetTickLength(4);
  a.SetForeColor(0xFF102030);
  a.SetTickColor(0xFF00FF00);
  a.SetCaption("U / V\r\nsecond line");
  a.SetCaptionAlignment(TAlignment::taLeftJustify);
  a.SetCaptionColor(0xFF0000FF);
  a.SetCaptionDistanceAfter(2.5);
  a.CaptionFont()->SetName("Courier New");
  a.SetScaling(TKvAxisScaling::Log);
  a.SetLogToNormalScalingLevel(2);
  a.SetTwisted(true);
  a.SetNumbersColor(0xFF800080);
  a.SetRubricsAngle(30);
  a.SetMovingSlitWidth(5);
  a.SetExtraDigits(2);
  // Must come before the three parts below: while the axis chooses its parts itself, hand-set ones
  // are ignored.
  a.SetAutoTickParts(false);
  a.SetLabelPart(3);
  a.SetMajorTickPart(2);
  a.SetTickPart(0.25);
  a.Font()->SetSize(9.5);
  a.SetStart(0.5);
  a.SetStop(500);
  a.SetEndRounding(TKvAxisEndRounding::RndNothing);
  a.SetStartEnd(TKvAxisEnd::FirstSet);
  a.SetStopEnd(TKvAxisEnd::Fixed);
  a.SetRubricsItems({"one", "two\nlines", "three"});
  a.MinuteFormat = "hh.nn";
  a.SetSlaveOffset(1.25);
  a.ArrowPoint()->SetVisible(true);
  a.ArrowPoint()->SetPointLength(9);
  a.SetDistanceAxisLabels(3);
  a.SetLabelDistanceFactor(2);
  a.LabelParts[2] = 0.25;
  a.SetMajorGridMode(TKvMajorGridMode::AtMajorTick);
  a.SetValuesRange(1, 400);
  // The history starts from the ends set above. The two zooms make three stages, 0.5 .. 500, 1 ..
  // 10 and 2 .. 5, and going back once leaves stage 1 with the range 1 .. 10.
  a.ZoomIn(1, 10);
  a.ZoomIn(2, 5);
  a.ZoomBack();
}

// A fresh axis with another range.
void Other(TKvAxis& a) {
  // 100 .. 200 is neither the default nor a range of Sample, so the ends tell afterwards whether
  // the stored range was taken.
  a.SetStart(100);
  a.SetStop(200);
}

// One way to carry an axis over: copy writes the first axis, reads the result into the second and
// passes on whether the range is taken. A new storage form needs only another row in kForms.
struct TForm {
  const char* name;
  std::function<void(const TKvAxis&, TKvAxis&, bool)> copy;
};

const TForm kForms[] = {
    {"stream",
     [](const TKvAxis& from, TKvAxis& to, bool withRange) {
       QByteArray bytes;
       QBuffer out(&bytes);
       out.open(QIODevice::WriteOnly);
       from.WriteTo(out);
       QBuffer in(&bytes);
       in.open(QIODevice::ReadOnly);
       to.ReadFrom(in, withRange);
       // The reader must use up exactly the bytes that were written, since several axes can follow
       // each other in one stream.
       EXPECT_TRUE(in.atEnd());
     }},
    {"file",
     [](const TKvAxis& from, TKvAxis& to, bool withRange) {
       // The directory is removed together with the file when it goes out of scope, so reading has
       // to happen inside this function.
       QTemporaryDir dir;
       const QString file = dir.filePath("axis.bin");
       from.WriteTo(file);
       to.ReadFrom(file, withRange);
     }},
    {"xml",
     [](const TKvAxis& from, TKvAxis& to, bool withRange) {
       QDomDocument doc;
       QDomElement root = doc.createElement("Graph");
       doc.appendChild(root);
       from.WriteTo(root);
       QDomDocument back;
       // The document goes through its text and is parsed again, so escaping is tested too.
       // ASSERT_TRUE leaves only this lambda, which is why the copy functions return nothing.
       ASSERT_TRUE(back.setContent(doc.toString()));
       to.ReadFrom(back.documentElement().firstChildElement("TKvAxis"), withRange);
     }},
    {"ini",
     [](const TKvAxis& from, TKvAxis& to, bool withRange) {
       TIniDocument ini;
       from.WriteTo(ini, "Axis");
       TIniDocument back;
       back.FromText(ini.ToText());
       to.ReadFrom(back, "Axis", withRange);
     }},
};

TEST(AxisPersist, RoundTripsInEveryFormWithAndWithoutRange) {
  for (const TForm& form : kForms) {
    SCOPED_TRACE(form.name);
    TKvAxis a;
    Sample(a);
    TKvAxis b;
    Other(b);
    form.copy(a, b, true);
    // Compares every stored setting at once. The checks after it name expected values directly,
    // since two axes that lost the same setting would still agree with each other.
    EXPECT_EQ(IniText(b).toStdString(), IniText(a).toStdString());
    EXPECT_EQ(b.Caption(), "U / V\r\nsecond line");
    EXPECT_EQ(b.RubricsItems(), QStringList({"one", "two\nlines", "three"}));
    EXPECT_EQ(b.ZoomBufferSize(), 3);
    EXPECT_EQ(b.ZoomStage(), 1);
    EXPECT_EQ(std::pair(b.Start(), b.Stop()), std::pair(1.0, 10.0));
    EXPECT_FALSE(b.RedoRange());

    TKvAxis c;
    Other(c);
    form.copy(a, c, false);
    // Without the range, the ends, the values range and the zoom history stay those of the reading
    // axis. The settings checked below are still taken from the record.
    EXPECT_EQ(std::pair(c.Start(), c.Stop()), std::pair(100.0, 200.0));
    EXPECT_EQ(std::pair(c.ValuesStart(), c.ValuesStop()), std::pair(0.0, 0.0));
    EXPECT_EQ(c.ZoomBufferSize(), 0);
    EXPECT_EQ(c.Caption(), a.Caption());
    EXPECT_EQ(c.CaptionFont()->Name(), "Courier New");
    EXPECT_FLOAT_EQ(c.Font()->GetSize(), 9.5);
    EXPECT_EQ(c.MajorGridMode(), TKvMajorGridMode::AtMajorTick);
    EXPECT_DOUBLE_EQ(c.TickPart(), 0.25);
    EXPECT_EQ(c.LabelParts[2], 0.25);
  }
}

// A stored history that is not taken is still read whole, so what follows in the stream reads in step.
TEST(AxisPersist, StreamStaysInStepPastAnUntakenZoomHistory) {
  TKvAxis a, second;
  Sample(a);
  // The caption marks the second record: c can only find it if b stopped reading exactly at the
  // end of the first one.
  second.SetCaption("next");
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  a.WriteTo(out);
  second.WriteTo(out);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  TKvAxis b, c;
  b.ReadFrom(in, false);
  c.ReadFrom(in, false);
  EXPECT_EQ(c.Caption(), "next");
  EXPECT_TRUE(in.atEnd());
}

// A failed read must leave the axis as it was. Nothing may be applied before the whole record has
// been read and checked, or a caller that catches the error would keep a half-changed axis.
TEST(AxisPersist, BrokenRecordsChangeNothing) {
  TKvAxis a;
  Sample(a);
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  a.WriteTo(out);
  // Cuts near the start, in the middle and just before the end. The last one matters most: nearly
  // everything has been read by then, and still none of it may show.
  for (int cut : {10, int(bytes.size()) / 2, int(bytes.size()) - 3}) {
    QByteArray part = bytes.left(cut);
    QBuffer in(&part);
    in.open(QIODevice::ReadOnly);
    TKvAxis b;
    EXPECT_THROW(b.ReadFrom(in, true), EStreamError) << cut;
    EXPECT_EQ(b.Caption(), "");
    EXPECT_EQ(b.Position(), TKvAxisPosition::Bottom);
  }
  struct Bad {
    const char* key;
    const char* value;
  };
  // Covers numbers outside an enumeration, text that is no number, and a fraction where a whole
  // number is needed.
  const Bad bad[] = {{"Position", "7"}, {"Scaling", "-1"}, {"Ends.StopEnd", "4"}, {"Ends.Start", "x"}, {"Top", "1.5"},
                     // Step ladders must be positive numbers, the slave conversion and the exponent limits numbers.
                     {"LabelParts.0", "NAN"}, {"LabelParts.1", "0"}, {"MajorParts.2", "-0.5"}, {"MinorParts.0", "INF"},
                     {"Slave.Offset", "NAN"}, {"Slave.Slope", "INF"}, {"MaxForExtraExponent", "NAN"},
                     {"MinForExtraExponent", "-INF"}};
  for (const Bad& k : bad) {
    TIniDocument ini;
    a.WriteTo(ini, "A");
    // Overwrites one key in an otherwise valid section, so the error can come only from that
    // value. The valid caption beside it must not be taken either.
    ini.WriteString("A", k.key, k.value);
    TKvAxis b;
    EXPECT_THROW(b.ReadFrom(ini, "A", true), EConvertError) << k.key;
    EXPECT_EQ(b.Caption(), "") << k.key;
    EXPECT_EQ(b.LabelParts[0], 1) << k.key;
    EXPECT_EQ(b.SlaveSlope(), 1) << k.key;
  }

  // A zoom stage with no history to stand in, in every form: an axis that took it would never follow its
  // data again.
  TKvAxis plain;
  plain.SetCaption("plain");
  QByteArray emptyHistory;
  {
    QBuffer b(&emptyHistory);
    b.open(QIODevice::WriteOnly);
    // The stream form of a vector without entries, used below as a history that has no stages.
    TKvDoubleVector().WriteTo(b);
  }
  // Each form builds a record that claims a zoom and names stage 3 but holds no stages, and then
  // reads it with the range. The INI form leaves the history keys out, while XML and stream store
  // two empty vectors.
  struct Form {
    const char* name;
    std::function<void(TKvAxis&)> read;
  };
  const Form forms[] = {
      {"ini",
       [&](TKvAxis& to) {
         TIniDocument ini;
         plain.WriteTo(ini, "A");
         ini.WriteString("A", "Zoom", "1");
         ini.WriteString("A", "Zoom.Idx", "3");
         to.ReadFrom(ini, "A", true);
       }},
      {"xml",
       [&](TKvAxis& to) {
         QDomDocument doc;
         QDomElement root = doc.createElement("Graph");
         doc.appendChild(root);
         plain.WriteTo(root);
         QDomElement e = root.firstChildElement("TKvAxis");
         QDomElement z = doc.createElement("Zoom");
         e.appendChild(z);
         TKvDoubleVector().WriteTo(z);
         TKvDoubleVector().WriteTo(z);
         z.setAttribute("Idx", 3);
         to.ReadFrom(e, true);
       }},
      {"stream",
       [&](TKvAxis& to) {
         QByteArray stored;
         QBuffer out(&stored);
         out.open(QIODevice::WriteOnly);
         plain.WriteTo(out);
         // The zoom flag is followed by the groups 17 to 19 and the closing byte: 97 bytes.
         const qsizetype flag = stored.size() - 98;
         // Guards the offset counted from the end. If the groups after the zoom flag change their
         // size, this fails and the 98 above has to be adapted.
         ASSERT_EQ(stored[flag], 0);
         // Sets the flag to 1 and inserts two empty vectors and the stage number 3, lowest byte
         // first, before the unchanged rest. The length 4 is given because the zero bytes would
         // otherwise end the string early.
         QByteArray broken = stored.left(flag) + '\x01' + emptyHistory + emptyHistory +
                             QByteArray("\x03\x00\x00\x00", 4) + stored.mid(flag + 1);
         QBuffer in(&broken);
         in.open(QIODevice::ReadOnly);
         to.ReadFrom(in, true);
       }},
  };
  for (const Form& f : forms) {
    // The values are readable on their own but do not fit together, and all three forms report
    // that as a stream error, INI included.
    TKvAxis b;
    EXPECT_THROW(f.read(b), EStreamError) << f.name;
    EXPECT_EQ(b.Caption(), "") << f.name;
    EXPECT_EQ(b.ZoomStage(), 0) << f.name;
  }
}

// A stored number of extra digits far beyond what a label shows is brought into range, so the layout's
// digit arithmetic stays small.
TEST(AxisPersist, HugeExtraDigitsAreBroughtIntoRange) {
  // The display digits are the decimals of the step plus the extra digits, and not below 0. Step 2
  // with 18 gives 0 + 18 = 18, step 0.5 with 3 gives 1 + 3 = 4, and -18 ends at 0.
  struct Case {
    const char* stored;
    int digits, displayDigits;
  };
  // Over 0 .. 1 the widened labels make the ladder take a coarser step (2 with 18 extra digits, 0.5 with 3),
  // which has no decimals of its own (one with 3).
  for (Case c : {Case{"2147483647", 18, 18}, Case{"-2147483648", -18, 0}, Case{"3", 3, 4}}) {
    TIniDocument ini;
    ini.WriteString("A", "ExtraDigits", c.stored);
    TFixedMeasurer m;
    TKvAxis axis;
    MakeTestAxis(axis, m);
    // The section holds only the extra digits, so the measurer, the geometry and the font size
    // from MakeTestAxis stay in force for the layout.
    axis.ReadFrom(ini, "A", false);
    EXPECT_EQ(axis.ExtraDigits(), c.digits) << c.stored;
    Layout(axis, 0, 1);
    EXPECT_EQ(axis.DisplayDigits(), c.displayDigits) << c.stored;
    EXPECT_NE(axis.Labels().Count(), 0) << c.stored;
  }
}

TEST(AxisPersist, MissingKeysKeepTheCurrentSettings) {
  TIniDocument ini;
  ini.WriteString("A", "Ends.Start", "5");
  ini.WriteString("A", "Ends.Stop", "6");
  ini.WriteString("A", "TickLength", "3");
  // The count must not be trusted for a loop or an allocation; reading has to stop at the captions
  // that are there. In a caption a doubled @ stands for a single one.
  ini.WriteString("A", "Rubrics.Count", "1000000000");  // more than the section holds
  ini.WriteString("A", "Captions[0]", "a@@b");
  TKvAxis a;
  a.SetCaption("kept");
  a.SetLogToNormalScalingLevel(3);
  // The section does hold both ends, but without the range they are passed over and 0 .. 10 stays.
  // The second read below takes 5 .. 6 from the same section.
  a.ReadFrom(ini, "A", false);
  EXPECT_EQ(a.Caption(), "kept");
  EXPECT_EQ(a.TickLength(), 3);
  EXPECT_EQ(a.LogToNormalScalingLevel(), 0);  // its default is 0, not the current value
  EXPECT_EQ(std::pair(a.Start(), a.Stop()), std::pair(0.0, 10.0));
  EXPECT_EQ(a.RubricsItems().value(0), "a@b");
  a.ReadFrom(ini, "A", true);
  EXPECT_EQ(std::pair(a.Start(), a.Stop()), std::pair(5.0, 6.0));
}

// The caption and label colours are their fonts' fill colours: a stored colour without a fill colour in
// its font section is the one the axis takes, in the INI and the XML form.
TEST(AxisPersist, StoredColoursHoldWhereTheFontsHaveNoFillColour) {
  TKvAxis stored;
  stored.SetCaptionColor(TKvColor(0xFFFF0000));
  stored.SetNumbersColor(TKvColor(0xFF00FF00));
  const std::function<void(TKvAxis&)> reads[] = {
      [&](TKvAxis& to) {
        TIniDocument ini;
        stored.WriteTo(ini, "A");
        QStringList lines = ini.ToText().split("\r\n");
        // The pattern matches both Caption.Font.FillColor and Font.FillColor. Only Caption.Color
        // and Numbers.Color are left to give the colours.
        lines.removeIf([](const QString& l) { return l.contains("Font.FillColor="); });
        ASSERT_EQ(lines.filter("Font.FillColor=").size(), 0);
        TIniDocument back;
        back.FromText(lines.join("\r\n"));
        to.ReadFrom(back, "A", false);
      },
      [&](TKvAxis& to) {
        QDomDocument doc;
        doc.appendChild(doc.createElement("Graph"));
        QDomElement root = doc.documentElement();
        stored.WriteTo(root);
        const QDomNodeList fonts = doc.elementsByTagName("Font");
        // Exactly two fonts are expected, the one of the caption and the one of the numbers. A
        // different count would mean that the loop strips something else.
        ASSERT_EQ(fonts.size(), 2);
        for (int i = 0; i < fonts.size(); ++i) {
          ASSERT_TRUE(fonts.at(i).toElement().hasAttribute("FillColor"));
          fonts.at(i).toElement().removeAttribute("FillColor");
        }
        to.ReadFrom(root.firstChildElement("TKvAxis"), false);
      },
  };
  for (const auto& read : reads) {
    TKvAxis axis;
    // The reading axis starts with colours other than the stored ones, so keeping its old font
    // colours would not pass for a successful read.
    axis.SetCaptionColor(TKvColor(0xFF8B0000));
    axis.SetNumbersColor(TKvColor(0xFF00008B));
    read(axis);
    EXPECT_EQ(quint32(axis.CaptionColor()), 0xFFFF0000u);
    EXPECT_EQ(quint32(axis.NumbersColor()), 0xFF00FF00u);
  }
}

// A data bound axis stores the path of its source and the field name instead of the captions. The
// path is built from the names of owner and component, F1.DS, so both need names before writing.
TEST(AxisPersist, DataBoundRubricsStoreTheirSourceAndBindTheReader) {
  TComponent form;
  form.SetName("F1");
  TComponent* source = new TComponent(&form);
  source->SetName("DS");
  TKvAxis* a = new TKvAxis(&form);
  a->SetName("X1");
  a->SetDataSource(source);
  a->SetRubricsField("Name");
  TIniDocument ini;
  a->WriteTo(ini, "A");
  EXPECT_EQ(ini.ReadString("A", "Rubrics.FromDatabase"), "1");
  EXPECT_EQ(ini.ReadString("A", "Rubrics.DataSource"), "F1.DS");
  EXPECT_EQ(ini.ReadString("A", "Rubrics.RubricsField"), "Name");
  EXPECT_FALSE(ini.ValueExists("A", "Rubrics.Count"));
  EXPECT_FALSE(ini.ValueExists("A", "Captions[0]"));
  TKvAxis* b = new TKvAxis(&form);
  b->SetName("X2");
  // The second axis has the same owner, so the stored path leads it to the same source object.
  // Source and field together bind it, although neither was set on it by hand.
  b->ReadFrom(ini, "A", false);
  EXPECT_TRUE(b->RubricsDataBound());
  EXPECT_EQ(b->DataSource(), source);
  EXPECT_EQ(b->RubricsField(), "Name");
}

// Stored paths find only components of the reader's own owner tree, and a master must be an axis.
TEST(AxisPersist, StoredPathsResolveInTheOwnTreeAndAreTypeChecked) {
  TComponent form, stranger;
  form.SetName("F1");
  stranger.SetName("F2");
  RegisterTopLevelComponent(&form);
  auto* master = new TKvAxis(&form);
  master->SetName("XMaster");
  auto* other = new TComponent(&form);
  other->SetName("NotAnAxis");
  auto* slave = new TKvAxis(&form);
  slave->SetName("XSlave");
  // Both axes keep the default bottom position, because a master of the other orientation would be
  // refused and no path would be stored.
  slave->SetMasterAxis(master);
  ASSERT_TRUE(slave->IsSlaveAxis());
  TIniDocument ini;
  slave->WriteTo(ini, "A");
  EXPECT_EQ(ini.ReadString("A", "MasterAxis"), "F1.XMaster");

  auto* same = new TKvAxis(&form);
  same->SetName("X3");
  same->ReadFrom(ini, "A", false);
  EXPECT_EQ(same->MasterAxis(), master);

  // This axis belongs to another owner. It reads the same path but gets no master, although F1 is
  // registered as a top-level component.
  auto* foreign = new TKvAxis(&stranger);
  foreign->SetName("X4");
  foreign->ReadFrom(ini, "A", false);
  EXPECT_EQ(foreign->MasterAxis(), nullptr);

  // The path now names a component that exists in the reader's own tree but is not an axis.
  // Reading goes on without an error and leaves the master empty.
  ini.WriteString("A", "MasterAxis", "F1.NotAnAxis");
  auto* typed = new TKvAxis(&form);
  typed->SetName("X5");
  typed->ReadFrom(ini, "A", false);
  EXPECT_EQ(typed->MasterAxis(), nullptr);
  // The form is a local object, so its registration is taken back before it goes out of scope.
  UnregisterTopLevelComponent(&form);
}

}  // namespace
}  // namespace tyrne::test
