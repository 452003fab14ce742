// The Win32 read time-out rules (interval 20 ms, total 10 ms per byte + 200 ms) on the in-memory line.
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "instruments/serial/SerialLink.h"
#include "tests/sim/SimSerialLine.h"

namespace tyrne::test {
namespace {

struct ReadCase {
  const char* name;
  sim::TSimReplies arrivals;  // relative to the opening, one after the other
  std::int64_t waitBeforeReadMs;
  std::size_t max;
  QByteArray expected;
  std::int64_t expectedElapsedMs;
};

class ReadTimeouts : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTimeouts, ReadEndsByTheRules) {
  const ReadCase& c = GetParam();
  TVirtualClock clock;
  sim::TSimSerialLine line(clock);
  std::int64_t at = 0;
  for (const sim::TSimReply& r : c.arrivals) {
    at += r.DelayMs;
    line.ArriveAfterOpen(r.Bytes, at);
  }
  std::unique_ptr<ISerialDevice> device = line.Factory()();
  ASSERT_TRUE(device->Open("COM1"));
  ASSERT_TRUE(device->SetTimeouts(kSerialLinkTimeouts));
  clock.Advance(c.waitBeforeReadMs);
  const std::int64_t start = clock.TickMs();
  std::vector<char> buffer(c.max);
  const std::int64_t n = device->Read(buffer.data(), buffer.size());
  ASSERT_GE(n, 0);
  EXPECT_EQ(QByteArray(buffer.data(), qsizetype(n)), c.expected);
  EXPECT_EQ(clock.TickMs() - start, c.expectedElapsedMs);
}

const QByteArray k100(100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTimeouts,
    ::testing::Values(
        // Nothing comes: the total time for 80 bytes, 10 x 80 + 200 ms.
        ReadCase{"Silent", {}, 0, 80, "", 1000},
        // An answer that has lain in the queue for longer than the interval is complete.
        ReadCase{"LongQueued", {{0, "12345"}}, 100, 80, "12345", 0},
        // Bytes that just came: the interval runs from their arrival.
        ReadCase{"JustArrived", {{0, "12345"}}, 5, 80, "12345", 15},
        // A gap shorter than the interval keeps the read going, a longer one ends it.
        ReadCase{"ShortGap", {{0, "12"}, {15, "34"}}, 0, 80, "1234", 35},
        ReadCase{"LongGap", {{0, "12"}, {50, "34"}}, 0, 80, "12", 20},
        // The first byte late but within the total time.
        ReadCase{"LateFirstByte", {{500, "7"}}, 0, 80, "7", 520},
        // A full buffer ends the read at once; the rest stays queued.
        ReadCase{"BufferFull", {{0, k100}}, 100, 80, QByteArray(80, 'x'), 0}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ReadTimeoutsRest, WhatDidNotFitStaysForTheNextRead) {
  TVirtualClock clock;
  sim::TSimSerialLine line(clock);
  line.ArriveAfterOpen(QByteArray("abcdef"), 0);
  std::unique_ptr<ISerialDevice> device = line.Factory()();
  ASSERT_TRUE(device->Open("COM1"));
  ASSERT_TRUE(device->SetTimeouts(kSerialLinkTimeouts));
  char buffer[4];
  ASSERT_EQ(device->Read(buffer, 4), 4);
  EXPECT_EQ(device->BytesAvailable(), 2);
  ASSERT_EQ(device->Read(buffer, 4), 2);
  EXPECT_EQ(QByteArray(buffer, 2), "ef");
}

}  // namespace
}  // namespace tyrne::test
