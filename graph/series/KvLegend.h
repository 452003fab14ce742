#pragma once
// The legend of a graph: one item per series (the series' own small drawing and its caption), arranged
// in rows or columns inside a framed box with an optional rich title. TKvCustomLegend keeps the settings,
// the layout and the painting; TKvLegend binds it to a TKvGraph2D, collects the items from that graph's
// series (of the whole coupled family), stands at one of ten docked places or floats, and persists itself
// in the four forms (KvLegendForms.cpp).
//
// A legend is a lightweight child item of the graph it stands on (its parent, which paints it) and lists
// the series of its Graph; both are held weakly, as are the series of its items, so a freed graph or
// series is never touched. Every published setter is one KvSetProperty line with its undo comment.
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>

#include "graph/control/KvAxisTypes.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGraphChildren.h"
#include "graph/foundations/KvCaptionStamps.h"
#include "graph/foundations/KvRichCaption.h"
#include "graph/foundations/KvRichCaptionRecVector.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "graph/series/KvLegendLayout.h"
#include "graph/series/KvSeriesEvents.h"
#include "platform/Component.h"

class QDomElement;
class QDomNode;
class QIODevice;

namespace tyrne {

class TIniDocument;
class TKvCustomSeries;
class TKvFont;
class TKvGradientSettings;
class TKvLineSettings;
class TKvUndoStack;

namespace KvLegendEnums {
Q_NAMESPACE
enum class TKvItemsOrder { ByColumn, ByRow };
Q_ENUM_NS(TKvItemsOrder)
enum class TKvLegendCaptionColorFrom { LegendForeColor, SeriesLineColor, SeriesAreaForeColor };
Q_ENUM_NS(TKvLegendCaptionColorFrom)
}  // namespace KvLegendEnums
using TKvItemsOrder = KvLegendEnums::TKvItemsOrder;
using TKvLegendCaptionColorFrom = KvLegendEnums::TKvLegendCaptionColorFrom;

// A graph held weakly by the component it is: the component part outlives the graph's own destructor, so
// the reference is cleared by the graph's free notice before anything could look at a half-freed graph.
struct TKvGraphRef {
  QPointer<TComponent> Ref;
  TKvGraph2D* Graph = nullptr;  // valid while Ref lives
  TKvGraph2D* get() const { return Ref ? Graph : nullptr; }
  operator TKvGraph2D*() const { return get(); }
  TKvGraph2D* operator->() const { return get(); }
  TKvGraphRef& operator=(TKvGraph2D* g) {
    Ref = g;
    Graph = g;
    return *this;
  }
  bool Is(const TComponent* c) const { return c && Ref.data() == c; }
};

struct TKvLegendItemCaptionEventArgs {
  QString Caption;
  int Index = 0;
};
using TKvLegendItemDrawHandler = std::function<void(TKvCustomSeries* sender, TKvLegendItemDrawArgs& e)>;
using TKvLegendItemCaptionEventHandler =
    std::function<void(TKvCustomSeries* sender, TKvLegendItemCaptionEventArgs& e)>;

class TKvCustomLegend : public TComponent, public IKvGraphLegend, public IKvCaptionOwner {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(bool CaptionVisible READ CaptionVisible WRITE SetCaptionVisible)
  Q_PROPERTY(tyrne::KvAxisEnums::TAlignment CaptionAlignment READ CaptionAlignment WRITE SetCaptionAlignment)
  Q_PROPERTY(quint32 CaptionColor READ CaptionColor WRITE SetCaptionColor)
  Q_PROPERTY(float CaptionDistanceBefore READ CaptionDistanceBefore WRITE SetCaptionDistanceBefore)
  Q_PROPERTY(float CaptionDistanceAfter READ CaptionDistanceAfter WRITE SetCaptionDistanceAfter)
  Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(quint32 BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(bool DropShadow READ DropShadow WRITE SetDropShadow)
  Q_PROPERTY(bool BorderRaised READ BorderRaised WRITE SetBorderRaised)
  Q_PROPERTY(bool BorderLowered READ BorderLowered WRITE SetBorderLowered)
  Q_PROPERTY(float CornerRounding READ CornerRounding WRITE SetCornerRounding)
  Q_PROPERTY(int Rows READ Rows WRITE SetRows)
  Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
  Q_PROPERTY(tyrne::KvLegendEnums::TKvItemsOrder ItemsOrder READ ItemsOrder WRITE SetItemsOrder)
  Q_PROPERTY(float ItemHeight READ ItemHeight WRITE SetItemHeight)
  Q_PROPERTY(float ItemWidth READ ItemWidth WRITE SetItemWidth)
  Q_PROPERTY(float DistanceItemCaption READ DistanceItemCaption WRITE SetDistanceItemCaption)
  Q_PROPERTY(float DistanceBetweenLines READ DistanceBetweenLines WRITE SetDistanceBetweenLines)
  Q_PROPERTY(float DistanceBetweenColumns READ DistanceBetweenColumns WRITE SetDistanceBetweenColumns)
  Q_PROPERTY(float DistanceToBorder READ DistanceToBorder WRITE SetDistanceToBorder)
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(int Left READ Left WRITE SetLeft)
  Q_PROPERTY(int Top READ Top WRITE SetTop)
  Q_CLASSINFO("default.CaptionVisible", "False")
  Q_CLASSINFO("default.CaptionAlignment", "taCenter")
  Q_CLASSINFO("default.CaptionDistanceBefore", "0")
  Q_CLASSINFO("default.CaptionDistanceAfter", "0")
  Q_CLASSINFO("default.DropShadow", "False")
  Q_CLASSINFO("default.BorderRaised", "False")
  Q_CLASSINFO("default.BorderLowered", "False")
  Q_CLASSINFO("default.CornerRounding", "0")
  Q_CLASSINFO("default.Rows", "1")
  Q_CLASSINFO("default.Columns", "1")
  Q_CLASSINFO("default.ItemsOrder", "ByColumn")
  Q_CLASSINFO("default.ItemHeight", "0")
  Q_CLASSINFO("default.ItemWidth", "80")
  Q_CLASSINFO("default.DistanceItemCaption", "4")
  Q_CLASSINFO("default.DistanceBetweenLines", "3")
  Q_CLASSINFO("default.DistanceBetweenColumns", "10")
  Q_CLASSINFO("default.DistanceToBorder", "8")
  Q_CLASSINFO("default.AutoSize", "True")
  Q_CLASSINFO("default.Visible", "True")

 public:
  explicit TKvCustomLegend(TComponent* owner = nullptr);
  ~TKvCustomLegend() override;

  // The title.
  QString Caption() const { return title_.Caption; }
  void SetCaption(const QString& value);  // trailing blanks removed
  bool CaptionVisible() const { return captionVisible_; }
  void SetCaptionVisible(bool value);
  TAlignment CaptionAlignment() const { return captionAlignment_; }
  void SetCaptionAlignment(TAlignment value);
  TKvColor CaptionColor() const;  // the title font's fill colour
  void SetCaptionColor(TKvColor value);
  float CaptionDistanceBefore() const { return captionBefore_; }
  void SetCaptionDistanceBefore(float value);
  float CaptionDistanceAfter() const { return captionAfter_; }
  void SetCaptionDistanceAfter(float value);
  TKvFont* CaptionFont() const { return titleFont_.get(); }
  void SetCaptionFont(const TKvFont& value);  // copies, one undo group
  QString CaptionAsString() const;            // the title text, or the name when it is empty
  void ParseCaption();                        // measures the title (on a graph only), then Modified

  // Items and box.
  TKvFont* Font() const { return font_.get(); }
  void SetFont(const TKvFont& value);  // copies, one undo group
  TKvColor ForeColor() const;          // the item font's fill colour
  void SetForeColor(TKvColor value);
  TKvColor BackColor() const { return backColor_; }
  void SetBackColor(TKvColor value);
  TKvGradientSettings* BackgroundGradient() const { return gradient_.get(); }
  void SetBackgroundGradient(const TKvGradientSettings* value);  // copies
  TKvLineSettings* Frame() const { return frame_.get(); }
  void SetFrame(const TKvLineSettings* value);  // copies
  bool DropShadow() const { return dropShadow_; }
  void SetDropShadow(bool value);
  bool BorderRaised() const { return borderRaised_; }
  void SetBorderRaised(bool value);  // on hides the frame
  bool BorderLowered() const { return borderLowered_; }
  void SetBorderLowered(bool value);  // on hides the frame
  float CornerRounding() const { return cornerRounding_; }
  void SetCornerRounding(float value);
  // Below 1 becomes 1, set or read.
  int Rows() const { return std::max(1, rows_); }
  void SetRows(int value);
  int Columns() const { return std::max(1, columns_); }
  void SetColumns(int value);
  TKvItemsOrder ItemsOrder() const { return itemsOrder_; }
  void SetItemsOrder(TKvItemsOrder value);
  // The requested minimum item height; the layout uses the effective one (at least the letter "M" of
  // the item font and every item's own height).
  float ItemHeight() const { return itemHeight_; }
  void SetItemHeight(float value);
  float EffectiveItemHeight() const { return effectiveItemHeight_; }
  float ItemWidth() const { return itemWidth_; }
  void SetItemWidth(float value);
  float DistanceItemCaption() const { return distanceItemCaption_; }
  void SetDistanceItemCaption(float value);
  float DistanceBetweenLines() const { return distanceBetweenLines_; }
  void SetDistanceBetweenLines(float value);
  float DistanceBetweenColumns() const { return distanceBetweenColumns_; }
  void SetDistanceBetweenColumns(float value);
  float DistanceToBorder() const { return distanceToBorder_; }
  void SetDistanceToBorder(float value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);

  // The place on the parent graph (client coordinates) and the size.
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int Left() const { return bounds_.left(); }
  void SetLeft(int value);
  int Top() const { return bounds_.top(); }
  void SetTop(int value);
  int Width() const { return bounds_.width(); }
  int Height() const { return bounds_.height(); }
  void SetBounds(int left, int top, int width, int height);
  // The graph the legend stands on and is painted by (its visual parent), or none.
  TKvGraph2D* ParentGraph() const { return parent_; }
  virtual void SetParentGraph(TKvGraph2D* graph);

  TKvUndoStack* UndoStack() const { return undo_; }
  void SetUndoStack(TKvUndoStack* stack) override;
  // Control settings kept by the persistence forms.
  QString Hint;
  bool ParentShowHint = true;
  bool ShowHint = false;

  // The series shown, in item order (freed ones drop out), and what the last layout made of them.
  QList<TKvCustomSeries*> Items() const;
  const TKvLegendLayout& Layout() const { return layout_; }
  const TKvRichCaptionRecVector& ItemCaptions() const { return captions_; }
  const TKvRichCaptionRec& TitleRec() const { return title_; }
  bool NeedsRecalculate() const { return recalculate_; }
  // The shadow is drawn: DropShadow, unless the back colour is translucent (alpha below 200) without a
  // visible gradient.
  bool ShadowShown() const;

  TKvLegendItemDrawHandler OnDrawLegendItem;
  TKvLegendItemCaptionEventHandler OnGetLegendItemCaption;

  // IKvGraphChild and IKvGraphLegend.
  QRect ChildBounds() const override { return bounds_; }
  bool ChildVisible() const override { return visible_; }
  void SetLegendPlace(int left, int top) override { bounds_.moveTo(left, top); }
  void PaintGr(TKvGraphics& graphics) override;  // in legend coordinates
  void UpdateCaption() override { ParseCaption(); }

 protected:
  // What a legend of a kind fills in; nothing here.
  virtual void CollectItems() {}
  virtual void CalculateItemHeight() {}
  virtual void DrawItems(TKvGraphics& graphics);
  // The layout of the collected items, the size taken with AutoSize, the title's anchor.
  void LayoutItems();
  void Repaint();
  bool Destroying() const { return destroying_; }
  void Notification(TComponent* component, TOperation operation) override;

  QList<QPointer<TKvCustomSeries>> items_;
  TKvRichCaptionRecVector captions_;
  TKvRichCaptionRec title_;
  TKvLegendLayout layout_;
  TKvCaptionStamps stamps_;  // the item captions as images, for raster devices
  float effectiveItemHeight_ = 0;
  bool recalculate_ = true;
  bool setting_ = false;  // the legend sizes itself
  bool destroying_ = false;
  QPointer<TKvUndoStack> undo_;
  TKvGraphRef parent_;
  QRect bounds_{0, 0, 100, 50};

  // The fields the persistence forms read into directly (no undo); the record applies them.
  friend struct TKvLegendRecord;
  bool captionVisible_ = false;
  bool captionSet_ = false;
  TAlignment captionAlignment_ = TAlignment::taCenter;
  float captionBefore_ = 0, captionAfter_ = 0;
  TKvColor backColor_;
  bool dropShadow_ = false;
  bool borderRaised_ = false, borderLowered_ = false;
  float cornerRounding_ = 0;
  int rows_ = 1, columns_ = 1;
  TKvItemsOrder itemsOrder_{};
  float itemHeight_ = 0;
  float itemWidth_ = 80;
  float distanceItemCaption_ = 4;
  float distanceBetweenLines_ = 3;
  float distanceBetweenColumns_ = 10;
  float distanceToBorder_ = 8;
  bool autoSize_ = true;
  bool visible_ = true;

 private:
  void SetDistance(float& field, float value, const char* property, const char* comment);
  void SetBevel(bool& field, bool value, const char* property, const char* comment);
  std::unique_ptr<TKvFont> font_, titleFont_;
  std::unique_ptr<TKvGradientSettings> gradient_;
  std::unique_ptr<TKvLineSettings> frame_;
};

class TKvLegend : public TKvCustomLegend {
  Q_OBJECT
  Q_PROPERTY(tyrne::TKvGraph2D* Graph READ Graph WRITE SetGraph)
  Q_PROPERTY(QStringList ItemsOrderList READ ItemsOrderList WRITE SetItemsOrderList)
  Q_PROPERTY(int Position READ PositionValue WRITE SetPositionValue)
  Q_PROPERTY(tyrne::KvLegendEnums::TKvLegendCaptionColorFrom LegendCaptionColorFrom READ LegendCaptionColorFrom
                 WRITE SetLegendCaptionColorFrom)
  Q_CLASSINFO("default.Position", "0")

 public:
  explicit TKvLegend(TComponent* owner = nullptr);
  ~TKvLegend() override;

  // The graph whose series are listed; the legend joins its related-legends list and takes its undo stack.
  TKvGraph2D* Graph() const { return graph_; }
  void SetGraph(TKvGraph2D* value);
  // Dotted paths of series that come first, in this order.
  QStringList ItemsOrderList() const { return itemsOrderList_; }
  void SetItemsOrderList(const QStringList& value);
  // A docked position sets ItemsOrder: by row at the bottom and top, by column at the sides.
  TKvLegendPosition Position() const { return position_; }
  void SetPosition(TKvLegendPosition value);
  TKvLegendCaptionColorFrom LegendCaptionColorFrom() const { return captionColorFrom_; }
  void SetLegendCaptionColorFrom(TKvLegendCaptionColorFrom value);

  // Dragging a floating legend: a press with exactly these keys and buttons starts it.
  TKvShiftState StartFreeFloatingMovingKeys() const { return startKeys_; }
  void SetStartFreeFloatingMovingKeys(TKvShiftState value) { startKeys_ = value; }
  std::function<void(TKvLegend* sender)> OnStartFreeFloating;
  bool Dragging() const { return dragging_; }
  bool MouseDown(Qt::MouseButton button, TKvShiftState shift, int x, int y) override;
  void MouseMove(TKvShiftState shift, int x, int y) override;
  void MouseUp(Qt::MouseButton button, TKvShiftState shift, int x, int y) override;

  // IKvGraphLegend.
  TKvLegendPosition LegendPosition() const override { return position_; }
  void PreparePaint() override;  // collects and lays out when due
  void Modified() override;
  void JoinGraph(TKvGraph2D& graph) override;

  // The four persistence forms (KvLegendForms.cpp). Readers read and check the whole record before any
  // of it is applied; stored paths resolve only inside the legend's own owner tree.
  void WriteTo(QIODevice& stream) const;
  void ReadFrom(QIODevice& stream);
  void WriteTo(QDomNode& parent) const;  // adds a "TKvLegend" element
  void ReadFrom(const QDomElement& element);
  void WriteTo(TIniDocument& ini, const QString& section) const;
  void ReadFrom(const TIniDocument& ini, const QString& section);

 protected:
  void CollectItems() override;
  void CalculateItemHeight() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend struct TKvLegendRecord;
  int PositionValue() const { return int(position_); }
  void SetPositionValue(int value);
  void Relink();
  // Joins the graph's related-legends list (and leaves the old one's); `record` pushes the undo entry.
  void AttachGraph(TKvGraph2D* value, bool record);

  TKvGraphRef graph_;
  QStringList itemsOrderList_;
  TKvLegendPosition position_ = TKvLegendPosition::FreeFloating;
  TKvLegendCaptionColorFrom captionColorFrom_ = TKvLegendCaptionColorFrom::LegendForeColor;
  TKvShiftState startKeys_;
  bool dragging_ = false;
  QPoint dragFrom_;  // legend coordinates of the press
};

// Registers TKvLegend (once) as a class the graph's readers create by name.
void RegisterLegendClass();

}  // namespace tyrne
