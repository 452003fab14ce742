#include "platform/settings/SettingsStore.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <atomic>

#include "platform/TextFile.h"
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
// the file through a temporary file and a rename (atomic sync is its default), under a lock file; but it
// flushes the last piece unchecked, so a full disk gives a short file and no error. Each write therefore
// reads the new file back from disk and, when it does not hold what was written, puts the old one back.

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

// The settings file as it was before a write, under a second name (a hard link, which takes no room on a
// full disk, else its bytes): Restore puts it back, the destructor lets it go.
class TKeptFile {
 public:
  // A settings file that is a link is kept as the file it points to, which is what QSettings replaces.
  explicit TKeptFile(const QString& file)
      : existed_(QFileInfo(file).isFile()),
        file_(existed_ ? QFileInfo(file).canonicalFilePath() : file),
        link_(LinkName(file_)) {
    if (!existed_) return;
    linked_ = ::link(QFile::encodeName(file_).constData(), QFile::encodeName(link_).constData()) == 0;
    if (linked_) return;
    QFile old(file_);
    if (old.open(QIODevice::ReadOnly)) bytes_ = old.readAll();
  }
  ~TKeptFile() {
    if (linked_) QFile::remove(link_);
  }
  TKeptFile(const TKeptFile&) = delete;
  TKeptFile& operator=(const TKeptFile&) = delete;

  void Restore() {
    if (!existed_) {
      QFile::remove(file_);
    } else if (linked_) {
      linked_ = ::rename(QFile::encodeName(link_).constData(), QFile::encodeName(file_).constData()) != 0;
    } else {
      try {
        WriteFileAtomically(file_, bytes_);
      } catch (const EFileError&) {
      }
    }
  }

 private:
  // Of its own for each write, so that writers in other threads or instances keep theirs apart.
  static QString LinkName(const QString& file) {
    static std::atomic<int> count{0};
    return file + QStringLiteral(".previous-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
  }

  bool existed_;
  QString file_, link_;
  bool linked_ = false;
  QByteArray bytes_;
};

// A copy of the descriptor under a number that the reads back before it did not have, as far as the
// process may open that many: QSettings takes a file it read under the same name, the same size and the
// same modification time (to the millisecond) from its cache, so a quick second write of a file of the
// same size would read back as the first. The descriptor itself where no other number is free.
int FreshDescriptor(int fd) {
  constexpr int kFirst = 100, kLast = 4096;
  static std::atomic<int> next{kFirst};  // above every number taken so far, until the numbers run out
  rlimit limit{};
  const rlim_t most = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::min<rlim_t>(limit.rlim_cur, kLast) : 0;
  if (most <= rlim_t(kFirst) + 16) return fd;
  int wanted = next.load();
  if (rlim_t(wanted) >= most - 16) wanted = kFirst;
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, wanted);
  if (copy < 0) return fd;
  next = copy + 1;
  return copy;
}

// True when the file on disk reads back with every key and value of `written`. It is read through a name
// of its open descriptor: QSettings keeps the files it wrote in a cache, and a read under their own name
// would give back what it meant to write.
bool ReadsBackAs(const QString& file, const QSettings& written) {
  const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const int view = FreshDescriptor(fd);
  bool same = false;
  {
    QSettings disk(QStringLiteral("/proc/self/fd/%1").arg(view), QSettings::IniFormat);
    QStringList keys = written.allKeys(), diskKeys = disk.allKeys();
    keys.sort();
    diskKeys.sort();
    same = disk.status() == QSettings::NoError && keys == diskKeys;
    for (qsizetype i = 0; same && i < keys.size(); ++i) same = disk.value(keys[i]) == written.value(keys[i]);
  }
  if (view != fd) ::close(view);
  ::close(fd);
  return same;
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
  TKeptFile kept(file);
  bool written = false;
  {
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) return false;  // an unreadable file is not overwritten
    for (const auto& [valueName, text] : values) {
      const QString group = ValueGroup(key, valueName);
      settings.setValue(group + "/name", valueName);
      settings.setValue(group + "/data", text);
    }
    settings.sync();  // one atomic replace of the file
    if (settings.status() != QSettings::NoError) return false;  // the file was not replaced
    written = ReadsBackAs(file, settings);
  }
  if (!written) kept.Restore();
  return written;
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
