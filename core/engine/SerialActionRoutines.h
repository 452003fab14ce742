#pragma once
// The serial routines of the measuring thread: "OX" nodes ask the oxygen analyser for its reading, and
// "AU" "COM" nodes broadcast raw bytes or a formatted value to a serial port.
#include <QByteArray>
#include <QList>
#include <QString>

#include "core/engine/ProcessEnvironment.h"

namespace tyrne {

class TMeasurementNode;
class TMeasuringEngine;

// One line of AUCOMBinary: its fields (split at runs of blanks and tabs) are read as whole numbers until
// the first that is no number of at least 0. A value above 255 refuses the whole line.
struct TBroadcastLine {
  QByteArray Bytes;
  QString Refused;  // why the line is not sent; empty when it may be
};
TBroadcastLine ParseBroadcastLine(const QString& line);

class TSerialActionRoutines {
 public:
  explicit TSerialActionRoutines(const TProcessEnvironment& environment) : env_(environment) {}

  void MeasureOX(TMeasuringEngine& engine, TMeasurementNode& copy) const;
  void BroadcastAUCOM(TMeasuringEngine& engine, TMeasurementNode& copy) const;

 private:
  // The value as text; no point when nothing could be sent.
  void BroadcastValue(TMeasuringEngine& engine, TMeasurementNode& copy) const;

  TProcessEnvironment env_;
};

}  // namespace tyrne
