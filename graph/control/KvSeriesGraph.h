#pragma once
// What a series needs of the graph that hosts its Y axis, and of the markers snapped to its points. The
// graph implements IKvSeriesGraph next to IKvAxisParent (a series finds its graph as the Y axis' parent);
// markers implement IKvSeriesMarker. A series holds its graph weakly through GraphComponent() and its
// free notification, so either may be freed first.
#include <QList>

#include "graph/foundations/KvGeometry.h"

namespace tyrne {

class TComponent;
class TKvAxis;
class TKvUndoStack;

class IKvSeriesGraph {
 public:
  virtual ~IKvSeriesGraph() = default;
  // The graph as a component: free notifications, its owner tree (stored paths resolve inside it).
  virtual TComponent* GraphComponent() = 0;
  virtual bool GraphDestroying() const = 0;
  virtual bool GraphLoading() const { return false; }
  virtual TKvUndoStack* GraphUndoStack() const = 0;
  virtual TKvAxis* PrimaryXAxis() const = 0;
  virtual TKvAxis* PrimaryYAxis() const = 0;
  // Pixel bounds of the data area.
  virtual TGPRectF DrawingArea() const = 0;

  // Repaints the graph, its own legends and the legends of its child graphs.
  virtual void Invalidate() = 0;
  // Marks the graph for recalculation and repaints.
  virtual void Modified() = 0;
  // Tells every related series PointsModified and repaints.
  virtual void SeriesModified() = 0;
  virtual void LegendsModified() = 0;

  // The related-series list (each series once, in the order they joined).
  virtual void RegisterSeries(TComponent* series) = 0;
  virtual void UnregisterSeries(TComponent* series) = 0;
  virtual bool HasSeries(const TComponent* series) const = 0;
  // The related series in drawing order.
  virtual QList<TComponent*> RelatedSeriesList() const = 0;

  // The graph's child controls that are markers (components implementing IKvSeriesMarker).
  virtual QList<TComponent*> Markers() const = 0;
  // The graph's child controls that are axes, in child order.
  virtual QList<TKvAxis*> ChildAxes() const { return {}; }
};

enum class TKvMarkerKind { Other, LabelWithArrow, CrossHair, Horizontal, Vertical };

class IKvSeriesMarker {
 public:
  virtual ~IKvSeriesMarker() = default;
  virtual TKvMarkerKind MarkerKind() const = 0;
  virtual bool SnapToSeries() const = 0;
  virtual TComponent* SnappedSeries() const = 0;
  virtual int SnappedIdx() const = 0;
  virtual void SetSnappedIdx(int index) = 0;  // negative values become -1
  virtual void SetMarkerX(double x) = 0;
  virtual void SetMarkerY(double y) = 0;
  virtual void SetMarkerVisible(bool visible) = 0;
};

}  // namespace tyrne
