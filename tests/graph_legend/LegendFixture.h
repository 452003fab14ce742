#pragma once
// A graph for legend tests: a top-level form "F1" owning a graph "G1" of 500 x 300 pixels (white, primary
// axes over 0 .. 10) with its undo stack, and a legend "L1" owned by and standing on the graph. Series are
// made on the primary axes with vectors of their own.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <ostream>

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvLegend.h"
#include "graph/series/KvPointWithErrorSeries.h"

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace tyrne::test {

class LegendFixture : public ::testing::Test {
 public:
  LegendFixture();
  ~LegendFixture() override;

  // A series of class T named `name` with two points, on the primary axes of `g` (the graph by default).
  template <class T>
  T* Make(const QString& name, TKvGraph2D* g = nullptr) {
    auto* s = new T(g ? g : graph);
    Attach(s, name, g ? g : graph);
    return s;
  }
  void Attach(TKvCustomSeries* s, const QString& name, TKvGraph2D* g);
  // The graph painted on a white image of its size (saved for looking at when a name is given).
  QImage Paint(const QString& name = QString());

  TComponent owner;
  TKvUndoStack* undo = nullptr;
  TKvGraph2D* graph = nullptr;
  TKvLegend* legend = nullptr;
};

}  // namespace tyrne::test
