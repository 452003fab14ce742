#pragma once
// The parse-tree nodes of the expression evaluator. Each node owns its children. A flat chain of
// operators ("1+2+...") is a left spine of two-parameter nodes as long as the chain; the walks over the
// tree (freeing, folding, queries) follow that spine in a loop, so their stack depth grows only with the
// real nesting of the expression.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/expr/ExprTypes.h"

namespace tyrne {

class TbcParser;

class TNode {
 public:
  virtual ~TNode() = default;
  virtual NUMBER GetValue() const = 0;
  // True when the sub-tree refers to the variable cell or function at `addr`.
  virtual bool IsUsed(const void* addr) const = 0;
  // Folds constant sub-trees of the children.
  virtual void Optimize() = 0;
  // True when every child is a constant, so the node can be replaced by its value.
  virtual bool CanFold() const { return false; }
  virtual bool IsConstant() const { return false; }
  // Appends the names of the unknown-name nodes in walk order.
  virtual void CollectUnknownNames(QStringList& names) const = 0;
};

using TNodePtr = std::unique_ptr<TNode>;

// Replaces `node` by a constant holding its value when it can be folded.
void FoldNode(TNodePtr& node);

class TBasicNode final : public TNode {
 public:
  explicit TBasicNode(NUMBER value) : Value(value) {}
  NUMBER GetValue() const override { return Value; }
  bool IsUsed(const void*) const override { return false; }
  void Optimize() override {}
  bool IsConstant() const override { return true; }
  void CollectUnknownNames(QStringList&) const override {}
  NUMBER Value;
};

class TOneParamNode final : public TNode {
 public:
  TOneParamNode(TNodePtr child, TOneParamFunc func) : Child(std::move(child)), Func(func) {}
  NUMBER GetValue() const override { return Func(Child->GetValue()); }
  bool IsUsed(const void* addr) const override;
  void Optimize() override;
  bool CanFold() const override { return Child->IsConstant(); }
  void CollectUnknownNames(QStringList& names) const override { Child->CollectUnknownNames(names); }
  TNodePtr Child;
  TOneParamFunc Func;
};

class TTwoParamNode final : public TNode {
 public:
  TTwoParamNode(TNodePtr left, TNodePtr right, TTwoParamFunc func)
      : Left(std::move(left)), Right(std::move(right)), Func(func) {}
  ~TTwoParamNode() override;
  NUMBER GetValue() const override;
  bool IsUsed(const void* addr) const override;
  void Optimize() override;
  bool CanFold() const override { return Left->IsConstant() && Right->IsConstant(); }
  void CollectUnknownNames(QStringList& names) const override;
  TNodePtr Left;
  TNodePtr Right;
  TTwoParamFunc Func;
};

class TNParamNode final : public TNode {
 public:
  TNParamNode(std::vector<TNodePtr> children, TNParamFunc func) : Children(std::move(children)), Func(func) {}
  NUMBER GetValue() const override;
  bool IsUsed(const void* addr) const override;
  void Optimize() override;
  bool CanFold() const override;
  void CollectUnknownNames(QStringList& names) const override;
  std::vector<TNodePtr> Children;
  TNParamFunc Func;
};

class TVarNode final : public TNode {
 public:
  explicit TVarNode(const NUMBER* var) : pVar(var) {}
  NUMBER GetValue() const override { return *pVar; }
  bool IsUsed(const void* addr) const override { return addr == pVar; }
  void Optimize() override {}
  void CollectUnknownNames(QStringList&) const override {}
  const NUMBER* pVar;
};

// A name the evaluator does not know; its value comes from the evaluator's OnVariableFound at every
// evaluation.
class TUnknownVarNode final : public TNode {
 public:
  TUnknownVarNode(const QString& name, TbcParser* parser) : VarName(name), MathParser(parser) {}
  NUMBER GetValue() const override;
  // True only for an empty address while the name that IsVariableUsed looks for is this one.
  bool IsUsed(const void* addr) const override;
  void Optimize() override {}
  void CollectUnknownNames(QStringList& names) const override { names.append(VarName); }
  QString VarName;
  TbcParser* MathParser;
};

// The name that TUnknownVarNode::IsUsed compares with, for the current thread (nullptr: none).
void SetUnknownNameLookedFor(const QString* name);

}  // namespace tyrne
