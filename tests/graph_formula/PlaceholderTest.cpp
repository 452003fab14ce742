/*
 * Checks how captions with embedded formulas between "<%" and "%>" turn into shown text.
 * ParseCaptionPlaceholders replaces each formula by its value, optionally formatted by a pattern
 * after a semicolon, and puts "#ERROR" where one fails. Formulas can name variables from the
 * global registries, and a text variable may itself contain placeholders.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/FormatSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvPlaceholders.h"
#include "graph/foundations/KvVariableRegistry.h"

namespace tyrne {
namespace {

class Placeholders : public ::testing::Test {
 protected:
  // The registries are global, so an entry left here would be found by the next test.
  void TearDown() override {
    GlobalStringVariables().clear();
    GlobalDoubleVariables().clear();
  }
};

// A doubled mark stands for the mark itself: "<%<%" shows "<%". Inside an open placeholder the
// first "%>" closes it, so "<%1%>%>" shows 1 and then a plain "%>". Two neighbours simply join: 6
// and 0.25 give "60.25". After an error the text goes on, but a placeholder that is never closed
// takes the rest of the caption with it.
TEST_F(Placeholders, EscapesValuesAndFormats) {
  TScopedFormatSettings fs(QChar('.'));
  RegisterDoubleVariable("T", "", nullptr, [] { return 1.23456; });
  const struct {
    const char* caption;
    const char* shown;
  } cases[] = {
      {"plain", "plain"},
      {"<%1+1%>", "2"},
      {"T = <%T;0.00%> K", "T = 1.23 K"},
      {"<%t;0.0E+00%>", "1.2E+00"},
      {"<%<%not evaluated%>%>", "<%not evaluated%>"},
      {"a <%<% b", "a <% b"},
      {"a %>%> b", "a %> b"},
      {"<%1%>%>", "1%>"},
      {"<%2*3%><%1/4%>", "60.25"},
      {"100% <%5%>", "100% 5"},
      {"<%1+%> rest", "#ERROR rest"},
      {"<%%>", "#ERROR"},
      {"x <%1+1", "x #ERROR"},
      {"<%1/0%>", "#ERROR"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCaptionPlaceholders(c.caption, nullptr), QString::fromUtf8(c.shown)) << c.caption;
}

// The separator counts for reading and for writing: 1,5*3 is shown as 4,50.
TEST_F(Placeholders, LocaleDecimalSeparator) {
  TScopedFormatSettings fs(QChar(','));
  EXPECT_EQ(ParseCaptionPlaceholders("<%1,5*3;0.00%>|<%1/8%>", nullptr), "4,50|0,125");
}

// At this level errors are raised to the caller rather than turned into "#ERROR".
TEST_F(Placeholders, EvaluatePlaceholderRaisesParserErrors) {
  EXPECT_THROW(EvaluatePlaceholder("", nullptr), EExternal);
  EXPECT_THROW(EvaluatePlaceholder("1+", nullptr), EMathError);
  EXPECT_EQ(EvaluatePlaceholder("2^10", nullptr), "1024");
}

TEST_F(Placeholders, TextVariablesExpandTheirOwnPlaceholders) {
  RegisterStringVariable("Caption", "", nullptr, [] { return QStringLiteral("R = <%2*2%> \\bOhm"); });
  EXPECT_EQ(ParseCaptionPlaceholders("<%caption%>!", nullptr), "R = 4 \\bOhm!");
}

// A and B name each other, so the text grows as "abab" until the nesting limit puts the error text
// in place of the next level.
TEST_F(Placeholders, SelfReferenceStopsWithErrorText) {
  RegisterStringVariable("A", "", nullptr, [] { return QStringLiteral("a<%B%>"); });
  RegisterStringVariable("B", "", nullptr, [] { return QStringLiteral("b<%A%>"); });
  RegisterStringVariable("C", "", nullptr, [] { return QStringLiteral("<%C%>"); });
  const QString shown = ParseCaptionPlaceholders("<%A%>", nullptr);
  EXPECT_TRUE(shown.startsWith("abab")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("#ERROR")) << shown.toStdString();
  EXPECT_EQ(ParseCaptionPlaceholders("x<%C%>y", nullptr), "x#ERRORy");
  // A value that names itself three times would triple the text at each of the levels.
  RegisterStringVariable("D", "", nullptr, [] { return QStringLiteral("<%D%> <%D%> <%D%>"); });
  const QString many = ParseCaptionPlaceholders("<%D%>", nullptr);
  EXPECT_LT(many.size(), 1000000);
  // Nothing but error texts and blanks may remain, since D has no text of its own.
  EXPECT_TRUE(QString(many).remove(QStringLiteral("#ERROR")).remove(' ').isEmpty()) << many.left(80).toStdString();
}

}  // namespace
}  // namespace tyrne
