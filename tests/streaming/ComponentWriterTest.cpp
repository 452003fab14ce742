// The text form the writer produces, against texts written by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "StreamingProbes.h"
#include "platform/ComponentStreaming.h"

namespace tyrne::test {
namespace {

// Each line gets its own CRLF, the last one too, so an expected text also covers the line break
// after the closing "end".
QString Lines(std::initializer_list<const char*> lines) {
  QString out;
  for (const char* l : lines) out += QString::fromUtf8(l) + "\r\n";
  return out;
}

class ComponentWriter : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so the registry is filled whichever test runs alone. The
  // creation value test below depends on it.
  void SetUp() override { RegisterStreamProbes(); }
};

// Active and Count have no "default." class info, so they are written even at False and 0.
// Visible, Limit, Mode and Options equal their declared defaults. Caption, Big, Ratio and Single
// declare none either, but are left out when empty or zero.
TEST_F(ComponentWriter, DefaultsAreLeftOutAndOrdinalsWithoutDefaultWritten) {
  TStreamProbe p;
  EXPECT_EQ(ComponentToString(&p), Lines({"object TStreamProbe", "  Active = False", "  Count = 0", "end"}));
}

TEST_F(ComponentWriter, EveryKindInDeclarationOrderWithNestedObjects) {
  TStreamProbe p;
  p.SetName("P1");
  p.caption = "It's\r\nfine\u00e9";
  p.active = true;
  p.visible = false;
  p.count = -3;
  p.limit = 7;
  // This is 2^53 + 1, which a double cannot hold: a detour through floating point would end in
  // 992.
  p.big = 9007199254740993LL;
  p.ratio = 41192.68600215277;
  // Widened to double this is 0.10000000149011612. Sixteen significant digits of it are kept, and
  // two zeros fill up the 18 decimals.
  p.single = 0.1f;
  p.mode = TStreamProbe::mdAuto;
  p.options = TStreamProbe::opRead | TStreamProbe::opLog;
  // Hidden is declared STORED false and Lines is a string list; both hold values here so that
  // their absence from the text means something.
  p.hidden = "not stored";
  p.lines = QStringList{"not", "streamed"};
  // The owner argument does the nesting: StreamedChildren() returns the owned components, and the
  // writer puts them after the properties, two spaces deeper per level.
  auto* child = new TStreamProbe(&p);
  child->SetName("C1");
  auto* grandChild = new TStreamProbe(child);  // no name
  grandChild->count = 1;
  EXPECT_EQ(ComponentToString(&p), Lines({
                                       "object P1: TStreamProbe",
                                       "  Caption = 'It''s'#13#10'fine'#233",
                                       "  Active = True",
                                       "  Visible = False",
                                       "  Count = -3",
                                       "  Limit = 7",
                                       "  Big = 9007199254740993",
                                       "  Ratio = 41192.686002152770000000",
                                       "  Single = 0.100000001490116100",
                                       "  Mode = mdAuto",
                                       "  Options = [opRead, opLog]",
                                       "  object C1: TStreamProbe",
                                       "    Active = False",
                                       "    Count = 0",
                                       "    object TStreamProbe",
                                       "      Active = False",
                                       "      Count = 1",
                                       "    end",
                                       "  end",
                                       "end",
                                   }));
}

TEST_F(ComponentWriter, StringEscapes) {
  struct Case {
    QString value;
    const char* line;
  };
  // Printable ASCII stays inside quotes, with a quote doubled. Control characters, 127 and
  // anything above become # and the decimal UTF-16 unit, outside the quotes. U+1F600 is two units,
  // hence two codes: 55357 and 56832.
  const Case cases[] = {
      {"plain", "  Caption = 'plain'"},
      {"'", "  Caption = ''''"},
      {"a''b", "  Caption = 'a''''b'"},
      {"\r\n", "  Caption = #13#10"},
      {"\r\nabc", "  Caption = #13#10'abc'"},
      {"tab\there", "  Caption = 'tab'#9'here'"},
      {QString("nul") + QChar(0) + "x", "  Caption = 'nul'#0'x'"},
      {"del\x7f", "  Caption = 'del'#127"},
      {"\u20ac\u00fc", "  Caption = #8364#252"},
      {QString::fromUtf16(u"\U0001F600"), "  Caption = #55357#56832"},
  };
  for (const Case& c : cases) {
    TStreamProbe p;
    p.caption = c.value;
    // Caption is the first property declared and not empty in these cases, so it stands right
    // below the object line, at index 1.
    const QStringList lines = ComponentToString(&p).split("\r\n");
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], QString::fromUtf8(c.line)) << c.value.toStdString();
  }
}

TEST_F(ComponentWriter, LongStringsAreSplitEvery64SourceCharacters) {
  const QString a64(64, 'a'), a63(63, 'a');
  struct Case {
    QString value;
    QString text;  // what follows "  Caption = "
  };
  // Up to 64 characters stay on the property's line; from 65 on, the value starts on a line of its
  // own and is cut after each 64. The count is of source characters, not written ones: in 63 a's
  // plus CR LF and "bbb", the CR is the 64th, so #13 ends the first line and #10 opens the second.
  const Case cases[] = {
      {a64, "'" + a64 + "'\r\n"},
      {a64 + "b", "\r\n    '" + a64 + "' +\r\n    'b'\r\n"},
      {a64 + a64, "\r\n    '" + a64 + "' +\r\n    '" + a64 + "'\r\n"},
      // A character code counts as one character of its line.
      {a63 + "\r\nbbb", "\r\n    '" + a63 + "'#13 +\r\n    #10'bbb'\r\n"},
      // A doubled quote too.
      {a63 + "''", "\r\n    '" + a63 + "''' +\r\n    ''''\r\n"},
  };
  for (const Case& c : cases) {
    TStreamProbe p;
    p.caption = c.value;
    const QString text = ComponentToString(&p);
    // The blank after the equals sign is written even when the value moves to the next line.
    const QString head = "object TStreamProbe\r\n  Caption = ";
    ASSERT_TRUE(text.startsWith(head)) << text.toStdString();
    // Only as much text as expected is compared, which keeps the properties after Caption out of
    // it. The expected texts end with a line break, so a value running on would still fail.
    EXPECT_EQ(text.mid(head.size(), c.text.size()), c.text) << text.toStdString();
  }
}

TEST_F(ComponentWriter, ContinuationLinesGoOneLevelDeeperThanTheProperty) {
  TStreamProbe p;
  auto* child = new TStreamProbe(&p);
  child->SetName("C");
  child->caption = QString(70, 'x');
  // The child's property is indented by four, its pieces by six; 70 characters split into 64 and
  // 6.
  EXPECT_TRUE(ComponentToString(&p).contains(
      "  object C: TStreamProbe\r\n    Caption = \r\n      '" + QString(64, 'x') + "' +\r\n      'xxxxxx'\r\n"));
}

TEST(StreamedFloatText, SixteenDigitsFixedWithEighteenDecimalsElseExponent) {
  struct Case {
    double value;
    const char* text;
  };
  // 1.5e300 has too many integer digits for the fixed form. 9999999999999999.0 is not
  // representable and is already 1e16 as a double. The largest double gets 17 digits, because 16
  // would round it up to 1.797693134862316E308, which is beyond the range; the value after it
  // manages with 16.
  const Case cases[] = {
      {41192.68600215277, "41192.686002152770000000"},
      {0.1, "0.100000000000000000"},
      {1.5, "1.500000000000000000"},
      {-2.25, "-2.250000000000000000"},
      {15, "15.000000000000000000"},
      {0, "0.000000000000000000"},
      {1.0 / 3, "0.333333333333333300"},
      {2.0 / 3, "0.666666666666666600"},
      {0.001, "0.001000000000000000"},
      {0.0001, "0.000100000000000000"},
      {0.1 + 0.2, "0.300000000000000000"},
      {1234567890123456, "1234567890123456.000000000000000000"},
      // No digit may fall off the 18 decimals: such values take the exponent form.
      {1.234567890123456e-7, "1.234567890123456E-7"},
      {1.5e-20, "1.5E-20"},
      {1e-20, "9.999999999999999E-21"},
      {-4.5e-19, "-4.5E-19"},
      {1e-18, "0.000000000000000001"},
      // 16 integer digits at most.
      {1e16, "1E16"},
      {9999999999999999.0, "1E16"},
      {1.5e300, "1.5E300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E308"},
      {1.797693134862315e308, "1.797693134862315E308"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(StreamedFloatText(c.value), QString(c.text)) << c.value;
}

TEST_F(ComponentWriter, ValuesEqualToTheTypesDefaultAreWrittenWhenTheCreationValueDiffers) {
  // Equal to the creation values, yet written: these differ from the defaults, and a property is
  // left out only if it passes both comparisons.
  TStreamFresh fresh;  // created with 0.001, "0", mdFast
  EXPECT_EQ(ComponentToString(&fresh), Lines({"object TStreamFresh", "  Factor = 0.001000000000000000",
                                              "  Start = '0'", "  Mode = mdFast", "end"}));
  // Now the values are the defaults. Left out, they would come back as 0.001, "0" and mdFast from
  // a newly created object.
  fresh.factor = 0;
  fresh.start.clear();
  fresh.mode = TStreamProbe::mdSlow;
  EXPECT_EQ(ComponentToString(&fresh), Lines({"object TStreamFresh", "  Factor = 0.000000000000000000",
                                              "  Start = ''", "  Mode = mdSlow", "end"}));
}

TEST_F(ComponentWriter, AnUnregisteredClassFollowsTheDefaultRuleOnly) {
  // Same creation values and same assignments as above, but without a registration the writer
  // compares with the defaults alone and drops all three.
  TStreamFreshUnregistered c;
  c.factor = 0;
  c.start.clear();
  c.mode = TStreamProbe::mdSlow;
  EXPECT_EQ(ComponentToString(&c), Lines({"object TStreamFreshUnregistered", "end"}));
}

TEST_F(ComponentWriter, SetsWriteSingleBitIdentifiersOnly) {
  TStreamProbe p;
  // opAll is an identifier of the type too, but its value 7 is spelled out as bits 1, 2 and 4.
  p.options = TStreamProbe::opAll;
  EXPECT_TRUE(ComponentToString(&p).contains("  Options = [opRead, opWrite, opLog]\r\n"));
}

TEST_F(ComponentWriter, EnumerationValueWithoutIdentifierIsWrittenAsInteger) {
  TStreamProbe p;  // mdSlow..mdAuto: the type holds 0..3
  p.mode = TStreamProbe::TMode(3);
  EXPECT_TRUE(ComponentToString(&p).contains("  Mode = 3\r\n"));
}

}  // namespace
}  // namespace tyrne::test
