#pragma once
// The number type of the expression evaluator and the function types it calls.
namespace tyrne {

// 80-bit extended precision on x86-64 (64-bit mantissa).
using NUMBER = long double;
using PNUMBER = NUMBER*;

using TOneParamFunc = NUMBER (*)(NUMBER x);
// x is the left operand or the first argument.
using TTwoParamFunc = NUMBER (*)(NUMBER x, NUMBER y);
// The argument values in order; the function reads as many as it was registered with.
using TNParamFunc = NUMBER (*)(const NUMBER* args);
// Any of the three, as stored in the function lists (cast back to the registered type before a call).
using TAnyFunc = void (*)();

}  // namespace tyrne
