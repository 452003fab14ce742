#pragma once
// The local date-time of the machine, cheap enough for a time stamp on every log line: the UTC time plus
// the zone's offset. The offset is looked up once per UTC second (zone transitions fall on whole seconds),
// and the zone is read again when TZ or, without TZ, the machine's zone file (/etc/localtime) has changed
// by then.
#include <cstdint>

#include "base/DateTime.h"

namespace tyrne {

// Now, in local time, to the millisecond.
TDateTime LocalDateTimeNow();
// The local date-time of a UTC instant in milliseconds since 1970-01-01, in the zone in force now.
TDateTime LocalDateTimeAt(std::int64_t utcMs);

}  // namespace tyrne
