/*
 * Builds the tab that lists the open measurements and their nodes in a tree and shows the selected
 * one for editing. A selection, or a click, goes through TreeViewMeasurementsChange, which picks
 * the pages, copies the measurement into the edits and hands a node to the node editor. The editor
 * is reached through callbacks such as ShowNode, FetchNodeData and ApplyNode, each tested before
 * its call. Nothing typed reaches the model until ButtonNodeApplyClick has passed its checks. Most
 * handlers start from the tree's current item, so that item is the shared state.
 */
#include "app/MeasurementsTab.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "app/BusGuard.h"
#include "app/MeasurementFiles.h"
#include "app/NamedWidgets.h"
#include "app/ObjectTreeItem.h"
#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "base/Logging.h"
#include "core/model/GraphStore.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/model/MeasurementPaths.h"
#include "core/startup/Globals.h"
#include "core/startup/MeasuringEngineBase.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "instruments/catalogue/Device.h"

namespace tyrne {
namespace {

const char* const kNothingSelected = "Can not apply, no measurement or node selected";
// Used by the reset, which takes a measurement row only; the other text covers commands that
// accept a node row as well.
const char* const kNoMeasurementSelected = "Can not apply, no measurement selected";
const char* const kBlankCaption = "Can not apply, the measurement caption is empty.";
const char* const kBlankNodeCaption = "Can not apply, the node caption is empty.";
const char* const kTemplateRefused =
    "This measurement has been made a template. It cannot be changed or measured with. To start new measurement "
    "based on this template you must first save it with a new name.";
// Put straight after the measurement's caption, hence the leading space.
const char* const kNotSaved = " has not been saved to disk, and will not be autosaved.";
const char* const kAutosaveLocation =
    "This measurement file location contains word \"autosave\" suggesting that it was opened from the autosave "
    "folder. The file location will now be automatically erased to avoid conflicts with autosave functionality. "
    "Please manually save this measurement to another location.";
// Shown once per device update, however many nodes have such a device.
const char* const kTcpipNotice =
    "One or more devices using TCPIP were found. Currently it is not possible for the software to assign the new "
    "IP addresses. It needs to be done manually for each node, in the Node tab 2., select the correct instrument "
    "and click apply, this will update the IP address and port for that node. Repeat for all nodes with TCPIP "
    "devices. Consider saving the measurement.";
const char* const kUpdateTitle = "Assign a new Device ID to this measurement?";
// One entry for each line of the question; CrLfLines joins them.
const char* const kUpdateLines[] = {
    "Assigning a new device ID to a measurement may stop your measurement from working, but it may also be "
    "required in order to make your measurement work.",
    "",
    "In case the devices setup have changed only due to new instruments being added, the measurement can be "
    "assigned the new Device ID and will work just as before.",
    "",
    "In case devices were removed or reconfigured, you need to go through all nodes and reconfigure those nodes in "
    "the measurement that refer to the absent or changed instruments. This also applies in case you are opening a "
    "template measurement and want to make it work with your instrument setup.",
    "",
    "The new Device ID for the measurement will be the one currently validated in the program, and the measurement "
    "will be made inactive.",
    "",
    "There is no permanent harm in answering yes, just as long as you do not save and overwrite any old saved "
    "measurements."};
const char* const kResetTitle = "Reset selected measurement?";
const char* const kResetLines[] = {
    "Reseting a measurement will delete all data, clear all graphs and reset all nodes to \"unperformed state\".",
    "",
    "Also note that the measurement (when active) will autosave. This will be over the original file, so it is "
    "recommended to save this measurement (with a different name) after \"reset\" but before activating the "
    "measurement in order to ensure previous data survives."};
// The shortest IPAddress text that Button1Click counts as a TCPIP address; a shorter one, an empty
// one included, brings no notice.
constexpr int kTcpipAddressLength = 8;

// N is deduced from the array, so lines can be added to a text without keeping a count. The
// separator goes between entries only: three lines give two line breaks and none at the end.
template <std::size_t N>
QString CrLfLines(const char* const (&lines)[N]) {
  QStringList list;
  for (const char* line : lines) list << QString::fromLatin1(line);
  return list.join("\r\n");
}

// The edit is made without a parent; it belongs to the group box once the form, which is that
// box's layout, takes it in.
TMeasurementNumberEdit* AddNumberRow(QFormLayout* form, const char* name, const char* caption) {
  auto* edit = Named(new TMeasurementNumberEdit, name);
  form->addRow(caption, edit);
  return edit;
}

// A page of the details page control, with a vertical layout for what the node editor puts on it.
QWidget* AddDetailsPage(QTabWidget* tabs, const char* name, const char* caption) {
  auto* page = Named(new QWidget, name);
  // The page's layout() returns this one. BuildControls adds the switching device list through it,
  // and without it that call would go through a null pointer.
  new QVBoxLayout(page);
  tabs->addTab(page, caption);
  return page;
}

// Redrawing off while a selection fills the pages; on again, and repainted, on every path.
class TRedrawOff {
 public:
  explicit TRedrawOff(QWidget* widget) : widget_(widget) { widget_->setUpdatesEnabled(false); }
  // Turns updates on rather than restoring what was found. Of two nested on the same widget, the
  // inner one would end the effect of the outer, so use one at a time.
  ~TRedrawOff() {
    widget_->setUpdatesEnabled(true);
    widget_->update();
  }

 private:
  QWidget* widget_;
};

}  // namespace

// Searches depth first, each item before its children, and returns the first match or null. Case
// is ignored. With `visible`, the found row is also opened up and scrolled into view.
QTreeWidgetItem* GetNodeByText(QTreeWidget* tree, const QString& text, bool visible) {
  // A std::function rather than a plain auto lambda, because the walk calls itself by name.
  std::function<QTreeWidgetItem*(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
    // Only items with a parent can match, so a measurement whose caption equals the text is passed
    // over while its nodes are still searched.
    if (item->parent() && item->text(0).compare(text, Qt::CaseInsensitive) == 0) return item;
    for (int i = 0; i < item->childCount(); ++i)
      if (QTreeWidgetItem* found = walk(item->child(i))) return found;
    return nullptr;
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* found = walk(tree->topLevelItem(i));
    if (!found) continue;
    if (visible) {
      // Each ancestor has to be open, or the row stays hidden and scrolling to it shows nothing.
      for (QTreeWidgetItem* p = found->parent(); p; p = p->parent()) p->setExpanded(true);
      tree->scrollToItem(found);
    }
    return found;
  }
  return nullptr;
}

// The order matters: the connections and the file commands use widgets that BuildControls makes,
// and the handlers are connected before the first selection can happen.
TMeasurementsTab::TMeasurementsTab(IHost& host, QWidget* parent)
    : QWidget(parent), host_(host), clock_(&SystemClock()) {
  setObjectName("TabSheetMeasurements");
  BuildControls();
  Files = new TMeasurementFiles(*this);
  connect(TreeViewMeasurements, &QTreeWidget::currentItemChanged, this, &TMeasurementsTab::TreeViewMeasurementsChange);
  connect(TreeViewMeasurements, &QTreeWidget::itemClicked, this, &TMeasurementsTab::TreeViewMeasurementsClick);
  connect(PageControlMeasurementDetails, &QTabWidget::currentChanged, this,
          &TMeasurementsTab::PageControlMeasurementDetailsChange);
  connect(ButtonNodeApply, &QPushButton::clicked, this, &TMeasurementsTab::ButtonNodeApplyClick);
  connect(Button1, &QPushButton::clicked, this, &TMeasurementsTab::Button1Click);
  connect(ButtonResetMeasurement, &QPushButton::clicked, this, &TMeasurementsTab::ButtonResetMeasurementClick);
  // The tab starts as with nothing selected. HideNode leaves the settings page showing, so that
  // page has to be hidden after it, not before.
  HideNode();
  SetTabShown(TabSheetM1, false);
}

// Taking the tab down runs no handler.
TMeasurementsTab::~TMeasurementsTab() {
  // Clearing the tree changes its current item. Unblocked, that would run
  // TreeViewMeasurementsChange and the editor's callbacks on a tab that is being destroyed.
  TreeViewMeasurements->blockSignals(true);
  PageControlMeasurementDetails->blockSignals(true);
  TreeViewMeasurements->clear();
}

// Keeps the address only, so the clock must outlive its use here. It times the wait of a guarded
// reset and is passed on when node data is emptied. The constructor sets the system clock.
void TMeasurementsTab::SetClock(IClock& clock) { clock_ = &clock; }

// Makes the widgets and places them, connecting nothing. The layouts and containers take ownership
// of the widgets as they are added, so the fields are plain pointers that need no delete.
void TMeasurementsTab::BuildControls() {
  auto* splitter = new QSplitter(Qt::Horizontal);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->addWidget(splitter);

  PanelMeasurementsOpen = Named(new QWidget, "PanelMeasurementsOpen");
  auto* left = new QVBoxLayout(PanelMeasurementsOpen);
  left->setContentsMargins(0, 0, 0, 0);
  left->addWidget(new QLabel("Open measurements"));
  TreeViewMeasurements = NewObjectTree("TreeViewMeasurements");
  TreeViewMeasurements->setUniformRowHeights(true);
  left->addWidget(TreeViewMeasurements, 1);
  ButtonLoadAll = NewButton("ButtonLoadAll", "Load all");
  ButtonSaveAll = NewButton("ButtonSaveAll", "Save all");
  BitBtn1 = NewButton("BitBtn1", "New measurement");
  BitBtn2 = NewButton("BitBtn2", "Close measurement");
  BitBtn3 = NewButton("BitBtn3", "Open measurement");
  BitBtn4 = NewButton("BitBtn4", "Save (selected) as");
  left->addLayout(NewButtonRows({ButtonLoadAll, ButtonSaveAll, BitBtn1, BitBtn2, BitBtn3, BitBtn4}));
  splitter->addWidget(PanelMeasurementsOpen);

  PanelMeasurementsDetails = Named(new QWidget, "PanelMeasurementsDetails");
  auto* right = new QVBoxLayout(PanelMeasurementsDetails);
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(new QLabel("Measurement details"));
  auto* edits = new QGridLayout;
  LabelMeasurementCaption = new QLabel("Measurement caption");
  LabelMeasurementName = new QLabel("Measurement variable");
  LabelNodeCaption = new QLabel("Node caption");
  LabelNodeName = new QLabel("Node variable");
  EditMeasurementCaption = Named(new QLineEdit, "EditMeasurementCaption");
  EditMeasurementName = Named(new QLineEdit, "EditMeasurementName");
  EditNodeCaption = Named(new QLineEdit, "EditNodeCaption");
  EditNodeName = Named(new QLineEdit, "EditNodeName");
  edits->addWidget(LabelMeasurementCaption, 0, 0);
  edits->addWidget(EditMeasurementCaption, 0, 1);
  edits->addWidget(LabelMeasurementName, 0, 2);
  edits->addWidget(EditMeasurementName, 0, 3);
  edits->addWidget(LabelNodeCaption, 1, 0);
  edits->addWidget(EditNodeCaption, 1, 1);
  edits->addWidget(LabelNodeName, 1, 2);
  edits->addWidget(EditNodeName, 1, 3);
  // The caption edits get two parts of the spare width to one for the variable edits; the label
  // columns have no stretch and keep their own width.
  edits->setColumnStretch(1, 2);
  edits->setColumnStretch(3, 1);
  right->addLayout(edits);

  PageControlMeasurementDetails = Named(new QTabWidget, "PageControlMeasurementDetails");
  PageControlMeasurementDetails->setUsesScrollButtons(true);
  QTabWidget* pages = PageControlMeasurementDetails;
  TabSheetM1 = BuildSettingsPage();
  pages->addTab(TabSheetM1, "Measurement settings");
  // The order of these calls is the order of the tabs, which the numbers in the captions follow.
  TabSheetMeasurementData = AddDetailsPage(pages, "TabSheetMeasurementData", "Measurement data");
  TabSheetM3 = AddDetailsPage(pages, "TabSheetM3", "Node data");
  TabSheetNodeActivityRules = AddDetailsPage(pages, "TabSheetNodeActivityRules", "1. Activity rules");
  TabSheetNodeType = AddDetailsPage(pages, "TabSheetNodeType", "2. Node type and instrument to use");
  TabSheetCommands = AddDetailsPage(pages, "TabSheetCommands", "3. Instrument commands");
  TabSheetSwitching = AddDetailsPage(pages, "TabSheetSwitching", "4. Switching");
  TabSheetExternalSwitching = AddDetailsPage(pages, "TabSheetExternalSwitching", "5. External switching");
  TabSheetlICandIS = AddDetailsPage(pages, "TabSheetlICandIS", "6. IC and IS node parameters");
  TabSheetGeometry = AddDetailsPage(pages, "TabSheetGeometry", "7. Geometry (raw data manipulation)");
  TabSheetActionNode = AddDetailsPage(pages, "TabSheetActionNode", "8. Action node settings");
  TabSheetFurnaceControl = AddDetailsPage(pages, "TabSheetFurnaceControl", "9. Furnace Control");
  // Made once all the pages are in the control. SetTabShown and TabShown go through it, so neither
  // may be called earlier.
  detailPages_ = std::make_unique<TPageTabs>(pages);
  ListBoxSwitchingDevice = Named(new QListWidget, "ListBoxSwitchingDevice");
  TabSheetExternalSwitching->layout()->addWidget(ListBoxSwitchingDevice);
  // The node pages are taller than a laptop screen leaves: they scroll, the buttons below stay in view.
  ScrollBoxMeasurementDetails = Named(new QScrollArea, "ScrollBoxMeasurementDetails");
  // The page control then grows with the scroll area and scroll bars appear only when its pages
  // need more room; otherwise it would keep its own size.
  ScrollBoxMeasurementDetails->setWidgetResizable(true);
  ScrollBoxMeasurementDetails->setFrameShape(QFrame::NoFrame);
  ScrollBoxMeasurementDetails->setWidget(PageControlMeasurementDetails);
  right->addWidget(ScrollBoxMeasurementDetails, 1);

  auto* nodeButtons = new QHBoxLayout;
  ButtonAddNode = NewButton("ButtonAddNode", "Add new node");
  ButtonDeleteNode = NewButton("ButtonDeleteNode", "Delete node");
  ButtonNodeApply = NewButton("ButtonNodeApply", "Apply changes to measurement or node");
  nodeButtons->addWidget(ButtonAddNode);
  nodeButtons->addWidget(ButtonDeleteNode);
  nodeButtons->addStretch(1);
  nodeButtons->addWidget(ButtonNodeApply);
  right->addLayout(nodeButtons);
  splitter->addWidget(PanelMeasurementsDetails);
  // On widening the window, the details side takes three parts of the extra width to one for the
  // tree.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 3);
}

// Returns a page without a parent; the caller's addTab gives it to the page control. The values
// are filled in later by FetchMeasurementData.
QWidget* TMeasurementsTab::BuildSettingsPage() {
  auto* page = Named(new QWidget, "TabSheetM1");
  auto* grid = new QGridLayout(page);

  CheckBoxMeasurementSettings_Active =
      Named(new QCheckBox("Measurement is active"), "CheckBoxMeasurementSettings_Active");
  grid->addWidget(CheckBoxMeasurementSettings_Active, 0, 0, 1, 2);

  auto* validity = Named(new QGroupBox("Measurement validity"), "GroupBoxMeasurementValidity");
  auto* validityForm = new QFormLayout(validity);
  MeasurementDeviceSetupCode = Named(new QLabel("Undefined"), "MeasurementDeviceSetupCode");
  LabelRequiredDeviceID = Named(new QLabel("Undefined"), "LabelRequiredDeviceID");
  for (QLabel* label : {MeasurementDeviceSetupCode, LabelRequiredDeviceID})
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  CheckBoxMDevicesValidated = Named(new QCheckBox("Devices are validated"), "CheckBoxMDevicesValidated");
  // Display only: the state comes from the host at each fetch, and applying changes does not read
  // it.
  CheckBoxMDevicesValidated->setEnabled(false);
  Button1 = NewButton("Button1", "Update to current");
  validityForm->addRow("Assigned device setup", MeasurementDeviceSetupCode);
  validityForm->addRow("Required device setup", LabelRequiredDeviceID);
  validityForm->addRow(CheckBoxMDevicesValidated);
  validityForm->addRow(Button1);
  grid->addWidget(validity, 1, 0);

  auto* speed = Named(new QGroupBox("Measurement speed"), "GroupBoxMeasurementSpeed");
  auto* speedForm = new QFormLayout(speed);
  KvIntegerEditFrequencyLimit = AddNumberRow(speedForm, "KvIntegerEditFrequencyLimit", "Frequency limit (min)");
  KvDoubleEditImpTimeout = AddNumberRow(speedForm, "KvDoubleEditImpTimeout", "Imp. spectrometer timeout (s)");
  KvDoubleEditMultimeterTimeout = AddNumberRow(speedForm, "KvDoubleEditMultimeterTimeout", "Multimeter timeout (s)");
  grid->addWidget(speed, 1, 1);

  auto* tools = Named(new QGroupBox("Tools"), "GroupBoxMeasurementTools");
  auto* toolsColumn = new QVBoxLayout(tools);
  ButtonResetMeasurement = NewButton("ButtonResetMeasurement", "Reset the measurement");
  ButtonTemplate = NewButton("ButtonTemplate", "Save as template");
  toolsColumn->addWidget(ButtonResetMeasurement);
  toolsColumn->addWidget(ButtonTemplate);
  toolsColumn->addStretch(1);
  grid->addWidget(tools, 2, 0, 1, 2);

  auto* info = Named(new QGroupBox("Information (measurements without file location will not get autosaved)"),
                     "GroupBoxMeasurementInformation");
  auto* infoRow = new QHBoxLayout(info);
  LabelFilePath = Named(new QLabel("File"), "LabelFilePath");
  LabelFilePath->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LabelFilePath->setWordWrap(true);
  infoRow->addWidget(new QLabel("File:"), 0, Qt::AlignTop);
  infoRow->addWidget(LabelFilePath, 1);
  grid->addWidget(info, 3, 0, 1, 2);
  // The empty row below the groups takes the spare height, which keeps the groups together at the
  // top.
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  return page;
}

// Showing and hiding pages is no page change of the user's.
void TMeasurementsTab::SetTabShown(QWidget* page, bool shown) {
  // Hiding the current page makes another one current. Unblocked, that would run
  // PageControlMeasurementDetailsChange and refresh the node in the middle of a selection.
  const QSignalBlocker quiet(PageControlMeasurementDetails);
  detailPages_->SetShown(page, shown);
}

bool TMeasurementsTab::TabShown(const QWidget* page) const { return detailPages_->Shown(page); }

// The object of the selected row itself, measurement or node; SelectedMeasurement gives the owning
// measurement for either.
TComponent* TMeasurementsTab::SelectedObject() const { return ItemObject(TreeViewMeasurements->currentItem()); }

// Climbs one level at most, which is enough because nodes sit directly under their measurement's
// row. Null without a selection.
TMeasurement* TMeasurementsTab::SelectedMeasurement() const {
  QTreeWidgetItem* item = TreeViewMeasurements->currentItem();
  if (!item) return nullptr;
  if (item->parent()) item = item->parent();
  return qobject_cast<TMeasurement*>(ItemObject(item));
}

// Builds the row with its nodes and then adds it to the tree, which owns it from there on. The
// caption is passed in as it is now; a later rename has to set the row's text too, as
// ButtonNodeApplyClick does.
QTreeWidgetItem* TMeasurementsTab::AddMeasurementItem(TMeasurement& measurement) {
  auto* root = new TObjectTreeItem(&measurement, measurement.Caption);
  QList<QTreeWidgetItem*> children;
  children.reserve(measurement.NodeCount());
  for (int i = 0; i < measurement.NodeCount(); ++i) {
    TMeasurementNode* node = measurement.Node(i);
    children << new TObjectTreeItem(node, node->Caption);
  }
  // The children go in together while the row is still outside the tree, so the view is not
  // updated node by node.
  root->addChildren(children);
  TreeViewMeasurements->addTopLevelItem(root);
  return root;
}

// `root` must be the measurement's top-level row: a node placed deeper would make
// SelectedMeasurement stop at the wrong parent.
QTreeWidgetItem* TMeasurementsTab::AddNodeItem(QTreeWidgetItem* root, TMeasurementNode& node) {
  auto* item = new TObjectTreeItem(&node, node.Caption);
  root->addChild(item);
  return item;
}

// Compares the object, not the caption, so two measurements with the same caption are told apart.
// Null when the measurement has no row.
QTreeWidgetItem* TMeasurementsTab::MeasurementItem(const TMeasurement* measurement) const {
  for (int i = 0; i < TreeViewMeasurements->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = TreeViewMeasurements->topLevelItem(i);
    if (ItemObject(item) == measurement) return item;
  }
  return nullptr;
}

// Moves the rows but does not recreate them: item pointers held by a caller stay valid and the
// selection stays on its item.
void TMeasurementsTab::SortTree() { TreeViewMeasurements->sortItems(0, Qt::AscendingOrder); }

// Leaves the settings page showing and the measurement caption untouched. The caller then adds
// what a measurement row needs, or hides the settings page when nothing is selected.
void TMeasurementsTab::HideNode() {
  for (QWidget* w : std::initializer_list<QWidget*>{LabelNodeCaption, LabelNodeName, LabelMeasurementName,
                                                    EditMeasurementName, EditNodeName, EditNodeCaption})
    w->setVisible(false);
  SetTabShown(TabSheetM1, true);
  for (QWidget* page : {TabSheetNodeActivityRules, TabSheetNodeType, TabSheetCommands, TabSheetSwitching,
                        TabSheetExternalSwitching, TabSheetlICandIS, TabSheetGeometry, TabSheetActionNode,
                        TabSheetFurnaceControl, TabSheetM3, TabSheetMeasurementData})
    SetTabShown(page, false);
}

// The node pages that fit the node; the node editor fills them.
void TMeasurementsTab::ShowNodePages(TMeasurementNode& node) {
  for (QWidget* w : std::initializer_list<QWidget*>{LabelNodeCaption, LabelNodeName, LabelMeasurementName,
                                                    EditMeasurementName, EditNodeName, EditNodeCaption})
    w->setVisible(true);
  const QString& type = node.NodeType;
  // For example, an "IC" node whose Connection is "Switch" gets external switching and the IC and
  // IS page, but neither the action nor the furnace page. The last two entries belong to the
  // measurement and are off for every node.
  const std::pair<QWidget*, bool> shown[] = {
      {TabSheetM3, true},
      {TabSheetNodeActivityRules, true},
      {TabSheetNodeType, true},
      {TabSheetCommands, true},
      {TabSheetSwitching, true},
      {TabSheetExternalSwitching, node.Connection == QLatin1String("Switch")},
      {TabSheetlICandIS, type == QLatin1String("IC") || type == QLatin1String("IS")},
      {TabSheetGeometry, true},
      {TabSheetActionNode, type == QLatin1String("AU")},
      {TabSheetFurnaceControl, type == QLatin1String("ET")},
      {TabSheetM1, false},
      {TabSheetMeasurementData, false}};
  for (const auto& [page, on] : shown) SetTabShown(page, on);
  // Comes last, so the editor fills its pages once the right ones are showing.
  if (ShowNode) ShowNode(node);
}

// Runs for a new selection, for clicks and after a node is applied, so it must be fit to run
// repeatedly for the same row. The measurement's values are fetched for a node row too, since its
// caption and settings are applied together with the node.
void TMeasurementsTab::TreeViewMeasurementsChange() {
  const TRedrawOff redraw(PageControlMeasurementDetails);
  QTreeWidgetItem* item = TreeViewMeasurements->currentItem();
  TComponent* object = ItemObject(item);
  if (!object) {
    HideNode();
    SetTabShown(TabSheetM1, false);
    return;
  }
  const bool root = item->parent() == nullptr;
  if (root) {
    HideNode();
    // HideNode has just hidden the measurement variable along with the node fields; a measurement
    // row needs it back.
    for (QWidget* w : std::initializer_list<QWidget*>{LabelMeasurementCaption, EditMeasurementCaption,
                                                      LabelMeasurementName, EditMeasurementName})
      w->setVisible(true);
    SetTabShown(TabSheetM1, true);
    SetTabShown(TabSheetMeasurementData, true);
  }
  TMeasurement* me = SelectedMeasurement();
  if (!me) return;
  // Refilled at each selection, so a changed set of devices shows up; cleared first, or the
  // entries would pile up.
  ListBoxSwitchingDevice->clear();
  if (ListDevices) ListBoxSwitchingDevice->addItems(ListDevices("U-role"));
  FetchMeasurementData(*me);
  // A file of the autosave folder would be written over by the next autosave; the message waits until the
  // selection is handled.
  if (IsInAutosaveFolder(me->FileLocation, DataFolder)) {
    // The model and the label are both cleared, as the fetch above has already shown the old path.
    // With the location gone, the next run for this row finds nothing to report and the message is
    // not repeated.
    me->FileLocation.clear();
    LabelFilePath->clear();
    // With `this` as the context, the message is dropped if the tab is destroyed before it is due.
    QTimer::singleShot(0, this, [this] { host_.ShowMessage(kAutosaveLocation); });
  }
  if (!root) {
    if (FetchNodeData) FetchNodeData(*item);
    if (auto* node = qobject_cast<TMeasurementNode*>(object)) ShowNodePages(*node);
  }
  CloseNodes();
}

// A click on the row that is already current changes no current item, so it would not refetch
// anything by itself. A click on another row runs the handler twice, once for the change and once
// here.
void TMeasurementsTab::TreeViewMeasurementsClick() {
  if (TreeViewMeasurements->topLevelItemCount() > 0) TreeViewMeasurementsChange();
}

void TMeasurementsTab::FetchMeasurementData(TMeasurement& me) {
  // Fetching also writes to the model here: a template is made inactive as soon as it is shown.
  if (me.Template) me.Active = false;
  EditMeasurementCaption->setText(me.Caption);
  CheckBoxMeasurementSettings_Active->setChecked(me.Active);
  MeasurementDeviceSetupCode->setText(me.DeviceSetup);
  CheckBoxMDevicesValidated->setChecked(host_.DevicesValidated());
  KvIntegerEditFrequencyLimit->SetValue(me.FrequencyLimit);
  KvDoubleEditImpTimeout->SetValue(me.ImpTimeout);
  KvDoubleEditMultimeterTimeout->SetValue(me.MultiTimeout);
  // BuildControls does not make the three sample edits, so they can be null and are tested here
  // and when applying.
  if (KvDoubleEditSampleArea) KvDoubleEditSampleArea->SetValue(me.SampleArea);
  if (KvDoubleEditSampleThicknes) KvDoubleEditSampleThicknes->SetValue(me.SampleThickness);
  if (KvDoubleEditSampleDensity) KvDoubleEditSampleDensity->SetValue(me.SampleDensity);
  LabelFilePath->setText(me.FileLocation);
}

// All refusals come before the first write. Then the measurement's values are written, for a node
// row as well, and after them the node's through ApplyNode.
void TMeasurementsTab::ButtonNodeApplyClick() {
  QTreeWidgetItem* item = TreeViewMeasurements->currentItem();
  TMeasurement* me = SelectedMeasurement();
  if (!me) {
    host_.ShowMessage(kNothingSelected);
    return;
  }
  if (me->Template) {
    host_.ShowMessage(kTemplateRefused);
    return;
  }
  // A blank caption would leave a blank row in the tree: nothing is written.
  const QString caption = EditMeasurementCaption->text();
  if (caption.trimmed().isEmpty()) {
    host_.ShowMessage(kBlankCaption);
    return;
  }
  // Only a node row needs a node caption. The editor's TypedNodeCaption, when set, decides over
  // the plain edit.
  if (item->parent() && (TypedNodeCaption ? TypedNodeCaption() : EditNodeCaption->text()).trimmed().isEmpty()) {
    host_.ShowMessage(kBlankNodeCaption);
    return;
  }
  me->Caption = caption;
  if (QTreeWidgetItem* root = MeasurementItem(me)) root->setText(0, caption);
  me->Active = CheckBoxMeasurementSettings_Active->isChecked();
  me->FrequencyLimit = KvIntegerEditFrequencyLimit->Value();
  me->ImpTimeout = KvDoubleEditImpTimeout->Value();
  me->MultiTimeout = KvDoubleEditMultimeterTimeout->Value();
  if (KvDoubleEditSampleArea) me->SampleArea = KvDoubleEditSampleArea->Value();
  if (KvDoubleEditSampleThicknes) me->SampleThickness = KvDoubleEditSampleThicknes->Value();
  // A density of 0 is stored as 1.0; other values are stored as typed, 2.5 as 2.5.
  if (KvDoubleEditSampleDensity)
    me->SampleDensity = KvDoubleEditSampleDensity->Value() == 0 ? 1.0 : KvDoubleEditSampleDensity->Value();
  // A new caption can change the row's place. `item` is still valid afterwards, as sorting only
  // moves rows.
  SortTree();
  // For a measurement row the work ends here; the rest concerns a node.
  if (!item->parent()) return;
  // A false return skips the refresh, so what was typed in the node pages is not overwritten by a
  // fetch. The measurement's values are already written by then.
  if (auto* node = qobject_cast<TMeasurementNode*>(ItemObject(item)); node && ApplyNode && !ApplyNode(*node)) return;
  if (me->Active && me->FileLocation.isEmpty()) host_.ShowMessage(me->Caption + kNotSaved);
  TreeViewMeasurementsChange();
  TreeViewMeasurements->expandAll();
  SortTree();
  // Undoes expandAll for all but the selected measurement.
  CloseNodes();
  if (PageControlToolsChange) PageControlToolsChange();
}

// Works from a node row too, through its measurement. The selection is read after the question is
// answered, so no measurement pointer is held while the question is open.
void TMeasurementsTab::Button1Click() {
  if (host_.AskWarning(kUpdateTitle, CrLfLines(kUpdateLines)) != IHost::TMsgResult::Yes) return;
  TMeasurement* me = SelectedMeasurement();
  if (!me) {
    host_.ShowMessage(kNothingSelected);
    return;
  }
  const QString method = QStringLiteral("Editing measurement devices info");
  LogMainForm().EnterMethod(method);
  me->DeviceSetup = host_.DeviceSetupID();
  // With a newly assigned setup the measurement must be activated again by hand, as the question
  // announces.
  me->Active = false;
  FetchMeasurementData(*me);
  LogMainForm().Send("Checking for IP addresses/Ports to be upgraded");
  for (int i = 0; i < me->NodeCount(); ++i) {
    bool lan = false;
    try {
      // Reading the instrument data can throw. The catch leaves `lan` false, so one unreadable
      // node neither stops the search nor skips the ExitMethod below.
      lan = me->Node(i)->InstrumentData().IPAddress.size() >= kTcpipAddressLength;
    } catch (const std::exception&) {
      // an instrument text that does not parse names no address
    }
    if (lan) {
      host_.ShowMessage(kTcpipNotice);
      // One node is enough for the notice, which speaks of all of them.
      break;
    }
  }
  LogMainForm().ExitMethod(method);
}

// Unlike the device update, this takes a measurement row only: with a node selected it refuses,
// rather than resetting the whole measurement around it.
void TMeasurementsTab::ButtonResetMeasurementClick() {
  if (host_.AskWarning(kResetTitle, CrLfLines(kResetLines)) != IHost::TMsgResult::Yes) return;
  QTreeWidgetItem* item = TreeViewMeasurements->currentItem();
  auto* me = item && !item->parent() ? qobject_cast<TMeasurement*>(ItemObject(item)) : nullptr;
  if (!me) {
    host_.ShowMessage(kNoMeasurementSelected);
    return;
  }
  FetchMeasurementData(*me);
  // Fetched again only after a reset, to show the measurement as inactive. On false the object may
  // already be freed, so `me` must not be touched.
  if (ResetMeasurementGuarded(*me)) FetchMeasurementData(*me);
}

// A pass copies its points back into the nodes it was made from when it ends: the reset waits for it, so
// that no old point comes back into a reset node. The window stays live meanwhile: the measurement may be
// freed with the window.
bool TMeasurementsTab::ResetMeasurementGuarded(TMeasurement& me) {
  // Turns null when the measurement is deleted, which the plain reference could not show after the
  // wait.
  const QPointer<TMeasurement> measurement = &me;
  TBusGuard guard(host_, *clock_, {ButtonResetMeasurement, ButtonTemplate, ButtonNodeApply, BitBtn2});
  guard.WaitForIdle();
  // Both are checked after the wait, as either may have changed during it. No engine at all counts
  // as finished; one still running means no reset and false.
  if (!measurement || (ActiveEngine && !ActiveEngine->Finished())) return false;
  ResetMeasurement(measurement);
  return true;
}

// Does not wait for a running pass; ResetMeasurementGuarded does that first. A null measurement is
// logged and left alone, and each way out that returns here pairs EnterMethod with ExitMethod.
void TMeasurementsTab::ResetMeasurement(TMeasurement* me) {
  TLogCategory& log = LogMainForm();
  const QString method = QStringLiteral("ResetMeasurement");
  log.EnterMethod(method);
  if (!me) {
    log.Send("Measurement not assigned, exit");
    log.ExitMethod(method);
    return;
  }
  log.Send("Measurement assigned");
  log.Send("Measurement: " + me->Caption);
  // Made inactive before the data goes, so the measurement is not left active with emptied nodes.
  me->Active = false;
  const QList<TComponent*> nodes = me->Nodes()->InorderList();
  for (int i = 0; i < nodes.size(); ++i) {
    auto* node = qobject_cast<TMeasurementNode*>(nodes[i]);
    if (!node) continue;
    // Counts from 0 to the last index: with three entries the log shows 0 / 2, 1 / 2 and 2 / 2.
    log.Send("Accessing Node index: " + QString::number(i) + " / " + QString::number(nodes.size() - 1));
    node->SweepFinished = false;
    node->SetFAM(-1);
    node->LAM = -1;
    node->DataSize(0, *clock_);
  }
  IGraphStore& store = GraphStore();
  // The graph store is asked separately for each graph, as emptying the nodes does not go through
  // it.
  for (TComponent* graph : me->Graphs()->ItemList()) store.ResetPointSeries(graph);
  log.ExitMethod(method);
}

// Refreshes a selected node at each page change. The measurement data is made only when its own
// page is opened with a measurement row selected, not at every selection.
void TMeasurementsTab::PageControlMeasurementDetailsChange() {
  if (QTreeWidgetItem* item = TreeViewMeasurements->currentItem(); qobject_cast<TMeasurementNode*>(ItemObject(item)))
    RefreshNode(*item);
  if (PageControlMeasurementDetails->currentWidget() == TabSheetMeasurementData && MakeMeasurementData)
    if (auto* me = qobject_cast<TMeasurement*>(SelectedObject())) MakeMeasurementData(*me);
}

void TMeasurementsTab::RefreshNode(QTreeWidgetItem& item) {
  // RefreshNodeData is preferred; without it the full fetch serves, and with neither set nothing
  // happens.
  if (RefreshNodeData) RefreshNodeData(item);
  else if (FetchNodeData) FetchNodeData(item);
}

// Opens the selected measurement, or the one that owns the selected node, and closes the others.
// With a node of the second of three measurements selected, the first and third close; with no
// selection, all close.
void TMeasurementsTab::CloseNodes() {
  QTreeWidgetItem* selected = TreeViewMeasurements->currentItem();
  for (int i = 0; i < TreeViewMeasurements->topLevelItemCount(); ++i) {
    QTreeWidgetItem* root = TreeViewMeasurements->topLevelItem(i);
    const bool open = (root == selected && qobject_cast<TMeasurement*>(ItemObject(root))) ||
                      (selected && selected->parent() == root);
    root->setExpanded(open);
  }
}

}  // namespace tyrne
