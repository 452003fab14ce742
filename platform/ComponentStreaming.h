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

// A string property of the outermost object that the reader hands out while it reads it instead of
// assigning it, so that a value of hundreds of megabytes is never held whole. `start` is called where such a
// value begins, with its line (a later one of the same property starts again); `piece` gets the decoded value
// in consecutive pieces of some kilobytes with the share of the text read so far (0..1, 1 with the last
// piece). When `piece` gives false, the rest of the value is still checked but no longer handed out.
struct TStreamedValue {
  const char* property = nullptr;
  std::function<void(int line)> start;
  std::function<bool(QStringView piece, double progress)> piece;
};
// A new component without owner, of the class the text names (which must be registered). With
// `expected`, a class that is neither it nor derived from it raises EReadError before anything is made.
TComponent* StringToComponent(const QString& text);
TComponent* StringToComponent(const QString& text, const QMetaObject* expected);
// As above, the value of `streamed.property` handed out as it is read.
TComponent* StringToComponent(QStringView text, const QMetaObject* expected, const TStreamedValue* streamed);
template <class T>
T* StringToComponentAs(const QString& text) {
  return static_cast<T*>(StringToComponent(text, &T::staticMetaObject));
}

// Written as Windows-1252 (the text is plain ASCII), atomically, streamed through a buffer of a few
// megabytes; raises EFileError (or what a streamed value raises), and then the previous file stays. A text
// of fewer than `minLines` lines is followed by empty lines up to that count (readers skip them).
void SaveComponentToTextFile(const TComponent* component, const QString& fileName,
                             std::initializer_list<TStreamedString> streamed = {}, int minLines = 0);
// Read with byte-order-mark detection, else Windows-1252, parsed from the file's bytes as they come in
// chunks of `chunkBytes` through one reused buffer (a file of hundreds of megabytes is neither held nor
// decoded whole); EFileError or EReadError. With `streamed`, as StringToComponent.
constexpr qsizetype kFileChunkBytes = qsizetype(1) << 20;
TComponent* LoadComponentFromTextFile(const QString& fileName);
TComponent* LoadComponentFromTextFile(const QString& fileName, const QMetaObject* expected,
                                      const TStreamedValue* streamed = nullptr, qsizetype chunkBytes = kFileChunkBytes);

// A floating-point value as the writer puts it into the text ("41192.686002152770000000", "NAN", ...).
QString StreamedFloatText(double value);

}  // namespace tyrne
