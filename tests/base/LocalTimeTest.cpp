// The local time of the system clock against the calendar and against Qt, in zones set through TZ and
// through the machine's zone file replaced while the program runs.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sched.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "base/Clock.h"
#include "base/LocalTime.h"

namespace tyrne::test {
namespace {

constexpr std::int64_t kUnixEpochDays = 25569;

std::int64_t UtcMs(int year, int month, int day, int hour, int minute, int second, int ms) {
  const QDateTime t(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
  return t.toMSecsSinceEpoch();
}

QString Zone(const char* name) { return "/usr/share/zoneinfo/" + QString::fromLatin1(name); }

class LocalTimeTest : public ::testing::Test {
 public:
  // The offset of the system clock's local time from UTC in minutes, once it has settled on `expected`
  // (the zone is looked at again when the UTC second changes), or the last offset seen after three seconds.
  static long OffsetMinutesOnceItIs(long expected) {
    long minutes = 0;
    for (int i = 0; i < 150; ++i) {
      const std::int64_t before = QDateTime::currentMSecsSinceEpoch();
      const TDateTime local = SystemClock().Now();
      const double utcDays = double(before) / kMsPerDay + double(kUnixEpochDays);
      minutes = std::lround((local - utcDays) * 1440.0);
      if (minutes == expected) return minutes;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return minutes;
  }

 protected:
  void SetUp() override {
    hadTz_ = qEnvironmentVariableIsSet("TZ");
    tz_ = qgetenv("TZ");
  }
  void TearDown() override {
    if (hadTz_)
      qputenv("TZ", tz_);
    else
      qunsetenv("TZ");
    ::tzset();
  }
  static void SetTz(const QString& tz) { qputenv("TZ", tz.toLocal8Bit()); }

 private:
  bool hadTz_ = false;
  QByteArray tz_;
};

TEST_F(LocalTimeTest, InstantsInZonesOfEveryKind) {
  struct Case {
    const char* tz;
    std::int64_t utcMs;
    TDateTime local;
  };
  const Case cases[] = {
      {"UTC", UtcMs(2026, 12, 16, 11, 20, 52, 7), EncodeDateTime(2026, 12, 16, 11, 20, 52, 7)},
      // The spring change in Berlin: the last millisecond of winter time and the first of summer time.
      {"Europe/Berlin", UtcMs(2026, 3, 29, 0, 59, 59, 999), EncodeDateTime(2026, 3, 29, 1, 59, 59, 999)},
      {"Europe/Berlin", UtcMs(2026, 3, 29, 1, 0, 0, 0), EncodeDateTime(2026, 3, 29, 3, 0, 0, 0)},
      {"Europe/Berlin", UtcMs(2026, 10, 25, 0, 59, 59, 999), EncodeDateTime(2026, 10, 25, 2, 59, 59, 999)},
      {"Europe/Berlin", UtcMs(2026, 10, 25, 1, 0, 0, 0), EncodeDateTime(2026, 10, 25, 2, 0, 0, 0)},
      {"Asia/Kolkata", UtcMs(2026, 1, 1, 20, 0, 0, 500), EncodeDateTime(2026, 1, 2, 1, 30, 0, 500)},
      {"Pacific/Chatham", UtcMs(2026, 7, 1, 0, 0, 0, 0), EncodeDateTime(2026, 7, 1, 12, 45)},
      {"America/St_Johns", UtcMs(2026, 1, 1, 2, 0, 0, 0), EncodeDateTime(2025, 12, 31, 22, 30)},
      // A rule written out in TZ, with no zone file.
      {"EST5EDT,M3.2.0,M11.1.0", UtcMs(2026, 7, 4, 16, 0, 0, 0), EncodeDateTime(2026, 7, 4, 12, 0)},
      {"UTC", UtcMs(1970, 1, 1, 0, 0, 0, 0), EncodeDateTime(1970, 1, 1)},
  };
  for (const Case& c : cases) {
    SetTz(c.tz);
    EXPECT_EQ(LocalDateTimeAt(c.utcMs), c.local) << c.tz << " " << c.utcMs;
  }
}

TEST_F(LocalTimeTest, NowFollowsTheZoneAndAgreesWithQt) {
  for (const char* tz : {"Asia/Kolkata", "America/St_Johns", "UTC"}) {
    SetTz(tz);
    const long expected = QDateTime::currentDateTime().offsetFromUtc() / 60;
    EXPECT_EQ(OffsetMinutesOnceItIs(expected), expected) << tz;
    const TDateTime qt = DateTimeFromQDateTime(QDateTime::currentDateTime());
    EXPECT_NEAR(SystemClock().Now(), qt, 200.0 / kMsPerDay) << tz;
  }
}

// Run in a child process with a mount namespace of its own, so that the machine's zone file is replaced
// only there: first by a file bound over it, then by another, as an update renames a new file in.
[[noreturn]] void FollowTheMachineZoneFile(const QString& folder) {
  const auto fail = [](const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
  };
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    fail("no mount namespace");
  qunsetenv("TZ");
  int n = 0;
  const auto replace = [&](const char* zone) {
    const QString copy = folder + "/zone" + QString::number(++n);
    if (!QFile::copy(Zone(zone), copy) ||
        ::mount(copy.toLocal8Bit().constData(), "/etc/localtime", nullptr, MS_BIND, nullptr) != 0)
      fail("zone file not replaced");
  };
  replace("Asia/Tokyo");
  if (LocalTimeTest::OffsetMinutesOnceItIs(9 * 60) != 9 * 60) fail("Tokyo not followed");
  replace("America/Sao_Paulo");
  if (LocalTimeTest::OffsetMinutesOnceItIs(-3 * 60) != -3 * 60) fail("Sao Paulo not followed");
  std::_Exit(0);
}

TEST_F(LocalTimeTest, NowFollowsAReplacedMachineZoneFile) {
  // A machine that gives no mount namespace (no root, or a container without the right) cannot run it.
  if (::geteuid() != 0 || QProcess::execute("unshare", {"--mount", "true"}) != 0)
    GTEST_SKIP() << "no mount namespace can be made here";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FollowTheMachineZoneFile(dir.path()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tyrne::test
