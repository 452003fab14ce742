// The node properties that a page control shows and writes back unchanged, as one table per value type:
// the fetch copies them onto the page, the apply back into the node.
#include <iterator>

#include "app/NodeEditor.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

// Both pointers share the type T, so a row pairing, say, a double page field with an int property
// does not compile. The row {&P::EditNodeStart, &N::StartExpression} ties one edit to one
// property, in both directions.
template <typename T>
struct TField {
  T TNodePageState::*page;
  T TMeasurementNode::*node;
};

using P = TNodePageState;
using N = TMeasurementNode;

// A row here is what makes a property travel both ways. A page field without one, such as
// KvDoubleEditACVoltage, is touched by neither copy, so it needs handling of its own.
const TField<QString> kTextFields[] = {
    {&P::EditNodeCaption, &N::Caption},
    {&P::EditNodeStart, &N::StartExpression},
    {&P::EditNodeStop, &N::StopExpression},
    {&P::EditGFRegExp, &N::GPIBFreeExp},
    {&P::EditGPIBExpr1, &N::AGPIB1Expression},
    {&P::ACGPIB1, &N::GPIBBeforePoint},
    {&P::ACGPIB2, &N::GPIBAfterPoint},
    {&P::MemoSwitchGPIB1, &N::SwitchGPIBBeforePoint},
    {&P::MemoSwitchGPIB2, &N::SwitchGPIBAfterPoint},
    {&P::EditAG1, &N::AG1Expression},
    {&P::EditAG2, &N::AG2Expression},
    {&P::EditAG3, &N::AG3Expression},
    {&P::EditFormatRuleAG1, &N::AG1Format},
    {&P::EditFormatRuleAG2, &N::AG2Format},
    {&P::EditFormatRuleAG3, &N::AG3Format},
    {&P::MemoAUGPIBCode, &N::AGGPIBCode},
    {&P::EditAF1Expression, &N::AF1Expression},
    {&P::EditAF2Expression, &N::AF2Expression},
    {&P::EditAM1, &N::AM1Expression},
    {&P::EditAUComName, &N::AUCOM},
    {&P::EditAUBroadcastExpression, &N::AUCOMExpression},
    {&P::EditAUBroascastFormat, &N::AUCOMNumberFormat},
    {&P::MemoAUStaticBinary, &N::AUCOMBinary},
};

// Values are copied as they are: no range from the page state is applied and no unit is converted.
const TField<double> kNumberFields[] = {
    {&P::KvDoubleEditGPIBBound1, &N::AGPIB1Bound},
    {&P::KvDoubleEditSignalBias, &N::DCBias},
    {&P::KvDoubleEditBiasWait, &N::DCBiasWait},
    {&P::KvDoubleEditICSampleArea, &N::SampleArea},
    {&P::KvDoubleEditICSampleThickness, &N::SampeThickness},
    {&P::KvDoubleEditAG1Max, &N::AG1Max},
    {&P::KvDoubleEditAG2Max, &N::AG2Max},
    {&P::KvDoubleEditAG3Max, &N::AG3Max},
    {&P::KvDoubleEditAF1Max, &N::AF1Max},
    {&P::KvDoubleEditAF2Max, &N::AF2Max},
    {&P::KvDoubleEditAM1Max, &N::AM1Max},
};

const TField<int> kIntegerFields[] = {
    {&P::KvIntegerEditGPIB1FormatA, &N::AGPIB1FormatA},
    {&P::KvIntegerEditGPIB1FormatB, &N::AGPIB1FormatB},
    {&P::KvIntegerEditSweepPoints, &N::SweepPoints},
};

const TField<bool> kBooleanFields[] = {
    {&P::CheckBoxNodeIsActive, &N::Active},
    {&P::CheckBoxICCorrectforGeometry, &N::SampleCorrect},
    {&P::CheckBoxFreeStyleRead, &N::GPIBFreeRead},
};

// Count is deduced from the array itself, so a new table row is copied without changing anything
// else.
template <typename T, std::size_t Count>
void ToPage(const TField<T> (&fields)[Count], const TMeasurementNode& node, TNodePageState& page) {
  // The member access f.page binds tighter than .*, so this reads page.*(f.page) = node.*(f.node).
  for (const TField<T>& f : fields) page.*f.page = node.*f.node;
}

template <typename T, std::size_t Count>
void ToNode(const TField<T> (&fields)[Count], const TNodePageState& page, TMeasurementNode& node) {
  for (const TField<T>& f : fields) node.*f.node = page.*f.page;
}

}  // namespace

// Page fields without a row keep what they held before the call.
void CopyPlainFieldsToPage(const TMeasurementNode& node, TNodePageState& page) {
  ToPage(kTextFields, node, page);
  ToPage(kNumberFields, node, page);
  ToPage(kIntegerFields, node, page);
  ToPage(kBooleanFields, node, page);
}

// Each listed property is overwritten without a check, so the page should have been filled from
// this node first. A freshly constructed page would set StartExpression to "1", StopExpression to
// "0" and SweepPoints to 10.
void CopyPlainFieldsToNode(const TNodePageState& page, TMeasurementNode& node) {
  ToNode(kTextFields, page, node);
  ToNode(kNumberFields, page, node);
  ToNode(kIntegerFields, page, node);
  ToNode(kBooleanFields, page, node);
}

}  // namespace tyrne
