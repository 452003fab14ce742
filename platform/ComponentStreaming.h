#pragma once
// The class library's component text form: writing a component with its published properties and nested
// components, and reading it back into a new component of a registered class.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <initializer_list>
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

// Where component text goes piece by piece, so that a text of hundreds of megabytes is never held whole.
class ITextSink {
 public:
  virtual ~ITextSink() = default;
  virtual void Write(QStringView text) = 0;
};

// A sink that keeps everything in one string.
class TStringSink : public ITextSink {
 public:
  QString text;
  void Write(QStringView piece) override { text.append(piece); }
};

// A string property of the written component whose value is produced piece by piece instead of being read
// from the property: `write` puts the value's characters into the sink it is given. `empty` tells whether
// the value is empty (an empty value is left out like an empty property).
struct TStreamedString {
  const char* property;
  bool empty;
  std::function<void(ITextSink&)> write;
};

// The text form, lines ended by CR LF (the last one too).
QString ComponentToString(const TComponent* component);
// The text form written into `sink` in pieces of some kilobytes. `streamed` replaces string properties of
// the component itself (not of nested ones) by values produced while writing.
void WriteComponentText(const TComponent* component, ITextSink& sink,
                        std::initializer_list<TStreamedString> streamed = {});

// A string value of a component text kept as it stands in the text (quoted runs, character codes, "+"
// joins), for a value too long to hold decoded beside the text. The reader has checked its form. It keeps
// the text it points into alive.
class TQuotedText {
 public:
  bool IsNull() const { return begin_ == end_; }
  qsizetype Size() const { return end_ - begin_; }
  int Line() const { return line_; }  // where the value starts in the text
  // Hands the decoded value out in consecutive pieces of some kilobytes, each with the length of the quoted
  // form decoded so far. Stops early when `piece` gives false.
  void Decode(const std::function<bool(QStringView piece, qsizetype done)>& piece) const;

 private:
  template <class Ch>
  friend class TComponentTextParser;
  QByteArray bytes_;  // a Windows-1252 text, or
  QString chars_;     // a text of characters
  qsizetype begin_ = 0, end_ = 0;
  int line_ = 1;
};
// A new component without owner, of the class the text names (which must be registered). With
// `expected`, a class that is neither it nor derived from it raises EReadError before anything is made.
TComponent* StringToComponent(const QString& text);
TComponent* StringToComponent(const QString& text, const QMetaObject* expected);
// As above; the string property `quotedProperty` of the outermost object is not assigned but handed out
// undecoded in `quoted` (null when the text does not set it).
TComponent* StringToComponent(const QString& text, const QMetaObject* expected, const char* quotedProperty,
                              TQuotedText* quoted);
template <class T>
T* StringToComponentAs(const QString& text) {
  return static_cast<T*>(StringToComponent(text, &T::staticMetaObject));
}

// Written as Windows-1252 (the text is plain ASCII), atomically, streamed through a buffer of a few
// megabytes; raises EFileError (or what a streamed value raises), and then the previous file stays.
void SaveComponentToTextFile(const TComponent* component, const QString& fileName,
                             std::initializer_list<TStreamedString> streamed = {});
// Read with byte-order-mark detection, else Windows-1252 (parsed from the bytes, without a decoded copy of
// the whole text); EFileError or EReadError. With `quotedProperty`, as StringToComponent.
TComponent* LoadComponentFromTextFile(const QString& fileName);
TComponent* LoadComponentFromTextFile(const QString& fileName, const QMetaObject* expected,
                                      const char* quotedProperty = nullptr, TQuotedText* quoted = nullptr);

// A floating-point value as the writer puts it into the text ("41192.686002152770000000", "NAN", ...).
QString StreamedFloatText(double value);

}  // namespace tyrne
