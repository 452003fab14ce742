#pragma once
// Where the window's file commands put measurement files: file names made from captions, the autosave
// and template names, names that never replace an existing file, the test for files of the autosave
// folder, and the list of open measurement files (Utility/MeasurementsOpen.txt).
#include <QString>
#include <QStringList>

namespace tyrne {

// A file name (no folder, no extension) for a caption: the characters Windows forbids in names
// (<>:"/\|?*) and control characters become "_", so do leading dots, trailing dots and blanks go, the name is cut to a length
// every file system takes; an empty result is "Measurement". The caption itself is not changed.
QString SafeFileName(const QString& caption);
// The name cut at its end, never inside a surrogate pair, to the length SafeFileName keeps (well within
// the 255 bytes of a name).
QString CutToNameLength(QString name);

// <data folder>/Measurements/Autosave, .../Templates, <data folder>/Utility/MeasurementsOpen.txt.
QString AutosaveFolder(const QString& dataFolder);
QString TemplatesFolder(const QString& dataFolder);
QString OpenMeasurementsListFile(const QString& dataFolder);

// <autosave folder>/<safe caption>-save_<count>.mea, or ..._handsaved.mea for the copy of a hand save.
QString AutosaveFileName(const QString& dataFolder, const QString& caption, int count, bool handSaved);
// <templates folder>/<safe caption>.meat
QString TemplateFileName(const QString& dataFolder, const QString& caption);

// `fileName` when no file of that name exists; else the first free of "<base>_2.<ext>", "<base>_3.<ext>" ...
QString FreeFileName(const QString& fileName);

// True when the file lies in a folder named "Autosave" (at any depth, letter case ignored) or, through
// links, in the autosave folder of the data folder.
bool IsInAutosaveFolder(const QString& fileName, const QString& dataFolder);

// Rewrites the list with one path per line when the first path, trimmed, is not empty; otherwise leaves
// the file as it is and gives false. Windows-1252 when every path fits into it, else UTF-8 with a
// byte-order mark. Atomic; raises EFileError.
bool WriteOpenMeasurementsList(const QString& listFile, const QStringList& paths);
// The lines of the list, blank lines left out; raises EFileError when it cannot be read.
QStringList ReadOpenMeasurementsList(const QString& listFile);

}  // namespace tyrne
