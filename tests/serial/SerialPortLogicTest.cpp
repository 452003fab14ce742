// TSerialPort on the in-memory line: configuration, every status text, the waits, caps, trims and traces.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "base/FormatSettings.h"
#include "instruments/serial/SerialPort.h"
#include "tests/serial/LinkFixture.h"

namespace tyrne::test {
namespace {

// Tests TSerialPort on a simulated line that records a session per opening: configuration, writes
// and looks for input. An exchange opens and configures the port, writes, waits in a loop of looks
// and pauses, reads with a cap and closes again. Text exchanges (Send2) trim the answer, frame
// exchanges (SendData) keep the bytes and decode a word. Time is virtual, so waits are checked to
// the millisecond. The later tests compare the Debug trace line by line.
class SerialPortLogic : public LinkFixture {
 protected:
  SerialPortLogic() {
    Attach(port);
    // A pause of 100 ms makes the times and look counts in the tests below easy to follow; tests
    // that need another value set it themselves.
    port.SetWindowsReadLoopTimeoutMS(100);
  }
  // The index counts openings, so a test may ask for a session only after an exchange has got as
  // far as opening the port.
  const sim::TSimSerialLine::TSession& Session(int i = 0) const { return line.Sessions().at(i); }
  TSerialPort port;
};

// Not a fixture test, because the fixture's constructor attaches the port and changes the loop
// pause from its default 333.
TEST(SerialPortDefaults, CreateSetsTheDefaultsAndTouchesNoPort) {
  TVirtualClock clock;
  sim::TSimSerialLine line(clock);
  TSerialPort port;
  TSerialEnvironment env;
  // With the factory in place an opening would show up as a session, which gives the last check
  // its meaning.
  env.DeviceFactory = line.Factory();
  port.SetEnvironment(env);
  EXPECT_FALSE(port.Debug());
  EXPECT_TRUE(port.Port().isEmpty());
  EXPECT_EQ(port.WindowsReadLoopTimeoutMS(), 333u);
  EXPECT_EQ(port.ReadoutTimeoutMS(), 1000u);
  EXPECT_EQ(port.BaudRate(), 9600);
  EXPECT_EQ(port.StopBits(), 0);
  EXPECT_EQ(port.Parity(), 0);
  EXPECT_TRUE(line.Sessions().isEmpty());
}

TEST_F(SerialPortLogic, ExchangeConfiguresThePortAndClosesIt) {
  // All three values differ from the defaults 9600, 0 and 0, so a setting that did not reach the
  // device would be noticed.
  port.SetBaudRate(19200);
  port.SetParity(2);
  port.SetStopBits(2);
  line.AnswerEveryWrite("ok\r\n", 1);
  const TSerialResponse r = port.Send2(QByteArray("X\r"), true);
  EXPECT_EQ(r.Status, "");
  ASSERT_EQ(line.Sessions().size(), 1);
  const auto& s = Session();
  EXPECT_EQ(s.Port, "COM7");
  EXPECT_EQ(s.Config.BaudRate, 19200);
  EXPECT_EQ(s.Config.Parity, 2);
  EXPECT_EQ(s.Config.StopBits, 2);
  EXPECT_EQ(s.Config.DataBits, 8);
  EXPECT_EQ(s.Timeouts.ReadIntervalMs, 20u);
  EXPECT_EQ(s.Timeouts.ReadTotalMultiplierMs, 10u);
  EXPECT_EQ(s.Timeouts.ReadTotalConstantMs, 200u);
  // The write limit grows with the message: the two bytes "X\r" get 10 * 2 + 1000 = 1020 ms.
  EXPECT_EQ(s.Timeouts.WriteTotalMultiplierMs, 10u);
  EXPECT_EQ(s.Timeouts.WriteTotalConstantMs, 1000u);
  EXPECT_EQ(s.InputQueue, 4096u);
  EXPECT_EQ(s.OutputQueue, 4096u);
  EXPECT_FALSE(line.IsOpen());
}

TEST_F(SerialPortLogic, ConfigurationStepsAreFalseWithoutAnOpenDevice) {
  EXPECT_FALSE(port.SetDCBState(nullptr));
  EXPECT_FALSE(port.SetTimeOuts(nullptr));
  EXPECT_FALSE(port.SetBuffers(nullptr));
  // A device that exists but was not opened must be refused in the same way as a null pointer.
  std::unique_ptr<ISerialDevice> closed = line.Factory()();
  EXPECT_FALSE(port.SetDCBState(closed.get()));
  EXPECT_FALSE(port.SetTimeOuts(closed.get()));
  EXPECT_FALSE(port.SetBuffers(closed.get()));
}

// Each failing step gives its status, in the text and in the frame exchange, and leaves the port closed.
struct FailureCase {
  const char* name;
  // Receives both the line and the port, because some failures come from the device and one from
  // the port's own settings.
  std::function<void(sim::TSimSerialLine&, TSerialPort&)> arrange;
  const char* status;
};

class SerialPortFailures : public SerialPortLogic, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SerialPortFailures, TextExchangeReportsTheStep) {
  line.AnswerEveryWrite("answer\r\n", 1);
  // Runs after the responder is set, because the NoAnswer case takes that responder away again.
  GetParam().arrange(line, port);
  const TSerialResponse r = port.Send2(QByteArray("Q?\r"), true);
  EXPECT_EQ(r.Status, GetParam().status);
  EXPECT_TRUE(r.Response.isEmpty());
  EXPECT_FALSE(r.Ok());
  EXPECT_FALSE(line.IsOpen());
}

TEST_P(SerialPortFailures, FrameExchangeReportsTheStep) {
  line.AnswerEveryWrite(QByteArray("\x01\x03\x02\x00\x0a\x38\x43", 7), 1);
  GetParam().arrange(line, port);
  const char frame[] = {1, 3, 0, 0, 0, 1};
  const TSerialResponse r = port.SendData(frame, sizeof frame, true);
  EXPECT_EQ(r.Status, GetParam().status);
  // The prepared answer holds the word 10, yet none of it may show in the record when a step
  // failed.
  EXPECT_EQ(r.ResponseLength, 0);
  EXPECT_EQ(r.ValueOfFirstWord, 0);
  EXPECT_FALSE(line.IsOpen());
}

// Stop bits code 1 means one and a half, which the device refuses with 8 data bits; as this
// happens while the line is configured, it reads as a port in use. ShortWrite lets 2 bytes
// through, fewer than the 3 of the text message and the 6 of the frame, so a partial write counts
// as failed.
INSTANTIATE_TEST_SUITE_P(
    Steps, SerialPortFailures,
    ::testing::Values(
        FailureCase{"OpenRefused", [](auto& l, auto&) { l.Faults.Open = true; }, kStatusPortInUse},
        FailureCase{"LineSettingsRefused", [](auto& l, auto&) { l.Faults.Configure = true; }, kStatusPortInUse},
        FailureCase{"OneAndAHalfStopBits", [](auto&, auto& p) { p.SetStopBits(1); }, kStatusPortInUse},
        FailureCase{"TimeoutsRefused", [](auto& l, auto&) { l.Faults.Timeouts = true; }, kStatusTimeoutsRefused},
        FailureCase{"QueuesRefused", [](auto& l, auto&) { l.Faults.QueueSizes = true; }, kStatusBuffersRefused},
        FailureCase{"WriteFails", [](auto& l, auto&) { l.Faults.Write = true; }, kStatusWriteFailed},
        FailureCase{"ShortWrite", [](auto& l, auto&) { l.Faults.WriteLimit = 2; }, kStatusWriteFailed},
        FailureCase{"NoAnswer", [](auto& l, auto&) { l.SetResponder({}); }, kStatusTimeout},
        FailureCase{"DeviceGoneWhileWaiting", [](auto& l, auto&) { l.Faults.Look = true; }, kStatusReadFailed},
        FailureCase{"ReadFails", [](auto& l, auto&) { l.Faults.Read = true; }, kStatusReadFailed}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(SerialPortLogic, SendWithoutWaitingWritesOnceAndReportsItsOwnStatus) {
  // An answer is available at once, so the empty response shows that the call did not look for it.
  line.AnswerEveryWrite("ignored\r\n", 0);
  const TSerialResponse r = port.Send2(QByteArray("++auto 0\r"), false);
  EXPECT_EQ(r.Status, kStatusNoWait);
  EXPECT_TRUE(r.Ok());
  EXPECT_TRUE(r.Response.isEmpty());
  EXPECT_EQ(r.SentMessage, "++auto 0\r");
  ASSERT_EQ(line.Sessions().size(), 1);
  EXPECT_EQ(Session().Writes, QList<QByteArray>{"++auto 0\r"});
  EXPECT_EQ(Session().Looks, 0);
  // Sending without waiting must not pause at all.
  EXPECT_EQ(Now(), 0);
}

TEST_F(SerialPortLogic, AnswerIsTrimmedOfControlsAndBlanks) {
  // The length 19 is needed because the first byte is zero and would end a plain literal: 5 bytes
  // before the number, 10 for the number, 4 after it.
  line.AnswerEveryWrite(QByteArray("\x00\r\n  +1.234E+00 \t\r\n", 19), 1);
  const TSerialResponse r = port.Send2(QByteArray("MEAS?\r"), true);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(r.Response, "+1.234E+00");
  EXPECT_EQ(r.SentMessage, "MEAS?\r");
  // Send gives just the trimmed answer, Send2 the whole record with its status.
  EXPECT_EQ(port.Send(QByteArray("MEAS?\r"), true), "+1.234E+00");
}

TEST_F(SerialPortLogic, TextAnswerIsCappedAt80BytesAndALongerOneIsReported) {
  // Exactly 80 bytes, with a different last one, so that losing the final byte would be seen.
  const QByteArray eighty = QByteArray(79, 'a') + 'Z';
  line.AnswerEveryWrite(eighty, 1);
  TSerialResponse r = port.Send2(QByteArray("Q\r"), true);
  EXPECT_EQ(r.Response, eighty);
  EXPECT_EQ(r.Status, "");

  // One blank, 99 letters and the line end make 102 bytes. The cap counts the raw bytes, so the
  // leading blank uses up one of the 80.
  line.AnswerEveryWrite(" " + QByteArray(99, 'b') + "\r\n", 1);
  r = port.Send2(QByteArray("Q\r"), true);
  EXPECT_EQ(r.Response, QByteArray(79, 'b'));  // the first 80 bytes, trimmed
  EXPECT_EQ(r.Status, TruncatedStatus(80));
  EXPECT_FALSE(r.Ok());
}

// A reading that fills the 80 bytes is whole when only its line end (or other blanks and control
// characters) lies beyond them; a printable byte beyond them cuts it off.
TEST_F(SerialPortLogic, ALineEndBeyondTheCapDoesNotCutTheAnswerOff) {
  // Length of the reading, what follows it on the line, and whether the answer then counts as cut
  // off. For {79, "\r\nX"} the cap falls after the \r; the X beyond it cuts the answer off
  // although the reading itself is complete.
  const struct {
    int length;
    const char* tail;
    bool cut;
  } cases[] = {
      {78, "\r\n", false}, {79, "\r\n", false}, {80, "\r\n", false}, {80, "\n", false},  {80, "", false},
      {80, " \t\r\n\r\n", false}, {79, "\r\nX", true}, {80, "Z", true},     {80, "\r\n+1", true},
  };
  for (const auto& c : cases) {
    // The last character differs from the rest, so a reading that lost its end cannot pass as
    // whole.
    const QByteArray reading = QByteArray(c.length - 1, '7') + 'E';
    line.AnswerEveryWrite(reading + c.tail, 1);
    const TSerialResponse r = port.Send2(QByteArray("READ?\r"), true);
    EXPECT_EQ(r.Response, reading.left(80)) << c.length << " " << c.tail;
    EXPECT_EQ(r.Status, c.cut ? TruncatedStatus(80) : QString()) << c.length << " " << c.tail;
  }
}

// With no message there is no write, and input that arrives is the result itself. A message that
// awaits an answer discards such input instead, as the next test shows.
TEST_F(SerialPortLogic, EmptyMessageWritesNothingAndReadsWhatIsWaiting) {
  line.ArriveAfterOpen("leftover\r\n", 30);
  const TSerialResponse r = port.Send2(QByteArray(), true);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(r.Response, "leftover");
  EXPECT_TRUE(Session().Writes.isEmpty());
}

// Bytes already waiting when a message that awaits an answer is written are no part of that answer.
TEST_F(SerialPortLogic, WaitingInputNeverMixesIntoTheAnswerOfAMessage) {
  line.AnswerEveryWrite("A2\r\n", 10);
  // These bytes are there from the opening on, 10 ms before the answer. If they were kept, the
  // response would begin with "late".
  line.ArriveAfterOpen("late\r\n", 0);
  EXPECT_EQ(port.Send2(QByteArray("Q2\r"), true).Response, "A2");
  const QByteArray answer("\x01\x03\x02\x00\x0a", 5);
  line.AnswerEveryWrite(answer, 10);
  // Scheduled anew because the frame exchange opens the port again; the same rule has to hold
  // there.
  line.ArriveAfterOpen("\x55\x55", 0);
  const char frame[] = {1, 3, 0, 1, 0, 1};
  EXPECT_EQ(port.SendData(frame, sizeof frame, true).Response, answer);
}

// The deadline is checked before the look, so a time of 0 ends the wait even though input came in
// at the opening.
TEST_F(SerialPortLogic, ZeroReadoutTimeoutGivesUpWithoutLooking) {
  port.SetReadoutTimeoutMS(0);
  line.ArriveAfterOpen("ready", 0);
  const TSerialResponse r = port.Send2(QByteArray("Q\r"), true);
  EXPECT_EQ(r.Status, kStatusTimeout);
  EXPECT_EQ(Session().Looks, 0);
}

TEST_F(SerialPortLogic, WaitLooksEveryPauseAndPausesOnceMoreAfterTheFirstByte) {
  // Arriving at 450 ms, the answer is missed by the look at 400 and found by the one at 500. After
  // the extra pause it has lain for 150 ms, longer than the 20 ms interval.
  line.AnswerEveryWrite("42\r\n", 450);
  const TSerialResponse r = port.Send2(QByteArray("Q\r"), true);
  EXPECT_EQ(r.Response, "42");
  EXPECT_EQ(Session().Looks, 6);         // at 0, 100, ..., 500
  EXPECT_EQ(clock.TotalSleptMs(), 600);  // six pauses, the last one after the bytes were seen
  EXPECT_EQ(Now(), 600);                 // the answer lay long enough: the read returns at once
}

TEST_F(SerialPortLogic, TimeoutEndsAtTheFirstLookAfterTheDeadline) {
  // The pause does not divide the 1000 ms evenly. At 999 the deadline has not passed, so there is
  // one more look and one more pause; at 1332 the wait ends without a fifth look. A time-out can
  // thus come late by almost one pause.
  port.SetWindowsReadLoopTimeoutMS(333);
  const TSerialResponse r = port.Send2(QByteArray("Q\r"), true);
  EXPECT_EQ(r.Status, kStatusTimeout);
  EXPECT_EQ(Session().Looks, 4);  // at 0, 333, 666, 999
  EXPECT_EQ(Now(), 1332);
}

TEST_F(SerialPortLogic, AnswerSplitByAGapLongerThanTheIntervalIsReadInPart) {
  port.SetWindowsReadLoopTimeoutMS(10);
  // The read interval is 20 ms. A gap of 200 ms ends the read after "12", while the gap of 10 ms
  // in the second exchange keeps it going until "34" has come.
  line.SetResponder([](const QByteArray&) { return sim::TSimReplies{{5, "12"}, {200, "34\r\n"}}; });
  EXPECT_EQ(port.Send2(QByteArray("Q\r"), true).Response, "12");
  line.SetResponder([](const QByteArray&) { return sim::TSimReplies{{5, "12"}, {10, "34\r\n"}}; });
  EXPECT_EQ(port.Send2(QByteArray("Q\r"), true).Response, "1234");
}

// A clock that raises the abort flag once `afterMs` of sleeping have passed.
class AbortingClock : public TVirtualClock {
 public:
  AbortingClock(std::atomic<bool>& abort, std::int64_t afterMs) : abort_(abort), afterMs_(afterMs) {}
  void Sleep(std::int64_t ms) override {
    // The base call comes first so that the total already includes this sleep when it is compared.
    TVirtualClock::Sleep(ms);
    if (TotalSleptMs() >= afterMs_) abort_ = true;
  }

 private:
  // A reference to the caller's flag, which must outlive the clock. The clock raises it and never
  // lowers it.
  std::atomic<bool>& abort_;
  std::int64_t afterMs_;
};

TEST_F(SerialPortLogic, AbortFlagEndsTheWaitEarly) {
  std::atomic<bool> abort{false};
  // The pause is 100 ms but the flag rises at 250, and the call must be back by 260. This holds
  // only if a pause is slept in short pieces with the flag checked between them; whole pauses
  // would end at 300.
  AbortingClock aborting(abort, 250);
  // The line runs on the same clock as the wait, otherwise the two would disagree about the time.
  sim::TSimSerialLine quiet(aborting);
  TSerialEnvironment env;
  env.Clock = &aborting;
  env.Abort = &abort;
  env.DeviceFactory = quiet.Factory();
  port.SetEnvironment(env);
  // Far beyond the abort time, so the deadline cannot be what ends the wait.
  port.SetReadoutTimeoutMS(10000);

  TSerialResponse r = port.Send2(QByteArray("Q\r"), true);
  EXPECT_EQ(r.Status, kStatusAborted);
  EXPECT_LE(aborting.TickMs(), 260);
  EXPECT_FALSE(quiet.IsOpen());

  r = port.SendData("\x01", 1, true);  // already set: the pause before the first look gives up at once
  EXPECT_EQ(r.Status, kStatusAborted);
}

TEST_F(SerialPortLogic, TextConvertsToTheSystemCodePage) {
  line.AnswerEveryWrite("\xb5V\r\n", 1);
  const TSerialResponse r = port.Send2(QString::fromUtf8("µ°\r"), true);
  // Each of the two signs takes two bytes in UTF-8 but one in the code page. SentMessage holds the
  // converted bytes, and ResponseText converts the answer back.
  EXPECT_EQ(r.SentMessage, QByteArray("\xb5\xb0\r"));
  EXPECT_EQ(r.ResponseText(), QString::fromUtf8("µV"));
}

TEST_F(SerialPortLogic, FrameAnswerFillsTheRecord) {
  const QByteArray answer("\x01\x03\x02\x00\x0a\x38\x43", 7);
  line.AnswerEveryWrite(answer, 1);
  // The casts are needed because 0xd5 and 0xca do not fit a signed char, and a braced list does
  // not allow narrowing.
  const char frame[] = {1, 3, 0, 1, 0, 1, char(0xd5), char(0xca)};
  const TSerialResponse r = port.SendData(frame, sizeof frame, true);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(r.Response, answer);  // unchanged, not trimmed
  EXPECT_EQ(r.ResponseLength, 7);
  // Bytes 3 and 4, high byte first: 0 * 256 + 10.
  EXPECT_EQ(r.ValueOfFirstWord, 10);
  EXPECT_EQ(r.rArray[0], 1);
  EXPECT_EQ(r.rArray[6], 0x43);
  // Elements of rArray behind the last received byte are 0.
  EXPECT_EQ(r.rArray[7], 0);
  EXPECT_EQ(Session().Writes, QList<QByteArray>{QByteArray(frame, sizeof frame)});
}

TEST_F(SerialPortLogic, FrameExchangePausesBeforeItsFirstLook) {
  line.AnswerEveryWrite(QByteArray("\x01\x06", 2), 0);
  const char frame[] = {1};
  port.SendData(frame, 1, true);
  EXPECT_EQ(Session().Looks, 1);  // the answer was there at the first look, after one pause
  // One pause before the look and one after it. A text exchange looks first, at 0 ms, and pauses
  // afterwards.
  EXPECT_EQ(clock.TotalSleptMs(), 200);
}

// The word lies in bytes 3 and 4. With four bytes just its high byte 7 is there, and the value
// stays 0 instead of 7 or 1792. With the fifth it is 7 * 256 + 208 = 2000.
TEST_F(SerialPortLogic, FirstWordNeedsFiveBytes) {
  const char frame[] = {1};
  line.AnswerEveryWrite(QByteArray("\x01\x03\x02\x07", 4), 1);
  TSerialResponse r = port.SendData(frame, 1, true);
  EXPECT_EQ(r.ResponseLength, 4);
  EXPECT_EQ(r.ValueOfFirstWord, 0);
  line.AnswerEveryWrite(QByteArray("\x01\x03\x02\x07\xd0", 5), 1);
  r = port.SendData(frame, 1, true);
  EXPECT_EQ(r.ValueOfFirstWord, 7 * 256 + 0xd0);
}

TEST_F(SerialPortLogic, FullFrameOf256BytesIsCountedAndALongerOneReported) {
  const char frame[] = {1};
  // Exactly as many bytes as the record takes: the count must reach 256 and the last element be
  // filled, without a truncation status.
  line.AnswerEveryWrite(QByteArray(256, '\x11'), 1);
  TSerialResponse r = port.SendData(frame, 1, true);
  EXPECT_EQ(r.ResponseLength, 256);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(r.rArray[255], 0x11);

  // Of 300 bytes the first 256 are kept, and the status tells that the frame is incomplete.
  line.AnswerEveryWrite(QByteArray(300, '\x22'), 1);
  r = port.SendData(frame, 1, true);
  EXPECT_EQ(r.ResponseLength, 256);
  EXPECT_EQ(r.Status, TruncatedStatus(256));
}

// An answer too long for the read whose rest is still arriving when the read ends: on a port opened again
// at once, that rest must not become the answer of the next exchange.
TEST_F(SerialPortLogic, TheRestOfACutOffAnswerIsNoPartOfTheNextAnswer) {
  line.ReopenedAtOnce = true;
  const struct {
    const char* name;
    // 100 exceeds the text cap of 80 and 300 the frame cap of 256, so both exchanges end with a
    // cut answer.
    int firstPart;  // more than the read takes
    std::function<TSerialResponse(TSerialPort&, const QByteArray&)> send;
    int cap;
  } cases[] = {
      {"text", 100, [](TSerialPort& p, const QByteArray& m) { return p.Send2(m, true); }, 80},
      {"frame", 300, [](TSerialPort& p, const QByteArray& m) { return p.SendData(m.constData(), m.size(), true); },
       256},
  };
  for (const auto& c : cases) {
    bool first = true;
    // The read ends at 200 ms (a look at 100, a pause); the rest comes 5 ms later.
    line.SetResponder([&](const QByteArray&) {
      // exchange returns the old value and clears the flag, so the first write gets the long
      // answer and later writes get "next".
      if (!std::exchange(first, false))
        return sim::TSimReplies{{1, "next\r\n"}};
      // The second delay counts from the first part, so the rest arrives at 1 + 204 = 205 ms.
      return sim::TSimReplies{{1, QByteArray(c.firstPart, 'a')}, {204, QByteArray(30, 't') + "\r\n"}};
    });
    const TSerialResponse cut = c.send(port, "Q1\r");
    EXPECT_EQ(cut.Status, TruncatedStatus(c.cap)) << c.name;
    const TSerialResponse next = c.send(port, "Q2\r");
    EXPECT_EQ(next.Status, "") << c.name;
    // The text exchange trims the line end, the frame exchange returns the bytes as they came.
    EXPECT_EQ(next.Response, c.cap == 80 ? QByteArray("next") : QByteArray("next\r\n")) << c.name;
  }
}

// A length without data fails before anything reaches the device, although the port has been
// opened by then: the session exists and has no writes.
TEST_F(SerialPortLogic, FrameWithoutBytesToSendIsAWriteFailure) {
  EXPECT_EQ(port.SendData(nullptr, 4, true).Status, kStatusWriteFailed);
  EXPECT_TRUE(Session().Writes.isEmpty());
  EXPECT_EQ(port.SendData(nullptr, 0, false).Status, "");  // nothing to write is no failure
}

// Here a success without waiting has an empty status, while Send2 reports kStatusNoWait. Code that
// handles both should ask Ok() and not compare the text.
TEST_F(SerialPortLogic, FrameWithoutWaitingHasAnEmptyStatus) {
  const char frame[] = {1, 6, 0, 2, 0, 5};
  const TSerialResponse r = port.SendData(frame, sizeof frame, false);
  EXPECT_EQ(r.Status, "");
  EXPECT_EQ(Session().Looks, 0);
}

TEST_F(SerialPortLogic, SetupPrologixSendsFourLinesInFourOpenings) {
  const TSerialResponse r = port.SetupPrologix();
  EXPECT_TRUE(r.Ok());
  ASSERT_EQ(line.Sessions().size(), 4);
  const QList<QByteArray> expected{"++eoi 1\r", "++eot_enable 0\r", "++auto 0\r", "++read_tmo_ms 2000\r"};
  // The order of the lines is checked as well, one write to a session.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Session(i).Writes, QList<QByteArray>{expected[i]});
  EXPECT_EQ(Session(0).Looks, 0);

  // When the port cannot be opened, the status of the failed send comes back instead of a success.
  line.Faults.Open = true;
  EXPECT_EQ(port.SetupPrologix().Status, kStatusPortInUse);
}

// The Debug trace, line by line.
class SerialPortTrace : public SerialPortLogic {
 protected:
  // Runs after the base constructor has attached the port, so tracing is on for all exchanges of
  // these tests.
  SerialPortTrace() { port.SetDebug(true); }
  const QString stars = QString(44, '*');
};

TEST_F(SerialPortTrace, TextExchangeLines) {
  line.AnswerEveryWrite("SIM\r\n", 1);
  port.Send2(QByteArray("*IDN?\r"), true);
  // The count of 6 includes the carriage return, which also stays in the traced string. A text
  // answer that arrives adds no line of its own.
  EXPECT_EQ(trace, QStringList({stars, "PortName                 : COM7", "Bytes written            : 6",
                                "As string                : *IDN?\r"}));
  trace.clear();
  port.Send2(QByteArray("*RST\r"), false);
  EXPECT_EQ(trace.last(), "Exit read/write without waiting for reply");
}

TEST_F(SerialPortTrace, TimeoutLineUsesTheLocaleSeparator) {
  port.SetReadoutTimeoutMS(1500);
  for (const QChar separator : {QChar('.'), QChar(',')}) {
    // Made anew in each pass and undone at its end, so the separator does not leak into the checks
    // after the loop.
    TScopedFormatSettings settings(separator);
    trace.clear();
    port.Send2(QByteArray("Q\r"), true);
    EXPECT_EQ(trace.last(), QString("Message                  : Timeout 1") + separator + "5s ");
  }
  // Whole seconds are written without decimals: 1500 ms gives 1.5 or 1,5, but 2000 ms gives 2.
  port.SetReadoutTimeoutMS(2000);
  port.Send2(QByteArray("Q\r"), true);
  EXPECT_EQ(trace.last(), "Message                  : Timeout 2s ");
}

TEST_F(SerialPortTrace, FrameExchangeLines) {
  line.AnswerEveryWrite(QByteArray("\x01\x03\x02\x00\x0a", 5), 1);
  const char frame[] = {1, 3};
  port.SendData(frame, 2, true);
  // Unlike the text exchange, the frame exchange traces the answer twice, as characters and as
  // decimal numbers with a blank after each, and then the status, which is empty on success.
  EXPECT_EQ(trace, QStringList({stars, "PortName                 : COM7", "Bytes written            : 2",
                                QString("Response Str             : ") + QString::fromLatin1("\x01\x03\x02\x00\x0a", 5),
                                "Response Int             : 1 3 2 0 10 ", "Response Status          : "}));
  trace.clear();
  port.SendData(frame, 2, false);
  EXPECT_EQ(trace, QStringList({stars, "PortName                 : COM7", "Bytes written            : 2",
                                "Exit read/write without waiting for reply"}));
  trace.clear();
  // With no responder the wait runs out, and the time-out message is the last line.
  line.SetResponder({});
  port.SendData(frame, 2, true);
  EXPECT_EQ(trace.last(), "Message                  : Timeout 1s ");
}

TEST_F(SerialPortTrace, NothingIsTracedWithDebugOffOrBeforeThePortIsSetUp) {
  line.Faults.Open = true;
  port.Send2(QByteArray("Q\r"), true);
  // No trace: only the device's reason for the failed open, which is logged whatever Debug says.
  ASSERT_EQ(trace.size(), 1);
  // Just the beginning is compared, because the reason after the colon comes from the device.
  EXPECT_TRUE(trace[0].startsWith("Cannot open " + port.Port() + ": ")) << trace[0].toStdString();
  trace.clear();
  // The second half needs a working port: the send gets through, and with Debug off it leaves no
  // line.
  line.Faults.Open = false;
  port.SetDebug(false);
  port.Send2(QByteArray("Q\r"), false);
  EXPECT_TRUE(trace.isEmpty());
}

TEST(SerialResponse, LogReceivedBytesDescribesTheFrame) {
  TSerialResponse r;
  r.Response = "\x01\x03";
  // Deliberately different from the two bytes in Response: the text shows the stored count and
  // word and does not work them out from the bytes.
  r.ResponseLength = 7;
  r.ValueOfFirstWord = 10;
  EXPECT_EQ(LogReceivedBytes(r), QString("Received  \r\n"
                                         "                       ASCII : \x01\x03\r\n"
                                         "              Bytes received : 7\r\n"
                                         " Decimal value of first word : 10\r\n"));
}

}  // namespace
}  // namespace tyrne::test
