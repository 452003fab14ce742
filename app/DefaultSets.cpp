/*
 * Reads and writes named sets of sample settings, each a section of one INI file. A change loads
 * the whole document, alters one section in memory and saves everything, so the other sets are
 * carried along. Checks of the name, the texts and the read-only flag come before the save. File
 * errors during a change are turned into EDefaultSetError, while the read functions let them pass
 * as they are.
 */
#include "app/DefaultSets.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "base/IniDocument.h"
#include "base/NumberText.h"
#include "core/startup/Globals.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

// Reserved as the line separator, so WriteDefaultSet refuses multi-line texts that contain it;
// decoding would turn it into a line break.
const QChar kLineMark(0x00A7);  // "§"
// Key names as they stand in the file. After a rename, values in existing files would count as
// missing and the fallback would be used.
const char* const kDirectory = "Directory";
const char* const kInfo = "Info";
const char* const kCorrect = "Correct for Geometry";
const char* const kArea = "Sample Area";
const char* const kThickness = "Sample Thickness";
const char* const kDensity = "Sample Density";
const char* const kBefore = "Switching Before";
const char* const kAfter = "Switching After";

[[noreturn]] void Refuse(const QString& text) { throw EDefaultSetError(text.toStdString()); }

// A sample size: "NAN", "INF" or a number too large for a double reads as no number.
double ReadNumber(const TIniDocument& ini, const QString& section, const char* key, double fallback) {
  if (!ini.ValueExists(section, key)) return fallback;
  double value = 0;
  return TryStrToFloatEitherSeparator(ini.ReadString(section, key), value) && std::isfinite(value) ? value : fallback;
}

// For the functions that change the file. An error here must stop them, since saving an empty
// document would replace the sets already there.
TIniDocument Load(const QString& fileName) {
  TIniDocument ini;
  try {
    ini.LoadFromFile(fileName);
  } catch (const EFileError& e) {
    Refuse(QString::fromStdString(e.what()));
  }
  return ini;
}

// Unlike a rename over it, the read-only flag of the file is respected.
void RefuseReadOnly(const QString& fileName) {
  const QFileInfo info(fileName);
  const QFile::Permissions writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  // A file that does not exist passes, so the first set can create it. The permission bits are
  // tested as well because isWritable can be true for root on a file without any write bit.
  if (info.exists() && (!info.isWritable() || !(info.permissions() & writable)))
    Refuse(QString("Cannot write file \"%1\": the file is read-only").arg(fileName));
}

void Save(const TIniDocument& ini, const QString& fileName) {
  try {
    ini.SaveToFile(fileName);
  } catch (const EFileError& e) {
    Refuse(QString::fromStdString(e.what()));
  }
}

void RefuseLineMark(const QString& text, const char* field) {
  if (text.contains(kLineMark))
    Refuse(QString("The text of \"%1\" holds the character \"%2\", which the default sets file uses to "
                   "separate lines. Remove it and apply again.")
               .arg(QLatin1String(field), kLineMark));
}

}  // namespace

QString DefaultSetsFileName() { return DataFolder + QStringLiteral("/Defaults/DefaultSets.ini"); }

QString EncodeSetLines(const QString& text) {
  QString out = text;
  // CR LF must go first: "a\r\nb" then gets one mark, while replacing the two characters singly
  // would give two and an extra empty line after decoding.
  out.replace(QStringLiteral("\r\n"), QString(kLineMark));
  out.replace('\r', kLineMark);
  out.replace('\n', kLineMark);
  return out;
}

// Breaks come back as CR LF whatever they were before encoding, so a text with bare LF changes in
// a round trip.
QString DecodeSetLines(const QString& value) {
  QString out = value;
  out.replace(kLineMark, QStringLiteral("\r\n"));
  return out;
}

QStringList ReadDefaultSetNames(const QString& fileName) {
  TIniDocument ini;
  ini.LoadFromFile(fileName);
  return ini.ReadSections();
}

namespace {

// A text of several lines from the set, or the fallback as it stands (not through the file's line marks)
// when the set has no such key.
QString ReadSetLines(const TIniDocument& ini, const QString& name, const QString& key, const QString& fallback) {
  return ini.ValueExists(name, key) ? DecodeSetLines(ini.ReadString(name, key, QString())) : fallback;
}

}  // namespace

// The fallback works key by key, so a partly filled section is completed from it. A set that does
// not exist yields the fallback's values under the requested name; only `found` tells the two
// cases apart.
TDefaultSet ReadDefaultSet(const QString& fileName, const QString& name, const TDefaultSet& fallback, bool* found) {
  TIniDocument ini;
  ini.LoadFromFile(fileName);
  if (found) *found = ini.SectionExists(name);
  TDefaultSet set;
  set.Name = name;
  set.Directory = ini.ReadString(name, kDirectory, fallback.Directory);
  set.Info = ReadSetLines(ini, name, kInfo, fallback.Info);
  set.CorrectForGeometry = ini.ReadBool(name, kCorrect, fallback.CorrectForGeometry);
  set.SampleArea = ReadNumber(ini, name, kArea, fallback.SampleArea);
  set.SampleThickness = ReadNumber(ini, name, kThickness, fallback.SampleThickness);
  set.SampleDensity = ReadNumber(ini, name, kDensity, fallback.SampleDensity);
  set.SwitchingBefore = ReadSetLines(ini, name, kBefore, fallback.SwitchingBefore);
  set.SwitchingAfter = ReadSetLines(ini, name, kAfter, fallback.SwitchingAfter);
  return set;
}

QString CheckedSetName(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) Refuse("Can not apply, the set name is empty.");
  // The name becomes a section header in brackets on a line of its own, which these characters
  // would break.
  for (const QChar c : trimmed)
    if (c == '[' || c == ']' || c == '\r' || c == '\n')
      Refuse("Can not apply, a set name cannot hold \"[\", \"]\" or a line break.");
  // A control character would be written, then dropped when the file is read: the set is never found again.
  for (const QChar c : trimmed)
    if (c.category() == QChar::Other_Control)
      Refuse(QStringLiteral("Can not apply, a set name cannot hold a control character (code %1).").arg(c.unicode()));
  return trimmed;
}

// The texts and the name are checked before the file is touched, and the changes go into a copy in
// memory until Save. The trimmed name is the section written, so " A " and "A" are the same set.
QString WriteDefaultSet(const QString& fileName, const TDefaultSet& set) {
  const QString name = CheckedSetName(set.Name);
  RefuseLineMark(set.Info, "Details");
  RefuseLineMark(set.SwitchingBefore, "Switching commands before measurement");
  RefuseLineMark(set.SwitchingAfter, "Switching commands after measurement");
  TIniDocument ini = Load(fileName);  // an unreadable file would lose its other sets
  RefuseReadOnly(fileName);
  ini.WriteString(name, kDirectory, set.Directory);
  ini.WriteString(name, kInfo, EncodeSetLines(set.Info));
  ini.WriteBool(name, kCorrect, set.CorrectForGeometry);
  ini.WriteFloat(name, kArea, set.SampleArea);
  ini.WriteFloat(name, kThickness, set.SampleThickness);
  ini.WriteFloat(name, kDensity, set.SampleDensity);
  ini.WriteString(name, kBefore, EncodeSetLines(set.SwitchingBefore));
  ini.WriteString(name, kAfter, EncodeSetLines(set.SwitchingAfter));
  Save(ini, fileName);
  return name;
}

void DeleteDefaultSet(const QString& fileName, const QString& name) {
  TIniDocument ini = Load(fileName);
  // Comes before the read-only check, so deleting a set that is not there raises nothing even when
  // the file is read-only.
  if (!ini.SectionExists(name.trimmed())) return;
  RefuseReadOnly(fileName);
  ini.EraseSection(name.trimmed());
  Save(ini, fileName);
}

}  // namespace tyrne
