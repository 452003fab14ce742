#pragma once
// The gradient part of the font and of its records. Each reader only reads and checks; it returns what
// assigns the values, to be called once the whole record has been read.
#include <QString>
#include <functional>

class QDomElement;

namespace tyrne {

class TIniDocument;
class TKvFont;
class TKvStreamReader;
class TKvStreamWriter;

void WriteFontGradient(TKvStreamWriter& out, const TKvFont& font);
std::function<void()> ReadFontGradient(TKvStreamReader& in, TKvFont& font);
// A child element "Gradient" of the font's element.
void WriteFontGradient(QDomElement& fontElement, const TKvFont& font);
std::function<void()> ReadFontGradient(const QDomElement& fontElement, TKvFont& font);
// Keys prefix + ".Visible" ... under the gradient's prefix.
void WriteFontGradient(TIniDocument& ini, const QString& section, const QString& prefix, const TKvFont& font);
std::function<void()> ReadFontGradient(const TIniDocument& ini, const QString& section, const QString& prefix,
                                       TKvFont& font);

}  // namespace tyrne
