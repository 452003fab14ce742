/*
 * Builds a fixed-layout text report of a graph's point series and shows it in one window per
 * measurement. ShowSerieVariables finds the measurement, gets its window through For and replaces
 * the memo's whole text with the joined lines of SerieReportLines, which goes through the line
 * table once per series. The windows are held in a hash keyed by the measurement's address: For
 * adds an entry, Find looks one up, and the window's destructor takes its own out. The text is a
 * snapshot taken when ShowSerieVariables runs.
 */
#include "app/SerieReport.h"

#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "base/NumberText.h"
#include "base/TextUtil.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/model/SeriesVariables.h"
#include "graph/control/KvGraph2D.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne {
namespace {

// A report line: the label, then (with a suffix) the variable and its value.
struct TReportLine {
  const char* label;
  const char* suffix;  // nullptr: a heading; "": the variable itself, no value
};

// Labels followed by a variable are padded to 18 characters, so the variables line up in the
// fixed-pitch font; a new row needs the same width.
const TReportLine kSeriesLines[] = {
    {"Variable          ", ""},
    {"Data count        ", ".C"},
    {"X component", nullptr},
    {"X-sum             ", ".XS"},
    {"X-average         ", ".XAV"},
    {"X-min             ", ".XMI"},
    {"X-max             ", ".XMA"},
    {"Y component", nullptr},
    {"Y-sum             ", ".YS"},
    {"Y-average         ", ".YAV"},
    {"Y-min             ", ".YMI"},
    {"Y-max             ", ".YMA"},
    {"Linear regression", nullptr},
    {"Range             ", ".LRR"},
    {"Offset (at 0 X)   ", ".LRA"},
    {"Slope             ", ".LRB"},
    {"Delta Offset      ", ".LRC"},
    {"Delta Slope       ", ".LRD"},
    {"Average X         ", ".LRE"},
    {"Average Y         ", ".LRF"},
    {"Variance X        ", ".LRG"},
    {"Variance Y        ", ".LRH"},
    {"Probability       ", ".LRI"},
    {"Correlation       ", ".LRJ"},
    {"Sum Of Residuals  ", ".LRK"},
};

QHash<const TMeasurement*, QPointer<TSerieReportWindow>>& Windows() {
  static QHash<const TMeasurement*, QPointer<TSerieReportWindow>> windows;
  return windows;
}

}  // namespace

QStringList SerieReportLines(const TMeasurement& measurement, const TKvGraph2D& graph) {
  QStringList lines;
  for (const TKvPointSeries* s : GraphPointSeries(&graph)) {
    const QString v = OneLineCaption(s->ExpressionVariable());
    lines << "Measurement              : " + OneLineCaption(measurement.Caption);
    lines << QString(50, '*');
    lines << "Serie                     : " + OneLineCaption(s->Caption());
    for (const TReportLine& line : kSeriesLines) {
      QString text = QString::fromLatin1(line.label);
      if (line.suffix) {
        // leftJustified pads and does not cut: "$S1.XS" gains two spaces before its colon,
        // "$S10.LRB" fills the 8 exactly, and a longer name pushes the colon to the right.
        text += (v + QString::fromLatin1(line.suffix)).leftJustified(8) + ": ";
        if (*line.suffix) text += FloatToStr(SeriesVariableValue(*s, QString::fromLatin1(line.suffix)));
      }
      lines << text;
    }
    lines << QString();
  }
  return lines;
}

TSerieReportWindow::TSerieReportWindow(const TMeasurement& measurement) : measurement_(&measurement) {
  setObjectName(QStringLiteral("VariablesForm"));
  resize(400, 300);
  CoefMemo = new QPlainTextEdit(this);
  CoefMemo->setObjectName(QStringLiteral("CoefMemo"));
  CoefMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  CoefMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CoefMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  CoefMemo->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(CoefMemo);
}

// The measurement may already be in its own destructor here, so its address serves as the key and
// is not dereferenced.
TSerieReportWindow::~TSerieReportWindow() { Windows().remove(measurement_); }

TSerieReportWindow* TSerieReportWindow::Find(const TMeasurement& measurement) {
  // For an unknown key value() gives a null QPointer and adds no entry.
  return Windows().value(&measurement).data();
}

TSerieReportWindow* TSerieReportWindow::For(TMeasurement& measurement) {
  if (TSerieReportWindow* w = Find(measurement)) return w;
  auto* w = new TSerieReportWindow(measurement);
  Windows().insert(&measurement, w);
  // With w as context the connection goes when the window is destroyed first, so the lambda cannot
  // delete it a second time.
  QObject::connect(&measurement, &QObject::destroyed, w, [w] { delete w; });
  return w;
}

void ShowSerieVariables(TKvGraph2D& graph) {
  TMeasurement* measurement = GraphMeasurement(&graph);
  if (!measurement) return;
  TSerieReportWindow* w = TSerieReportWindow::For(*measurement);
  w->CoefMemo->setPlainText(SerieReportLines(*measurement, graph).join('\n'));
  // A window left open behind the main window, or minimised, comes to the front with the new report.
  w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace tyrne
