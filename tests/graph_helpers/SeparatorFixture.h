#pragma once
// Runs a test under "." and "," as the decimal separator.
#include <gtest/gtest.h>

#include "base/FormatSettings.h"

namespace tyrne::test {

class UnderBothSeparators : public ::testing::TestWithParam<char> {
 protected:
  // The text with every "." replaced by the separator under test.
  QString Sep(const char* text) const { return QString::fromLatin1(text).replace('.', QChar(GetParam())); }
  TScopedFormatSettings settings_{QChar(GetParam())};
};

}  // namespace tyrne::test
