#pragma once
// The graph library's formula language: a formula is parsed once into a tree of nodes and evaluated to
// a double as often as needed (the simplex fit evaluates per point and iteration). Operators + - * / ^,
// a leading sign, brackets ("[ ]" read as "( )"), functions of one argument, variables and arrays from
// the parser's own lists and the global registries (KvVariableRegistry.h).
//
// The nodes live in one array owned by the parser; evaluation walks it without allocating. Variables,
// arrays and random numbers are read afresh at every evaluation.
#include <QPointer>
#include <QString>
#include <vector>

#include "graph/foundations/KvVariableRegistry.h"

namespace tyrne {

enum class TKvArg : std::uint8_t { Constant, Getter, DoubleArray, OnePrm, TwoPrm };

struct TKvNode {
  TKvArg Token = TKvArg::Constant;
  std::int32_t NodeOne = -1;  // index into the parser's nodes, -1 for none
  std::int32_t NodeTwo = -1;
  union {
    double AConstant;
    TKvOnePrmFunction AOnePrmFunction;
    TKvTwoPrmFunction ATwoPrmFunction;
    std::int32_t Source;  // Getter and DoubleArray: index of the bound variable or array
  };
  TKvNode() : AConstant(0) {}
};

class TKvFunctionParser {
 public:
  // `owner` is the object whose caption or formula uses the parser; it is registered for updates of
  // the containers whose variables the formula names. Registers Pi, e and Random in VariablesList.
  explicit TKvFunctionParser(QObject* owner = nullptr);
  TKvFunctionParser(const TKvFunctionParser&) = delete;
  TKvFunctionParser& operator=(const TKvFunctionParser&) = delete;

  QString Expression() const { return expression_; }
  // Nothing when equal to the current expression. Blanks are removed and "[" "]" read as "(" ")"; an
  // empty expression frees the tree. Parse errors raise EMathError and leave no tree.
  void SetExpression(const QString& value);
  // Raises EExternal "No valid expression defined" without a tree, EMathError on arithmetic faults.
  double Result() const;
  double GetResult() const { return Result(); }
  bool HasTree() const { return root_ >= 0; }
  const std::vector<TKvNode>& Nodes() const { return nodes_; }
  int ParseCount() const { return parses_; }  // how often a text was parsed (for tests)

  TKvFunctionsList FunctionsList;
  TKvDoubleGetterList VariablesList;

 private:
  struct TBound {
    TKvDoubleGetter Getter;
    TKvArrayValGetter Array;
    QPointer<TComponent> Container;
    bool HasContainer = false;
  };
  int Parse(const QString& text, int depth);
  int ParseChain(const QString& text, const char* ops, bool skipExponentSigns, int depth);
  int Add(TKvNode node);
  int BindGetter(const TKvDoubleGetterRec& rec);
  void Compile();

  QString expression_;
  QPointer<QObject> owner_;
  std::vector<TKvNode> nodes_;
  std::vector<TBound> bound_;
  // The nodes in evaluation (post) order, operators spelt out; identities left out.
  struct TStep {
    enum : std::uint8_t { Const, Get, Array, Fn, Neg, Add, Sub, Mul, Div, Pow } Op;
    union {
      double Value;
      TKvOnePrmFunction Function;
      const TBound* Bound;
    };
  };
  std::vector<TStep> program_;
  mutable std::vector<double> stack_;
  int root_ = -1;
  int parses_ = 0;
};

// The operators of the tree (TwoPrm and OnePrm nodes).
double KvAdd(double a, double b);
double KvSubtract(double a, double b);
double KvMultiply(double a, double b);
double KvDivide(double a, double b);
double KvPower(double a, double b);
double KvNegate(double a);
double KvIdentity(double a);

// Random numbers of the formula language: one generator of its own, seeded once; the process-wide
// generator is never touched.
double KvRandom();

}  // namespace tyrne
