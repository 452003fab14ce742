/*
 * Builds, walks and frees a tree that hangs under one hidden root, the only node in it without a
 * parent. Insert is the single way in: it makes the node, links it to its parent and gives the
 * parent's list ownership, so the raw pointers handed out stay good until the node is deleted, the
 * tree cleared or destroyed. FullExpand and Dump both run on the list that Nodes returns.
 */
#include "instruments/zi/ZiTree.h"

#include <algorithm>

namespace tyrne {

int TZITreeNode::Level() const {
  // Starts at -1 to leave out the hidden root: a top-level node passes one parent and gets 0, its
  // child gets 1.
  int level = -1;
  for (const TZITreeNode* n = parent_; n != nullptr; n = n->parent_) ++level;
  return level;
}

// Frees the nodes below without recursion, so that a tree of any depth (a node path of very many parts)
// cannot exhaust the stack.
TZITreeNode::~TZITreeNode() {
  std::vector<std::unique_ptr<TZITreeNode>> pending = std::move(children_);
  while (!pending.empty()) {
    std::unique_ptr<TZITreeNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children_) pending.push_back(std::move(child));
    // The moved-out entries are null now; left in, the node's own destructor would queue them and
    // dereference null.
    node->children_.clear();
  }
}

TZITree::TZITree() : root_(std::make_unique<TZITreeNode>()) {}
TZITree::~TZITree() = default;

void TZITree::Clear() { root_->children_.clear(); }

TZITreeNode* TZITree::Insert(TZITreeNode* parent, const QString& text, bool first) {
  TZITreeNode* p = parent ? parent : root_.get();
  auto node = std::make_unique<TZITreeNode>();
  node->Text = text;
  node->parent_ = p;
  TZITreeNode* raw = node.get();
  if (first)
    p->children_.insert(p->children_.begin(), std::move(node));
  else
    p->children_.push_back(std::move(node));
  return raw;
}

TZITreeNode* TZITree::AddChild(TZITreeNode* parent, const QString& text) { return Insert(parent, text, false); }

TZITreeNode* TZITree::AddChildFirst(TZITreeNode* parent, const QString& text) {
  return Insert(parent, text, true);
}

void TZITree::Delete(TZITreeNode* node) {
  // Null and the hidden root are ignored; erasing the owning pointer below frees the node with its
  // subtree.
  if (node == nullptr || node->parent_ == nullptr) return;
  auto& siblings = node->parent_->children_;
  siblings.erase(std::find_if(siblings.begin(), siblings.end(), [node](const auto& c) { return c.get() == node; }));
}

std::vector<TZITreeNode*> TZITree::Nodes() const {
  std::vector<TZITreeNode*> out;
  std::vector<TZITreeNode*> stack;
  // Pushed last to first, so that the first comes off the stack first: with A (child C) and B at
  // the top, the result is A, C, B.
  for (int i = root_->Count() - 1; i >= 0; --i) stack.push_back(root_->Item(i));
  while (!stack.empty()) {
    TZITreeNode* n = stack.back();
    stack.pop_back();
    out.push_back(n);
    for (int i = n->Count() - 1; i >= 0; --i) stack.push_back(n->Item(i));
  }
  return out;
}

void TZITree::FullExpand() {
  for (TZITreeNode* n : Nodes()) n->Expanded = true;
}

QString TZITree::Dump() const {
  QString text;
  for (const TZITreeNode* n : Nodes()) text += QString(2 * n->Level(), QLatin1Char(' ')) + n->Text + '\n';
  return text;
}

}  // namespace tyrne
