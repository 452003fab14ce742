#pragma once
// The Windows-1252 code page (the ANSI code page of the files the program reads and writes).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tyrne {

// Every byte decodes to one character; the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) decode to the C1 control of the same number, as Windows does.
QString DecodeCp1252(QByteArrayView bytes);
// The same written at `out`, which has room for bytes.size() characters.
void DecodeCp1252To(QByteArrayView bytes, char16_t* out);
// A character the code page cannot hold becomes '?' (one per code point); `lossless` tells whether any did.
QByteArray EncodeCp1252(QStringView text, bool* lossless = nullptr);
// The same written at `out`, which has room for text.size() bytes; returns the end.
char* EncodeCp1252To(QStringView text, char* out, bool* lossless = nullptr);
// The character of one byte.
char16_t Cp1252Char(unsigned char byte);

}  // namespace tyrne
