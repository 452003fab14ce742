// Arrow series on a real graph: the gradient angle, ranges widened by the tips, tails and tips in pixels,
// the three painting branches (recorded and into an offscreen image), the hit test on the tails and the
// persistence forms.
#include "base/IniDocument.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/series/KvArrows.h"
#include "tests/graph_ohlc/SeriesGraphFixture.h"

namespace tyrne::test {
namespace {

class Arrows : public SeriesGraph {
 public:
  // An empty x or y list leaves that data unset, so the series takes those values from the
  // indexer. The vectors are created in the order x, y, dx, dy, and the persistence test relies on
  // it: with all four given, the deltas are named V3 and V4.
  TKvArrows* Make(std::initializer_list<double> x, std::initializer_list<double> y, std::initializer_list<double> dx,
                  std::initializer_list<double> dy) {
    auto* s = Attach(new TKvArrows(graph));
    if (x.size()) s->SetXData(Vector(x));
    if (y.size()) s->SetYData(Vector(y));
    s->SetDeltaX(Vector(dx));
    s->SetDeltaY(Vector(dy));
    return s;
  }
  // The full paint comes first so that the axes and pixel points are up to date, then the series
  // alone is painted into the recorder. A pen handler can therefore run in both passes, and a test
  // that collects its calls must look at the last ones.
  std::vector<TKvDrawCall> Record(TKvArrows* s) {
    Paint();
    TKvRecordingGraphics rec;
    s->PaintGr(rec);
    return rec.Calls();
  }
};

// The points are pixels with Y growing downward, so a tip at a smaller Y points up. The angles are
// not normalised to one turn: down and left gives -225, the same direction as 135, while straight
// up gives 270 and not -90.
TEST(ArrowAngles, GradientFollowsTheArrowClockwiseOnScreen) {
  struct Case {
    const char* what;
    TGPPointF tail, tip;
    double angle;
  } cases[] = {
      {"up", {10, 10}, {10, 0}, 270},          {"up and right", {0, 10}, {10, 0}, -45},
      {"right", {0, 0}, {10, 0}, 0},           {"left", {10, 0}, {0, 0}, 180},
      {"down and right", {0, 0}, {10, 10}, 45}, {"down", {0, 0}, {0, 10}, 90},
      {"up and left", {10, 10}, {0, 0}, -135}, {"down and left", {10, 0}, {0, 10}, -225},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.angle, ArrowGradientAngle(c.tail, c.tip), 1e-9) << c.what;
  // DirectionAngle takes its Y difference upward, opposite to the pixel points above, so (1, 1) is
  // up and right and gives -45.
  EXPECT_EQ(270, DirectionAngle(0, 5));
  EXPECT_NEAR(-45, DirectionAngle(1, 1), 1e-12);
}

TEST_F(Arrows, TheArrowSettingsAreTheLineSettings) {
  TKvArrows* s = Make({0}, {0}, {1}, {1});
  // Both getters must return one object; with two, a colour or width set through one would not
  // reach the other.
  EXPECT_EQ(static_cast<TKvLineSettings*>(s->Arrow()), s->Line());
  EXPECT_FALSE(s->LinePen().GetCustomEndCap().Fill.empty()) << "the head is the pen's end cap";
  s->Arrow()->SetPointLength(-3);
  // A negative head length is raised to the smallest allowed one, 1e-5, and is not refused.
  EXPECT_FLOAT_EQ(1e-5f, s->Arrow()->PointLength());
  s->Calculate();
  EXPECT_TRUE(s->SeriesVisible());
  s->Arrow()->SetVisible(false);
  EXPECT_FALSE(s->SeriesVisible());
}

TEST_F(Arrows, TipsWidenTheRangesAndMissingPartsDetach) {
  struct Case {
    const char* what;
    std::initializer_list<double> x, y, dx, dy;
    double x0, x1, y0, y1;
  } cases[] = {
      {"tips beyond the data", {0, 5, 10}, {0, 1, 2}, {1, 0, 5}, {-3, 0, 1}, 0, 15, -3, 3},
      {"X data only: Y from the indexer", {4, 5, 6}, {}, {0, 0, 0}, {0.5, 0.5, 0.5}, 4, 6, 0, 2.5},
      {"the shortest vector decides", {0, 1, 2, 3}, {0, 0, 0, 0}, {1, 1}, {0, 0, 0}, 0, 2, 0, 0},
  };
  // In the first case the tips lie at x = 1, 5, 15 and y = -3, 1, 3, which with the tails gives
  // 0..15 and -3..3. In the second the indexer gives y = 0, 1, 2, so the highest tip is 2.5. In
  // the third DeltaX has two values, so only two arrows count and X ends at 1 + 1 = 2, although
  // the data goes on to 3.
  for (const Case& c : cases) {
    TKvArrows* s = Make(c.x, c.y, c.dx, c.dy);
    s->Calculate();
    EXPECT_DOUBLE_EQ(c.x0, s->XStart()) << c.what;
    EXPECT_DOUBLE_EQ(c.x1, s->XStop()) << c.what;
    EXPECT_DOUBLE_EQ(c.y0, s->YStart()) << c.what;
    EXPECT_DOUBLE_EQ(c.y1, s->YStop()) << c.what;
    delete s;
  }
  TKvArrows* s = Make({0}, {0}, {1}, {1});
  EXPECT_TRUE(graph->HasSeries(s));
  // Deleting a vector in use must clear the series' reference to it, and a series that lacks a
  // delta leaves the graph.
  delete s->DeltaY();
  EXPECT_EQ(nullptr, s->DeltaY());
  EXPECT_FALSE(graph->HasSeries(s));
}

TEST_F(Arrows, AnOutlierInADeltaHidesThatArrow) {
  TKvArrows* s = Make({0, 1, 2}, {0, 0, 0}, {1, 1, 1}, {1, 9, 1});
  static_cast<TKvDoubleVector*>(s->DeltaY())->AddOutlier(1);
  s->Calculate();
  // Without the outlier the highest tip is 0 + 1; had it been counted, the range would reach 9.
  EXPECT_DOUBLE_EQ(1, s->YStop());
  Fix(X(), -1, 4);
  Fix(Y(), -1, 10);
  s->CalculatePoints();
  EXPECT_EQ(std::vector<int>({0, 2}), s->Points().PointIndex);
  // Tips run parallel to the kept points, not to the data: entry 1 belongs to data index 2, whose
  // tip is (2 + 1, 0 + 1).
  ASSERT_EQ(2, s->Tips().Count());
  EXPECT_TRUE(Near(s->Tips().Value(1).X, Px(3)));
  EXPECT_TRUE(Near(s->Tips().Value(1).Y, Py(1)));
  EXPECT_EQ(0, s->PixelPointCount()) << "no point symbols";
}

TEST_F(Arrows, ZeroLengthAndNonFiniteArrowsDrawNothing) {
  // Index 0 is the only arrow that can be drawn. Index 1 has no length, and so no direction for a
  // gradient; index 2 has a NaN tip and index 3 an infinite one, and these two are dropped from
  // the points as well.
  TKvArrows* s = Make({0, 1, 2, 3}, {0, 0, 0, 0}, {1, 0, std::nan(""), 1}, {1, 0, 1, INFINITY});
  Fix(X(), -1, 5);
  Fix(Y(), -1, 3);
  s->Arrow()->Gradient()->SetVisible(true);
  const std::vector<TKvDrawCall> calls = Record(s);
  ASSERT_EQ(1u, calls.size());
  for (const TGPPointF& p : calls[0].Points) EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
  EXPECT_EQ(std::vector<int>({0, 1}), s->Points().PointIndex) << "the zero-length arrow is kept, only not drawn";
}

TEST_F(Arrows, PaintingBranches) {
  TKvArrows* s = Make({0, 1}, {0, 0}, {1, 0}, {1, 2});
  Fix(X(), -1, 3);
  Fix(Y(), -1, 3);
  // Plain: the series pen from tail to tip.
  std::vector<TKvDrawCall> calls = Record(s);
  ASSERT_EQ(2u, calls.size());
  EXPECT_TRUE(Near(calls[0].Points[0].X, Px(0)) && Near(calls[0].Points[1].X, Px(1)) && Near(calls[0].Points[1].Y, Py(1)));
  EXPECT_EQ(TKvBrushKind::Solid, calls[0].Pen->Brush().Kind());
  // A linear gradient along each arrow.
  s->Arrow()->Gradient()->SetVisible(true);
  calls = Record(s);
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(TKvBrushKind::LinearGradient, calls[1].Pen->Brush().Kind());
  // The gradient pen is made for each arrow and must still carry the end cap, or the arrow would
  // lose its head.
  EXPECT_FALSE(calls[1].Pen->GetCustomEndCap().Fill.empty());
  // The event: no gradient, and its changes stay for the following arrows.
  std::vector<int> asked;
  s->OnGetPen = [&](QObject*, TKvPenEventArgs& e) {
    asked.push_back(e.Index);
    e.Pen.SetColor(0xFF00FF00);
  };
  calls = Record(s);
  ASSERT_EQ(2u, calls.size());
  ASSERT_GE(asked.size(), 2u);
  // Only the last two entries are compared, because the paint before the recording may have asked
  // for the same pens.
  EXPECT_EQ(std::vector<int>({0, 1}), std::vector<int>(asked.end() - 2, asked.end())) << "once per arrow";
  EXPECT_EQ(TKvBrushKind::Solid, calls[1].Pen->Brush().Kind());
  EXPECT_EQ(0xFF00FF00u, calls[1].Pen->GetColor());
  // The handler hides index 0 and otherwise passes on the value it receives. Index 1 is hidden too
  // only because the arguments carry over from one arrow to the next.
  s->OnGetPen = [&](QObject*, TKvPenEventArgs& e) { e.Visible = e.Index != 0 && e.Visible; };
  EXPECT_TRUE(Record(s).empty()) << "hidden from the first arrow on";
}

TEST_F(Arrows, TheHeadSitsAtTheTipOnAnImage) {
  // The first arrow runs right from (1, 1) to (3, 1), the second down from (3.5, 4) to (3.5, 1),
  // so the head is checked in two directions.
  TKvArrows* s = Make({1, 3.5}, {1, 4}, {2, 0}, {0, -3});
  s->Arrow()->SetWidth(4);
  s->Arrow()->SetColor(0xFF0000FF);
  Fix(X(), 0, 4);
  Fix(Y(), 0, 5);
  const QImage img = Paint(QStringLiteral("arrows"));
  const int tipX = int(Px(3)), tipY = int(Py(1));
  // The barbs end PointLength (5) line widths back from the tip, PointHeight (2) widths beside the line:
  // 14 pixels back the head is about 5.6 pixels wide on each side, the shaft 2.
  EXPECT_LT(ColorDistance(0xFF0000FF, Pixel(img, tipX - 14, tipY - 4)), 80) << "upper barb";
  EXPECT_LT(ColorDistance(0xFF0000FF, Pixel(img, tipX - 14, tipY + 4)), 80) << "lower barb";
  // The barbs reach 2 * 4 = 8 pixels beside the line at most, so 9 pixels away must be background.
  EXPECT_LT(ColorDistance(0xFFFFFFFF, Pixel(img, tipX - 14, tipY - 9)), 40) << "nothing beyond the head";
  // The shaft is 4 pixels wide, 2 on each side, so the offset of 4 that hits the head at the tip
  // misses the line here.
  EXPECT_LT(ColorDistance(0xFFFFFFFF, Pixel(img, int(Px(2)), tipY - 4)), 40) << "the shaft is narrower";
  EXPECT_LT(ColorDistance(0xFF0000FF, Pixel(img, int(Px(2)), tipY)), 40) << "the shaft";
  EXPECT_LT(ColorDistance(0xFF0000FF, Pixel(img, int(Px(3.5)) - 4, int(Py(1)) - 14)), 80) << "the downward head";
}

// Zoomed in on more than 20 rising tails, an arrow whose tail lies left of the view still crosses it.
TEST_F(Arrows, AnArrowFromOutOfViewIsDrawnAcrossTheView) {
  std::vector<double> x, y, dx, dy;
  // The tails rise in X, so a search for the visible range by tail alone would start near 15 and
  // lose index 10. That arrow alone lies at y = 5, clear of the short ones at y = 0.
  for (int i = 0; i < 30; ++i) {
    x.push_back(i);
    y.push_back(i == 10 ? 5 : 0);
    dx.push_back(i == 10 ? 10 : 0.5);
    dy.push_back(0);
  }
  // Set up by hand because Make takes initializer lists, which cannot be built in a loop.
  auto* s = Attach(new TKvArrows(graph));
  s->SetXData(Vector(x));
  s->SetYData(Vector(y));
  s->SetDeltaX(Vector(dx));
  s->SetDeltaY(Vector(dy));
  s->Arrow()->SetWidth(3);
  Fix(X(), 15, 20);
  Fix(Y(), -1, 8);
  const QImage img = Paint(QStringLiteral("arrows_from_out_of_view"));
  const std::vector<int>& index = s->Points().PointIndex;
  EXPECT_NE(std::find(index.begin(), index.end(), 10), index.end()) << "the arrow from x = 10 to 20";
  EXPECT_LT(ColorDistance(s->Arrow()->Color(), Pixel(img, int(Px(17)), int(Py(5)))), 80);
}

// Zoomed in so far that both ends of an arrow lie beyond the pixels an axis maps to, the arrow still
// crosses the view where its values run: here along y = x, through (0.2, 0.2) and (0.7, 0.7).
TEST_F(Arrows, ZoomedInFarAnArrowKeepsItsCourse) {
  const struct {
    double x0, x1;
    double y;
  } views[] = {{0.2, 0.20001, 0.2}, {0.7, 0.70001, 0.7}, {0.2, 0.2001, 0.2}};
  // In the first view the tail lies 0.2 / 0.00001 = 20000 view widths to the left and the tip
  // about 80000 to the right. Y hardly changes across so narrow a view, so the line looks level at
  // 0.2.
  for (const auto& v : views) {
    TKvArrows* s = Make({0}, {0}, {1}, {1});
    s->Arrow()->SetWidth(3);
    Fix(X(), v.x0, v.x1);
    Fix(Y(), 0, 1);
    const QImage img = Paint(QStringLiteral("arrow_zoomed_in_far"));
    const int column = int(Px((v.x0 + v.x1) / 2)), row = int(Py(v.y));
    EXPECT_LT(ColorDistance(s->Arrow()->Color(), Pixel(img, column, row)), 80) << v.x0 << " .. " << v.x1;
    // Limiting the pixel X of both ends without adjusting their Y would draw a line from y = 0 to
    // y = 1 that crosses the view near 0.5.
    EXPECT_LT(ColorDistance(0xFFFFFFFF, Pixel(img, column, int(Py(0.5)))), 40) << "not through the middle";
    delete s;
  }
}

TEST_F(Arrows, ArrowsAreFoundByTheirTails) {
  TKvArrows* s = Make({1, 2}, {1, 1}, {0.5, 0.5}, {1, 1});
  Fix(X(), 0, 4);
  Fix(Y(), 0, 4);
  s->Calculate();
  s->CalculatePoints();
  // A click two pixels off the tail still finds the arrow, while its tip at (2.5, 2) finds
  // nothing.
  EXPECT_EQ(1, s->FindPoint(int(Px(2)) + 2, int(Py(1)) - 2));
  EXPECT_EQ(-1, s->FindPoint(int(Px(2.5)), int(Py(2))));
  // Once the points are marked as modified the old pixels no longer count, so even an exact hit on
  // a tail gives -1.
  s->PointsModified();
  EXPECT_EQ(-1, s->FindPoint(int(Px(2)), int(Py(1))));
}

TEST_F(Arrows, PersistenceForms) {
  TKvArrows* s = Make({1, 2}, {1, 1}, {0.5, 0.5}, {1, 1});
  s->Arrow()->SetPointLength(7.5f);
  s->Arrow()->SetInnerLength(4);
  s->Arrow()->SetPointHeight(2.5f);
  s->Arrow()->SetColor(0xFF0000FF);
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("S"));
  const QStringList all = ini.ReadSectionValues(QStringLiteral("S"));
  // The arrow's own keys come last in the section, after those of the line and the base series, so
  // the last six lines are compared in order.
  EXPECT_EQ(QStringList({"Arrow.Visible=1", "Arrow.PointLength=7.5", "Arrow.InnerLength=4", "Arrow.PointHeight=2.5",
                         "DeltaX=F1.V3", "DeltaY=F1.V4"}),
            all.mid(all.size() - 6));
  auto same = [&](TKvArrows* t, const char* form) {
    EXPECT_FLOAT_EQ(7.5f, t->Arrow()->PointLength()) << form;
    EXPECT_FLOAT_EQ(4, t->Arrow()->InnerLength()) << form;
    EXPECT_FLOAT_EQ(2.5f, t->Arrow()->PointHeight()) << form;
    EXPECT_EQ(0xFF0000FFu, t->Arrow()->Color()) << form;
    EXPECT_EQ(s->DeltaX(), t->DeltaX()) << form;
    EXPECT_EQ(s->DeltaY(), t->DeltaY()) << form;
    EXPECT_TRUE(graph->HasSeries(t)) << form;
  };
  EveryForm<TKvArrows>(*s, same);
  // NAN is refused with an error, unlike a negative length, which is clamped. The refused record
  // must change nothing: the point length keeps its default of 5 and the deltas, though valid in
  // the record, stay unset.
  for (const char* bad : {"Arrow.PointLength", "Arrow.InnerLength", "Arrow.PointHeight"}) {
    TIniDocument wrong = ini;
    wrong.WriteString(QStringLiteral("S"), QLatin1String(bad), QStringLiteral("NAN"));
    auto* t = new TKvArrows(graph);
    EXPECT_THROW(t->ReadFrom(wrong, QStringLiteral("S")), EKvError) << bad;
    EXPECT_FLOAT_EQ(5, t->Arrow()->PointLength()) << bad;
    EXPECT_EQ(nullptr, t->DeltaX()) << bad;
  }
  TIniDocument tiny = ini;
  tiny.WriteString(QStringLiteral("S"), QStringLiteral("Arrow.InnerLength"), QStringLiteral("-4"));
  auto* t = new TKvArrows(graph);
  t->ReadFrom(tiny, QStringLiteral("S"));
  EXPECT_FLOAT_EQ(1e-5f, t->Arrow()->InnerLength()) << "head lengths are clamped";
}

// The line part of a record holds the arrow's visibility too: a record whose arrow part has no value of
// its own keeps what the line part said.
TEST_F(Arrows, AnArrowPartWithoutVisibilityKeepsTheLinePartsOne) {
  TKvArrows* s = Make({1, 2}, {1, 1}, {0.5, 0.5}, {1, 1});
  s->Arrow()->SetVisible(false);
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("S"));
  // With this key gone only the line part still says that the arrow is hidden; a reader that fell
  // back to a default of visible would show it again.
  ini.DeleteKey(QStringLiteral("S"), QStringLiteral("Arrow.Visible"));
  auto* fromIni = new TKvArrows(graph);
  fromIni->ReadFrom(ini, QStringLiteral("S"));
  EXPECT_FALSE(fromIni->Arrow()->Visible()) << "ini";
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Root"));
  doc.appendChild(root);
  s->WriteTo(root);
  // The root's first child is the series element, and the arrow part is a child of that.
  QDomElement arrows = root.firstChildElement().firstChildElement(QStringLiteral("Arrows"));
  ASSERT_FALSE(arrows.isNull());
  arrows.removeAttribute(QStringLiteral("Visible"));
  auto* fromXml = new TKvArrows(graph);
  fromXml->ReadFrom(root.firstChildElement());
  EXPECT_FALSE(fromXml->Arrow()->Visible()) << "xml";
  // A value of its own still decides.
  ini.WriteBool(QStringLiteral("S"), QStringLiteral("Arrow.Visible"), true);
  // The line part still says hidden, so the arrow's own value must be applied after it to win.
  fromIni->ReadFrom(ini, QStringLiteral("S"));
  EXPECT_TRUE(fromIni->Arrow()->Visible());
}

TEST_F(Arrows, AGraphWrittenWithValuesKeepsTheDeltas) {
  Make({1, 2}, {1, 1}, {0.5, 0.25}, {1, -1});
  TComponent other;
  other.SetName(QStringLiteral("F2"));
  auto* t = GraphCopy<TKvArrows>(other);
  ASSERT_NE(nullptr, t);
  ASSERT_NE(nullptr, t->DeltaX());
  ASSERT_NE(nullptr, t->DeltaY());
  // The second values differ between the two deltas and from the first ones, so swapped vectors or
  // a wrong index would show.
  EXPECT_DOUBLE_EQ(0.25, t->DeltaX()->Value(1));
  EXPECT_DOUBLE_EQ(-1, t->DeltaY()->Value(1));
}

}  // namespace
}  // namespace tyrne::test
