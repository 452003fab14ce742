#pragma once
// The font in the persistence forms (stream record, XML element "Font", INI keys under a prefix). Owners
// embed it in their own records. Readers read and check the whole record before they assign anything;
// values are assigned through the font's setters, so each change calls the owner's callbacks.
#include <QString>

class QDomNode;
class QIODevice;

namespace tyrne {

class TIniDocument;
class TKvFont;

// Name, the size rounded (halves to even), the style bits; group 1: effects, rendering hint, fill
// colour, the gradient record; group 2: the Single size. EStreamError for a record that ends early.
void WriteFontToStream(QIODevice& stream, const TKvFont& font);
void ReadFontFromStream(QIODevice& stream, TKvFont& font);
// A child element "Font" of the node, with a "Gradient" child. The reader takes the first "Font" child;
// EStreamError without one; EConvertError for a number that does not read; missing attributes keep the
// current values.
void WriteFontToXml(QDomNode& node, const TKvFont& font);
void ReadFontFromXml(const QDomNode& node, TKvFont& font);
// Keys prefix + ".Name", ".Size", ".Style", ".DrawEffects", ".RenderingHint", ".FillColor", then the
// gradient under prefix + ".Gradient". Missing keys keep the current values.
void WriteFontToIni(TIniDocument& ini, const QString& section, const QString& prefix, const TKvFont& font);
void ReadFontFromIni(const TIniDocument& ini, const QString& section, const QString& prefix, TKvFont& font);

}  // namespace tyrne
