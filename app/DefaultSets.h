#pragma once
// The default sets file Defaults/DefaultSets.ini under the data folder: one section per set, named after
// it, with sample geometry and external switching commands. Multi-line values are kept on one line with
// "§" in place of each line break. No widgets: the Defaults tab and the node editor read and write
// through these functions.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tyrne {

// A write the file refuses or that fails; the message is for the user.
class EDefaultSetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TDefaultSet {
  QString Name;
  QString Directory;
  QString Info;  // multi-line texts hold CR LF line breaks
  bool CorrectForGeometry = false;
  double SampleArea = 1;
  double SampleThickness = 1;
  double SampleDensity = 1;
  QString SwitchingBefore;
  QString SwitchingAfter;
};

// <data folder>/Defaults/DefaultSets.ini
QString DefaultSetsFileName();

// Every line break (CR LF, CR or LF) as "§", and back to CR LF.
QString EncodeSetLines(const QString& text);
QString DecodeSetLines(const QString& value);

// The set names in file order; raises EFileError when the file cannot be read (a missing file has none).
QStringList ReadDefaultSetNames(const QString& fileName);
// The set of that name; a missing key keeps the value `fallback` has. Numbers are read with "." or ","; a
// value that is no finite number counts as missing.
// Raises EFileError when the file cannot be read; `found` (when given) tells whether the file has the set.
TDefaultSet ReadDefaultSet(const QString& fileName, const QString& name, const TDefaultSet& fallback = {},
                           bool* found = nullptr);

// The name a set is written under (trimmed); raises EDefaultSetError for an empty name or one with "[",
// "]", a line break or another control character.
QString CheckedSetName(const QString& name);
// Writes the set (a new name adds a section at the end, an existing one is overwritten in place; numbers
// with "."). Refuses "§" in a multi-line value, a file that cannot be read or is read-only, and a failed
// save, always leaving the file as it was. Returns the name written.
QString WriteDefaultSet(const QString& fileName, const TDefaultSet& set);
// Erases the set of that name; nothing when there is none. Raises EDefaultSetError as WriteDefaultSet.
void DeleteDefaultSet(const QString& fileName, const QString& name);

}  // namespace tyrne
