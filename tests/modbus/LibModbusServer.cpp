/*
 * Two threads serve Modbus RTU requests from a table of holding registers. A request enters at the
 * link's terminal, Relay() copies it to the server's terminal, and Serve() lets libmodbus answer
 * it from the table; the answer returns the same way, a few milliseconds later. Tests read and
 * change the same table through the register methods, so a mutex guards it. Start() must have
 * succeeded before those are called, as it creates the table.
 */
#include "tests/modbus/LibModbusServer.h"

#include <fcntl.h>
#include <modbus/modbus.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace tyrne::test {
namespace {

constexpr int kWireDelayMs = 5;

bool OpenPair(int& master, int& slave, QString& path) {
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return false;
  path = QString::fromLocal8Bit(name);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  return true;
}

bool SlaveOpen(int master) {
  pollfd p{master, POLLOUT, 0};
  // A master reports POLLHUP while nobody has the slave end open; the time-out of 0 makes this a
  // look, not a wait.
  return ::poll(&p, 1, 0) >= 0 && !(p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void WriteAll(int fd, const char* data, ssize_t size) {
  // write may take only part of the data, hence the loop; on an error or 0 the rest is dropped.
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n <= 0) return;
    data += n;
    size -= n;
  }
}

}  // namespace

TLibModbusServer::TLibModbusServer(int device, int registerCount) : device_(device), registerCount_(registerCount) {}

TLibModbusServer::~TLibModbusServer() {
  // Both threads use members released below, so they are joined before anything is freed; the
  // checks cover a Start() that failed halfway.
  stop_ = true;
  if (server_.joinable()) server_.join();
  if (relay_.joinable()) relay_.join();
  if (ctx_) {
    modbus_close(ctx_);
    modbus_free(ctx_);
  }
  if (mapping_) modbus_mapping_free(mapping_);
  for (int fd : {serverMaster_, serverSlave_, linkMaster_})
    if (fd >= 0) ::close(fd);
}

bool TLibModbusServer::Start() {
  int linkSlave = -1;
  if (!OpenPair(serverMaster_, serverSlave_, serverPath_) || !OpenPair(linkMaster_, linkSlave, linkPath_)) return false;
  ::close(linkSlave);  // the link opens it by its path
  mapping_ = modbus_mapping_new(0, 0, registerCount_, 0);
  ctx_ = modbus_new_rtu(serverPath_.toLocal8Bit().constData(), 9600, 'N', 8, 1);
  if (!mapping_ || !ctx_ || modbus_set_slave(ctx_, device_) != 0 || modbus_connect(ctx_) != 0) return false;
  // 100 ms: modbus_receive would otherwise wait for a request without limit, and Serve() would not
  // see stop_.
  modbus_set_indication_timeout(ctx_, 0, 100000);
  server_ = std::thread([this] { Serve(); });
  relay_ = std::thread([this] { Relay(); });
  return true;
}

void TLibModbusServer::Serve() {
  std::vector<std::uint8_t> query(MODBUS_RTU_MAX_ADU_LENGTH);
  while (!stop_) {
    const int rc = modbus_receive(ctx_, query.data());
    if (rc <= 0) continue;  // time-out, a bad frame or one for another device
    ++requests_;
    // Taken after the receive, so tests can reach the registers while the server waits for a
    // request.
    std::lock_guard<std::mutex> lock(mutex_);
    modbus_reply(ctx_, query.data(), rc, mapping_);
  }
}

void TLibModbusServer::Relay() {
  char buffer[512];
  while (!stop_) {
    pollfd fds[2] = {{serverMaster_, POLLIN, 0}, {linkMaster_, POLLIN, 0}};
    ::poll(fds, 2, 20);
    if (fds[1].revents & POLLIN) {
      const ssize_t n = ::read(linkMaster_, buffer, sizeof buffer);
      if (n > 0) WriteAll(serverMaster_, buffer, n);
    } else if (fds[1].revents & (POLLHUP | POLLERR)) {
      // A hang-up makes poll return at once, so without a pause this loop would spin.
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // the link has its port closed
    }
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(serverMaster_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::this_thread::sleep_for(std::chrono::milliseconds(kWireDelayMs));
      // Checked after the delay, so an answer is also lost when the link closes its port
      // meanwhile.
      if (SlaveOpen(linkMaster_)) WriteAll(linkMaster_, buffer, n);  // else lost, as on a real line
    }
  }
}

void TLibModbusServer::SetRegister(int reg, std::uint16_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  mapping_->tab_registers[reg] = value;
}

std::uint16_t TLibModbusServer::Register(int reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mapping_->tab_registers[reg];
}

void TLibModbusServer::SetFloat(int reg, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::lock_guard<std::mutex> lock(mutex_);
  // 850.25f is 0x44549000: 0x4454 goes to reg and 0x9000 to reg + 1, under one lock so that no
  // reply carries half a value.
  mapping_->tab_registers[reg] = std::uint16_t(bits >> 16);
  mapping_->tab_registers[reg + 1] = std::uint16_t(bits & 0xFFFF);
}

float TLibModbusServer::Float(int reg) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uint32_t bits = std::uint32_t(mapping_->tab_registers[reg]) << 16 | mapping_->tab_registers[reg + 1];
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool TLibModbusServer::WaitForRegister(int reg, std::uint16_t value, int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (Register(reg) == value) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A last look, for a value that arrived during the final sleep.
  return Register(reg) == value;
}

}  // namespace tyrne::test
