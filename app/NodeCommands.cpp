/*
 * Turns the clicks on the Measurements tab into changes of the model. The constructor binds the
 * buttons and the clone menu to handlers, and an event filter on the tree catches the right-button
 * press that opens that menu. A handler takes the selected node or measurement from the tab, asks
 * the host where data would be lost, changes the model and lets the tab show the outcome. The
 * sweep reset and the point deletion go through RunWithoutPass, which waits for a running pass
 * while the window stays live. Nodes held over a question or a wait are therefore QPointers,
 * tested again before use.
 */
#include "app/NodeCommands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

#include "app/BusGuard.h"
#include "app/BusyGuard.h"
#include "app/DefaultSets.h"
#include "app/DialogHost.h"
#include "app/MeasurementsTab.h"
#include "app/NodeDataPage.h"
#include "app/NodeOperations.h"
#include "app/NodePages.h"
#include "app/NodePointDeletion.h"
#include "base/Host.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "core/startup/MeasuringEngineBase.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"

namespace tyrne {
namespace {

const char* const kNoMeasurement = "Can not add, no measurement selected";
const char* const kNoNodeToDelete = "No node selected, can not delete.";
const char* const kDeleteTitle = "Delete node confirmation";
const char* const kDeleteText =
    "Are you sure you want to delete the selected node? This will also delete all measured data for this node.";
const char* const kNoNode = "No node selected.";
const char* const kBadRange = "Cannot delete, check 'from' and 'to' index values.";
const char* const kFirstRowTitle = "Confirm deleting data in index 1";
const char* const kFirstRowText = "Deleting the data in index 1 will change the values for elapsed time.";
const char* const kWaitText =
    "Measurement thread needs to finish before deleting points can be done. Please wait.";
const char* const kResetWaitText = "Measurement thread needs to finish before the node can be reset. Please wait.";
const char* const kNoNodeToReset = "Can not apply, no node selected.";
const char* const kNotSweepNode = "Can not apply, selected node is not of type IS";
const char* const kResetText =
    "Resetting the node will delete all the data and set the node ready to be re-measured. All series with data "
    "from this node will be cleared of data also, and redrawn accordingly.";
const char* const kDefaultsApplied = "Sample and Switching commands overwritten from selected default set";
// Step between the dots that RunWithoutPass appends to its wait text.
constexpr std::int64_t kDotEveryMs = 1000;

// The null test comes first: without an engine there is no pass, and Finished() must not be
// called.
bool PassRuns() { return ActiveEngine != nullptr && !ActiveEngine->Finished(); }

}  // namespace

// The tab is the QObject parent and so deletes this object, but only in its own base destructor,
// after its members have gone. That is why eventFilter must look at the event type before it
// touches tab_.
TNodeCommands::TNodeCommands(TMeasurementsTab& tab, TNodePages& pages, TNodeDataPage& data)
    : QObject(&tab), tab_(tab), pages_(pages), data_(data) {
  setObjectName("NodeCommands");
  PopupMenuClone = new QMenu(&tab);
  PopupMenuClone->setObjectName("PopupMenuClone");
  MenuItemClone = PopupMenuClone->addAction("Clone highlighted node");
  // An item view receives its mouse presses at the viewport, not at the tree widget itself, so the
  // filter has to sit there. eventFilter compares against the same viewport.
  tab.TreeViewMeasurements->viewport()->installEventFilter(this);

  // No exception leaves a click: it is shown.
  const auto bind = [this](auto* sender, auto signal, std::function<void()> handler) {
    // The handler is captured by copy, since the parameter ends with this call while the
    // connection lives on. With `this` as context, the connection ends when this object does.
    connect(sender, signal, this, [this, handler] { RunShowingErrors(tab_.Host(), handler); });
  };
  bind(MenuItemClone, &QAction::triggered, [this] { CloneNode(); });
  bind(tab.ButtonAddNode, &QPushButton::clicked, [this] { ButtonNodeAddClick(); });
  bind(tab.ButtonDeleteNode, &QPushButton::clicked, [this] { ButtonNodeDeleteClick(); });
  bind(pages.ButtonNodeStartTry, &QPushButton::clicked, [this] { ButtonNodeStartTryClick(); });
  bind(pages.ButtonNodeStopTry, &QPushButton::clicked, [this] { ButtonNodeStopTryClick(); });
  bind(pages.ButtonResetISnode, &QPushButton::clicked, [this] { ButtonResetISnodeClick(); });
  bind(pages.ButtonDefaultsNodeApply, &QPushButton::clicked, [this] { ButtonDefaultsNodeApplyClick(); });
  bind(data.DeleteData, &QPushButton::clicked, [this] { DeleteDataClick(); });
  bind(data.ButtonDeleteWaitCancel, &QPushButton::clicked, [this] { ButtonCancelWaitClick(); });
}

TMeasurementNode* TNodeCommands::CloneSource() const { return cloneSource_; }

QString TNodeCommands::WaitText() { return QString::fromLatin1(kWaitText); }

QString TNodeCommands::ResetWaitText() { return QString::fromLatin1(kResetWaitText); }

// Null when nothing is selected and also when the selected object is no node, a measurement for
// instance, so callers need only one test.
TMeasurementNode* TNodeCommands::SelectedNode() const {
  return qobject_cast<TMeasurementNode*>(tab_.SelectedObject());
}

// The node enters the model first, then gets its tree item, then becomes the current item.
// CloneNode relies on this last step: it takes the current item afterwards as the new node's.
TMeasurementNode* TNodeCommands::ButtonNodeAddClick() {
  TMeasurement* me = tab_.SelectedMeasurement();
  if (!me) {
    tab_.Host().ShowMessage(kNoMeasurement);
    return nullptr;
  }
  TMeasurementNode* node = AddMeasurementNode(*me);
  QTreeWidgetItem* item = tab_.AddNodeItem(tab_.MeasurementItem(me), *node);
  tab_.TreeViewMeasurements->expandAll();
  tab_.TreeViewMeasurements->setCurrentItem(item);  // fetches the node and shows its pages
  tab_.SortTree();
  return node;
}

// The clone is added to the selected measurement like any new node and then filled from the
// source. Adding already showed the pages with the values from before the copy, so the item text
// is set, the pages are refreshed and the tree is sorted once more. The source is tested again
// because adding runs the selection handling.
void TNodeCommands::CloneNode() {
  const QPointer<TMeasurementNode> source = cloneSource_;
  if (!source) return;
  TMeasurementNode* node = ButtonNodeAddClick();
  if (!node || !source) return;
  CopyNodeForClone(*source, *node);
  if (QTreeWidgetItem* item = tab_.TreeViewMeasurements->currentItem()) item->setText(0, node->Caption);
  tab_.TreeViewMeasurementsChange();
  tab_.TreeViewMeasurements->expandAll();
  tab_.SortTree();
}

bool TNodeCommands::TreeViewMeasurementsMouseDown(Qt::MouseButton button, const QPoint& globalPos) {
  if (button != Qt::RightButton) return false;
  TMeasurementNode* node = SelectedNode();
  if (!node) return false;
  // Remembered here because popup() returns at once: the menu item is picked later, when the
  // selection may be another one.
  cloneSource_ = node;
  PopupMenuClone->popup(globalPos);
  return true;
}

bool TNodeCommands::eventFilter(QObject* watched, QEvent* event) {
  // The type first: while the tab is being destroyed, its members are gone.
  if (event->type() == QEvent::MouseButtonPress && watched == tab_.TreeViewMeasurements->viewport()) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // True swallows the press, so the tree never sees it and keeps its selection. Other buttons,
    // or a press with no node selected, go on to the tree as usual.
    if (TreeViewMeasurementsMouseDown(mouse->button(), mouse->globalPosition().toPoint())) return true;
  }
  return QObject::eventFilter(watched, event);
}

void TNodeCommands::ButtonNodeDeleteClick() {
  TMeasurementNode* node = SelectedNode();
  if (!node) {
    tab_.Host().ShowMessage(kNoNodeToDelete);
    return;
  }
  // Guarded over the question: if the node is gone when the answer comes, nothing is deleted.
  const QPointer<TMeasurementNode> guarded = node;
  if (tab_.Host().AskWarning(kDeleteTitle, kDeleteText) != IHost::TMsgResult::Yes || !guarded) return;
  QTreeWidgetItem* item = tab_.TreeViewMeasurements->currentItem();
  delete guarded.data();
  // Deleting the item also takes it out of the tree.
  delete item;
  if (tab_.PageControlToolsChange) tab_.PageControlToolsChange();
}

// The rule is tried as it stands in the edit, so it need not be applied to the node first. Each
// text that comes back is shown as its own message; without a measurement nothing happens.
void TNodeCommands::ButtonNodeStartTryClick() {
  if (TMeasurement* me = tab_.SelectedMeasurement())
    for (const QString& text : TryStartRule(*me, pages_.EditNodeStart->text(), tab_.Clock()))
      tab_.Host().ShowMessage(text);
}

void TNodeCommands::ButtonNodeStopTryClick() {
  if (TMeasurement* me = tab_.SelectedMeasurement())
    for (const QString& text : TryStopRule(*me, pages_.EditNodeStop->text(), tab_.Clock()))
      tab_.Host().ShowMessage(text);
}

void TNodeCommands::ButtonResetISnodeClick() {
  const QPointer<TMeasurementNode> node = SelectedNode();
  if (!node) {
    tab_.Host().ShowMessage(kNoNodeToReset);
    return;
  }
  if (node->NodeType != QLatin1String("IS")) {
    tab_.Host().ShowMessage(kNotSweepNode);
    return;
  }
  const QString caption = node->Caption;
  const QString question = QString::fromLatin1(kResetText) + "\r\n\r\nAre you sure you want to reset the node '" +
                           caption + "' and the series?";
  // The node is tested after the answer, as || goes from left to right.
  if (tab_.Host().AskWarning("Reset node '" + caption + "'", question) != IHost::TMsgResult::Yes || !node) return;
  // A running sweep adds its points to the node and marks it finished as its pass ends.
  const QPointer<TMeasurement> me = tab_.SelectedMeasurement();
  // The node may vanish during the wait, hence the test inside the work. The result is then still
  // true, since the work ran and did nothing, and the pages are refreshed all the same.
  const bool reset = RunWithoutPass(
      [&] {
        if (node) ResetSweepNode(*node, me);
      },
      ResetWaitText());
  if (reset) tab_.TreeViewMeasurementsChange();
}

// A pass copies its points back into the nodes it was made from: `work` runs only once no pass runs,
// with the run-control timer off meanwhile so that none starts.
bool TNodeCommands::RunWithoutPass(const std::function<void()>& work, const QString& waitText) {
  // Made before PassRuns is asked and kept until the return, so that no pass can start between the
  // test and the end of the work.
  TBusGuard guard(tab_.Host(), tab_.Clock(),
                  {data_.DeleteData, tab_.ButtonAddNode, tab_.ButtonDeleteNode, tab_.ButtonNodeApply,
                   tab_.TreeViewMeasurements});
  if (PassRuns()) {
    QString text = waitText.isEmpty() ? WaitText() : waitText;
    data_.ShowWaitText(text);
    const TBusyGuard busy(tab_.Host(), text);
    // Cleared for each wait: a Cancel left over from an earlier one would end this wait at once.
    cancelWait_ = false;
    IClock& clock = tab_.Clock();
    std::int64_t nextDot = clock.TickMs() + kDotEveryMs;
    const bool idle = guard.WaitForIdle([&] {
      if (clock.TickMs() >= nextDot) {
        text += ".";
        data_.ShowWaitText(text);
        // Counted on from the last due time, not from now, so a late call does not shift the
        // rhythm. Started at 5000, dots are due at 6000, 7000 and 8000; if the first call comes at
        // 8200, it adds one dot and the next calls catch up, one each.
        nextDot += kDotEveryMs;
      }
      return !cancelWait_;
    });
    data_.ShowWaitText(QString());
    // The flag is tested as well as the result, so a Cancel that arrives just as the pass ends
    // still keeps the work from running.
    if (!idle || cancelWait_) return false;
  }
  work();
  return true;
}

// Only sets the flag, as RunWithoutPass is still on the stack during this click; its wait callback
// reads it when next called.
void TNodeCommands::ButtonCancelWaitClick() { cancelWait_ = true; }

void TNodeCommands::DeleteDataClick() {
  const QPointer<TMeasurementNode> node = SelectedNode();
  if (!node) {
    tab_.Host().ShowMessage(kNoNode);
    return;
  }
  // Read before the question and the wait, so the deletion uses the numbers from the time of the
  // click even if the edits change meanwhile.
  TPointRange range;
  range.From = int(data_.KvIntegerEditDeleteFrom->Value());
  range.To = int(data_.KvIntegerEditDeleteTo->Value());
  range.KeepEvery2nd = data_.CheckBoxKeepEvery2nd->isChecked();
  if (!range.Valid()) {
    tab_.Host().ShowMessage(kBadRange);
    return;
  }
  if (range.From == 1 && tab_.Host().AskWarning(kFirstRowTitle, kFirstRowText) != IHost::TMsgResult::Yes) {
    // Refusing deletes nothing but moves the start to row 2, so that another click spares the
    // first row and its time.
    data_.KvIntegerEditDeleteFrom->SetValue(2);
    return;
  }
  const QPointer<TMeasurement> me = tab_.SelectedMeasurement();
  // The graphs follow: their series are built again from what the nodes keep.
  const bool deleted = RunWithoutPass([&] {
    if (!node) return;
    DeleteNodePoints(me, *node, range);
    if (me) RebuildPointSeries(*me, tab_.Clock());
  });
  if (deleted) tab_.TreeViewMeasurementsChange();
}

void TNodeCommands::ButtonDefaultsNodeApplyClick() {
  TMeasurementNode* node = SelectedNode();
  if (!node) return;
  QComboBox* sets = pages_.ComboBoxDefaults;
  // With no set chosen the name is empty: ApplyDefaultSetToNode is still called, but no message
  // follows.
  const QString name = sets->currentIndex() >= 0 ? sets->currentText() : QString();
  const bool applied = ApplyDefaultSetToNode(*node, name, DefaultSetsFileName());
  if (!name.isEmpty())
    tab_.Host().ShowMessage(applied ? QString::fromLatin1(kDefaultsApplied)
                                    : "The default set '" + name +
                                          "' could not be read from the default sets file: the sample and switching "
                                          "commands of the node are unchanged.");
  tab_.TreeViewMeasurementsChange();
}

}  // namespace tyrne
