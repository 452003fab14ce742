#pragma once
// A simulated SCPI instrument, independent of how it is reached (behind a simulated GPIB controller, on
// a pseudo-terminal, on TCP). Derive and override Answer() for an instrument of its own. Thread-safe: the
// peer thread asks, the test thread sets up.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <mutex>

namespace tyrne::sim {

class TSimInstrument {
 public:
  explicit TSimInstrument(const QByteArray& identity = "SIM,Instrument,0,1.0");
  virtual ~TSimInstrument();

  // Takes one command line (terminator removed) and returns the answer the instrument gives when read,
  // empty for none. Every command is logged first. The default: "*IDN?" gives the identity, a command
  // set with SetAnswer gives its answer (commands compare without regard to case), others nothing.
  QByteArray Receive(const QByteArray& command);
  // The status byte of a serial poll: the ready mask once ready, else 0.
  virtual int StatusByte();
  // Device clear (the controller's "++clr").
  virtual void Clear();

  void SetIdentity(const QByteArray& identity);
  void SetAnswer(const QByteArray& command, const QByteArray& answer);
  // The bits a serial poll shows when a result is ready (16 by default).
  void SetReadyMask(int mask);
  void SetReady(bool ready);
  // Ready after this many more serial polls (0: ready at once).
  void SetPollsUntilReady(int polls);

  QList<QByteArray> Commands() const;
  int Polls() const;

 protected:
  // The answer to one command, called with the lock held (the default described at Receive).
  virtual QByteArray Answer(const QByteArray& command);

  mutable std::recursive_mutex mutex_;
  QByteArray identity_;

 private:
  QHash<QByteArray, QByteArray> answers_;
  QList<QByteArray> commands_;
  int readyMask_ = 16;
  bool ready_ = true;
  int pollsUntilReady_ = 0;
  int polls_ = 0;
};

}  // namespace tyrne::sim
