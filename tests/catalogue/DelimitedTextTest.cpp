/*
 * Runs tables of input text and expected word list through SplitDelimitedText, which cuts at
 * blanks and control characters, and SplitCommaText, which also cuts at commas and keeps empty
 * fields.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "base/DelimitedText.h"

namespace tyrne {
namespace {

struct SplitCase {
  QString text;
  QStringList words;
};

// A quote opens a quoted word only at the start of a word: "ab"cd gives ab and cd, while ab"cd"
// stays whole with its quotes. A NUL separates words outside quotes and is kept inside them.
TEST(SplitDelimitedText, BlanksControlCharactersAndQuotes) {
  const SplitCase cases[] = {
      {"", {}},
      {"   ", {}},
      {"  a  b ", {"a", "b"}},
      {"a\tb\r\nc", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"\"", {""}},
      {"x \"\" y", {"x", "", "y"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"ab\"cd\"", {"ab\"cd\""}},
      {"\"unterminated word", {"unterminated word"}},
      {"\"", {""}},
      {QString::fromUtf8("a\0b", 3), {"a", "b"}},
      {QString::fromUtf8("\"a\0b\"", 5), {QString::fromUtf8("a\0b", 3)}},
      {QString::fromUtf8("K\u00f6ln \u00b5A"), {QString::fromUtf8("K\u00f6ln"), QString::fromUtf8("\u00b5A")}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitDelimitedText(c.text), c.words) << c.text.toStdString();
}

// A trailing comma alone adds an empty field, but a comma followed by a blank at the end does not.
TEST(SplitCommaText, CommasBlanksAndEmptyFields) {
  const SplitCase cases[] = {
      {"+1.234E+00,+5.6E-03", {"+1.234E+00", "+5.6E-03"}},
      {"12 34", {"12", "34"}},
      {"a , b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a, ,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a", ""}},
      {"a, ", {"a"}},
      {"\"x,y\",z", {"x,y", "z"}},
      {"\"x y\" z", {"x y", "z"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommaText(c.text), c.words) << c.text.toStdString();
}

}  // namespace
}  // namespace tyrne
