#pragma once
// The lines an instrument set-up sends, as the simulated instruments record them.
#include <QByteArray>
#include <QList>

namespace tyrne::test {

using Lines = QList<QByteArray>;

}  // namespace tyrne::test
