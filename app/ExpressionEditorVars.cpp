// The lists of the expression editor: the measurement's variables with their explanations and the
// evaluator's operators and functions with their descriptions.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <array>

#include "app/ExpressionEditor.h"
#include "base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {

namespace {

// In the variable tables Suffix is added to "$" and the node's name; in kFixedExpressions it is
// the complete list entry. Text is what the explanation memo shows.
struct TVarText {
  const char* Suffix;
  const char* Text;
};

// Every measurement node gets these five, whatever its type, ahead of the variables of its own
// type.
constexpr std::array<TVarText, 5> kTimeVars{{
    {".TI", "Measurement time as double. To view this value in a rational way, the axis assigned to this "
            "expression should have scaling setting of \"DateTime\"."},
    {".TS", "Measurement time as elapsed seconds. "},
    {".TM", "Measurement time as elapsed minutes. "},
    {".TH", "Measurement time as elapsed hours. "},
    {".TD", "Measurement time as elapsed days. "},
}};

// Shared by the node types "IC" and "IS". The formulas in braces are text for the user; nothing
// here evaluates them.
constexpr std::array<TVarText, 13> kImpedanceVars{{
    {".RS", "AC Resistance R"},
    {".X", "AC Reactance X"},
    {".F", "Frequency of AC signal used"},
    {".P", "Phase angle {arctan(X/RS}"},
    {".Z", "Impedance {sqrt(RS*RS+X*X)}"},
    {".Y", "Admittance {1/Z}"},
    {".G", "Conductance {Y*cos(-P)}"},
    {".B", "Susceptance {Y*sin(-P)}"},
    {".RP", "Resistance parallel {1/G}"},
    {".LS", "Inductance serial {X/(F*Pi*2)}"},
    {".LP", "Inductance parallel {1/(B*F*Pi*2)}"},
    {".CS", "Capacitance serial {1/(X*F*Pi*2)}"},
    {".CP", "Capacitance parallel {B/(F*Pi*2)}"},
}};

struct TTypeVars {
  const char* Type;
  std::array<TVarText, 2> Vars;  // an empty suffix ends the list
};

// A node type that is neither here nor "IC" or "IS" gets the time variables alone. Only "P1" fills
// both slots, so a type with three variables needs a larger array in TTypeVars.
constexpr std::array<TTypeVars, 6> kOtherTypeVars{{
    {"M2", {{{".M2", "DC Resistance measured with 2-wires setup"}, {"", ""}}}},
    {"M4", {{{".M4", "DC Resistance measured with 4-wires setup"}, {"", ""}}}},
    {"MV", {{{".MV", "DC voltage"}, {"", ""}}}},
    {"MC", {{{".MC", "DC current"}, {"", ""}}}},
    {"ET", {{{".ET", "Temperature read from Eurotherm"}, {"", ""}}}},
    {"P1", {{{".PV", "Potentiostat Voltage"}, {".PC", "Potentiostat Current"}}}},
}};

constexpr std::array<TVarText, 5> kFixedExpressions{{
    {"() {} []", "() [] {} Brackets Any level of nesting brackets is supported. Expression inside brackets gets "
                 "evaluated first."},
    {"+ - * / ^ %", "+ - * / ^ Addition, Subtraction, Multiplication, Division, Exponentiation\t\t"},
    {"< > = <= =>", "< > = <= => Comparison returns 0 if comparison is false and 1 if comparison is true. "
                    "-10 > 20 = 0 or -10 < 20 = 1."},
    {"&", "& Comparison and returns 1 if both sides are <>0 otherwise 0"},
    {"|", "| Comparison or returns 1 if either side is <>0 otherwise 0"},
}};

// Sets the heading apart from the explanation by an empty line in the memo; simplified() folds it
// to a single space in the tree.
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

}  // namespace

// Appends to both lists in step, so row n of the tree and row n of ListBoxVariableExplanations
// belong together. ListBoxVariablesClick finds the text by that row number, so sorting or removing
// rows in just one list would show wrong explanations.
void TFormExpressionEditor2::AddVariable(const QString& variable, const QString& explanation) {
  // Constructing the item with the tree as parent appends it as the last top-level row and gives
  // the tree ownership.
  auto* item = new QTreeWidgetItem(ListBoxVariables);
  item->setText(0, variable);
  item->setText(1, explanation.simplified());  // one line per row; the memo shows the whole text
  ListBoxVariableExplanations->addItem(explanation);
}

void TFormExpressionEditor2::MakeVars() {
  ListBoxVariables->clear();
  ListBoxVariableExplanations->clear();
  AddVariable("$I",
              "$I is variable for the Index of the data. First data measured has index of 1, and tenth point "
              "measured has index of 10. For testing purposes the Index range  can also be set from the Index "
              "start and Index end from the left panel.");
  if (!M) return;
  for (TComponent* c : M->Nodes()->InorderList()) {
    auto* node = qobject_cast<TMeasurementNode*>(c);
    // The cast gives null for a component of another class, which is passed over.
    if (!node) continue;
    // A node named N1 of type "M2" yields $N1.TI, $N1.TS, $N1.TM, $N1.TH and $N1.TD, then $N1.M2.
    const QString v = "$" + node->Name();
    const QString timeHead = "Node: " + node->Caption + kCrLf2;
    for (const TVarText& t : kTimeVars) AddVariable(v + t.Suffix, timeHead + t.Text);
    const QString typeHead = "Node: '" + node->Caption + "' (" + node->NodeType + ")" + kCrLf2;
    if (node->NodeType == "IC" || node->NodeType == "IS") {
      for (const TVarText& t : kImpedanceVars) AddVariable(v + t.Suffix, typeHead + t.Text);
      // The impedance types have no entry in kOtherTypeVars, so the search below is skipped.
      continue;
    }
    for (const TTypeVars& type : kOtherTypeVars) {
      if (node->NodeType != type.Type) continue;
      for (const TVarText& t : type.Vars)
        if (*t.Suffix) AddVariable(v + t.Suffix, typeHead + t.Text);
    }
  }
}

// Fills two lists whose rows must stay paired, as AddVariable does. Nothing is cleared first, so
// each call adds another five rows.
void TFormExpressionEditor2::AddFixedExpressions() {
  for (const TVarText& t : kFixedExpressions) {
    ListBoxExpressions->addItem(t.Suffix);
    ListBoxExpressionsDesc->addItem(t.Text);
  }
}

// With no current item the index is -1 and the memo is emptied, so no old explanation stays
// behind.
void TFormExpressionEditor2::ListBoxVariablesClick() {
  const int row = ListBoxVariables->indexOfTopLevelItem(ListBoxVariables->currentItem());
  QListWidgetItem* item = row >= 0 ? ListBoxVariableExplanations->item(row) : nullptr;
  MemoVariableExplanation->setPlainText(item ? item->text() : QString());
}

// currentRow is -1 without a selection; item(-1) then gives null and the memo is emptied.
void TFormExpressionEditor2::ListBoxExpressionsClick() {
  QListWidgetItem* item = ListBoxExpressionsDesc->item(ListBoxExpressions->currentRow());
  MemoExpressionExplanation->setPlainText(item ? item->text() : QString());
}

}  // namespace tyrne
