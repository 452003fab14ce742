/*
 * Range checks on bus addresses: each function takes a number and answers with an empty text when
 * it is in range, or with the message that names the limits.
 */
#include "instruments/catalogue/BusAddress.h"

#include <gtest/gtest.h>

namespace tyrne {
namespace {

TEST(BusAddress, RangesOfModbusAndGpib) {
  // Here -1 means that no address was found, so it gets its own message, while -7 counts as out of
  // range.
  const struct {
    int address;
    const char* modbus;
    const char* gpib;
  } cases[] = {
      {-1, "the device text has no Modbus address (1..247)", "the device text has no GPIB address (0..30)"},
      {-7, "Modbus address -7 is outside 1..247", "GPIB address -7 is outside 0..30"},
      {0, "Modbus address 0 is outside 1..247", ""},
      {1, "", ""},
      {30, "", ""},
      {31, "", "GPIB address 31 is outside 0..30"},
      {247, "", "GPIB address 247 is outside 0..30"},
      {248, "Modbus address 248 is outside 1..247", "GPIB address 248 is outside 0..30"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ModbusAddressProblem(c.address), c.modbus) << c.address;
    EXPECT_EQ(GpibAddressProblem(c.address), c.gpib) << c.address;
  }
}

}  // namespace
}  // namespace tyrne
