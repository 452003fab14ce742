#pragma once
// The undo comments of the setters, written as Latin-1 literals.
#include <QString>

namespace tyrne {

inline QString Text(const char* comment) { return QString::fromLatin1(comment); }

}  // namespace tyrne
