#pragma once
// A series as its graph sees it. Series live in a layer above the graph control, so the graph reaches them
// only through this interface: a series component implements it (together with IKvAxisSeries, what its
// axes ask of it) and joins the related-series list of the graph that is the parent of its Y axis.
#include <QList>

#include "graph/control/KvAxisTypes.h"

namespace tyrne {

class TComponent;
class TKvAxis;
class TKvDoubleVector;
class TKvGraphics;
class TKvUndoStack;

class IKvGraphSeries {
 public:
  virtual ~IKvGraphSeries() = default;

  // The series itself: the graph asks it for free notifications and keeps it in its list.
  virtual TComponent* SeriesComponent() = 0;

  // Drawing order: the graph sorts its list by Layer and renumbers it. SetLayer records undo and tells the
  // graph Modified; the graph's own renumbering sets it through SetLayerQuiet (no undo, no Modified).
  virtual int Layer() const = 0;
  virtual void SetLayer(int value) = 0;
  virtual void SetLayerQuiet(int value) = 0;

  // Polling: a visible series with AutoUpdate gets CheckDBVectors and then Calculate on every tick; both
  // return at once when no data arrived since the last tick (the tick must stay cheap however many points).
  virtual bool AutoUpdate() const = 0;
  virtual bool SeriesVisible() const = 0;  // Visible and one of line, area or point symbols shown
  virtual void CheckDBVectors() = 0;
  virtual void Calculate() = 0;
  // Data points counted so far and the count at the last calculation (equal when nothing is new).
  virtual int PointCount() const = 0;
  virtual int LastCount() const = 0;

  // Notices of the graph.
  virtual void TestVisbleChanged() = 0;
  virtual void PointsModified() = 0;  // pixel points recomputed at the next paint
  virtual void RangesModified() = 0;
  virtual void SetUndoStack(TKvUndoStack* stack) = 0;

  // Axes and data.
  virtual TKvAxis* XAxis() const = 0;
  virtual TKvAxis* YAxis() const = 0;
  // Every data vector of the series (X, Y and the extra ones of its kind), for the undo record of the data.
  virtual QList<TKvDoubleVector*> DataVectors() const = 0;

  // Point search: the index of the point under the pixel (graph client coordinates), or a negative value.
  virtual int FindPoint(int x, int y) = 0;
  // A function series has no data points: a hit gives the function's value at the pixel's X.
  virtual bool IsFunctionSeries() const = 0;
  virtual double GetY(double atX) = 0;
  // Data values at an index through the series' value transformations.
  virtual double TransformedX(int index) = 0;
  virtual double TransformedY(int index) = 0;

  // Layout: room in pixels the series needs beyond the data area on a side.
  virtual float ExtraSpaceAt(TKvAxisPosition side) = 0;
  // Bars: their order matters (side by side); a 3-D bar style gives its depths (points recalculated first
  // when marked for it). Other series: false.
  virtual bool IsBars() const = 0;

  // Painting, in graph client coordinates: line and area (inside the data-area clip, before the frame and
  // the axes), then the point symbols (after the axes).
  virtual void PaintGr(TKvGraphics& graphics) = 0;
  virtual void DrawSymbols(TKvGraphics& graphics) = 0;
  // What the control's paint handler asks to decide on a full repaint: the line is drawn plainly on the
  // canvas (long series without smoothing), and a visible area is hatched (not solid).
  virtual bool CanDoCanvasDraw() const = 0;
  virtual bool AreaHatched() const = 0;
  virtual bool ThreeDDepth(float& depthX, float& depthY) = 0;
};

}  // namespace tyrne
