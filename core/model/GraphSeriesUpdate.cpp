#include "core/model/GraphSeriesUpdate.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/ComponentObjectList.h"
#include "base/FloatToStrInterceptor.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "base/FormatPattern.h"
#include "base/NumberText.h"
#include "core/model/ExpressionVariables.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/model/SeriesFormula.h"
#include "core/model/SeriesVariables.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne {
namespace {

using namespace Qt::StringLiterals;

// Only the point series class itself: a descendant is no measurement series.
TKvPointSeries* AsPointSeries(TComponent* component) {
  auto* series = qobject_cast<TKvPointSeries*>(component);
  return series && series->metaObject() == &TKvPointSeries::staticMetaObject ? series : nullptr;
}

// The point series the graph owns, in order, with their positions among its components.
struct TOwnedSeries {
  QPointer<TKvPointSeries> series;
  int position;
};

std::vector<TOwnedSeries> PointSeriesOf(const TComponent* graph) {
  std::vector<TOwnedSeries> list;
  for (int i = 0; i < graph->ComponentCount(); ++i)
    if (TKvPointSeries* s = AsPointSeries(graph->Components(i))) list.push_back({s, i});
  return list;
}

QString GraphCaption(const TComponent* graph) {
  const auto* g = qobject_cast<const TKvCustomGraph*>(graph);
  return g ? g->Caption() : QString();
}

// The graphs of the measurement, held weakly for the span of an update.
QList<QPointer<TComponent>> GraphsOf(const TMeasurement& measurement) {
  QList<QPointer<TComponent>> graphs;
  const TComponentObjectList* list = measurement.Graphs();
  for (int i = 0; i < list->Count(); ++i) graphs << list->Items(i);
  return graphs;
}

// The measurement's own changes to a series (points, regression range and caption) are no user edits:
// the undo stacks of the series and of its graph record nothing while one of these lives.
class TUndoPause {
 public:
  TUndoPause() = default;
  TUndoPause(const TKvCustomSeries& series, const TComponent* graph) { Add(series, graph); }
  void Add(const TKvCustomSeries& series, const TComponent* graph) {
    Pause(series.UndoStack());
    if (const auto* g = qobject_cast<const TKvCustomGraph*>(graph)) Pause(g->UndoStack());
  }
  ~TUndoPause() {
    for (auto it = paused_.rbegin(); it != paused_.rend(); ++it)
      if (it->first) it->first->SetEnabled(it->second);
  }
  TUndoPause(const TUndoPause&) = delete;
  TUndoPause& operator=(const TUndoPause&) = delete;

 private:
  void Pause(TKvUndoStack* stack) {
    if (!stack) return;
    for (const auto& p : paused_)
      if (p.first == stack) return;
    paused_.emplace_back(stack, stack->Enabled());
    stack->SetEnabled(false);
  }
  std::vector<std::pair<QPointer<TKvUndoStack>, bool>> paused_;
};

// Empties the scope's status text on every path.
class TStatusScope {
 public:
  TStatusScope(IHost* host, const QString& text) : host_(host) {
    if (host_) host_->SetStatusText(text);
  }
  ~TStatusScope() {
    if (host_) host_->SetStatusText(QString());
  }
  TStatusScope(const TStatusScope&) = delete;
  TStatusScope& operator=(const TStatusScope&) = delete;

 private:
  IHost* host_;
};

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Both data vectors emptied (with the markers snapped to them); the sweep update starts again from the
// first point of its node. The twin forgets the fit of the points that are gone: a fit needs two points,
// so until then its caption and the ".LR" variables would go on giving the old one.
void ClearSeriesData(TKvCustomSeries& series, bool withLinkedMarkers, int sweepNext) {
  if (TKvCustomDoubleVector* x = series.XData()) x->Clear(withLinkedMarkers);
  if (TKvCustomDoubleVector* y = series.YData()) y->Clear(withLinkedMarkers);
  series.SetSweepNextIndex(sweepNext);
  if (TKvLinearRegression* twin = RegressionOf(series)) {
    twin->ClearResults();
    RegressionCaption(twin, series);
  }
}

void ClearChangedData(TKvCustomSeries& series) {
  if (!series.ExpressionsChanged()) return;
  ClearSeriesData(series, true, 0);
  series.SetExpressionsChanged(false);
}

bool ValidateBoth(const TMeasurement& measurement, TKvCustomSeries& series, const IClock& clock) {
  const bool valid = ValidateExpression(measurement, series, 0, series.XExpression(), clock) &&
                     ValidateExpression(measurement, series, 0, series.YExpression(), clock);
  series.SetExpressionsValid(valid);
  return valid;
}

// The impedance sweep node a series takes its points from, point by point, or nullptr: the newest index
// of a pass belongs to the other nodes and names no point of the sweep.
const TMeasurementNode* SweepNodeOf(const TMeasurement& measurement, const TKvCustomSeries& series) {
  const int k = series.SweepNode();
  if (k == 0) return nullptr;
  const TMeasurementNode* node = FindMeasurementNode(measurement, QString('N' + QString::number(k)));
  return node && node->NodeType == "IS"_L1 ? node : nullptr;
}

// The points a pass's update has gone through: the longest active node that is no sweep node; with none
// of them active (switched off after their passes), the longest of them.
int NonSweepPointCount(const TMeasurement& measurement) {
  int active = -1, any = 0;
  for (int i = 0; i < measurement.NodeCount(); ++i) {
    const TMeasurementNode* node = measurement.Node(i);
    if (node->NodeType == QLatin1String("IS")) continue;
    any = std::max(any, node->DataCount());
    if (node->Active) active = std::max(active, node->DataCount());
  }
  return active >= 0 ? active : any;
}

// Whether a node of the measurement takes its points with the passes (any but an impedance sweep node).
bool HasPassNodes(const TMeasurement& measurement) {
  for (int i = 0; i < measurement.NodeCount(); ++i)
    if (measurement.Node(i)->NodeType != QLatin1String("IS")) return true;
  return false;
}

// The newest index "Draw serie" goes to: that of the active nodes of any type; with nodes but none of them
// active (switched off after their run), that of the longest node, so that the run is drawn whole.
int DrawnLastIndex(const TMeasurement& measurement) {
  int longest = 0;
  for (int i = 0; i < measurement.NodeCount(); ++i) {
    const TMeasurementNode* node = measurement.Node(i);
    if (node->Active) return measurement.MaxIndexAll();
    longest = std::max(longest, node->DataCount());
  }
  return measurement.NodeCount() > 0 ? longest - 1 : measurement.MaxIndexAll();
}

// One point into the series, its regression twin brought up to date after it unless `withTwin` is false.
bool AddSeriePoint(const TMeasurement& measurement, TKvCustomSeries& series, int index, const QString& yExpression,
                   const QString& xExpression, QString& message, const IClock& clock, bool withTwin);

// True when an expression of a point series of the measurement reads a regression result (".LRA" ...).
bool ReadsRegressions(const TMeasurement& measurement) {
  for (const QPointer<TComponent>& graph : GraphsOf(measurement)) {
    if (!graph) continue;
    for (const TOwnedSeries& owned : PointSeriesOf(graph))
      if (owned.series && (owned.series->XExpression().contains(".LR"_L1, Qt::CaseInsensitive) ||
                           owned.series->YExpression().contains(".LR"_L1, Qt::CaseInsensitive)))
        return true;
  }
  return false;
}

// A run of points into one series (a redraw, a rebuild, the points a sweep series takes at once). A twin
// calculated over all points after each of them makes the run's time grow with the square of its points;
// where no expression can read the twin's results during the run, it is brought up to date once, at its end.
class TSeriesRun {
 public:
  TSeriesRun(const TMeasurement& measurement, TKvCustomSeries& series)
      : measurement_(measurement),
        series_(series),
        count_(SeriesXCount(series)),
        twinEachPoint_(!RegressionOf(series) || ReadsRegressions(measurement)) {}
  TSeriesRun(const TSeriesRun&) = delete;
  TSeriesRun& operator=(const TSeriesRun&) = delete;

  bool Add(int index, const IClock& clock) {
    QString message;
    return AddSeriePoint(measurement_, series_, index, series_.YExpression(), series_.XExpression(), message, clock,
                         twinEachPoint_);
  }
  // The twin as the last point would have left it.
  void Finish() {
    if (!twinEachPoint_ && SeriesXCount(series_) != count_) RegressionCaption(RegressionOf(series_), series_);
  }

 private:
  const TMeasurement& measurement_;
  TKvCustomSeries& series_;
  int count_;
  bool twinEachPoint_;
};

bool SkipsPoint(const TMeasurement& measurement, const TKvCustomSeries& series, int index, const IClock& clock);

// The node index after the points of a series that has no count of its own (one read from a file): its
// points and the node's points it skipped for a missing value; its point count where the node holds fewer.
int TakenNodePoints(const TMeasurement& measurement, const TKvCustomSeries& series, const TMeasurementNode& node,
                    const IClock& clock) {
  const int points = SeriesXCount(series);
  int taken = 0;
  for (int j = 0; j < node.DataCount(); ++j) {
    if (taken == points) return j;
    if (!SkipsPoint(measurement, series, j, clock)) ++taken;
  }
  return taken == points ? node.DataCount() : points;
}

// The sweep series takes the node's points it has not taken yet. The series' own count of node points
// taken: a skipped point ("NAN") adds nothing to the series, so its point count is no measure of how far
// the node was read.
void FollowSweepNode(const TMeasurement& measurement, TKvPointSeries& series, const TMeasurementNode& node,
                     const IClock& clock) {
  if (series.SweepNextIndex() < 0) series.SetSweepNextIndex(TakenNodePoints(measurement, series, node, clock));
  int next = series.SweepNextIndex();
  const int count = node.DataCount();
  if (count < next) return;
  TSeriesRun run(measurement, series);
  for (; next < count && series.ExpressionsValid(); ++next) {
    run.Add(next, clock);
    series.SetSweepNextIndex(next + 1);
  }
  run.Finish();
}

}  // namespace

bool ValidateExpression(const TMeasurement& measurement, TKvCustomSeries& series, int index,
                        const QString& expression, const IClock& clock) {
  series.SetExpressionsTested(true);
  if (expression.isEmpty()) return false;
  CommonLog(QString());
  CommonLog(QStringLiteral("Validating new expression"));
  CommonLog("aIndex      = " + QString::number(index));
  CommonLog("Expression  = '" + expression + "'");
  const QString text = SubstituteVariables(measurement, index, expression, clock);
  if (text.contains("NAN"_L1, Qt::CaseInsensitive)) {
    CommonLog(QStringLiteral("Nan found, assumed OK"));
    return true;
  }
  CommonLog("Treated     = '" + text + "'");
  double value = NAN;
  QString errorClass, errorMessage;
  if (EvaluateSubstituted(QStringLiteral("Evaluation_Parser"), text, measurement.StartTime(), value, errorClass,
                          errorMessage)) {
    CommonLog("Value       = " + FloatToStr(value));
    return true;
  }
  CommonLog("Exception class name  = " + errorClass);
  CommonLog("Exception message     = " + errorMessage);
  return false;
}

bool CalculateSeriePoints(const TMeasurement& measurement, TKvCustomSeries& series, int index,
                          const QString& yExpression, const QString& xExpression, QString& message,
                          const IClock& clock) {
  return AddSeriePoint(measurement, series, index, yExpression, xExpression, message, clock, true);
}

namespace {

// One side of a point: through its bound formula where that gives what its substituted text gives, else
// through the text.
struct TSide {
  const char* name;
  const char* parser;
  const QString& expression;
  std::shared_ptr<TSeriesFormula> formula;
  QString text;
  double value = NAN;
  bool ok = false;
};

// Loads the side's values at the index; true when one is missing, which skips the point.
bool LoadSide(const TMeasurement& measurement, TSide& side, int index, const IClock& clock) {
  side.formula = BoundSeriesFormula(measurement, side.expression);
  const TSeriesFormula::TLoad load = side.formula ? side.formula->Load(index, clock) : TSeriesFormula::TLoad::TextPath;
  if (load != TSeriesFormula::TLoad::TextPath) return load == TSeriesFormula::TLoad::Missing;
  side.formula = nullptr;
  side.text = SubstituteVariables(measurement, index, side.expression, clock);
  return side.text.contains("NAN"_L1, Qt::CaseInsensitive);
}

bool SkipsPoint(const TMeasurement& measurement, const TKvCustomSeries& series, int index, const IClock& clock) {
  if (series.XExpression().isEmpty() || series.YExpression().isEmpty()) return true;
  TSide sides[] = {{"X", "X_serie", series.XExpression(), nullptr, QString()},
                   {"Y", "Y_serie", series.YExpression(), nullptr, QString()}};
  return LoadSide(measurement, sides[0], index, clock) || LoadSide(measurement, sides[1], index, clock);
}

bool AddSeriePoint(const TMeasurement& measurement, TKvCustomSeries& series, int index, const QString& yExpression,
                   const QString& xExpression, QString& message, const IClock& clock, bool withTwin) {
  message.clear();
  CommonLog(QStringLiteral("Adding point to graph"));
  if (xExpression.isEmpty() || yExpression.isEmpty()) return true;
  TSide sides[] = {{"X", "X_serie", xExpression, nullptr, QString()}, {"Y", "Y_serie", yExpression, nullptr, QString()}};
  const auto substitute = [&](TSide& side) { side.text = SubstituteVariables(measurement, index, side.expression, clock); };
  bool missing = false;
  for (TSide& side : sides) missing = LoadSide(measurement, side, index, clock) || missing;
  // A point with a missing value is skipped, not drawn as a gap.
  if (missing) return true;
  if (sides[0].text.contains('$') || sides[1].text.contains('$'))
    CommonLog(QStringLiteral("Some $-variable could not be replaced with value, most likely index out of datarange."));
  // The start time takes a pass over the nodes: only for a side that reads it.
  double knownStartTime = NAN;
  const auto startTime = [&] {
    if (std::isnan(knownStartTime)) knownStartTime = measurement.StartTime();
    return knownStartTime;
  };
  for (TSide& side : sides) {
    if (side.formula) {
      // Both sides may share one formula: its cells hold this index's values either way.
      if (side.formula->Evaluate(side.formula->ReadsStartTime() ? startTime() : 0, side.value)) {
        side.ok = true;
        continue;
      }
      substitute(side);  // for the evaluator's message
    }
    QString errorClass, errorMessage;
    side.ok = EvaluateSubstituted(QLatin1String(side.parser), side.text, startTime(), side.value, errorClass,
                                  errorMessage);
    if (side.ok) continue;
    const QString name = QLatin1String(side.name);
    CommonLog(name + " expression failed :" + errorMessage);
    CommonLog(name + " expression        :" + side.text);
    CommonLog("Serie name          :" + series.Caption());
    CommonLog("Serie index         :" + QString::number(index));
    CommonLog("E Tested            :" + BoolText(series.ExpressionsTested()));
    CommonLog("E Valid             :" + BoolText(series.ExpressionsValid()));
    series.SetExpressionsValid(false);
    if (message.isEmpty()) message = name + " expression failed: " + errorMessage;
  }
  const bool ok = sides[0].ok && sides[1].ok;
  // Both vectors grow together: a failed side leaves a gap, never a point paired with another's value.
  if (TKvCustomDoubleVector* x = series.XData()) x->Add(ok ? sides[0].value : NAN);
  if (TKvCustomDoubleVector* y = series.YData()) y->Add(ok ? sides[1].value : NAN);
  if (withTwin) RegressionCaption(RegressionOf(series), series);
  return ok;
}

// The X value the regression of the newest `range` points starts at: the one `range` points before the
// end, or, where a failed evaluation left NaN there, the next finite one; the smallest X otherwise.
double RangeStart(const TKvCustomDoubleVector& x, int range) {
  const int count = x.Count();
  if (range >= 2 && range < count)
    for (int i = count - range; i < count; ++i)
      if (std::isfinite(x.Value(i))) return x.Value(i);
  return x.Minimum();
}

}  // namespace

void RegressionCaption(TComponent* regression, TKvCustomSeries& series) {
  auto* twin = qobject_cast<TKvLinearRegression*>(regression);  // nothing without a regression
  if (!twin) return;
  TUndoPause pause(*twin, series.Owner());
  if (series.CoefRange() <= 0) {
    twin->SetAutoStart(true);
    twin->SetAutoStop(true);
  } else {
    twin->SetAutoStart(false);
    twin->SetAutoStop(true);
    if (const TKvCustomDoubleVector* x = series.XData()) twin->SetCalculationStart(RangeStart(*x, series.CoefRange()));
  }
  const bool extrapolate = series.CoefExtrapolate();
  twin->SetCoupleCalculationAndDisplay(!extrapolate);
  twin->SetDisplayAutoStart(true);
  twin->SetClipYValues(!extrapolate);
  // The graph's timer calculates visible series only, and a twin starts hidden: its results, which the
  // caption, the ".LR" variables and the serie report read, come from here. A calculation that raises
  // leaves the results of the last one.
  try {
    twin->Calculate();
  } catch (const std::exception& e) {
    CommonLog(QStringLiteral("Regression of ") + series.Name() + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
  }
  const QString pattern = QStringLiteral("0.####");
  twin->SetCaption("LR: " + series.Caption() + " (.LRA=" + FormatFloat(pattern, twin->Offset()) +
                   " .LRB=" + FormatFloat(pattern, twin->Slope()) + ")");
}

bool DrawSerie(const TMeasurement& measurement, TKvCustomSeries& series, const IClock& clock) {
  TUndoPause pause(series, series.Owner());
  if (!ValidateBoth(measurement, series, clock)) return false;
  ClearSeriesData(series, true, -1);
  series.SetExpressionsChanged(false);
  // A sweep series reads its node's points only (an index past them names no point of the sweep), and
  // the sweep updates go on after the node points it took, which a skipped point makes more than its own.
  // Any other series reads the indexes the passes went through, as the passes and a rebuild do: a longer
  // sweep's indexes name no pass.
  const TMeasurementNode* sweep = SweepNodeOf(measurement, series);
  const int last = sweep ? std::min(DrawnLastIndex(measurement), sweep->DataCount() - 1)
                   : HasPassNodes(measurement) ? NonSweepPointCount(measurement) - 1
                                               : DrawnLastIndex(measurement);
  TSeriesRun run(measurement, series);
  int i = 0;
  for (; i <= last && series.ExpressionsValid(); ++i) run.Add(i, clock);
  if (sweep) series.SetSweepNextIndex(i);
  run.Finish();
  series.Invalidate();
  series.Calculate();
  return true;
}

void UpdateSeries(TMeasurement& measurement, IHost* host, const IClock& clock) {
  const int newest = measurement.MaxIndexNonIS();
  const QList<QPointer<TComponent>> graphs = GraphsOf(measurement);
  CommonLog(QString());
  CommonLog("Trying to update the graphs for measurement " + measurement.Caption);
  CommonLog("Graphs to treat: " + QString::number(graphs.size()));
  CommonLog("Number of data points for nodes: " + QString::number(newest));
  TStatusScope status(host, QStringLiteral("Updating graphs"));
  for (const QPointer<TComponent>& graph : graphs) {
    if (!graph) continue;
    CommonLog(QString());
    CommonLog("Graph: " + GraphCaption(graph));
    for (const TOwnedSeries& owned : PointSeriesOf(graph)) {
      TKvPointSeries* series = owned.series;
      if (!series) continue;
      CommonLog(QString());
      CommonLog("Serie: " + series->Caption());
      CommonLog("Serie index: " + QString::number(owned.position));
      TUndoPause pause(*series, graph);
      if (!ValidateBoth(measurement, *series, clock)) {
        CommonLog(QStringLiteral("  -> Cancel treatment"));
        CommonLog(QStringLiteral("  -> Expressions failed to validate"));
        continue;
      }
      ClearChangedData(*series);
      if (const TMeasurementNode* sweep = SweepNodeOf(measurement, *series)) {
        FollowSweepNode(measurement, *series, *sweep, clock);
        continue;
      }
      QString message;
      CalculateSeriePoints(measurement, *series, newest, series->YExpression(), series->XExpression(), message, clock);
    }
  }
}

void UpdateSeriesSweeps(TMeasurement& measurement, IHost* host, const IClock& clock) {
  TStatusScope status(host, QStringLiteral("Updating sweep graphs"));
  CommonLog(QString());
  CommonLog(QStringLiteral("Updating sweep graphs"));
  for (const QPointer<TComponent>& graph : GraphsOf(measurement)) {
    if (!graph) continue;
    for (const TOwnedSeries& owned : PointSeriesOf(graph)) {
      TKvPointSeries* series = owned.series;
      if (!series) continue;
      const int k = series->SweepNode();
      if (k == 0) {
        CommonLog("Skipped " + series->Caption() + " as non-sweep series");
        continue;
      }
      const TMeasurementNode* node = FindMeasurementNode(measurement, QString('N' + QString::number(k)));
      if (!node) {
        CommonLog("Node (" + QString::number(k) + ") required for the serie " + series->Caption() + " does not exist.");
        continue;
      }
      if (node->NodeType != "IS"_L1) {
        // A single-frequency node's points arrive with the passes, which update its series.
        CommonLog("Skipped " + series->Caption() + " as non-sweep series");
        continue;
      }
      TUndoPause pause(*series, graph);
      if (!series->ExpressionsTested()) ValidateBoth(measurement, *series, clock);
      if (!series->ExpressionsValid()) {
        CommonLog("Expression for " + series->Caption() + " could not be parsed.");
        continue;
      }
      ClearChangedData(*series);
      FollowSweepNode(measurement, *series, *node, clock);
    }
  }
}

void RebuildPointSeries(TMeasurement& measurement, const IClock& clock) {
  CommonLog(QString());
  CommonLog("Rebuilding the graphs of measurement " + measurement.Caption + " from the node data");
  const int points = NonSweepPointCount(measurement);
  const QList<QPointer<TComponent>> graphs = GraphsOf(measurement);
  TUndoPause pause;
  // Every series is emptied before any is filled, and the pass series are filled index by index in the
  // order of the passes: a series that reads another one reads it as the passes over the kept points
  // leave it, not its points from before the deletion nor its final totals.
  std::vector<QPointer<TKvPointSeries>> all;
  for (const QPointer<TComponent>& graph : graphs) {
    if (!graph) continue;
    for (const TOwnedSeries& owned : PointSeriesOf(graph)) {
      TKvPointSeries* series = owned.series;
      if (!series) continue;
      pause.Add(*series, graph);
      ClearSeriesData(*series, true, 0);
      series->SetExpressionsChanged(false);
      all.push_back(series);
    }
  }
  // A series over any node but an impedance sweep node (a single-frequency one too) is a pass series.
  std::vector<std::unique_ptr<TSeriesRun>> passRuns;
  for (const QPointer<TKvPointSeries>& series : all)
    if (series && !SweepNodeOf(measurement, *series) && points > 0 && ValidateBoth(measurement, *series, clock))
      passRuns.push_back(std::make_unique<TSeriesRun>(measurement, *series));
  for (int i = 0; i < points; ++i)
    for (const auto& run : passRuns) run->Add(i, clock);
  for (const auto& run : passRuns) run->Finish();
  // The sweep series after them: a sweep point reads the pass series as the passes so far left them.
  for (const QPointer<TKvPointSeries>& series : all) {
    const TMeasurementNode* node = series ? SweepNodeOf(measurement, *series) : nullptr;
    if (node && node->DataCount() > 0 && ValidateBoth(measurement, *series, clock))
      FollowSweepNode(measurement, *series, *node, clock);
  }
  for (const QPointer<TKvPointSeries>& series : all) {
    if (!series) continue;
    series->Invalidate();
    series->Calculate();
  }
  for (const QPointer<TComponent>& graph : graphs)
    if (auto* g = qobject_cast<TKvGraph2D*>(graph.data())) {
      g->Invalidate();
      g->Calculate();
    }
}

QList<TKvPointSeries*> GraphPointSeries(const TComponent* graph) {
  QList<TKvPointSeries*> list;
  if (graph)
    for (const TOwnedSeries& owned : PointSeriesOf(graph)) list << owned.series.data();
  return list;
}

TMeasurement* GraphMeasurement(const TComponent* graph) {
  const auto* g = qobject_cast<const TKvGraph2D*>(graph);
  if (auto* m = g ? qobject_cast<TMeasurement*>(g->Context()) : nullptr) return m;
  return graph && graph->Owner() ? qobject_cast<TMeasurement*>(graph->Owner()->Owner()) : nullptr;
}

TComponent* FindPointSeries(const TComponent* graph, const QString& variable) {
  if (!graph) return nullptr;
  for (int i = 0; i < graph->ComponentCount(); ++i)
    if (TKvPointSeries* s = AsPointSeries(graph->Components(i)))
      if (s->ExpressionVariable() == variable) return s;
  return nullptr;
}

void ResetGraphPointSeries(TComponent* graph) {
  if (!graph) return;
  for (const TOwnedSeries& owned : PointSeriesOf(graph)) {
    TKvPointSeries* series = owned.series;
    if (!series) continue;
    TUndoPause pause(*series, graph);
    ClearSeriesData(*series, false, -1);
    series->Invalidate();
    series->Calculate();
  }
  auto* g = qobject_cast<TKvGraph2D*>(graph);
  if (!g) return;
  g->Invalidate();
  g->Calculate();
  bool zoomed = false;
  for (TKvAxis* axis : g->Axes())
    if (axis && axis->ZoomStage() > 0) {
      axis->ZoomToStage(0);
      zoomed = true;
    }
  if (zoomed) g->SeriesModified();
}

void ClearGraphPointSeries(TComponent* graph, const std::function<bool(const QString&, const QString&)>& chosen) {
  if (!graph || !chosen) return;
  for (const TOwnedSeries& owned : PointSeriesOf(graph)) {
    TKvPointSeries* series = owned.series;
    if (!series || !chosen(series->XExpression(), series->YExpression())) continue;
    TUndoPause pause(*series, graph);
    ClearSeriesData(*series, false, 0);
  }
}

}  // namespace tyrne
