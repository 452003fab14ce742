/*
 * Checks the colour helpers: names and numbers as text, the table of named colours, conversion
 * between ARGB and the form with red in the low byte, and the calculations with hue, lightness and
 * contrast. ARGB values carry alpha in the top byte, then red, green and blue. Fixed results are
 * compared with literals, the web colours with Qt's own table, and writers and readers are also
 * run against each other. The tests share no objects, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QSet>
#include <iterator>
#include <random>

#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvErrors.h"

namespace tyrne {
namespace {

// Names match in any case but only as a whole, and a leading blank spoils a name though not a
// number. Hexadecimal may start with $, 0x or x. Decimals are signed 32-bit, so -1 gives all bits
// set while 4294967295 does not fit. Unreadable text gives 0 without an error, which a caller
// cannot tell from a stored 0.
TEST(ColorText, ReadsNamesAndIntegers) {
  const struct {
    const char* text;
    TKvColor color;
  } cases[] = {
      {"red", 0xFFFF0000},       {"Red", 0xFFFF0000},      {"RED", 0xFFFF0000},  {"Transparent", 0x00FFFFFF},
      {"", 0},                   {"Redd", 0},              {" Red", 0},          {"$80FF0000", 0x80FF0000},
      {"$FFFFFFFF", 0xFFFFFFFF}, {"-1", 0xFFFFFFFF},       {"4294967295", 0},    {"2147483647", 0x7FFFFFFF},
      {"-2147483648", 0x80000000}, {"  57", 57},           {"0x1f", 0x1F},       {"x10", 0x10},
      {"$123456789", 0},         {"$", 0},                 {"12a", 0},           {"DarkSeaGreen", 0xFF8FBC8B},
      {"fuchsia", 0xFFFF00FF},   {"Window", 0xFFFFFFFF},   {"ControlText", 0xFF000000},
  };
  for (const auto& c : cases) EXPECT_EQ(StringToARGB(c.text), c.color) << '"' << c.text << '"';
}

// The flag decides whether system names take part: 0xFFD4D0C8 is "ActiveBorder" with it and plain
// hexadecimal without. Where two names share a value the earlier row wins, so 0xFF00FFFF is
// written as "Aqua" and not "Cyan".
TEST(ColorText, WritesTheFirstMatchingName) {
  const struct {
    TKvColor color;
    bool system;
    const char* text;
  } cases[] = {
      {0xFF00FFFF, false, "Aqua"},       {0xFFFF00FF, false, "Magenta"},    {0x00FFFFFF, false, "Transparent"},
      {0x00000039, true, "$00000039"},   {0x12ABCDEF, false, "$12ABCDEF"},  {0xFFFFFFFF, false, "White"},
      {0xFF000000, false, "Black"},      {0xFFD4D0C8, true, "ActiveBorder"}, {0xFFD4D0C8, false, "$FFD4D0C8"},
      {0xFFFFFFFF, true, "ActiveCaptionText"},
  };
  for (const auto& c : cases) EXPECT_EQ(ARGBToString(c.color, c.system), QString(c.text)) << c.text;
}

TEST(ColorText, TheTableHasItsRowsInOrder) {
  EXPECT_EQ(KvColorName(1), "ActiveBorder");
  EXPECT_EQ(KvColorName(26), "WindowText");
  EXPECT_EQ(KvColorName(27), "Transparent");
  EXPECT_EQ(KvColorName(28), "Black");
  EXPECT_EQ(KvColorName(167), "LightPink");
  // Rows count from 1; row 0 gives an empty name.
  EXPECT_TRUE(KvColorName(0).isEmpty());
  QSet<QString> names;
  for (int row = 1; row <= kKvColorCount; ++row) {
    // Reading ignores case, so two names that differ only in case would be ambiguous. Upper case
    // makes such a pair collapse in the set and fail the size check.
    names.insert(KvColorName(row).toUpper());
    // Row 27 is "Transparent" with alpha 0; the rows after it must be opaque.
    if (row > 27) {
      EXPECT_EQ(GetARGBAlpha(KvColorValue(row)), 255) << row;
    }
  }
  EXPECT_EQ(names.size(), kKvColorCount);
}

TEST(ColorText, WebRowsHaveTheSvgColourValuesInHueOrder) {
  // Rows 28 to 167 in their order; the values come from Qt's SVG colour names, an outside table.
  static const char* const kWebNames[] = {
      "Black", "DimGray", "Gray", "DarkGray", "Silver", "LightGray", "Gainsboro", "WhiteSmoke", "White",
      "RosyBrown", "IndianRed", "Brown", "Firebrick", "LightCoral", "Maroon", "DarkRed", "Red", "Snow",
      "MistyRose", "Salmon", "Tomato", "DarkSalmon", "Coral", "OrangeRed", "LightSalmon", "Sienna", "SeaShell",
      "Chocolate", "SaddleBrown", "SandyBrown", "PeachPuff", "Peru", "Linen", "Bisque", "DarkOrange",
      "BurlyWood", "Tan", "AntiqueWhite", "NavajoWhite", "BlanchedAlmond", "PapayaWhip", "Moccasin", "Orange",
      "Wheat", "OldLace", "FloralWhite", "DarkGoldenrod", "Goldenrod", "Cornsilk", "Gold", "Khaki",
      "LemonChiffon", "PaleGoldenrod", "DarkKhaki", "Beige", "LightGoldenrodYellow", "Olive", "Yellow",
      "LightYellow", "Ivory", "OliveDrab", "YellowGreen", "DarkOliveGreen", "GreenYellow", "Chartreuse",
      "LawnGreen", "DarkSeaGreen", "ForestGreen", "LimeGreen", "LightGreen", "PaleGreen", "DarkGreen", "Green",
      "Lime", "Honeydew", "SeaGreen", "MediumSeaGreen", "SpringGreen", "MintCream", "MediumSpringGreen",
      "MediumAquamarine", "Aquamarine", "Turquoise", "LightSeaGreen", "MediumTurquoise", "DarkSlateGray",
      "PaleTurquoise", "Teal", "DarkCyan", "Aqua", "Cyan", "LightCyan", "Azure", "DarkTurquoise", "CadetBlue",
      "PowderBlue", "LightBlue", "DeepSkyBlue", "SkyBlue", "LightSkyBlue", "SteelBlue", "AliceBlue",
      "DodgerBlue", "SlateGray", "LightSlateGray", "LightSteelBlue", "CornflowerBlue", "RoyalBlue",
      "MidnightBlue", "Lavender", "Navy", "DarkBlue", "MediumBlue", "Blue", "GhostWhite", "SlateBlue",
      "DarkSlateBlue", "MediumSlateBlue", "MediumPurple", "BlueViolet", "Indigo", "DarkOrchid", "DarkViolet",
      "MediumOrchid", "Thistle", "Plum", "Violet", "Purple", "DarkMagenta", "Magenta", "Fuchsia", "Orchid",
      "MediumVioletRed", "DeepPink", "HotPink", "LavenderBlush", "PaleVioletRed", "Crimson", "Pink",
      "LightPink"};
  // Rows 28 to 167 make 140 names; a name lost from the list would shift the comparison of those
  // behind it.
  ASSERT_EQ(std::size(kWebNames), 140u);
  for (int i = 0; i < 140; ++i) {
    const QString name = QString::fromLatin1(kWebNames[i]);
    const int row = 28 + i;
    EXPECT_EQ(KvColorName(row), name) << row;
    const QColor svg = QColor::fromString(name.toLower());
    ASSERT_TRUE(svg.isValid()) << kWebNames[i];
    // The one deliberate difference from the SVG value.
    const TKvColor want = name == "DarkSeaGreen" ? 0xFF8FBC8B : TKvColor(svg.rgba());
    // QColor::rgba() uses the same order of alpha, red, green and blue, so the values compare
    // directly.
    EXPECT_EQ(KvColorValue(row), want) << kWebNames[i];
  }
}

TEST(ColorText, EveryNameAndASampleOfPatternsReadBack) {
  for (bool system : {false, true})
    for (int row = 1; row <= kKvColorCount; ++row) {
      const TKvColor c = KvColorValue(row);
      // Compares colours and not names, because a shared value comes back under its first name:
      // "Cyan" is written as "Aqua" but reads as the same colour.
      EXPECT_EQ(StringToARGB(ARGBToString(c, system)), c) << KvColorName(row).toStdString();
      EXPECT_EQ(StringToARGB(KvColorName(row)), c);
    }
  // A fixed seed gives the same 5000 patterns in each run, so a failure can be repeated.
  std::mt19937 rng(32);
  for (int i = 0; i < 5000; ++i) {
    const TKvColor c = rng();
    EXPECT_EQ(StringToARGB(ARGBToString(c, i % 2 == 0)), c);
  }
}

TEST(ChannelText, WritesAndReadsTheFourChannels) {
  EXPECT_EQ(ARGBToChannelText(0xFFFF0000), "[A=255, R=255, G=0, B=0]");
  EXPECT_EQ(ChannelTextToARGB("[A=255, R=255, G=0, B=0]"), 0xFFFF0000);
  EXPECT_EQ(ChannelTextToARGB("A=255, R=255, G=0, B=0"), 0xFFFF0000);
  // In hexadecimal 128, 10, 200 and 7 are 80, 0A, C8 and 07, which makes 0x800AC807.
  EXPECT_EQ(ChannelTextToARGB(ARGBToChannelText(MakeARGB(128, 10, 200, 7))), 0x800AC807);
  // 256 is 0x100 and leaves 00, and -1 leaves FF.
  EXPECT_EQ(ChannelTextToARGB("A=256,R=-1,G=0,B=1"), 0x00FF0001);  // low bytes only
  EXPECT_EQ(ColorToChannelText(0x0000FF), "[A=255, R=255, G=0, B=0]");
  // The colour form has no room for alpha, so A is dropped, and red goes into the low byte: 1, 2,
  // 3 gives 0x030201.
  EXPECT_EQ(ChannelTextToColor("[A=0, R=1, G=2, B=3]"), 0x030201u);
  // Unlike StringToARGB, this reader throws on a missing channel, a value that is no number, empty
  // text or a blank before the bracket.
  for (const char* bad : {"[A=255, R=255, G=0]", "A=x, R=1, G=2, B=3", "", "[A=1, R=2, G=3, B=4 ]"})
    EXPECT_THROW(ChannelTextToARGB(bad), EConvertError) << bad;
}

TEST(ColorConversion, SwapsRedAndBlueAndResolvesSystemColours) {
  // The low byte 56 is red and the byte 12 is blue, so they change places, and alpha is set to FF.
  EXPECT_EQ(ColorToARGB(0x00123456), 0xFF563412);
  EXPECT_EQ(ARGBToColor(0x80563412), 0x00123456u);
  EXPECT_EQ(ColorToARGB(0xFF000005), SysColorToARGB(5));  // a reference to the window colour
  EXPECT_EQ(SysColorToARGB(5), 0xFFFFFFFF);
  EXPECT_EQ(SysColorToARGB(15), 0xFFD4D0C8);
  // An index without a system colour gives opaque black.
  EXPECT_EQ(SysColorToARGB(99), 0xFF000000);
  // Each channel keeps only its low byte: 0x1FF becomes FF and 0x102 becomes 02.
  EXPECT_EQ(MakeARGB(0x1FF, 0x102, 3, 4), 0xFF020304);
}

TEST(Hsl, ChannelsHueSaturationAndLightness) {
  EXPECT_EQ(GetARGBHue(0xFF808080), 0);
  for (TKvColor grey : {0xFF000000u, 0xFF7F7F7Fu, 0xFFFFFFFFu}) EXPECT_EQ(GetARGBSaturation(grey), 0);
  EXPECT_FLOAT_EQ(GetARGBHue(0xFF00FF00), 120);
  EXPECT_FLOAT_EQ(GetARGBHue(0xFF0000FF), 240);
  EXPECT_FLOAT_EQ(GetARGBHue(0xFFFF00FF), 300);
  EXPECT_FLOAT_EQ(GetARGBLightness(0xFFFF0000), 0.5f);
  EXPECT_FLOAT_EQ(GetARGBSaturation(0xFFFF0000), 1);
  EXPECT_EQ(HSLToARGB(THsl{0, 1, 0.5f}), 0xFFFF0000);
  EXPECT_EQ(HSLToARGB(THsl{0.7f, 0.3f, 0}), 0xFF000000);
  EXPECT_EQ(HSLToARGB(THsl{0.4f, 0, 0.5f}), 0xFF808080);  // 127.5 rounds to the even 128
  for (TKvColor c : {0xFF123456u, 0xFFFF8000u, 0xFF00FF80u, 0xFF8B0000u}) {
    // GetARGBHue returns degrees while THsl holds the hue as a fraction of a full turn, hence the
    // division by 360.
    const TKvColor back = HSLToARGB(THsl{GetARGBHue(c) / 360, GetARGBSaturation(c), GetARGBLightness(c)});
    EXPECT_EQ(back, c) << std::hex << c;
  }
}

TEST(Hsl, ScalingLightnessKeepsAlpha) {
  EXPECT_EQ(GetARGBAlpha(ScaleARGBLightness(0x80FF0000, 1.2f)), 0x80);
  EXPECT_EQ(ScaleARGBLightness(0xFFFF0000, 1) & 0xFFFFFF, 0xFF0000u);
  // Grey has a lightness of about 0.5, so a factor of 3 gives about 1.5.
  EXPECT_EQ(ScaleARGBLightness(0xFF808080, 3), 0xFFFFFFFF);  // lightness above 1 clamps to white
  // Only the direction is checked, so rounding in the conversion cannot break the test.
  EXPECT_LT(GetARGBLightness(ScaleARGBLightness(0xFF3366CC, 0.5f)), GetARGBLightness(0xFF3366CC));
}

// Both hue and lightness decide: yellow and olive share hue 60 but need different text colours,
// and yellow and blue share lightness 0.5 and differ as well.
TEST(Contrast, TextAndSignalColours) {
  const struct {
    TKvColor background, text, signal;
  } cases[] = {
      {0xFF000000, 0xFFFFFFFF, 0xFF90EE90},  // black: hue 0
      {0xFFFFFFFF, 0xFF696969, 0xFF006400},  // white
      {0xFFFFFF00, 0xFF696969, 0xFF8B0000},  // yellow, hue 60, lightness 0.5
      {0xFF808000, 0xFFFFFFFF, 0xFFF08080},  // olive, hue 60, lightness 0.25
      {0xFF0000FF, 0xFFFFFFFF, 0xFF8B0000},  // blue, hue 240, lightness 0.5
      {0xFFFF00FF, 0xFFFFFFFF, 0xFF90EE90},  // magenta, hue 300
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContrastTextARGB(c.background), c.text) << std::hex << c.background;
    EXPECT_EQ(ContrastSignalARGB(c.background), c.signal) << std::hex << c.background;
  }
  // In this form yellow is 0x0000FFFF, with red and green in the two low bytes. The grey result
  // has equal channels, so it reads the same in either order.
  EXPECT_EQ(ContrastTextColor(0x0000FFFF), 0xFF696969);  // TColor yellow
}

}  // namespace
}  // namespace tyrne
