/*
 * Builds the tree that the persistence tests share and moves a graph's settings to and from INI
 * text. The constructor makes a registered form, a list and an empty graph; Fill then adds axes,
 * vectors and a series, and must run once per tree because it creates new objects each time.
 * IniText and ReadIni use the same section name, so text from one can be fed to the other.
 */
#include "tests/graph_graphforms/GraphFormsFixture.h"

#include "graph/control/KvZoomSettings.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/series/KvSeriesClasses.h"

namespace tyrne::test {

TGraphTree::TGraphTree(const QString& formName, const QString& listName) : form(std::make_unique<TComponent>()) {
  RegisterSeriesClasses();
  form->SetName(formName);
  RegisterTopLevelComponent(form.get());
  list = new TComponent(form.get());
  list->SetName(listName);
  graph = new TKvGraph2D(list);
  graph->SetName(QStringLiteral("G1"));
}

// The form leaves the top-level registry while it is still alive; the unique_ptr member deletes it
// after this body.
TGraphTree::~TGraphTree() { UnregisterTopLevelComponent(form.get()); }

void TGraphTree::Fill() {
  graph->TestPrimaryAxis();
  graph->PrimaryXAxis()->SetCaption(QStringLiteral("Time"));
  auto* vx = new TKvDoubleVector(graph);
  vx->SetName(QStringLiteral("VX"));
  auto* vy = new TKvDoubleVector(graph);
  vy->SetName(QStringLiteral("VY"));
  for (int i = 0; i < 3; ++i) {
    // Gives X = 0, 0.5, 1 and Y = 10, 9, 8. The tests rely on these numbers, including the X of
    // zero.
    vx->Add(i * 0.5);
    vy->Add(10.0 - i);
  }
  auto* s = new TKvPointSeries(graph);
  s->SetName(QStringLiteral("S1"));
  s->SetCaption(QStringLiteral("Resistance"));
  s->SetXAxis(graph->PrimaryXAxis());
  s->SetYAxis(graph->PrimaryYAxis());
  s->SetXData(vx);
  s->SetYData(vy);
  graph->SetCaption(QStringLiteral("Oven\rrun 3"));
  graph->SetCaptionVisible(true);
  graph->Hint = QStringLiteral("two\nlines @ once");
  graph->SetDataAreaColor(0x00000039);
  graph->SetDistanceBorderAxisLeft(2.5f);
  graph->MajorGridHorizontal()->SetVisible(true);
  graph->Zoom()->SetStartZoom(IntToShiftState(8));
  graph->Zoom()->SetStartPanning(IntToShiftState(9));
}

QString IniText(const TKvGraph2D& graph, bool includeValues) {
  TIniDocument ini;
  graph.WriteTo(ini, QStringLiteral("GraphSettings"), includeValues);
  return ini.ToText();
}

void ReadIni(TKvGraph2D& graph, const QString& text) {
  TIniDocument ini;
  ini.FromText(text);
  graph.ReadFrom(ini, QStringLiteral("GraphSettings"));
}

}  // namespace tyrne::test
