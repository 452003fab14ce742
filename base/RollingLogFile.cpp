#include "base/RollingLogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace tyrne {
namespace {

const QRegularExpression& LogNamePattern() {
  static const QRegularExpression p(QStringLiteral(R"(^(\d{4}-\d{2}-\d{2} \d{2}\.\d{2})(?:\.(\d+))?\.txt$)"));
  return p;
}

struct TLogEntry {
  QString Name;
  QString Stem;
  int Part;
  std::int64_t Size;
};

// The log files of a folder, oldest first: by the minute in the name, then by part.
std::vector<TLogEntry> LogFilesOf(const QString& folder) {
  std::vector<TLogEntry> entries;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    const QRegularExpressionMatch m = LogNamePattern().match(info.fileName());
    if (!m.hasMatch()) continue;
    const int part = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    entries.push_back({info.fileName(), m.captured(1), part, info.size()});
  }
  std::sort(entries.begin(), entries.end(), [](const TLogEntry& a, const TLogEntry& b) {
    return a.Stem != b.Stem ? a.Stem < b.Stem : a.Part < b.Part;
  });
  return entries;
}

const char* const kWrittenAgain = "The log file could not be written for a while; written again from here";

QString StemOf(const QString& path) {
  return path.endsWith(QLatin1String(".txt")) ? path.left(path.size() - 4) : path;
}

}  // namespace

TRollingLogFile::~TRollingLogFile() { Close(); }

bool TRollingLogFile::IsLogFileName(const QString& name) { return LogNamePattern().match(name).hasMatch(); }

QString TRollingLogFile::PartPath() const {
  return part_ <= 1 ? base_ : StemOf(base_) + QLatin1Char('.') + QString::number(part_) + QStringLiteral(".txt");
}

bool TRollingLogFile::Open(const QString& path) {
  Close();
  base_ = path;
  // Reopened within the same minute: carry on in the newest part of the series.
  int newest = 1;
  const QFileInfo info(path);
  for (const TLogEntry& e : LogFilesOf(info.absolutePath()))
    if (e.Stem == StemOf(info.fileName())) newest = std::max(newest, e.Part);
  if (!OpenPart(newest)) return false;
  wanted_ = true;
  KeepTotal(std::max<std::int64_t>(0, limits_.FileBytes - size_));
  return true;
}

bool TRollingLogFile::OpenPart(int part) {
  part_ = part;
  cutLine_ = false;  // lines refused at the end of the part before are still said in this one
  file_ = std::fopen(QFile::encodeName(PartPath()).constData(), "ab");
  if (!file_) return false;
  size_ = std::fseek(file_, 0, SEEK_END) == 0 ? std::max<long>(0, std::ftell(file_)) : 0;
  return true;
}

void TRollingLogFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  size_ = 0;
  wanted_ = false;
  refused_ = cutLine_ = false;
}

// Writes and flushes the bytes (days-long runs: a crash must not take the last lines with it). A disk that
// is full takes part of them or none; the size is then what the file holds.
bool TRollingLogFile::Emit(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() && std::fflush(file_) == 0) {
    size_ += std::int64_t(bytes.size());
    return true;
  }
  std::clearerr(file_);
  struct stat st {};
  if (::fstat(fileno(file_), &st) == 0) {
    cutLine_ = cutLine_ || std::int64_t(st.st_size) != size_;
    size_ = st.st_size;
  }
  return false;
}

// Lines the disk refused leave a gap, said by a notice before the next line that goes in; a line it took
// only in part is ended first, so that no line runs into the next.
void TRollingLogFile::Put(const std::string& line) {
  if (!file_) return;
  if (refused_) {
    std::string gap = cutLine_ ? "\n" : "";
    if (notice_) gap += notice_(QString::fromLatin1(kWrittenAgain)) + '\n';
    if (!Emit(gap)) return;
    refused_ = cutLine_ = false;
  }
  refused_ = !Emit(line + '\n');
}

// True when the part written now no longer has a name: its file or the log folder was removed, and what
// is written would go nowhere.
bool TRollingLogFile::Unlinked() const {
  struct stat st {};
  return file_ && ::fstat(fileno(file_), &st) == 0 && st.st_nlink == 0;
}

// Starts the part again under its name; the log folder is made again when only it went away. A part that
// cannot be opened now is tried again at the next line.
void TRollingLogFile::Reopen(const char* notice) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  const QFileInfo folder(QFileInfo(PartPath()).absolutePath());
  if (!folder.exists() && QFileInfo(folder.absolutePath()).isDir()) QDir(folder.absolutePath()).mkdir(folder.fileName());
  if (!OpenPart(part_)) return;
  if (notice_) Put(notice_(QString::fromLatin1(notice)));
}

void TRollingLogFile::WriteLine(const std::string& line) {
  // A part that could not be opened (its folder gone with the data folder, or not writable for a while)
  // is tried again, so the log goes on once the folder is back.
  if (!file_ && wanted_) Reopen(kWrittenAgain);
  if (!file_) return;
  if (Unlinked()) Reopen("The log file was removed while it was written; written anew from here");
  if (!file_) return;
  if (size_ > 0 && size_ + std::int64_t(line.size()) + 1 > limits_.FileBytes) Roll();
  Put(line);
}

void TRollingLogFile::Roll() {
  const int next = part_ + 1;
  std::fclose(file_);
  file_ = nullptr;
  if (!OpenPart(next)) return;  // a folder that became unwritable: the lines are lost, the program runs on
  KeepTotal(limits_.FileBytes);
}

// Removes the oldest log files of the folder until they and `room` more bytes for the part written now
// fit in the total; never the part written now.
void TRollingLogFile::KeepTotal(std::int64_t room) {
  const QFileInfo current(PartPath());
  const QString folder = current.absolutePath();
  const std::vector<TLogEntry> entries = LogFilesOf(folder);
  std::int64_t total = room;
  for (const TLogEntry& e : entries) total += e.Name == current.fileName() ? size_ : e.Size;
  QStringList removed;
  for (const TLogEntry& e : entries) {
    if (total <= limits_.TotalBytes) break;
    if (e.Name == current.fileName()) continue;
    if (!QFile::remove(folder + QLatin1Char('/') + e.Name)) continue;
    total -= e.Size;
    removed << e.Name;
  }
  if (!notice_) return;
  for (const QString& name : removed)
    Put(notice_(QStringLiteral("Removed the oldest log file ") + name + QStringLiteral(" to keep the log files under ") +
                QString::number(limits_.TotalBytes) + QStringLiteral(" bytes")));
}

}  // namespace tyrne
