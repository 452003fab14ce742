/*
 * Turns measurement captions into file paths below a data folder, finds unused names, recognises
 * files of the autosave folder, and stores the list of open measurements as text. Paths with a
 * caption in them pass it through SafeFileName and join it to a folder built by Folder. No state
 * is kept between calls, and building a path neither looks at the disk nor creates a folder.
 */
#include "core/model/MeasurementPaths.h"

#include <QDir>
#include <QFileInfo>

#include "platform/TextFile.h"

namespace tyrne {
namespace {

// Well under the 255 bytes of a name, leaving room for "-save_<count>_handsaved.mea" and "_<n>".
constexpr qsizetype kMaxNameBytes = 180;

bool Forbidden(QChar c) {
  return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"<>:\"/\\|?*").contains(c);
}

// cleanPath drops doubled separators, so a data folder given with a trailing slash yields the same
// path as one without.
QString Folder(const QString& dataFolder, const char* sub) { return QDir::cleanPath(dataFolder + "/" + sub); }

}  // namespace

QString SafeFileName(const QString& caption) {
  QString name;
  name.reserve(caption.size());
  for (const QChar c : caption) name += Forbidden(c) ? QChar('_') : c;
  const auto trimEnd = [&name] {
    while (!name.isEmpty() && (name.back() == '.' || name.back().isSpace())) name.chop(1);
  };
  // Trimming comes before the leading dots are replaced: "..." becomes empty and ends as
  // "Measurement", while the other order would give "___".
  trimEnd();
  // A leading dot would hide the file.
  for (qsizetype i = 0; i < name.size() && name[i] == '.'; ++i) name[i] = '_';
  name = CutToNameLength(name);
  // The cut can leave a blank or dot from inside the caption at the end.
  trimEnd();
  return name.isEmpty() ? QStringLiteral("Measurement") : name;
}

// The limit counts UTF-8 bytes, not characters: 100 letters "é" take 200 bytes, so ten are chopped
// to reach 180.
QString CutToNameLength(QString name) {
  while (name.toUtf8().size() > kMaxNameBytes) name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
  return name;
}

QString AutosaveFolder(const QString& dataFolder) { return Folder(dataFolder, "Measurements/Autosave"); }

QString TemplatesFolder(const QString& dataFolder) { return Folder(dataFolder, "Measurements/Templates"); }

QString OpenMeasurementsListFile(const QString& dataFolder) {
  return Folder(dataFolder, "Utility/MeasurementsOpen.txt");
}

QString AutosaveFileName(const QString& dataFolder, const QString& caption, int count, bool handSaved) {
  return AutosaveFolder(dataFolder) + "/" + SafeFileName(caption) + "-save_" + QString::number(count) +
         (handSaved ? "_handsaved.mea" : ".mea");
}

QString TemplateFileName(const QString& dataFolder, const QString& caption) {
  return TemplatesFolder(dataFolder) + "/" + SafeFileName(caption) + ".meat";
}

QString FreeFileName(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) return fileName;
  const QFileInfo info(fileName);
  // Only the part after the last dot counts as suffix: "a.b.mea" is followed by "a.b_2.mea".
  const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
  const QString stem = fileName.left(fileName.size() - suffix.size());
  for (int n = 2;; ++n) {
    const QString candidate = stem + "_" + QString::number(n) + suffix;
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

bool IsInAutosaveFolder(const QString& fileName, const QString& dataFolder) {
  if (fileName.isEmpty()) return false;
  // absolutePath leaves out the file's own name, so a file called "Autosave" does not match by
  // itself.
  const QFileInfo file(fileName);
  // A folder named "Autosave" anywhere above the file: also an autosave folder copied or moved elsewhere.
  const QStringList folders = QDir::cleanPath(file.absolutePath()).split('/', Qt::SkipEmptyParts);
  for (const QString& folder : folders)
    if (folder.compare(QLatin1String("Autosave"), Qt::CaseInsensitive) == 0) return true;
  // The data folder's own, reached through a link: compared by the paths the links lead to.
  const QString autosave = QFileInfo(AutosaveFolder(dataFolder)).canonicalFilePath();
  const QString canonical = file.canonicalFilePath();
  // canonicalFilePath is empty for a path that does not exist; an empty autosave would reduce the
  // prefix below to "/".
  if (autosave.isEmpty() || canonical.isEmpty()) return false;
  // The added "/" keeps a sibling such as "Autosave2" from matching.
  return canonical.startsWith(autosave + "/", Qt::CaseInsensitive);
}

bool WriteOpenMeasurementsList(const QString& listFile, const QStringList& paths) {
  if (paths.isEmpty() || paths.front().trimmed().isEmpty()) return false;
  QString text;
  for (const QString& path : paths) text += path + "\r\n";
  WriteFileAtomically(listFile, EncodeTextFile(text));
  return true;
}

QStringList ReadOpenMeasurementsList(const QString& listFile) {
  QStringList lines;
  for (QString line : ReadTextFile(listFile).split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    // Drops the empty piece after the last line break; trimming serves only the test, so a path
    // keeps its own blanks.
    if (!line.trimmed().isEmpty()) lines << line;
  }
  return lines;
}

}  // namespace tyrne
