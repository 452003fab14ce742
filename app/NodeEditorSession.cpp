#include "app/NodeEditorSession.h"

#include <QTreeWidget>

#include "app/DefaultSets.h"
#include "app/MeasurementsTab.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"

namespace tyrne {

void TNodeEditorSession::Show() {
  if (ShowPage) ShowPage(Page);
}

void TNodeEditorSession::Read() {
  if (ReadPage) ReadPage(Page);
}

// A fetch makes the list when its page is shown; the ShowNode right after it only when that fetch did not.
void TNodeEditorSession::FetchList(const TMeasurementNode& node, bool fetch) {
  bool made = false;
  if (fetch || listedByFetch_ != &node) made = FetchNodeList && FetchNodeList(node);
  listedByFetch_ = fetch && made ? &node : nullptr;
}

void TNodeEditorSession::Attach(const std::shared_ptr<TNodeEditorSession>& session, TMeasurementsTab& tab) {
  TNodeEditorContext& context = session->Context;
  context.ListDevices = [&tab](const QString& filter) {
    return tab.ListDevices ? tab.ListDevices(filter) : QStringList();
  };
  context.Clock = &tab.Clock();
  context.DefaultSetNames = [] { return ReadDefaultSetNames(DefaultSetsFileName()); };
  tab.FetchNodeData = [session](QTreeWidgetItem& item) {
    session->Context.ZHInstrument = ZHInstrument.get();
    if (!UpdateNodeData(ItemObject(&item), session->Page, session->Context)) return;
    session->Show();
    if (auto* node = qobject_cast<const TMeasurementNode*>(ItemObject(&item))) session->FetchList(*node, true);
  };
  // Only what a pass changes is fetched again; the pages keep what was typed until Apply.
  tab.RefreshNodeData = [session](QTreeWidgetItem& item) {
    const auto* node = qobject_cast<const TMeasurementNode*>(ItemObject(&item));
    if (!node) return;
    session->Context.ZHInstrument = ZHInstrument.get();
    session->Read();
    TNodePageState fetched = session->Page;
    FetchNodeData(*node, fetched, session->Context);
    TNodePageState& page = session->Page;
    page.DzHTMLTextNodeVariables = fetched.DzHTMLTextNodeVariables;
    page.EditETFAM = fetched.EditETFAM;
    page.EditSegmentExecutedLineIndex = fetched.EditSegmentExecutedLineIndex;
    session->Show();
    session->FetchList(*node, true);
  };
  // The tab's ShowNode follows its fetch and may have made "Node data" the shown page.
  tab.ShowNode = [session](TMeasurementNode& node) {
    ShowNode(node, session->Page);
    session->Show();
    session->FetchList(node, false);
  };
  tab.TypedNodeCaption = [session] {
    session->Read();
    return session->Page.EditNodeCaption;
  };
  tab.ApplyNode = [session, &tab](TMeasurementNode& node) {
    session->Context.ZHInstrument = ZHInstrument.get();
    session->Read();
    const TNodeApplyResult result = ApplyNodeData(node, tab.SelectedMeasurement(), session->Page, session->Context);
    if (result.Applied)
      if (QTreeWidgetItem* item = tab.TreeViewMeasurements->currentItem()) item->setText(0, node.Caption);
    session->Show();
    if (const QString message = result.Message(); !message.isEmpty()) tab.Host().ShowMessage(message);
    return result.Applied;
  };
}

}  // namespace tyrne
