// Bar series on a real graph: bar geometry (slots, stacking, orientation, boundaries), ranges, shared
// settings, labels, the room for depth and labels, painting into an offscreen image, hit tests, legend
// items and the persistence forms.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvStringList.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvBarSeries.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "tests/graph_ohlc/SeriesGraphFixture.h"

namespace tyrne::test {
namespace {

// Colours are packed as 0xAARRGGBB with full alpha. Green is the darker 0xFF00C000, so it also
// differs from pure channel values when a pixel is compared with it.
constexpr TKvColor kWhite = 0xFFFFFFFF;
constexpr TKvColor kRed = 0xFFFF0000;
constexpr TKvColor kGreen = 0xFF00C000;
constexpr TKvColor kBlue = 0xFF0000FF;

// A graph of 600 x 400 pixels; the primary axes are fixed to the given ranges unless told to follow.
class BarSeries : public SeriesGraph {
 public:
  // A bar series over the values (positions from the indexer, or the given boundaries).
  TKvBars* Make(std::initializer_list<double> values, TKvDoubleVector* positions = nullptr) {
    // The series is created on the fixture's graph and numbered, so several series in one test
    // have different names. With no positions given, no X data is set and the series stays on its
    // indexer. Tests that loop over cases delete the series themselves, because one left in the
    // graph would count as a neighbour in the next case.
    auto* s = new TKvBars(graph);
    s->SetName(QStringLiteral("B%1").arg(++series));
    s->SetXAxis(X());
    s->SetYAxis(Y());
    if (positions) s->SetXData(positions);
    s->SetYData(Vector(values));
    return s;
  }
  // The graph's layout marks the bar series' ranges again (slots follow the series order); the polling
  // tick takes them up.
  void Layout() {
    // The order matters: the graph is calculated first, then the range of each series, and the bar
    // rectangles last, because they depend on both. The cast result is used at once, so each
    // series in the graph has to be a TKvBars.
    graph->Calculate();
    for (IKvGraphSeries* s : graph->RelatedSeries()) s->Calculate();
    for (TComponent* s : graph->RelatedSeriesList()) qobject_cast<TKvBars*>(s)->CalculatePoints();
  }
  // The layout, the polling tick that takes up the bars, then the graph and its series painted.
  QImage Paint(const QString& name = QString()) {
    // The first pass gives the graph a layout, the tick lets the series react to it, and the
    // second pass draws the bars at their final places. Only the image of the second pass is kept.
    PaintAgain();
    graph->PollingTick();
    return PaintAgain(name);
  }
  // A layout and then polling ticks until the bar series have settled (labels sized once).
  void Settle() {
    // One round is not always enough, because labels need room and room changes the axes. After
    // each tick only the series that report a need to recalculate are computed again.
    Layout();
    for (int i = 0; i < 3; ++i) {
      graph->PollingTick();
      for (TComponent* s : graph->RelatedSeriesList())
        if (auto* b = qobject_cast<TKvBars*>(s); b->RecalculatePoints()) b->CalculatePoints();
    }
  }
  QImage PaintAgain(const QString& name = QString()) {
    // The graph is painted first and the series after it, so that bars lie over the background and
    // the axes.
    QImage img(graph->Width(), graph->Height(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
      // The inner block ends the painter before the image is saved or returned; an image should
      // not be copied while a painter is still active on it.
      QPainter p(&img);
      TKvPainterGraphics g(p);
      graph->PaintGr(g);
      for (IKvGraphSeries* s : graph->RelatedSeries()) s->PaintGr(g);
    }
    if (!name.isEmpty()) SaveForInspection(img, name);
    return img;
  }

};

::testing::AssertionResult Near(float a, float b, float tolerance = 0.51f) {
  // The default tolerance is just over half a pixel, which lets a coordinate rounded to a whole
  // pixel match the exact one. A NaN on either side makes the comparison false and so counts as a
  // failure.
  if (std::fabs(a - b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not within " << tolerance << " of " << b;
}

// ---- geometry and ranges

TEST_F(BarSeries, IndexerClassesSpanIToIPlusOneAndTheRangeIncludesZero) {
  // Without boundaries bar i covers the class from i to i + 1, so five values give an X range of 0
  // to 5. The ranges are read before any axis is fixed, as they come from the data alone.
  TKvBars* s = Make({3, 5, 7, 4, 6});
  s->Calculate();
  EXPECT_EQ(5, s->Count());
  EXPECT_DOUBLE_EQ(0, s->XStart());
  EXPECT_DOUBLE_EQ(5, s->XStop());
  EXPECT_DOUBLE_EQ(0, s->YStart()) << "3 .. 7 extends to 0";
  EXPECT_DOUBLE_EQ(7, s->YStop());
  Fix(X(), 0, 5);
  Fix(Y(), 0, 10);
  Layout();
  ASSERT_EQ(5u, s->Bars().size());
  for (int i = 0; i < 5; ++i) {
    const TKvBarRect& b = s->Bars()[size_t(i)];
    // Px and Py turn axis values into pixels. The bars touch each other here because the classes
    // distance is 0 by default.
    EXPECT_TRUE(Near(b.TopLeft.X, Px(i))) << i;
    EXPECT_TRUE(Near(b.BottomRight.X, Px(i + 1))) << i;
    EXPECT_TRUE(Near(b.BottomRight.Y, Py(0))) << i;
    EXPECT_EQ(i, b.Index);
  }
  // Bar 2 holds the largest value, 7, so its top lies at 7 on an axis that goes on to 10.
  EXPECT_TRUE(Near(s->Bars()[2].TopLeft.Y, Py(7)));
}

// n boundaries enclose n - 1 classes, and a class also needs a value, so the count is the smaller
// of both. Five positions with five values give 4 bars, six give 5, three positions with four
// values give 2, and a single position encloses nothing.
TEST_F(BarSeries, BoundariesGiveOneBarFewerThanPositions) {
  struct TCase {
    std::initializer_list<double> positions, values;
    size_t bars;
  };
  const TCase cases[] = {{{0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, 4},
                         {{0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 5},
                         {{0, 2, 6}, {1, 2, 3, 4}, 2},
                         {{0}, {1, 2}, 0}};
  for (const TCase& c : cases) {
    TKvBars* s = Make(c.values, Vector(c.positions));
    Fix(X(), 0, 6);
    Fix(Y(), 0, 6);
    Layout();
    EXPECT_EQ(c.bars, s->Bars().size()) << c.positions.size() << " positions";
    // The series is removed before the next case, because shifted series in one graph divide each
    // class between them and would change the geometry.
    delete s;
  }
}

// Bar i stands between boundaries i and i + 1 whichever of them is larger and whichever way the category
// axis runs, vertical and horizontal alike.
TEST_F(BarSeries, EachBarStandsBetweenItsOwnBoundaries) {
  // With falling positions 3, 2, 1, 0 the first boundary of a bar is the larger one, and a twisted
  // axis reverses the pixel direction as well. The cases combine both effects, so that neither can
  // hide an error in the other.
  const struct {
    const char* name;
    std::vector<double> positions;
    bool horizontal, twisted;
  } cases[] = {{"rising", {0, 1, 2, 3}, false, false},        {"falling", {3, 2, 1, 0}, false, false},
               {"falling, twisted", {3, 2, 1, 0}, false, true}, {"rising, twisted", {0, 1, 2, 3}, false, true},
               {"horizontal, rising", {0, 1, 2, 3}, true, false}, {"horizontal, falling", {3, 2, 1, 0}, true, false},
               {"horizontal, falling, twisted", {3, 2, 1, 0}, true, true}};
  for (const auto& c : cases) {
    TKvBars* s = Make({1, 2, 3}, Vector(c.positions));
    s->SetBarsHorizontal(c.horizontal);
    // The category axis carries the positions: X for vertical bars and Y for horizontal ones. The
    // other axis then carries the values.
    TKvAxis* category = c.horizontal ? Y() : X();
    Fix(category, 0, 4);
    Fix(c.horizontal ? X() : Y(), 0, 4);
    category->SetTwisted(c.twisted);
    Layout();
    ASSERT_EQ(3u, s->Bars().size()) << c.name;
    for (const TKvBarRect& b : s->Bars()) {
      // The boundaries are looked up through the bar's own index. For the falling case bar 0 has
      // p0 = 3 and p1 = 2, so on an untwisted X axis its left edge is at Px(2) and its right edge
      // at Px(3).
      const double p0 = c.positions[size_t(b.Index)], p1 = c.positions[size_t(b.Index) + 1];
      if (!c.horizontal) {
        // Along the category axis the corners are sorted by pixel, whatever the order of the
        // boundaries; min and max state that without knowing the direction of the axis.
        EXPECT_TRUE(Near(b.TopLeft.X, std::min(Px(p0), Px(p1)))) << c.name << ", bar " << b.Index;
        EXPECT_TRUE(Near(b.BottomRight.X, std::max(Px(p0), Px(p1)))) << c.name << ", bar " << b.Index;
      } else {
        EXPECT_TRUE(Near(b.TopLeft.Y, std::min(Py(p0), Py(p1)))) << c.name << ", bar " << b.Index;
        EXPECT_TRUE(Near(b.BottomRight.Y, std::max(Py(p0), Py(p1)))) << c.name << ", bar " << b.Index;
      }
    }
    // The axes belong to the graph and outlive the series. Without the reset a twisted X axis
    // would become the value axis of the first horizontal case and stay twisted there.
    category->SetTwisted(false);
    delete s;
  }
}

TEST_F(BarSeries, NegativeValuesStandBelowTheZeroLine) {
  TKvBars* s = Make({-2, 3});
  s->Calculate();
  // The range reaches down to the smallest value, while 3 is still the top; zero lies inside it
  // and needs no extension.
  EXPECT_DOUBLE_EQ(-2, s->YStart());
  Fix(X(), 0, 2);
  Fix(Y(), -5, 5);
  Layout();
  ASSERT_EQ(2u, s->Bars().size());
  // Pixel Y grows downwards. TopLeft holds the value end and BottomRight the base, so for -2 the
  // "top" corner has the larger Y. Code that uses the rectangle must not expect its corners to be
  // sorted along the value axis.
  EXPECT_GT(s->Bars()[0].TopLeft.Y, Py(0)) << "the top corner of a negative bar lies below the base";
  EXPECT_TRUE(Near(s->Bars()[0].BottomRight.Y, Py(0)));
}

TEST_F(BarSeries, ShiftedSeriesShareAClassInSlotsAfterTheGap) {
  TKvBars* a = Make({1, 2});
  TKvBars* b = Make({2, 3});
  TKvBars* c = Make({3, 4});
  // The distance is set on one series and read from another, because the bar series of a graph
  // share it.
  a->SetClassesDistance(20);
  EXPECT_DOUBLE_EQ(20, c->ClassesDistance()) << "shared";
  Fix(X(), 0, 2);
  Fix(Y(), 0, 5);
  Layout();
  // The distance is a percentage of the class width, half of it on either side: 20 leaves a gap of
  // 0.1 w at each edge and 0.8 w for the three bars. The second series (k = 1) therefore runs from
  // about 1.367 to 1.633 on the X axis.
  const float w = Px(1) - Px(0), gap = w * 0.1f, slot = (w - 2 * gap) / 3;
  int k = 0;
  for (TKvBars* s : {a, b, c}) {
    EXPECT_TRUE(Near(s->Bars()[1].TopLeft.X, Px(1) + gap + slot * k)) << k;
    EXPECT_TRUE(Near(s->Bars()[1].BottomRight.X, Px(1) + gap + slot * (k + 1))) << k;
    ++k;
  }
}

TEST_F(BarSeries, StackedSeriesStandOnTheOnesBefore) {
  TKvBars* a = Make({1, 2});
  TKvBars* b = Make({3, 1});
  // Stacking is a shared setting too, so setting it on A also changes B. The order in which the
  // series joined the graph decides which one lies below.
  a->SetOverlayStyle(TKvBarsOverlayStyle::Stack);
  EXPECT_EQ(TKvBarsOverlayStyle::Stack, b->OverlayStyle());
  a->SetLabelPosition(TKvBarLabelPosition::OnTopOfBar);
  b->SetLabelPosition(TKvBarLabelPosition::OnTopOfBar);
  Fix(X(), 0, 2);
  Fix(Y(), 0, 6);
  Settle();
  // The sums per class are 1 + 3 = 4 and 2 + 1 = 3, and the larger one sets the end of B's range.
  EXPECT_DOUBLE_EQ(4, b->YStop()) << "B's range is the stacked sum";
  // For a stacked series OtherBars lists the series it stands on. B has A below it and nothing
  // above, which makes B the topmost.
  EXPECT_EQ(QList<TKvBars*>({a}), b->OtherBars());
  EXPECT_FALSE(a->TopMost());
  EXPECT_TRUE(b->TopMost());
  EXPECT_TRUE(Near(b->Bars()[0].BottomRight.Y, a->Bars()[0].TopLeft.Y));
  EXPECT_TRUE(Near(b->Bars()[0].TopLeft.Y, Py(4)));
  EXPECT_TRUE(Near(b->Bars()[1].TopLeft.Y, Py(3)));
  // Both series were asked to put labels on top of the bar, but there A's label would be covered
  // by B's bar. Only the topmost series keeps the position that was set.
  EXPECT_EQ(TKvBarLabelPosition::InTop, a->LabelPosition()) << "a label under another bar moves inside";
  EXPECT_EQ(TKvBarLabelPosition::OnTopOfBar, b->LabelPosition());
  EXPECT_TRUE(Near(a->Bars()[0].TopLeft.X, b->Bars()[0].TopLeft.X)) << "one slot";
}

// A stacked bar stands on the bar of its own class below it, also where the series below has no bar in
// between (a missing value) or ends sooner.
TEST_F(BarSeries, StackedBarsFindTheBarOfTheirOwnClassBelow) {
  // A has no value in class 1 and ends after class 2, while B has a value in all four classes.
  TKvBars* a = Make({1, NAN, 2});
  TKvBars* b = Make({3, 1, 1, 2});
  a->SetOverlayStyle(TKvBarsOverlayStyle::Stack);
  Fix(X(), 0, 4);
  Fix(Y(), 0, 6);
  Settle();
  ASSERT_EQ(2u, a->Bars().size());
  // Expected pixels as axis values: class 0 runs from 1 to 1 + 3 = 4 and class 2 from 2 to 2 + 1 =
  // 3. In class 3 A has ended, so B's bar stands on 0 and reaches 2. Class 1 has no entry.
  const struct {
    int index;
    double top, bottom;
  } want[] = {{0, 4, 1}, {2, 3, 2}, {3, 2, 0}};
  ASSERT_EQ(std::size(want), b->Bars().size()) << "no bar over the missing value";
  for (size_t k = 0; k < std::size(want); ++k) {
    // The position in the list and the class index differ once a bar is left out: entry 1 holds
    // the bar of class 2. Looking up the bar below by list position would pick the wrong class.
    const TKvBarRect& r = b->Bars()[k];
    EXPECT_EQ(want[k].index, r.Index);
    EXPECT_TRUE(Near(r.TopLeft.Y, Py(want[k].top))) << "bar " << r.Index;
    EXPECT_TRUE(Near(r.BottomRight.Y, Py(want[k].bottom))) << "bar " << r.Index;
  }
}

// A series that joined the graph later keeps its own orientation until it is set again; setting it then
// turns only the series whose orientation changes, so no series takes its positions for its values.
TEST_F(BarSeries, SettingTheOrientationTurnsOnlyTheSeriesItChanges) {
  // A is turned while it is alone in the graph. B joins afterwards and starts vertical, which
  // gives the graph a mixed state.
  TKvBars* a = Make({1, 2});
  a->SetBarsHorizontal(true);
  TKvBars* b = Make({3, 4});
  ASSERT_FALSE(b->BarsHorizontal());
  // The values of a horizontal series are its X data and those of a vertical one its Y data. Both
  // pointers are kept, so each step can check which vector is in which role.
  TKvCustomDoubleVector* ay = a->XData();
  TKvCustomDoubleVector* by = b->YData();
  // The first step turns only A, since B is vertical already; the second turns both to horizontal
  // and the third turns both back. Exchanging B's data in the first step would make its indexer
  // the values.
  const struct {
    TKvBars* set;
    bool horizontal;
  } steps[] = {{a, false}, {b, true}, {a, false}};
  for (const auto& step : steps) {
    step.set->SetBarsHorizontal(step.horizontal);
    for (TKvBars* s : {a, b}) {
      const std::string what = std::string(s == a ? "a" : "b") + " after setting " + (step.horizontal ? "horizontal" : "vertical");
      EXPECT_EQ(step.horizontal, s->BarsHorizontal()) << what;
      // The pointers themselves are compared: turning exchanges the two vectors and does not build
      // new ones.
      EXPECT_EQ(s == a ? ay : by, step.horizontal ? s->XData() : s->YData()) << what << ": the values";
      EXPECT_EQ(s->Indexer(), step.horizontal ? s->YData() : s->XData()) << what << ": the positions";
    }
  }
}

TEST_F(BarSeries, SharedStyleAndOrientationReachEveryBarSeries) {
  TKvBars* a = Make({1, 2});
  TKvBars* b = Make({3, 4});
  TKvCustomDoubleVector* ay = a->YData();
  // Style, depth and orientation are each set on one series and read from the other, in both
  // directions.
  b->SetBarStyle(TKvBarStyle::Cylinder);
  EXPECT_EQ(TKvBarStyle::Cylinder, a->BarStyle());
  b->SetDepth3D(80);
  EXPECT_DOUBLE_EQ(80, a->Depth3D());
  a->SetBarsHorizontal(true);
  EXPECT_TRUE(b->BarsHorizontal());
  EXPECT_EQ(ay, a->XData()) << "X and Y data exchanged";
  EXPECT_EQ(a->Indexer(), a->YData());
  // After the exchange the two classes span 0 to 2 on Y. The values 1 and 2, extended to zero,
  // give X an end of 2 as well.
  a->Calculate();
  EXPECT_DOUBLE_EQ(0, a->YStart());
  EXPECT_DOUBLE_EQ(2, a->YStop()) << "positions on Y";
  EXPECT_DOUBLE_EQ(2, a->XStop());
  Fix(X(), 0, 5);
  Fix(Y(), 0, 2);
  Layout();
  const TKvBarRect& r = a->Bars()[1];
  EXPECT_TRUE(Near(r.BottomRight.X, Px(2)));
  // The base of a horizontal bar is expected one pixel to the right of the zero position. That is
  // more than the tolerance of 0.51, so Px(0) alone would not match.
  EXPECT_TRUE(Near(r.TopLeft.X, Px(0) + 1));
  EXPECT_GT(r.BottomRight.Y, r.TopLeft.Y);
  // Undo brings the style back on the series that was set.
  TKvUndoStack undo;
  // The undo stack is attached only now, so the earlier changes of style, depth and orientation
  // are not recorded and the first entry belongs to the next call.
  a->SetUndoStack(&undo);
  a->SetBarStyle(TKvBarStyle::Cuboid);
  // value(0) gives an empty string for an empty list, so a missing entry fails the comparison
  // instead of reading past the end.
  EXPECT_EQ(QStringLiteral("Bars style"), undo.UndoList().value(0));
  undo.Undo();
  EXPECT_EQ(TKvBarStyle::Cylinder, a->BarStyle());
}

TEST_F(BarSeries, AShortBoundaryVectorGivesNoBarAndNoReadBeyondIt) {
  // Three boundaries enclose two classes. The third value has a left boundary but no right one and
  // the fourth has neither, so both are left out.
  TKvDoubleVector* positions = Vector({0, 1, 2});
  TKvBars* s = Make({1, 2, 3, 4}, positions);
  Fix(X(), 0, 3);
  Fix(Y(), 0, 5);
  Layout();
  EXPECT_EQ(2u, s->Bars().size());
  for (const TKvBarRect& b : s->Bars()) {
    EXPECT_TRUE(std::isfinite(b.TopLeft.X) && std::isfinite(b.BottomRight.X));
  }
}

// ---- labels

TEST_F(BarSeries, LabelTextsFromEverySource) {
  // Each case gives the label source, the number format, the decimal separator and the three texts
  // expected for 1.5, 1.5 and 3. Their total is 6, so the shares are 25, 25 and 50 percent.
  struct TCase {
    TKvLabelStyle from;
    const char* format;
    char separator;
    QStringList expected;
  };
  // A percent format that already contains the sign is used as it is ("0 %" gives "25 %"),
  // otherwise the sign is appended. The joined forms drop the blank when there is no caption, as
  // with "1.5" for the second bar.
  const TCase cases[] = {
      {TKvLabelStyle::Value, "", '.', {"1.5", "1.5", "3"}},
      {TKvLabelStyle::Value, "0.00", ',', {"1,50", "1,50", "3,00"}},
      {TKvLabelStyle::Percent, "", '.', {"25%", "25%", "50%"}},
      {TKvLabelStyle::Percent, "0.0", '.', {"25.0%", "25.0%", "50.0%"}},
      {TKvLabelStyle::Percent, "0.0", ',', {"25,0%", "25,0%", "50,0%"}},
      {TKvLabelStyle::Percent, "0 %", '.', {"25 %", "25 %", "50 %"}},
      {TKvLabelStyle::CaptionsList, "", '.', {"one", "", ""}},
      {TKvLabelStyle::CaptionAndValue, "", '.', {"one 1.5", "1.5", "3"}},
      {TKvLabelStyle::CaptionAndPercent, "", ',', {"one 25%", "25%", "50%"}},
  };
  for (const TCase& c : cases) {
    // The separator comes from the global format settings and has to be in place before the labels
    // are computed in Layout.
    TFormatSettings fs = FormatSettings();
    fs.DecimalSeparator = QChar(c.separator);
    SetFormatSettings(fs);
    TKvBars* s = Make({1.5, 1.5, 3});
    // There are two captions for three bars: the second is empty and the third missing. Both cases
    // have to give the same text.
    s->SetCaptionsText({"one", ""});
    s->SetLabelFrom(c.from);
    s->SetLabelFormat(QString::fromLatin1(c.format));
    s->SetLabelPosition(TKvBarLabelPosition::Centered);
    Fix(X(), 0, 3);
    Fix(Y(), 0, 4);
    Layout();
    QStringList texts;
    // Count tells how many labels are in use. The guard stops collecting there, even if the vector
    // behind it holds more entries.
    for (const TKvRichCaptionRec& r : s->Labels().Values()) {
      if (texts.size() < s->Labels().Count()) texts << r.Caption;
    }
    EXPECT_EQ(c.expected, texts) << int(c.from) << " " << c.format << " " << c.separator;
    delete s;
  }
  // The format settings are global, so the defaults are put back for the tests that follow.
  SetFormatSettings(TFormatSettings());
}

TEST_F(BarSeries, PercentOfAZeroTotalIsEmptyAndTheHandlerHasTheLastWord) {
  // The values 1 and -1 add up to 0, so a share would be a division by zero. The labels still
  // exist, but their text is empty.
  TKvBars* s = Make({1, -1});
  s->SetLabelFrom(TKvLabelStyle::Percent);
  s->SetLabelPosition(TKvBarLabelPosition::Centered);
  Fix(X(), 0, 2);
  Fix(Y(), -2, 2);
  Layout();
  ASSERT_EQ(2, s->Labels().Count());
  EXPECT_EQ(QString(), s->Labels().Values()[0].Caption) << "never inf% or nan%";
  s->OnGetLabel = [](QObject*, TKvGetLabelEventArgs& e) { e.Caption = QStringLiteral("#%1").arg(e.Index); };
  // Assigning the handler does not by itself mark the points as stale. PointsModified does, and
  // the following computation then calls the handler for each label.
  s->PointsModified();
  s->CalculatePoints();
  EXPECT_EQ(QStringLiteral("#1"), s->Labels().Values()[1].Caption);
}

// A missing value has no bar and no share: the bars present share the total of the values present.
TEST_F(BarSeries, PercentSharesLeaveMissingValuesOut) {
  // In the first case the total is 1 + 3 = 4, which gives 25 and 75 percent. With the value 4 as a
  // hidden outlier the total stays 4; when the outlier is shown it becomes 8 and the shares are
  // 12.5, 37.5 and 50 percent.
  const struct {
    std::initializer_list<double> values;
    int outlier;  // -1: none
    bool outliersVisible;
    QStringList expected;
  } cases[] = {
      {{1, NAN, 3}, -1, false, {"25%", "75%"}},
      {{NAN, 2, 2}, -1, true, {"50%", "50%"}},
      {{1, NAN, 3, 4}, 3, false, {"25%", "75%"}},
      {{1, NAN, 3, 4}, 3, true, {"12.5%", "37.5%", "50%"}},
  };
  for (const auto& c : cases) {
    TKvBars* s = Make(c.values);
    auto* values = qobject_cast<TKvDoubleVector*>(s->YData());
    // An outlier is given by its index in the vector and not by its value.
    if (c.outlier >= 0) values->AddOutlier(c.outlier);
    s->SetOutliersVisible(c.outliersVisible);
    s->SetLabelFrom(TKvLabelStyle::Percent);
    s->SetLabelPosition(TKvBarLabelPosition::Centered);
    Fix(X(), 0, 4);
    Fix(Y(), 0, 5);
    Layout();
    QStringList texts;
    // Labels are numbered by the bars present, so a missing value leaves no empty entry between
    // them.
    for (int k = 0; k < s->Labels().Count(); ++k) texts << s->Labels().Values()[size_t(k)].Caption;
    EXPECT_EQ(c.expected, texts) << c.values.size() << " values, outlier " << c.outlier;
    delete s;
  }
}

TEST_F(BarSeries, LabelCentresByPosition) {
  // The function gives the expected centre from the bar's upper edge y1, its lower edge y2 and the
  // label height J, all in pixels growing downwards. For y1 = 100, y2 = 300 and J = 20 the six
  // cases give 200, 176.4, 150, 115, 285 and 90.
  struct TCase {
    TKvBarLabelPosition position;
    std::function<float(float y1, float y2, float J)> centre;
  };
  const TCase cases[] = {
      {TKvBarLabelPosition::Centered, [](float y1, float y2, float) { return y1 + 0.5f * (y2 - y1); }},
      {TKvBarLabelPosition::GoldenCut, [](float y1, float y2, float) { return y1 + 0.381966f * (y2 - y1); }},
      {TKvBarLabelPosition::ThreeFourth, [](float y1, float y2, float) { return y1 + 0.25f * (y2 - y1); }},
      {TKvBarLabelPosition::InTop, [](float y1, float, float J) { return y1 + 0.75f * J; }},
      {TKvBarLabelPosition::OnBottom, [](float, float y2, float J) { return y2 - 0.75f * J; }},
      {TKvBarLabelPosition::OnTopOfBar, [](float y1, float, float J) { return y1 - 0.5f * J; }},
  };
  for (const TCase& c : cases) {
    TKvBars* s = Make({8});
    // The label is small compared with a bar of height 8 on an axis to 10, so it fits inside and
    // the position that was set is used unchanged.
    s->SetLabelSize(3);
    s->SetLabelPosition(c.position);
    Fix(X(), 0, 1);
    Fix(Y(), 0, 10);
    Layout();
    ASSERT_EQ(1, s->Labels().Count());
    const TKvRichCaptionRec& r = s->Labels().Values()[0];
    const TKvBarRect& b = s->Bars()[0];
    EXPECT_TRUE(Near(r.X, (b.TopLeft.X + b.BottomRight.X) / 2)) << int(c.position);
    EXPECT_TRUE(Near(r.Y, c.centre(b.TopLeft.Y, b.BottomRight.Y, r.Height)))
        << int(c.position) << " bar " << b.TopLeft.Y << ".." << b.BottomRight.Y << " J " << r.Height;
    delete s;
  }
  // A label that does not fit into a low bar goes on top of it.
  TKvBars* low = Make({0.05});
  // The axes are still fixed from the last case. A bar of 0.05 on an axis to 10 is at most 2
  // pixels high in a graph of 400, less than the label needs.
  low->SetLabelSize(3);
  low->SetLabelPosition(TKvBarLabelPosition::Centered);
  Layout();
  const TKvRichCaptionRec& r = low->Labels().Values()[0];
  // The label's lower edge touches the top of the bar, the same place as for OnTopOfBar, although
  // Centered was set.
  EXPECT_TRUE(Near(r.Y, low->Bars()[0].TopLeft.Y - r.Height / 2));
}

// Label sizes kept from one computation to the next follow a change of the font and of the text.
TEST_F(BarSeries, KeptLabelSizesFollowTheFontAndTheText) {
  TKvBars* s = Make({8, 8});
  s->SetLabelPosition(TKvBarLabelPosition::Centered);
  s->SetLabelSize(5);
  Fix(X(), 0, 2);
  Fix(Y(), 0, 10);
  Layout();
  // This first computation fills the kept sizes; the later ones have to notice that they no longer
  // apply.
  const float narrow = s->Labels().Values()[0].Width;
  s->Font()->SetStyle(1);  // already bold: nothing changes
  s->SetLabelFormat(QStringLiteral("0.000"));
  Layout();
  const float longer = s->Labels().Values()[0].Width;
  EXPECT_GT(longer, narrow) << "\"8.000\" is wider than \"8\"";
  // The limit of 1.5 instead of 2 leaves room for glyph widths that do not grow exactly with the
  // font size.
  s->SetLabelSize(10);
  Layout();
  EXPECT_GT(s->Labels().Values()[0].Width, longer * 1.5f) << "a label font twice the size";
  // Both bars show the same value and so the same text, which has to come out equally wide whether
  // it was measured or taken over.
  EXPECT_EQ(s->Labels().Values()[0].Width, s->Labels().Values()[1].Width);
}

TEST_F(BarSeries, AUserFontChangeScalesTheLabelSizeAndAStillGraphConvertsOnce) {
  TKvBars* s = Make({2, 4});
  EXPECT_FLOAT_EQ(20, s->LabelSize());
  // The label size follows a font change in proportion: setting 24 doubles the default of 20 to
  // 40.
  s->Font()->SetSize(24);
  EXPECT_FLOAT_EQ(40, s->LabelSize());
  s->SetLabelPosition(TKvBarLabelPosition::OnTopOfBar);
  Fix(X(), 0, 2);
  Fix(Y(), 0, 5);
  Paint();
  // These rounds let the sizes settle first, so that the counter read below no longer includes
  // work from the start.
  for (int i = 0; i < 5; ++i) {
    graph->PollingTick();
    PaintAgain();
  }
  const int conversions = s->Conversions();
  for (int i = 0; i < 10; ++i) {
    graph->PollingTick();
    PaintAgain();
  }
  EXPECT_EQ(conversions, s->Conversions()) << "a still graph computes its bars no more";
  // The series also adjusts its font size by itself when it computes labels. If that counted as a
  // user change, the label size would be scaled again and drift away from 40.
  EXPECT_FLOAT_EQ(40, s->LabelSize()) << "the computed font size is no user change";
}

TEST_F(BarSeries, RoomForDepthAndLabelsAtTheTopOnly) {
  // The axes are not fixed at first, so the room is asked for while they follow the values 9 and
  // 10.
  TKvBars* s = Make({9, 10});
  Layout();
  EXPECT_EQ(0, s->ExtraSpaceAt(TKvAxisPosition::Top)) << "flat bars without labels";
  EXPECT_EQ(0, s->ExtraSpaceAt(TKvAxisPosition::Bottom));
  s->SetLabelPosition(TKvBarLabelPosition::OnTopOfBar);
  Layout();
  EXPECT_GT(s->ExtraSpaceAt(TKvAxisPosition::Top), 0);
  EXPECT_EQ(0, s->ExtraSpaceAt(TKvAxisPosition::Left));
  s->SetLabelPosition(TKvBarLabelPosition::Invisible);
  s->SetBarStyle(TKvBarStyle::Cuboid);
  // The last bar now ends exactly at the end of the X axis, so its depth reaches past the data
  // area and needs room on the right.
  Fix(X(), 0, 2);
  Layout();
  EXPECT_GT(s->ExtraSpaceAt(TKvAxisPosition::Right), 0) << "depth room";
  float dx = 0, dy = 0;
  // The result tells whether there is a depth at all: true for cuboids, false again once the style
  // is flat. The two arguments receive its horizontal and vertical extent.
  EXPECT_TRUE(s->ThreeDDepth(dx, dy));
  EXPECT_GT(dx, dy);
  s->SetBarStyle(TKvBarStyle::Flat);
  EXPECT_FALSE(s->ThreeDDepth(dx, dy));
}

// ---- captions

TEST_F(BarSeries, CaptionsListIsKeptAndAFreedListIsReplaced) {
  TKvBars* s = Make({1, 2});
  // The list is allocated here and deleted further down while the series is still using it.
  auto* list = new TKvStringList();
  list->Add(QStringLiteral("a"));
  s->SetCaptions(list);
  EXPECT_EQ(list, s->Captions()) << "kept, not copied";
  list->Add(QStringLiteral("b"));
  EXPECT_EQ(QStringList({"a", "b"}), s->CaptionsText());
  // None clears the list in use and keeps it.
  s->SetCaptions(nullptr);
  // Setting no list empties the caller's list itself, so its owner loses the entries as well; the
  // pointer stays the same.
  EXPECT_EQ(list, s->Captions());
  EXPECT_EQ(0, list->Count());
  list->Add(QStringLiteral("c"));
  EXPECT_EQ(QStringList({"c"}), s->CaptionsText()) << "still followed";
  // The series has to notice the deletion. It must not return the old pointer and offers an empty
  // list instead.
  delete list;
  ASSERT_NE(nullptr, s->Captions());
  EXPECT_TRUE(s->CaptionsText().isEmpty());
  // A captions field binds the captions to a data source. Until that ends there is no list to hand
  // out, and setting one is refused with an exception.
  s->SetCaptionsField(QStringLiteral("Name"));
  EXPECT_EQ(nullptr, s->Captions()) << "no list while bound";
  TKvStringList other;
  EXPECT_THROW(s->SetCaptions(&other), EKvError);
}

// ---- painting

TEST_F(BarSeries, FlatBarsFillTheirRectanglesAndLeaveTheGaps) {
  TKvBars* s = Make({4, 8});
  s->Area()->SetForeColor(kGreen);
  s->Line()->SetColor(kBlue);
  s->SetClassesDistance(40);
  Fix(X(), 0, 2);
  Fix(Y(), 0, 10);
  const QImage img = Paint(QStringLiteral("bars-flat"));
  // Samples are given in axis values. Px and Py match the picture because both axes are fixed and
  // Paint has already laid out the graph.
  auto at = [&](double x, double y) { return Pixel(img, int(Px(x)), int(Py(y))); };
  EXPECT_LT(ColorDistance(kGreen, at(0.5, 2)), 40);
  EXPECT_LT(ColorDistance(kGreen, at(1.5, 6)), 40);
  EXPECT_LT(ColorDistance(kWhite, at(0.5, 6)), 40) << "above the lower bar";
  // With a distance of 40 the gap is 0.2 of a class on each side, so the second bar runs from 1.2
  // to 1.8 and 1.05 lies before it.
  EXPECT_LT(ColorDistance(kWhite, at(1.05, 2)), 40) << "in the gap between classes";
}

// A flat bar takes a brush of the area settings over its own rectangle, until an outside brush is given
// to the series: then that one.
TEST_F(BarSeries, AnOutsideBrushReplacesTheBarsOwnGradients) {
  TKvBars* s = Make({4, 8});
  s->Area()->Gradient()->SetVisible(true);
  Fix(X(), 0, 2);
  Fix(Y(), 0, 10);
  Paint();
  // One brush is expected for each of the two bars. The bars have to be computed before they are
  // asked for, which Paint does.
  EXPECT_EQ(std::vector<TKvBrushKind>(2, TKvBrushKind::LinearGradient), BrushKinds(s));
  s->SetAreaBrush(TKvBrush::Solid(kGreen));
  EXPECT_EQ(std::vector<TKvBrushKind>(2, TKvBrushKind::Solid), BrushKinds(s));
}

TEST_F(BarSeries, CuboidAndCylinderBodiesStayInsideTheirDepth) {
  for (TKvBarStyle style : {TKvBarStyle::Cuboid, TKvBarStyle::Cylinder}) {
    TKvBars* s = Make({4, 8});
    s->Area()->SetForeColor(kRed);
    s->SetBarStyle(style);
    Fix(X(), 0, 2);
    Fix(Y(), 0, 10);
    const QImage img = Paint(QStringLiteral("bars-%1").arg(int(style)));
    const TKvBarRect& b = s->Bars()[1];
    // The sample for the front face lies in the middle of the second bar, at half of its height of
    // 8.
    const int inside = int((b.TopLeft.X + b.BottomRight.X) / 2), mid = int(Py(4));
    EXPECT_GT(ColorDistance(kWhite, Pixel(img, inside, mid)), 40) << int(style) << " front face painted";
    // The outside samples lie a few pixels past the depth, so that smoothed edges do not count as
    // painted.
    EXPECT_LT(ColorDistance(kWhite, Pixel(img, int(b.BottomRight.X + s->DepthX() + 3), mid)), 40)
        << int(style) << " nothing right of the depth";
    EXPECT_LT(ColorDistance(kWhite, Pixel(img, inside, int(b.TopLeft.Y - s->DepthY() - 4))), 40)
        << int(style) << " nothing above the depth";
    delete s;
  }
}

// Three shifted cuboid series with value labels on top: each label sits above its own bar, inside the
// picture (the layout leaves room above the data area).
TEST_F(BarSeries, ShiftedCuboidsWithLabelsOnTop) {
  const TKvColor colours[] = {kRed, kGreen, kBlue};
  QList<TKvBars*> all;
  int k = 0;
  for (auto values : {std::initializer_list<double>{3, 6, 4}, {5, 2, 7}, {4, 8, 1}}) {
    TKvBars* s = Make(values);
    s->Area()->SetForeColor(colours[k++]);
    s->SetLabelPosition(TKvBarLabelPosition::OnTopOfBar);
    s->SetLabelSize(12);
    all << s;
  }
  // Style and distance are shared, so setting them on the first series is enough for all three.
  all[0]->SetBarStyle(TKvBarStyle::Cuboid);
  all[0]->SetClassesDistance(20);
  // Only X is fixed. The Y axis follows the bars, which lets the layout make room for the labels
  // and the depth.
  Fix(X(), 0, 3);
  Paint();
  // Label sizes, the room above and the axis range depend on each other, so several rounds of tick
  // and paint are run before positions are read.
  for (int i = 0; i < 4; ++i) graph->PollingTick(), PaintAgain();
  const QImage img = PaintAgain(QStringLiteral("bars-shifted-cuboids"));
  EXPECT_DOUBLE_EQ(0, Y()->Start()) << "the axis takes the bars' range from 0";
  for (TKvBars* s : all) {
    ASSERT_EQ(3, s->Labels().Count());
    for (int i = 0; i < 3; ++i) {
      const TKvRichCaptionRec& r = s->Labels().Values()[size_t(i)];
      EXPECT_LT(r.Y, s->Bars()[size_t(i)].TopLeft.Y) << "above its bar";
      EXPECT_GE(r.Y - r.Height / 2, 0) << "inside the picture";
    }
  }
  // The second series has the value 2 in class 1. The sample sits at half that height, three
  // pixels inside its left edge.
  EXPECT_GT(ColorDistance(kWhite, Pixel(img, int(all[1]->Bars()[1].TopLeft.X + 3), int(Py(1)))), 40);
}

TEST_F(BarSeries, AFlatBarNarrowerThanItsPenIsNotDrawn) {
  TKvBars* s = Make({5});
  // A distance of 99.9 leaves 0.1 percent of the class for the bar, at most 0.6 pixels in a graph
  // 600 wide and far less than the pen of 4.
  s->SetClassesDistance(99.9);
  s->Line()->SetWidth(4);
  Fix(X(), 0, 1);
  Fix(Y(), 0, 10);
  Layout();
  // The recording graphics keep the drawing calls, so "nothing drawn" can be checked without
  // looking at pixels. The same object serves the second pass, because it is still empty after the
  // first.
  TKvRecordingGraphics g;
  s->PaintGr(g);
  EXPECT_TRUE(g.Calls().empty());
  s->SetClassesDistance(0);
  Layout();
  s->PaintGr(g);
  EXPECT_FALSE(g.Calls().empty());
}

TEST_F(BarSeries, HitTestIncludesTheDepth) {
  TKvBars* s = Make({4, 8});
  s->SetBarStyle(TKvBarStyle::Cuboid);
  Fix(X(), 0, 2);
  Fix(Y(), 0, 10);
  Layout();
  const TKvBarRect& b = s->Bars()[1];
  // The point is to the right of the front face and one pixel inside the depth, so it is found
  // only because the side face counts as part of the bar.
  EXPECT_EQ(1, s->FindPoint(int(b.BottomRight.X + s->DepthX() - 1), int(b.TopLeft.Y + 2)));
  EXPECT_EQ(-1, s->FindPoint(int(b.BottomRight.X + s->DepthX() + 2), int(b.TopLeft.Y + 2)));
  EXPECT_EQ(-1, s->FindPoint(int(Px(1.5)), int(Py(9.5))));
  // Marking the points as modified makes the rectangles outdated at once. A point in the middle of
  // a bar is then not found until the points are computed again.
  s->PointsModified();
  EXPECT_EQ(-1, s->FindPoint(int(Px(1.5)), int(Py(4)))) << "stale points find nothing";
}

// Bars below the zero line (or left of it) and bars on a twisted value axis are found where they are
// drawn, vertical and horizontal alike.
TEST_F(BarSeries, HitTestFindsBarsOnEitherSideOfTheBase) {
  const struct {
    const char* name;
    bool horizontal, twisted;
  } cases[] = {{"vertical", false, false}, {"horizontal", true, false}, {"vertical, twisted", false, true},
               {"horizontal, twisted", true, true}};
  for (const auto& c : cases) {
    TKvBars* s = Make({-4, 4});
    s->SetBarsHorizontal(c.horizontal);
    TKvAxis* value = c.horizontal ? X() : Y();
    Fix(c.horizontal ? Y() : X(), 0, 2);
    Fix(value, -5, 5);
    value->SetTwisted(c.twisted);
    Layout();
    ASSERT_EQ(2u, s->Bars().size()) << c.name;
    for (int i = 0; i < 2; ++i) {
      // The point lies at half the bar's length, -2 or 2 for the values -4 and 4, and in the
      // middle of its class.
      const double v = i == 0 ? -2 : 2, at = i + 0.5;
      const int px = int(c.horizontal ? Px(v) : Px(at)), py = int(c.horizontal ? Py(at) : Py(v));
      EXPECT_EQ(i, s->FindPoint(px, py)) << c.name << ", bar " << i;
      // Past the bar's lower or left end, away from its depth.
      const TKvBarRect& b = s->Bars()[size_t(i)];
      // The corners are not sorted for bars on the negative side or on a twisted axis, so max and
      // min pick the end that is really lower or further left.
      const int below = int(std::max(b.TopLeft.Y, b.BottomRight.Y)) + 3, left = int(std::min(b.TopLeft.X, b.BottomRight.X)) - 3;
      EXPECT_EQ(-1, s->FindPoint(c.horizontal ? left : px, c.horizontal ? py : below)) << c.name << ", bar " << i;
    }
    // The twist is taken back, because in the next case this axis may carry the categories.
    value->SetTwisted(false);
    delete s;
  }
}

TEST_F(BarSeries, LegendItemsOfEveryStyle) {
  for (TKvBarStyle style : {TKvBarStyle::Flat, TKvBarStyle::Cuboid, TKvBarStyle::Cylinder}) {
    TKvBars* s = Make({1});
    s->Area()->SetForeColor(kRed);
    s->SetBarStyle(style);
    // No layout is run here: a legend item is drawn from the settings alone into the rectangle it
    // is given and needs no computed bars.
    const QImage img = Render(40, 20, [&](TKvGraphics& g) {
      TKvLegendItemDrawArgs e;
      e.Graphics = &g;
      e.Rect = TGPRect{2, 2, 36, 16};
      s->DrawListItem(e);
    });
    SaveForInspection(img, QStringLiteral("bars-legend-%1").arg(int(style)));
    EXPECT_GT(ColorDistance(kWhite, Pixel(img, 14, 12)), 40) << int(style);
    delete s;
  }
}

// ---- persistence

TEST_F(BarSeries, IniFormWithAndWithoutCaptions) {
  TKvBars* s = Make({1, 2});
  s->SetCaptionsText({"first", "two\nlines"});
  s->SetLabelFormat(QStringLiteral("0.0"));
  s->SetLabelPosition(TKvBarLabelPosition::GoldenCut);
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("S"));
  // These five shared settings have to follow each other in exactly this order, which is why a
  // slice of the section is compared and not each line by itself.
  const QStringList expected = {"OverlayStyle=0", "BarsHorizontal=0", "BarStyle=0", "Depth3D=50",
                                "ClassesDistance=0"};
  const QStringList all = ini.ReadSectionValues(QStringLiteral("S"));
  const qsizetype at = all.indexOf(QStringLiteral("OverlayStyle=0"));
  ASSERT_GE(at, 0);
  EXPECT_EQ(expected, all.mid(at, 5));
  // For these keys only the presence matters. Enumerations are stored as numbers, GoldenCut as 3.
  // The caption with a line break is not listed and is covered by reading it back below.
  for (const char* line : {"LabelSize=20", "LabelVertical=0", "LabelColor=Red", "LabelPosition=3", "LabelFrom=0",
                           "LabelFormat=0.0", "FromDatabase=0", "Captions.Count=2", "Captions[0]=first",
                           "Font.Name=Arial"})
    EXPECT_TRUE(all.contains(QString::fromLatin1(line))) << line;
  // With captions switched off the count is written as -1, which differs from 0: 0 would mean an
  // empty list, -1 that nothing was stored.
  graph->StoreIncludingBarCaptions = false;
  TIniDocument without;
  s->WriteTo(without, QStringLiteral("S"));
  EXPECT_TRUE(without.ReadSectionValues(QStringLiteral("S")).contains(QStringLiteral("Captions.Count=-1")));
  EXPECT_FALSE(without.ValueExists(QStringLiteral("S"), QStringLiteral("Captions[0]")));
  graph->StoreIncludingBarCaptions = true;

  TKvBars* t = Make({1, 2});
  t->ReadFrom(ini, QStringLiteral("S"));
  EXPECT_EQ(s->CaptionsText(), t->CaptionsText());
  EXPECT_EQ(TKvBarLabelPosition::GoldenCut, t->LabelPosition());
  EXPECT_EQ(QStringLiteral("0.0"), t->LabelFormat());
  // The series already holds the captions from the first reading, so it shows that the second one
  // does not clear them.
  t->ReadFrom(without, QStringLiteral("S"));
  EXPECT_EQ(s->CaptionsText(), t->CaptionsText()) << "a count of -1 leaves the captions";
  // A hand-written section: captions without a key of their own are empty.
  TIniDocument hand;
  // The count decides the length of the list and the single key fills its own place. Keys missing
  // from the section do not make the reading fail.
  hand.FromText("[H]\nCaptions.Count=3\nCaptions[1]=b\n");
  t->ReadFrom(hand, QStringLiteral("H"));
  EXPECT_EQ(QStringList({"", "b", ""}), t->CaptionsText());
}

TEST_F(BarSeries, EveryFormReadsBackWhatItWrote) {
  TKvBars* s = Make({1, 2, 3});
  // Label size, depth, distance and the other settings are given values away from their defaults
  // (20, 50 and 0 for these three), so a setting left out by a form does not pass by chance.
  s->SetBarStyle(TKvBarStyle::Cuboid);
  s->SetDepth3D(70);
  s->SetClassesDistance(15);
  s->SetLabelSize(33);
  s->SetLabelVertical(true);
  s->SetLabelColor(kGreen);
  s->SetLabelFrom(TKvLabelStyle::CaptionAndPercent);
  s->SetLabelPosition(TKvBarLabelPosition::ThreeFourth);
  s->SetCaptionsText({"x", "y"});
  // The same checks serve all three forms; the name of the form is added to each message.
  auto same = [&](TKvBars* t, const char* form) {
    EXPECT_EQ(TKvBarStyle::Cuboid, t->BarStyle()) << form;
    EXPECT_DOUBLE_EQ(70, t->Depth3D()) << form;
    EXPECT_DOUBLE_EQ(15, t->ClassesDistance()) << form;
    EXPECT_FLOAT_EQ(33, t->LabelSize()) << form;
    EXPECT_TRUE(t->LabelVertical()) << form;
    EXPECT_EQ(kGreen, t->LabelColor()) << form;
    EXPECT_EQ(TKvLabelStyle::CaptionAndPercent, t->LabelFrom()) << form;
    EXPECT_EQ(TKvBarLabelPosition::ThreeFourth, t->LabelPosition()) << form;
    EXPECT_EQ(QStringList({"x", "y"}), t->CaptionsText()) << form;
    EXPECT_EQ(QStringLiteral("Arial"), t->Font()->Name()) << form;
  };
  {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    s->WriteTo(out);
    TKvBars* t = Make({1});
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    t->ReadFrom(in);
    same(t, "stream");
    // The reader has to consume exactly what the writer produced, otherwise data after the series
    // in a stream would be read from the wrong place.
    EXPECT_TRUE(in.atEnd());
  }
  {
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Root"));
    doc.appendChild(root);
    s->WriteTo(root);
    TKvBars* t = Make({1});
    // Writing adds an element of its own under the given one, so reading starts from that child
    // and not from the root.
    t->ReadFrom(root.firstChildElement());
    same(t, "xml");
  }
  {
    TIniDocument ini;
    s->WriteTo(ini, QStringLiteral("S"));
    TKvBars* t = Make({1});
    t->ReadFrom(ini, QStringLiteral("S"));
    same(t, "ini");
  }
}

TEST_F(BarSeries, ReadersRefuseBadValuesAndLeaveTheSeries) {
  TKvBars* s = Make({1, 2});
  TIniDocument good;
  s->WriteTo(good, QStringLiteral("S"));
  // Each pair replaces one key in a section that is otherwise good: enumeration numbers out of
  // range, numbers that are not finite, and a caption count far beyond what the section holds.
  const char* bad[][2] = {{"BarStyle", "3"},         {"OverlayStyle", "-1"}, {"LabelPosition", "7"},
                          {"LabelFrom", "9"},        {"Depth3D", "NAN"},     {"ClassesDistance", "INF"},
                          {"LabelSize", "NAN"},      {"Captions.Count", "2147483000"}};
  for (const auto& b : bad) {
    TIniDocument ini = good;
    ini.WriteString(QStringLiteral("S"), QLatin1String(b[0]), QLatin1String(b[1]));
    TKvBars* t = Make({5});
    // 21 differs from the 20 in the stored section. A reader that assigned values before it had
    // checked them all would leave 20 behind.
    t->SetLabelSize(21);
    EXPECT_THROW(t->ReadFrom(ini, QStringLiteral("S")), EKvError) << b[0] << "=" << b[1];
    EXPECT_FLOAT_EQ(21, t->LabelSize()) << b[0];
    EXPECT_EQ(TKvBarStyle::Flat, t->BarStyle()) << b[0];
  }
  // A stream whose caption count runs past the record.
  QByteArray bytes;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    s->WriteTo(out);
  }
  TKvBars* t = Make({5});
  // The record loses its last 40 bytes, so the stream ends before the reader has everything it
  // expects.
  QByteArray cut = bytes.left(bytes.size() - 40);
  QBuffer in(&cut);
  in.open(QIODevice::ReadOnly);
  EXPECT_THROW(t->ReadFrom(in), EKvError);
  EXPECT_FLOAT_EQ(20, t->LabelSize());
}

TEST_F(BarSeries, AStoredBindingIsWrittenBackAndKeepsTheCaptions) {
  TKvBars* s = Make({1, 2});
  s->SetCaptionsText({"kept"});
  // The fixture's owner serves as the data source; what matters is only that a binding exists, not
  // that it delivers data.
  s->SetDataSource(&owner);
  s->SetCaptionsField(QStringLiteral("Label"));
  Fix(X(), 0, 2);
  Fix(Y(), 0, 3);
  Layout();
  EXPECT_TRUE(s->DBData()) << "not dropped by the points computation";
  // The captions set before the binding stay readable as text, although a bound series hands out
  // no list.
  EXPECT_EQ(QStringList({"kept"}), s->CaptionsText());
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("S"));
  EXPECT_EQ(QStringLiteral("1"), ini.ReadString(QStringLiteral("S"), QStringLiteral("FromDatabase")));
  // The data source is stored by its component name, F1, together with the field name.
  EXPECT_EQ(QStringLiteral("F1"), ini.ReadString(QStringLiteral("S"), QStringLiteral("DataSource")));
  EXPECT_EQ(QStringLiteral("Label"), ini.ReadString(QStringLiteral("S"), QStringLiteral("CaptionsField")));
}

TEST_F(BarSeries, TheGraphReadsBarSeriesByClassName) {
  TKvBars* s = Make({1, 2, 3});
  s->SetBarStyle(TKvBarStyle::Cylinder);
  TIniDocument ini;
  graph->WriteTo(ini, QStringLiteral("GraphSettings"), true);
  TComponent other;
  // The second owner takes the name F1, the same as the fixture's owner, so names stored in the
  // section also fit the new graph.
  other.SetName(QStringLiteral("F1"));
  auto* g2 = new TKvGraph2D(&other);
  g2->SetName(QStringLiteral("G1"));
  g2->TestPrimaryAxis();
  g2->ReadFrom(ini, QStringLiteral("GraphSettings"));
  // The new graph had no series of its own. The one found here was created while reading, from the
  // class name in the section.
  ASSERT_EQ(1, g2->SeriesCount());
  auto* t = qobject_cast<TKvBars*>(g2->RelatedSeries()[0]->SeriesComponent());
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(TKvBarStyle::Cylinder, t->BarStyle());
  // The values are restored along with the settings, so the new series has its three points
  // without any data being set.
  EXPECT_EQ(3, t->PointCount());
}

}  // namespace
}  // namespace tyrne::test
