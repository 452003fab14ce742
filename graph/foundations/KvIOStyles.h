#pragma once
// The stream, XML and INI forms of the gradient, line and area settings, which their owners embed in
// their own records. Stream records use the continuation bytes of KvStream.h; the line settings carry
// their gradient in the stream form (a group after the line's fields) but write no "Gradient" child in
// the XML form and no gradient keys in the INI form (they read both when present); a record, element or
// section without it keeps the gradient as it is.
//
// Readers read and check the whole record first (a short stream raises EStreamError, a value that is no
// number EConvertError, a missing element EStreamError), then assign every value through the setters, so
// changes are recorded on the settings' undo stack and reported to the owner. A key or attribute that is
// missing keeps the current value; only a missing line width reads as 1.
#include <QString>

class QDomElement;
class QDomNode;
class QIODevice;

namespace tyrne {

class TIniDocument;
class TKvAreaSettings;
class TKvGradientSettings;
class TKvLineSettings;
class TKvSimpleLineSettings;

// The name of a gradient inside another record: its XML child element, the part of its INI keys.
inline const QString kGradientName = QStringLiteral("Gradient");

// Streams: gradient 31 bytes; simple line and line 42 and 43 bytes (the gradient group included); area
// 43 bytes. A line record of 11 bytes (end byte 0 after the dash style) reads without gradient.
void WriteGradientSettingsToStream(QIODevice& stream, const TKvGradientSettings& settings);
void ReadGradientSettingsFromStream(QIODevice& stream, TKvGradientSettings& settings);
void WriteSimpleLineSettingsToStream(QIODevice& stream, const TKvSimpleLineSettings& settings);
void ReadSimpleLineSettingsFromStream(QIODevice& stream, TKvSimpleLineSettings& settings);
void WriteLineSettingsToStream(QIODevice& stream, const TKvLineSettings& settings);
void ReadLineSettingsFromStream(QIODevice& stream, TKvLineSettings& settings);
void WriteAreaSettingsToStream(QIODevice& stream, const TKvAreaSettings& settings);
void ReadAreaSettingsFromStream(QIODevice& stream, TKvAreaSettings& settings);

// XML: writers add the element to `node`; readers take the first child element of that name.
void WriteGradientSettingsToXml(QDomNode& node, const TKvGradientSettings& settings, const QString& elementName);
void ReadGradientSettingsFromXml(const QDomNode& node, TKvGradientSettings& settings, const QString& elementName);
void WriteSimpleLineSettingsToXml(QDomNode& node, const TKvSimpleLineSettings& settings);  // "Line"
void ReadSimpleLineSettingsFromXml(const QDomNode& node, TKvSimpleLineSettings& settings);
void WriteLineSettingsToXml(QDomNode& node, const TKvLineSettings& settings, const QString& elementName);
void ReadLineSettingsFromXml(const QDomNode& node, TKvLineSettings& settings, const QString& elementName);
void WriteAreaSettingsToXml(QDomNode& node, const TKvAreaSettings& settings);  // "Area"
void ReadAreaSettingsFromXml(const QDomNode& node, TKvAreaSettings& settings);

// INI: keys Prefix + ".Visible" and so on in the caller's section; an area's gradient under Prefix + ".Gradient".
void WriteGradientSettingsToIni(TIniDocument& ini, const QString& section, const QString& prefix,
                                const TKvGradientSettings& settings);
void ReadGradientSettingsFromIni(const TIniDocument& ini, const QString& section, const QString& prefix,
                                 TKvGradientSettings& settings);
void WriteSimpleLineSettingsToIni(TIniDocument& ini, const QString& section, const QString& prefix,
                                  const TKvSimpleLineSettings& settings);
void ReadSimpleLineSettingsFromIni(const TIniDocument& ini, const QString& section, const QString& prefix,
                                   TKvSimpleLineSettings& settings);
void WriteLineSettingsToIni(TIniDocument& ini, const QString& section, const QString& prefix,
                            const TKvLineSettings& settings);
void ReadLineSettingsFromIni(const TIniDocument& ini, const QString& section, const QString& prefix,
                             TKvLineSettings& settings);
void WriteAreaSettingsToIni(TIniDocument& ini, const QString& section, const QString& prefix,
                            const TKvAreaSettings& settings);
void ReadAreaSettingsFromIni(const TIniDocument& ini, const QString& section, const QString& prefix,
                             TKvAreaSettings& settings);

}  // namespace tyrne
