#include "platform/serial/SerialPortMap.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/TextFile.h"
#include "platform/UserFolders.h"

namespace tyrne {
namespace {

bool IsCommentOrBlank(const QByteArray& line) {
  return line.isEmpty() || line.startsWith('#') || line.startsWith(';');
}

int IndexOfName(const QList<TSerialPortMap::TEntry>& entries, const QString& name) {
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

TSerialPortMap::TSerialPortMap(const QString& fileName) : fileName_(fileName.isEmpty() ? DefaultFile() : fileName) {}

QString TSerialPortMap::DefaultFile() {
  return UserConfigFolder() + "/serial-ports.map";
}

QString TSerialPortMap::FileName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fileName_;
}

void TSerialPortMap::SetFileName(const QString& fileName) {
  std::lock_guard<std::mutex> lock(mutex_);
  fileName_ = fileName.isEmpty() ? DefaultFile() : fileName;
  entries_.clear();
  loaded_ = {};
}

QList<TSerialPortMap::TEntry> TSerialPortMap::Parse(const QByteArray& text) {
  QList<TEntry> entries;
  for (const QByteArray& raw : text.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (IsCommentOrBlank(line)) continue;
    const int eq = line.indexOf('=');
    if (eq <= 0) continue;
    const QString name = QString::fromUtf8(line.left(eq)).trimmed();
    const QString path = QString::fromUtf8(line.mid(eq + 1)).trimmed();
    // Only absolute paths: a relative one would depend on the working folder.
    if (name.isEmpty() || !path.startsWith('/')) continue;
    const int existing = IndexOfName(entries, name);
    if (existing >= 0) {
      entries[existing].second = path;  // a later line for the same name wins
      continue;
    }
    if (entries.size() >= kMaxEntries) continue;
    entries.append({name, path});
  }
  return entries;
}

// Every serial exchange resolves its port name, so the check for a changed file is one stat() (a QFileInfo
// time converts to local time and reads the time-zone file each time).
TSerialPortMap::TFileStamp TSerialPortMap::StampOf(const QString& fileName) {
  struct stat st {};
  if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return {};
  return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, quint64(st.st_ino)};
}

void TSerialPortMap::RefreshLocked() const {
  const TFileStamp now = StampOf(fileName_);
  if (now.Size < 0) {
    entries_.clear();
    loaded_ = {};
    return;
  }
  if (now == loaded_) return;
  QFile file(fileName_);
  if (!file.open(QIODevice::ReadOnly)) return;  // keep what was read before
  entries_ = Parse(file.read(kMaxFileBytes));
  loaded_ = now;
}

QString TSerialPortMap::Resolve(const QString& portName) const {
  const QString name = portName.trimmed();
  if (name.isEmpty()) return QString();
  if (name.startsWith('/')) return name;
  std::lock_guard<std::mutex> lock(mutex_);
  RefreshLocked();
  const int i = IndexOfName(entries_, name);
  return i >= 0 ? entries_[i].second : QString();
}

QList<TSerialPortMap::TEntry> TSerialPortMap::Entries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  RefreshLocked();
  return entries_;
}

namespace {

// Why an entry cannot be stored; empty when it can.
QString EntryProblem(const QString& name, const QString& path) {
  if (TSerialPortMap::PortNumber(name) == 0)
    return "Invalid port name: " + name + " (a port is named COM1 to COM254)";
  if (!path.startsWith('/') || path.contains('\n')) return "The device path must be absolute: " + path;
  return QString();
}

}  // namespace

int TSerialPortMap::PortNumber(const QString& name) {
  if (name.size() < 4 || name.size() > 6 || !name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) return 0;
  const QStringView digits = QStringView(name).mid(3);
  if (digits.front() == u'0') return 0;
  int n = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return 0;
    n = n * 10 + (c.unicode() - u'0');
  }
  return n >= kFirstPort && n <= kLastPort ? n : 0;
}

bool TSerialPortMap::SetEntry(const QString& portName, const QString& devicePath, QString* error) {
  const QString name = portName.trimmed();
  const QString path = devicePath.trimmed();
  const QString problem = EntryProblem(name, path);
  if (!problem.isEmpty()) {
    if (error) *error = problem;
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  RefreshLocked();
  QList<TEntry> entries = entries_;
  const int i = IndexOfName(entries, name);
  if (i >= 0)
    entries[i].second = path;
  else
    entries.append({name, path});
  return WriteLocked(entries, error);
}

bool TSerialPortMap::SetEntries(const QList<TEntry>& entries, QString* error) {
  QList<TEntry> cleaned;
  for (const TEntry& e : entries) {
    const QString name = e.first.trimmed();
    const QString path = e.second.trimmed();
    QString problem = EntryProblem(name, path);
    if (problem.isEmpty() && IndexOfName(cleaned, name) >= 0) problem = "The port name is used twice: " + name;
    if (!problem.isEmpty()) {
      if (error) *error = problem;
      return false;
    }
    cleaned.append({name, path});
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return WriteLocked(cleaned, error);
}

// The file's text with these entries: the user's comments, blank lines and lines that are no entry stay
// where they are, an entry line takes its port's new path (the first line of a port; later ones and those
// of ports no longer mapped go), and ports the file did not hold follow at the end.
QByteArray TSerialPortMap::MergedText(const QList<TEntry>& entries) const {
  QFile file(fileName_);
  const QByteArray old = file.open(QIODevice::ReadOnly) ? file.read(kMaxFileBytes) : QByteArray();
  QByteArray text;
  QList<bool> written(entries.size(), false);
  const auto line = [](const TEntry& e) { return e.first.toUtf8() + '=' + e.second.toUtf8() + '\n'; };
  QList<QByteArray> lines = old.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (const QByteArray& raw : lines) {
    const QList<TEntry> parsed = Parse(raw);
    if (parsed.isEmpty()) {
      text += raw + '\n';
      continue;
    }
    const int i = IndexOfName(entries, parsed.first().first);
    if (i < 0 || written[i]) continue;
    text += line(entries[i]);
    written[i] = true;
  }
  for (int i = 0; i < entries.size(); ++i)
    if (!written[i]) text += line(entries[i]);
  return text;
}

bool TSerialPortMap::WriteLocked(const QList<TEntry>& entries, QString* error) {
  if (entries.size() > kMaxEntries) {
    if (error) *error = "The port map is full";
    return false;
  }
  const QByteArray text = MergedText(entries);
  QDir().mkpath(QFileInfo(fileName_).absolutePath());
  try {
    WriteFileAtomically(fileName_, text);  // every byte on disk before it replaces the old map
  } catch (const EFileError& e) {
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
  entries_ = Parse(text);  // in the file's order
  loaded_ = StampOf(fileName_);
  return true;
}

TSerialPortMap& SerialPortMap() {
  static TSerialPortMap map;
  return map;
}

QString UnmappedPortText(const QString& portName) {
  if (portName.startsWith('/') || !SerialPortMap().Resolve(portName).isEmpty()) return QString();
  return "No device is mapped to " + portName + " (serial port map " + SerialPortMap().FileName() + ")";
}

}  // namespace tyrne
