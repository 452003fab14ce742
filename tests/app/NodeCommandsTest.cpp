// The node operations in the window: add, the clone menu, delete, the rule tries, the sweep reset, the
// default set of page 5 and the "Node data" page with its list, its selection and the point deletion,
// including the wait for a pass that is still running.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

#include "app/FormMain.h"
#include "app/MeasurementsTab.h"
#include "app/NodeCommands.h"
#include "app/NodeDataList.h"
#include "app/NodeDataPage.h"
#include "app/NodePages.h"
#include "base/ComponentObjectList.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "core/startup/MeasuringEngineBase.h"
#include "graph/control/KvGraph2D.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvPointSeries.h"
#include "tests/app/MeasurementsFixture.h"

namespace tyrne {
namespace {

// A pass that runs until `polls` looks have been taken at it; each look calls `onPoll` first.
class TFakeEngine : public TMeasuringEngineBase {
 public:
  int polls = 0;
  // The default stands for a pass that does not end within a test, so a test that leaves it must
  // stop the wait another way, as the cancel test does.
  int runFor = 1000000;
  std::function<void()> onPoll;
  // The base declares this const, so the count goes up through a const_cast. During onPoll, polls
  // still holds the number of earlier looks: with runFor 25 the looks at polls 0 to 24 return
  // false, and the 26th, which sees polls == 25, returns true.
  bool Finished() const override {
    auto* self = const_cast<TFakeEngine*>(this);
    if (self->onPoll) self->onPoll();
    return ++self->polls > runFor;
  }
  void Terminate() override {}
  bool WaitFor(std::int64_t) override { return true; }
};

// Runs each test in a real, exposed window, because the tests send mouse and key events and check
// visibility and keyboard focus. The three pointers are borrowed from the window the base fixture
// holds and are set again for every test.
class NodeCommandsTest : public test::MeasurementsFixture {
 protected:
  void SetUp() override {
    MeasurementsFixture::SetUp();
    commands_ = window_->NodeCommands;
    data_ = window_->NodeDataPage;
    pages_ = window_->NodePages;
    window_->resize(1200, 800);
    window_->show();
    window_->PageControlMain->setCurrentWidget(tab_);
    // Clicks by position and the isVisible checks need a window that is really on the screen, so a
    // test does not start without it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    // Tests point ActiveEngine at an engine on their own stack. It is cleared before the base
    // tears the window down, so nothing there can look at an engine that has already gone.
    ActiveEngine = nullptr;
    MeasurementsFixture::TearDown();
  }
  // Value1 of each point is its 1-based row number, so Rows can tell afterwards which points
  // survived a deletion. The times rise strictly from row to row.
  static void Fill(TMeasurementNode& node, int points) {
    for (int row = 1; row <= points; ++row) node.AddData(45000.5 + row / 1440.0, row, 0.5 * row, -row);
  }
  QList<int> Rows(const TMeasurementNode& node) const {
    QList<int> rows;
    for (const TMeasurementResult& p : node.Data()) rows << int(p.Value1);
    return rows;
  }
  void ShowNodeData() { tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetM3); }
  // A click on the list's row, with Shift for a range.
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    QTreeView* list = data_->MemoNodeData;
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
  }
  // Both ends are 1-based and belong to the range: 2 to 4 deletes three points. They count
  // positions in the node's present data, so the same numbers mean other points after a deletion.
  void SetRange(int from, int to) {
    data_->KvIntegerEditDeleteFrom->SetValue(from);
    data_->KvIntegerEditDeleteTo->SetValue(to);
  }
  // The index follows the order shown in the tree, which is sorted by caption, and can differ from
  // the index in the measurement. Past the last child the result is null.
  QTreeWidgetItem* Child(int root, int index) const { return Root(root)->child(index); }
  // The text expected on the page after the given number of dots has been added to the plain wait
  // text.
  static QString WaitDots(int dots) { return TNodeCommands::WaitText() + QString(dots, u'.'); }

  TNodeCommands* commands_ = nullptr;
  TNodeDataPage* data_ = nullptr;
  TNodePages* pages_ = nullptr;
};

TEST_F(NodeCommandsTest, AddTakesTheNextNumberAndSelectsTheNode) {
  tab_->ButtonAddNode->click();
  EXPECT_EQ(host_.Messages, QStringList{"Can not add, no measurement selected"});

  TMeasurement& m = Add("Cell", {{"A10 Furnace", "ET"}, {"A20 Resistance"}});
  // The counter holds the last number given out, not the number of nodes: from 4 the next node
  // becomes N5 with the caption A50, although the measurement has just two nodes.
  m.NodeIDCounter = 4;
  Select(Root(0));
  tab_->ButtonAddNode->click();
  ASSERT_EQ(m.NodeCount(), 3);
  TMeasurementNode* node = m.Node(2);
  EXPECT_EQ(node->Name(), "N5");
  EXPECT_EQ(node->Caption, "A50 Undefined node");
  EXPECT_EQ(tab_->SelectedObject(), node);
  EXPECT_EQ(tab_->EditNodeName->text(), "$N5");
  EXPECT_EQ(tab_->EditNodeCaption->text(), "A50 Undefined node");
  EXPECT_TRUE(ShownPages().contains("1. Activity rules"));
  EXPECT_EQ(Child(0, 2)->text(0), "A50 Undefined node") << "sorted among its siblings";

  // With a node selected the node goes to its measurement; a name taken by hand is skipped.
  m.Node(0)->SetName("N6");
  Select(Child(0, 0));
  tab_->ButtonAddNode->click();
  EXPECT_EQ(m.Node(3)->Name(), "N7");
  EXPECT_EQ(m.NodeIDCounter, 7);
}

TEST_F(NodeCommandsTest, TheCloneMenuCopiesTheNodeItWasOpenedFor) {
  TMeasurement& m = Add("Cell", {{"A10 Sweep", "IS"}, {"A20 Other", "M2"}});
  TMeasurementNode* source = m.Node(0);
  Fill(*source, 500);
  source->SweepPoints = 33;
  m.NodeIDCounter = 2;
  Select(Child(0, 0));
  QWidget* viewport = tab_->TreeViewMeasurements->viewport();
  const QRect otherRow = tab_->TreeViewMeasurements->visualItemRect(Child(0, 1));
  // The right click lands on the second row while the first node stays selected, which separates
  // the two possible sources of the clone.
  QTest::mousePress(viewport, Qt::RightButton, {}, otherRow.center());
  QTest::mouseRelease(viewport, Qt::RightButton, {}, otherRow.center());  // no button held for later tests
  EXPECT_TRUE(commands_->PopupMenuClone->isVisible());
  EXPECT_EQ(commands_->CloneSource(), source) << "the selected node, not the one under the mouse";
  EXPECT_EQ(tab_->SelectedObject(), source);
  commands_->PopupMenuClone->hide();
  // The menu is hidden first and its action triggered afterwards, so the source must be remembered
  // beyond the closing of the menu.
  commands_->MenuItemClone->trigger();

  ASSERT_EQ(m.NodeCount(), 3);
  TMeasurementNode* clone = m.Node(2);
  EXPECT_EQ(clone->Name(), "N3");
  EXPECT_EQ(clone->Caption, "Copy of A10 Sweep");
  EXPECT_EQ(clone->DataCount(), 500);
  EXPECT_EQ(clone->NodeType, "IS");
  EXPECT_EQ(clone->SweepPoints, 33);
  EXPECT_EQ(tab_->SelectedObject(), clone);
  EXPECT_EQ(tab_->TreeViewMeasurements->currentItem()->text(0), "Copy of A10 Sweep");

  // One menu for every right click; once its node is gone it does nothing.
  QTest::mousePress(viewport, Qt::RightButton, {}, otherRow.center());
  QTest::mouseRelease(viewport, Qt::RightButton, {}, otherRow.center());
  commands_->PopupMenuClone->hide();
  EXPECT_EQ(tab_->findChildren<QMenu*>("PopupMenuClone").size(), 1);
  // Deleting the node also takes it out of its measurement, leaving two. Had the menu kept a stale
  // source and copied it, the count below would be back at three.
  delete clone;
  commands_->MenuItemClone->trigger();
  EXPECT_EQ(m.NodeCount(), 2);
}

TEST_F(NodeCommandsTest, DeleteOnlyOnYes) {
  TMeasurement& m = Add("Cell", {{"A10 One"}, {"A20 Two"}});
  Select(Root(0));
  tab_->ButtonDeleteNode->click();
  EXPECT_EQ(host_.Messages, QStringList{"No node selected, can not delete."});

  Select(Child(0, 0));
  // No and Cancel must both keep the node. Each round asks once, which gives the two warnings
  // counted after the loop.
  for (IHost::TMsgResult answer : {IHost::TMsgResult::No, IHost::TMsgResult::Cancel}) {
    host_.QueueAnswer(answer);
    tab_->ButtonDeleteNode->click();
    EXPECT_EQ(m.NodeCount(), 2);
  }
  ASSERT_EQ(host_.Warnings.size(), 2);
  EXPECT_EQ(host_.Warnings[0].title, "Delete node confirmation");
  EXPECT_EQ(host_.Warnings[0].text,
            "Are you sure you want to delete the selected node? This will also delete all measured data for this "
            "node.");
  int toolsChanged = 0;
  // The hook is replaced after the refused deletions, so the count covers the confirmed one alone:
  // the tools page is told exactly once.
  tab_->PageControlToolsChange = [&] { ++toolsChanged; };
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  tab_->ButtonDeleteNode->click();
  ASSERT_EQ(m.NodeCount(), 1);
  EXPECT_EQ(m.Node(0)->Caption, "A20 Two");
  EXPECT_EQ(Root(0)->childCount(), 1);
  EXPECT_EQ(toolsChanged, 1);
}

TEST_F(NodeCommandsTest, TryButtonsShowTheTextsOfTheEdits) {
  TMeasurement& m = Add("Cell", {{"A10 One"}});
  m.Node(0)->Active = true;
  Fill(*m.Node(0), 4);
  Select(Child(0, 0));
  // The try takes the last point, zero-based index 3 of the 4 points, where V1 is 4, so the typed
  // expression gives 4 * 10 = 40. The node's own expression is still "1", as the end of the test
  // checks.
  pages_->EditNodeStart->setText("$N1.V1*10");  // typed, not applied
  host_.Messages.clear();
  pages_->ButtonNodeStartTry->click();
  EXPECT_EQ(host_.Messages, QStringList{"Start expression (using index 3) results as: 40"});
  // The comparison lacks its right side, so it cannot be evaluated, and the feedback has to appear
  // as a message.
  pages_->EditNodeStop->setText("$N1.V1>");
  host_.Messages.clear();
  pages_->ButtonNodeStopTry->click();
  ASSERT_EQ(host_.Messages.size(), 1);
  EXPECT_TRUE(host_.Messages[0].startsWith("Stop expression failed to evaluate with following feedback"));
  EXPECT_EQ(m.Node(0)->StartExpression, "1");
}

TEST_F(NodeCommandsTest, SweepResetAsksAndEmptiesTheNode) {
  TMeasurement& m = Add("Cell", {{"A10 Sweep", "IS"}, {"A20 Resistance", "M2"}});
  Fill(*m.Node(0), 20);
  m.Node(0)->SweepFinished = true;
  Select(Child(0, 1));
  host_.Messages.clear();
  pages_->ButtonResetISnode->click();
  EXPECT_EQ(host_.Messages, QStringList{"Can not apply, selected node is not of type IS"});
  Select(Root(0));
  host_.Messages.clear();
  pages_->ButtonResetISnode->click();
  EXPECT_EQ(host_.Messages, QStringList{"Can not apply, no node selected."});

  Select(Child(0, 0));
  host_.QueueAnswer(IHost::TMsgResult::No);
  pages_->ButtonResetISnode->click();
  EXPECT_EQ(m.Node(0)->DataCount(), 20);
  // One warning in all: the two refused tries above gave a message and never came as far as the
  // question.
  ASSERT_EQ(host_.Warnings.size(), 1);
  EXPECT_EQ(host_.Warnings[0].title, "Reset node 'A10 Sweep'");
  EXPECT_TRUE(host_.Warnings[0].text.endsWith(
      "redrawn accordingly.\r\n\r\nAre you sure you want to reset the node 'A10 Sweep' and the series?"));
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  pages_->ButtonResetISnode->click();
  EXPECT_EQ(m.Node(0)->DataCount(), 0);
  EXPECT_FALSE(m.Node(0)->SweepFinished);
}

// The sweep that runs adds its points to the node and marks it finished as its pass ends: the reset waits
// for that, so the node is measured again.
TEST_F(NodeCommandsTest, SweepResetWaitsForTheRunningSweep) {
  TMeasurement& m = Add("Cell", {{"A10 Sweep", "IS"}});
  TMeasurementNode* node = m.Node(0);
  Fill(*node, 20);
  Select(Child(0, 0));
  window_->SetTimerEnabled(true);
  TFakeEngine engine;
  engine.runFor = 25;
  bool ended = false;
  bool timerSeenOn = false;
  // Ends the pass at most once, either from the last look or from the call after the click. Had
  // the reset not waited, that later call would add a point and set SweepFinished again after the
  // reset, and the checks at the end would fail.
  const auto endPass = [&] {
    if (ended) return;
    node->AddData(45001, 21, 0, 0);  // the sweep's last live point
    node->SweepFinished = true;
    ended = true;
  };
  engine.onPoll = [&] {
    // The flag collects over all looks, so a timer that is on at a single look is enough to fail
    // the test.
    timerSeenOn |= window_->Timer1->isActive();
    // This is the look that returns true, the 26th: the pass writes its last data just before it
    // reports its end, and the reset must remove that data too. At the 25 looks before it the node
    // still has its 20 points.
    if (engine.polls == engine.runFor) endPass();
    else EXPECT_EQ(node->DataCount(), 20) << "nothing reset while the sweep runs";
  };
  ActiveEngine = &engine;
  // The click does not return before the question and the whole wait are over, so the answer and
  // the engine have to be in place beforehand.
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  pages_->ButtonResetISnode->click();
  endPass();
  ActiveEngine = nullptr;
  EXPECT_EQ(node->DataCount(), 0);
  EXPECT_FALSE(node->SweepFinished) << "ready to be measured again";
  EXPECT_FALSE(timerSeenOn);
  EXPECT_TRUE(window_->Timer1->isActive());
  EXPECT_TRUE(tab_->TreeViewMeasurements->isEnabled());
}

TEST_F(NodeCommandsTest, DefaultSetOfPageFive) {
  QDir().mkpath(Data("Defaults"));
  QFile file(Data("Defaults/DefaultSets.ini"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The set has no key for the thickness, so applying it must leave the 2 given to the node below.
  file.write("[Cell A]\r\nSample Area=0.5\r\nSwitching After=:OPEN ALL\r\n");
  file.close();
  TMeasurement& m = Add("Cell", {{"A10 One", "M2", "Switch"}});
  TMeasurementNode* node = m.Node(0);
  node->SampeThickness = 2;
  Select(Child(0, 0));
  ASSERT_EQ(pages_->ComboBoxDefaults->count(), 1);
  pages_->ComboBoxDefaults->setCurrentIndex(0);
  host_.Messages.clear();
  pages_->ButtonDefaultsNodeApply->click();
  EXPECT_EQ(host_.Messages, QStringList{"Sample and Switching commands overwritten from selected default set"});
  EXPECT_EQ(node->Defaults, "Cell A");
  EXPECT_EQ(node->SampleArea, 0.5);
  EXPECT_EQ(node->SampeThickness, 2) << "no key: the node's value";
  EXPECT_EQ(node->SwitchGPIBAfterPoint, ":OPEN ALL");
  EXPECT_EQ(pages_->ComboBoxDefaults->currentText(), "Cell A") << "the pages show the node again";

  // With no set chosen, Apply clears the node's set name but keeps the values an earlier set
  // wrote, and it shows no message.
  pages_->ComboBoxDefaults->setCurrentIndex(-1);
  host_.Messages.clear();
  pages_->ButtonDefaultsNodeApply->click();
  EXPECT_TRUE(node->Defaults.isEmpty());
  EXPECT_EQ(node->SampleArea, 0.5);
  EXPECT_TRUE(host_.Messages.isEmpty());
}

// The list of page 5 was made before the set left the file (renamed or deleted on the Defaults tab), or
// before the file became unreadable: Apply says so instead of claiming the values were overwritten.
TEST_F(NodeCommandsTest, DefaultSetThatCannotBeReadIsSaidAndChangesNoValue) {
  const QString fileName = Data("Defaults/DefaultSets.ini");
  // The lambda returns nothing because ASSERT_TRUE needs that, and a failure leaves the lambda but
  // not the test. The file is closed as it goes out of scope, so the bytes are on disk before the
  // page reads them.
  const auto write = [&](const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"renamed", [&] { write("[Cell B]\r\nSample Area=0.25\r\n"); }},
      {"unreadable", [&] { QFile::remove(fileName); QDir().mkpath(fileName); }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    // Removes the directory the unreadable case puts at this path, so the cases can stand in any
    // order. Where the path is a plain file or absent this does nothing, and the write below
    // replaces the content.
    QDir(fileName).removeRecursively();
    QDir().mkpath(Data("Defaults"));
    write("[Cell A]\r\nSample Area=0.5\r\nSwitching Before=ARESET 1\r\n");
    TMeasurement& m = Add(QString("Cell ") + what, {{"A10 One", "M2", "Switch"}});
    TMeasurementNode* node = m.Node(0);
    node->SampleArea = 7;
    node->SwitchGPIBBeforePoint = "old";
    // Each round adds another measurement, so the node is found through its own measurement's item
    // and not through a fixed root index.
    Select(tab_->MeasurementItem(&m)->child(0));
    ASSERT_EQ(pages_->ComboBoxDefaults->count(), 1);
    pages_->ComboBoxDefaults->setCurrentIndex(0);
    // The change comes after the list was filled and the entry chosen, so the page still offers
    // "Cell A" while the file can no longer supply it.
    change();
    host_.Messages.clear();
    pages_->ButtonDefaultsNodeApply->click();
    EXPECT_EQ(host_.Messages, QStringList{"The default set 'Cell A' could not be read from the default sets file: the "
                                          "sample and switching commands of the node are unchanged."});
    EXPECT_EQ(node->SampleArea, 7);
    EXPECT_EQ(node->SwitchGPIBBeforePoint, "old");
  }
}

TEST_F(NodeCommandsTest, TheListIsMadeOnlyWhileItsPageIsShown) {
  TMeasurement& m = Add("Cell", {{"A10 One", "MV"}, {"A20 Two", "MV"}});
  Fill(*m.Node(0), 30);
  Select(Child(0, 1));
  tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetNodeActivityRules);
  Select(Child(0, 0));
  EXPECT_EQ(data_->Model->rowCount(), 0) << "another page is shown";
  QString statusMeanwhile;
  bool enabledMeanwhile = true;
  // The model signals the reset in the middle of making the list, the one moment when the status
  // text and the disabled window can be seen, as both are restored before ShowNodeData returns.
  // enabledMeanwhile starts as true, so the check also fails if no reset happens.
  QObject::connect(data_->Model, &QAbstractItemModel::modelAboutToBeReset, window_.get(), [&] {
    statusMeanwhile = window_->StatusPanel0->text();
    enabledMeanwhile = window_->isEnabled();
  });
  ShowNodeData();
  EXPECT_EQ(statusMeanwhile, "Making list of node raw data");
  EXPECT_FALSE(enabledMeanwhile);
  EXPECT_EQ(data_->Model->rowCount(), 30);
  EXPECT_EQ(data_->Model->Header(), NodeDataHeader("MV", ""));
  EXPECT_TRUE(window_->isEnabled());
  EXPECT_TRUE(window_->StatusPanel0->text().isEmpty());
  int made = 0;
  // Connected after the first list was made, so the count starts with the next selection and shows
  // a list made twice for one change.
  QObject::connect(data_->Model, &QAbstractItemModel::modelReset, window_.get(), [&] { ++made; });
  Select(Child(0, 1));
  EXPECT_EQ(data_->Model->rowCount(), 0) << "made again for the node now shown";
  EXPECT_EQ(made, 1) << "once per selection";
  // A node selected from its measurement lands on the page shown last.
  Select(Root(0));
  Select(Child(0, 0));
  // The row count is checked just when the node data page is the one shown, since on another page
  // the list would not be made.
  if (tab_->PageControlMeasurementDetails->currentWidget() == tab_->TabSheetM3) {
    EXPECT_EQ(data_->Model->rowCount(), 30);
  }
}

// The window is off while the list is made: the control the user works with keeps the keyboard, so the
// arrow keys walk the tree from node to node with the list following.
TEST_F(NodeCommandsTest, TheKeyboardStaysWhereItWasWhileTheListIsMade) {
  TMeasurement& m = Add("Cell", {{"A10 One", "MV"}, {"A20 Two", "MV"}, {"A30 Three", "MV"}});
  // The nodes get 10, 20 and 30 points, so the row count alone tells which node the list belongs
  // to.
  for (int i = 0; i < 3; ++i) Fill(*m.Node(i), 10 * (i + 1));
  Select(Child(0, 0));
  ShowNodeData();
  QTreeWidget* tree = tab_->TreeViewMeasurements;
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(Child(0, 1)).center());
  ASSERT_EQ(tree->currentItem(), Child(0, 1));
  EXPECT_EQ(data_->Model->rowCount(), 20);
  ASSERT_EQ(QApplication::focusWidget(), tree);
  // Keys go to whatever widget has the focus, as they would for a user. Qt takes the focus from a
  // widget that gets disabled, so without its return the arrow key would not reach the tree.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(tree->currentItem(), Child(0, 2));
  EXPECT_EQ(data_->Model->rowCount(), 30);
  ASSERT_EQ(QApplication::focusWidget(), tree);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(tree->currentItem(), Child(0, 1));
  EXPECT_EQ(QApplication::focusWidget(), tree);

  // So does a control of the page itself, and "Delete data", which is off while it deletes: pressed again
  // it deletes again, where the keyboard would otherwise have gone on to "Save raw data".
  QTest::mouseClick(data_->KvIntegerEditDeleteFrom, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), data_->KvIntegerEditDeleteFrom);
  // Called directly to make the list again without a click on the tree, which would itself move
  // the focus.
  tab_->TreeViewMeasurementsChange();
  EXPECT_EQ(QApplication::focusWidget(), data_->KvIntegerEditDeleteFrom);
  EXPECT_TRUE(window_->isEnabled());
  // A range of one point makes each press of the space bar remove exactly one: 20 points become
  // 19, then 18.
  SetRange(2, 2);
  data_->DeleteData->setFocus();
  for (const int left : {19, 18}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(m.Node(1)->DataCount(), left);
    EXPECT_EQ(QApplication::focusWidget(), data_->DeleteData);
  }
}

TEST_F(NodeCommandsTest, SelectedRowsGiveFromAndToAndDeleteData) {
  TMeasurement& m = Add("Cell", {{"A10 One", "M2"}, {"A20 Two", "MV"}});
  for (int i = 0; i < 2; ++i) {
    m.Node(i)->Active = true;
    Fill(*m.Node(i), 10);
  }
  Select(Child(0, 0));
  ShowNodeData();
  ClickRow(2);                      // row 8
  // Clicked from the later point to the earlier one, yet From gets the lower number: list row 5 is
  // point 10 - 5 = 5 and list row 2 is point 8.
  ClickRow(5, Qt::ShiftModifier);   // row 5
  EXPECT_EQ(data_->KvIntegerEditDeleteFrom->Value(), 5);
  EXPECT_EQ(data_->KvIntegerEditDeleteTo->Value(), 8);
  // Within 5 to 8 the deletion starts with the first point and spares every second one: 5 and 7
  // go, 6 and 8 stay. Both active nodes lose the same points although just the first is selected.
  data_->CheckBoxKeepEvery2nd->setChecked(true);
  QTest::mouseClick(data_->DeleteData, Qt::LeftButton);
  EXPECT_EQ(Rows(*m.Node(0)), (QList<int>{1, 2, 3, 4, 6, 8, 9, 10}));
  EXPECT_EQ(Rows(*m.Node(1)), (QList<int>{1, 2, 3, 4, 6, 8, 9, 10}));
  EXPECT_EQ(data_->Model->rowCount(), 8) << "the list is made again";
  EXPECT_TRUE(host_.Warnings.isEmpty());
}

// The measurement's graph drops the deleted points with the nodes, without waiting for the next pass.
TEST_F(NodeCommandsTest, DeleteDataTakesTheGraphAlong) {
  TMeasurement& m = Add("Cell", {{"A10 One", "M2"}});
  m.Node(0)->Active = true;
  auto* graph = new TKvGraph2D(m.Graphs());
  graph->SetName("G1");
  graph->SetBounds(0, 0, 400, 300);
  graph->TestPrimaryAxis();
  auto* series = new TKvPointSeries(graph);
  series->SetName("S1");
  auto* xs = new TKvDoubleVector(graph);
  xs->SetName("VX1");
  auto* ys = new TKvDoubleVector(graph);
  ys->SetName("VY1");
  series->SetXAxis(graph->PrimaryXAxis());
  series->SetYAxis(graph->PrimaryYAxis());
  series->SetXData(xs);
  series->SetYData(ys);
  series->SetXExpression("$I");
  series->SetYExpression("$N1.V1");
  series->SetExpressionsChanged(false);
  // One update after each new point, so the series grows point by point as in a running
  // measurement and holds V1 values 1 to 6 before the deletion.
  for (int row = 1; row <= 6; ++row) {
    m.Node(0)->AddData(45000.5 + row / 1440.0, row, 0, 0);
    UpdateSeries(m, nullptr, clock_);
  }
  const auto values = [](const TKvCustomDoubleVector* v) {
    QList<double> out;
    for (int i = 0; i < v->Count(); ++i) out << v->Value(i);
    return out;
  };
  ASSERT_EQ(values(ys), (QList<double>{1, 2, 3, 4, 5, 6}));
  Select(Child(0, 0));
  ShowNodeData();
  SetRange(2, 4);
  QTest::mouseClick(data_->DeleteData, Qt::LeftButton);
  EXPECT_EQ(Rows(*m.Node(0)), (QList<int>{1, 5, 6}));
  EXPECT_EQ(values(ys), (QList<double>{1, 5, 6}));
  // The x expression is the point's index, so the remaining points are numbered afresh from 0;
  // merely dropping entries would have left 0, 4, 5.
  EXPECT_EQ(values(xs), (QList<double>{0, 1, 2}));
}

TEST_F(NodeCommandsTest, BadRangesAndTheFirstRowQuestion) {
  TMeasurement& m = Add("Cell", {{"A10 One", "M2"}});
  m.Node(0)->Active = true;
  Fill(*m.Node(0), 10);
  Select(Root(0));
  data_->DeleteData->click();
  EXPECT_EQ(host_.Messages, QStringList{"No node selected."});
  Select(Child(0, 0));
  ShowNodeData();
  host_.Messages.clear();
  SetRange(6, 5);
  data_->DeleteData->click();
  EXPECT_EQ(host_.Messages, QStringList{"Cannot delete, check 'from' and 'to' index values."});

  SetRange(1, 3);
  host_.QueueAnswer(IHost::TMsgResult::No);
  data_->DeleteData->click();
  ASSERT_EQ(host_.Warnings.size(), 1);
  EXPECT_EQ(host_.Warnings[0].title, "Confirm deleting data in index 1");
  EXPECT_EQ(host_.Warnings[0].text, "Deleting the data in index 1 will change the values for elapsed time.");
  // A No deletes nothing, but moves From past the first point, so that pressing the button again
  // would spare it.
  EXPECT_EQ(data_->KvIntegerEditDeleteFrom->Value(), 2);
  EXPECT_EQ(m.Node(0)->DataCount(), 10);

  SetRange(1, 10);
  host_.QueueAnswer(IHost::TMsgResult::Yes);
  data_->DeleteData->click();
  EXPECT_EQ(m.Node(0)->DataCount(), 0);
  // A node emptied by deletion has both fields back at -1.
  EXPECT_EQ(m.Node(0)->FAM, -1);
  EXPECT_EQ(m.Node(0)->LAM, -1);
}

TEST_F(NodeCommandsTest, DeletionWaitsForThePassWithTheTimerOffAndRestoresIt) {
  TMeasurement& m = Add("Cell", {{"A10 One", "M2"}});
  m.Node(0)->Active = true;
  Fill(*m.Node(0), 10);
  Select(Child(0, 0));
  ShowNodeData();
  // The timer is off during the wait in both rounds, and afterwards has the state it had before:
  // it must not be switched on where it was off.
  for (bool timerOn : {true, false}) {
    SCOPED_TRACE(timerOn);
    window_->SetTimerEnabled(timerOn);
    TFakeEngine engine;
    engine.runFor = 25;  // 2.5 s of polls
    bool timerSeenOn = false;
    QString lastText;
    engine.onPoll = [&] {
      timerSeenOn |= window_->Timer1->isActive();
      lastText = data_->WaitText();
      // In the second round the first has already removed two points, so 8 are expected while the
      // pass runs.
      EXPECT_EQ(m.Node(0)->DataCount(), 10 - (timerOn ? 0 : 2)) << "nothing deleted while the pass runs";
    };
    ActiveEngine = &engine;
    // The same range hits other points each time: first 3 and 4, then 5 and 6, which have moved up
    // into those places. That leaves 1, 2 and 7 to 10.
    SetRange(3, 4);
    data_->DeleteData->click();
    ActiveEngine = nullptr;
    EXPECT_FALSE(timerSeenOn);
    EXPECT_EQ(window_->Timer1->isActive(), timerOn);
    // The text seen at the last look, about 2.5 s into the wait, has two dots, one for each full
    // second.
    EXPECT_EQ(lastText, NodeCommandsTest::WaitDots(2));
    EXPECT_FALSE(data_->LabelNodeDataWait->isVisible());
    EXPECT_TRUE(data_->DeleteData->isEnabled());
    EXPECT_TRUE(tab_->TreeViewMeasurements->isEnabled());
  }
  EXPECT_EQ(Rows(*m.Node(0)), (QList<int>{1, 2, 7, 8, 9, 10}));
}

TEST_F(NodeCommandsTest, CancelDuringTheWaitDeletesNothing) {
  TMeasurement& m = Add("Cell", {{"A10 One", "M2"}});
  m.Node(0)->Active = true;
  Fill(*m.Node(0), 10);
  Select(Child(0, 0));
  ShowNodeData();
  window_->SetTimerEnabled(true);
  TFakeEngine engine;  // never ends by itself
  engine.onPoll = [&] {
    // Cancel is clicked from inside a look, while the click on "Delete data" further down is still
    // waiting. The picture is taken here too, because the wait controls are hidden again once the
    // wait ends.
    if (engine.polls == 5) {
      EXPECT_TRUE(data_->ButtonDeleteWaitCancel->isVisible());
      EXPECT_TRUE(data_->ButtonDeleteWaitCancel->isEnabled());
      EXPECT_FALSE(data_->DeleteData->isEnabled());
      const QString file = QCoreApplication::applicationDirPath() + "/node-data-wait.png";
      EXPECT_TRUE(window_->grab().save(file)) << file.toStdString();
      QTest::mouseClick(data_->ButtonDeleteWaitCancel, Qt::LeftButton);
    }
  };
  ActiveEngine = &engine;
  // The range leaves out the first point, so no question comes up before the wait. Without the
  // cancel it would leave two of the ten points.
  SetRange(2, 9);
  data_->DeleteData->click();
  ActiveEngine = nullptr;
  EXPECT_EQ(m.Node(0)->DataCount(), 10);
  EXPECT_TRUE(window_->Timer1->isActive());
  EXPECT_FALSE(data_->ButtonDeleteWaitCancel->isVisible());
}

// A picture of the page for the developers to look at.
TEST_F(NodeCommandsTest, PictureOfTheNodeDataPage) {
  TMeasurement& m = Add("Sample 7", {{"A10 Resistance", "M2"}});
  Fill(*m.Node(0), 30);
  // A point with a negative time, a NaN, a tiny and a long value shows how the columns cope with
  // unusual numbers. It is the 31st, so list rows 3 and 6 are points 28 and 25.
  m.Node(0)->AddData(-1, std::nan(""), 1e-300, -123456.789);
  Select(Child(0, 0));
  ShowNodeData();
  ClickRow(3);
  ClickRow(6, Qt::ShiftModifier);
  const QString file = QCoreApplication::applicationDirPath() + "/node-data-page.png";
  EXPECT_TRUE(window_->grab().save(file)) << file.toStdString();
  EXPECT_EQ(data_->KvIntegerEditDeleteFrom->Value(), 25);
  EXPECT_EQ(data_->KvIntegerEditDeleteTo->Value(), 28);
}

}  // namespace
}  // namespace tyrne
