#pragma once
// What one save of a measurement writes, taken on the thread that owns the measurement and written on
// another. Taking it runs the steps of a save before the write on the live measurement (SaveCount
// raised, a new graph list name, the graph texts), then copies its settings and nodes; the points are
// shared with the live nodes until either side changes them. The snapshot never touches the live
// measurement again, and is freed on the thread that took it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace tyrne {

class TMeasurement;

class TMeasurementSnapshot {
 public:
  // nullptr for a measurement without a component name, which Save would not write either.
  static std::unique_ptr<TMeasurementSnapshot> Take(TMeasurement& live);
  ~TMeasurementSnapshot();
  TMeasurementSnapshot(const TMeasurementSnapshot&) = delete;
  TMeasurementSnapshot& operator=(const TMeasurementSnapshot&) = delete;

  QString Caption() const;
  // The file that Save would have written at the moment of Take, atomically; raises, and then the
  // previous file stays.
  void Write(const QString& fileName) const;
  // MeasurementFingerprint of the live measurement at the moment of Take.
  QByteArray Fingerprint() const;

 private:
  TMeasurementSnapshot();
  std::unique_ptr<TMeasurement> copy_;
  QStringList graphTexts_;
};

}  // namespace tyrne
