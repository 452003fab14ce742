#include "core/model/AutosavePruning.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <vector>

#include "base/Logging.h"

namespace tyrne {
namespace {

// "<caption>-save_<count>[_handsaved][_<n>].mea": the names of AutosaveFileName made free by FreeFileName.
// The count is the measurement's 32-bit save count, read from its file: ten digits, or negative.
const QRegularExpression& AutosaveName() {
  static const QRegularExpression name(QStringLiteral("^(.+)-save_(-?\\d{1,10})(_handsaved)?(?:_(\\d{1,9}))?\\.mea$"));
  return name;
}

struct TFile {
  QString path;
  QString group;  // caption, whether a hand-saved copy, and the measurement's component name
  qint64 bytes = 0;
  qint64 modified = 0;  // ms since the epoch
  bool ahead = false;  // stamped well ahead of the clock: written before the clock was set back
  bool justWritten = false;
  qint64 count = 0;
  int copy = 0;  // the "_<n>" of a name made free
  bool newest = false;
  bool removed = false;
};

// The component name on the first line of a measurement file ("object <name>: TMeasurement"); empty when
// the file holds none. Captions repeat, component names tell the measurements apart.
QString MeasurementNameOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = file.readLine(256).trimmed();
  if (!line.startsWith("object ")) return {};
  const qsizetype colon = line.indexOf(':');
  return colon < 0 ? QString() : QString::fromLatin1(line.mid(7, colon - 7).trimmed());
}

// An hour, as the autosave's interval: a file server's clock a little ahead does not count.
constexpr qint64 kAheadMs = 3600 * 1000;

bool Newer(const TFile* a, const TFile* b) {
  if (a->justWritten != b->justWritten) return a->justWritten;
  if (a->ahead != b->ahead) return b->ahead;
  if (a->modified != b->modified) return a->modified > b->modified;
  if (a->count != b->count) return a->count > b->count;
  return a->copy > b->copy;
}

std::vector<TFile> ListFiles(const QString& folder, const QStringList& justWritten) {
  std::vector<TFile> files;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  QSet<QString> written;
  for (const QString& path : justWritten) written.insert(QFileInfo(path).absoluteFilePath());
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QFileInfo& info : entries) {
    const QRegularExpressionMatch match = AutosaveName().match(info.fileName());
    if (!match.hasMatch()) continue;
    TFile file;
    file.path = info.absoluteFilePath();
    file.group = match.captured(1) + (match.capturedLength(3) > 0 ? QStringLiteral("\n1") : QStringLiteral("\n0")) +
                 QLatin1Char('\n') + MeasurementNameOf(info.absoluteFilePath());
    file.bytes = info.size();
    file.modified = info.lastModified().toMSecsSinceEpoch();
    file.ahead = file.modified > now + kAheadMs;
    file.justWritten = written.contains(file.path);
    file.count = match.captured(2).toLongLong();
    file.copy = match.capturedLength(4) > 0 ? match.captured(4).toInt() : 1;
    files.push_back(std::move(file));
  }
  return files;
}

bool Remove(TFile& file, const QString& why, QStringList& removed) {
  if (!QFile::remove(file.path)) {
    CommonLog("Autosave folder: could not remove " + file.path + " (" + why + ")");
    return false;
  }
  CommonLog("Autosave folder: removed " + file.path + ", " + QString::number(file.bytes) + " bytes (" + why + ")");
  file.removed = true;
  removed << file.path;
  return true;
}

}  // namespace

QStringList PruneAutosaveFolder(const QString& folder, const TAutosaveLimits& limits, const QStringList& justWritten) {
  std::vector<TFile> files = ListFiles(folder, justWritten);
  QHash<QString, std::vector<TFile*>> groups;
  for (TFile& file : files) groups[file.group].push_back(&file);

  QStringList removed;
  const size_t keep = size_t(std::max(1, limits.KeepPerMeasurement));
  const QString countReason = "more than the newest " + QString::number(keep) + " of its measurement";
  for (std::vector<TFile*>& group : groups) {
    std::sort(group.begin(), group.end(), Newer);
    group.front()->newest = true;
    for (size_t i = keep; i < group.size(); ++i) Remove(*group[i], countReason, removed);
  }

  qint64 total = 0;
  std::vector<TFile*> oldestFirst;
  for (TFile& file : files) {
    if (file.removed) continue;
    total += file.bytes;
    if (!file.newest) oldestFirst.push_back(&file);
  }
  std::sort(oldestFirst.begin(), oldestFirst.end(), [](const TFile* a, const TFile* b) { return Newer(b, a); });
  const QString sizeReason = "the folder above " + QString::number(limits.TotalBytes) + " bytes";
  for (TFile* file : oldestFirst) {
    if (total <= limits.TotalBytes) break;
    if (Remove(*file, sizeReason, removed)) total -= file->bytes;
  }
  return removed;
}

}  // namespace tyrne
