#pragma once
// A small measurement on a virtual clock for the variable and action tests.
#include <QString>
#include <initializer_list>
#include <memory>

#include "base/Clock.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne::test {

constexpr double kNow = 45000.5;  // the virtual clock's now

class TVariablesFixture {
 public:
  TVariablesFixture();
  ~TVariablesFixture();

  // Appends a node of the type with the points (time, value 1, value 2, value 3 each).
  TMeasurementNode& AddNode(const QString& name, const QString& type, std::initializer_list<TMeasurementResult> points = {},
                            const QString& auType = QString());
  TMeasurement& Measurement() { return *measurement_; }
  TVirtualClock& Clock() { return clock_; }

 private:
  TVirtualClock clock_{kNow};
  std::unique_ptr<TMeasurement> measurement_;
};

}  // namespace tyrne::test
