#include "platform/serial/PosixCustomBaud.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace tyrne {

bool SetCustomBaudRate(int fd, int baud) {
  if (baud <= 0) return false;
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  tio.c_cflag &= ~CBAUD;
  tio.c_cflag |= BOTHER;
  tio.c_cflag &= ~(CBAUD << IBSHIFT);
  tio.c_cflag |= BOTHER << IBSHIFT;
  tio.c_ispeed = speed_t(baud);
  tio.c_ospeed = speed_t(baud);
  if (ioctl(fd, TCSETS2, &tio) != 0) return false;
  struct termios2 check {};
  if (ioctl(fd, TCGETS2, &check) != 0) return false;
  // A driver may round to the nearest speed it can make; more than 3 % off counts as refused.
  const double actual = double(check.c_ospeed);
  return actual > baud * 0.97 && actual < baud * 1.03;
}

}  // namespace tyrne
