#pragma once
// The controller commands that the program sends to Prologix GPIB controllers, written without the
// carriage return that ends each line on the wire. A line that begins with "++" is for the controller;
// any other line goes to the instrument at the controller's current address.
#include <QByteArray>
#include <QList>
#include <cstdint>

namespace tyrne {

QByteArray PrologixAddr(std::uint32_t address);  // "++addr n": talk to address n (no answer)
QByteArray PrologixAddrQuery();                  // "++addr": answers the current address
QByteArray PrologixEos(std::int32_t code);       // "++eos n": 0 CR+LF, 1 CR, 2 LF, 3 none
QByteArray PrologixEoi(bool on);                 // "++eoi 1" / "++eoi 0"
QByteArray PrologixEot(bool on);                 // "++eot 1" / "++eot 0"
QByteArray PrologixEotEnableOff();               // "++eot_enable 0"
QByteArray PrologixAutoOff();                    // "++auto 0"
QByteArray PrologixReadTimeout2000();            // "++read_tmo_ms 2000"
QByteArray PrologixReadEoi();                    // "++read eoi": answers the instrument's reply
QByteArray PrologixSpoll();                      // "++spoll": status byte of the current address
QByteArray PrologixSpoll(std::uint32_t address);  // "++spoll n": status byte of address n, empty if none
QByteArray PrologixVer();                        // "++ver": the version text, containing "Prologix"
QByteArray PrologixModeController();             // "++mode 1"

// The lines of TSerialPort::SetupPrologix, in order.
QList<QByteArray> PrologixSetupCommands();

// The display name of an end-of-string code: 0 "CR+LF", 1 "CR", 2 "LF", anything else empty.
QString TerminatorName(std::int32_t code);

}  // namespace tyrne
