#pragma once
// The exceptions of the graph library, named as the class library names its error classes. Each carries
// its message (raised with a message, caught by the callers); callers catch EKvError or a kind.
#include <QString>
#include <stdexcept>
#include <string>

namespace tyrne {

class EKvError : public std::runtime_error {
 public:
  explicit EKvError(const std::string& message) : std::runtime_error(message) {}
  explicit EKvError(const char* message) : std::runtime_error(message) {}
  explicit EKvError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

#define TYRNE_KV_ERROR(Name)            \
  class Name : public EKvError {        \
   public:                              \
    using EKvError::EKvError;           \
  }

TYRNE_KV_ERROR(EConvertError);  // a text that is no number of the wanted kind
TYRNE_KV_ERROR(EMathError);     // an arithmetic fault of the numeric routines
TYRNE_KV_ERROR(ERangeError);    // an index outside the values
TYRNE_KV_ERROR(EStreamError);   // a malformed or short stream record, a value the stream cannot hold
TYRNE_KV_ERROR(EFilerError);    // a property that does not exist
TYRNE_KV_ERROR(EOverflow);      // unbalanced undo groups
TYRNE_KV_ERROR(EExternal);      // an operation the object does not support

#undef TYRNE_KV_ERROR

// ERangeError "i=<i> index out of range".
[[noreturn]] inline void RaiseIndexOutOfRange(int i) {
  throw ERangeError(QStringLiteral("i=%1 index out of range").arg(i));
}

}  // namespace tyrne
