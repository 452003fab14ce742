/*
 * Walks a measurement's graphs, builds each one's data export and serie report in memory, and
 * aborts when the text layout or the line count is off.
 */
#include "tests/fuzz/measurement_graph_data.h"

#include <QByteArray>
#include <QList>
#include <cstdlib>

#include "app/GraphDataExport.h"
#include "app/SerieReport.h"
#include "base/ComponentObjectList.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "graph/control/KvGraph2D.h"

namespace tyrne::fuzz {
namespace {

void CheckLayout(const QByteArray& bytes, int series) {
  if (!bytes.startsWith("Measurement\r\n") || !bytes.endsWith("\r\n")) std::abort();
  if (bytes.count('\n') != bytes.count("\r\n") || bytes.count('\r') != bytes.count("\r\n")) std::abort();
  // Splitting at LF leaves the CR on each line, so the marker is sought as "Data" plus CR, and the
  // final LF leaves one empty last element that the loop skips.
  const QList<QByteArray> lines = bytes.split('\n');
  const qsizetype data = lines.indexOf("Data\r");
  if (data < 0) std::abort();
  // Counts separators, not columns: two series need 2 + 2 * 2 = 6 semicolons in each line after
  // the marker.
  const qsizetype cells = 2 + 2 * qsizetype(series);
  for (qsizetype i = data + 1; i < lines.size() - 1; ++i)
    if (lines[i].count(';') != cells) std::abort();
}

}  // namespace

void CheckGraphDataExports(const TMeasurement& measurement) {
  const TComponentObjectList* graphs = measurement.Graphs();
  for (int i = 0; i < graphs->Count(); ++i) {
    const auto* graph = qobject_cast<const TKvGraph2D*>(graphs->Items(i));
    if (!graph) continue;
    CheckLayout(GraphDataBytes(measurement, *graph), int(GraphPointSeries(graph).size()));
    const QStringList report = SerieReportLines(measurement, *graph);
    // The report has 29 lines per point series, so a graph without any must give an empty list.
    if (report.size() != 29 * GraphPointSeries(graph).size()) std::abort();
  }
}

}  // namespace tyrne::fuzz
