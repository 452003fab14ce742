// The simplex fit: the first iteration by hand, the iteration count and early stops, fits against GSL's
// Nelder-Mead minimiser, the expression parse, DoCovariance, and the fitted-line series with its setters'
// undo records and its three persistence forms with the records they refuse.
#include <gsl/gsl_multimin.h>

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QtEndian>
#include <cmath>
#include <functional>

#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "graph/series/KvFittedLine.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_calc/CalculationData.h"
#include "tests/graph_series/BadRecord.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

using TFit = TCalculationData<TKvSimplexFit>;

// Runs the fit: how many iterations it reported.
int ReportedIterations(TFit& f) {
  // The counter lives on this stack frame and the callback holds a reference to it, so the
  // callback is cleared again before returning. Otherwise a later Calculate on the same fit would
  // write to a dead variable.
  int calls = 0;
  f.calc.OnIteration = [&](QObject*) { ++calls; };
  f.calc.Calculate();
  f.calc.OnIteration = nullptr;
  return calls;
}

// SetOrder resizes the coefficient list: places already filled keep their values, new ones start
// at 0.5, and a negative order counts as 0. So {3} grown to order 3 becomes {3, 0.5, 0.5}.
TEST(SimplexFit, Defaults) {
  TKvSimplexFit fit;
  EXPECT_EQ(fit.Order(), 0);
  EXPECT_EQ(fit.SumOfResiduals(), 1.0);
  EXPECT_EQ(fit.Probability(), 1.0);
  fit.SetOrder(2);
  EXPECT_EQ(fit.Coefficients(), (std::vector<double>{0.5, 0.5}));
  fit.SetCoefficients({3});
  fit.SetOrder(3);
  EXPECT_EQ(fit.Coefficients(), (std::vector<double>{3, 0.5, 0.5}));
  fit.SetOrder(-4);
  EXPECT_EQ(fit.Order(), 0);
}

// a·x on y = 2x at x = 1..3: corners 1.025 and 0.5; the reflection 1.55 is better than the best, so
// the expansion 2.075 is tried and kept.
TEST(SimplexFit, TheFirstIterationByHand) {
  // With y = 2x the sum of squares is 14·(2 - a)²: 31.5 at 0.5 and about 13.31 at 1.025, so 0.5 is
  // the worse corner. Reflecting it gives 2·1.025 - 0.5 = 1.55 (sum 2.835), and going twice as far
  // gives 1.025 + 2·0.525 = 2.075 (sum about 0.079), which wins.
  TFit f({1, 2, 3}, {2, 4, 6});
  f.calc.Iterations = 5;
  f.calc.SetExpression(QStringLiteral("a*x"));
  std::vector<std::vector<double>> corners;
  f.calc.OnNewCorner = [&](QObject*, const std::vector<double>& c) { corners.push_back(c); };
  f.calc.OnIteration = [&](QObject*) { f.calc.StopIterations(); };  // stop after iteration 1
  f.calc.Calculate();
  // Two starting corners plus the two tried points make four. The assertion is fatal because the
  // lines below index the list.
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_DOUBLE_EQ(corners[0][0], 1.025);
  EXPECT_DOUBLE_EQ(corners[1][0], 0.5);
  EXPECT_DOUBLE_EQ(corners[2][0], 1.55);
  EXPECT_DOUBLE_EQ(corners[3][0], 2.075);
  EXPECT_DOUBLE_EQ(f.calc.Coefficients()[0], 2.075);
}

TEST(SimplexFit, RunsIterationsPlusOneTimesAndStopsAtAPerfectFit) {
  // The last point is 16.5 rather than 16, so no a and b fit exactly and the run cannot end early.
  // The callback therefore comes 20 + 1 times, and CurrentIteration is back at -1 once the run is
  // over.
  TFit f({1, 2, 3, 4}, {1, 4, 9, 16.5});
  f.calc.Iterations = 20;
  f.calc.SetExpression(QStringLiteral("a*x^2+b"));
  EXPECT_EQ(ReportedIterations(f), 21);
  EXPECT_EQ(f.calc.CurrentIteration(), -1);
  // y = x from the coefficient 1: the unchanged corner fits exactly, the first iteration ends the fit.
  TFit p({1, 2, 3}, {1, 2, 3});
  p.calc.Iterations = 50;
  p.calc.SetExpression(QStringLiteral("a*x"));
  // Starting at the exact answer brings the residual sum to 0 at once, so one iteration is
  // reported where a full run would report 51.
  p.calc.SetCoefficients({1});
  EXPECT_EQ(ReportedIterations(p), 1);
  EXPECT_EQ(p.calc.SumOfResiduals(), 0);
}

// The points of y = 2 + 3x at x = 0 .. n-1.
TFit Line(int n) {
  std::vector<double> x, y;
  for (int i = 0; i < n; ++i) {
    x.push_back(i);
    y.push_back(2 + 3 * i);
  }
  return TFit(x, y);
}

TEST(SimplexFit, ALineOnALine) {
  TFit f = Line(10);
  f.calc.Iterations = 2000;
  f.calc.SetExpression(QStringLiteral("a + b*x"));
  // The order is already known before Calculate: parsing the expression found the letters a and b.
  EXPECT_EQ(f.calc.Order(), 2);
  f.calc.Calculate();
  EXPECT_NEAR(f.calc.Coefficients()[0], 2, 1e-5);
  EXPECT_NEAR(f.calc.Coefficients()[1], 3, 1e-5);
  EXPECT_NEAR(f.calc.Probability(), 1, 1e-9);
  // The mean of x = 0..9 is 45 / 10 = 4.5.
  EXPECT_DOUBLE_EQ(f.calc.AverageX(), 4.5);
}

// Σ (y - a·exp(b·x))² for GSL.
double Chi2(const gsl_vector* v, void* params) {
  // GSL hands the data back as an untyped pointer, so this cast must name exactly the type of the
  // pair whose address is stored in the gsl_multimin_function below. The pair's second vector must
  // be at least as long as its first, since only the first bounds the loop.
  const auto* data = static_cast<const std::pair<std::vector<double>, std::vector<double>>*>(params);
  double s = 0;
  for (size_t i = 0; i < data->first.size(); ++i) {
    const double d = data->second[i] - gsl_vector_get(v, 0) * std::exp(gsl_vector_get(v, 1) * data->first[i]);
    s += d * d;
  }
  return s;
}

// Both minimisers work on the same data and the same sum of squares, so they should settle in the
// same minimum. GSL is run to a much tighter simplex size than the 1e-4 at which the results are
// compared, which leaves its own error out of the comparison.
TEST(SimplexFit, AnExponentialAgainstGslNelderMead) {
  std::pair<std::vector<double>, std::vector<double>> data;
  for (int i = 0; i < 30; ++i) {
    const double x = i * 0.1;
    data.first.push_back(x);
    data.second.push_back(1.7 * std::exp(-0.8 * x) + 0.02 * std::sin(7.0 * i));
  }
  gsl_multimin_function fn{&Chi2, 2, &data};
  gsl_vector* start = gsl_vector_alloc(2);
  // 0.5 is also the value that TKvSimplexFit gives new coefficients, so both searches begin at the
  // same place.
  gsl_vector_set_all(start, 0.5);
  gsl_vector* step = gsl_vector_alloc(2);
  gsl_vector_set_all(step, 0.5);
  gsl_multimin_fminimizer* m = gsl_multimin_fminimizer_alloc(gsl_multimin_fminimizer_nmsimplex2, 2);
  gsl_multimin_fminimizer_set(m, &fn, start, step);
  for (int i = 0; i < 5000 && gsl_multimin_fminimizer_size(m) > 1e-12; ++i) gsl_multimin_fminimizer_iterate(m);
  // The result vector belongs to the minimiser, so a and b must be copied out before it is freed.
  const double a = gsl_vector_get(m->x, 0), b = gsl_vector_get(m->x, 1);
  gsl_multimin_fminimizer_free(m);
  gsl_vector_free(start);
  gsl_vector_free(step);

  TFit f(data.first, data.second);
  f.calc.Iterations = 3000;
  f.calc.SetExpression(QStringLiteral("a*exp(b*x)"));
  f.calc.Calculate();
  EXPECT_NEAR(f.calc.Coefficients()[0], a, 1e-4);
  EXPECT_NEAR(f.calc.Coefficients()[1], b, 1e-4);
}

// The data are constant at 5, so a fit would pull GetY(3) towards 5. The expected 7 = 2·3 + 1
// shows that zero iterations leave the coefficients alone and still make the curve available.
TEST(SimplexFit, NoIterationsDrawsTheFormulaAsSet) {
  TFit f({1, 2, 3}, {5, 5, 5});
  f.calc.SetExpression(QStringLiteral("a*x+b"));
  f.calc.SetCoefficients({2, 1});
  f.calc.Iterations = 0;
  f.calc.Calculate();
  EXPECT_EQ(f.calc.GetY(3), 7);
}

// A converged fit stops once its corners lie within rounding of each other, whatever the iteration count.
TEST(SimplexFit, AConvergedFitStopsLongBeforeAMillionIterations) {
  TFit f = Line(20);
  f.calc.Iterations = 1000000;
  f.calc.SetExpression(QStringLiteral("a + b*x"));
  // Without the early stop the callback would come 1000001 times. The tight tolerances below make
  // sure that the stop does not come before the line has been found.
  EXPECT_LT(ReportedIterations(f), 20000);
  EXPECT_NEAR(f.calc.Coefficients()[0], 2, 1e-9);
  EXPECT_NEAR(f.calc.Coefficients()[1], 3, 1e-9);
}

TEST(SimplexFit, ASettledSimplexStops) {
  // Coefficients 0 start at 1 and equal corners cannot move: a·0 = 0 fits nothing better.
  TFit f({1, 2}, {1, 1});
  f.calc.Iterations = 100;
  // The fitting function ignores its arguments, so the residual sum is the same for every
  // coefficient and no move can improve it. No expression is parsed here; the order of 1 comes
  // from the length of the list passed to SetCoefficients.
  f.calc.SetFittingFunction([](QObject*, const TKvFittingFunctionArgs&) { return 0.0; });
  f.calc.SetCoefficients({0});
  EXPECT_LE(ReportedIterations(f), 101);
}

// One expression with its expected outcome. The sign of order selects the branch of the test, and
// error is read only when order is negative.
struct TParseRow {
  const char* expression;
  int order;          // -1: raises
  const char* error;
};

class SimplexParse : public ::testing::TestWithParam<TParseRow> {};

// The order is the alphabet position of the highest coefficient letter, not the number of letters
// used. Thus e*x+a has order 5 although b, c and d do not occur.
TEST_P(SimplexParse, OrderOrError) {
  TKvSimplexFit fit;
  fit.Iterations = 10;
  const TParseRow& row = GetParam();
  if (row.order < 0) {
    // A try block is used in place of EXPECT_THROW because the message text is compared too. FAIL
    // does not throw; it records the failure and returns from the test.
    try {
      fit.SetExpression(QLatin1String(row.expression));
      FAIL() << "no error";
    } catch (const EMathError& e) {
      EXPECT_STREQ(e.what(), row.error);
    }
    return;
  }
  fit.SetExpression(QLatin1String(row.expression));
  EXPECT_EQ(fit.Order(), row.order);
}

// In a*sinx the name sinx is not split, so no independent variable is found. The letters of a
// function name do not count as coefficients either: a*exp(b*x) has order 2, not 16 for the p in
// exp.
INSTANTIATE_TEST_SUITE_P(
    Rows, SimplexParse,
    ::testing::Values(TParseRow{"a*sinx", -1, "Expression must contain the independent variable X!"},
                      TParseRow{"a*sin(x)", 1, nullptr}, TParseRow{"a + b * x", 2, nullptr},
                      TParseRow{"e*x+a", 5, nullptr}, TParseRow{"p*x", 16, nullptr},
                      TParseRow{"2*x", -1, "Expression must contain a variable a..p"},
                      TParseRow{"a*exp(b*x)", 2, nullptr}));

// In an expression e is the fifth coefficient and not Euler's number. With 4 in the fifth place
// and no iterations, e*x at 2 gives 4·2 = 8.
TEST(SimplexFit, ECountsAsACoefficient) {
  TFit f({1, 2, 3}, {1, 2, 3});
  f.calc.Iterations = 0;
  f.calc.SetExpression(QStringLiteral("e*x"));
  f.calc.SetCoefficients({0, 0, 0, 0, 4});
  EXPECT_EQ(f.calc.GetY(2), 8);
}

// Three ways for Calculate to fail: no expression at all, one point for two coefficients, and a
// covariance that cannot be formed. The last one also clears DoCovariance, so the caller finds the
// flag changed after the exception.
TEST(SimplexFit, Failures) {
  TKvSimplexFit none;
  none.Iterations = 1;
  EXPECT_THROW(none.Calculate(), EMathError);
  TFit few({1}, {1});
  few.calc.Iterations = 10;
  few.calc.SetExpression(QStringLiteral("a+b*x"));
  EXPECT_THROW(few.calc.Calculate(), EMathError);
  TFit cov({1, 2}, {1, 2});
  cov.calc.Iterations = 10;
  cov.calc.DoCovariance = true;
  cov.calc.SetExpression(QStringLiteral("a*x"));
  try {
    cov.calc.Calculate();
    FAIL();
  } catch (const EMathError& e) {
    EXPECT_STREQ(e.what(), "SimplexFit: DoCovariance, reciprocal indefinite!");
  }
  EXPECT_FALSE(cov.calc.DoCovariance);
}

// The offsets of +0.1 and -0.1 alternate around 1 + 2x, so the slope stays close to 2 but no line
// passes through every point. A successful run leaves DoCovariance on, in contrast to the failing
// one above.
TEST(SimplexFit, DoCovarianceFitsALineThroughItsData) {
  std::vector<double> x, y;
  for (int i = 0; i < 20; ++i) {
    x.push_back(i);
    y.push_back(1 + 2 * i + (i % 2 ? 0.1 : -0.1));
  }
  TFit f(x, y);
  f.calc.Iterations = 2000;
  f.calc.DoCovariance = true;
  f.calc.SetExpression(QStringLiteral("a+b*x"));
  f.calc.Calculate();
  EXPECT_NEAR(f.calc.Coefficients()[1], 2, 0.05);
  EXPECT_TRUE(f.calc.DoCovariance);
}

// ---- the series

class FittedLineSeries : public SeriesTest {
 protected:
  // Makes a series attached to the fixture's data and adds the ten points of y = 2 + 3x at x =
  // 0..9. No expression is set, so each test chooses its own before calculating. The name is a
  // parameter for tests that build more than one series.
  TKvFittedLine* Line(const QString& name = QStringLiteral("L1")) {
    auto* s = Make<TKvFittedLine>(name);
    Attach(*s);
    for (int i = 0; i < 10; ++i) {
      vx->Add(i);
      vy->Add(2 + 3 * i);
    }
    return s;
  }
};

TEST_F(FittedLineSeries, FitsAndDrawsItsExpression) {
  TKvFittedLine* s = Line();
  EXPECT_EQ(s->Iterations(), 300);
  EXPECT_EQ(s->MinCount(), 0);
  s->SetIterations(3000);
  s->SetExpression(QStringLiteral("a+b*x"));
  s->Calculate();
  EXPECT_FALSE(s->CalculationFailed());
  EXPECT_NEAR(s->GetY(5), 17, 1e-4);
  EXPECT_EQ(s->GetFormula(), QStringLiteral("a+b*x"));
  // The series publishes its results in the global registries under a dotted path ending in its
  // own name. Index 1 is b, the slope 3; index 2 lies past the order of 2 and must raise instead
  // of reading beyond the list. The fatal check guards the dereference.
  const TKvDoubleArrayRec* c = FindDoubleArray(GlobalDoubleArrays(), QStringLiteral("F1.G1.L1.Coefficients"));
  ASSERT_TRUE(c);
  EXPECT_NEAR(c->AGetter(1), 3, 1e-4);
  EXPECT_THROW(c->AGetter(2), ERangeError);
  EXPECT_TRUE(FindDoubleVariable(GlobalDoubleVariables(), QStringLiteral("F1.G1.L1.SumOfResiduals")));
  EXPECT_TRUE(qobject_cast<TKvFittedLine*>(CreateSeries(QStringLiteral("TKvFittedLine"), graph)));
}

TEST_F(FittedLineSeries, AFailingCovarianceRunSwitchesItOffWithoutUndo) {
  auto* s = Make<TKvFittedLine>(QStringLiteral("L1"));
  Attach(*s);
  Fill(vx, {0, 1});
  Fill(vy, {0, 1});
  s->SetExpression(QStringLiteral("a*x"));
  s->SetDoCovariance(true);
  // The count is taken after SetDoCovariance because that setter adds a record of its own. Only a
  // record made by the failing run itself could then change it.
  const int records = undo->UndoCount();
  EXPECT_THROW(s->Calculate(), EMathError);
  EXPECT_FALSE(s->DoCovariance());
  EXPECT_EQ(undo->UndoCount(), records);
}

// Line supplies enough points, which leaves the missing expression as the reason for the
// exception.
TEST_F(FittedLineSeries, WithoutExpressionTheRunFails) {
  TKvFittedLine* s = Line();
  EXPECT_THROW(s->Calculate(), EMathError);
}

// One setter call with the undo text it must leave. recordsWhenRepeated is 0 where setting the
// same value again is ignored and 1 where each call is recorded regardless.
struct TFitSetterRow {
  const char* name;
  std::function<void(TKvFittedLine&)> change;
  const char* comment;
  int recordsWhenRepeated;
};

// WithParamInterface is added instead of deriving from TestWithParam because the fixture already
// has a test base class, and a second one would make it ambiguous.
class FittedLineSetters : public FittedLineSeries, public ::testing::WithParamInterface<TFitSetterRow> {};

// The same change is applied twice. For Iterations the count goes from n to n + 1 and stays there;
// for Coefficients it goes on to n + 2.
TEST_P(FittedLineSetters, RecordUndo) {
  TKvFittedLine* s = Line();
  const int records = undo->UndoCount();
  GetParam().change(*s);
  EXPECT_EQ(undo->UndoCount(), records + 1);
  EXPECT_TRUE(undo->UndoList().contains(QLatin1String(GetParam().comment)));
  GetParam().change(*s);
  EXPECT_EQ(undo->UndoCount(), records + 1 + GetParam().recordsWhenRepeated);
}

// SetOrder is expected under the coefficients text, since changing the order resizes that list.
// The name field becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, FittedLineSetters,
    ::testing::Values(TFitSetterRow{"Order", [](TKvFittedLine& s) { s.SetOrder(3); }, "Fitted line coefficients", 1},
                      TFitSetterRow{"Iterations", [](TKvFittedLine& s) { s.SetIterations(5); }, "Fitted line iterations", 0},
                      TFitSetterRow{"Expression", [](TKvFittedLine& s) { s.SetExpression(QStringLiteral("a*x")); },
                                    "Fitted line expression", 0},
                      TFitSetterRow{"Coefficients", [](TKvFittedLine& s) { s.SetCoefficients({1, 2}); },
                                    "Fitted line coefficients", 1},
                      TFitSetterRow{"DoCovariance", [](TKvFittedLine& s) { s.SetDoCovariance(true); },
                                    "Fitting using covariance/variance", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FittedLineSeries, TheIniFormOfOrderThree) {
  TKvFittedLine* s = Line();
  s->SetExpression(QStringLiteral("a+b*x+c*x^2"));
  s->SetCoefficients({1.5, -2, 0.25});
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("S"));
  // Only the end of the text is compared, which leaves out whatever the series writes before its
  // fit settings. Coefficients are separated by spaces and use a point as decimal sign.
  EXPECT_TRUE(ini.ToText().endsWith(QStringLiteral("DoCovariance=0\r\nIterations=300\r\nExpression=a+b*x+c*x^2\r\n"
                                                   "Order=3\r\nCoefficients=1.5 -2 0.25\r\n\r\n")))
      << ini.ToText().toStdString();
  auto* back = Make<TKvFittedLine>(QStringLiteral("B"));
  back->ReadFrom(ini, QStringLiteral("S"));
  EXPECT_EQ(back->Coefficients(), (QList<double>{1.5, -2, 0.25}));
}

// An expression that cannot be fitted is refused and changes nothing: the text, the order, the coefficients
// and the curve stay those of the last good one, and the stored form still reads back.
TEST_F(FittedLineSeries, ARefusedExpressionChangesNothing) {
  int n = 0;
  for (const char* bad : {"a*sinx", "a+b*x)", "2*x", "a*y"}) {
    ++n;
    TKvFittedLine* s = Line(QStringLiteral("L%1").arg(n));
    s->SetExpression(QStringLiteral("a+b*x"));
    s->SetCoefficients({2, 3});
    EXPECT_THROW(s->SetExpression(QString::fromLatin1(bad)), EMathError) << bad;
    EXPECT_EQ(s->Expression(), QStringLiteral("a+b*x")) << bad;
    EXPECT_EQ(s->Coefficients(), (QList<double>{2, 3})) << bad;
    // With no iterations the curve is drawn from the stored coefficients, so 2 + 3·5 = 17 shows
    // that the refused text replaced neither them nor the working formula.
    s->SetIterations(0);
    s->Calculate();
    EXPECT_FALSE(s->CalculationFailed()) << bad;
    EXPECT_DOUBLE_EQ(s->GetY(5), 17) << bad;
    TIniDocument ini;
    s->WriteTo(ini, QStringLiteral("S"));
    auto* back = Make<TKvFittedLine>(QStringLiteral("B%1").arg(n));
    EXPECT_NO_THROW(back->ReadFrom(ini, QStringLiteral("S"))) << bad;
    EXPECT_EQ(back->Expression(), QStringLiteral("a+b*x")) << bad;
  }
}

class FittedLineRoundTrip : public FittedLineSeries, public ::testing::WithParamInterface<Form> {};

// The values differ from what a new series has, such as 77 against 300 iterations, so a setting
// that is not carried over shows up. 1e-7 and 12345.5 check that the text forms keep both very
// small and fractional numbers.
TEST_P(FittedLineRoundTrip, EverySettingSurvives) {
  TKvFittedLine* s = Line(QStringLiteral("A"));
  auto* back = Make<TKvFittedLine>(QStringLiteral("B"));
  s->SetDoCovariance(true);
  s->SetIterations(77);
  s->SetExpression(QStringLiteral("a*exp(b*x)"));
  s->SetCoefficients({1e-7, 12345.5});
  Copy(*s, *back, GetParam());
  EXPECT_EQ(back->DoCovariance(), true);
  EXPECT_EQ(back->Iterations(), 77);
  EXPECT_EQ(back->Expression(), QStringLiteral("a*exp(b*x)"));
  EXPECT_EQ(back->Coefficients(), (QList<double>{1e-7, 12345.5}));
}

INSTANTIATE_TEST_SUITE_P(Forms, FittedLineRoundTrip, ::testing::Values(Form::Stream, Form::Xml, Form::Ini, Form::File));

struct TBadIni {
  const char* name;
  const char* key;
  const char* value;
};

class FittedLineBadIni : public FittedLineSeries, public ::testing::WithParamInterface<TBadIni> {};

// A valid section is written first and then a single key is overwritten, so that key alone causes
// the refusal. Coefficients is the last key written; a reader that applied each key as it came
// would already have changed the expression by then, which the comparison of the two texts would
// reveal.
TEST_P(FittedLineBadIni, IsRefusedAndTheSeriesStaysAsItWas) {
  TKvFittedLine* source = Line(QStringLiteral("L2"));
  source->SetExpression(QStringLiteral("a+b*x"));
  auto* target = Make<TKvFittedLine>(QStringLiteral("L1"));
  TIniDocument before;
  target->WriteTo(before, QStringLiteral("S"));
  TIniDocument ini;
  source->WriteTo(ini, QStringLiteral("S"));
  ini.WriteString(QStringLiteral("S"), QLatin1String(GetParam().key), QLatin1String(GetParam().value));
  EXPECT_THROW(target->ReadFrom(ini, QStringLiteral("S")), EKvError);
  TIniDocument after;
  target->WriteTo(after, QStringLiteral("S"));
  EXPECT_EQ(after.ToText(), before.ToText());
}

// Order 3 asks for one number more than the two that a+b*x stores, and 17 is beyond the sixteen
// letters a..p.
INSTANTIATE_TEST_SUITE_P(Rows, FittedLineBadIni,
                         ::testing::Values(TBadIni{"TooManyIterations", "Iterations", "1000001"},
                                           TBadIni{"OrderBeyondTheNumbers", "Order", "3"},
                                           TBadIni{"OrderAbove16", "Order", "17"},
                                           TBadIni{"BadExpression", "Expression", "a*sinx"},
                                           TBadIni{"NaNCoefficient", "Coefficients", "NAN 2"},
                                           TBadIni{"InfiniteCoefficient", "Coefficients", "2 -INF"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A coefficient that is not finite in the XML and stream forms: refused before anything is applied.
struct TNonFiniteRow {
  const char* name;
  Form form;
  double value;  // written in place of the second coefficient
};

class FittedLineNonFiniteCoefficient : public FittedLineSeries, public ::testing::WithParamInterface<TNonFiniteRow> {};

TEST_P(FittedLineNonFiniteCoefficient, IsRefusedAndTheSeriesStaysAsItWas) {
  const TNonFiniteRow& row = GetParam();
  TKvFittedLine* source = Line(QStringLiteral("L2"));
  source->SetExpression(QStringLiteral("a+b*x"));
  source->SetCoefficients({1, 2});
  auto* target = Make<TKvFittedLine>(QStringLiteral("L1"));
  // The fatal assertions inside this lambda leave only the lambda, and they do so with a plain
  // return, so it must keep returning void.
  ExpectLeftAsItWas(*target, *undo, [&] {
    if (row.form == Form::Xml) {
      QDomDocument doc;
      QDomElement root = doc.createElement(QStringLiteral("Graph"));
      doc.appendChild(root);
      source->WriteTo(root);
      QDomElement item = root.firstChildElement().firstChildElement(QStringLiteral("Fit"))
                             .firstChildElement(QStringLiteral("Coefficients")).lastChildElement(QStringLiteral("Item"));
      // Confirms that the path led to the second coefficient before it is overwritten. If the XML
      // layout changes, the test fails here and not with a misleading result further down.
      ASSERT_EQ(item.text(), QStringLiteral("2"));
      item.firstChild().setNodeValue(FloatToInvariantStr(row.value));
      EXPECT_THROW(target->ReadFrom(root.firstChildElement()), EConvertError);
      return;
    }
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    source->WriteTo(out);
    // ... the second double, the expression (4 + 5 bytes), 0.
    char* second = bytes.data() + bytes.size() - 1 - 9 - 8;
    // The second double starts 1 + 9 + 8 = 18 bytes before the end. Reading the known 2 there
    // proves the offset, which has to be adapted when a field is added after the coefficients or
    // the expression gets another length.
    ASSERT_EQ(qFromLittleEndian<double>(second), 2);
    qToLittleEndian<double>(row.value, second);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    EXPECT_THROW(target->ReadFrom(in), EConvertError);
  });
}

INSTANTIATE_TEST_SUITE_P(Rows, FittedLineNonFiniteCoefficient,
                         ::testing::Values(TNonFiniteRow{"XmlNaN", Form::Xml, NAN},
                                           TNonFiniteRow{"XmlInfinite", Form::Xml, INFINITY},
                                           TNonFiniteRow{"StreamNaN", Form::Stream, NAN},
                                           TNonFiniteRow{"StreamInfinite", Form::Stream, -INFINITY}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FittedLineSeries, AStreamCountBeyondTheBytesIsRefused) {
  TKvFittedLine* source = Line(QStringLiteral("L2"));
  source->SetExpression(QStringLiteral("a+b*x"));
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  source->WriteTo(out);
  // ... count, 2 doubles, expression (4 + 5 bytes), 0.
  char* count = bytes.data() + bytes.size() - 1 - 9 - 16 - 4;
  ASSERT_EQ(qFromLittleEndian<qint32>(count), 2);
  // 1 << 28 doubles would need 2 GiB while only 16 bytes of them follow. The count has to be
  // checked against the bytes left before it is used to size anything.
  qToLittleEndian<qint32>(1 << 28, count);
  auto* target = Make<TKvFittedLine>(QStringLiteral("L1"));
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  EXPECT_THROW(target->ReadFrom(in), EKvError);
  EXPECT_EQ(target->Order(), 0);
}

}  // namespace
}  // namespace tyrne::test
