#pragma once
// The per-user settings store that stands in for the Windows registry: named string values under a key.
//
// The values live in one INI file (default: <XDG config>/tyrne/Tyrne.ini). Every call opens and closes
// the file on its own, so the functions can be used from any thread; writes replace the file atomically.
#include <QList>
#include <QPair>
#include <QString>

namespace tyrne {

// The key of the program's own values: "Software\HalvikAS\Tyrne\".
QString TyrneRegistryKey();

// The settings file in use. An empty path restores the default; tests point it at a temporary file.
QString SettingsFilePath();
void SetSettingsFilePath(const QString& path);

// Under TyrneRegistryKey(). Write creates the key when absent and returns false when the file cannot be
// written; Read gives an empty text when the key or the value is missing or unreadable; Exists is true
// only for a value that reads as a non-empty text.
bool WriteRegistryString(const QString& valueName, const QString& text);
QString ReadRegistryString(const QString& valueName);
bool RegistryStringExists(const QString& valueName);

// The same under another key ("Software\Maker\Program\" form; backslashes separate its parts).
bool WriteRegistryString(const QString& key, const QString& valueName, const QString& text);
QString ReadRegistryString(const QString& key, const QString& valueName);
bool RegistryStringExists(const QString& key, const QString& valueName);
// Several values under one key in one replace of the file: all are written or none.
bool WriteRegistryStrings(const QString& key, const QList<QPair<QString, QString>>& values);

}  // namespace tyrne
