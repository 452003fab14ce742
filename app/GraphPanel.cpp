#include "app/GraphPanel.h"

#include "graph/control/KvGraph2D.h"

namespace tyrne {

void TGraphPanelHost::GraphCreated(TKvGraph2D& graph) { graph.SetParent(panel_); }

void TGraphPanelHost::GraphRead(TKvGraph2D& graph) {
  QObject::connect(&graph, &TKvCustomGraph::OnMouseDown, &graph,
                   [this](TKvCustomGraph* sender, Qt::MouseButton button, int x, int y) {
                     if (GraphMouseDown) GraphMouseDown(sender, button, x, y);
                   });
}

}  // namespace tyrne
