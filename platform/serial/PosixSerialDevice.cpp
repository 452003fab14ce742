#include "platform/serial/PosixSerialDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/serial/PosixCustomBaud.h"
#include "platform/serial/SerialInputQueue.h"
#include "platform/serial/SerialPortMap.h"

namespace tyrne {
namespace {

std::int64_t MonotonicUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

struct TSpeed {
  int baud;
  speed_t code;
};

const TSpeed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool StandardSpeed(int baud, speed_t& code) {
  for (const TSpeed& s : kSpeeds)
    if (s.baud == baud) {
      code = s.code;
      return true;
    }
  return false;
}

// The device class the kernel lists for a character device ("tty" for every serial port), or an empty
// text when it lists none (pseudo-terminals have no entry).
QString ReadDeviceClass(dev_t device) {
  const QString node = QString("/sys/dev/char/%1:%2").arg(major(device)).arg(minor(device));
  const QFileInfo subsystem(node + "/subsystem");
  if (!subsystem.exists()) return QString();
  return QFileInfo(subsystem.symLinkTarget()).fileName();
}

// The class of a device number belongs to its driver and stays for the life of the process; every exchange
// opens its port, so the look-up in sysfs is made once per device number.
QString DeviceClass(dev_t device) {
  static std::mutex mutex;
  static QHash<dev_t, QString> known;
  std::lock_guard<std::mutex> lock(mutex);
  const auto it = known.constFind(device);
  if (it != known.constEnd()) return *it;
  const QString deviceClass = ReadDeviceClass(device);
  if (known.size() < 256) known.insert(device, deviceClass);
  return deviceClass;
}

constexpr tcflag_t kLineBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         a.c_line == b.c_line && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

// Pseudo-terminal slaves (the Unix98 majors and the old BSD one). They have no line: the kernel forces
// 8 data bits without parity on them, so their settings are not checked after they were set.
bool IsPseudoTerminal(dev_t device) {
  const unsigned m = major(device);
  return (m >= 136 && m <= 143) || m == 3;
}

}  // namespace

// The input queue of the open device for ReadWithTimeouts.
class TPosixSerialDevice::TQueue final : public ISerialInputQueue {
 public:
  explicit TQueue(TPosixSerialDevice& device) : d_(device) {}
  std::int64_t NowUs() override { return MonotonicUs(); }
  std::int64_t Take(char* buffer, std::size_t max) override {
    const std::int64_t queued = d_.QueuedBytes();
    if (queued < 0) return -1;
    if (queued == 0) return 0;
    const std::size_t want = std::min<std::size_t>(std::size_t(queued), max);
    ssize_t n;
    do n = ::read(d_.fd_, buffer, want);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
      d_.error_ = "Read failed: " + ErrnoText();
      return -1;
    }
    d_.seenQueued_ = std::max<std::int64_t>(0, queued - n);
    return n;
  }
  int WaitReadable(std::int64_t timeoutUs) override {
    pollfd p{d_.fd_, POLLIN, 0};
    const std::int64_t us = std::max<std::int64_t>(timeoutUs, 0);
    const timespec ts{time_t(us / 1000000), long(us % 1000000) * 1000};
    const int r = ::ppoll(&p, 1, &ts, nullptr);
    if (r < 0) return errno == EINTR ? 0 : -1;
    if (r == 0) return 0;
    if (p.revents & POLLIN) return 1;
    d_.error_ = "The device hung up";
    return -1;
  }
  std::int64_t LastArrivalUs() override { return d_.lastArrivalUs_; }

 private:
  TPosixSerialDevice& d_;
};

TPosixSerialDevice::TPosixSerialDevice(const TSerialPortMap* map) : map_(map) {}

TPosixSerialDevice::~TPosixSerialDevice() { Close(); }

bool TPosixSerialDevice::Fail(const QString& why) {
  error_ = why;
  return false;
}

bool TPosixSerialDevice::Open(const QString& portName) {
  Close();
  error_.clear();
  const QString mapped = (map_ ? *map_ : SerialPortMap()).Resolve(portName);
  if (mapped.isEmpty()) return Fail("No device is mapped to the port name '" + portName + "'");

  // Symbolic links (/dev/serial/by-id/...) are followed here once; the open itself follows none.
  char real[PATH_MAX];
  if (!::realpath(mapped.toLocal8Bit().constData(), real)) return Fail(mapped + ": " + ErrnoText());
  path_ = QString::fromLocal8Bit(real);
  struct stat before {};
  if (::stat(real, &before) != 0) return Fail(path_ + ": " + ErrnoText());
  if (!S_ISCHR(before.st_mode)) return Fail(path_ + " is not a character device");
  const QString deviceClass = DeviceClass(before.st_rdev);
  if (!deviceClass.isEmpty() && deviceClass != "tty") return Fail(path_ + " is not a serial device");

  const int fd = ::open(real, O_RDWR | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Fail(path_ + ": " + ErrnoText());
  struct stat after {};
  if (::fstat(fd, &after) != 0 || !S_ISCHR(after.st_mode) || after.st_rdev != before.st_rdev) {
    ::close(fd);
    return Fail(path_ + " changed while it was opened");
  }
  if (!::isatty(fd)) {
    ::close(fd);
    return Fail(path_ + " is not a terminal device");
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return Fail(path_ + " is in use");
  }
  // Keeps other openers out as well; root passes it, flock still holds.
  exclusive_ = ::ioctl(fd, TIOCEXCL) == 0;
  // What is waiting in the input stays: an exchange without a message reads it (a drain); one with a
  // message drops it before writing.
  fd_ = fd;
  pseudoTerminal_ = IsPseudoTerminal(after.st_rdev);
  seenQueued_ = 0;
  lastArrivalUs_ = MonotonicUs();
  return true;
}

bool TPosixSerialDevice::Configure(const TSerialConfig& config) {
  if (fd_ < 0) return Fail("The device is not open");
  if (config.BaudRate <= 0) return Fail("Invalid baud rate");
  tcflag_t size;
  switch (config.DataBits) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: return Fail("Invalid number of data bits");
  }
  tcflag_t parity;
  switch (config.Parity) {
    case 0: parity = 0; break;
    case 1: parity = PARENB | PARODD; break;
    case 2: parity = PARENB; break;
    case 3: parity = PARENB | PARODD | CMSPAR; break;
    case 4: parity = PARENB | CMSPAR; break;
    default: return Fail("Invalid parity");
  }
  tcflag_t stop;
  switch (config.StopBits) {
    case 0: stop = 0; break;
    case 2: stop = CSTOPB; break;
    case 1: return Fail("1.5 stop bits are not supported");
    default: return Fail("Invalid stop bits");
  }

  termios current {};
  if (::tcgetattr(fd_, &current) != 0) return Fail("tcgetattr: " + ErrnoText());
  termios tio = current;
  ::cfmakeraw(&tio);
  tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK | ISTRIP);
  tio.c_cflag &= ~kLineBits;
  tio.c_cflag |= size | parity | stop | CLOCAL | CREAD | HUPCL | (config.CtsFlowControl ? CRTSCTS : 0);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  speed_t code = B38400;
  const bool standard = StandardSpeed(config.BaudRate, code);
  ::cfsetispeed(&tio, code);
  ::cfsetospeed(&tio, code);
#ifdef CIBAUD
  // An input speed of its own (left by another speed) would stay: none means the output speed.
  if (standard) tio.c_cflag &= ~tcflag_t(CIBAUD);
#endif
  // The line keeps its settings from one opening to the next; settings it already has are not set again.
  const bool unchanged = standard && SameSettings(current, tio);
  if (!unchanged && ::tcsetattr(fd_, TCSANOW, &tio) != 0) return Fail("tcsetattr: " + ErrnoText());
  if (!standard && !SetCustomBaudRate(fd_, config.BaudRate)) return Fail("Baud rate refused");

  // tcsetattr succeeds when any part was taken; check that the line settings were.
  if (pseudoTerminal_) return true;
  if (unchanged) {
    RaiseModemLines();
    return true;
  }
  termios check {};
  if (::tcgetattr(fd_, &check) != 0) return Fail("tcgetattr: " + ErrnoText());
  if ((check.c_cflag & kLineBits) != (tio.c_cflag & kLineBits)) return Fail("Line settings refused");
  if (standard && ::cfgetospeed(&check) != code) return Fail("Baud rate refused");

  RaiseModemLines();
  return true;
}

void TPosixSerialDevice::RaiseModemLines() {
  // DTR and RTS up while the port is open. Pseudo-terminals have no modem lines; that is no failure.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd_, TIOCMBIS, &lines);
}

bool TPosixSerialDevice::SetModemLine(TModemLine line, bool on) {
  if (fd_ < 0) return Fail("The device is not open");
  int bits = line == TModemLine::DTR ? TIOCM_DTR : TIOCM_RTS;
  if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) != 0) return Fail("No modem lines: " + ErrnoText());
  return true;
}

bool TPosixSerialDevice::GetCTS(bool& on) {
  if (fd_ < 0) return Fail("The device is not open");
  int bits = 0;
  if (::ioctl(fd_, TIOCMGET, &bits) != 0) return Fail("No modem lines: " + ErrnoText());
  on = (bits & TIOCM_CTS) != 0;
  return true;
}

bool TPosixSerialDevice::SetTimeouts(const TSerialTimeouts& timeouts) {
  if (fd_ < 0) return Fail("The device is not open");
  timeouts_ = timeouts;
  return true;
}

bool TPosixSerialDevice::SetQueueSizes(std::uint32_t, std::uint32_t) {
  // The kernel's terminal queues have a fixed size; the request is accepted as it stands.
  if (fd_ < 0) return Fail("The device is not open");
  return true;
}

std::int64_t TPosixSerialDevice::Write(const char* data, std::size_t size) {
  if (fd_ < 0) {
    Fail("The device is not open");
    return -1;
  }
  const std::int64_t budget = WriteBudgetMs(timeouts_, size);
  const std::int64_t deadline = budget < 0 ? -1 : MonotonicUs() + budget * 1000;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, data + done, size - done);
    if (n > 0) {
      done += std::size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      error_ = "Write failed: " + ErrnoText();
      return done > 0 ? std::int64_t(done) : -1;
    }
    int wait = -1;
    if (deadline >= 0) {
      const std::int64_t left = deadline - MonotonicUs();
      if (left <= 0) {
        error_ = "Write time-out";
        return std::int64_t(done);
      }
      wait = int(std::min<std::int64_t>((left + 999) / 1000, INT_MAX));
    }
    pollfd p{fd_, POLLOUT, 0};
    const int r = ::poll(&p, 1, wait);
    if (r < 0 && errno != EINTR) {
      error_ = "Write failed: " + ErrnoText();
      return std::int64_t(done);
    }
    if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLOUT)) {
      error_ = "The device hung up";
      return done > 0 ? std::int64_t(done) : -1;
    }
  }
  return std::int64_t(done);
}

std::int64_t TPosixSerialDevice::QueuedBytes() {
  int queued = 0;
  if (::ioctl(fd_, FIONREAD, &queued) != 0) {
    error_ = "The device hung up";
    return -1;
  }
  if (queued == 0) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLIN)) {
      error_ = "The device hung up";
      return -1;
    }
  }
  if (queued > seenQueued_) lastArrivalUs_ = MonotonicUs();
  seenQueued_ = queued;
  return queued;
}

std::int64_t TPosixSerialDevice::BytesAvailable() {
  if (fd_ < 0) {
    Fail("The device is not open");
    return -1;
  }
  return QueuedBytes();
}

std::int64_t TPosixSerialDevice::Read(char* buffer, std::size_t max) {
  if (fd_ < 0) {
    Fail("The device is not open");
    return -1;
  }
  TQueue queue(*this);
  return ReadWithTimeouts(queue, buffer, max, timeouts_);
}

bool TPosixSerialDevice::DiscardInput() {
  if (fd_ < 0) return Fail("The device is not open");
  if (::tcflush(fd_, TCIFLUSH) != 0) return Fail("tcflush: " + ErrnoText());
  seenQueued_ = 0;
  return true;
}

void TPosixSerialDevice::Close() {
  if (fd_ < 0) return;
  // A pseudo-terminal keeps the exclusive flag across closes; drop it so the next exchange can open.
  if (exclusive_) ::ioctl(fd_, TIOCNXCL);
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
  exclusive_ = false;
}

std::unique_ptr<ISerialDevice> MakePosixSerialDevice() { return std::make_unique<TPosixSerialDevice>(); }

}  // namespace tyrne
