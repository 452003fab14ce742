/*
 * Keeps an expression, its variables and its functions, and turns the text into a tree and a flat
 * program when a value is asked for. Setting the text or registering a name only marks the result
 * stale through FDirty; Value then calls Parse, which rebuilds both before the program runs.
 * Variables sit in a vector sorted by upper-cased key, each with its own heap cell, so values can
 * change between evaluations without a new parse. The function table is shared between evaluators
 * until one of them changes it.
 */
#include "core/expr/BcParser.h"

#include "core/expr/BuiltinFunctions.h"
#include "core/expr/ExpressionGrammar.h"
#include "core/expr/FunctionTable.h"

namespace tyrne {
namespace {

// Gives Functions() something to refer to while FFunctions is null, as after DeleteAllFuncs.
const TFunctionTable& EmptyFunctionTable() {
  static const TFunctionTable empty;
  return empty;
}

QString TooLongMessage(const QString& name) {
  return name + QStringLiteral(" is too long. Maximum variable or function name length is %1.").arg(TbcParser::kMaxNameLength);
}

}  // namespace

// Virtual calls made in a constructor reach this class's own versions, so overrides in a derived
// class take no part in creating the defaults.
TbcParser::TbcParser(TComponent* owner) : TComponent(owner) {
  FVariables.reserve(4);
  CreateDefaultFuncs();
  CreateDefaultVars();
}

TbcParser::~TbcParser() = default;

// Relaxed order is enough because the number stands alone: no other data is published along with
// it.
void TbcParser::SetMeasurementStartTime(double value) { sMeasurementStartTime.store(value, std::memory_order_relaxed); }

const TFunctionTable& TbcParser::Functions() const { return FFunctions ? *FFunctions : EmptyFunctionTable(); }

// Every change of the table must go through here. The first one copies the shared table, so other
// evaluators don't see the change; later ones reuse the copy. With no table at all it starts an
// empty one.
TFunctionTable& TbcParser::MutableFunctions() {
  if (!FFunctionsOwned) {
    FFunctions = FFunctions ? std::make_shared<TFunctionTable>(*FFunctions) : std::make_shared<TFunctionTable>();
    FFunctionsOwned = true;
  }
  return *FFunctions;
}

// Nothing is checked here: a faulty text raises at the next parse, and until then ParseTree()
// still returns the tree of the previous text.
void TbcParser::SetExpression(const QString& text) {
  FExpression = text;
  FDirty = true;
}

void TbcParser::Parse() {
  if (FExpression.isEmpty()) {
    FreeParseTree();
    throw EbcParserError(QStringLiteral("Expression is empty."), QString(), QString());
  }
  // The error carries the part beyond the limit as its second argument, the whole text as its
  // third.
  if (FExpression.size() > kMaxExpressionLength) {
    FreeParseTree();
    throw EbcParserError(
        QStringLiteral("Expression is too long. Maximum expression length is %1 characters.").arg(kMaxExpressionLength),
        FExpression.mid(kMaxExpressionLength), FExpression);
  }
  // The grammar works on a copy with one letter case and one kind of bracket, so "[x+1)" reaches
  // it as "(X+1)". FExpression keeps the text as it was given.
  QString copy = AsciiUpper(FExpression);
  for (QChar& c : copy) {
    if (c == QChar('[') || c == QChar('{')) c = QChar('(');
    else if (c == QChar(']') || c == QChar('}')) c = QChar(')');
  }
  // The old tree goes before the grammar can raise, so a failed parse never leaves the tree of an
  // earlier text behind.
  FreeParseTree();
  TExpressionGrammar grammar(*this, copy);
  grammar.CheckBrackets();
  TNodePtr root = grammar.ParseSub(copy, 0);
  if (!root) throw EbcParserError(QStringLiteral("Syntax error in expression ") + FExpression, copy, copy);
  if (FOptimizationOn) {
    // Folding evaluates constant sub-trees; an arithmetic fault raises here and leaves no tree.
    root->Optimize();
    FoldNode(root);
  }
  // Compile needs the tree before the move empties root. FDirty is cleared last, so an exception
  // in an earlier step makes the next Value parse again.
  FProgram.Compile(*root);
  FNode = std::move(root);
  FDirty = false;
}

NUMBER TbcParser::Evaluate() { return Value(); }

// Without a handler, or when the handler leaves value alone, an unknown name counts as 0.
NUMBER TbcParser::ResolveUnknownVariable(const QString& varName) {
  NUMBER value = 0;
  if (FOnVariableFound) FOnVariableFound(this, varName, value);
  return value;
}

// ---- variables

// `name` in any case: compared with the upper-cased keys without making a copy.
std::vector<TbcParser::TVariable>::iterator TbcParser::FindVariable(QStringView name) {
  // lower_bound finds the first key not below name, which need not be equal: with PI and Y
  // registered, a search for "x" stops at Y. The second comparison turns that into not found.
  auto it = std::lower_bound(FVariables.begin(), FVariables.end(), name,
                             [](const TVariable& v, QStringView n) { return CompareWithUpper(v.key, n) < 0; });
  return it != FVariables.end() && CompareWithUpper(it->key, name) == 0 ? it : FVariables.end();
}

const NUMBER* TbcParser::FindVariableCell(QStringView name) const {
  // The cast only reuses the search, which changes nothing.
  auto it = const_cast<TbcParser*>(this)->FindVariable(name);
  return it != FVariables.end() ? it->cell.get() : nullptr;
}

void TbcParser::FindDefaultCells() {
  FXCell = const_cast<NUMBER*>(FindVariableCell(u"X"));
  FYCell = const_cast<NUMBER*>(FindVariableCell(u"Y"));
}

// A new name marks the parser dirty because the current tree may have treated it as unknown; the
// next parse can bind it to its cell. A new value for an existing name needs no parse.
void TbcParser::CreateVar(const QString& name, NUMBER value) {
  // An existing name is valid and short enough: it only gets the new value.
  if (NUMBER* cell = DefaultCell(name)) {
    *cell = value;
    return;
  }
  if (auto it = FindVariable(name); it != FVariables.end()) {
    *it->cell = value;
    return;
  }
  if (name.size() > kMaxNameLength) throw EbcParserError(TooLongMessage(name), name.left(kMaxNameLength), name);
  const QString key = AsciiUpper(name);
  if (!TExpressionGrammar::IsValidName(key))
    throw EbcParserError(name + QStringLiteral(" is not a valid variable name."), name, name);
  // Inserting at the lower bound keeps the keys sorted, which FindVariable's binary search relies
  // on.
  auto it = std::lower_bound(FVariables.begin(), FVariables.end(), key,
                             [](const TVariable& v, const QString& k) { return v.key < k; });
  FVariables.insert(it, TVariable{name, key, std::make_unique<NUMBER>(value)});
  FindDefaultCells();
  FDirty = true;
}

// PI is an ordinary variable here: it can be assigned or deleted like the others.
void TbcParser::CreateDefaultVars() {
  CreateVar(QStringLiteral("PI"), 3.14159265358979L);
  CreateVar(QStringLiteral("X"), 0);
  CreateVar(QStringLiteral("Y"), 0);
}

void TbcParser::AssignVar(const QString& name, NUMBER value) {
  if (NUMBER* cell = DefaultCell(name)) {
    *cell = value;
    return;
  }
  auto it = FindVariable(name);
  if (it != FVariables.end()) *it->cell = value;
  else CreateVar(name, value);
}

// Only registered variables count; the handler for unknown names is not asked.
NUMBER TbcParser::GetVar(const QString& name) const {
  if (const NUMBER* cell = DefaultCell(name)) return *cell;
  const NUMBER* cell = FindVariableCell(name);
  if (!cell) throw EbcParserError(QStringLiteral("Variable ") + name + QStringLiteral(" is not found."), name, name);
  return *cell;
}

void TbcParser::DeleteVar(const QString& name) {
  auto it = FindVariable(name);
  if (it == FVariables.end()) return;
  FreeParseTree();  // the tree may point at the cell
  FVariables.erase(it);
  FindDefaultCells();
}

// PI, X and Y go as well; CreateDefaultVars brings them back.
void TbcParser::DeleteAllVars() {
  FreeParseTree();
  FVariables.clear();
  FindDefaultCells();
}

// The order is that of the upper-cased keys, while the names keep the spelling they were created
// with.
QStringList TbcParser::GetVariables() const {
  QStringList names;
  names.reserve(qsizetype(FVariables.size()));
  for (const TVariable& v : FVariables) names.append(v.name);
  return names;
}

bool TbcParser::IsVariable(const QString& name) const { return FindVariableCell(name) != nullptr; }

PNUMBER TbcParser::VariableCell(const QString& name) {
  auto it = FindVariable(name);
  return it != FVariables.end() ? it->cell.get() : nullptr;
}

// ---- functions

void TbcParser::CheckFunctionName(const QString& name, const QString& key, bool refuseN) const {
  if (name.size() > kMaxNameLength) throw EbcParserError(TooLongMessage(name), name.left(kMaxNameLength), name);
  if (!TExpressionGrammar::IsValidName(key))
    throw EbcParserError(name + QStringLiteral(" is not a valid function name."), name, name);
  const TFunctionTable& f = Functions();
  // One- and two-argument registrations pass refuseN as false, so a name held only by an
  // N-argument function is open to them.
  if (f.FindOne(key) || f.FindTwo(key) || (refuseN && f.FindN(key)))
    throw EbcParserError(QStringLiteral("Function ") + name + QStringLiteral(" already exists."), name, name);
}

void TbcParser::CreateOneParamFunc(const QString& name, TOneParamFunc func) {
  const QString key = AsciiUpper(name);
  CheckFunctionName(name, key, false);
  // The table stores one general pointer type. The kind records which signature the pointer must
  // be cast back to before a call.
  MutableFunctions().Add(TFunctionTable::TKind::One, name, key, reinterpret_cast<TAnyFunc>(func));
  FDirty = true;
}

void TbcParser::CreateTwoParamFunc(const QString& name, TTwoParamFunc func) {
  const QString key = AsciiUpper(name);
  CheckFunctionName(name, key, false);
  MutableFunctions().Add(TFunctionTable::TKind::Two, name, key, reinterpret_cast<TAnyFunc>(func));
  FDirty = true;
}

void TbcParser::CreateNParamFunc(const QString& name, TNParamFunc func, int count) {
  const QString key = AsciiUpper(name);
  CheckFunctionName(name, key, true);
  if (count < 1)
    throw EbcParserError(QStringLiteral("Function %1 needs at least one argument.").arg(name), name, name);
  MutableFunctions().Add(TFunctionTable::TKind::N, name, key, reinterpret_cast<TAnyFunc>(func), count);
  FDirty = true;
}

void TbcParser::CreateDefaultFuncs() {
  const TDefaultFunctions& defaults = DefaultFunctions();
  if (Functions().IsEmpty()) {
    // The common case (every new evaluator): share the table built once.
    FFunctions = defaults.table;
    FFunctionsOwned = false;
    // Assigning shares the list; appending would copy every text.
    if (FFunctionDesc.isEmpty()) FFunctionDesc = defaults.descriptions;
    else FFunctionDesc += defaults.descriptions;
    FDirty = true;
    return;
  }
  // Reached when functions are already registered. Each default then passes the usual name check,
  // so a clash raises and leaves the defaults before it registered.
  for (std::size_t i = 0; i < defaults.functions.size(); ++i) {
    const TFunctionTable::TEntry& e = defaults.functions[i].entry;
    switch (defaults.functions[i].kind) {
      case TFunctionTable::TKind::One: CreateOneParamFunc(e.name, reinterpret_cast<TOneParamFunc>(e.func)); break;
      case TFunctionTable::TKind::Two: CreateTwoParamFunc(e.name, reinterpret_cast<TTwoParamFunc>(e.func)); break;
      case TFunctionTable::TKind::N: CreateNParamFunc(e.name, reinterpret_cast<TNParamFunc>(e.func), e.count); break;
    }
    FFunctionDesc.append(defaults.descriptions[qsizetype(i)]);
  }
}

// The lookup comes first so that deleting an unknown name neither copies the shared table nor
// forces a parse.
void TbcParser::DeleteFunc(const QString& name) {
  const QString key = AsciiUpper(name);
  const TFunctionTable& f = Functions();
  if (!f.FindOne(key) && !f.FindTwo(key) && !f.FindN(key)) return;
  MutableFunctions().Remove(key);
  FDirty = true;
}

void TbcParser::DeleteAllFuncs() {
  // Drops this evaluator's reference only; others that share the table keep it.
  FFunctions.reset();
  FFunctionsOwned = false;
  FDirty = true;
}

QStringList TbcParser::GetFunctions() const { return Functions().Names(); }

QStringList TbcParser::GetFunctionDecriptions() const {
  // Sorts a copy, since FFunctionDesc stays in registration order.
  QStringList sorted = FFunctionDesc;
  sorted.sort(Qt::CaseInsensitive);
  return sorted;
}

bool TbcParser::IsOneParamFunction(const QString& name) const { return Functions().FindOne(AsciiUpper(name)) != nullptr; }
bool TbcParser::IsTwoParamFunction(const QString& name) const { return Functions().FindTwo(AsciiUpper(name)) != nullptr; }
bool TbcParser::IsNParamFunction(const QString& name) const { return Functions().FindN(AsciiUpper(name)) != nullptr; }
bool TbcParser::IsFunction(const QString& name) const {
  return IsOneParamFunction(name) || IsTwoParamFunction(name) || IsNParamFunction(name);
}

// ---- tree queries

void TbcParser::FreeParseTree() {
  FProgram.Clear();
  FNode.reset();
  // Makes the next Value parse again instead of running the cleared program.
  FDirty = true;
}

void TbcParser::Randomize() {
  // RANDOM and RND seed themselves from the clock at every call; there is no generator state to seed.
}

QStringList TbcParser::GetVariablesUsed() {
  // An empty expression gives an empty list here, where Parse would raise.
  if (FDirty && !FExpression.isEmpty()) Parse();
  QStringList names;
  if (!FNode) return names;
  for (const TVariable& v : FVariables)
    if (FNode->IsUsed(v.cell.get())) names.append(v.name);
  // Adds the names that have no cell and so can't be found by the loop above.
  FNode->CollectUnknownNames(names);
  return names;
}

bool TbcParser::IsVariableUsed(const QString& name) {
  // Parses even when nothing changed, and raises for an empty or faulty expression. Once it
  // returns there is a tree, so FNode needs no null check.
  Parse();
  if (const NUMBER* cell = FindVariableCell(name)) return FNode->IsUsed(cell);
  if (!FOnVariableFound) return false;
  // A name without a cell has no address to search for, so it is handed over separately and IsUsed
  // gets nullptr. The pointer is taken back afterwards because it refers to the caller's string.
  SetUnknownNameLookedFor(&name);
  const bool used = FNode->IsUsed(nullptr);
  SetUnknownNameLookedFor(nullptr);
  return used;
}

bool TbcParser::IsFunctionUsed(const QString& name) {
  Parse();
  return UsesFunction(name);
}

// Calls are recognised by function address, not by name, so two names registered with the same
// function can't be told apart.
bool TbcParser::UsesFunction(const QString& name) const {
  if (!FNode) return false;
  const QString key = AsciiUpper(name);
  if (TOneParamFunc f = Functions().FindOne(key))
    if (FNode->IsUsed(reinterpret_cast<const void*>(f))) return true;
  if (TTwoParamFunc f = Functions().FindTwo(key))
    if (FNode->IsUsed(reinterpret_cast<const void*>(f))) return true;
  return false;
}

QStringList EvaluatorFunctionHelp() {
  TbcParser parser;
  parser.SetName(QStringLiteral("Evaluation_Parser"));
  parser.SetExpression(QStringLiteral("1"));
  try {
    parser.Evaluate();
  } catch (...) {
    // the self-test failing is ignored
  }
  // The constructor has already filled the descriptions, so the list doesn't depend on the
  // evaluation above.
  return parser.FunctionDesc();
}

}  // namespace tyrne
