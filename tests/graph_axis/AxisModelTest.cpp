/*
 * Checks what an axis computes and remembers without drawing it: the mapping between numbers and
 * pixels, the setters with their limits and undo entries, the rubrics, slave axes, mouse
 * forwarding, related series and tick increments. The mapping tests go through Linear, which sets
 * the geometry and lays the axis out with unrounded ends, so expected pixels can be worked out by
 * hand. The other tests act on an axis directly and read the effects from an undo stack or from
 * the counters of a recording parent. Undo entries are listed newest first, and Undo(n) takes back
 * entries 0 to n.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "graph/control/KvStringList.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvUndoStack.h"
#include "tests/graph_axis/AxisFixture.h"

namespace tyrne::test {
namespace {

// A linear axis from start to stop, laid out without rounding.
void Linear(TKvAxis& axis, TFixedMeasurer& m, TKvAxisPosition pos, double start, double stop) {
  // MakeTestAxis puts the axis at 0, 0, so the real geometry has to be set after it. Horizontal
  // axes then run from x = 30 to 430 and vertical ones from y = 50 to 450. The two different
  // offsets show up a mix-up of left and top.
  MakeTestAxis(axis, m, pos);
  // With rounding off, RoundEnds leaves start and stop as given. Rounded ends would move every
  // expected pixel in the mapping tests.
  axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
  axis.SetAxGeometry(30, 50, 400);
  Layout(axis, start, stop);
}

// The start of a plain vertical axis is at its lower end, y = 50 + 400 = 450, because pixels count
// downwards while values grow upwards. Twisting swaps the two ends of either orientation.
TEST(AxisMapping, EndsOfPlainAndTwistedAxes) {
  struct Case {
    TKvAxisPosition pos;
    bool twisted;
    float atStart, atStop;
  };
  const Case cases[] = {
      {TKvAxisPosition::Bottom, false, 30, 430}, {TKvAxisPosition::Bottom, true, 430, 30},
      {TKvAxisPosition::Top, false, 30, 430},    {TKvAxisPosition::Left, false, 450, 50},
      {TKvAxisPosition::Left, true, 50, 450},    {TKvAxisPosition::Right, false, 450, 50},
  };
  for (const Case& c : cases) {
    TFixedMeasurer m;
    TKvAxis axis;
    axis.SetTwisted(c.twisted);
    Linear(axis, m, c.pos, 0, 10);
    SCOPED_TRACE(int(c.pos) * 10 + c.twisted);
    EXPECT_FLOAT_EQ(axis.NumberToWorld(0), c.atStart);
    EXPECT_FLOAT_EQ(axis.NumberToWorld(10), c.atStop);
    EXPECT_NEAR(axis.WorldToNumber(c.atStop), 10, 1e-9);
  }
}

// The distance from the axis origin is limited to 100000 pixels either way. On 0 .. 10 over 400
// pixels, 1e12 would lie 4e13 pixels out but comes back as 30 + 100000. NaN ends at the same upper
// limit on a horizontal axis, so callers get a finite pixel.
TEST(AxisMapping, FarValuesAreClampedAndLogAxesPutNonPositiveValuesBeforeTheStart) {
  TFixedMeasurer m;
  TKvAxis h;
  Linear(h, m, TKvAxisPosition::Bottom, 0, 10);
  EXPECT_FLOAT_EQ(h.NumberToWorld(1e12), 30 + 100000);
  EXPECT_FLOAT_EQ(h.NumberToWorld(-1e12), 30 - 100000);
  EXPECT_FLOAT_EQ(h.NumberToWorld(kNaN), 30 + 100000);
  TKvAxis v;
  Linear(v, m, TKvAxisPosition::Left, 0, 10);
  EXPECT_FLOAT_EQ(v.NumberToWorld(1e12), 50 - 100000);  // reversed: the far end is upwards

  TKvAxis log;
  log.SetScaling(TKvAxisScaling::Log);
  Linear(log, m, TKvAxisPosition::Left, 1, 1000);
  ASSERT_TRUE(log.HasLogScaling());
  EXPECT_FLOAT_EQ(log.NumberToWorld(1), 450);
  // 1 .. 1000 spans three decades over 400 pixels, so 10 lies one third of the length above the
  // start: 450 - 133.3 = 316.7.
  EXPECT_FLOAT_EQ(log.NumberToWorld(10), 450 - 400.f / 3);
  // Zero and negative numbers have no logarithm. They are placed 100 pixels beyond the start end,
  // here 50 + 400 + 100 = 550, which is below the axis.
  for (double n : {0.0, -5.0}) EXPECT_FLOAT_EQ(log.NumberToWorld(n), 50 + 400 + 100);
}

// Goes there and back on 200 ranges from a fixed seed, so a failure can be repeated. Odd rounds
// are logarithmic and the position changes every two rounds, so both scalings meet both
// orientations.
TEST(AxisMapping, WorldToNumberInvertsNumberToWorldOnRandomRanges) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> exponent(-6, 6), unit(0, 1);
  for (int i = 0; i < 200; ++i) {
    const bool log = i % 2 == 1;
    const double a = log ? std::pow(10, exponent(rng)) : (unit(rng) - 0.5) * std::pow(10, exponent(rng));
    // The stop is above the start in both branches: a log range covers one to five decades, and a
    // linear one is between 1e-6 and 1e6 wide.
    const double b = log ? a * std::pow(10, 1 + 4 * unit(rng)) : a + std::pow(10, exponent(rng));
    TFixedMeasurer m;
    TKvAxis axis;
    if (log) axis.SetScaling(TKvAxisScaling::LogEE);
    Linear(axis, m, i % 4 < 2 ? TKvAxisPosition::Bottom : TKvAxisPosition::Right, a, b);
    for (double f : {0.0, 0.3, 0.77, 1.0}) {
      const double x = log ? std::pow(10, std::log10(a) + f * (std::log10(b) - std::log10(a))) : a + f * (b - a);
      const double back = axis.WorldToNumber(axis.NumberToWorld(x));
      // Pixels are floats, so the way back is not exact. On a log axis a pixel error becomes a
      // relative error of x. On a linear axis it scales with the width of the range, and the
      // second term allows for narrow ranges far from zero.
      const double tolerance = log ? x * 1e-4 : (b - a) * 1e-5 + std::fabs(x) * 1e-6;
      EXPECT_NEAR(back, x, tolerance) << a << ".." << b;
    }
  }
}

// Before 1899-12-30 the time of day counts backwards from the day number (-700.25 is 1898-01-29 06:00):
// a pixel maps back to the date-time drawn there.
TEST(AxisMapping, DateTimeAxesMapBackBeforeAndAcrossTheEpoch) {
  // A share is linear in real time, not in the stored number. For -1.5 .. 0.5 the real times are
  // -0.5 and 0.5, so a quarter of the way is -0.25: day -1 plus 0.75 of a day, stored as -1.75. In
  // the first case the stop is the smaller number but the later time.
  struct Case {
    double start, stop;  // date-times
    double share;        // of the axis length from the start end
    double expected;
  };
  const Case cases[] = {
      {-700.0, -700.25, 0.5, -700.125},  // 1898-01-29 00:00 .. 06:00, 03:00 in the middle
      {-1.5, 0.5, 0.5, 0.0},             // 1899-12-29 12:00 .. 1899-12-30 12:00
      {-1.5, 0.5, 0.25, -1.75},          // 1899-12-29 18:00
      {-3650.0, 3654.0, 0.3, -1459.2},   // 1890 .. 1910: 1895-12-31 04:48
      {46000.25, 46001.0, 0.5, 46000.625},
  };
  for (TKvAxisPosition pos : {TKvAxisPosition::Bottom, TKvAxisPosition::Left}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 .. %2 at %3").arg(c.start).arg(c.stop).arg(c.share).toStdString());
      TFixedMeasurer m;
      TKvAxis axis;
      axis.SetScaling(TKvAxisScaling::DateTime);
      Linear(axis, m, pos, c.start, c.stop);
      ASSERT_EQ(axis.Start(), c.start);
      // The share counts from the start end. On the left axis that end is at the bottom, so the
      // pixel from the top uses 1 - share; 0.25 gives 50 + 300 = 350.
      const float pixel = axis.Horizontal() ? 30 + 400 * float(c.share) : 50 + 400 * float(1 - c.share);
      EXPECT_NEAR(axis.NumberToWorld(c.expected), pixel, 1e-3);
      EXPECT_NEAR(axis.WorldToNumber(pixel), c.expected, 1e-6);
    }
  }
}

// The overload for many values must agree bit for bit with the single one, on a range that crosses
// the epoch. NaN is among the values, and since NaN never equals itself, the comparison also
// demands that both return a real pixel for it.
TEST(AxisMapping, ManyValuesAtOnceMapAsOneByOne) {
  TFixedMeasurer m;
  TKvAxis axis;
  axis.SetScaling(TKvAxisScaling::DateTime);
  Linear(axis, m, TKvAxisPosition::Bottom, -3.25, 4.5);
  const std::vector<double> values = {-3.25, -0.5, 0, 1.75, 4.5, kNaN};
  std::vector<float> pixels(values.size());
  axis.NumberToWorld(values, pixels);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(pixels[i], axis.NumberToWorld(values[i]));
}

// Bad input is handled in three ways: values are brought to the nearest limit (0.01 becomes 0.1,
// 50 becomes 10), lose their sign (-7 becomes 7), or are refused, so the old setting stays. A
// moving slit is refused for the start end.
TEST(AxisSetters, ClampAndRefuse) {
  TKvAxis axis;
  axis.SetLabelDistanceFactor(0.01f);
  EXPECT_FLOAT_EQ(axis.LabelDistanceFactor(), 0.1f);
  axis.SetLabelDistanceFactor(50);
  EXPECT_FLOAT_EQ(axis.LabelDistanceFactor(), 10);
  axis.SetLogToNormalScalingLevel(-1);
  EXPECT_EQ(axis.LogToNormalScalingLevel(), 0);
  axis.SetStartEnd(TKvAxisEnd::MovingSlit);
  EXPECT_EQ(axis.StartEnd(), TKvAxisEnd::Fixed);
  axis.SetTickLength(-7);
  EXPECT_FLOAT_EQ(axis.TickLength(), 7);
  axis.SetMinForExtraExponent(-0.01);
  EXPECT_EQ(axis.MinForExtraExponent(), 0.01);
  axis.SetExtraDigits(INT_MAX);
  EXPECT_EQ(axis.ExtraDigits(), 18);
  axis.SetExtraDigits(INT_MIN);
  EXPECT_EQ(axis.ExtraDigits(), -18);

  struct Angle {
    float in, out;
  };
  // Angles are stored in 0 up to but not including 360: 725 - 2 * 360 = 5, -90 + 360 = 270, and
  // 360 itself becomes 0.
  for (Angle a : {Angle{725, 5}, Angle{-90, 270}, Angle{360, 0}}) {
    axis.SetRubricsAngle(a.in);
    EXPECT_FLOAT_EQ(axis.RubricsAngle(), a.out) << a.in;
  }
  // At 1e30 a float no longer resolves single degrees, so only the range of the result is checked.
  // Infinity and NaN must leave that result untouched.
  axis.SetRubricsAngle(1e30f);
  EXPECT_GE(axis.RubricsAngle(), 0);
  EXPECT_LT(axis.RubricsAngle(), 360);
  const float before = axis.RubricsAngle();
  axis.SetRubricsAngle(float(kInf));
  axis.SetRubricsAngle(float(kNaN));
  EXPECT_EQ(axis.RubricsAngle(), before);

  // Ends that are not finite are refused under linear, log and date-time scaling alike, so the
  // default range 0 .. 10 survives all three bad values.
  for (TKvAxisScaling s : {TKvAxisScaling::Normal, TKvAxisScaling::Log, TKvAxisScaling::DateTime}) {
    TKvAxis a;
    a.SetScaling(s);
    for (double bad : {kNaN, kInf, -kInf}) {
      a.SetStart(bad);
      a.SetStop(bad);
    }
    EXPECT_EQ(a.Start(), 0);
    EXPECT_EQ(a.Stop(), 10);
  }
  TKvAxis date;
  date.SetScaling(TKvAxisScaling::DateTime);
  date.SetStart(-1000000);
  // Too early a date is raised to the limit, not refused, and the initial start gets the limited
  // value too.
  EXPECT_EQ(date.Start(), -657434);
  EXPECT_EQ(date.InitialStart(), -657434);
}

TEST(AxisSetters, TickPartsOnlyWhileTheAxisDoesNotChooseThem) {
  TKvUndoStack undo;
  TKvAxis axis;
  axis.SetUndoStack(&undo);
  // While the axis chooses the parts itself, a hand-set part is dropped without an undo entry.
  axis.SetLabelPart(3);
  EXPECT_EQ(axis.LabelPart(), 1);
  EXPECT_EQ(undo.UndoCount(), 0);
  axis.SetAutoTickParts(false);
  axis.SetLabelPart(0);
  EXPECT_EQ(axis.LabelPart(), 0.001);
  axis.SetMajorTickPart(-2);
  EXPECT_EQ(axis.MajorTickPart(), 2);
  axis.SetMajorTickPart(2);  // recorded even unchanged
  EXPECT_EQ(undo.UndoList().first(), "Axis partitions for major ticks");
  // The four entries are switching the automatic off, the label part, and both calls for the major
  // part. The refused SetLabelPart(3) is not among them.
  EXPECT_EQ(undo.UndoCount(), 4);
  // Switching on records the parts with it; undo brings them back.
  axis.SetAutoTickParts(true);
  EXPECT_EQ(undo.UndoList().first(), "Automatic tick partitions");
  axis.SetScaling(TKvAxisScaling::DateTime);
  // Entry 0 is the scaling and entry 1 the switch to automatic parts. Taking back both returns the
  // hand-set major part of 2.
  undo.Undo(1);
  EXPECT_FALSE(axis.AutoTickParts());
  EXPECT_EQ(axis.MajorTickPart(), 2);
  // Scalings that choose their own steps keep automatic parts.
  axis.SetScaling(TKvAxisScaling::Seconds);
  EXPECT_TRUE(axis.AutoTickParts());
  axis.SetAutoTickParts(false);
  EXPECT_TRUE(axis.AutoTickParts());
}

// A scaling that chooses its own steps takes the hand-set parts away; one Undo gives them back.
TEST(AxisSetters, UndoOfAScalingThatChoosesItsStepsGivesTheHandSetPartsBack) {
  for (TKvAxisScaling scaling : {TKvAxisScaling::Seconds, TKvAxisScaling::DateTime, TKvAxisScaling::Rubrics}) {
    SCOPED_TRACE(int(scaling));
    TKvUndoStack undo;
    TKvAxis axis;
    axis.SetUndoStack(&undo);
    axis.SetAutoTickParts(false);
    axis.SetLabelPart(4);
    axis.SetMajorTickPart(2);
    axis.SetTickPart(0.5);
    // Clearing drops the entries made while setting up, so the list below shows exactly what the
    // scaling change records. The lost parts must be inside that single entry, not entries of
    // their own.
    undo.Clear();
    axis.SetScaling(scaling);
    EXPECT_TRUE(axis.AutoTickParts());
    EXPECT_EQ(undo.UndoList(), QStringList{"Axis scaling"});
    undo.Undo();
    EXPECT_EQ(axis.Scaling(), TKvAxisScaling::Normal);
    EXPECT_FALSE(axis.AutoTickParts());
    EXPECT_EQ(axis.LabelPart(), 4);
    EXPECT_EQ(axis.MajorTickPart(), 2);
    EXPECT_EQ(axis.TickPart(), 0.5);
    undo.Redo();
    EXPECT_EQ(axis.Scaling(), scaling);
    EXPECT_TRUE(axis.AutoTickParts());
  }
  // Automatic parts already on: the scaling alone is recorded.
  TKvUndoStack undo;
  TKvAxis axis;
  axis.SetUndoStack(&undo);
  axis.SetScaling(TKvAxisScaling::DateTime);
  undo.Undo();
  EXPECT_EQ(axis.Scaling(), TKvAxisScaling::Normal);
  EXPECT_TRUE(axis.AutoTickParts());
}

TEST(AxisSetters, UndoCommentsGroupsAndColourFollowing) {
  TKvUndoStack undo;
  TKvAxis axis;
  axis.SetUndoStack(&undo);
  axis.SetStart(2);
  axis.SetStop(8);
  axis.SetEndRounding(TKvAxisEndRounding::RndNothing);
  axis.SetCaption("Time / s   ");
  EXPECT_EQ(axis.Caption(), "Time / s");
  EXPECT_EQ(undo.UndoList(),
            QStringList({"Axis caption", "Axis ends rounding mode", "Axis range stop", "Axis range start"}));
  axis.SetStartStop(3, 4);  // no undo
  // Takes back the caption and the rounding mode, while the entries for start and stop stay on the
  // stack. The ends still return to 2 and 8, not to the 3 and 4 set without undo.
  undo.Undo(1);
  EXPECT_EQ(axis.EndRounding(), TKvAxisEndRounding::RndToMajorZoomToMinor);
  EXPECT_EQ(axis.Start(), 2);
  EXPECT_EQ(axis.Stop(), 8);

  axis.SetForeColor(0xFF112233);
  EXPECT_EQ(axis.MajorTickColor(), 0xFF112233u);
  axis.SetTickColor(0xFF00FF00);
  // The major ticks still follow the fore colour, but the minor ticks were given a colour of their
  // own and keep it.
  axis.SetForeColor(0xFF445566);
  EXPECT_EQ(axis.MajorTickColor(), 0xFF445566u);
  EXPECT_EQ(axis.TickColor(), 0xFF00FF00u);

  // The caption distances are one pair seen from the numbers and from the border.
  axis.SetDistanceNumbersCaption(4);
  axis.SetDistanceToBorder(9);
  EXPECT_EQ(axis.CaptionDistanceBefore(), 4);
  EXPECT_EQ(axis.CaptionDistanceAfter(), 9);
  // On the bottom axis the distance to the numbers is the one before the caption, 4. On the left
  // axis the caption stands on the other side of the numbers, so the same getter now reads the one
  // after it, 9.
  axis.SetPosition(TKvAxisPosition::Left);
  EXPECT_EQ(axis.DistanceNumbersCaption(), 9);
}

// The parent's counters tell the kinds of change apart. A colour or line width causes one repaint
// each, a new scaling also resets the zoom and asks for a new layout, and attaching or hiding the
// axis tells the graph that it was modified.
TEST(AxisSetters, LayoutChangesAskForRecalculationColoursOnlyRepaint) {
  TRecordingParent parent;
  TKvAxis axis;
  axis.SetParentControl(&parent);
  EXPECT_EQ(parent.graphModified, 1);
  axis.CalculateTicks();
  axis.SetNumbersColor(0xFF000001);
  axis.SetMajorTickThicknes(3);
  EXPECT_EQ(parent.invalidates, 2);
  axis.SetScaling(TKvAxisScaling::Log);
  EXPECT_EQ(parent.zoomResets, 1);
  EXPECT_TRUE(axis.NeedsRecalculate());
  EXPECT_TRUE(axis.HasLogScaling());
  axis.SetVisible(false);
  EXPECT_EQ(parent.graphModified, 2);
}

// The arrow settings are an object of their own, changed without going through an axis setter. The
// axis must still notice the change, ask for layout and repaint, and record it on its own undo
// stack.
TEST(AxisSetters, ArrowPointChangesRecalculateAndRecordOnTheAxisStack) {
  TKvUndoStack undo;
  TRecordingParent parent;
  TKvAxis axis;
  axis.SetParentControl(&parent);
  axis.SetUndoStack(&undo);
  axis.CalculateTicks();
  ASSERT_NE(axis.ArrowPoint(), nullptr);
  EXPECT_FALSE(axis.ArrowPoint()->Visible());
  EXPECT_FLOAT_EQ(axis.ArrowPoint()->PointLength(), 7);
  const int before = parent.invalidates;
  axis.ArrowPoint()->SetVisible(true);
  EXPECT_TRUE(axis.NeedsRecalculate());
  EXPECT_GT(parent.invalidates, before);
  EXPECT_EQ(undo.UndoList().first(), "Axis arrow visible");
  undo.Undo(0);
  EXPECT_FALSE(axis.ArrowPoint()->Visible());
}

// SetRubrics works on the caller's list itself, not on a copy, so later changes to that list reach
// the axis. Passing null empties the list in use, and the caller sees its own list with no
// entries.
TEST(AxisRubrics, ChangesAreRecordedAndTheGivenListIsUsed) {
  TKvUndoStack undo;
  TRecordingParent parent;
  TKvAxis axis;
  axis.SetUndoStack(&undo);
  axis.SetParentControl(&parent);
  axis.Rubrics()->Add("A");
  axis.Rubrics()->Add("B");
  EXPECT_EQ(axis.RubricsItems(), QStringList({"A", "B"}));
  EXPECT_EQ(undo.UndoList().first(), "Axis rubrics captions");
  undo.Undo(0);
  EXPECT_EQ(axis.RubricsItems(), QStringList({"A"}));

  TKvStringList mine;
  mine.Assign({"x", "y", "z"});
  axis.SetRubrics(&mine);
  EXPECT_EQ(axis.Rubrics(), &mine);
  const int before = parent.invalidates;
  mine.Add("w");  // the axis follows the list it was given
  EXPECT_GT(parent.invalidates, before);
  EXPECT_EQ(axis.RubricsItems().size(), 4);
  axis.SetRubrics(nullptr);
  EXPECT_EQ(mine.Count(), 0);
}

// Rubrics count as data bound once a source and a field name are both set. While bound there is no
// list to hand out, and setting one throws. Setting a field again binds anew, and removing the
// source ends the binding but keeps the field name.
TEST(AxisRubrics, DataBoundRubricsKeepTheirKeysAndRefuseAList) {
  TKvAxis axis;
  TComponent source;
  axis.SetDataSource(&source);
  axis.SetRubricsField("SampleName");
  EXPECT_TRUE(axis.RubricsDataBound());
  EXPECT_EQ(axis.Rubrics(), nullptr);
  EXPECT_EQ(axis.property("RubricsField").toString(), "SampleName");
  EXPECT_EQ(axis.property("DataSource").value<TComponent*>(), &source);
  TKvStringList list;
  // The message text is checked as well as the type, hence the try block. FAIL reports the case
  // where nothing is thrown.
  try {
    axis.SetRubrics(&list);
    FAIL();
  } catch (const EKvAxisError& e) {
    EXPECT_STREQ(e.what(), "Setting rubrics not allowed with database binding set");
  }
  // Without a dataset the next layout ends the binding; the keys stay.
  axis.RefreshDataRubrics();
  EXPECT_FALSE(axis.RubricsDataBound());
  EXPECT_NE(axis.Rubrics(), nullptr);
  EXPECT_EQ(axis.RubricsField(), "SampleName");
  EXPECT_EQ(axis.DataSource(), &source);
  axis.SetRubricsField("Other");
  EXPECT_TRUE(axis.RubricsDataBound());
  axis.SetDataSource(nullptr);
  EXPECT_FALSE(axis.RubricsDataBound());
  EXPECT_EQ(axis.RubricsField(), "Other");
}

TEST(AxisSlaves, OnlyAnotherUnslavedAxisOfTheSameOrientationBecomesMaster) {
  TKvAxis x, other, y, slave, master;
  y.SetPosition(TKvAxisPosition::Left);
  slave.SetMasterAxis(&master);
  ASSERT_TRUE(slave.IsSlaveAxis());
  // Refused in turn: an axis of the other orientation, the axis itself, and one that already has a
  // master, which rules out chains. A refusal leaves the axis without a master.
  for (TKvAxis* refused : {&y, &x, &slave}) {
    x.SetMasterAxis(refused);
    EXPECT_EQ(x.MasterAxis(), nullptr);
    EXPECT_FALSE(x.IsSlaveAxis());
  }
  x.SetMasterAxis(&other);
  EXPECT_EQ(x.MasterAxis(), &other);
  EXPECT_TRUE(x.IsSlaveAxis());
  x.SetMasterAxis(nullptr);
  EXPECT_FALSE(x.IsSlaveAxis());
}

// The master dies at the end of the inner scope while x lives on, so x has to drop its pointer
// when the master is destroyed.
TEST(AxisSlaves, AFreedMasterLeavesNoDanglingReference) {
  TKvAxis x;
  {
    TKvAxis master;
    x.SetMasterAxis(&master);
  }
  EXPECT_EQ(x.MasterAxis(), nullptr);
}

// The parent gets graph coordinates, the axis bounds added: 10 + 5 = 15 and 300 + 6 = 306. The
// axis' own signal keeps the local 5 and 6.
TEST(AxisMouse, GraphHandlersFirstWithTranslatedCoordinates) {
  TRecordingParent parent;
  TKvAxis axis;
  axis.SetParentControl(&parent);
  axis.SetBounds(10, 300, 400, 30);
  int own = 0;
  QObject::connect(&axis, &TKvAxis::OnMouseDown, [&](TKvAxis*, Qt::MouseButton, int x, int y) {
    EXPECT_EQ(parent.downAt, std::make_pair(15, 306));  // the graph was told first
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(5, 6));
    ++own;
  });
  axis.MouseDown(Qt::LeftButton, {}, 5, 6);
  axis.MouseMove({}, 1, 2);
  axis.MouseUp(Qt::LeftButton, {}, 3, 4);
  axis.Click();
  // Proves that the handler ran. Without this count the checks inside it could be skipped
  // unnoticed.
  EXPECT_EQ(own, 1);
  EXPECT_EQ(parent.moveAt, std::make_pair(11, 302));
  EXPECT_EQ(parent.upAt, std::make_pair(13, 304));
  EXPECT_EQ(parent.clicks, 1);
}

// A series with fixed values along the axis and a Y vector to spread.
class TFakeSeries : public TComponent, public IKvAxisSeries {
 public:
  // The values are held twice: values_ is what the axis reads as data, and y is the vector that
  // spreading may change.
  explicit TFakeSeries(std::vector<double> values) : values_(std::move(values)) {
    for (double v : values_) y.Add(v);
  }
  int AxisValueCount(bool) const override { return int(values_.size()); }
  bool AxisValue(bool, int i, double& v) const override {
    v = values_[size_t(i)];
    return !std::isnan(v);  // a failing transformation
  }
  // The interface wants writable vectors from a const method, hence the cast. It is valid because
  // the tests create their series as non-const objects.
  QList<TKvDoubleVector*> SpreadVectors() const override { return {const_cast<TKvDoubleVector*>(&y)}; }
  TKvDoubleVector y;

 private:
  std::vector<double> values_;
};

// The order of AddRelatedSeries decides how a series is treated. The first keeps its values, and
// the last of three keeps a third of its distance from the start: 10 + 10 / 3 = 13.33.
TEST(AxisSeries, ShrinkOtherYsSpreadsTheLaterSeries) {
  TKvAxis axis;
  axis.SetStartStop(10, 20);
  TFakeSeries a({20}), b({20}), c({20});
  for (TFakeSeries* s : {&a, &b, &c}) axis.AddRelatedSeries(s);
  axis.ShrinkOtherYs();
  EXPECT_EQ(a.y.Value(0), 20);
  EXPECT_DOUBLE_EQ(b.y.Value(0), 10 + 10 * (2.0 / 3) * 2);  // k = 1 of 3
  EXPECT_DOUBLE_EQ(c.y.Value(0), 10 + 10.0 / 3);           // the last one
}

// Data that just touch the ends are not clipped; -1 or 10.5 on 0 .. 10 are.
TEST(AxisSeries, IsClippedWhenTheDataLeaveTheRange) {
  TRecordingParent parent;
  TKvAxis axis;
  axis.SetParentControl(&parent);
  axis.SetStartStop(0, 10);
  struct Case {
    double lo, hi;
    bool clipped;
  };
  for (Case c : {Case{0, 10, false}, Case{-1, 5, true}, Case{2, 10.5, true}, Case{5, 5, false}}) {
    axis.SetValuesRange(c.lo, c.hi);
    EXPECT_EQ(axis.IsClipped(), c.clipped) << c.lo << " " << c.hi;
  }
  // Puts the data outside the range again, so the two false results below can come only from the
  // redo flag and from the missing series.
  axis.SetValuesRange(-1, 5);
  axis.SetRedoRange(true);
  EXPECT_FALSE(axis.IsClipped());
  parent.hasSeries = false;
  axis.SetRedoRange(false);
  EXPECT_FALSE(axis.IsClipped());
}

TEST(AxisSeries, AFreedSeriesLeavesTheAxis) {
  TKvAxis axis;
  auto* s = new TFakeSeries({1});
  axis.AddRelatedSeries(s);
  delete s;
  EXPECT_TRUE(axis.RelatedSeries().isEmpty());
}

// Unlike the mapping tests, this one rounds the ends. The linear steps 0.1 and 0.02 equal the
// third rung of the default major and minor parts, while the seconds axis takes 15 and 5, steps
// that divide a minute evenly.
TEST(AxisIncrements, PerScaling) {
  TFixedMeasurer m;
  TKvAxis normal;
  MakeTestAxis(normal, m);
  Layout(normal, 0, 1);
  EXPECT_DOUBLE_EQ(normal.MajorIncrement(), 0.1);
  EXPECT_DOUBLE_EQ(normal.MinorIncrement(), 0.02);
  TKvAxis log;
  MakeTestAxis(log, m);
  log.SetScaling(TKvAxisScaling::Log);
  Layout(log, 1, 1000);
  EXPECT_EQ(log.MajorIncrement(), 1);
  EXPECT_EQ(log.MinorIncrement(), 0.04);
  TKvAxis seconds;
  MakeTestAxis(seconds, m);
  seconds.SetScaling(TKvAxisScaling::Seconds);
  Layout(seconds, 0, 100);
  EXPECT_DOUBLE_EQ(seconds.MajorIncrement(), 15);
  EXPECT_DOUBLE_EQ(seconds.MinorIncrement(), 5);
}

}  // namespace
}  // namespace tyrne::test
