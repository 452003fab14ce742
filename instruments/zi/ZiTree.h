#pragma once
// A small tree of captioned nodes that stands in for a tree view: the node list of the data server is
// shown in it. No widget; a window may mirror it.
#include <QString>
#include <memory>
#include <vector>

namespace tyrne {

class TZITreeNode {
 public:
  QString Text;
  bool Expanded = false;
  TZITreeNode* Parent() const { return parent_; }
  int Count() const { return int(children_.size()); }
  TZITreeNode* Item(int index) const { return children_[std::size_t(index)].get(); }
  int Level() const;
  TZITreeNode() = default;
  TZITreeNode(const TZITreeNode&) = delete;
  TZITreeNode& operator=(const TZITreeNode&) = delete;
  ~TZITreeNode();

 private:
  friend class TZITree;
  TZITreeNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TZITreeNode>> children_;
};

class TZITree {
 public:
  TZITree();
  ~TZITree();
  void Clear();
  // The top-level nodes hang under a hidden root.
  int TopCount() const { return root_->Count(); }
  TZITreeNode* Top(int index) const { return root_->Item(index); }
  // parent nullptr: top level.
  TZITreeNode* AddChild(TZITreeNode* parent, const QString& text);
  TZITreeNode* AddChildFirst(TZITreeNode* parent, const QString& text);
  void Delete(TZITreeNode* node);
  // Every node in tree order: depth first, parents before children.
  std::vector<TZITreeNode*> Nodes() const;
  TZITreeNode* First() const { return TopCount() > 0 ? Top(0) : nullptr; }
  void FullExpand();
  void BeginUpdate() { ++updating_; }
  void EndUpdate() { --updating_; }
  bool Updating() const { return updating_ > 0; }
  // One line per node, indented by two blanks per level (for logs and tests).
  QString Dump() const;

 private:
  TZITreeNode* Insert(TZITreeNode* parent, const QString& text, bool first);
  std::unique_ptr<TZITreeNode> root_;
  int updating_ = 0;
};

}  // namespace tyrne
