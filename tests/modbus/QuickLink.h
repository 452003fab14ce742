#pragma once
// Links on a pseudo-terminal in real time: short pauses between looks, a generous read-out time (only
// success is timed), trace lines dropped.
#include <QString>

#include "instruments/serial/SerialLink.h"

namespace tyrne::test {

inline void MakeQuickLink(TSerialLink& link, const QString& path) {
  link.SetPort(path);
  link.SetWindowsReadLoopTimeoutMS(2);
  link.SetReadoutTimeoutMS(5000);
  TSerialEnvironment env;
  env.LogSink = [](const QString&) {};
  link.SetEnvironment(env);
}

}  // namespace tyrne::test
