/*
 * Connects the controls of the node pages to the work they start, in two ways. Page handlers go
 * through Run, which reads the widgets into the session's shared page state, lets the handler
 * change that state and shows it again. The restore and reset buttons write the node selected in
 * the tree at once and then bring the display in line. Both ways pass through Guarded, so an error
 * raised by a handler ends in the tab's host. Exit handlers have no signal to connect to and come
 * in through the event filter.
 */
#include "app/NodePageHandlers.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "app/DialogHost.h"
#include "app/MeasurementsTab.h"
#include "app/NodeEditor.h"
#include "app/NodeEditorSession.h"
#include "app/NodePages.h"
#include "core/model/MeasurementNode.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"

namespace tyrne {

// The tab is the QObject parent and so deletes this object. The tab and the pages are held by
// reference and must stay alive as long as events can arrive, while the session is shared.
TNodePageHandlers::TNodePageHandlers(TMeasurementsTab& tab, TNodePages& pages,
                                     std::shared_ptr<TNodeEditorSession> session)
    : QObject(&tab), tab_(tab), pages_(pages), session_(std::move(session)) {
  setObjectName("NodePageHandlers");
  // This refers to the session's own object, not to a local copy. The action target handler below
  // keeps using it after the constructor has returned, which holds because session_ keeps the
  // session alive.
  const TNodeEditorContext& context = session_->Context;
  // A page handler of the state the pages show.
  const auto onPage = [this](auto* sender, auto signal, std::function<void(TNodePageState&)> handler) {
    // The slot takes no arguments, so whatever the signal carries is dropped and the handler finds
    // the new value in the page state. The handler is copied into the connection because this
    // call's parameter is gone when the signal fires.
    connect(sender, signal, this, [this, handler] { Run(handler); });
  };
  // These handlers need the selected node first and decide themselves whether to call Run, so they
  // get only the error handling here.
  const auto onClick = [this](QPushButton* button, void (TNodePageHandlers::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };

  pages.OnTypeClicked = [this](const QString& code) {
    Run([this, code](TNodePageState& page) { RadioButtonChange(code, page, session_->Context); });
  };
  onPage(pages.ButtonGPIBDefaults1, &QPushButton::clicked, [](TNodePageState& page) {
    ButtonGPIBDefaults1Click(page);
    KvIntegerEditGPIB1FormatAClick(page);  // the example follows the digits the defaults set
  });
  onClick(pages.ButtonResetGPIB1, &TNodePageHandlers::ButtonResetGPIB1Click);
  onClick(pages.ButtonResetGPIB2, &TNodePageHandlers::ButtonResetGPIB2Click);
  // The example text depends on both digit counts, so either edit rebuilds it.
  for (TKvIntegerEdit* edit : {pages.KvIntegerEditGPIB1FormatA, pages.KvIntegerEditGPIB1FormatB})
    onPage(edit, &TKvIntegerEdit::ValueChanged, &KvIntegerEditGPIB1FormatAClick);
  // The step is the ratio of neighbouring frequencies: from 1000000 to 1 in 7 points it is
  // (1/1000000)^(1/6) = 0.1. With one point or a zero frequency the shown step stays.
  onPage(pages.KvDoubleEditSweepFrequencyEnd, &TKvDoubleEdit::ValueChanged, &KvDoubleEditSweepFrequencyStartValueChanged);
  onPage(pages.KvIntegerEditSweepPoints, &TKvIntegerEdit::ValueChanged, &KvDoubleEditSweepFrequencyStartValueChanged);
  onPage(pages.ButtonTestGeometry, &QPushButton::clicked, &ButtonTestGeometryClick);
  onPage(pages.RadioGroupActionTargetItems, &QButtonGroup::idClicked,
         [&context](TNodePageState& page) { RadioGroupActionTargetClick(page, context); });
  onPage(pages.ButtonETTPAdd, &QPushButton::clicked, &ButtonETTPAddClick);
  onPage(pages.Button5, &QPushButton::clicked, &Button5Click);
  onClick(pages.ButtonETResetFAM, &TNodePageHandlers::ButtonETResetFAMClick);
  // Leaving these controls runs their exit handlers.
  for (QWidget* w : std::initializer_list<QWidget*>{pages.KvDoubleEditAF2Max, pages.ListBoxNodeDevice,
                                                    pages.ListBoxActionTargetInstrument})
    w->installEventFilter(this);
}

void TNodePageHandlers::Guarded(const std::function<void()>& handler) { RunShowingErrors(tab_.Host(), handler); }

// Both session callbacks may be unset, and the handler then works on the stored state alone. If
// the handler throws, ShowPage is skipped: the widgets keep what was typed, while the state may
// already be partly changed.
void TNodePageHandlers::Run(const std::function<void(TNodePageState& page)>& handler) {
  Guarded([this, &handler] {
    TNodePageState& page = session_->Page;
    if (session_->ReadPage) session_->ReadPage(page);
    handler(page);
    if (session_->ShowPage) session_->ShowPage(page);
  });
}

bool TNodePageHandlers::eventFilter(QObject* watched, QEvent* event) {
  // Leaving is the focus going to another control of the window; a window losing its activation (another
  // window, a box, the window being taken down) or a popup menu leaves nothing.
  const auto leaves = [event] {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
  };
  // The type test has to come first, since leaves() casts the event to QFocusEvent without
  // checking it.
  if (event->type() == QEvent::FocusOut && leaves()) {
    if (watched == pages_.KvDoubleEditAF2Max)
      Run(&KvDoubleEditAF2MaxExit);
    else if (watched == pages_.ListBoxNodeDevice || watched == pages_.ListBoxActionTargetInstrument)
      Run([this](TNodePageState& page) { ListBoxNodeDeviceExit(page, session_->Context); });
  }
  // The event is passed on, not consumed, so the control still handles its own loss of focus.
  return QObject::eventFilter(watched, event);
}

// Null when nothing is selected or the selected object is not a node, so callers test the result.
TMeasurementNode* TNodePageHandlers::SelectedNode() const {
  return qobject_cast<TMeasurementNode*>(tab_.SelectedObject());
}

// The node gets its default script at once; its memo shows it, so that a later Apply keeps it.
void TNodePageHandlers::ButtonResetGPIB1Click() {
  if (TMeasurementNode* node = SelectedNode()) {
    // The qualifier is needed: inside this class the bare name finds the member function, not the
    // free function that writes the node.
    tyrne::ButtonResetGPIB1Click(node, session_->Context);
    // Run reads the widgets first, so unsaved input in other controls survives and only this memo
    // is replaced.
    Run([node](TNodePageState& page) { page.ACGPIB1 = node->GPIBBeforePoint; });
  }
}

void TNodePageHandlers::ButtonResetGPIB2Click() {
  if (TMeasurementNode* node = SelectedNode()) {
    tyrne::ButtonResetGPIB2Click(node, session_->Context);
    Run([node](TNodePageState& page) { page.ACGPIB2 = node->GPIBAfterPoint; });
  }
}

void TNodePageHandlers::ButtonETResetFAMClick() {
  // The question box and the wait for a pass may let other events run, and the node could be
  // deleted meanwhile. The QPointer then turns null and the later tests see it.
  const QPointer<TMeasurementNode> node = SelectedNode();
  // The question is asked even with no node selected; a Yes is then answered with a message and
  // false.
  if (!ConfirmResetFAM(node, tab_.Host())) return;
  const auto reset = [&node] {
    if (node) ResetFAM(*node);
  };
  // The lambda holds node by reference, so the work has to be finished when RunWithoutPass
  // returns. A cancelled wait leaves the counters and the tree as they were.
  if (RunWithoutPass) {
    if (!RunWithoutPass(reset)) return;
  } else {
    reset();
  }
  if (!node) return;
  // The reset changes only the counters: what was typed (a segment program to run again) stays.
  if (QTreeWidgetItem* item = tab_.TreeViewMeasurements->currentItem()) tab_.RefreshNode(*item);
}

}  // namespace tyrne
