/*
 * Converts colours between 32-bit ARGB, TColor (red in the low byte, no alpha) and two text forms,
 * and derives hue, saturation and lightness from them. Names and system colours come from fixed
 * tables, and the row numbers callers use start at 1. The TColor functions go through ARGB, so
 * system colours are resolved in one place. Lightness scaling and the contrast choices rest on the
 * hue and lightness getters, which ignore alpha.
 */
#include "graph/foundations/KvColor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/TextUtil.h"
#include "graph/foundations/KvErrors.h"

namespace tyrne {
namespace {

// Classic Windows defaults of system colours 0..30 as $00RRGGBB, fixed so that a file reads and paints the
// same on every machine.
constexpr std::array<std::uint32_t, 31> kSysColors = {
    0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,  // 0..7
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,  // 8..15
    0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,  // 16..23
    0xFFFFE1, 0xB5B5B5, 0x000080, 0xA6CAF0, 0xC0C0C0, 0xD4D0C8, 0x0A246A,            // 24..30
};

struct TNamedColor {
  const char* Name;
  std::uint32_t Value;  // system colour index for rows 1-26
};

// The order decides which name is written for a value (the first match wins).
constexpr TNamedColor kColors[kKvColorCount] = {
    {"ActiveBorder", 10}, {"ActiveCaption", 2}, {"ActiveCaptionText", 9}, {"AppWorkspace", 12},
    {"Control", 15}, {"ControlDark", 16}, {"ControlDarkDark", 21}, {"ControlLight", 22},
    {"ControlLightLight", 20}, {"ControlText", 18}, {"Desktop", 1}, {"GrayText", 17}, {"Highlight", 13},
    {"HighlightText", 14}, {"HotTrack", 26}, {"InactiveBorder", 11}, {"InactiveCaption", 3},
    {"InactiveCaptionText", 19}, {"Info", 24}, {"InfoText", 23}, {"Menu", 4}, {"MenuText", 7},
    {"ScrollBar", 0}, {"Window", 5}, {"WindowFrame", 6}, {"WindowText", 8},
    {"Transparent", 0x00FFFFFF},
    {"Black", 0xFF000000}, {"DimGray", 0xFF696969}, {"Gray", 0xFF808080}, {"DarkGray", 0xFFA9A9A9},
    {"Silver", 0xFFC0C0C0}, {"LightGray", 0xFFD3D3D3}, {"Gainsboro", 0xFFDCDCDC}, {"WhiteSmoke", 0xFFF5F5F5},
    {"White", 0xFFFFFFFF}, {"RosyBrown", 0xFFBC8F8F}, {"IndianRed", 0xFFCD5C5C}, {"Brown", 0xFFA52A2A},
    {"Firebrick", 0xFFB22222}, {"LightCoral", 0xFFF08080}, {"Maroon", 0xFF800000}, {"DarkRed", 0xFF8B0000},
    {"Red", 0xFFFF0000}, {"Snow", 0xFFFFFAFA}, {"MistyRose", 0xFFFFE4E1}, {"Salmon", 0xFFFA8072},
    {"Tomato", 0xFFFF6347}, {"DarkSalmon", 0xFFE9967A}, {"Coral", 0xFFFF7F50}, {"OrangeRed", 0xFFFF4500},
    {"LightSalmon", 0xFFFFA07A}, {"Sienna", 0xFFA0522D}, {"SeaShell", 0xFFFFF5EE}, {"Chocolate", 0xFFD2691E},
    {"SaddleBrown", 0xFF8B4513}, {"SandyBrown", 0xFFF4A460}, {"PeachPuff", 0xFFFFDAB9}, {"Peru", 0xFFCD853F},
    {"Linen", 0xFFFAF0E6}, {"Bisque", 0xFFFFE4C4}, {"DarkOrange", 0xFFFF8C00}, {"BurlyWood", 0xFFDEB887},
    {"Tan", 0xFFD2B48C}, {"AntiqueWhite", 0xFFFAEBD7}, {"NavajoWhite", 0xFFFFDEAD},
    {"BlanchedAlmond", 0xFFFFEBCD}, {"PapayaWhip", 0xFFFFEFD5}, {"Moccasin", 0xFFFFE4B5},
    {"Orange", 0xFFFFA500}, {"Wheat", 0xFFF5DEB3}, {"OldLace", 0xFFFDF5E6}, {"FloralWhite", 0xFFFFFAF0},
    {"DarkGoldenrod", 0xFFB8860B}, {"Goldenrod", 0xFFDAA520}, {"Cornsilk", 0xFFFFF8DC}, {"Gold", 0xFFFFD700},
    {"Khaki", 0xFFF0E68C}, {"LemonChiffon", 0xFFFFFACD}, {"PaleGoldenrod", 0xFFEEE8AA},
    {"DarkKhaki", 0xFFBDB76B}, {"Beige", 0xFFF5F5DC}, {"LightGoldenrodYellow", 0xFFFAFAD2},
    {"Olive", 0xFF808000}, {"Yellow", 0xFFFFFF00}, {"LightYellow", 0xFFFFFFE0}, {"Ivory", 0xFFFFFFF0},
    {"OliveDrab", 0xFF6B8E23}, {"YellowGreen", 0xFF9ACD32}, {"DarkOliveGreen", 0xFF556B2F},
    {"GreenYellow", 0xFFADFF2F}, {"Chartreuse", 0xFF7FFF00}, {"LawnGreen", 0xFF7CFC00},
    {"DarkSeaGreen", 0xFF8FBC8B}, {"ForestGreen", 0xFF228B22}, {"LimeGreen", 0xFF32CD32},
    {"LightGreen", 0xFF90EE90}, {"PaleGreen", 0xFF98FB98}, {"DarkGreen", 0xFF006400}, {"Green", 0xFF008000},
    {"Lime", 0xFF00FF00}, {"Honeydew", 0xFFF0FFF0}, {"SeaGreen", 0xFF2E8B57}, {"MediumSeaGreen", 0xFF3CB371},
    {"SpringGreen", 0xFF00FF7F}, {"MintCream", 0xFFF5FFFA}, {"MediumSpringGreen", 0xFF00FA9A},
    {"MediumAquamarine", 0xFF66CDAA}, {"Aquamarine", 0xFF7FFFD4}, {"Turquoise", 0xFF40E0D0},
    {"LightSeaGreen", 0xFF20B2AA}, {"MediumTurquoise", 0xFF48D1CC}, {"DarkSlateGray", 0xFF2F4F4F},
    {"PaleTurquoise", 0xFFAFEEEE}, {"Teal", 0xFF008080}, {"DarkCyan", 0xFF008B8B}, {"Aqua", 0xFF00FFFF},
    {"Cyan", 0xFF00FFFF}, {"LightCyan", 0xFFE0FFFF}, {"Azure", 0xFFF0FFFF}, {"DarkTurquoise", 0xFF00CED1},
    {"CadetBlue", 0xFF5F9EA0}, {"PowderBlue", 0xFFB0E0E6}, {"LightBlue", 0xFFADD8E6},
    {"DeepSkyBlue", 0xFF00BFFF}, {"SkyBlue", 0xFF87CEEB}, {"LightSkyBlue", 0xFF87CEFA},
    {"SteelBlue", 0xFF4682B4}, {"AliceBlue", 0xFFF0F8FF}, {"DodgerBlue", 0xFF1E90FF},
    {"SlateGray", 0xFF708090}, {"LightSlateGray", 0xFF778899}, {"LightSteelBlue", 0xFFB0C4DE},
    {"CornflowerBlue", 0xFF6495ED}, {"RoyalBlue", 0xFF4169E1}, {"MidnightBlue", 0xFF191970},
    {"Lavender", 0xFFE6E6FA}, {"Navy", 0xFF000080}, {"DarkBlue", 0xFF00008B}, {"MediumBlue", 0xFF0000CD},
    {"Blue", 0xFF0000FF}, {"GhostWhite", 0xFFF8F8FF}, {"SlateBlue", 0xFF6A5ACD}, {"DarkSlateBlue", 0xFF483D8B},
    {"MediumSlateBlue", 0xFF7B68EE}, {"MediumPurple", 0xFF9370DB}, {"BlueViolet", 0xFF8A2BE2},
    {"Indigo", 0xFF4B0082}, {"DarkOrchid", 0xFF9932CC}, {"DarkViolet", 0xFF9400D3},
    {"MediumOrchid", 0xFFBA55D3}, {"Thistle", 0xFFD8BFD8}, {"Plum", 0xFFDDA0DD}, {"Violet", 0xFFEE82EE},
    {"Purple", 0xFF800080}, {"DarkMagenta", 0xFF8B008B}, {"Magenta", 0xFFFF00FF}, {"Fuchsia", 0xFFFF00FF},
    {"Orchid", 0xFFDA70D6}, {"MediumVioletRed", 0xFFC71585}, {"DeepPink", 0xFFFF1493},
    {"HotPink", 0xFFFF69B4}, {"LavenderBlush", 0xFFFFF0F5}, {"PaleVioletRed", 0xFFDB7093},
    {"Crimson", 0xFFDC143C}, {"Pink", 0xFFFFC0CB}, {"LightPink", 0xFFFFB6C1},
};
// Rows below this one hold a system colour index in Value, rows from here on an ARGB value. Both
// RowValue and the name search in ARGBToString depend on the system rows staying in front.
constexpr int kFirstNonSystemRow = 27;

// The row must lie in 1 to kKvColorCount, as it is not checked here.
TKvColor RowValue(int row) {
  const TNamedColor& c = kColors[row - 1];
  return row < kFirstNonSystemRow ? SysColorToARGB(int(c.Value)) : c.Value;
}

// Changes only a to z, so the result does not depend on the locale and other letters compare
// exactly.
QString AsciiUpper(const QString& s) {
  QString u = s;
  for (QChar& c : u)
    if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 32);
  return u;
}

// Knows upper-case digits only, so the text has to pass through AsciiUpper first; -1 means no
// digit.
int HexDigit(QChar c) {
  if (c >= '0' && c <= '9') return c.unicode() - '0';
  if (c >= 'A' && c <= 'F') return c.unicode() - 'A' + 10;
  return -1;
}

// The class library's integer reading of an upper-cased text: leading blanks, an optional sign, decimal
// digits within the signed 32-bit range, or hexadecimal digits after "$", "X" or "0X" using all 32 bits.
bool ReadColorInteger(const QString& s, std::uint32_t& value) {
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  // A sign may also stand before a hexadecimal prefix: "-$1" reads as 0xFFFFFFFF.
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < n && (s[i] == '$' || s[i] == 'X')) hex = true, ++i;
  else if (i + 1 < n && s[i] == '0' && s[i + 1] == 'X') hex = true, i += 2;
  // Rejects texts that end before any digit: empty, blanks only, a lone sign or a lone prefix.
  if (i >= n) return false;
  std::uint64_t v = 0;
  for (; i < n; ++i) {
    const int d = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i].unicode() - '0' : -1);
    if (d < 0) return false;
    v = v * (hex ? 16 : 10) + std::uint64_t(d);
    // Testing after each digit keeps v far below the 64-bit limit however long the text is.
    // Decimal digits may reach 0x80000000 here because -2147483648 is valid; the same number
    // without a minus is refused after the loop.
    if (v > (hex ? 0xFFFFFFFFull : 0x80000000ull)) return false;
  }
  if (!hex && !negative && v > 0x7FFFFFFFull) return false;
  // Negative numbers become their 32-bit two's complement, so "-1" gives 0xFFFFFFFF.
  value = std::uint32_t(negative ? std::uint64_t(0) - v : v);
  return true;
}

// The integer after `key` up to `stop` (or the end of the text); only its low byte counts.
int ChannelValue(const QString& text, const char* key, QChar stop, bool stopAtEnd) {
  // Takes the first place where the key occurs, with case counting. The offset of 2 below skips
  // the key and fits only keys of two characters.
  const qsizetype at = text.indexOf(QLatin1String(key));
  if (at >= 0) {
    const qsizetype from = at + 2;
    const qsizetype to = text.indexOf(stop, from);
    if (to >= 0 || stopAtEnd) {
      int v = 0;
      // Larger numbers wrap instead of failing: 256 gives 0 and 300 gives 44.
      if (TryStrToInt(text.mid(from, to < 0 ? -1 : to - from), v)) return v & 0xFF;
    }
  }
  // Reached when the key is absent, its stop character is missing where one is required, or the
  // part between is no integer.
  throw EConvertError(QStringLiteral("'%1' is not a valid channel text").arg(text).toStdString());
}

double Channel(std::uint8_t b) { return b / 255.0; }

// Equal bytes give exactly equal doubles, so callers may compare mx, mn and the channels with ==.
void MaxMin(TKvColor c, double& r, double& g, double& b, double& mx, double& mn) {
  r = Channel(GetARGBRed(c));
  g = Channel(GetARGBGreen(c));
  b = Channel(GetARGBBlue(c));
  mx = std::max({r, g, b});
  mn = std::min({r, g, b});
}

int ChannelByte(double v) { return int(std::nearbyint(std::clamp(v, 0.0, 1.0) * 255)); }

// One channel of the HSL formula, with t as a fraction of a full turn. It rises from p to q in the
// first sixth, stays at q up to one half, falls back to p by two thirds and stays there. The
// single wrap at each end is enough because callers shift a hue of 0 to 1 by at most one third.
double HueChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (6 * t < 1) return p + (q - p) * 6 * t;
  if (2 * t < 1) return q;
  if (3 * t < 2) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

TKvColor SysColorToARGB(int index) {
  // An index outside the table gives opaque black.
  if (index < 0 || index >= int(kSysColors.size())) return 0xFF000000;
  return 0xFF000000 | kSysColors[size_t(index)];
}

TKvColor ColorToARGB(TColor c) {
  // A top byte of $FF marks a system colour whose index is the low byte: 0xFF00000F is index 15
  // and gives 0xFFD4D0C8. Other values have their low three bytes read as red, green and blue, so
  // 0x0000FF becomes 0xFFFF0000.
  if ((c & 0xFF000000) == 0xFF000000) return SysColorToARGB(int(c & 0xFF));
  return MakeARGB(255, int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Alpha is lost, and a system colour comes back as its plain red, green and blue, not as its
// index.
TColor ARGBToColor(TKvColor c) {
  return TColor(GetARGBRed(c)) | (TColor(GetARGBGreen(c)) << 8) | (TColor(GetARGBBlue(c)) << 16);
}

QString KvColorName(int row) {
  return row >= 1 && row <= kKvColorCount ? QString::fromLatin1(kColors[row - 1].Name) : QString();
}

TKvColor KvColorValue(int row) { return row >= 1 && row <= kKvColorCount ? RowValue(row) : 0; }

// The result 0 stands for unreadable text as well as for a text that means 0; TryStringToARGB
// tells them apart.
TKvColor StringToARGB(const QString& text) {
  TKvColor c = 0;
  return TryStringToARGB(text, c) ? c : 0;
}

// Names are tried before numbers, without regard to ASCII case. The upper-cased names are built
// once, on the first call. On failure the caller's colour is left untouched.
bool TryStringToARGB(const QString& text, TKvColor& color) {
  static const std::array<QString, kKvColorCount> upperNames = [] {
    std::array<QString, kKvColorCount> names;
    for (int row = 1; row <= kKvColorCount; ++row) names[size_t(row - 1)] = AsciiUpper(KvColorName(row));
    return names;
  }();
  const QString upper = AsciiUpper(text);
  for (int row = 1; row <= kKvColorCount; ++row)
    if (upper == upperNames[size_t(row - 1)]) {
      color = RowValue(row);
      return true;
    }
  std::uint32_t v = 0;
  if (!ReadColorInteger(upper, v)) return false;
  color = v;
  return true;
}

QString ARGBToString(TKvColor c, bool includeSystemColors) {
  // Leaving out the system rows changes the name found: opaque black is "ControlText" with them
  // and "Black" without. Of two names with one value the earlier row wins, so 0xFF00FFFF is
  // written as "Aqua".
  for (int row = includeSystemColors ? 1 : kFirstNonSystemRow; row <= kKvColorCount; ++row)
    if (RowValue(row) == c) return QString::fromLatin1(kColors[row - 1].Name);
  // The number is padded to eight digits and keeps its alpha, and TryStringToARGB reads it back to
  // the same value.
  return QStringLiteral("$%1").arg(c, 8, 16, QChar('0')).toUpper();
}

QString ARGBToChannelText(TKvColor c) {
  return QStringLiteral("[A=%1, R=%2, G=%3, B=%4]")
      .arg(GetARGBAlpha(c))
      .arg(GetARGBRed(c))
      .arg(GetARGBGreen(c))
      .arg(GetARGBBlue(c));
}

QString ColorToChannelText(TColor c) { return ARGBToChannelText(ColorToARGB(c)); }

// Each channel is looked up by its key, but A, R and G must be followed by a comma, while B may
// end at the bracket or at the end of the text. Any channel that cannot be read throws
// EConvertError.
TKvColor ChannelTextToARGB(const QString& text) {
  const int a = ChannelValue(text, "A=", ',', false);
  const int r = ChannelValue(text, "R=", ',', false);
  const int g = ChannelValue(text, "G=", ',', false);
  const int b = ChannelValue(text, "B=", ']', true);
  return MakeARGB(a, r, g, b);
}

TColor ChannelTextToColor(const QString& text) { return ARGBToColor(ChannelTextToARGB(text)); }

float GetARGBLightness(TKvColor c) {
  double r, g, b, mx, mn;
  MaxMin(c, r, g, b, mx, mn);
  return float((mx + mn) / 2);
}

float GetARGBSaturation(TKvColor c) {
  double r, g, b, mx, mn;
  MaxMin(c, r, g, b, mx, mn);
  // Greys leave here, which also avoids dividing by zero for black and white.
  if (mx == mn) return 0;
  const double l = (mx + mn) / 2;
  return float(l <= 0.5 ? (mx - mn) / (mx + mn) : (mx - mn) / (2 - mx - mn));
}

float GetARGBHue(TKvColor c) {
  double r, g, b, mx, mn;
  MaxMin(c, r, g, b, mx, mn);
  // For greys d is 0 and the hue has no meaning, so 0 is returned before any division.
  if (GetARGBRed(c) == GetARGBGreen(c) && GetARGBGreen(c) == GetARGBBlue(c)) return 0;
  const double d = mx - mn;
  double h;
  if (mx == r) h = (g - b) / d;
  else if (mx == g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  h *= 60;
  // Reds that lean towards blue come out negative: 0xFFFF0080 gives about -30 and so 330 degrees.
  if (h < 0) h += 360;
  return float(h);
}

// All three parts are fractions of 1, the hue too, whereas GetARGBHue returns degrees. The result
// is opaque.
TKvColor HSLToARGB(THsl hsl) {
  const double h = hsl.H, s = hsl.S, l = hsl.L;
  if (l == 0) return 0xFF000000;
  if (s == 0) {
    const int v = ChannelByte(l);
    return MakeARGB(255, v, v, v);
  }
  // p and q are the lowest and highest channel values. Pure red (H 0, S 1, L 0.5) gives q = 1 and
  // p = 0, and the thirds added to the hue below pick 1, 0 and 0.
  const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  return MakeARGB(255, ChannelByte(HueChannel(p, q, h + 1.0 / 3)), ChannelByte(HueChannel(p, q, h)),
                  ChannelByte(HueChannel(p, q, h - 1.0 / 3)));
}

// Keeps hue, saturation and the original alpha. A lightness pushed above 1 ends as white, because
// ChannelByte clamps: 0xFF808080 with factor 2 gives 0xFFFFFFFF.
TKvColor ScaleARGBLightness(TKvColor c, float factor) {
  const TKvColor rgb = HSLToARGB(THsl{GetARGBHue(c) / 360, GetARGBSaturation(c), GetARGBLightness(c) * factor});
  return (c & 0xFF000000) | (rgb & 0x00FFFFFF);
}

// Picks white or dark grey text. Hues around yellow look bright early, so they switch to dark text
// at lightness 0.5 instead of 0.8: pure yellow (hue 60, lightness 0.5) gets dark grey, pure blue
// with the same lightness gets white. Greys have hue 0 and follow the 0.8 rule.
TKvColor ContrastTextARGB(TKvColor background) {
  const float h = GetARGBHue(background), l = GetARGBLightness(background);
  if (h > 45 && h < 85) return l < 0.5f ? 0xFFFFFFFF : 0xFF696969;
  return l < 0.8f ? 0xFFFFFFFF : 0xFF696969;
}

TKvColor ContrastTextColor(TColor background) { return ContrastTextARGB(ColorToARGB(background)); }

// Picks green on reds, purples and greys, and red on the hues from 45 to 250, so the signal
// differs from its background. Lightness then chooses the pale or the dark shade: white gets
// 0xFF006400, pure cyan (hue 180, lightness 0.5) gets 0xFF8B0000.
TKvColor ContrastSignalARGB(TKvColor background) {
  const float h = GetARGBHue(background), l = GetARGBLightness(background);
  if (h < 45 || h > 250) return l < 0.75f ? 0xFF90EE90 : 0xFF006400;
  return l < 0.5f ? 0xFFF08080 : 0xFF8B0000;
}

}  // namespace tyrne
