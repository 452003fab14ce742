#pragma once
// A small graph for series tests: a top-level form "F1" owning a stand-in graph "G1", which owns its X and
// Y axes "XA" and "YA", two data vectors "VX" and "VY" and an undo stack. The graph counts what the series
// asks of it.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "base/Logging.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvSeriesGraph.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvPointWithErrorSeries.h"
#include "tests/common/TestSupport.h"

namespace tyrne::test {

class TStubGraph : public TComponent, public IKvAxisParent, public IKvSeriesGraph {
  Q_OBJECT
 public:
  explicit TStubGraph(TComponent* owner) : TComponent(owner) {}
  ~TStubGraph() override { destroying = true; }

  // IKvAxisParent
  bool IsGraph() const override { return true; }
  void Invalidate() override { ++invalidates; }
  bool HasRelatedSeries() const override { return !series.isEmpty(); }
  // IKvSeriesGraph
  TComponent* GraphComponent() override { return this; }
  bool GraphDestroying() const override { return destroying; }
  TKvUndoStack* GraphUndoStack() const override { return undo; }
  TKvAxis* PrimaryXAxis() const override { return primaryX; }
  TKvAxis* PrimaryYAxis() const override { return primaryY; }
  TGPRectF DrawingArea() const override { return TGPRectF{0, 0, 400, 400}; }
  void Modified() override { ++modified; }
  void SeriesModified() override { ++seriesModified; }
  void LegendsModified() override { ++legendsModified; }
  void RegisterSeries(TComponent* s) override {
    if (!series.contains(s)) series.append(s);
  }
  void UnregisterSeries(TComponent* s) override { series.removeAll(s); }
  bool HasSeries(const TComponent* s) const override { return series.contains(const_cast<TComponent*>(s)); }
  QList<TComponent*> RelatedSeriesList() const override { return series; }
  QList<TComponent*> Markers() const override {
    QList<TComponent*> list;
    for (const QPointer<TComponent>& m : markers)
      if (m) list.append(m);
    return list;
  }

  bool destroying = false;
  TKvUndoStack* undo = nullptr;
  TKvAxis* primaryX = nullptr;
  TKvAxis* primaryY = nullptr;
  QList<TComponent*> series;
  QList<QPointer<TComponent>> markers;
  int invalidates = 0, modified = 0, seriesModified = 0, legendsModified = 0;
};

// A marker snapped to a series point.
class TStubMarker : public TComponent, public IKvSeriesMarker {
  Q_OBJECT
 public:
  TStubMarker(TComponent* owner, TKvMarkerKind kind, TComponent* series, int index)
      : TComponent(owner), kind_(kind), series_(series), index_(index) {}
  TKvMarkerKind MarkerKind() const override { return kind_; }
  bool SnapToSeries() const override { return true; }
  TComponent* SnappedSeries() const override { return series_; }
  int SnappedIdx() const override { return index_; }
  void SetSnappedIdx(int index) override { index_ = index < 0 ? -1 : index; }
  void SetMarkerX(double x) override { X = x; }
  void SetMarkerY(double y) override { Y = y; }
  void SetMarkerVisible(bool visible) override { Visible = visible; }
  double X = -1, Y = -1;
  bool Visible = false;

 private:
  TKvMarkerKind kind_;
  QPointer<TComponent> series_;
  int index_;
};

// The persistence forms of a series.
enum class Form { Stream, Xml, Ini, File };
// Writes `from` in one form and reads it into `to`.
void Copy(TKvCustomSeries& from, TKvCustomSeries& to, Form form);

class SeriesTest : public ::testing::Test {
 protected:
  SeriesTest();
  ~SeriesTest() override;

  // A series of class T owned by the graph, named "S<n>".
  template <class T>
  T* Make(const QString& name = QStringLiteral("S1")) {
    auto* s = new T(graph);
    s->SetName(name);
    return s;
  }
  // Sets both axes and data vectors.
  void Attach(TKvCustomSeries& s, bool withX = true) {
    s.SetXAxis(xAxis);
    s.SetYAxis(yAxis);
    if (withX) s.SetXData(vx);
    s.SetYData(vy);
  }
  // A line series "S1" on both vectors, filled with these values and calculated.
  TKvLineSeries* Calculated(std::initializer_list<double> x, std::initializer_list<double> y) {
    auto* s = Make<TKvLineSeries>();
    Attach(*s);
    Fill(vx, x);
    Fill(vy, y);
    s->Calculate();
    return s;
  }
  static void Fill(TKvCustomDoubleVector* v, std::initializer_list<double> values) {
    for (double d : values) v->Add(d);
  }

  std::unique_ptr<TComponent> form;
  TStubGraph* graph = nullptr;
  TKvAxis* xAxis = nullptr;
  TKvAxis* yAxis = nullptr;
  TKvDoubleVector* vx = nullptr;
  TKvDoubleVector* vy = nullptr;
  TKvUndoStack* undo = nullptr;
};

}  // namespace tyrne::test
