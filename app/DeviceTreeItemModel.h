/*
 * Declares an adapter that observes a device tree and answers Qt's item model queries from its
 * nodes.
 */
#pragma once
// The device tree as a read-only item model, so that a tree view shows it and follows its changes.
#include <QAbstractItemModel>

#include "core/devices/DeviceTree.h"

namespace tyrne {

// The observer base is private, so the change notifications are reached through the tree's
// observer interface and not by users of the model.
class TDeviceTreeItemModel : public QAbstractItemModel, private IDeviceTreeObserver {
  Q_OBJECT
 public:
  explicit TDeviceTreeItemModel(TDeviceTree& tree, QObject* parent = nullptr);
  ~TDeviceTreeItemModel() override;

  // Gives null for an invalid index; IndexOf is the reverse and turns null into an invalid index.
  TDeviceTreeNode* Node(const QModelIndex& index) const;
  QModelIndex IndexOf(TDeviceTreeNode* node) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void NodeAboutToBeAdded(TDeviceTreeNode* parent, int index) override;
  void NodeAdded() override;
  void NodeAboutToBeDeleted(TDeviceTreeNode* node) override;
  void NodeDeleted() override;
  void NodeTextChanged(TDeviceTreeNode* node) override;
  void TreeAboutToBeReset() override;
  void TreeReset() override;

  // Not owned. It must outlive the model, whose destructor still unregisters from it.
  TDeviceTree& tree_;
};

}  // namespace tyrne
