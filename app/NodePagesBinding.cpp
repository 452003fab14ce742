/*
 * Carries the contents of the node pages between a TNodePageState and the controls, in either
 * direction. ShowNodePageState and ReadNodePageState each create a TCopy with a fixed direction
 * and pass it through the same two functions, CopyHeaderAndTabs and CopyPages, which pair controls
 * with state fields. A new field therefore needs just one pair to be both shown and read back.
 * Where a control cannot be handled by a simple pair, as with exclusive buttons, the functions ask
 * for the direction and branch. The controls must already be built, since their pointers are used
 * without a check.
 */
#include "app/NodePagesBinding.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include "app/MeasurementsTab.h"
#include "app/MemoText.h"
#include "app/NodePageState.h"
#include "app/NodePages.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"

namespace tyrne {
namespace {

// One direction of the copy: each overload either writes the state's field into the control (quietly) or
// reads the control into the field, so that both directions walk one list of pairs. A control that shows
// the field already is left alone, so that a handler run while the user types keeps the text, the cursor
// and the list's scroll position of every control it did not change.
class TCopy {
 public:
  explicit TCopy(bool toWidgets) : toWidgets_(toWidgets) {}

  void operator()(QLineEdit* w, QString& v) const {
    if (toWidgets_) {
      // setText would move the cursor to the end even for an equal text. When the text does
      // differ, the blocker keeps textChanged from reaching handlers, which could otherwise react
      // to a half-filled page; it ends with this scope.
      if (w->text() == v) return;
      const QSignalBlocker quiet(w);
      w->setText(v);
    } else {
      v = w->text();
    }
  }
  void operator()(QPlainTextEdit* w, QString& v) const {
    if (toWidgets_) {
      // Comparing, writing and reading all go through the MemoText helpers, so the comparison uses
      // the same form of the text that a read would return.
      if (MemoText(w) == v) return;
      const QSignalBlocker quiet(w);
      SetMemoText(w, v);
    } else {
      v = MemoText(w);
    }
  }
  // Labels need neither blocker nor comparison: a QLabel has no signal for a changed text, and no
  // cursor to lose.
  void operator()(QLabel* w, QString& v) const {
    if (toWidgets_)
      w->setText(v);
    else
      v = w->text();
  }
  // Suits check boxes and independent buttons. In an exclusive group Qt ignores setChecked(false)
  // on the checked button, so CopyPages writes radio buttons through the CheckTypeCode,
  // CheckConnection and SetActionTargetIndex methods instead.
  void operator()(QAbstractButton* w, bool& v) const {
    if (toWidgets_) {
      const QSignalBlocker quiet(w);
      w->setChecked(v);
    } else {
      v = w->isChecked();
    }
  }
  // A number edit that holds the value and shows it (unfocused: its display; focused: the last valid
  // text, not a half-typed one) is left alone.
  template <typename TEdit, typename TValue>
  void CopyNumber(TEdit* w, TValue& v) const {
    if (toWidgets_) {
      // Both the value and the visible text must agree. If the state holds 5 and a focused edit
      // has the value 5 but shows "5." with "5" as its last valid text, the edit is rewritten. A
      // NaN never equals itself, so it is always written again.
      if (w->Value() == v && (!w->hasFocus() || w->text() == w->LastValid())) return;
      const QSignalBlocker quiet(w);
      w->SetValue(v);
    } else {
      v = w->Value();
    }
  }
  void operator()(TKvDoubleEdit* w, double& v) const { CopyNumber(w, v); }
  void operator()(TKvIntegerEdit* w, int& v) const { CopyNumber(w, v); }
  // Chosen by the type of the second argument: the same control is passed once with its TEditRange
  // and once with its double. Signals stay blocked while the limits change, so a value adjusted by
  // a new limit is not reported as an edit.
  void operator()(TKvDoubleEdit* w, TEditRange& range) const {
    if (toWidgets_) {
      const QSignalBlocker quiet(w);
      w->SetMinValue(range.MinValue);
      w->SetMaxValue(range.MaxValue);
    } else {
      range = {w->MinValue(), w->MaxValue()};
    }
  }
  void operator()(QListWidget* w, QStringList& items, int& index) const {
    if (toWidgets_) {
      QStringList shownItems;
      int shownIndex = -1;
      // Reads the list with a copier of the opposite direction, so that what is shown is compared
      // by the same rules a read uses, including -1 for no selection.
      TCopy(false)(w, shownItems, shownIndex);
      if (shownItems == items && shownIndex == index) return;
      const QSignalBlocker quiet(w);
      // The list is rebuilt as a whole even if only the index differs, which deletes the old
      // items; pointers to them must not be kept across this call.
      w->clear();
      w->addItems(items);
      // An index outside the items selects nothing: with three items, 2 selects the last one,
      // while 3 or -1 becomes row -1.
      w->setCurrentRow(index >= 0 && index < items.size() ? index : -1);
      if (index < 0) w->clearSelection();
    } else {
      items.clear();
      for (int i = 0; i < w->count(); ++i) items << w->item(i)->text();
      // Qt can have a current item that is not selected, for instance after the list merely
      // received the focus. Only a row that is both counts as chosen; otherwise the index is -1.
      const QListWidgetItem* current = w->currentItem();
      index = current && current->isSelected() ? w->currentRow() : -1;
    }
  }
  void operator()(QComboBox* w, QStringList& items, int& index) const {
    if (toWidgets_) {
      const QSignalBlocker quiet(w);
      w->clear();
      w->addItems(items);
      // Must follow addItems: filling an empty combo box makes Qt select its first entry, so -1
      // has to be set explicitly to show no choice.
      w->setCurrentIndex(index >= 0 && index < items.size() ? index : -1);
    } else {
      items.clear();
      for (int i = 0; i < w->count(); ++i) items << w->itemText(i);
      index = w->currentIndex();
    }
  }
  // Shown or hidden (as set, whether or not its window is on the screen).
  void Visible(QWidget* w, bool& v) const {
    // Reading uses isHidden() because isVisible() is also false when a parent is hidden. A group
    // on a tab page that is not in front would then be read as hidden and stay so after the next
    // write.
    if (toWidgets_)
      w->setVisible(v);
    else
      v = !w->isHidden();
  }
  // A tab's page is hidden whenever another tab is in front, so its own flag says nothing about
  // whether the tab is offered. The tab control's owner is asked instead.
  void TabVisible(TMeasurementsTab& tab, QWidget* page, bool& v) const {
    if (toWidgets_)
      tab.SetTabShown(page, v);
    else
      v = tab.TabShown(page);
  }
  bool ToWidgets() const { return toWidgets_; }

 private:
  bool toWidgets_;
};

void CopyHeaderAndTabs(const TCopy& copy, TNodePageState& s, TMeasurementsTab& tab) {
  copy(tab.EditNodeCaption, s.EditNodeCaption);
  copy(tab.EditNodeName, s.EditNodeName);
  // One flag drives six widgets, so a plain pair does not fit. As writing gives all six the same
  // visibility, reading back the caption edit alone is enough.
  if (copy.ToWidgets()) {
    for (QWidget* w : std::initializer_list<QWidget*>{tab.LabelNodeCaption, tab.LabelNodeName,
                                                      tab.LabelMeasurementName, tab.EditMeasurementName,
                                                      tab.EditNodeName, tab.EditNodeCaption})
      w->setVisible(s.NodeEditsVisible);
  } else {
    s.NodeEditsVisible = !tab.EditNodeCaption->isHidden();
  }
  copy.Visible(tab.PanelMeasurementsDetails, s.PanelMeasurementsDetailsVisible);
  // Holds addresses of the flags rather than their values, so that the loop below can fill the
  // state as well as read it. A tab missing from this table is neither shown, hidden nor read
  // here.
  const std::pair<QWidget*, bool*> tabs[] = {
      {tab.TabSheetM3, &s.TabSheetM3Visible},
      {tab.TabSheetNodeActivityRules, &s.TabSheetNodeActivityRulesVisible},
      {tab.TabSheetNodeType, &s.TabSheetNodeTypeVisible},
      {tab.TabSheetCommands, &s.TabSheetCommandsVisible},
      {tab.TabSheetSwitching, &s.TabSheetSwitchingVisible},
      {tab.TabSheetExternalSwitching, &s.TabSheetExternalSwitchingVisible},
      {tab.TabSheetlICandIS, &s.TabSheetlICandISVisible},
      {tab.TabSheetGeometry, &s.TabSheetGeometryVisible},
      {tab.TabSheetActionNode, &s.TabSheetActionNodeVisible},
      {tab.TabSheetFurnaceControl, &s.TabSheetFurnaceControlVisible},
      {tab.TabSheetM1, &s.TabSheetM1Visible},
      {tab.TabSheetMeasurementData, &s.TabSheetMeasurementDataVisible}};
  for (const auto& [page, visible] : tabs) copy.TabVisible(tab, page, *visible);
}

// Walks the pages in their order on the tab. The sequence matters where the same control appears
// twice, as with the ranges and values of page 6.
void CopyPages(const TCopy& copy, TNodePageState& s, TNodePages& p, TMeasurementsTab& tab) {
  copy(p.CheckBoxNodeIsActive, s.CheckBoxNodeIsActive);
  copy(p.EditNodeStart, s.EditNodeStart);
  copy(p.EditNodeStop, s.EditNodeStop);
  copy(p.DzHTMLTextNodeVariables, s.DzHTMLTextNodeVariables);

  // The checked code and the text of LabelNodeType are separate fields. CheckTypeCode runs no
  // click handler, so the label is not updated by it and is copied on its own below.
  if (copy.ToWidgets())
    p.CheckTypeCode(s.CheckedNodeType);
  else
    s.CheckedNodeType = p.CheckedTypeCode();
  copy(p.LabelNodeType, s.LabelNodeType);
  copy(p.MemoNodeQuickInfo, s.MemoNodeQuickInfo);
  copy(p.ListBoxNodeDevice, s.ListBoxNodeDeviceItems, s.ListBoxNodeDeviceIndex);
  copy.Visible(p.GroupBoxInstrumentToUse, s.GroupBoxInstrumentToUseVisible);
  copy.Visible(p.ButtonCreateDefaultGraph, s.ButtonCreateDefaultGraphVisible);

  copy(p.CheckBoxFreeStyleRead, s.CheckBoxFreeStyleRead);
  copy(p.EditGFRegExp, s.EditGFRegExp);
  copy(p.EditGPIBExpr1, s.EditGPIBExpr1);
  copy(p.KvDoubleEditGPIBBound1, s.KvDoubleEditGPIBBound1);
  copy(p.KvIntegerEditGPIB1FormatA, s.KvIntegerEditGPIB1FormatA);
  copy(p.KvIntegerEditGPIB1FormatB, s.KvIntegerEditGPIB1FormatB);
  copy(p.Label147, s.Label147);
  copy(p.ACGPIB1, s.ACGPIB1);
  copy(p.MemoGPIBDuring, s.MemoGPIBDuring);
  copy(p.ACGPIB2, s.ACGPIB2);

  if (copy.ToWidgets()) {
    // The three flags are turned into one choice, the first that is set winning: Direct false with
    // Manual and Switch both true gives "Manual". With none set the empty string unchecks all
    // three, which setting the buttons singly could not do.
    p.CheckConnection(s.RadioButtonConnectD   ? QStringLiteral("Direct")
                      : s.RadioButtonConnectM ? QStringLiteral("Manual")
                      : s.RadioButtonConnectS ? QStringLiteral("Switch")
                                              : QString());
  } else {
    copy(p.RadioButtonConnectD, s.RadioButtonConnectD);
    copy(p.RadioButtonConnectM, s.RadioButtonConnectM);
    copy(p.RadioButtonConnectS, s.RadioButtonConnectS);
  }

  // This list is a member of the tab, not of the pages, although it belongs to page 5.
  copy(tab.ListBoxSwitchingDevice, s.ListBoxSwitchingDeviceItems, s.ListBoxSwitchingDeviceIndex);
  copy(p.MemoSwitchGPIB1, s.MemoSwitchGPIB1);
  copy(p.MemoSwitchGPIB2, s.MemoSwitchGPIB2);
  copy(p.ComboBoxDefaults, s.ComboBoxDefaultsItems, s.ComboBoxDefaultsIndex);
  copy.Visible(p.GroupBoxApplyDefaults, s.GroupBoxApplyDefaultsVisible);

  // Ranges before values, so that a value is clamped by the range it is shown with.
  copy(p.KvDoubleEditACVoltage, s.KvDoubleEditACVoltageRange);
  copy(p.KvDoubleEditSweepFrequencyStart, s.KvDoubleEditSweepFrequencyStartRange);
  copy(p.KvDoubleEditSweepFrequencyEnd, s.KvDoubleEditSweepFrequencyEndRange);
  copy(p.KvDoubleEditACFrequency, s.KvDoubleEditACFrequencyRange);
  // Second visit to the voltage edit, now with its value. The start, end and AC frequency edits
  // are also visited twice; the remaining number edits have no range in the state and keep the one
  // they already have.
  copy(p.KvDoubleEditACVoltage, s.KvDoubleEditACVoltage);
  copy(p.KvDoubleEditSignalBias, s.KvDoubleEditSignalBias);
  copy(p.KvDoubleEditBiasWait, s.KvDoubleEditBiasWait);
  copy(p.KvDoubleEditSweepFrequencyStart, s.KvDoubleEditSweepFrequencyStart);
  copy(p.KvDoubleEditSweepFrequencyEnd, s.KvDoubleEditSweepFrequencyEnd);
  copy(p.KvIntegerEditSweepPoints, s.KvIntegerEditSweepPoints);
  copy(p.KvDoubleEditSweepStep, s.KvDoubleEditSweepStep);
  copy(p.KvDoubleEditACFrequency, s.KvDoubleEditACFrequency);
  copy(p.KvDoubleEditMFIAratio, s.KvDoubleEditMFIAratio);

  copy(p.CheckBoxICCorrectforGeometry, s.CheckBoxICCorrectforGeometry);
  copy(p.KvDoubleEditICSampleArea, s.KvDoubleEditICSampleArea);
  copy(p.KvDoubleEditICSampleThickness, s.KvDoubleEditICSampleThickness);
  copy(p.KvDoubleEditACSampleDensity, s.KvDoubleEditACSampleDensity);
  copy(p.KvDoubleEditTestInput, s.KvDoubleEditTestInput);
  // Read-only for the user, but copied both ways like the other edits, so a test result survives a
  // read followed by a show.
  copy(p.KvDoubleEditTestOutput, s.KvDoubleEditTestOutput);

  // The index is the button id, 0 to 3, or -1 when no target is checked.
  if (copy.ToWidgets())
    p.SetActionTargetIndex(s.RadioGroupActionTarget);
  else
    s.RadioGroupActionTarget = p.ActionTargetIndex();
  copy(p.ListBoxActionTargetInstrument, s.ListBoxActionTargetInstrumentItems, s.ListBoxActionTargetInstrumentIndex);
  // The visibility of the four groups is not derived from the target index here. Whoever fills the
  // state must set these flags to match the target.
  copy.Visible(p.GroupBoxFurnaceExpressions, s.GroupBoxFurnaceExpressionsVisible);
  copy.Visible(p.GroupBoxGPIBExpressions, s.GroupBoxGPIBExpressionsVisible);
  copy.Visible(p.GroupBoxFlowExpression, s.GroupBoxFlowExpressionVisible);
  copy.Visible(p.GroupBoxBroadcastToCOM, s.GroupBoxBroadcastToCOMVisible);
  copy(p.EditAG1, s.EditAG1);
  copy(p.EditAG2, s.EditAG2);
  copy(p.EditAG3, s.EditAG3);
  copy(p.KvDoubleEditAG1Max, s.KvDoubleEditAG1Max);
  copy(p.KvDoubleEditAG2Max, s.KvDoubleEditAG2Max);
  copy(p.KvDoubleEditAG3Max, s.KvDoubleEditAG3Max);
  copy(p.EditFormatRuleAG1, s.EditFormatRuleAG1);
  copy(p.EditFormatRuleAG2, s.EditFormatRuleAG2);
  copy(p.EditFormatRuleAG3, s.EditFormatRuleAG3);
  copy(p.MemoAUGPIBCode, s.MemoAUGPIBCode);
  copy(p.EditAF1Expression, s.EditAF1Expression);
  copy(p.EditAF2Expression, s.EditAF2Expression);
  copy(p.KvDoubleEditAF1Max, s.KvDoubleEditAF1Max);
  copy(p.KvDoubleEditAF2Max, s.KvDoubleEditAF2Max);
  copy(p.EditAM1, s.EditAM1);
  copy(p.KvDoubleEditAM1Max, s.KvDoubleEditAM1Max);
  copy(p.EditAUComName, s.EditAUComName);
  copy(p.EditAUBroadcastExpression, s.EditAUBroadcastExpression);
  copy(p.EditAUBroascastFormat, s.EditAUBroascastFormat);
  copy(p.MemoAUStaticBinary, s.MemoAUStaticBinary);

  copy(p.MemoTemperatureSegmentProgram, s.MemoTemperatureSegmentProgram);
  copy(p.KvIntegerEditETTime, s.KvIntegerEditETTime);
  copy(p.KvIntegerEditETSetPoint, s.KvIntegerEditETSetPoint);
  copy(p.KvIntegerEditETRampRate, s.KvIntegerEditETRampRate);
  // These two edits are disabled for typing, yet they are read back as text like any other, so the
  // state keeps what was last shown.
  copy(p.EditETFAM, s.EditETFAM);
  copy(p.EditSegmentExecutedLineIndex, s.EditSegmentExecutedLineIndex);
}

}  // namespace

// Works on a copy because TCopy takes its fields by non-const reference to serve both directions.
// When writing to the controls it does not change them, so the caller's state would stay the same
// either way.
void ShowNodePageState(const TNodePageState& state, TNodePages& pages, TMeasurementsTab& tab) {
  TNodePageState s = state;
  const TCopy copy(true);
  CopyHeaderAndTabs(copy, s, tab);
  CopyPages(copy, s, pages, tab);
}

TNodePageState ReadNodePageState(const TNodePages& pages, const TMeasurementsTab& tab) {
  TNodePageState s;
  const TCopy copy(false);
  // The casts only satisfy the shared signatures: with a copier created with false, the calls made
  // on the controls are getters. A new branch in the copy functions must keep its setters on the
  // ToWidgets() side, or reading would change the window.
  auto& p = const_cast<TNodePages&>(pages);
  auto& t = const_cast<TMeasurementsTab&>(tab);
  CopyHeaderAndTabs(copy, s, t);
  CopyPages(copy, s, p, t);
  return s;
}

}  // namespace tyrne
