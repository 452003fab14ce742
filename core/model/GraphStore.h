#pragma once
// The seam between a measurement and the graph library: how a graph of a measurement's graph list is read
// from and written to its graph text (the INI text of the section "GraphSettings", values included) and
// how its point series are found.
//
// Until the graph library's persistence exists, GraphStore() gives a store whose graphs are placeholders
// (graphtext::TKvGraph2D) that keep their graph text as it was read, so that load and save give the graphs
// back unchanged. The placeholder carries the graph control's class name, so the graph list (list type
// "TKvGraph2D") counts and hands it out as it will the real graph. Replacing it touches GraphStore.cpp only.
#include <QString>
#include <functional>
#include <stdexcept>

#include "platform/Component.h"

namespace tyrne {

// Raised when a graph text cannot be read.
class EGraphTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IGraphStore {
 public:
  virtual ~IGraphStore() = default;
  // A new graph owned by `owner`, read from one graph text; its point series have their expressions-changed
  // flags cleared. Raises (EGraphTextError or the graph library's error) and makes nothing on failure.
  virtual TComponent* ReadGraph(const QString& graphText, TComponent* owner) = 0;
  // The graph text of a graph: "[GraphSettings]" and its keys, every line ended by CR LF.
  virtual QString WriteGraph(const TComponent* graph) = 0;
  // The first point series of the graph whose ExpressionVariable equals `variable`, or nullptr.
  virtual TComponent* FindSeries(const TComponent* graph, const QString& variable) = 0;
  // A measurement's reset: every point series of the graph emptied and recalculated with its regression
  // caption, then the graph recalculated and zoomed out to its first stage. Placeholders have none.
  virtual void ResetPointSeries(TComponent* graph) { (void)graph; }
  // Empties the X and Y data vectors of every series of the graph whose class is exactly the point series
  // and for whose X and Y expressions `chosen` is true. Placeholders have none.
  using TSeriesChoice = std::function<bool(const QString& xExpression, const QString& yExpression)>;
  virtual void ClearPointSeries(TComponent* graph, const TSeriesChoice& chosen) { (void)graph, (void)chosen; }
};

// The program's graph store.
IGraphStore& GraphStore();

namespace graphtext {

// A graph of a measurement as its stored graph text, until the graph library reads it.
class TKvGraph2D : public TComponent {
  Q_OBJECT
 public:
  explicit TKvGraph2D(TComponent* owner = nullptr) : TComponent(owner) {}
  QString GraphText;
};

}  // namespace graphtext
}  // namespace tyrne
