// The interpolation, derivative and integral series on a stand-in graph: the setters' undo records and
// the runs they ask for, the minimum point counts, the formula texts, the variables and the persistence
// forms with the records they refuse.
#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QtEndian>
#include <cmath>
#include <functional>

#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvMessageHook.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "graph/series/KvIntegral.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_calc2/InterpolationMethod.h"
#include "tests/graph_series/BadRecord.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

// Checks curve series against the graph, data vectors and undo list that the base fixture holds.
// Curve builds a series over sine data and hooks a counter to it, so a test can change something,
// call Calculate and read from the counter whether a new calculation took place. The setter and
// undo tests compare undo counts around a change, so set-up has to be finished before the count is
// taken. The form tests write settings to INI, XML or a stream and check the result, copy one
// series into another, or damage a record and expect the target to refuse it.
class InterpolationSeries : public SeriesTest {
 protected:
  // Points lie at X = 0, 1, 2 and so on with Y = sin(X), so Curve(2) leaves (0, 0) and about (1,
  // 0.84), and a test that adds a point goes on at X = 2. The vectors belong to the fixture, so a
  // second call with points in the same test would append to the same data. Zero points are enough
  // where a test only writes settings.
  template <class T = TKvInterpolation>
  T* Curve(int points, const QString& name = QStringLiteral("I1")) {
    auto* s = Make<T>(name);
    Attach(*s);
    for (int i = 0; i < points; ++i) {
      vx->Add(i);
      vy->Add(std::sin(i));
    }
    // Hooked up once the points are in, so the counter sees only calculations from here on. The
    // lambda keeps a pointer to the fixture, which has to outlive any calculation of the series.
    s->OnCalculated = [this](QObject*) { ++runs; };
    return s;
  }
  // Stays as it is when Calculate finds too few points or nothing changed, so a difference of 0
  // means that the curve was kept.
  int runs = 0;
};

TEST_F(InterpolationSeries, TwoPointsDrawNothingAndThreeDrawTheCurve) {
  TKvInterpolation* s = Curve(2);
  EXPECT_EQ(s->MinCount(), 3);
  s->Calculate();
  EXPECT_EQ(runs, 0);
  // The third point, (2, 0), brings the count to the minimum, so the same call that did nothing
  // before now calculates.
  vx->Add(2);
  vy->Add(0);
  s->Calculate();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(s->CalculationFailed());
}

// The minimum follows the method: five points would do for the default method, but this one asks
// for six, so Calculate stays idle until (5, 1) is added. Going back to the cubic spline lowers
// the minimum to three again.
TEST_F(InterpolationSeries, TheApproximativeSplineNeedsSixPoints) {
  TKvInterpolation* s = Curve(5);
  s->SetInterpolationMethod(M::ApproximativeSpline);
  EXPECT_EQ(s->MinCount(), 6);
  s->Calculate();
  EXPECT_EQ(runs, 0);
  vx->Add(5);
  vy->Add(1);
  s->Calculate();
  EXPECT_EQ(runs, 1);
  s->SetInterpolationMethod(M::CubicSpline);
  EXPECT_EQ(s->MinCount(), 3);
}

// Each setter records its old value under its comment; only some changes ask for a new run.
struct TSetterRow {
  const char* name;
  // May be null when the default settings are already the right starting point; the test checks
  // for that before calling it.
  std::function<void(TKvInterpolation&)> before;
  std::function<void(TKvInterpolation&)> change;
  const char* comment;
  bool runs;
};

class InterpolationSetters : public InterpolationSeries, public ::testing::WithParamInterface<TSetterRow> {};

TEST_P(InterpolationSetters, RecordUndoAndRunWhenTheCurveChanges) {
  const TSetterRow& row = GetParam();
  // Eight points lie above the minimum of every method, six at most, so a missing run can only
  // mean that the change did not ask for one.
  TKvInterpolation* s = Curve(8);
  if (row.before) row.before(*s);
  // Uses up the run still owed for the new data and for the preparation. Without it the Calculate
  // after the change would run in any case, and the rows that expect no run would fail.
  s->Calculate();
  const int done = runs;
  // Taken after the preparation, whose setters leave undo records of their own.
  const int records = undo->UndoCount();
  row.change(*s);
  EXPECT_EQ(undo->UndoCount(), records + 1);
  EXPECT_TRUE(undo->UndoList().contains(QLatin1String(row.comment))) << undo->UndoList().join('|').toStdString();
  s->Calculate();
  EXPECT_EQ(runs - done, row.runs ? 1 : 0);
}

// The rows come in pairs around one rule: a setting asks for a run only while it affects the
// curve. A smoothing range of 2 counts only with smoothing on, switching smoothing on counts only
// once a range is set, and an elasticity of 0.1 counts only for the approximative spline. The undo
// record is expected in both cases. Each new value has to differ from the one in force.
INSTANTIATE_TEST_SUITE_P(
    Rows, InterpolationSetters,
    ::testing::Values(
        TSetterRow{"Method", nullptr, [](TKvInterpolation& s) { s.SetInterpolationMethod(M::CubicSpline); },
                   "Algorithm used for interpolation", true},
        TSetterRow{"SmoothPointsWithoutRange", nullptr, [](TKvInterpolation& s) { s.SetSmoothPoints(true); },
                   "Smoothing ON/OFF", false},
        TSetterRow{"SmoothPointsWithRange", [](TKvInterpolation& s) { s.SetSmoothingRange(1.5); },
                   [](TKvInterpolation& s) { s.SetSmoothPoints(true); }, "Smoothing ON/OFF", true},
        TSetterRow{"RangeWhileSmoothing", [](TKvInterpolation& s) { s.SetSmoothPoints(true); },
                   [](TKvInterpolation& s) { s.SetSmoothingRange(2); }, "Smoothing range", true},
        TSetterRow{"RangeWithoutSmoothing", nullptr, [](TKvInterpolation& s) { s.SetSmoothingRange(2); },
                   "Smoothing range", false},
        TSetterRow{"ElasticityOfTheApproximativeSpline",
                   [](TKvInterpolation& s) { s.SetInterpolationMethod(M::ApproximativeSpline); },
                   [](TKvInterpolation& s) { s.SetElasticityFactor(0.1); }, "Elasticity of approximative spline", true},
        TSetterRow{"ElasticityOfAkima", nullptr, [](TKvInterpolation& s) { s.SetElasticityFactor(0.1); },
                   "Elasticity of approximative spline", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InterpolationSeries, AskingForTheApproximativeSplineWhileSmoothingSwitchesSmoothingOff) {
  QStringList shown;
  // The handler holds a reference to the local list, so the old handler is put back before the
  // test ends. The switch has to succeed and report itself exactly once.
  const TKvMessageHandler old = SetKvMessageHandler([&](const QString& text) { shown << text; });
  TKvInterpolation* s = Curve(8);
  s->SetSmoothPoints(true);
  s->SetInterpolationMethod(M::ApproximativeSpline);
  SetKvMessageHandler(old);
  EXPECT_FALSE(s->SmoothPoints());
  EXPECT_EQ(shown.size(), 1);
}

// Smoothing that the approximative spline switches off comes back with the method at the same undo
// step, and a refused switch leaves no step behind.
TEST_F(InterpolationSeries, UndoingTheApproximativeSplineGivesTheSmoothingBack) {
  const TKvMessageHandler old = SetKvMessageHandler([](const QString&) {});
  TKvInterpolation* s = Curve(8);
  s->SetSmoothingRange(2);
  s->SetSmoothPoints(true);
  s->Calculate();
  // Kept for an exact comparison later: the same points and settings go through the same
  // calculation, so undo has to reproduce this very value and not just one close to it.
  const double smoothed = s->GetY(2);
  const int records = undo->UndoCount();
  // Changes two settings, the method and the smoothing, but may add only one record; with two, a
  // single undo would bring back half of the earlier state.
  s->SetInterpolationMethod(M::ApproximativeSpline);
  EXPECT_EQ(undo->UndoCount(), records + 1);
  s->SetSmoothPoints(true);  // refused
  EXPECT_EQ(undo->UndoCount(), records + 1);
  // Since the refused call left no record, this reaches the method change. An empty step on top
  // would be undone instead, and the method would stay approximative.
  undo->Undo();  // the newest step
  EXPECT_EQ(s->InterpolationMethod(), M::Akima);
  EXPECT_TRUE(s->SmoothPoints());
  s->Calculate();
  EXPECT_EQ(s->GetY(2), smoothed);
  // Redo has to apply both halves again, the method and smoothing switched off.
  undo->Redo();
  EXPECT_EQ(s->InterpolationMethod(), M::ApproximativeSpline);
  EXPECT_FALSE(s->SmoothPoints());
  SetKvMessageHandler(old);
}

struct TFormulaRow {
  // The name under which the class is registered, as CreateSeries expects it.
  const char* className;
  M method;
  const char* formula;
};

class InterpolationFormula : public InterpolationSeries, public ::testing::WithParamInterface<TFormulaRow> {};

// Creates the series by class name, and the cast also proves that the derivative and integral
// classes derive from TKvInterpolation. No data is attached, so the text depends on class and
// method alone.
TEST_P(InterpolationFormula, NamesWhatIsDrawnAndTheMethod) {
  auto* s = qobject_cast<TKvInterpolation*>(CreateSeries(QLatin1String(GetParam().className), graph));
  ASSERT_TRUE(s);
  s->SetInterpolationMethod(GetParam().method);
  EXPECT_EQ(s->GetFormula(), QLatin1String(GetParam().formula));
}

INSTANTIATE_TEST_SUITE_P(Classes, InterpolationFormula,
                         ::testing::Values(TFormulaRow{"TKvInterpolation", M::Akima, "Interpolation (Akima)"},
                                           TFormulaRow{"TKvInterpolation", M::CubicSpline, "Interpolation (cubic spline)"},
                                           TFormulaRow{"TKvInterpolation", M::ApproximativeSpline, "Interpolation (approximative spline)"},
                                           TFormulaRow{"TKvDifferential", M::Akima, "Differential (Akima)"},
                                           TFormulaRow{"TKvDifferential", M::CubicSpline, "Differential (cubic spline)"},
                                           TFormulaRow{"TKvDifferential", M::ApproximativeSpline, "Differential (approximative spline)"},
                                           TFormulaRow{"TKvIntegral", M::Akima, "Integral (Akima)"},
                                           TFormulaRow{"TKvIntegral", M::CubicSpline, "Integral (cubic spline)"},
                                           TFormulaRow{"TKvIntegral", M::ApproximativeSpline, "Integral (approximative spline)"}));

TEST_F(InterpolationSeries, TheVariablesReadWhatTheSeriesDraws) {
  // Forty points of a sine cover about six periods, so the curve and its derivative both have
  // several maxima and minima to read.
  TKvDifferential* d = Curve<TKvDifferential>(40, QStringLiteral("D1"));
  d->SetSmoothingRange(0.25);
  d->Calculate();
  // The variable's path is made of the names of owner, graph and series, followed by the setting.
  const TKvDoubleGetterRec* range = FindDoubleVariable(GlobalDoubleVariables(), QStringLiteral("F1.G1.D1.SmoothingRange"));
  ASSERT_TRUE(range);
  EXPECT_EQ(range->AGetter(), 0.25);
  ASSERT_TRUE(FindDoubleVariable(GlobalDoubleVariables(), QStringLiteral("F1.G1.D1.ElasticityFactor")));
  const TKvDoubleArrayRec* mx = FindDoubleArray(GlobalDoubleArrays(), QStringLiteral("F1.G1.D1.Maxima.X"));
  const TKvDoubleArrayRec* my = FindDoubleArray(GlobalDoubleArrays(), QStringLiteral("F1.G1.D1.Minima.Y"));
  ASSERT_TRUE(mx && my);
  // The derivative's extrema, not the curve's.
  const TKvDoublePointArray maxima = d->Maxima();
  ASSERT_FALSE(maxima.empty());
  EXPECT_EQ(mx->AGetter(0), maxima[0].X);
  EXPECT_EQ(my->AGetter(0), d->Minima()[0].Y);
  // The sine peaks first near X = 1.57 while its slope is falling through zero there, so the two
  // lists cannot start at the same X.
  EXPECT_NE(mx->AGetter(0), d->Interpolation().Maxima()[0].X);
  // An index one past the last maximum gives NaN, which tells a reader of the array where it ends.
  EXPECT_TRUE(std::isnan(mx->AGetter(int(maxima.size()))));
}

// ---- forms

TEST_F(InterpolationSeries, TheIniSectionEndsWithTheInterpolationKeys) {
  // Needs no points, since only settings are written. Smoothing stays off because the
  // approximative spline does not allow it, hence SmoothPoints=0 next to a range of 0.5.
  TKvIntegral* s = Curve<TKvIntegral>(0);
  s->SetInterpolationMethod(M::ApproximativeSpline);
  s->SetSmoothingRange(0.5);
  s->SetElasticityFactor(2.5);
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("S"));
  const QString text = ini.ToText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("[S]\r\nType=TKvIntegral\r\n"))) << text.toStdString();
  // Pins the order of the last keys, the CRLF line ends and the blank line that closes the
  // section. The method is stored as a number, 2 for the approximative spline, so renumbering the
  // methods would change the meaning of saved files.
  EXPECT_TRUE(text.endsWith(QStringLiteral("ClipYValues=1\r\nMethod=2\r\nSmoothPoints=0\r\nSmoothingRange=0.5\r\n"
                                           "ElasticityFactor=2.5\r\n\r\n")))
      << text.toStdString();
}

TEST_F(InterpolationSeries, TheXmlAndStreamFormsHoldTheSameRecord) {
  TKvInterpolation* s = Curve(0);
  s->SetInterpolationMethod(M::CubicSpline);
  s->SetSmoothPoints(true);
  s->SetSmoothingRange(0.75);
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Graph"));
  doc.appendChild(root);
  s->WriteTo(root);
  const QDomElement e = root.firstChildElement(QStringLiteral("TKvInterpolation")).firstChildElement(QStringLiteral("Interpolation"));
  EXPECT_EQ(e.attribute(QStringLiteral("Method")), QStringLiteral("1"));
  // XML spells a boolean as a word, where the INI form writes 1 or 0.
  EXPECT_EQ(e.attribute(QStringLiteral("SmoothPoints")), QStringLiteral("True"));
  EXPECT_EQ(e.attribute(QStringLiteral("SmoothingRange")), QStringLiteral("0.75"));
  EXPECT_EQ(e.attribute(QStringLiteral("ElasticityFactor")), QStringLiteral("1"));
  // The interpolation record directly follows the record of the function series.
  EXPECT_EQ(e.previousSiblingElement().tagName(), QStringLiteral("FunctionSeries"));
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  s->WriteTo(out);
  // ... method, smoothing, range, elasticity, 0.
  const QByteArray tail = bytes.right(19);
  // The 19 bytes are 1 for the method, 1 for smoothing, 8 for each of the two doubles and 1 for
  // the closing zero. That puts the range at offset 2, the elasticity at 10 and the zero at 18.
  EXPECT_EQ(tail.at(0), 1);
  EXPECT_EQ(tail.at(1), 1);
  EXPECT_EQ(qFromLittleEndian<double>(tail.constData() + 2), 0.75);
  EXPECT_EQ(qFromLittleEndian<double>(tail.constData() + 10), 1.0);
  EXPECT_EQ(tail.at(18), 0);
}

struct TRoundTripRow {
  const char* className;
  Form form;
};

class InterpolationRoundTrip : public InterpolationSeries, public ::testing::WithParamInterface<TRoundTripRow> {};

// Sets values that differ from the defaults, so a setting lost on the way shows up as a
// difference. The cubic spline is used because smoothing would be refused with the approximative
// one. A range of 1e-7 would turn into 0 if a text form wrote only six decimals.
TEST_P(InterpolationRoundTrip, EverySettingSurvivesInOneUndoStep) {
  auto* s = qobject_cast<TKvInterpolation*>(CreateSeries(QLatin1String(GetParam().className), graph));
  auto* back = qobject_cast<TKvInterpolation*>(CreateSeries(QLatin1String(GetParam().className), graph));
  s->SetName(QStringLiteral("A"));
  back->SetName(QStringLiteral("B"));
  s->SetInterpolationMethod(M::CubicSpline);
  s->SetSmoothPoints(true);
  s->SetSmoothingRange(1e-7);
  s->SetElasticityFactor(12345.5);
  s->SetClipYValues(false);
  const int records = undo->UndoCount();
  Copy(*s, *back, GetParam().form);
  for (const char* p : {"InterpolationMethod", "SmoothPoints", "SmoothingRange", "ElasticityFactor", "ClipYValues"})
    EXPECT_EQ(s->property(p), back->property(p)) << p;
  // Loading sets several properties, yet may add one undo step at most, so the user takes back a
  // whole load at once.
  EXPECT_LE(undo->UndoCount(), records + 1);
}

// TKvInterpolation goes through all four forms; the derivative and the integral take two each and
// so cover the four between them.
INSTANTIATE_TEST_SUITE_P(Forms, InterpolationRoundTrip,
                         ::testing::Values(TRoundTripRow{"TKvInterpolation", Form::Stream}, TRoundTripRow{"TKvInterpolation", Form::Xml},
                                           TRoundTripRow{"TKvInterpolation", Form::Ini}, TRoundTripRow{"TKvInterpolation", Form::File},
                                           TRoundTripRow{"TKvDifferential", Form::Stream}, TRoundTripRow{"TKvDifferential", Form::Xml},
                                           TRoundTripRow{"TKvIntegral", Form::Ini}, TRoundTripRow{"TKvIntegral", Form::File}));


class InterpolationBadRecords : public InterpolationSeries, public ::testing::WithParamInterface<TBadRow> {};

// Source and target differ in caption and method, so a record applied only in part would leave a
// trace in the target.
TEST_P(InterpolationBadRecords, AreRefusedAndTheSeriesStaysAsItWas) {
  TKvIntegral* source = Curve<TKvIntegral>(0, QStringLiteral("I2"));
  source->SetCaption(QStringLiteral("source"));
  source->SetInterpolationMethod(M::CubicSpline);
  auto* target = Make<TKvIntegral>(QStringLiteral("I1"));
  ExpectBadRecordRefused(*source, *target, *undo, GetParam(), QStringLiteral("Interpolation"), [](const TBadRow& row, char* at) {
    // Stream rows carry no key or text, so the bad value is written straight into the bytes: one
    // byte for the method, eight for a NaN.
    if (row.streamOffset == 19) *at = 3;  // the method
    else qToLittleEndian(std::nan(""), at);
  });
}

// The stream offsets fit the 19-byte tail when counted back from its end: 19 is the method, 17 the
// range (19 - 2) and 9 the elasticity (19 - 10). A new field at the end of the record would shift
// all three. The text rows use a method outside the known ones, 3 or -1, or text that is no
// complete number, such as 1e.
INSTANTIATE_TEST_SUITE_P(Rows, InterpolationBadRecords,
                         ::testing::Values(TBadRow{"IniMethod", Form::Ini, "Method", "3", 0},
                                           TBadRow{"IniRangeNotANumber", Form::Ini, "SmoothingRange", "x", 0},
                                           TBadRow{"XmlMethod", Form::Xml, "Method", "-1", 0},
                                           TBadRow{"XmlElasticity", Form::Xml, "ElasticityFactor", "1e", 0},
                                           TBadRow{"StreamMethod", Form::Stream, "", "", 19},
                                           TBadRow{"StreamRangeNaN", Form::Stream, "", "", 17},
                                           TBadRow{"StreamElasticityNaN", Form::Stream, "", "", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tyrne::test
