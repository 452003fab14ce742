/*
 * Builds the text of controller commands as byte arrays and sends nothing. The sender must add the
 * closing carriage return, as TPrologix does. Numbers go into the text unchecked, so
 * PrologixEos(2) gives "++eos 2" and an out-of-range code would pass through just the same.
 */
#include "instruments/serial/PrologixCommands.h"

#include <QString>

namespace tyrne {

QByteArray PrologixAddr(std::uint32_t address) { return "++addr " + QByteArray::number(address); }
QByteArray PrologixAddrQuery() { return "++addr"; }
QByteArray PrologixEos(std::int32_t code) { return "++eos " + QByteArray::number(code); }
QByteArray PrologixEoi(bool on) { return on ? "++eoi 1" : "++eoi 0"; }
QByteArray PrologixEot(bool on) { return on ? "++eot 1" : "++eot 0"; }
QByteArray PrologixEotEnableOff() { return "++eot_enable 0"; }
QByteArray PrologixAutoOff() { return "++auto 0"; }
QByteArray PrologixReadTimeout2000() { return "++read_tmo_ms 2000"; }
QByteArray PrologixReadEoi() { return "++read eoi"; }
QByteArray PrologixSpoll() { return "++spoll"; }
QByteArray PrologixSpoll(std::uint32_t address) { return "++spoll " + QByteArray::number(address); }
QByteArray PrologixVer() { return "++ver"; }
QByteArray PrologixModeController() { return "++mode 1"; }

QList<QByteArray> PrologixSetupCommands() {
  return {PrologixEoi(true), PrologixEotEnableOff(), PrologixAutoOff(), PrologixReadTimeout2000()};
}

QString TerminatorName(std::int32_t code) {
  switch (code) {
    case 0: return "CR+LF";
    case 1: return "CR";
    case 2: return "LF";
    // Code 3 is valid for "++eos" but has no name here, so an empty result does not prove a bad
    // code.
    default: return QString();
  }
}

}  // namespace tyrne
