// OHLC bars and candlesticks on a real graph: counts and ranges over the five vectors, the pixel rows,
// painting (recorded and into an offscreen image), hit tests, legend items, settings and the persistence
// forms.
#include "base/IniDocument.h"
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvOHLC.h"
#include "tests/common/TestSupport.h"
#include "tests/graph_ohlc/SeriesGraphFixture.h"

namespace tyrne::test {
namespace {

// Fully opaque black in ARGB order, the alpha in the top byte.
constexpr TKvColor kBlack = 0xFF000000;

// One column per vector, index i across the columns being one bar. The columns may differ in
// length, which the count test uses on purpose.
struct TQuad {
  std::vector<double> x, open, high, low, close;
};

// Builds the series under test on the graph of the base fixture, each from its own five vectors,
// so changing one series' data leaves its neighbours alone.
class OHLC : public SeriesGraph {
 public:
  // Attaches the series first and then hands it a new vector for each column. The order of the
  // calls matters: the vectors are named as they are created, and the INI test expects open, high
  // and low as V2, V3 and V4.
  template <class T = TKvOHLC>
  T* Make(const TQuad& q) {
    auto* s = Attach(new T(graph));
    s->SetXData(Vector(q.x));
    s->SetOpenData(Vector(q.open));
    s->SetHighData(Vector(q.high));
    s->SetLowData(Vector(q.low));
    s->SetCloseData(Vector(q.close));
    return s;
  }
  // Three candles: bull at 1, bear at 2, equal open and close at 3.
  const TQuad three{{1, 2, 3}, {3, 7, 5}, {9, 9, 8}, {1, 1, 2}, {7, 3, 5}};
};

// ---- counts, ranges, points

TEST_F(OHLC, CountsAndRangesComeFromTheShortestVectorAndFromLowAndHigh) {
  // y0 and y1 are the expected ends of the Y range. In the first case the three opens limit the
  // count to 3, so the fourth high, 8, stays out and the range ends at 7. In the last case the low
  // of 50 belongs to a bar without a high: it may lower the start but not raise the stop, which
  // stays 6.
  struct Case {
    const char* what;
    TQuad q;
    int count;
    double y0, y1;
  } cases[] = {
      {"shortest decides", {{1, 2, 3, 4}, {2, 3, 4}, {5, 6, 7, 8}, {1, 1, 1, 1}, {3, 3, 3, 3}}, 3, 1, 7},
      {"open and close outside low..high", {{1, 2}, {-10, 4}, {5, 6}, {1, 2}, {3, 40}}, 2, 1, 6},
      {"high below low", {{1, 2}, {104, 104}, {102, 101}, {108, 109}, {105, 105}}, 2, 101, 109},
      {"a missing high leaves the low to the start", {{1, 2}, {4, 4}, {NAN, 6}, {50, 2}, {5, 5}}, 2, 2, 6},
  };
  for (const Case& c : cases) {
    TKvOHLC* s = Make(c.q);
    EXPECT_EQ(c.count, s->ValidPointCount()) << c.what;
    s->Calculate();
    EXPECT_EQ(c.count, s->Count()) << c.what;
    EXPECT_DOUBLE_EQ(c.y0, s->YStart()) << c.what;
    EXPECT_DOUBLE_EQ(c.y1, s->YStop()) << c.what;
    // The range the axis asks for has to agree with YStop. Only the upper end is compared here.
    double a = 0, b = 0;
    s->DataRange(false, a, b);
    EXPECT_DOUBLE_EQ(c.y1, b) << c.what << ": the axis takes the series' own range";
    // Each case starts with the previous series gone, so its data cannot mix with the next one.
    delete s;
  }
}

// Bars whose high and low columns are swapped are still in view of an automatic Y axis.
TEST_F(OHLC, SwappedHighAndLowStayInView) {
  // The highs 102 and 101 lie below the lows 108 and 109, so a range built from lows for the start
  // and highs for the stop would miss both ends. The Y axis is not fixed here, because its own
  // choice of range is what is checked.
  Make({{1, 2}, {104, 104}, {102, 101}, {108, 109}, {105, 105}});
  Paint();
  Paint(QStringLiteral("ohlc_swapped_high_low"));
  EXPECT_LE(Y()->Start(), 101);
  EXPECT_GE(Y()->Stop(), 109);
}

// A series belongs to the graph only while its vectors are set. Clearing one detaches it and
// brings the count to 0, and setting a vector again attaches it without a further call.
TEST_F(OHLC, AnyMissingVectorLeavesTheSeriesDetached) {
  TKvOHLC* s = Make(three);
  EXPECT_TRUE(graph->HasSeries(s));
  s->SetHighData(nullptr);
  EXPECT_FALSE(graph->HasSeries(s));
  EXPECT_EQ(0, s->ValidPointCount());
  s->SetHighData(Vector({9, 9, 9}));
  EXPECT_TRUE(graph->HasSeries(s));
  // Deletes the vector itself, not the reference to it, so the series has to notice the loss and
  // drop its pointer.
  delete s->OpenData();  // a freed vector detaches too
  EXPECT_EQ(nullptr, s->OpenData());
  EXPECT_FALSE(graph->HasSeries(s));
}

// A mark in one vector takes the whole bar out. Bar 1 spans -50 to 50, so without it the lows 1
// and 2 and the highs 6 and 7 give the range 1 to 7.
TEST_F(OHLC, AnOutlierInAnyVectorIsNeitherRangedNorDrawn) {
  for (TKvCustomOHLC::TPart part : {TKvCustomOHLC::Low, TKvCustomOHLC::Open, TKvCustomOHLC::High}) {
    TKvOHLC* s = Make({{1, 2, 3}, {3, 4, 5}, {6, 50, 7}, {1, -50, 2}, {4, 5, 6}});
    // Data returns the base vector type, while AddOutlier is called on TKvDoubleVector, hence the
    // cast. Vector creates that type, so the cast holds.
    static_cast<TKvDoubleVector*>(s->Data(part))->AddOutlier(1);
    s->Calculate();
    EXPECT_DOUBLE_EQ(1, s->YStart()) << part;
    EXPECT_DOUBLE_EQ(7, s->YStop()) << part;
    Fix(X(), 0, 4);
    // The Y axis is wide enough to show -50 to 50, so index 1 is missing below because of its mark
    // and not because it is out of view.
    Fix(Y(), -60, 60);
    s->CalculatePoints();
    EXPECT_EQ(std::vector<int>({0, 2}), s->Points().PointIndex) << part;
    // The mark itself stays in the vector. Once outliers are visible, the next Calculate takes the
    // bar in again and the start drops to -50.
    s->SetOutliersVisible(true);
    s->Calculate();
    EXPECT_DOUBLE_EQ(-50, s->YStart()) << part << ": shown again";
    delete s;
  }
}

TEST_F(OHLC, TransformationsApplyToTheirOwnValuesOnly) {
  TKvOHLC* s = Make({{1, 2}, {3, 4}, {6, 8}, {1, 2}, {4, 5}});
  // The highs 6 and 8 become 60 and 80, so the stop moves to 80 while the low start and the open
  // value stay as they were.
  s->SetHighValueTransformation([](QObject*, const TKvTransformEventArgs& e) { return e.Value * 10; });
  s->Calculate();
  EXPECT_DOUBLE_EQ(80, s->YStop());
  EXPECT_DOUBLE_EQ(1, s->YStart());
  EXPECT_DOUBLE_EQ(3, s->OpenValue(0));
  // The lows 1 and 2 become -4 and -3. The high transformation set before stays in force, so the
  // stop is still 80.
  s->SetLowValueTransformation([](QObject*, const TKvTransformEventArgs& e) { return e.Value - 5; });
  s->Calculate();
  EXPECT_DOUBLE_EQ(-4, s->YStart());
  EXPECT_DOUBLE_EQ(80, s->YStop());
  s->SetOpenValueTransformation([](QObject*, const TKvTransformEventArgs& e) { return e.Value + 1; });
  s->Calculate();
  EXPECT_DOUBLE_EQ(4, s->OpenValue(0));
  EXPECT_DOUBLE_EQ(-4, s->YStart()) << "the open value takes no part in the range";
  EXPECT_TRUE(s->LowValueTransformation() && s->OpenValueTransformation() && s->HighValueTransformation());
  EXPECT_TRUE(s->Transformation(TKvCustomOHLC::Open));
  // The close vector doubles as the Y data, so its transformation is reached through TransformY: 4
  // becomes -4.
  s->SetCloseValueTransformation([](QObject*, const TKvTransformEventArgs& e) { return -e.Value; });
  EXPECT_DOUBLE_EQ(-4, s->TransformY(4, 0)) << "the close transformation is the Y transformation";
}

TEST_F(OHLC, PixelRowsRunParallelToThePointsAndNonFiniteValuesSkipTheBar) {
  const double nan = std::nan("");
  TKvCandleSticks* s = Make<TKvCandleSticks>({{1, 2, 3, 4}, {3, nan, 5, 4}, {9, 9, 8, 7}, {1, 1, 2, 1}, {7, 3, 5, 2}});
  // Turned on so that the check below shows the calculation turning it off again, rather than a
  // default that was off anyway.
  s->Area()->Gradient()->SetVisible(true);
  Fix(X(), 0, 5);
  Fix(Y(), 0, 10);
  s->Calculate();
  s->CalculatePoints();
  EXPECT_FALSE(s->Area()->Gradient()->Visible()) << "the gradient is switched off";
  // The open of index 1 is NaN, and one such value drops the bar from the points and from the
  // pixel rows alike.
  EXPECT_EQ(std::vector<int>({0, 2, 3}), s->Points().PointIndex);
  EXPECT_EQ(0, s->PixelPointCount()) << "no point symbols";
  const double open[] = {3, nan, 5, 4}, high[] = {9, 9, 8, 7}, low[] = {1, 1, 2, 1}, close[] = {7, 3, 5, 2};
  for (int k = 0; k < 3; ++k) {
    // k counts the kept bars and i is the index in the data. They part after the gap: k = 1 is
    // data index 2, whose x is 3 and whose open is 5.
    const int i = s->Points().PointIndex[size_t(k)];
    EXPECT_TRUE(Near(s->Points().Points[size_t(k)].X, Px(i + 1)));
    EXPECT_TRUE(Near(s->Points().Points[size_t(k)].Y, Py(close[i])));
    EXPECT_TRUE(Near(s->PixelRows(TKvCustomOHLC::Open).Value(k), Py(open[i])));
    EXPECT_TRUE(Near(s->PixelRows(TKvCustomOHLC::High).Value(k), Py(high[i])));
    EXPECT_TRUE(Near(s->PixelRows(TKvCustomOHLC::Low).Value(k), Py(low[i])));
  }
  // New data is added to the points without converting the old ones again.
  for (TKvCustomDoubleVector* v : {s->XData(), s->OpenData(), s->HighData(), s->LowData(), s->CloseData()})
    static_cast<TKvDoubleVector*>(v)->Add(v == s->XData() ? 4.5 : 5);
  // The added row has x 4.5 and 5 for the other values, and lies inside both fixed axes. It
  // becomes data index 4 but only the fourth kept row, as index 1 is still skipped.
  s->Calculate();
  s->CalculatePoints();
  EXPECT_EQ(std::vector<int>({0, 2, 3, 4}), s->Points().PointIndex);
  EXPECT_EQ(4, s->PixelRows(TKvCustomOHLC::Low).Count());
  s->CalculatePoints();
  EXPECT_EQ(4u, s->Points().PointIndex.size()) << "nothing new: nothing added";
}

// ---- settings

TEST_F(OHLC, SettingsAreClampedAndDefaultsAreThoseOfEachKind) {
  TKvOHLC* o = Make(three);
  TKvCandleSticks* c = Make<TKvCandleSticks>(three);
  EXPECT_FLOAT_EQ(4, o->BarWidth());
  EXPECT_FLOAT_EQ(5, o->IndicatorLength());
  EXPECT_TRUE(o->Area()->Visible());
  EXPECT_EQ(o->Line()->Color(), o->Area()->ForeColor());
  EXPECT_EQ(StringToARGB(QStringLiteral("DarkBlue")), o->Line()->Color());
  EXPECT_FLOAT_EQ(6, c->BarWidth());
  EXPECT_EQ(StringToARGB(QStringLiteral("Green")), c->BullColor());
  EXPECT_EQ(StringToARGB(QStringLiteral("Red")), c->BearColor());
  EXPECT_EQ(kBlack, c->Line()->Color());
  // The rows run in order on the same series. Zero is a valid indicator length but not a valid bar
  // width, which becomes 1; a negative value makes both 1. NAN is ignored, so the last row expects
  // the 7.5 left by the row before it.
  struct Case {
    float value, barWidth, indicator;
  } cases[] = {{0, 1, 0}, {-2, 1, 1}, {7.5f, 7.5f, 7.5f}, {NAN, 7.5f, 7.5f}};
  for (const Case& k : cases) {
    o->SetBarWidth(k.value);
    o->SetIndicatorLength(k.value);
    EXPECT_FLOAT_EQ(k.barWidth, o->BarWidth()) << k.value;
    EXPECT_FLOAT_EQ(k.indicator, o->IndicatorLength()) << k.value;
  }
}

TEST_F(OHLC, SettingCloseDataIsOneUndoStep) {
  TKvOHLC* s = Make(three);
  TKvUndoStack undo(&owner);
  // Set after Make, so that building the series leaves no steps on the stack and the count of 1
  // below belongs to SetCloseData alone.
  s->SetUndoStack(&undo);
  // Close data and Y data are one and the same vector reference, so setting it must not record a
  // step under each name.
  TKvCustomDoubleVector* before = s->YData();
  TKvDoubleVector* other = Vector({1, 2, 3});
  s->SetCloseData(other);
  EXPECT_EQ(other, s->YData());
  EXPECT_EQ(1, undo.UndoCount());
  undo.Undo();
  EXPECT_EQ(before, s->CloseData());
  // Two steps, undone in reverse: the first Undo gives back the open vector, the second the
  // default width of 4.
  s->SetBarWidth(9);
  s->SetOpenData(other);
  undo.Undo();
  EXPECT_NE(other, s->OpenData());
  undo.Undo();
  EXPECT_FLOAT_EQ(4, s->BarWidth());
}

// ---- painting

TEST_F(OHLC, OHLCBarsFillTheSpanAndDrawBothTicks) {
  // One bar at x = 2 with open 4, high 8, low 2 and close 6, so that the recorded calls can be
  // checked one by one.
  TKvOHLC* s = Make({{2}, {4}, {8}, {2}, {6}});
  s->SetBarWidth(10);
  s->SetIndicatorLength(7);
  Fix(X(), 0, 4);
  Fix(Y(), 0, 10);
  s->Calculate();
  TKvRecordingGraphics rec;
  // Paints the graph once after the axes are fixed, before the series draws into the recorder and
  // the calls are compared with Px and Py.
  Paint();
  s->PaintGr(rec);
  // In this order: the fill, its frame, the open tick and the close tick.
  ASSERT_EQ(4u, rec.Calls().size());
  const float x = Px(2);
  EXPECT_EQ(TKvDrawOp::FillRectangle, rec.Calls()[0].Op);
  EXPECT_TRUE(Near(rec.Calls()[0].Rect.X, x - 5));
  EXPECT_TRUE(Near(rec.Calls()[0].Rect.Y, Py(8)));
  // Pixel rows grow downwards, so the low row minus the high row is the positive height.
  EXPECT_TRUE(Near(rec.Calls()[0].Rect.Height, Py(2) - Py(8)));
  EXPECT_EQ(TKvDrawOp::DrawRectangle, rec.Calls()[1].Op);
  const TKvDrawCall& open = rec.Calls()[2];
  // The open tick starts at the left edge, half the width of 10 from the centre, and runs 7
  // further out: x - 5 to x - 12. The close tick mirrors it on the right.
  EXPECT_TRUE(Near(open.Points[0].X, x - 5) && Near(open.Points[1].X, x - 12) && Near(open.Points[0].Y, Py(4)));
  const TKvDrawCall& close = rec.Calls()[3];
  EXPECT_TRUE(Near(close.Points[0].X, x + 5) && Near(close.Points[1].X, x + 12) && Near(close.Points[0].Y, Py(6)));

  // Event changes carry over to the following bars of the same paint.
  s->Line()->SetVisible(true);
  int calls = 0;
  // Hides the pen on the first call and leaves later calls alone. The frame and both ticks are
  // still missing afterwards, so the one change holds for them all.
  s->OnGetPen = [&](QObject*, TKvPenEventArgs& e) {
    if (calls++ == 0) e.Visible = false;
  };
  // Drops the four calls of the first paint, which would otherwise be counted again.
  rec.Clear();
  s->PaintGr(rec);
  EXPECT_EQ(1u, rec.Calls().size()) << "the fill only";
}

TEST_F(OHLC, CandleColoursFollowTheRawCloseAndOpenAndAThinBodyIsALine) {
  TKvCandleSticks* s = Make<TKvCandleSticks>(three);
  // A transformation that turns the order around does not change the colours.
  s->SetCloseValueTransformation([](QObject*, const TKvTransformEventArgs& e) {
    const double open[] = {3, 7, 5};
    // Mirrors the close at the open: 7 becomes -1 for the bull, 3 becomes 11 for the bear, and 5
    // stays 5. Colours taken from transformed values would therefore swap the first two candles.
    return 2 * open[e.Index] - e.Value;
  });
  s->SetShadowsSameColorAsFill(true);
  Fix(X(), 0, 4);
  Fix(Y(), 0, 10);
  s->Calculate();
  Paint();
  TKvRecordingGraphics rec;
  s->PaintGr(rec);
  std::vector<TKvColor> fills;
  int lines = 0, frames = 0;
  for (const TKvDrawCall& c : rec.Calls()) {
    if (c.Op == TKvDrawOp::FillRectangle) fills.push_back(c.Brush->Color());
    if (c.Op == TKvDrawOp::DrawRectangle) ++frames;
    if (c.Op == TKvDrawOp::DrawLine) ++lines;
  }
  // The candle with equal open and close still records a fill, in black. What it lacks is the
  // frame, which a line replaces.
  EXPECT_EQ(std::vector<TKvColor>({s->BullColor(), s->BearColor(), kBlack}), fills);
  EXPECT_EQ(2, frames) << "the equal candle is a line";
  EXPECT_EQ(3 * 2 + 1, lines) << "two wicks each and the thin body";
  // The equal candle comes last, so the final call uses its black fill colour.
  const TKvDrawCall& last = rec.Calls().back();
  EXPECT_EQ(kBlack, last.Pen->GetColor()) << "wicks in the fill colour";
}

// A candle's wicks leave its body at the edge towards their value, so on a twisted Y axis no wick runs
// across the body: the body is its fill colour in the middle, the wicks reach the high and low rows.
TEST_F(OHLC, CandleWicksStayOutsideTheBodyOnATwistedYAxis) {
  // Both candles have a body from 3 to 7 and wicks reaching 2 and 8. They differ only in
  // direction, so the same sample rows serve for both.
  TKvCandleSticks* s = Make<TKvCandleSticks>({{1, 2}, {3, 7}, {8, 8}, {2, 2}, {7, 3}});
  s->SetBarWidth(20);
  Fix(X(), 0, 3);
  Fix(Y(), 0, 10);
  for (bool twisted : {false, true}) {
    // Changed before the paint, so that the image, Px and Py and the recorded calls all belong to
    // the same direction of the axis.
    Y()->SetTwisted(twisted);
    const QImage img = Paint(QStringLiteral("candles_twisted_%1").arg(twisted));
    int i = 0;
    for (TKvColor body : {s->BullColor(), s->BearColor()}) {
      // The candles stand at x = 1 and x = 2, so the index is raised before use and then also
      // names the candle in the messages.
      const int x = int(Px(++i));
      EXPECT_LT(ColorDistance(body, Pixel(img, x, int(Py(5)))), 40) << "twisted " << twisted << ", candle " << i;
      // 2.5 lies between the low and the body, 7.5 between the body and the high. The colour limit
      // is looser than for the body.
      for (double wick : {2.5, 7.5})
        EXPECT_LT(ColorDistance(kBlack, Pixel(img, x, int(Py(wick)))), 120) << "twisted " << twisted << ", wick at " << wick;
    }
    // The pixels test single spots only. The recorded lines show the full extent of each wick, so
    // one that crossed the body and was painted over would still be found.
    TKvRecordingGraphics rec;
    s->PaintGr(rec);
    for (const TKvDrawCall& c : rec.Calls()) {
      if (c.Op != TKvDrawOp::DrawLine) continue;
      // Every wick lies beyond the body, above or below it on screen.
      const float top = std::min(Py(3), Py(7)), bottom = std::max(Py(3), Py(7));
      // Sorted because the end with the higher value is the upper one on screen only while the
      // axis is not twisted.
      const float from = std::min(c.Points[0].Y, c.Points[1].Y), to = std::max(c.Points[0].Y, c.Points[1].Y);
      EXPECT_TRUE(to <= top + 0.5f || from >= bottom - 0.5f) << "twisted " << twisted << ": " << from << " .. " << to;
    }
  }
}

TEST_F(OHLC, CandlesAndBarsOnAnImage) {
  TKvCandleSticks* c = Make<TKvCandleSticks>(three);
  c->SetBarWidth(24);
  // A single bar at x = 3.5, beside the third candle, with its open of 2 and close of 7 far enough
  // apart to test each tick alone.
  TKvOHLC* o = Make({{3.5}, {2}, {9}, {1}, {7}});
  o->SetBarWidth(8);
  o->SetIndicatorLength(12);
  o->Area()->SetForeColor(0xFFFFC000);
  Fix(X(), 0, 4);
  Fix(Y(), 0, 10);
  const QImage img = Paint(QStringLiteral("ohlc-candles"));
  EXPECT_LT(ColorDistance(c->BullColor(), Pixel(img, int(Px(1)), int(Py(5)))), 40);
  EXPECT_LT(ColorDistance(c->BearColor(), Pixel(img, int(Px(2)), int(Py(5)))), 40);
  // Open and close are both 5. The sample lies 8 pixels beside the centre, inside the half width
  // of 12 but clear of the wick.
  EXPECT_LT(ColorDistance(kBlack, Pixel(img, int(Px(3)) + 8, int(Py(5)))), 60) << "the thin black body";
  // 8.5 is above the body's upper edge at 7 and below the high of 9. Being far from white is
  // enough to show that something is drawn.
  EXPECT_GT(ColorDistance(0xFFFFFFFF, Pixel(img, int(Px(1)), int(Py(8.5)))), 100) << "upper wick";
  EXPECT_LT(ColorDistance(0xFFFFC000, Pixel(img, int(Px(3.5)), int(Py(4)))), 40) << "OHLC bar body";
  // 4 is half the bar width, and 8 more pixels lead well into the tick of 12. The open tick lies
  // at its own row, 2.
  EXPECT_GT(ColorDistance(0xFFFFFFFF, Pixel(img, int(Px(3.5) - 4 - 8), int(Py(2)))), 100) << "open tick";
  EXPECT_GT(ColorDistance(0xFFFFFFFF, Pixel(img, int(Px(3.5) + 4 + 8), int(Py(7)))), 100) << "close tick";
  EXPECT_LT(ColorDistance(0xFFFFFFFF, Pixel(img, int(Px(3.5) + 4 + 8), int(Py(2)))), 40) << "no open tick right";
}

// ---- hit test, legend, room

TEST_F(OHLC, HitTestCountsTheTicksOfAnOHLCBar) {
  // Both series hold the same data, so differences in the hits come from the kind of series and
  // its default sizes.
  TKvOHLC* o = Make({{1, 3}, {4, 4}, {8, 8}, {2, 2}, {6, 6}});
  TKvCandleSticks* c = Make<TKvCandleSticks>({{1, 3}, {4, 4}, {8, 8}, {2, 2}, {6, 6}});
  Fix(X(), 0, 4);
  Fix(Y(), 0, 10);
  o->Calculate();
  c->Calculate();
  o->CalculatePoints();
  c->CalculatePoints();
  const int y = int(Py(5));
  // Row 5 is neither the open's 4 nor the close's 6, so a hit here shows that the tick length
  // widens the bar over its height and not just at the tick rows.
  const int beside = int(Px(3) + 2.5f + 5);  // (4 + 1) / 2 + IndicatorLength
  EXPECT_EQ(1, o->FindPoint(beside, y));
  EXPECT_EQ(-1, o->FindPoint(beside + 2, y));
  EXPECT_EQ(-1, o->FindPoint(int(Px(3)), int(Py(9))) ) << "above the high value";
  // The default candle width is 6, so its reach is (6 + 1) / 2 = 3.5 pixels. Two more pixels miss
  // it, while 3 pixels from the centre still hit.
  EXPECT_EQ(-1, c->FindPoint(int(Px(3) + 3.5f + 2), y)) << "candles have no ticks";
  EXPECT_EQ(1, c->FindPoint(int(Px(3) + 3), y));
  // Marks the points as out of date. FindPoint then answers -1 even at the centre of a bar instead
  // of using old pixel positions.
  o->PointsModified();
  EXPECT_EQ(-1, o->FindPoint(int(Px(3)), y)) << "stale points";
}

// On a twisted Y axis the high row lies below the low row on screen: bars and candles are found on
// their span all the same, and not beyond it.
TEST_F(OHLC, HitTestOnATwistedYAxis) {
  TKvOHLC* o = Make({{1}, {4}, {8}, {2}, {6}});
  TKvCandleSticks* c = Make<TKvCandleSticks>({{3}, {4}, {8}, {2}, {6}});
  Fix(X(), 0, 4);
  Fix(Y(), 0, 10);
  for (bool twisted : {false, true}) {
    Y()->SetTwisted(twisted);
    Paint();
    // The pixel rows depend on the direction of the axis, so they are brought up to date for each
    // pass before the hits are tested.
    o->CalculatePoints();
    c->CalculatePoints();
    // The span is 2 to 8. The values near both ends would fail if the high row were taken for the
    // upper one on a twisted axis.
    for (double v : {2.5, 5.0, 7.5}) {
      EXPECT_EQ(0, o->FindPoint(int(Px(1)), int(Py(v)))) << "twisted " << twisted << ", at " << v;
      EXPECT_EQ(0, c->FindPoint(int(Px(3)), int(Py(v)))) << "twisted " << twisted << ", at " << v;
    }
    for (double v : {1.0, 9.0}) {
      EXPECT_EQ(-1, o->FindPoint(int(Px(1)), int(Py(v)))) << "twisted " << twisted << ", beyond at " << v;
      EXPECT_EQ(-1, c->FindPoint(int(Px(3)), int(Py(v)))) << "twisted " << twisted << ", beyond at " << v;
    }
  }
}

TEST_F(OHLC, ItemHeightsRoundHalvesToEvenAndTheRoomIsBesideOnly) {
  TKvOHLC* o = Make(three);
  TKvCandleSticks* c = Make<TKvCandleSticks>(three);
  // The expected heights follow from rounding the width plus both ticks once and adding 2: 4 + 2 *
  // 5 + 2 = 16. Halves go to the even number, so 3.5 gives 4 + 2 = 6 and 2.5 gives 2 + 2 = 4. In
  // the last row 0.5 + 2 * 0.25 is exactly 1, hence 3 for the bar, while the candle's 0.5 rounds
  // to 0 and leaves 2.
  struct Case {
    float width, tick;
    float ohlc, candle;
  } cases[] = {{4, 5, 16, 6}, {3.5f, 0, 6, 6}, {2.5f, 0, 4, 4}, {0.5f, 0.25f, 3, 2}};
  for (const Case& k : cases) {
    o->SetBarWidth(k.width);
    o->SetIndicatorLength(k.tick);
    c->SetBarWidth(k.width);
    EXPECT_FLOAT_EQ(k.ohlc, o->GetItemHeight()) << k.width << " " << k.tick;
    EXPECT_FLOAT_EQ(k.candle, c->GetItemHeight()) << k.width;
  }
  o->SetBarWidth(6);
  o->SetIndicatorLength(3);
  c->SetBarWidth(6);
  for (TKvAxisPosition side : {TKvAxisPosition::Left, TKvAxisPosition::Right}) {
    // Half the width plus one tick, 6 / 2 + 3 = 6. The candle has no tick and needs 3.
    EXPECT_FLOAT_EQ(6, o->ExtraSpaceAt(side));
    EXPECT_FLOAT_EQ(3, c->ExtraSpaceAt(side));
  }
  for (TKvAxisPosition side : {TKvAxisPosition::Top, TKvAxisPosition::Bottom}) {
    EXPECT_FLOAT_EQ(0, o->ExtraSpaceAt(side));
    EXPECT_FLOAT_EQ(0, c->ExtraSpaceAt(side));
  }
}

TEST_F(OHLC, LegendItemsLieHorizontally) {
  TKvOHLC* o = Make(three);
  o->Area()->SetForeColor(0xFFFFC000);
  TKvCandleSticks* c = Make<TKvCandleSticks>(three);
  // Draws one legend item into an image of its own, the item rectangle covering it completely, so
  // the sample points below are plain image coordinates.
  auto item = [](TKvCustomSeries* s, const QString& name) {
    const QImage img = Render(40, 24, [&](TKvGraphics& g) {
      TKvLegendItemDrawArgs e;
      e.Graphics = &g;
      e.Rect = TGPRect{0, 0, 40, 24};
      s->DrawListItem(e);
    });
    SaveForInspection(img, name);
    return img;
  };
  const QImage oi = item(o, QStringLiteral("ohlc-legend"));
  // The bar lies on its side: its fill is in the middle, the open tick points up in the left part
  // and the close tick down in the right part.
  EXPECT_LT(ColorDistance(0xFFFFC000, Pixel(oi, 20, 11)), 40);
  EXPECT_GT(ColorDistance(0xFFFFFFFF, Pixel(oi, 10, 5)), 100) << "open tick upwards";
  EXPECT_GT(ColorDistance(0xFFFFFFFF, Pixel(oi, 30, 17)), 100) << "close tick downwards";
  const QImage ci = item(c, QStringLiteral("candles-legend"));
  // The item shows one candle of each kind side by side, the bull on the left and the bear on the
  // right.
  EXPECT_LT(ColorDistance(c->BullColor(), Pixel(ci, 14, 11)), 40);
  EXPECT_LT(ColorDistance(c->BearColor(), Pixel(ci, 25, 11)), 40);
  EXPECT_GT(ColorDistance(0xFFFFFFFF, Pixel(ci, 4, 11)), 100) << "left wick";
}

// ---- persistence

TEST_F(OHLC, GoldenIniKeys) {
  TKvCandleSticks* s = Make<TKvCandleSticks>(three);
  s->SetBarWidth(7.5f);
  // A colour without a name and with an alpha below FF, to pin down the $AARRGGBB form next to
  // BullColor, which is written by name.
  s->SetBearColor(0x80112233);
  TIniDocument ini;
  s->WriteTo(ini, QStringLiteral("S"));
  const QStringList all = ini.ReadSectionValues(QStringLiteral("S"));
  // The keys before this one are not compared, so the check starts here and covers the rest of the
  // section. It pins down the order and the spelling of the keys as well as their values.
  const qsizetype at = all.indexOf(QStringLiteral("OpenData=F1.V2"));
  ASSERT_GE(at, 0) << all.join('\n').toStdString();
  EXPECT_EQ(QStringList({"OpenData=F1.V2", "HighData=F1.V3", "LowData=F1.V4", "BarWidth=7.5", "BullColor=Green",
                         "BearColor=$80112233", "ShadowsSameColorAsFill=0"}),
            all.mid(at));
  TKvOHLC* o = Make(three);
  TIniDocument oini;
  o->WriteTo(oini, QStringLiteral("S"));
  // For the bars, just the last two keys are compared.
  EXPECT_EQ(QStringList({"BarWidth=4", "IndicatorLength=5"}), oini.ReadSectionValues(QStringLiteral("S")).mid(
                                                                    oini.ReadSectionValues(QStringLiteral("S")).size() - 2));
}

TEST_F(OHLC, EveryFormReadsBackWhatItWrote) {
  // The settings differ from the defaults, so a form that lost one of them would show the default
  // and fail.
  TKvCandleSticks* s = Make<TKvCandleSticks>(three);
  s->SetBarWidth(9);
  s->SetBullColor(0xFF123456);
  s->SetBearColor(0x80FEDCBA);
  s->SetShadowsSameColorAsFill(true);
  TKvOHLC* o = Make(three);
  // Zero is a valid length and differs from the default of 5, so it must come back as 0.
  o->SetIndicatorLength(0);
  EveryForm<TKvCandleSticks>(*s, [&](TKvCandleSticks* t, const char* form) {
    EXPECT_FLOAT_EQ(9, t->BarWidth()) << form;
    EXPECT_EQ(0xFF123456u, t->BullColor()) << form;
    EXPECT_EQ(0x80FEDCBAu, t->BearColor()) << form;
    EXPECT_TRUE(t->ShadowsSameColorAsFill()) << form;
    // Compares pointers: the series read back refers to the same vectors, not to copies of them.
    EXPECT_EQ(s->OpenData(), t->OpenData()) << form;
    EXPECT_EQ(s->HighData(), t->HighData()) << form;
    EXPECT_EQ(s->LowData(), t->LowData()) << form;
    EXPECT_EQ(s->CloseData(), t->CloseData()) << form;
    EXPECT_TRUE(graph->HasSeries(t)) << form;
  });
  EveryForm<TKvOHLC>(*o, [&](TKvOHLC* u, const char* form) {
    EXPECT_FLOAT_EQ(0, u->IndicatorLength()) << form;
    EXPECT_EQ(o->HighData(), u->HighData()) << form;
    EXPECT_TRUE(graph->HasSeries(u)) << form;
  });
}

TEST_F(OHLC, ReadersRefuseBadValuesAndLeaveTheSeries) {
  TKvCandleSticks* s = Make<TKvCandleSticks>(three);
  TIniDocument good;
  s->WriteTo(good, QStringLiteral("S"));
  // Candles have no indicator length. The key is added so that the same document can also be read
  // by the OHLC bars further down.
  good.WriteFloat(QStringLiteral("S"), QStringLiteral("IndicatorLength"), 3);
  const char* bad[][2] = {{"BarWidth", "NAN"}, {"BarWidth", "INF"}, {"BullColor", "Greenish"}, {"BearColor", "$12X"}};
  for (const auto& b : bad) {
    TIniDocument ini = good;
    ini.WriteString(QStringLiteral("S"), QLatin1String(b[0]), QLatin1String(b[1]));
    // A new series for each bad value, so that no earlier read can affect the result.
    TKvCandleSticks* t = Make<TKvCandleSticks>(three);
    t->SetCaption(QStringLiteral("kept"));
    EXPECT_THROW(t->ReadFrom(ini, QStringLiteral("S")), EKvError) << b[0] << "=" << b[1];
    // The document is read as a whole or not at all: after the exception the caption set above is
    // still there.
    EXPECT_EQ(QStringLiteral("kept"), t->Caption()) << b[0];
    EXPECT_FLOAT_EQ(6, t->BarWidth()) << b[0];
  }
  TIniDocument ini = good;
  ini.WriteString(QStringLiteral("S"), QStringLiteral("IndicatorLength"), QStringLiteral("NAN"));
  TKvOHLC* o = Make(three);
  EXPECT_THROW(o->ReadFrom(ini, QStringLiteral("S")), EKvError);
  EXPECT_FLOAT_EQ(5, o->IndicatorLength());
  // A path outside the owner tree or to no vector detaches that vector, with a log line.
  TLogCapture log;
  // Starts again from the good document, as the NAN above would make this read throw.
  ini = good;
  ini.WriteString(QStringLiteral("S"), QStringLiteral("HighData"), QStringLiteral("F1.G1"));
  TKvCandleSticks* t = Make<TKvCandleSticks>(three);
  // Unlike a bad number or colour, a path that cannot be used does not throw. The read goes
  // through, leaves the vector null and so detaches the series.
  t->ReadFrom(ini, QStringLiteral("S"));
  EXPECT_EQ(nullptr, t->HighData());
  EXPECT_FALSE(graph->HasSeries(t));
  EXPECT_TRUE(log.Has(QStringLiteral("HighData")));
}

TEST_F(OHLC, AGraphWrittenWithValuesKeepsItsOpenHighAndLowData) {
  TKvCandleSticks* s = Make<TKvCandleSticks>(three);
  s->SetBullColor(0xFF0000FF);
  // A second root component with the name that begins the vector paths, such as F1.V2, to receive
  // the copy.
  TComponent other;
  other.SetName(QStringLiteral("F1"));
  auto* t = GraphCopy<TKvCandleSticks>(other);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0xFF0000FFu, t->BullColor());
  for (TKvCustomOHLC::TPart part : {TKvCustomOHLC::Low, TKvCustomOHLC::Open, TKvCustomOHLC::High}) {
    ASSERT_NE(nullptr, t->Data(part)) << part;
    // Different pointers with equal values show that the vectors travelled with the graph, instead
    // of the copy pointing back at the originals.
    EXPECT_NE(s->Data(part), t->Data(part)) << part << ": the graph's own copy";
    ASSERT_EQ(3, t->Data(part)->Count()) << part;
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(s->Data(part)->Value(i), t->Data(part)->Value(i)) << part;
  }
  // The count comes from the shortest of the five vectors, so 3 shows that the x and close values,
  // not compared above, arrived too.
  EXPECT_EQ(3, t->ValidPointCount());
}

}  // namespace
}  // namespace tyrne::test
