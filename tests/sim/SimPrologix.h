#pragma once
// A simulated Prologix GPIB controller, independent of the transport: Feed() takes the bytes the computer
// sends and returns what the controller sends back. Lines end with CR or LF; lines starting with "++" are
// controller commands, every other line goes to the instrument at the current address, whose answer waits
// for "++read" (or comes at once with "++auto 1"). Every line received is logged. Thread-safe.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <condition_variable>
#include <mutex>

#include "tests/sim/SimReply.h"

namespace tyrne::sim {

class TSimInstrument;

class TSimPrologix {
 public:
  TSimPrologix();
  ~TSimPrologix();

  // Puts an instrument at a GPIB address; the instrument must outlive the controller.
  void Attach(int address, TSimInstrument* instrument);
  TSimReplies Feed(const QByteArray& bytes);

  // The controller's settings.
  int Address() const;
  int Eos() const;
  bool Eoi() const;
  bool EotEnabled() const;
  bool Auto() const;
  int Mode() const;
  int ReadTimeoutMs() const;
  void SetVersion(const QByteArray& version);

  // Every line received, without its terminator, in order.
  QList<QByteArray> Lines() const;
  // Waits (really) until at least `count` lines were received; false after timeoutMs.
  bool WaitForLines(int count, int timeoutMs) const;
  void ClearLines();

  // Failure knobs.
  void SetSilent(bool silent);             // never answers anything
  void SetReportedAddress(int address);    // "++addr" reports this address instead (-1: the real one)
  void SetAnswerDelayMs(int ms);           // every answer comes this much later
  void SetGarbage(bool garbage);           // every answer is replaced by bytes that mean nothing
  void SetCutOff(bool cutOff);             // every answer loses its second half
  void SetBytePauseMs(int ms);             // every answer comes a byte at a time, this much apart

 private:
  void HandleLine(const QByteArray& line, TSimReplies& replies);
  void HandleCommand(const QByteArray& command, const QByteArray& argument, TSimReplies& replies);
  void Reply(const QByteArray& bytes, TSimReplies& replies) const;
  TSimInstrument* InstrumentAt(int address) const;

  mutable std::mutex mutex_;
  mutable std::condition_variable linesChanged_;
  QMap<int, TSimInstrument*> instruments_;
  QMap<int, QByteArray> pending_;  // answers waiting for a read, by address
  QByteArray partial_;
  QList<QByteArray> lines_;
  QByteArray version_ = "Prologix GPIB-USB Controller version 6.107";
  int address_ = 0;
  int eos_ = 0;
  bool eoi_ = true;
  bool eotEnabled_ = false;
  int eotChar_ = 10;
  bool auto_ = false;
  int mode_ = 1;
  int readTimeoutMs_ = 500;
  bool silent_ = false;
  int reportedAddress_ = -1;
  int delayMs_ = 0;
  bool garbage_ = false;
  bool cutOff_ = false;
  int bytePauseMs_ = 0;
};

}  // namespace tyrne::sim
