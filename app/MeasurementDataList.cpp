/*
 * Builds a text table from the points of a measurement's nodes and serves it as a one-column list
 * model. SetMeasurement fills nodes_ and header_ together, and Line later formats a single row
 * from nodes_ on request. The last node in nodes_ is the reference: its point count gives the
 * number of rows and its times fill the Time column. Header and rows use the same widths and
 * column counts, which keeps them aligned.
 */
#include "app/MeasurementDataList.h"

#include "app/RawDataExport.h"
#include "base/Common.h"
#include "base/ComponentObjectList.h"
#include "base/FormatSettings.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

QString Cell(const QString& text) { return FitToWidth(text, kMeasurementDataCellWidth); }

// Columns count from 1, as in the loops of SetMeasurement and Line.
double Value(const TMeasurementResult& p, int column) {
  return column == 1 ? p.Value1 : column == 2 ? p.Value2 : p.Value3;
}

// "mm-dd hh:mm:ss" of a point's time, empty when it is no date.
QString ShortTimeText(double time) { return RawDataTimeText(time).mid(5, 14); }

}  // namespace

// An "AU" node depends on its second type: "GPIB" gives 3, "Furnace" 2, any other 1. Unlisted node
// types also get 1.
int MeasurementDataColumns(const QString& nodeType, const QString& auType) {
  if (nodeType == QLatin1String("IS")) return 0;
  if (nodeType == QLatin1String("IC")) return 3;
  if (nodeType == QLatin1String("AU")) {
    if (auType == QLatin1String("GPIB")) return 3;
    if (auType == QLatin1String("Furnace")) return 2;
    return 1;
  }
  for (const char* type : {"FL", "ET", "P1", "MC"})
    if (nodeType == QLatin1String(type)) return 2;
  return 1;
}

void TMeasurementDataModel::SetMeasurement(const TMeasurement& measurement) {
  beginResetModel();
  nodes_.clear();
  header_ = FitToWidth(QStringLiteral("Row"), kMeasurementDataRowWidth) + Cell(QStringLiteral("Time"));
  for (TComponent* item : measurement.Nodes()->ItemList()) {  // list order, not caption order
    const auto* node = qobject_cast<const TMeasurementNode*>(item);
    if (!node) continue;
    const int columns = MeasurementDataColumns(node->NodeType, node->AUType);
    // Skipped before it enters nodes_, so such a node can never become the reference.
    if (columns == 0) continue;
    nodes_.push_back({node->SharedData(), columns});
    const QString prefix = u'$' + node->Name() + u'.';
    for (int column = 1; column <= columns; ++column)
      header_ += Cell(prefix + NodeColumnCaptions(column, node->NodeType, node->AUType, QString()));
  }
  endResetModel();
}

void TMeasurementDataModel::Clear() {
  beginResetModel();
  // Gives up this model's share in the points.
  nodes_.clear();
  header_.clear();
  endResetModel();
}

int TMeasurementDataModel::DataCount() const { return nodes_.empty() ? 0 : int(nodes_.back().points->size()); }

// Needs 0 <= row < DataCount(), since nodes_.back() is invalid on an empty table.
QString TMeasurementDataModel::Line(int row, const TFormatSettings& fs) const {
  const int count = DataCount();
  // With 5 points, row 0 is labelled 5 and reads index 4; row 4 is labelled 1 and reads index 0.
  QString line = FitToWidth(QString::number(count - row), kMeasurementDataRowWidth) +
                 Cell(ShortTimeText((*nodes_.back().points)[size_t(count - 1 - row)].Time));
  // Each node counts back from its own newest point; one that has run out shows empty cells.
  for (const TNode& node : nodes_) {
    // Signed, so that it can go below zero: 3 points at row 4 give 3 - 1 - 4 = -2, hence empty
    // cells.
    const qsizetype index = qsizetype(node.points->size()) - 1 - row;
    for (int column = 1; column <= node.columns; ++column)
      line += index >= 0 ? NumberToWidth(Value((*node.points)[size_t(index)], column), kMeasurementDataCellWidth, fs)
                         : Cell(QString());
  }
  return line;
}

int TMeasurementDataModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : DataCount(); }

QVariant TMeasurementDataModel::data(const QModelIndex& index, int role) const {
  // An empty table ends here too, as DataCount() is then 0, so Line's condition holds.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= DataCount()) return {};
  return Line(index.row(), FormatSettings());
}

QVariant TMeasurementDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section != 0) return {};
  return header_;
}

}  // namespace tyrne
