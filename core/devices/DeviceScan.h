#pragma once
// The device search and the device validation of the Devices tab as sequences over the search helpers:
// the search builds a new device tree from the serial ports, Prologix controllers, GPIB instruments and
// Eurotherm controllers it finds; the validation checks a tree against the hardware and connects the MFIA
// driver. Both write their log into a line sink and tell the window about the tree and the progress; they
// run on any thread (the window runs them on a worker) and stop at the next step once cancelled.
#include <QString>
#include <atomic>
#include <functional>

#include "core/devices/DeviceTree.h"

namespace tyrne {

class ILineSink;
class TSearchHelpers;

// What the validation needs of the MFIA driver, so that tests can stand in for it.
class IMfiaDriverSeam {
 public:
  virtual ~IMfiaDriverSeam() = default;
  // The library file the binding loads, and whether it is there.
  virtual QString LibraryFile() const = 0;
  virtual bool LibraryAvailable() const = 0;
  // A new driver for the serial and data server port; it replaces the program's driver.
  virtual void Create(const QString& serial, const QString& port) = 0;
  virtual bool APIWorks() = 0;
  virtual QString APIVersion() = 0;
  virtual bool Connect() = 0;
  // Whether the program has a driver (made now or by an earlier validation).
  virtual bool Exists() const = 0;
  virtual void InitMFIA() = 0;
};

// The window's side of a scan.
class IDeviceScanView {
 public:
  virtual ~IDeviceScanView() = default;
  // The search's tree changed; the text is its device configuration file text.
  virtual void TreeChanged(const QString& setupText) = 0;
  virtual void Progress(int done, int total) = 0;
  // A line for the "Main form" log category.
  virtual void MainFormLog(const QString& line) = 0;
};

enum class TScanResult { Completed, Failed, Cancelled };

class TDeviceScan {
 public:
  // `mfia` may be nullptr (the ziAPI lines then fail as without the library); `cancel` may be nullptr.
  TDeviceScan(TSearchHelpers& helpers, ILineSink& memo, IDeviceScanView& view, IMfiaDriverSeam* mfia,
              const std::atomic<bool>* cancel);
  ~TDeviceScan();

  // The tree the scans work on: the search fills it, the validation reads it.
  TDeviceTree Tree;
  // Named in the log when there are no serial ports.
  QString PortMapFile;

  // Searches GPIB addresses 0 to lastAddress (0 to 30). Completed: Tree holds the new configuration.
  TScanResult Search(int lastAddress);
  TScanResult Validate();
  // Sends the set-up to every GPIB and LAN instrument of Tree.
  void InitializeGPIBDevices();
  // One port or address done (the helpers' progress).
  void StepDone() { Step(total_); }

 private:
  class TStop;
  bool Cancelled() const { return cancel_ && cancel_->load(); }
  static QString Num(int n) { return QString::number(n); }
  void Log(const QString& line);
  void Publish();
  void Step(int total);
  void Separator();

  // The search's steps.
  bool AddPorts();
  void FindPrologix();
  void ScanAddresses(int lastAddress);
  void IdentifyInstruments();
  void FindEurotherms();
  void IdentifyEurotherms();
  // The validation's steps; each logs its own failure line and raises TStop.
  void CheckInterfaces(int count);
  void CheckAPI(const std::vector<TDeviceTreeNode*>& nodes, std::size_t i);
  void CheckLAN(const std::vector<TDeviceTreeNode*>& nodes, std::size_t i, int& validated, int count);
  void CheckPorts();
  void CheckAdapters();
  void CheckInstruments();
  void CheckModbusDevices();
  void CheckWachendorfs();
  void Fail(const QString& line);
  void StopWhenCancelled() const;

  TSearchHelpers& helpers_;
  ILineSink& memo_;
  IDeviceScanView& view_;
  IMfiaDriverSeam* mfia_;
  const std::atomic<bool>* cancel_;
  int done_ = 0;
  int total_ = 0;
};

}  // namespace tyrne
