#pragma once
// The flat form of a parse tree that the evaluator runs: a list of stack instructions in evaluation order
// (operands before their operator, arguments in order), so an evaluation is one loop with no allocation,
// no virtual call and no name lookup. It reads variables through their cells and gives the values and
// raises the errors that evaluating the tree would. A program without calls also has a fast form whose
// sums, differences and products check only the end of each chain of them (see ExprProgram.cpp).
#include <QString>
#include <cstdint>
#include <vector>

#include "core/expr/ExprTypes.h"

namespace tyrne {

class TNode;
class TbcParser;

class TExprProgram {
 public:
  // Replaces the program by that of the tree. The program refers to the tree's variable cells, not to the
  // tree itself.
  void Compile(const TNode& root);
  void Clear();
  bool IsEmpty() const { return code_.empty(); }
  // Unknown names are resolved through `parser` at every run.
  NUMBER Run(TbcParser& parser) const {
    // The cells below the top, and one for the arguments of a call.
    if (maxDepth_ < kLocalStack) {
      NUMBER stack[kLocalStack];
      return Execute(fast_.empty() ? code_.data() : fast_.data(), stack, parser);
    }
    return RunDeep(parser);
  }

 private:
  // Instructions that are no binary operator.
  enum class TOp : std::uint8_t { End, Const, Var, Unknown, Call1, CallN, If, Not, Negate, LoadConst, LoadVar };
  // Binary operators; Call2 calls the instruction's function, the others are computed in place (MIN and
  // MAX as the built-in functions compute them).
  enum class TBinary : std::uint8_t {
    Call2, Add, Subtract, Multiply, Divide, Power, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual,
    And, Or, Min, Max,
    // Of the fast form: unchecked, and checked with the checked program run again on a result that is
    // not finite.
    AddUnchecked, SubtractUnchecked, MultiplyUnchecked, AddRestart, SubtractRestart, MultiplyRestart,
  };
  // Where the operands of a binary operator come from. The value on top is held apart from the cells
  // below it. Stack: the value below the top and the top; Const, Var: the top and the instruction's
  // constant or variable; ConstTop, VarTop: the instruction's constant or variable and the top;
  // VarConst, ConstVar: the variable and the constant (pushed as a new top). One instruction instead of
  // two or three for the common "X*2", "X>100", "2*X", "2.5*(...)" and "MIN(850,...)".
  enum class TSource : std::uint8_t { Stack, Const, Var, ConstTop, VarTop, VarConst, ConstVar };
  static constexpr int kSources = 7;
  static constexpr int kFirstBinary = int(TOp::LoadVar) + 1;
  // One code per instruction: an operation, or a binary operator with its operand source, so that an
  // evaluation makes one dispatch per instruction.
  static constexpr std::uint8_t Code(TOp op) { return std::uint8_t(op); }
  static constexpr std::uint8_t Code(TBinary op, TSource source) {
    return std::uint8_t(kFirstBinary + int(op) * kSources + int(source));
  }

  struct TInstruction {
    NUMBER value = 0;  // of Const, and of a source with a constant
    union {
      const NUMBER* cell;  // of Var, and of a source with a variable
      TOneParamFunc one;
      TTwoParamFunc two;
      TNParamFunc n;
    };
    std::uint8_t code = Code(TOp::Const);
    std::int32_t count = 0;  // arguments of CallN, index of an unknown name
  };

  void Emit(const TNode& node);
  // The operator of a two-parameter node; its left operand is on the stack unless `left` is given.
  void EmitBinary(TTwoParamFunc func, const TNode* left, const TNode& right);
  void Append(const TInstruction& instruction, int stackEffect);
  void StartWithLoad();
  void MakeFastForm();
  NUMBER Execute(const TInstruction* code, NUMBER* stack, TbcParser& parser) const;
  NUMBER RunDeep(TbcParser& parser) const;

  // Runs whose stack fits here need no other memory.
  static constexpr int kLocalStack = 32;

  std::vector<TInstruction> code_;
  std::vector<TInstruction> fast_;  // empty when there is no fast form
  std::vector<QString> names_;
  int depth_ = 0, maxDepth_ = 0;
  // Stack cells for programs deeper than the local array of a run; a nested run (an unknown-name handler
  // evaluating this evaluator again) takes its own.
  mutable std::vector<NUMBER> deepStack_;
  mutable bool deepStackInUse_ = false;
};

}  // namespace tyrne
