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
  if (maxDepth_ >= kLocalStack) deepStack_.resize(std::size_t(maxDepth_) + 1);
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
    auto it = spine.rbegin();
    EmitBinary((*it)->Func, bottom, *(*it)->Right);
    for (++it; it != spine.rend(); ++it) EmitBinary((*it)->Func, nullptr, *(*it)->Right);
  } else if (const auto* n = dynamic_cast<const TNParamNode*>(&node)) {
    for (const TNodePtr& child : n->Children) Emit(*child);
    in.op = TOp::CallN;
    in.n = n->Func;
    in.count = std::int32_t(n->Children.size());
    Append(in, 1 - in.count);
  }
}

void TExprProgram::EmitBinary(TTwoParamFunc func, const TNode* left, const TNode& right) {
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
  const bool inlined = in.op != TOp::Call2;  // the pointer field is free for a variable
  const auto* leftVar = dynamic_cast<const TVarNode*>(left);
  const auto* leftConst = dynamic_cast<const TBasicNode*>(left);
  const auto* rightVar = dynamic_cast<const TVarNode*>(&right);
  const auto* rightConst = dynamic_cast<const TBasicNode*>(&right);

  if (inlined && leftVar && rightConst) {
    in.source = TSource::VarConst;
    in.cell = leftVar->pVar;
    in.value = rightConst->Value;
    Append(in, 1);
    return;
  }
  if (inlined && leftConst && rightVar) {
    in.source = TSource::ConstVar;
    in.value = leftConst->Value;
    in.cell = rightVar->pVar;
    Append(in, 1);
    return;
  }
  if (leftConst || (inlined && leftVar)) {
    Emit(right);
    in.source = leftConst ? TSource::ConstTop : TSource::VarTop;
    if (leftConst) in.value = leftConst->Value;
    else in.cell = leftVar->pVar;
    Append(in, 0);
    return;
  }
  if (left) Emit(*left);
  if (rightConst) {
    in.source = TSource::Const;
    in.value = rightConst->Value;
    Append(in, 0);
  } else if (inlined && rightVar) {
    in.source = TSource::Var;
    in.cell = rightVar->pVar;
    Append(in, 0);
  } else {
    Emit(right);
    in.source = TSource::Stack;
    Append(in, -1);
  }
}

NUMBER TExprProgram::Run(TbcParser& parser) const {
  // The cells below the top, and one for the arguments of a call.
  if (maxDepth_ < kLocalStack) {
    NUMBER stack[kLocalStack];
    return Execute(stack, parser);
  }
  if (deepStackInUse_) {
    std::vector<NUMBER> own(static_cast<std::size_t>(maxDepth_) + 1);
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
  // The top value lives in `top`; a push moves it into the next cell (the first push moves no value).
  NUMBER top = 0;
  NUMBER* below = stack;  // one past the cells below the top
  for (const TInstruction& in : code_) {
    switch (in.op) {
      case TOp::Const: *below++ = top; top = in.value; continue;
      case TOp::Var: *below++ = top; top = *in.cell; continue;
      case TOp::Unknown: {
        *below++ = top;
        top = parser.ResolveUnknownVariable(names_[std::size_t(in.count)]);
        continue;
      }
      case TOp::Call1: top = in.one(top); continue;
      case TOp::Not: top = top == 0 ? 1 : 0; continue;
      case TOp::Negate: top = -top; continue;
      case TOp::CallN: {
        // The arguments: the cells below the top and the top, in order.
        *below = top;
        below -= in.count - 1;
        top = in.n(below);
        continue;
      }
      default: break;
    }
    NUMBER x, y;
    switch (in.source) {
      case TSource::Stack: x = *--below; y = top; break;
      case TSource::Const: x = top; y = in.value; break;
      case TSource::Var: x = top; y = *in.cell; break;
      case TSource::ConstTop: x = in.value; y = top; break;
      case TSource::VarTop: x = *in.cell; y = top; break;
      case TSource::VarConst: *below++ = top; x = *in.cell; y = in.value; break;
      default: *below++ = top; x = in.value; y = *in.cell; break;
    }
    switch (in.op) {
      case TOp::Call2: top = in.two(x, y); break;
      case TOp::Add: top = CheckResult(x + y, x, y, "+"); break;
      case TOp::Subtract: top = CheckResult(x - y, x, y, "-"); break;
      case TOp::Multiply: top = CheckResult(x * y, x, y, "*"); break;
      case TOp::Divide: top = CheckedDivide(x, y, "/"); break;
      case TOp::Power: top = CheckedPower(x, y, "^"); break;
      case TOp::Less: top = x < y ? 1 : 0; break;
      case TOp::LessEqual: top = x <= y ? 1 : 0; break;
      case TOp::Greater: top = x > y ? 1 : 0; break;
      case TOp::GreaterEqual: top = x >= y ? 1 : 0; break;
      case TOp::Equal: top = x == y ? 1 : 0; break;
      case TOp::NotEqual: top = x != y ? 1 : 0; break;
      case TOp::And: top = (x != 0 && y != 0) ? 1 : 0; break;
      case TOp::Or: top = (x != 0 || y != 0) ? 1 : 0; break;
      default: break;
    }
  }
  return top;
}

}  // namespace tyrne
