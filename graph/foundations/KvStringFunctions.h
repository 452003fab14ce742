#pragma once
// Number texts of the graph library: the locale-independent form used by every persistence form, fitted
// number texts, extraction of numbers from lists, spreadsheet column letters and the shift-state text.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace tyrne {

// 1-based position of the last occurrence of c in s, -1 when there is none.
int LastCharPos(QChar c, const QString& s);
int LastDotPos(const QString& s);
bool CharInStr(QChar c, const QString& s);

// At most maxLen characters (locale separator); maxLen 0 gives the general 15-digit text.
QString FloatToStrFit(int maxLen, double x);

// "1", "Z", "AA", ...; empty for n <= 0.
QString NumberToColumnLetters(std::int64_t n);

// General 15-digit text with "." as decimal separator; "NAN", "INF", "-INF".
QString FloatToInvariantStr(double x);
// Reads "." and the locale separator; EConvertError for other text.
double InvariantStrToFloat(const QString& s);

// Take the first number out of a text and advance past it (and the one character after it). The view
// forms move a cursor and never copy the rest; the QString forms cut the text. EConvertError on failure.
double ExtractFloat(QStringView& text);
double ExtractFloat(QString& text);
int ExtractInteger(QStringView& text);
int ExtractInteger(QString& text);

// Modifier keys and mouse buttons, bit 0 first.
enum class TKvShiftKey { Shift, Alt, Ctrl, Left, Right, Middle, Double, Touch, Pen, Command, Horizontal };
struct TKvShiftState {
  std::uint16_t Bits = 0;
  bool Has(TKvShiftKey key) const { return Bits & (1u << int(key)); }
  void Include(TKvShiftKey key) { Bits = std::uint16_t(Bits | (1u << int(key))); }
  bool operator==(const TKvShiftState&) const = default;
};
QString ShiftStateToStr(TKvShiftState state);
TKvShiftState StrToShiftState(const QString& s);  // EConvertError on a text that is no integer
int ShiftStateToInt(TKvShiftState state);
TKvShiftState IntToShiftState(int n);

}  // namespace tyrne
