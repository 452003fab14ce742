/*
 * Runs the Graphs tab: a pane of graphs beside a tree of measurements, graphs, axes and series,
 * with command buttons and settings pages. The tree's current item steers it: TreeViewGraphsChange
 * stores the item's object as the current graph, axis or serie, shows the matching page and lays
 * out the pane. The add and delete buttons work from the same item and then either rebuild the
 * tree or patch single items. Objects may also be freed from elsewhere, so their destroyed signal
 * hides the page that showed them.
 */
#include "app/GraphsTab.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <QVBoxLayout>

#include "app/CaptionEditor.h"
#include "app/ExpressionEditor.h"
#include "app/GraphFactory.h"
#include "app/GraphLayout.h"
#include "app/GraphTreeModel.h"
#include "app/NamedWidgets.h"
#include "app/ObjectTreeItem.h"
#include "base/Clock.h"
#include "core/model/GraphStore.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvLegend.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne {
namespace {

constexpr int kPadding = 5;
// Also Panel2's minimum width, which lets the splitter shrink the panel this far; a larger minimum
// would stop "Hide all" early.
constexpr int kHiddenWidth = 1;
constexpr int kSettingsWidth = 162;
constexpr int kPanelWidth = 380;  // the settings' width at start; the pane takes the rest
constexpr int kPaneWidth = 820;

// Each item gets its whole subtree before it is attached, and siblings are added in one call.
void AddItems(QTreeWidgetItem* parent, const std::vector<TGraphTreeNode>& nodes) {
  QList<QTreeWidgetItem*> items;
  for (const TGraphTreeNode& node : nodes) {
    auto* item = new TObjectTreeItem(node.Object, node.Text);
    AddItems(item, node.Children);
    items << item;
  }
  parent->addChildren(items);
}

// Depth first, the item itself before its children. The item must not be null, because its child
// count is read.
QTreeWidgetItem* FindItem(QTreeWidgetItem* item, const TComponent* object) {
  if (ItemObject(item) == object) return item;
  for (int i = 0; i < item->childCount(); ++i)
    if (QTreeWidgetItem* found = FindItem(item->child(i), object)) return found;
  return nullptr;
}

// Null gives null, so the result needs a check unless an item is known to be selected.
QTreeWidgetItem* RootOf(QTreeWidgetItem* item) {
  while (item && item->parent()) item = item->parent();
  return item;
}

}  // namespace

TGraphsTab::TGraphsTab(IHost& host, QWidget* parent) : QWidget(parent), host_(host), clock_(&SystemClock()) {
  setObjectName("TabSheetGraphs");
  OpenCaptionEditor = [this](const QString& caption) { return EditCaptionModal(caption, this); };
  OpenExpressionEditor = [this](TMeasurement* m, QString& x, QString& y) { return EditExpressionsModal(m, x, y, this); };
  // The controls must exist before the connects and event filters below, which use their pointers.
  BuildControls();
  ConnectPages();
  connect(TreeViewGraphs, &QTreeWidget::currentItemChanged, this, &TGraphsTab::TreeViewGraphsChange);
  connect(TreeViewGraphs, &QTreeWidget::itemClicked, this, &TGraphsTab::TreeViewGraphsClick);
  connect(ButtonAddGraph, &QPushButton::clicked, this, &TGraphsTab::ButtonAddGraphClick);
  connect(ButtonDeleteGraph, &QPushButton::clicked, this, &TGraphsTab::ButtonDeleteGraphClick);
  connect(ButtonAddAxis, &QPushButton::clicked, this, &TGraphsTab::ButtonAddAxisClick);
  connect(ButtonDeleteAxis, &QPushButton::clicked, this, &TGraphsTab::ButtonDeleteAxisClick);
  connect(ButtonAddSeries, &QPushButton::clicked, this, &TGraphsTab::ButtonAddSeriesClick);
  connect(ButtonDeleteSeries, &QPushButton::clicked, this, &TGraphsTab::ButtonDeleteSeriesClick);
  connect(ButtonHideGraphEditor, &QPushButton::clicked, this, [this] { Splitter2->setSizes({width(), kHiddenWidth}); });
  // 162 pixels, or what the buttons' texts need where the font is larger.
  connect(ButtonHideSettings, &QPushButton::clicked, this, [this] {
    // With a row hint of 200 and margins of 2 + 2 the panel asks for 204 pixels; with a hint of
    // 150 the sum is 154 and the fixed 162 wins.
    const int buttons = buttonRows_->sizeHint().width() + Panel2->layout()->contentsMargins().left() +
                        Panel2->layout()->contentsMargins().right();
    Splitter2->setSizes({width(), std::max(kSettingsWidth, buttons)});
  });
  PanelGraphs->installEventFilter(this);
  TreeViewGraphs->installEventFilter(this);
  HidePages();
}

TKvGraph2D* TGraphsTab::CurrentGraph() const { return graph_; }
TKvLegend* TGraphsTab::CurrentLegend() const { return legend_; }
TKvAxis* TGraphsTab::CurrentAxis() const { return axis_; }
TKvPointSeries* TGraphsTab::CurrentSerie() const { return serie_; }
TKvLabelWithArrowMarker* TGraphsTab::CurrentMarker() const { return marker_; }

// Taking the tab down runs no handler.
TGraphsTab::~TGraphsTab() {
  // Clearing the tree would otherwise emit currentItemChanged, and a late resize or focus event
  // would reach eventFilter while the tab is half gone.
  TreeViewGraphs->blockSignals(true);
  PanelGraphs->removeEventFilter(this);
  TreeViewGraphs->removeEventFilter(this);
  TreeViewGraphs->clear();
}

void TGraphsTab::BuildControls() {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Splitter2 = Named(new QSplitter(Qt::Horizontal), "Splitter2");
  outer->addWidget(Splitter2);
  PanelGraphs = Named(new QWidget, "PanelGraphs");
  // Without auto fill a plain QWidget child does not paint its palette's window colour, and the
  // white set below would not show.
  PanelGraphs->setAutoFillBackground(true);
  QPalette palette = PanelGraphs->palette();
  palette.setColor(QPalette::Window, Qt::white);
  PanelGraphs->setPalette(palette);
  Splitter2->addWidget(PanelGraphs);

  Panel2 = Named(new QWidget, "Panel2");
  Panel2->setMinimumWidth(kHiddenWidth);
  auto* right = new QVBoxLayout(Panel2);
  right->setContentsMargins(2, 2, 2, 2);
  TreeViewGraphs = NewObjectTree("TreeViewGraphs");
  // With sorting on, items added later by the add buttons are put in order without a rebuild.
  TreeViewGraphs->setSortingEnabled(true);
  TreeViewGraphs->sortByColumn(0, Qt::AscendingOrder);
  right->addWidget(TreeViewGraphs, 1);
  ButtonAddGraph = NewButton("ButtonAddGraph", "Add Graph");
  ButtonDeleteGraph = NewButton("ButtonDeleteGraph", "Delete Graph");
  ButtonAddAxis = NewButton("ButtonAddAxis", "Add Axis");
  ButtonDeleteAxis = NewButton("ButtonDeleteAxis", "Delete Axis");
  ButtonAddSeries = NewButton("ButtonAddSeries", "Add Series");
  ButtonDeleteSeries = NewButton("ButtonDeleteSeries", "Delete Series");
  ButtonHideGraphEditor = NewButton("ButtonHideGraphEditor", "Hide all");
  ButtonHideSettings = NewButton("ButtonHideSettings", "Hide settings");
  buttonRows_ = NewButtonRows({ButtonAddGraph, ButtonDeleteGraph, ButtonAddAxis, ButtonDeleteAxis, ButtonAddSeries,
                               ButtonDeleteSeries, ButtonHideGraphEditor, ButtonHideSettings});
  right->addLayout(buttonRows_);
  PageControlGraph = Named(new QTabWidget, "PageControlGraph");
  TabSheet0 = BuildGraphPage();
  TabSheet1 = BuildAxisPage();
  TabSheet2 = BuildSeriePage();
  TabSheet3 = BuildMarkerPage();
  PageControlGraph->addTab(TabSheet0, "Graph settings");
  PageControlGraph->addTab(TabSheet1, "Axis settings");
  PageControlGraph->addTab(TabSheet2, "Serie settings");
  PageControlGraph->addTab(TabSheet3, "Marker settings");
  right->addWidget(PageControlGraph, 2);
  Splitter2->addWidget(Panel2);
  // When the window is resized the pane takes the change in width and the settings panel keeps its
  // own.
  Splitter2->setStretchFactor(0, 1);
  Splitter2->setStretchFactor(1, 0);
  Splitter2->setSizes({kPaneWidth, kPanelWidth});
}

bool TGraphsTab::eventFilter(QObject* watched, QEvent* event) {
  // The tab watches the pane because moving the splitter resizes the pane without resizing the
  // tab.
  if (watched == PanelGraphs && event->type() == QEvent::Resize) PanelGraphsResize();
  if (watched == TreeViewGraphs && event->type() == QEvent::FocusOut && TreeViewDevicesExit) TreeViewDevicesExit();
  // The events are observed, not consumed: the base filter lets them go on to the pane and the
  // tree.
  return QWidget::eventFilter(watched, event);
}

// ---- the tree

void TGraphsTab::UpdateTreeViewGraphs() {
  {
    // Clearing and refilling would emit selection changes for a half-built tree. The block ends
    // with this scope, before the layout and the handler call below.
    const QSignalBlocker block(TreeViewGraphs);
    TreeViewGraphs->clear();
    const std::vector<TGraphTreeNode> tree = BuildGraphTree(measurements_);
    QList<QTreeWidgetItem*> roots;
    for (const TGraphTreeNode& node : tree) {
      auto* root = new TObjectTreeItem(node.Object, node.Text);
      AddItems(root, node.Children);
      roots << root;
    }
    TreeViewGraphs->addTopLevelItems(roots);
  }
  Arrange(PanelGraphs, TreeGraphs(), kPadding);
  // Lets pending events, such as the paints of the moved graphs, run before the selection is
  // handled.
  QApplication::processEvents();
  // Called by hand because the blocker held back the signal of the cleared selection; with no
  // current item it hides the pages.
  TreeViewGraphsChange();
  TreeViewGraphs->sortItems(0, Qt::AscendingOrder);
  TreeViewGraphs->expandAll();
}

QList<TKvGraph2D*> TGraphsTab::TreeGraphs() const {
  QList<TKvGraph2D*> graphs;
  // Visits a parent before its children and siblings from top to bottom, so the layouts place the
  // graphs in the order the tree shows them. Measurement, axis and serie items add nothing.
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
    if (TKvGraph2D* graph = AsGraph(ItemObject(item))) graphs << graph;
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; i < TreeViewGraphs->topLevelItemCount(); ++i) walk(TreeViewGraphs->topLevelItem(i));
  return graphs;
}

bool TGraphsTab::SelectGraphItem(TKvCustomGraph* graph) {
  if (!graph) return false;
  for (int i = 0; i < TreeViewGraphs->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = FindItem(TreeViewGraphs->topLevelItem(i), graph);
    // A top-level item stands for a measurement, so a hit without a parent is not taken and the
    // search goes on.
    if (!item || !item->parent()) continue;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    // Setting the current item emits currentItemChanged when it differs from the old one, which
    // stores the graph, shows its page and puts it in focus.
    TreeViewGraphs->setCurrentItem(item);
    TreeViewGraphs->scrollToItem(item);
    return true;
  }
  return false;
}

void TGraphsTab::Arrange2(int padding) {
  QTreeWidgetItem* item = SelectedItem();
  const TKvGraph2D* focus = nullptr;
  // Depth decides the focus: a graph item has a parent but no grandparent and is taken itself,
  // while an axis or serie item has a grandparent and its parent is taken. A measurement item has
  // no parent and leads to the grid.
  if (item && item->parent()) focus = AsGraph(ItemObject(item->parent()->parent() ? item->parent() : item));
  if (!item || !item->parent())
    Arrange(PanelGraphs, TreeGraphs(), padding);
  else if (focus)
    tyrne::Arrange2(PanelGraphs, TreeGraphs(), focus, padding);
}

void TGraphsTab::PanelGraphsResize() { Arrange2(kPadding); }

QTreeWidgetItem* TGraphsTab::SelectedItem() const { return TreeViewGraphs->currentItem(); }

TComponent* TGraphsTab::SelectedObject() const { return ItemObject(SelectedItem()); }

// The graph of the selected item; an axis or serie item stands for its graph.
TKvGraph2D* TGraphsTab::SelectedGraphForAdd() const {
  QTreeWidgetItem* item = SelectedItem();
  if (!item) return nullptr;
  // The step up is taken when the parent is a graph. A measurement item stays as it is and gives
  // null, which makes the add commands refuse.
  if (item->parent() && !AsGraph(ItemObject(item)) && AsGraph(ItemObject(item->parent()))) item = item->parent();
  return AsGraph(ItemObject(item));
}

// ---- commands

void TGraphsTab::ButtonAddGraphClick() {
  // Any item of a measurement's branch will do, since its root stands for the measurement. With
  // nothing selected the root is null and the command ends in the message.
  auto* measurement = qobject_cast<TMeasurement*>(ItemObject(RootOf(SelectedItem())));
  if (!measurement) {
    host_.ShowMessage("Can not add new graph: No measurement selected");
    return;
  }
  TKvGraph2D* graph = AddGraph(*measurement, PanelGraphs);
  // Gives the new graph the same hook-up as one read from a file. It comes before the tree update,
  // which runs pending events.
  if (graphHost_) graphHost_->GraphRead(*graph);
  UpdateTreeViewGraphs();
}

void TGraphsTab::ButtonAddAxisClick() {
  TKvGraph2D* graph = SelectedGraphForAdd();
  if (!graph) {
    host_.ShowMessage("Can not add new Axis: No Graph selected");
    return;
  }
  TKvAxis* axis = AddAxis(*graph);
  // One item is inserted instead of a rebuild, so the selection and the open page stay. A graph
  // was found above, so an item is selected and the root is not null.
  if (QTreeWidgetItem* item = FindItem(RootOf(SelectedItem()), graph))
    item->addChild(new TObjectTreeItem(axis, axis->Caption()));
}

void TGraphsTab::ButtonAddSeriesClick() {
  TKvGraph2D* graph = SelectedGraphForAdd();
  if (!graph) {
    host_.ShowMessage("Can not add Serie: No Graph selected");
    return;
  }
  TKvPointSeries* serie = AddSerie(*graph);
  if (QTreeWidgetItem* item = FindItem(RootOf(SelectedItem()), graph))
    item->addChild(new TObjectTreeItem(serie, SerieItemText(*serie)));
}

void TGraphsTab::ButtonDeleteGraphClick() {
  QTreeWidgetItem* item = SelectedItem();
  TKvGraph2D* graph = AsGraph(ItemObject(item));
  if (!graph) {
    host_.ShowMessage("Can not delete Graph: No Graph selected");
    return;
  }
  // The graph is freed before its item: removing the current item can move the selection and run
  // TreeViewGraphsChange, which then lays out the graphs that are left.
  DeleteGraph(graph);
  delete item;
}

void TGraphsTab::ButtonDeleteAxisClick() {
  QTreeWidgetItem* item = SelectedItem();
  TKvAxis* axis = AsAxis(ItemObject(item));
  if (!axis) {
    host_.ShowMessage("Can not delete Axis: no Axis selected");
    return;
  }
  const auto* graph = dynamic_cast<TKvGraph2D*>(axis->ParentControl());
  // New series are put on the primary axes, so these two are refused before anything is freed.
  if (graph && (graph->PrimaryXAxis() == axis || graph->PrimaryYAxis() == axis)) {
    host_.ShowMessage("Can not delete Axis: primary Axis cannot be deleted");
    return;
  }
  delete axis;
  delete item;
}

void TGraphsTab::ButtonDeleteSeriesClick() {
  QTreeWidgetItem* item = SelectedItem();
  TKvPointSeries* serie = AsSerie(ItemObject(item));
  if (!serie) {
    host_.ShowMessage("Can not delete Serie: no Serie selected");
    return;
  }
  // Not a plain delete: the regression twin and the data vectors that no other series of the graph
  // uses must go as well.
  DeleteSerie(serie);
  delete item;
}

void TGraphsTab::ButtonDeleteMarkerClick() {
  if (!marker_) return;
  TKvLabelWithArrowMarker* marker = marker_;
  // Cleared before the delete, so code that runs during the deletion finds no current marker.
  marker_ = nullptr;
  delete marker;
  PageControlGraph->setTabVisible(PageControlGraph->indexOf(TabSheet3), false);
}

void TGraphsTab::ButtonCreateDefaultGraphClick(TComponent* selected) {
  // The cast turns both a missing selection and an object of another class into null, so one
  // message covers the two.
  auto* node = qobject_cast<TMeasurementNode*>(selected);
  if (!node) {
    host_.ShowMessage("Can not apply, no node selected.");
    return;
  }
  TKvGraph2D* graph = nullptr;
  const QString refused = AddDefaultGraph(*node, PanelGraphs, &graph);
  // The returned text is the refusal and an empty one means success; on refusal the tree and its
  // selection stay untouched.
  if (!refused.isEmpty()) {
    host_.ShowMessage(refused);
    return;
  }
  if (graphHost_ && graph) graphHost_->GraphRead(*graph);
  UpdateTreeViewGraphs();
  host_.SetStatusText("Default graph created for selected node");
}

// ---- selection

void TGraphsTab::HidePages() {
  for (QWidget* page : {TabSheet0, TabSheet1, TabSheet2, TabSheet3})
    PageControlGraph->setTabVisible(PageControlGraph->indexOf(page), false);
}

void TGraphsTab::ShowOnlyPage(QWidget* page) {
  for (QWidget* p : {TabSheet0, TabSheet1, TabSheet2, TabSheet3})
    PageControlGraph->setTabVisible(PageControlGraph->indexOf(p), p == page);
  // Comes after the loop, because hiding the tab in front makes Qt move to another one; this call
  // settles which page is shown.
  PageControlGraph->setCurrentWidget(page);
  PageControlGraph->show();
}

// A current object that is freed (a delete, a closed measurement) takes its page with it.
void TGraphsTab::Watch(QObject* object) {
  // UniqueConnection keeps repeated selections of one object from stacking up calls. The
  // connection stays when the selection moves on, so CurrentGone may also run for an object that
  // is no longer current.
  if (object) connect(object, &QObject::destroyed, this, &TGraphsTab::CurrentGone, Qt::UniqueConnection);
}

void TGraphsTab::CurrentGone() {
  const QWidget* pages[] = {TabSheet0, TabSheet1, TabSheet2, TabSheet3};
  // The entries match the pages by position. With an axis current, graph_ and serie_ are null and
  // their pages hidden already; when the axis is freed, axis_ reads null too and the second page
  // goes. This relies on the members being null by the time destroyed arrives, as a QPointer is.
  const bool gone[] = {!graph_, !axis_, !serie_, !marker_};
  for (int i = 0; i < 4; ++i)
    if (gone[i]) PageControlGraph->setTabVisible(PageControlGraph->indexOf(const_cast<QWidget*>(pages[i])), false);
}

void TGraphsTab::TreeViewGraphsChange() {
  QTreeWidgetItem* item = SelectedItem();
  if (!item) {
    HidePages();
    return;
  }
  TComponent* object = ItemObject(item);
  // The three branches exclude each other, and each clears the members of the other kinds but
  // leaves marker_ alone. A measurement item matches none, so the members and the page stay and
  // just the layout changes.
  if (TKvGraph2D* graph = AsGraph(object)) {
    graph_ = graph;
    legend_ = nullptr;
    // Searches from the end and stops at the first hit, so with legends at 0 and 2 of three
    // components the one at 2 is taken. Without a legend, legend_ stays null.
    for (int i = graph->ComponentCount() - 1; i >= 0 && !legend_; --i)
      if (auto* legend = qobject_cast<TKvLegend*>(graph->Components(i))) legend_ = legend;
    axis_ = nullptr;
    serie_ = nullptr;
    Watch(graph);
    ShowOnlyPage(TabSheet0);
    UpdateGraph();
  } else if (TKvAxis* axis = AsAxis(object)) {
    axis_ = axis;
    graph_ = nullptr;
    legend_ = nullptr;
    serie_ = nullptr;
    Watch(axis);
    ShowOnlyPage(TabSheet1);
    UpdateAxis();
  } else if (TKvPointSeries* serie = AsSerie(object)) {
    serie_ = serie;
    graph_ = nullptr;
    legend_ = nullptr;
    axis_ = nullptr;
    Watch(serie);
    ShowOnlyPage(TabSheet2);
    UpdateSerie();
  }
  // Runs after each change to an existing item, because the new item may bring another focus graph
  // or call for the grid.
  Arrange2(kPadding);
}

// Opens branches again that were collapsed by hand, at the next click on an item.
void TGraphsTab::TreeViewGraphsClick() { TreeViewGraphs->expandAll(); }

}  // namespace tyrne
