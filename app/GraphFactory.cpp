/*
 * Makes and deletes graphs, axes, series and their regression lines, and builds the default graph
 * of a node type from a table. Component ownership holds the parts together: a graph owns its
 * legend, added axes, series and data vectors, and a series owns its regression line. DeleteSerie
 * therefore has to free the vectors itself, and DeleteGraph the axes a graph shows without owning
 * them. AddDefaultGraph calls AddGraph and then AddSerie, which takes the series number from the
 * measurement that AddGraph set as the graph's context.
 */
#include "app/GraphFactory.h"

#include <QRandomGenerator>
#include <QSet>

#include "app/GraphTreeModel.h"
#include "app/RandomNames.h"
#include "base/Common.h"
#include "base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/series/KvLegend.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne {
namespace {

// Colours are 0xAARRGGBB; FF in the top byte is fully opaque.
constexpr TKvColor kBlack = 0xFF000000;
constexpr TKvColor kWhite = 0xFFFFFFFF;

void BlackArial(TKvFont& font) {
  font.SetName(QStringLiteral("Arial"));
  font.SetStyle(0);
  font.SetFillColor(kBlack);
}

void SolidLine(TKvLineSettings& line, TKvColor color, float width) {
  line.SetDashStyle(TKvDashStyle::Solid);
  line.SetColor(color);
  line.SetWidth(width);
}

TKvColor RandomOpaqueColor() {
  QRandomGenerator* random = QRandomGenerator::global();
  // bounded(255) gives 0 to 254, so pure white cannot come up. With 16, 32 and 48 the result is
  // 0xFF102030.
  const quint32 r = random->bounded(255), g = random->bounded(255), b = random->bounded(255);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The graph, not the series, owns the vector, so several series can read the same one.
TKvDoubleVector* NewVector(TKvGraph2D& graph) {
  auto* vector = new TKvDoubleVector(&graph);
  vector->SetName(UniqueRandomName(&graph, QString()));
  return vector;
}

// The series of the graph and of its components, but none inside `skip`.
void CollectSeries(const TComponent& owner, const TComponent* skip, QList<TKvCustomSeries*>& out) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    TComponent* c = owner.Components(i);
    // Leaving out the whole subtree matters to DeleteSerie: the regression line inside the serie
    // reads the same vectors and would otherwise make them look still in use.
    if (c == skip) continue;
    if (auto* s = qobject_cast<TKvCustomSeries*>(c)) out << s;
    CollectSeries(*c, skip, out);
  }
}

bool VectorUsed(const QList<TKvCustomSeries*>& series, const TKvCustomDoubleVector* vector) {
  for (const TKvCustomSeries* s : series) {
    if (s->XData() == vector || s->YData() == vector) return true;
    // A function series can also read a vector as its weights, and that use keeps the vector alive
    // too.
    if (const auto* f = qobject_cast<const TKvFunctionSeries*>(s); f && f->Weight() == vector) return true;
  }
  return false;
}

// The default graph of a node type: axis captions, whether the X scaling becomes Normal, the series.
struct TDefaultSerie {
  const char* caption;
  const char* ySuffix;  // "$" + node + suffix; a leading '-' goes before the "$"
};
struct TDefaultGraph {
  const char* type;
  const char* xCaption;
  bool normalX;
  const char* yCaption;
  // An unused second entry has a null caption. Both series share the X variable made from xSuffix.
  TDefaultSerie series[2];
  const char* xSuffix;
};
const TDefaultGraph kDefaultGraphs[] = {
    {"IC", "Elapsed time, m", true, "Conductance, G", {{"Conductance vs Time", ".G"}, {}}, ".TM"},
    {"IS", "RS", false, "-X", {{"Nyquist plot", "-.X"}, {}}, ".RS"},
    {"M2", "Elapsed time, m", true, "Resistance", {{"Resistance vs Time", ".M2"}, {}}, ".TM"},
    {"M4", "Elapsed time, m", true, "Resistance", {{"Resistance vs Time", ".M4"}, {}}, ".TM"},
    {"MV", "Elapsed time, m", true, "Voltage", {{"Voltage vs Time", ".MV"}, {}}, ".TM"},
    {"MC", "Elapsed time, m", true, "Current", {{"Current vs Time", ".MC"}, {}}, ".TM"},
    {"ET", "Elapsed time, m", false, "Temperature", {{"Temperature vs Time", ".ET"}, {}}, ".TM"},
    {"FL", "Elapsed time, m", false, "FLow", {{"Flow vs Time", ".FL"}, {"Setpoint vs Time", ".FLS"}}, ".TM"},
};

// For node "N1", ".RS" gives "$N1.RS" and "-.X" gives "-$N1.X": the sign moves in front of the
// variable.
QString NodeVariable(const QString& node, const char* suffix) {
  const QString s = QLatin1String(suffix);
  return s.startsWith('-') ? "-$" + node + s.mid(1) : "$" + node + s;
}

}  // namespace

// Draws again until the owner has no component of that name; without an owner the first draw is
// taken.
QString UniqueRandomName(const TComponent* owner, const QString& prefix) {
  QString name;
  do name = prefix + RandomName(kRandomNameLength);
  while (owner && owner->FindComponent(name));
  return name;
}

void ResetAxisStyle(TKvAxis& axis) {
  axis.SetDistanceValuesAxis(0);
  axis.SetTickLength(0);
  // The caption colour is the caption font's fill: cleared first, the font's black fill then shows it.
  axis.SetCaptionColor(0x00000000);
  BlackArial(*axis.CaptionFont());
  BlackArial(*axis.Font());
}

TKvGraph2D* AddGraph(TMeasurement& measurement, QWidget* pane) {
  auto* graph = new TKvGraph2D(measurement.Graphs());
  if (pane) graph->SetParent(pane);
  // AddSerie finds the measurement through this context; without it the series number would stay
  // 0.
  graph->SetContext(&measurement);
  graph->SetName(RandomComponentName(kRandomNameLength));
  graph->SetCaption("Graph " + QString::number(measurement.Graphs()->Count()));
  graph->CaptionFont()->SetName(QStringLiteral("Arial"));
  graph->CaptionFont()->SetSize(12);
  graph->CaptionFont()->SetFillColor(kBlack);
  graph->SetCaptionVisible(true);
  // Has to come before the loop, which uses both primary axes without a null test.
  graph->TestPrimaryAxis();
  for (TKvAxis* axis : {graph->PrimaryXAxis(), graph->PrimaryYAxis()}) {
    axis->SetTicksPointToData(true);
    ResetAxisStyle(*axis);
  }
  graph->DataAreaFrame()->SetWidth(1);
  graph->DataAreaFrame()->SetVisible(true);
  graph->SetDataAreaColor(kWhite);
  graph->DataAreaGradient()->SetVisible(false);
  for (TKvLineSettings* grid : {graph->MajorGridHorizontal(), graph->MajorGridVertical()}) {
    grid->SetVisible(true);
    grid->SetColor(kBlack);
    grid->SetWidth(1);
  }
  auto* legend = new TKvLegend(graph);
  legend->SetName(RandomComponentName(kRandomNameLength));
  legend->SetParentGraph(graph);
  legend->SetGraph(graph);
  legend->SetVisible(true);
  legend->SetRows(1);
  legend->SetColumns(1);
  legend->SetLeft(58);
  legend->SetTop(32);
  legend->BackgroundGradient()->SetVisible(false);
  legend->SetDistanceToBorder(16);
  legend->Frame()->SetWidth(1);
  // The alpha byte CC is 204 of 255, a black that is 80 percent opaque.
  legend->Frame()->SetColor(0xCC000000);
  legend->SetBackColor(kWhite);
  legend->SetBorderRaised(false);
  legend->SetItemsOrder(TKvItemsOrder::ByColumn);
  return graph;
}

TKvAxis* AddAxis(TKvGraph2D& graph) {
  auto* axis = new TKvAxis(&graph);
  axis->SetName(UniqueRandomName(&graph, QStringLiteral("A_")));
  axis->SetPosition(TKvAxisPosition::Right);
  axis->SetParentControl(&graph);
  axis->SetCaption("Axis: " + QString::number(graph.AxisCount()));
  axis->SetCaptionColor(kBlack);
  axis->Font()->SetFillColor(kBlack);
  axis->SetTicksPointToData(true);
  return axis;
}

TKvPointSeries* AddSerie(TKvGraph2D& graph) {
  auto* serie = new TKvPointSeries(&graph);
  int k = 0;
  // The counter belongs to the measurement, so the "$S" variables differ between its graphs as
  // well. From 4 it goes to 5 and gives "Serie 5" and "$S5"; DeleteSerie does not lower it again.
  if (auto* measurement = qobject_cast<TMeasurement*>(graph.Context())) k = ++measurement->SerieIDCounter;
  serie->SetName(UniqueRandomName(&graph, QStringLiteral("S_")));
  serie->SetCaption("Serie " + QString::number(k));
  serie->SetExpressionVariable("$S" + QString::number(k));
  serie->SetXData(NewVector(graph));
  serie->SetYData(NewVector(graph));
  serie->SetXAxis(graph.PrimaryXAxis());
  serie->SetYAxis(graph.PrimaryYAxis());
  SolidLine(*serie->Line(), RandomOpaqueColor(), 4);
  TKvPointSymbolSettings* symbol = serie->PointSymbol();
  symbol->SetPointSymbol(TKvPointSymbol::Circle);
  symbol->SetVisible(true);
  symbol->SetSize(8);
  symbol->SetBorderLineWidth(1);
  symbol->SetFillColor(kWhite);
  symbol->SetBorderColor(kBlack);
  // Comes last because the regression line takes the name, caption, axes and vectors that the
  // serie has at this moment.
  AddCoefficient(*serie);
  return serie;
}

// The regression line reads the serie's own vectors, not copies, and starts hidden. Being owned by
// the serie, it is deleted with it.
TKvLinearRegression* AddCoefficient(TKvPointSeries& serie) {
  auto* twin = new TKvLinearRegression(&serie);
  SolidLine(*twin->Line(), kBlack, 1);
  twin->SetIncludeInLegend(true);
  // A name the serie's owner already gives to another component is still unique among the serie's own.
  twin->SetName(serie.Name() + "R");
  twin->SetCaption("LR: " + serie.Caption());
  twin->SetXAxis(serie.XAxis());
  twin->SetYAxis(serie.YAxis());
  twin->SetXData(serie.XData());
  twin->SetYData(serie.YData());
  twin->SetCoupleCalculationAndDisplay(false);
  twin->SetAutoStart(true);
  twin->SetAutoStop(true);
  twin->SetDisplayAutoStart(true);
  twin->SetDisplayAutoStop(true);
  twin->SetAutoUpdate(true);
  twin->SetVisible(false);
  return twin;
}

// A vector is freed only when the graph owns it and no remaining series of the graph reads it: if
// a second series shares the X vector, only the Y vector goes.
void DeleteSerie(TKvPointSeries* serie) {
  if (!serie) return;
  TComponent* graph = serie->Owner();
  // Noted before the delete, since the serie cannot be asked for them afterwards.
  TKvCustomDoubleVector* vectors[] = {serie->XData(), serie->YData()};
  QList<TKvCustomSeries*> others;
  if (graph) CollectSeries(*graph, serie, others);
  delete serie;
  QSet<TKvCustomDoubleVector*> freed;
  for (TKvCustomDoubleVector* vector : vectors)
    if (vector && vector->Owner() == graph && !VectorUsed(others, vector) && !freed.contains(vector)) {
      freed.insert(vector);
      delete vector;
    }
}

void DeleteGraph(TKvGraph2D* graph) {
  if (!graph) return;
  // Collected while the graph still exists, because its list of axes cannot be read after the
  // delete.
  QList<TKvAxis*> foreign;
  for (TKvAxis* axis : graph->ChildAxes())
    if (axis->Owner() != graph) foreign << axis;
  delete graph;
  qDeleteAll(foreign);
}

QString AddDefaultGraph(TMeasurementNode& node, QWidget* pane, TKvGraph2D** made) {
  if (made) *made = nullptr;
  // The refusals all come before AddGraph, so a returned message means that no graph was made and
  // `made` is null.
  if (node.NodeType.isEmpty()) return QStringLiteral("Can not apply, selected node has no type.");
  if (node.NodeType == QLatin1String("AU")) return QStringLiteral("For action node type there is no default graph type.");
  TMeasurement* measurement = node.Measurement();
  if (!measurement) return QStringLiteral("Can not apply, no node selected.");
  TKvGraph2D* graph = AddGraph(*measurement, pane);
  graph->SetCaption(measurement->Caption + " " + node.Caption + " " + node.NodeType);
  if (made) *made = graph;
  // A type that is not in the table leaves a graph with a caption but no series, and still returns
  // the empty text of success.
  for (const TDefaultGraph& type : kDefaultGraphs) {
    if (node.NodeType != QLatin1String(type.type)) continue;
    graph->PrimaryXAxis()->SetCaption(QLatin1String(type.xCaption));
    if (type.normalX) graph->PrimaryXAxis()->SetScaling(TKvAxisScaling::Normal);
    graph->PrimaryYAxis()->SetCaption(QLatin1String(type.yCaption));
    // Node "N1" of type "FL" gets two series, "$N1.FL" and "$N1.FLS", both against "$N1.TM"; the
    // types with one series skip the second entry.
    for (const TDefaultSerie& s : type.series) {
      if (!s.caption) continue;
      TKvPointSeries* serie = AddSerie(*graph);
      serie->SetCaption(QLatin1String(s.caption));
      serie->SetXExpression(NodeVariable(node.Name(), type.xSuffix));
      serie->SetYExpression(NodeVariable(node.Name(), s.ySuffix));
    }
  }
  return QString();
}

}  // namespace tyrne
