#include "core/expr/ExprProgram.h"

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/expr/BcParser.h"
#include "core/expr/BuiltinFunctions.h"
#include "core/expr/ExprArithmetic.h"
#include "core/expr/ParseNode.h"

namespace tyrne {
namespace {

// The instructions that are no binary operator, in code order. Call1Var calls with a variable's value,
// LoadCall1Var does so as the first instruction; Sqrt and Abs are the built-in functions, of the top or
// (SqrtVar, AbsVar) of a variable. Jump skips `count` instructions, JumpIfZero does so when the top
// (which it takes off) is 0. Of the fast form: EndChecked and IfChecked run the checked program when
// their operands are not all finite, SqrtUnchecked and SqrtVarUnchecked do not check. ConstD and LoadConstD
// are Const and LoadConst of a constant that a double holds exactly. Elapsed, ElapsedVar and
// LoadElapsedVar are the built-in elapsed-time functions. AddProduct... and SubtractProduct... are of the
// fast form: the top plus or minus the product of the instruction's variable and constant, unchecked or
// as the end of a chain. WholePower raises the top (WholePowerVar, LoadWholePowerVar: a variable) to the
// whole exponent `count`, as the power operator does. Call1VarKeep and LoadCall1VarKeep are Call1Var and
// LoadCall1Var that keep their result, which Kept pushes in place of the same call again.
#define TYRNE_PLAIN_OPS(X)                                                                                  \
  X(End) X(Const) X(Var) X(Unknown) X(Call1) X(Call1Var) X(CallN) X(If) X(Not) X(Negate) X(LoadConst)       \
  X(LoadVar) X(LoadCall1Var) X(Jump) X(JumpIfZero) X(Sqrt) X(SqrtVar) X(Abs) X(AbsVar) X(EndChecked)        \
  X(IfChecked) X(SqrtUnchecked) X(SqrtVarUnchecked) X(ConstD) X(LoadConstD) X(Elapsed) X(ElapsedVar)    \
  X(LoadElapsedVar) X(AddProductUnchecked) X(SubtractProductUnchecked) X(AddProductRestart)                 \
  X(SubtractProductRestart) X(AddProductUncheckedD) X(SubtractProductUncheckedD) X(AddProductRestartD)      \
  X(SubtractProductRestartD) X(WholePower) X(WholePowerVar) X(LoadWholePowerVar) X(Call1VarKeep)            \
  X(LoadCall1VarKeep) X(Kept)
// The binary operators, in code order. Call2 calls the instruction's function, the others are computed in
// place (MIN and MAX as the built-in functions compute them). The unchecked and restarting forms are of
// the fast form: unchecked, and checked with the checked program run again on a result that is not
// finite. UnlessLess... compare and skip `count` instructions when the comparison does not hold.
#define TYRNE_BINARY_OPS(X)                                                                                 \
  X(Call2) X(Add) X(Subtract) X(Multiply) X(Divide) X(Power) X(Less) X(LessEqual) X(Greater)                \
  X(GreaterEqual) X(Equal) X(NotEqual) X(And) X(Or) X(Min) X(Max) X(AddUnchecked) X(SubtractUnchecked)      \
  X(MultiplyUnchecked) X(DivideUnchecked) X(AddRestart) X(SubtractRestart) X(MultiplyRestart)              \
  X(UnlessLess) X(UnlessLessEqual) X(UnlessGreater) X(UnlessGreaterEqual) X(UnlessEqual) X(UnlessNotEqual)
// Where the operands of a binary operator come from. The value on top is held apart from the cells below
// it. Stack: the value below the top and the top; Const, Var: the top and the instruction's constant or
// variable; ConstTop, VarTop: the instruction's constant or variable and the top; VarConst, ConstVar: the
// variable and the constant (pushed as a new top). One instruction instead of two or three for the common
// "X*2", "X>100", "2*X", "2.5*(...)" and "MIN(850,...)".
// VarConstLoad and ConstVarLoad are those of the first instruction, which has no top to push. The D
// sources are those of a constant that a double holds exactly, which loads faster than the extended one
// and gives the same value.
#define TYRNE_SOURCE_LIST(X, OP)                                                                         \
  X(OP, Stack) X(OP, Const) X(OP, Var) X(OP, ConstTop) X(OP, VarTop) X(OP, VarConst) X(OP, ConstVar)     \
  X(OP, VarConstLoad) X(OP, ConstVarLoad) X(OP, ConstD) X(OP, ConstTopD) X(OP, VarConstD)                \
  X(OP, ConstVarD) X(OP, VarConstLoadD) X(OP, ConstVarLoadD)

#define TYRNE_ENUMERATOR(NAME) NAME,
#define TYRNE_SOURCE_ENUMERATOR(OP, SOURCE) SOURCE,
enum class TOp : std::uint16_t { TYRNE_PLAIN_OPS(TYRNE_ENUMERATOR) Count };
enum class TBinary : std::uint16_t { TYRNE_BINARY_OPS(TYRNE_ENUMERATOR) Count };
enum class TSource : std::uint16_t { TYRNE_SOURCE_LIST(TYRNE_SOURCE_ENUMERATOR, ) Count };
#undef TYRNE_SOURCE_ENUMERATOR
#undef TYRNE_ENUMERATOR

constexpr int kSources = int(TSource::Count);
constexpr int kFirstBinary = int(TOp::Count);

// One code per instruction: an operation, or a binary operator with its operand source, so that an
// evaluation makes one dispatch per instruction.
constexpr std::uint16_t Code(TOp op) { return std::uint16_t(op); }
constexpr std::uint16_t Code(TBinary op, TSource source) {
  return std::uint16_t(kFirstBinary + int(op) * kSources + int(source));
}
// The code of a binary operator that ends the program with its result (its End is not run).
constexpr int kFirstReturn = kFirstBinary + int(TBinary::Count) * kSources;
constexpr std::uint16_t ReturnCode(TBinary op, TSource source) {
  return std::uint16_t(kFirstReturn + int(op) * kSources + int(source));
}
bool Decode(std::uint16_t code, TBinary& op, TSource& source) {
  if (code < kFirstBinary || code >= kFirstReturn) return false;
  op = TBinary((code - kFirstBinary) / kSources);
  source = TSource((code - kFirstBinary) % kSources);
  return true;
}

bool IsComparison(TBinary op) { return op >= TBinary::Less && op <= TBinary::NotEqual; }
bool IsChained(TBinary op) { return op == TBinary::Add || op == TBinary::Subtract || op == TBinary::Multiply; }
bool IsJump(std::uint16_t code) {
  TBinary op{};
  TSource source{};
  if (Decode(code, op, source)) return op >= TBinary::UnlessLess;
  return code == Code(TOp::Jump) || code == Code(TOp::JumpIfZero);
}
bool TakesFromStack(TSource source) {
  switch (source) {
    case TSource::VarConst: case TSource::ConstVar: case TSource::VarConstLoad: case TSource::ConstVarLoad:
    case TSource::VarConstD: case TSource::ConstVarD: case TSource::VarConstLoadD: case TSource::ConstVarLoadD:
      return false;
    default: return true;
  }
}

// The extended constant as a double, when that holds it exactly.
bool ShortConstant(NUMBER value, double& out) {
  out = double(value);
  return NUMBER(out) == value;  // false for NaN too
}

// The extended constant as the exact sum of two doubles (high + low), which two plain loads and an add
// give back in a register faster than one 80-bit load. A zero takes its own sign twice.
bool PairConstant(NUMBER value, double& high, double& low) {
  high = double(value);
  if (!(high - high == 0)) return false;  // NaN, or beyond a double's range
  low = high == 0 ? high : double(value - NUMBER(high));
  return NUMBER(high) + NUMBER(low) == value && std::signbit(NUMBER(high) + NUMBER(low)) == std::signbit(value);
}

// A constant exponent that the power operator takes by multiplication.
bool WholeExponent(NUMBER value, int& n) {
  if (!(value >= 2 && value <= kMaxWholePower)) return false;
  n = int(value);
  return NUMBER(n) == value;
}

// True when the value of `node` can neither raise nor call anything (a function, an unknown-name
// handler): comparisons, logic, MIN, MAX, signs and IF of constants and variables. Skipping it changes
// nothing but the time taken.
bool IsQuiet(const TNode& root) {
  static const TTwoParamFunc kQuiet[] = {OpLess,     OpLessEqual, OpGreater, OpGreaterEqual, OpEqual,
                                         OpNotEqual, OpAnd,       OpOr,      FuncMin,        FuncMax};
  const TNode* node = &root;
  // A chain is a long left spine: followed in a loop.
  while (const auto* two = dynamic_cast<const TTwoParamNode*>(node)) {
    bool quiet = false;
    for (TTwoParamFunc f : kQuiet) quiet = quiet || f == two->Func;
    if (!quiet || !IsQuiet(*two->Right)) return false;
    node = two->Left.get();
  }
  if (dynamic_cast<const TBasicNode*>(node) || dynamic_cast<const TVarNode*>(node)) return true;
  if (const auto* one = dynamic_cast<const TOneParamNode*>(node))
    return (one->Func == OpNegate || one->Func == OpNot || one->Func == OpIdentity) && IsQuiet(*one->Child);
  if (const auto* n = dynamic_cast<const TNParamNode*>(node)) {
    if (n->Func != FuncIf || n->Children.size() != 3) return false;
    for (const TNodePtr& child : n->Children)
      if (!IsQuiet(*child)) return false;
    return true;
  }
  return false;
}

}  // namespace

void TExprProgram::Clear() {
  code_.clear();
  fast_.clear();
  names_.clear();
  chain_.clear();
  chainCell_ = nullptr;
  runChain_ = nullptr;
  depth_ = maxDepth_ = 0;
}

void TExprProgram::Compile(const TNode& root) {
  Clear();
  Emit(root);
  StartWithLoad();
  TInstruction end;
  end.code = Code(TOp::End);
  code_.push_back(end);
  MakeChain();
  KeepRepeatedCall();
  MakeFastForm();
  ShortenConstants(code_);
  ShortenConstants(fast_);
  FuseEnd(code_);
  FuseEnd(fast_);
  FuseProducts();
  if (maxDepth_ >= kLocalStack) deepStack_.resize(std::size_t(maxDepth_) + 2);
  else deepStack_.clear();
}

// The first instruction pushes nothing that matters (there is no value yet): it becomes a load, and a
// first operator of a variable and a constant one that pushes nothing.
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
  if (first.code == Code(TOp::WholePowerVar)) {
    first.code = Code(TOp::LoadWholePowerVar);
    return;
  }
  if (first.code == Code(TOp::Call1Var) || first.code == Code(TOp::ElapsedVar)) {
    first.code = Code(first.code == Code(TOp::Call1Var) ? TOp::LoadCall1Var : TOp::LoadElapsedVar);
    return;
  }
  TBinary op{};
  TSource source{};
  if (!Decode(first.code, op, source) || op >= TBinary::UnlessLess) return;  // those push nothing anyway
  if (source == TSource::VarConst) first.code = Code(op, TSource::VarConstLoad);
  if (source == TSource::ConstVar) first.code = Code(op, TSource::ConstVarLoad);
}

// A built-in function of one variable that the program calls again with the same variable ("LN(X)" twice
// in a thermistor formula) gives the same value: the first call keeps it, the others push it. Only where
// nothing can change the variable in between (no unknown-name handler, no function but the built-in ones
// of one argument) and every instruction runs (no jumps). A fault of the first call ends the run before
// the others, as it would.
void TExprProgram::KeepRepeatedCall() {
  TBinary op{};
  TSource source{};
  for (const TInstruction& in : code_) {
    if (in.code == Code(TOp::Unknown) || in.code == Code(TOp::CallN) || IsJump(in.code)) return;
    if (Decode(in.code, op, source) && op == TBinary::Call2) return;
    const bool call = in.code == Code(TOp::Call1) || in.code == Code(TOp::Call1Var) || in.code == Code(TOp::LoadCall1Var);
    if (call && !IsPureBuiltIn(in.one)) return;
  }
  const auto callOfVariable = [](const TInstruction& in) {
    return in.code == Code(TOp::Call1Var) || in.code == Code(TOp::LoadCall1Var);
  };
  for (std::size_t i = 0; i < code_.size(); ++i) {
    if (!callOfVariable(code_[i])) continue;
    bool repeated = false;
    for (std::size_t j = i + 1; j < code_.size(); ++j) {
      TInstruction& again = code_[j];
      if (!callOfVariable(again) || again.one != code_[i].one || again.argument != code_[i].argument) continue;
      again.code = Code(TOp::Kept);  // never the first instruction, so always a push
      repeated = true;
    }
    if (!repeated) continue;
    code_[i].code = Code(code_[i].code == Code(TOp::Call1Var) ? TOp::Call1VarKeep : TOp::LoadCall1VarKeep);
    return;
  }
}

// The fast form leaves out the checks of operations whose fault always shows as a result that is not
// finite (sums, differences, products, quotients, square roots), where that result goes on to an
// instruction that runs the checked program from the start when it meets one: a sum, difference or
// product that keeps a value that is not finite so (an infinity or NaN operand gives an infinity or NaN)
// and checks its own result, an IF that checks its operands, or the end. The checked program then raises
// where the tree would, or gives the infinity or NaN. Between the unchecked operation and that
// instruction nothing else may raise first. Only a program without calls (and unknown names) has this
// form, so that running it again cannot repeat what a function does.
void TExprProgram::MakeFastForm() {
  fast_ = code_;
  const std::size_t n = code_.size();
  TBinary op{};
  TSource source{};
  for (const TInstruction& in : code_) {
    if (in.code == Code(TOp::Unknown) || in.code == Code(TOp::Call1) || in.code == Code(TOp::Call1Var) ||
        in.code == Code(TOp::LoadCall1Var) || in.code == Code(TOp::CallN) || in.code == Code(TOp::Call1VarKeep) ||
        in.code == Code(TOp::LoadCall1VarKeep))
      return;
    if (Decode(in.code, op, source) && op == TBinary::Call2) return;
  }
  // The instruction that takes each value off the stack. At the jump over its second branch an IF's first
  // branch leaves its value, which the second branch's stands for.
  std::vector<std::size_t> consumer(n, n);
  std::vector<std::size_t> values;
  const auto take = [&](std::size_t by, int count) {
    for (; count > 0 && !values.empty(); --count) {
      consumer[values.back()] = by;
      values.pop_back();
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t code = code_[i].code;
    if (Decode(code, op, source)) {
      take(i, source == TSource::Stack ? 2 : TakesFromStack(source) ? 1 : 0);
      if (op < TBinary::UnlessLess) values.push_back(i);
      continue;
    }
    switch (TOp(code)) {
      case TOp::Jump: values.pop_back(); continue;
      case TOp::End: case TOp::JumpIfZero: take(i, 1); continue;
      case TOp::If: take(i, 3); break;
      case TOp::Not: case TOp::Negate: case TOp::Sqrt: case TOp::Abs: case TOp::Elapsed: case TOp::WholePower:
        take(i, 1);
        break;
      default: break;  // loads and pushes
    }
    values.push_back(i);
  }
  const auto uncheckable = [&](std::size_t i) {
    const std::uint16_t code = code_[i].code;
    if (Decode(code, op, source)) return IsChained(op) || op == TBinary::Divide;
    return code == Code(TOp::Sqrt) || code == Code(TOp::SqrtVar);
  };
  const bool endFuses = EndFuses(code_);  // then the last operator checks as it would before an End
  const auto checks = [&](std::size_t i) {
    const std::uint16_t code = code_[i].code;
    if (Decode(code, op, source)) return IsChained(op) && TakesFromStack(source);
    return (code == Code(TOp::End) && !endFuses) || code == Code(TOp::If);
  };
  const auto raises = [&](std::size_t i) {
    const std::uint16_t code = code_[i].code;
    if (code == Code(TOp::Elapsed) || code == Code(TOp::ElapsedVar) || code == Code(TOp::LoadElapsedVar) ||
        code == Code(TOp::WholePower) || code == Code(TOp::WholePowerVar) || code == Code(TOp::LoadWholePowerVar))
      return true;
    return uncheckable(i) || (Decode(code, op, source) && op == TBinary::Power);
  };
  // Decided from the end: firstRaising is the first instruction from i + 1 on that raises and stays checked.
  std::vector<bool> unchecked(n, false);
  std::size_t firstRaising = n;
  for (std::size_t i = n; i-- > 0;) {
    const std::size_t to = consumer[i];
    unchecked[i] = uncheckable(i) && to < n && checks(to) && firstRaising >= to;
    if (raises(i) && !unchecked[i]) firstRaising = i;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!unchecked[i]) continue;
    std::uint16_t& code = fast_[i].code;
    if (Decode(code, op, source)) code = Code(TBinary(int(TBinary::AddUnchecked) + int(op) - int(TBinary::Add)), source);
    else code = Code(code == Code(TOp::Sqrt) ? TOp::SqrtUnchecked : TOp::SqrtVarUnchecked);
    const std::size_t to = consumer[i];
    if (unchecked[to]) continue;  // its own consumer checks
    std::uint16_t& check = fast_[to].code;
    if (check == Code(TOp::End)) check = Code(TOp::EndChecked);
    else if (check == Code(TOp::If)) check = Code(TOp::IfChecked);
    else if (Decode(check, op, source) && IsChained(op))
      check = Code(TBinary(int(TBinary::AddRestart) + int(op) - int(TBinary::Add)), source);
  }
}

namespace {

// The operations of a chain step, and the End of a chain.
enum TChainOp : std::uint8_t { kChainAdd, kChainSubtract, kChainSubtractFrom, kChainMultiply, kChainDivide, kChainEnd };
constexpr int kChainOps = kChainEnd;

template <int Op, typename TValue>
inline NUMBER ChainStep(NUMBER top, TValue value) {
  if constexpr (Op == kChainAdd) return top + value;
  else if constexpr (Op == kChainSubtract) return top - value;
  else if constexpr (Op == kChainSubtractFrom) return value - top;
  else if constexpr (Op == kChainMultiply) return top * value;
  else return top / value;
}

// The chain step of a binary operator with the value so far on the left (or, `swapped`, on the right).
bool ChainOp(TBinary op, bool swapped, std::uint8_t& out) {
  switch (op) {
    case TBinary::Add: out = kChainAdd; return true;
    case TBinary::Subtract: out = swapped ? kChainSubtractFrom : kChainSubtract; return true;
    case TBinary::Multiply: out = kChainMultiply; return true;
    case TBinary::Divide: out = kChainDivide; return !swapped;  // a quotient of an infinity can be finite
    default: return false;
  }
}

}  // namespace

// The runs of every chain of one, two and three steps, indexed by their operations in order, with
// constants of the type TValue.
struct TChainRuns {
  template <typename TValue, int Length, std::size_t... I>
  static constexpr std::array<TExprProgram::TRunChain, sizeof...(I)> Of(std::index_sequence<I...>) {
    constexpr std::size_t n = kChainOps;
    if constexpr (Length == 1) return {&TExprProgram::RunChainOf<TValue, int(I)>...};
    else if constexpr (Length == 2) return {&TExprProgram::RunChainOf<TValue, int(I / n), int(I % n)>...};
    else return {&TExprProgram::RunChainOf<TValue, int(I / n / n), int(I / n % n), int(I % n)>...};
  }
  template <typename TValue>
  static TExprProgram::TRunChain Find(const std::vector<TExprProgram::TChainStep>& chain) {
    static constexpr auto kOne = Of<TValue, 1>(std::make_index_sequence<kChainOps>());
    static constexpr auto kTwo = Of<TValue, 2>(std::make_index_sequence<kChainOps * kChainOps>());
    static constexpr auto kThree = Of<TValue, 3>(std::make_index_sequence<kChainOps * kChainOps * kChainOps>());
    const auto at = [&](std::size_t i) { return std::size_t(chain[i].op); };
    switch (chain.size() - 1) {
      case 1: return kOne[at(0)];
      case 2: return kTwo[at(0) * kChainOps + at(1)];
      case 3: return kThree[(at(0) * kChainOps + at(1)) * kChainOps + at(2)];
      default: return TExprProgram::RunChain;
    }
  }
};

// A chain runs its steps unchecked: from a finite value each step gives what the checked operation gives
// or an infinity or NaN, which every later step keeps (none divides by the value so far), so a result
// that is not finite runs the checked program, which raises where it would or gives it.
void TExprProgram::MakeChain() {
  const NUMBER* cell = nullptr;
  std::vector<TChainStep> chain;
  TBinary op{};
  TSource source{};
  for (const TInstruction& in : code_) {
    TChainStep step;
    step.value = in.value;
    if (in.code == Code(TOp::End)) {
      step.op = kChainEnd;
    } else if (in.code == Code(TOp::LoadVar) && !cell) {
      cell = in.cell;
      continue;
    } else if (!Decode(in.code, op, source)) {
      return;
    } else if (!cell && (source == TSource::VarConstLoad || source == TSource::ConstVarLoad)) {
      cell = in.cell;
      if (!ChainOp(op, source == TSource::ConstVarLoad, step.op)) return;
    } else if (!cell || (source != TSource::Const && source != TSource::ConstTop) ||
               !ChainOp(op, source == TSource::ConstTop, step.op)) {
      return;
    }
    chain.push_back(step);
  }
  if (!cell || chain.size() < 2) return;  // a lone variable has no step to save
  chain_ = std::move(chain);
  chainCell_ = cell;
  // Chains of up to three steps (most conversions) run as code of their own steps, without a dispatch,
  // and with constants that load as doubles where a double holds every one of them, or else as pairs of
  // doubles where two hold each of them.
  bool shortValues = true, pairValues = true;
  for (TChainStep& step : chain_) {
    shortValues = ShortConstant(step.value, step.shortValue) && shortValues;
    pairValues = PairConstant(step.value, step.shortValue, step.lowValue) && pairValues;
  }
  runChain_ = shortValues ? TChainRuns::Find<double>(chain_)
              : pairValues ? TChainRuns::Find<TDoublePair>(chain_)
                           : TChainRuns::Find<NUMBER>(chain_);
}

template <typename TValue, int... Steps>
NUMBER TExprProgram::RunChainOf(const TExprProgram& program, TbcParser& parser) {
  const TChainStep* step = program.chain_.data();
  NUMBER top = *program.chainCell_;
  if constexpr (std::is_same_v<TValue, double>) ((top = ChainStep<Steps>(top, step->shortValue), ++step), ...);
  else if constexpr (std::is_same_v<TValue, TDoublePair>)
    ((top = ChainStep<Steps>(top, NUMBER(step->shortValue) + step->lowValue), ++step), ...);
  else ((top = ChainStep<Steps>(top, step->value), ++step), ...);
  if (IsFinite(top)) return top;
  return program.Execute(program.code_.data(), nullptr, parser);
}

NUMBER TExprProgram::RunChain(const TExprProgram& program, TbcParser& parser) {
  NUMBER top = *program.chainCell_;
  for (const TChainStep* step = program.chain_.data();; ++step) {
    switch (step->op) {
      case kChainAdd: top = ChainStep<kChainAdd>(top, step->value); continue;
      case kChainSubtract: top = ChainStep<kChainSubtract>(top, step->value); continue;
      case kChainSubtractFrom: top = ChainStep<kChainSubtractFrom>(top, step->value); continue;
      case kChainMultiply: top = ChainStep<kChainMultiply>(top, step->value); continue;
      case kChainDivide: top = ChainStep<kChainDivide>(top, step->value); continue;
      case kChainEnd:
        if (IsFinite(top)) return top;
        return program.Execute(program.code_.data(), nullptr, parser);
      default: __builtin_unreachable();  // every step is one of the cases
    }
  }
}

bool TExprProgram::EndFuses(const std::vector<TInstruction>& code) {
  const std::size_t n = code.size();
  TBinary op{};
  TSource source{};
  if (n < 2 || !Decode(code[n - 2].code, op, source) || op >= TBinary::UnlessLess) return false;
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (IsJump(code[i].code) && i + 1 + std::size_t(code[i].count) == n - 1) return false;
  return true;
}

void TExprProgram::FuseEnd(std::vector<TInstruction>& code) {
  TBinary op{};
  TSource source{};
  if (!EndFuses(code)) return;
  TInstruction& last = code[code.size() - 2];
  Decode(last.code, op, source);
  last.code = ReturnCode(op, source);
}

// In the fast form a product of a variable and a constant that goes straight into a sum or difference
// with the value below it is computed by that sum or difference: one instruction, and no push.
void TExprProgram::FuseProducts() {
  TBinary op{};
  TSource source{};
  for (std::size_t i = 0; i + 1 < fast_.size(); ++i) {
    if (!Decode(fast_[i].code, op, source) || op != TBinary::MultiplyUnchecked) continue;
    const bool shortValue = source == TSource::VarConstD || source == TSource::ConstVarD;
    if (!shortValue && source != TSource::VarConst && source != TSource::ConstVar) continue;
    TBinary next{};
    if (!Decode(fast_[i + 1].code, next, source) || source != TSource::Stack) continue;
    TOp fused;
    switch (next) {
      case TBinary::AddUnchecked: fused = shortValue ? TOp::AddProductUncheckedD : TOp::AddProductUnchecked; break;
      case TBinary::SubtractUnchecked:
        fused = shortValue ? TOp::SubtractProductUncheckedD : TOp::SubtractProductUnchecked;
        break;
      case TBinary::AddRestart: fused = shortValue ? TOp::AddProductRestartD : TOp::AddProductRestart; break;
      case TBinary::SubtractRestart: fused = shortValue ? TOp::SubtractProductRestartD : TOp::SubtractProductRestart; break;
      default: continue;
    }
    bool landing = false;
    for (std::size_t j = 0; j < fast_.size(); ++j)
      landing = landing || (IsJump(fast_[j].code) && j + 1 + std::size_t(fast_[j].count) == i + 1);
    if (landing) continue;
    fast_[i].code = Code(fused);
    fast_.erase(fast_.begin() + std::ptrdiff_t(i) + 1);
    for (std::size_t j = 0; j < i; ++j)  // jumps over the removed instruction skip one less
      if (IsJump(fast_[j].code) && j + 1 + std::size_t(fast_[j].count) > i + 1) --fast_[j].count;
  }
}

void TExprProgram::ShortenConstants(std::vector<TInstruction>& code) {
  static const struct {
    TSource from, to;
  } kShort[] = {{TSource::Const, TSource::ConstD},
                {TSource::ConstTop, TSource::ConstTopD},
                {TSource::VarConst, TSource::VarConstD},
                {TSource::ConstVar, TSource::ConstVarD},
                {TSource::VarConstLoad, TSource::VarConstLoadD},
                {TSource::ConstVarLoad, TSource::ConstVarLoadD}};
  for (TInstruction& in : code) {
    double value = 0;
    TBinary op{};
    TSource source{};
    if (in.code == Code(TOp::Const) || in.code == Code(TOp::LoadConst)) {
      if (!ShortConstant(in.value, value)) continue;
      in.code = Code(in.code == Code(TOp::Const) ? TOp::ConstD : TOp::LoadConstD);
      in.shortValue = value;
    } else if (Decode(in.code, op, source)) {
      for (const auto& s : kShort) {
        if (s.from != source || !ShortConstant(in.value, value)) continue;
        in.code = Code(op, s.to);
        in.shortValue = value;
        break;
      }
    }
  }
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
    const auto* argument = dynamic_cast<const TVarNode*>(one->Child.get());
    const TOneParamFunc f = one->Func;
    if (f == OpIdentity) {
      Emit(*one->Child);
      return;
    }
    const TElapsedUnit* unit = ElapsedUnitOf(f);
    if (argument && f != OpNegate && f != OpNot) {
      in.code = Code(f == FuncSqrt ? TOp::SqrtVar : f == FuncAbs ? TOp::AbsVar : unit ? TOp::ElapsedVar : TOp::Call1Var);
      in.argument = argument->pVar;
      in.one = f;
      if (unit) in.unit = unit;
      Append(in, 1);
      return;
    }
    Emit(*one->Child);
    in.code = Code(f == OpNegate ? TOp::Negate : f == OpNot ? TOp::Not : f == FuncSqrt ? TOp::Sqrt
                   : f == FuncAbs ? TOp::Abs : unit ? TOp::Elapsed : TOp::Call1);
    in.one = f;
    if (unit) in.unit = unit;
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
    const bool isIf = n->Func == FuncIf && n->Children.size() == 3;
    if (isIf && IsQuiet(*n->Children[1]) && IsQuiet(*n->Children[2])) {
      EmitShortIf(*n->Children[0], *n->Children[1], *n->Children[2]);
      return;
    }
    for (const TNodePtr& child : n->Children) Emit(*child);
    in.code = Code(isIf ? TOp::If : TOp::CallN);
    in.n = n->Func;
    in.count = std::int32_t(n->Children.size());
    Append(in, 1 - in.count);
  }
}

// The condition, then a jump over the first branch when it is 0 (a comparison that is the condition
// becomes one that jumps), the first branch with a jump over the second, and the second. A condition that
// only ends in a comparison (an IF whose second branch is one) keeps its value and is tested.
void TExprProgram::EmitShortIf(const TNode& condition, const TNode& a, const TNode& b) {
  Emit(condition);
  TBinary op{};
  TSource source{};
  const auto* comparison = dynamic_cast<const TTwoParamNode*>(&condition);
  if (comparison && Decode(code_.back().code, op, source) && IsComparison(op)) {
    code_.back().code = Code(TBinary(int(TBinary::UnlessLess) + int(op) - int(TBinary::Less)), source);
    --depth_;  // it leaves no value
  } else {
    TInstruction test;
    test.code = Code(TOp::JumpIfZero);
    Append(test, -1);
  }
  const std::size_t test = code_.size() - 1;
  const int depth = depth_;
  Emit(a);
  TInstruction jump;
  jump.code = Code(TOp::Jump);
  Append(jump, 0);
  const std::size_t skip = code_.size() - 1;
  code_[test].count = std::int32_t(code_.size() - test - 1);
  depth_ = depth;
  Emit(b);
  code_[skip].count = std::int32_t(code_.size() - skip - 1);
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

  int whole = 0;
  if (op == TBinary::Power && rightConst && WholeExponent(rightConst->Value, whole)) {
    in.count = whole;
    if (leftVar) {
      in.code = Code(TOp::WholePowerVar);
      in.argument = leftVar->pVar;
      Append(in, 1);
      return;
    }
    if (left) Emit(*left);
    in.code = Code(TOp::WholePower);
    Append(in, 0);
    return;
  }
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
    std::vector<NUMBER> own(static_cast<std::size_t>(maxDepth_) + 2, 0);
    return Execute(fast_.data(), own.data() + 1, parser);
  }
  struct TInUse {
    bool& flag;
    explicit TInUse(bool& f) : flag(f) { flag = true; }
    ~TInUse() { flag = false; }
  } inUse(deepStackInUse_);
  return Execute(fast_.data(), deepStack_.data() + 1, parser);
}

namespace {

// A call of a function of one argument. A call passes the argument through memory, where the x87's 80-bit
// store stalls the load that follows it; EXP, LN and LOG are computed here instead while they are the
// built-in functions, in their common ranges (LN and LOG away from 1; elsewhere, and for any fault, the
// function itself).
inline NUMBER CallOne(TOneParamFunc f, NUMBER x) {
  if (f == FuncLn || f == FuncLog) {
    const NUMBER r = LogOrNaN(x, f == FuncLog);
    if (r == r) return r;
  } else if (f == FuncExp) {
    const NUMBER r = ExpOrNaN(x);
    if (r == r) return r;
  }
  return f(x);
}

// A finite quotient (which only a non-zero divisor gives) is what the checked division gives; anything
// else takes it.
inline NUMBER QuickDivide(NUMBER x, NUMBER y) {
  const NUMBER r = x / y;
  return IsFinite(r) ? r : CheckedDivide(x, y, "/");
}

}  // namespace

// The cases of one binary operator with the codes that CODE gives: its operands fetched from each source,
// then `step` (which uses x and y).
#define TYRNE_SOURCES(CODE, OP, ...)                                                                          \
  case CODE(TBinary::OP, TSource::Stack): x = *--below; y = top; __VA_ARGS__                            \
  case CODE(TBinary::OP, TSource::Const): x = top; y = in->value; __VA_ARGS__                           \
  case CODE(TBinary::OP, TSource::Var): x = top; y = *in->cell; __VA_ARGS__                             \
  case CODE(TBinary::OP, TSource::ConstTop): x = in->value; y = top; __VA_ARGS__                        \
  case CODE(TBinary::OP, TSource::VarTop): x = *in->cell; y = top; __VA_ARGS__                          \
  case CODE(TBinary::OP, TSource::VarConst): *below++ = top; x = *in->cell; y = in->value; __VA_ARGS__  \
  case CODE(TBinary::OP, TSource::ConstVar): *below++ = top; x = in->value; y = *in->cell; __VA_ARGS__    \
  case CODE(TBinary::OP, TSource::ConstD): x = top; y = in->shortValue; __VA_ARGS__                       \
  case CODE(TBinary::OP, TSource::ConstTopD): x = in->shortValue; y = top; __VA_ARGS__                    \
  case CODE(TBinary::OP, TSource::VarConstD): *below++ = top; x = *in->cell; y = in->shortValue; __VA_ARGS__ \
  case CODE(TBinary::OP, TSource::ConstVarD): *below++ = top; x = in->shortValue; y = *in->cell; __VA_ARGS__ \
  case CODE(TBinary::OP, TSource::VarConstLoad): x = *in->cell; y = in->value; __VA_ARGS__                 \
  case CODE(TBinary::OP, TSource::ConstVarLoad): x = in->value; y = *in->cell; __VA_ARGS__                 \
  case CODE(TBinary::OP, TSource::VarConstLoadD): x = *in->cell; y = in->shortValue; __VA_ARGS__           \
  case CODE(TBinary::OP, TSource::ConstVarLoadD): x = in->shortValue; y = *in->cell; __VA_ARGS__
// An operator whose result is the new top, also as the last instruction.
#define TYRNE_BINARY(OP, ...)                        \
  TYRNE_SOURCES(Code, OP, top = __VA_ARGS__; continue;) \
  TYRNE_SOURCES(ReturnCode, OP, return __VA_ARGS__;)
// The end of an unchecked chain: a result that is not finite runs the checked program.
#define TYRNE_RESTART(OP, RESULT)                                                          \
  TYRNE_SOURCES(Code, OP, top = RESULT; if (IsFinite(top)) continue; goto checked;)        \
  TYRNE_SOURCES(ReturnCode, OP, top = RESULT; if (IsFinite(top)) return top; goto checked;)
// A sum or difference of the top and a product of a variable and a constant.
#define TYRNE_PRODUCT(NAME, OPERATOR)                                                       \
  case Code(TOp::NAME##Unchecked): top = top OPERATOR *in->cell * in->value; continue;      \
  case Code(TOp::NAME##UncheckedD): top = top OPERATOR *in->cell * in->shortValue; continue; \
  case Code(TOp::NAME##Restart):                                                            \
    top = top OPERATOR *in->cell * in->value;                                               \
    if (IsFinite(top)) continue;                                                           \
    goto checked;                                                                           \
  case Code(TOp::NAME##RestartD):                                                           \
    top = top OPERATOR *in->cell * in->shortValue;                                          \
    if (IsFinite(top)) continue;                                                           \
    goto checked;
// A comparison that skips when it does not hold. It takes its operands off the stack (the cell before the
// stack stands for the value below an empty one).
#define TYRNE_UNLESS(OP, HOLDS)                                                                           \
  case Code(TBinary::OP, TSource::Stack): x = *--below; y = top; top = *--below; goto OP;                 \
  case Code(TBinary::OP, TSource::Const): x = top; y = in->value; top = *--below; goto OP;                \
  case Code(TBinary::OP, TSource::Var): x = top; y = *in->cell; top = *--below; goto OP;                  \
  case Code(TBinary::OP, TSource::ConstTop): x = in->value; y = top; top = *--below; goto OP;             \
  case Code(TBinary::OP, TSource::VarTop): x = *in->cell; y = top; top = *--below; goto OP;               \
  case Code(TBinary::OP, TSource::ConstD): x = top; y = in->shortValue; top = *--below; goto OP;          \
  case Code(TBinary::OP, TSource::ConstTopD): x = in->shortValue; y = top; top = *--below; goto OP;       \
  case Code(TBinary::OP, TSource::VarConst): x = *in->cell; y = in->value; goto OP;                       \
  case Code(TBinary::OP, TSource::VarConstD): x = *in->cell; y = in->shortValue; goto OP;                 \
  case Code(TBinary::OP, TSource::ConstVarD): x = in->shortValue; y = *in->cell; goto OP;                 \
  case Code(TBinary::OP, TSource::ConstVar): x = in->value; y = *in->cell;                                \
  OP: if (!(HOLDS)) in += in->count; continue;

NUMBER TExprProgram::Execute(const TInstruction* code, NUMBER* stack, TbcParser& parser) const {
  NUMBER local[kLocalStack + 1];
  if (!stack) {
    std::memset(local, 0, sizeof local[0]);  // the cell before the stack (0, without an x87 store)
    stack = local + 1;
  }
  // The top value lives in `top`; a push moves it into the next cell (the first push moves no value).
  NUMBER top = 0, x, y;
  NUMBER* below = stack;  // one past the cells below the top
  for (const TInstruction* in = code;; ++in) {
    switch (in->code) {
      case Code(TOp::End): return top;
      case Code(TOp::EndChecked):
        if (IsFinite(top)) return top;
        goto checked;
      case Code(TOp::LoadConst): top = in->value; continue;
      case Code(TOp::LoadConstD): top = in->shortValue; continue;
      case Code(TOp::LoadVar): top = *in->cell; continue;
      case Code(TOp::LoadCall1Var): top = CallOne(in->one, *in->argument); continue;
      case Code(TOp::LoadCall1VarKeep): top = kept_ = CallOne(in->one, *in->argument); continue;
      case Code(TOp::Call1VarKeep): *below++ = top; top = kept_ = CallOne(in->one, *in->argument); continue;
      case Code(TOp::Kept): *below++ = top; top = kept_; continue;
      case Code(TOp::Const): *below++ = top; top = in->value; continue;
      case Code(TOp::ConstD): *below++ = top; top = in->shortValue; continue;
      case Code(TOp::Var): *below++ = top; top = *in->cell; continue;
      case Code(TOp::Unknown):
        *below++ = top;
        top = parser.ResolveUnknownVariable(names_[std::size_t(in->count)]);
        continue;
      case Code(TOp::Call1): top = CallOne(in->one, top); continue;
      case Code(TOp::Call1Var): *below++ = top; top = CallOne(in->one, *in->argument); continue;
      case Code(TOp::Sqrt): top = CheckedSqrt(top, "SQRT"); continue;
      case Code(TOp::SqrtVar): *below++ = top; top = CheckedSqrt(*in->argument, "SQRT"); continue;
      case Code(TOp::SqrtUnchecked): top = std::sqrt(top); continue;
      case Code(TOp::SqrtVarUnchecked): *below++ = top; top = std::sqrt(*in->argument); continue;
      case Code(TOp::Abs): top = std::fabs(top); continue;
      case Code(TOp::Elapsed):
        top = ElapsedSince(top, TbcParser::MeasurementStartTime(), in->unit->perDay, in->unit->name);
        continue;
      case Code(TOp::ElapsedVar): *below++ = top; [[fallthrough]];
      case Code(TOp::LoadElapsedVar):
        top = ElapsedSince(*in->argument, TbcParser::MeasurementStartTime(), in->unit->perDay, in->unit->name);
        continue;
      case Code(TOp::AbsVar): *below++ = top; top = std::fabs(*in->argument); continue;
      case Code(TOp::WholePower): {
        const NUMBER base = top;  // a copy: the top keeps its register
        top = CheckedWholePower(base, in->count, "^");
        continue;
      }
      case Code(TOp::WholePowerVar): *below++ = top; [[fallthrough]];
      case Code(TOp::LoadWholePowerVar): top = CheckedWholePower(*in->argument, in->count, "^"); continue;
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
      case Code(TOp::IfChecked):
        below -= 2;
        if (!IsFinite(below[0]) || !IsFinite(below[1]) || !IsFinite(top)) goto checked;
        top = below[0] != 0 ? below[1] : top;
        continue;
      case Code(TOp::Jump): in += in->count; continue;
      TYRNE_PRODUCT(AddProduct, +)
      TYRNE_PRODUCT(SubtractProduct, -)
      case Code(TOp::JumpIfZero):
        x = top;
        top = *--below;
        if (x == 0) in += in->count;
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
      TYRNE_BINARY(DivideUnchecked, x / y)
      TYRNE_RESTART(AddRestart, x + y)
      TYRNE_RESTART(SubtractRestart, x - y)
      TYRNE_RESTART(MultiplyRestart, x * y)
      TYRNE_UNLESS(UnlessLess, x < y)
      TYRNE_UNLESS(UnlessLessEqual, x <= y)
      TYRNE_UNLESS(UnlessGreater, x > y)
      TYRNE_UNLESS(UnlessGreaterEqual, x >= y)
      TYRNE_UNLESS(UnlessEqual, x == y)
      TYRNE_UNLESS(UnlessNotEqual, x != y)
      default: __builtin_unreachable();  // every code is one of the cases
    }
  }
checked:
  return Execute(code_.data(), stack, parser);
}

#undef TYRNE_UNLESS
#undef TYRNE_PRODUCT
#undef TYRNE_RESTART
#undef TYRNE_BINARY
#undef TYRNE_SOURCES

}  // namespace tyrne
