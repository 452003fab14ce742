#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "base/FormatSettings.h"
#include "base/NumberText.h"
#include "core/model/DataText.h"

namespace tyrne {
namespace {

const double kInf = std::numeric_limits<double>::infinity();

bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void ExpectSamePoints(const std::vector<TMeasurementResult>& a, const std::vector<TMeasurementResult>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SameValue(a[i].Time, b[i].Time)) << a[i].Time << " " << b[i].Time;
    EXPECT_TRUE(SameValue(a[i].Value1, b[i].Value1)) << a[i].Value1 << " " << b[i].Value1;
    EXPECT_TRUE(SameValue(a[i].Value2, b[i].Value2)) << a[i].Value2 << " " << b[i].Value2;
    EXPECT_TRUE(SameValue(a[i].Value3, b[i].Value3)) << a[i].Value3 << " " << b[i].Value3;
  }
}

class DataTextBySeparator : public ::testing::TestWithParam<char> {};

TEST_P(DataTextBySeparator, WritesPointsInGeneralForm) {
  TScopedFormatSettings fs{QChar(GetParam())};
  const std::vector<TMeasurementResult> points = {{41192.5, kNaN, kNaN, kNaN}, {41192.75, -1.5e-7, 1e20, 0}};
  EXPECT_EQ(QString("41192#5/NAN/NAN/NAN!41192#75/-1#5E-7/1E20/0").replace('#', QChar(GetParam())),
            DataPointsToText(points, FormatSettings().DecimalSeparator));
  EXPECT_EQ(QString(), DataPointsToText({}, FormatSettings().DecimalSeparator));
}

// Values with 15 significant digits come back exactly as written; infinities and NaN come back as such.
TEST_P(DataTextBySeparator, RoundTrip) {
  TScopedFormatSettings fs{QChar(GetParam())};
  const std::vector<TMeasurementResult> points = {
      {45000.123456789, 1.23456789012345, -9.87654321098765e-12, 123456789012345.0},
      {45000.5, kInf, -kInf, kNaN},
      {0, 0, -0.5, 1e-300},
  };
  const QString text = DataPointsToText(points, FormatSettings().DecimalSeparator);
  ExpectSamePoints(points, DataPointsFromText(text));
  // The largest doubles (the analysers' overflow marks) are written with 15 digits just beyond the
  // double range: they come back as themselves, not as infinities.
  constexpr double kMax = std::numeric_limits<double>::max();
  const std::vector<TMeasurementResult> largest = {{45000.5, kMax, -kMax, 1.79769313486231e308}};
  ExpectSamePoints(largest, DataPointsFromText(DataPointsToText(largest, FormatSettings().DecimalSeparator)));
}

// A file written under either locale reads under either.
TEST_P(DataTextBySeparator, ReadsEitherSeparator) {
  TScopedFormatSettings fs{QChar(GetParam())};
  const std::vector<TMeasurementResult> expected = {{41192.4952388542, 10955.6222, 0, 0}};
  ExpectSamePoints(expected, DataPointsFromText("41192,4952388542/10955,6222/0/0"));
  ExpectSamePoints(expected, DataPointsFromText("41192.4952388542/10955.6222/0/0"));
}

INSTANTIATE_TEST_SUITE_P(Separators, DataTextBySeparator, ::testing::Values('.', ','));

// The data text uses its own fast number writer; it must give the shared general form exactly.
TEST(DataText, NumbersMatchSharedNumberText) {
  std::vector<double> values = {1,       -1,      0.1,     1e-5,    9.99999999999999e-6, 1e-5 * (1 - 1e-16),
                                1e15,    1e15 - 1, 999999999999999.4, 999999999999999.6, 123456.7890123456,
                                2.5e-7,  -3e300,  5e-324,  std::numeric_limits<double>::max(), 0.30000000000000004,
                                41192.4952388542, 100, 1e14, 12345678901234567.0};
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 2000; ++i) values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
  // Exact decimal ties at the 16th digit, their neighbours, and values that round up to a new decade.
  for (int i = 0; i < 200; ++i) {
    const double tie = 100000000000000.5 + i;
    values.insert(values.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300), tie / 1024});
  }
  for (double v : {9.9999999999999995, 99999.999999999996, 0.099999999999999995, 1.2345678901234549,
                   1.2345678901234551, 9.9999999999999995e-7, 999999999999999.5})
    values.push_back(v);
  for (char sep : {'.', ','}) {
    TFormatSettings fs;
    fs.DecimalSeparator = QChar(sep);
    for (double v : values) {
      const QString text = DataPointsToText({{v, 0, 0, 0}}, QChar(sep));
      EXPECT_EQ(FloatToStr(v, fs) + "/0/0/0", text) << v;
    }
  }
}

TEST(DataText, AcceptedForms) {
  struct TCase {
    const char* text;
    std::vector<TMeasurementResult> points;
  };
  const TCase cases[] = {
      {"", {}},
      {"  ", {}},
      {"1/2/3/4", {{1, 2, 3, 4}}},
      {"inf/+Inf/-INF/NAN", {{kInf, kInf, -kInf, kNaN}}},
      {"1E400/-1e400/1e-400/+2", {{kInf, -kInf, 0, 2}}},
      {"1.79769313486233E308/-1.8e308/1.79769313486232e308/2", {{kInf, -kInf, std::numeric_limits<double>::max(), 2}}},
      {"1/2/3/4/5", {{1, 2, 3, 4}}},                     // fields past the fourth are not read
      {"1/2/3/4 5/6/7/8", {{1, 2, 3, 4}, {5, 6, 7, 8}}},  // blanks separate points as "!" does
      {" 1/2/3/4 ! 5/6/7/8 ", {{1, 2, 3, 4}, {5, 6, 7, 8}}},
      {"\"1/2/3/4\"!5/6/7/8", {{1, 2, 3, 4}, {5, 6, 7, 8}}},
      {".5/5./-0,25/1e3", {{0.5, 5, -0.25, 1000}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectSamePoints(c.points, DataPointsFromText(QString::fromUtf8(c.text)));
  }
}

const char* const kMalformed[] = {
    "1/2/3",            // too few fields
    "1/2/3/4!",         // a trailing "!" makes an empty point
    "1/2/3/4!!5/6/7/8", // an empty point between two
    "1/2/x/4",          // not a number
    "1//3/4",           // empty field
    "nan/1/2/3",        // only the exact "NAN" is a missing value
    "0x10/1/2/3",       // no hexadecimal
    "1,5,5/1/2/3",      // two separators
    "+-1/1/2/3",
    "infinity/1/2/3",
    "1e/1/2/3",
};

TEST(DataText, MalformedTextsRaise) {
  for (const char* text : kMalformed) {
    SCOPED_TRACE(text);
    EXPECT_THROW(DataPointsFromText(QString::fromUtf8(text)), EDataTextError);
  }
}

// Numbers written with all their digits (another program's exact decimal expansion) read as the double
// they expand; a long integer beyond the range is an infinity, as a short one is.
TEST(DataText, LongNumberFieldsRead) {
  for (const double v : {std::numeric_limits<double>::denorm_min(), 0.1, -1.0 / 3, 1e300,
                         std::numeric_limits<double>::max()}) {
    const QString exact = QString::asprintf("%.800e", v);
    SCOPED_TRACE(exact.left(40).toStdString());
    ExpectSamePoints({{v, 1, 2, 3}}, DataPointsFromText(exact + "/1/2/3"));
  }
  ExpectSamePoints({{1, 2, 3, 4}}, DataPointsFromText("1." + QString(420, '0') + "/2/3/4"));
  ExpectSamePoints({{kInf, 1, 2, 3}}, DataPointsFromText(QString(500, '1') + "/1/2/3"));
  EXPECT_THROW(DataPointsFromText(QString(500, '1') + "x/1/2/3"), EDataTextError);
}

// What a text reads as whole: its points, or the message of its error.
struct TReadResult {
  std::vector<TMeasurementResult> points;
  std::string error;
};

template <class F>
TReadResult ReadResult(F&& read) {
  TReadResult r;
  try {
    r.points = read();
  } catch (const EDataTextError& e) {
    r.error = e.what();
  }
  return r;
}

TReadResult ReadInPieces(const QString& text, const std::vector<qsizetype>& cuts) {
  return ReadResult([&] {
    TDataTextReader reader;
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
      reader.Feed(QStringView(text).mid(from, cut - from));
      from = cut;
    }
    reader.Feed(QStringView(text).mid(from));
    return reader.Finish();
  });
}

void ExpectSameRead(const QString& text, const std::vector<qsizetype>& cuts) {
  const TReadResult whole = ReadResult([&] { return DataPointsFromText(text); });
  const TReadResult pieces = ReadInPieces(text, cuts);
  EXPECT_EQ(whole.error, pieces.error);
  ExpectSamePoints(whole.points, pieces.points);
}

// Read piece by piece, a text gives what it gives whole, wherever the pieces end: blanks and "!" at piece
// ends, empty points, a double quote after points were read, errors with their point numbers.
TEST(DataText, PiecesReadAsTheWhole) {
  std::vector<QString> texts = {
      "", "  ", "1/2/3/4", "1/2/3/4 5/6/7/8", " 1/2/3/4 ! 5/6/7/8 ", "\"1/2/3/4\"!5/6/7/8",
      "  !1/2/3/4", "1/2/3/4! !5/6/7/8", "1/2/3/4 !5/6/7/8", "1/2/3/4! 5/6/7/8", "1/2/3/4!5/6/7/8! ",
      "1/2/3/4!5/6/7/8!\"9/10/11/12\"!13/14/15/16", "1/2/3/4!5/6/7/8!\"9/10/11!12\"!13/14/15/16",
      "1/2/3/4!5/6/x/8!9/10/11/12", "1/2/3/4!5/6/7!9/10/11/12", "1/2/3/4!\n5/6/7/8\t!9/10/11/12",
  };
  for (const char* text : kMalformed) texts.push_back(QString::fromUtf8(text));
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    for (qsizetype cut = 0; cut <= text.size(); ++cut) ExpectSameRead(text, {cut});
    for (qsizetype step : {1, 2, 3, 5, 9, 17}) {  // pieces of several points too
      std::vector<qsizetype> cuts;
      for (qsizetype at = step; at < text.size(); at += step) cuts.push_back(at);
      ExpectSameRead(text, cuts);
    }
  }
  // A long text in pieces of uneven size.
  std::vector<TMeasurementResult> points;
  for (int i = 0; i < 5000; ++i) points.push_back({45000 + i / 7.0, i * -1.25e-7, i % 13 == 0 ? kNaN : i * 3.0, 1e6});
  const QString text = DataPointsToText(points, ',');
  std::vector<qsizetype> cuts;
  for (qsizetype at = 1; at < text.size(); at += 1 + (at * 7919) % 4099) cuts.push_back(at);
  ExpectSameRead(text, cuts);
  EXPECT_EQ(ReadInPieces(text, cuts).points.size(), points.size());
}

}  // namespace
}  // namespace tyrne
