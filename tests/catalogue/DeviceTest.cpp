/*
 * Checks how one line of device text becomes a TDevice record, and how that record is written out
 * again. TDevice::Create splits the text into words, picks the interface from them and fills the
 * fields in the way that interface needs. Malformed input ends in one of three ways, each with its
 * own test rows: a record with empty texts and -1 numbers, the default record with zeros, or an
 * EDeviceTextError. GetInstrumentData2 is held to the same results, and DeviceInfoText and
 * DeviceInterfaceTypeName cover the way back to text.
 */
#include <gtest/gtest.h>

#include "instruments/catalogue/Device.h"

namespace tyrne {
namespace {

using IT = TDeviceInterfaceType;

// One text and each field expected from it. Rows that leave out ip and nodePath still assert
// something: their defaults demand that both fields stay empty.
struct ParseCase {
  const char* text;
  IT type;
  const char* role;
  const char* id;
  const char* port;
  int address;
  int eos;
  const char* ip = "";
  const char* nodePath = "";
};

// Compares the whole record, including Extra and IDN, which Create must leave empty even when the
// text ends in an IDN?: word.
void ExpectDevice(const TDevice& d, const ParseCase& c) {
  // Failures below are reported at lines of this helper, so the trace is what tells which row
  // failed.
  SCOPED_TRACE(c.text);
  EXPECT_EQ(d.InterfaceType, c.type);
  EXPECT_EQ(d.Role, c.role);
  EXPECT_EQ(d.IDString, c.id);
  EXPECT_EQ(d.Port, c.port);
  EXPECT_EQ(d.Address, c.address);
  EXPECT_EQ(d.EOS, c.eos);
  EXPECT_EQ(d.IPAddress, c.ip);
  EXPECT_EQ(d.ZNodePath, c.nodePath);
  EXPECT_TRUE(d.Extra.isEmpty());
  EXPECT_TRUE(d.IDN.isEmpty());
}

// A text led by one of these controller names may have fewer than five words without raising an
// error. At most three characters after ADDR: are read, so ADDR:1234 gives 123.
TEST(DeviceText, ControllerTexts) {
  const ParseCase cases[] = {
      {"Eurotherm E1 COM5 ADDR:1", IT::ditUndefined, "Eurotherm", "E1", "COM5", 1, 0},
      {"MassFlowController GSC COM4 ADDR:12 extra words", IT::ditUndefined, "MassFlowController", "GSC", "COM4", 12, 0},
      {"Eurotherm E1 COM5 ADDR:1234", IT::ditUndefined, "Eurotherm", "E1", "COM5", 123, 0},
      // A missing word or a bad address empties the texts and sets both numbers to -1.
      {"Eurotherm E1 COM5", IT::ditUndefined, "", "", "", -1, -1},
      {"Eurotherm", IT::ditUndefined, "", "", "", -1, -1},
      {"Eurotherm E1 COM5 ADDR:", IT::ditUndefined, "", "", "", -1, -1},
      {"Eurotherm E1 COM5 ADDR:x1", IT::ditUndefined, "", "", "", -1, -1},
      {"Eurotherm E1 COM5 ADD", IT::ditUndefined, "", "", "", -1, -1},
  };
  for (const auto& c : cases) ExpectDevice(TDevice::Create(c.text), c);
}

// A missing EOS word and a bad one differ: without it only EOS becomes -1 and address 16 is kept,
// while EOS:x also clears the texts and the address. Quotes let an ID hold a blank, as in K 2000.
TEST(DeviceText, GPIBTexts) {
  const ParseCase cases[] = {
      {"Multimeter K2000 COM3 ADDR:16 EOS:1 GPIB IDN?:KEITHLEY", IT::ditGPIB, "Multimeter", "K2000", "COM3", 16, 1},
      {"No-response Device COM3 ADDR:4 EOS:3 GPIB", IT::ditGPIB, "No-response", "Device", "COM3", 4, 3},
      {"Multimeter K2000 COM3 ADDR:16 GPIB", IT::ditGPIB, "Multimeter", "K2000", "COM3", 16, -1},
      {"Multimeter K2000 COM3 ADDR:254 EOS:0 GPIB", IT::ditGPIB, "Multimeter", "K2000", "COM3", 254, 0},
      {"Multimeter K2000 COM3 ADDR:1234 EOS:2 GPIB", IT::ditGPIB, "Multimeter", "K2000", "COM3", 123, 2},
      {"Multimeter K2000\tCOM3\r\nADDR:7  EOS:0 GPIB", IT::ditGPIB, "Multimeter", "K2000", "COM3", 7, 0},
      {"Multimeter \"K 2000\" COM3 ADDR:16 EOS:1 GPIB", IT::ditGPIB, "Multimeter", "K 2000", "COM3", 16, 1},
      // The other ways to be a GPIB text: "***" in word 4, "GPIB" in word 5, "Unidentified " in word 0.
      {"Multimeter K2000 COM3 ADDR:5 ***", IT::ditGPIB, "Multimeter", "K2000", "COM3", 5, -1},
      {"Multimeter K2000 COM3 ADDR:5 EOS:2 GPIB0", IT::ditGPIB, "Multimeter", "K2000", "COM3", 5, 2},
      {"Multimeter K2000 COM3 ADDR:5 EOS:2 xGPIBx", IT::ditGPIB, "Multimeter", "K2000", "COM3", 5, 2},
      {"\"Unidentified Device\" X COM3 ADDR:5 EOS:2", IT::ditGPIB, "Unidentified Device", "X", "COM3", 5, 2},
      // A bad number keeps the interface and empties the rest.
      {"Multimeter K2000 COM3 ADDR:16 EOS:x GPIB", IT::ditGPIB, "", "", "", -1, -1},
      {"Multimeter K2000 COM3 ADDR:ab EOS:1 GPIB", IT::ditGPIB, "", "", "", -1, -1},
      {"Multimeter K2000 COM3 ADDR: EOS:1 GPIB", IT::ditGPIB, "", "", "", -1, -1},
      {"Multimeter K2000 COM3 ADDR:16 EOS GPIB", IT::ditGPIB, "", "", "", -1, -1},
      {"Multimeter K2000 COM3 A EOS:1 GPIB", IT::ditGPIB, "", "", "", -1, -1},
  };
  for (const auto& c : cases) ExpectDevice(TDevice::Create(c.text), c);
}

// The node path is a slash and up to ten characters of the second word, from its fourth on, in
// upper case: DMM6500 gives /6500, and mf-dev12345678901 gives /DEV1234567. LAN rows trim the
// words, fill IPAddress and leave Address at 0. API rows shorten the ID to mf-dev, leave IPAddress
// empty and store the port twice, as text in Port and as a number in Address.
TEST(DeviceText, LANAndZiAPITexts) {
  const ParseCase cases[] = {
      {"Multimeter DMM6500 192.168.0.5 5025 LAN", IT::ditLAN, "Multimeter", "DMM6500", "5025", 0, 0, "192.168.0.5", "/6500"},
      {"\" Supply \" 2260B \" 10.0.0.1\" \"2268 \" viaLAN", IT::ditLAN, "Supply", "2260B", "2268", 0, 0, "10.0.0.1", "/0B"},
      // LAN is tested before mf-dev.
      {"Imp.Spectrometer mf-dev1234 host 8004 LAN", IT::ditLAN, "Imp.Spectrometer", "mf-dev1234", "8004", 0, 0, "host", "/DEV1234"},
      {"Imp.Spectrometer mf-dev1234 localhost 8004 API", IT::ditAPIZ, "Imp.Spectrometer", "mf-dev", "8004", 8004, 0, "", "/DEV1234"},
      {"Imp.Spectrometer mf-dev12345678901 x 8004 y", IT::ditAPIZ, "Imp.Spectrometer", "mf-dev", "8004", 8004, 0, "", "/DEV1234567"},
      {"Imp.Spectrometer xmf-dev x 8004 y", IT::ditAPIZ, "Imp.Spectrometer", "mf-dev", "8004", 8004, 0, "", "/-DEV"},
  };
  for (const auto& c : cases) ExpectDevice(TDevice::Create(c.text), c);
}

// These texts raise nothing. Without quotes, Unidentified and Device are two words, so the first
// lacks the blank that marks a GPIB text, and MF-DEV fails because letter case counts.
TEST(DeviceText, TextsOfNoKnownFormGiveTheEmptyRecord) {
  for (const char* text : {"", "a b c d e", "Unidentified Device COM3 ADDR:5 EOS:2", "Multimeter MF-DEV1 x 8004 y"}) {
    EXPECT_EQ(TDevice::Create(text), TDevice()) << text;
  }
  // The default record has zeros here, unlike the -1 that marks a number that could not be read.
  EXPECT_EQ(TDevice().EOS, 0);
  EXPECT_EQ(TDevice().Address, 0);
}

// A text of blanks raises an error although the empty text does not. Lower-case eurotherm is no
// controller name, so its four words are too few. The port must be a whole number that fits its
// type: 99999999999, an empty word and a trailing point are all refused.
TEST(DeviceText, ErrorsForTooFewWordsAndBadZiAPIPort) {
  using K = EDeviceTextError::TKind;
  const struct {
    QString text;
    K kind;
  } cases[] = {
      {"Multimeter K2000 COM3 ADDR:16", K::MissingWord},
      {"   ", K::MissingWord},
      {"\"\"", K::MissingWord},
      {"eurotherm E1 COM5 ADDR:1", K::MissingWord},
      {"\"Unidentified Device\" X COM3 ADDR:5", K::MissingWord},
      {"Imp.Spectrometer mf-dev1234 localhost port API", K::BadNumber},
      {"Imp.Spectrometer mf-dev1234 localhost 99999999999 API", K::BadNumber},
      {"Imp.Spectrometer mf-dev1234 localhost \"\" API", K::BadNumber},
      {"Imp.Spectrometer mf-dev1234 localhost 8004. API", K::BadNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    try {
      TDevice::Create(c.text);
      // Without this line a call that returns normally would pass the test, since the checks stand
      // only in the handler.
      ADD_FAILURE() << "no error raised";
    } catch (const EDeviceTextError& e) {
      EXPECT_EQ(e.Kind(), c.kind);
      EXPECT_FALSE(e.Message().isEmpty());
    }
  }
}

// The text holds %1 and %2 because QString::arg replaces such markers, also those brought in by an
// earlier arg call. A message built by chained calls could then show the word count inside the
// quoted text.
TEST(DeviceText, TheErrorQuotesTheTextAsWritten) {
  try {
    TDevice::Create("Multimeter %1 COM3 %2");
    ADD_FAILURE() << "no error raised";
  } catch (const EDeviceTextError& e) {
    EXPECT_EQ(e.Message().toStdString(), "The device text \"Multimeter %1 COM3 %2\" has 4 word(s); at least five are needed");
  }
}

TEST(DeviceText, GetInstrumentData2IsTheSameParser) {
  const QString text = "Multimeter K2000 COM3 ADDR:16 EOS:1 GPIB IDN?:KEITHLEY";
  EXPECT_EQ(GetInstrumentData2(text), TDevice::Create(text));
  EXPECT_THROW(GetInstrumentData2("a b"), EDeviceTextError);
}

// The text is compared whole, so label spelling, padding, line order and the final line end all
// count. Fields without a value keep their line.
TEST(DeviceInfoText, SevenLinesEndedByCRLF) {
  TDevice d = TDevice::Create("Multimeter K2000 COM3 ADDR:16 EOS:1 GPIB");
  EXPECT_EQ(DeviceInfoText(d),
            "Role      : Multimeter\r\n"
            "IDString  : K2000\r\n"
            "Address   : 16\r\n"
            "IP Adress : \r\n"
            "Port      : COM3\r\n"
            "ZNodePath : \r\n"
            "Interface : ditGPIB\r\n");
  d = TDevice::Create("Eurotherm E1 COM5");
  EXPECT_TRUE(DeviceInfoText(d).contains("Address   : -1\r\n"));
  const struct {
    IT type;
    const char* name;
  } names[] = {{IT::ditUndefined, "ditUndefined"}, {IT::ditGPIB, "ditGPIB"}, {IT::ditAPIZ, "ditAPIZ"},
               {IT::ditLAN, "ditLAN"}, {IT::ditModbus, "ditModbus"}, {IT(99), ""}};
  // The cast value 99 matches no enumerator and must give an empty name.
  for (const auto& n : names) EXPECT_EQ(DeviceInterfaceTypeName(n.type), n.name);
}

}  // namespace
}  // namespace tyrne
