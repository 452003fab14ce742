// The "Measurement data" page: the table of a measurement's nodes other than sweeps, newest first, the
// reference node's count as the first label, empty cells where a node has fewer points, and the page
// made again whenever it is shown, through the page control's tab and the tree; its lines copied as selected.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

#include "app/FormMain.h"
#include "app/MeasurementDataList.h"
#include "app/MeasurementDataPage.h"
#include "app/MeasurementsTab.h"
#include "base/ComponentObjectList.h"
#include "base/DateTime.h"
#include "base/FormatSettings.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "tests/app/MeasurementsFixture.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne {
namespace {

QString P(const char* text, int width) { return QString::fromUtf8(text).leftJustified(width); }

class MeasurementDataTest : public test::MeasurementsFixture {
 protected:
  void SetUp() override {
    MeasurementsFixture::SetUp();
    ShowMeasurementsTab();
    page_ = window_->MeasurementDataPage;
  }

  static TMeasurementNode& NodeOf(const TMeasurement& me, int index) {
    return *qobject_cast<TMeasurementNode*>(me.Nodes()->Items(index));
  }
  static double At(int second) { return EncodeDateTime(2024, 3, 5, 14, 7, second); }
  static void Sweep(TMeasurementNode& node, int points) {
    for (int i = 0; i < points; ++i) node.AddData(At(30 + i), 1, 2, 1000.0 * (i + 1));
  }
  // In list order (by caption): an impedance node, a sweep, a current node of fewer points named N123, a furnace action node (the
  // reference: the last that is no sweep) and another sweep of more points.
  TMeasurement& Oven() {
    TMeasurement& me =
        Add("Oven", {{"A imp", "IC"}, {"B sweep", "IS"}, {"C current", "MC"}, {"D furnace", "AU"}, {"E late", "IS"}});
    TMeasurementNode& ic = NodeOf(me, 0);
    ic.AddData(At(0), 100, -1.5, 1000);
    ic.AddData(At(1), 101, -1.25, 1000);
    ic.AddData(At(2), 1.23456789012345e-300, -1, 1000);
    Sweep(NodeOf(me, 1), 5);
    TMeasurementNode& mc = NodeOf(me, 2);
    mc.SetName("N123");
    mc.AddData(At(1), 0.001, 5, 5000);
    mc.AddData(At(2), 0.002, 5, 2500);
    TMeasurementNode& au = NodeOf(me, 3);
    au.AUType = "Furnace";
    au.AddData(At(0), 800, 10, 0);
    au.AddData(At(1), 805, 10, 0);
    au.AddData(At(2), 810.5, 10, 0);
    Sweep(NodeOf(me, 4), 7);
    return me;
  }
  // A click on the page's tab, as the user shows it.
  void ClickDataTab() {
    QTabWidget* pages = tab_->PageControlMeasurementDetails;
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(tab_->TabSheetMeasurementData)).center());
    ASSERT_EQ(pages->currentWidget(), tab_->TabSheetMeasurementData);
  }
  QStringList Shown() const {
    QStringList lines;
    const QAbstractItemModel* model = page_->MemoMeasurementData->model();
    for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, 0).data().toString();
    return lines;
  }
  QString Header() const { return page_->MemoMeasurementData->model()->headerData(0, Qt::Horizontal).toString(); }

  TMeasurementDataPage* page_ = nullptr;
};

TEST_F(MeasurementDataTest, TableOfTheNodesOtherThanSweepsNewestFirst) {
  const TScopedFormatSettings dot(u'.');
  Oven();
  Select(Root(0));
  ClickDataTab();
  EXPECT_EQ(Header().toStdString(), (P("Row", 8) + P("Time", 20) + P("$N1.Resistance", 20) + P("$N1.Reactance", 20) +
                          P("$N1.Frequency", 20) + P("$N123.Current", 20) + "$N123.Applied volta " +
                          P("$N4.AF1/Setpoint", 20) + P("$N4.AF2/Ramprate", 20)).toStdString());
  EXPECT_EQ(Shown().join("\n").toStdString(), (QStringList{
                         P("3", 8) + P("03-05 14:07:02", 20) + P("1.234567890123E-300", 20) + P("-1", 20) + P("1000", 20) +
                             P("0.002", 20) + P("5", 20) + P("810.5", 20) + P("10", 20),
                         P("2", 8) + P("03-05 14:07:01", 20) + P("101", 20) + P("-1.25", 20) + P("1000", 20) +
                             P("0.001", 20) + P("5", 20) + P("805", 20) + P("10", 20),
                         // N123 has run out of points: blanks, not its oldest values again.
                         P("1", 8) + P("03-05 14:07:00", 20) + P("100", 20) + P("-1.5", 20) + P("1000", 20) +
                             P("", 20) + P("", 20) + P("800", 20) + P("10", 20),
                     }).join("\n").toStdString());
  EXPECT_EQ(window_->StatusPanel0->text(), "");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The whole header line fits in the list's column.
  EXPECT_GE(page_->MemoMeasurementData->header()->sectionSize(0),
            page_->MemoMeasurementData->fontMetrics().horizontalAdvance(Header()));
  QTest::qWait(20);
  test::SaveForInspection(window_->grab().toImage(), "measurement-data");
}

TEST_F(MeasurementDataTest, AnotherPageLetsThePointsGo) {
  TMeasurement& me = Oven();
  Select(Root(0));
  ClickDataTab();
  ASSERT_EQ(Shown().size(), 3);
  EXPECT_GT(NodeOf(me, 0).SharedData().use_count(), 2);  // the node, the table and this copy
  tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetM1);
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_EQ(NodeOf(me, 0).SharedData().use_count(), 2);
  ClickDataTab();
  EXPECT_EQ(Shown().size(), 3);
}

TEST_F(MeasurementDataTest, ValuesInTheLocaleFormAndTimesByTheirFields) {
  const TScopedFormatSettings comma(u',');
  TMeasurement& me = Add("Flow", {{"Gas", "FL"}});
  NodeOf(me, 0).AddData(EncodeDateTime(2023, 11, 2, 9, 45, 7), 1.5, 0.25, 9);
  Select(Root(0));
  ClickDataTab();
  EXPECT_EQ(Header(), P("Row", 8) + P("Time", 20) + P("$N1.FL/Flow", 20) + P("$N1.FLS/Setpoint", 20));
  EXPECT_EQ(Shown(), QStringList{P("1", 8) + P("11-02 09:45:07", 20) + P("1,5", 20) + P("0,25", 20)});
}

// Columns and the reference node follow the node list, not the captions: "Z volt" comes first and
// "A oven", the last in the list, gives the rows.
TEST_F(MeasurementDataTest, NodesInListOrderNotCaptionOrder) {
  const TScopedFormatSettings dot(u'.');
  TMeasurement& me = Add("Rig", {{"Z volt", "MV"}, {"A oven", "ET"}});
  NodeOf(me, 0).AddData(EncodeDateTime(2024, 3, 5, 14, 7, 0), 1.5, 0, 0);
  for (int i = 0; i < 3; ++i) NodeOf(me, 1).AddData(EncodeDateTime(2024, 3, 5, 14, 8, i), 800 + i, 810, 40);
  Select(Root(0));
  ClickDataTab();
  EXPECT_TRUE(Header().startsWith(P("Row", 8) + P("Time", 20) + P("$N1.Voltage", 20) + "$N2."))
      << Header().toStdString();
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 3);
  EXPECT_TRUE(shown[0].startsWith(P("3", 8) + P("03-05 14:08:02", 20) + P("1.5", 20) + P("802", 20)))
      << shown[0].toStdString();
}

TEST_F(MeasurementDataTest, OnlySweepsGiveTheHeaderAlone) {
  TMeasurement& me = Add("Spectra", {{"S1", "IS"}, {"S2", "IS"}});
  Sweep(NodeOf(me, 0), 3);
  Select(Root(0));
  ClickDataTab();
  EXPECT_EQ(Header(), P("Row", 8) + P("Time", 20));
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(MeasurementDataTest, ShownAgainForEachMeasurementAndNotForANode) {
  Oven();
  TMeasurement& other = Add("Other", {{"Volt", "MV"}});
  NodeOf(other, 0).AddData(At(5), 7, 0, 0);
  Select(Root(0));
  ClickDataTab();
  ASSERT_EQ(Shown().size(), 3);
  // Another measurement: its own table when the page is shown again.
  Select(Root(1));
  ClickDataTab();
  EXPECT_EQ(Header(), P("Row", 8) + P("Time", 20) + P("$N1.Voltage", 20));
  EXPECT_EQ(Shown().size(), 1);
  // The hook called for a node's measurement while the node is selected does nothing.
  Select(Root(0)->child(0));
  page_->MakeMeasurementData(*qobject_cast<TMeasurement*>(Open(0)));
  EXPECT_EQ(Header(), P("Row", 8) + P("Time", 20) + P("$N1.Voltage", 20));
}

// The copy takes the selected lines, as a memo's would: Ctrl+A then Ctrl+C the whole table with its header
// line, a range chosen with Shift those lines in order, a click one line.
TEST_F(MeasurementDataTest, CopyTakesTheSelectedLines) {
  Oven();
  Select(Root(0));
  ClickDataTab();
  QTreeView* list = page_->MemoMeasurementData;
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  const QStringList lines = Shown();
  ASSERT_EQ(lines.size(), 3);
  const auto rowPoint = [&](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
  const struct {
    const char* name;
    std::function<void()> select;
    QString copied;
  } cases[] = {
      {"all", [&] { QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier); },
       Header() + '\n' + lines.join('\n') + '\n'},
      {"range",
       [&] {
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(2));
         QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(1));
       },
       lines[1] + '\n' + lines[2] + '\n'},
      {"one", [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(0)); }, lines[0] + '\n'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QGuiApplication::clipboard()->clear();
    list->setFocus();
    c.select();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied.toStdString());
  }
}

TEST(MeasurementDataColumns, ValueColumnsByNodeAndActionType) {
  struct TCase {
    const char* type;
    const char* au;
    int columns;
  };
  const TCase cases[] = {{"IS", "", 0},        {"IC", "", 3},     {"AU", "GPIB", 3}, {"AU", "Furnace", 2},
                         {"AU", "Flow", 1},    {"AU", "COM", 1},  {"AU", "", 1},     {"FL", "", 2},
                         {"ET", "", 2},        {"P1", "", 2},     {"MC", "", 2},     {"M2", "", 1},
                         {"M4", "", 1},        {"MV", "", 1},     {"GF", "", 1},     {"OX", "", 1},
                         {"TI", "", 1},        {"MC", "Furnace", 2}};
  for (const TCase& c : cases)
    EXPECT_EQ(MeasurementDataColumns(c.type, c.au), c.columns) << c.type << " " << c.au;
}

}  // namespace
}  // namespace tyrne
