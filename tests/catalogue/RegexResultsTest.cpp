/*
 * Exercises the search for values in an answer by regular expression. RegexMatches collects the
 * matching texts in order, and ParseRegexResults turns up to three matches into numbers. Both
 * return false with a message when the pattern is invalid or matching takes too much work, and
 * ParseRegexResults also does so when a match is no number.
 */
#include "instruments/catalogue/RegexResults.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tyrne {
namespace {

// Finding nothing is a success with three NaN results. A failed conversion keeps the values before
// it: 7 abc gives 7, then NaN twice, and false.
TEST(RegexResults, MatchesBecomeValues) {
  struct TCase {
    const char* text;
    const char* pattern;
    bool ok;
    double r1, r2, r3;  // NaN written as -999
  } cases[] = {
      {"V=1.5E-3 I=-2.25 R=7", "[-+]?[0-9.]+(E[-+]?[0-9]+)?", true, 1.5e-3, -2.25, 7},
      {"a 1 b 2", "[0-9]+", true, 1, 2, -999},
      {"1 2 3 4", "[0-9]", true, 1, 2, 3},
      {"x1 y2", "X[0-9]", false, -999, -999, -999},  // case ignored, but "x1" is no number
      {"7 abc", "\\S+", false, 7, -999, -999},
      {"none", "[0-9]+", true, -999, -999, -999},
  };
  for (const TCase& c : cases) {
    // Left unset on purpose: the call has to write all three results, also when it fails.
    double r[3];
    QString message;
    EXPECT_EQ(ParseRegexResults(c.text, c.pattern, r[0], r[1], r[2], message), c.ok) << c.text;
    const double want[3] = {c.r1, c.r2, c.r3};
    for (int i = 0; i < 3; ++i) {
      // NaN equals nothing, itself included, so the table uses -999 and this branch tests with
      // isnan.
      if (want[i] == -999) EXPECT_TRUE(std::isnan(r[i])) << c.text << " R" << i + 1;
      else EXPECT_DOUBLE_EQ(r[i], want[i]) << c.text << " R" << i + 1;
    }
  }
}

TEST(RegexResults, FailureMessages) {
  double a, b, c;
  QString message;
  EXPECT_FALSE(ParseRegexResults("12 3x4", "\\S+", a, b, c, message));
  // Both numbers count from 1: 3x4 is the second value, and x is its second character.
  EXPECT_EQ(message, "Value 2 : 3x4 failed to convert to a number at position: 2\r\n");
  EXPECT_FALSE(ParseRegexResults("1", "([0-9]", a, b, c, message));
  EXPECT_TRUE(message.startsWith("Invalid regular expression")) << message.toStdString();
  // Catastrophic backtracking ends at the match limit instead of hanging.
  EXPECT_FALSE(ParseRegexResults(QString(40, 'a') + "!", "(a+)+$", a, b, c, message));
  EXPECT_TRUE(message.startsWith("Matching stopped")) << message.toStdString();
}

// Letter case is ignored and ^ matches at the start of each line. A limit of 2 stops after two
// matches, while -1 sets none. Three characters give four empty matches, one before each and one
// at the end.
TEST(RegexResults, EveryMatchInOrder) {
  struct TCase {
    QString text;
    const char* pattern;
    int most;
    QStringList matches;
  } cases[] = {
      {"T=12.5x\nt=7\nT=-3", "T=[^\n]+", -1, {"T=12.5x", "t=7", "T=-3"}},
      {"1 2 3 4", "[0-9]", 2, {"1", "2"}},
      {"line 1\nline 2", "^line", -1, {"line", "line"}},
      // Empty matches move on by a whole character, also over characters of several bytes.
      {QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), "x*", -1, {"", "", "", ""}},
      {"", "a", -1, {}},
  };
  for (const TCase& c : cases) {
    // The old entry shows that the call replaces the list and does not append to it.
    QStringList matches{"old"};
    QString message;
    EXPECT_TRUE(RegexMatches(c.text, c.pattern, matches, message, c.most)) << c.pattern << message.toStdString();
    EXPECT_EQ(c.matches, matches) << c.pattern;
  }
}

TEST(RegexResults, MatchingThatRunsOutOfWorkStopsWithTheEarlierMatches) {
  QStringList matches;
  QString message;
  // The b at the start is found first. The run of a without a following c then uses up the allowed
  // work, so the call fails but keeps that b.
  EXPECT_FALSE(RegexMatches("b " + QString(30, 'a') + "!", "(a+)+c|b", matches, message));
  EXPECT_EQ(QStringList{"b"}, matches);
  EXPECT_FALSE(RegexMatches(QString(30, 'a') + "b", "(a+)+$", matches, message));
  EXPECT_TRUE(message.startsWith("Matching stopped")) << message.toStdString();
  // The b from the first call must be gone, although this call failed before finding a match.
  EXPECT_TRUE(matches.isEmpty());
  EXPECT_FALSE(RegexMatches("abc", "(", matches, message));
  EXPECT_TRUE(message.startsWith("Invalid regular expression at position 2")) << message.toStdString();
}

}  // namespace
}  // namespace tyrne
