#pragma once
// The node editor as the Measurements tab uses it: the page state and context of the shown node, plugged
// into the tab's node hooks. The node pages copy the state to their widgets (ShowPage) and back (ReadPage);
// without them the state alone is kept.
#include <functional>
#include <memory>

#include "app/NodeEditor.h"
#include "app/NodePageState.h"

namespace tyrne {

class TMeasurementNode;
class TMeasurementsTab;

class TNodeEditorSession {
 public:
  TNodePageState Page;
  TNodeEditorContext Context;
  std::function<void(const TNodePageState& page)> ShowPage;
  std::function<void(TNodePageState& page)> ReadPage;
  // The node data list of a fetched node; it makes the list only while its page is shown (then true).
  std::function<bool(const TMeasurementNode& node)> FetchNodeList;

  // Sets the tab's FetchNodeData, RefreshNodeData, ShowNode, TypedNodeCaption and ApplyNode hooks, which hold
  // the session, and takes the tab's device lines and clock and the set names of the data folder's default
  // sets file as context.
  static void Attach(const std::shared_ptr<TNodeEditorSession>& session, TMeasurementsTab& tab);

 private:
  void Show();
  void FetchList(const TMeasurementNode& node, bool fetch);

  const TMeasurementNode* listedByFetch_ = nullptr;  // the node whose list the last fetch made
  void Read();
};

}  // namespace tyrne
