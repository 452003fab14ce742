// The node pages of the Measurements tab on the offscreen platform: every control by name on its page
// with its caption, range and form default; the type buttons with their codes and hints; the button
// groups that can show no choice; and a picture of every page.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/DevicesTab.h"
#include "app/FormMain.h"
#include "app/MeasurementsTab.h"
#include "app/NodePages.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/devices/DeviceTree.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "tests/app/MeasurementsFixture.h"

namespace tyrne {
namespace {

// Drives the node pages of a real main window, reached through the fixture's window_ and tab_ and
// the borrowed pointer pages_. Static checks compare widgets with two tables, one of controls and
// one of node types, using helpers that find a control's caption and its value as text. The other
// tests add measurements, select tree items, click or type, and then compare the widgets with the
// node's fields. Selecting a node comes before its pages are read, and tests that send mouse or
// key events first show the window and wait until it is exposed.
class NodePagesTest : public test::MeasurementsFixture {
 protected:
  // The base set-up has to run first, because window_ is dereferenced on the next line. pages_ is
  // a plain pointer taken from the window; nothing here deletes it.
  void SetUp() override {
    MeasurementsFixture::SetUp();
    pages_ = window_->NodePages;
  }
  // Looks below the details tab control, at any depth, so a page of the same name elsewhere in the
  // window is not found. The result is nullptr for an unknown name, and the caller has to check
  // it.
  QWidget* Page(const char* name) const { return tab_->PageControlMeasurementDetails->findChild<QWidget*>(name); }
  TNodePages* pages_ = nullptr;
};

// The label of the form row whose field is `w` or a row layout holding it; nullptr when none.
QLabel* FormLabelOf(QFormLayout* form, QWidget* w) {
  // Covers the simple case where the control itself is the field of a row. A control inside a row
  // layout gives no label here and goes on to the loop.
  if (auto* label = qobject_cast<QLabel*>(form->labelForField(w))) return label;
  for (int row = 0; row < form->rowCount(); ++row) {
    // A row can lack an item in the field role, for example one that spans both columns, so the
    // item is tested before its layout is asked for.
    QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
    // indexOf gives -1 for a widget the layout does not hold directly. A control nested one layout
    // deeper is therefore not matched.
    if (field && field->layout() && field->layout()->indexOf(w) >= 0)
      return qobject_cast<QLabel*>(form->labelForField(field->layout()));
  }
  return nullptr;
}

// The caption a control is shown with: its own text, or the label of its form row.
QString CaptionOf(QWidget* w) {
  // Push buttons, check boxes and radio buttons all derive from QAbstractButton, so this one cast
  // serves them and they need no form label.
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  // Climbs from the direct parent to the window, since the form that labels a control may belong
  // to a widget further up. At each step the forms at any depth below that ancestor are searched,
  // and the first label found wins, so the nearest form decides.
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    for (QFormLayout* form : p->findChildren<QFormLayout*>())
      if (QLabel* label = FormLabelOf(form, w)) return label->text();
  // A control without any label gives an empty string, which shows up in the table test as a
  // caption mismatch and not as a crash.
  return QString();
}

// Turns the value of a control into text for comparison with the table. The order of the casts
// matters: an integer edit is also a QLineEdit, as the typing test below relies on, so the number
// edits are asked first and give their value, not their displayed text.
QString TextOf(QWidget* w) {
  // Fifteen significant digits keep large defaults in plain notation: 1000000 becomes "1000000",
  // while the default six digits would give "1e+06" and miss the table entry.
  if (auto* e = qobject_cast<TKvDoubleEdit*>(w)) return QString::number(e->Value(), 'g', 15);
  if (auto* e = qobject_cast<TKvIntegerEdit*>(w)) return QString::number(e->Value());
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return QString();
}

// One expected control. The page and name are Qt object names, so they must match the widgets
// letter by letter, odd spellings included. For text, "" demands an empty field, whereas nullptr
// skips the check.
struct TControlRow {
  const char* page;
  const char* name;
  const char* caption;  // nullptr: shown by a label of its own
  const char* text = nullptr;  // the form default, nullptr: not checked
  // Compared for number edits and ignored for other widgets. A number edit whose row leaves them
  // out is expected to report 0 for both bounds, so a row for an edit with a range has to state
  // it.
  double min = 0, max = 0;
};

// The order of the rows carries no meaning to the test, but each name must be unique in the whole
// window. As an example, KvIntegerEditGPIB1FormatA must sit on TabSheetCommands, be labelled
// "Fractional coefficient digits", hold 6 and accept 0 to 15.
const TControlRow kControls[] = {
    {"TabSheetNodeActivityRules", "CheckBoxNodeIsActive", "Node is active"},
    {"TabSheetNodeActivityRules", "GroupBoxActivation", "Activation expressions"},
    {"TabSheetNodeActivityRules", "EditNodeStart", "Start", "1"},
    {"TabSheetNodeActivityRules", "EditNodeStop", "Stop", "0"},
    {"TabSheetNodeActivityRules", "ButtonNodeStartTry", "Try"},
    {"TabSheetNodeActivityRules", "ButtonNodeStopTry", "Try"},
    {"TabSheetNodeActivityRules", "DzHTMLTextNodeVariables", nullptr},
    {"TabSheetNodeType", "GroupBoxInstrumentToUse", "Instrument to use (selection shown as highlighted)"},
    {"TabSheetNodeType", "ListBoxNodeDevice", nullptr},
    {"TabSheetNodeType", "GroupBoxNodeInformation", "Information"},
    {"TabSheetNodeType", "MemoNodeQuickInfo", nullptr, ""},
    {"TabSheetNodeType", "ButtonCreateDefaultGraph", "Create default graph for selected node type"},
    {"TabSheetCommands", "GroupBoxGPIBFree", "GPIB Free node only"},
    {"TabSheetCommands", "CheckBoxFreeStyleRead", "Readback result(s)"},
    {"TabSheetCommands", "EditGFRegExp", "Regexp", ""},
    {"TabSheetCommands", "GroupBoxGPIB1",
     "Expression and format for $GPIB1 that can be used in GPIB expressions sent to instruments"},
    {"TabSheetCommands", "EditGPIBExpr1", "$GPIB1", ""},
    {"TabSheetCommands", "KvDoubleEditGPIBBound1", "Bound", "0"},
    {"TabSheetCommands", "KvIntegerEditGPIB1FormatA", "Fractional coefficient digits", "6", 0, 15},
    {"TabSheetCommands", "KvIntegerEditGPIB1FormatB", "Power term digits", "2", 0, 4},
    {"TabSheetCommands", "Label147", nullptr},
    {"TabSheetCommands", "GroupBoxInstrumentCommands", "Instrument commands"},
    {"TabSheetCommands", "ACGPIB1", nullptr, ""},
    {"TabSheetCommands", "MemoGPIBDuring", nullptr, ""},
    {"TabSheetCommands", "ACGPIB2", nullptr, ""},
    {"TabSheetCommands", "ButtonResetGPIB1", "Restore to default"},
    {"TabSheetCommands", "ButtonResetGPIB2", "Restore to default"},
    {"TabSheetCommands", "GroupBoxGPIBDefaults", "Defaults"},
    {"TabSheetCommands", "ButtonGPIBDefaults1", "K2401: M2-UDC"},
    {"TabSheetSwitching", "RadioButtonConnectD", "No switching or Internal switching"},
    {"TabSheetSwitching", "RadioButtonConnectM", "Manual switching"},
    {"TabSheetSwitching", "RadioButtonConnectS", "External switching"},
    {"TabSheetExternalSwitching", "GroupBoxSwitchingDevice", "Select external switching instrument"},
    {"TabSheetExternalSwitching", "ListBoxSwitchingDevice", nullptr},
    {"TabSheetExternalSwitching", "GroupBoxSwitchBefore", "Switching commands before measurement"},
    {"TabSheetExternalSwitching", "MemoSwitchGPIB1", nullptr, ""},
    {"TabSheetExternalSwitching", "GroupBoxSwitchAfter", "Switching commands after measurement"},
    {"TabSheetExternalSwitching", "MemoSwitchGPIB2", nullptr, ""},
    {"TabSheetExternalSwitching", "GroupBoxApplyDefaults", "Apply defaults for external switching (also sample size)"},
    {"TabSheetExternalSwitching", "ComboBoxDefaults", nullptr},
    {"TabSheetExternalSwitching", "ButtonDefaultsNodeApply", "Apply"},
    {"TabSheetExternalSwitching", "LabelExecutionOrder", nullptr,
     "1. Check if node is active\n2. External switching before measurements\n3. GPIB commands before measurement\n"
     "4. Measurement or action\n5. GPIB commands after measurement\n6. External switching after measurements"},
    {"TabSheetlICandIS", "GroupBoxTestSignal", "Test signal"},
    {"TabSheetlICandIS", "KvDoubleEditACVoltage", "AC voltage", "0"},
    {"TabSheetlICandIS", "KvDoubleEditSignalBias", "DC Bias (V)", "0"},
    {"TabSheetlICandIS", "KvDoubleEditBiasWait", "Bias wait time (s)", "0"},
    {"TabSheetlICandIS", "GroupBoxSweep", "Test signal for IS node"},
    {"TabSheetlICandIS", "KvDoubleEditSweepFrequencyStart", "Frequency start (Hz)", "1000000"},
    {"TabSheetlICandIS", "KvDoubleEditSweepFrequencyEnd", "Frequency end (Hz)", "1"},
    {"TabSheetlICandIS", "KvIntegerEditSweepPoints", "Sweep points", "10", 2, 1000},
    {"TabSheetlICandIS", "KvDoubleEditSweepStep", "Frequency step", "0"},
    {"TabSheetlICandIS", "GroupBoxICFrequency", "Test signal for IC node"},
    {"TabSheetlICandIS", "KvDoubleEditACFrequency", "Frequency (Hz)", "10000"},
    {"TabSheetlICandIS", "GroupBoxMFIA", "MFIA integration"},
    {"TabSheetlICandIS", "KvDoubleEditMFIAratio", "Results ratio", "0"},
    {"TabSheetlICandIS", "GroupBoxISNodeInfo", "IS node info and reset"},
    {"TabSheetlICandIS", "LabelSweepStatus", nullptr, "Sweep status: Undefined"},
    {"TabSheetlICandIS", "ButtonResetISnode", "Reset"},
    {"TabSheetGeometry", "GroupBoxSampleGeometry", "Sample geometry"},
    {"TabSheetGeometry", "CheckBoxICCorrectforGeometry", "Apply correction"},
    {"TabSheetGeometry", "KvDoubleEditICSampleArea", "Area", "0", 0, 1000},
    {"TabSheetGeometry", "KvDoubleEditICSampleThickness", "Thickness or distance", "0", 0, 1000},
    {"TabSheetGeometry", "KvDoubleEditACSampleDensity", "Density", "0", 0, 1000},
    {"TabSheetGeometry", "GroupBoxGeometryTest", "Test "},
    {"TabSheetGeometry", "KvDoubleEditTestInput", "Input value", "0"},
    {"TabSheetGeometry", "ButtonTestGeometry", "Calculate"},
    {"TabSheetGeometry", "KvDoubleEditTestOutput", "Result", "0"},
    {"TabSheetActionNode", "RadioGroupActionTarget", "Type"},
    {"TabSheetActionNode", "RadioGroupActionTargetItem0", "Furnace"},
    {"TabSheetActionNode", "RadioGroupActionTargetItem1", "GPIB instrument"},
    {"TabSheetActionNode", "RadioGroupActionTargetItem2", "Mass flow controller"},
    {"TabSheetActionNode", "RadioGroupActionTargetItem3", "Broadcast to COM"},
    {"TabSheetActionNode", "ListBoxActionTargetInstrument", nullptr},
    {"TabSheetActionNode", "GroupBoxGPIBExpressions", "GPIB expressions"},
    {"TabSheetActionNode", "EditAG1", nullptr, ""},
    {"TabSheetActionNode", "EditAG2", nullptr, ""},
    {"TabSheetActionNode", "EditAG3", nullptr, ""},
    {"TabSheetActionNode", "KvDoubleEditAG1Max", nullptr, "0"},
    {"TabSheetActionNode", "KvDoubleEditAG2Max", nullptr, "0"},
    {"TabSheetActionNode", "KvDoubleEditAG3Max", nullptr, "0"},
    {"TabSheetActionNode", "GroupBoxFormatRules", "Format rules"},
    {"TabSheetActionNode", "EditFormatRuleAG1", "Format rule for .AG1", "0.#"},
    {"TabSheetActionNode", "EditFormatRuleAG2", "Format rule for .AG2", "0.#"},
    {"TabSheetActionNode", "EditFormatRuleAG3", "Format rule for .AG3", "0.#"},
    {"TabSheetActionNode", "MemoAUGPIBCode", nullptr, "// For example:\n// Voltage=$AG1\n"},
    {"TabSheetActionNode", "GroupBoxFurnaceExpressions", "Furnace expressions"},
    {"TabSheetActionNode", "EditAF1Expression", nullptr, ""},
    {"TabSheetActionNode", "EditAF2Expression", nullptr, ""},
    {"TabSheetActionNode", "KvDoubleEditAF1Max", nullptr, "0"},
    {"TabSheetActionNode", "KvDoubleEditAF2Max", nullptr, "0"},
    {"TabSheetActionNode", "GroupBoxFlowExpression", "Flow controller expression"},
    {"TabSheetActionNode", "EditAM1", nullptr, ""},
    {"TabSheetActionNode", "KvDoubleEditAM1Max", nullptr, "0"},
    {"TabSheetActionNode", "GroupBoxBroadcastToCOM", "Broadcast to COM"},
    {"TabSheetActionNode", "EditAUComName", "Com port name", ""},
    {"TabSheetActionNode", "EditAUBroadcastExpression", "Broadcast expression", ""},
    {"TabSheetActionNode", "EditAUBroascastFormat", "Number format", ""},
    {"TabSheetActionNode", "MemoAUStaticBinary", "Static binary", "// Comment line is ignored\n"},
    {"TabSheetFurnaceControl", "GroupBoxSegmentProgram", "Temperature segment program"},
    {"TabSheetFurnaceControl", "MemoTemperatureSegmentProgram", nullptr, ""},
    {"TabSheetFurnaceControl", "KvIntegerEditETTime", nullptr, "0", 0, 99999999},
    {"TabSheetFurnaceControl", "KvIntegerEditETSetPoint", "Set point", "0", 0, 99999999},
    {"TabSheetFurnaceControl", "KvIntegerEditETRampRate", "Ramp rate", "0", 0, 99999999},
    {"TabSheetFurnaceControl", "ButtonETTPAdd", "Add segment"},
    {"TabSheetFurnaceControl", "Button5", "Delete last segment"},
    {"TabSheetFurnaceControl", "ButtonETResetFAM", "Reset Linecounter and .FAM to zero"},
    {"TabSheetFurnaceControl", "EditETFAM", "This node .FAM", ""},
    {"TabSheetFurnaceControl", "EditSegmentExecutedLineIndex", "Last executed line", ""},
    {"TabSheetM3", "MemoNodeData", nullptr},
    {"TabSheetM3", "GroupBoxDeletePoints", "Delete points"},
    {"TabSheetM3", "KvIntegerEditDeleteFrom", "From index", "1", 1, 2147483647},
    {"TabSheetM3", "KvIntegerEditDeleteTo", "To index", "1", 0, 2147483647},
    {"TabSheetM3", "CheckBoxKeepEvery2nd", "Keep every 2nd"},
    {"TabSheetM3", "DeleteData", "Delete data"},
    {"TabSheetM3", "LabelFieldVariables", nullptr, "Field variables DF1 DF2 DF3"},
    {"TabSheetM3", "ButtonSaveRawData", "Save raw data"},
};

// Walks the table and checks place, caption, value and range of each control. A missing page or an
// ambiguous name ends the test at that row, as the checks after it would have nothing to work on;
// wrong captions, values or ranges are collected over the remaining rows.
TEST_F(NodePagesTest, EveryControlOnItsPageWithCaptionRangeAndFormDefault) {
  for (const TControlRow& row : kControls) {
    // Adds the control's name to any failure below, since the expectations in the loop are the
    // same for all rows.
    SCOPED_TRACE(row.name);
    QWidget* page = Page(row.page);
    ASSERT_NE(page, nullptr) << row.page;
    // Searches the whole window and not just the page, so a second widget with the same name on
    // another tab gives a size of 2 and fails.
    const QList<QWidget*> found = window_->findChildren<QWidget*>(row.name);
    ASSERT_EQ(found.size(), 1);
    // The name was found somewhere in the window; this ties it to the expected page, at any depth
    // inside group boxes.
    EXPECT_TRUE(page->isAncestorOf(found[0])) << "not on " << row.page;
    if (row.caption) {
      EXPECT_EQ(CaptionOf(found[0]), row.caption);
    }
    // Tests the pointer, not the text: a row with "" still goes in and demands an empty field.
    if (row.text) {
      EXPECT_EQ(TextOf(found[0]), row.text);
    }
    if (auto* edit = qobject_cast<TKvDoubleEdit*>(found[0])) {
      EXPECT_EQ(edit->MinValue(), row.min);
      EXPECT_EQ(edit->MaxValue(), row.max);
      // Together with the last branch this ties name and class both ways: a double edit must carry
      // the KvDoubleEdit prefix, and a widget with that prefix must be one.
      EXPECT_TRUE(QByteArray(row.name).startsWith("KvDoubleEdit"));
    } else if (auto* edit = qobject_cast<TKvIntegerEdit*>(found[0])) {
      // The integer bounds are compared with doubles. The largest one in the table, 2147483647, is
      // exactly representable as a double, so exact equality holds.
      EXPECT_EQ(edit->MinValue(), row.min);
      EXPECT_EQ(edit->MaxValue(), row.max);
      EXPECT_TRUE(QByteArray(row.name).startsWith("KvIntegerEdit"));
    } else {
      // Reached by widgets that are neither kind of number edit. A plain line edit that took over
      // a number field's name would fail here, even if its caption and text matched.
      EXPECT_FALSE(QByteArray(row.name).startsWith("KvIntegerEdit") || QByteArray(row.name).startsWith("KvDoubleEdit"))
          << "a number edit of the library";
    }
  }
}

TEST_F(NodePagesTest, DisabledAndHiddenControls) {
  // Read-only is a different state from disabled: the name can still be selected and copied, but
  // not typed over.
  EXPECT_TRUE(tab_->EditNodeName->isReadOnly());
  for (QWidget* w : std::initializer_list<QWidget*>{pages_->MemoGPIBDuring, pages_->EditETFAM,
                                                    pages_->EditSegmentExecutedLineIndex})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // isHidden reports the widget's own state, so the answer does not depend on whether the window
  // or the page is on screen. isVisible would be false for any child of an unshown window.
  EXPECT_TRUE(pages_->LabelNodeType->isHidden());
  EXPECT_TRUE(pages_->MemoNodeQuickInfo->isReadOnly());
  // With the format set to rich text, Qt does not have to guess from the content whether the help
  // text is markup.
  EXPECT_EQ(pages_->LabelActivityHelp->textFormat(), Qt::RichText);
}

// One node type button: the code is the last part of its object name and also the value it
// reports. The hint is given by its opening words, so the rest of the text may change without
// touching the table.
struct TTypeRow {
  const char* code;
  const char* caption;
  const char* hintStart;
};

// Needs one row per button of the type group. The test compares the two counts, so a new button
// without a row here fails before any click.
const TTypeRow kTypes[] = {
    {"AU", "Action (AU)", "Node to perform tasks but not to measure."},
    {"ET", "Furnace: Temperature (ET)", "Single temperature read from furnace controller."},
    {"FL", "Mass flow controller: Flow (FL)", "Read mass flow controller process value."},
    {"GF", "GPIB: Free (GF)", "Free style GPIB node"},
    {"IC", "Impedance spectrometer: Four wire impedance (IC)", "Single impedance reading"},
    {"IS", "Impedance spectrometer: Four wire impedance sweep (IS)", "Uninterruptable full impedance sweep"},
    {"M2", "Multimeter: Two wire resistance (M2)", "Single two wire resistance reading"},
    {"M4", "Multimeter: Four wire resistance (M4)", "Single four wire resistance reading"},
    {"MC", "Multimeter: DC Current (MC)", "Single current reading. If using switching of any type"},
    {"MV", "Multimeter: DC Voltage (MV)", "Single voltage reading"},
    {"OX", "Oxivan (OX)", "Oxygen partial pressure read from Oxivan"},
    {"P1", "Potentiostat/Galvanostat: Single read (P1)", "Singlevoltage or current reading. Each time node"},
    {"TI", "Timer (TI)", "Node that does nothing other than measures time."},
};

// Clicking a button puts its code into the hidden label from the button group, never from a name; hovering
// shows its hint.
TEST_F(NodePagesTest, TypeButtonsCarryTheirCodeAndShowTheirHint) {
  // Mouse events go to real positions, so the window needs a size, must be shown, and must have
  // the right main tab and details page in front before a button can be hit.
  window_->resize(1200, 800);
  window_->show();
  window_->PageControlMain->setCurrentWidget(tab_);
  // The node has a caption but no type, so the codes seen below come from the clicks.
  Add("M", {{"A10 node"}});
  Select(Root(0)->child(0));
  tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetNodeType);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  // Lets pending layout and show events run, so the button heights used for the click points are
  // final.
  QApplication::processEvents();
  ASSERT_TRUE(pages_->RadioButtonAU->isVisible());
  QStringList clicked;
  // Assigning OnTypeClicked replaces whatever handler was held there, so the window's own reaction
  // to a type click is not part of this test. The lambda refers to the local list and must not be
  // called after the test body ends.
  pages_->OnTypeClicked = [&](const QString& code) { clicked << code; };
  ASSERT_EQ(pages_->RadioGroupNodeType->buttons().size(), int(std::size(kTypes)));
  for (const TTypeRow& row : kTypes) {
    SCOPED_TRACE(row.code);
    // The lookup by name happens before the rename below, so it still finds the button by its
    // code.
    auto* button = window_->findChild<QRadioButton*>(QStringLiteral("RadioButton") + row.code);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), row.caption);
    button->setObjectName("renamed");  // the code does not come from the name
    // A radio button reacts to clicks on its indicator and text, and the centre of a wide one can
    // lie to the right of both. Ten pixels from the left edge at half height is a point that hits.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, button->height() / 2));  // on its caption
    // The hidden label, the code read back, the group's checked button and the callback argument
    // must all agree on the same type after one click.
    EXPECT_EQ(pages_->LabelNodeType->text(), row.code);
    EXPECT_EQ(pages_->CheckedTypeCode(), row.code);
    EXPECT_EQ(pages_->RadioGroupNodeType->checkedButton(), button);
    // last() must not be called on an empty list, so a click that reached no handler stops the
    // test here.
    ASSERT_FALSE(clicked.isEmpty());
    EXPECT_EQ(clicked.last(), row.code);
    // Moves the pointer to the middle of the button. The hover events are then processed before
    // the hint is read, otherwise the memo could still show the previous button's text.
    QTest::mouseMove(button);
    QApplication::processEvents();
    EXPECT_TRUE(pages_->MemoNodeQuickInfo->toPlainText().startsWith(row.hintStart))
        << pages_->MemoNodeQuickInfo->toPlainText().toStdString();
    button->setObjectName(QStringLiteral("RadioButton") + row.code);
  }
  // Thirteen clicks must give exactly thirteen calls; a handler run twice per click would pass the
  // checks on the last entry but fail this one.
  EXPECT_EQ(clicked.size(), int(std::size(kTypes)));
}

// Setting a choice from code must differ from a user's click: it moves the buttons but leaves
// OnTypeClicked alone. The three groups are also put into the state without a choice, which a user
// cannot reach by clicking in an exclusive group.
TEST_F(NodePagesTest, GroupsCanShowNoChoiceWithoutRunningClickHandlers) {
  int clicks = 0;
  pages_->OnTypeClicked = [&](const QString&) { ++clicks; };
  pages_->CheckTypeCode("IS");
  EXPECT_TRUE(pages_->RadioButtonIS->isChecked());
  pages_->CheckTypeCode("GF");
  // The second call must release the first button as well as check its own, as the group is
  // exclusive.
  EXPECT_FALSE(pages_->RadioButtonIS->isChecked());
  EXPECT_EQ(pages_->CheckedTypeCode(), "GF");
  // An empty code, an unknown one and a known one in lower case all mean no choice; the last shows
  // that codes are case-sensitive.
  for (const char* none : {"", "XX", "gf"}) {
    // Checks a valid type again before each round, so the next call has something to clear.
    // Otherwise the second and third round would start from an already empty group.
    pages_->CheckTypeCode("GF");
    pages_->CheckTypeCode(none);
    // QButtonGroup reports -1 when no button is checked.
    EXPECT_EQ(pages_->RadioGroupNodeType->checkedId(), -1) << none;
    EXPECT_TRUE(pages_->CheckedTypeCode().isEmpty()) << none;
  }
  // Covers the eight CheckTypeCode calls above, those that cleared the group included.
  EXPECT_EQ(clicks, 0);

  for (const char* connection : {"Direct", "Manual", "Switch"}) {
    pages_->CheckConnection(connection);
    EXPECT_EQ(pages_->CheckedConnection(), connection);
  }
  // Relies on "Switch" being the last entry of the loop; it ties that stored text to the button
  // for external switching.
  EXPECT_TRUE(pages_->RadioButtonConnectS->isChecked());
  // An unknown connection text clears the group and does not fall back to one of the three known
  // ones.
  pages_->CheckConnection("Relay");
  EXPECT_TRUE(pages_->CheckedConnection().isEmpty());
  EXPECT_EQ(pages_->RadioGroupConnection->checkedId(), -1);

  // The indexes 0 to 3 belong to the four target buttons, RadioGroupActionTargetItem0 to Item3 in
  // the control table.
  for (int i = 0; i < 4; ++i) {
    pages_->SetActionTargetIndex(i);
    EXPECT_EQ(pages_->ActionTargetIndex(), i);
  }
  // -1 is both the way to clear the target and the value read back when none is chosen.
  pages_->SetActionTargetIndex(-1);
  EXPECT_EQ(pages_->ActionTargetIndex(), -1);
}

// Needs no window, so it is a plain test. Going from id to code and back for each id also proves
// the codes distinct: with two equal codes, one of the two ids could not come back. Unknown or
// lower-case codes give -1, and the id one past the end gives an empty code.
TEST(NodeTypeCodes, CodesBothWays) {
  for (int id = 0; id < NodeTypeCount(); ++id) EXPECT_EQ(NodeTypeId(NodeTypeCode(id)), id);
  EXPECT_EQ(NodeTypeId(""), -1);
  EXPECT_EQ(NodeTypeId("m2"), -1);
  EXPECT_TRUE(NodeTypeCode(NodeTypeCount()).isEmpty());
}

// Pictures of every node page for the developers to look at.
TEST_F(NodePagesTest, PictureOfEveryPage) {
  window_->resize(1200, 800);
  window_->show();
  window_->PageControlMain->setCurrentWidget(tab_);
  // The node is given a caption, the IS type and the external switching connection.
  Add("Sample 7", {{"A10 Sweep", "IS", "Switch"}});
  Select(Root(0)->child(0));
  // Entries put straight into the widgets, so that the device list and the defaults box are not
  // empty in the pictures; no device set-up stands behind them.
  pages_->ListBoxNodeDevice->addItems({"Imp.Spectrometer Solartron1260 GPIB COM3 4"});
  pages_->ComboBoxDefaults->addItems({"EST - Spectrometer 1"});
  QWidget* const nodePages[] = {tab_->TabSheetNodeActivityRules, tab_->TabSheetNodeType, tab_->TabSheetCommands,
                                tab_->TabSheetSwitching, tab_->TabSheetExternalSwitching, tab_->TabSheetlICandIS,
                                tab_->TabSheetGeometry, tab_->TabSheetActionNode, tab_->TabSheetFurnaceControl};
  int n = 0;
  for (QWidget* page : nodePages) {
    // Showing the tab comes before making it current, so a page that does not belong to an IS node
    // can be pictured too.
    tab_->SetTabShown(page, true);
    tab_->PageControlMeasurementDetails->setCurrentWidget(page);
    QApplication::processEvents();
    // The files are numbered from 1 in the order of the array and land beside the test executable,
    // where a new run overwrites them.
    const QString file = QCoreApplication::applicationDirPath() + QString("/node-page-%1.png").arg(++n);
    // The check is that the picture could be written; its content is left to the eye.
    EXPECT_TRUE(window_->grab().save(file)) << file.toStdString();
  }
}

// In the window the pages show the node editor's state: a node's caption when it is selected, and a type
// button fills the device list with the instruments of the device set-up that fit its type.
TEST_F(NodePagesTest, WindowShowsTheNodeAndATypeButtonFillsTheDeviceList) {
  // A reference to the window's own tree, so the nodes added here are the ones the device list is
  // built from.
  TDeviceTree& tree = window_->DevicesTab->Tree;
  // The inner call makes the port as a top node and the outer one hangs the controller below it;
  // the instrument follows as the third level.
  TDeviceTreeNode* controller = tree.AddTreeNode(tree.AddTreeNode(nullptr, "COM3"), "Prologix USB-GPIB device");
  tree.AddTreeNode(controller, "Multimeter K2000 COM3 ADDR:16 EOS:1 GPIB IDN?:KEITHLEY INSTRUMENTS INC.,MODEL 2000");
  Add("M", {{"A10 node"}});
  Select(Root(0)->child(0));
  EXPECT_EQ(tab_->EditNodeCaption->text(), "A10 node");
  // click() emits the signal without a mouse event, so the window need not be shown. OnTypeClicked
  // is left as the window set it, because its reaction is what is tested here.
  pages_->RadioButtonMV->click();
  EXPECT_EQ(pages_->LabelNodeType->text(), "MV");
  QStringList items;
  for (int i = 0; i < pages_->ListBoxNodeDevice->count(); ++i) items << pages_->ListBoxNodeDevice->item(i)->text();
  EXPECT_TRUE(items.join('\n').contains("K2000")) << items.join('|').toStdString();
  pages_->RadioButtonTI->click();  // a timer uses no instrument
  // The count is tested first, since item(0) of an empty list is nullptr.
  EXPECT_FALSE(pages_->ListBoxNodeDevice->count() > 0 &&
               pages_->ListBoxNodeDevice->item(0)->text().contains("K2000"));
}

// Going to another page keeps what was typed on the pages until Apply writes it; the page change only
// brings the node's running figures up to date.
TEST_F(NodePagesTest, TypedValuesOutlastAPageChange) {
  TMeasurement& m = Add("M", {{"A10 Sweep", "IS"}});
  // A reference to the stored node, used at the end to see what Apply wrote.
  TMeasurementNode& node = *m.Node(0);
  window_->resize(1200, 800);
  window_->show();
  window_->PageControlMain->setCurrentWidget(tab_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  Select(Root(0)->child(0));
  QTabWidget* details = tab_->PageControlMeasurementDetails;
  // The click gives the field the focus and selectAll makes the keys replace the old text instead
  // of adding to it. The widget must be a QLineEdit, as the cast is used without a check.
  const auto type = [](QWidget* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    qobject_cast<QLineEdit*>(edit)->selectAll();
    QTest::keyClicks(edit, text);
  };

  details->setCurrentWidget(tab_->TabSheetNodeActivityRules);
  type(tab_->EditNodeCaption, "A10 Impedance sweep");
  type(pages_->EditNodeStart, "$N1.FAM>60");
  details->setCurrentWidget(tab_->TabSheetlICandIS);
  // 25 lies within the edit's range of 2 to 1000. This field is on another page than the start
  // expression, so the values to be kept are spread over two pages.
  type(pages_->KvIntegerEditSweepPoints, "25");
  details->setCurrentWidget(tab_->TabSheetNodeType);
  EXPECT_EQ(tab_->EditNodeCaption->text().toStdString(), "A10 Impedance sweep");
  EXPECT_EQ(pages_->EditNodeStart->text().toStdString(), "$N1.FAM>60");
  EXPECT_EQ(pages_->KvIntegerEditSweepPoints->Value(), 25);

  node.AddData(45000.5, 1, 2, 3);
  details->setCurrentWidget(tab_->TabSheetNodeActivityRules);
  EXPECT_TRUE(pages_->DzHTMLTextNodeVariables->text().contains("$I: 1"))
      << pages_->DzHTMLTextNodeVariables->text().toStdString();

  // Comes after the page changes, so the values written are those that survived them.
  QTest::mouseClick(tab_->ButtonNodeApply, Qt::LeftButton);
  EXPECT_EQ(node.Caption.toStdString(), "A10 Impedance sweep");
  EXPECT_EQ(node.StartExpression.toStdString(), "$N1.FAM>60");
  EXPECT_EQ(node.SweepPoints, 25);
}

// What a node's type hides stays with that node: the next node selected shows its own controls.
TEST_F(NodePagesTest, ControlsHiddenForANodeTypeReturnWithTheNextNode) {
  Add("M", {{"A10 Action", "AU"}, {"A20 Voltage", "MV"}, {"A30 New", ""}});
  // The item is kept and selected again later, which is valid as long as Apply leaves the tree
  // items in place; the assertion after the click checks that it is still the current one.
  QTreeWidgetItem* action = Root(0)->child(0);
  Select(action);
  tab_->ButtonNodeApply->click();
  ASSERT_EQ(tab_->TreeViewMeasurements->currentItem(), action);
  EXPECT_TRUE(pages_->GroupBoxInstrumentToUse->isHidden()) << "an action node picks its instrument on page 8";
  EXPECT_TRUE(pages_->GroupBoxApplyDefaults->isHidden());
  EXPECT_TRUE(pages_->ButtonCreateDefaultGraph->isHidden());

  // The voltage node comes straight after the action node, so the group box must be shown again by
  // the selection itself.
  Select(Root(0)->child(1));
  EXPECT_FALSE(pages_->GroupBoxInstrumentToUse->isHidden()) << "the voltage node's instrument list is usable";

  // Goes back to the action node first, so that the node without a type also follows one that hid
  // the controls. Coming from the voltage node, the box would already be visible and the check
  // would prove nothing.
  Select(action);
  Select(Root(0)->child(2));
  EXPECT_FALSE(pages_->GroupBoxInstrumentToUse->isHidden());
  EXPECT_FALSE(pages_->GroupBoxApplyDefaults->isHidden()) << "a node without a type can take a default set";
  EXPECT_FALSE(pages_->ButtonCreateDefaultGraph->isHidden());

  // The hiding must work again on a return to the action node, not just after Apply.
  Select(action);
  EXPECT_TRUE(pages_->GroupBoxInstrumentToUse->isHidden());
}

}  // namespace
}  // namespace tyrne
