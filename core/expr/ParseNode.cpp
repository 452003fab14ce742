#include "core/expr/ParseNode.h"

#include <vector>

#include "core/expr/BcParser.h"

namespace tyrne {
namespace {

thread_local const QString* gUnknownNameLookedFor = nullptr;

// Argument arrays of N-parameter calls up to this size live on the stack.
constexpr std::size_t kInlineArgs = 8;

// The two-parameter nodes from `top` down its left side, top first; `bottom` is the left operand of
// the last one.
template <typename Node, typename Base>
void LeftSpine(Node* top, std::vector<Node*>& spine, Base*& bottom) {
  Base* node = top;
  while (auto* two = dynamic_cast<Node*>(node)) {
    spine.push_back(two);
    node = two->Left.get();
  }
  bottom = node;
}

}  // namespace

void SetUnknownNameLookedFor(const QString* name) { gUnknownNameLookedFor = name; }

void FoldNode(TNodePtr& node) {
  if (node->CanFold()) node = std::make_unique<TBasicNode>(node->GetValue());
}

bool TOneParamNode::IsUsed(const void* addr) const {
  return addr == reinterpret_cast<const void*>(Func) || Child->IsUsed(addr);
}

void TOneParamNode::Optimize() {
  Child->Optimize();
  FoldNode(Child);
}

NUMBER TTwoParamNode::GetValue() const {
  const NUMBER left = Left->GetValue();
  const NUMBER right = Right->GetValue();
  return Func(left, right);
}


TTwoParamNode::~TTwoParamNode() {
  // Each left child is detached from its own left child before it is freed.
  while (auto* left = dynamic_cast<TTwoParamNode*>(Left.get())) {
    TNodePtr next = std::move(left->Left);
    Left = std::move(next);
  }
}

bool TTwoParamNode::IsUsed(const void* addr) const {
  const TNode* node = this;
  while (const auto* two = dynamic_cast<const TTwoParamNode*>(node)) {
    if (addr == reinterpret_cast<const void*>(two->Func) || two->Right->IsUsed(addr)) return true;
    node = two->Left.get();
  }
  return node->IsUsed(addr);
}

// Bottom up, as a recursion would: each node's left side is folded before its right side is visited.
void TTwoParamNode::Optimize() {
  std::vector<TTwoParamNode*> spine;
  TNode* bottom = nullptr;
  LeftSpine(this, spine, bottom);
  bottom->Optimize();
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    TTwoParamNode* two = *it;
    FoldNode(two->Left);
    two->Right->Optimize();
    FoldNode(two->Right);
  }
}

void TTwoParamNode::CollectUnknownNames(QStringList& names) const {
  std::vector<const TTwoParamNode*> spine;
  const TNode* bottom = nullptr;
  LeftSpine(this, spine, bottom);
  bottom->CollectUnknownNames(names);
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) (*it)->Right->CollectUnknownNames(names);
}

NUMBER TNParamNode::GetValue() const {
  const std::size_t n = Children.size();
  if (n <= kInlineArgs) {
    NUMBER args[kInlineArgs];
    for (std::size_t i = 0; i < n; ++i) args[i] = Children[i]->GetValue();
    return Func(args);
  }
  std::vector<NUMBER> args(n);
  for (std::size_t i = 0; i < n; ++i) args[i] = Children[i]->GetValue();
  return Func(args.data());
}

bool TNParamNode::IsUsed(const void* addr) const {
  if (addr == reinterpret_cast<const void*>(Func)) return true;
  for (const TNodePtr& c : Children)
    if (c->IsUsed(addr)) return true;
  return false;
}

void TNParamNode::Optimize() {
  for (TNodePtr& c : Children) {
    c->Optimize();
    FoldNode(c);
  }
}

bool TNParamNode::CanFold() const {
  for (const TNodePtr& c : Children)
    if (!c->IsConstant()) return false;
  return true;
}

void TNParamNode::CollectUnknownNames(QStringList& names) const {
  for (auto it = Children.rbegin(); it != Children.rend(); ++it) (*it)->CollectUnknownNames(names);
}

NUMBER TUnknownVarNode::GetValue() const { return MathParser->ResolveUnknownVariable(VarName); }

bool TUnknownVarNode::IsUsed(const void* addr) const {
  return addr == nullptr && gUnknownNameLookedFor != nullptr && *gUnknownNameLookedFor == VarName;
}

}  // namespace tyrne
