#pragma once
// The common part of the serial links TSerialPort and TSerialPort3: the published line properties, the
// environment an exchange runs in (clock, abort flag, device factory, trace sink) and the steps of an
// exchange. No port outlives a call: every exchange opens, configures, uses and closes the port.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "instruments/serial/SerialResponse.h"
#include "platform/Component.h"
#include "platform/serial/SerialDevice.h"

namespace tyrne {

class IClock;

// The input and output queue sizes every serial port is given.
inline constexpr std::uint32_t kSerialQueueBytes = 4096;
// The time-outs an exchange gives its port.
inline constexpr TSerialTimeouts kSerialLinkTimeouts{20, 10, 200, 10, 1000};

// What an exchange runs on. Every member may be left empty: the system clock, no abort flag, the termios
// device and the "Common" log category.
struct TSerialEnvironment {
  IClock* Clock = nullptr;
  // Set by another thread to give up a wait (the measuring thread's terminate request).
  const std::atomic<bool>* Abort = nullptr;
  TSerialDeviceFactory DeviceFactory;
  std::function<void(const QString& line)> LogSink;
};

class TSerialLink : public TComponent {
  Q_OBJECT
  Q_PROPERTY(bool Debug READ Debug WRITE SetDebug)
  Q_PROPERTY(QString Port READ Port WRITE SetPort)
  Q_PROPERTY(quint32 WindowsReadLoopTimeoutMS READ WindowsReadLoopTimeoutMS WRITE SetWindowsReadLoopTimeoutMS)
  Q_PROPERTY(quint32 ReadoutTimeoutMS READ ReadoutTimeoutMS WRITE SetReadoutTimeoutMS)
  Q_PROPERTY(qint32 BaudRate READ BaudRate WRITE SetBaudRate)
  Q_PROPERTY(qint32 StopBits READ StopBits WRITE SetStopBits)
  Q_PROPERTY(qint32 Parity READ Parity WRITE SetParity)
  Q_CLASSINFO("default.Debug", "False")
  Q_CLASSINFO("default.WindowsReadLoopTimeoutMS", "333")
  Q_CLASSINFO("default.ReadoutTimeoutMS", "1000")
  Q_CLASSINFO("default.BaudRate", "9600")
  Q_CLASSINFO("default.StopBits", "0")
  Q_CLASSINFO("default.Parity", "0")

 public:
  static constexpr int kTextReadCap = 80;
  static constexpr int kFrameReadCap = 256;

  explicit TSerialLink(TComponent* owner = nullptr);
  ~TSerialLink() override;

  bool Debug() const { return debug_; }
  void SetDebug(bool value) { debug_ = value; }
  // A port name ("COM3", mapped by the serial port map) or a device path.
  QString Port() const { return port_; }
  void SetPort(const QString& value) { port_ = value; }
  // Pause between two looks at the input queue while an answer is awaited.
  std::uint32_t WindowsReadLoopTimeoutMS() const { return readLoopMs_; }
  void SetWindowsReadLoopTimeoutMS(std::uint32_t value) { readLoopMs_ = value; }
  // How long to wait for the first byte of an answer.
  std::uint32_t ReadoutTimeoutMS() const { return readoutMs_; }
  void SetReadoutTimeoutMS(std::uint32_t value) { readoutMs_ = value; }
  std::int32_t BaudRate() const { return baudRate_; }
  void SetBaudRate(std::int32_t value) { baudRate_ = value; }
  // 0 one, 1 one and a half (refused by this platform), 2 two.
  std::int32_t StopBits() const { return stopBits_; }
  void SetStopBits(std::int32_t value) { stopBits_ = value; }
  // 0 none, 1 odd, 2 even, 3 mark, 4 space.
  std::int32_t Parity() const { return parity_; }
  void SetParity(std::int32_t value) { parity_ = value; }

  // When set, a byte frame that got no answer in time waits once more as long for a late answer and drops
  // it before the port is closed, so that it cannot become the answer to the next request on the port.
  bool DropLateAnswers() const { return dropLateAnswers_; }
  void SetDropLateAnswers(bool value) { dropLateAnswers_ = value; }

  const TSerialEnvironment& Environment() const { return env_; }
  void SetEnvironment(const TSerialEnvironment& environment) { env_ = environment; }
  void SetClock(IClock* clock) { env_.Clock = clock; }
  void SetAbortFlag(const std::atomic<bool>* abort) { env_.Abort = abort; }

  // The three configuration steps of an exchange; each is false at once for a missing or closed device
  // and false when the device refuses the settings.
  bool SetDCBState(ISerialDevice* device) const;
  bool SetTimeOuts(ISerialDevice* device) const;
  bool SetBuffers(ISerialDevice* device) const;

 protected:
  enum class TWaitResult { BytesSeen, Timeout, Aborted, Failed };

  IClock& Clock() const;
  // Pauses on the clock; false when the abort flag is (or becomes) set.
  bool Pause(std::uint32_t ms) const;
  bool Aborted() const;
  // Writes the line to the log sink ("Common" by default).
  void Log(const QString& line) const;
  // Log() when Debug is on.
  void Trace(const QString& line) const;

  // Opens and configures the port. On failure: nullptr, the port closed and `status` set. afterStep(n)
  // runs after the open (2), the line settings (3), the time-outs (4) and the queue sizes (5).
  std::unique_ptr<ISerialDevice> OpenPort(QString& status, const std::function<void(int)>& afterStep = {}) const;
  // Looks at the input queue every WindowsReadLoopTimeoutMS until a byte is seen or ReadoutTimeoutMS passed.
  TWaitResult WaitForInput(ISerialDevice& device) const;

  // One text exchange; `trace` writes the Debug lines.
  TSerialResponse TextExchange(const QByteArray& message, bool waitForResponse, bool trace) const;
  // One byte-frame exchange; `trace` writes the Debug lines, timePoint(n) marks the nine steps 1..9.
  TSerialResponse FrameExchange(const void* data, std::uint32_t size, bool waitForResponse, bool trace,
                                const std::function<void(int)>& timePoint = {}) const;

 private:
  // Reads once, at most `cap` bytes. False when the read failed; `truncated` when more was waiting (for a
  // text, more than blanks and control characters).
  bool ReadAnswer(ISerialDevice& device, int cap, bool text, QByteArray& bytes, bool& truncated) const;
  // Drops the rest of an answer that did not fit, also the bytes of it that are still arriving.
  void DropRestOfAnswer(ISerialDevice& device, int cap) const;
  // Waits up to ReadoutTimeoutMS for a late answer and drops it (DropLateAnswers).
  void DropLateAnswer(ISerialDevice& device) const;
  // A text answer read without its line end may still be coming from a slow device: what arrives
  // within one look interval of the last piece is added, up to the read size and the read-out time.
  // Empty, or the status of a failed read or of the abort.
  QString ReadOnToLineEnd(ISerialDevice& device, QByteArray& bytes, bool& truncated) const;
  // Writes all bytes in one write and traces the count; false when not all of them went out. Before a
  // message that awaits an answer it drops what is waiting in the input (a late answer to an earlier
  // message), so that it never mixes into this one's answer.
  bool WriteAll(ISerialDevice& device, const char* data, std::size_t size, bool answerFollows, bool trace) const;
  // True when the wait saw bytes; else sets the status of the failed wait (and traces a time-out).
  bool AnswerCame(TWaitResult waited, bool trace, QString& status) const;
  void TraceOpened() const;
  void TraceTimeout() const;
  QString WaitFailureStatus(TWaitResult result) const;

  bool debug_ = false;
  QString port_;
  std::uint32_t readLoopMs_ = 333;
  std::uint32_t readoutMs_ = 1000;
  std::int32_t baudRate_ = 9600;
  std::int32_t stopBits_ = 0;
  std::int32_t parity_ = 0;
  bool dropLateAnswers_ = false;
  TSerialEnvironment env_;
};

}  // namespace tyrne
