#pragma once
// The class library's component text form: writing a component with its published properties and nested
// components, and reading it back into a new component of a registered class.
#include <QString>
#include <stdexcept>

#include "platform/TextFile.h"  // EFileError

struct QMetaObject;

namespace tyrne {

class TComponent;

// Raised by the reader: malformed text, unregistered or unexpected class, unknown property, invalid value
// ("Line <n>: ..."), or a failing Loaded() ("Error loading <class>: ...").
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text form, lines ended by CR LF (the last one too).
QString ComponentToString(const TComponent* component);
// A new component without owner, of the class the text names (which must be registered). With
// `expected`, a class that is neither it nor derived from it raises EReadError before anything is made.
TComponent* StringToComponent(const QString& text);
TComponent* StringToComponent(const QString& text, const QMetaObject* expected);
template <class T>
T* StringToComponentAs(const QString& text) {
  return static_cast<T*>(StringToComponent(text, &T::staticMetaObject));
}

// Written as Windows-1252 (the text is plain ASCII), atomically; raises EFileError.
void SaveComponentToTextFile(const TComponent* component, const QString& fileName);
// Read with byte-order-mark detection, else Windows-1252; EFileError or EReadError.
TComponent* LoadComponentFromTextFile(const QString& fileName);
TComponent* LoadComponentFromTextFile(const QString& fileName, const QMetaObject* expected);

// A floating-point value as the writer puts it into the text ("41192.686002152770000000", "NAN", ...).
QString StreamedFloatText(double value);

}  // namespace tyrne
