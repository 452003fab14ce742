// Binding of vectors and axes, attachment to the graph, the setters' undo records and the lifetime web.
#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

using Binding = SeriesTest;

// The three captions all end in 1 although the series share one graph, so each class counts its
// default captions by itself. Make only creates and names a series; axes, data and reference graph
// stay null until a test binds them, which the loop at the end checks through the base class.
TEST_F(Binding, NewSeriesDefaults) {
  auto* line = Make<TKvLineSeries>();
  auto* point = Make<TKvPointSeries>(QStringLiteral("S2"));
  auto* error = Make<TKvPointWithErrorSeries>(QStringLiteral("S3"));
  EXPECT_EQ(line->Caption(), "KvLineSeries1");
  EXPECT_EQ(point->Caption(), "KvPointSeries1");
  EXPECT_EQ(error->Caption(), "KvPointWithErrorSeries1");
  EXPECT_TRUE(line->Line()->Visible());
  EXPECT_EQ(line->Line()->Color(), 0xFFFF0000u);
  EXPECT_FALSE(line->PointSymbol()->Visible());
  EXPECT_FALSE(line->DoPointSettingsStorage());
  EXPECT_TRUE(point->PointSymbol()->Visible());
  EXPECT_TRUE(point->Line()->Visible());
  EXPECT_FALSE(point->Area()->Visible());
  EXPECT_TRUE(point->DoPointSettingsStorage());
  EXPECT_EQ(point->SymbolBorderPen().GetColor(), 0xFF0000FFu);
  EXPECT_TRUE(error->ErrorIndicator()->Visible());
  EXPECT_EQ(error->ErrorIndicator()->Color(), 0xFF808080u);
  EXPECT_EQ(error->ErrorIndicatorsPen().GetColor(), 0xFF808080u);
  for (TKvCustomSeries* s : {static_cast<TKvCustomSeries*>(line), static_cast<TKvCustomSeries*>(point)}) {
    EXPECT_TRUE(s->Visible() && s->AutoUpdate() && s->IncludeInLegend());
    EXPECT_FALSE(s->OutliersVisible());
    EXPECT_EQ(s->XAxis(), nullptr);
    EXPECT_EQ(s->XData(), nullptr);
    EXPECT_EQ(s->ReferenceGraph(), nullptr);
  }
}

// Both series are owned by the graph, so the second must pass over the caption that the first
// already has.
TEST_F(Binding, DefaultCaptionTakesTheFirstFreeNumber) {
  auto* first = Make<TKvPointSeries>(QStringLiteral("KvPointSeries1"));
  auto* second = new TKvPointSeries(graph);
  EXPECT_EQ(first->Caption(), "KvPointSeries1");
  EXPECT_EQ(second->Caption(), "KvPointSeries2");
  // Without an owner there are no siblings to compare with: the number is 1 again, although the
  // graph holds captions 1 and 2 at this moment.
  EXPECT_EQ(TKvPointSeries(nullptr).Caption(), "KvPointSeries1");
}

// The order matters here: with Y data and the X axis set the series is still detached, and the Y
// axis, as the last part needed, triggers the attachment to the graph and to both axes.
TEST_F(Binding, AttachesOnceBothAxesAndAVectorAreSet) {
  auto* s = Make<TKvLineSeries>();
  s->SetYData(vy);
  s->SetXAxis(xAxis);
  EXPECT_EQ(s->ReferenceGraph(), nullptr);
  s->SetYAxis(yAxis);
  EXPECT_EQ(s->ReferenceGraph(), graph);
  EXPECT_TRUE(graph->HasSeries(s));
  EXPECT_TRUE(xAxis->RelatedSeries().contains(s));
  EXPECT_TRUE(yAxis->RelatedSeries().contains(s));
  EXPECT_EQ(s->UndoStack(), undo);  // taken from the graph
  // The missing X data is the built-in indexer over the Y data.
  EXPECT_EQ(s->XData(), s->Indexer());
  // Five values make the indexer run from 0 to 4, which is the X range expected below; the Y range
  // is the smallest and largest value, 1 and 5.
  Fill(vy, {3, 1, 4, 1, 5});
  s->Calculate();
  EXPECT_EQ(s->Count(), 5);
  EXPECT_DOUBLE_EQ(s->XStart(), 0);
  EXPECT_DOUBLE_EQ(s->XStop(), 4);
  EXPECT_DOUBLE_EQ(s->YStart(), 1);
  EXPECT_DOUBLE_EQ(s->YStop(), 5);
}

TEST_F(Binding, ClearingTheOnlyVectorDetaches) {
  auto* s = Make<TKvLineSeries>();
  // X data is left out, so the indexer stands in for it and vy is the only real vector.
  Attach(*s, false);
  ASSERT_EQ(s->XData(), s->Indexer());
  const int records = undo->UndoCount();
  s->SetXData(nullptr);  // already the indexer: nothing, no record
  EXPECT_EQ(undo->UndoCount(), records);
  EXPECT_EQ(s->XData(), s->Indexer());

  // The indexer does not count as data of its own. Once vy is gone it goes too, and the series
  // leaves the graph, the axis and the vector's relations in the same call.
  s->SetYData(nullptr);
  EXPECT_EQ(s->XData(), nullptr);
  EXPECT_EQ(s->YData(), nullptr);
  EXPECT_EQ(s->ReferenceGraph(), nullptr);
  EXPECT_FALSE(graph->HasSeries(s));
  EXPECT_FALSE(xAxis->RelatedSeries().contains(s));
  EXPECT_EQ(vy->RelatedCount(), 0);
}

TEST_F(Binding, ReferenceSettersRecordAndUndo) {
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  auto* other = new TKvDoubleVector(graph);
  other->SetName(QStringLiteral("VO"));
  // Counted after Attach, so that records made by the binding itself do not disturb the difference
  // of one.
  const int before = undo->UndoCount();
  s->SetYData(other);
  EXPECT_EQ(undo->UndoCount(), before + 1);
  EXPECT_EQ(undo->UndoList().value(0), "Series Y-data reference");
  EXPECT_EQ(vy->RelatedCount(), 0);
  EXPECT_EQ(other->RelatedCount(), 1);
  // Undo has to restore the relations as well as the pointer: vy goes back from 0 to 1 and the
  // other vector from 1 to 0.
  undo->Undo();
  EXPECT_EQ(s->YData(), vy);
  EXPECT_EQ(vy->RelatedCount(), 1);
  EXPECT_EQ(other->RelatedCount(), 0);
}

TEST_F(Binding, ASharedVectorStaysRelatedWhileOneRoleUsesIt) {
  auto* s = Make<TKvLineSeries>();
  s->SetXAxis(xAxis);
  s->SetYAxis(yAxis);
  s->SetXData(vx);
  // One vector now serves two roles. Replacing it as Y data must release that role alone, or the
  // series would no longer be related to its own X data.
  s->SetYData(vx);
  s->SetYData(vy);
  EXPECT_EQ(vx->RelatedCount(), 1);  // still the X data
  vx->Add(1);
  vx->Add(2);
  vy->Add(7);
  vy->Add(8);
  s->Calculate();
  // The 2 is the last value of vx, which shows that it still feeds the X range.
  EXPECT_DOUBLE_EQ(s->XStop(), 2);
}

TEST_F(Binding, SetterRecordsAndNotifications) {
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  struct Case {
    const char* comment;
    std::function<void()> change;
    // A pointer, so that the loop can read the same graph counter before and after the change.
    int* counter;
  };
  const Case cases[] = {
      {"Series visibility", [&] { s->SetVisible(false); }, &graph->legendsModified},
      {"Series visibility in legends", [&] { s->SetIncludeInLegend(false); }, &graph->legendsModified},
      {"Series drawing order", [&] { s->SetLayer(3); }, &graph->modified},
      {"Series visibility of outliers", [&] { s->SetOutliersVisible(true); }, &graph->invalidates},
      {"Series caption", [&] { s->SetCaption(QStringLiteral("Sample A")); }, &graph->legendsModified},
  };
  // Each change runs twice: the first call must add one record and notify the graph, the second
  // finds the value already set and must add none.
  for (const Case& c : cases) {
    const int records = undo->UndoCount(), calls = *c.counter;
    c.change();
    EXPECT_EQ(undo->UndoCount(), records + 1) << c.comment;
    EXPECT_EQ(undo->UndoList().value(0), c.comment);
    EXPECT_GT(*c.counter, calls) << c.comment;
    c.change();  // the same value again: no record
    EXPECT_EQ(undo->UndoCount(), records + 1) << c.comment;
  }
  // The argument is a position in the undo list, where 0 is the newest record. With five cases it
  // is 4, which takes back all five changes in one call, as the defaults below show.
  undo->Undo(int(std::size(cases)) - 1);
  EXPECT_TRUE(s->Visible());
  EXPECT_TRUE(s->IncludeInLegend());
  EXPECT_EQ(s->Layer(), 0);
  EXPECT_FALSE(s->OutliersVisible());
  EXPECT_EQ(s->Caption(), "KvLineSeries1");
}

TEST_F(Binding, CaptionIsComparedBeforeTrailingBlanksGo) {
  auto* s = Make<TKvLineSeries>();
  Attach(*s);
  s->SetCaption(QStringLiteral("Cell 1"));
  const int records = undo->UndoCount();
  // The text with two blanks differs from the stored "Cell 1", so a record is made, although the
  // caption is the same again after trimming.
  s->SetCaption(QStringLiteral("Cell 1  "));
  EXPECT_EQ(s->Caption(), "Cell 1");
  EXPECT_EQ(undo->UndoCount(), records + 1);
}

TEST_F(Binding, ExpressionsMarkThemselvesChanged) {
  auto* s = Make<TKvPointSeries>();
  // Both flags are raised first, so that their reset by the new expression can be seen.
  s->SetExpressionsTested(true);
  s->SetExpressionsValid(true);
  s->SetXExpression(QStringLiteral("$I"));
  EXPECT_TRUE(s->ExpressionsChanged());
  EXPECT_FALSE(s->ExpressionsTested());
  EXPECT_FALSE(s->ExpressionsValid());
  // Cleared by hand to show that setting an equal expression leaves the flag alone.
  s->SetExpressionsChanged(false);
  s->SetXExpression(QStringLiteral("$I"));
  EXPECT_FALSE(s->ExpressionsChanged());
}

TEST_F(Binding, MergeAndBandRefuseThemselvesAndCycles) {
  auto* a = Make<TKvLineSeries>(QStringLiteral("A"));
  auto* b = Make<TKvLineSeries>(QStringLiteral("B"));
  auto* c = Make<TKvLineSeries>(QStringLiteral("C"));
  a->SetMergeLegendItemWith(a);
  EXPECT_EQ(a->MergeLegendItemWith(), nullptr);
  a->SetDrawBandTo(a);
  EXPECT_EQ(a->DrawBandTo(), nullptr);
  // Builds the chain A to B to C. The check has to follow the whole chain, since C to A closes a
  // ring that neither series sees in its direct partner.
  a->SetDrawBandTo(b);
  b->SetDrawBandTo(c);
  c->SetDrawBandTo(a);  // would close the ring
  EXPECT_EQ(c->DrawBandTo(), nullptr);
  // A refused target leaves the old one in place: B still draws its band to C.
  b->SetDrawBandTo(a);
  EXPECT_EQ(b->DrawBandTo(), c);
  a->SetMergeLegendItemWith(b);
  b->SetMergeLegendItemWith(a);
  EXPECT_EQ(b->MergeLegendItemWith(), nullptr);
}

// The count stands at 3 after the calculation, so 5 is ignored and 2 is taken.
TEST_F(Binding, LastCountOnlyLowers) {
  TKvLineSeries* s = Calculated({1, 2, 3}, {1, 2, 3});
  ASSERT_EQ(s->LastCount(), 3);
  s->SetLastCount(5);
  EXPECT_EQ(s->LastCount(), 3);
  s->SetLastCount(2);
  EXPECT_EQ(s->LastCount(), 2);
}

TEST_F(Binding, VariablesFollowTheSeries) {
  auto* s = Make<TKvLineSeries>();
  s->SetCaption(QStringLiteral("Cell"));
  // The variable's path is made of the component names, from the form through the graph to the
  // series, followed by the property.
  const TKvStringGetterRec* caption = FindStringVariable(GlobalStringVariables(), QStringLiteral("F1.G1.S1.Caption"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->AGetter(), "Cell");
  const TKvStringGetterRec* name = FindStringVariable(GlobalStringVariables(), QStringLiteral("F1.G1.S1.Name"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->AGetter(), "S1");
  delete s;
  // Looked up afresh, because the record found earlier must not be used once the series is gone.
  EXPECT_EQ(FindStringVariable(GlobalStringVariables(), QStringLiteral("F1.G1.S1.Caption")), nullptr);
}

// Every partner of the web may go first; the series drops it and stays usable.
class PartnerFreed : public SeriesTest, public ::testing::WithParamInterface<int> {};

TEST_P(PartnerFreed, SeriesDropsItAndStaysUsable) {
  auto* s = Make<TKvPointWithErrorSeries>();
  auto* other = Make<TKvLineSeries>(QStringLiteral("S2"));
  Attach(*s);
  Fill(vx, {1, 2});
  Fill(vy, {3, 4});
  // vy is both Y data and delta here, so freeing it in case 3 has to clear two roles at once.
  s->SetDeltaYPlus(vy);
  s->SetMergeLegendItemWith(other);
  s->SetDrawBandTo(other);
  // Only the loss of an axis detaches the series. With one vector freed the other still carries
  // the data, and the remaining partners are not needed for attachment.
  bool attachedAfter = true;
  switch (GetParam()) {
    case 0: delete xAxis; attachedAfter = false; break;
    case 1: delete yAxis; attachedAfter = false; break;
    case 2: delete vx; break;  // the indexer steps in
    case 3: delete vy; break;
    // The stub graph keeps a plain pointer to the stack, so the test must clear it by hand;
    // otherwise the setters below could reach freed memory through the graph.
    case 4: delete undo; graph->undo = nullptr; EXPECT_EQ(s->UndoStack(), nullptr); break;
    case 5: delete other; EXPECT_EQ(s->DrawBandTo(), nullptr); EXPECT_EQ(s->MergeLegendItemWith(), nullptr); break;
    case 6:
      delete graph;  // frees the series with it
      // Neither the series nor the graph exists any more, so the common checks after the switch
      // must not run.
      return;
  }
  EXPECT_EQ(s->ReferenceGraph() != nullptr, attachedAfter);
  s->Calculate();
  s->SetVisible(false);
  s->SetCaption(QStringLiteral("still here"));
  delete s;
  EXPECT_FALSE(graph->HasSeries(s));
}

// Range leaves out its end: the parameters are 0 to 6, one for each case of the switch. A new case
// needs a higher end here.
INSTANTIATE_TEST_SUITE_P(Binding, PartnerFreed, ::testing::Range(0, 7));

TEST_F(Binding, GraphRemovedFirstDetachesTheSeries) {
  // A graph freed while its series live on elsewhere: the series hears it and lets go of the axes.
  auto* s = new TKvLineSeries(form.get());
  s->SetName(QStringLiteral("Outer"));
  Attach(*s);
  ASSERT_EQ(s->ReferenceGraph(), graph);
  // The axes and vectors belong to the graph and go with it; the series survives because the form
  // owns it.
  delete graph;
  EXPECT_EQ(s->ReferenceGraph(), nullptr);
  EXPECT_EQ(s->XAxis(), nullptr);
  EXPECT_EQ(s->YAxis(), nullptr);
  delete s;
}

TEST_F(Binding, SeriesFreedFirstLeavesEveryList) {
  auto* s = Make<TKvPointWithErrorSeries>();
  Attach(*s);
  // vx now has two roles, X data and delta, and the count of 0 below needs both released.
  s->SetDeltaXPlus(vx);
  delete s;
  EXPECT_TRUE(graph->series.isEmpty());
  EXPECT_TRUE(xAxis->RelatedSeries().isEmpty());
  EXPECT_TRUE(yAxis->RelatedSeries().isEmpty());
  EXPECT_EQ(vx->RelatedCount(), 0);
  EXPECT_EQ(vy->RelatedCount(), 0);
}

}  // namespace
}  // namespace tyrne::test

namespace tyrne::test {
namespace {

// Settings objects hold the values, while pens and brushes are built from them. Changes reach the
// drawing objects only while the series is attached, so the green set before Attach leaves the pen
// at its default red.
TEST_F(Binding, SettingsChangesRebuildPensAndBrushes) {
  auto* s = Make<TKvPointSeries>();
  s->Line()->SetColor(0xFF00FF00);  // detached: nothing is rebuilt yet
  EXPECT_EQ(s->LinePen().GetColor(), 0xFFFF0000u);
  Attach(*s);
  s->Line()->SetColor(0xFF0000FF);
  s->Line()->SetWidth(3);
  EXPECT_EQ(s->LinePen().GetColor(), 0xFF0000FFu);
  EXPECT_EQ(s->LinePen().GetWidth(), 3.f);
  s->Area()->SetForeColor(0xFF123456);
  EXPECT_EQ(s->AreaBrush().Color(), 0xFF123456u);
  s->PointSymbol()->SetBorderColor(0xFFABCDEF);
  s->PointSymbol()->SetFillColor(0xFF010203);
  EXPECT_EQ(s->SymbolBorderPen().GetColor(), 0xFFABCDEFu);
  EXPECT_EQ(s->SymbolFillBrush().Color(), 0xFF010203u);
  // Counted after the colour changes, so that the rise below comes from the symbol size alone.
  const int legends = graph->legendsModified;
  s->PointSymbol()->SetSize(20);
  EXPECT_GT(graph->legendsModified, legends);
}

}  // namespace
}  // namespace tyrne::test
