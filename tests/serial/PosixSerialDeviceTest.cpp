// The termios device on pseudo-terminals and on paths that are no serial port.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "platform/serial/PosixSerialDevice.h"
#include "platform/serial/SerialPortMap.h"
#include "tests/common/TestSupport.h"
#include "instruments/serial/SerialLink.h"
#include "tests/sim/SimPtyPeer.h"

namespace tyrne::test {
namespace {

class PosixSerialDevice : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(peer.Start()); }
  // The line settings the pseudo-terminal keeps after the device closed it.
  termios SettingsLeft() const {
    termios t{};
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, and O_NONBLOCK
    // keeps the opening from waiting for a carrier.
    const int fd = ::open(peer.DevicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    ::tcgetattr(fd, &t);
    ::close(fd);
    return t;
  }
  // The input and output speeds the line keeps, in baud, as the kernel's own record of them tells.
  std::pair<unsigned, unsigned> LineSpeeds() const {
    // Declared by hand because the kernel header that defines it clashes with <termios.h>. The
    // order and sizes of the fields must match the kernel's, as it fills in the raw bytes.
    struct {  // the kernel's termios2
      tcflag_t iflag, oflag, cflag, lflag;
      cc_t line, cc[19];
      speed_t ispeed, ospeed;
    } t{};
    const int fd = ::open(peer.DevicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    // _IOR puts the size of the struct, 44 bytes, into the request number, so a changed field
    // would make a different request.
    EXPECT_EQ(::ioctl(fd, _IOR('T', 0x2A, decltype(t)), &t), 0);  // TCGETS2
    ::close(fd);
    return {t.ispeed, t.ospeed};
  }
  sim::TSimPtyPeer peer;
  TempFolder folder;
  // Must stay below folder: members are initialised in the order of declaration, and the map's
  // path comes from the folder.
  TSerialPortMap map{folder.file("ports.map")};
};

TEST_F(PosixSerialDevice, OpensAPseudoTerminalAndTalks) {
  peer.SetResponder([](const QByteArray&) { return sim::TSimReplies{{0, "pong\r\n"}}; });
  TPosixSerialDevice device(&map);
  ASSERT_TRUE(device.Open(peer.DevicePath())) << device.LastError().toStdString();
  ASSERT_TRUE(device.Configure(TSerialConfig{115200, 0, 0, 8})) << device.LastError().toStdString();
  ASSERT_TRUE(device.SetTimeouts(kSerialLinkTimeouts));
  ASSERT_TRUE(device.SetQueueSizes(4096, 4096));
  EXPECT_EQ(device.Write("ping\r", 5), 5);
  char buffer[80];
  std::int64_t got = 0;
  // A read may return part of the answer, or 0 when its time-out passes first. The loop collects
  // until the 6 bytes of "pong\r\n" are there and gives up after 100 reads; only a negative count
  // is a failure.
  for (int i = 0; i < 100 && got < 6; ++i) {
    const std::int64_t n = device.Read(buffer + got, sizeof buffer - std::size_t(got));
    ASSERT_GE(n, 0);
    got += n;
  }
  EXPECT_EQ(QByteArray(buffer, qsizetype(got)), "pong\r\n");
  device.Close();
  // The peer may take the bytes some time after Write returned, so the test waits before it looks
  // at them.
  EXPECT_TRUE(peer.WaitForReceived(5, 5000));
  EXPECT_EQ(peer.Received(), "ping\r");
}

TEST_F(PosixSerialDevice, SecondOpenerIsRefusedUntilTheFirstCloses) {
  TPosixSerialDevice first(&map), second(&map);
  ASSERT_TRUE(first.Open(peer.DevicePath()));
  // Both devices live in one process, so the exclusion must hold there as well as between
  // programs.
  EXPECT_FALSE(second.Open(peer.DevicePath()));
  EXPECT_FALSE(second.IsOpen());
  first.Close();
  EXPECT_TRUE(second.Open(peer.DevicePath())) << second.LastError().toStdString();
}

TEST_F(PosixSerialDevice, PortNamesGoThroughTheMap) {
  ASSERT_TRUE(map.SetEntry("COM9", peer.DevicePath()));
  TPosixSerialDevice device(&map);
  EXPECT_TRUE(device.Open("COM9")) << device.LastError().toStdString();
  // The device reports the path with links resolved, so the expected path is resolved the same
  // way.
  EXPECT_EQ(device.DevicePath(), QFileInfo(peer.DevicePath()).canonicalFilePath());
  device.Close();
  // A COM name without a map entry is refused, and so is an empty name.
  EXPECT_FALSE(device.Open("COM8"));
  EXPECT_FALSE(device.Open(""));
}

TEST_F(PosixSerialDevice, SymbolicLinkToThePortIsFollowed) {
  const QString link = folder.file("by-id-port");
  ASSERT_TRUE(QFile::link(peer.DevicePath(), link));
  TPosixSerialDevice device(&map);
  EXPECT_TRUE(device.Open(link)) << device.LastError().toStdString();
}

TEST_F(PosixSerialDevice, OnlyTerminalCharacterDevicesAreOpened) {
  folder.write("file", "keep me");
  const QString file = folder.file("file");
  // The time stamp and the content, compared at the end, show that a refused opening neither
  // truncates nor writes the file.
  const QDateTime modified = QFileInfo(file).lastModified();
  const QString fifo = folder.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString fileLink = folder.file("file-link");
  ASSERT_TRUE(QFile::link(file, fileLink));

  // /dev/null is a character device but no terminal, so the file type alone does not decide. The
  // link to a plain file must be judged by its target, since links to real ports are followed.
  for (const QString& path : {file, fifo, fileLink, folder.path(), QString("/dev/null"), folder.file("missing")}) {
    TPosixSerialDevice device(&map);
    EXPECT_FALSE(device.Open(path)) << path.toStdString();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.LastError().isEmpty());
    EXPECT_EQ(device.Write("x", 1), -1);
  }
  EXPECT_EQ(folder.read("file"), "keep me");
  EXPECT_EQ(QFileInfo(file).lastModified(), modified);
}

// A pseudo-terminal keeps every line bit but the parity switch (the kernel forces CS8 without PARENB on
// it), so the kind of parity shows in PARODD and CMSPAR.
struct LineCase {
  const char* name;
  TSerialConfig config;
  // Bits in neither mask are not checked by the case. With set at 0, as for "Even", only the clear
  // mask tests anything.
  tcflag_t set, clear;  // c_cflag bits expected on and off
};

class PosixLineSettings : public PosixSerialDevice, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PosixLineSettings, ReachTheTerminal) {
  const LineCase& c = GetParam();
  TPosixSerialDevice device(&map);
  ASSERT_TRUE(device.Open(peer.DevicePath()));
  ASSERT_TRUE(device.Configure(c.config)) << device.LastError().toStdString();
  // The device has to be closed first, because SettingsLeft opens the same terminal itself.
  device.Close();
  const termios t = SettingsLeft();
  EXPECT_EQ(t.c_cflag & c.set, c.set);
  EXPECT_EQ(t.c_cflag & c.clear, tcflag_t(0));
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  // The line must be raw: no line editing, echo or signal characters, so that bytes reach the
  // program as they were sent.
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
  // Without these, XON, XOFF and carriage return pass as ordinary data.
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | INPCK | ICRNL), tcflag_t(0));
  EXPECT_EQ(t.c_oflag & OPOST, tcflag_t(0));
}

// The values are baud rate, parity, stop bits and data bits. Mark and space parity both use CMSPAR
// and differ in PARODD alone: parity 3 sets it, parity 4 leaves it off. Stop bits 0 means one and
// 2 means two.
INSTANTIATE_TEST_SUITE_P(
    Parities, PosixLineSettings,
    ::testing::Values(LineCase{"None", {9600, 0, 0, 8}, CREAD | CLOCAL, PARODD | CMSPAR | CSTOPB | CRTSCTS},
                      LineCase{"Odd", {9600, 1, 0, 8}, PARODD, CMSPAR | CSTOPB},
                      LineCase{"Even", {9600, 2, 0, 8}, 0, PARODD | CMSPAR},
                      LineCase{"Mark", {9600, 3, 0, 8}, PARODD | CMSPAR, CSTOPB},
                      LineCase{"Space", {9600, 4, 0, 8}, CMSPAR, PARODD},
                      LineCase{"TwoStopBits", {9600, 0, 2, 8}, CSTOPB, PARODD | CMSPAR}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The line keeps its settings between openings and an opening sets only what differs: each opening must
// still leave its own settings, also after another program changed the line in between.
TEST_F(PosixSerialDevice, EveryOpeningLeavesItsOwnSettings) {
  struct Step {
    TSerialConfig config;
    bool changedBetween;  // another opener puts the line back into cooked mode at 4800 first
    speed_t speed;
    tcflag_t set, clear;
  };
  // A repeated row checks an opening where nothing differs. The rows marked true must restore
  // everything the other opener changed, and the fifth row must drop odd parity while it adds a
  // second stop bit.
  const Step steps[] = {
      {{9600, 0, 0, 8}, false, B9600, CREAD | CLOCAL, PARODD | CSTOPB},
      {{9600, 0, 0, 8}, false, B9600, CREAD | CLOCAL, PARODD | CSTOPB},
      {{19200, 1, 0, 8}, false, B19200, PARODD, CSTOPB},
      {{19200, 1, 0, 8}, true, B19200, PARODD, CSTOPB},
      {{9600, 0, 2, 8}, false, B9600, CSTOPB, PARODD},
      {{9600, 0, 2, 8}, true, B9600, CSTOPB, PARODD},
  };
  // One object serves all steps, so settings it might remember from an earlier opening would show
  // as wrong here.
  TPosixSerialDevice device(&map);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.config.BaudRate);
    if (step.changedBetween) {
      const int fd = ::open(peer.DevicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      ASSERT_GE(fd, 0);
      termios cooked{};
      ::tcgetattr(fd, &cooked);
      cooked.c_lflag |= ICANON | ECHO | ISIG;
      cooked.c_oflag |= OPOST;
      // Removes the very bits that rows four and six expect, so Configure has to set them again.
      cooked.c_cflag &= ~(PARODD | CSTOPB);
      ::cfsetospeed(&cooked, B4800);
      ::cfsetispeed(&cooked, B4800);
      ASSERT_EQ(::tcsetattr(fd, TCSANOW, &cooked), 0);
      ::close(fd);
    }
    ASSERT_TRUE(device.Open(peer.DevicePath()));
    ASSERT_TRUE(device.Configure(step.config)) << device.LastError().toStdString();
    device.Close();
    const termios t = SettingsLeft();
    // Input and output speed are separate settings, and both must follow.
    EXPECT_EQ(::cfgetospeed(&t), step.speed);
    EXPECT_EQ(::cfgetispeed(&t), step.speed);
    EXPECT_EQ(t.c_cflag & step.set, step.set);
    EXPECT_EQ(t.c_cflag & step.clear, tcflag_t(0));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    EXPECT_EQ(t.c_oflag & OPOST, tcflag_t(0));
  }
}

TEST_F(PosixSerialDevice, SpeedsStandardAndOther) {
  TPosixSerialDevice device(&map);
  ASSERT_TRUE(device.Open(peer.DevicePath()));
  ASSERT_TRUE(device.Configure(TSerialConfig{115200, 0, 0, 8}));
  device.Close();
  const termios left = SettingsLeft();
  EXPECT_EQ(::cfgetospeed(&left), speed_t(B115200));
  ASSERT_TRUE(device.Open(peer.DevicePath()));
  EXPECT_TRUE(device.Configure(TSerialConfig{250000, 0, 0, 8})) << device.LastError().toStdString();
  device.Close();
  // 250000 baud has no B constant, so the speed is read as a plain number from the kernel's
  // record.
  EXPECT_EQ(LineSpeeds(), std::pair(250000u, 250000u));
  // A standard speed after another one sets both directions again.
  for (const int baud : {9600, 19200, 250000, 115200}) {
    // 9600 follows the 250000 set above and 115200 follows the one in the list, so the change back
    // to a standard speed is tested twice.
    ASSERT_TRUE(device.Open(peer.DevicePath()));
    ASSERT_TRUE(device.Configure(TSerialConfig{baud, 0, 0, 8})) << device.LastError().toStdString();
    device.Close();
    EXPECT_EQ(LineSpeeds(), std::pair(unsigned(baud), unsigned(baud)));
  }
}

TEST_F(PosixSerialDevice, SettingsThisPlatformLacksAreRefused) {
  TPosixSerialDevice device(&map);
  ASSERT_TRUE(device.Open(peer.DevicePath()));
  // In turn: 1.5 stop bits, an unknown parity, an unknown stop bit code, a zero and a negative
  // speed.
  const TSerialConfig refused[] = {{9600, 0, 1, 8}, {9600, 5, 0, 8}, {9600, 0, 3, 8}, {0, 0, 0, 8}, {-9600, 0, 0, 8}};
  for (const TSerialConfig& c : refused)
    EXPECT_FALSE(device.Configure(c)) << c.BaudRate << " " << c.Parity << " " << c.StopBits;
  // The error text is that of the latest failure, and the negative speed comes last in the table.
  EXPECT_EQ(device.LastError(), "Invalid baud rate");
  EXPECT_FALSE(device.Configure(TSerialConfig{9600, 0, 1, 8}));
  EXPECT_EQ(device.LastError(), "1.5 stop bits are not supported");
  device.Close();
  EXPECT_FALSE(device.Configure(TSerialConfig{}));
  EXPECT_FALSE(device.SetTimeouts(kSerialLinkTimeouts));
  EXPECT_FALSE(device.SetQueueSizes(1, 1));
  // A closed device answers -1, which a caller can tell from 0, an open line with nothing waiting.
  EXPECT_EQ(device.BytesAvailable(), -1);
}

TEST_F(PosixSerialDevice, InputFromBeforeTheOpeningStaysUntilDiscarded) {
  TPosixSerialDevice device(&map);
  ASSERT_TRUE(device.Open(peer.DevicePath()));
  // The raw mode set here outlasts the closing. In line mode the answer below, which has no line
  // end, would not become readable and the poll would time out.
  ASSERT_TRUE(device.Configure(TSerialConfig{}));
  device.Close();
  // Another opener asks, and leaves before the answer is read: it stays in the terminal's queue.
  peer.SetResponder([](const QByteArray&) { return sim::TSimReplies{{0, "stale"}}; });
  const int fd = ::open(peer.DevicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "?", 1), 1);
  pollfd p{fd, POLLIN, 0};
  // Waits until the answer is in the queue without taking it out.
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  ::close(fd);
  ASSERT_TRUE(device.Open(peer.DevicePath()));
  // Opening must not flush the queue: the 5 bytes of "stale" are still there, and dropping them is
  // left to DiscardInput.
  EXPECT_EQ(device.BytesAvailable(), 5);
  EXPECT_TRUE(device.DiscardInput());
  EXPECT_EQ(device.BytesAvailable(), 0);
  device.Close();
  EXPECT_FALSE(device.DiscardInput());
}

TEST_F(PosixSerialDevice, HangUpShowsAsFailure) {
  TPosixSerialDevice device(&map);
  ASSERT_TRUE(device.Open(peer.DevicePath()));
  ASSERT_TRUE(device.Configure(TSerialConfig{}));
  ASSERT_TRUE(device.SetTimeouts(kSerialLinkTimeouts));
  // Set before the write, since these bytes trigger the hang-up. The write itself still succeeds.
  peer.HangUpOnNextReceive();
  ASSERT_EQ(device.Write("bye", 3), 3);
  ASSERT_TRUE(peer.WaitForHangUp(5000));
  EXPECT_EQ(device.BytesAvailable(), -1);
  char buffer[8];
  // The result must be -1 and not 0, because 0 would look like a time-out and a caller would go on
  // waiting.
  EXPECT_EQ(device.Read(buffer, sizeof buffer), -1);
  EXPECT_EQ(device.Write("x", 1), -1);
}

}  // namespace
}  // namespace tyrne::test
