#pragma once
// A measuring pass whose end the test decides.
#include <cstdint>
#include <functional>

#include "core/startup/MeasuringEngineBase.h"

namespace tyrne {

class TPassEngine : public TMeasuringEngineBase {
 public:
  std::function<bool()> finished;
  int terminates = 0;
  bool Finished() const override { return finished(); }
  void Terminate() override { ++terminates; }
  bool WaitFor(std::int64_t) override { return true; }
};

}  // namespace tyrne
