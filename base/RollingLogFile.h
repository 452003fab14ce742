#pragma once
// A log file that cannot fill the disk: it rolls over at a size into numbered parts ("<name>.txt",
// "<name>.2.txt", ...), and the log files of its folder are kept under a total size, the oldest removed
// first with a line saying so. Every line is flushed as it is written; a part removed while it is written is
// made again under its name; lines a full disk refused leave a notice of the gap. Not thread-safe: the
// caller locks.
#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace tyrne {

struct TLogFileLimits {
  std::int64_t FileBytes = std::int64_t(64) << 20;   // a part rolls over before it grows past this
  std::int64_t TotalBytes = std::int64_t(1) << 30;   // all log files of the folder together
};

class TRollingLogFile {
 public:
  // Makes the full line (stamp and category) of a notice of the file's own.
  using TNoticeLine = std::function<std::string(const QString& text)>;

  TRollingLogFile() = default;
  ~TRollingLogFile();
  TRollingLogFile(const TRollingLogFile&) = delete;
  TRollingLogFile& operator=(const TRollingLogFile&) = delete;

  void SetLimits(const TLogFileLimits& limits) { limits_ = limits; }
  void SetNoticeLine(TNoticeLine notice) { notice_ = std::move(notice); }

  // Opens the series of `path` for appending, at its newest part. False when it cannot be opened.
  bool Open(const QString& path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  QString BasePath() const { return base_; }  // the path given to Open
  QString PartPath() const;                  // the part written now

  // Writes the line and a line end, rolling over first when the line would take the part past its size.
  void WriteLine(const std::string& line);

  // True for the names this class gives log files ("2024-06-13 14.05.txt", "2024-06-13 14.05.3.txt").
  static bool IsLogFileName(const QString& name);

 private:
  bool OpenPart(int part);
  void Roll();
  bool Unlinked() const;
  void Reopen(const char* notice);
  void KeepTotal(std::int64_t room);
  void Put(const std::string& line);
  bool Emit(const std::string& bytes);

  TLogFileLimits limits_;
  TNoticeLine notice_;
  QString base_;
  int part_ = 1;
  std::FILE* file_ = nullptr;
  std::int64_t size_ = 0;
  bool wanted_ = false;  // opened and not closed: a part that fails to open is tried again
  bool refused_ = false;  // the disk refused a line of this part since the last one it took
  bool cutLine_ = false;  // and the part ends within a line
};

}  // namespace tyrne
