#pragma once
// The list of a node's points on the "Node data" page: fixed-width lines, newest first. The model holds
// a copy of the points taken when the list is made and formats only the rows a view asks for, so a node
// of 10^5 points costs no text of megabytes.
#include <QAbstractListModel>
#include <QString>
#include <vector>

#include "core/model/MeasurementResult.h"

namespace tyrne {

class TMeasurementNode;
struct TFormatSettings;

// Column widths of the list: row number, time, each value.
inline constexpr int kNodeDataRowWidth = 8;
inline constexpr int kNodeDataTimeWidth = 30;
inline constexpr int kNodeDataValueWidth = 20;

// "Row", "Time" and the three value captions of the node's type, each fitted to its column.
QString NodeDataHeader(const QString& nodeType, const QString& auType);
// The line of point `index` of `points` (its row number is index + 1): the time as
// "yyyy-mm-dd hh:mm:ss:zzz" (empty when NaN or not positive; the zero date when it cannot be formatted)
// and the values in the general float form of the settings.
QString NodeDataLine(const std::vector<TMeasurementResult>& points, int index, const TFormatSettings& fs);

class TNodeDataModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  // The list of the node as it is now; Clear: no list.
  void SetNode(const TMeasurementNode& node);
  void Clear();
  QString Header() const { return header_; }
  int DataCount() const { return int(points_.size()); }
  // The point shown at list position `row` (newest first).
  int PointIndex(int row) const { return DataCount() - 1 - row; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<TMeasurementResult> points_;
  QString header_;
};

}  // namespace tyrne
