#pragma once
// The program's logging: four category loggers, one shared destination with a live-viewer output and a
// log-file output, and the three logging modes (Off, Viewer, Disk). Only "Main form" and "Common" follow
// the mode; "Measurement class" and "Measuring Engine" always write to the service's default output.
// Lines may come from any thread.
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace spdlog {
class logger;
}

namespace tyrne {

class IClock;
struct TLogFileLimits;

enum class TLoggingMode : std::uint8_t { Off = 0, Viewer = 1, Disk = 2 };

TLoggingMode LoggingMode();  // Off at program start
void SetLoggingMode(TLoggingMode mode);

// The Logs subfolder of the data folder; read by the next switch into Disk mode.
void SetLogFolder(const QString& folder);
QString LogFolder();

// Applies LoggingMode() to the shared destination and the default output. Main thread only.
void ApplyLoggingSettings();

// The clock that names log files and stamps file lines; nullptr = the system clock.
void SetLoggingClock(IClock* clock);

// The log file written now (a numbered part once the first has rolled over); empty unless the mode
// applied last was Disk.
QString CurrentLogFile();
// The size at which the log file rolls over and the total kept in the log folder (64 MiB, 1 GiB).
void SetLogFileLimits(const TLogFileLimits& limits);

// The live viewer. The sinks are called from any thread (one at a time, under the destination's lock);
// they must not log themselves.
using TLogViewerSink = std::function<void(const QString& category, const QString& line)>;
void SetLogViewerSink(TLogViewerSink sink);
void SetLogViewerClearSink(std::function<void()> sink);
// The service's default output ("Measurement class", "Measuring Engine"): standard error, or this sink in
// its place (nullptr restores standard error). Same calling rules as the viewer sinks.
void SetLogDefaultOutputSink(TLogViewerSink sink);
void SetLogDefaultOutputClearSink(std::function<void()> sink);

// One named category logger.
class TLogCategory {
 public:
  enum class TRoute { Destination, DefaultOutput };
  TLogCategory(const QString& name, TRoute route);
  ~TLogCategory();
  TLogCategory(const TLogCategory&) = delete;
  TLogCategory& operator=(const TLogCategory&) = delete;

  void Send(const QString& line);
  void EnterMethod(const QString& name);
  void ExitMethod(const QString& name);
  void Clear();  // clears the viewer of the category's output
  bool Enabled() const { return enabled_.load(std::memory_order_relaxed); }
  void SetEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }
  QString Name() const { return name_; }
  // True when a line sent now would reach an output (cheap; callers may check before building a line).
  bool Active() const;

 private:
  QString name_;
  TRoute route_;
  std::atomic<bool> enabled_{true};
  std::shared_ptr<spdlog::logger> logger_;
};

TLogCategory& LogMainForm();     // "Main form": the shared destination
TLogCategory& LogCommon();       // "Common": the shared destination
TLogCategory& LogMeasurement();  // "Measurement class": the service's default output, in every mode
TLogCategory& LogEngine();       // "Measuring Engine": the service's default output, in every mode

// Sends the text to "Common"; never throws.
void CommonLog(const QString& text);

}  // namespace tyrne
