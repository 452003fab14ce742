#pragma once
// The stand-in analyser library as the tests see it: the binding is pointed at it and its control
// entries are looked up in the same loaded library.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "instruments/zi/ZiTypes.h"
#include "tests/sim/ziapi/SimZiControl.h"

namespace tyrne::test {

class TZiSim {
 public:
  explicit TZiSim(const char* libraryFile = TYRNE_SIM_ZIAPI_FULL);
  ~TZiSim();
  void Reset() const;
  void Force(const char* function, ZIResult code, int times = 1) const;
  void QueueImpedance(const char* path, const TZIImpedanceSample& sample) const;
  void QueueArrival(const char* path, const TZIImpedanceSample& sample) const;
  // nullptr ends the stream.
  void SetStream(const char* path, const TZIImpedanceSample* sample) const;
  // Polls that find nothing sleep their time-out (off after a reset).
  void SetPollsWait(bool on) const;
  // The time-outs of the polls that found nothing since the reset, in ms.
  std::int64_t PollWaitedMs() const;
  void SetNode(const char* path, const QString& text) const;
  void SetNode(const char* path, std::int64_t value) const;
  // The JSON text the discovery properties give for key.
  void SetDiscoveryField(const char* key, const char* jsonValue) const;
  // The call log, one "name args" line per call.
  QStringList Calls() const;
  // The calls of the named function only.
  QStringList Calls(const QString& function) const;
  void ClearCalls() const;
  int OpenConnections() const;
  int LiveEvents() const;

 private:
  void* handle_;
  SimZiResetFn reset_;
  SimZiForceResultFn force_;
  SimZiQueueImpedanceFn queue_;
  SimZiQueueImpedanceArrivalFn arrival_;
  SimZiSetImpedanceStreamFn stream_;
  SimZiSetPollsWaitFn pollsWait_;
  SimZiPollWaitedMsFn waitedMs_;
  SimZiSetNodeStringFn setString_;
  SimZiSetNodeIntFn setInt_;
  SimZiSetDiscoveryFieldFn setDiscovery_;
  SimZiCallLogFn log_;
  SimZiClearLogFn clearLog_;
  SimZiCountFn connections_;
  SimZiCountFn events_;
};

// A test with the full stand-in library in place and reset.
class ZiTest : public ::testing::Test {
 protected:
  TZiSim sim;
};

}  // namespace tyrne::test
