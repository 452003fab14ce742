#pragma once
// The data table of a measurement on its "Measurement data" page: every node but the frequency sweeps (IS),
// newest point first, in fixed-width columns. The model shares the nodes' points as they were when the
// table was made (no copy) and formats only the rows a view asks for, so millions of points cost no text.
#include <QAbstractListModel>
#include <QString>
#include <memory>
#include <vector>

#include "core/model/MeasurementResult.h"

namespace tyrne {

class TMeasurement;
struct TFormatSettings;

// Column widths of the table: the row label, then the time and every value.
inline constexpr int kMeasurementDataRowWidth = 8;
inline constexpr int kMeasurementDataCellWidth = 20;

// The value columns a node of the type shows: 0 for IS, which the table leaves out.
int MeasurementDataColumns(const QString& nodeType, const QString& auType);

class TMeasurementDataModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;

  // The table of the measurement as it is now; Clear: no table.
  void SetMeasurement(const TMeasurement& measurement);
  void Clear();
  QString Header() const { return header_; }
  // The points of the reference node (the last one shown): the number of data lines.
  int DataCount() const;
  // Data line `row` (0 the newest) in the general float form of the settings.
  QString Line(int row, const TFormatSettings& fs) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  struct TNode {
    std::shared_ptr<const std::vector<TMeasurementResult>> points;
    int columns;
  };
  std::vector<TNode> nodes_;
  QString header_;
};

}  // namespace tyrne
