#pragma once
// Shared pieces of the graph persistence forms (file = stream form in a file; stream; XML element; INI
// section): dotted component paths, the registry of named top-level objects that paths start from,
// unique child names, stream strings, the XML child test, INI line-break escaping, the temporary folder
// and the value codecs every class uses (colours, Booleans per form, ordinals).
#include <QByteArray>
#include <QString>

#include "graph/foundations/KvColor.h"

class QDomDocument;
class QDomNode;
class QObject;
class QIODevice;

namespace tyrne {

class TComponent;

// Top-level objects (the forms and data modules of the program) that dotted paths start from. A
// component is found by its exact (case-sensitive) name, in registration order; freed ones drop out.
void RegisterTopLevelComponent(TComponent* component);
void UnregisterTopLevelComponent(TComponent* component);
// The first registered top-level object bearing exactly this name; nullptr when none.
TComponent* FindTopLevelComponent(const QString& name);
// The window that shows a top-level object (a form), whose named widgets property links reach; held
// weakly. Null clears it.
void SetTopLevelWindow(TComponent* component, QObject* window);
QObject* TopLevelWindow(const TComponent* component);

// "F1.G1.S1": the names of the owners and the component joined by points, up to the first registered
// top-level object. Empty for no component, or when the component or an owner on the way has no name.
QString ComponentFullName(const TComponent* component);
// The component a dotted path names: through an active path alias, else the first part among the
// top-level objects, each further part among the components owned by the one before (case-insensitive).
// Nullptr when any part is missing.
TComponent* FindComponentByFullName(const QString& path);
// While a path alias lives, stored paths whose first parts are `storedPrefix` (compared without regard to
// case) name components below `anchor`: a graph read under an owner whose name or path changed since it
// was written finds its own objects. Aliases nest; the innermost matching one wins.
class TKvPathAlias {
 public:
  TKvPathAlias(const QString& storedPrefix, TComponent* anchor);
  ~TKvPathAlias();
  TKvPathAlias(const TKvPathAlias&) = delete;
  TKvPathAlias& operator=(const TKvPathAlias&) = delete;
};
// The component an active alias gives for the path; `matched` tells whether an alias took the path.
TComponent* FindByPathAlias(const QString& path, bool* matched);
QString OwnerPathOf(const QString& path);  // before the last point; empty without point
QString NameOfPath(const QString& path);   // after the last point; the whole path without point
// FindComponentByFullName(OwnerPathOf(path)); nullptr (no owner: a top-level object) without point.
TComponent* OwnerOfPath(const QString& path);
// Prefix and the first of 1, 2, 3 ... that no component of the owner bears (case-insensitive);
// Prefix + "1" without owner.
QString UniqueComponentName(const TComponent* owner, const QString& prefix);

// Stream strings: a 32-bit little-endian byte count and the bytes (UTF-8 for texts). Raise EStreamError.
void WriteStreamBytes(QIODevice& stream, const QByteArray& bytes);
QByteArray ReadStreamBytes(QIODevice& stream);
void WriteStreamString(QIODevice& stream, const QString& text);
QString ReadStreamString(QIODevice& stream);

// The document that elements written under `node` are made in (the node itself when it is a document).
// Raises EKvError for a null node, such as a document never set up, which would take nothing written.
QDomDocument DocumentOf(const QDomNode& node);

// True when a child element of the node bears exactly this name.
bool HasChildNode(const QDomNode& node, const QString& name);

// INI escaping of texts: CR as "@\r", LF as "@\n", and "@" as "@@" where a "@", a backslash or a line
// break follows it (where it would otherwise read as part of an escape); every other "@" stays as it is.
// UnescapeLineBreaks reverses it and reads every other "@" as it stands.
QString EscapeLineBreaks(const QString& text);
QString UnescapeLineBreaks(const QString& text);

// The system temporary folder with a trailing separator.
QString GetTempDirectory();

// Value codecs of the XML and INI forms. Floats are FloatToInvariantStr / InvariantStrToFloat
// (KvStringFunctions.h).
// A decimal integer (ordinals, bit masks); EConvertError for other text or one outside 32 bits.
int InvariantTextInt(const QString& text);
// Colours: a colour name or "$" and eight hexadecimal digits (no system colours); a text that is no
// colour reads as 0.
QString ColorText(TKvColor color);
TKvColor TextColor(const QString& text);
// INI Booleans: "1" / "0"; any integer reads back (non-zero is true), other text gives the default.
QString IniBoolText(bool value);
bool IniTextBool(const QString& text, bool defaultValue);
// XML Booleans: "True" / "False" (read in any case, "1" / "0" too); other text gives the default.
QString XmlBoolText(bool value);
bool XmlTextBool(const QString& text, bool defaultValue);

}  // namespace tyrne
