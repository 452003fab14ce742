#pragma once
// The device-level work of the device search and validation: the port list, the Prologix scan and check,
// the GPIB address scan and identification, the identity query, the Modbus test, the Wachendorf and
// Eurotherm checks and the flow-server and mass-flow checks. Every routine makes its own links and frees
// them before it returns; exchange failures show only in the lines written, the texts returned or a false
// result. The routines are virtual so that the sequences over them can be tested with recording fakes.
// They may run on a worker thread: every wait goes through the environment's clock and gives up when its
// abort flag is set; boxes go to the notifier.
#include <QString>
#include <cstdint>
#include <functional>

#include "instruments/catalogue/Device.h"
#include "instruments/search/ComPortNames.h"
#include "instruments/serial/SerialLink.h"

namespace tyrne {

class IDdeClient;
class ILineSink;
class INotifier;
class TSerialPortMap;

// "ReadEurothermModel" gives this, followed by the exchange's status, when the register could not be read.
inline constexpr char kEurothermReadFailed[] = "Reading the model failed: ";

struct TSearchEnvironment {
  // Clock, abort flag, device factory and trace sink of every link the routines make.
  TSerialEnvironment Serial;
  INotifier* Notifier = nullptr;                   // nullptr: boxes are not shown
  IDdeClient* Dde = nullptr;                       // nullptr: the process-wide DdeClient()
  TSerialPortMap* PortMap = nullptr;               // nullptr: the process-wide SerialPortMap()
  const ISerialPortEnumerator* Enumerator = nullptr;  // nullptr: the kernel's devices
  // The "Common" log category; empty: LogCommon().
  std::function<void(const QString& line)> CommonLog;
  // Called after each port or address a scan has done.
  std::function<void()> Progress;
  // Stand-ins for the instrument set-up routines. Empty: the set-up and LAN check of instruments/setup.
  std::function<void(const QString& port, std::int32_t address, std::int32_t eos, const QString& id)>
      InitializeGPIBInstrument;
  std::function<void(const TDevice& device)> InitializeLANInstrument;
  std::function<bool(const TDevice& device, QString& log)> ValidateLANDevice;
};

class TSearchHelpers {
 public:
  explicit TSearchHelpers(const TSearchEnvironment& environment = TSearchEnvironment());
  virtual ~TSearchHelpers();

  const TSearchEnvironment& Environment() const { return env_; }
  // True once the abort flag is set: scans stop after the exchange under way.
  bool Cancelled() const;

  // The ports of the serial port map whose device exists (new devices get a name first).
  virtual void ListExistingComPorts(TPortSet& aPorts);
  // Opens the port and closes it again; false when it cannot be opened (missing, in use, no terminal).
  virtual bool CanOpenPort(const QString& aPortName);

  virtual void ScanForPrologix(const TPortSet& aPorts, ILineSink& aMemo, TPortSet& aFound);
  virtual bool IsPrologixPort(const QString& aPortName);
  virtual void ScanGPIBAddresses(std::uint8_t aPort, std::uint8_t aFirst, std::uint8_t aLast, ILineSink& aMemo,
                                 TPortSet& aFound);
  virtual void IdentifyGPIBDevice(const QString& aPortName, std::int32_t aAddress, ILineSink& aMemo,
                                  QString& aDeviceText);
  virtual void QueryGPIBIdentity(const QString& aPortName, std::int32_t aAddress, std::int32_t aEOS, QString& aAnswer);

  virtual bool TestModbusDevice(std::uint8_t aPort, std::uint8_t aDeviceAddress);
  virtual bool ValidateWachendorf(std::uint8_t aPort);
  virtual void ReadEurothermModel(const QString& aPortName, std::int32_t aDeviceAddress, QString& aModel);
  virtual bool ValidateFlowDDE(const QString& aServer, std::int32_t aChannel);
  virtual bool ValidateMassFlowController(const QString& aPortName, std::int32_t aDeviceAddress, QString& aText);

  // The instrument set-up of the tree's GPIB and LAN instruments and the LAN check.
  virtual void InitializeGPIBInstrument(const QString& aPort, std::int32_t aAddress, std::int32_t aEOS,
                                        const QString& aID);
  virtual void InitializeLANInstrument(const TDevice& aDevice);
  virtual bool ValidateLANDevice(const TDevice& aDevice, QString& aLog);

 protected:
  void Pause(std::int64_t ms) const;
  void CommonLog(const QString& line) const;
  void Notify(const QString& text) const;
  void StepDone() const;
  // Puts the environment's clock, abort flag, factory and trace sink on a link.
  void Attach(TSerialLink& link, const QString& port) const;

 private:
  TSearchEnvironment env_;
};

}  // namespace tyrne
