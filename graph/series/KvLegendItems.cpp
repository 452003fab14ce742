// TKvLegend: the graph it lists, its place and the item order that follows it, the items collected from
// the graph family's series, the item height, and dragging while it floats.
#include <algorithm>

#include "base/Rounding.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvAxisRecord.h"
#include "graph/control/KvUndoText.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvCustomSeries.h"
#include "graph/series/KvLegend.h"

namespace tyrne {

// MouseDown compares the whole shift state with this set, so a left press with a further key held
// does not start a drag.
TKvLegend::TKvLegend(TComponent* owner) : TKvCustomLegend(owner) { startKeys_.Include(TKvShiftKey::Left); }

TKvLegend::~TKvLegend() {
  // Set before SetGraph, so that AttachGraph only unlinks from a living graph: it pushes no undo
  // record and returns before Relink and Modified.
  destroying_ = true;
  SetGraph(nullptr);
}

void TKvLegend::Notification(TComponent* component, TOperation operation) {
  TKvCustomLegend::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // Cleared directly instead of through SetGraph: a component that is being removed gets no undo
  // record and no RemoveRelatedLegend call.
  if (graph_.Is(component)) graph_ = nullptr;
}

void TKvLegend::Relink() {
  if (graph_) FreeNotification(graph_);
}

void TKvLegend::SetGraph(TKvGraph2D* value) { AttachGraph(value, true); }

void TKvLegend::AttachGraph(TKvGraph2D* value, bool record) {
  if (value == graph_) return;
  TKvGraph2D* old = graph_;
  const bool oldAlive = old && !old->GraphDestroying();
  // Recorded while graph_ still holds the old graph. A graph in destruction gives no record, since
  // undoing would link the legend back to it.
  if (record && undo_ && !destroying_ && (!old || oldAlive)) undo_->PushProperty(this, Text("Legend graph"), QStringLiteral("Graph"));
  if (oldAlive) old->RemoveRelatedLegend(this);  // its free notification stays: it may be the parent
  graph_ = value;
  if (destroying_) return;
  if (value) {
    value->AddRelatedLegend(this);
    Relink();
    if (value->UndoStack()) SetUndoStack(value->UndoStack());
  }
  Modified();
}

void TKvLegend::SetItemsOrderList(const QStringList& value) {
  KvSetProperty(undo_.data(), this, "ItemsOrderList", itemsOrderList_, value, [this] { Modified(); },
                Text("Legend items order list"));
}

void TKvLegend::SetPositionValue(int value) {
  if (value >= 0 && value <= int(TKvLegendPosition::RightTopOfAxis)) SetPosition(TKvLegendPosition(value));
}

void TKvLegend::SetPosition(TKvLegendPosition value) {
  if (value == position_) return;
  // Leaving the floating state makes one undo step of bounds, item order and position: the switch
  // below may overwrite itemsOrder_, and the user's own place has to come back with the position.
  const bool group = undo_ && position_ == TKvLegendPosition::FreeFloating;
  if (group) {
    undo_->StartGroup(Text("Legend position"));
    for (const char* p : {"Left", "Top", "ItemsOrder", "Position"}) undo_->PushProperty(this, QString(), QString::fromLatin1(p));
    undo_->StopGroup();
  } else if (undo_) {
    undo_->PushProperty(this, Text("Legend position"), QStringLiteral("Position"));
  }
  position_ = value;
  using P = TKvLegendPosition;
  switch (value) {
    case P::BottomCenterOfGraph:
    case P::BottomCenterOfAxis:
    case P::TopCenterOfGraph:
    case P::TopCenterOfAxis: itemsOrder_ = TKvItemsOrder::ByRow; break;
    case P::FreeFloating: break;
    default: itemsOrder_ = TKvItemsOrder::ByColumn; break;
  }
  recalculate_ = true;
  if (graph_) graph_->Modified();
  if (parent_ && parent_ != graph_) parent_->Modified();
}

void TKvLegend::SetLegendCaptionColorFrom(TKvLegendCaptionColorFrom value) {
  if (value == captionColorFrom_) return;
  captionColorFrom_ = value;
  Modified();
}

void TKvLegend::Modified() {
  recalculate_ = true;
  if (destroying_) return;
  if (parent_ && parent_ == graph_ && position_ != TKvLegendPosition::FreeFloating) parent_->Modified();
  Repaint();
}

// ---- dragging a floating legend

bool TKvLegend::MouseDown(Qt::MouseButton, TKvShiftState shift, int x, int y) {
  if (position_ != TKvLegendPosition::FreeFloating || !parent_ || !(shift == startKeys_)) return false;
  dragging_ = true;
  // Both coordinates are recorded before the first move, so one undo step brings the legend back
  // to where the drag began, however many moves follow.
  if (undo_) {
    undo_->StartGroup(Text("Legend position"));
    undo_->PushProperty(this, QString(), QStringLiteral("Left"));
    undo_->PushProperty(this, QString(), QStringLiteral("Top"));
    undo_->StopGroup();
  }
  dragFrom_ = QPoint(x, y);
  if (OnStartFreeFloating) OnStartFreeFloating(this);
  return true;
}

void TKvLegend::MouseMove(TKvShiftState, int x, int y) {
  if (!dragging_) return;
  // The mouse position is relative to the legend, which moves along, so dragFrom_ stays fixed.
  // Pressed at x = 10 and now at 14, the legend goes 4 to the right and the pointer is at 10
  // again.
  SetBounds(Left() + x - dragFrom_.x(), Top() + y - dragFrom_.y(), Width(), Height());
}

void TKvLegend::MouseUp(Qt::MouseButton, TKvShiftState, int, int) { dragging_ = false; }

void TKvLegend::JoinGraph(TKvGraph2D& graph) {
  if (!parent_) SetParentGraph(&graph);
  // SetGraph returns at once for the graph it already has, so a legend that is linked but not yet
  // registered with the graph must be added here.
  if (graph_ == &graph) graph.AddRelatedLegend(this);
  else SetGraph(&graph);
}

void TKvLegend::PreparePaint() {
  if (destroying_) return;
  // Bound by a paint or a layout, not by the user: nothing to undo (a record here would clear the redo
  // side, and undoing it would only make the next paint record it again).
  if (!graph_ && parent_) AttachGraph(parent_, false);
  if (!graph_) return;
  // While the graph is updating, recalculate_ stays set and the old layout remains; the first
  // paint after that catches up.
  if (!graph_->Updating() && recalculate_) {
    CollectItems();
    CalculateItemHeight();
    LayoutItems();
    // Cleared last, because CollectItems sets it again.
    recalculate_ = false;
  }
  // The colours of the series as they are now: a new line or area colour tells the legend nothing.
  for (int i = 0; i < captions_.Count() && i < items_.size(); ++i) {
    const TKvCustomSeries* s = items_[i].data();
    TKvColor color = 0;
    if (s && captionColorFrom_ == TKvLegendCaptionColorFrom::SeriesLineColor) color = s->Line()->Color();
    else if (s && captionColorFrom_ == TKvLegendCaptionColorFrom::SeriesAreaForeColor) color = s->Area()->ForeColor();
    captions_[i].Color = color;
  }
}

namespace {

TKvCustomSeries* SeriesOf(IKvGraphSeries* s) { return qobject_cast<TKvCustomSeries*>(s->SeriesComponent()); }

// The related series of a graph that are shown in legends: visible, or the partner a visible one merges
// its item with.
void AddShown(TKvGraph2D& g, QList<QPointer<TKvCustomSeries>>& items) {
  // Gathered first, because each series is compared with the others of the same graph: a hidden B
  // is listed when a visible A merges its item with B.
  QList<TKvCustomSeries*> series;
  for (IKvGraphSeries* gs : g.RelatedSeries())
    if (TKvCustomSeries* s = SeriesOf(gs)) series << s;
  for (TKvCustomSeries* s : series) {
    if (!s->IncludeInLegend() || items.contains(s)) continue;
    bool shown = s->Visible();
    for (const TKvCustomSeries* other : series)
      shown = shown || (other != s && other->Visible() && other->MergeLegendItemWith() == s);
    if (shown) items << s;
  }
}

}  // namespace

void TKvLegend::CollectItems() {
  captions_.Clear();
  items_.clear();
  if (!graph_) {
    layout_.Items.clear();
    recalculate_ = true;
    return;
  }
  TKvGraph2D* g = graph_;
  // Series named in the order list come first, in that order; lines that resolve to no series of
  // this graph, and repeats, are skipped.
  for (const QString& line : itemsOrderList_) {
    auto* s = qobject_cast<TKvCustomSeries*>(ResolveInOwnTree(*this, line));
    if (s && g->HasSeries(s) && s->IncludeInLegend() && !items_.contains(s)) items_ << s;
  }
  // The coupling is brought up to date before it is read. A coupled graph then hands over to the
  // graph that holds its primary X axis, so the legend covers that parent and its child graphs.
  if (g->NeedsRecalculate()) g->CheckCoupled();
  if (g->IsCoupledGraph() && g->PrimaryXAxis())
    if (auto* parent = dynamic_cast<TKvGraph2D*>(g->PrimaryXAxis()->ParentControl()); parent && parent != g) {
      g = parent;
      if (g->NeedsRecalculate()) g->CheckCoupled();
    }
  AddShown(*g, items_);
  for (TKvGraph2D* child : g->ChildGraphs()) AddShown(*child, items_);
  // One caption is added for each item, even a freed one, so index i means the same in both lists.
  // The handler may replace the text through e.
  for (int i = 0; i < items_.size(); ++i) {
    TKvCustomSeries* s = items_[i].data();
    TKvLegendItemCaptionEventArgs e{s ? s->Caption() : QString(), i};
    if (s && OnGetLegendItemCaption) OnGetLegendItemCaption(s, e);
    TKvRichCaptionRec rec;
    rec.Caption = e.Caption;
    rec.Font = Font();
    rec.Alignment = TKvContentAlignment::MiddleLeft;
    MeasureRichCaption(rec, nullptr, this);
    captions_.Add(rec);
  }
  // A handler may have freed series: they leave the list with their captions.
  for (int i = int(items_.size()) - 1; i >= 0; --i)
    if (!items_[i]) {
      // Walking from the end keeps the indices still to be visited valid, and removing from both
      // lists keeps them parallel.
      items_.removeAt(i);
      captions_.Delete(i);
    }
  recalculate_ = true;
}

void TKvLegend::CalculateItemHeight() {
  // The result is the largest of the set height, the rounded height of an M in the legend's font
  // and the heights the included series ask for, so itemHeight_ acts as a minimum.
  float h = itemHeight_;
  TKvRichCaptionRec m;
  m.Caption = QStringLiteral("M");
  m.Font = Font();
  MeasureRichCaption(m, nullptr, nullptr);
  h = std::max(h, float(ClampToInt32(RoundHalfEven(double(m.Height)))));
  QList<TKvCustomSeries*> series = Items();
  if (series.isEmpty() && graph_)
    for (IKvGraphSeries* gs : graph_->RelatedSeries())
      if (TKvCustomSeries* s = SeriesOf(gs)) series << s;
  for (const TKvCustomSeries* s : series)
    if (s->IncludeInLegend()) h = std::max(h, s->GetItemHeight());
  effectiveItemHeight_ = h;
}

}  // namespace tyrne
