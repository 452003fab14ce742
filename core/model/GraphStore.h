#pragma once
// The seam between a measurement and the graph library: how a graph of a measurement's graph list is read
// from and written to its graph text (the INI text of the section "GraphSettings", values included) and
// how its point series are found. The window that shows the graphs plugs in through IGraphHost, so the
// core never touches a widget.
#include <QString>
#include <functional>
#include <stdexcept>

#include "platform/Component.h"

namespace tyrne {

class TKvGraph2D;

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
  // The graph text of a graph: "[GraphSettings]" and its keys, every line ended by CR LF. It holds no "!"
  // and no double quote (both written as escapes that ReadGraph reads back).
  virtual QString WriteGraph(const TComponent* graph) = 0;
  // A graph read, renamed and given its measurement: the graph host's GraphRead.
  virtual void GraphReady(TComponent* graph) { (void)graph; }
  // The first point series of the graph whose ExpressionVariable equals `variable`, or nullptr.
  virtual TComponent* FindSeries(const TComponent* graph, const QString& variable) = 0;
  // A measurement's reset: every point series of the graph emptied and recalculated with its regression
  // caption, then the graph recalculated and zoomed out to its first stage.
  virtual void ResetPointSeries(TComponent* graph) { (void)graph; }
  // Empties the X and Y data vectors of every series of the graph whose class is exactly the point series
  // and for whose X and Y expressions `chosen` is true.
  using TSeriesChoice = std::function<bool(const QString& xExpression, const QString& yExpression)>;
  virtual void ClearPointSeries(TComponent* graph, const TSeriesChoice& chosen) { (void)graph, (void)chosen; }
};

// The program's graph store.
IGraphStore& GraphStore();

// What the window that shows a measurement's graphs does with each graph read: GraphCreated right after
// the graph is made (before it reads its text: it takes its parent widget), GraphRead once it is read,
// renamed and given its measurement (the mouse and marker handlers).
class IGraphHost {
 public:
  virtual ~IGraphHost() = default;
  virtual void GraphCreated(TKvGraph2D& graph) = 0;
  virtual void GraphRead(TKvGraph2D& graph) = 0;
};
// The host of the program's graphs (not owned; nullptr: graphs without a window).
void SetGraphHost(IGraphHost* host);
IGraphHost* GraphHost();

// The escapes of a graph text inside a measurement's graph list: "!" separates graph texts and quotes
// are the component text's delimiters, so "!" is written "@#33;", a double quote "@#34;" and "@#" as
// "@#64;#". Texts without escapes (older files) read as they stand.
QString EscapeGraphText(const QString& text);
QString UnescapeGraphText(const QString& text);

}  // namespace tyrne
