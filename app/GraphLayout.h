#pragma once
// The layouts of the graph pane: the grid of all graphs and the focus layout around one graph. Both take
// the graphs in the order of the Graphs tree; graphs not on the pane are passed over. They only move,
// size and show graphs; each graph paints once afterwards, not once per step.
#include <QList>

class QWidget;

namespace tyrne {

class TKvGraph2D;

// The grid: cols the ceiling of the root of the pane's child count, rows one less when the graphs fit;
// sizes rounded halves to even; a single child takes the whole pane without padding.
void Arrange(QWidget* pane, const QList<TKvGraph2D*>& graphs, int padding);

// The focus graph on the right (three quarters of the width, full height), the others in a column of
// thumbnails on the left; without a focus graph the grid.
void Arrange2(QWidget* pane, const QList<TKvGraph2D*>& graphs, const TKvGraph2D* focus, int padding);

}  // namespace tyrne
