// The Measurements tab on the offscreen platform: its controls, what a selection shows, the measurement
// half of Apply, "Update to current", the reset, the tree helpers, and a picture of the tab.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <functional>

#include "app/DefaultSets.h"
#include "app/DefaultsTab.h"
#include "app/FormMain.h"
#include "app/GraphFactory.h"
#include "app/MeasurementsTab.h"
#include "app/NodePages.h"
#include "base/ComponentObjectList.h"
#include "base/FormatSettings.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/model/SeriesVariables.h"
#include "core/startup/Globals.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPointSeries.h"
#include "tests/app/MeasurementsFixture.h"
#include "tests/app/PassEngine.h"

namespace tyrne {
namespace {

using test::TNodeRow;

// The captions in the order the pages must have, which the first test compares as a whole list.
const QStringList kPages{"Measurement settings",
                         "Measurement data",
                         "Node data",
                         "1. Activity rules",
                         "2. Node type and instrument to use",
                         "3. Instrument commands",
                         "4. Switching",
                         "5. External switching",
                         "6. IC and IS node parameters",
                         "7. Geometry (raw data manipulation)",
                         "8. Action node settings",
                         "9. Furnace Control"};
// What the selection of a measurement, that is a root of the tree, brings up.
const QStringList kMeasurementPages{"Measurement settings", "Measurement data"};
const QString kTcpipNotice =
    "One or more devices using TCPIP were found. Currently it is not possible for the software to assign the new "
    "IP addresses. It needs to be done manually for each node, in the Node tab 2., select the correct instrument and "
    "click apply, this will update the IP address and port for that node. Repeat for all nodes with TCPIP devices. "
    "Consider saving the measurement.";

// The two buttons that reset the selected measurement.
struct TResettingCommand {
  // Names the table row in the trace of a failed check.
  const char* what;
  // A pointer to member, since the tab is created anew for each test and a static table could not
  // hold the button itself. It is applied as tab_->*button.
  QPushButton* TMeasurementsTab::*button;
};
const TResettingCommand kResettingCommands[] = {{"reset", &TMeasurementsTab::ButtonResetMeasurement},
                                                {"template", &TMeasurementsTab::ButtonTemplate}};

class MeasurementsTabTest : public test::MeasurementsFixture {
 protected:
  // Asks isHidden() and not isVisible(): the latter is false for every widget as long as the
  // window has not been shown, and some tests never show it.
  QStringList NodeEditsShown() const {
    QStringList shown;
    for (QWidget* w : std::initializer_list<QWidget*>{tab_->EditMeasurementCaption, tab_->EditMeasurementName,
                                                      tab_->EditNodeCaption, tab_->EditNodeName})
      if (!w->isHidden()) shown << w->objectName();
    return shown;
  }
  // The only open measurement: "Oven" with one node of one point.
  TMeasurement& OnlyOven() {
    // Add() appends to the list and to the tree, so both must be emptied for Root(0) and Open(0)
    // to mean the new measurement.
    window_->MeasurementsList->Clear();
    tab_->TreeViewMeasurements->clear();
    TMeasurement& m = Add("Oven", {{"A10"}});
    // One point is enough to tell a reset from none: DataCount() goes from 1 to 0.
    m.Node(0)->AddData(45000, 1, 2, 3);
    return m;
  }
};

// Checks the fixed parts of the tab by object name and caption, so that a renamed, lost or
// reordered control shows up here and not as a puzzling failure elsewhere.
TEST_F(MeasurementsTabTest, ControlsCaptionsAndPageOrder) {
  EXPECT_EQ(window_->PageControlMain->tabText(1), "Measurements");
  EXPECT_EQ(window_->PageControlMain->widget(1), tab_);
  QStringList captions, names;
  for (QWidget* page : tab_->DetailPages().Pages()) {
    captions << tab_->DetailPages().Caption(page);
    names << page->objectName();
    // QTabWidget keeps its pages in an inner stacked widget, so the page control is the
    // grandparent of a page, not its parent.
    EXPECT_EQ(page->parentWidget()->parentWidget(), tab_->PageControlMeasurementDetails);
  }
  EXPECT_EQ(captions, kPages);
  EXPECT_EQ(names, (QStringList{"TabSheetM1", "TabSheetMeasurementData", "TabSheetM3", "TabSheetNodeActivityRules",
                                "TabSheetNodeType", "TabSheetCommands", "TabSheetSwitching",
                                "TabSheetExternalSwitching", "TabSheetlICandIS", "TabSheetGeometry",
                                "TabSheetActionNode", "TabSheetFurnaceControl"}));
  const std::pair<const char*, const char*> buttons[] = {
      {"ButtonLoadAll", "Load all"},
      {"ButtonSaveAll", "Save all"},
      {"BitBtn1", "New measurement"},
      {"BitBtn2", "Close measurement"},
      {"BitBtn3", "Open measurement"},
      {"BitBtn4", "Save (selected) as"},
      {"ButtonAddNode", "Add new node"},
      {"ButtonDeleteNode", "Delete node"},
      {"ButtonNodeApply", "Apply changes to measurement or node"},
      {"Button1", "Update to current"},
      {"ButtonResetMeasurement", "Reset the measurement"},
      {"ButtonTemplate", "Save as template"}};
  for (const auto& [name, caption] : buttons) {
    auto* button = tab_->findChild<QPushButton*>(name);
    // Must stop the test on a missing button, as the next line reads its text.
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->text(), caption);
  }
  for (const char* name : {"PanelMeasurementsOpen", "PanelMeasurementsDetails", "TreeViewMeasurements",
                           "EditMeasurementCaption", "EditMeasurementName", "EditNodeCaption", "EditNodeName",
                           "CheckBoxMeasurementSettings_Active", "MeasurementDeviceSetupCode", "LabelRequiredDeviceID",
                           "CheckBoxMDevicesValidated", "KvIntegerEditFrequencyLimit", "KvDoubleEditImpTimeout",
                           "KvDoubleEditMultimeterTimeout", "LabelFilePath", "ListBoxSwitchingDevice"})
    EXPECT_NE(tab_->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_FALSE(tab_->CheckBoxMDevicesValidated->isEnabled());
  // Compares the pointers: the window and the tab share one label, so setting the text through
  // either shows in both.
  EXPECT_EQ(window_->LabelRequiredDeviceID, tab_->LabelRequiredDeviceID);
  EXPECT_EQ(tab_->LabelRequiredDeviceID->text(), window_->DeviceSetupID());
  // At start nothing is selected: no page at all.
  EXPECT_TRUE(ShownPages().isEmpty());
}

// What the right-hand side shows for no selection, a measurement and nodes of each kind.
TEST_F(MeasurementsTabTest, SelectionDecidesPagesAndEdits) {
  // The order of the nodes matters, because the cases below pick them by index: 0 is the M2 node,
  // 4 the IC node.
  TMeasurement& m = Add("Oven", {{"A10 direct", "M2"},
                                 {"A20 sweep", "IS", "Switch"},
                                 {"A30 action", "AU"},
                                 {"A40 furnace", "ET"},
                                 {"A50 impedance", "IC"}});
  QStringList nodeShows;
  // The hooks are replaced by recorders, which shows what a selection asks for without depending
  // on the node editor.
  tab_->ShowNode = [&](TMeasurementNode& node) { nodeShows << node.Caption; };
  QStringList fetched;
  tab_->FetchNodeData = [&](QTreeWidgetItem& item) { fetched << item.text(0); };
  const QStringList common{"Node data", "1. Activity rules", "2. Node type and instrument to use",
                           "3. Instrument commands", "4. Switching"};
  const QStringList all{"EditMeasurementCaption", "EditMeasurementName", "EditNodeCaption", "EditNodeName"};
  struct Case {
    int child;  // -2: nothing, -1: the root
    QStringList pages;
    QStringList edits;
  };
  // Five pages come with every node and the rest depends on its type and connection. The IS node
  // connected by "Switch" gets pages 5 and 6, whereas the IC node with the default "Direct" gets 6
  // without 5. The last case goes from a node back to nothing, so pages left over from a node
  // would be noticed.
  const Case cases[] = {
      {-1, kMeasurementPages, {"EditMeasurementCaption", "EditMeasurementName"}},
      {0, common + QStringList{"7. Geometry (raw data manipulation)"}, all},
      {1, common + QStringList{"5. External switching", "6. IC and IS node parameters",
                               "7. Geometry (raw data manipulation)"}, all},
      {2, common + QStringList{"7. Geometry (raw data manipulation)", "8. Action node settings"}, all},
      {3, common + QStringList{"7. Geometry (raw data manipulation)", "9. Furnace Control"}, all},
      {4, common + QStringList{"6. IC and IS node parameters", "7. Geometry (raw data manipulation)"}, all},
      {-2, {}, {"EditMeasurementCaption"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child);
    nodeShows.clear();
    fetched.clear();
    // A null item clears the current item of the tree, which is how the "nothing" case is reached.
    QTreeWidgetItem* item = c.child == -2 ? nullptr : c.child == -1 ? Root(0) : Root(0)->child(c.child);
    Select(item);
    EXPECT_EQ(ShownPages(), c.pages);
    EXPECT_EQ(NodeEditsShown(), c.edits);
    // Painting must be on again after each selection, or the page control would stay frozen on
    // screen.
    EXPECT_TRUE(tab_->PageControlMeasurementDetails->updatesEnabled());
    if (c.child >= 0) {
      // Comparing with a list of one entry also catches a second call for the same selection.
      EXPECT_EQ(nodeShows, QStringList{m.Node(c.child)->Caption});
      EXPECT_EQ(fetched, QStringList{m.Node(c.child)->Caption});
    } else {
      EXPECT_TRUE(nodeShows.isEmpty());
    }
    if (item) {
      // Selecting the root or one of its nodes opens the measurement in the tree.
      EXPECT_TRUE(Root(0)->isExpanded());
    }
  }
}

// Gives each field a value of its own, so that a field shown in the wrong edit cannot pass by
// chance.
TEST_F(MeasurementsTabTest, FetchShowsTheMeasurementAndMakesTemplatesInactive) {
  TMeasurement& m = Add("Oven");
  m.Active = true;
  m.DeviceSetup = "12345";
  m.FrequencyLimit = 2.5;
  m.ImpTimeout = 20;
  m.MultiTimeout = 7;
  m.SampleArea = 0.25;
  m.SampleThickness = 0.1;
  m.SampleDensity = 3;
  m.FileLocation = "/data/oven.mea";
  // The box on the tab is disabled and repeats the state of this one on the window, so the state
  // is set here before the selection.
  window_->CheckBoxDevicesValidated->setChecked(true);
  // With a comma as decimal separator the limit 2.5 must read "2,5"; the other edits are compared
  // by value and do not depend on it.
  TScopedFormatSettings comma{QChar(',')};
  Select(Root(0));
  EXPECT_EQ(tab_->EditMeasurementCaption->text(), "Oven");
  EXPECT_TRUE(tab_->CheckBoxMeasurementSettings_Active->isChecked());
  EXPECT_EQ(tab_->MeasurementDeviceSetupCode->text(), "12345");
  EXPECT_TRUE(tab_->CheckBoxMDevicesValidated->isChecked());
  EXPECT_EQ(tab_->KvIntegerEditFrequencyLimit->text(), "2,5") << "the locale's separator";
  EXPECT_EQ(tab_->KvDoubleEditImpTimeout->Value(), 20);
  EXPECT_EQ(tab_->KvDoubleEditMultimeterTimeout->Value(), 7);
  EXPECT_EQ(window_->DefaultsTab->KvDoubleEditSampleArea->Value(), 0.25);
  EXPECT_EQ(window_->DefaultsTab->KvDoubleEditSampleThicknes->Value(), 0.1);
  EXPECT_EQ(window_->DefaultsTab->KvDoubleEditSampleDensity->Value(), 3);
  EXPECT_EQ(tab_->LabelFilePath->text(), "/data/oven.mea");

  m.Template = true;
  // Going through "nothing" is needed: Root(0) is already the current item, and setting it again
  // would emit no change, so nothing would be fetched.
  Select(nullptr);
  Select(Root(0));
  EXPECT_FALSE(m.Active) << "a template shown is made inactive";
  EXPECT_FALSE(tab_->CheckBoxMeasurementSettings_Active->isChecked());
}

// Apply writes the settings page into the measurement of the selection, or refuses.
TEST_F(MeasurementsTabTest, ApplyMeasurementHalf) {
  struct Case {
    const char* what;
    // child selects the node in place of the root, saved gives the measurement a file location,
    // and templ marks it as a template.
    bool child, active, saved, templ;
    QString caption;
    double density;
    QStringList messages;
    // Whether Apply is expected to go through; a refused one must leave the measurement as it was.
    bool written;
    double storedDensity;
  };
  const QString refused =
      "This measurement has been made a template. It cannot be changed or measured with. To start new measurement "
      "based on this template you must first save it with a new name.";
  // A density of 0 is stored as 1, while 2 stays 2. The autosave message needs all of three
  // things: a node selected, the active box checked and no file location; dropping any one of them
  // gives a row without a message. The two refused rows keep the 5 set beforehand.
  const Case cases[] = {
      {"root, density 0", false, true, false, false, "Oven B", 0, {}, true, 1},
      {"root, density 2", false, false, false, false, "Oven B", 2, {}, true, 2},
      {"child, active, no file", true, true, false, false, "Oven B", 2,
       {"Oven B has not been saved to disk, and will not be autosaved."}, true, 2},
      {"child, active, saved", true, true, true, false, "Oven B", 2, {}, true, 2},
      {"child, inactive, no file", true, false, false, false, "Oven B", 2, {}, true, 2},
      {"template", false, true, false, true, "Oven B", 2, {refused}, false, 5},
      {"blank caption", false, true, false, false, "  ", 2, {"Can not apply, the measurement caption is empty."},
       false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->MeasurementsList->Clear();
    tab_->TreeViewMeasurements->clear();
    TMeasurement& m = Add("Oven", {{"A10 Undefined node"}});
    // Differs from the typed densities 0 and 2 and from the stored 1, so finding 5 afterwards
    // proves that nothing was written.
    m.SampleDensity = 5;
    m.Template = c.templ;
    if (c.saved) m.FileLocation = Data("Measurements/oven.mea");
    int nodeApplies = 0, toolRefreshes = 0;
    // Counts the call and reports success, since the incremented count is above 0 each time.
    tab_->ApplyNode = [&](TMeasurementNode&) { return ++nodeApplies > 0; };
    tab_->PageControlToolsChange = [&] { ++toolRefreshes; };
    Select(c.child ? Root(0)->child(0) : Root(0));
    // The edits are filled after the selection, because selecting fetches the measurement's values
    // and would overwrite what was set before.
    tab_->EditMeasurementCaption->setText(c.caption);
    tab_->CheckBoxMeasurementSettings_Active->setChecked(c.active);
    tab_->KvIntegerEditFrequencyLimit->SetValue(4);
    tab_->KvDoubleEditImpTimeout->SetValue(30);
    tab_->KvDoubleEditMultimeterTimeout->SetValue(9);
    window_->DefaultsTab->KvDoubleEditSampleArea->SetValue(0.5);
    window_->DefaultsTab->KvDoubleEditSampleThicknes->SetValue(0.2);
    window_->DefaultsTab->KvDoubleEditSampleDensity->SetValue(c.density);
    // Drops whatever the selection may have reported, so that the comparison sees the messages of
    // Apply alone.
    host_.Messages.clear();
    tab_->ButtonNodeApply->click();
    EXPECT_EQ(host_.Messages, c.messages);
    EXPECT_EQ(m.SampleDensity, c.storedDensity);
    if (c.written) {
      EXPECT_EQ(m.Caption, c.caption);
      // The tree row has to follow the caption, as the two are separate copies of the text.
      EXPECT_EQ(Root(0)->text(0), c.caption);
      EXPECT_EQ(m.Active, c.active);
      EXPECT_EQ(m.FrequencyLimit, 4);
      EXPECT_EQ(m.ImpTimeout, 30);
      EXPECT_EQ(m.MultiTimeout, 9);
      EXPECT_EQ(m.SampleArea, 0.5);
      EXPECT_EQ(m.SampleThickness, 0.2);
    } else {
      EXPECT_EQ(m.Caption, "Oven");
      // Add() leaves the limit at its initial 0, so the 4 typed above has not arrived.
      EXPECT_EQ(m.FrequencyLimit, 0);
      EXPECT_EQ(tab_->EditMeasurementCaption->text(), c.caption) << "the typed values stay";
      EXPECT_EQ(window_->DefaultsTab->KvDoubleEditSampleArea->Value(), 0.5);
    }
    // The node's own apply and the tool refresh each run once when a node is selected, and not at
    // all for a root.
    EXPECT_EQ(nodeApplies, c.written && c.child ? 1 : 0);
    EXPECT_EQ(toolRefreshes, c.written && c.child ? 1 : 0);
  }
  host_.Messages.clear();
  Select(nullptr);
  // Calls the handler itself, because click() does nothing on a disabled button and the check
  // would then depend on the button's state.
  tab_->ButtonNodeApplyClick();
  EXPECT_EQ(host_.Messages, QStringList{"Can not apply, no measurement or node selected"});
}

// A measurement's sample geometry is shown and edited in the Defaults tab's group "Sample geometry": what
// is typed there reaches the measurement on Apply, and a default set shown there is what Apply writes.
TEST_F(MeasurementsTabTest, SampleGeometryIsEditedOnTheDefaultsTab) {
  TDefaultsTab* defaults = window_->DefaultsTab;
  TKvDoubleEdit* const edits[] = {defaults->KvDoubleEditSampleArea, defaults->KvDoubleEditSampleThicknes,
                                  defaults->KvDoubleEditSampleDensity};
  // The tab holds pointers to the very edits of the Defaults tab, so there is nothing to keep in
  // step between the two.
  EXPECT_EQ(tab_->KvDoubleEditSampleArea, edits[0]);
  EXPECT_EQ(tab_->KvDoubleEditSampleThicknes, edits[1]);
  EXPECT_EQ(tab_->KvDoubleEditSampleDensity, edits[2]);
  for (TKvDoubleEdit* edit : edits) {
    EXPECT_TRUE(defaults->GroupBoxDefaultsGeometry->isAncestorOf(edit)) << edit->objectName().toStdString();
    EXPECT_EQ(tab_->findChildren<TKvDoubleEdit*>(edit->objectName()).size(), 0) << "no second edit of that name";
  }

  TMeasurement& m = Add("Oven");
  m.SampleArea = 0.25;
  m.SampleThickness = 0.1;
  m.SampleDensity = 3;
  window_->show();
  Select(Root(0));
  EXPECT_EQ(edits[0]->Value(), 0.25);
  EXPECT_EQ(edits[1]->Value(), 0.1);
  EXPECT_EQ(edits[2]->Value(), 3);

  window_->PageControlMain->setCurrentWidget(defaults);
  // In the order area, thickness, density. The 0 is there for the density rule and arrives as 1.
  const double typed[] = {0.5, 2, 0};
  for (int i = 0; i < 3; ++i) {
    // The sequence matters: selecting all makes the keys replace the old value, and Tab leaves the
    // edit, which ends the entry as a user would.
    edits[i]->setFocus();
    edits[i]->selectAll();
    QTest::keyClicks(edits[i], QString::number(typed[i]));
    QTest::keyClick(edits[i], Qt::Key_Tab);
  }
  // Changing tabs must neither fetch the measurement again nor lose the typed values, or Apply
  // would write the old geometry back.
  window_->PageControlMain->setCurrentWidget(tab_);
  tab_->ButtonNodeApply->click();
  EXPECT_EQ(m.SampleArea, 0.5);
  EXPECT_EQ(m.SampleThickness, 2);
  EXPECT_EQ(m.SampleDensity, 1) << "a density of 0 is stored as 1";

  // A set shown on the Defaults tab overwrites the edits, so the next Apply writes the set's geometry.
  TDefaultSet set;
  set.Name = "Disc";
  set.SampleArea = 0.785;
  set.SampleThickness = 0.12;
  set.SampleDensity = 0.9;
  // The set is written straight to its file, so the folder has to exist first.
  QDir().mkpath(QFileInfo(DefaultSetsFileName()).path());
  WriteDefaultSet(DefaultSetsFileName(), set);
  window_->PageControlMain->setCurrentWidget(defaults);
  // The set was written after the window had come up, so finding one row shows that the tab has
  // read the file by now.
  ASSERT_EQ(defaults->TreeViewDefaults->topLevelItemCount(), 1);
  // Choosing the set changes only the shared edits. Oven is still the selection of the measurement
  // tree, which is why the next Apply goes to it.
  defaults->TreeViewDefaults->setCurrentItem(defaults->TreeViewDefaults->topLevelItem(0));
  window_->PageControlMain->setCurrentWidget(tab_);
  tab_->ButtonNodeApply->click();
  EXPECT_EQ(m.SampleArea, 0.785);
  EXPECT_EQ(m.SampleThickness, 0.12);
  EXPECT_EQ(m.SampleDensity, 0.9);
}

// A node caption typed blank is refused as a measurement caption is: the window's own node editor
// writes nothing and the tree keeps its row text.
TEST_F(MeasurementsTabTest, BlankNodeCaptionIsRefused) {
  TMeasurement& m = Add("Oven", {{"A10 Thermocouple"}});
  window_->show();
  window_->PageControlMain->setCurrentWidget(tab_);
  Select(Root(0)->child(0));
  TMeasurementNode& node = *m.Node(0);
  // For the empty text clear() does the work and no key is sent; the three spaces check that
  // blanks alone count as empty.
  for (const char* typed : {"", "   "}) {
    SCOPED_TRACE(typed);
    host_.Messages.clear();
    tab_->EditNodeCaption->clear();
    QTest::keyClicks(tab_->EditNodeCaption, typed);
    // The measurement caption is changed as well, to prove that a refused node also holds back the
    // measurement's half of Apply.
    tab_->EditMeasurementCaption->setText("Oven 2");
    QTest::mouseClick(tab_->ButtonNodeApply, Qt::LeftButton);
    EXPECT_EQ(host_.Messages, QStringList{"Can not apply, the node caption is empty."});
    EXPECT_EQ(node.Caption, "A10 Thermocouple");
    EXPECT_EQ(Root(0)->child(0)->text(0), "A10 Thermocouple");
    EXPECT_EQ(m.Caption, "Oven") << "nothing of the apply is written";
    EXPECT_EQ(tab_->EditNodeCaption->text(), typed) << "the typed text stays";
  }
  host_.Messages.clear();
  // Only the node caption is typed anew. "Oven 2" still stands in the other edit from the loop, so
  // this Apply writes both.
  tab_->EditNodeCaption->setText("A10 Furnace");
  QTest::mouseClick(tab_->ButtonNodeApply, Qt::LeftButton);
  EXPECT_EQ(node.Caption, "A10 Furnace");
  EXPECT_EQ(m.Caption, "Oven 2");
}

// The geometry edits show at most 1000; a node holding more (from a default set or a file) keeps it
// through an Apply that leaves the edits alone, and takes what is typed into them.
TEST_F(MeasurementsTabTest, ApplyKeepsALargerGeometryThatTheEditsShowCut) {
  TMeasurement& m = Add("Oven", {{"A10"}});
  TMeasurementNode& node = *m.Node(0);
  // All three lie above the 1000 that the edits can show, and they differ, so mixed up values
  // would be noticed.
  node.SampleArea = 2500;
  node.SampeThickness = 1500;
  node.SampleDensity = 1200;
  window_->show();
  window_->PageControlMain->setCurrentWidget(tab_);
  Select(Root(0)->child(0));
  TNodePages* pages = window_->NodePages;
  // Makes sure the edit really shows the cut value; otherwise the Apply below would prove nothing.
  ASSERT_EQ(pages->KvDoubleEditICSampleArea->Value(), 1000);
  // Nothing was typed, so Apply must not take the 1000 shown for the user's wish and cut 2500 down
  // to it.
  QTest::mouseClick(tab_->ButtonNodeApply, Qt::LeftButton);
  EXPECT_EQ(node.SampleArea, 2500);
  EXPECT_EQ(node.SampeThickness, 1500);
  EXPECT_EQ(node.SampleDensity, 1200);

  pages->KvDoubleEditICSampleArea->selectAll();
  QTest::keyClicks(pages->KvDoubleEditICSampleArea, "500");
  QTest::keyClick(pages->KvDoubleEditICSampleArea, Qt::Key_Tab);
  QTest::mouseClick(tab_->ButtonNodeApply, Qt::LeftButton);
  // Each edit is judged by itself: the area takes the typed 500, while the untouched thickness
  // keeps its 1500.
  EXPECT_EQ(node.SampleArea, 500);
  EXPECT_EQ(node.SampeThickness, 1500);
}

// Both levels are sorted. By character code the capitals would come first, giving "C oven", "a
// oven", "b oven"; ignoring case gives a, b, C.
TEST_F(MeasurementsTabTest, ApplySortsTheTreeIgnoringCase) {
  Add("b oven", {{"b"}, {"A"}, {"c"}});
  Add("C oven");
  Add("a oven");
  Select(Root(0));
  tab_->ButtonNodeApply->click();
  QStringList roots;
  for (int i = 0; i < 3; ++i) roots << Root(i)->text(0);
  EXPECT_EQ(roots, (QStringList{"a oven", "b oven", "C oven"}));
  QStringList children;
  // The selected "b oven" has moved from row 0 to row 1, so its nodes are read there.
  for (int i = 0; i < 3; ++i) children << Root(1)->child(i)->text(0);
  EXPECT_EQ(children, (QStringList{"A", "b", "c"}));
}

// Takes over the current device ID into the measurement of the selection after a question, and
// tells the user when instruments on TCPIP need attention by hand.
TEST_F(MeasurementsTabTest, UpdateToCurrent) {
  const QString lan7 = "Multimeter DMM6500 1.2.3.4 5025 LAN";
  const QString lan8 = "Multimeter DMM6500 10.0.0.2 5025 LAN";
  struct Case {
    const char* what;
    Answer answer;
    QStringList instruments;
    bool updated;
    QStringList messages;
  };
  // The last case has two matching nodes with an unreadable entry between them: the entry must not
  // stop the search, and the notice still comes once, not once for each node.
  const Case cases[] = {
      {"No", Answer::No, {lan8}, false, {}},
      {"7 characters", Answer::Yes, {lan7, "Multimeter K2000 COM3 ADDR:16 EOS:1 GPIB"}, true, {}},
      {"8 characters, once", Answer::Yes, {lan8, "garbage", lan8}, true, {kTcpipNotice}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->MeasurementsList->Clear();
    tab_->TreeViewMeasurements->clear();
    QList<TNodeRow> nodes;
    for (const QString& instrument : c.instruments) nodes << TNodeRow("node", "MV", "Direct", instrument);
    TMeasurement& m = Add("Oven", nodes);
    // An ID unlike the window's, so that both an update and its absence can be seen.
    m.DeviceSetup = "1";
    m.Active = true;
    // A node is selected, not the root: the command has to find the measurement the node belongs
    // to.
    Select(Root(0)->child(0));
    host_.Messages.clear();
    host_.Warnings.clear();
    // Queued before the click, because the question is asked and answered while click() is still
    // running.
    host_.QueueAnswer(c.answer);
    tab_->Button1->click();
    ASSERT_EQ(host_.Warnings.size(), 1);
    EXPECT_EQ(host_.Warnings[0].title, "Assign a new Device ID to this measurement?");
    // Only the beginning and the end of the long text are compared; the part between them is left
    // open.
    EXPECT_TRUE(host_.Warnings[0].text.startsWith("Assigning a new device ID to a measurement may stop your "
                                                  "measurement from working, but it may also be required in order to "
                                                  "make your measurement work.\r\n\r\nIn case the devices setup"));
    EXPECT_TRUE(host_.Warnings[0].text.endsWith("\r\n\r\nThere is no permanent harm in answering yes, just as long as "
                                                "you do not save and overwrite any old saved measurements."));
    EXPECT_EQ(m.DeviceSetup, c.updated ? window_->DeviceSetupID() : "1");
    // A new ID also makes the measurement inactive, while answering No leaves it running.
    EXPECT_EQ(m.Active, !c.updated);
    if (c.updated) {
      EXPECT_EQ(tab_->MeasurementDeviceSetupCode->text(), window_->DeviceSetupID());
    }
    EXPECT_EQ(host_.Messages, c.messages);
  }
  Select(nullptr);
  host_.Messages.clear();
  // With a Yes waiting, a refusal cannot be put down to the answer; it must come from the missing
  // selection.
  host_.QueueAnswer(Answer::Yes);
  tab_->Button1Click();
  EXPECT_EQ(host_.Messages, QStringList{"Can not apply, no measurement or node selected"});
}

// Runs the reset with and without consent and with the wrong selection, and looks at each node
// afterwards.
TEST_F(MeasurementsTabTest, ResetClearsNodesAndDeactivates) {
  struct Case {
    const char* what;
    // The number of nodes in front of the last one, "Z", which each case gets.
    int nodes;
    Answer answer;
    bool selectRoot;
    bool reset;
  };
  const Case cases[] = {{"nodes", 3, Answer::Yes, true, true},
                        {"no nodes", 0, Answer::Yes, true, true},
                        {"No", 2, Answer::No, true, false},
                        {"a node selected", 2, Answer::Yes, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->MeasurementsList->Clear();
    tab_->TreeViewMeasurements->clear();
    QList<TNodeRow> specs;
    for (int i = 0; i < c.nodes; ++i) specs << TNodeRow(QString("A%1").arg(i));
    // Added each time, so a count of 0 still makes one node and a count of 3 makes four: A0, A1,
    // A2 and Z.
    specs << TNodeRow("Z");
    TMeasurement& m = Add("Oven", specs);
    m.Active = true;
    for (int i = 0; i < m.NodeCount(); ++i) {
      TMeasurementNode* node = m.Node(i);
      // Gives each node the marks of a finished run, so that there is something to clear in each
      // field checked below.
      node->AddData(45000, 1, 2, 3);
      node->SweepFinished = true;
      node->SetFAM(45000);
      node->LAM = 45000.5;
    }
    Select(c.selectRoot ? Root(0) : Root(0)->child(0));
    host_.Messages.clear();
    host_.Warnings.clear();
    host_.QueueAnswer(c.answer);
    tab_->ButtonResetMeasurement->click();
    // The question comes even when a node is selected; the selection is judged only after a Yes.
    // That is why No gives no message in any case.
    ASSERT_EQ(host_.Warnings.size(), 1);
    EXPECT_EQ(host_.Warnings[0].title, "Reset selected measurement?");
    EXPECT_TRUE(host_.Warnings[0].text.startsWith(
        "Reseting a measurement will delete all data, clear all graphs and reset all nodes to \"unperformed "
        "state\".\r\n\r\nAlso note"));
    EXPECT_EQ(host_.Messages, c.answer == Answer::Yes && !c.selectRoot
                                  ? QStringList{"Can not apply, no measurement selected"}
                                  : QStringList{});
    EXPECT_EQ(m.Active, !c.reset);
    for (int i = 0; i < m.NodeCount(); ++i) {
      const TMeasurementNode* node = m.Node(i);
      EXPECT_EQ(node->DataCount(), c.reset ? 0 : 1);
      EXPECT_EQ(node->SweepFinished, !c.reset);
      // A reset node has -1 in both FAM and LAM, not 0.
      EXPECT_EQ(node->FAM, c.reset ? -1 : 45000);
      EXPECT_EQ(node->LAM, c.reset ? -1 : 45000.5);
    }
    if (c.reset) {
      EXPECT_FALSE(tab_->CheckBoxMeasurementSettings_Active->isChecked());
    }
  }
  tab_->ResetMeasurement(nullptr);  // logs and returns
}

// The reset and the template save empty the graphs of the measurement: no point stays, and no regression
// caption goes on with the fit of the points that are gone (the template file would carry it).
TEST_F(MeasurementsTabTest, ResetAndTemplateEmptyTheGraphs) {
  // Both commands have to leave the same empty graphs, so they run through the same checks.
  for (const TResettingCommand& c : kResettingCommands) {
    SCOPED_TRACE(c.what);
    window_->MeasurementsList->Clear();
    tab_->TreeViewMeasurements->clear();
    TMeasurement& m = Add("Oven", {{"A10"}});
    TMeasurementNode* node = m.Node(0);
    node->Active = true;
    TKvPointSeries* serie = AddSerie(*AddGraph(m, nullptr));
    // Plots the first value of node N1 against the running index of the points.
    serie->SetXExpression("$I");
    serie->SetYExpression("$N1.V1");
    // The series is updated after each point, as during a measurement, so the fit below has been
    // built up step by step. The clock is the virtual one.
    for (double v : {3.0, 5.0, 7.0, 6.0}) {
      node->AddData(45000 + v, v, 0, 0);
      UpdateSeries(m, nullptr, clock_);
    }
    TKvLinearRegression* twin = RegressionOf(*serie);
    ASSERT_TRUE(twin);
    // The fit of 3, 5, 7, 6 at x = 0, 1, 2, 3: the means are 1.5 and 5.25, the slope is 5.5 / 5 =
    // 1.1 and the intercept is 5.25 - 1.1 * 1.5 = 3.6. Checking it first shows that there was a
    // caption to clear.
    ASSERT_EQ(twin->Caption().toStdString(), "LR: Serie 1 (.LRA=3.6 .LRB=1.1)");
    Select(Root(0));
    host_.QueueAnswer(Answer::Yes);
    (tab_->*c.button)->click();
    EXPECT_EQ(serie->XData()->Count(), 0);
    EXPECT_EQ(serie->YData()->Count(), 0);
    // With no points left the caption falls back to 1 and 1, not to the last fit.
    EXPECT_EQ(twin->Caption().toStdString(), "LR: Serie 1 (.LRA=1 .LRB=1)");
    // Applies to the template button only. The file must have been written after the graphs were
    // emptied, or it would still carry the old 3.6.
    if (m.Template) EXPECT_FALSE(temp_.read("data/Measurements/Templates/Oven.meat").contains(".LRA=3.6"));
  }
}

// A pass that ends during the reset copies its points back first; the reset then clears them.
TEST_F(MeasurementsTabTest, ResetWaitsForTheRunningPass) {
  TMeasurement& m = Add("Oven", {{"A10"}});
  TMeasurementNode* node = m.Node(0);
  // The older of the two points; the pass adds the second one while the reset waits.
  node->AddData(45000, 1, 2, 3);
  TPassEngine engine;
  const std::int64_t start = clock_.TickMs();
  bool copiedBack = false;
  // Polled by the waiting reset. The pass counts as running until 500 ms have gone by on the
  // virtual clock, which advances as the wait sleeps, so the test itself need not take that long.
  engine.finished = [&] {
    if (clock_.TickMs() - start < 500) return false;
    // The flag keeps a further poll from adding the point again.
    if (!copiedBack) node->AddData(45001, 4, 5, 6);  // the pass's own point, handed back as it ends
    copiedBack = true;
    return true;
  };
  ActiveEngine = &engine;
  window_->SetTimerEnabled(true);
  Select(Root(0));
  host_.QueueAnswer(Answer::Yes);
  tab_->ButtonResetMeasurementClick();
  EXPECT_TRUE(copiedBack);
  // Clearing before the wait would leave 1 here, the point that the pass handed back at its end.
  EXPECT_EQ(node->DataCount(), 0) << "no old point survives in the reset node";
  EXPECT_GE(clock_.TotalSleptMs(), 500);
  EXPECT_TRUE(window_->Timer1->isActive()) << "the timer as found";
  // The button is off during the reset and has to come back on afterwards.
  EXPECT_TRUE(tab_->ButtonResetMeasurement->isEnabled());
  // The engine lives on the stack, so the global pointer is cleared before it goes out of scope.
  ActiveEngine = nullptr;
}

// The reset button is off while the reset runs: the keyboard comes back to it afterwards (it would have gone
// on to "Add new node", which the next Space then pressed), unless the user put it elsewhere meanwhile.
TEST_F(MeasurementsTabTest, TheKeyboardComesBackToResetUnlessMovedMeanwhile) {
  // pass makes the reset wait for an engine, and moveFocus has the user go to the caption edit
  // during that wait.
  const struct {
    const char* what;
    bool pass;
    bool moveFocus;
  } cases[] = {{"no pass", false, false}, {"a pass waited for", true, false}, {"focus moved during the wait", true, true}};
  // Keyboard focus needs a window that is really shown, so this test cannot do without it.
  ShowMeasurementsTab();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMeasurement& m = OnlyOven();
    Select(Root(0));
    TPassEngine engine;
    const std::int64_t start = clock_.TickMs();
    engine.finished = [&] {
      if (clock_.TickMs() - start < 300) return false;
      // Moves the focus inside the last poll, while the reset is still running and its button is
      // off.
      if (c.moveFocus) tab_->EditMeasurementCaption->setFocus();
      return true;
    };
    ActiveEngine = c.pass ? &engine : nullptr;
    tab_->ButtonResetMeasurement->setFocus();
    host_.QueueAnswer(Answer::Yes);
    // Sends Space to whatever holds the focus, as a keyboard does, and thereby presses the reset
    // button focused just before.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ActiveEngine = nullptr;
    EXPECT_EQ(m.Node(0)->DataCount(), 0);
    // The cast gives both branches one type; an edit pointer and a button pointer have no common
    // one for the conditional operator.
    QWidget* expected = c.moveFocus ? static_cast<QWidget*>(tab_->EditMeasurementCaption) : tab_->ButtonResetMeasurement;
    EXPECT_EQ(QApplication::focusWidget(), expected)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
  }
  // Still the single node of Oven, so no Space ended up on "Add new node".
  EXPECT_EQ(Open(0)->NodeCount(), 1);
}

// "Close measurement" is off while a reset (or the template's reset) waits for the pass: the measurement
// it would free is reset once the pass ends.
TEST_F(MeasurementsTabTest, CloseIsOffWhileTheResetWaits) {
  for (const TResettingCommand& c : kResettingCommands) {
    SCOPED_TRACE(c.what);
    TMeasurement& m = OnlyOven();
    // Turns null when the measurement is deleted, so the test can ask whether it still exists
    // without touching freed memory.
    const QPointer<TMeasurement> open = &m;
    TPassEngine engine;
    const std::int64_t start = clock_.TickMs();
    bool closeSeenOn = false;
    engine.finished = [&] {
      if (clock_.TickMs() - start >= 500) return true;
      // Looks at the button on each poll of the wait, and presses it if it is on, so that a close
      // wrongly allowed would really take place.
      if (tab_->BitBtn2->isEnabled()) {
        closeSeenOn = true;
        host_.QueueAnswer(Answer::Yes);  // "has changed since it was last saved"
        QTest::mouseClick(tab_->BitBtn2, Qt::LeftButton);
      }
      return false;
    };
    ActiveEngine = &engine;
    Select(Root(0));
    host_.QueueAnswer(Answer::Yes);
    QTest::mouseClick(tab_->*c.button, Qt::LeftButton);
    ActiveEngine = nullptr;
    EXPECT_FALSE(closeSeenOn);
    // Must hold before m is used again, since a closed measurement would leave the reference
    // dangling.
    ASSERT_FALSE(open.isNull());
    EXPECT_EQ(m.Node(0)->DataCount(), 0);
    // Off only for the duration: closing has to be possible again once the reset is done.
    EXPECT_TRUE(tab_->BitBtn2->isEnabled());
  }
}

// The window closed while the reset waits frees the measurement together with the pass: the reset leaves
// it alone.
TEST_F(MeasurementsTabTest, ResetLeavesAMeasurementFreedWithTheWindow) {
  TMeasurement& m = Add("Oven", {{"A10"}});
  m.Node(0)->AddData(45000, 1, 2, 3);
  const QPointer<TMeasurement> open = &m;
  bool closing = false;
  // On the heap because the closing window deletes it. The test must not delete it again or touch
  // it after the close.
  auto* engine = new TPassEngine;  // freed by the close
  // The pass does not end by itself, so the reset waits until the close below has begun.
  engine->finished = [&] { return closing; };
  ActiveEngine = engine;
  window_->show();
  Select(Root(0));
  // Queued now but run only when events are handled, which happens inside the wait of the reset.
  // The window is thus closed in the middle of the handler called below.
  QTimer::singleShot(0, window_.get(), [&] {
    closing = true;
    window_->close();
  });
  test::TLogCapture log;
  host_.QueueAnswer(Answer::Yes);
  tab_->ButtonResetMeasurementClick();
  // Proves that the close did free the measurement; without that the log check would say nothing.
  EXPECT_TRUE(open.isNull());
  EXPECT_EQ(ActiveEngine, nullptr);
  // This log line would show that the reset had gone on to work with the measurement after the
  // wait.
  EXPECT_FALSE(log.Has("Measurement assigned")) << "no reset of the freed measurement";
}

// Looks up a node by its whole caption, ignoring case, in tree order.
TEST_F(MeasurementsTabTest, GetNodeByText) {
  Add("Oven", {{"Temp"}, {"Resistance"}});
  Add("Furnace", {{"resistance"}, {"Flow"}});
  // Both are collapsed so that it can be seen whether a search opens a branch.
  Root(0)->setExpanded(false);
  Root(1)->setExpanded(false);
  struct Case {
    QString text;
    QTreeWidgetItem* found;
  };
  // Roots do not count as hits, so "Oven" finds nothing. "RESISTANCE" is present in both
  // measurements and gives the first, and the partial "Flo" gives none.
  const Case cases[] = {{"Oven", nullptr},
                        {"FURNACE", nullptr},
                        {"temp", Root(0)->child(0)},
                        {"RESISTANCE", Root(0)->child(1)},
                        {"flow", Root(1)->child(1)},
                        {"Flo", nullptr},
                        {"", nullptr}};
  for (const Case& c : cases)
    EXPECT_EQ(GetNodeByText(tab_->TreeViewMeasurements, c.text, false), c.found) << c.text.toStdString();
  // With false as the last argument the search leaves the tree as it was, even though "flow" was
  // found in this branch.
  EXPECT_FALSE(Root(1)->isExpanded());
  EXPECT_EQ(GetNodeByText(tab_->TreeViewMeasurements, "Flow", true), Root(1)->child(1));
  EXPECT_TRUE(Root(1)->isExpanded()) << "made visible";
  QTreeWidget empty;
  EXPECT_EQ(GetNodeByText(&empty, "x", true), nullptr);
}

// Collapses the tree down to the measurement in use; with nothing selected all of them close.
TEST_F(MeasurementsTabTest, CloseNodesOpensOnlyTheSelectedMeasurement) {
  Add("A", {{"a1"}});
  Add("B", {{"b1"}});
  Add("C", {{"c1"}});
  tab_->TreeViewMeasurements->expandAll();
  struct Case {
    QTreeWidgetItem* selected;
    QList<bool> expanded;
  };
  // A selected node keeps its own measurement open: c1 under C leaves the third root expanded.
  const Case cases[] = {{Root(1), {false, true, false}},
                        {Root(2)->child(0), {false, false, true}},
                        {nullptr, {false, false, false}}};
  for (const Case& c : cases) {
    // Opened again for each case, because the one before has left branches closed.
    tab_->TreeViewMeasurements->expandAll();
    tab_->TreeViewMeasurements->setCurrentItem(c.selected);
    tab_->CloseNodes();
    QList<bool> expanded;
    for (int i = 0; i < 3; ++i) expanded << Root(i)->isExpanded();
    EXPECT_EQ(expanded, c.expanded);
  }
}

// A file of the autosave folder loses its location on selection; the message comes once the selection is
// handled. Folders that merely contain the word keep theirs.
TEST_F(MeasurementsTabTest, AutosaveFolderLocationIsCleared) {
  // The folder name only begins with the word, so it must not be taken for the autosave folder.
  const QString kept = Data("Measurements/Autosaves2024/oven.mea");
  // Written in another case than the real folder, since the comparison has to ignore case.
  const QString cleared = Data("measurements/AUTOSAVE/oven-save_3.mea");
  TMeasurement& a = Add("A");
  TMeasurement& b = Add("B");
  a.FileLocation = kept;
  b.FileLocation = cleared;
  Select(Root(0));
  // The message is delivered with a delay, so events are handled first; otherwise the check for no
  // message would pass in any case.
  QApplication::processEvents();
  EXPECT_EQ(a.FileLocation, kept);
  EXPECT_TRUE(host_.Messages.isEmpty());
  Select(Root(1));
  EXPECT_TRUE(b.FileLocation.isEmpty());
  EXPECT_TRUE(tab_->LabelFilePath->text().isEmpty());
  EXPECT_TRUE(host_.Messages.isEmpty()) << "not inside the selection handler";
  // Lets the delayed message through, now that the selection is complete.
  QApplication::processEvents();
  ASSERT_EQ(host_.Messages.size(), 1);
  EXPECT_TRUE(host_.Messages[0].startsWith("This measurement file location contains word \"autosave\""));
}

// Selecting a node asks for the devices suited to switching and puts them into the list box.
TEST_F(MeasurementsTabTest, SelectionFillsTheSwitchingDeviceList) {
  QStringList filters;
  tab_->ListDevices = [&](const QString& filter) {
    filters << filter;
    return QStringList{"Switch K7001 COM3 ADDR:7 EOS:1 GPIB"};
  };
  Add("Oven", {{"A10", "M2", "Switch"}});
  Select(Root(0)->child(0));
  // Looks at the last request only, as a selection may ask for devices more than once.
  EXPECT_EQ(filters.last(), "U-role");
  ASSERT_EQ(tab_->ListBoxSwitchingDevice->count(), 1);
  EXPECT_EQ(tab_->ListBoxSwitchingDevice->item(0)->text(), "Switch K7001 COM3 ADDR:7 EOS:1 GPIB");
}

// A page change has to fill the measurement data page when it is opened, but must not reload a
// node that is being edited.
TEST_F(MeasurementsTabTest, PageChangeAsksForTheMeasurementData) {
  Add("Oven", {{"A10"}});
  int made = 0, fetched = 0, refreshed = 0;
  tab_->MakeMeasurementData = [&](TMeasurement&) { ++made; };
  Select(Root(0));
  tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetMeasurementData);
  EXPECT_EQ(made, 1);
  // Set only now, so that the selection of the root before does not count.
  tab_->FetchNodeData = [&](QTreeWidgetItem&) { ++fetched; };
  tab_->RefreshNodeData = [&](QTreeWidgetItem&) { ++refreshed; };
  Select(Root(0)->child(0));
  // Selecting the node fetches it rightly; the count starts over so that only the page change is
  // judged.
  fetched = 0;
  tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetCommands);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(fetched, 0) << "a page change fetches no node over what was typed";
}

// A picture of the tab for the developers to look at: two measurements, one expanded with three nodes,
// the settings page shown.
// The tab bar of the details scrolls as far as the current page needs and no further: going back to an
// early page of a node whose last page is hidden leaves no empty room before the first tab.
TEST_F(MeasurementsTabTest, DetailTabsScrollOnlyAsFarAsNeeded) {
  // The two types end on different pages: the IC node stops at page 7, while the ET node also
  // shows page 9.
  Add("M", {{"A10 Impedance", "IC"}, {"A20 Furnace", "ET"}});
  ShowMeasurementsTab();
  QTabWidget* pages = tab_->PageControlMeasurementDetails;
  QTabBar* bar = pages->tabBar();
  // The left edge of the first shown tab: 0 with the bar at its start, negative once it has
  // scrolled, and positive if there were empty room in front.
  const auto firstLeft = [bar] {
    for (int i = 0; i < bar->count(); ++i)
      if (bar->isTabVisible(i)) return bar->tabRect(i).left();
    return -1;
  };
  for (QTreeWidgetItem* item : {Root(0)->child(0), Root(0)->child(1)}) {
    Select(item);
    const QString node = item->text(0);
    // Goes forward to page 7 and then back to the beginning, because the way back is where the bar
    // could stay scrolled too far.
    for (QWidget* page : {tab_->TabSheetNodeActivityRules, tab_->TabSheetCommands, tab_->TabSheetGeometry,
                          tab_->TabSheetNodeActivityRules, tab_->TabSheetM3}) {
      pages->setCurrentWidget(page);
      // Gives the bar the chance to lay itself out and scroll before its positions are read.
      QApplication::processEvents();
      const QString where = node + " / " + tab_->DetailPages().Caption(page);
      EXPECT_LE(firstLeft(), 0) << where.toStdString();
      const QRect current = bar->tabRect(bar->currentIndex());
      // Together with the next check: the current tab lies within the bar from edge to edge.
      EXPECT_GE(current.left(), 0) << where.toStdString();
      EXPECT_LE(current.right(), bar->width()) << where.toStdString();
    }
    // The round ends on "Node data", the first page of a node, so the bar must be back at its
    // start.
    EXPECT_EQ(firstLeft(), 0) << "the first page shows the bar from its start";
  }
  Select(Root(0)->child(0));
  // Back on the IC node, page 9 of the furnace must be gone again.
  EXPECT_EQ(ShownPages(), (QStringList{"Node data", "1. Activity rules", "2. Node type and instrument to use",
                                       "3. Instrument commands", "4. Switching", "6. IC and IS node parameters",
                                       "7. Geometry (raw data manipulation)"}));
  pages->setCurrentWidget(tab_->TabSheetNodeActivityRules);
  QApplication::processEvents();
  // Saved next to the test program, like the picture of the next test.
  EXPECT_TRUE(window_->grab().save(QCoreApplication::applicationDirPath() + "/measurements-tab-node-tabs.png"));
}

// Checks little more than that the picture could be taken and saved; how the tab looks is left to
// the eye.
TEST_F(MeasurementsTabTest, PictureOfTheTab) {
  TMeasurement& a = Add("Sample 7 conductivity", {{"A10 Resistance"}, {"A20 Furnace", "ET"}, {"A30 Flow", "FL"}});
  Add("Oven calibration");
  // No file is written there; the path gives the picture a location to show.
  a.FileLocation = Data("Measurements/Sample 7 conductivity.mea");
  a.DeviceSetup = "2734865123";
  a.Active = true;
  a.FrequencyLimit = 5;
  a.SampleArea = 0.785;
  a.SampleThickness = 0.12;
  a.SampleDensity = 1;
  window_->PageControlMain->setCurrentWidget(tab_);
  window_->resize(1200, 700);
  window_->show();
  Select(Root(0));
  tab_->TreeViewMeasurements->expandItem(Root(0));
  // Lets the pending layout and painting work finish before the window is grabbed.
  QApplication::processEvents();
  EXPECT_TRUE(Root(0)->isExpanded());
  const QImage image = window_->grab().toImage();
  EXPECT_FALSE(image.isNull());
  const QString file = QCoreApplication::applicationDirPath() + "/measurements-tab.png";
  EXPECT_TRUE(image.save(file)) << file.toStdString();
}

}  // namespace
}  // namespace tyrne
