/*
 * Checks the LAST condition in two separate halves: turning the text of a call into a
 * TLastArguments, and testing a run of measurement points against such arguments. Both halves run
 * mostly from tables whose rows carry the input and the expected result. The window tests build
 * their points and arguments directly and never go through the parser, so the two halves fail
 * independently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/model/LastFunction.h"

namespace tyrne {
namespace {

// A row for a refused call gives just the text and false; the defaults fill the rest and are not
// compared.
struct ParseCase {
  const char* call;
  bool ok;
  bool greater = false;
  const char* node = "";
  int valueNumber = 0;
  double minutes = 0;
  double threshold = 0;
};

TEST(LastArguments, WellFormedAndMalformedCalls) {
  const ParseCase cases[] = {
      {"LAST(GT,N1,2,10,0.5)", true, true, "N1", 2, 10, 0.5},
      {"last(lt,n12,3,5,-2)", true, false, "n12", 3, 5, -2},
      {"LAST( gT,N1,1,0,+.25 )", true, true, "N1", 1, 0, 0.25},  // the whole inner text is trimmed
      {"LAST(GT ,N1 , 1, 10,7)", true, true, "N1", 1, 10, 7},     // a pattern anywhere in its part
      {"LAST(xGTx,$N3.V1,01,0010,1.5E3)", true, true, "N3", 1, 10, 1.5},  // first number match only
      {"LAST(GT,N1,2,10)", false},                                 // four parts
      {"LAST(GT,N1,2,10,0.5,1)", false},                           // six parts
      {"LAST(GT N1 2 10 0.5)", false},                             // blanks do not split
      {"LAST(XX,N1,2,10,0.5)", false},                             // no comparison
      {"LAST(GT,1,2,10,0.5)", false},                              // no node name
      {"LAST(GT,N1,0,10,0.5)", false},                             // value number out of 1..3
      {"LAST(GT,N1,4,10,0.5)", false},
      {"LAST(GT,N1,99999999999999999999,10,0.5)", false},           // no overflow into 1..3
      {"LAST(GT,N1,x,10,0.5)", false},
      {"LAST(GT,N1,2,ten,0.5)", false},                            // minutes must hold digits
      {"LAST(GT,N1,2,10,half)", false},                            // threshold must hold a number
      {"LAST(GT,N1,2,10,)", false},
      {"LAST()", false},
      {"no call", false},
  };
  for (const auto& c : cases) {
    TLastArguments a;
    // A wrong verdict ends the whole test, since the fields compared below mean nothing without
    // it.
    ASSERT_EQ(ParseLastArguments(c.call, a), c.ok) << c.call;
    if (!c.ok) continue;
    EXPECT_EQ(a.Greater, c.greater) << c.call;
    EXPECT_EQ(a.NodeName, c.node) << c.call;
    EXPECT_EQ(a.ValueNumber, c.valueNumber) << c.call;
    EXPECT_DOUBLE_EQ(a.Minutes, c.minutes) << c.call;
    EXPECT_DOUBLE_EQ(a.Threshold, c.threshold) << c.call;
  }
}

// Four hundred nines exceed the range of a double, about 1.8e308, so the count must come out as
// infinity and not as a refusal. The second call has more digits still but amounts to 7, so the
// length alone must not decide.
TEST(LastArguments, HugeMinuteCountsMeanTheWholeHistory) {
  TLastArguments a;
  ASSERT_TRUE(ParseLastArguments("LAST(GT,N1,1," + QString(400, '9') + ",0)", a));
  EXPECT_TRUE(std::isinf(a.Minutes));
  ASSERT_TRUE(ParseLastArguments("LAST(GT,N1,1," + QString(400, '0') + "7,0)", a));
  EXPECT_DOUBLE_EQ(a.Minutes, 7);
}

// Points one minute apart, the newest at t0; values given newest last.
std::vector<TMeasurementResult> MinutePoints(std::initializer_list<double> values) {
  const double t0 = 45000.5;
  std::vector<TMeasurementResult> pts;
  int n = int(values.size()), i = 0;
  for (double v : values) {
    // Times are in days, hence the division by 1440 minutes: three values get t0 - 2/1440, t0 -
    // 1/1440 and t0. The given value goes into the second slot, with a fixed 100 on either side.
    pts.push_back({t0 - (n - 1 - i) / 1440.0, 100, v, 100});
    ++i;
  }
  return pts;
}

// Value number 2 is the default because MinutePoints puts its values there. Rows asking for 1 or 3
// meet the fixed 100, so GT 100 passes and LT 99 does not.
TLastArguments Args(bool greater, double minutes, double threshold, int valueNumber = 2) {
  TLastArguments a;
  a.Greater = greater;
  a.NodeName = "N1";
  a.ValueNumber = valueNumber;
  a.Minutes = minutes;
  a.Threshold = threshold;
  return a;
}

struct WindowCase {
  const char* what;
  std::vector<TMeasurementResult> points;
  TLastArguments args;
  bool passes;
};

TEST(LastWindow, ComparisonOverTheNewestMinutes) {
  const WindowCase cases[] = {
      {"GT all at least the threshold", MinutePoints({0.5, 0.7, 0.5}), Args(true, 10, 0.5), true},
      {"GT one below", MinutePoints({0.7, 0.4, 0.9}), Args(true, 10, 0.5), false},
      {"LT all at most", MinutePoints({0.5, 0.2, 0.5}), Args(false, 10, 0.5), true},
      {"LT one above", MinutePoints({0.2, 0.6, 0.1}), Args(false, 10, 0.5), false},
      // Four points 3, 2, 1, 0 minutes old: a window of 2 minutes takes the newest three (inclusive).
      {"old low value outside the window", MinutePoints({0.1, 0.9, 0.9, 0.9}), Args(true, 2, 0.5), true},
      {"low value on the window boundary", MinutePoints({0.9, 0.1, 0.9, 0.9}), Args(true, 2, 0.5), false},
      {"zero minutes: the newest point only", MinutePoints({0.1, 0.9}), Args(true, 0, 0.5), true},
      {"missing values break nothing", MinutePoints({0.9, kNaN, 0.8}), Args(true, 10, 0.5), true},
      {"missing newest value, low older", MinutePoints({0.1, kNaN}), Args(true, 10, 0.5), false},
      {"only missing values: dead sensor", MinutePoints({kNaN, kNaN, kNaN}), Args(true, 10, 0.5), false},
      {"only missing values under LT", MinutePoints({kNaN, kNaN}), Args(false, 10, 0.5), false},
      {"value number 1", MinutePoints({0.9}), Args(true, 10, 100, 1), true},
      {"value number 3", MinutePoints({0.9}), Args(false, 10, 99, 3), false},
      {"empty node", {}, Args(true, 10, 0.5), false},
  };
  // The row with no points may hand over a null pointer with a count of 0, so the count has to be
  // looked at first.
  for (const auto& c : cases)
    EXPECT_EQ(LastWindowPasses(c.points.data(), int(c.points.size()), c.args), c.passes) << c.what;
}

// Both values lie above the threshold of 0.5 and the older point keeps a valid time, so the
// refusal comes from the missing newest time alone.
TEST(LastWindow, MissingNewestTimeTakesNoPoint) {
  std::vector<TMeasurementResult> pts = MinutePoints({0.9, 0.9});
  pts.back().Time = kNaN;
  EXPECT_FALSE(LastWindowPasses(pts.data(), int(pts.size()), Args(true, 10, 0.5)));
}

}  // namespace
}  // namespace tyrne
