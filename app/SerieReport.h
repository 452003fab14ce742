#pragma once
// The report of a graph's series variables: for each point series the values its expression variables
// ("$S1.XS", "$S1.LRB" ...) stand for, shown in the measurement's report window.
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace tyrne {

class TKvGraph2D;
class TMeasurement;

// The report lines of the graph's point series, in component order, each block ended by an empty line.
// Numbers in the general float text with the locale's separator; an empty series has NaN averages, a
// series without its regression twin NaN regression lines.
QStringList SerieReportLines(const TMeasurement& measurement, const TKvGraph2D& graph);

// The report window of one measurement: 400 x 300 pixels, the memo "CoefMemo" filling it. Made on first
// use and kept here, not in the measurement (the model holds no widgets); freed with its measurement.
// Closing it only hides it.
class TSerieReportWindow : public QWidget {
  Q_OBJECT
 public:
  static TSerieReportWindow* For(TMeasurement& measurement);  // made when there is none yet
  static TSerieReportWindow* Find(const TMeasurement& measurement);
  ~TSerieReportWindow() override;
  QPlainTextEdit* CoefMemo = nullptr;

 private:
  explicit TSerieReportWindow(const TMeasurement& measurement);
  const TMeasurement* measurement_;
};

// "Show serie variables": the report of the graph's series into its measurement's window, shown (not
// modal). Nothing for a graph without a measurement.
void ShowSerieVariables(TKvGraph2D& graph);

}  // namespace tyrne
