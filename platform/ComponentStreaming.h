#pragma once
// The class library's component text form: writing a component with its published properties and nested
// components, and reading it back into a new component of a registered class.
#include <QString>
#include <stdexcept>

namespace tyrne {

class TComponent;

// Raised by the reader: malformed text, unregistered class, unknown property, invalid value.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised by the file functions when a file cannot be read or written.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

QString ComponentToString(const TComponent* component);
// A new component without owner, of the class the text names (which must be registered).
TComponent* StringToComponent(const QString& text);
void SaveComponentToTextFile(const TComponent* component, const QString& fileName);
TComponent* LoadComponentFromTextFile(const QString& fileName);

}  // namespace tyrne
