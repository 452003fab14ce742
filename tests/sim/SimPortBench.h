#pragma once
// Several in-memory serial lines on one virtual clock, each under a port name ("COM3"): the factory's
// devices open the line of the name they are given; a name without a line fails to open. Single-threaded
// per line, as TSimSerialLine.
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/serial/SerialDevice.h"
#include "tests/sim/SimSerialLine.h"

namespace tyrne::sim {

class TSimPortBench {
 public:
  explicit TSimPortBench(TVirtualClock& clock) : clock_(clock) {}

  // The line of a port, made on first use.
  TSimSerialLine& Line(const QString& port);
  bool HasLine(const QString& port) const { return lines_.contains(port.toUpper()); }
  TSerialDeviceFactory Factory();
  // Every port opened, in order.
  QStringList Opened;

 private:
  class TRoutingDevice;
  TVirtualClock& clock_;
  QMap<QString, std::shared_ptr<TSimSerialLine>> lines_;
};

}  // namespace tyrne::sim
