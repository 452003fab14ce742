// The evaluator against muparser on the program's typical expressions, side by side in one run.
// "Full" is what the program does for every rule and series point: construct an evaluator, set the text,
// evaluate once, free it. "EvalOnly" evaluates an already parsed expression (variables where the text
// has them). Each muparser benchmark reports "tyrne/mu", the evaluator's time per iteration divided by
// muparser's for the same expression (below 1: the evaluator is faster).
#include <benchmark/benchmark.h>

#include <muParser.h>

#include <chrono>
#include <map>
#include <string>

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

template <typename F>
double NsPerIteration(benchmark::State& state, F&& body) {
  const auto t0 = std::chrono::steady_clock::now();
  std::int64_t n = 0;
  for (auto _ : state) {
    body();
    ++n;
  }
  const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  return n > 0 ? ns / double(n) : 0;
}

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

void TyrneEval(benchmark::State& state, const TCase& c, const std::string& key) {
  TbcParser::SetMeasurementStartTime(kStartTime);
  TbcParser p;
  if (c.x != 0) p.SetX(c.x);
  p.SetExpression(QString::fromLatin1(c.tyrne));
  p.Value();
  TyrneTimes()[key] = NsPerIteration(state, [&] {
    NUMBER v = p.Value();
    benchmark::DoNotOptimize(v);
  });
}

void MuEval(benchmark::State& state, const TCase& c, const std::string& key) {
  double x = c.x;
  mu::Parser p;
  SetUpMu(p, c, x);
  p.Eval();
  const double ns = NsPerIteration(state, [&] {
    double v = p.Eval();
    benchmark::DoNotOptimize(v);
  });
  if (ns > 0) state.counters["tyrne/mu"] = TyrneTimes()[key] / ns;
}

int Register() {
  for (const TCase& c : kCases) {
    const std::string full = std::string("Full/") + c.name, eval = std::string("EvalOnly/") + c.name;
    benchmark::RegisterBenchmark(("Tyrne" + full).c_str(), [&c, full](benchmark::State& s) { TyrneFull(s, c, full); });
    benchmark::RegisterBenchmark(("MuParser" + full).c_str(), [&c, full](benchmark::State& s) { MuFull(s, c, full); });
  }
  for (const TCase& c : kCases) {
    const std::string eval = std::string("EvalOnly/") + c.name;
    benchmark::RegisterBenchmark(("Tyrne" + eval).c_str(), [&c, eval](benchmark::State& s) { TyrneEval(s, c, eval); });
    benchmark::RegisterBenchmark(("MuParser" + eval).c_str(), [&c, eval](benchmark::State& s) { MuEval(s, c, eval); });
  }
  return 0;
}

const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
