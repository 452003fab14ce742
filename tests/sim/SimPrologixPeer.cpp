/*
 * Feeds what arrives on the pseudo-terminal to the controller, and stops the thread before
 * controller_ is destroyed.
 */
#include "tests/sim/SimPrologixPeer.h"

namespace tyrne::sim {

TSimPrologixPeer::TSimPrologixPeer() = default;

TSimPrologixPeer::~TSimPrologixPeer() { Stop(); }

TSimReplies TSimPrologixPeer::OnReceived(const QByteArray& bytes) { return controller_.Feed(bytes); }

}  // namespace tyrne::sim
