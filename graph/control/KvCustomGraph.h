#pragma once
// The base of every graph control: a component (owner, name, free notifications) whose window is a
// QWidget of its own (TKvGraphView), so the owner that frees it stays apart from the widget that shows it.
// It keeps the title, the background, the smoothing mode, the undo stack, the update counter and the
// 50 ms polling timer, and declares what a concrete graph fills in (layout, painting, polling).
// Nothing raised by a layout, paint, poll or mouse handler leaves the widget's event handlers.
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "graph/control/KvAxisTypes.h"
#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvRichCaption.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "platform/Component.h"

class QTimer;

namespace tyrne {

class TKvCustomGraph;
class TKvFont;
class TKvGradientSettings;
class TKvGraphics;
class TKvUndoStack;

namespace KvGraphEnums {
Q_NAMESPACE
enum class TKvSmoothingMode { None, HighSpeed, AntiAlias, HighQuality };
Q_ENUM_NS(TKvSmoothingMode)
}  // namespace KvGraphEnums

// The window of a graph: paints, resizes and routes the mouse to the graph, catching what it raises.
class TKvGraphView : public QWidget {
  Q_OBJECT
 public:
  explicit TKvGraphView(TKvCustomGraph* graph);
  TKvCustomGraph* Graph() const { return graph_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  friend class TKvCustomGraph;
  TKvCustomGraph* graph_;
};

class TKvCustomGraph : public TComponent, public IKvCaptionContainer, public IKvCaptionOwner {
  Q_OBJECT
  Q_PROPERTY(quint32 BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(tyrne::KvGraphEnums::TKvSmoothingMode SmoothingMode READ SmoothingMode WRITE SetSmoothingMode)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(tyrne::KvAxisEnums::TAlignment CaptionAlignment READ CaptionAlignment WRITE SetCaptionAlignment)
  Q_PROPERTY(quint32 CaptionColor READ CaptionColor WRITE SetCaptionColor)
  Q_PROPERTY(float CaptionDistanceAfter READ CaptionDistanceAfter WRITE SetCaptionDistanceAfter)
  Q_PROPERTY(float CaptionDistanceBefore READ CaptionDistanceBefore WRITE SetCaptionDistanceBefore)
  Q_PROPERTY(bool CaptionVisible READ CaptionVisible WRITE SetCaptionVisible)
  Q_CLASSINFO("default.SmoothingMode", "HighQuality")
  Q_CLASSINFO("default.CaptionAlignment", "taCenter")
  Q_CLASSINFO("default.CaptionDistanceAfter", "0")
  Q_CLASSINFO("default.CaptionDistanceBefore", "0")
  Q_CLASSINFO("default.CaptionVisible", "False")

 public:
  using TKvSmoothingMode = KvGraphEnums::TKvSmoothingMode;

  explicit TKvCustomGraph(TComponent* owner = nullptr);
  ~TKvCustomGraph() override;

  // The window and its place.
  QWidget* Widget() const { return view_; }
  QWidget* Parent() const;
  void SetParent(QWidget* parent);
  int Width() const;
  int Height() const;
  // A change of size first runs CheckResize, then moves the window.
  void SetBounds(int left, int top, int width, int height);
  void Invalidate();
  int InvalidateCount() const { return invalidates_; }  // repaint requests so far

  // Published properties.
  TKvColor BackColor() const { return backColor_; }
  void SetBackColor(TKvColor value);
  TKvGradientSettings* BackgroundGradient() const { return backgroundGradient_.get(); }
  TKvSmoothingMode SmoothingMode() const { return smoothing_; }
  void SetSmoothingMode(TKvSmoothingMode value);
  QString Caption() const { return title_.Caption; }
  void SetCaption(const QString& value);  // trailing blanks removed
  TAlignment CaptionAlignment() const { return captionAlignment_; }
  void SetCaptionAlignment(TAlignment value);
  TKvColor CaptionColor() const;
  void SetCaptionColor(TKvColor value);
  float CaptionDistanceAfter() const { return captionDistanceAfter_; }
  void SetCaptionDistanceAfter(float value);
  float CaptionDistanceBefore() const { return captionDistanceBefore_; }
  void SetCaptionDistanceBefore(float value);
  bool CaptionVisible() const { return captionVisible_; }
  void SetCaptionVisible(bool value);
  TKvFont* CaptionFont() const { return titleFont_; }
  void SetCaptionFont(const TKvFont& value);  // records the whole font as one undo group
  TKvUndoStack* UndoStack() const { return undo_; }
  virtual void SetUndoStack(TKvUndoStack* stack);

  // The title record (layout data filled by ParseCaption and the layout).
  TKvRichCaptionRec& TitleRec() { return title_; }
  const TKvRichCaptionRec& TitleRec() const { return title_; }
  QString CaptionAsString() const;  // the title without markup, or the component name
  void ParseCaption();              // measures the title again, then Modified
  void UpdateCaption() override;    // a variable the title shows has changed: ParseCaption, repaint

  // Update counter: while above 0, layout and polling do nothing.
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  bool Updating() const { return updateCount_ > 0; }
  bool NeedsRecalculate() const { return recalculate_; }
  bool Contains(const TComponent* value) const;  // one of the components the graph owns
  QTimer* PollingTimer() const { return pollingTimer_; }
  bool DoingImage() const { return doingImage_; }

  // Control settings kept by the persistence forms (the place and size are the window's geometry).
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int Left() const;
  int Top() const;
  int Anchors = 3;      // bit 0 left, 1 top, 2 right, 3 bottom
  int Align = 0;        // 0 none, 1 top, 2 bottom, 3 left, 4 right, 5 client, 6 custom
  int BorderStyle = 0;  // 0 none, 1 single
  QString Hint;
  bool ParentShowHint = true;
  bool ShowHint = false;
  // The last press on the graph in client coordinates, kept by the window's mouse handler for the
  // commands of the menu that press opened.
  QPoint ClickPoint;
  // Read by the bar series' writers: their captions are stored with the values only while this is set.
  bool StoreIncludingBarCaptions = true;

  virtual void CheckResize() {}
  virtual void Modified() {}
  virtual void Calculate() {}
  // One tick of the polling timer (the timer calls it; callers may too).
  virtual void PollingTick() {}
  // The paint handler of the window with the region to paint: paints the whole graph through
  // PaintBoundary. PaintGr paints the whole graph (layout first when pending) on any graphics.
  virtual void Paint(const QRect& clip, TKvGraphics& g);
  virtual void PaintGr(TKvGraphics& g);
  // The drawing layer's smoothing for SmoothingMode when `high`, else none.
  void SetHighQuality(TKvGraphics& g, bool high) const;

  TKvObjectsToUpdate& ObjectsToUpdate() override { return objectsToUpdate_; }

 signals:
  void OnClick(tyrne::TKvCustomGraph* sender);
  void OnDblClick(tyrne::TKvCustomGraph* sender);
  // Presses and moves that no child item took, with the keys and buttons held.
  void OnMouseDown(tyrne::TKvCustomGraph* sender, Qt::MouseButton button, int x, int y, tyrne::TKvShiftState shift);
  void OnMouseMove(tyrne::TKvCustomGraph* sender, int x, int y, tyrne::TKvShiftState shift);
  void OnMouseUp(tyrne::TKvCustomGraph* sender, Qt::MouseButton button, int x, int y);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Mouse events of the window, in client coordinates; a concrete graph routes them to its child items.
  virtual void ViewMouseDown(Qt::MouseButton button, TKvShiftState shift, int x, int y);
  virtual void ViewMouseMove(TKvShiftState shift, int x, int y);
  virtual void ViewMouseUp(Qt::MouseButton button, TKvShiftState shift, int x, int y);
  virtual void ViewDblClick(int x, int y);
  virtual void ViewLeave() {}
  // A request for a context menu at a client point (global: the screen point); true when it was served.
  virtual bool ViewContextPopup(int /*x*/, int /*y*/, QPoint /*global*/) { return false; }
  // Runs `what` and logs anything it raises (event handlers and timers never let it through). A failure
  // that repeats at the same place is logged once, until that place runs through again.
  template <class F>
  void Guarded(const char* where, F&& what) noexcept;

  void LogFailure(const char* where, const char* message) noexcept;
  // PaintGr, guarded.
  void PaintBoundary(TKvGraphics& g) noexcept;

  bool recalculate_ = true;
  bool once_ = true;
  bool doingImage_ = false;
  bool destroying_ = false;
  TKvUndoStack* undo_ = nullptr;

 private:
  friend class TKvGraphView;
  void ViewResized();
  void ViewPaint(const QRect& clip);

  QPointer<TKvGraphView> view_;
  bool inSetBounds_ = false;
  bool visible_ = true;
  int invalidates_ = 0;
  QHash<QString, QString> failures_;  // the last failure logged per place
  TKvColor backColor_;
  std::unique_ptr<TKvGradientSettings> backgroundGradient_;
  TKvSmoothingMode smoothing_ = TKvSmoothingMode::HighQuality;
  TAlignment captionAlignment_ = TAlignment::taCenter;
  float captionDistanceAfter_ = 0;
  float captionDistanceBefore_ = 0;
  bool captionVisible_ = false;
  bool captionSet_ = false;
  int updateCount_ = 0;
  TKvRichCaptionRec title_;
  TKvFont* titleFont_;  // owned (child object)
  QTimer* pollingTimer_;  // owned (child object)
  TKvObjectsToUpdate objectsToUpdate_;
};

template <class F>
void TKvCustomGraph::Guarded(const char* where, F&& what) noexcept {
  try {
    what();
    if (!failures_.isEmpty()) failures_.remove(QLatin1String(where));
  } catch (const std::exception& e) {
    LogFailure(where, e.what());
  } catch (...) {
    LogFailure(where, "unknown error");
  }
}

}  // namespace tyrne
