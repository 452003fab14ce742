#pragma once
// TComPort: a plain serial port held open between calls, in place of the serial component pack's port.
// Open, write, read what is waiting (never waiting for it), the modem lines, close. The oxygen analyser,
// the text broadcast and TComPortModbus use it.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

#include "instruments/serial/SerialLink.h"
#include "platform/Component.h"

namespace tyrne {

class TComPort : public TComponent {
  Q_OBJECT
  Q_PROPERTY(QString Port READ Port WRITE SetPort)
  Q_PROPERTY(qint32 BaudRate READ BaudRate WRITE SetBaudRate)
  Q_PROPERTY(qint32 Parity READ Parity WRITE SetParity)
  Q_PROPERTY(qint32 StopBits READ StopBits WRITE SetStopBits)
  Q_PROPERTY(qint32 DataBits READ DataBits WRITE SetDataBits)
  Q_PROPERTY(bool CtsFlowControl READ CtsFlowControl WRITE SetCtsFlowControl)

 public:
  explicit TComPort(TComponent* owner = nullptr);
  ~TComPort() override;  // closes

  QString Port() const { return port_; }
  void SetPort(const QString& value) { port_ = value; }
  std::int32_t BaudRate() const { return config_.BaudRate; }
  void SetBaudRate(std::int32_t value) { config_.BaudRate = value; }
  // The codes of TSerialLink: parity 0 none .. 4 space; stop bits 0 one, 2 two.
  std::int32_t Parity() const { return config_.Parity; }
  void SetParity(std::int32_t value) { config_.Parity = value; }
  std::int32_t StopBits() const { return config_.StopBits; }
  void SetStopBits(std::int32_t value) { config_.StopBits = value; }
  std::int32_t DataBits() const { return config_.DataBits; }
  void SetDataBits(std::int32_t value) { config_.DataBits = value; }
  // Output waits for CTS (writes time out while it stays low).
  bool CtsFlowControl() const { return config_.CtsFlowControl; }
  void SetCtsFlowControl(bool value) { config_.CtsFlowControl = value; }

  const TSerialEnvironment& Environment() const { return env_; }
  void SetEnvironment(const TSerialEnvironment& environment) { env_ = environment; }

  // Opens and configures the port; false with LastError() when it cannot be had. Opening an open port
  // closes it first.
  bool Open();
  void Close();
  bool Connected() const;
  // Writes all bytes (within 10 ms a byte + 1 s); false when not all went out.
  bool Write(const QByteArray& bytes);
  // The number of bytes waiting; -1 on failure.
  std::int64_t InputCount();
  // What is waiting now, at most `max` bytes, without waiting for more.
  QByteArray ReadAvailable(std::size_t max = 4096);
  // Drops what is waiting.
  void ClearInput();
  // The CTS line; false when the port has no modem lines or is closed.
  bool GetCTS(bool& on);
  bool SetDTR(bool on);
  bool SetRTS(bool on);
  QString LastError() const { return error_; }

  // Pauses on the environment's clock; false when its abort flag cut the pause short.
  bool Pause(std::uint32_t ms) const;

 private:
  bool Fail(const QString& why);

  QString port_;
  TSerialConfig config_;
  TSerialEnvironment env_;
  std::unique_ptr<ISerialDevice> device_;
  QString error_;
};

}  // namespace tyrne
