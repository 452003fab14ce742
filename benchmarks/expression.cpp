// The evaluator against muparser on the program's typical expressions, side by side in one run.
// "Full" is what the program does for every rule and series point: construct an evaluator, set the text
// (variables already replaced by numbers), evaluate once, free it. "EvalOnly" evaluates an already parsed
// expression whose variables X and Y take a new value (a double) before every evaluation, written into the
// variables' cells on both sides, so neither side can fold the work away; the evaluator's result is read
// as a double, as the program's callers read it. Each muparser benchmark reports
// "tyrne/mu", the evaluator's time per iteration divided by muparser's for the same expression (below 1:
// the evaluator is faster). PairedEvalOnly times both sides of an evaluate-only case in alternation, which
// keeps the ratio steady on a loaded machine; PairedSetXY does the same with X and Y set through the
// evaluator's SetX and SetY instead of their cells.
#include <benchmark/benchmark.h>

#include <muParser.h>

#include <ctime>
#include <map>
#include <string>

#include "benchmarks/BenchTiming.h"
#include "core/expr/BcParser.h"
#include "core/expr/Thermocouples.h"

namespace {

using tyrne::NUMBER;
using tyrne::TbcParser;

constexpr double kStartTime = 45123.0;

struct TCase {
  const char* name;
  const char* tyrne;
  const char* mu;  // the same computation in muparser's syntax
  double x;        // value of the variable X / x
};

const TCase kCases[] = {
    {"rule", "(12.5+3)*2>30", "(12.5+3)*2>30", 0},
    {"logic", "(5.5>2)&(0.3<1)|(7=7)", "(5.5>2)&&(0.3<1)||(7==7)", 0},
    {"setpoint", "MIN(850,25+2.5*(45123.25-45123)*1440)", "min(850,25+2.5*(45123.25-45123)*1440)", 0},
    {"series", "(1.234E-3-5.67E-4)/(2.5E-6*1000)", "(1.234E-3-5.67E-4)/(2.5E-6*1000)", 0},
    {"thermocouple", "TCK(0.0204,23.5)", "tck(0.0204,23.5)", 0},
    {"elapsed", "EMin(45123.5)>30", "emin(45123.5)>30", 0},
    {"nested_if", "IF(123.4>100,IF(123.4>200,3,2),IF(123.4>50,1,0))",
     "123.4>100?(123.4>200?3:2):(123.4>50?1:0)", 0},
    {"variable_if", "IF(X>100,X*2,X/2)+SQRT(X)", "(x>100?x*2:x/2)+sqrt(x)", 144},
    {"variable_ramp", "MIN(850,25+2.5*X*1440)", "min(850,25+2.5*x*1440)", 0.2},
};

// Expressions of the evaluate-only runs: the program's rules, set points and series formulas with their
// node values as variables. X runs through [x0, x0 + xSpan), Y through [1, 2).
struct TVariableCase {
  const char* name;
  const char* tyrne;
  const char* mu;
  double x0, xSpan;
};

const TVariableCase kVariableCases[] = {
    {"rule", "(X+3)*2>30", "(x+3)*2>30", 0, 30},
    {"logic", "(X>2)&(Y<1.5)|(X=7)", "(x>2)&&(y<1.5)||(x==7)", 0, 10},
    {"setpoint", "MIN(850,25+2.5*(X-45123)*1440)", "min(850,25+2.5*(x-45123)*1440)", 45123, 0.5},
    {"series", "(X*1E-3-Y*5.67E-4)/(2.5E-6*1000)", "(x*1E-3-y*5.67E-4)/(2.5E-6*1000)", 0.5, 2},
    {"thermocouple", "TCK(X,23.5)", "tck(x,23.5)", 0.001, 0.04},
    {"elapsed", "EMin(X)>30", "emin(x)>30", 45123, 0.1},
    {"nested_if", "IF(X>100,IF(X>200,3,2),IF(X>50,1,0))", "x>100?(x>200?3:2):(x>50?1:0)", 0, 300},
    {"variable_if", "IF(X>100,X*2,X/2)+SQRT(X)", "(x>100?x*2:x/2)+sqrt(x)", 1, 300},
    {"polynomial", "1.5+X*(2.25+X*(-0.5+X*(0.125+X*0.01)))", "1.5+x*(2.25+x*(-0.5+x*(0.125+x*0.01)))", -2, 4},
    {"ratio", "ABS(X-Y)/Y*100<5", "abs(x-y)/y*100<5", 0.9, 0.3},
    // Type K, millivolts to degrees (0..500 C): the calibration polynomial as written, and in Horner form.
    {"power_polynomial",
     "25.08355*X+7.860106E-2*X^2-2.503131E-1*X^3+8.31527E-2*X^4-1.228034E-2*X^5+9.804036E-4*X^6"
     "-4.41303E-5*X^7+1.057734E-6*X^8-1.052755E-8*X^9",
     "25.08355*x+7.860106E-2*x^2-2.503131E-1*x^3+8.31527E-2*x^4-1.228034E-2*x^5+9.804036E-4*x^6"
     "-4.41303E-5*x^7+1.057734E-6*x^8-1.052755E-8*x^9",
     0, 20},
    {"horner_polynomial",
     "X*(25.08355+X*(7.860106E-2+X*(-2.503131E-1+X*(8.31527E-2+X*(-1.228034E-2+X*(9.804036E-4"
     "+X*(-4.41303E-5+X*(1.057734E-6+X*(-1.052755E-8)))))))))",
     "x*(25.08355+x*(7.860106E-2+x*(-2.503131E-1+x*(8.31527E-2+x*(-1.228034E-2+x*(9.804036E-4"
     "+x*(-4.41303E-5+x*(1.057734E-6+x*(-1.052755E-8)))))))))",
     0, 20},
    {"square", "X^2*Y", "x^2*y", -5, 10},
    // A thermistor (Steinhart-Hart, ohms to degrees), a pH reading, an Arrhenius rate.
    {"ln", "1/(1.129241E-3+2.341077E-4*LN(X)+8.775468E-8*LN(X)^3)-273.15",
     "1/(1.129241E-3+2.341077E-4*ln(x)+8.775468E-8*ln(x)^3)-273.15", 1000, 20000},
    {"log", "-LOG(X*1E-7)", "-log10(x*1e-7)", 0.5, 100},
    {"exp", "1E13*EXP(-X/(8.617E-5*Y*1000))", "1e13*exp(-x/(8.617e-5*y*1000))", 0.5, 1},
    {"kelvin", "X-273.15", "x-273.15", 250, 100},
    {"fahrenheit", "X*9/5+32", "x*9/5+32", -40, 140},
};

// The values the variables take in turn.
constexpr int kValues = 64;
double ValueAt(double start, double span, int k) { return start + span * double(k % kValues) / kValues; }

double MuTck(double v, double t) {
  double c = 0;
  return tyrne::ThermocoupleCompensated(1, v * 1000000, t, c) ? c : -1000;
}
double MuEMin(double t) { return (t - kStartTime) * 1440; }

void SetUpMu(mu::Parser& p, const TCase& c, double& x) {
  p.DefineFun("tck", MuTck);
  p.DefineFun("emin", MuEMin);
  p.DefineVar("x", &x);
  p.SetExpr(c.mu);
}

std::map<std::string, double>& TyrneTimes() {
  static std::map<std::string, double> times;
  return times;
}

using tyrne::bench::NsPerIteration;
using tyrne::bench::ThreadCpuNs;

void TyrneFull(benchmark::State& state, const TCase& c, const std::string& key) {
  TbcParser::SetMeasurementStartTime(kStartTime);
  const QString text = QString::fromLatin1(c.tyrne);
  TyrneTimes()[key] = NsPerIteration(state, [&] {
    TbcParser p;
    p.SetMeasurementStartTime(kStartTime);
    if (c.x != 0) p.SetX(c.x);
    p.SetExpression(text);
    NUMBER v = p.Value();
    benchmark::DoNotOptimize(v);
  });
}

void MuFull(benchmark::State& state, const TCase& c, const std::string& key) {
  const double ns = NsPerIteration(state, [&] {
    double x = c.x;
    mu::Parser p;
    SetUpMu(p, c, x);
    double v = p.Eval();
    benchmark::DoNotOptimize(v);
  });
  if (ns > 0) state.counters["tyrne/mu"] = TyrneTimes()[key] / ns;
}

NUMBER* CellOf(TbcParser& p, const char* name) { return p.VariableCell(QString::fromLatin1(name)); }

// One side of an evaluate-only case, parsed and evaluated once; Eval(k) sets the k-th variable values and
// evaluates.
struct TTyrneSide {
  explicit TTyrneSide(const TVariableCase& c) : c(c), x(CellOf(p, "X")), y(CellOf(p, "Y")) {
    TbcParser::SetMeasurementStartTime(kStartTime);
    *x = c.x0;
    *y = 1;
    p.SetExpression(QString::fromLatin1(c.tyrne));
    p.Value();
  }
  double Eval(int k) {
    *x = ValueAt(c.x0, c.xSpan, k);
    *y = ValueAt(1, 1, k * 7);
    return double(p.Value());
  }
  // X and Y set through SetX and SetY, as a caller without the cells sets them.
  double EvalSetXY(int k) {
    p.SetX(ValueAt(c.x0, c.xSpan, k));
    p.SetY(ValueAt(1, 1, k * 7));
    return double(p.Value());
  }
  const TVariableCase& c;
  TbcParser p;
  NUMBER* x;
  NUMBER* y;
};

struct TMuSide {
  explicit TMuSide(const TVariableCase& c) : c(c), x(c.x0) {
    p.DefineFun("tck", MuTck);
    p.DefineFun("emin", MuEMin);
    p.DefineVar("x", &x);
    p.DefineVar("y", &y);
    p.SetExpr(c.mu);
    p.Eval();
  }
  double Eval(int k) {
    x = ValueAt(c.x0, c.xSpan, k);
    y = ValueAt(1, 1, k * 7);
    return p.Eval();
  }
  const TVariableCase& c;
  double x, y = 1;
  mu::Parser p;
};

void TyrneEval(benchmark::State& state, const TVariableCase& c, const std::string& key) {
  TTyrneSide side(c);
  int k = 0;
  TyrneTimes()[key] = NsPerIteration(state, [&] {
    double v = side.Eval(k++);
    benchmark::DoNotOptimize(v);
  });
}

void MuEval(benchmark::State& state, const TVariableCase& c, const std::string& key) {
  TMuSide side(c);
  int k = 0;
  const double ns = NsPerIteration(state, [&] {
    double v = side.Eval(k++);
    benchmark::DoNotOptimize(v);
  });
  if (ns > 0) state.counters["tyrne/mu"] = TyrneTimes()[key] / ns;
}

// Both sides of one evaluate-only case in alternating runs of kChunk evaluations, each timed in thread CPU
// time, so that a change of the machine's load between the two sides cannot skew their ratio.
constexpr int kChunk = 512;

template <double (TTyrneSide::*Eval)(int)>
void PairedEval(benchmark::State& state, const TVariableCase& c) {
  TTyrneSide tyrne(c);
  TMuSide mu(c);
  double tyrneNs = 0, muNs = 0;
  int k = 0;
  for (auto _ : state) {
    const double t0 = ThreadCpuNs();
    for (int i = 0; i < kChunk; ++i) {
      double v = (tyrne.*Eval)(k + i);
      benchmark::DoNotOptimize(v);
    }
    const double t1 = ThreadCpuNs();
    for (int i = 0; i < kChunk; ++i) {
      double v = mu.Eval(k + i);
      benchmark::DoNotOptimize(v);
    }
    muNs += ThreadCpuNs() - t1;
    tyrneNs += t1 - t0;
    k += kChunk;
  }
  const double evaluations = double(state.iterations()) * kChunk;
  state.counters["tyrne_ns"] = tyrneNs / evaluations;
  state.counters["mu_ns"] = muNs / evaluations;
  if (muNs > 0) state.counters["tyrne/mu"] = tyrneNs / muNs;
}

int Register() {
  for (const TCase& c : kCases) {
    const std::string full = std::string("Full/") + c.name, eval = std::string("EvalOnly/") + c.name;
    benchmark::RegisterBenchmark(("Tyrne" + full).c_str(), [&c, full](benchmark::State& s) { TyrneFull(s, c, full); });
    benchmark::RegisterBenchmark(("MuParser" + full).c_str(), [&c, full](benchmark::State& s) { MuFull(s, c, full); });
  }
  for (const TVariableCase& c : kVariableCases) {
    const std::string eval = std::string("EvalOnly/") + c.name;
    benchmark::RegisterBenchmark(("Tyrne" + eval).c_str(), [&c, eval](benchmark::State& s) { TyrneEval(s, c, eval); });
    benchmark::RegisterBenchmark(("MuParser" + eval).c_str(), [&c, eval](benchmark::State& s) { MuEval(s, c, eval); });
  }
  for (const TVariableCase& c : kVariableCases)
    benchmark::RegisterBenchmark((std::string("Paired") + "EvalOnly/" + c.name).c_str(),
                                 [&c](benchmark::State& s) { PairedEval<&TTyrneSide::Eval>(s, c); });
  for (const TVariableCase& c : kVariableCases)
    benchmark::RegisterBenchmark((std::string("PairedSetXY") + "EvalOnly/" + c.name).c_str(),
                                 [&c](benchmark::State& s) { PairedEval<&TTyrneSide::EvalSetXY>(s, c); });
  return 0;
}

const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
