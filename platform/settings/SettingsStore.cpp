#include "platform/settings/SettingsStore.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStringList>

#include "platform/UserFolders.h"

// File layout. A registry value name may hold any character (the program's values hold a whole folder path),
// while QSettings splits keys at "/" and "\". So every value is a group of its own, named by the base64url
// form of the value name, under the key's parts; the readable name is kept beside the data:
//
//   [Software]
//   HalvikAS\Tyrne\VHlybmUyQXQvb3B0L3R5cm5lLw\name=Tyrne2At/opt/tyrne/
//   HalvikAS\Tyrne\VHlybmUyQXQvb3B0L3R5cm5lLw\data=/home/lab/TyrneData
//
// The encoded name alone identifies the value; "name" is only for the human reader. QSettings writes
// the file through a temporary file and a rename (atomic sync is its default), under a lock file.

namespace tyrne {
namespace {

QMutex& PathMutex() {
  static QMutex mutex;
  return mutex;
}

QString& ExplicitPath() {
  static QString path;
  return path;
}

QString DefaultSettingsPath() {
  return UserConfigFolder() + "/Tyrne.ini";
}

// "Software\HalvikAS\Tyrne\" -> "Software/HalvikAS/Tyrne/<encoded name>"
QString ValueGroup(const QString& key, const QString& valueName) {
  QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  parts.append(QString::fromLatin1(
      valueName.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
  return parts.join(QLatin1Char('/'));
}

}  // namespace

QString TyrneRegistryKey() { return QStringLiteral("Software\\HalvikAS\\Tyrne\\"); }

QString SettingsFilePath() {
  QMutexLocker lock(&PathMutex());
  return ExplicitPath().isEmpty() ? DefaultSettingsPath() : ExplicitPath();
}

void SetSettingsFilePath(const QString& path) {
  QMutexLocker lock(&PathMutex());
  ExplicitPath() = path;
}

bool WriteRegistryString(const QString& key, const QString& valueName, const QString& text) {
  return WriteRegistryStrings(key, {{valueName, text}});
}

bool WriteRegistryStrings(const QString& key, const QList<QPair<QString, QString>>& values) {
  const QString file = SettingsFilePath();
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
  QSettings settings(file, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return false;  // an unreadable file is not overwritten
  for (const auto& [valueName, text] : values) {
    const QString group = ValueGroup(key, valueName);
    settings.setValue(group + "/name", valueName);
    settings.setValue(group + "/data", text);
  }
  settings.sync();  // one atomic replace of the file
  return settings.status() == QSettings::NoError;
}

QString ReadRegistryString(const QString& key, const QString& valueName) {
  const QString file = SettingsFilePath();
  if (!QFileInfo(file).isFile()) return {};
  QSettings settings(file, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return {};
  const QVariant value = settings.value(ValueGroup(key, valueName) + "/data");
  if (!value.isValid() || !value.canConvert<QString>()) return {};
  return value.toString();
}

bool RegistryStringExists(const QString& key, const QString& valueName) {
  return !ReadRegistryString(key, valueName).isEmpty();
}

bool WriteRegistryString(const QString& valueName, const QString& text) {
  return WriteRegistryString(TyrneRegistryKey(), valueName, text);
}

QString ReadRegistryString(const QString& valueName) { return ReadRegistryString(TyrneRegistryKey(), valueName); }

bool RegistryStringExists(const QString& valueName) {
  return RegistryStringExists(TyrneRegistryKey(), valueName);
}

}  // namespace tyrne
