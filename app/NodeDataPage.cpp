/*
 * Builds the "Node data" page and keeps its parts in step. FetchNodeList fills the list model from
 * a node, but only while the page is in front. Selecting lines in the list sets the "from" and
 * "to" numbers of the point deletion, which itself is carried out elsewhere, as is the click on
 * the Cancel button. ShowWaitText shows and hides the row used while that deletion waits. Saving
 * the raw data reads the selected node directly and not the list.
 */
#include "app/NodeDataPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "app/BusGuard.h"
#include "app/BusyGuard.h"
#include "app/MeasurementsTab.h"
#include "app/NamedWidgets.h"
#include "app/NodeDataList.h"
#include "app/NodePointDeletion.h"
#include "app/RawDataExport.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "platform/TextFile.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"

namespace tyrne {
namespace {

const char* const kMakingList = "Making list of node raw data";
const char* const kSavingRaw = "Saving raw data to disk";
// 8 + 30 + 3 * 20 = 98 characters, the full length of a line.
constexpr int kLineWidth = kNodeDataRowWidth + kNodeDataTimeWidth + 3 * kNodeDataValueWidth;

// The window off while the list is made; as it was found afterwards, the keyboard focus included.
class TWindowOff {
 public:
  // The focus is noted and the old state read before the window is disabled, since disabling it
  // can take the focus away.
  explicit TWindowOff(QWidget* window) : focus_(window), window_(window), was_(window->isEnabled()) {
    window_->setEnabled(false);
    focus_.Moved();
  }
  ~TWindowOff() { window_->setEnabled(was_); }

 private:
  // Members are destroyed after the destructor's body, so this one ends when the window is already
  // back in its old state; a disabled widget could not take the focus.
  TFocusReturn focus_;  // given back once the window is on again
  QWidget* window_;
  bool was_;
};

}  // namespace

TNodeDataPage::TNodeDataPage(TMeasurementsTab& tab) : QObject(&tab), tab_(tab) {
  setObjectName("NodeDataPage");
  // The cast is unchecked: the tab sheet must already have a QVBoxLayout when this page is made.
  auto* layout = static_cast<QVBoxLayout*>(tab.TabSheetM3->layout());

  Model = new TNodeDataModel(this);
  MemoNodeData = NewLineList("MemoNodeData", Model);
  // One unbroken run of lines, as the two edits can hold only a single range.
  MemoNodeData->setSelectionMode(QAbstractItemView::ContiguousSelection);
  FitLineList(MemoNodeData, kLineWidth);
  // The selection model comes with the list's model, so this must follow NewLineList. Setting
  // another model on the view would replace it and lose the connection.
  connect(MemoNodeData->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TNodeDataPage::MemoNodeDataSelectionChanged);

  auto* wait = new QHBoxLayout;
  LabelNodeDataWait = Named(new QLabel, "LabelNodeDataWait");
  LabelNodeDataWait->setWordWrap(true);
  ButtonDeleteWaitCancel = NewButton("ButtonDeleteWaitCancel", "Cancel");
  wait->addWidget(LabelNodeDataWait, 1);
  wait->addWidget(ButtonDeleteWaitCancel);
  LabelNodeDataWait->hide();
  ButtonDeleteWaitCancel->hide();

  auto* bottom = new QHBoxLayout;
  GroupBoxDeletePoints = Named(new QGroupBox("Delete points"), "GroupBoxDeletePoints");
  auto* form = new QFormLayout(GroupBoxDeletePoints);
  constexpr int kMaxRow = std::numeric_limits<int>::max();
  // Row numbers count from 1, though "To" also admits 0. The number of points is not known here,
  // so the upper end is the largest int.
  KvIntegerEditDeleteFrom = AddNumberEdit<TKvIntegerEdit>(form, "KvIntegerEditDeleteFrom", "From index", 1, 1, kMaxRow);
  KvIntegerEditDeleteTo = AddNumberEdit<TKvIntegerEdit>(form, "KvIntegerEditDeleteTo", "To index", 1, 0, kMaxRow);
  CheckBoxKeepEvery2nd = Named(new QCheckBox("Keep every 2nd"), "CheckBoxKeepEvery2nd");
  form->addRow(CheckBoxKeepEvery2nd);
  DeleteData = NewButton("DeleteData", "Delete data");
  form->addRow(DeleteData);
  LabelFieldVariables = NewLabel("LabelFieldVariables", "Field variables DF1 DF2 DF3");
  form->addRow(LabelFieldVariables);
  bottom->addWidget(GroupBoxDeletePoints);
  ButtonSaveRawData = NewButton("ButtonSaveRawData", "Save raw data");
  bottom->addWidget(ButtonSaveRawData, 0, Qt::AlignBottom);
  bottom->addStretch(1);
  connect(ButtonSaveRawData, &QPushButton::clicked, this, &TNodeDataPage::SaveRawData);

  layout->addLayout(wait);
  layout->addWidget(MemoNodeData, 1);
  layout->addLayout(bottom);
}

bool TNodeDataPage::FetchNodeList(const TMeasurementNode& node) {
  // False tells the caller that no list was made because another page is in front.
  if (tab_.PageControlMeasurementDetails->currentWidget() != tab_.TabSheetM3) return false;
  const TWindowOff off(tab_.window());
  const TBusyGuard busy(tab_.Host(), kMakingList);
  MakeNodeList(node);
  return true;
}

void TNodeDataPage::MakeNodeList(const TMeasurementNode& node) {
  // Holds back painting until the model has its new points.
  MemoNodeData->setUpdatesEnabled(false);
  Model->SetNode(node);
  MemoNodeData->setUpdatesEnabled(true);
}

void TNodeDataPage::MemoNodeDataSelectionChanged() {
  const QItemSelection selection = MemoNodeData->selectionModel()->selection();
  // An empty selection leaves the numbers in the edits as they are.
  if (selection.isEmpty()) return;
  int first = selection.front().top(), last = selection.front().bottom();
  for (const QItemSelectionRange& range : selection) {
    first = std::min(first, range.top());
    last = std::max(last, range.bottom());
  }
  int from = 0, to = 0;
  // The list runs newest first, so its rows must be turned round with the help of the count: of 10
  // points, list rows 0 to 2 show the lines numbered 10 to 8.
  RangeFromListRows(Model->DataCount(), first, last, from, to);
  KvIntegerEditDeleteFrom->SetValue(from);
  KvIntegerEditDeleteTo->SetValue(to);
}

// An empty text hides both the label and the Cancel button, which is how RunWithoutPass ends its
// display.
void TNodeDataPage::ShowWaitText(const QString& text) {
  LabelNodeDataWait->setText(text);
  LabelNodeDataWait->setVisible(!text.isEmpty());
  ButtonDeleteWaitCancel->setVisible(!text.isEmpty());
}

void TNodeDataPage::SaveRawData() {
  auto* node = qobject_cast<TMeasurementNode*>(tab_.SelectedObject());
  if (!node) return;
  const TMeasurement* me = node->Measurement();
  IHost& host = tab_.Host();
  IHost::TFileDialogOptions options;
  options.DefaultExt = QStringLiteral(".tyr");
  options.Filter = RawDataFilter(node->NodeType);
  options.InitialDir = DataFolder + QStringLiteral("/Saved data");
  // A node without a measurement gives an empty first part, so the proposal is then built from a
  // text starting with "-".
  options.FileName = FileNameProposal((me ? me->Caption : QString()) + u'-' + node->Caption + u'-' + node->NodeType);
  QString fileName;
  // Starts at the first filter; the value after the dialog decides the layout of the saved text.
  int filterIndex = 1;
  if (!host.SaveFileDialogWithFilter(options, fileName, filterIndex)) return;
  QString failure;
  {
    const TBusyGuard busy(host, kSavingRaw);
    try {
      SaveRawDataFile(fileName, RawDataText(me, *node, RawDataLayoutOfFilter(filterIndex)));
    } catch (const EFileError& e) {
      failure = QString::fromStdString(e.what());
    }
  }
  // Shown only after the block above has ended the busy state. An exception other than EFileError
  // is not caught here.
  if (!failure.isEmpty()) host.ShowMessage(failure);
}

QString TNodeDataPage::WaitText() const { return LabelNodeDataWait->text(); }

}  // namespace tyrne
