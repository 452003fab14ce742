// The set-up and the check of LAN instruments against the simulated SCPI instrument on 127.0.0.1.
#include <gtest/gtest.h>

#include "instruments/catalogue/Device.h"
#include "instruments/setup/InstrumentSetup.h"
#include "tests/common/RecordingHost.h"
#include "tests/setup/SetupLines.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimScpiServer.h"

namespace tyrne::test {
namespace {

// The server is given a pointer to the instrument, so the instrument is declared first and
// outlives it. SetUp starts the server before Device() or Target() ask it for its port.
class LanSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    env.LogSink = [this](const QString& line) { log << line; };
  }
  TDevice Device(const QString& id, const QString& port = QString()) const {
    TDevice d;
    d.InterfaceType = TDeviceInterfaceType::ditLAN;
    d.IDString = id;
    d.IPAddress = "127.0.0.1";
    // A null port means the server's own; a given string is used as it stands, so a test can pass
    // one that is not a number.
    d.Port = port.isNull() ? QString::number(server.Port()) : port;
    return d;
  }
  QString Target() const { return "127.0.0.1:" + QString::number(server.Port()); }

  sim::TSimInstrument instrument{"KEITHLEY INSTRUMENTS,MODEL DMM6500,04,1.7"};
  sim::TSimScpiServer server{&instrument};
  TLanEnvironment env;
  QStringList log;
  TRecordingHost host;
};

TEST_F(LanSetup, EachIdentifierSendsItsLines) {
  const Lines beeps = {":SYSTem:BEEPer 500, 0.1", ":SYSTem:BEEPer 600, 0.1", ":SYSTem:BEEPer 800, 0.1"};
  struct {
    const char* Id;
    Lines Expected;
  } cases[] = {{"DMM6500", beeps},
               {"2260B", beeps + Lines({":SYSTem:COFigure:BEEPer OFF", "SYSTem:KLOCk OFF"})},
               {"dmm6500", {}},
               {"K2000", {}}};
  int connections = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    server.ClearLines();
    InitializeLANInstrument(Device(c.Id), env);
    // The count runs on over the cases, as the server is not restarted. Identifiers without lines
    // must connect too: "dmm6500" is the third connection and sends nothing.
    EXPECT_TRUE(server.WaitForConnections(++connections, 5000));
    server.WaitForLines(int(c.Expected.size()), 5000);
    EXPECT_EQ(server.Lines(), c.Expected);
  }
}

TEST_F(LanSetup, AFaultyPortOrAnUnreachableHostSendsNothing) {
  InitializeLANInstrument(Device("DMM6500", "50x5"), env);
  EXPECT_TRUE(log.join('\n').contains("Faulty LAN port '50x5' of DMM6500 @ 127.0.0.1: not a port number, nothing sent"));
  const TDevice gone = Device("DMM6500");
  server.Stop();
  InitializeLANInstrument(gone, env);
  EXPECT_TRUE(log.join('\n').contains("LAN set-up of DMM6500: failed to connect to " + Target()));
  // Covers both attempts: neither the faulty port nor the stopped server led to a connection.
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(LanSetup, ValidationAsksKnownInstrumentsForTheirIdentity) {
  // The text starts with a heading to show that a successful validation appends to it.
  QString text = "Devices:\r\n";
  EXPECT_TRUE(ValidateLANDevice(Device("DMM6500"), text, env, &host));
  EXPECT_EQ(text, "Devices:\r\n    Connected to DMM6500 @ " + Target() +
                      "\r\n    IDN?: KEITHLEY INSTRUMENTS,MODEL DMM6500,04,1.7");
  EXPECT_EQ(server.Lines(), Lines({"*IDN?"}));
  EXPECT_TRUE(host.Messages.isEmpty());
}

TEST_F(LanSetup, ValidationOfOtherInstruments) {
  QString text;
  EXPECT_TRUE(ValidateLANDevice(Device("mf-dev1234"), text, env, &host));
  EXPECT_EQ(text, "    Connected to mf-dev1234 @ " + Target() + "\r\n");
  // Validation reports no answer to this line, so the test waits for the server to have recorded
  // it.
  server.WaitForLines(1, 5000);
  EXPECT_EQ(server.Lines(), Lines({""}));  // one empty line wakes the analyser's server
  server.ClearLines();
  // For K2000 the connection alone makes the result true; no line is sent.
  EXPECT_TRUE(ValidateLANDevice(Device("K2000"), text, env, &host));
  EXPECT_TRUE(server.Lines().isEmpty());
}

TEST_F(LanSetup, ValidationWithoutAConnectionIsFalse) {
  const TDevice gone = Device("DMM6500");
  server.Stop();
  // The old text must be gone afterwards: a failure replaces it, where a success appends.
  QString text = "kept?";
  EXPECT_FALSE(ValidateLANDevice(gone, text, env, &host));
  EXPECT_EQ(text, "Exception\r\n    Could not connect to DMM6500 @ " + gone.IPAddress + ":" + gone.Port + "\r\n");
  EXPECT_EQ(host.Messages, QStringList({"Cannot connect. Bad IP or port?"}));

  text.clear();
  EXPECT_FALSE(ValidateLANDevice(Device("2260B", "port"), text, env, &host));
  EXPECT_EQ(text, "Exception\r\n    Faulty LAN port 'port'\r\n    Could not connect to 2260B @ 127.0.0.1:port\r\n");
}

// The exact bytes on the wire, connection by connection: every line ends with CR LF, nothing else is sent.
TEST_F(LanSetup, LinesEndWithCRLF) {
  InitializeLANInstrument(Device("2260B"), env);
  // Hides the fixture's log: the trace still goes there, this one takes the validation text.
  QString log;
  EXPECT_TRUE(ValidateLANDevice(Device("DMM6500"), log, env));
  EXPECT_TRUE(log.endsWith("\r\n    IDN?: KEITHLEY INSTRUMENTS,MODEL DMM6500,04,1.7")) << log.toStdString();
  EXPECT_TRUE(ValidateLANDevice(Device("mf-dev1234"), log, env));
  // The bytes are compared only once all three connections are closed, so that none is still on
  // its way.
  ASSERT_TRUE(server.WaitForClosed(3, 5000));
  // Three entries, one for each connection: the adjacent literals of the first join into a single
  // one.
  EXPECT_EQ(server.Received(), Lines({":SYSTem:BEEPer 500, 0.1\r\n:SYSTem:BEEPer 600, 0.1\r\n:SYSTem:BEEPer 800, 0.1\r\n"
                                      ":SYSTem:COFigure:BEEPer OFF\r\nSYSTem:KLOCk OFF\r\n",
                                      "*IDN?\r\n", "\r\n"}));
}

}  // namespace
}  // namespace tyrne::test
