#pragma once
// A Modbus RTU slave on a pseudo-terminal: the link opens DevicePath() and talks to the slave.
#include "tests/sim/SimModbusSlave.h"
#include "tests/sim/SimPtyPeer.h"

namespace tyrne::sim {

class TSimModbusPeer : public TSimPtyPeer {
 public:
  // The slave must outlive the peer.
  explicit TSimModbusPeer(TSimModbusSlave& slave) : slave_(slave) {}
  ~TSimModbusPeer() override;

 protected:
  TSimReplies OnReceived(const QByteArray& bytes) override;

 private:
  TSimModbusSlave& slave_;
};

}  // namespace tyrne::sim
