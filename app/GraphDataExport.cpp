/*
 * Turns a measurement graph into the text of one export file. WriteGraphData writes a head of
 * captions, expressions and node settings, then one row per index, through a TPieceWriter that
 * gathers the bytes and passes them to the sink. Captions may stand only in the head, because its
 * encoding is settled once, when EndHead closes it. SaveGraphData puts an atomic file behind the
 * sink and GraphDataBytes a byte array, so both produce the same bytes.
 */
#include "app/GraphDataExport.h"

#include <QString>
#include <algorithm>

#include "app/RawDataExport.h"
#include "base/ComponentObjectList.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "base/TextUtil.h"
#include "core/model/DataText.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/series/KvPointSeries.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

constexpr qsizetype kPieceBytes = 256 * 1024;

// Collects the bytes and hands them on piece by piece. The head (everything before the first data row)
// is kept as text and encoded once as a text file of the program (Windows-1252, or UTF-8 with its mark
// when a caption needs it); the data rows are ASCII.
class TPieceWriter {
 public:
  // Only a reference to the sink is kept, so the sink has to outlive the writer. The 4096 spare
  // bytes give room for the row that crosses the piece size.
  explicit TPieceWriter(const TByteSink& sink) : sink_(sink) { buffer_.reserve(kPieceBytes + 4096); }

  // Texts stand in the head only.
  void Text(const QString& text) {
    // After EndHead a text would be added to a head that has already been encoded, and would be
    // lost. The assertion checks this in debug builds.
    Q_ASSERT(inHead_);
    head_ += CellText(text);
  }
  void Ascii(QByteArrayView text) {
    if (inHead_) head_ += QLatin1StringView(text);
    else buffer_ += text;
  }
  void Number(double value) {
    char buf[kMaxNumberText];
    Ascii(QByteArrayView(buf, WriteGeneralFloat(buf, value, '.') - buf));
  }
  void Integer(qint64 value) { Ascii(QByteArray::number(value)); }
  void Cell(char c) { Ascii(QByteArrayView(&c, 1)); }
  void EndLine() {
    Ascii("\r\n");
    // Tested at line ends only, so a piece can exceed the size by part of a row but ends with a
    // complete one. During the head buffer_ is still empty, so no flush happens before the head is
    // complete.
    if (buffer_.size() >= kPieceBytes) Flush();
  }
  // What follows are the data rows.
  void EndHead() {
    if (!inHead_) return;
    inHead_ = false;
    buffer_ += EncodeTextFile(head_);
    head_.clear();
  }
  void Flush() {
    EndHead();
    if (buffer_.isEmpty()) return;
    sink_(buffer_);
    // The sink got a view of buffer_, so it must have used or copied the bytes before it returned.
    // resize(0) keeps the allocated memory for the next piece.
    buffer_.resize(0);
  }

 private:
  // A text in one cell of one line.
  static QString CellText(const QString& text) { return OneLineCaption(text).replace(u';', u','); }

  const TByteSink& sink_;
  QByteArray buffer_;
  QString head_;
  bool inHead_ = true;
};

QString AxisCaption(const TKvAxis* axis) { return axis ? axis->Caption() : QString(); }

bool IsImpedanceNode(const TMeasurementNode& node) { return node.NodeType == "IC" || node.NodeType == "IS"; }

void WriteNodeLines(TPieceWriter& w, const TMeasurement& measurement, const QString& expressions) {
  for (int k = 1; k <= measurement.NodeCount(); ++k) {
    const TMeasurementNode* node = measurement.Node(k - 1);
    const QString number = "$N" + QString::number(k);
    if (!node || !expressions.contains(number) || !IsImpedanceNode(*node)) continue;
    const QByteArray prefix = ";Node " + number.toLatin1();
    const struct {
      const char* label;
      double value;
    } rows[] = {{" Sample Area : ", node->SampleArea},
                {" Sample Thickness : ", node->SampeThickness},
                {" Sample Density : ", node->SampleDensity}};
    for (const auto& row : rows) {
      w.Ascii(prefix);
      w.Ascii(row.label);
      w.Number(row.value);
      w.EndLine();
    }
    w.Ascii(prefix);
    w.Ascii(" Corrected for dimensions : ");
    w.Ascii(node->SampleCorrect ? "True" : "False");
    w.EndLine();
  }
}

void WriteSeriesDescription(TPieceWriter& w, const TMeasurement& measurement, const TKvPointSeries& s) {
  const struct {
    const char* label;
    QString expression;
    const TKvAxis* axis;
  } parts[] = {{" X-expression: ", s.XExpression(), s.XAxis()}, {" Y-expression: ", s.YExpression(), s.YAxis()}};
  for (const auto& part : parts) {
    w.Cell(';');
    w.Text(s.Caption());
    w.Ascii(part.label);
    w.Text(part.expression);
    w.EndLine();
    w.Ascii(";Assigned to Axis: ");
    w.Text(AxisCaption(part.axis));
    w.EndLine();
  }
  // The blank keeps the two expressions apart: "$N1" followed directly by "2*$N3.G" would read as
  // "$N12". A node used in both expressions is described once.
  WriteNodeLines(w, measurement, s.XExpression() + ' ' + s.YExpression());
  w.EndLine();
}

int Count(const TKvCustomDoubleVector* v) { return v ? v->Count() : 0; }

// The separator is written even without a value, otherwise the later cells of the row would move
// one column to the left.
void WriteValueCell(TPieceWriter& w, const TKvCustomDoubleVector* v, int index) {
  if (index < Count(v)) w.Number(v->Value(index));
  w.Cell(';');
}

}  // namespace

void WriteGraphData(const TMeasurement& measurement, const TKvGraph2D& graph, const TByteSink& sink) {
  TPieceWriter w(sink);
  const QList<TKvPointSeries*> series = GraphPointSeries(&graph);
  w.Ascii("Measurement");
  w.EndLine();
  w.Cell(';');
  w.Text(measurement.Caption);
  w.EndLine();
  w.Ascii("Graph");
  w.EndLine();
  w.Cell(';');
  w.Text(graph.CaptionAsString());
  w.EndLine();
  w.EndLine();
  w.Ascii("Series");
  w.EndLine();
  for (const TKvPointSeries* s : series) WriteSeriesDescription(w, measurement, *s);
  // Each series description ends with an empty line; without series this one keeps the gap before
  // "Data".
  if (series.isEmpty()) w.EndLine();
  w.Ascii("Data");
  w.EndLine();
  w.Ascii(";Index;");
  for (const TKvPointSeries* s : series) {
    w.Ascii("X data for ");
    w.Text(s->Caption());
    w.Ascii(";Y data for ");
    w.Text(s->Caption());
    w.Cell(';');
  }
  w.EndLine();
  w.EndHead();
  // The measurement's last index is 0 without an active node: the series' own lengths count too.
  int last = measurement.MaxIndexAll();
  // With MaxIndexAll at 0, five X values and seven Y values, last becomes 6 and seven rows follow.
  // A missing or empty vector gives -1, which cannot lower last.
  for (const TKvPointSeries* s : series) last = std::max({last, Count(s->XData()) - 1, Count(s->YData()) - 1});
  for (int i = 0; i <= last; ++i) {
    w.Cell(';');
    w.Integer(i);
    w.Cell(';');
    for (const TKvPointSeries* s : series) {
      WriteValueCell(w, s->XData(), i);
      WriteValueCell(w, s->YData(), i);
    }
    w.EndLine();
  }
  w.Flush();
}

QByteArray GraphDataBytes(const TMeasurement& measurement, const TKvGraph2D& graph) {
  QByteArray bytes;
  WriteGraphData(measurement, graph, [&bytes](QByteArrayView piece) { bytes += piece; });
  return bytes;
}

bool SaveGraphData(TKvGraph2D& graph, IHost& host) {
  const TMeasurement* measurement = GraphMeasurement(&graph);
  if (!measurement) return false;
  IHost::TFileDialogOptions options;
  options.DefaultExt = QStringLiteral(".csv");
  options.Filter = QStringLiteral("Comma separated values|*.csv");
  options.InitialDir = DataFolder + QStringLiteral("/Saved data");
  options.FileName = FileNameProposal(measurement->Caption + '-' + graph.CaptionAsString());
  QString fileName;
  if (!host.SaveFileDialog(options, fileName)) return false;
  host.SetStatusText(QStringLiteral("Saving data to disk"));
  try {
    TAtomicFile file(fileName);
    WriteGraphData(*measurement, graph, [&file](QByteArrayView piece) { file.Write(piece); });
    // Reached only when the whole text was written; an exception from a write leaves the block
    // before it.
    file.Commit();
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    CommonLog("Saving graph data failed: " + text);
    // Cleared before the message, so the saving text does not stand in the status bar while the
    // message is open.
    host.SetStatusText(QString());
    host.ShowMessage(text);
    return false;
  }
  host.SetStatusText(QString());
  return true;
}

}  // namespace tyrne
