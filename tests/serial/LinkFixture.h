#pragma once
// The logic tier's fixture: a link on an in-memory serial line and a virtual clock, with its trace lines
// recorded.
#include <gtest/gtest.h>

#include <QStringList>

#include "base/Clock.h"
#include "base/DateTime.h"
#include "instruments/serial/SerialLink.h"
#include "tests/sim/SimSerialLine.h"

namespace tyrne::test {

class LinkFixture : public ::testing::Test {
 protected:
  TVirtualClock clock{EncodeDateTime(2024, 6, 13, 14, 3, 7, 42)};
  sim::TSimSerialLine line{clock};
  QStringList trace;

  TSerialEnvironment Environment() {
    TSerialEnvironment env;
    env.Clock = &clock;
    env.DeviceFactory = line.Factory();
    env.LogSink = [this](const QString& text) { trace << text; };
    return env;
  }
  void Attach(TSerialLink& link) {
    link.SetEnvironment(Environment());
    link.SetPort("COM7");
  }
  std::int64_t Now() const { return clock.TickMs(); }
};

}  // namespace tyrne::test
