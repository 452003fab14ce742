#pragma once
// The device scan over the real search helpers on simulated ports (virtual time), a port map in a
// temporary folder, a recording window side, a stand-in MFIA driver and recorded instrument set-ups.
#include "core/devices/DeviceScan.h"
#include "platform/serial/SerialPortMap.h"
#include "tests/common/TestSupport.h"
#include "tests/search/SearchFixture.h"

namespace tyrne::test {

// What the simulated K2000 answers *IDN? with.
inline constexpr char kK2000[] = "KEITHLEY INSTRUMENTS INC.,MODEL 2000,1234567,A01";

class TRecordingScanView : public IDeviceScanView {
 public:
  void TreeChanged(const QString& setupText) override { Trees << setupText; }
  void Progress(int done, int total) override { Steps << qMakePair(done, total); }
  void MainFormLog(const QString& line) override { MainForm << line; }
  QStringList Trees;
  QList<QPair<int, int>> Steps;  // done, total
  QStringList MainForm;
};

class TFakeMfia : public IMfiaDriverSeam {
 public:
  QString LibraryFile() const override { return "/opt/tyrne/Utility/libziAPI-linux64.so"; }
  bool LibraryAvailable() const override { return Library; }
  void Create(const QString& serial, const QString& port) override { Calls << "create " + serial + " " + port; made = true; }
  bool APIWorks() override { return Works; }
  QString APIVersion() override { return "24.01"; }
  bool Connect() override { Calls << "connect"; return Connects; }
  bool Exists() const override { return made; }
  void InitMFIA() override { Calls << "init"; }
  bool Library = true, Works = true, Connects = true, made = false;
  QStringList Calls;
};

// A memo that sets the abort flag when a line starting with a text is added.
class TCancellingSink : public TStringListSink {
 public:
  void AddLine(const QString& line) override {
    TStringListSink::AddLine(line);
    if (!CancelAt.isEmpty() && line.startsWith(CancelAt) && Abort) *Abort = true;
  }
  QString CancelAt;
  std::atomic<bool>* Abort = nullptr;
};

class ScanFixture : public SearchFixture {
 protected:
  ScanFixture();
  // The serial ports the machine has.
  void Ports(const QStringList& names);
  void CancelAtLine(const QString& start) { sink.CancelAt = start; }
  // A fresh scan: log, flags, records and Modbus slaves cleared.
  void Reset();
  // The tree as file lines, and a file text as lines.
  QStringList Outline() const;
  static QStringList TreeOf(const QString& setupText);
  // Compares a log with a file of the test data; a different log is written beside the test binary.
  static void ExpectGolden(const QString& name, const QStringList& lines);
  // The tree the validation reads, from file lines.
  void Load(const QStringList& lines);

  TempFolder tmp;
  TSerialPortMap map{tmp.file("serial-ports.map")};
  TRecordingScanView view;
  TFakeMfia mfia;
  TCancellingSink sink;
  QStringList setups;  // "port address eos id" of every GPIB set-up
  QStringList lanChecks;
  bool lanWorks = true;
  std::unique_ptr<TDeviceScan> scan;

 private:
  class TNoDevices : public ISerialPortEnumerator {
   public:
    QList<TSerialDeviceEntry> Devices() const override { return {}; }
  } noDevices_;
};

}  // namespace tyrne::test
