#pragma once
// The gradient part of the font and of its records. Each reader only reads and checks; it returns what
// assigns the values, to be called once the whole record has been read.
#include <QString>
#include <functional>

class QDomElement;
class QIODevice;

namespace tyrne {

class TIniDocument;
class TKvFont;
class TKvStreamReader;
class TKvStreamWriter;

// The stream forms take the device of the record's writer or reader.
void WriteFontGradient(TKvStreamWriter& out, QIODevice& stream, const TKvFont& font);
std::function<void()> ReadFontGradient(TKvStreamReader& in, QIODevice& stream, TKvFont& font);
// A child element "Gradient" of the font's element.
void WriteFontGradient(QDomElement& fontElement, const TKvFont& font);
std::function<void()> ReadFontGradient(const QDomElement& fontElement, TKvFont& font);
// Keys prefix + ".Visible" ... under the gradient's prefix.
void WriteFontGradient(TIniDocument& ini, const QString& section, const QString& prefix, const TKvFont& font);
std::function<void()> ReadFontGradient(const TIniDocument& ini, const QString& section, const QString& prefix,
                                       TKvFont& font);

}  // namespace tyrne
