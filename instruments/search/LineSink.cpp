/*
 * Replaces the last list line; last() needs a non-empty list.
 */
#include "instruments/search/LineSink.h"

namespace tyrne {

void TStringListSink::ReplaceLastLine(const QString& line) {
  if (Lines.isEmpty())
    Lines.append(line);
  else
    Lines.last() = line;
}

}  // namespace tyrne
