// Every published setting of the objects a user edits on a graph, changed once: Undo gives back every
// setting of the object as it was, Redo gives the change back.
#include <QMetaEnum>
#include <QMetaProperty>
#include <cmath>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvArrows.h"
#include "graph/series/KvBarSeries.h"
#include "graph/series/KvBubbles.h"
#include "graph/series/KvCrossHair.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvLegend.h"
#include "graph/series/KvLineMarker.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvMovingAverage.h"
#include "graph/series/KvOHLC.h"
#include "graph/series/KvPointSeries.h"
#include "graph/series/KvPolynomial.h"
#include "graph/series/KvSeriesClasses.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/control/KvZoomSettings.h"
#include "tests/graph_calc/GraphRender.h"
#include "tests/graph_graph/GraphFixture.h"

namespace tyrne::test {
namespace {

using TSettings = QMap<QString, QString>;

// Turns a property value into text, so that two snapshots can be compared and a difference can be
// printed in a failure message.
QString TextOf(const QVariant& v) {
  // A pointer is told by its address: replacing the object shows as a difference, a change inside
  // it does not. The inner settings are swept as objects of their own.
  if (v.metaType().flags() & QMetaType::PointerToQObject)
    return QString::number(quintptr(v.value<QObject*>()), 16);
  // 17 significant digits are enough to tell any two different doubles apart, so even a change in
  // the last bit shows. NaN gives the same text each time and so compares equal, which it would
  // not do as a number.
  if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
    return QString::number(v.toDouble(), 'g', 17);
  if (v.canConvert<QStringList>() && v.metaType().id() == QMetaType::QStringList) return v.toStringList().join('|');
  // The type name keeps equal texts of different types apart, as in 1@int. A type that has no
  // conversion to a string leaves just its name here.
  return v.toString() + QLatin1Char('@') + QLatin1String(v.typeName());
}

// Reads the properties of the object's class and its base classes into a map from property name to
// text. Sweep takes such a snapshot before the change, after it, and after Undo and Redo.
TSettings SettingsOf(const QObject* o) {
  TSettings s;
  const QMetaObject* m = o->metaObject();
  for (int i = 0; i < m->propertyCount(); ++i) {
    const QMetaProperty p = m->property(i);
    if (!p.isReadable() || QLatin1String(p.name()) == QLatin1String("objectName")) continue;
    s.insert(QLatin1String(p.name()), TextOf(p.read(o)));
  }
  return s;
}

// Walks the names in `want`, which is enough because both snapshots come from one object and so
// have the same names. An int that should be 1 and is 3 is listed as "Name: 1@int -> 3@int".
QStringList Differences(const TSettings& want, const TSettings& got) {
  QStringList d;
  for (auto it = want.begin(); it != want.end(); ++it)
    if (got.value(it.key()) != it.value()) d << it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" -> ") + got.value(it.key());
  return d;
}

// Another value of the property's type, or an invalid variant for types left alone.
QVariant OtherValue(const QMetaProperty& p, const QVariant& v) {
  // Enums come first because their type ids are their own and would fall to the default of the
  // switch below. A flag type counts as an enum type too, hence the second test inside.
  if (p.isEnumType()) {
    const QMetaEnum e = p.enumerator();
    const int cur = v.toInt();
    if (p.isFlagType()) {
      // Toggles the bits of the first key that is not zero, which always gives another value: with
      // a first key of 1, flags of 5 become 4 and flags of 4 become 5.
      for (int k = 0; k < e.keyCount(); ++k)
        if (e.value(k) != 0) return QVariant(cur ^ e.value(k));
      return {};
    }
    // Takes the next key in declared order and wraps at the end: from the last of three keys, (2 +
    // 1) % 3 = 0 leads back to the first. An enum with a single key has no other value to offer.
    for (int k = 0; k < e.keyCount(); ++k)
      if (e.value(k) == cur) return e.keyCount() > 1 ? QVariant(e.value((k + 1) % e.keyCount())) : QVariant();
    // Reached when the current value matches none of the keys.
    return e.keyCount() ? QVariant(e.value(0)) : QVariant();
  }
  switch (p.metaType().id()) {
    case QMetaType::Bool: return !v.toBool();
    case QMetaType::Int: return v.toInt() + 2;
    // Unsigned values are handled as ARGB colours: opaque black turns into opaque red, anything
    // else into opaque black.
    case QMetaType::UInt: return v.toUInt() == 0xFF000000u ? QVariant(0xFFFF0000u) : QVariant(0xFF000000u);
    case QMetaType::LongLong: return v.toLongLong() + 2;
    case QMetaType::Float:
    case QMetaType::Double: {
      const double d = v.toDouble();
      // 2 becomes 3.25. Infinity and NaN would come out of the formula unchanged, so they are
      // replaced by 0.75, as zero is.
      return std::isfinite(d) && d != 0 ? QVariant(d * 1.5 + 0.25) : QVariant(0.75);
    }
    case QMetaType::QString: return v.toString() + QStringLiteral("z");
    default: return {};
  }
}

// One setting that Undo or Redo did not give back. Findings are collected rather than asserted on
// the spot, so one bad setting does not end the sweep.
struct TFinding {
  QString object, property, what;
};

// A graph with an undo stack, two axes of fixed range and shared data, on which Sweep tries the
// settings of one object after another.
class EditUndoSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    g = MakeWhiteGraph(owner);
    stack = new TKvUndoStack(&owner);
    stack->SetName(QStringLiteral("U1"));
    stack->SetLimit(0);
    g->SetUndoStack(stack);
    vx = new TKvDoubleVector(g);
    vx->SetName(QStringLiteral("VX"));
    vy = new TKvDoubleVector(g);
    vy->SetName(QStringLiteral("VY"));
    for (TKvAxis* a : {g->PrimaryXAxis(), g->PrimaryYAxis()}) FixAxisRange(a, 0, 80);
    // X runs from 1 to 12 and Y from 1 to 0.5 * 11 * 11 + 1 = 61.5, so the points lie inside the
    // fixed range of 0 to 80 on both axes.
    for (int i = 0; i < 12; ++i) {
      vx->Add(i + 1);
      vy->Add(0.5 * i * i + 1);
    }
  }
  // The parent may be the graph or another series, as for the regression below; axes and data are
  // the same either way.
  template <class T>
  T* Series(TComponent* parent, const QString& name) {
    auto* s = new T(parent);
    s->SetName(name);
    s->SetXAxis(g->PrimaryXAxis());
    s->SetYAxis(g->PrimaryYAxis());
    s->SetXData(vx);
    s->SetYData(vy);
    return s;
  }
  // Changes every property of `o` once, undoes, redoes and undoes the change; adds what went wrong.
  void Sweep(QObject* o, const QString& label, QList<TFinding>& out) {
    const QMetaObject* m = o->metaObject();
    for (int i = 0; i < m->propertyCount(); ++i) {
      const QMetaProperty p = m->property(i);
      const QString name = QLatin1String(p.name());
      if (!p.isWritable() || name == QLatin1String("objectName") || name == QLatin1String("Name")) continue;
      // A line marker's place is the one coordinate of its line.
      if ((qobject_cast<TKvHorizontalMarker*>(o) && name == QLatin1String("X")) ||
          (qobject_cast<TKvVerticalMarker*>(o) && name == QLatin1String("Y")))
        continue;
      const QVariant other = OtherValue(p, p.read(o));
      if (!other.isValid()) continue;
      // The layout may adjust settings by itself. Painting before each snapshot lets it settle, so
      // that its adjustments are not taken for a fault of Undo or Redo.
      Render(*g);
      const TSettings before = SettingsOf(o);
      const int groups = stack->UndoList().size();
      p.write(o, other);
      Render(*g);
      const TSettings after = SettingsOf(o);
      // The setter refused the value or brought it back to the old one, so there is nothing to
      // undo.
      if (after == before) continue;
      // Without a new entry, Undo would take back some earlier change or none. The written value
      // then stays in place, which does not disturb the following settings because each takes its
      // own snapshot first.
      if (stack->UndoList().size() == groups) continue;  // a plain field, or one whose owner records it
      stack->Undo();
      Render(*g);
      // The whole object is compared, not just the property written, so a side effect on a
      // neighbouring setting must be taken back by the same single Undo.
      const QStringList u = Differences(before, SettingsOf(o));
      if (!u.isEmpty()) out << TFinding{label, name, QStringLiteral("undo: ") + u.join(QStringLiteral("; "))};
      stack->Redo();
      Render(*g);
      const QStringList r = Differences(after, SettingsOf(o));
      if (!r.isEmpty()) out << TFinding{label, name, QStringLiteral("redo: ") + r.join(QStringLiteral("; "))};
      // Leaves the object as it was, so the next property starts from the same state.
      stack->Undo();
      Render(*g);
    }
  }

  // The stack is created under `owner` and the vectors under the graph, so the test holds plain
  // pointers and deletes none of them.
  TComponent owner;
  TKvGraph2D* g = nullptr;
  TKvUndoStack* stack = nullptr;
  TKvDoubleVector* vx = nullptr;
  TKvDoubleVector* vy = nullptr;
};

// Gathers the objects in three steps: the graph with its axes, series and markers, then the
// settings objects found through their properties, then others reached through getters. All are
// swept on the same graph, one after another.
TEST_F(EditUndoSweep, UndoAndRedoGiveEverySettingBack) {
  QList<QPair<QObject*, QString>> objects;
  auto* points = Series<TKvPointSeries>(g, QStringLiteral("P1"));
  auto* line = Series<TKvLineSeries>(g, QStringLiteral("L1"));
  auto* reg = Series<TKvLinearRegression>(points, QStringLiteral("R1"));
  auto* avg = Series<TKvMovingAverage>(points, QStringLiteral("M1"));
  auto* poly = Series<TKvPolynomial>(points, QStringLiteral("PO1"));
  auto* bars = Series<TKvBars>(g, QStringLiteral("B1"));
  auto* legend = new TKvLegend(g);
  legend->SetName(QStringLiteral("LG1"));
  legend->SetGraph(g);
  auto* hm = new TKvHorizontalMarker(g);
  hm->SetName(QStringLiteral("HM1"));
  hm->SetGraph(g);
  hm->SetXAxis(g->PrimaryXAxis());
  hm->SetYAxis(g->PrimaryYAxis());
  auto* ch = new TKvCrossHair(g);
  ch->SetName(QStringLiteral("CH1"));
  ch->SetGraph(g);
  ch->SetXAxis(g->PrimaryXAxis());
  ch->SetYAxis(g->PrimaryYAxis());
  auto* la = new TKvLabelWithArrowMarker(g);
  la->SetName(QStringLiteral("LA1"));
  la->SetGraph(g);
  la->SetXAxis(g->PrimaryXAxis());
  la->SetYAxis(g->PrimaryYAxis());
  objects << qMakePair<QObject*, QString>(g, "graph") << qMakePair<QObject*, QString>(g->PrimaryXAxis(), "xaxis")
          << qMakePair<QObject*, QString>(g->PrimaryYAxis(), "yaxis") << qMakePair<QObject*, QString>(points, "points")
          << qMakePair<QObject*, QString>(line, "line") << qMakePair<QObject*, QString>(reg, "regression")
          << qMakePair<QObject*, QString>(avg, "average") << qMakePair<QObject*, QString>(poly, "polynomial")
          << qMakePair<QObject*, QString>(bars, "bars") << qMakePair<QObject*, QString>(legend, "legend")
          << qMakePair<QObject*, QString>(hm, "hmarker") << qMakePair<QObject*, QString>(ch, "crosshair")
          << qMakePair<QObject*, QString>(la, "labelarrow");
  // owned settings objects reached through object properties
  QList<QPair<QObject*, QString>> subs;
  // Finds are kept in a separate list because appending to `objects` would invalidate the running
  // loop. They are not searched in turn, so this reaches one level down.
  for (const auto& [o, label] : objects) {
    const QMetaObject* m = o->metaObject();
    for (int i = 0; i < m->propertyCount(); ++i) {
      const QMetaProperty p = m->property(i);
      if (!(p.metaType().flags() & QMetaType::PointerToQObject)) continue;
      QObject* sub = p.read(o).value<QObject*>();
      // Keeps children of the object and plain settings objects. A component that belongs
      // elsewhere and is only referred to is left out, and so is a null pointer.
      if (sub && (sub->parent() == o || !qobject_cast<TComponent*>(sub))) subs << qMakePair(sub, label + "." + p.name());
    }
  }
  objects << subs;
  // An object already found through a property is swept a second time, under the label given here.
  auto add = [&](QObject* o, const QString& l) { objects.append(qMakePair(o, l)); };
  // The element type is spelled out because the pointers are of different classes, from which no
  // common list type can be deduced.
  for (TKvCustomSeries* s : std::initializer_list<TKvCustomSeries*>{points, line, reg, avg, poly, bars}) {
    add(s->Line(), s->Name() + ".Line");
    add(s->Area(), s->Name() + ".Area");
    add(s->PointSymbol(), s->Name() + ".PointSymbol");
  }
  add(bars->Font(), "bars.Font");
  add(g->DataAreaFrame(), "g.DataAreaFrame");
  add(g->DataAreaGradient(), "g.DataAreaGradient");
  add(g->MajorGridHorizontal(), "g.MajorGridH");
  add(g->MinorGridVertical(), "g.MinorGridV");
  add(g->Zoom(), "g.Zoom");
  add(g->BackgroundGradient(), "g.BackgroundGradient");
  add(g->CaptionFont(), "g.CaptionFont");
  add(legend->CaptionFont(), "legend.CaptionFont");
  add(legend->Font(), "legend.Font");
  add(legend->BackgroundGradient(), "legend.BackgroundGradient");
  add(legend->Frame(), "legend.Frame");
  for (TKvMovable* m : std::initializer_list<TKvMovable*>{hm, ch, la}) {
    add(m->CaptionBackGradient(), m->Name() + ".BackGradient");
    add(m->CaptionBackFrame(), m->Name() + ".BackFrame");
    add(m->Font(), m->Name() + ".Font");
    add(m->Line(), m->Name() + ".Line");
  }
  QList<TFinding> findings;
  for (const auto& [o, label] : objects) Sweep(o, label, findings);
  // ADD_FAILURE does not stop the test, so one run reports every finding.
  for (const TFinding& f : findings) ADD_FAILURE() << f.object.toStdString() << "." << f.property.toStdString() << ": " << f.what.toStdString();
}

// The layout fits a fixed range to a logarithmic scaling: Undo gives the range back with the scaling.
TEST_F(EditUndoSweep, UndoOfALogarithmicScalingGivesTheRangeBack) {
  Series<TKvLineSeries>(g, QStringLiteral("L1"));
  TKvAxis* y = g->PrimaryYAxis();
  for (TKvAxisScaling scaling : {TKvAxisScaling::Log, TKvAxisScaling::LogEE}) {
    SCOPED_TRACE(int(scaling));
    Render(*g);
    // Drops the entries made so far, so that the list checked below holds the scaling change
    // alone.
    stack->Clear();
    y->SetScaling(scaling);
    Render(*g);
    // The fixed range began at 0, which has no logarithm, so the layout has to raise the start.
    EXPECT_GT(y->Start(), 0);
    // A single entry: the range fitted by the layout must not appear as a step of its own.
    EXPECT_EQ(stack->UndoList(), QStringList{"Axis scaling"});
    stack->Undo();
    Render(*g);
    EXPECT_EQ(y->Scaling(), TKvAxisScaling::Normal);
    EXPECT_EQ(y->Start(), 0);
    EXPECT_EQ(y->Stop(), 80);
    stack->Redo();
    Render(*g);
    EXPECT_EQ(y->Scaling(), scaling);
    // Back to normal scaling and 0 to 80, from which the next scaling starts.
    stack->Undo();
  }
}

}  // namespace
}  // namespace tyrne::test
