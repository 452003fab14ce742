// The node data list's lines: column widths, cut texts, missing and negative times, both decimal
// separators; the model's newest-first order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/NodeDataList.h"
#include "base/FormatSettings.h"
#include "core/model/MeasurementNode.h"
#include "tests/nodeeditor/CaseName.h"

namespace tyrne {
namespace {

QString Blanks(int n) { return QString(n, u' '); }

// Captions are padded to the same widths as the data lines: 8 for the row number, 30 for the time
// and 20 for each of the three values, 98 in all. "Resistance" has 10 letters and so takes 10
// blanks, while "AF1/Setpoint" has 12 and takes 8.
TEST(NodeDataHeaderTest, CaptionsOfTheTypeInTheirColumns) {
  EXPECT_EQ(NodeDataHeader("M2", ""), "Row" + Blanks(5) + "Time" + Blanks(26) + "Resistance" + Blanks(10) +
                                          "Voltage" + Blanks(13) + "Current" + Blanks(13));
  EXPECT_EQ(NodeDataHeader("AU", "Furnace"), "Row" + Blanks(5) + "Time" + Blanks(26) + "AF1/Setpoint" + Blanks(8) +
                                                 "AF2/Ramprate" + Blanks(8) + "AF3/Apply" + Blanks(11));
  EXPECT_EQ(NodeDataHeader("TI", ""), "Row" + Blanks(5) + "Time" + Blanks(26) + Blanks(60)) << "no captions";
  EXPECT_EQ(NodeDataHeader("IS", "").size(), 98);
}

// One golden line: the point is printed with the given decimal separator and compared character by
// character, padding included.
struct TLineCase {
  const char* what;
  char separator;
  TMeasurementResult point;
  QString line;  // of the point as row 3
};

class NodeDataLineTest : public ::testing::TestWithParam<TLineCase> {};

TEST_P(NodeDataLineTest, GoldenLine) {
  const TLineCase& c = GetParam();
  // The separator is set only for this scope, and the FormatSettings() call below has to run
  // inside it to pick up the case's separator.
  TScopedFormatSettings settings{QChar(c.separator)};
  // Two default points come first, so the case's point has index 2 and is printed as row 3,
  // because row numbers count from 1.
  const std::vector<TMeasurementResult> points{{}, {}, c.point};
  const QString line = NodeDataLine(points, 2, FormatSettings());
  EXPECT_EQ(line, c.line) << c.what;
  EXPECT_EQ(line.size(), 98);
}

// The text has 23 characters and 7 blanks fill the 30 of the time column. The fraction .5 of the
// day number is noon.
const QString kTime = "2023-03-15 12:00:00:000" + Blanks(7);  // 45000.5

// A value gets at most 19 characters, so that a blank is left in its column of 20.
// 1.23456789012346E-11 has exactly 20, so it loses one digit and is rounded to
// 1.2345678901235E-11. A NaN value prints NAN, but a NaN, zero or negative time leaves its 30
// characters blank.
INSTANTIATE_TEST_SUITE_P(
    Lines, NodeDataLineTest,
    ::testing::Values(
        TLineCase{"plain", '.', {45000.5, 1.5, -2, 1e-7}, "3" + Blanks(7) + kTime + "1.5" + Blanks(17) + "-2" +
                                                              Blanks(18) + "1E-7" + Blanks(16)},
        TLineCase{"comma", ',', {45000.5, 1.5, -2.25, 1234567}, "3" + Blanks(7) + kTime + "1,5" + Blanks(17) +
                                                                    "-2,25" + Blanks(15) + "1234567" + Blanks(13)},
        // Long values keep their exponent and a blank before the next: as many digits as fit.
        TLineCase{"long values shortened", '.', {45000.5, -1.23456789012345e-300, 1.0 / 3, 0},
                  "3" + Blanks(7) + kTime + "-1.23456789012E-300 " + "0.333333333333333" + Blanks(3) + "0" +
                      Blanks(19)},
        TLineCase{"values of twenty characters", '.', {45000.5, 1.23456789012346E-11, -2.5e-7 / 3, 123456.789},
                  "3" + Blanks(7) + kTime + "1.2345678901235E-11 " + "-8.3333333333333E-8 " + "123456.789" +
                      Blanks(10)},
        TLineCase{"missing values and time", '.', {kNaN, kNaN, 0, kNaN},
                  "3" + Blanks(7) + Blanks(30) + "NAN" + Blanks(17) + "0" + Blanks(19) + "NAN" + Blanks(17)},
        TLineCase{"negative time", ',', {-1, 0.5, 0, 0},
                  "3" + Blanks(7) + Blanks(30) + "0,5" + Blanks(17) + "0" + Blanks(19) + "0" + Blanks(19)},
        TLineCase{"zero time", '.', {0, 0, 0, 0},
                  "3" + Blanks(7) + Blanks(30) + "0" + Blanks(19) + "0" + Blanks(19) + "0" + Blanks(19)},
        TLineCase{"time that cannot be formatted", '.', {1e300, 0, 0, 0},
                  "3" + Blanks(7) + "1899-12-30 00:00:00:000" + Blanks(7) + "0" + Blanks(19) + "0" + Blanks(19) +
                      "0" + Blanks(19)}),
    [](const auto& info) { return test::CaseName(info.param.what); });

TEST(NodeDataModelTest, NewestFirstWithTheHeader) {
  TMeasurementNode node;
  node.NodeType = "MV";
  // The first value is the point's index, so row n holds n - 1 and the oldest row can be
  // recognised by its 0.
  for (int i = 0; i < 30; ++i) node.AddData(45000.5, i, 0, 0);
  TNodeDataModel model;
  model.SetNode(node);
  ASSERT_EQ(model.rowCount(), 30);
  EXPECT_TRUE(model.data(model.index(0)).toString().startsWith("30      ")) << "newest first";
  EXPECT_TRUE(model.data(model.index(29)).toString().startsWith("1       "));
  // The first value column starts at 38, after 8 characters of row number and 30 of time.
  EXPECT_EQ(model.data(model.index(29)).toString().mid(38, 20), "0" + Blanks(19));
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), NodeDataHeader("MV", ""));
  node.AddData(45001, 1, 1, 1);
  EXPECT_EQ(model.rowCount(), 30) << "the list shows the points as they were when made";
  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace tyrne
