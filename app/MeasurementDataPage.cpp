#include "app/MeasurementDataPage.h"

#include <QAbstractItemView>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/BusyGuard.h"
#include "app/MeasurementDataList.h"
#include "app/MeasurementsTab.h"
#include "app/NamedWidgets.h"
#include "core/model/Measurement.h"

namespace tyrne {
namespace {
const char* const kMakingTable = "Making list of measurement data raw data";
}  // namespace

TMeasurementDataPage::TMeasurementDataPage(TMeasurementsTab& tab) : QObject(&tab), tab_(tab) {
  setObjectName("MeasurementDataPage");
  Model = new TMeasurementDataModel(this);
  MemoMeasurementData = NewLineList("MemoMeasurementData", Model);
  MemoMeasurementData->setSelectionMode(QAbstractItemView::ContiguousSelection);
  tab.TabSheetMeasurementData->layout()->addWidget(MemoMeasurementData);
  // The table shares the nodes' points; once it is out of sight they need not copy them on their next
  // change (it is made again when shown).
  connect(tab.PageControlMeasurementDetails, &QTabWidget::currentChanged, this, [this] {
    if (tab_.PageControlMeasurementDetails->currentWidget() != tab_.TabSheetMeasurementData) Model->Clear();
  });
}

void TMeasurementDataPage::MakeMeasurementData(TMeasurement& measurement) {
  if (tab_.SelectedObject() != &measurement) return;
  const TBusyGuard busy(tab_.Host(), kMakingTable);
  MemoMeasurementData->setUpdatesEnabled(false);
  Model->SetMeasurement(measurement);
  FitLineList(MemoMeasurementData, int(Model->Header().size()));
  MemoMeasurementData->setUpdatesEnabled(true);
}

}  // namespace tyrne
