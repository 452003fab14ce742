// TSerialPort3: text answers, no log lines, and the step timing trace of the frame exchange.
#include <gtest/gtest.h>

#include "instruments/serial/SerialPort3.h"
#include "tests/serial/LinkFixture.h"

namespace tyrne::test {
namespace {

// Checks TSerialPort3, which keeps its timing trace in a text of its own instead of writing log
// lines. Debug is on for the whole fixture, so an empty log means that this class does not use it.
// The short pauses of 5 ms and the virtual clock make the step times in the trace exact.
class SerialPort3Logic : public LinkFixture {
 protected:
  SerialPort3Logic() {
    Attach(port);
    port.SetDebug(true);
    port.SetWindowsReadLoopTimeoutMS(5);
    port.SetReadoutTimeoutMS(50);
  }
  TSerialPort3 port;
};

TEST_F(SerialPort3Logic, TextExchangeGivesTextAndWritesNoTrace) {
  // The literal is split after \xb5 because the A that follows is a hex digit and would become
  // part of the escape.
  line.AnswerEveryWrite("\r\n \xb5" "A 12 \r\n", 1);
  const TSerialResponse3 r = port.Send2(QString("READ?\r"), true);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(r.Response, QString::fromUtf8("µA 12"));
  EXPECT_TRUE(trace.isEmpty());
  EXPECT_EQ(port.Send2(QByteArray("X\r"), false).Status, kStatusNoWait);
  line.Faults.Open = true;
  EXPECT_EQ(port.Send2("X\r", true).Status, kStatusPortInUse);
}

TEST_F(SerialPort3Logic, FrameExchangeMarksNineSteps) {
  // The length is given because the frame contains zero bytes. The first word is bytes 3 and 4, 0
  // * 256 + 10 = 10; the second is bytes 5 and 6, 1 * 256 + 2 = 258. The answer arrives at 3 ms
  // and the read ends 20 ms later, at 23 ms, which gives the last mark 42 + 23 = 65.
  line.AnswerEveryWrite(QByteArray("\x01\x03\x04\x00\x0a\x01\x02\x00\x00", 9), 3);
  const char frame[] = {1, 3, 0, 0, 0, 2};
  const TSerialResponse3 r = port.SendData(frame, sizeof frame, true);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(r.ResponseLength, 9);
  EXPECT_EQ(r.ValueOfFirstWord, 10);
  EXPECT_EQ(r.ValueOfSecondWord, 258);
  EXPECT_EQ(r.Response.size(), 9);
  EXPECT_TRUE(trace.isEmpty());
  // Opened at 14:03:07.042; the pause before the wait and the wait take 5 ms each, the read 13 ms.
  EXPECT_EQ(port.DebugMSG(), QString("Time  1: 14:03:07.042\r\n"
                                     "Time  2: 14:03:07.042\r\n"
                                     "Time  3: 14:03:07.042\r\n"
                                     "Time  4: 14:03:07.042\r\n"
                                     "Time  5: 14:03:07.042\r\n"
                                     "Time  6: 14:03:07.042\r\n"
                                     "Time  7: 14:03:07.047\r\n"
                                     "Time  8: 14:03:07.052\r\n"
                                     "Time  9: 14:03:07.065\r\n"));  // the read waits out the interval after the arrival at 3 ms
}

TEST_F(SerialPort3Logic, TraceStopsWhereTheExchangeFailedAndStartsAfreshEachCall) {
  line.Faults.Open = true;
  const char frame[] = {1};
  EXPECT_EQ(port.SendData(frame, 1, true).Status, kStatusPortInUse);
  // The second mark is the last one before the refused opening; later steps leave no line.
  EXPECT_EQ(port.DebugMSG(), QString("Time  1: 14:03:07.042\r\nTime  2: 14:03:07.042\r\n"));
  // With Debug off the text must be empty, not still that of the previous call.
  port.SetDebug(false);
  port.SendData(frame, 1, true);
  EXPECT_TRUE(port.DebugMSG().isEmpty());
}

TEST_F(SerialPort3Logic, WordsNeedTheirBytes) {
  const char frame[] = {1};
  // Six bytes complete the first word but hold just one byte of the second, which therefore stays
  // 0 instead of becoming 1 or 256.
  line.AnswerEveryWrite(QByteArray("\x01\x03\x02\x00\x0a\x01", 6), 1);
  TSerialResponse3 r = port.SendData(frame, 1, true);
  EXPECT_EQ(r.ValueOfFirstWord, 10);
  EXPECT_EQ(r.ValueOfSecondWord, 0);
  // Without a responder no answer comes. The first word must be 0 again and not the 10 of the
  // previous exchange.
  line.SetResponder({});
  r = port.SendData(frame, 1, true);
  EXPECT_EQ(r.Status, kStatusTimeout);
  EXPECT_EQ(r.ValueOfFirstWord, 0);
}

}  // namespace
}  // namespace tyrne::test
