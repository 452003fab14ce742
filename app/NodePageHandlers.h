#pragma once
// The change handlers of the node pages, connected to their controls: the type buttons, the instrument
// lists, the command defaults and "Restore to default", the sweep step, the format example, the AF2
// maximum, the geometry example, the action target and the furnace segment program. A handler of the
// pages runs on the state the pages show and the pages then show what it changed; the handlers that write
// the selected node at once act on the tree's selection.
#include <QObject>
#include <functional>
#include <memory>

namespace tyrne {

class TMeasurementNode;
class TMeasurementsTab;
class TNodeEditorSession;
class TNodePages;
struct TNodePageState;

class TNodePageHandlers : public QObject {
  Q_OBJECT
 public:
  TNodePageHandlers(TMeasurementsTab& tab, TNodePages& pages, std::shared_ptr<TNodeEditorSession> session);

  void ButtonResetGPIB1Click();
  void ButtonResetGPIB2Click();
  void ButtonETResetFAMClick();

  // Runs the work between passes (a pass hands its copy's line counter back as it ends); false when the
  // wait was cancelled. Without it the work runs at once.
  std::function<bool(const std::function<void()>& work)> RunWithoutPass;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Reads the pages into the session's state, runs `handler` on it and shows the result.
  void Run(const std::function<void(TNodePageState& page)>& handler);
  // Runs `handler`, showing what it raises instead of letting it leave the event handler.
  void Guarded(const std::function<void()>& handler);
  TMeasurementNode* SelectedNode() const;

  TMeasurementsTab& tab_;
  TNodePages& pages_;
  std::shared_ptr<TNodeEditorSession> session_;
};

}  // namespace tyrne
