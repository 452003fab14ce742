/*
 * Formats a node's points as text lines and serves them to a view through Qt's list model. SetNode
 * takes over points and header within one model reset; after that the view asks for rows, and
 * data() builds each line anew from the copy. Changes to the node show only after the next
 * SetNode.
 */
#include "app/NodeDataList.h"

#include <cmath>

#include "base/Common.h"
#include "base/FormatPattern.h"
#include "base/FormatSettings.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {
namespace {

const char* const kTimePattern = "yyyy-mm-dd hh:mm:ss:zzz";

QString TimeText(double time, const TFormatSettings& fs) {
  // NaN needs its own test, since it compares false with 0.
  if (std::isnan(time) || time <= 0) return QString();
  const QString pattern = QString::fromLatin1(kTimePattern);
  QString text = FormatDateTime(pattern, time, fs);
  return text.isEmpty() ? FormatDateTime(pattern, 0, fs) : text;
}

}  // namespace

// Uses the same widths in the same order as NodeDataLine; change both together or the captions
// leave their columns.
QString NodeDataHeader(const QString& nodeType, const QString& auType) {
  QString header = FitToWidth(QStringLiteral("Row"), kNodeDataRowWidth) +
                   FitToWidth(QStringLiteral("Time"), kNodeDataTimeWidth);
  for (int column = 1; column <= 3; ++column)
    header += FitToWidth(NodeColumnCaptions(column, nodeType, auType, QString()), kNodeDataValueWidth);
  return header;
}

// The index is not checked here: it must lie from 0 to the size less one.
QString NodeDataLine(const std::vector<TMeasurementResult>& points, int index, const TFormatSettings& fs) {
  const TMeasurementResult& p = points[size_t(index)];
  return FitToWidth(QString::number(index + 1), kNodeDataRowWidth) +
         FitToWidth(TimeText(p.Time, fs), kNodeDataTimeWidth) +
         NumberToWidth(p.Value1, kNodeDataValueWidth, fs) + NumberToWidth(p.Value2, kNodeDataValueWidth, fs) +
         NumberToWidth(p.Value3, kNodeDataValueWidth, fs);
}

void TNodeDataModel::SetNode(const TMeasurementNode& node) {
  beginResetModel();
  points_ = node.Data();
  header_ = NodeDataHeader(node.NodeType, node.AUType);
  endResetModel();
}

void TNodeDataModel::Clear() {
  beginResetModel();
  points_.clear();
  header_.clear();
  endResetModel();
}

int TNodeDataModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : DataCount(); }

QVariant TNodeDataModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= DataCount()) return {};
  // With 5 points, list row 0 gives point 4, whose line carries the number 5.
  return NodeDataLine(points_, PointIndex(index.row()), FormatSettings());
}

QVariant TNodeDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section != 0) return {};
  return header_;
}

}  // namespace tyrne
