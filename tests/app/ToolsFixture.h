#pragma once
// The main window's Tools tab on the Measurements fixture: pages shown by caption, device lines in the
// device tree, and the tab's exchanges on a simulated peer's virtual time.
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

#include "tests/app/MeasurementsFixture.h"

class QAbstractButton;
class QListWidget;
class QWidget;

namespace tyrne {

class TToolsTab;

namespace sim {
class TSimPacedClock;
class TSimPtyPeer;
}

namespace test {

// Device-text addresses no Modbus device takes, with the problem the tools name when they refuse them.
struct TRefusedAddress {
  const char* address;
  const char* problem;
};
inline constexpr TRefusedAddress kRefusedModbusAddresses[] = {
    {"ADDR:0", "Modbus address 0 is outside 1..247"},
    {"ADDR:300", "Modbus address 300 is outside 1..247"},
    {"ADDR:-1", "the device text has no Modbus address (1..247)"}};

class ToolsFixture : public MeasurementsFixture {
 protected:
  ToolsFixture();
  ~ToolsFixture() override;
  void SetUp() override;
  // The tab's exchanges on the clock and its termios devices; the peer must outlive the test body.
  void UseClock(sim::TSimPacedClock& clock);
  // Starts the peer and paces the tab's exchanges on it (the clock lives until TearDown).
  void Pace(sim::TSimPtyPeer& peer);
  void TearDown() override;
  // A device line in the device tree under a port item.
  void AddDevice(const QString& line);
  void Validated(bool on);
  void ShowPage(const QString& caption);  // the tab's page change runs
  static void Choose(QListWidget* list, int row);
  static void Click(QAbstractButton* button);
  // The lines `prefix` + each address of kRefusedModbusAddresses stand in `list` from `firstRow`: with each
  // chosen (and `before` run), each button says only why it sends nothing.
  void ExpectRefusedModbusLines(QListWidget* list, int firstRow, const QString& prefix,
                                std::initializer_list<QAbstractButton*> buttons,
                                const std::function<void()>& before = {});
  // The page rendered to <build>/tools-<name>.png, for a look at it.
  void Render(const QString& caption, const QString& name);

  TToolsTab* tools_ = nullptr;
  std::unique_ptr<sim::TSimPacedClock> paced_;
};

}  // namespace test
}  // namespace tyrne
