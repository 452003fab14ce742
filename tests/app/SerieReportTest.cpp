// The serie report: its lines against sums, extremes and averages computed here, the regression lines
// against GSL, empty series and series without twin, and the one report window per measurement.
#include <gsl/gsl_fit.h>
#include <gsl/gsl_statistics_double.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <cmath>
#include <numeric>

#include "app/SerieReport.h"
#include "base/FormatSettings.h"
#include "base/NumberText.h"
#include "graph/series/KvLinearRegression.h"
#include "tests/series_update/MeasurementSeries.h"
#include "tests/app/GraphCommandsFixture.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne::test {
namespace {

// The helpers keep no state: the tests put series on the inherited `graph`, take the report as a
// list of lines, and check whole lines or the number Value reads back.
class SerieReport : public GraphCommandsFixture {
 protected:
  static TKvLinearRegression* AddTwin(TKvPointSeries* s) { return NewRegressionTwin(*s); }
  // The value after ": " of the report line that starts with `label`.
  static double Value(const QStringList& lines, const QString& label) {
    // The first match wins, so with several series this reads the first block. The label `X-sum`
    // finds `X-sum             $S1.XS  : 7` and gives 7.
    for (const QString& l : lines)
      if (l.startsWith(label)) {
        double v = NAN;
        EXPECT_TRUE(TryStrToFloat(l.mid(l.indexOf(": ") + 2), v)) << l.toStdString();
        return v;
      }
    // This does not stop the test. NAN equals nothing, so the caller's own comparison fails as
    // well instead of passing on a made-up number.
    ADD_FAILURE() << "no line " << label.toStdString();
    return NAN;
  }
};

// Six points on no straight line: the slope is 1.2 between the first two and 2.2 between the next
// two. The residuals are therefore not zero.
const std::vector<double> kX{1, 2.5, 4, 7, 8.25, 11};
const std::vector<double> kY{3.1, 4.9, 8.2, 13.7, 16.0, 22.4};

TEST_F(SerieReport, LinesOfOneSeries) {
  // No twin is added, so the coefficients read NAN while the sums still come from the points. X
  // holds no zero, so a minimum that started from 0 would show as 0 instead of 1.
  TKvPointSeries* s = AddSeries(graph, "T [\\u{b0}C]", "$N1.TM", "$N1.V1", {1, 2, 4}, {-1, 0.5, 3});
  // The report repeats this setting as it stands, although the series has only three points and no
  // regression.
  s->SetCoefRange(12);
  // A block has 29 lines, the closing empty one included; a later test picks lines by index and
  // relies on that.
  const QStringList expected{
      "Measurement              : Run",
      "**************************************************",
      "Serie                     : T [\\u{b0}C]",
      "Variable          $S1     : ",
      "Data count        $S1.C   : 3",
      "X component",
      "X-sum             $S1.XS  : 7",
      "X-average         $S1.XAV : " + FloatToStr(7.0 / 3),
      "X-min             $S1.XMI : 1",
      "X-max             $S1.XMA : 4",
      "Y component",
      "Y-sum             $S1.YS  : 2.5",
      "Y-average         $S1.YAV : " + FloatToStr(2.5 / 3),
      "Y-min             $S1.YMI : -1",
      "Y-max             $S1.YMA : 3",
      "Linear regression",
      "Range             $S1.LRR : 12",
      "Offset (at 0 X)   $S1.LRA : NAN",
      "Slope             $S1.LRB : NAN",
      "Delta Offset      $S1.LRC : NAN",
      "Delta Slope       $S1.LRD : NAN",
      "Average X         $S1.LRE : NAN",
      "Average Y         $S1.LRF : NAN",
      "Variance X        $S1.LRG : NAN",
      "Variance Y        $S1.LRH : NAN",
      "Probability       $S1.LRI : NAN",
      "Correlation       $S1.LRJ : NAN",
      "Sum Of Residuals  $S1.LRK : NAN",
      ""};
  EXPECT_EQ(expected, SerieReportLines(*m, *graph));
}

TEST_F(SerieReport, StatisticsAndRegressionAgreeWithGsl) {
  TKvPointSeries* s = AddSeries(graph, "A", "x", "y");
  for (size_t i = 0; i < kX.size(); ++i) {
    s->XData()->Add(kX[i]);
    s->YData()->Add(kY[i]);
  }
  AddTwin(s);
  graph->Calculate();
  graph->PollingTick();
  const QStringList lines = SerieReportLines(*m, *graph);
  const size_t n = kX.size();
  const double sumX = std::accumulate(kX.begin(), kX.end(), 0.0);
  const double sumY = std::accumulate(kY.begin(), kY.end(), 0.0);
  // The report shows 15 significant digits.
  EXPECT_NEAR(sumX, Value(lines, "X-sum"), 1e-13 * sumX);
  EXPECT_NEAR(sumX / n, Value(lines, "X-average"), 1e-13 * sumX);
  EXPECT_NEAR(sumY, Value(lines, "Y-sum"), 1e-13 * sumY);
  EXPECT_NEAR(sumY / n, Value(lines, "Y-average"), 1e-13 * sumY);
  // The extremes are inputs, not computed values, and decimals this short survive printing and
  // reading unchanged, so exact equality holds.
  EXPECT_EQ(3.1, Value(lines, "Y-min"));
  EXPECT_EQ(22.4, Value(lines, "Y-max"));

  double c0, c1, cov00, cov01, cov11, sumsq;
  // GSL returns cov00 and cov11 as the variances of offset and slope, while the report shows
  // standard errors, hence the square roots in the table. cov01 is there only because the call
  // demands it.
  gsl_fit_linear(kX.data(), 1, kY.data(), 1, n, &c0, &c1, &cov00, &cov01, &cov11, &sumsq);
  const struct {
    const char* label;
    double expected;
  } rows[] = {{"Offset (at 0 X)", c0},
              {"Slope ", c1},
              {"Delta Offset", std::sqrt(cov00)},
              {"Delta Slope", std::sqrt(cov11)},
              {"Average X", gsl_stats_mean(kX.data(), 1, n)},
              {"Average Y", gsl_stats_mean(kY.data(), 1, n)},
              {"Variance Y", gsl_stats_variance(kY.data(), 1, n)},
              {"Correlation", gsl_stats_correlation(kX.data(), 1, kY.data(), 1, n)},
              {"Sum Of Residuals", sumsq}};
  // The tolerance is relative above 1 and absolute below: the average of Y, about 11.38, may be
  // off by 1.1e-11, a correlation just under 1 by 1e-12.
  for (const auto& row : rows)
    EXPECT_NEAR(row.expected, Value(lines, row.label), 1e-12 * std::max(1.0, std::fabs(row.expected))) << row.label;
}

TEST_F(SerieReport, AnEmptySeriesHasNoAverages) {
  AddTwin(AddSeries(graph, "A", "x", "y"));
  const QStringList lines = SerieReportLines(*m, *graph);
  EXPECT_TRUE(lines.contains("Data count        $S1.C   : 0"));
  EXPECT_TRUE(lines.contains("X-sum             $S1.XS  : 0"));
  EXPECT_TRUE(lines.contains("X-average         $S1.XAV : NAN"));
  EXPECT_TRUE(lines.contains("Y-average         $S1.YAV : NAN"));
}

TEST_F(SerieReport, CommaLocaleAndOneLineCaptions) {
  TScopedFormatSettings comma{QChar(',')};
  // Carriage return and line feed together become one blank, as does the lone line feed in the
  // series caption. A break left in would split a report line.
  m->Caption = "Run\r\n2";
  AddSeries(graph, "a\nb", "x", "y", {0.5}, {1.25});
  AddSeries(graph, "second", "x", "y", {1}, {2});
  const QStringList lines = SerieReportLines(*m, *graph);
  // The measurement's heading is repeated for the second series, so its block starts at index 29:
  // its caption is at 31 and its largest Y at 43.
  EXPECT_EQ(2 * 29, lines.size());
  EXPECT_EQ("Measurement              : Run 2", lines[0]);
  EXPECT_EQ("Serie                     : a b", lines[2]);
  EXPECT_EQ("X-sum             $S1.XS  : 0,5", lines[6]);
  EXPECT_EQ("Serie                     : second", lines[29 + 2]);
  EXPECT_EQ("Y-max             $S2.YMA : 2", lines[29 + 14]);
}

TEST_F(SerieReport, LongVariablesPushTheColon) {
  TKvPointSeries* s = AddSeries(graph, "A", "x", "y", {1}, {2});
  // Variable and suffix share a field of eight characters: `$S1.C` leaves three blanks before the
  // colon, `$S1234.C` fills the field and leaves none.
  s->SetExpressionVariable("$S1234");
  EXPECT_TRUE(SerieReportLines(*m, *graph).contains("Data count        $S1234.C: 1"));
}

// ---- the window

TEST_F(SerieReport, OneWindowPerMeasurementFreedWithIt) {
  AddSeries(graph, "A", "x", "y", {1, 2}, {3, 4});
  EXPECT_EQ(nullptr, TSerieReportWindow::Find(*m));
  ShowSerieVariables(*graph);
  // QPointer turns null when the window is destroyed, so the end of the test can check the
  // deletion without touching freed memory.
  QPointer<TSerieReportWindow> w = TSerieReportWindow::Find(*m);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(QSize(400, 300), w->size());
  EXPECT_EQ(w->CoefMemo, w->findChild<QPlainTextEdit*>("CoefMemo"));
  EXPECT_EQ(w->rect(), w->CoefMemo->geometry());
  EXPECT_TRUE(w->CoefMemo->font().fixedPitch());
  EXPECT_EQ(SerieReportLines(*m, *graph).join('\n'), w->CoefMemo->toPlainText());
  SaveForInspection(w->grab().toImage(), "serie-report");

  // Closing hides it; the next report reuses it.
  w->close();
  EXPECT_FALSE(w->isVisible());
  graph->SetCaption("other");
  TKvGraph2D* other = AddGraph("G2", "Graph 2");
  AddSeries(other, "B", "x", "y", {5}, {6});
  ShowSerieVariables(*other);
  EXPECT_EQ(w.data(), TSerieReportWindow::Find(*m));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->CoefMemo->toPlainText().contains("Serie                     : B"));

  // Another measurement has its own window.
  TMeasurement* second = AddMeasurement("SECONDAAAAAAAAAAAAAA", "Second");
  TKvGraph2D* g2 = AddGraph("G1", "Graph 1", second);
  ShowSerieVariables(*g2);
  // A null result would pass here too; the last check of the test rules that out.
  EXPECT_NE(w.data(), TSerieReportWindow::Find(*second));

  delete m;
  m = nullptr;
  EXPECT_TRUE(w.isNull());
  EXPECT_NE(nullptr, TSerieReportWindow::Find(*second));
}

// The report window stays open while the user goes back to the main window: the next report brings it to
// the front again, also from minimised, instead of filling a window that cannot be seen.
TEST_F(SerieReport, TheNextReportBringsItsWindowToTheFront) {
  AddSeries(graph, "A", "x", "y", {1, 2}, {3, 4});
  QWidget main;
  main.resize(800, 600);
  main.show();
  // activateWindow only asks for activation, so events must run before the active window can be
  // read.
  const auto activate = [](QWidget& w) {
    w.activateWindow();
    QCoreApplication::processEvents();
    return QApplication::activeWindow() == &w;
  };
  // This has to hold first: if the report window were already active, finding it active afterwards
  // would prove nothing.
  ASSERT_TRUE(activate(main));
  ShowSerieVariables(*graph);
  QCoreApplication::processEvents();
  TSerieReportWindow* w = TSerieReportWindow::Find(*m);
  ASSERT_TRUE(w);
  EXPECT_EQ(w, QApplication::activeWindow());

  ASSERT_TRUE(activate(main));
  ShowSerieVariables(*graph);
  QCoreApplication::processEvents();
  EXPECT_EQ(w, QApplication::activeWindow());

  w->showMinimized();
  ASSERT_TRUE(activate(main));
  ShowSerieVariables(*graph);
  QCoreApplication::processEvents();
  // Qt counts a minimised window as visible, so isVisible alone would not show that the window was
  // restored.
  EXPECT_FALSE(w->isMinimized());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w, QApplication::activeWindow());
}

}  // namespace
}  // namespace tyrne::test
