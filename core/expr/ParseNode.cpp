#include "core/expr/ParseNode.h"

#include "core/expr/BcParser.h"

namespace tyrne {
namespace {

thread_local const QString* gUnknownNameLookedFor = nullptr;

// Argument arrays of N-parameter calls up to this size live on the stack.
constexpr std::size_t kInlineArgs = 8;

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

bool TTwoParamNode::IsUsed(const void* addr) const {
  return addr == reinterpret_cast<const void*>(Func) || Left->IsUsed(addr) || Right->IsUsed(addr);
}

void TTwoParamNode::Optimize() {
  Left->Optimize();
  FoldNode(Left);
  Right->Optimize();
  FoldNode(Right);
}

void TTwoParamNode::CollectUnknownNames(QStringList& names) const {
  Left->CollectUnknownNames(names);
  Right->CollectUnknownNames(names);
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
