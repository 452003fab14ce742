#pragma once
// The base of every graph series: an X and a Y data vector bound to an X and a Y axis, the data ranges
// the axes scale to, the line, area and point-symbol settings, a caption for legends, the expressions the
// measurement code evaluates, and the attachment to the graph that hosts the Y axis.
//
// Partners are held weakly: axes, vectors, the graph, merged and band series may each be freed first;
// their free notification drops the reference. Every published setter records on the undo stack
// (KvSetProperty). The point conversion, painting, legend items and hit tests are the plain functions of
// KvSeriesPoints and KvSeriesPaint, which KvSeriesHooks.cpp feeds with the series' data, axes and
// settings; the four persistence forms live in KvSeriesForms.cpp.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisParent.h"
#include "graph/control/KvGraphSeries.h"
#include "graph/foundations/KvBrush.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvDrawing.h"
#include "graph/foundations/KvGeometry.h"
#include "graph/foundations/KvPen.h"
#include "graph/foundations/KvSmallVectors.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "graph/series/KvSeriesEvents.h"
#include "graph/series/KvSeriesPoints.h"
#include "graph/series/KvSeriesVectors.h"

class QDomElement;
class QDomNode;
class QIODevice;

namespace tyrne {

class IKvSeriesGraph;
class IKvSeriesMarker;
class TIniDocument;
class TKvAreaSettings;
class TKvGraphics;
class TKvLineSettings;
class TKvPointSymbolSettings;
struct TKvPaintView;
struct TKvSeriesStyle;

struct TKvTransformEventArgs {
  double Value = 0;
  int Index = 0;  // data index
};
using TKvValueTransformation = std::function<double(QObject* sender, const TKvTransformEventArgs& e)>;

class TKvCustomSeries : public TComponent,
                        public IKvAxisSeries,
                        public IKvGraphSeries,
                        public TKvVectorClient,
                        public IKvCaptionContainer {
  Q_OBJECT
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(bool IncludeInLegend READ IncludeInLegend WRITE SetIncludeInLegend)
  Q_PROPERTY(tyrne::TKvCustomSeries* MergeLegendItemWith READ MergeLegendItemWith WRITE SetMergeLegendItemWith)
  Q_PROPERTY(QString XExpression READ XExpression WRITE SetXExpression)
  Q_PROPERTY(QString YExpression READ YExpression WRITE SetYExpression)
  Q_PROPERTY(int CoefRange READ CoefRange WRITE SetCoefRange)
  Q_PROPERTY(bool CoefExtrapolate READ CoefExtrapolate WRITE SetCoefExtrapolate)
  Q_PROPERTY(QString ExpressionVariable READ ExpressionVariable WRITE SetExpressionVariable)
  Q_PROPERTY(bool AutoUpdate READ AutoUpdate WRITE SetAutoUpdate)
  Q_PROPERTY(bool OutliersVisible READ OutliersVisible WRITE SetOutliersVisible)
  Q_PROPERTY(tyrne::TKvAxis* XAxis READ XAxis WRITE SetXAxis)
  Q_PROPERTY(tyrne::TKvAxis* YAxis READ YAxis WRITE SetYAxis)
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* XData READ XData WRITE SetXData)
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* YData READ YData WRITE SetYData)
  Q_PROPERTY(tyrne::TKvCustomSeries* DrawBandTo READ DrawBandTo WRITE SetDrawBandTo)
  Q_PROPERTY(bool ExpressionsChanged READ ExpressionsChanged WRITE SetExpressionsChanged)
  Q_PROPERTY(int Layer READ Layer WRITE SetLayer)
  Q_CLASSINFO("default.Visible", "True")
  Q_CLASSINFO("default.IncludeInLegend", "True")
  Q_CLASSINFO("default.CoefRange", "0")
  Q_CLASSINFO("default.CoefExtrapolate", "False")
  Q_CLASSINFO("default.AutoUpdate", "True")
  Q_CLASSINFO("default.OutliersVisible", "False")
  Q_CLASSINFO("default.ExpressionsChanged", "False")

 public:
  explicit TKvCustomSeries(TComponent* owner = nullptr);
  ~TKvCustomSeries() override;

  // Published settings.
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& value);  // trailing blanks removed
  bool IncludeInLegend() const { return includeInLegend_; }
  void SetIncludeInLegend(bool value);
  TKvCustomSeries* MergeLegendItemWith() const { return mergeWith_; }
  // The series itself counts as none; a merge that would close a cycle is refused.
  void SetMergeLegendItemWith(TKvCustomSeries* value);
  bool AutoUpdate() const override { return autoUpdate_; }
  void SetAutoUpdate(bool value) { autoUpdate_ = value; }
  bool OutliersVisible() const { return outliersVisible_; }
  void SetOutliersVisible(bool value);
  int Layer() const override { return layer_; }
  void SetLayer(int value) override;
  void SetLayerQuiet(int value) override { layer_ = value; }  // the graph's renumbering

  // Application settings.
  QString XExpression() const { return xExpression_; }
  void SetXExpression(const QString& value);
  QString YExpression() const { return yExpression_; }
  void SetYExpression(const QString& value);
  int CoefRange() const { return coefRange_; }
  void SetCoefRange(int value) { coefRange_ = value; }
  bool CoefExtrapolate() const { return coefExtrapolate_; }
  void SetCoefExtrapolate(bool value) { coefExtrapolate_ = value; }
  QString ExpressionVariable() const { return expressionVariable_; }
  void SetExpressionVariable(const QString& value) { expressionVariable_ = value; }
  bool ExpressionsTested() const { return expressionsTested_; }
  void SetExpressionsTested(bool value) { expressionsTested_ = value; }
  bool ExpressionsValid() const { return expressionsValid_; }
  void SetExpressionsValid(bool value) { expressionsValid_ = value; }
  bool ExpressionsChanged() const { return expressionsChanged_; }
  void SetExpressionsChanged(bool value) { expressionsChanged_ = value; }
  // The next point of the sweep node that the measurement's sweep update takes into the series, -1 while
  // it has taken none since the series' data were last cleared or read. Not stored.
  int SweepNextIndex() const { return sweepNextIndex_; }
  void SetSweepNextIndex(int value) { sweepNextIndex_ = value; }
  // The measurement node the expressions read impedance-sweep quantities from ("$N12.Z"), 0 for none.
  int SweepNode() const { return GetSweepNode(); }
  int GetSweepNode() const;

  // Data and axes. Setting a reference to none detaches the series.
  TKvAxis* XAxis() const override { return xAxis_; }
  virtual void SetXAxis(TKvAxis* value);
  TKvAxis* YAxis() const override { return yAxis_; }
  virtual void SetYAxis(TKvAxis* value);
  TKvCustomDoubleVector* XData() const { return xData_; }
  void SetXData(TKvCustomDoubleVector* value);
  TKvCustomDoubleVector* YData() const { return yData_; }
  void SetYData(TKvCustomDoubleVector* value);
  TKvIndexer* Indexer() const { return indexer_.get(); }
  // Band to another line series (the series itself counts as none); a band that would close a cycle is
  // refused and the current one kept.
  TKvCustomSeries* DrawBandTo() const { return drawBandTo_; }
  void SetDrawBandTo(TKvCustomSeries* value);
  void SwapXY();
  void CheckDBVectors() override;
  // The axis references become the graph's primary axes, without any further step.
  virtual void SetDefaultAxis(IKvSeriesGraph* fromGraph);
  IKvSeriesGraph* ReferenceGraph() const;

  TKvUndoStack* UndoStack() const { return undo_; }
  void SetUndoStack(TKvUndoStack* value) override;

  // Style settings (owned; setting copies) and the pens and brushes made from them.
  TKvLineSettings* Line() const { return line_.get(); }
  void SetLine(const TKvLineSettings* value);
  TKvAreaSettings* Area() const { return area_.get(); }
  void SetArea(const TKvAreaSettings* value);
  TKvPointSymbolSettings* PointSymbol() const { return pointSymbol_.get(); }
  void SetPointSymbol(const TKvPointSymbolSettings* value);
  const TKvPen& LinePen() const { return linePen_; }
  void SetLinePen(const TKvPen& pen);
  const TKvBrush& AreaBrush() const { return areaBrush_; }
  // An outside brush: kept until the settings change again (which make the series' own brush).
  void SetAreaBrush(const TKvBrush& brush);
  // False while the area brush is one given through SetAreaBrush: shapes that make a brush of their own
  // from the area settings take that one instead.
  bool OwnsAreaBrush() const { return ownsAreaBrush_; }
  const TKvPen& SymbolBorderPen() const { return symbolPen_; }
  void SetSymbolBorderPen(const TKvPen& pen);
  const TKvBrush& SymbolFillBrush() const { return symbolBrush_; }
  void SetSymbolFillBrush(const TKvBrush& brush);
  bool DoPointSettingsStorage() const { return doPointSettingsStorage_; }

  // Value transformations and drawing events.
  const TKvValueTransformation& XValueTransformation() const { return xTransform_; }
  void SetXValueTransformation(TKvValueTransformation value);
  const TKvValueTransformation& YValueTransformation() const { return yTransform_; }
  void SetYValueTransformation(TKvValueTransformation value);
  double TransformX(double value, int index) const;
  double TransformY(double value, int index) const;
  TKvPenEventHandler OnGetPen;
  TKvBrushEventHandler OnGetBrush;
  PointSymbolEventHandler OnGetPointSymbol;

  // Ranges (after the transformations) and counts.
  double XStart() const { return xStart_; }
  double XStop() const { return xStop_; }
  double YStart() const { return yStart_; }
  double YStop() const { return yStop_; }
  int Count() const { return count_; }
  int MinCount() const { return minCount_; }
  int LastCount() const { return lastCount_; }
  void SetLastCount(int value);  // only lowers
  int LastPointsCount() const { return points_.LastPointsCount; }
  bool RecalculatePoints() const { return points_.RecalculatePoints; }

  virtual int ValidPointCount();
  virtual bool HasValuesAt(int index) const;
  bool SeriesVisible() const override;
  void Calculate() override;
  void RangesModified() override;
  void PointsModified() override;
  void Invalidate();
  // The modified callback of the line, area and point-symbol settings.
  void TestVisbleChanged() override;
  virtual void TestAllAssigned();

  // Pixel points (filled by the point conversion), followed by the closing points of the area polygon.
  // They are kept between paints and converted again only when due: after new data, PointsModified, a
  // changed axis mapping or a change between symbols and line reduction.
  const TKvSeriesPoints& Points() const { return points_; }
  int PixelPointCount() const { return points_.PointCount; }
  int AreaPointCount() const { return points_.AreaPointCount; }
  int Conversions() const { return conversions_; }  // conversions run so far
  virtual void CalculatePoints();
  // Line and area (and PaintOverLine), inside the graph's data-area clip; nothing without both axes and a
  // graph or while the series is not visible.
  void PaintGr(TKvGraphics& graphics) override;
  void DrawSymbols(TKvGraphics& graphics) override;
  bool CanDoCanvasDraw() const override;
  bool AreaHatched() const override;
  virtual float GetItemHeight() const;
  virtual void DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle style);
  // The default style: HalfHorizontal with a line or symbols shown, else Filled.
  virtual void DrawListItem(TKvLegendItemDrawArgs& e);
  // One item for this series and the one it merges its item with, in the graph's series order.
  void DrawMergedItems(TKvLegendItemDrawArgs& e);
  // The computed point nearest to a pixel position, column or row inside the graph's data area.
  TKvNearestPointResult NearestPoint(TPoint fromPosition);
  TKvNearestPointResult NearestX(int fromX);
  TKvNearestPointResult NearestY(int fromY);
  // The data, settings and events as the conversion and painting read them. Its count is the series' count,
  // held to the X and Y values stored now (shrunk data is counted again only at the next range calculation).
  const TKvSeriesData& SeriesData();
  TKvSeriesStyle SeriesStyle() const;

  // Markers snapped to the points of this series.
  void ClearLinkedMarkers();
  void DeleteLinkedMarkers(int index);
  void ValueInsertedLinkedMarkers(int index);
  void UpdateSnappedMarkers();

  // The caption, or the name when it is empty.
  QString ToString() const;
  virtual void RegisterVariables();
  TKvObjectsToUpdate& ObjectsToUpdate() override { return objectsToUpdate_; }

  // Persistence (KvSeriesForms.cpp). Readers assign through the setters as one undo group; a stored path
  // resolves only to a component of the expected class in the series' own owner tree, otherwise the
  // reference is cleared and a log line says so.
  void WriteTo(const QString& fileName) const;
  void ReadFrom(const QString& fileName);
  virtual void WriteTo(QIODevice& stream) const;
  virtual void ReadFrom(QIODevice& stream);
  void WriteTo(QDomNode& parent) const;  // adds an element named after the class
  virtual void WriteToNode(QDomElement& element) const;
  virtual void ReadFrom(const QDomElement& element);
  virtual void WriteTo(TIniDocument& ini, const QString& section) const;
  virtual void ReadFrom(const TIniDocument& ini, const QString& section);
  // The stored path of a vector: empty for the built-in indexer and for none.
  QString VectorPath(const TKvCustomDoubleVector* vector) const;

  // IKvGraphSeries (the drawing ones with the point conversion and painting).
  TComponent* SeriesComponent() override { return this; }
  int PointCount() const override;  // data points in both vectors now
  QList<TKvDoubleVector*> DataVectors() const override;
  int FindPoint(int x, int y) override;
  bool IsFunctionSeries() const override { return false; }
  double GetY(double atX) override;
  double TransformedX(int index) override;
  double TransformedY(int index) override;
  float ExtraSpaceAt(TKvAxisPosition side) override;
  bool IsBars() const override { return false; }
  bool ThreeDDepth(float&, float&) override { return false; }

  // IKvAxisSeries.
  int AxisValueCount(bool horizontal) const override;
  bool AxisValue(bool horizontal, int index, double& value) const override;
  void DataRange(bool horizontal, double& start, double& stop) const override;
  QList<TKvDoubleVector*> SpreadVectors() const override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void VectorValuesChanged(TKvCustomDoubleVector* vector) override;
  void VectorRestarted(TKvCustomDoubleVector* vector) override;
  void VectorCleared(TKvCustomDoubleVector* vector, bool withLinkedMarkers) override;
  void VectorValueInserted(TKvCustomDoubleVector* vector, int index) override;
  void VectorValueDeleted(TKvCustomDoubleVector* vector, int index, bool withLinkedMarkers) override;

  bool Destroying() const { return destroying_; }
  // Whether the weak pointer holds the component, compared as plain objects: a component that is being
  // freed has left its own class already, so the typed pointer must not be taken.
  template <class T>
  static bool Holds(const QPointer<T>& pointer, const QObject* component) {
    return !pointer.isNull() && reinterpret_cast<const QPointer<QObject>&>(pointer).data() == component;
  }
  // Leaves the axes' and the graph's lists and forgets the graph (a series that lacks a partner).
  void DetachFromGraph();
  // The caption "<class name without its first letter><first free number>"; each concrete class's
  // constructor calls it, so the most derived class names the caption.
  void InitDefaultCaption();
  // Keeps a free notification with every partner still referenced (an axis that drops the series from its
  // list also drops the mutual notification).
  void Relink();
  // Both axis references at once, without undo (the default axes of a series joining a graph).
  void TakeAxes(TKvAxis* x, TKvAxis* y);
  void SetDoPointSettingsStorage(bool value) { doPointSettingsStorage_ = value; }
  // Whether a long thin line may be drawn per pixel column (KvColumnLine.h) instead of through the
  // computed points; false for a series whose drawing reads its points.
  virtual bool ColumnLineAllowed() const { return true; }
  // A descendant's own kind of line settings takes the place of the base's (made with the series' modified
  // callback, TestVisbleChanged), so both names reach one object.
  void ReplaceLineSettings(std::unique_ptr<TKvLineSettings> line);
  // One undo group on the series' stack for the span of a read.
  class TReadGroup {
   public:
    explicit TReadGroup(TKvCustomSeries& series);
    ~TReadGroup();
    TReadGroup(const TReadGroup&) = delete;
    TReadGroup& operator=(const TReadGroup&) = delete;

   private:
    TKvCustomSeries& series_;
    QPointer<TKvUndoStack> stack_;
  };
  // What descendants append to the stream record; the reader's first pass only checks (apply false).
  virtual void WriteStreamTail(QIODevice& stream) const;
  virtual void ReadStreamTail(QIODevice& stream, bool apply);
  // A stored path resolved to a component of class T in the series' owner tree; none (and a log line
  // naming `what`) when it names nothing, something outside the tree or something of another class.
  template <class T>
  T* ResolvePath(const QString& path, const char* what) const {
    return qobject_cast<T*>(ResolveComponent(path, &T::staticMetaObject, what));
  }
  TComponent* ResolveComponent(const QString& path, const QMetaObject* expected, const char* what) const;
  // Calls `each` for every marker of the graph snapped to this series with a non-negative index.
  void ForSnappedMarkers(const std::function<void(TComponent*, IKvSeriesMarker&)>& each, bool lastFirst = false);

  // The converted points and what they were converted with.
  TKvSeriesPoints points_;
  // The column line of the last paint that drew one, and its axes; stale with the points.
  TKvSeriesPoints columns_;
  TKvSeriesAxes columnsAxes_;
  TKvSeriesData data_;
  TKvSeriesAxes pointsAxes_;
  bool pointsSymbols_ = false;
  int conversions_ = 0;
  int minCount_ = 1;
  // Ranges after the transformations, point count and the points taken into the ranges.
  double xStart_ = 0, xStop_ = 0, yStart_ = 0, yStop_ = 0;
  int count_ = 0;
  int lastCount_ = 0;

  // The data range of one direction after the transformations (on a logarithmic axis from the smallest
  // positive value when the data reach below 0). `overPoints`: from the points' values even where the
  // vector's own statistics would do (another vector the points need is shorter).
  void AxisRange(bool x, double& start, double& stop, bool overPoints = false);
  // The X and Y data bound to a dataset reload their values.
  void ReloadXYFromDB();
  // Stores a new range and tells the axis when it differs.
  void StoreRange(double& startField, double& stopField, double start, double stop, TKvAxis* axis);
  // Stores both ranges, then what every range computation does after it: snapped markers, the points
  // marked for recomputation, a repaint, the points counted.
  void StoreRanges(double xStart, double xStop, double yStart, double yStop);
  // A vector held beside the X and Y data changes: undo record, related lists, free notification.
  void ChangeVector(QPointer<TKvCustomDoubleVector>& field, TKvCustomDoubleVector* value, const char* property,
                    const char* comment);
  // The start of a conversion into the series' own point vectors: the points start afresh (`restart`
  // true) when the axis mappings moved or no point was converted; false when there is nothing to convert
  // (no axes, or no points counted). Converted points then follow from index LastPointsCount.
  bool StartConversion(bool& restart);
  void FinishConversion();
  // True when the series uses the vector in any role (a vector leaves the series only when none is left).
  virtual bool UsesVector(const TKvCustomDoubleVector* vector) const;
  // The vectors a descendant holds beside the X and Y data (deltas, open/high/low, radii). The base takes
  // them into the outlier marks, dataset reloads, stored vectors and roles, and drops a freed one (then
  // TestAllAssigned).
  virtual TKvVectorRefs ExtraVectors() const { return {}; }
  // Called by PaintGr after the line and area, inside the data-area clip (the error bars).
  virtual void PaintOverLine(TKvGraphics& graphics);
  // True when a data or delta vector marks outliers that are hidden (HasValuesAt must be asked).
  virtual bool HidesValues() const;
  // What the events and hit tests report for computed point k.
  virtual TKvPointValues PointValues();
  // Converts the points when due; false when the series cannot paint (no axes, graph or visibility).
  bool PreparePaint();
  // The points are stale, or were converted for other axis mappings or the other reduction (both axes set).
  bool PointsDue() const;
  // The axis mappings differ from those the points were converted with (both axes set).
  bool AxesMoved() const;

 private:
  // A long thin line drawn per pixel column (true when drawn); the computed points then follow when a
  // hit test asks for them.
  bool ColumnLineStyle() const;
  bool PaintColumnLine(TKvGraphics& graphics);
  void TakeDeferredPoints();
  // Drops a freed or removed partner without touching it.
  void DropAxis(QPointer<TKvAxis>& axis);
  void DropVector(QPointer<TKvCustomDoubleVector>& vector);
  void LeaveGraph();
  void SetData(QPointer<TKvCustomDoubleVector>& field, QPointer<TKvCustomDoubleVector>& other,
               TKvCustomDoubleVector* value, const char* property, const QString& comment);
  void SetAxis(QPointer<TKvAxis>& field, TKvAxis* value, const char* property, const QString& comment, bool record);
  void ParseObjectsToUpdate();
  void SetExpression(QString& field, const QString& value);
  void ReadStreamRecord(QIODevice& stream, bool apply);
  void RebuildPens();
  const TKvSeriesPoints* BandPoints();
  TKvPaintView GraphView() const;

  bool outliersVisible_ = false;
  bool visible_ = true;
  bool autoUpdate_ = true;
  bool lastVisible_ = true;
  bool captionSet_ = false;
  bool includeInLegend_ = true;
  bool doPointSettingsStorage_ = false;
  bool destroying_ = false;
  int reading_ = 0;  // nested reads
  QString caption_;
  QString xExpression_, yExpression_, expressionVariable_;
  bool expressionsTested_ = false, expressionsValid_ = false, expressionsChanged_ = false;
  int coefRange_ = 0;
  int sweepNextIndex_ = -1;
  bool coefExtrapolate_ = false;

  QPointer<TKvAxis> xAxis_, yAxis_;
  QPointer<TKvCustomDoubleVector> xData_, yData_;
  std::unique_ptr<TKvIndexer> indexer_;
  QPointer<TKvCustomSeries> mergeWith_, drawBandTo_;
  QPointer<TComponent> graphComponent_;
  IKvSeriesGraph* graph_ = nullptr;  // valid while graphComponent_ lives
  QPointer<TKvUndoStack> undo_;

  std::unique_ptr<TKvLineSettings> line_;
  std::unique_ptr<TKvAreaSettings> area_;
  std::unique_ptr<TKvPointSymbolSettings> pointSymbol_;
  TKvPen linePen_;
  TKvBrush areaBrush_;
  bool ownsAreaBrush_ = true;
  TKvPen symbolPen_;
  TKvBrush symbolBrush_;
  float lastSymbolSize_ = 0;
  TKvValueTransformation xTransform_, yTransform_;

  int layer_ = 0;
  TKvObjectsToUpdate objectsToUpdate_;
};

}  // namespace tyrne
