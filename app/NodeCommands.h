#pragma once
// The node operations of the Measurements tab that change the model at once, without Apply: add, clone
// (the tree's context menu), delete, the two rule tries, the sweep node reset, the point deletion of the
// "Node data" page and the default set of page 5. Each acts on the tree's selection, reports through the
// tab's host and refreshes the right-hand side through TreeViewMeasurementsChange.
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;

namespace tyrne {

class TMeasurementNode;
class TMeasurementsTab;
class TNodeDataPage;
class TNodePages;

class TNodeCommands : public QObject {
  Q_OBJECT
 public:
  TNodeCommands(TMeasurementsTab& tab, TNodePages& pages, TNodeDataPage& data);

  // The new node, selected; nullptr (after the message) without a selected measurement.
  TMeasurementNode* ButtonNodeAddClick();
  void CloneNode();  // of the node the menu was opened for; nothing once that node is gone
  void ButtonNodeDeleteClick();
  void ButtonNodeStartTryClick();
  void ButtonNodeStopTryClick();
  void ButtonResetISnodeClick();
  void DeleteDataClick();
  void ButtonCancelWaitClick();  // ends a deletion's wait for the pass; nothing is deleted
  void ButtonDefaultsNodeApplyClick();
  // A right-button press on the tree with a node selected opens the clone menu for that node (the press
  // does not change the selection); true when it did.
  bool TreeViewMeasurementsMouseDown(Qt::MouseButton button, const QPoint& globalPos);

  QMenu* PopupMenuClone = nullptr;  // one item, "Clone highlighted node"
  QAction* MenuItemClone = nullptr;
  TMeasurementNode* CloneSource() const;

  // The text shown over the node data list while a deletion waits for the pass, and while a reset does.
  static QString WaitText();
  static QString ResetWaitText();

  // Runs `work` with no pass running, after a wait with the wait text (WaitText when empty) and its
  // Cancel; false when cancelled. The window stays live meanwhile: `work` must check what it holds.
  bool RunWithoutPass(const std::function<void()>& work, const QString& waitText = QString());

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TMeasurementNode* SelectedNode() const;

  TMeasurementsTab& tab_;
  TNodePages& pages_;
  TNodeDataPage& data_;
  QPointer<TMeasurementNode> cloneSource_;
  bool cancelWait_ = false;
};

}  // namespace tyrne
