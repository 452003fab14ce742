#pragma once
// A graph of 600 x 400 pixels with its primary axes, named vectors and painting into an offscreen image:
// the common ground of the tests of the series types.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <vector>

#include "base/IniDocument.h"

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/series/KvCustomSeries.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne::test {

class SeriesGraph : public ::testing::Test {
 public:
  SeriesGraph() {
    RegisterSeriesClasses();
    owner.SetName(QStringLiteral("F1"));
    RegisterTopLevelComponent(&owner);  // stored paths resolve from "F1"
    graph = new TKvGraph2D(&owner);
    graph->SetName(QStringLiteral("G1"));
    graph->SetBounds(0, 0, 600, 400);
    graph->SetBackColor(0xFFFFFFFF);
    graph->TestPrimaryAxis();
  }
  ~SeriesGraph() override { UnregisterTopLevelComponent(&owner); }
  TKvAxis* X() const { return graph->PrimaryXAxis(); }
  TKvAxis* Y() const { return graph->PrimaryYAxis(); }
  void Fix(TKvAxis* a, double start, double stop) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetStartStop(start, stop);
  }
  TKvDoubleVector* Vector(const std::vector<double>& values) {
    auto* v = new TKvDoubleVector(&owner);
    v->SetName(QStringLiteral("V%1").arg(++vectors));
    for (double d : values) v->Add(d);
    return v;
  }
  // Attached to the primary axes.
  template <class T>
  T* Attach(T* s) {
    s->SetName(QStringLiteral("S%1").arg(++series));
    s->SetXAxis(X());
    s->SetYAxis(Y());
    return s;
  }
  float Px(double v) const { return X()->NumberToWorld(v); }
  float Py(double v) const { return Y()->NumberToWorld(v); }
  // The graph laid out, then it and its series painted.
  QImage Paint(const QString& name = QString()) {
    graph->Calculate();
    for (IKvGraphSeries* s : graph->RelatedSeries()) s->Calculate();
    graph->PollingTick();
    QImage img(graph->Width(), graph->Height(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
      QPainter p(&img);
      TKvPainterGraphics g(p);
      graph->PaintGr(g);
      for (IKvGraphSeries* s : graph->RelatedSeries()) s->PaintGr(g);
    }
    if (!name.isEmpty()) SaveForInspection(img, name);
    return img;
  }

  // The kinds of the brushes that one paint of `s` fills with, in order.
  static std::vector<TKvBrushKind> BrushKinds(TKvCustomSeries* s) {
    TKvRecordingGraphics rec;
    s->PaintGr(rec);
    std::vector<TKvBrushKind> kinds;
    for (const TKvDrawCall& c : rec.Calls())
      if (c.Brush) kinds.push_back(c.Brush->Kind());
    return kinds;
  }

  // A new series on the graph read from what `s` writes, in each of the three forms; `check` is told the
  // form's name. The stream must be read to its end.
  template <class T>
  void EveryForm(const T& s, const std::function<void(T* copy, const char* form)>& check) {
    QByteArray bytes;
    {
      QBuffer out(&bytes);
      out.open(QIODevice::WriteOnly);
      s.WriteTo(out);
    }
    T* t = new T(graph);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    t->ReadFrom(in);
    EXPECT_TRUE(in.atEnd());
    check(t, "stream");
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Root"));
    doc.appendChild(root);
    s.WriteTo(root);
    t = new T(graph);
    t->ReadFrom(root.firstChildElement());
    check(t, "xml");
    TIniDocument ini;
    s.WriteTo(ini, QStringLiteral("S"));
    t = new T(graph);
    t->ReadFrom(ini, QStringLiteral("S"));
    check(t, "ini");
  }
  // The graph written with its values and read into a graph of another form: its one series.
  template <class T>
  T* GraphCopy(TComponent& other) {
    TIniDocument ini;
    graph->WriteTo(ini, QStringLiteral("GraphSettings"), true);
    auto* g2 = new TKvGraph2D(&other);
    g2->SetName(QStringLiteral("G1"));
    g2->TestPrimaryAxis();
    g2->ReadFrom(ini, QStringLiteral("GraphSettings"));
    EXPECT_EQ(1, g2->SeriesCount());
    return g2->SeriesCount() == 1 ? qobject_cast<T*>(g2->RelatedSeries()[0]->SeriesComponent()) : nullptr;
  }

  TComponent owner;
  TKvGraph2D* graph = nullptr;
  int vectors = 0, series = 0;
};

inline ::testing::AssertionResult Near(float a, float b, float tolerance = 0.51f) {
  if (std::fabs(a - b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not within " << tolerance << " of " << b;
}

}  // namespace tyrne::test
