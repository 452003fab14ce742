#pragma once
// libmodbus as an independent Modbus RTU server for the cross-check: it serves its holding registers on
// one pseudo-terminal, and a relay joins that terminal to a second one, whose path the link under test
// opens like a serial port. The relay passes the server's bytes on only while the link has its port open,
// after a short wire time, as a real line would.
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

struct _modbus;
struct _modbus_mapping_t;

namespace tyrne::test {

class TLibModbusServer {
 public:
  // Holding registers 0 .. count-1 at device address `device`.
  TLibModbusServer(int device, int registerCount);
  ~TLibModbusServer();
  bool Start();
  // The path the link opens.
  QString DevicePath() const { return linkPath_; }

  void SetRegister(int reg, std::uint16_t value);
  std::uint16_t Register(int reg) const;
  // Two registers, most significant word first.
  void SetFloat(int reg, float value);
  float Float(int reg) const;
  // Waits (really, up to timeoutMs) until the register holds the value.
  bool WaitForRegister(int reg, std::uint16_t value, int timeoutMs) const;
  int Requests() const { return requests_.load(); }

 private:
  void Serve();
  void Relay();

  int device_;
  int registerCount_;
  _modbus* ctx_ = nullptr;
  _modbus_mapping_t* mapping_ = nullptr;
  mutable std::mutex mutex_;
  int serverMaster_ = -1, serverSlave_ = -1, linkMaster_ = -1;
  QString serverPath_, linkPath_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread server_, relay_;
};

}  // namespace tyrne::test
