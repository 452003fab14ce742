#include "base/LocalTime.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

// QDateTime::currentDateTime has the C library read the zone again on every call (a stat of the zone file
// at least); a time stamp per log line made that a good part of the measuring thread's work. Here the
// offset of the current UTC second is kept, and the zone is only looked at again when the second changes:
// TZ by its text and, without TZ, the machine's zone file by its identity, size and time. A change of zone
// shows within a second.

namespace tyrne {
namespace {

constexpr std::int64_t kMsPerDayInt = 86400000;
constexpr std::int64_t kUnixEpochDays = 25569;  // 1899-12-30 to 1970-01-01

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// What tells one zone from another: TZ's text, and the machine's zone file when TZ is unset.
struct TZoneStamp {
  bool tzSet = false;
  std::string tz;
  bool fileFound = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t mtimeNs = 0;

  bool operator==(const TZoneStamp&) const = default;
};

TZoneStamp ReadStamp(const char* tz) {
  TZoneStamp s;
  s.tzSet = tz != nullptr;
  if (tz) s.tz = tz;
  struct stat st {};
  // With TZ set, the C library reads its zone again only when the text changes; without TZ it reads the
  // machine's zone file again when that has changed.
  if (!tz && ::stat("/etc/localtime", &st) == 0) {
    s.fileFound = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return s;
}

class TLocalOffset {
 public:
  // The zone's offset from UTC in seconds at the given UTC second.
  std::int64_t At(std::int64_t utcSecond) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (known_ && utcSecond == second_) return offset_;
    const TZoneStamp now = ReadStamp(std::getenv("TZ"));
    if (!known_ || !(now == stamp_)) {
      ::tzset();
      stamp_ = now;
    }
    known_ = true;
    const time_t t = time_t(utcSecond);
    tm local {};
    offset_ = ::localtime_r(&t, &local) ? std::int64_t(local.tm_gmtoff) : 0;
    second_ = utcSecond;
    return offset_;
  }

 private:
  std::mutex mutex_;
  bool known_ = false;
  TZoneStamp stamp_;
  std::int64_t second_ = 0;
  std::int64_t offset_ = 0;
};

TLocalOffset& Offset() {
  static TLocalOffset offset;
  return offset;
}

}  // namespace

TDateTime LocalDateTimeAt(std::int64_t utcMs) {
  const std::int64_t localMs = utcMs + Offset().At(FloorDiv(utcMs, 1000)) * 1000;
  const std::int64_t days = FloorDiv(localMs, kMsPerDayInt);
  const std::int64_t msOfDay = localMs - days * kMsPerDayInt;
  // As EncodeDateTime builds it: whole days plus the fraction of the day (for dates after 1899).
  return double(days + kUnixEpochDays) + double(msOfDay) / kMsPerDay;
}

TDateTime LocalDateTimeNow() {
  timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return LocalDateTimeAt(std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

}  // namespace tyrne
