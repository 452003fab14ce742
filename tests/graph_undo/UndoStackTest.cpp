/*
 * Exercises the undo stack through probes owned by a form, running the fixture's tests once in
 * memory and once in file mode. Setters or direct Push calls record a change, groups bundle
 * records into one step, and Undo and Redo take an index, so 0 means one step and 19 means twenty.
 * Both lists start with the step that would be taken next. Problems met while restoring arrive
 * through a signal and are collected for the tests to inspect. Two separate tests look at the
 * files themselves: their names, permissions, removal and size.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <limits>
#include <memory>

#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvUndoStack.h"
#include "platform/ClassRegistry.h"
#include "tests/graph_undo/UndoProbes.h"

namespace tyrne::test {
namespace {

struct TProblem {
  QString comment, message;
};

// A form F1 with an undo stack and two probes P1 and P2; memory or file mode.
class UndoStackTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Restoring a component from its record requires its class to be known to the registry.
    RegisterClass<TUndoProbe>();
    previousTmp_ = qgetenv("TMPDIR");
    // File mode puts its files under TMPDIR, so this has to be set before the first record creates
    // them.
    qputenv("TMPDIR", tmp_.path().toUtf8());
    form_ = std::make_unique<TComponent>();
    form_->SetName("F1");
    // Makes the form reachable by name, so that a path such as F1.P3 can be resolved.
    RegisterTopLevelComponent(form_.get());
    // The form owns the stack and the probes, so the raw pointers in this fixture need no delete.
    stack_ = new TKvUndoStack(form_.get());
    stack_->SetName("Undo");
    stack_->SetToMemoryStream(GetParam());
    p1_ = MakeProbe("P1");
    p2_ = MakeProbe("P2");
    QObject::connect(stack_, &TKvUndoStack::RecordProblem,
                     [this](const QString& c, const QString& m) { problems_.push_back({c, m}); });
  }
  void TearDown() override {
    // The form goes first, taking the stack with it while TMPDIR still names the test's directory.
    form_.reset();
    qputenv("TMPDIR", previousTmp_);
  }
  TUndoProbe* MakeProbe(const QString& name) {
    auto* p = new TUndoProbe(form_.get());
    p->SetName(name);
    p->undo = stack_;
    return p;
  }

  QTemporaryDir tmp_;
  QByteArray previousTmp_;
  std::unique_ptr<TComponent> form_;
  TKvUndoStack* stack_ = nullptr;
  TUndoProbe* p1_ = nullptr;
  TUndoProbe* p2_ = nullptr;
  std::vector<TProblem> problems_;
};

INSTANTIATE_TEST_SUITE_P(Modes, UndoStackTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Memory" : "File"; });

// Streams are not made up front, so a stack that has recorded nothing has created none.
TEST_P(UndoStackTest, NewStackIsEmptyWithoutStreams) {
  EXPECT_FALSE(stack_->CanUndo());
  EXPECT_FALSE(stack_->CanRedo());
  EXPECT_TRUE(stack_->UndoList().isEmpty());
  EXPECT_TRUE(stack_->RedoList().isEmpty());
  EXPECT_FALSE(stack_->StreamsCreated());
  EXPECT_TRUE(stack_->Enabled());
  EXPECT_EQ(stack_->Limit(), 20);
}

TEST_P(UndoStackTest, TheTwentyFirstGroupDropsTheOldest) {
  // Values 2 to 22 make 21 groups against the limit of 20. The dropped one led from 1 to 2, so
  // undoing the remaining twenty stops at 2.
  for (int v = 2; v <= 22; ++v) p1_->SetWidth(v);
  ASSERT_EQ(stack_->UndoList().size(), 20);
  EXPECT_EQ(stack_->UndoList().first(), "Width");
  stack_->Undo(19);
  EXPECT_EQ(p1_->Width(), 2);  // the oldest remaining group took 2 back from 3; the dropped one held 1
  EXPECT_FALSE(stack_->CanUndo());
  stack_->Redo(19);
  EXPECT_EQ(p1_->Width(), 22);
}

TEST_P(UndoStackTest, RecordsInsideAnOpenGroupNeverDropAGroup) {
  p2_->SetWidth(50);
  stack_->StartGroup("Many");
  // These 29 records exceed the limit of 20, but the limit counts groups, and together with the
  // earlier Width there are just two.
  for (int v = 2; v <= 30; ++v) p1_->SetWidth(v);
  stack_->StopGroup();
  EXPECT_EQ(stack_->UndoList(), QStringList({"Many", "Width"}));
  stack_->Undo(0);
  EXPECT_EQ(p1_->Width(), 1);
  EXPECT_EQ(p2_->Width(), 50);
}

TEST_P(UndoStackTest, LimitZeroOrLessKeepsEveryGroup) {
  for (int limit : {0, -1}) {
    stack_->Clear();
    stack_->SetLimit(limit);
    // The levels run from 0.5 to 29.5, so each set is a real change, also at the start of the
    // second round where 29.5 becomes 0.5.
    for (int v = 0; v < 30; ++v) p1_->SetLevel(v + 0.5);
    EXPECT_EQ(stack_->UndoList().size(), 30) << limit;
  }
}

TEST_P(UndoStackTest, UndoTwiceRedoTwiceReturnsToTheLastState) {
  p1_->SetWidth(5);
  p1_->SetLevel(2.5);
  p1_->SetCaption("Sample A");
  stack_->Undo(0);
  stack_->Undo(0);
  EXPECT_EQ(p1_->Level(), 0);
  EXPECT_EQ(p1_->Caption(), "");
  EXPECT_EQ(p1_->Width(), 5);
  // Level was undone last and is therefore the first to be redone.
  EXPECT_EQ(stack_->RedoList(), QStringList({"Level", "Caption text"}));
  stack_->Redo(0);
  stack_->Redo(0);
  EXPECT_EQ(p1_->Level(), 2.5);
  EXPECT_EQ(p1_->Caption(), "Sample A");
  EXPECT_EQ(stack_->UndoList(), QStringList({"Caption text", "Level", "Width"}));
  EXPECT_FALSE(stack_->CanRedo());
}

TEST_P(UndoStackTest, ANewRecordClearsTheRedoSide) {
  p1_->SetWidth(5);
  p1_->SetLevel(2.5);
  stack_->Undo(0);
  // Level was waiting to be redone; recording the caption discards it, and the undo steps that
  // follow go straight from Caption to Width.
  p1_->SetCaption("third");
  EXPECT_FALSE(stack_->CanRedo());
  EXPECT_EQ(stack_->UndoList(), QStringList({"Caption text", "Width"}));
  stack_->Undo(0);
  EXPECT_EQ(p1_->Caption(), "");
  EXPECT_EQ(p1_->Width(), 5);
  stack_->Undo(0);
  EXPECT_EQ(p1_->Width(), 1);
  EXPECT_EQ(p1_->Level(), 0);
}

TEST_P(UndoStackTest, NestedGroupsAreOneStep) {
  stack_->StartGroup("A");
  p1_->SetWidth(7);
  p1_->SetLevel(1.25);
  p1_->SetCaption("x");
  stack_->StartGroup("B");
  p1_->SetMode(TUndoProbe::mdArea);
  // This closes just the inner group. Its comment B appears in no list, because the outermost
  // group names the step.
  stack_->StopGroup();
  stack_->StopGroup();
  EXPECT_EQ(stack_->UndoList(), QStringList({"A"}));
  stack_->Undo(0);
  EXPECT_EQ(p1_->Width(), 1);
  EXPECT_EQ(p1_->Level(), 0);
  EXPECT_EQ(p1_->Caption(), "");
  EXPECT_EQ(p1_->Mode(), TUndoProbe::mdLine);
  EXPECT_EQ(stack_->RedoList(), QStringList({"A"}));
  stack_->Redo(0);
  EXPECT_EQ(p1_->Width(), 7);
  EXPECT_EQ(p1_->Mode(), TUndoProbe::mdArea);
  EXPECT_EQ(p1_->Caption(), "x");
}

// A group without records still takes up a step, and undoing it must not reach into the Width
// group below.
TEST_P(UndoStackTest, AnEmptyGroupIsOneLineAndOneStep) {
  p1_->SetWidth(3);
  stack_->StartGroup("Nothing");
  stack_->StopGroup();
  EXPECT_EQ(stack_->UndoList(), QStringList({"Nothing", "Width"}));
  stack_->Undo(0);
  EXPECT_EQ(p1_->Width(), 3);
  EXPECT_EQ(stack_->UndoList(), QStringList({"Width"}));
}

// An Undo while a group is still open takes back what the group held so far; what the group records
// after it is one step of its own, not part of an older group (and there need be none).
TEST_P(UndoStackTest, RecordsAfterAnUndoInsideAnOpenGroupAreAStepOfTheirOwn) {
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "with an older group" : "alone");
    // The previous round leaves its redone values behind. They are reset first and the history is
    // cleared afterwards, because the resets are recorded too.
    p1_->SetWidth(1);
    p1_->SetLevel(0);
    p2_->SetWidth(1);
    stack_->Clear();
    if (older) p2_->SetWidth(50);
    stack_->StartGroup("Drag");
    p1_->SetWidth(5);
    // The group is still open here, so this takes Width back from 5 to 1 and leaves the group to
    // collect new records.
    stack_->Undo(0);
    EXPECT_EQ(p1_->Width(), 1);
    p1_->SetWidth(9);
    p1_->SetLevel(2.5);
    stack_->StopGroup();
    EXPECT_EQ(stack_->UndoList(), older ? QStringList({"Drag", "Width"}) : QStringList({"Drag"}));
    EXPECT_FALSE(stack_->CanRedo());
    stack_->Undo(0);
    EXPECT_EQ(p1_->Width(), 1);
    EXPECT_EQ(p1_->Level(), 0);
    // The older group's 50 must survive, which shows that the later records were not joined to it.
    EXPECT_EQ(p2_->Width(), older ? 50 : 1);
    stack_->Redo(0);
    EXPECT_EQ(p1_->Width(), 9);
    EXPECT_EQ(p1_->Level(), 2.5);
  }
}

TEST_P(UndoStackTest, NothingIsRecordedWhileDisabledOrRestoring) {
  stack_->SetEnabled(false);
  p1_->SetWidth(3);
  // Groups are ignored as well while the stack is disabled, so not even an empty one is listed.
  stack_->StartGroup("off");
  stack_->StopGroup();
  EXPECT_EQ(p1_->Width(), 3);
  EXPECT_EQ(stack_->UndoCount(), 0);
  stack_->SetEnabled(true);
  // Undo runs the setters, which push: those pushes must not land.
  bool sawRestoring = false;
  // A handler of OnUndo must find Restoring() already false, so that it can record changes of its
  // own.
  QObject::connect(stack_, &TKvUndoStack::OnUndo, [&](TKvUndoStack* s) { sawRestoring = s->Restoring(); });
  p1_->SetWidth(4);
  stack_->Undo(0);
  // Undo returns to 3, the value set while disabled, because a record holds the value found when
  // it was made.
  EXPECT_EQ(p1_->Width(), 3);
  EXPECT_FALSE(sawRestoring);
  EXPECT_EQ(stack_->UndoList(), QStringList());
  EXPECT_EQ(stack_->RedoList(), QStringList({"Width"}));
}

TEST_P(UndoStackTest, AMissingPropertyRaisesAndRecordsNothing) {
  p1_->SetWidth(3);
  try {
    // The name is checked before anything is written, so the Width group stays as the only entry.
    stack_->PushProperty(p1_, "c", "Nope");
    FAIL();
  } catch (const EFilerError& e) {
    EXPECT_EQ(e.Message(), "Property: \"Nope\" not found");
  }
  EXPECT_EQ(stack_->UndoList(), QStringList({"Width"}));
}

TEST_P(UndoStackTest, UndoPastTheStartUndoesEverything) {
  p1_->SetWidth(2);
  p1_->SetWidth(3);
  p1_->SetWidth(4);
  // Index 5 asks for six steps where three exist; the surplus is ignored.
  stack_->Undo(5);
  EXPECT_EQ(p1_->Width(), 1);
  EXPECT_FALSE(stack_->CanUndo());
  EXPECT_EQ(stack_->RedoList().size(), 3);
  EXPECT_EQ(stack_->UndoCount(), 3);  // undone groups stay until the next record
  stack_->Redo(0);
  EXPECT_EQ(p1_->Width(), 2);
  // With the largest int, turning the index into a count by adding one would overflow, so the
  // range has to be limited first.
  stack_->Redo(std::numeric_limits<int>::max());
  EXPECT_EQ(p1_->Width(), 4);
  EXPECT_FALSE(stack_->CanRedo());
  stack_->Undo(std::numeric_limits<int>::max());
  EXPECT_EQ(p1_->Width(), 1);
  EXPECT_FALSE(stack_->CanUndo());
}

TEST_P(UndoStackTest, ValueKindsRestore) {
  p1_->SetLines({"a", "b"});
  p1_->SetWeights({1.5, 2.5});
  p1_->SetBuddy(p2_);
  p1_->SetLines({"c"});
  p1_->SetWeights({});
  p1_->SetBuddy(nullptr);
  // Six groups exist; this takes back the last three and brings back the values of the first
  // three.
  stack_->Undo(2);
  EXPECT_EQ(p1_->Lines(), QStringList({"a", "b"}));
  EXPECT_EQ(p1_->Weights(), QList<double>({1.5, 2.5}));
  EXPECT_EQ(p1_->Buddy(), p2_);
  stack_->Redo(2);
  EXPECT_EQ(p1_->Lines(), QStringList({"c"}));
  EXPECT_EQ(p1_->Buddy(), nullptr);
}

TEST_P(UndoStackTest, TheSetterClampsBeforeItCompares) {
  p1_->SetWidth(500);
  EXPECT_EQ(p1_->Width(), 100);
  p1_->SetWidth(1000);  // clamps to the current value: no change, no record
  EXPECT_EQ(p1_->changes, 1);
  EXPECT_EQ(stack_->UndoList().size(), 1);
  // NaN is unequal to itself under ==, yet the second set must count as no change. One Width and
  // one Level group make two.
  p1_->SetLevel(std::nan(""));
  p1_->SetLevel(std::nan(""));
  EXPECT_EQ(stack_->UndoList().size(), 2);
}

TEST_P(UndoStackTest, ComponentRecordsRestoreAndRecreate) {
  // The record is taken before the edits and holds the whole component. Detaching the stack
  // afterwards keeps the setters from adding records of their own, so this one must cover both
  // changes.
  stack_->PushComponent(p2_, "Edit P2");
  p2_->undo = nullptr;
  p2_->SetWidth(60);
  p2_->SetCaption("changed");
  stack_->Undo(0);
  EXPECT_EQ(p2_->Width(), 1);
  EXPECT_EQ(p2_->Caption(), "");
  // The record was made before Width became 60, so the redo can know that value only because the
  // undo saved the current state first.
  stack_->Redo(0);
  EXPECT_EQ(p2_->Width(), 60);

  // The undo of a creation frees the component; its redo makes it again with its settings.
  TUndoProbe* p3 = MakeProbe("P3");
  p3->undo = nullptr;
  p3->SetWidth(42);
  stack_->PushFreeComponent(p3, "New P3");
  stack_->Undo(0);
  EXPECT_EQ(form_->FindComponent("P3"), nullptr);
  stack_->Redo(0);
  // The undo deleted the object p3 pointed to, so the new one has to be found by its full name.
  auto* again = qobject_cast<TUndoProbe*>(FindComponentByFullName("F1.P3"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Width(), 42);
  EXPECT_TRUE(problems_.empty());
}

TEST_P(UndoStackTest, EditAndVectorStatesRestore) {
  TEditProbe edit;
  edit.caption = "new text";
  edit.selStart = 8;
  // The edit already shows the new text, so the caller passes the old caption and selection. The
  // undo saves the current ones for the redo.
  stack_->PushEditState(&edit, "old", 1, 2, "Typing");
  stack_->Undo(0);
  EXPECT_EQ(edit.caption, "old");
  EXPECT_EQ(edit.selStart, 1);
  EXPECT_EQ(edit.selLength, 2);
  stack_->Redo(0);
  EXPECT_EQ(edit.caption, "new text");
  EXPECT_EQ(edit.selStart, 8);

  auto* v = new TKvDoubleVector(form_.get());
  v->SetName("X");
  v->Add(1);
  v->Add(2);
  // Unlike an edit state, a vector state is taken from the object itself and must be pushed before
  // the change.
  stack_->PushVectorState(v, "Data");
  v->Add(3);
  v->AddOutlier(0);
  stack_->Undo(0);
  ASSERT_EQ(v->Count(), 2);
  EXPECT_FALSE(v->AnyOutliers());
  // The sum has to follow the restored values: 1 + 2 without the added 3.
  EXPECT_EQ(v->Sum(), 3);
  stack_->Redo(0);
  EXPECT_EQ(v->Count(), 3);
  EXPECT_TRUE(v->IsOutlier(0));
}

// Mended: records of a freed object are skipped and reported; nothing touches the freed memory.
TEST_P(UndoStackTest, ARecordOfAFreedTargetIsSkippedAndReported) {
  auto* unnamed = new TUndoProbe(form_.get());  // no path: referred to by id
  unnamed->undo = stack_;
  stack_->StartGroup("Both");
  unnamed->SetWidth(9);
  p1_->SetWidth(9);
  p2_->SetWidth(9);
  stack_->StopGroup();
  // Two of the group's three targets are gone before the undo, one referred to by id and one by
  // path.
  delete unnamed;
  delete p2_;
  stack_->Undo(0);
  EXPECT_EQ(p1_->Width(), 1);
  // One report for each freed target, while the living p1_ is still restored and the group moves
  // to the redo side as usual.
  ASSERT_EQ(problems_.size(), 2u);
  EXPECT_EQ(problems_[0].comment, "Both");
  EXPECT_TRUE(problems_[0].message.startsWith("skipped"));
  EXPECT_EQ(stack_->RedoList(), QStringList({"Both"}));
}

// Mended: a failing Undo says so with the group's comment instead of emptying the history silently.
TEST_P(UndoStackTest, AFailedUndoIsReported) {
  auto* odd = new TUnregisteredProbe(form_.get());
  odd->SetName("Odd");
  p1_->SetWidth(4);
  stack_->PushComponent(odd, "Odd settings");
  stack_->Undo(0);
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_EQ(problems_[0].comment, "Odd settings");
  EXPECT_TRUE(problems_[0].message.startsWith("Undo failed")) << problems_[0].message.toStdString();
  // The failure drops the earlier Width group as well, so nothing is left to undo.
  EXPECT_FALSE(stack_->CanUndo());
  // The flag must be cleared on failure too; if it stayed set, later changes would no longer be
  // recorded.
  EXPECT_FALSE(stack_->Restoring());
}

// Mended: the StopGroup and array errors come before a record is begun, so later steps still undo.
TEST_P(UndoStackTest, RefusedRecordsLeaveNoHalfRecord) {
  p1_->SetWidth(2);
  // No group is open, so there is nothing to close.
  EXPECT_THROW(stack_->StopGroup(), EOverflow);
  try {
    p1_->SetGrid({{1.0}});
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Only one dimensional arrays suported");
  }
  // The component has no name and thus no path by which an undo could find it again.
  EXPECT_THROW(stack_->PushFreeComponent(new TUndoProbe(form_.get()), "x"), EStreamError);
  EXPECT_EQ(stack_->UndoList(), QStringList({"Width"}));
  p1_->SetWidth(3);
  // Going back over both steps, from 3 to 2 to 1, shows that the refused records left nothing
  // between them.
  stack_->Undo(1);
  EXPECT_EQ(p1_->Width(), 1);
  EXPECT_TRUE(problems_.empty());
}

TEST(UndoStackFiles, NumberingSkipsExistingFilesAndRemovesItsOwn) {
  QTemporaryDir tmp;
  const QByteArray previous = qgetenv("TMPDIR");
  qputenv("TMPDIR", tmp.path().toUtf8());
  // File names are made of the program's base name, a fixed middle part and a running number.
  const QString base = QDir(tmp.path()).filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".KvUndoStack.");
  // An existing ".0", here a link to a file outside: it is neither followed nor touched.
  QFile outside(QDir(tmp.path()).filePath("outside"));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write("keep");
  outside.close();
  ASSERT_TRUE(QFile::link(outside.fileName(), base + "0"));
  QStringList files;
  {
    // The inner scope ends the stack's life, so that the removal of its files can be checked. The
    // probe is declared later and is therefore destroyed before the stack it points to.
    TKvUndoStack stack;
    stack.SetToMemoryStream(false);
    TUndoProbe probe;
    probe.undo = &stack;
    // The first record creates the files; asking for the names earlier would come too soon.
    probe.SetWidth(5);
    files = stack.FileNames();
    // Number 0 is taken by the link, so the three files start at 1.
    ASSERT_EQ(files, QStringList({base + "1", base + "2", base + "3"}));
    for (const QString& f : files)
      EXPECT_EQ(QFileInfo(f).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0) << f.toStdString();
  }
  for (const QString& f : files) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
  EXPECT_TRUE(QFileInfo(base + "0").isSymLink());
  ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
  EXPECT_EQ(outside.readAll(), "keep");
  qputenv("TMPDIR", previous);
}

// Dropping old groups of large vector states in file mode reclaims their bytes and keeps the rest intact.
TEST(UndoStackFiles, DroppedGroupsOfLargeStatesKeepTheRestIntact) {
  QTemporaryDir tmp;
  const QByteArray previous = qgetenv("TMPDIR");
  qputenv("TMPDIR", tmp.path().toUtf8());
  TComponent form;
  form.SetName("FV");
  RegisterTopLevelComponent(&form);
  auto* stack = new TKvUndoStack(&form);
  stack->SetToMemoryStream(false);
  stack->SetLimit(2);
  auto* v = new TKvDoubleVector(&form);
  v->SetName("V");
  // 3 << 20 is 3,145,728 values of 8 bytes each.
  const int n = 3 << 20;  // 24 MB per state
  for (int round = 0; round < 5; ++round) {
    std::vector<double> values(static_cast<size_t>(n), static_cast<double>(round));
    v->SetInternalArray(values);
    // Each state is filled with its round number, so a restored vector tells which record it came
    // from. With a limit of 2, only rounds 3 and 4 remain.
    stack->PushVectorState(v, QString("State %1").arg(round));
  }
  // A short vector with another value ensures that the size and content checked below come from
  // the records.
  v->SetInternalArray({-1.0});
  EXPECT_EQ(stack->UndoList(), QStringList({"State 4", "State 3"}));
  // Five states would need 120 MB. Staying below four, 96 MB, proves that space of dropped groups
  // was given back.
  EXPECT_LT(QFileInfo(stack->FileNames()[0]).size(), qint64(4) * n * 8);
  stack->Undo(0);
  EXPECT_EQ(v->Count(), n);
  // The last value is checked because a record damaged or cut short while space was reclaimed
  // would show at its end.
  EXPECT_EQ(v->Value(n - 1), 4.0);
  stack->Undo(0);
  EXPECT_EQ(v->Value(0), 3.0);
  qputenv("TMPDIR", previous);
}

}  // namespace
}  // namespace tyrne::test
