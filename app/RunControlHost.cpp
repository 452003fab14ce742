#include "app/RunControlHost.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/BusGuard.h"
#include "app/FormMain.h"
#include "app/MeasurementFiles.h"
#include "app/MeasurementsTab.h"
#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "core/engine/InstrumentPath.h"
#include "core/engine/MeasureRoutines.h"
#include "core/engine/MeasuringEngine.h"
#include "core/engine/ProcessEnvironment.h"
#include "core/engine/RunControl.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/startup/Globals.h"

namespace tyrne {

TRunControlHost::TRunControlHost(TFormMain& window, IClock* clock)
    : QObject(&window), routines_(std::make_unique<TMeasureRoutines>()) {
  IClock* used = clock ? clock : &SystemClock();
  TFormMain* form = &window;
  TMeasureRoutines* routines = routines_.get();
  TProcessEnvironment process;
  process.Host = &window;
  RegisterProcessRoutines(*routines, process);
  RegisterInstrumentPath(*routines, process);
  // The graph series of a measurement, with the status texts in the window's status bar.
  UpdateSeries = [form, used](TMeasurement& m) { tyrne::UpdateSeries(m, form, *used); };
  UpdateSeriesSweeps = [form, used](TMeasurement& m) { tyrne::UpdateSeriesSweeps(m, form, *used); };
  auto factory = [this, form, used, routines] {
    TEngineEnvironment env;
    env.Clock = used;
    env.Host = form;
    env.Measurements = form->MeasurementsList;
    env.Routines = routines;
    env.UpdateSeries = UpdateSeries;
    env.UpdateSeriesSweeps = UpdateSeriesSweeps;
    return std::make_unique<TMeasuringEngine>(env);
  };
  runControl_ = std::make_unique<TRunControl>(window, *used, *window.MeasurementsList, factory, &ActiveEngine);
  TRunControl* rc = runControl_.get();
  // The measurements list is gone once the window has closed; nothing is scheduled after that.
  // The autosave stamps the run control's last-autosave time when it ends.
  rc->Autosave = [form] { form->Autosave(); };
  form->MeasurementsTab->Files->AutosaveDone = [rc, used] { rc->SetLastAutosave(used->Now()); };
  window.EngineTick = [form, rc] {
    if (form->MeasurementsList) rc->EngineTick();
  };
  AddRunInfoButtons(window);
}

TRunControlHost::~TRunControlHost() = default;

void TRunControlHost::AddRunInfoButtons(TFormMain& window) {
  Button3 = new QPushButton("Running");
  Button7 = new QPushButton("Log event");
  ButtonDebug = new QPushButton("Debug off");
  auto* row = new QHBoxLayout;
  row->addWidget(Button3);
  row->addWidget(Button7);
  row->addWidget(ButtonDebug);
  row->addStretch(1);
  // Above the log memo of the Run info page.
  if (auto* page = qobject_cast<QBoxLayout*>(window.MemoLog->parentWidget()->layout()))
    page->insertLayout(page->indexOf(window.MemoLog), row);

  // While the window uses the instruments (a device scan, a tool exchange) the timer stays off.
  TBusGuard::AlsoDisable(Button3);
  TRunControl* rc = runControl_.get();
  connect(Button3, &QPushButton::clicked, this, [this, rc] { Button3->setText(rc->Button3Click()); });
  connect(Button7, &QPushButton::clicked, this, [rc] { rc->Button7Click(); });
  connect(ButtonDebug, &QPushButton::clicked, this, [this, rc] { ButtonDebug->setText(rc->ButtonDebugClick()); });
}

}  // namespace tyrne
