#pragma once
// The graph library's colour: a 32-bit ARGB value (alpha in bits 24-31), its text form (a name of the
// 167-row colour table or "$" and eight hexadecimal digits), the channel text, conversions to and from the
// class library's TColor ($00BBGGRR), HSL arithmetic and the contrast colours.
#include <QString>
#include <cstdint>

namespace tyrne {

using TKvColor = std::uint32_t;
using TColor = std::uint32_t;  // $00BBGGRR, or $FF0000nn for system colour nn

constexpr TKvColor kKvNoFrameColor = 0x00FFFFFF;  // "Transparent": bar routines draw no outline

constexpr std::uint8_t GetARGBAlpha(TKvColor c) { return std::uint8_t(c >> 24); }
constexpr std::uint8_t GetARGBRed(TKvColor c) { return std::uint8_t(c >> 16); }
constexpr std::uint8_t GetARGBGreen(TKvColor c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t GetARGBBlue(TKvColor c) { return std::uint8_t(c); }
constexpr TKvColor MakeARGB(int a, int r, int g, int b) {
  return (TKvColor(a & 0xFF) << 24) | (TKvColor(r & 0xFF) << 16) | (TKvColor(g & 0xFF) << 8) | TKvColor(b & 0xFF);
}

TKvColor ColorToARGB(TColor c);
TColor ARGBToColor(TKvColor c);
// The fixed classic value of a Windows system colour index (never the desktop theme); black for others.
TKvColor SysColorToARGB(int index);

TKvColor StringToARGB(const QString& text);  // never fails: 0 for a text that is no colour
bool TryStringToARGB(const QString& text, TKvColor& color);  // false (color kept) for a text that is no colour
QString ARGBToString(TKvColor c, bool includeSystemColors);

// Rows 1..167 of the colour table (index 0 holds no colour).
constexpr int kKvColorCount = 167;
QString KvColorName(int row);
TKvColor KvColorValue(int row);

QString ARGBToChannelText(TKvColor c);  // "[A=255, R=255, G=0, B=0]"
QString ColorToChannelText(TColor c);
TKvColor ChannelTextToARGB(const QString& text);  // EConvertError when a part is missing or no integer
TColor ChannelTextToColor(const QString& text);

float GetARGBLightness(TKvColor c);
float GetARGBSaturation(TKvColor c);
float GetARGBHue(TKvColor c);  // degrees, 0 to below 360

// Hue 0..1 (not degrees), saturation and lightness 0..1.
struct THsl {
  float H;
  float S;
  float L;
};
TKvColor HSLToARGB(THsl hsl);
TKvColor ScaleARGBLightness(TKvColor c, float factor);

TKvColor ContrastTextARGB(TKvColor background);
TKvColor ContrastTextColor(TColor background);
TKvColor ContrastSignalARGB(TKvColor background);

}  // namespace tyrne
