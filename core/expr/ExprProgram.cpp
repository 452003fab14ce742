#include "core/expr/ExprProgram.h"

#include "core/expr/BcParser.h"
#include "core/expr/BuiltinFunctions.h"
#include "core/expr/ExprArithmetic.h"
#include "core/expr/ParseNode.h"

namespace tyrne {
namespace {

}  // namespace

void TExprProgram::Clear() {
  code_.clear();
  fast_.clear();
  names_.clear();
  depth_ = maxDepth_ = 0;
}

void TExprProgram::Compile(const TNode& root) {
  Clear();
  Emit(root);
  StartWithLoad();
  TInstruction end;
  end.code = Code(TOp::End);
  code_.push_back(end);
  MakeFastForm();
  if (maxDepth_ >= kLocalStack) deepStack_.resize(std::size_t(maxDepth_) + 1);
  else deepStack_.clear();
}

// The first instruction pushes nothing that matters (there is no value yet): it becomes a load, and a
// first operator of a variable and a constant a load followed by the operator on the loaded top.
void TExprProgram::StartWithLoad() {
  TInstruction& first = code_.front();
  if (first.code == Code(TOp::Const)) {
    first.code = Code(TOp::LoadConst);
    return;
  }
  if (first.code == Code(TOp::Var)) {
    first.code = Code(TOp::LoadVar);
    return;
  }
  if (first.code < kFirstBinary) return;
  const auto op = TBinary((first.code - kFirstBinary) / kSources);
  const auto source = TSource((first.code - kFirstBinary) % kSources);
  if (source != TSource::VarConst && source != TSource::ConstVar) return;
  TInstruction load = first;
  load.code = Code(source == TSource::VarConst ? TOp::LoadVar : TOp::LoadConst);
  first.code = Code(op, source == TSource::VarConst ? TSource::Const : TSource::Var);
  code_.insert(code_.begin(), load);
}

// A sum, difference or product whose result goes straight on as the top operand of the next one need not
// be checked: a value that is not finite stays so through every later one (an infinity or NaN operand
// gives an infinity or NaN), so the chain's last operation sees it. That one, on a result that is not
// finite, runs the checked program from the start, which then raises where the tree would, or gives the
// infinity or NaN. Only a program without calls (and unknown names) has this form, so that running it
// again cannot repeat what a function does.
void TExprProgram::MakeFastForm() {
  fast_.clear();
  const auto decode = [](std::uint8_t code, TBinary& op, TSource& source) {
    if (code < kFirstBinary) return false;
    op = TBinary((code - kFirstBinary) / kSources);
    source = TSource((code - kFirstBinary) % kSources);
    return true;
  };
  const auto chained = [](TBinary op) { return op == TBinary::Add || op == TBinary::Subtract || op == TBinary::Multiply; };
  TBinary op{};
  TSource source{};
  for (const TInstruction& in : code_) {
    if (in.code == Code(TOp::Unknown) || in.code == Code(TOp::Call1) || in.code == Code(TOp::CallN)) return;
    if (decode(in.code, op, source) && op == TBinary::Call2) return;
  }
  std::vector<TInstruction> fast = code_;
  bool any = false;
  for (std::size_t i = 0; i + 1 < fast.size(); ++i) {
    TBinary nextOp{};
    TSource nextSource{};
    if (!decode(code_[i].code, op, source) || !chained(op)) continue;
    if (!decode(code_[i + 1].code, nextOp, nextSource) || !chained(nextOp)) continue;
    if (nextSource == TSource::VarConst || nextSource == TSource::ConstVar) continue;  // the result is pushed
    const int offset = int(op) - int(TBinary::Add);
    fast[i].code = Code(TBinary(int(TBinary::AddUnchecked) + offset), source);
    const int nextOffset = int(nextOp) - int(TBinary::Add);
    fast[i + 1].code = Code(TBinary(int(TBinary::AddRestart) + nextOffset), nextSource);
    any = true;
  }
  if (any) fast_ = std::move(fast);
}

void TExprProgram::Append(const TInstruction& instruction, int stackEffect) {
  code_.push_back(instruction);
  depth_ += stackEffect;
  if (depth_ > maxDepth_) maxDepth_ = depth_;
}

void TExprProgram::Emit(const TNode& node) {
  TInstruction in;
  if (const auto* basic = dynamic_cast<const TBasicNode*>(&node)) {
    in.code = Code(TOp::Const);
    in.value = basic->Value;
    Append(in, 1);
  } else if (const auto* var = dynamic_cast<const TVarNode*>(&node)) {
    in.code = Code(TOp::Var);
    in.cell = var->pVar;
    Append(in, 1);
  } else if (const auto* unknown = dynamic_cast<const TUnknownVarNode*>(&node)) {
    in.code = Code(TOp::Unknown);
    in.count = std::int32_t(names_.size());
    names_.push_back(unknown->VarName);
    Append(in, 1);
  } else if (const auto* one = dynamic_cast<const TOneParamNode*>(&node)) {
    Emit(*one->Child);
    if (one->Func == OpIdentity) return;
    if (one->Func == OpNegate) in.code = Code(TOp::Negate);
    else if (one->Func == OpNot) in.code = Code(TOp::Not);
    else {
      in.code = Code(TOp::Call1);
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
    in.code = Code(n->Func == FuncIf && n->Children.size() == 3 ? TOp::If : TOp::CallN);
    in.n = n->Func;
    in.count = std::int32_t(n->Children.size());
    Append(in, 1 - in.count);
  }
}

void TExprProgram::EmitBinary(TTwoParamFunc func, const TNode* left, const TNode& right) {
  struct TOperator {
    TTwoParamFunc func;
    TBinary op;
  };
  static const TOperator kInline[] = {
      {OpAdd, TBinary::Add},         {OpSubtract, TBinary::Subtract},         {OpMultiply, TBinary::Multiply},
      {OpDivide, TBinary::Divide},   {OpPower, TBinary::Power},               {OpLess, TBinary::Less},
      {OpLessEqual, TBinary::LessEqual}, {OpGreater, TBinary::Greater},       {OpGreaterEqual, TBinary::GreaterEqual},
      {OpEqual, TBinary::Equal},     {OpNotEqual, TBinary::NotEqual},         {OpAnd, TBinary::And},
      {OpOr, TBinary::Or},           {FuncMin, TBinary::Min},                 {FuncMax, TBinary::Max},
  };
  TBinary op = TBinary::Call2;
  for (const TOperator& o : kInline)
    if (o.func == func) op = o.op;
  TInstruction in;
  in.two = func;
  const bool inlined = op != TBinary::Call2;  // the pointer field is free for a variable
  const auto* leftVar = dynamic_cast<const TVarNode*>(left);
  const auto* leftConst = dynamic_cast<const TBasicNode*>(left);
  const auto* rightVar = dynamic_cast<const TVarNode*>(&right);
  const auto* rightConst = dynamic_cast<const TBasicNode*>(&right);

  if (inlined && leftVar && rightConst) {
    in.code = Code(op, TSource::VarConst);
    in.cell = leftVar->pVar;
    in.value = rightConst->Value;
    Append(in, 1);
    return;
  }
  if (inlined && leftConst && rightVar) {
    in.code = Code(op, TSource::ConstVar);
    in.value = leftConst->Value;
    in.cell = rightVar->pVar;
    Append(in, 1);
    return;
  }
  if (leftConst || (inlined && leftVar)) {
    Emit(right);
    in.code = Code(op, leftConst ? TSource::ConstTop : TSource::VarTop);
    if (leftConst) in.value = leftConst->Value;
    else in.cell = leftVar->pVar;
    Append(in, 0);
    return;
  }
  if (left) Emit(*left);
  if (rightConst) {
    in.code = Code(op, TSource::Const);
    in.value = rightConst->Value;
    Append(in, 0);
  } else if (inlined && rightVar) {
    in.code = Code(op, TSource::Var);
    in.cell = rightVar->pVar;
    Append(in, 0);
  } else {
    Emit(right);
    in.code = Code(op, TSource::Stack);
    Append(in, -1);
  }
}

NUMBER TExprProgram::RunDeep(TbcParser& parser) const {
  if (deepStackInUse_) {
    std::vector<NUMBER> own(static_cast<std::size_t>(maxDepth_) + 1);
    return Execute(fast_.empty() ? code_.data() : fast_.data(), own.data(), parser);
  }
  struct TInUse {
    bool& flag;
    explicit TInUse(bool& f) : flag(f) { flag = true; }
    ~TInUse() { flag = false; }
  } inUse(deepStackInUse_);
  return Execute(fast_.empty() ? code_.data() : fast_.data(), deepStack_.data(), parser);
}

// The cases of one binary operator: its operands fetched from each source, then `step` (which uses x and y).
#define TYRNE_SOURCES(OP, ...)                                                                          \
  case Code(TBinary::OP, TSource::Stack): x = *--below; y = top; __VA_ARGS__                            \
  case Code(TBinary::OP, TSource::Const): x = top; y = in->value; __VA_ARGS__                           \
  case Code(TBinary::OP, TSource::Var): x = top; y = *in->cell; __VA_ARGS__                             \
  case Code(TBinary::OP, TSource::ConstTop): x = in->value; y = top; __VA_ARGS__                        \
  case Code(TBinary::OP, TSource::VarTop): x = *in->cell; y = top; __VA_ARGS__                          \
  case Code(TBinary::OP, TSource::VarConst): *below++ = top; x = *in->cell; y = in->value; __VA_ARGS__  \
  case Code(TBinary::OP, TSource::ConstVar): *below++ = top; x = in->value; y = *in->cell; __VA_ARGS__
// An operator whose result is the new top.
#define TYRNE_BINARY(OP, ...) TYRNE_SOURCES(OP, top = __VA_ARGS__; continue;)
// The end of an unchecked chain: a result that is not finite runs the checked program.
#define TYRNE_RESTART(OP, RESULT) TYRNE_SOURCES(OP, top = RESULT; if (top - top == 0) continue; goto checked;)

namespace {

// A finite quotient of a non-zero divisor is what the checked division gives; anything else takes it.
inline NUMBER QuickDivide(NUMBER x, NUMBER y) {
  const NUMBER r = x / y;
  return y != 0 && r - r == 0 ? r : CheckedDivide(x, y, "/");
}

}  // namespace

NUMBER TExprProgram::Execute(const TInstruction* code, NUMBER* stack, TbcParser& parser) const {
  // The top value lives in `top`; a push moves it into the next cell (the first push moves no value).
  NUMBER top = 0, x, y;
  NUMBER* below = stack;  // one past the cells below the top
  for (const TInstruction* in = code;; ++in) {
    switch (in->code) {
      case Code(TOp::End): return top;
      case Code(TOp::LoadConst): top = in->value; continue;
      case Code(TOp::LoadVar): top = *in->cell; continue;
      case Code(TOp::Const): *below++ = top; top = in->value; continue;
      case Code(TOp::Var): *below++ = top; top = *in->cell; continue;
      case Code(TOp::Unknown):
        *below++ = top;
        top = parser.ResolveUnknownVariable(names_[std::size_t(in->count)]);
        continue;
      case Code(TOp::Call1): top = in->one(top); continue;
      case Code(TOp::Not): top = top == 0 ? 1 : 0; continue;
      case Code(TOp::Negate): top = -top; continue;
      case Code(TOp::CallN):
        // The arguments: the cells below the top and the top, in order.
        *below = top;
        below -= in->count - 1;
        top = in->n(below);
        continue;
      case Code(TOp::If):
        below -= 2;
        top = below[0] != 0 ? below[1] : top;
        continue;
      TYRNE_BINARY(Call2, in->two(x, y))
      TYRNE_BINARY(Add, CheckResult(x + y, x, y, "+"))
      TYRNE_BINARY(Subtract, CheckResult(x - y, x, y, "-"))
      TYRNE_BINARY(Multiply, CheckResult(x * y, x, y, "*"))
      TYRNE_BINARY(Divide, QuickDivide(x, y))
      TYRNE_BINARY(Power, CheckedPower(x, y, "^"))
      TYRNE_BINARY(Less, x < y ? 1 : 0)
      TYRNE_BINARY(LessEqual, x <= y ? 1 : 0)
      TYRNE_BINARY(Greater, x > y ? 1 : 0)
      TYRNE_BINARY(GreaterEqual, x >= y ? 1 : 0)
      TYRNE_BINARY(Equal, x == y ? 1 : 0)
      TYRNE_BINARY(NotEqual, x != y ? 1 : 0)
      TYRNE_BINARY(And, (x != 0 && y != 0) ? 1 : 0)
      TYRNE_BINARY(Or, (x != 0 || y != 0) ? 1 : 0)
      TYRNE_BINARY(Min, x < y ? x : y)
      TYRNE_BINARY(Max, x > y ? x : y)
      TYRNE_BINARY(AddUnchecked, x + y)
      TYRNE_BINARY(SubtractUnchecked, x - y)
      TYRNE_BINARY(MultiplyUnchecked, x * y)
      TYRNE_RESTART(AddRestart, x + y)
      TYRNE_RESTART(SubtractRestart, x - y)
      TYRNE_RESTART(MultiplyRestart, x * y)
      default: return top;
    }
  }
checked:
  return Execute(code_.data(), stack, parser);
}

#undef TYRNE_RESTART
#undef TYRNE_BINARY
#undef TYRNE_SOURCES

}  // namespace tyrne
