/*
 * Feeds received bytes to the slave, and stops while the OnReceived override still exists.
 */
#include "tests/sim/SimModbusPeer.h"

namespace tyrne::sim {

TSimModbusPeer::~TSimModbusPeer() { Stop(); }

TSimReplies TSimModbusPeer::OnReceived(const QByteArray& bytes) { return slave_.Receive(bytes); }

}  // namespace tyrne::sim
