// "OX" nodes against a simulated oxygen analyser and "AU" "COM" broadcasts, on the in-memory line.
#include <gtest/gtest.h>

#include <cmath>

#include "base/FormatSettings.h"
#include "core/engine/SerialActionRoutines.h"
#include "tests/process/ProcessFixture.h"
#include "tests/sim/SimOxygenAnalyser.h"

namespace tyrne::test {
namespace {

// The port COM6 and the address in this text are used by both oxygen tests; the responder answers
// whatever port is opened.
constexpr char kOxygen[] = "OXIVAN OX COM6 ADDR:1 EOS:0 GPIB";

class OxygenTest : public ProcessTest {
 protected:
  OxygenTest() {
    line.Cts = true;  // the analyser is ready
    line.SetResponder([this](const QByteArray& written) {
      sim::TSimReplies replies;
      // The query " OXY\r" splits into " OXY" and an empty part, and both go to the analyser; two
      // queries in one write would each get their own answer.
      for (const QByteArray& part : written.split('\r'))
        for (sim::TSimReply& r : analyser.Answer(part)) replies.push_back(r);
      return replies;
    });
  }
  sim::TSimOxygenAnalyser analyser;
};

// Runs four passes, both spellings of the number under both separators, and wants 20.95 each time:
// the result must not depend on the decimal separator in force.
TEST_F(OxygenTest, ReadingUnderEitherSeparator) {
  TMeasurementNode* node = Node("OX", kOxygen);
  for (const QChar separator : {QChar('.'), QChar(',')}) {
    TFormatSettings fs = TFormatSettings::Invariant();
    fs.DecimalSeparator = separator;
    // Lives to the end of the outer turn, so both readings are taken under the same separator.
    TScopedFormatSettings scoped(fs);
    for (const char* reading : {"20.95", "20,95"}) {
      analyser.SetReading(reading);
      Run({node});
      EXPECT_EQ(20.95, node->Data().back().Value1) << reading << " " << separator.toLatin1();
      EXPECT_EQ(0, node->Data().back().Value2);
    }
  }
  EXPECT_EQ(QByteArray(" OXY\r"), line.Sessions()[0].Writes.value(0));
  const TSerialConfig config = line.Sessions()[0].Config;
  EXPECT_EQ(9600, config.BaudRate);
  EXPECT_TRUE(config.CtsFlowControl);
  // The last pass has the comma as separator and "20,95" as reading, which is why the comma form
  // is looked for here.
  EXPECT_TRUE(Feedback().contains("Oxivan Original : 20,95"));
  EXPECT_TRUE(Feedback().contains("Oxivan Changed  : 20,95"));
  EXPECT_TRUE(Feedback().contains("Oxivan conversion OK"));
}

// Four passes on one node, each with one condition changed: ready, CTS low, an unreadable text, a
// port that does not open. Each pass must add a point, so a failure shows up as NaN and not as a
// gap.
TEST_F(OxygenTest, CtsLineAndFailures) {
  TMeasurementNode* node = Node("OX", kOxygen);
  line.Cts = true;
  Run({node});
  EXPECT_TRUE(Feedback().contains("CTS ON"));
  EXPECT_EQ(20.95, node->Data().back().Value1);

  // CTS low holds the query back: nothing comes, the value is missing.
  line.Cts = false;
  Run({node});
  EXPECT_TRUE(Feedback().contains("CTS OFF"));
  EXPECT_TRUE(std::isnan(node->Data().back().Value1));
  // Raised again so that the next pass fails because of the text alone and not because the query
  // was held back.
  line.Cts = true;

  analyser.SetReading("E-03 overrange");
  Run({node});
  EXPECT_TRUE(std::isnan(node->Data().back().Value1));
  EXPECT_TRUE(Feedback().contains("Oxivan conversion failed"));
  EXPECT_TRUE(Feedback().contains("Oxivan Number   : NAN"));

  line.Faults.Open = true;
  Run({node});
  // One point for each of the four passes, the one without an open port included.
  ASSERT_EQ(4, node->DataCount());
  EXPECT_TRUE(std::isnan(node->Data().back().Value1));
  EXPECT_EQ(0, node->Data().back().Value3);
  EXPECT_FALSE(line.IsOpen());
}

// Reading stops at the first word that is no plain byte number and keeps what came before: "7 x 9"
// gives 07, "5 -1 6" gives 05. A number above 255 is different, as it refuses the whole line: "1
// 256 3" gives no bytes at all, not even the 1.
TEST(BroadcastLines, Parsing) {
  struct TCase {
    QString line;
    QByteArray bytes;
    bool refused;
  };
  const TCase cases[] = {
      {"1 2 255", QByteArray::fromHex("0102ff"), false},
      {"  16\t32   48 ", QByteArray::fromHex("102030"), false},
      {"7 x 9", QByteArray::fromHex("07"), false},
      {"x 1 2", QByteArray(), false},
      {"5 -1 6", QByteArray::fromHex("05"), false},
      {"", QByteArray(), false},
      {"1 256 3", QByteArray(), true},
      {"300", QByteArray(), true},
      {"0x10 1", QByteArray(), false},
  };
  for (const TCase& c : cases) {
    const TBroadcastLine r = ParseBroadcastLine(c.line);
    // Compared as hex so that a mismatch prints readable digits.
    EXPECT_EQ(c.bytes.toHex(), r.Bytes.toHex()) << c.line.toStdString();
    EXPECT_EQ(c.refused, !r.Refused.isEmpty()) << c.line.toStdString();
  }
}

class BroadcastTest : public ProcessTest {
 protected:
  // Sets both byte lines and a value, so a test can see which of the two was sent. The value 1.5
  // in the format "0,000" reads "1,500".
  TMeasurementNode* Broadcast(const QString& binary) {
    TMeasurementNode* node = Node("AU", "", "COM");
    node->AUCOM = "COM8";
    node->AUCOMBinary = binary;
    node->AUCOMValue = 1.5;
    node->AUCOMNumberFormat = "0,000";
    return node;
  }
};

// The middle line holds no bytes and is passed over, so three lines give two writes, one for each
// line with bytes. Such a broadcast leaves no point, and it opens the port at 115200 baud with 2
// stop bits, where the value text goes at 9600.
TEST_F(BroadcastTest, BytesLinesAreSentAndStoreNoPoint) {
  TMeasurementNode* node = Broadcast("1 2 3\r\nnot bytes\r\n250  251");
  Run({node});
  EXPECT_EQ(0, node->DataCount());
  const QList<QByteArray> writes = WritesTo("COM8");
  ASSERT_EQ(2, writes.size());
  EXPECT_EQ(QByteArray::fromHex("010203"), writes[0]);
  EXPECT_EQ(QByteArray::fromHex("fafb"), writes[1]);
  const TSerialConfig config = line.Sessions()[0].Config;
  EXPECT_EQ(115200, config.BaudRate);
  EXPECT_EQ(2, config.StopBits);
}

// "x 1 2" stops at its first word and yields no bytes, so the value is sent in its place, ended by
// a carriage return, and stored as a point.
TEST_F(BroadcastTest, WithoutByteLinesTheValueGoesAsText) {
  TMeasurementNode* node = Broadcast("x 1 2");
  Run({node});
  ASSERT_EQ(1, node->DataCount());
  EXPECT_EQ(1.5, node->Data()[0].Value1);
  EXPECT_EQ(QList<QByteArray>({"1,500\r"}), WritesTo("COM8"));
  EXPECT_EQ(9600, line.Sessions()[0].Config.BaudRate);
  EXPECT_TRUE(Feedback().contains("AUCOM broadcast: 1,500"));

  line.Faults.Open = true;
  Run({node});
  // The second pass still stores a point, at index 1, with NaN for the value that was not sent.
  EXPECT_TRUE(std::isnan(node->Data()[1].Value1));
  EXPECT_TRUE(Feedback().contains("AUCOM broadcast not performed, port could not be opened"));
}

TEST_F(BroadcastTest, RefusedAndMissing) {
  // A byte value above 255 refuses its line: nothing is wrapped, nothing else goes in its place.
  TMeasurementNode* refused = Broadcast("1 256 3");
  Run({refused});
  // No session means that the port was not even opened; the value 1.5 must not be sent as a
  // substitute for the refused line.
  EXPECT_TRUE(line.Sessions().isEmpty());
  EXPECT_EQ(0, refused->DataCount());
  EXPECT_TRUE(Feedback().contains("AUCOM line not sent, byte value 256 is above 255: 1 256 3"));
  EXPECT_TRUE(EngineLog().contains("byte value 256 is above 255"));

  // A missing or infinite value is not broadcast ("INF" is no value for a device).
  for (const double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    TMeasurementNode* missing = Broadcast("");
    missing->AUCOMValue = v;
    Run({missing});
    EXPECT_TRUE(line.Sessions().isEmpty()) << v;
    ASSERT_EQ(1, missing->DataCount()) << v;
    // Infinite values are stored as NaN too, so the point shows that nothing was broadcast.
    EXPECT_TRUE(std::isnan(missing->Data()[0].Value1)) << v;
  }

  // The byte line is a good one, so the empty port name is the one thing that stops this
  // broadcast.
  TMeasurementNode* noPort = Broadcast("1");
  noPort->AUCOM.clear();
  Run({noPort});
  EXPECT_EQ(0, noPort->DataCount());
  EXPECT_TRUE(Feedback().contains("AUCOM broadcast not performed, port not defined"));
}

}  // namespace
}  // namespace tyrne::test
