#pragma once
// The 2-D graph control: data area, grids, the primary axes, coupled graphs (a family sharing one primary
// X axis), the related series (drawing order), legends and markers, zoom settings and scroll bars. Its
// axes, legends and markers are lightweight child items (hit test and z-order by child order), laid out by
// the primary X axis (TKvAxis::Calculate). Series are seen through IKvGraphSeries only.
#include <QList>
#include <functional>
#include <QPointer>

#include "graph/control/KvAxisParent.h"
#include "graph/control/KvCustomGraph.h"
#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvGeometry.h"

class QDomElement;
class QDomNode;
class QImage;
class QIODevice;
class QPainter;
class QPrinter;
class QRubberBand;
class QScrollBar;

namespace tyrne {

class IKvGraphLegend;
class IKvGraphSeries;
class TIniDocument;
class TKvDoubleVector;
struct TKvGraphKept;
class TKvAxis;
class TKvLineSettings;
class TKvZoomSettings;
struct TKvGraphDepth;

struct TKvFindSeriesPointResult {
  bool Found = false;
  QObject* InSeries = nullptr;
  int Index = -1;
  double X = 0;
  double Y = 0;
};

// The picture formats of SaveImage (ordinals as stored).
enum class TKvImageFileFormat { EMF, BMP, JPEG, PNG, GIF, TIFF, EXIF, Icon };

class TKvGraph2D : public TKvCustomGraph, public IKvAxisParent, public IKvSeriesGraph {
  Q_OBJECT
  Q_PROPERTY(quint32 DataAreaColor READ DataAreaColor WRITE SetDataAreaColor)
  Q_PROPERTY(float DistanceBorderAxisTop READ DistanceBorderAxisTop WRITE SetDistanceBorderAxisTop)
  Q_PROPERTY(float DistanceBorderAxisBottom READ DistanceBorderAxisBottom WRITE SetDistanceBorderAxisBottom)
  Q_PROPERTY(float DistanceBorderAxisLeft READ DistanceBorderAxisLeft WRITE SetDistanceBorderAxisLeft)
  Q_PROPERTY(float DistanceBorderAxisRight READ DistanceBorderAxisRight WRITE SetDistanceBorderAxisRight)
  Q_PROPERTY(tyrne::TKvAxis* PrimaryXAxis READ PrimaryXAxis WRITE SetPrimaryXAxis)
  Q_PROPERTY(tyrne::TKvAxis* PrimaryYAxis READ PrimaryYAxis WRITE SetPrimaryYAxis)
  Q_PROPERTY(bool ZeroOrigin READ ZeroOrigin WRITE SetZeroOrigin)
  Q_CLASSINFO("default.DataAreaColor", "Transparent")
  Q_CLASSINFO("default.DistanceBorderAxisTop", "0")
  Q_CLASSINFO("default.DistanceBorderAxisBottom", "0")
  Q_CLASSINFO("default.DistanceBorderAxisLeft", "0")
  Q_CLASSINFO("default.DistanceBorderAxisRight", "0")
  Q_CLASSINFO("default.ZeroOrigin", "False")

 public:
  explicit TKvGraph2D(TComponent* owner = nullptr);
  ~TKvGraph2D() override;

  // Published properties.
  TKvColor DataAreaColor() const { return dataAreaColor_; }
  void SetDataAreaColor(TKvColor value);  // stored as given, alpha included
  TKvLineSettings* DataAreaFrame() const { return dataAreaFrame_.get(); }
  TKvGradientSettings* DataAreaGradient() const { return dataAreaGradient_.get(); }
  float DistanceBorderAxisTop() const { return distanceTop_; }
  void SetDistanceBorderAxisTop(float value);
  float DistanceBorderAxisBottom() const { return distanceBottom_; }
  void SetDistanceBorderAxisBottom(float value);
  float DistanceBorderAxisLeft() const { return distanceLeft_; }
  void SetDistanceBorderAxisLeft(float value);
  float DistanceBorderAxisRight() const { return distanceRight_; }
  void SetDistanceBorderAxisRight(float value);
  TKvAxis* PrimaryXAxis() const override { return primaryX_; }
  void SetPrimaryXAxis(TKvAxis* value);
  TKvAxis* PrimaryYAxis() const override { return primaryY_; }
  void SetPrimaryYAxis(TKvAxis* value);
  bool ZeroOrigin() const { return zeroOrigin_; }
  void SetZeroOrigin(bool value);
  TKvLineSettings* MajorGridHorizontal() const { return grids_[0].get(); }
  TKvLineSettings* MinorGridHorizontal() const { return grids_[1].get(); }
  TKvLineSettings* MajorGridVertical() const { return grids_[2].get(); }
  TKvLineSettings* MinorGridVertical() const { return grids_[3].get(); }
  TKvZoomSettings* Zoom() const { return zoom_.get(); }
  void SetUndoStack(TKvUndoStack* stack) override;

  // Public state.
  TGPRectF DrawingArea() const override { return drawingArea_; }
  void SetDrawingArea(TGPRectF area) { drawingArea_ = area; }
  QScrollBar* HorizontalScrollBar() const { return hScroll_; }
  QScrollBar* VerticalScrollbar() const { return vScroll_; }
  bool HScrollBarShown() const { return doHScroll_; }  // the layout's decision, applied after each paint
  bool VScrollBarShown() const { return doVScroll_; }
  void SetScrollBarsShown(bool horizontal, bool vertical) {
    doHScroll_ = horizontal;
    doVScroll_ = vertical;
  }
  bool Zooming() const { return zoomDragging_; }
  bool Panning() const override { return panDragging_; }
  void SetPanning(bool value) { panDragging_ = value; }
  bool DoingMetafile() const { return doingMetafile_; }
  void SetDoingMetafile(bool value) { doingMetafile_ = value; }  // set while a picture is recorded
  bool DoingPrimary() const { return doingPrimary_; }
  bool Loading() const { return loading_; }
  void SetLoading(bool value) { loading_ = value; }
  bool IsCoupledGraph() const { return isCoupled_; }
  bool HasChildGraphs() const { return hasChildGraphs_; }
  QObject* Context() const { return context_; }
  void SetContext(QObject* value) { context_ = value; }
  int AxisCount() const;
  int SeriesCount() const { return int(series_.size()); }
  // The axes that zooming and scrolling act on, and the graphs sharing this one's primary X axis (both
  // rebuilt by CheckCoupled).
  const QList<TKvAxis*>& Axes() const { return axes_; }
  QList<TKvGraph2D*> ChildGraphs() const;

  // Child items in child order (the last is on top): axes, legends, markers.
  QList<TComponent*> Children() const;
  QList<TKvAxis*> ChildAxes() const override;
  void InsertChild(TComponent* child);
  void RemoveChild(TComponent* child);
  TComponent* ChildAt(int x, int y) const;  // the topmost visible child item under the point
  QPoint LastMousePos() const { return lastMouse_; }  // of the last press or move, client coordinates

  // Related series in drawing order, and related legends.
  QList<IKvGraphSeries*> RelatedSeries() const;
  void AddRelatedSeries(IKvGraphSeries* series);
  void RemoveRelatedSeries(IKvGraphSeries* series);
  QList<IKvGraphLegend*> RelatedLegends() const;
  void AddRelatedLegend(TComponent* legend);
  void RemoveRelatedLegend(TComponent* legend);

  // Life cycle and notices.
  void Modified() override;
  void Calculate() override;
  void CheckResize() override;
  void PollingTick() override;
  void Paint(const QRect& clip, TKvGraphics& g) override;
  void PaintGr(TKvGraphics& g) override;
  void SeriesModified() override;
  void LegendsModified() override;
  void TestPrimaryAxis();
  void CheckCoupled();
  void SortLayers();
  TKvFindSeriesPointResult FindSeriesPoint(int mouseX, int mouseY);
  void UndoPushSeriesVectors();

  // Pictures of the graph's family (KvGraphPicture.cpp): the family's parent at the bottom, its child
  // graphs stacked above, scroll bars left out. Savers raise EKvError (EFileError for a file) on failure.
  int ImageGraphLeft();
  int ImgageGraphHeight();
  void PaintPicture(TKvGraphics& g, bool metafile);
  QImage PictureImage(bool removeTransparency, TColor transparentExchangeColor);
  void SaveImage(QIODevice& stream, TKvImageFileFormat format, bool removeTransparency,
                 TColor transparentExchangeColor);
  void SaveImage(const QString& fileName, TKvImageFileFormat format, bool removeTransparency,
                 TColor transparentExchangeColor);  // written atomically
  QImage AsTBitmap(TColor transparentExchangeColor);
  QByteArray AsTMetafile();  // the Enhanced Metafile's bytes
  void CopyToClipboard();
  void PrintTo(QPrinter* printer, const QRect& rect);  // one page, through a painter of its own
  void PrintTo(QPainter* printerPainter, const QRect& rect);  // on the page the caller's painter is on
  // Zoom history, pan and scroll (KvGraphZoom.cpp). The stages live in the axes; the graph's stage is its
  // primary Y axis's, and every axis of the graph family moves in step.
  bool CanZoomBack() const;
  bool CanRedoZoom() const;
  int ZoomStage() const;
  int ZoomBufferSize() const;
  void ZoomTo(QPoint corner1, QPoint corner2);  // client points
  void ZoomBack();
  void RedoZoom();
  void ZoomToStage(int stage);
  void ZoomReset() override;
  void SyncCoupledZoom();
  void RepaintCoupled();
  enum class TKvScrollCode { LineUp, LineDown, PageUp, PageDown, Position, Track, Top, Bottom, EndScroll };
  void ScrollBarScroll(bool vertical, TKvScrollCode code, int position);
  void PushZoomSettings(TKvUndoStack* stack, bool horizontal) override;
  void StopAutoZoom(bool horizontal) override;
  // The graph and the graphs sharing its primary X axis, and every axis of them once.
  QList<TKvGraph2D*> FamilyGraphs() const;
  QList<TKvAxis*> FamilyAxes() const;

  // The four persistence forms (KvGraphIO.cpp, KvGraphForms.cpp) of the graph with its vectors (with
  // values only), axes, series, legends and markers. Readers raise EKvError descendants and then leave the
  // graph as it was.
  void WriteTo(const QString& fileName, bool includeValues) const;
  void ReadFrom(const QString& fileName);
  void WriteTo(QIODevice& stream, bool includeValues) const;
  void ReadFrom(QIODevice& stream);
  void WriteTo(QDomNode& node, bool includeValues) const;  // adds a "TKvGraph2D" element
  void ReadFrom(const QDomElement& element);                 // that element
  void WriteTo(TIniDocument& ini, const QString& section, bool includeValues) const;
  void ReadFrom(const TIniDocument& ini, const QString& section);
  // The vectors of the related series that the forms store (X then Y of each named series).
  QList<TKvDoubleVector*> CollectSeriesVectors() const;
  // What the readers made and the records of classes that do not exist yet, kept as read (or nullptr).
  const TKvGraphKept* Kept() const { return kept_.get(); }

  // What an axis asks of its graph.
  bool IsGraph() const override { return true; }
  void Invalidate() override { TKvCustomGraph::Invalidate(); }
  void GraphModified() override { Modified(); }
  bool HasRelatedSeries() const override { return !series_.isEmpty(); }
  void BeginUpdate() override { TKvCustomGraph::BeginUpdate(); }
  void EndUpdate() override { TKvCustomGraph::EndUpdate(); }
  bool LayoutInProgress() const override;
  bool DrawingMetafile() const override { return doingMetafile_; }
  void GraphLayout() override { Calculate(); }
  void InsertAxis(TKvAxis* axis) override;
  void RemoveAxis(TKvAxis* axis) override;
  // The mouse events an axis passes on (client coordinates): the graph zooms, pans and steps back as
  // beside its child items.
  void Click() override;
  void DblClick() override;
  void MouseDown(Qt::MouseButton button, TKvShiftState shift, int x, int y) override;
  void MouseMove(TKvShiftState shift, int x, int y) override;
  void MouseUp(Qt::MouseButton button, TKvShiftState shift, int x, int y) override;

  // What a series asks of its graph (a series component implements IKvGraphSeries).
  TComponent* GraphComponent() override { return this; }
  bool GraphDestroying() const override { return destroying_; }
  bool GraphLoading() const override { return loading_; }
  TKvUndoStack* GraphUndoStack() const override { return undo_; }
  void RegisterSeries(TComponent* series) override;
  void UnregisterSeries(TComponent* series) override;
  bool HasSeries(const TComponent* series) const override;
  QList<TComponent*> RelatedSeriesList() const override;
  QList<TComponent*> Markers() const override;

 signals:
  void OnBeginZoom(tyrne::TKvGraph2D* sender);
  void OnEndZoom(tyrne::TKvGraph2D* sender);
  void OnBeginPanning(tyrne::TKvGraph2D* sender);
  void OnEndPanning(tyrne::TKvGraph2D* sender);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void ViewMouseDown(Qt::MouseButton button, TKvShiftState shift, int x, int y) override;
  void ViewMouseMove(TKvShiftState shift, int x, int y) override;
  void ViewMouseUp(Qt::MouseButton button, TKvShiftState shift, int x, int y) override;
  void ViewDblClick(int x, int y) override;
  void ViewLeave() override;
  bool ViewContextPopup(int x, int y, QPoint global) override;

 private:
  struct TSeriesEntry {
    TComponent* Component;
    IKvGraphSeries* Series;
  };
  // Calls `f` on each series related at the call, in drawing order, while it still lives and is still
  // related: what a series calls on the way (a value transformation, an error handler) may free or add
  // series.
  void ForEachSeries(const std::function<void(const TSeriesEntry&)>& f, bool lastFirst = false) const;
  void SetDistance(float& field, float value, const char* property, const char* comment);
  void SetPrimary(TKvAxis*& field, TKvAxis* value, const char* property, const char* comment);
  void PollOnce();
  void Hover(TComponent* under);
  void PaintDataArea(TKvGraphics& g, const TKvGraphDepth& depth);
  void PaintGrids(TKvGraphics& g, const TKvGraphDepth& depth);
  TGPRectF DataAreaClip(bool& clipped) const;
  void ClipToDataArea(TKvGraphics& g) const;
  void ApplyScrollBars();
  TKvGraph2D* FamilyParent();
  int PictureHeight() const;  // the client height less a shown horizontal scroll bar
  void PaintIntoPicture(TKvGraphics& g, bool metafile);
  bool ZoomPress(TKvShiftState shift, int x, int y);
  void ZoomMove(int x, int y);
  bool ZoomRelease();
  bool DragReleaseLost(TKvShiftState shift);
  void ZoomClick(int x, int y);
  void ScrollAxis(TKvAxis* axis, double fraction, bool record);
  void ZoomFamilyToStage(int stage);
  void DropAxis(const TComponent* axis);
  bool InDataArea(int x, int y) const;

  TKvColor dataAreaColor_ = 0x00FFFFFF;
  std::unique_ptr<TKvLineSettings> dataAreaFrame_;
  std::unique_ptr<TKvGradientSettings> dataAreaGradient_;
  bool zeroOrigin_ = false;
  bool zoomDragging_ = false;
  bool panDragging_ = false;
  bool doingMetafile_ = false;
  bool doingPrimary_ = false;
  bool loading_ = false;
  bool hasChildGraphs_ = false;
  bool isCoupled_ = false;
  std::unique_ptr<TKvLineSettings> grids_[4];
  TKvAxis* primaryX_ = nullptr;
  TKvAxis* primaryY_ = nullptr;
  float distanceTop_ = 0, distanceBottom_ = 0, distanceLeft_ = 0, distanceRight_ = 0;
  std::unique_ptr<TKvZoomSettings> zoom_;
  QScrollBar* hScroll_ = nullptr;  // children of the window
  QScrollBar* vScroll_ = nullptr;
  QPointer<QObject> context_;
  TGPRectF drawingArea_;
  QList<TSeriesEntry> series_;
  QList<QPointer<TComponent>> legends_;
  QList<TKvAxis*> axes_;
  QList<QPointer<TKvGraph2D>> childGraphs_;
  QList<QPointer<TComponent>> children_;
  QPointer<TComponent> hovered_;
  QPointer<TComponent> captured_;  // the child item that took the press, until the release
  QPoint lastMouse_;  // the pointer's last position in client coordinates
  bool afterDblClick_ = false;  // the release that ends a double click is no click
  bool doHScroll_ = false, doVScroll_ = false;
  QPoint dragStart_, lastDrag_;           // of the last press and the zoom drag
  QList<double> initialStarts_, initialStops_;  // of the axes when a pan began (logarithms on log axes)
  QList<bool> initialValid_;
  Qt::CursorShape oldCursor_ = Qt::CrossCursor;
  QRubberBand* rubberBand_ = nullptr;  // child of the window while a zoom drag shows it
  TKvShiftState dragButtons_;          // the mouse buttons that hold the zoom drag or pan
  bool doRepaint_ = false;  // a full repaint follows the current paint
  QRect lastClip_;          // the region of the last paint
  std::unique_ptr<TKvGraphKept> kept_;  // what the readers made and the records kept as read
  friend class TKvGraphReading;
  friend struct TKvGraphWriting;
};

}  // namespace tyrne
