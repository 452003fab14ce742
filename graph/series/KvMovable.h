#pragma once
// The base of the markers a user drags across a graph: a child item of a TKvGraph2D marking one point, the
// hot point, given in data values (X, Y on XAxis, YAxis) and mapped to pixels by the axes. It carries a
// rich caption in an optional box, snaps to the points of the series on its axes, records its changes on
// the undo stack and is written in the graph's persistence forms.
#include <QPointer>
#include <algorithm>
#include <functional>
#include <memory>

#include "base/Rounding.h"
#include "graph/control/KvGraphChildren.h"
#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvGeometry.h"
#include "graph/foundations/KvRichCaption.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "platform/Component.h"
#include "platform/Cursors.h"

class QDomElement;
class QMenu;
class QDomNode;
class QIODevice;

namespace tyrne {

class TIniDocument;
class TKvAxis;
class TKvCustomSeries;
class TKvFont;
class TKvGradientSettings;
class TKvGraph2D;
class TKvLineSettings;
class TKvSimpleLineSettings;
class TKvUndoStack;

// Pixels stay far inside the int range, whatever a value maps to.
inline constexpr double kPixelLimit = 1e7;

inline int RoundPixel(double v) { return int(RoundHalfEven(std::clamp(v, -kPixelLimit, kPixelLimit))); }

class TKvMovable : public TComponent, public IKvGraphMarker, public IKvSeriesMarker, public IKvCaptionOwner {
  Q_OBJECT
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(int Left READ Left WRITE SetLeft)
  Q_PROPERTY(int Top READ Top WRITE SetTop)
  Q_PROPERTY(double X READ X WRITE SetX)
  Q_PROPERTY(double Y READ Y WRITE SetY)
  Q_PROPERTY(tyrne::TKvAxis* XAxis READ XAxis WRITE SetXAxis)
  Q_PROPERTY(tyrne::TKvAxis* YAxis READ YAxis WRITE SetYAxis)
  Q_PROPERTY(tyrne::TKvCustomSeries* SnappedSeries READ SnappedSeriesObject WRITE SetSnappedSeries)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(bool CaptionVisible READ CaptionVisible WRITE SetCaptionVisible)
  Q_PROPERTY(bool CaptionVertical READ CaptionVertical WRITE SetCaptionVertical)
  Q_PROPERTY(int CaptionDeltaX READ CaptionDeltaX WRITE SetCaptionDeltaX)
  Q_PROPERTY(int CaptionDeltaY READ CaptionDeltaY WRITE SetCaptionDeltaY)
  Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(bool ClipToData READ ClipToData WRITE SetClipToData)
  Q_PROPERTY(bool SnapToFunctions READ SnapToFunctions WRITE SetSnapToFunctions)
  Q_PROPERTY(quint32 CaptionBackColor READ CaptionBackColor WRITE SetCaptionBackColor)
  Q_PROPERTY(bool CaptionBackRaised READ CaptionBackRaised WRITE SetCaptionBackRaised)
  Q_PROPERTY(bool CaptionBackLowered READ CaptionBackLowered WRITE SetCaptionBackLowered)
  Q_PROPERTY(bool CaptionBackShadow READ CaptionBackShadow WRITE SetCaptionBackShadow)
  Q_PROPERTY(float CaptionBackSpaceToBorder READ CaptionBackSpaceToBorder WRITE SetCaptionBackSpaceToBorder)
  Q_PROPERTY(float CaptionBackRounding READ CaptionBackRounding WRITE SetCaptionBackRounding)
  Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)

 public:
  using TNotify = std::function<void(TKvMovable* sender)>;

  explicit TKvMovable(TComponent* owner = nullptr);
  ~TKvMovable() override;

  // The graph the marker stands on (its parent; the owner stays apart).
  TKvGraph2D* Graph() const;
  virtual void SetGraph(TKvGraph2D* graph);

  // Bounds in the graph's client coordinates. Moving the left-top moves X and Y with it; a size change
  // alone does not.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  void SetBounds(int left, int top, int width, int height);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);
  // The mouse cursor over the marker (a TCursor number).
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor value) { cursor_ = value; }
  bool AutoSize() const { return true; }
  void SetAutoSize(bool) {}  // always on

  // Position.
  double X() const { return x_; }
  virtual void SetX(double value);
  double Y() const { return y_; }
  virtual void SetY(double value);
  TKvAxis* XAxis() const;
  void SetXAxis(TKvAxis* value);
  TKvAxis* YAxis() const;
  void SetYAxis(TKvAxis* value);
  TPoint HotPoint() const { return hotPoint_; }
  TPoint HotDelta() const { return hotDelta_; }

  // Snapping.
  bool SnapToSeriesValues = false;
  bool SnapToFunctions() const { return snapToFunctions_; }
  void SetSnapToFunctions(bool value);
  TKvCustomSeries* SnappedSeriesObject() const;
  void SetSnappedSeries(TKvCustomSeries* value);  // records undo even when unchanged
  bool SnapToSingleSeries() const { return snapToSingle_; }

  // Dragging.
  bool MouseDrag = true;
  TKvShiftState StartMovingKeys;  // [ssLeft]
  bool Dragging() const { return dragging_; }
  TNotify OnMarkerMoving;
  TNotify OnMarkerMoved;
  std::function<void(TKvMovable* sender)> OnClick, OnDblClick;
  // The standard mouse events, after the marker's own handling, in the marker's coordinates. A context
  // menu asked for over the marker goes to OnContextPopup and, unless that handled it, shows PopupMenu.
  std::function<void(TKvMovable* sender, Qt::MouseButton button, TKvShiftState shift, int x, int y)> OnMouseDown,
      OnMouseUp;
  std::function<void(TKvMovable* sender, TKvShiftState shift, int x, int y)> OnMouseMove;
  std::function<void(TKvMovable* sender, QPoint pos, bool& handled)> OnContextPopup;
  QPointer<QMenu> PopupMenu;  // not owned

  // Caption and its box.
  QString Caption() const { return captionRec_.Caption; }
  void SetCaption(const QString& value);
  bool CaptionVisible() const { return captionVisible_; }
  void SetCaptionVisible(bool value);
  bool CaptionVertical() const { return captionVertical_; }
  virtual void SetCaptionVertical(bool value);
  int CaptionDeltaX() const { return captionDeltaX_; }
  void SetCaptionDeltaX(int value);
  int CaptionDeltaY() const { return captionDeltaY_; }
  void SetCaptionDeltaY(int value);
  TKvColor ForeColor() const;
  void SetForeColor(TKvColor value);
  bool ClipToData() const { return clipToData_; }
  virtual void SetClipToData(bool value);
  TKvColor CaptionBackColor() const { return backColor_; }
  void SetCaptionBackColor(TKvColor value);
  TKvGradientSettings* CaptionBackGradient() const { return backGradient_.get(); }
  TKvLineSettings* CaptionBackFrame() const { return backFrame_.get(); }
  bool CaptionBackRaised() const { return backRaised_; }
  void SetCaptionBackRaised(bool value);
  bool CaptionBackLowered() const { return backLowered_; }
  void SetCaptionBackLowered(bool value);
  bool CaptionBackShadow() const { return backShadow_; }
  void SetCaptionBackShadow(bool value);
  float CaptionBackSpaceToBorder() const { return spaceToBorder_; }
  void SetCaptionBackSpaceToBorder(float value);
  float CaptionBackRounding() const { return rounding_; }
  void SetCaptionBackRounding(float value);
  TKvFont* Font() const { return font_; }
  void SetFont(const TKvFont& value);
  bool ParentFont = true;
  QString Hint;
  bool ParentShowHint = true;
  bool ShowHint = false;
  TKvSimpleLineSettings* Line() const { return line_.get(); }
  TKvUndoStack* UndoStack() const;
  virtual void SetUndoStack(TKvUndoStack* stack) override;

  // What the caption box looks like after the last ParseCaption.
  bool DoBack() const { return doBack_; }
  bool DoDropShadow() const { return doDropShadow_; }
  float CaptionPadding() const;  // p of the box metrics
  const TKvRichCaptionRec& CaptionRec() const { return captionRec_; }
  QRect CaptionRect() const { return captionRect_; }
  TGPRectF ClipRect() const;  // data area or the graph's client area, in marker coordinates
  void ParseCaption();
  // The containers whose variables the caption shows changed them: measured and laid out again.
  void UpdateCaption() override;

  // Layout and drag protocol.
  virtual void UpdatePosition() override;
  virtual void SetHotDelta();
  virtual void SetRealPoint();
  virtual void StartDrag(TKvShiftState shift, TPoint clientPos);
  virtual void DragTo(TPoint clientPos);
  void EndDrag();
  virtual void Modified();
  virtual void LineModified();
  void Invalidate() const;
  // Draws the marker (the base: the two diagonals of its rectangle in Line's pen).
  virtual void PaintGr(TKvGraphics& g);

  // The persistence forms (KvMovableForms.cpp); descendants append their fields. Readers raise
  // EKvError descendants on a truncated record or a stored path naming an object of another class.
  virtual void WriteTo(QIODevice& stream) const;
  virtual void ReadFrom(QIODevice& stream);
  void WriteTo(QDomNode& node) const;  // adds an element named after the class
  virtual void WriteMarkerToNode(QDomElement& element) const;
  virtual void ReadFrom(const QDomElement& element);
  virtual void WriteTo(TIniDocument& ini, const QString& section) const;
  virtual void ReadFrom(const TIniDocument& ini, const QString& section);

  // IKvGraphChild, IKvGraphMarker
  QRect ChildBounds() const override { return QRect(left_, top_, width_, height_); }
  bool ChildVisible() const override { return visible_; }
  Qt::CursorShape ChildCursor() const override { return CursorShapeOf(cursor_); }
  bool MouseDown(Qt::MouseButton button, TKvShiftState shift, int x, int y) override;  // takes every press
  void MouseMove(TKvShiftState shift, int x, int y) override;
  void MouseUp(Qt::MouseButton button, TKvShiftState shift, int x, int y) override;
  void Click() override;
  void DblClick() override;
  bool ContextPopup(int x, int y, QPoint global) override;
  void PaintMarker(TKvGraphics& g) override;
  void PlaceOn(TKvGraph2D* graph) override { SetGraph(graph); }
  TKvGraph2D* PlacedOn() const override { return Graph(); }

  // IKvSeriesMarker
  TKvMarkerKind MarkerKind() const override { return TKvMarkerKind::Other; }
  bool SnapToSeries() const override { return SnapToSeriesValues; }
  TComponent* SnappedSeries() const override;
  int SnappedIdx() const override { return snappedIdx_; }
  void SetSnappedIdx(int index) override;
  void SetMarkerX(double x) override { SetX(x); }
  void SetMarkerY(double y) override { SetY(y); }
  void SetMarkerVisible(bool visible) override { SetVisible(visible); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // The pixel of a data value on an axis, or `fallback` without axis or for a value that maps to no
  // finite pixel.
  static int PixelOf(const TKvAxis* axis, double value, int fallback);
  void ApplySavedBounds();
  // The axis a stored path names in the marker's owner tree (none for an unknown path; EStreamError for
  // another class), and the path the forms store for an axis.
  static TKvAxis* StoredAxis(const TComponent& self, const QString& path);
  static QString AxisPath(const TKvAxis* axis);
  void SnapToNearestPoint();
  // A drag step's new hot point (clamped to the graph) and values (snapped or from the pixels); the
  // control has not moved yet.
  void DragPointTo(TPoint clientPos);
  // A drag step's moving event. A cross hair's helper tells the cross hair first (HelperMoving), fires its
  // own event and then the cross hair's, with itself as sender; its own event stays free for the user.
  void FireMarkerMoving();
  virtual void HelperMoving(TKvMovable* /*helper*/) {}
  // After the marker came to the front of the graph's child items (items of its own go above it).
  virtual void RaiseChildren() {}
  // After the control moved by its left-top (items of its own follow it).
  virtual void Moved() {}
  void SetCaptionDeltasQuiet(int dx, int dy) {
    captionDeltaX_ = dx;
    captionDeltaY_ = dy;
  }
  // Whether a mouse press starts a drag; the label-with-arrow marker asks its dragging options too.
  virtual bool CanStartDrag() const { return MouseDrag; }
  bool CaptionShown() const { return CaptionVisible() && !Caption().isEmpty(); }
  // The caption box behind the caption, when one is drawn.
  void DrawCaptionBox(TKvGraphics& g) const;
  // The caption's anchor inside `box` (marker coordinates) for its alignment, so that the text, turned or
  // not, lies within the box's padding.
  void AnchorCaptionIn(const QRect& box);
  // What the forms write about the caption position (the label-with-arrow marker has none).
  virtual bool HasCaptionPosition() const { return true; }
  // Whether the stream and INI forms hold it in the base record (the cross hair's quadrant comes first in
  // its own part instead).
  virtual bool CaptionPositionInBaseRecord() const { return HasCaptionPosition(); }
  virtual int CaptionPositionValue() const { return 0; }
  virtual void SetCaptionPositionValue(int) {}

  // Held over a read of a form: an undo stack that an axis offers meanwhile is taken only when the
  // outermost read ends, so the read records nothing on it.
  class TReadScope {
   public:
    explicit TReadScope(TKvMovable& marker) : marker_(marker) { ++marker_.reading_; }
    ~TReadScope();
    TReadScope(const TReadScope&) = delete;
    TReadScope& operator=(const TReadScope&) = delete;

   private:
    TKvMovable& marker_;
  };

  TPoint hotPoint_;
  TPoint hotDelta_;
  QRect saved_;  // the bounds the next layout applies
  QRect lineRect_;
  QRect captionRect_;
  TKvRichCaptionRec captionRec_;
  bool setting_ = false;
  bool recalculate_ = true;
  bool dragging_ = false;
  TPoint dragStart_, dragPoint_, dragPointStart_;
  TCursor cursor_ = crDefault;
  std::unique_ptr<TKvSimpleLineSettings> line_;

 private:
  void SetBoolRepaint(bool& field, bool value, const char* property, const char* comment);
  void SetModified(bool& field, bool value, const char* property, const char* comment);
  void SetBevel(bool& field, bool value, const char* property, const char* comment);
  void TakeAxisUndoStack(TKvUndoStack* stack);

  QPointer<TKvGraph2D> graph_;
  QPointer<TKvAxis> xAxis_, yAxis_;
  void TakeSnappedSeries(TKvCustomSeries* value);
  QPointer<TKvCustomSeries> snappedSeries_;
  QPointer<TKvUndoStack> undo_;
  QPointer<TKvUndoStack> offeredUndo_;  // by an axis during a read
  int reading_ = 0;
  int left_ = 1, top_ = 1, width_ = 0, height_ = 0;
  bool visible_ = true;
  double x_ = 0, y_ = 0;
  int snappedIdx_ = -1;
  bool snapToSingle_ = false;
  bool snapToFunctions_ = true;
  bool captionVisible_ = false;
  bool captionVertical_ = false;
  bool captionSet_ = false;
  int captionDeltaX_ = 0, captionDeltaY_ = 0;
  bool clipToData_ = true;
  TKvColor backColor_ = 0x00FFFFFF;
  std::unique_ptr<TKvGradientSettings> backGradient_;
  std::unique_ptr<TKvLineSettings> backFrame_;
  bool backRaised_ = false, backLowered_ = false, backShadow_ = false;
  float spaceToBorder_ = 40;
  float rounding_ = 0;
  bool doBack_ = false, doDropShadow_ = false;
  TKvFont* font_;  // owned (child object)
  QPointer<TKvMovable> follower_;  // the cross hair whose line this marker is
  bool followingHelper_ = false;   // a line's drag step moves this cross hair
  friend class TKvCrossHair;
};

}  // namespace tyrne
