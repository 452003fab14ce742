/*
 * Shows each created graph on the panel and, once it is read, passes its mouse signals and marker
 * clicks to callbacks that are looked up at each event, so they may be set later.
 */
#include "app/GraphPanel.h"

#include "graph/control/KvGraph2D.h"
#include "graph/series/KvLabelWithArrowMarker.h"

namespace tyrne {

void TGraphPanelHost::GraphCreated(TKvGraph2D& graph) { graph.SetParent(panel_); }

void TGraphPanelHost::GraphRead(TKvGraph2D& graph) {
  // The graph is the connection's context, so the link ends with it, but the lambda captures the
  // host, which must outlive the graph.
  QObject::connect(&graph, &TKvCustomGraph::OnMouseDown, &graph,
                   [this](TKvCustomGraph* sender, Qt::MouseButton button, int x, int y, TKvShiftState shift) {
                     if (GraphMouseDown) GraphMouseDown(sender, button, shift, x, y);
                   });
  QObject::connect(&graph, &TKvCustomGraph::OnMouseMove, &graph,
                   [this](TKvCustomGraph* sender, int x, int y, TKvShiftState shift) {
                     if (GraphMouseMove) GraphMouseMove(sender, shift, x, y);
                   });
  for (TComponent* marker : graph.Markers())
    if (auto* labelMarker = qobject_cast<TKvLabelWithArrowMarker*>(marker))
      labelMarker->OnClick = [this](TKvMovable* sender) {
        if (MarkerClick) MarkerClick(qobject_cast<TKvLabelWithArrowMarker*>(sender));
      };
}

}  // namespace tyrne
