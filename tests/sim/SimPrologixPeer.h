#pragma once
// A simulated Prologix controller on a pseudo-terminal: the link opens DevicePath() as the controller's
// serial port. Instruments are attached to Controller().
#include "tests/sim/SimPrologix.h"
#include "tests/sim/SimPtyPeer.h"

namespace tyrne::sim {

class TSimPrologixPeer : public TSimPtyPeer {
 public:
  TSimPrologixPeer();
  ~TSimPrologixPeer() override;

  TSimPrologix& Controller() { return controller_; }

 protected:
  TSimReplies OnReceived(const QByteArray& bytes) override;

 private:
  TSimPrologix controller_;
};

}  // namespace tyrne::sim
