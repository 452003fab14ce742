#include "base/Logging.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <QDir>
#include <mutex>

#include "base/Clock.h"
#include "base/FormatPattern.h"
#include "base/RollingLogFile.h"

// The logging service is spdlog. "Main form" and "Common" write into one shared sink, the destination, that
// holds the two switchable outputs: the live viewer (a callback of the main window) and the log file; the
// mode switches these outputs. "Measurement class" and "Measuring Engine" write to the service's default
// output whatever the mode: standard error, or a callback put in its place. The mode also points spdlog's
// default logger at the destination (Viewer, Disk) or disables it (Off). The log file rolls over at a size
// and the log folder is kept under a total size (TRollingLogFile).
// Every check that decides whether a line goes anywhere is an atomic load made before the line is
// converted, so the categories that follow the mode cost next to nothing in Off mode.

namespace tyrne {
namespace {

std::atomic<std::uint8_t> gMode{std::uint8_t(TLoggingMode::Off)};
std::atomic<IClock*> gClock{nullptr};
std::mutex gFolderMutex;
QString gLogFolder;

IClock& LoggingClock() {
  IClock* c = gClock.load();
  return c ? *c : SystemClock();
}

class TDestination final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::atomic<bool> ViewerOn{false};
  std::atomic<bool> FileOn{false};

  bool AnyOutput() const {
    return ViewerOn.load(std::memory_order_relaxed) || FileOn.load(std::memory_order_relaxed);
  }

  void SetViewerSink(TLogViewerSink sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    viewer_ = std::move(sink);
  }
  void SetClearSink(std::function<void()> sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    clear_ = std::move(sink);
  }

  TDestination() {
    file_.SetNoticeLine([](const QString& text) { return FileLine(QStringLiteral("Logging"), text); });
  }

  // Opens (or keeps, when already open) the file at path, appending. False when it cannot be opened.
  bool OpenFile(const QString& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_.IsOpen() && path == file_.BasePath()) {
      FileOn = true;
      return true;
    }
    FileOn = false;
    // An unwritable log file: the program carries on without one.
    FileOn = file_.Open(path);
    return FileOn;
  }

  void CloseFile() {
    std::lock_guard<std::mutex> lock(mutex_);
    FileOn = false;
    file_.Close();
  }

  void SetLimits(const TLogFileLimits& limits) {
    std::lock_guard<std::mutex> lock(mutex_);
    file_.SetLimits(limits);
  }

  QString FilePath() {
    std::lock_guard<std::mutex> lock(mutex_);
    return file_.IsOpen() ? file_.PartPath() : QString();
  }

  void ClearViewer() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ViewerOn && clear_) clear_();
  }

  // Writes a category's line as the sink writes spdlog's messages, without making one.
  void Deliver(const QString& category, const QString& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    Write(category, line);
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    Write(QString::fromUtf8(msg.logger_name.data(), qsizetype(msg.logger_name.size())),
          QString::fromUtf8(msg.payload.data(), qsizetype(msg.payload.size())));
  }
  void flush_() override {}  // every line is flushed as it is written

 private:
  // Under the sink's lock.
  void Write(const QString& category, const QString& line) {
    if (ViewerOn && viewer_) {
      try {
        viewer_(category, line);
      } catch (...) {
        // a failing viewer must not cost the file its line
      }
    }
    if (FileOn) file_.WriteLine(FileLine(category, line));  // a file closed by a failure is tried again
  }

  static std::string FileLine(const QString& category, const QString& line) {
    const QString stamp = FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), LoggingClock().Now(),
                                         TFormatSettings::Invariant());
    return (stamp + QStringLiteral(" [") + category + QStringLiteral("] ") + line).toStdString();
  }

  TLogViewerSink viewer_;
  std::function<void()> clear_;
  TRollingLogFile file_;
};

std::shared_ptr<TDestination>& Destination() {
  static std::shared_ptr<TDestination> d = std::make_shared<TDestination>();
  return d;
}

// The service's default output: standard error unless a callback takes its place.
class TDefaultOutput final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  TDefaultOutput() : console_(std::make_unique<spdlog::sinks::stderr_sink_st>()) { console_->set_pattern("[%n] %v"); }

  void SetSink(TLogViewerSink sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    sink_ = std::move(sink);
  }
  void SetClearSink(std::function<void()> sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    clear_ = std::move(sink);
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (clear_) clear_();  // standard error has nothing to clear
  }
  // Hands the line to the callback as it is, without spdlog's message and the text's way through UTF-8
  // and back; false when there is no callback (the line is for standard error).
  bool Deliver(const QString& category, const QString& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!sink_) return false;
    try {
      sink_(category, line);
    } catch (...) {
      // a failing output must not reach the caller
    }
    return true;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (!sink_) {
      console_->log(msg);
      return;
    }
    try {
      sink_(QString::fromUtf8(msg.logger_name.data(), qsizetype(msg.logger_name.size())),
            QString::fromUtf8(msg.payload.data(), qsizetype(msg.payload.size())));
    } catch (...) {
      // a failing output must not reach the caller
    }
  }
  void flush_() override { console_->flush(); }

 private:
  std::unique_ptr<spdlog::sinks::stderr_sink_st> console_;
  TLogViewerSink sink_;
  std::function<void()> clear_;
};

std::shared_ptr<TDefaultOutput>& DefaultOutput() {
  static std::shared_ptr<TDefaultOutput> d = std::make_shared<TDefaultOutput>();
  return d;
}

// spdlog's default logger, writing into the destination while the mode is Viewer or Disk.
std::shared_ptr<spdlog::logger>& DefaultLogger() {
  static std::shared_ptr<spdlog::logger> l = std::make_shared<spdlog::logger>(std::string(), Destination());
  return l;
}

void EnableDefaultLogger(bool enabled) {
  if (enabled) {
    DefaultLogger()->set_level(spdlog::level::trace);
    spdlog::set_default_logger(DefaultLogger());
  } else {
    spdlog::default_logger()->set_level(spdlog::level::off);
  }
}

}  // namespace

TLoggingMode LoggingMode() { return TLoggingMode(gMode.load()); }

void SetLoggingMode(TLoggingMode mode) { gMode.store(std::uint8_t(mode)); }

void SetLogFolder(const QString& folder) {
  std::lock_guard<std::mutex> lock(gFolderMutex);
  gLogFolder = folder;
}

QString LogFolder() {
  std::lock_guard<std::mutex> lock(gFolderMutex);
  return gLogFolder;
}

void SetLoggingClock(IClock* clock) { gClock.store(clock); }

void ApplyLoggingSettings() {
  TDestination& d = *Destination();
  switch (LoggingMode()) {
    case TLoggingMode::Viewer:
      d.CloseFile();
      d.ViewerOn = true;
      EnableDefaultLogger(true);
      break;
    case TLoggingMode::Disk: {
      // The viewer output keeps its state. No log folder known yet: no file.
      const QString folder = LogFolder();
      if (folder.isEmpty()) {
        d.CloseFile();
      } else {
        const QString name = FormatDateTime(QStringLiteral("yyyy-mm-dd hh.mm"), LoggingClock().Now(),
                                            TFormatSettings::Invariant()) + QStringLiteral(".txt");
        d.OpenFile(QDir(folder).filePath(name));
      }
      EnableDefaultLogger(true);
      break;
    }
    case TLoggingMode::Off:
    default:
      d.CloseFile();
      d.ViewerOn = false;
      EnableDefaultLogger(false);
      break;
  }
}

QString CurrentLogFile() { return Destination()->FilePath(); }

void SetLogFileLimits(const TLogFileLimits& limits) { Destination()->SetLimits(limits); }

void SetLogViewerSink(TLogViewerSink sink) { Destination()->SetViewerSink(std::move(sink)); }

void SetLogViewerClearSink(std::function<void()> sink) { Destination()->SetClearSink(std::move(sink)); }

void SetLogDefaultOutputSink(TLogViewerSink sink) { DefaultOutput()->SetSink(std::move(sink)); }

void SetLogDefaultOutputClearSink(std::function<void()> sink) { DefaultOutput()->SetClearSink(std::move(sink)); }

TLogCategory::TLogCategory(const QString& name, TRoute route)
    : name_(name), route_(route) {
  // Lines for the destination go to it directly; spdlog formats those for standard error.
  if (route == TRoute::DefaultOutput) {
    logger_ = std::make_shared<spdlog::logger>(name.toStdString(), DefaultOutput());
    logger_->set_level(spdlog::level::trace);
  }
}

TLogCategory::~TLogCategory() = default;

bool TLogCategory::Active() const {
  if (!Enabled()) return false;
  return route_ == TRoute::DefaultOutput || Destination()->AnyOutput();
}

void TLogCategory::Send(const QString& line) {
  if (!Active()) return;
  if (route_ == TRoute::Destination) return Destination()->Deliver(name_, line);
  if (DefaultOutput()->Deliver(name_, line)) return;
  const std::string text = line.toStdString();
  logger_->log(spdlog::level::info, spdlog::string_view_t(text.data(), text.size()));
}

void TLogCategory::EnterMethod(const QString& name) {
  if (Active()) Send(QStringLiteral("Enter ") + name);
}

void TLogCategory::ExitMethod(const QString& name) {
  if (Active()) Send(QStringLiteral("Exit ") + name);
}

void TLogCategory::Clear() {
  if (!Active()) return;
  if (route_ == TRoute::DefaultOutput) DefaultOutput()->Clear();
  else Destination()->ClearViewer();
}

TLogCategory& LogMainForm() {
  static TLogCategory c(QStringLiteral("Main form"), TLogCategory::TRoute::Destination);
  return c;
}

TLogCategory& LogCommon() {
  static TLogCategory c(QStringLiteral("Common"), TLogCategory::TRoute::Destination);
  return c;
}

TLogCategory& LogMeasurement() {
  static TLogCategory c(QStringLiteral("Measurement class"), TLogCategory::TRoute::DefaultOutput);
  return c;
}

TLogCategory& LogEngine() {
  static TLogCategory c(QStringLiteral("Measuring Engine"), TLogCategory::TRoute::DefaultOutput);
  return c;
}

void CommonLog(const QString& text) {
  try {
    LogCommon().Send(text);
  } catch (...) {
    // a failing logging service must not disturb the caller
  }
}

}  // namespace tyrne
