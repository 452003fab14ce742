/*
 * Keeps a legend's title, fonts, frame and spacing, and lays out and paints its items. Most
 * setters go through KvSetProperty with a callback: Repaint where only the look changes, Modified
 * where sizes or places may change. LayoutItems gathers the measured captions and distances, hands
 * them to LayoutLegendItems and writes the resulting anchors back into the caption records,
 * resizing the legend if it sizes itself. PaintGr draws the box, then the title, then the items
 * from that stored layout, so the layout has to match the current captions by then.
 */
#include "graph/series/KvLegend.h"

#include <algorithm>
#include <cmath>

#include "base/Rounding.h"
#include "graph/control/KvAxisRecord.h"
#include "graph/control/KvUndoText.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvFramedBox.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvCustomSeries.h"
#include "graph/series/KvFinite.h"

namespace tyrne {
namespace {

// Only trailing white space goes; leading spaces are kept, so "  Sales  " becomes "  Sales".
QString Trimmed(const QString& value) {
  QString text = value;
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

// Anything but left or right is centred. The vertical part is Top in each case, so the title's Y
// is its upper edge.
TKvContentAlignment TitleAlignmentOf(TAlignment a) {
  return a == TAlignment::taLeftJustify    ? TKvContentAlignment::TopLeft
         : a == TAlignment::taRightJustify ? TKvContentAlignment::TopRight
                                           : TKvContentAlignment::TopCenter;
}

}  // namespace

// ---- TKvCustomLegend

TKvCustomLegend::TKvCustomLegend(TComponent* owner) : TComponent(owner) {
  gradient_ = std::make_unique<TKvGradientSettings>([this] { Repaint(); });
  frame_ = std::make_unique<TKvLineSettings>([this] { Repaint(); });
  frame_->SetColor(StringToARGB(QStringLiteral("WindowFrame")));
  frame_->SetWidth(1);
  backColor_ = StringToARGB(QStringLiteral("Transparent"));
  font_ = std::make_unique<TKvFont>([this] { Repaint(); });
  font_->SetName(QStringLiteral("Arial"));
  font_->SetSize(9);
  font_->SetFillColor(0xFF000000);
  // A change of size in the items' font alters the layout, while the title's font needs the title
  // measured again first, hence ParseCaption below.
  font_->OnNeedsResize = [this] { Modified(); };
  titleFont_ = std::make_unique<TKvFont>([this] { Repaint(); });
  titleFont_->SetName(QStringLiteral("Arial"));
  titleFont_->SetSize(11);
  titleFont_->SetStyle(1);
  titleFont_->SetFillColor(StringToARGB(QStringLiteral("ControlText")));
  titleFont_->OnNeedsResize = [this] { ParseCaption(); };
  // A plain pointer into titleFont_. SetCaptionFont therefore assigns into the existing font and
  // does not replace the object.
  title_.Font = titleFont_.get();
  title_.Alignment = TKvContentAlignment::TopCenter;
}

TKvCustomLegend::~TKvCustomLegend() {
  // Set before the graph is told, so that a change of size on the way out no longer calls Modified
  // in SetBounds.
  destroying_ = true;
  if (parent_ && !parent_->GraphDestroying()) parent_->RemoveChild(this);
}

void TKvCustomLegend::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // The graph being freed: forget it without touching it.
  if (parent_.Is(component)) parent_ = nullptr;
}

void TKvCustomLegend::Repaint() {
  if (parent_ && !parent_->GraphDestroying()) parent_->Invalidate();
}

// The legend leaves the old graph while parent_ still names it, and parent_ names the new one
// before InsertChild, so code called back from either finds the matching graph. Null just detaches
// the legend.
void TKvCustomLegend::SetParentGraph(TKvGraph2D* graph) {
  if (graph == parent_) return;
  // The free notification of a graph left stays: the same graph may still be the legend's Graph.
  if (parent_ && !parent_->GraphDestroying()) parent_->RemoveChild(this);
  parent_ = graph;
  if (graph) {
    FreeNotification(graph);
    graph->InsertChild(this);
  }
  Modified();
}

// The frame and the gradient record their own changes. The fonts are not given the stack here, so
// SetFont and SetCaptionFont push them explicitly.
void TKvCustomLegend::SetUndoStack(TKvUndoStack* stack) {
  undo_ = stack;
  frame_->SetUndoStack(stack);
  gradient_->SetUndoStack(stack);
}

// Freed series drop out, so an index in this list need not match items_ or captions_: with the
// second of three series freed, the third is found at 1.
QList<TKvCustomSeries*> TKvCustomLegend::Items() const {
  QList<TKvCustomSeries*> out;
  for (const QPointer<TKvCustomSeries>& s : items_)
    if (s) out << s.data();
  return out;
}

// ---- setters

void TKvCustomLegend::SetCaption(const QString& value) {
  // Set on each call, even if the text turns out to be the one already held.
  captionSet_ = true;
  KvSetProperty(undo_.data(), this, "Caption", title_.Caption, Trimmed(value), [this] { ParseCaption(); },
                Text("Legend caption"));
}

void TKvCustomLegend::SetCaptionVisible(bool value) {
  KvSetProperty(undo_.data(), this, "CaptionVisible", captionVisible_, value, [this] { ParseCaption(); },
                Text("Legend caption visible"));
}

void TKvCustomLegend::SetCaptionAlignment(TAlignment value) {
  // The callback reads the field rather than the argument, so it relies on the new value being
  // stored before it runs.
  KvSetProperty(undo_.data(), this, "CaptionAlignment", captionAlignment_, value, [this] {
    title_.Alignment = TitleAlignmentOf(captionAlignment_);
    Modified();
  }, Text("Legend caption alignment"));
}

TKvColor TKvCustomLegend::CaptionColor() const { return titleFont_->FillColor(); }

// The colour lives in the title font and there is no field to hand to KvSetProperty, so the
// comparison and the undo record are written out here, the record while the font still has the old
// colour.
void TKvCustomLegend::SetCaptionColor(TKvColor value) {
  if (value == titleFont_->FillColor()) return;
  if (undo_) undo_->PushProperty(this, Text("Legend caption color"), QStringLiteral("CaptionColor"));
  titleFont_->SetFillColor(value);
  Repaint();
}

void TKvCustomLegend::SetCaptionDistanceBefore(float value) {
  SetDistance(captionBefore_, value, "CaptionDistanceBefore", "Legend distance above caption");
}

void TKvCustomLegend::SetCaptionDistanceAfter(float value) {
  SetDistance(captionAfter_, value, "CaptionDistanceAfter", "Legend distance below caption");
}

// The font's old state is recorded before Assign overwrites it. Passing the legend's own font
// returns early and leaves no undo step.
void TKvCustomLegend::SetCaptionFont(const TKvFont& value) {
  if (&value == titleFont_.get()) return;
  titleFont_->PushToUndoStack(undo_.data(), Text("Legend caption font"));
  titleFont_->Assign(value);
}

void TKvCustomLegend::SetFont(const TKvFont& value) {
  if (&value == font_.get()) return;
  font_->PushToUndoStack(undo_.data(), Text("Legend items text font"));
  font_->Assign(value);
}

TKvColor TKvCustomLegend::ForeColor() const { return font_->FillColor(); }

void TKvCustomLegend::SetForeColor(TKvColor value) {
  if (value == font_->FillColor()) return;
  if (undo_) undo_->PushProperty(this, Text("Legend color of items text"), QStringLiteral("ForeColor"));
  font_->SetFillColor(value);
}

void TKvCustomLegend::SetBackColor(TKvColor value) {
  KvSetProperty(undo_.data(), this, "BackColor", backColor_, value, [this] { Repaint(); },
                Text("Legend background color"));
}

// Copies into the legend's own object, which keeps its place and its owner; null is ignored.
// SetFrame works the same way.
void TKvCustomLegend::SetBackgroundGradient(const TKvGradientSettings* value) {
  if (value && value != gradient_.get()) gradient_->Assign(value);
}

void TKvCustomLegend::SetFrame(const TKvLineSettings* value) {
  if (value && value != frame_.get()) frame_->Assign(value);
}

void TKvCustomLegend::SetDropShadow(bool value) {
  KvSetProperty(undo_.data(), this, "DropShadow", dropShadow_, value, [this] { Modified(); },
                Text("Drop shadow below legend"));
}

// A bevel switched on hides the frame; with the frame's own record it is one undo group.
void TKvCustomLegend::SetBevel(bool& field, bool value, const char* property, const char* comment) {
  if (field == value) return;
  // Worked out before the change and kept: the callback hides the frame, so asking
  // frame_->Visible() again at the end would leave the group open. Switching a bevel off does not
  // bring the frame back.
  const bool group = undo_ && value && frame_->Visible();
  if (group) undo_->StartGroup(Text(comment));
  KvSetProperty(undo_.data(), this, property, field, value, [this, value] {
    if (value) frame_->SetVisible(false);
    Repaint();
  }, group ? QString() : Text(comment));
  if (group) undo_->StopGroup();
}

void TKvCustomLegend::SetBorderRaised(bool value) {
  SetBevel(borderRaised_, value, "BorderRaised", "Legend border raised drawing");
}

void TKvCustomLegend::SetBorderLowered(bool value) {
  SetBevel(borderLowered_, value, "BorderLowered", "Legend border lowered drawing");
}

void TKvCustomLegend::SetDistance(float& field, float value, const char* property, const char* comment) {
  // A value that is not finite falls back to the field's present one, so NaN or infinity from a
  // caller does not reach the layout.
  KvSetProperty(undo_.data(), this, property, field, Finite(value, field), [this] { Modified(); }, Text(comment));
}

void TKvCustomLegend::SetCornerRounding(float value) {
  SetDistance(cornerRounding_, value, "CornerRounding", "Legend border corner rounding radius");
}

void TKvCustomLegend::SetRows(int value) {
  // At least one row, so 0 or -3 is stored as 1; SetColumns does the same.
  KvSetProperty(undo_.data(), this, "Rows", rows_, std::max(1, value), [this] { Modified(); },
                Text("Legend number of rows"));
}

void TKvCustomLegend::SetColumns(int value) {
  KvSetProperty(undo_.data(), this, "Columns", columns_, std::max(1, value), [this] { Modified(); },
                Text("Legend number of columns"));
}

void TKvCustomLegend::SetItemsOrder(TKvItemsOrder value) {
  KvSetProperty(undo_.data(), this, "ItemsOrder", itemsOrder_, value, [this] { Modified(); },
                Text("Legend items order by row/column"));
}

void TKvCustomLegend::SetItemHeight(float value) {
  value = Finite(value, itemHeight_);
  // The height asked for and the height in use are kept apart and may differ, so both must match
  // before the call is skipped. With 12 asked for and 15 in use, setting 12 again runs the
  // calculation once more but records no undo step, as the property itself has not changed.
  if (KvSameValue(itemHeight_, value) && KvSameValue(effectiveItemHeight_, value)) return;
  if (undo_ && !KvSameValue(itemHeight_, value))
    undo_->PushProperty(this, Text("Legend items height"), QStringLiteral("ItemHeight"));
  itemHeight_ = value;
  CalculateItemHeight();
  Modified();
}

void TKvCustomLegend::SetItemWidth(float value) {
  SetDistance(itemWidth_, value, "ItemWidth", "Legend item width");
}
void TKvCustomLegend::SetDistanceItemCaption(float value) {
  SetDistance(distanceItemCaption_, value, "DistanceItemCaption", "Distance between legend items and caption");
}
void TKvCustomLegend::SetDistanceBetweenLines(float value) {
  SetDistance(distanceBetweenLines_, value, "DistanceBetweenLines", "Distance between legend item lines");
}
void TKvCustomLegend::SetDistanceBetweenColumns(float value) {
  SetDistance(distanceBetweenColumns_, value, "DistanceBetweenColumns", "Distance between legend item columns");
}
void TKvCustomLegend::SetDistanceToBorder(float value) {
  SetDistance(distanceToBorder_, value, "DistanceToBorder", "Distance of legend items to border");
}

void TKvCustomLegend::SetAutoSize(bool value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  // Only switching it on asks for a new layout; switching it off leaves the legend at its current
  // size.
  if (autoSize_ && !recalculate_) Modified();
}

void TKvCustomLegend::SetVisible(bool value) {
  KvSetProperty(undo_.data(), this, "Visible", visible_, value, [this] {
    // A legend that is not floating shares the graph's layout, so showing or hiding it goes to the
    // graph's Modified; a floating one needs only a repaint.
    if (parent_ && LegendPosition() != TKvLegendPosition::FreeFloating) parent_->Modified();
    else Repaint();
  }, Text("Legend visible"));
}

void TKvCustomLegend::SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
void TKvCustomLegend::SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }

// Negative sizes are held at 0. A new size calls Modified, a mere move only Repaint. While
// LayoutItems stores its own result, setting_ is true and Modified is left out, as it would ask
// for another layout because of the one just made.
void TKvCustomLegend::SetBounds(int left, int top, int width, int height) {
  const QRect next(left, top, std::max(0, width), std::max(0, height));
  if (next == bounds_) return;
  const bool resized = next.size() != bounds_.size();
  bounds_ = next;
  if (resized && !setting_ && !destroying_ && parent_) Modified();
  else Repaint();
}

// ---- title

QString TKvCustomLegend::CaptionAsString() const {
  if (title_.Caption.isEmpty()) return Name();
  // Measured on a copy, so that asking for the text leaves the title's record alone. If no plain
  // text comes out, the caption is returned as written.
  TKvRichCaptionRec rec = title_;
  MeasureRichCaption(rec, nullptr, nullptr);
  return rec.PlainText.isEmpty() ? title_.Caption : rec.PlainText;
}

// Without a graph nothing is measured. LayoutItems makes up for that by measuring a title that has
// no line widths yet.
void TKvCustomLegend::ParseCaption() {
  if (!parent_) return;
  MeasureRichCaption(title_, nullptr, this);
  Modified();
}

// ---- layout and painting

bool TKvCustomLegend::ShadowShown() const {
  return dropShadow_ && !(GetARGBAlpha(backColor_) < 200 && !gradient_->Visible());
}

void TKvCustomLegend::LayoutItems() {
  TKvLegendLayoutInput in;
  in.Captions.reserve(size_t(captions_.Count()));
  // One entry for each caption, in the same order, because the anchors are read back by the same
  // index below.
  for (int i = 0; i < captions_.Count(); ++i) {
    const TKvRichCaptionRec& r = captions_.Values()[size_t(i)];
    in.Captions.push_back({r.Width, r.Height});
  }
  in.ItemHeight = effectiveItemHeight_;
  in.ItemWidth = itemWidth_;
  in.DistanceItemCaption = distanceItemCaption_;
  in.DistanceBetweenLines = distanceBetweenLines_;
  in.DistanceBetweenColumns = distanceBetweenColumns_;
  in.DistanceToBorder = distanceToBorder_;
  in.Rows = Rows();
  in.Columns = Columns();
  in.ByRow = itemsOrder_ == TKvItemsOrder::ByRow;
  in.AutoSize = autoSize_;
  in.ControlWidth = Width();
  in.TitleShown = captionVisible_ && !title_.Caption.isEmpty();
  // Has to come before the title's width and height are read.
  if (in.TitleShown && title_.LineWidths.empty()) MeasureRichCaption(title_, nullptr, this);
  in.TitleWidth = title_.Width;
  in.TitleHeight = title_.Height;
  in.CaptionDistanceBefore = captionBefore_;
  in.CaptionDistanceAfter = captionAfter_;
  in.TitleAlignment = captionAlignment_;
  layout_ = LayoutLegendItems(in);
  for (int i = 0; i < captions_.Count(); ++i) {
    TKvRichCaptionRec& r = captions_[i];
    r.X = layout_.Anchors[size_t(i)].X;
    r.Y = layout_.Anchors[size_t(i)].Y;
    // The anchor is the middle of the text's left edge, so Y is a line's centre and not its top.
    r.Alignment = TKvContentAlignment::MiddleLeft;
  }
  title_.X = layout_.Title.X;
  title_.Y = layout_.Title.Y;
  title_.Alignment = TitleAlignmentOf(captionAlignment_);
  if (autoSize_) {
    // Keeps SetBounds from calling Modified for the size that this layout has just produced.
    setting_ = true;
    const bool shadow = ShadowShown();
    // The shadow adds 5 to the width and 4 to the height, the same amounts that PaintGr takes off
    // the box again. A layout of 120 by 60 gives bounds of 125 by 64; a change to one place needs
    // the other.
    SetBounds(Left(), Top(), layout_.Width + (shadow ? 5 : 0), layout_.Height + (shadow ? 4 : 0));
    setting_ = false;
  }
}

void TKvCustomLegend::PaintGr(TKvGraphics& g) {
  // Comes before the width and height are read, since a layout run can change them.
  PreparePaint();
  const float f = std::max(1.f, frame_->Width());
  const float w = float(Width()), h = float(Height());
  // Moved in by half the pen, so that the stroke stays inside the bounds. With a width of 101 and
  // a pen of 3 the box starts at 1.5 and is 97 wide, and its stroke covers 0 to 100. The pen
  // counts as at least 1 wide.
  TGPRectF box{f / 2, f / 2, w - 1 - f, h - 1 - f};
  const bool shadow = ShadowShown();
  if (shadow) box.Width -= 5, box.Height -= 4;
  const TKvGraphicsState state = g.Save();
  if (parent_) parent_->SetHighQuality(g, true);
  else g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
  const TGPRectF client{0, 0, w, h};
  // A visible gradient takes the place of the back colour.
  const TKvBrush brush = gradient_->Visible() ? gradient_->GetBrush(client) : TKvBrush::Solid(backColor_);
  TKvPen pen = frame_->GetPen(client);
  pen.SetWidth(f);
  DrawFramedBox(g, brush, pen, box, cornerRounding_,
                {.Framed = frame_->Visible(), .Shadow = shadow, .Raised = borderRaised_, .Lowered = borderLowered_});
  if (captionVisible_ && !title_.Caption.isEmpty()) DrawRichCaption(title_, g);
  DrawItems(g);
  g.Restore(state);
}

void TKvCustomLegend::DrawItems(TKvGraphics& g) {
  // The three lists are matched by index but can differ in length, so the shortest decides: five
  // series with four laid-out items draw four.
  const int n = std::min({int(items_.size()), captions_.Count(), int(layout_.Items.size())});
  for (int i = 0; i < n; ++i) {
    // A handler may free series: each one is looked at again before it is used.
    TKvCustomSeries* s = items_[i].data();
    // A series that is gone or not in the legend is passed over without moving the others, since
    // each index keeps its own rectangle and caption.
    if (!s || !s->IncludeInLegend()) continue;
    TKvLegendItemDrawArgs e{&g, layout_.Items[size_t(i)], i};
    const TKvGraphicsState state = g.Save();
    // Keeps the drawing inside the item's rectangle. The state is restored before the caption is
    // drawn, so neither this clip nor what a handler changed affects the text.
    g.SetClip(TGPRectF{float(e.Rect.X), float(e.Rect.Y), float(e.Rect.Width), float(e.Rect.Height)});
    // A handler draws in place of the series, not in addition to it.
    if (OnDrawLegendItem) OnDrawLegendItem(s, e);
    else s->DrawMergedItems(e);
    g.Restore(state);
    if (!captions_[i].Caption.isEmpty()) stamps_.Draw(captions_[i], g);
  }
}

}  // namespace tyrne
