// The layout of a graph by its axes, with labels of fixed sizes (10 pixels per character, 20 high).
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include "GraphFixture.h"
#include "base/NumberText.h"
#include "graph/control/KvGraphApplication.h"

namespace tyrne::test {
namespace {

// Lays out a 600 x 400 graph and compares the pixel positions of axes, data area, legends and
// scroll bars with sums worked out by hand. Before each test the fixture builds a graph with two
// primary axes; a test then changes properties and calls Calculate(), because positions, labels
// and ticks are only meaningful after a layout. The sums hold because labels are measured by a
// fixed rule and not by a font, so extra axes need the same measurer. The last test leaves the
// fixture and paints a whole graph into an image, where the paint itself runs the layout.
class GraphLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    g = MakeGraph(owner);
    x = g->PrimaryXAxis();
    y = g->PrimaryYAxis();
  }
  // The axis gets the fixed measurer and no caption, so its extent is again line + tick + label.
  // It is inserted last, and among axes on one side a later child lies nearer to the border than
  // an earlier one.
  TKvAxis* AddAxis(TKvAxisPosition position) {
    auto* a = new TKvAxis(&owner);
    a->SetLabelMeasurer(&FixedMeasurer());
    a->SetCaptionVisible(false);
    a->SetPosition(position);
    g->InsertChild(a);
    return a;
  }
  TComponent owner;
  TKvGraph2D* g = nullptr;
  TKvAxis* x = nullptr;
  TKvAxis* y = nullptr;
};

TEST_F(GraphLayout, OneBottomAndOneLeftAxisFrameTheDataArea) {
  g->Calculate();
  const TGPRectF area = g->DrawingArea();
  // Bottom: line 1 + tick 10 + label 20 = 31 high; left: 1 + 10 + the widest label ("10", 20 px) = 31 wide.
  EXPECT_EQ(y->Width(), 31);
  EXPECT_EQ(y->Left(), 0);
  EXPECT_EQ(x->Height(), 31);
  // The axis box ends at the lower edge of the graph: with 31 pixels of height it starts at 400 -
  // 31 = 369.
  EXPECT_EQ(x->Top(), 400 - 31);
  EXPECT_FLOAT_EQ(area.X, 31);
  EXPECT_FLOAT_EQ(area.Y, y->AxTop());
  // The right side reduces to AxLeft + AxLength, the right end of the axis line. An area starting
  // at X with a width of W has its last pixel at X + W - 1, which is why the width is one more
  // than the axis length.
  EXPECT_FLOAT_EQ(area.X + area.Width - 1, 600 - (600 - x->AxLeft() - x->AxLength()));
  EXPECT_FLOAT_EQ(area.Y + area.Height - 1, float(x->Top()) + x->AxTop());  // down to the axis line
  EXPECT_FLOAT_EQ(x->AxLeft(), area.X);
  EXPECT_FLOAT_EQ(x->AxLength(), area.Width - 1);
  // A layout must clear the pending marks of the graph and its axes and lower the application-wide
  // flag again.
  EXPECT_FALSE(g->NeedsRecalculate());
  EXPECT_FALSE(x->NeedsRecalculate());
  EXPECT_FALSE(KvGraphApplication().LayoutInProgress);
}

TEST_F(GraphLayout, TheFirstOfTwoLeftAxesLiesNextToTheData) {
  TKvAxis* outer = AddAxis(TKvAxisPosition::Left);
  g->Calculate();
  EXPECT_EQ(outer->Left(), 0);
  // Seen from the border come the outer axis, the primary axis and then the data. With widths of
  // 31 each they would start at 0, 31 and 62.
  EXPECT_EQ(y->Left(), outer->Width());
  EXPECT_FLOAT_EQ(g->DrawingArea().X, float(y->Left() + y->Width()));
}

// A vertical axis holds its caption, turned along it or written horizontally: the caption's box lies
// inside the axis and beyond its labels, so it neither runs into the next axis or out of the graph nor
// covers the numbers.
TEST_F(GraphLayout, VerticalAxesHoldTheirCaptionsBesideTheLabels) {
  struct Row {
    TKvAxisPosition position;
    bool horizontal;
  };
  const Row rows[] = {{TKvAxisPosition::Left, false}, {TKvAxisPosition::Left, true},
                      {TKvAxisPosition::Right, false}, {TKvAxisPosition::Right, true}};
  for (const Row& row : rows) {
    // Position and direction are packed into one number, so a failure tells which row it came
    // from.
    SCOPED_TRACE(int(row.position) * 10 + row.horizontal);
    // The left rows reuse the primary Y axis, while each right row adds an axis of its own.
    TKvAxis* a = row.position == TKvAxisPosition::Left ? y : AddAxis(row.position);
    a->SetCaption(QStringLiteral("Pressure"));  // 80 pixels wide, 20 high
    a->SetCaptionHorizontalOnVerticalAxis(row.horizontal);
    a->SetCaptionVisible(true);
    g->Calculate();
    const TKvRichCaptionRec& c = a->CaptionRec();
    // A caption turned along the axis reaches across it by its height, 20 pixels; a horizontal one
    // by its width, 80.
    const float across = row.horizontal ? c.Width : c.Height;
    // Left axes stack their parts leftwards from the line, right axes rightwards.
    const bool leftwards = row.position == TKvAxisPosition::Left;
    // X is the caption's edge nearest to the axis line, and the box runs away from the line from
    // there. On a left axis a horizontal caption with X = 85 covers 5 to 85, on a right axis 85 to
    // 165.
    const float inner = c.X, outer = leftwards ? c.X - across : c.X + across;
    // Half a pixel is allowed for rounding here and in the checks below.
    EXPECT_GE(std::min(inner, outer), -0.5f);
    EXPECT_LE(std::max(inner, outer), float(a->Width()) + 0.5f);
    for (int i = 0; i < a->Labels().Count(); ++i) {
      const TKvRichCaptionRec& l = a->Labels().GetValue(i);
      // X of a label is its middle, so its far edge is half a width further out: a label 20 wide
      // at 40 ends at 30 on a left axis, and the caption must start at or beyond that.
      if (leftwards) EXPECT_LE(inner, l.X - l.Width / 2 + 0.5f) << i;
      else EXPECT_GE(inner, l.X + l.Width / 2 - 0.5f) << i;
    }
    // The axis of this row is hidden so that it takes no room beside the one the next row adds.
    if (a != y) a->SetVisible(false);
  }
}

TEST_F(GraphLayout, AHiddenAxisIsPlacedButTakesNoRoom) {
  TKvAxis* hidden = AddAxis(TKvAxisPosition::Left);
  hidden->SetVisible(false);
  g->Calculate();
  EXPECT_EQ(hidden->Left(), 0);  // placed first (the last child), at the border
  EXPECT_EQ(y->Left(), 0);  // it took no room
  EXPECT_FLOAT_EQ(g->DrawingArea().X, 31);
}

TEST_F(GraphLayout, AxesCrossAtTheOriginWhenBothRangesHoldZero) {
  // Fixed ends keep -5 ... 5 as it is, so both ranges hold zero and each axis can stand at the
  // zero of the other.
  for (TKvAxis* a : {x, y}) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetStart(-5);
    a->SetStop(5);
  }
  g->SetZeroOrigin(true);
  g->Calculate();
  // AxLeft counts from the axis control, so Left is added to get a graph position. It must be the
  // pixel where the X axis shows 0; the Y position follows in the same way from the Y axis.
  EXPECT_EQ(y->Left() + y->AxLeft(), std::lround(x->NumberToWorld(0)));
  EXPECT_EQ(x->Top() + x->AxTop(), std::lround(y->NumberToWorld(0)));
  // Neither axis takes room at the border.
  EXPECT_LT(g->DrawingArea().X, 31);
  EXPECT_GT(g->DrawingArea().Y + g->DrawingArea().Height, 400 - 31);
  const QStringList xs = [&] {
    QStringList t;
    for (int i = 0; i < x->Labels().Count(); ++i) t << x->Labels().GetValue(i).Caption;
    return t;
  }();
  const QStringList ys = [&] {
    QStringList t;
    for (int i = 0; i < y->Labels().Count(); ++i) t << y->Labels().GetValue(i).Caption;
    return t;
  }();
  // A 0 would be written right at the crossing, so both axes leave it out while the other labels
  // stay.
  EXPECT_FALSE(xs.contains(QStringLiteral("0")));
  EXPECT_FALSE(ys.contains(QStringLiteral("0")));
  EXPECT_TRUE(xs.contains(QStringLiteral("5")));
  // No Y tick may lie at the crossing either; a tenth of a pixel is the limit for being the same
  // place.
  for (int i = 0; i < y->Ticks().Count(); ++i) EXPECT_GT(std::fabs(y->Ticks().Value(i) - y->NumberToWorld(0)), 0.1f);
}

TEST_F(GraphLayout, AnXAxisStaysAtTheBottomWhenTheYRangeLacksZero) {
  for (TKvAxis* a : {x, y}) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
  }
  x->SetStart(-5);
  x->SetStop(5);
  // 1 ... 10 has no zero for the X axis to stand at, while -5 ... 5 on X still has one for the Y
  // axis. Only the Y axis moves into the data area.
  y->SetStart(1);
  y->SetStop(10);
  g->SetZeroOrigin(true);
  g->Calculate();
  EXPECT_EQ(y->Left() + y->AxLeft(), std::lround(x->NumberToWorld(0)));
  EXPECT_EQ(x->Top(), 400 - x->Height());
  EXPECT_FLOAT_EQ(g->DrawingArea().Y + g->DrawingArea().Height - 1, float(x->Top()) + x->AxTop());
  // Checked with ASSERT because the next line reads label 0, which needs at least one label.
  ASSERT_NE(y->Labels().Count(), 0);
  EXPECT_NE(y->Labels().GetValue(0).Caption, QStringLiteral("1"));  // the first Y label is removed
}

TEST_F(GraphLayout, AnAxisKeepsFortyPixelsHoweverLittleRoomIsLeft) {
  // With a left margin of about 31 pixels only some 29 of the 60 would remain, less than the
  // minimum of 40. The axis then keeps 40 although it no longer fits.
  g->SetBounds(0, 0, 60, 60);
  g->Calculate();
  EXPECT_FLOAT_EQ(x->AxLength(), 40);
  EXPECT_FLOAT_EQ(y->AxLength(), 40);
}

TEST_F(GraphLayout, BorderDistancesTitleAndDockedLegendsGrowTheMargins) {
  g->SetDistanceBorderAxisLeft(7.2f);
  g->SetDistanceBorderAxisTop(3);
  auto* legend = new TStandInLegend(g, TKvLegendPosition::RightTopOfAxis, 80, 50);
  g->InsertChild(legend);
  g->Calculate();
  const TGPRectF area = g->DrawingArea();
  // The distance of 7.2 is rounded up to whole pixels, so the axis starts at 8 and the data at 8 +
  // 31 = 39.
  EXPECT_EQ(y->Left(), 8);
  EXPECT_FLOAT_EQ(area.X, 8 + 31);
  // The docked legend keeps its 80 pixels at the right border and starts at 520, level with the
  // top of the data area, which has to end before it.
  EXPECT_EQ(legend->bounds.left(), 600 - 80);
  EXPECT_EQ(legend->bounds.top(), std::lround(area.Y));
  EXPECT_LE(area.X + area.Width - 1, 600 - 80);
  // One layout prepares a docked legend once.
  EXPECT_EQ(legend->prepared, 1);
}

TEST_F(GraphLayout, ASingleLineBorderTakesFourPixelsAtTheBottom) {
  g->Calculate();
  const TGPRectF plain = g->DrawingArea();
  const int plainTop = x->Top();
  // The style is assigned directly, so the layout is run again by hand before comparing. Only the
  // height may shrink; the left, top and width stay the same.
  g->BorderStyle = 1;
  g->Calculate();
  const TGPRectF bordered = g->DrawingArea();
  EXPECT_EQ(x->Top(), plainTop - 4);
  EXPECT_FLOAT_EQ(bordered.Height, plain.Height - 4);
  EXPECT_FLOAT_EQ(bordered.Y, plain.Y);
  EXPECT_FLOAT_EQ(bordered.X, plain.X);
  EXPECT_FLOAT_EQ(bordered.Width, plain.Width);
}

// A slave with an offset or a slope shows the master's range converted: each of its labels stands at a tick
// of its own, where the master shows the value the label's value converts from.
TEST_F(GraphLayout, SlaveLabelsStandAtThePixelsOfTheirValues) {
  // The master's range and the conversion of the slave: slave value = offset + slope * master
  // value. With 32 and 1.8 a master range of 0 ... 100 becomes 32 ... 212.
  struct Case {
    TKvAxisScaling scaling;
    bool horizontal;
    double start, stop, offset, slope;
  };
  using S = TKvAxisScaling;
  const Case cases[] = {
      {S::Normal, true, 0, 100, 273.15, 1},  // kelvin beside degrees Celsius
      {S::Normal, false, 0, 100, 32, 1.8},   // degrees Fahrenheit
      {S::Normal, true, -3, 7, 0, 0.37},
      {S::Log, true, 1, 1000, 0, 2},
      {S::LogEE, false, 0.01, 100, 0, 5},
      {S::Log, false, 10, 1e5, 0, 0.25},
      {S::Normal, true, 0, 100, 0, -1},      // a mirrored scale
      {S::Normal, false, 0, 10, 5, -0.02},
  };
  // The order matters: the slaves are indexed with the bool horizontal, so 0 is the vertical one
  // and 1 the horizontal one.
  TKvAxis* slaves[2] = {AddAxis(TKvAxisPosition::Left), AddAxis(TKvAxisPosition::Bottom)};
  slaves[0]->SetMasterAxis(y);
  slaves[1]->SetMasterAxis(x);
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 .. %2, %3 + %4 x").arg(c.start).arg(c.stop).arg(c.offset).arg(c.slope).toStdString());
    TKvAxis* master = c.horizontal ? x : y;
    TKvAxis* slave = slaves[c.horizontal];
    // The cases share the same masters and slaves, so each one sets scaling, range, offset and
    // slope anew.
    master->SetScaling(c.scaling);
    master->SetStartEnd(TKvAxisEnd::Fixed);
    master->SetStopEnd(TKvAxisEnd::Fixed);
    master->SetStart(c.start);
    master->SetStop(c.stop);
    slave->SetSlaveOffset(c.offset);
    slave->SetSlaveSlope(c.slope);
    g->Calculate();
    // The checks below convert from the range of the case, so they would mean nothing if the
    // layout had changed the master's ends.
    ASSERT_DOUBLE_EQ(master->Start(), c.start);
    ASSERT_DOUBLE_EQ(master->Stop(), c.stop);
    EXPECT_DOUBLE_EQ(slave->Start(), c.offset + c.slope * c.start);
    EXPECT_DOUBLE_EQ(slave->Stop(), c.offset + c.slope * c.stop);
    EXPECT_NEAR(slave->NumberToWorld(slave->Start()), master->NumberToWorld(c.start), 0.01);
    EXPECT_NEAR(slave->NumberToWorld(slave->Stop()), master->NumberToWorld(c.stop), 0.01);
    ASSERT_GE(slave->Labels().Count(), 2);
    for (int k = 0; k < slave->Labels().Count(); ++k) {
      const TKvRichCaptionRec r = slave->Labels().GetValue(k);
      const QString text = r.Caption;
      double value = 0;
      // On a logarithmic axis a label may be a power written as 10\+ and the exponent. mid(4)
      // skips these four characters, so 10\+3 gives 1000.
      if (text.startsWith(QStringLiteral("10\\+"))) value = std::pow(10.0, text.mid(4).toInt());
      else ASSERT_TRUE(TryStrToFloat(text, value)) << text.toStdString();
      const float pixel = c.horizontal ? r.X : r.Y;
      // The label's value is converted back and looked up on the master: 212 gives (212 - 32) /
      // 1.8 = 100, so that label must stand at the master's pixel for 100.
      EXPECT_NEAR(pixel, master->NumberToWorld((value - c.offset) / c.slope), 0.01) << text.toStdString();
      // The end labels get their room inside the graph.
      const float half = (c.horizontal ? r.Width : r.Height) / 2;
      EXPECT_GE(pixel - half, 0) << text.toStdString();
      EXPECT_LE(pixel + half, float(c.horizontal ? g->Width() : g->Height())) << text.toStdString();
      bool ticked = false;
      // Ticks and labels have different counts and steps, so all ticks are searched for one at the
      // label's pixel.
      for (int i = 0; i < slave->Ticks().Count(); ++i) ticked = ticked || std::fabs(slave->Ticks()[i] - pixel) < 0.01f;
      EXPECT_TRUE(ticked) << text.toStdString();
    }
  }
}

TEST_F(GraphLayout, ClippedAxesShowScrollBarsWithPageAndPosition) {
  auto* s = new TStandInSeries(g);
  s->Attach(*g, x, y);
  for (int i = 0; i <= 100; ++i) s->AddPoint(i, i);
  x->SetValuesRange(0, 100);
  y->SetValuesRange(0, 100);
  for (TKvAxis* a : {x, y}) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetStart(0);
    a->SetStop(100);
  }
  g->Calculate();
  EXPECT_FALSE(g->HScrollBarShown());
  x->ZoomIn(20, 40);  // a zoom stage over 0 ... 100
  x->SetValuesRange(0, 100);
  g->Calculate();
  ASSERT_TRUE(g->HScrollBarShown());
  EXPECT_FALSE(g->VScrollBarShown());
  QScrollBar* bar = g->HorizontalScrollBar();
  // The bar counts in 10000ths of the scroll range. Showing 20 ... 40 of 0 ... 100 gives a page of
  // 20 / 100 * 10000 = 2000 and a position of 2000 for the start at 20.
  EXPECT_EQ(bar->pageStep(), 2000);
  EXPECT_EQ(bar->value(), 2000);
  EXPECT_EQ(bar->geometry().top(), 400 - bar->height());
  EXPECT_EQ(bar->geometry().left(), std::lround(g->DrawingArea().X));
  // The X axis moves up by the height of the bar, which lies below it at the graph's border.
  EXPECT_EQ(x->Top(), 400 - bar->sizeHint().height() - x->Height());
}

// The scroll range is the first zoom stage's range, not the range last set by the user.
TEST_F(GraphLayout, ScrollBarsMeasureTheZoomAgainstTheFirstZoomStage) {
  auto* s = new TStandInSeries(g);
  s->Attach(*g, x, y);
  for (int i = 0; i <= 100; ++i) s->AddPoint(i, i * 0.1);
  for (TKvAxis* a : {x, y}) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    // Without this the layout could round the ends, and page and position would no longer match
    // the zoomed numbers.
    a->SetEndRounding(TKvAxisEndRounding::RndNothing);
  }
  x->SetStartStop(0, 100);  // the initial range stays 0 ... 10
  y->SetStartStop(0, 10);
  x->SetValuesRange(0, 100);
  y->SetValuesRange(0, 10);
  x->ZoomIn(50, 75);
  x->ZoomIn(60, 70);  // two stages deep: the scroll range is still stage 0
  y->ZoomIn(2, 4);
  x->SetValuesRange(0, 100);
  y->SetValuesRange(0, 10);
  g->Calculate();
  ASSERT_TRUE(g->HScrollBarShown());
  ASSERT_TRUE(g->VScrollBarShown());
  // Against stage 0 the range 60 ... 70 is a tenth of 0 ... 100: page 1000, position 6000. Against
  // 50 ... 75, the stage in between, the page would be 4000.
  EXPECT_EQ(g->HorizontalScrollBar()->pageStep(), 1000);
  EXPECT_EQ(g->HorizontalScrollBar()->value(), 6000);
  EXPECT_EQ(g->VerticalScrollbar()->pageStep(), 2000);
  EXPECT_EQ(g->VerticalScrollbar()->value(), 10000 - 4000);  // upwards from the top
  x->SetTwisted(true);
  g->Calculate();
  // A twisted axis runs the other way, so the position is measured from the stop: 10000 - 7000 =
  // 3000.
  EXPECT_EQ(g->HorizontalScrollBar()->value(), 10000 - 7000);
}

// The thumb stands at the end of its track when the range shown reaches the end of the scroll range:
// the track holds the positions of the range's start, one page short of the whole scroll range.
TEST_F(GraphLayout, TheScrollBarThumbReachesBothEndsOfItsTrack) {
  auto* s = new TStandInSeries(g);
  s->Attach(*g, x, y);
  for (int i = 0; i <= 100; ++i) s->AddPoint(i, i);
  for (TKvAxis* a : {x, y}) {
    a->SetStartEnd(TKvAxisEnd::Fixed);
    a->SetStopEnd(TKvAxisEnd::Fixed);
    a->SetEndRounding(TKvAxisEndRounding::RndNothing);
    a->SetStartStop(0, 100);
    a->SetValuesRange(0, 100);
  }
  struct Case {
    const char* name;
    bool horizontal;
    double start, stop;
    bool atMaximum;  // else at the minimum
  };
  const Case cases[] = {
      {"right end of X", true, 80, 100, true},
      {"left end of X", true, 0, 20, false},
      {"bottom of Y", false, 0, 20, true},
      {"top of Y", false, 80, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKvAxis* a = c.horizontal ? x : y;
    // The stages of the previous case go first, so that the zoom below makes 0 ... 100 the first
    // stage again.
    for (TKvAxis* b : {x, y}) b->ZoomClearBuffer(), b->SetStartStop(0, 100);
    a->ZoomIn(c.start, c.stop);
    (c.horizontal ? y : x)->ZoomIn(0, 100);
    for (TKvAxis* b : {x, y}) b->SetValuesRange(0, 100);
    g->Calculate();
    QScrollBar* bar = c.horizontal ? g->HorizontalScrollBar() : g->VerticalScrollbar();
    ASSERT_TRUE(c.horizontal ? g->HScrollBarShown() : g->VScrollBarShown());
    EXPECT_EQ(bar->pageStep(), 2000);
    EXPECT_EQ(bar->minimum(), 0);
    // The vertical bar counts downwards from the top: 0 ... 20 on Y has its upper end at 2000,
    // which gives 10000 - 2000 = 8000, the maximum.
    EXPECT_EQ(bar->value(), c.atMaximum ? bar->maximum() : 0);
    EXPECT_EQ(bar->maximum(), 10000 - bar->pageStep());
  }
}

TEST_F(GraphLayout, ChildGraphsShareTheNarrowestDataArea) {
  TKvGraph2D* child = MakeGraph(owner, QStringLiteral("G2"));
  // The child gives up its own X axis as primary and uses the parent's, which is what couples the
  // two graphs.
  child->SetPrimaryXAxis(x);
  TKvAxis* wide = new TKvAxis(&owner);
  wide->SetLabelMeasurer(&FixedMeasurer());
  wide->SetCaptionVisible(false);
  wide->SetPosition(TKvAxisPosition::Left);
  wide->SetStartEnd(TKvAxisEnd::Fixed);
  wide->SetStopEnd(TKvAxisEnd::Fixed);
  // Longer labels make this axis wider than the parent's left axis: six characters take 60 pixels,
  // against 20 for "10".
  wide->SetStartStop(0, 100000);
  child->InsertChild(wide);
  child->CheckCoupled();
  child->Calculate();
  const float childLeft = child->DrawingArea().X;
  // The parent's layout brings both data areas to the same left edge and width, so the child's
  // area is read again afterwards.
  g->Calculate();
  ASSERT_TRUE(g->HasChildGraphs());
  EXPECT_GT(childLeft, g->DrawingArea().X - 1);
  EXPECT_FLOAT_EQ(g->DrawingArea().X, child->DrawingArea().X);
  EXPECT_FLOAT_EQ(g->DrawingArea().Width, child->DrawingArea().Width);
  EXPECT_FLOAT_EQ(x->AxLeft(), g->DrawingArea().X);
}

TEST_F(GraphLayout, NothingChangesWhileUpdatingAndLaterLayoutsStillRun) {
  g->Calculate();
  const TGPRectF before = g->DrawingArea();
  // Until EndUpdate() a setter only stores its value, and Calculate() of the graph and of an axis
  // leaves the layout alone.
  g->BeginUpdate();
  g->SetDistanceBorderAxisLeft(50);
  x->Calculate();
  g->Calculate();
  EXPECT_EQ(g->DrawingArea(), before);
  // A suspended call has to leave the flag down as well.
  EXPECT_FALSE(KvGraphApplication().LayoutInProgress);
  g->EndUpdate();
  g->Calculate();
  // The stored distance takes effect with the first layout after EndUpdate(): the data area moves
  // right by exactly 50.
  EXPECT_FLOAT_EQ(g->DrawingArea().X, before.X + 50);
}

TEST_F(GraphLayout, TicksOfTheFourSidesPointAwayFromTheDataUnlessTheyPointToIt) {
  // With TicksPointToData the line stands one major tick inside the axis control.
  struct TRow {
    TKvAxisPosition position;
    bool toData;
  };
  for (const TRow row : {TRow{TKvAxisPosition::Bottom, true}, TRow{TKvAxisPosition::Left, true},
                         TRow{TKvAxisPosition::Bottom, false}, TRow{TKvAxisPosition::Left, false}}) {
    TKvAxis* a = row.position == TKvAxisPosition::Bottom ? x : y;
    a->SetTicksPointToData(row.toData);
    g->Calculate();
    // Ticks towards the data need their 10 pixels between the control's top and the line;
    // otherwise the line, 1 pixel thick, is the topmost part. The left axis mirrors this from its
    // right edge.
    if (row.position == TKvAxisPosition::Bottom) EXPECT_FLOAT_EQ(a->AxTop(), row.toData ? 10 : 1);
    else EXPECT_FLOAT_EQ(a->AxLeft(), row.toData ? float(a->Width()) - 10 : std::ceil(float(a->Width()) - 0.5f));
  }
}

TEST(GraphPicture, AGraphWithAxesAndTitleIsDrawnOffscreen) {
  TComponent owner;
  QWidget host;
  TKvGraph2D* g = MakePictureGraph(owner, host, QStringLiteral("Resistance of sample A"), QStringLiteral("Time / h"),
                                   QStringLiteral("R / Ohm"), 0xFFF0F4FF);
  g->SetDistanceBorderAxisTop(6);
  g->PrimaryYAxis()->SetStartEnd(TKvAxisEnd::Fixed);
  g->PrimaryYAxis()->SetStopEnd(TKvAxisEnd::Fixed);
  g->PrimaryYAxis()->SetStartStop(0, 250);
  QImage image(600, 400, QImage::Format_ARGB32);
  // Any spot the paint leaves out stays magenta and so fails the colour checks.
  image.fill(Qt::magenta);
  // No Calculate() is called before: the paint does the layout, and the area read below is the one
  // that was drawn.
  g->Widget()->render(&image);
  const QString out = QDir::temp().filePath(QStringLiteral("tyrne-graph-axes.png"));
  image.save(out);
  // Background, data area and axis line are where the layout put them.
  const TGPRectF area = g->DrawingArea();
  EXPECT_EQ(image.pixel(2, 2), 0xFFFFFFFFu);
  // The graph has no series, so the middle of the data area shows its plain fill, the last
  // argument given to MakePictureGraph().
  EXPECT_EQ(image.pixel(int(area.X + area.Width / 2), int(area.Y + area.Height / 2)), 0xFFF0F4FFu);
  EXPECT_GT(area.Y, 20);  // the title took room
  // 40 pixels along the axis line something must have been drawn; only the white of the background
  // is ruled out, not a particular colour asked for.
  EXPECT_NE(image.pixel(int(area.X + 40), g->PrimaryXAxis()->Top() + int(g->PrimaryXAxis()->AxTop())), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace tyrne::test
