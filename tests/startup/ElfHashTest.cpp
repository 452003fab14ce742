// The ELF hash over UTF-16 code units and the device set-up identifier built on it.
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "core/startup/DeviceSetupID.h"

namespace tyrne {
namespace {

// An independent reference: 64-bit arithmetic, folding the bits above bit 27 after each step.
std::uint32_t ReferenceElf(const QString& text) {
  std::uint64_t h = 0;
  for (int i = 0; i < text.size(); ++i) {
    h = ((h << 4) + text.at(i).unicode()) & 0xFFFFFFFFull;
    const std::uint64_t top = h >> 28;  // the four high bits
    h = (h ^ (top << 4)) & 0x0FFFFFFFull;
  }
  return std::uint32_t(h);
}

struct TElfCase {
  const char16_t* text;
  std::uint32_t hash;
  const char* why;
};

// Worked by hand (hex): "AB": 0x41 << 4 = 0x410, + 0x42 = 0x452 = 1106.
// "ABCDEFGH": after "ABCDEF" 0x4567896; "G": 0x45678960 + 0x47 = 0x456789A7, top nibble 4 set, so
// ^ 0x40 = 0x456789E7 and the top cleared: 0x056789E7; "H": 0x56789E70 + 0x48 = 0x56789EB8, ^ 0x50 and
// cleared: 0x06789EE8 = 108568296.
// "\u03A9\u00E9": 0x3A9 << 4 = 0x3A90, + 0xE9 = 0x3B79 (a byte-wise hash of the UTF-8 form would differ).
TEST(ElfHash, KnownValues) {
  const TElfCase cases[] = {
      {u"ABCDEFGH", 108568296, "the top nibble folds back twice"},
      {u"", 0, "empty text"},
      {u"A", 65, "one unit"},
      {u"AB", 65 * 16 + 66, "shift by four, then add"},
      {u"ABC", (65 * 16 + 66) * 16 + 67, "no high bits yet"},
      {u"printf", 0x077905A6, "the value every ELF symbol table reader agrees on"},
      {u"exit", 0x0006CF04, "another published symbol hash"},
      {u"\u03A9\u00E9", 0x3A9 * 16 + 0xE9, "non-ASCII units are their UTF-16 values"},
      {u"\U0001F600", 0xD83D * 16 + 0xDE00, "a surrogate pair counts as two units, not one code point"},
      {u"\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF", 1114095, "high bits fold back on every step"},
  };
  for (const TElfCase& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(ElfHash(text), c.hash) << c.why;
    EXPECT_EQ(ReferenceElf(text), c.hash) << "reference: " << c.why;
  }
}

TEST(ElfHash, LongTextsMatchReferenceAndStayBelow2Pow28) {
  QRandomGenerator random(12345);
  for (int round = 0; round < 200; ++round) {
    QString text;
    const int length = int(random.bounded(1, 400));
    for (int i = 0; i < length; ++i) text.append(QChar(char16_t(random.bounded(1, 0x10000))));
    const std::uint32_t hash = ElfHash(text);
    EXPECT_EQ(hash, ReferenceElf(text));
    EXPECT_LT(hash, 1u << 28);
  }
}

TEST(DeviceSetupID, DecimalTextOfTheHash) {
  EXPECT_EQ(DeviceSetupIDText(""), "0") << "an empty device tree";
  EXPECT_EQ(DeviceSetupIDText("printf"), "125371814");
  EXPECT_EQ(DeviceSetupIDText("COM3 Prologix GPIB 1Keithley 2000 GPIB 16"), "197726902");
}

}  // namespace
}  // namespace tyrne
