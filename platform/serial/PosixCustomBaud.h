#pragma once
// A line speed that has no Bnnn constant, set through the kernel's termios2 interface. Kept apart because
// the kernel's termios header cannot be included next to the C library's.

namespace tyrne {

// Sets the input and output speed of the open terminal fd to `baud`; false when the driver refuses it.
bool SetCustomBaudRate(int fd, int baud);

}  // namespace tyrne
