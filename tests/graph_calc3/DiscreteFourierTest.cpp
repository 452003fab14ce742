// The Fourier transform against FFTW for powers of two and other lengths, the spectrum's bins, phases
// and frequencies, the resampling of uneven data, and the series with its phase child on a stand-in
// graph and on a real one painted offscreen.
#include <fftw3.h>

#include <QDir>
#include <QImage>
#include <cmath>
#include <numbers>
#include <random>

#include "graph/control/KvAxis.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvDiscreteFourier.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_calc/CalculationData.h"
#include "tests/graph_calc/GraphRender.h"
#include "tests/graph_graph/GraphFixture.h"
#include "tests/graph_graphforms/GraphFormsFixture.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

using TFourier = TCalculationData<TKvDiscreteFourierCalculation>;
constexpr double kPi = std::numbers::pi;

// FFTW's real-to-complex transform of the same values: bins 0 .. n/2.
std::vector<TComplex> Fftw(const std::vector<double>& y) {
  const int n = int(y.size());
  std::vector<double> in(y);
  fftw_complex* out = fftw_alloc_complex(size_t(n / 2 + 1));
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out, FFTW_ESTIMATE);
  fftw_execute(plan);
  std::vector<TComplex> result;
  for (int k = 0; k <= n / 2; ++k) result.emplace_back(out[k][0], out[k][1]);
  fftw_destroy_plan(plan);
  fftw_free(out);
  return result;
}

class FourierAgainstFftw : public ::testing::TestWithParam<int> {};

// Amplitude and phase to 1e-9 of the peak (phases only where the bin carries weight).
TEST_P(FourierAgainstFftw, AmplitudeAndPhase) {
  const int n = GetParam();
  std::mt19937 rng{unsigned(n)};
  std::uniform_real_distribution<double> value(-3, 3);
  std::vector<double> y;
  for (int i = 0; i < n; ++i) y.push_back(value(rng) + 2 * std::sin(2 * kPi * 5 * i / n));
  TFourier f(Ramp(n), y);
  f.calc.Calculate();
  const std::vector<TComplex> ref = Fftw(y);
  const int bins = n / 2;
  ASSERT_EQ(f.calc.PointsN(), bins);
  double peak = 0;
  for (int k = 0; k < bins; ++k) peak = std::max(peak, std::abs(ref[size_t(k)]) / bins);
  for (int k = 0; k < bins; ++k) {
    const TComplex r = ref[size_t(k)];
    ASSERT_NEAR(f.calc.Amplitude().Value(k), std::abs(r) / bins, 1e-9 * peak) << k;
    ASSERT_NEAR(std::abs(f.calc.CalcArr[size_t(k)] - r) / bins, 0, 1e-9 * peak) << k;
    if (std::abs(r) / bins > 1e-3 * peak) {
      double p = std::atan2(r.imag(), r.real());
      if (std::fabs(p - kPi) < 1e-15) p = 0;
      const double d = std::remainder(f.calc.Phase().Value(k) - p, 2 * kPi);
      ASSERT_NEAR(d, 0, 1e-9) << k;
    }
  }
}

// Powers of two and four, radices 3 and 5, the written-out radices 7 and 11, a half of prime length
// (202, 20014) and primes (7, 10007) through the chirp convolution.
INSTANTIATE_TEST_SUITE_P(Lengths, FourierAgainstFftw,
                         ::testing::Values(6, 8, 7, 9, 202, 1000, 1024, 2048, 2310, 4096, 10007, 20014, 1 << 16));

class ComplexFourierAgainstFftw : public ::testing::TestWithParam<int> {};

// Complex values against FFTW's complex transform, every bin to 1e-9 of the peak.
TEST_P(ComplexFourierAgainstFftw, EveryBin) {
  const int n = GetParam();
  std::mt19937 rng{unsigned(n)};
  std::uniform_real_distribution<double> value(-3, 3);
  TComplexArray v;
  for (int i = 0; i < n; ++i) v.emplace_back(value(rng), value(rng));
  fftw_complex* in = fftw_alloc_complex(size_t(n));
  fftw_complex* out = fftw_alloc_complex(size_t(n));
  for (int i = 0; i < n; ++i) {
    in[i][0] = v[size_t(i)].real();
    in[i][1] = v[size_t(i)].imag();
  }
  fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
  fftw_execute(plan);
  KvFourierTransform(v);
  double peak = 0;
  for (int k = 0; k < n; ++k) peak = std::max(peak, std::hypot(out[k][0], out[k][1]));
  for (int k = 0; k < n; ++k)
    ASSERT_NEAR(std::abs(v[size_t(k)] - TComplex(out[k][0], out[k][1])), 0, 1e-9 * peak) << n << " bin " << k;
  fftw_destroy_plan(plan);
  fftw_free(out);
  fftw_free(in);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ComplexFourierAgainstFftw,
                         ::testing::Values(1, 2, 3, 4, 5, 12, 45, 49, 121, 1024, 2310, 4093, 6 * 67, 1 << 15));

// Large prime lengths keep their precision: the twiddles are taken from their angles.
TEST(FourierTransform, LargePrimeLengthStaysPrecise) {
  const int n = 100003;
  std::vector<double> y(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) y[size_t(i)] = std::cos(2 * kPi * 1234.0 * i / n);
  TComplexArray v(y.begin(), y.end());
  KvFourierTransform(v);
  EXPECT_NEAR(std::abs(v[1234]) / (n / 2.0), 1, 1e-9);
  EXPECT_NEAR(std::abs(v[1235]) / (n / 2.0), 0, 1e-9);
}

struct TSpectrumRow {
  const char* name;
  std::vector<double> y;
  int bins;
  int bin;
  double amplitude;
  double phase;
};

class FourierSpectrum : public ::testing::TestWithParam<TSpectrumRow> {};

TEST_P(FourierSpectrum, OfEvenValues) {
  const TSpectrumRow& row = GetParam();
  TFourier f(Ramp(int(row.y.size())), row.y);
  f.calc.Calculate();
  ASSERT_EQ(f.calc.PointsN(), row.bins);
  for (int k = 0; k < row.bins; ++k)
    EXPECT_NEAR(f.calc.Amplitude().Value(k), k == row.bin ? row.amplitude : 0, 1e-12) << k;
  EXPECT_NEAR(f.calc.Phase().Value(row.bin), row.phase, 1e-12);
}

std::vector<double> Cosine8() {
  std::vector<double> y;
  for (int i = 0; i < 8; ++i) y.push_back(std::cos(2 * kPi * i / 8));
  return y;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FourierSpectrum,
    ::testing::Values(TSpectrumRow{"ConstantOne", std::vector<double>(8, 1.0), 4, 0, 2, 0},
                      TSpectrumRow{"Cosine", Cosine8(), 4, 1, 1, 0},
                      TSpectrumRow{"SixValuesGiveThreeBins", std::vector<double>(6, 3.0), 3, 0, 6, 0},
                      // The real part of bin 1 rounds to exactly 0: still a sine's phase.
                      TSpectrumRow{"SineOfFourValues", {0, 1, 0, -1}, 2, 1, 1, -kPi / 2},
                      // |Y_0| = 8 at phase π, reported as 0.
                      TSpectrumRow{"NegativeConstant", std::vector<double>(8, -1.0), 4, 0, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FourierSpectrum, BinsLieAtTheirFrequency) {
  // 8 samples a period at a step of 0.5: frequency 1/4.
  std::vector<double> x, y;
  for (int i = 0; i < 64; ++i) {
    x.push_back(10 + 0.5 * i);
    y.push_back(std::sin(2 * kPi * i / 8));
  }
  TFourier f(x, y);
  f.calc.Calculate();
  EXPECT_DOUBLE_EQ(f.calc.Delta, 1 / (64 * 0.5));
  EXPECT_NEAR(f.calc.Amplitude().Value(8), 1, 1e-12);
  EXPECT_DOUBLE_EQ(8 * f.calc.Delta, 0.25);
}

// Even data with points left out (a missing value, a failed reading that stored NaN for X and Y, an
// outlier, a weight of 0) keep their grid: the peak stays at its frequency and bin.
TEST(FourierSpectrum, APointLeftOutInsideKeepsTheFrequencies) {
  enum class TLeftOut { Missing, FailedReading, FailedAtTheEnds, Outlier, ZeroWeight };
  for (const TLeftOut how : {TLeftOut::Missing, TLeftOut::FailedReading, TLeftOut::FailedAtTheEnds, TLeftOut::Outlier,
                             TLeftOut::ZeroWeight}) {
    // Failed readings at the ends come before and after the 64 values.
    const int before = how == TLeftOut::FailedAtTheEnds ? 1 : 0, n = 64 + 2 * before;
    std::vector<double> x = Ramp(n), y;
    for (int i = 0; i < n; ++i) y.push_back(std::cos(2 * kPi * 8 * (i - before) / 64));
    std::vector<double> w(size_t(n), 1.0);
    if (how == TLeftOut::Missing) y[20] = y[41] = NAN;
    if (how == TLeftOut::FailedReading) x[20] = y[20] = x[41] = y[41] = NAN;
    if (how == TLeftOut::FailedAtTheEnds) x[0] = y[0] = x[size_t(n - 1)] = y[size_t(n - 1)] = NAN;
    if (how == TLeftOut::ZeroWeight) w[20] = w[41] = 0;
    TFourier f(x, y, w);
    // The range a series hands over: its data's X.
    f.calc.Start = before;
    f.calc.Stop = before + 63;
    if (how == TLeftOut::Outlier) {
      f.y.SetOutlier(20, true);
      f.y.SetOutlier(41, true);
    }
    f.calc.Calculate();
    ASSERT_EQ(f.calc.PointsN(), 32) << int(how);
    EXPECT_DOUBLE_EQ(f.calc.Delta, 1.0 / 64) << int(how);
    int peak = 0;
    for (int k = 1; k < 32; ++k)
      if (f.calc.Amplitude().Value(k) > f.calc.Amplitude().Value(peak)) peak = k;
    EXPECT_EQ(peak, 8) << int(how);
    EXPECT_NEAR(f.calc.Amplitude().Value(8), 1, 0.01) << int(how);
    EXPECT_LT(f.calc.Amplitude().Value(7) + f.calc.Amplitude().Value(9), 0.01) << int(how);
  }
}

TEST(FourierSpectrum, UnevenDataAreResampledTo1024Values) {
  std::vector<double> x, y;
  for (int i = 0; i < 50; ++i) {
    x.push_back(i + 0.3 * (i % 2));
    y.push_back(std::cos(2 * kPi * x.back() / 10));
  }
  TFourier f(x, y);
  f.calc.Start = x.front();
  f.calc.Stop = x.back();
  f.calc.Calculate();
  EXPECT_EQ(f.calc.PointsN(), 512);
  EXPECT_EQ(f.calc.CalcArr.size(), 1024u);
  // A cosine of period 10 over a span of 49.3: the peak near bin 4.93.
  int peak = 0;
  for (int k = 1; k < 512; ++k)
    if (f.calc.Amplitude().Value(k) > f.calc.Amplitude().Value(peak)) peak = k;
  EXPECT_EQ(peak, 5);
  EXPECT_NEAR(peak * f.calc.Delta, 0.1, 0.01);
}

TEST(FourierSpectrum, FailuresRaise) {
  TKvDiscreteFourierCalculation none;
  EXPECT_THROW(none.Calculate(), EMathError);
  TFourier two({0, 3}, {1, 2});  // uneven for the test (descending data are not flagged ascending)
  two.x.Clear();
  two.x.Add(3);
  two.x.Add(0);
  two.calc.Start = 0;
  two.calc.Stop = 3;
  EXPECT_THROW(two.calc.Calculate(), EMathError);
}

// ---- the series on a stand-in graph

class FourierSeries : public SeriesTest {
 protected:
  TKvDiscreteFourier* Spectrum(int n) {
    auto* s = Make<TKvDiscreteFourier>(QStringLiteral("D1"));
    Attach(*s);
    for (int i = 0; i < n; ++i) {
      vx->Add(i);
      vy->Add(std::cos(2 * kPi * i / 8));
    }
    return s;
  }
};

TEST_F(FourierSeries, AfterCreation) {
  TKvDiscreteFourier* s = Spectrum(0);
  EXPECT_FALSE(s->ClipYValues());
  EXPECT_EQ(s->MinCount(), 2);
  ASSERT_TRUE(s->Phase());
  EXPECT_EQ(s->Phase()->Name(), QStringLiteral("Phase"));
  EXPECT_FALSE(s->Phase()->Visible());
  EXPECT_EQ(s->Phase()->Line()->Color(), 0xFF008000u);
  EXPECT_EQ(s->Phase()->XAxis(), xAxis);
  EXPECT_EQ(s->Phase()->YAxis(), yAxis);
  EXPECT_EQ(s->GetFormula(), QStringLiteral("Y\\-k\\- = \u03A3y\\-n\\- e\\+(-2\u03C0i/n kn)"));
  EXPECT_TRUE(qobject_cast<TKvDiscreteFourier*>(CreateSeries(QStringLiteral("TKvDiscreteFourier"), graph)));
}

TEST_F(FourierSeries, RangesAndTheCurveBetweenBins) {
  TKvDiscreteFourier* s = Spectrum(32);
  s->Calculate();
  double lo = 0, hi = 0;
  s->DataRange(true, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 15.0 / 32);
  s->DataRange(false, lo, hi);
  EXPECT_NEAR(lo, 0, 1e-12);
  EXPECT_NEAR(hi, 1, 1e-12);
  EXPECT_EQ(s->GetY(4.0 / 32), 0);  // the points are not converted yet
  s->CalculatePoints();
  EXPECT_EQ(s->PixelPointCount(), 16);
  EXPECT_NEAR(s->GetY(4.0 / 32), 1, 1e-12);
  EXPECT_NEAR(s->GetY(4.5 / 32), 0.5, 1e-12);
  EXPECT_NEAR(s->GetY(1e300), s->Fourier().Amplitude().Value(15), 1e-12);
  EXPECT_NEAR(s->GetY(-5), 0, 1e-12);
  EXPECT_TRUE(std::isnan(s->GetY(NAN)));
  const TGPPointF p = s->Points().Points[4];
  EXPECT_EQ(s->FindPoint(int(std::lround(p.X)), int(std::lround(p.Y)), 0.5f), 4);
  EXPECT_EQ(s->FindPoint(-1000, -1000, 0.5f), -1);
}

TEST_F(FourierSeries, ThePhaseSeriesIsCalculatedWhenShown) {
  TKvDiscreteFourier* s = Spectrum(16);
  s->Phase()->SetVisible(true);
  s->Calculate();
  EXPECT_EQ(s->Phase()->YData()->Count(), 8);
  double lo = 0, hi = 0;
  s->Phase()->DataRange(true, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 7.0 / 16);
}

// The phase follows the spectrum's X axis without a record of its own: one undo step takes both back.
TEST_F(FourierSeries, AnotherXAxisIsOneUndoStepForTheSpectrumAndThePhase) {
  TKvDiscreteFourier* s = Spectrum(8);
  ASSERT_EQ(s->Phase()->UndoStack(), undo);
  auto* other = new TKvAxis(graph);
  other->SetName(QStringLiteral("X2"));
  other->SetParentControl(graph);
  const int records = undo->UndoCount();
  s->SetXAxis(other);
  EXPECT_EQ(s->Phase()->XAxis(), other);
  EXPECT_EQ(undo->UndoCount(), records + 1);
  undo->Undo();
  EXPECT_EQ(s->XAxis(), xAxis);
  EXPECT_EQ(s->Phase()->XAxis(), xAxis);
}

// Bins shown as symbols, on the spectrum and on its phase, survive every form.
TEST_F(FourierSeries, ThePointSymbolsOfTheSpectrumAndThePhaseAreStored) {
  TKvDiscreteFourier* s = Spectrum(8);
  for (TKvCustomSeries* from : {static_cast<TKvCustomSeries*>(s), static_cast<TKvCustomSeries*>(s->Phase())}) {
    from->PointSymbol()->SetVisible(true);
    from->PointSymbol()->SetSize(7);
    from->PointSymbol()->SetPointSymbol(TKvPointSymbol::Diamond);
  }
  for (Form form : {Form::Stream, Form::Xml, Form::Ini}) {
    auto* back = Make<TKvDiscreteFourier>(QStringLiteral("D2"));
    Copy(*s, *back, form);
    Copy(*s->Phase(), *back->Phase(), form);
    for (TKvCustomSeries* to : {static_cast<TKvCustomSeries*>(back), static_cast<TKvCustomSeries*>(back->Phase())}) {
      EXPECT_TRUE(to->PointSymbol()->Visible()) << to->Name().toStdString() << " form " << int(form);
      EXPECT_EQ(to->PointSymbol()->Size(), 7.f) << to->Name().toStdString() << " form " << int(form);
      EXPECT_EQ(to->PointSymbol()->PointSymbol(), TKvPointSymbol::Diamond) << to->Name().toStdString();
    }
    delete back;
  }
}

// ---- on a real graph

TEST(FourierOnGraph, TheSpectrumAndThePhaseArePainted) {
  RegisterSeriesClasses();
  TComponent owner;
  owner.SetName(QStringLiteral("F1"));
  TKvGraph2D* g = MakeGraph(owner);
  g->SetBackColor(0xFFFFFFFF);
  auto* vx = new TKvDoubleVector(g);
  auto* vy = new TKvDoubleVector(g);
  for (int i = 0; i < 256; ++i) {
    vx->Add(i * 0.01);
    vy->Add(std::sin(2 * kPi * 20 * i / 256) + 0.5 * std::cos(2 * kPi * 50 * i / 256));
  }
  auto* s = new TKvDiscreteFourier(g);
  s->SetName(QStringLiteral("D1"));
  s->Line()->SetColor(0xFFFF0000);
  s->SetXAxis(g->PrimaryXAxis());
  s->SetYAxis(g->PrimaryYAxis());
  s->SetXData(vx);
  s->SetYData(vy);
  s->Phase()->SetVisible(true);
  const QImage image = Render(*g);
  image.save(QDir::temp().filePath(QStringLiteral("tyrne-fourier-spectrum.png")));
  int green = 0, red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      green += qGreen(c) > 90 && qRed(c) < 80 && qBlue(c) < 80;
      red += qRed(c) > 200 && qGreen(c) < 120 && qBlue(c) < 120;
    }
  EXPECT_GT(green, 100);
  EXPECT_GT(red, 100);
}

}  // namespace
}  // namespace tyrne::test

namespace tyrne::test {
namespace {

// A graph with a Fourier series (its phase shown) written and read back.
TEST(FourierOnGraph, AGraphWithThePhaseReadsBack) {
  RegisterSeriesClasses();
  TGraphTree source("F1");
  source.Fill();
  auto* s = new TKvDiscreteFourier(source.graph);
  s->SetName(QStringLiteral("D1"));
  s->SetXAxis(source.graph->PrimaryXAxis());
  s->SetYAxis(source.graph->PrimaryYAxis());
  s->SetXData(qobject_cast<TKvDoubleVector*>(source.graph->FindComponent(QStringLiteral("VX"))));
  s->SetYData(qobject_cast<TKvDoubleVector*>(source.graph->FindComponent(QStringLiteral("VY"))));
  s->Phase()->SetVisible(true);
  s->Phase()->Line()->SetWidth(3);
  s->Calculate();
  const QString text = IniText(*source.graph);
  TGraphTree target("F1");
  target.Fill();
  ReadIni(*target.graph, text);
  auto* back = qobject_cast<TKvDiscreteFourier*>(target.graph->FindComponent(QStringLiteral("D1")));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->Phase()->Visible());
  EXPECT_EQ(back->Phase()->Line()->Width(), 3);
  // The phase record went into the parent's own child: the written graph is the same.
  const QStringList written = IniText(*target.graph).split(QStringLiteral("\r\n"));
  const QStringList read = text.split(QStringLiteral("\r\n"));
  for (qsizetype i = 0; i < std::min(written.size(), read.size()); ++i)
    if (written[i] != read[i]) ADD_FAILURE() << read[i].toStdString() << " / " << written[i].toStdString();
  EXPECT_EQ(written.size(), read.size());
}

}  // namespace
}  // namespace tyrne::test
