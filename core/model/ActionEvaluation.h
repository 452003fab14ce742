#pragma once
// The values an action node sends, worked out before a pass: furnace set point and ramp rate, the three
// values of a GPIB command template, a flow set point, the value of a serial command, and the command
// placeholder $GPIB1 of every node.
//
// A value whose expression failed is never turned into a number to send, and neither is an infinite one.
// It stays missing: NaN (or the infinity) in the float fields (AG1Value..AG3Value, AM1Value, AUCOMValue,
// AGPIB1), kMissingActionInt in the integer fields (AF1Value, AF2Value), an empty AGGPIBEvaluated or
// AGPIB1S; and the "needs sending" flags (AF3Value, AM3B) are 0. Whoever sends checks IsMissingActionValue first and skips the action with a log line.
#include <QString>
#include <cstdint>
#include <limits>

#include "base/Clock.h"

namespace tyrne {

class TMeasurementNode;
struct TMeasurementSummary;

// The integer marker of a missing furnace value (the smallest 32-bit integer).
constexpr std::int32_t kMissingActionInt = std::numeric_limits<std::int32_t>::min();

inline bool IsMissingActionValue(std::int32_t value) { return value == kMissingActionInt; }
bool IsMissingActionValue(double value);  // NaN or infinite: never a value to send

// A furnace value: the expression's value and its upper limit rounded halves to even, the smaller of the
// two. kMissingActionInt when either does not round to a 32-bit integer (NaN, infinite, out of range).
std::int32_t FurnaceActionValue(double value, double max);

// A value tied to a magnitude bound: a positive value is at most |bound|, any other at least -|bound|.
// NaN (value or bound) stays NaN, an infinite value stays infinite: neither is a value to send.
double BoundByMagnitude(double value, double bound);

// The text of $GPIB1: exponent form with `significant` digits and at least `exponentDigits` exponent
// digits, always with "." (the text goes into SCPI commands, where "," separates list items).
QString FormatGPIB1(double value, int significant, int exponentDigits);

// Computes the action values of an AU node from the measurement's variables at its newest index; other
// node types are left alone. Needs the node's measurement; `summary`, when given, is that measurement's
// summary as its data stands (else it is taken for each expression).
void UtilityEvaluate(TMeasurementNode& node, const IClock& clock = SystemClock(),
                     const TMeasurementSummary* summary = nullptr);

// Computes AGPIB1 and AGPIB1S of any node.
void GPIBExpressionEvaluate(TMeasurementNode& node, const IClock& clock = SystemClock(),
                            const TMeasurementSummary* summary = nullptr);

}  // namespace tyrne
