#pragma once
// A per-class table of the scalar settings that the persistence forms store, read and written through
// the object's Qt properties, so the stream, XML and INI forms of a class cannot drift apart.
//
// Readers return the values they read without applying them; ApplyFields assigns them through the
// property setters afterwards, once the whole record has been read and checked.
#include <QString>
#include <QVariant>
#include <cfloat>
#include <initializer_list>
#include <span>

class QDomElement;
class QObject;

namespace tyrne {

class TIniDocument;
class TKvStreamReader;
class TKvStreamWriter;

// Color: a TKvColor (unsigned 32-bit) property; 4 bytes in the stream, the colour text in XML and INI.
// Single: a float property; 4 bytes in the stream, the shortest text that reads back to the same float.
// Byte: an ordinal of 0..255 (enumerations); 1 byte in the stream, a decimal integer in XML and INI.
// Double and Single fields are sizes, widths and distances, which a reader refuses when they cannot be
// shown; Value is a double data value (a range end), where NaN stands for a missing value.
enum class TKvFieldKind { Bool, Int32, Double, String, Color, Single, Byte, Value };

struct TKvField {
  const char* key;       // INI key and XML attribute
  const char* property;  // the Qt property of the object
  TKvFieldKind kind;
  const char* iniKey = nullptr;  // the INI key where it differs from the XML attribute
};

using TKvFields = std::span<const TKvField>;

// The text of a Single field: the shortest digits that read back to the same float.
QString SingleText(float x);

// A number a reader took for a size, width or distance: itself when it can be shown, else (NaN,
// infinite or beyond `limit` in size) `current`, with a "Common" log line naming `what`.
float ShowableSingle(float value, float current, const QString& what);
double ShowableDouble(double value, double current, const QString& what, double limit = DBL_MAX);
// Reads the Singles of a stream record in turn into the fields, each named for the log; a value that
// cannot be shown keeps what the field held.
struct TKvNamedSingle {
  float* field;
  const char* name;
};
void ReadShowable(TKvStreamReader& in, std::initializer_list<TKvNamedSingle> singles);

void WriteFields(const QObject& object, TKvFields fields, TKvStreamWriter& out);
QVariantList ReadFields(TKvFields fields, TKvStreamReader& in);

void WriteFields(const QObject& object, TKvFields fields, QDomElement& element);
// A missing attribute keeps the object's current value; a number that does not read raises EConvertError.
QVariantList ReadFields(const QObject& object, TKvFields fields, const QDomElement& element);

// Keys `prefix` + key (the prefix with its point, or empty).
void WriteFields(const QObject& object, TKvFields fields, TIniDocument& ini, const QString& section,
                 const QString& prefix = QString());
QVariantList ReadFields(const QObject& object, TKvFields fields, const TIniDocument& ini, const QString& section,
                        const QString& prefix = QString());

// Assigns through the properties; a Single or Double value that cannot be shown keeps the current one
// (ShowableSingle).
void ApplyFields(QObject& object, TKvFields fields, const QVariantList& values);

}  // namespace tyrne
