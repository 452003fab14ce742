/*
 * Computes the built-in functions that a formula can name and gathers them, with their help texts,
 * into one shared set. Build turns each row of a static list into a table entry, an element of the
 * function vector and a description, and DefaultFunctions runs it once on first use. Function
 * pointers are stored under one erased type, so the kind beside each pointer is what says how to
 * call it. Arithmetic faults raise through the checked helpers under the name passed to them,
 * while the thermocouple, thermistor and van der Pauw functions return kLabFailureValue instead.
 */
#include "core/expr/BuiltinFunctions.h"

#include <chrono>
#include <cmath>
#include <cstdint>

#include "core/expr/BcParser.h"
#include "core/expr/ExprArithmetic.h"
#include "core/expr/ParserError.h"
#include "core/expr/Thermocouples.h"
#include "core/expr/VanDerPauw.h"

namespace tyrne {
namespace {

constexpr NUMBER kKelvinOffset = 273.15L;
// Codes handed to ThermocoupleCompensated; they follow its numbering, so they cannot be renumbered
// here alone.
constexpr int kTypeK = 1;
constexpr int kTypeS = 4;

// A uniform number in [0, 1), seeded from the clock at every call (no shared generator state).
NUMBER Uniform() {
  // The clock count is the whole input, so two calls within one clock tick return the same number.
  std::uint64_t z = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  z += 0x9E3779B97F4A7C15ULL;  // splitmix64 finaliser
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // The top 53 bits scaled by 2^-53: z = 2^63 gives 2^52 * 2^-53 = 0.5, and the largest result is
  // 1 - 2^-53, which keeps 1 itself out of the range.
  return NUMBER(z >> 11) * 0x1.0p-53L;
}

// Times are in days and factor is units per day: a t half a day after the start gives 0.5 * 24 =
// 12 for EHour. The start is read from the parser at each call, and a t before it gives a negative
// result.
NUMBER Elapsed(NUMBER t, NUMBER factor, const char* op) {
  return ElapsedSince(t, TbcParser::MeasurementStartTime(), factor, op);
}

NUMBER Atan(NUMBER a) { return std::atan(a); }
// trunc goes toward zero, so only a positive fraction needs the step up: 2.1 gives 2, then 3,
// while -2.1 stays at -2. NaN and infinities fail the comparison and come back unchanged.
NUMBER Ceil(NUMBER a) {
  const NUMBER i = std::trunc(a);
  return a - i > 0 ? i + 1 : i;
}
NUMBER Cos(NUMBER a) { return CheckResult(std::cos(a), a, 0, "COS"); }
// For a large finite a of either sign one exponential becomes infinite, which CheckResult turns
// into an overflow error.
NUMBER Cosh(NUMBER a) { return CheckResult((std::exp(a) + std::exp(-a)) * 0.5L, a, 0, "COSH"); }
NUMBER Cotan(NUMBER a) {
  const NUMBER t = CheckResult(std::tan(a), a, 0, "COTAN");
  // A tangent of exactly 0, as for a = 0, raises division by zero under the name COTAN.
  return CheckedDivide(1, t, "COTAN");
}
NUMBER EHour(NUMBER t) { return Elapsed(t, 24, "EHour"); }
NUMBER EMin(NUMBER t) { return Elapsed(t, 1440, "EMin"); }
NUMBER ESec(NUMBER t) { return Elapsed(t, 86400, "ESec"); }

// The factors repeat those in the three functions above and must stay equal to them, because code
// that computes a unit in place relies on perDay instead of calling func.
const TElapsedUnit kElapsedUnits[] = {{EHour, "EHour", 24}, {EMin, "EMin", 1440}, {ESec, "ESec", 86400}};
NUMBER Floor(NUMBER a) {
  const NUMBER i = std::trunc(a);
  return a - i < 0 ? i - 1 : i;
}
// b is truncated first, so 3.4 acts as 3. A negative b takes the reciprocal at the end: INTPOW(2,
// -2) is 1 / 4 = 0.25, and a zero a then raises division by zero.
NUMBER IntPow(NUMBER a, NUMBER b) { return IntegerPower(a, b, "INTPOW"); }
// Change of base through log2: LOGN(2, 8) is 3 / 1 = 3. A base of 1 has logarithm 0 and raises
// division by zero, as does a zero in either argument; a negative one raises an invalid operation.
NUMBER LogN(NUMBER base, NUMBER x) { return CheckedDivide(CheckedLog2(x, "LOGN"), CheckedLog2(base, "LOGN"), "LOGN"); }
// Both operands are truncated before dividing, so a b of 0.5 counts as 0 and raises. The result
// takes the sign of a: MOD(-5, 3) = -2.
NUMBER Mod(NUMBER a, NUMBER b) { return IntegerRemainder(a, b, "MOD"); }
// Reads four values from args without a check; the count of 4 in its row of Build states that
// requirement.
NUMBER Mose(const NUMBER* args) {
  const NUMBER t = args[0], e = args[1], a = args[2], b = args[3];
  const NUMBER exponent = CheckedDivide(46.4158749248346362L * 1000 * e - a, t + kKelvinOffset, "MOSE") - b;
  // With e, a and b all 0 the exponent is 0 and the result 20.9. The exponent is passed as the
  // operand, so a finite one whose exponential is infinite raises an overflow, while NaN passes
  // through.
  return CheckResult(20.9L * std::exp(exponent), exponent, 0, "MOSE");
}
// Takes the same path as the ^ operator and differs only in the name reported with an error. A b
// of 0 gives 1 even when a is NaN.
NUMBER Pow(NUMBER a, NUMBER b) { return CheckedPower(a, b, "POW"); }
NUMBER Random(NUMBER a) { return a * Uniform(); }
NUMBER Rnd(NUMBER a) { return std::trunc(std::trunc(a) * Uniform()); }
// NaN fails both comparisons and gives 0.
NUMBER Sign(NUMBER a) { return a < 0 ? -1 : a > 0 ? 1 : 0; }
NUMBER Sin(NUMBER a) { return CheckResult(std::sin(a), a, 0, "SIN"); }
NUMBER Sinh(NUMBER a) { return CheckResult((std::exp(a) - std::exp(-a)) * 0.5L, a, 0, "SINH"); }
NUMBER Sqr(NUMBER a) { return CheckResult(a * a, a, 0, "SQR"); }
NUMBER Tan(NUMBER a) { return CheckResult(std::tan(a), a, 0, "TAN"); }
// Volts are scaled to microvolts, so 0.001 V goes in as 1000. A refused input comes back as the
// ordinary number -1000, which later arithmetic in a formula will use like any other value.
NUMBER Thermocouple(int code, NUMBER volts, NUMBER ambient) {
  double celsius = 0;
  if (!ThermocoupleCompensated(code, double(volts * 1000000), double(ambient), celsius)) return kLabFailureValue;
  return celsius;
}
NUMBER Tck(NUMBER v, NUMBER t) { return Thermocouple(kTypeK, v, t); }
NUMBER Tcs(NUMBER v, NUMBER t) { return Thermocouple(kTypeS, v, t); }
NUMBER Tt2(NUMBER r) {
  double celsius = 0;
  return ThermistorToCelsius(double(r), celsius) ? NUMBER(celsius) : kLabFailureValue;
}
// The formula divides by (c - T): a T on one of its two poles raises like any other overflow.
NUMBER Tpp(NUMBER t) { return CheckResult(PlatinumThermopower(double(t)), t, 0, "TPP"); }
NUMBER Trunc(NUMBER a) { return std::trunc(a); }
NUMBER Vdp(NUMBER a, NUMBER b) {
  const TVanDerPauwResult r = SolveVanDerPauw(a, b, 1e-7L);
  return r.ok ? r.value : kLabFailureValue;
}
NUMBER NerPO2(const NUMBER* args) {
  const NUMBER e = args[0], t = args[1], r = args[2];
  // e = 0 gives exponent 0 and returns r unchanged. With e = 0.1, t = 700 and r = 0.21 the
  // exponent is -4642.1 / 973.15, about -4.77, and the result about 0.00178. A t of -273.15 raises
  // division by zero.
  const NUMBER exponent = CheckedDivide(-46421 * e, t + kKelvinOffset, "NERPO2");
  return CheckResult(r * std::exp(exponent), r, exponent, "NERPO2");
}
NUMBER NerEmf(const NUMBER* args) {
  // t is taken in Celsius, since the Kelvin offset is added below. With ref = 1, exp = 0.1 and t =
  // 726.85 the logarithm is -1 and the result 0.0496. A zero ref or exp raises division by zero,
  // and opposite signs raise an invalid operation.
  const NUMBER ref = args[0], exp = args[1], t = args[2];
  const NUMBER lg = CheckedLog10(CheckedDivide(exp, ref, "NEREMF"), "NEREMF");
  return CheckResult(-4.96e-5L * (t + kKelvinOffset) * lg, t, lg, "NEREMF");
}

using TKind = TFunctionTable::TKind;

struct TRaw {
  const char* name;
  TKind kind;
  TAnyFunc func;
  // How many values an N function reads from its array; 0 in the One and Two rows, whose kind
  // already fixes the number.
  int count;
  const char* text;  // signature, title and explanation separated by tabs
};

// Erases the signature so that all functions fit one field. The pointer must be cast back to its
// exact original type before a call; a call through another type is undefined behaviour.
template <typename F>
TAnyFunc Addr(F f) {
  return reinterpret_cast<TAnyFunc>(f);
}

TDefaultFunctions Build() {
  // Each kind must match the signature of its function by hand, because Addr hides a mismatch from
  // the compiler. Row order becomes the order of both functions and descriptions.
  const TRaw raw[] = {
    {"ABS", TKind::One, Addr(FuncAbs), 0, "ABS(A)\tAbsolute value\tReturn the absolute value of A.\r\n"},
    {"ATAN", TKind::One, Addr(Atan), 0, "ATAN(A)\tArctangent\tReturns Arctangent of A.\r\n"},
    {"CEIL", TKind::One, Addr(Ceil), 0, "CEIL(A)\tCeiling\tReturns the next highest integer value.\r\n"},
    {"COS", TKind::One, Addr(Cos), 0, "COS(A)\tCosine\tReturns cosine of angle A.\r\n"},
    {"COSH", TKind::One, Addr(Cosh), 0, "COSH(A)\tCosine hyperbolic\tReturns hyperbolic cosine of angle A.\r\n"},
    {"COTAN", TKind::One, Addr(Cotan), 0, "COTAN(A)\tCotangent\tReturns Cotangent of A.\r\n"},
    {"EHour", TKind::One, Addr(EHour), 0, "EHour(T)\tElapsed hours\treturns amount of hours elapsed between the first point of any node of the measurement and the parameter T, a given time value of a node such as $N5.TI Set axis scaling to normal.\r\n"},
    {"EMin", TKind::One, Addr(EMin), 0, "EMin(T)\tElapsed minutes\treturns amount of minutes elapsed between the first point of any node of the measurement and the parameter T, a given time value of a node such as $N5.TI Set axis scaling to normal.\r\n"},
    {"ESec", TKind::One, Addr(ESec), 0, "ESec(T)\tElapsed seconds\treturns amount of seconds elapsed between the first point of any node of the measurement and the parameter T, a given time value of a node such as $N5.TI Set axis scaling to normal.\r\n"},
    {"EXP", TKind::One, Addr(FuncExp), 0, "EXP(A)\tExponent\tReturns e raised to the power of A.\r\n"},
    {"FLOOR", TKind::One, Addr(Floor), 0, "FLOOR(A)\tFloor\tReturns the next lowest integer value.\r\n"},
    {"IF", TKind::N, Addr(FuncIf), 3, "IF(A,B,C)\tIf\tReturns B if A is <> 0 (A=true), returns C if A = 0 (A=false).\r\n"},
    {"INTPOW", TKind::Two, Addr(IntPow), 0, "INTPOW(A,B)\tInteger power\tRaises A to an integral power of B. INTPOW(2, 3) = 8 or INTPOW(2, 3.4) = 8\r\n"},
    {"LN", TKind::One, Addr(FuncLn), 0, "LN(A)\tLogarithm natural\tReturns natural logarithm of A.\r\n"},
    {"LOG", TKind::One, Addr(FuncLog), 0, "LOG(A)\tLogarithm 10\tReturns 10 based logarithm of A.\r\n"},
    {"LOGN", TKind::Two, Addr(LogN), 0, "LOGN(A,B)\tLog base\tReturns the log base A of B. Example: LOGN(10, 100) = 2 or LOGN(2,8) = 3\r\n"},
    {"MAX", TKind::Two, Addr(FuncMax), 0, "MAX(A,B)\tMaximum\tReturns the higher of A and B\r\n"},
    {"MIN", TKind::Two, Addr(FuncMin), 0, "MIN(A,B)\tMinimum\tReturns the lower of A and B\r\n"},
    {"MOD", TKind::Two, Addr(Mod), 0, "MOD(A,B)\tModulus\tReturns modulus of trunc(A) / trunc(B). MOD(5,3) = 2 or MOD(5.5,3) = 2\r\n"},
    {"MOSE", TKind::N, Addr(Mose), 4, "MOSE(T,E,A,B)\tMiniature Oxygen Sensor Assembly\tReturns pO2 when T is temperature in Kelvin, E is sensor voltage, A and B are calibration constants provided with the sensor.\r\n"},
    {"POW", TKind::Two, Addr(Pow), 0, "POW(A, B)\tPower\tRaises A to the power of B. Effectively same as A^B.\r\n"},
    {"RANDOM", TKind::One, Addr(Random), 0, "RANDOM(A)\tRandom float\tGenerates a random floating point number such that 0 <= Result < A.\r\n"},
    {"RND", TKind::One, Addr(Rnd), 0, "RND(A)\tRandom integer\tGenerates a random integer number such that 0 <= Result < A.\r\n"},
    {"SIGN", TKind::One, Addr(Sign), 0, "SIGN(A)\tSign\tReturns -1 if A<0; +1 if A>0, 0 if A=0.\r\n"},
    {"SIN", TKind::One, Addr(Sin), 0, "SIN(A)\tSine\tReturns sine of angle A.\r\n"},
    {"SINH", TKind::One, Addr(Sinh), 0, "SINH(A)\tSine hyperbolic\tReturns hyperbolic sine of angle A.\r\n"},
    {"SQR", TKind::One, Addr(Sqr), 0, "SQR(A)\tSquare\tReturns A squared\r\n"},
    {"SQRT", TKind::One, Addr(FuncSqrt), 0, "SQRT(A)\tSquare root\tReturns square root of A.\r\n"},
    {"TAN", TKind::One, Addr(Tan), 0, "TAN(A)\tTangent\tReturns Tangent of A.\r\n"},
    {"TCK", TKind::Two, Addr(Tck), 0, "TCK(V; T)\tThermocouple K type\tReturns a temperature in °C. Parameter V is voltage (from K-type thermocouple) with valid range of -6 mV to 54 mV. Parameter T is the ambient temperature in °C with valid range of -100°C to 100°C. Function returns -1000°C if parameters are out of valid range. For the parameter T a known room temperature can be entered or for more accurate results a true temperature can be calculated using TTT function or by other means.\r\n"},
    {"TCS", TKind::Two, Addr(Tcs), 0, "TCS(V; T)\tThermocouple S type\tReturns a temperature in °C. Parameter V is voltage (from S-type thermocouple) with valid range of -0.235 mV to 18.693 mV. Parameter T is the ambient temperature in °C with valid range of -100°C to 100°C. Function returns -1000°C if parameters are out of valid range. For the parameter T a known room temperature can be entered or for more accurate results a true temperature can be calculated using TTT function or by other means.\r\n"},
    {"TT2", TKind::One, Addr(Tt2), 0, "TT2(R)\tThermistor To Temperature\treturns a temperature in °C. Parameter R is resistance measured from thermistor (type EPCOS serie:B57861S type:B57861S0103F45)\r\n\r\n"},
    {"TPP", TKind::One, Addr(Tpp), 0, "TPP(T)\tThermopower Platinum\tReturns the absolute thermoelectric power of Platinum in Volts at given temperature (parameter T).\r\n"},
    {"TRUNC", TKind::One, Addr(Trunc), 0, "TRUNC(A)\tTruncate\tDiscards the fractional part of a number.\r\n"},
    {"VDP", TKind::Two, Addr(Vdp), 0, "VDP(A; B)\tVan Der Pauw\tReturns R where exp(-Pi*A/R)+exp(-Pi*B/R)=1 Parameter A and B are resistances measured according the van der Pauw method described elsewhere in the manual. Note that A and B cannot be of opposing signs or zero. Function returns -1000 if parameters are out of valid range. To get the specific resistivity multiply with thickness of the lamellae.\r\n"},
    {"NERPO2", TKind::N, Addr(NerPO2), 3, "NERPO2(E,T,R)\tReturn pO2 in ATM when E is the sensor voltage, T is the temperature in Celsius, R is the reference gas pO2 in ATM.\r\n"},
    {"NEREMF", TKind::N, Addr(NerEmf), 3, "NEREMF(REF,EXP,T)\tReturns electromotive force in Volts (or in mV?) over solid zirconia electrolyte when pO2 of both sides (REF for reference  and EXP for experiment) and temperature (T (in C or in K?)) is known\r\n"},
  };
  TDefaultFunctions d;
  d.table = std::make_shared<TFunctionTable>();
  for (const TRaw& r : raw) {
    // Names are plain ASCII, but the texts contain degree signs and are therefore decoded as UTF-8
    // below.
    const QString name = QString::fromLatin1(r.name);
    const QString key = AsciiUpper(name);
    // One row feeds the vector, the table and the descriptions in the same pass, which keeps index
    // i of functions and descriptions on the same function.
    d.functions.push_back({r.kind, TFunctionTable::TEntry{name, key, r.func, r.count}});
    d.table->Add(r.kind, name, key, r.func, r.count);
    // The help shows the signature on one line and title and explanation indented below it.
    d.descriptions.append(QString::fromUtf8(r.text).replace(QChar('\t'), QStringLiteral("\r\n  ")));
  }
  return d;
}

}  // namespace

// Both branches are already computed values here, so this call cannot skip a fault in the unused
// one. A NaN condition differs from 0 and selects args[1].
NUMBER FuncIf(const NUMBER* args) { return args[0] != 0 ? args[1] : args[2]; }
// A comparison with NaN is false, so b is returned: MAX(NaN, 1) is 1, but MAX(1, NaN) is NaN.
// FuncMin behaves alike, and a version computed in place must keep this operand order to agree.
NUMBER FuncMax(NUMBER a, NUMBER b) { return a > b ? a : b; }
NUMBER FuncMin(NUMBER a, NUMBER b) { return a < b ? a : b; }
NUMBER FuncAbs(NUMBER a) { return std::fabs(a); }
NUMBER FuncSqrt(NUMBER a) { return CheckedSqrt(a, "SQRT"); }
NUMBER FuncExp(NUMBER a) { return CheckedExp(a, "EXP"); }
NUMBER FuncLn(NUMBER a) { return CheckedLn(a, "LN"); }
NUMBER FuncLog(NUMBER a) { return CheckedLog10(a, "LOG"); }

// Matches by function address. The result points into a static array, so it stays valid and the
// caller must not free it.
const TElapsedUnit* ElapsedUnitOf(TOneParamFunc func) {
  for (const TElapsedUnit& unit : kElapsedUnits)
    if (unit.func == func) return &unit;
  return nullptr;
}

bool IsPureBuiltIn(TOneParamFunc func) {
  // Both are registered as One functions too, so without this early exit the search below would
  // report them as pure.
  if (func == Random || func == Rnd) return false;
  // The kind is tested before the cast, since only One entries hold a pointer of this type. A
  // function that is not registered, or a null pointer, ends in false.
  for (const TDefaultFunctions::TFunction& f : DefaultFunctions().functions)
    if (f.kind == TFunctionTable::TKind::One && reinterpret_cast<TOneParamFunc>(f.entry.func) == func) return true;
  return false;
}

const TDefaultFunctions& DefaultFunctions() {
  // Initialised on the first call, with concurrent callers waiting until it is done. Build must
  // not call DefaultFunctions or IsPureBuiltIn, as re-entering this initialisation is undefined
  // behaviour.
  static const TDefaultFunctions defaults = Build();
  return defaults;
}

}  // namespace tyrne
