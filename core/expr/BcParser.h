#pragma once
// TbcParser: turns one line of text into a parse tree and evaluates it to a NUMBER. Knows operators,
// numbers, named variables, functions of one, two or a fixed larger number of arguments and an optional
// handler for names it does not know. The built-in functions are shared by all evaluators, so creating one
// costs three variable cells and no function registration. Each parse also makes the flat program of the
// tree, which is what an evaluation runs.
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/expr/ExprProgram.h"
#include "core/expr/ExprTypes.h"
#include "core/expr/ParseNode.h"
#include "core/expr/ParserError.h"
#include "platform/Component.h"

namespace tyrne {

class TFunctionTable;

class TbcParser : public TComponent {
  Q_OBJECT
  Q_PROPERTY(QString Expression READ GetExpression WRITE SetExpression)
  Q_PROPERTY(bool OptimizationOn READ OptimizationOn WRITE SetOptimizationOn)
  Q_CLASSINFO("default.OptimizationOn", "True")

 public:
  // Stores the value of `varName` (as written in the upper-cased expression) in retVal (0 on entry).
  using TOnVariableFoundEvent = std::function<void(TbcParser* sender, const QString& varName, NUMBER& retVal)>;

  static constexpr int kMaxNameLength = 255;
  // Bounds for expressions that come from files: longer or deeper ones raise instead of exhausting the
  // stack or taking quadratic time. The depth counts bracket pairs, calls and prefix operators inside one
  // another; a flat chain of operators ("1+2+3...") is no nesting.
  static constexpr int kMaxExpressionLength = 16384;
  static constexpr int kMaxNestingDepth = 512;

  explicit TbcParser(TComponent* owner = nullptr);
  ~TbcParser() override;

  virtual void SetExpression(const QString& text);
  virtual void Parse();
  virtual NUMBER Evaluate();
  virtual void CreateVar(const QString& name, NUMBER value);
  virtual void CreateOneParamFunc(const QString& name, TOneParamFunc func);
  virtual void CreateTwoParamFunc(const QString& name, TTwoParamFunc func);
  virtual void CreateNParamFunc(const QString& name, TNParamFunc func, int count);
  virtual void CreateDefaultFuncs();
  virtual void CreateDefaultVars();
  virtual void AssignVar(const QString& name, NUMBER value);
  virtual NUMBER GetVar(const QString& name) const;
  virtual void DeleteVar(const QString& name);
  virtual void DeleteFunc(const QString& name);
  virtual void DeleteAllVars();
  virtual void DeleteAllFuncs();
  virtual QStringList GetFunctions() const;
  virtual QStringList GetFunctionDecriptions() const;
  virtual QStringList GetVariables() const;
  virtual QStringList GetVariablesUsed();
  virtual void Randomize();
  virtual void FreeParseTree();
  virtual bool IsVariableUsed(const QString& name);
  virtual bool IsFunctionUsed(const QString& name);
  // Whether the tree as last parsed calls the function (no parse; false without a tree).
  bool UsesFunction(const QString& name) const;

  QString GetExpression() const { return FExpression; }
  // What Evaluate does, without its virtual call.
  NUMBER Value() {
    if (FDirty || !FNode) Parse();
    return FProgram.Run(*this);
  }
  // What GetVar and AssignVar do for "X" and "Y", without a call while the variable exists.
  NUMBER GetX() const { return FXCell ? *FXCell : GetVar(QStringLiteral("X")); }
  void SetX(NUMBER value) {
    if (FXCell) StoreNumber(FXCell, value);
    else AssignVar(QStringLiteral("X"), value);
  }
  // A double, or a narrower number, goes into the cell without the x87 unit.
  template <typename T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, NUMBER>, int> = 0>
  void SetX(T value) {
    if constexpr (IsExactDouble<T>()) {
      if (FXCell) return StoreDouble(FXCell, double(value));
    }
    SetX(NUMBER(value));
  }
  NUMBER GetY() const { return FYCell ? *FYCell : GetVar(QStringLiteral("Y")); }
  void SetY(NUMBER value) {
    if (FYCell) StoreNumber(FYCell, value);
    else AssignVar(QStringLiteral("Y"), value);
  }
  template <typename T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, NUMBER>, int> = 0>
  void SetY(T value) {
    if constexpr (IsExactDouble<T>()) {
      if (FYCell) return StoreDouble(FYCell, double(value));
    }
    SetY(NUMBER(value));
  }
  bool OptimizationOn() const { return FOptimizationOn; }
  void SetOptimizationOn(bool on) { FOptimizationOn = on; }
  const TOnVariableFoundEvent& OnVariableFound() const { return FOnVariableFound; }
  void SetOnVariableFound(TOnVariableFoundEvent handler) { FOnVariableFound = std::move(handler); }

  // The cell of a registered variable (nullptr when there is none), for a caller that changes a value
  // between evaluations without a name lookup. Valid until the variable is deleted.
  PNUMBER VariableCell(const QString& name);

  bool IsVariable(const QString& name) const;
  bool IsOneParamFunction(const QString& name) const;
  bool IsTwoParamFunction(const QString& name) const;
  bool IsNParamFunction(const QString& name) const;
  bool IsFunction(const QString& name) const;

  // One description text per built-in function, in registration order (the function help).
  const QStringList& FunctionDesc() const { return FFunctionDesc; }

  // The process-wide measurement start time (days) that the elapsed-time functions read; shared by every
  // evaluator, the last setting wins.
  static void SetMeasurementStartTime(double value);
  // Inline: the elapsed-time functions read it at every evaluation.
  static double MeasurementStartTime() { return sMeasurementStartTime.load(std::memory_order_relaxed); }

  // The current tree (nullptr before a parse and after an error).
  const TNode* ParseTree() const { return FNode.get(); }
  // Called by unknown-name nodes at every evaluation.
  NUMBER ResolveUnknownVariable(const QString& varName);

 private:
  // Whether a double holds every value of T.
  template <typename T>
  static constexpr bool IsExactDouble() {
    return std::numeric_limits<T>::digits <= std::numeric_limits<double>::digits;
  }

  friend class TExpressionGrammar;

  struct TVariable {
    QString name;  // as created
    QString key;   // upper-cased
    std::unique_ptr<NUMBER> cell;
  };

  const TFunctionTable& Functions() const;
  TFunctionTable& MutableFunctions();
  const NUMBER* FindVariableCell(QStringView name) const;  // name in any case
  std::vector<TVariable>::iterator FindVariable(QStringView name);
  // The cell of "X" or "Y" in either case without a search (nullptr for other names and for a deleted X
  // or Y); the callers that set X and Y before every evaluation go through it.
  NUMBER* DefaultCell(QStringView name) const {
    if (name.size() != 1) return nullptr;
    const char16_t c = name[0].unicode() | 0x20;
    return c == u'x' ? FXCell : c == u'y' ? FYCell : nullptr;
  }
  // After every change of the variable list.
  void FindDefaultCells();
  void CheckFunctionName(const QString& name, const QString& key, bool refuseN) const;

  static inline std::atomic<double> sMeasurementStartTime{0.0};

  bool FDirty = true;
  TNodePtr FNode;
  TExprProgram FProgram;  // of FNode
  std::vector<TVariable> FVariables;
  NUMBER* FXCell = nullptr;  // of "X" and "Y" while they exist (cells live on the heap, they never move)
  NUMBER* FYCell = nullptr;
  // Shared with every evaluator until this one registers or deletes a function (copy on write).
  std::shared_ptr<TFunctionTable> FFunctions;
  bool FFunctionsOwned = false;
  bool FOptimizationOn = true;
  TOnVariableFoundEvent FOnVariableFound;
  QString FExpression;
  QStringList FFunctionDesc;
};

// The main window's function help: an evaluator named "Evaluation_Parser" evaluates "1" (a failure is
// ignored) and hands over its description list.
QStringList EvaluatorFunctionHelp();

}  // namespace tyrne
