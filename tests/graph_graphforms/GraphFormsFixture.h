#pragma once
// A measurement-like tree for the graph's persistence forms: a top-level form owning a graph list, which
// owns the graph "G1" and its two axes; the graph owns a point series "S1" over its vectors "VX" and "VY".
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <ostream>

#include "base/IniDocument.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/series/KvPointSeries.h"

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace tyrne::test {

struct TGraphTree {
  explicit TGraphTree(const QString& formName, const QString& listName = QStringLiteral("GL"));
  ~TGraphTree();
  // The graph's axes, a series over three points, a two-line title and settings away from the defaults.
  void Fill();
  std::unique_ptr<TComponent> form;
  TComponent* list;
  TKvGraph2D* graph;
};

// The INI form of the graph, values included, as text.
QString IniText(const TKvGraph2D& graph, bool includeValues = true);
// Reads an INI text into the graph (section "GraphSettings").
void ReadIni(TKvGraph2D& graph, const QString& text);

}  // namespace tyrne::test
