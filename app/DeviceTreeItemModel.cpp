/*
 * Translates between Qt's model indexes and the nodes of a TDeviceTree, keeping no copy of the
 * tree. Each index carries its node's pointer, so Node and IndexOf convert directly and the other
 * queries ask the node. The tree's observer calls are turned into Qt's begin and end
 * notifications, which must enclose the actual change.
 */
#include "app/DeviceTreeItemModel.h"

namespace tyrne {

TDeviceTreeItemModel::TDeviceTreeItemModel(TDeviceTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {
  tree_.AddObserver(this);
}

// The tree keeps a pointer to this observer, so it must still exist here.
TDeviceTreeItemModel::~TDeviceTreeItemModel() { tree_.RemoveObserver(this); }

TDeviceTreeNode* TDeviceTreeItemModel::Node(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TDeviceTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TDeviceTreeItemModel::IndexOf(TDeviceTreeNode* node) const {
  // A null node gives the invalid index, Qt's name for the invisible root. The second top-level
  // node gives row 1, and a child of it finds that same index through parent().
  return node ? createIndex(node->Index(), 0, node) : QModelIndex();
}

QModelIndex TDeviceTreeItemModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || row >= rowCount(parent)) return {};
  const TDeviceTreeNode* up = Node(parent);
  return createIndex(row, 0, up ? up->Child(row) : tree_.Root(row));
}

QModelIndex TDeviceTreeItemModel::parent(const QModelIndex& child) const {
  const TDeviceTreeNode* node = Node(child);
  return node ? IndexOf(node->Parent()) : QModelIndex();
}

int TDeviceTreeItemModel::rowCount(const QModelIndex& parent) const {
  // By Qt's convention only column 0 has children.
  if (parent.column() > 0) return 0;
  const TDeviceTreeNode* node = Node(parent);
  return node ? node->Count() : tree_.RootCount();
}

int TDeviceTreeItemModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TDeviceTreeItemModel::data(const QModelIndex& index, int role) const {
  const TDeviceTreeNode* node = Node(index);
  if (node == nullptr || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  return node->Text();
}

Qt::ItemFlags TDeviceTreeItemModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TDeviceTreeItemModel::NodeAboutToBeAdded(TDeviceTreeNode* parent, int index) {
  beginInsertRows(IndexOf(parent), index, index);
}

void TDeviceTreeItemModel::NodeAdded() { endInsertRows(); }

void TDeviceTreeItemModel::NodeAboutToBeDeleted(TDeviceTreeNode* node) {
  // The row is read while the node still has its place among its siblings.
  const int row = node->Index();
  beginRemoveRows(IndexOf(node->Parent()), row, row);
}

void TDeviceTreeItemModel::NodeDeleted() { endRemoveRows(); }

void TDeviceTreeItemModel::NodeTextChanged(TDeviceTreeNode* node) {
  const QModelIndex at = IndexOf(node);
  emit dataChanged(at, at, {Qt::DisplayRole, Qt::ToolTipRole});
}

void TDeviceTreeItemModel::TreeAboutToBeReset() { beginResetModel(); }

void TDeviceTreeItemModel::TreeReset() { endResetModel(); }

}  // namespace tyrne
