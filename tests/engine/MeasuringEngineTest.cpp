// Passes of the measuring engine on the calling thread (every hand-off is then a direct call), with fake
// routines in virtual time.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "tests/engine/EngineFixture.h"

namespace tyrne::test {
namespace {

// Time is not looked at, because a missing reading still carries the time it was taken. NaN is
// unequal even to itself, so a plain comparison with an expected point could not do this check.
bool AllMissing(const TMeasurementResult& p) {
  return std::isnan(p.Value1) && std::isnan(p.Value2) && std::isnan(p.Value3);
}

// GoogleTest builds a new fixture object for each test, so measurements, fake routines, clock and
// host log start afresh. The usual course is to add measurements and nodes, set up the routines,
// hand the nodes to an engine with AddCopy, call Execute, and then check the origin nodes and what
// the host recorded.
class MeasuringEngineTest : public ::testing::Test {
 protected:
  TEngineFixture f;
};

// Copies of one name are numbered on; a numbered name that an origin already holds (in any case) is
// skipped.
TEST_F(MeasuringEngineTest, CopyNamesAreUniqueWithinThePass) {
  auto engine = f.MakeEngine();
  // Traced in order: the second N1 becomes N1_2; the third would be N1_3, but n1_3 is there
  // already and case does not count, so it becomes N1_4; the fourth becomes N1_5. The origin N1_2
  // comes last, finds its name used by a copy and gets a suffix of its own, N1_2_2.
  const char* origins[] = {"N1", "N1", "n1_3", "N1", "N2", "N1", "N1_2"};
  const char* expected[] = {"N1", "N1_2", "n1_3", "N1_4", "N2", "N1_5", "N1_2_2"};
  for (std::size_t i = 0; i < std::size(origins); ++i) {
    // A measurement for each origin lets the name N1 come up four times.
    TMeasurement* m = f.AddMeasurement(QString("M%1").arg(i), QString("Measurement %1").arg(i));
    engine->AddCopy(*f.AddNode(m, origins[i], "node"), *m);
    EXPECT_EQ(expected[i], engine->Copy(int(i))->Name()) << i;
  }
}

TEST_F(MeasuringEngineTest, TwoMeasurementsSharingNodeNamesAreBothWrittenBack) {
  // MB is made before MA on purpose: series updates that followed the order of creation would come
  // as Beta, Alpha and fail the check below.
  TMeasurement* b = f.AddMeasurement("MB", "Beta");
  TMeasurement* a = f.AddMeasurement("MA", "Alpha");
  TMeasurementNode* a1 = f.AddNode(a, "N1", "A one");
  TMeasurementNode* b1 = f.AddNode(b, "N1", "B one");
  TMeasurementNode* b2 = f.AddNode(b, "N1_2", "B two");  // the suffix of a shared name may be taken too

  auto engine = f.MakeEngine();
  engine->AddCopy(*a1, *a);
  // The copy of b1 gets the name N1_2, which is also the name of the origin b2. Write-back that
  // looked up origins by the copy's name would put b1's reading into b2 and leave b1 empty.
  engine->AddCopy(*b1, *b);
  engine->AddCopy(*b2, *b);
  ASSERT_EQ(3, engine->CopyCount());
  EXPECT_EQ("N1", engine->Copy(0)->Name());
  EXPECT_EQ("N1_2", engine->Copy(1)->Name());
  EXPECT_EQ("N1_2_2", engine->Copy(2)->Name());

  // Moving the clock on first makes the time of the pass differ from the time of the setup. All
  // three points are then expected at exactly this time, so virtual time must stand still from
  // here to the last reading.
  f.Clock.Advance(1000);
  const double measuredAt = f.Clock.Now();
  engine->Execute();
  EXPECT_TRUE(engine->Finished());

  EXPECT_EQ(QStringList({"Alpha/N1", "Beta/N1_2", "Beta/N1_2_2"}), f.Fakes.Measured);
  for (TMeasurementNode* origin : {a1, b1, b2}) {
    ASSERT_EQ(1, origin->DataCount()) << origin->Caption.toStdString();
    EXPECT_EQ(measuredAt, origin->Data()[0].Time);
    EXPECT_EQ(2, origin->Data()[0].Value2);
  }
  // One series update per measurement, in the order of their component names.
  EXPECT_EQ(QStringList({"Alpha", "Beta"}), f.SeriesUpdates);
  // Both measurements are compared with one recorded time, so the two series updates have to fall
  // at the same virtual time.
  EXPECT_EQ(f.SeriesUpdatedAt, a->LastMeasured);
  EXPECT_EQ(f.SeriesUpdatedAt, b->LastMeasured);
}

TEST_F(MeasuringEngineTest, StatusLineAndFeedbackOfANode) {
  TMeasurement* m = f.AddMeasurement("MA", "Sample 7");
  TMeasurementNode* n = f.AddNode(m, "N4", "Resistance");
  TMeasurementNode* other = f.AddNode(m, "N5", "Other");
  auto engine = f.MakeEngine();
  engine->AddCopy(*n, *m);
  engine->AddCopy(*other, *m);
  engine->Execute();

  // More texts may follow, but the first two must be those of the two nodes, in the order in which
  // they were copied.
  ASSERT_GE(f.Host.StatusTexts.size(), 2);
  EXPECT_EQ("Instrument:K2000 *** Measurement:Sample 7 *** Node:Resistance (ID: $N4) *** Type:M2 *** Nodecount:1/2",
            f.Host.StatusTexts[0]);
  EXPECT_TRUE(f.Host.StatusTexts[1].endsWith("Nodecount:2/2"));

  // The lines reach the log stamped "hh:nn:ss:zzz : ", in order; Feedback is emptied afterwards.
  QStringList lines;
  // The stamp takes 12 characters and the separator \" : \" another 3, so the text proper starts
  // at index 15. The separator itself is checked further down at index 12.
  for (const QString& line : f.Host.LogLines) lines << line.mid(15);
  const QStringList header = {"Instrument InterfaceType GPIB", "", "** ** ** ** ** ** ** **", "Measuring loop started",
                              "**Node caption : Resistance", "**Node ID      : N4", "**Node type    : M2",
                              "**Instrument   : Multimeter K2000 COM3 ADDR:16 EOS:2 GPIB"};
  // Just the start of the log is compared; lines that come after the header of the first node do
  // not matter here.
  ASSERT_GE(lines.size(), header.size());
  EXPECT_EQ(header, lines.mid(0, header.size()));
  EXPECT_EQ(" : ", f.Host.LogLines[0].mid(12, 3));
  EXPECT_EQ(0, engine->Feedback().Count());
}

// What reaches the origin depends on what the copy took: exactly one point is written back.
TEST_F(MeasuringEngineTest, OnlyACopyWithExactlyOnePointWritesBack) {
  struct TCase {
    int points;
    int written;
  };
  for (const TCase c : {TCase{0, 0}, TCase{1, 1}, TCase{2, 0}}) {
    SCOPED_TRACE(c.points);
    // A fixture per case keeps points, series updates and log lines of one case out of the next;
    // the member f stays unused in this test.
    TEngineFixture fx;
    TMeasurement* m = fx.AddMeasurement("MA", "A");
    TMeasurementNode* n = fx.AddNode(m, "N1", "Reading");
    // This older point shows that write-back appends: after a pass with one reading the origin
    // holds two points, and the first still has the value 5.
    n->AddData(1, 5, 5, 5);
    fx.Fakes.ByCaption["Reading"] = [&](TMeasuringEngine& e, TMeasurementNode& copy) {
      for (int i = 0; i < c.points; ++i) copy.AddData(e.Now(), 7, 7, 7);
    };
    auto engine = fx.MakeEngine();
    engine->AddCopy(*n, *m);
    engine->Execute();
    // With 0 or 2 points on the copy the origin stays at its 1 old point; with 1 point it goes to
    // 2.
    EXPECT_EQ(1 + c.written, n->DataCount());
    EXPECT_EQ(5, n->Data()[0].Value1);
    // The measurement took part in the pass either way.
    EXPECT_EQ(QStringList({"A"}), fx.SeriesUpdates);
  }
}

TEST_F(MeasuringEngineTest, KindsWithoutARoutineStoreOnePointOfMissingValues) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* action = f.AddNode(m, "N1", "Action", "AU");
  action->AUType = "Stir";
  TMeasurementNode* furnace = f.AddNode(m, "N2", "Furnace", "ET");
  auto engine = f.MakeEngine();
  engine->AddCopy(*action, *m);
  engine->AddCopy(*furnace, *m);
  // Without this step a point stamped with the start time of the clock could not be told from one
  // stamped during the pass.
  f.Clock.Advance(500);
  const double at = f.Clock.Now();
  engine->Execute();

  for (TMeasurementNode* n : {action, furnace}) {
    ASSERT_EQ(1, n->DataCount());
    // The engine stores a single point for such a node, which is just what the write-back rule
    // asks for, so the gap shows up in the origin's data.
    EXPECT_EQ(at, n->Data()[0].Time);
    EXPECT_TRUE(AllMissing(n->Data()[0]));
  }
  const QString log = f.Host.LogLines.join("\n");
  EXPECT_TRUE(log.contains("Action type 'Stir' has no action"));
  EXPECT_TRUE(log.contains("No measuring routine for ET nodes"));
  EXPECT_TRUE(log.contains("Measuring loop ET done"));
  EXPECT_TRUE(f.Fakes.Measured.isEmpty());  // neither went through the instrument path
}

TEST_F(MeasuringEngineTest, RoutinesAreChosenByNodeAndActionType) {
  struct TCase {
    QString nodeType, auType;
    TMeasureKind kind;
  };
  // The action type counts for AU nodes alone: IS with Flow still takes the instrument path.
  // Comparison is case-sensitive, so gpib is an unknown action and ends at AUOther, while et is an
  // unknown node type and ends at the instrument path.
  const TCase cases[] = {
      {"ET", "", TMeasureKind::ET},           {"FL", "", TMeasureKind::FL},
      {"OX", "", TMeasureKind::OX},           {"AU", "Furnace", TMeasureKind::AUFurnace},
      {"AU", "Flow", TMeasureKind::AUFlow},   {"AU", "COM", TMeasureKind::AUCOM},
      {"AU", "GPIB", TMeasureKind::InstrumentPath}, {"AU", "gpib", TMeasureKind::AUOther},
      {"AU", "", TMeasureKind::AUOther},      {"IS", "Flow", TMeasureKind::InstrumentPath},
      {"TI", "", TMeasureKind::InstrumentPath}, {"et", "", TMeasureKind::InstrumentPath},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.nodeType + "/" + c.auType).toStdString());
    EXPECT_EQ(c.kind, MeasureKindOf(c.nodeType, c.auType));
  }
  // A registered routine is what runs.
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* n = f.AddNode(m, "N1", "Flow", "AU");
  n->AUType = "Flow";
  // The value 42 is set nowhere else, so finding it in the origin proves that this routine ran.
  f.Fakes.Routines.Register(TMeasureKind::AUFlow, [](TMeasuringEngine& e, TMeasurementNode& copy) {
    copy.AddData(e.Now(), 42, 0, 0);
  });
  auto engine = f.MakeEngine();
  engine->AddCopy(*n, *m);
  engine->Execute();
  ASSERT_EQ(1, n->DataCount());
  EXPECT_EQ(42, n->Data()[0].Value1);
}

TEST_F(MeasuringEngineTest, AThrowingRoutineIsLoggedAndThePassGoesOn) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* bad = f.AddNode(m, "N1", "Bad");
  TMeasurementNode* good = f.AddNode(m, "N2", "Good");
  // The routine throws before it adds a point, so its copy is empty and nothing is written back.
  // The measurement still gets its one series update, as it took part in the pass.
  f.Fakes.ByCaption["Bad"] = [](TMeasuringEngine&, TMeasurementNode&) { throw std::runtime_error("port gone"); };
  auto engine = f.MakeEngine();
  engine->AddCopy(*bad, *m);
  engine->AddCopy(*good, *m);
  engine->Execute();

  EXPECT_TRUE(engine->Finished());
  EXPECT_EQ(0, bad->DataCount());
  EXPECT_EQ(1, good->DataCount());
  EXPECT_TRUE(f.Host.LogLines.join("\n").contains("Measuring node Bad (ID: $N1) failed: port gone"));
  EXPECT_EQ(QStringList({"A"}), f.SeriesUpdates);
}

TEST_F(MeasuringEngineTest, AFailingSeriesUpdateStillFinishesThePass) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* n = f.AddNode(m, "N1", "Reading");
  // The engine is built by hand here because UpdateSeries has to be replaced in the environment
  // before the engine receives it.
  TEngineEnvironment env = f.Environment();
  env.UpdateSeries = [](TMeasurement&) { throw std::runtime_error("bad graph"); };
  TMeasuringEngine engine(env);
  engine.AddCopy(*n, *m);
  engine.Execute();
  EXPECT_TRUE(engine.Finished());
  EXPECT_EQ(1, n->DataCount());
  // The replaced UpdateSeries records no time, so the stamp is compared with the clock after the
  // pass. Clock times count in days, hence 100 ms is divided by the milliseconds of a day.
  EXPECT_NEAR(f.Clock.Now(), m->LastMeasured, 100 / kMsPerDay);  // set despite the failure
}

TEST_F(MeasuringEngineTest, FurnaceSegmentStateIsCopiedBack) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* n = f.AddNode(m, "N1", "Furnace", "ET");
  f.Fakes.Routines.Register(TMeasureKind::ET, [](TMeasuringEngine&, TMeasurementNode& copy) {
    copy.SegmentLine = 3;
    copy.SegmentSPPrev = 850;
    copy.SegmentRRPrev = 5;
  });
  auto engine = f.MakeEngine();
  engine->AddCopy(*n, *m);
  engine->Execute();
  EXPECT_EQ(3, n->SegmentLine);
  EXPECT_EQ(850, n->SegmentSPPrev);
  EXPECT_EQ(5, n->SegmentRRPrev);
  // The routine added no point, so the segment state comes back independently of the rule that
  // exactly one point is written back.
  EXPECT_EQ(0, n->DataCount());
}

// A fake sweep: up to five live points, stopping when the engine says the sweep is aborted.
void Sweep(TMeasuringEngine& engine, TMeasurementNode& copy) {
  for (int k = 0; k < copy.SweepPoints; ++k) {
    // Asking before each point, not after it, means that a point already handed over stays when
    // the sweep is stopped.
    if (engine.SweepAborted()) return;
    // The text has to be set before the status is shown, or the status line would lag one point
    // behind.
    engine.SetSweepText(" f=" + QString::number(k));
    engine.ShowEngineStatus();
    // For k = 1 the three values are 1, -1 and 1000, so a mix-up of the columns would show.
    engine.AddLivePoint(copy, TMeasurementResult{engine.Now(), double(k), -double(k), 1000.0 * k});
    engine.FlushFeedback();
  }
}

TEST_F(MeasuringEngineTest, SweepPointsArriveLiveAndDeactivatingStopsOnlyThatSweep) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* first = f.AddNode(m, "N1", "Sweep one", "IS");
  TMeasurementNode* second = f.AddNode(m, "N2", "Sweep two", "IS");
  first->SweepPoints = second->SweepPoints = 5;
  f.Fakes.ByCaption["Sweep one"] = Sweep;
  f.Fakes.ByCaption["Sweep two"] = Sweep;
  // The user deactivates the first node after its second point.
  f.OnSweepUpdate = [&](TMeasurement&) {
    // Live points go straight into the origin, so its count can be watched during the sweep. It
    // reaches 2 at k = 1, and the check at the start of k = 2 then ends the sweep.
    if (first->DataCount() == 2) first->Active = false;
  };
  auto engine = f.MakeEngine();
  engine->AddCopy(*first, *m);
  engine->AddCopy(*second, *m);
  engine->Execute();

  EXPECT_EQ(2, first->DataCount());  // the points measured so far stay
  EXPECT_EQ(5, second->DataCount());  // the next sweep of the pass is not affected
  // A sweep stopped by deactivation counts as finished, unlike one that a close request keeps from
  // starting at all.
  EXPECT_TRUE(first->SweepFinished);
  EXPECT_TRUE(second->SweepFinished);
  EXPECT_EQ(1000.0, first->Data()[1].Value3);
  // One update per live point: 2 from the first sweep and 5 from the second.
  EXPECT_EQ(7, f.SweepUpdates.size());
  EXPECT_TRUE(f.Host.StatusTexts.contains(
      "Instrument:K2000 *** Measurement:A *** Node:Sweep two (ID: $N2) *** Type:IS *** Nodecount:2/2 f=4"));
}

TEST_F(MeasuringEngineTest, SweepWithoutPointsIsStillFinished) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* n = f.AddNode(m, "N1", "Sweep", "IS");
  // The loop of the fake sweep never runs, so the finished mark has to come from the engine and
  // cannot depend on a point arriving.
  n->SweepPoints = 0;
  f.Fakes.ByCaption["Sweep"] = Sweep;
  auto engine = f.MakeEngine();
  engine->AddCopy(*n, *m);
  engine->Execute();
  EXPECT_EQ(0, n->DataCount());
  EXPECT_TRUE(n->SweepFinished);
}

// The user closes a measurement while its nodes are in the pass, and opens another one under the same
// component name: nothing is written into either; the other measurement of the pass is unaffected.
TEST_F(MeasuringEngineTest, MeasurementClosedMidPassIsNotWrittenBack) {
  TMeasurement* a = f.AddMeasurement("MA", "Alpha");
  TMeasurement* b = f.AddMeasurement("MB", "Beta");
  TMeasurementNode* a1 = f.AddNode(a, "N1", "A one");
  TMeasurementNode* a2 = f.AddNode(a, "N2", "A two", "IS");
  a2->SweepPoints = 3;
  TMeasurementNode* b1 = f.AddNode(b, "N1", "B one");
  TMeasurement* reopened = nullptr;
  TMeasurementNode* reopenedN1 = nullptr;
  f.Fakes.ByCaption["A one"] = [&](TMeasuringEngine& e, TMeasurementNode& copy) {
    // A single point on the copy would normally be written back, so its absence below is due to
    // the closed measurement.
    copy.AddData(e.Now(), 1, 1, 1);
    // From here on a must not be used; the checks after the pass look at the reopened measurement
    // and at Beta.
    delete a;
    // Component name and node name are the same as before, so write-back that searched by name
    // would find this node and wrongly fill it.
    reopened = f.AddMeasurement("MA", "Alpha again");
    reopenedN1 = f.AddNode(reopened, "N1", "A one");
  };
  f.Fakes.ByCaption["A two"] = Sweep;
  auto engine = f.MakeEngine();
  engine->AddCopy(*a1, *a);
  engine->AddCopy(*a2, *a);
  engine->AddCopy(*b1, *b);
  engine->Execute();

  EXPECT_TRUE(engine->Finished());
  ASSERT_NE(nullptr, reopened);
  EXPECT_EQ(0, reopenedN1->DataCount());
  EXPECT_EQ(0, reopened->LastMeasured);
  EXPECT_TRUE(f.SweepUpdates.isEmpty());  // the live points were dropped
  EXPECT_EQ(1, b1->DataCount());
  EXPECT_EQ(QStringList({"Beta"}), f.SeriesUpdates);
  EXPECT_EQ(f.SeriesUpdatedAt, b->LastMeasured);
}

TEST_F(MeasuringEngineTest, NodeRemovedMidPassIsNotWrittenBack) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* gone = f.AddNode(m, "N1", "Gone");
  TMeasurementNode* kept = f.AddNode(m, "N2", "Kept");
  f.Fakes.ByCaption["Gone"] = [&](TMeasuringEngine& e, TMeasurementNode& copy) {
    copy.AddData(e.Now(), 1, 1, 1);
    // The copy belongs to the engine and outlives its origin, so the routine can return normally.
    // In contrast to a closed measurement, this one is still there and gets its series update.
    delete gone;
  };
  auto engine = f.MakeEngine();
  engine->AddCopy(*gone, *m);
  engine->AddCopy(*kept, *m);
  engine->Execute();
  EXPECT_EQ(1, kept->DataCount());
  EXPECT_EQ(QStringList({"A"}), f.SeriesUpdates);
}

TEST_F(MeasuringEngineTest, ManualConnectionAsksBeforeAndAfter) {
  TMeasurement* m = f.AddMeasurement("MA", "Sample 7");
  TMeasurementNode* n = f.AddNode(m, "N1", "Cell A");
  n->Connection = "Manual";
  // The shape of the instrument path: pause, reading, pause.
  f.Fakes.ByCaption["Cell A"] = [](TMeasuringEngine& e, TMeasurementNode& copy) {
    // True means that the pause was answered and the reading may go on; a close request makes it
    // false.
    EXPECT_TRUE(e.ManualSwitchingPause(copy, TSwitchPhase::Before));
    copy.AddData(e.Now(), 1, 2, 3);
    EXPECT_TRUE(e.ManualSwitchingPause(copy, TSwitchPhase::After));
  };
  auto engine = f.MakeEngine();
  engine->AddCopy(*n, *m);
  engine->Execute();

  const QString head = "Tyrne 2 is paused for manual cable switching.\r\n\r\nMeasurement: Sample 7 \r\nNode: Cell A \r\n";
  // Exactly two messages in this order: both come from the calls in the routine, and the engine
  // adds none of its own.
  EXPECT_EQ(QStringList({head + "Phase: Before measurement of this node", head + "Phase: After measurement of this node"}),
            f.Host.Messages);
  EXPECT_TRUE(f.Host.LogLines.join("\n").contains("**2st switching stage: Manual switching"));
  EXPECT_EQ(1, n->DataCount());
}

TEST_F(MeasuringEngineTest, CloseRequestEndsWaitsAndSkipsTheRest) {
  TMeasurement* m = f.AddMeasurement("MA", "A");
  TMeasurementNode* first = f.AddNode(m, "N1", "Slow");
  TMeasurementNode* second = f.AddNode(m, "N2", "Next");
  TMeasurementNode* sweep = f.AddNode(m, "N3", "Sweep", "IS");
  // Both flags start as true, so they can be false at the end only if the calls ran and returned
  // false.
  bool slept = true;
  bool paused = true;
  f.Fakes.ByCaption["Slow"] = [&](TMeasuringEngine& e, TMeasurementNode& copy) {
    e.Terminate();  // the window closes while this node waits
    // Ten minutes are 600000 ms, of which less than 1000 may be slept in virtual time once the
    // close request is in.
    slept = e.Sleep(10 * 60 * 1000);
    paused = e.ManualSwitchingPause(copy, TSwitchPhase::Before);
    copy.AddData(e.Now(), 1, 1, 1);
  };
  auto engine = f.MakeEngine();
  engine->AddCopy(*first, *m);
  engine->AddCopy(*second, *m);
  engine->AddCopy(*sweep, *m);
  // The difference is taken so that time slept before the pass does not count.
  const std::int64_t before = f.Clock.TotalSleptMs();
  engine->Execute();

  EXPECT_FALSE(slept);
  EXPECT_FALSE(paused);
  EXPECT_TRUE(f.Host.Messages.isEmpty());
  EXPECT_LT(f.Clock.TotalSleptMs() - before, 1000);
  EXPECT_TRUE(engine->Finished());
  EXPECT_TRUE(engine->SweepAborted());
  EXPECT_EQ(1, first->DataCount());  // what was measured is still written back
  EXPECT_EQ(0, second->DataCount());
  EXPECT_FALSE(sweep->SweepFinished);  // never started: still to be swept
  // The two are the second node and the sweep; the first was already running when the request
  // came.
  EXPECT_TRUE(f.Host.LogLines.join("\n").contains("2 node(s) of the pass not measured"));
}

TEST_F(MeasuringEngineTest, CopiesTakeThePublishedPropertiesButNoData) {
  TMeasurement* m = f.AddMeasurement("MA", "Sample 7");
  m->ImpTimeout = 33;
  m->MultiTimeout = 44;
  TMeasurementNode* n = f.AddNode(m, "N3", "Cell");
  n->GPIBBeforePoint = "*RST\r\n:MEAS?";
  n->SweepPoints = 12;
  // 45000.25 has an exact binary form, so the copied value can be compared for equality.
  n->FAM = 45000.25;
  n->AddData(1, 2, 3, 4);
  auto engine = f.MakeEngine();
  TMeasurementNode* copy = engine->AddCopy(*n, *m);

  // The engine's own node list owns the copy, which keeps it apart from the user's measurement.
  EXPECT_EQ(static_cast<TComponent*>(engine->Nodes()), copy->Owner());
  EXPECT_EQ("EngineNodeList", engine->Nodes()->Name());
  EXPECT_EQ("N3", copy->Name());
  EXPECT_EQ(n, copy->Origin());
  // The copy is linked to its origin but to no measurement, which is why the measurement's
  // caption, name and timeouts are carried over as values.
  EXPECT_EQ(nullptr, copy->Measurement());
  EXPECT_EQ("Sample 7", copy->MeasurementCaption);
  EXPECT_EQ("MA", copy->MeasurementName);
  EXPECT_EQ(33, copy->ImpTimeout);
  EXPECT_EQ(44, copy->MultiTimeout);
  EXPECT_EQ(n->GPIBBeforePoint, copy->GPIBBeforePoint);
  EXPECT_EQ(12, copy->SweepPoints);
  EXPECT_EQ(45000.25, copy->FAM);
  // The origin has one point and the copy starts with none, so the points counted for write-back
  // are those taken in the pass.
  EXPECT_EQ(0, copy->DataCount());
}

}  // namespace
}  // namespace tyrne::test
