#include "core/expr/ExprProgram.h"

#include "core/expr/BcParser.h"
#include "core/expr/ExprArithmetic.h"
#include "core/expr/ParseNode.h"

namespace tyrne {
namespace {

// Runs whose stack fits here need no other memory.
constexpr int kLocalStack = 32;

}  // namespace

void TExprProgram::Clear() {
  code_.clear();
  names_.clear();
  depth_ = maxDepth_ = 0;
}

void TExprProgram::Compile(const TNode& root) {
  Clear();
  Emit(root);
  if (maxDepth_ > kLocalStack) deepStack_.resize(std::size_t(maxDepth_));
  else deepStack_.clear();
}

void TExprProgram::Append(const TInstruction& instruction, int stackEffect) {
  code_.push_back(instruction);
  depth_ += stackEffect;
  if (depth_ > maxDepth_) maxDepth_ = depth_;
}

void TExprProgram::Emit(const TNode& node) {
  TInstruction in;
  if (const auto* basic = dynamic_cast<const TBasicNode*>(&node)) {
    in.op = TOp::Const;
    in.value = basic->Value;
    Append(in, 1);
  } else if (const auto* var = dynamic_cast<const TVarNode*>(&node)) {
    in.op = TOp::Var;
    in.cell = var->pVar;
    Append(in, 1);
  } else if (const auto* unknown = dynamic_cast<const TUnknownVarNode*>(&node)) {
    in.op = TOp::Unknown;
    in.count = std::int32_t(names_.size());
    names_.push_back(unknown->VarName);
    Append(in, 1);
  } else if (const auto* one = dynamic_cast<const TOneParamNode*>(&node)) {
    Emit(*one->Child);
    if (one->Func == OpIdentity) return;
    if (one->Func == OpNegate) in.op = TOp::Negate;
    else if (one->Func == OpNot) in.op = TOp::Not;
    else {
      in.op = TOp::Call1;
      in.one = one->Func;
    }
    Append(in, 0);
  } else if (const auto* two = dynamic_cast<const TTwoParamNode*>(&node)) {
    // A chain is a long left spine: its operands are emitted in a loop, bottom up.
    std::vector<const TTwoParamNode*> spine;
    const TNode* bottom = two;
    while (const auto* t = dynamic_cast<const TTwoParamNode*>(bottom)) {
      spine.push_back(t);
      bottom = t->Left.get();
    }
    Emit(*bottom);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) EmitBinary((*it)->Func, *(*it)->Right);
  } else if (const auto* n = dynamic_cast<const TNParamNode*>(&node)) {
    for (const TNodePtr& child : n->Children) Emit(*child);
    in.op = TOp::CallN;
    in.n = n->Func;
    in.count = std::int32_t(n->Children.size());
    Append(in, 1 - in.count);
  }
}

void TExprProgram::EmitBinary(TTwoParamFunc func, const TNode& right) {
  struct TOperator {
    TTwoParamFunc func;
    TOp op;
  };
  static const TOperator kInline[] = {
      {OpAdd, TOp::Add},   {OpSubtract, TOp::Subtract},   {OpMultiply, TOp::Multiply}, {OpDivide, TOp::Divide},
      {OpPower, TOp::Power}, {OpLess, TOp::Less},         {OpLessEqual, TOp::LessEqual}, {OpGreater, TOp::Greater},
      {OpGreaterEqual, TOp::GreaterEqual}, {OpEqual, TOp::Equal}, {OpNotEqual, TOp::NotEqual}, {OpAnd, TOp::And},
      {OpOr, TOp::Or},
  };
  TInstruction in;
  in.op = TOp::Call2;
  in.two = func;
  for (const TOperator& o : kInline)
    if (o.func == func) in.op = o.op;

  if (const auto* basic = dynamic_cast<const TBasicNode*>(&right)) {
    in.source = TSource::Const;
    in.value = basic->Value;
    Append(in, 0);
  } else if (const auto* var = dynamic_cast<const TVarNode*>(&right); var && in.op != TOp::Call2) {
    in.source = TSource::Var;
    in.cell = var->pVar;
    Append(in, 0);
  } else {
    Emit(right);
    in.source = TSource::Stack;
    Append(in, -1);
  }
}

NUMBER TExprProgram::Run(TbcParser& parser) const {
  if (maxDepth_ <= kLocalStack) {
    NUMBER stack[kLocalStack];
    return Execute(stack, parser);
  }
  if (deepStackInUse_) {
    std::vector<NUMBER> own(static_cast<std::size_t>(maxDepth_));
    return Execute(own.data(), parser);
  }
  struct TInUse {
    bool& flag;
    explicit TInUse(bool& f) : flag(f) { flag = true; }
    ~TInUse() { flag = false; }
  } inUse(deepStackInUse_);
  return Execute(deepStack_.data(), parser);
}

NUMBER TExprProgram::Execute(NUMBER* stack, TbcParser& parser) const {
  NUMBER* top = stack;  // one past the top value
  for (const TInstruction& in : code_) {
    switch (in.op) {
      case TOp::Const: *top++ = in.value; continue;
      case TOp::Var: *top++ = *in.cell; continue;
      case TOp::Unknown: *top++ = parser.ResolveUnknownVariable(names_[std::size_t(in.count)]); continue;
      case TOp::Call1: top[-1] = in.one(top[-1]); continue;
      case TOp::Not: top[-1] = top[-1] == 0 ? 1 : 0; continue;
      case TOp::Negate: top[-1] = -top[-1]; continue;
      case TOp::CallN: {
        top -= in.count;
        *top = in.n(top);
        ++top;
        continue;
      }
      default: break;
    }
    NUMBER y;
    switch (in.source) {
      case TSource::Stack: y = *--top; break;
      case TSource::Const: y = in.value; break;
      default: y = *in.cell; break;
    }
    NUMBER& x = top[-1];
    switch (in.op) {
      case TOp::Call2: x = in.two(x, y); break;
      case TOp::Add: x = CheckResult(x + y, x, y, "+"); break;
      case TOp::Subtract: x = CheckResult(x - y, x, y, "-"); break;
      case TOp::Multiply: x = CheckResult(x * y, x, y, "*"); break;
      case TOp::Divide: x = CheckedDivide(x, y, "/"); break;
      case TOp::Power: x = CheckedPower(x, y, "^"); break;
      case TOp::Less: x = x < y ? 1 : 0; break;
      case TOp::LessEqual: x = x <= y ? 1 : 0; break;
      case TOp::Greater: x = x > y ? 1 : 0; break;
      case TOp::GreaterEqual: x = x >= y ? 1 : 0; break;
      case TOp::Equal: x = x == y ? 1 : 0; break;
      case TOp::NotEqual: x = x != y ? 1 : 0; break;
      case TOp::And: x = (x != 0 && y != 0) ? 1 : 0; break;
      case TOp::Or: x = (x != 0 || y != 0) ? 1 : 0; break;
      default: break;
    }
  }
  return stack[0];
}

}  // namespace tyrne
