#pragma once
// The flat form of a parse tree that the evaluator runs: a list of stack instructions in evaluation order
// (operands before their operator, arguments in order), so an evaluation is one loop with no allocation,
// no virtual call and no name lookup. It reads variables through their cells and gives the values and
// raises the errors that evaluating the tree would. An IF whose branches can neither raise nor call jumps
// over the branch it does not take. A program without calls also has a fast form that checks results
// only where they meet an instruction that can run the checked program again, and one that is a single
// variable taken through constant steps runs as a chain checked at its end (see ExprProgram.cpp).
#include <QString>
#include <cstdint>
#include <vector>

#include "core/expr/ExprTypes.h"

namespace tyrne {

class TNode;
class TbcParser;
struct TElapsedUnit;
struct TChainRuns;

class TExprProgram {
 public:
  // Replaces the program by that of the tree. The program refers to the tree's variable cells, not to the
  // tree itself.
  void Compile(const TNode& root);
  void Clear();
  bool IsEmpty() const { return code_.empty(); }
  // Unknown names are resolved through `parser` at every run.
  NUMBER Run(TbcParser& parser) const {
    if (runChain_) return runChain_(*this, parser);
    return maxDepth_ < kLocalStack ? Execute(fast_.data(), nullptr, parser) : RunDeep(parser);
  }

 private:
  struct TInstruction {
    union {
      NUMBER value = 0;        // of Const, and of a source with a constant
      double shortValue;       // the same constant where a double holds it exactly
      const NUMBER* argument;  // the variable cell that a call of one argument reads
    };
    union {
      const NUMBER* cell;  // of Var, and of a source with a variable
      TOneParamFunc one;
      TTwoParamFunc two;
      TNParamFunc n;
      const TElapsedUnit* unit;  // of the elapsed time computed in place
    };
    std::uint16_t code = 0;  // the operation and where its operands come from (ExprProgram.cpp)
    std::int32_t count = 0;  // arguments of CallN, index of an unknown name, instructions a jump skips
  };

  // A step of a chain: the value so far and a constant.
  struct TChainStep {
    NUMBER value = 0;
    double shortValue = 0;  // the same, where every constant of the chain is a double, or its high part
    double lowValue = 0;    // the low part, where every constant is a pair of doubles
    std::uint8_t op = 0;    // ExprProgram.cpp
  };

  void Emit(const TNode& node);
  // The operator of a two-parameter node; its left operand is on the stack unless `left` is given.
  void EmitBinary(TTwoParamFunc func, const TNode* left, const TNode& right);
  // IF(condition, a, b) whose branches cannot raise nor call anything: only the chosen one runs.
  void EmitShortIf(const TNode& condition, const TNode& a, const TNode& b);
  void Append(const TInstruction& instruction, int stackEffect);
  void StartWithLoad();
  void KeepRepeatedCall();
  void MakeFastForm();
  static void ShortenConstants(std::vector<TInstruction>& code);
  // The operator before the End ends the program itself when it gives the result and no jump lands on
  // the End.
  static bool EndFuses(const std::vector<TInstruction>& code);
  static void FuseEnd(std::vector<TInstruction>& code);
  void FuseProducts();
  // `stack` has a cell before it, which a jump over an empty stack reads as the value below; without one
  // the run takes a local array of kLocalStack cells.
  NUMBER Execute(const TInstruction* code, NUMBER* stack, TbcParser& parser) const;
  NUMBER RunDeep(TbcParser& parser) const;
  // A program that is one variable taken through sums, differences, products and quotients with
  // constants ("X-273.15", "X*9/5+32") runs as a chain, without the stack and the checks between.
  void MakeChain();
  struct TDoublePair {};  // the constants' type of a chain that takes them as pairs of doubles
  using TRunChain = NUMBER (*)(const TExprProgram& program, TbcParser& parser);
  // A chain of any length, and one of the given steps with constants of the given type.
  static NUMBER RunChain(const TExprProgram& program, TbcParser& parser);
  template <typename TValue, int... Steps>
  static NUMBER RunChainOf(const TExprProgram& program, TbcParser& parser);
  friend struct TChainRuns;

  // Runs whose stack fits here need no other memory.
  static constexpr int kLocalStack = 32;

  std::vector<TInstruction> code_;
  std::vector<TInstruction> fast_;  // what a run runs: the fast form, or a copy of code_
  std::vector<QString> names_;
  std::vector<TChainStep> chain_;
  const NUMBER* chainCell_ = nullptr;  // the chain's variable
  TRunChain runChain_ = nullptr;       // nullptr when the program is no chain
  int depth_ = 0, maxDepth_ = 0;
  // Stack cells for programs deeper than the local array of a run; a nested run (an unknown-name handler
  // evaluating this evaluator again) takes its own.
  mutable std::vector<NUMBER> deepStack_;
  mutable bool deepStackInUse_ = false;
  // The value of the call that Kept repeats (a program with one runs no handler, so no nested run).
  mutable NUMBER kept_ = 0;
};

}  // namespace tyrne
