/*
 * Binds a series to two axes and its data vectors, and keeps its settings and the pens made from
 * them. The binding setters change a reference, renew the free notifications through Relink and
 * end in TestAllAssigned, which alone decides whether the series joins, changes or leaves a graph.
 * When only one of X and Y is set, the series' own indexer stands in for the other. Changes to
 * line, area and symbol settings arrive through one callback, TestVisbleChanged, which rebuilds
 * the pens and tells the axes when the series appears or disappears. Code that needs the graph
 * asks ReferenceGraph and must expect null.
 */
#include "graph/series/KvCustomSeries.h"

#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvLineSeries.h"

namespace tyrne {

namespace {

// Cuts spaces and control characters such as tabs and line breaks from the end only; a text of
// nothing but these becomes empty.
QString TrimRight(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text[n - 1] <= QChar(' ')) --n;
  return text.left(n);
}

}  // namespace

TKvCustomSeries::TKvCustomSeries(TComponent* owner) : TComponent(owner) {
  // All three settings objects share this callback. It may fire while the constructor still runs,
  // which does no harm because TestVisbleChanged returns at once without a graph.
  const ModifiedCallback changed = [this] { TestVisbleChanged(); };
  line_ = std::make_unique<TKvLineSettings>(changed);
  area_ = std::make_unique<TKvAreaSettings>(changed);
  indexer_ = std::make_unique<TKvIndexer>();
  symbolPen_ = TKvPen(0xFF0000FF, 1);
  symbolBrush_ = TKvBrush::Solid(0xFF0000FF);
  pointSymbol_ = std::make_unique<TKvPointSymbolSettings>(changed);
  pointSymbol_->SetVisible(false);
  lastSymbolSize_ = pointSymbol_->Size();
  // An empty area gives a first pen and brush; RebuildPens makes them anew for the real drawing
  // area once the series has joined a graph.
  linePen_ = line_->GetPen(TGPRectF{}, 0);
  areaBrush_ = area_->GetBrush(TGPRectF{});
  InitDefaultCaption();
  RegisterVariables();
  // Captions that show the series' name follow a rename, however it is renamed.
  connect(this, &QObject::objectNameChanged, this, [this] { ParseObjectsToUpdate(); });
}

TKvCustomSeries::~TKvCustomSeries() {
  NotifyFree();  // markers and legends hold it as a series
  // Set after NotifyFree: from here on Notification ignores removals, so the teardown cannot start
  // a new round of TestAllAssigned on a half-destroyed series.
  destroying_ = true;
  UnregisterStringVariables(this);
  UnregisterDoubleVariables(this);
  if (xAxis_) xAxis_->RemoveRelatedSeries(this);
  if (yAxis_) yAxis_->RemoveRelatedSeries(this);
  // Out of the graph's list the series sends it no removal notice: it leaves as from a detaching, so that
  // the graph's range, points and legends follow.
  LeaveGraph();
}

void TKvCustomSeries::InitDefaultCaption() {
  // Written to the field directly, so captionSet_ stays off and a default caption can be told from
  // one given through SetCaption.
  caption_ = UniqueComponentName(Owner(), ClassName().mid(1));
}

// graph_ is a plain interface pointer and counts only while graphComponent_ is set; the two are
// assigned and cleared together.
IKvSeriesGraph* TKvCustomSeries::ReferenceGraph() const { return graphComponent_ ? graph_ : nullptr; }

// Asks each referenced component to report its removal, which Notification then handles. It must
// run after a reference changes. The indexer is left out because the series owns it.
void TKvCustomSeries::Relink() {
  for (TComponent* c : {static_cast<TComponent*>(xAxis_.data()), static_cast<TComponent*>(yAxis_.data()),
                        static_cast<TComponent*>(xData_.data()), static_cast<TComponent*>(yData_.data()),
                        static_cast<TComponent*>(mergeWith_.data()), static_cast<TComponent*>(drawBandTo_.data()),
                        static_cast<TComponent*>(undo_.data()), graphComponent_.data()})
    if (c && c != indexer_.get()) FreeNotification(c);
}

// ---- lifetime

void TKvCustomSeries::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove || destroying_ || !component) return;
  bool detach = false;
  if (component == graphComponent_.data()) {
    // Cleared before the axes are: SetAxis ends in TestAllAssigned, and LeaveGraph would otherwise
    // call into the graph that is going away.
    graph_ = nullptr;
    graphComponent_ = nullptr;
    // The graph's axes go with it: leave them without records.
    SetAxis(xAxis_, nullptr, "XAxis", QString(), false);
    SetAxis(yAxis_, nullptr, "YAxis", QString(), false);
  }
  // One component can fill several roles, such as the same vector for X and Y, so each field is
  // checked and the binding is tested once at the end.
  if (Holds(xAxis_, component)) DropAxis(xAxis_), detach = true;
  if (Holds(yAxis_, component)) DropAxis(yAxis_), detach = true;
  if (Holds(xData_, component)) DropVector(xData_), detach = true;
  if (Holds(yData_, component)) DropVector(yData_), detach = true;
  if (Holds(mergeWith_, component)) mergeWith_ = nullptr;
  if (Holds(drawBandTo_, component)) drawBandTo_ = nullptr;
  // Goes through the setter so that the line, area and symbol settings let go of the stack too.
  if (Holds(undo_, component)) SetUndoStack(nullptr);
  // The extra vectors belong to this (non-const) series; the span is only read-only by its type.
  const TKvVectorRefs extra = ExtraVectors();
  if (DropVectorRefs({const_cast<QPointer<TKvCustomDoubleVector>*>(extra.data()), extra.size()}, component)) detach = true;
  if (detach) TestAllAssigned();
}

void TKvCustomSeries::DropAxis(QPointer<TKvAxis>& axis) { axis = nullptr; }

void TKvCustomSeries::DropVector(QPointer<TKvCustomDoubleVector>& vector) {
  vector = nullptr;
  // The fields are compared by address, as both may hold the same vector. If the other one is the
  // indexer it goes too, since it only numbered the vector now lost: with X = A and Y = indexer,
  // the loss of A empties both and the series leaves its graph.
  QPointer<TKvCustomDoubleVector>& other = &vector == &xData_ ? yData_ : xData_;
  if (other.data() == indexer_.get()) other = nullptr;
}

void TKvCustomSeries::SetUndoStack(TKvUndoStack* value) {
  if (value == undo_.data()) return;
  undo_ = value;
  // The settings record their own changes, so they need the same stack as the series.
  line_->SetUndoStack(value);
  area_->SetUndoStack(value);
  pointSymbol_->SetUndoStack(value);
  Relink();
}

// ---- binding

void TKvCustomSeries::SetAxis(QPointer<TKvAxis>& field, TKvAxis* value, const char* property, const QString& comment,
                              bool record) {
  if (field.data() == value) return;
  if (record && undo_) undo_->PushProperty(this, comment, QString::fromLatin1(property));
  // The old axis forgets the series at once; the new one lists it only in TestAllAssigned, when
  // the binding is complete.
  if (field) field->RemoveRelatedSeries(this);
  field = value;
  Relink();
  TestAllAssigned();
}

void TKvCustomSeries::SetXAxis(TKvAxis* value) {
  SetAxis(xAxis_, value, "XAxis", QStringLiteral("Series X-axis reference"), true);
}

void TKvCustomSeries::SetYAxis(TKvAxis* value) {
  SetAxis(yAxis_, value, "YAxis", QStringLiteral("Series Y-axis reference"), true);
}

void TKvCustomSeries::SetData(QPointer<TKvCustomDoubleVector>& field, QPointer<TKvCustomDoubleVector>& other,
                              TKvCustomDoubleVector* value, const char* property, const QString& comment) {
  TKvIndexer* indexer = indexer_.get();
  // Clearing a side where the indexer stands in changes nothing: that side already counts as
  // unassigned.
  if (!value && field.data() == indexer) return;
  if (field.data() == value) return;
  if (undo_) undo_->PushProperty(this, comment, QString::fromLatin1(property));
  TKvCustomDoubleVector* old = field;
  field = value;
  // UsesVector runs after the field has changed, so the old vector is released only if neither the
  // other side nor an extra vector still holds it.
  if (old && old != indexer && !UsesVector(old)) old->RemoveRelated(this);
  if (value == indexer) indexer->SetRefVector(other);
  else if (value) value->AddRelated(this);
  // The indexer cannot stand alone: clearing the only real vector clears both sides, and
  // TestAllAssigned then detaches the series.
  if (!value && other.data() == indexer) other = nullptr;
  // The indexer follows the real vector: with X = indexer and Y = A, setting Y to B releases A and
  // points the indexer at B.
  if (other.data() == indexer) indexer->SetRefVector(value);
  Relink();
  TestAllAssigned();
}

void TKvCustomSeries::ChangeVector(QPointer<TKvCustomDoubleVector>& field, TKvCustomDoubleVector* value,
                                   const char* property, const char* comment) {
  if (undo_) undo_->PushProperty(this, QLatin1String(comment), QLatin1String(property));
  TKvCustomDoubleVector* old = field;
  field = value;
  // The same rule as in SetData: the relation ends only with the last use. Unlike SetData, this
  // neither compares with the old value nor tests the binding again.
  if (old && !UsesVector(old)) old->RemoveRelated(this);
  if (value) {
    value->AddRelated(this);
    FreeNotification(value);
  }
}

bool TKvCustomSeries::UsesVector(const TKvCustomDoubleVector* vector) const {
  return vector && (vector == xData_.data() || vector == yData_.data() || HoldsVector(ExtraVectors(), vector));
}

void TKvCustomSeries::SetXData(TKvCustomDoubleVector* value) {
  SetData(xData_, yData_, value, "XData", QStringLiteral("Series X-data reference"));
}

void TKvCustomSeries::SetYData(TKvCustomDoubleVector* value) {
  SetData(yData_, xData_, value, "YData", QStringLiteral("Series Y-data reference"));
}

void TKvCustomSeries::SwapXY() {
  std::swap(xData_, yData_);
  std::swap(xTransform_, yTransform_);
  // Whichever side now holds the indexer is pointed at the real vector on the other side. No
  // relations change, as the series still uses the same vectors.
  if (xData_.data() == indexer_.get()) indexer_->SetRefVector(yData_);
  if (yData_.data() == indexer_.get()) indexer_->SetRefVector(xData_);
  RangesModified();
}

void TKvCustomSeries::ReloadXYFromDB() {
  // The cast gives null for an empty side, for the indexer standing in and for other kinds of
  // vector, so only vectors with database data are reloaded.
  for (TKvCustomDoubleVector* v : {xData_.data(), yData_.data()})
    if (auto* d = qobject_cast<TKvDoubleVector*>(v); d && d->DBData()) d->UpdateDB();
}

void TKvCustomSeries::CheckDBVectors() {
  ReloadXYFromDB();
  ReloadDBVectors(ExtraVectors());
}

void TKvCustomSeries::SetDefaultAxis(IKvSeriesGraph* fromGraph) {
  if (fromGraph) TakeAxes(fromGraph->PrimaryXAxis(), fromGraph->PrimaryYAxis());
}

// As the setters do, without the undo records: the axes left drop the series, the new ones list it.
void TKvCustomSeries::TakeAxes(TKvAxis* x, TKvAxis* y) {
  // The binding is tested after each call. As the graph is taken from the Y axis, a move to
  // another graph happens at the second one.
  SetAxis(xAxis_, x, "XAxis", QString(), false);
  SetAxis(yAxis_, y, "YAxis", QString(), false);
}

void TKvCustomSeries::LeaveGraph() {
  IKvSeriesGraph* g = ReferenceGraph();
  // The references are cleared before the graph is called, so anything it asks of the series
  // meanwhile finds it already detached. A graph under destruction gets no calls.
  graph_ = nullptr;
  graphComponent_ = nullptr;
  if (!g || g->GraphDestroying()) return;
  g->UnregisterSeries(this);
  if (TKvAxis* y = g->PrimaryYAxis()) y->RangeModified();
  g->SeriesModified();
  g->LegendsModified();
}

// Brings graph membership in line with the references. The binding is complete with both axes and
// at least one vector; anything less detaches the series. The setters may call this at any time,
// as it registers the series only with a graph that does not have it yet.
void TKvCustomSeries::TestAllAssigned() {
  if (xAxis_ && yAxis_ && (xData_ || yData_)) {
    bool joined = false;
    // The Y axis alone decides the graph. The result is null when the axis has no parent or its
    // parent is no series graph; the series then leaves its old graph and joins none.
    auto* parent = dynamic_cast<IKvSeriesGraph*>(yAxis_->ParentControl());
    if (ReferenceGraph() && ReferenceGraph() != parent) {
      ReferenceGraph()->UnregisterSeries(this);
      graph_ = nullptr;
      graphComponent_ = nullptr;
    }
    if (parent && !parent->GraphDestroying()) {
      // Set before RegisterSeries, so that calls coming back from the graph already find it.
      graph_ = parent;
      graphComponent_ = parent->GraphComponent();
      if (!parent->HasSeries(this)) {
        joined = true;
        parent->RegisterSeries(this);
        // The graph's undo stack is adopted only on joining, and only if the series has none and
        // is not being read.
        if (!undo_ && !reading_) SetUndoStack(parent->GraphUndoStack());
      }
    }
    Relink();
    IKvSeriesGraph* g = ReferenceGraph();
    if (!g || g->GraphDestroying()) return;
    // At most one side is empty here, as the condition above asks for one vector. With only Y = A
    // set, X becomes the indexer over A.
    if (!xData_) {
      indexer_->SetRefVector(yData_);
      xData_ = indexer_.get();
    } else if (!yData_) {
      indexer_->SetRefVector(xData_);
      yData_ = indexer_.get();
    }
    xAxis_->AddRelatedSeries(this);
    yAxis_->AddRelatedSeries(this);
    Relink();
    // Needs the graph's drawing area, so it cannot run before the join.
    if (joined) RebuildPens();
    RangesModified();
    g->LegendsModified();
    g->Modified();
    return;
  }
  DetachFromGraph();
}

// The axis and vector fields are kept, so supplying the missing part later lets TestAllAssigned
// join the graph again.
void TKvCustomSeries::DetachFromGraph() {
  if (xAxis_) xAxis_->RemoveRelatedSeries(this);
  if (yAxis_) yAxis_->RemoveRelatedSeries(this);
  LeaveGraph();
  Relink();
}

// ---- published setters

void TKvCustomSeries::SetVisible(bool value) {
  KvSetProperty(undo_, this, "Visible", visible_, value, [this] {
    TestVisbleChanged();
    if (IKvSeriesGraph* g = ReferenceGraph()) {
      g->Invalidate();
      g->LegendsModified();
    }
  }, QStringLiteral("Series visibility"));
}

void TKvCustomSeries::SetCaption(const QString& value) {
  // Compared before trimming: a text with trailing blanks is a change even when its trimmed form is not.
  if (value == caption_) return;
  if (undo_) undo_->PushProperty(this, QStringLiteral("Series caption"), QStringLiteral("Caption"));
  // The caption loses its trailing blanks before captions elsewhere are refreshed from it.
  caption_ = TrimRight(value);
  captionSet_ = true;
  ParseObjectsToUpdate();
  if (IKvSeriesGraph* g = ReferenceGraph()) g->LegendsModified();
}

void TKvCustomSeries::SetIncludeInLegend(bool value) {
  KvSetProperty(undo_, this, "IncludeInLegend", includeInLegend_, value, [this] {
    if (IKvSeriesGraph* g = ReferenceGraph()) {
      g->Invalidate();
      g->LegendsModified();
    }
  }, QStringLiteral("Series visibility in legends"));
}

// The graph renumbers the layers after sorting them (without undo): one step keeps the layers of all its
// series, so that Undo and Redo give the whole order back.
void TKvCustomSeries::SetLayer(int value) {
  if (value == layer_) return;
  IKvSeriesGraph* g = ReferenceGraph();
  if (undo_) {
    const QString comment = QStringLiteral("Series drawing order");
    undo_->StartGroup(comment);
    undo_->PushProperty(this, QString(), QStringLiteral("Layer"));
    if (g)
      for (TComponent* c : g->RelatedSeriesList())
        if (c != this && qobject_cast<TKvCustomSeries*>(c)) undo_->PushProperty(c, QString(), QStringLiteral("Layer"));
    // All records are complete before layer_ changes, so they hold the old order.
    undo_->StopGroup();
  }
  layer_ = value;
  if (g) g->Modified();
}

void TKvCustomSeries::SetOutliersVisible(bool value) {
  KvSetProperty(undo_, this, "OutliersVisible", outliersVisible_, value, [this] { RangesModified(); },
                QStringLiteral("Series visibility of outliers"));
}

void TKvCustomSeries::SetMergeLegendItemWith(TKvCustomSeries* value) {
  // Merging with itself means no merge. The walk below ends because this check keeps loops out:
  // with A merged into B and B into C, setting C to A meets C on the way and is refused.
  if (value == this) value = nullptr;
  // Legends follow the merge chain: one that leads back here is refused.
  for (TKvCustomSeries* s = value; s; s = s->MergeLegendItemWith())
    if (s == this) return;
  if (value == mergeWith_.data()) return;
  mergeWith_ = value;
  Relink();
  if (IKvSeriesGraph* g = ReferenceGraph()) g->LegendsModified();
}

void TKvCustomSeries::SetDrawBandTo(TKvCustomSeries* value) {
  // Only a line series can be the other edge of a band; any other kind, or the series itself,
  // clears the setting.
  if (value == this || !qobject_cast<TKvLineSeries*>(value)) value = nullptr;
  // A band whose chain leads back here would make the band drawing chase its own tail: refused.
  for (TKvCustomSeries* s = value; s; s = s->DrawBandTo())
    if (s == this) return;
  if (value == drawBandTo_.data()) return;
  drawBandTo_ = value;
  Relink();
  PointsModified();
}

void TKvCustomSeries::SetExpression(QString& field, const QString& value) {
  if (value == field) return;
  field = value;
  // Nothing is evaluated here: the flags only mark the expressions as untested and changed.
  expressionsTested_ = expressionsValid_ = false;
  expressionsChanged_ = true;
}

void TKvCustomSeries::SetXExpression(const QString& value) { SetExpression(xExpression_, value); }
void TKvCustomSeries::SetYExpression(const QString& value) { SetExpression(yExpression_, value); }

void TKvCustomSeries::SetXValueTransformation(TKvValueTransformation value) {
  // Taken without comparison or undo record, so the ranges are marked as changed at each call,
  // even for the same transformation.
  xTransform_ = std::move(value);
  RangesModified();
}

void TKvCustomSeries::SetYValueTransformation(TKvValueTransformation value) {
  yTransform_ = std::move(value);
  RangesModified();
}

void TKvCustomSeries::SetLine(const TKvLineSettings* value) { line_->Assign(value); }

void TKvCustomSeries::ReplaceLineSettings(std::unique_ptr<TKvLineSettings> line) {
  line_ = std::move(line);
  // The new settings object does not know the series' undo stack yet.
  line_->SetUndoStack(undo_);
  // RebuildPens returns early without a graph, so a pen for an empty area is made first and the
  // old settings' pen does not linger.
  linePen_ = line_->GetPen(TGPRectF{}, 0);
  RebuildPens();
}
void TKvCustomSeries::SetArea(const TKvAreaSettings* value) { area_->Assign(value); }
void TKvCustomSeries::SetPointSymbol(const TKvPointSymbolSettings* value) { pointSymbol_->Assign(value); }

void TKvCustomSeries::SetLinePen(const TKvPen& pen) {
  // Holds until the next RebuildPens, which makes the pen from the line settings again; the same
  // goes for an area brush set from outside.
  linePen_ = pen;
  Invalidate();
}

void TKvCustomSeries::SetAreaBrush(const TKvBrush& brush) {
  areaBrush_ = brush;
  ownsAreaBrush_ = false;
  Invalidate();
}

void TKvCustomSeries::SetSymbolBorderPen(const TKvPen& pen) {
  symbolPen_ = pen;
  Invalidate();
}

void TKvCustomSeries::SetSymbolFillBrush(const TKvBrush& brush) {
  symbolBrush_ = brush;
  Invalidate();
}

// ---- settings changed

// The pens and brushes made from the settings for the graph's data area. Also run when the series joins
// a graph, so settings made while it was detached are the ones it paints with.
void TKvCustomSeries::RebuildPens() {
  IKvSeriesGraph* g = ReferenceGraph();
  if (!g) return;
  const TGPRectF area = g->DrawingArea();
  if (pointSymbol_->Visible()) {
    symbolPen_.SetColor(pointSymbol_->BorderColor());
    symbolPen_.SetWidth(pointSymbol_->BorderLineWidth());
    // A brush of another kind, set through SetSymbolFillBrush, is kept; only a solid one follows
    // the fill colour of the settings.
    if (symbolBrush_.Kind() == TKvBrushKind::Solid) symbolBrush_ = TKvBrush::Solid(pointSymbol_->FillColor());
  }
  linePen_ = line_->GetPen(area, 0);
  areaBrush_ = area_->GetBrush(area);
  ownsAreaBrush_ = true;
}

void TKvCustomSeries::TestVisbleChanged() {
  IKvSeriesGraph* g = ReferenceGraph();
  if (!g) return;
  RebuildPens();
  // A new size also changes the legends. While the symbol is hidden the old size stays remembered,
  // so the change is noticed once the symbol is shown.
  if (pointSymbol_->Visible() && pointSymbol_->Size() != lastSymbolSize_) {
    lastSymbolSize_ = pointSymbol_->Size();
    Invalidate();
    g->LegendsModified();
  }
  Invalidate();
  const bool shown = SeriesVisible();
  // The axes hear only of a real change: hiding the line while the area is still shown leaves the
  // result true, hiding the area as well turns it false and both ranges are marked.
  if (shown != lastVisible_) {
    lastVisible_ = shown;
    if (xAxis_) xAxis_->RangeModified();
    if (yAxis_) yAxis_->RangeModified();
  }
}

bool TKvCustomSeries::SeriesVisible() const {
  return visible_ && (line_->Visible() || area_->Visible() || pointSymbol_->Visible());
}

// ---- caption, name and variables

QString TKvCustomSeries::ToString() const { return caption_.isEmpty() ? Name() : caption_; }

// The values are read through callbacks on request, so they stay current. They capture this
// series, which is why the destructor must unregister them.
void TKvCustomSeries::RegisterVariables() {
  RegisterStringVariable(QStringLiteral("Name"), QStringLiteral("Internal name of the series"), this,
                         [this] { return Name(); });
  RegisterStringVariable(QStringLiteral("Caption"), QStringLiteral("Caption of the series e.g. used in legends"),
                         this, [this] { return caption_; });
}

void TKvCustomSeries::ParseObjectsToUpdate() { UpdateCaptions(objectsToUpdate_); }

}  // namespace tyrne
