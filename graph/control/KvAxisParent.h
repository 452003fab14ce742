#pragma once
// What an axis needs of its surroundings: the control that hosts it (a graph, or any other control that
// lets it paint alone) and the series that use it. The graph and the series implement these.
#include <QList>
#include <Qt>

#include "graph/foundations/KvStringFunctions.h"

namespace tyrne {

class TKvAxis;
class TKvDoubleVector;
class TKvUndoStack;

class IKvAxisParent {
 public:
  virtual ~IKvAxisParent() = default;
  virtual bool IsGraph() const = 0;
  virtual void Invalidate() = 0;
  // Graph parents only (the defaults serve any other control).
  virtual void GraphModified() {}
  virtual void ZoomReset() {}
  virtual bool Panning() const { return false; }
  virtual bool HasRelatedSeries() const { return false; }
  // While the graph reads a stored graph, data changes leave the axis ranges alone.
  virtual bool Loading() const { return false; }
  // While the graph lays itself out, axes neither resize their range nor paint.
  virtual bool LayoutInProgress() const { return false; }
  // Lays the graph out (the axes' Calculate) when an axis to be painted needs it.
  virtual void GraphLayout() {}
  // While the graph draws a metafile, axes draw at computed coordinates instead of whole pixels.
  virtual bool DrawingMetafile() const { return false; }
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  // The axis became or stopped being a child item of this parent.
  virtual void InsertAxis(TKvAxis*) {}
  virtual void RemoveAxis(TKvAxis*) {}
  // Records the zoom settings' Auto and the scrollbar of the direction, then switches both off.
  virtual void PushZoomSettings(TKvUndoStack*, bool /*horizontal*/) {}
  virtual void StopAutoZoom(bool /*horizontal*/) {}
  // Mouse handlers of the graph; coordinates in the graph's client coordinates.
  virtual void Click() {}
  virtual void DblClick() {}
  virtual void MouseDown(Qt::MouseButton, TKvShiftState, int /*x*/, int /*y*/) {}
  virtual void MouseMove(TKvShiftState, int /*x*/, int /*y*/) {}
  virtual void MouseUp(Qt::MouseButton, TKvShiftState, int /*x*/, int /*y*/) {}
};

// A series as its axes see it.
class IKvAxisSeries {
 public:
  virtual ~IKvAxisSeries() = default;
  // Data along the axis: X data through the X transformation for a horizontal axis, Y data through the
  // Y transformation for a vertical one. False when the value's transformation fails.
  virtual int AxisValueCount(bool horizontal) const = 0;
  virtual bool AxisValue(bool horizontal, int index, double& value) const = 0;
  // The vectors that sample data is spread over: the Y data, and the high, low and open data of OHLC series.
  virtual QList<TKvDoubleVector*> SpreadVectors() const = 0;
  virtual bool SeriesVisible() const { return true; }
  // The data range along the axis (the series' statistics); stop below start when there are no data.
  // The default runs over AxisValue.
  virtual void DataRange(bool horizontal, double& start, double& stop) const;
  // Function series: whether they clip their Y values to the view, have a Y range already, and share
  // their Y axis with other series; ResetStatistics starts their statistics again (from no value).
  virtual bool IsFunctionSeries() const { return false; }
  virtual bool ClipsYValues() const { return false; }
  virtual bool HasYRange() const { return true; }
  virtual bool AnyOtherSeries() const { return false; }
  virtual void ResetStatistics() {}
};

}  // namespace tyrne
