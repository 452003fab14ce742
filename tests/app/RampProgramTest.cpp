// The ramp program: expressions from rows (checked by evaluating them with the evaluator at chosen times),
// the rules of a new row, the stored text, and the ramp page driven through its widgets.
#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <cmath>

#include "app/FormMain.h"
#include "app/MeasurementsTab.h"
#include "app/NodePages.h"
#include "app/RampProgram.h"
#include "app/ToolsTab.h"
#include "base/FormatSettings.h"
#include "core/model/ExpressionVariables.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "tests/app/ToolsFixture.h"

namespace tyrne::test {
namespace {

// Checks ramp programs at two levels. The plain tests turn rows of time and target into
// expressions, compare their text and evaluate them at chosen times; they also cover the rules for
// new rows and the stored text form. The page tests fill the grid through the widgets, which
// rebuilds the expressions, then apply them to a furnace or flow node and read the program back.
// There the chosen list entry sets the node number used in the variables, so choosing a node
// normally comes before applying.
QList<TRampRow> Rows(const QList<QPair<qint64, double>>& pairs) {
  QList<TRampRow> rows;
  for (const auto& [t, y] : pairs) rows << MakeRampRow(t, y);
  return rows;
}

// The expression at time t (in the unit of the variable), evaluated as the engine would after substitution.
double At(QString expression, const QString& variable, double t) {
  // The brackets keep a substituted number a single operand inside terms such as ($N3.TM-0), and
  // 17 digits carry a double over without loss.
  expression.replace(variable, "(" + QString::number(t, 'g', 17) + ")");
  // NAN equals nothing, so if the evaluation fails without setting a value, the caller's
  // comparison fails too.
  double value = NAN;
  QString errorClass, errorMessage;
  EXPECT_TRUE(EvaluateSubstituted("Test", expression, 0, value, errorClass, errorMessage)) << errorMessage.toStdString();
  return value;
}

// Rises from 20 to 100 in the first 60 units, then holds 100 until 120.
const QList<TRampRow> kExample = Rows({{0, 20}, {60, 100}, {120, 100}});

TEST(RampProgram, WorkedExampleTexts) {
  const TRampExpressions e = BuildRampExpressions(kExample, TRampUnit::Minute, 3, 25);
  // One IF per pair of neighbouring rows, with the dwell value 25 as the last alternative. A pair
  // with equal targets gives the plain number instead of a slope.
  EXPECT_EQ("IF((($N3.TM>=0)&($N3.TM<=60)), (20+((100-20)/(60-0))*($N3.TM-0)), "
            "IF((($N3.TM>=60)&($N3.TM<=120)), 100, 25))",
            e.AM1);
  // AF1 holds the end target of a segment from its start, so the first one gives 100 at once,
  // where AM1 climbs from 20.
  EXPECT_EQ("IF((($N3.TM>=0)&($N3.TM<=60)), 100, IF((($N3.TM>=60)&($N3.TM<=120)), 100, 25))", e.AF1);
  // AF2 is the rate in tenths of a degree per minute: 80 degrees in 60 minutes is 1.333, so 13.33
  // is rounded to 13. The flat second segment adds no IF of its own.
  EXPECT_EQ("IF((($N3.TM>=0)&($N3.TM<=60)), 13, 13)", e.AF2);
  EXPECT_EQ(100, e.MaxAF1);
  EXPECT_EQ(13, e.MaxAF2);
  EXPECT_FALSE(e.RateTooSmall);
  EXPECT_TRUE(RampExpressionsProblem(e, 3, TRampUnit::Minute).isEmpty());
}

TEST(RampProgram, WorkedExampleEvaluatesToHandValues) {
  const TRampExpressions e = BuildRampExpressions(kExample, TRampUnit::Minute, 3, 25);
  // At 30 the ramp gives 20 + 80/60*30 = 60. Time 60 lies in both segments and the first IF
  // answers, with the same 100; 200 lies past the last row and gives the dwell value.
  const double times[] = {0, 30, 60, 90, 120, 200};
  const double am1[] = {20, 60, 100, 100, 100, 25};
  const double af1[] = {100, 100, 100, 100, 100, 25};
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(am1[i], At(e.AM1, "$N3.TM", times[i])) << times[i];
    EXPECT_DOUBLE_EQ(af1[i], At(e.AF1, "$N3.TM", times[i])) << times[i];
    EXPECT_DOUBLE_EQ(13, At(e.AF2, "$N3.TM", times[i])) << times[i];
  }
}

TEST(RampProgram, FewRowsEqualTargetsAndSteps) {
  // A single row makes no segment, so all three texts stay empty and the limit is 0.
  const TRampExpressions one = BuildRampExpressions(Rows({{0, 20}}), TRampUnit::Minute, 1, 25);
  EXPECT_TRUE(one.AM1.isEmpty() && one.AF1.isEmpty() && one.AF2.isEmpty());
  EXPECT_EQ(0, one.MaxAF1);

  const TRampExpressions flat = BuildRampExpressions(Rows({{0, 50}, {10, 50}}), TRampUnit::Second, 2, 0);
  EXPECT_EQ("IF((($N2.TS>=0)&($N2.TS<=10)), 50, 0)", flat.AM1);
  // Without a slope there is no rate to compute, and AF2 is the constant 1.
  EXPECT_EQ("1", flat.AF2);
  EXPECT_EQ(1, flat.MaxAF2);  // the limit lets the fallback rate through

  // A step (two rows at one time) takes the new target at once instead of dividing by zero.
  const TRampExpressions step =
      BuildRampExpressions(Rows({{0, 20}, {30, 20}, {30, 80}, {60, 80}}), TRampUnit::Minute, 1, 10);
  EXPECT_TRUE(RampExpressionsProblem(step, 1, TRampUnit::Minute).isEmpty());
  EXPECT_EQ(20, At(step.AM1, "$N1.TM", 10));
  // Segments include both ends, so at exactly 30 the first one still answers with the old target;
  // the new one holds right after it.
  EXPECT_EQ(20, At(step.AM1, "$N1.TM", 30));
  EXPECT_EQ(80, At(step.AM1, "$N1.TM", 45));
  EXPECT_EQ(10, At(step.AM1, "$N1.TM", 61));
  EXPECT_EQ("1", step.AF2);
  EXPECT_EQ(1, step.MaxAF2);
  EXPECT_EQ(80, step.MaxAF1);
}

// The rate is compared after conversion to tenths of a degree per minute, whatever the time unit.
// Exact halves go to the even neighbour: 5 degrees in 4 minutes is 12.5 and gives 12, 5.4 degrees
// is 13.5 and gives 14. One degree in 1000 minutes is 0.01, which rounds to 0 and raises the flag.
TEST(RampProgram, RatesByUnitHalvesToEvenAndTooSmall) {
  struct TCase {
    QList<QPair<qint64, double>> rows;
    TRampUnit unit;
    const char* rate;
    bool tooSmall;
  };
  const TCase cases[] = {
      {{{0, 0}, {4, 5}}, TRampUnit::Minute, "12", false},        // 12.5
      {{{0, 0}, {4, 5.4}}, TRampUnit::Minute, "14", false},      // 13.5
      {{{0, 100}, {60, 40}}, TRampUnit::Minute, "10", false},    // down: the absolute value
      {{{0, 0}, {1, 60}}, TRampUnit::Hour, "10", false},         // 60 degrees in 60 minutes
      {{{0, 0}, {60, 5}}, TRampUnit::Second, "50", false},       // 5 degrees in one minute
      {{{0, 0}, {1, 1440}}, TRampUnit::Day, "10", false},        // a degree a minute
      {{{0, 0}, {1000, 1}}, TRampUnit::Minute, "0", true},
  };
  for (const TCase& c : cases) {
    const TRampExpressions e = BuildRampExpressions(Rows(c.rows), c.unit, 1, 0);
    // Takes the part between the first and second ", " of the text, which is the value of the
    // first IF: "13" in "IF((...), 13, 13)".
    EXPECT_EQ(QString(c.rate), e.AF2.section(", ", 1, 1)) << e.AF2.toStdString();
    EXPECT_EQ(c.tooSmall, e.RateTooSmall) << e.AF2.toStdString();
  }
}

// A new time is judged against the rows already there. It may equal the last one once, which makes
// a step, but a third row at that time is refused; after such a pair a later time is accepted
// again. An empty refusal means the row is allowed.
TEST(RampProgram, RowRules) {
  struct TCase {
    QList<QPair<qint64, double>> rows;
    qint64 time;
    const char* refusal;
  };
  const TCase cases[] = {
      {{}, 0, ""},
      {{{60, 1}}, 30, "Time value cannot be smaller than the previous time value"},
      {{{60, 1}}, 60, ""},
      {{{0, 1}, {60, 1}}, 60, ""},
      {{{60, 1}, {60, 2}}, 60, "Time value 60 already defined twice."},
      {{{60, 1}, {60, 2}}, 90, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(QString(c.refusal), RampRowRefusal(Rows(c.rows), c.time)) << c.time;
}

TEST(RampProgram, TargetsAndDwellUseAPointInAnyLocale) {
  // A comma also separates the arguments of IF, so a target written as 20,5 would break the
  // expression apart. The local object must stay in scope for the whole test.
  const TScopedFormatSettings comma(u',');
  const TRampExpressions e = BuildRampExpressions(Rows({{0, 20.5}, {10, 30.25}}), TRampUnit::Minute, 1, 12.5);
  EXPECT_TRUE(e.AM1.contains("(20.5+((30.25-20.5)/(10-0))")) << e.AM1.toStdString();
  EXPECT_TRUE(e.AM1.endsWith(", 12.5)")) << e.AM1.toStdString();
  // Halfway through the segment: 20.5 + 9.75/10*5 = 25.375.
  EXPECT_DOUBLE_EQ(25.375, At(e.AM1, "$N1.TM", 5));
  EXPECT_TRUE(RampExpressionsProblem(e, 1, TRampUnit::Minute).isEmpty());
}

TEST(RampProgram, ProgramsTooLongForTheEvaluatorAreRefused) {
  // Rows ten minutes apart with targets running from 20 to 26 and starting over, so neighbouring
  // targets differ and each segment needs the long slope form.
  const auto program = [](int count) {
    QList<QPair<qint64, double>> rows;
    for (int i = 0; i < count; ++i) rows.append({qint64(i) * 10, 20.0 + i % 7});
    return Rows(rows);
  };
  const TRampExpressions fits = BuildRampExpressions(program(100), TRampUnit::Minute, 12, 25);
  EXPECT_TRUE(RampExpressionsProblem(fits, 12, TRampUnit::Minute).isEmpty());
  // 35 lies between row 3 (30, 23) and row 4 (40, 24), hence 23.5. It shows that the long text is
  // not just accepted but evaluated.
  EXPECT_DOUBLE_EQ(20 + 3 + 0.5, At(fits.AM1, "$N12.TM", 35));
  const TRampExpressions tooLong = BuildRampExpressions(program(140), TRampUnit::Minute, 12, 25);
  const QString problem = RampExpressionsProblem(tooLong, 12, TRampUnit::Minute);
  EXPECT_TRUE(problem.startsWith("The ramp expression .AM1 is too long: ")) << problem.toStdString();
}

TEST(RampProgram, StoredText) {
  const QList<TRampRow> rows = Rows({{0, 20}, {60, 100}});
  EXPECT_EQ("0 20 60 100 ", RampProgramText(rows));
  struct TCase {
    const char* text;
    bool ok;
    QList<TRampRow> rows;
  };
  // Extra blanks and a decimal comma are accepted, and an empty text is a valid empty program.
  // Refused are an odd number of items, a time that is not a whole number or too big for 64 bits,
  // and a target that is not a number.
  const TCase cases[] = {
      {"0 20 60 100 ", true, rows},
      {"  0   20 60 100", true, rows},
      {"", true, {}},
      {"0 20,5", true, Rows({{0, 20.5}})},
      {"0 20 60", false, {}},
      {"0.5 20", false, {}},
      {"0 x", false, {}},
      {"0 NAN", false, {}},
      {"99999999999999999999 1", false, {}},
  };
  for (const TCase& c : cases) {
    // Starts with a row that occurs in no case, so a refused text can be seen to leave the
    // caller's list untouched.
    QList<TRampRow> read = Rows({{7, 7}});
    QString message;
    EXPECT_EQ(c.ok, ReadRampProgramText(c.text, read, message)) << c.text;
    EXPECT_EQ(c.ok ? c.rows : Rows({{7, 7}}), read) << c.text;
    EXPECT_EQ(c.ok, message.isEmpty()) << c.text;
  }
  // The number is what follows the N; a name without one gives 0.
  EXPECT_EQ(12, RampNodeNumber("N12"));
  EXPECT_EQ(0, RampNodeNumber("NX"));
}

// Sets up two action nodes a ramp can go to and a resistance node it cannot. The furnace node is
// renamed to N12 while the flow node stays N2, so a mixed-up node number shows in the expressions.
// The page is opened last, when types and names are set.
class RampPageTest : public ToolsFixture {
 protected:
  void SetUp() override {
    ToolsFixture::SetUp();
    TMeasurement& m = Add("Oven run", {{"Furnace ramp", "AU"}, {"A flow", "AU"}, {"Resistance", "M2"}});
    furnace = m.Node(0);
    flow = m.Node(1);
    furnace->AUType = "Furnace";
    flow->AUType = "Flow";
    furnace->SetName("N12");
    ShowPage("Ramp tool");
  }
  // Enters a row as a user does, through the two edits and the button, so the row rules apply and
  // a refusal lands in host_.Messages.
  void AddRow(double time, double target) {
    tools_->KvIntegerEditRampProgramTime->SetValue(time);
    tools_->KvDoubleEditRampProgramProcess->SetValue(target);
    Click(tools_->ButtonRampProgramAdd);
  }
  TMeasurementNode* furnace = nullptr;
  TMeasurementNode* flow = nullptr;
};

TEST_F(RampPageTest, NodesOfFurnaceAndFlowActionsAreListed) {
  ASSERT_EQ(2, tools_->ListBoxRampNode->count());
  // The list is in order of its texts, not of creation: the flow node was added second but comes
  // first. The other tests rely on row 0 being flow and row 1 furnace.
  EXPECT_EQ("Oven run - A flow (Flow)", tools_->ListBoxRampNode->item(0)->text());
  EXPECT_EQ("Oven run - Furnace ramp (Furnace)", tools_->ListBoxRampNode->item(1)->text());
  EXPECT_EQ("Time value", tools_->StringGridRampProgram->item(0, 0)->text());
  EXPECT_EQ("Process target", tools_->StringGridRampProgram->item(0, 1)->text());
}

TEST_F(RampPageTest, RowsAddedThroughTheWidgetsBuildTheExpressions) {
  AddRow(0, 20);
  EXPECT_TRUE(tools_->EditRampFormAM1->text().isEmpty());
  AddRow(60, 100);
  AddRow(120, 100);
  // 90 comes before the last time, 120, so the row is refused with a message and the grid keeps
  // its title row and three rows.
  AddRow(90, 5);
  EXPECT_EQ(QStringList{"Time value cannot be smaller than the previous time value"}, host_.Messages);
  EXPECT_EQ(4, tools_->StringGridRampProgram->rowCount());
  tools_->KvDoubleEditRampDwell->setFocus();
  tools_->KvDoubleEditRampDwell->selectAll();
  QTest::keyClicks(tools_->KvDoubleEditRampDwell, "25");  // each key release rebuilds
  // Two closing brackets, one for each nested IF of the two segments.
  EXPECT_TRUE(tools_->EditRampFormAM1->text().endsWith(", 25))"));
  EXPECT_EQ("IF((($N1.TM>=0)&($N1.TM<=60)), 13, 13)", tools_->EditRampFormAF2->text());

  // Choosing a node puts its number into the edit and rebuilds the expressions, which used node 1
  // until now.
  Choose(tools_->ListBoxRampNode, 1);  // N12
  EXPECT_EQ(12, tools_->KvIntegerEditRampNodeNumber->Value());
  EXPECT_TRUE(tools_->EditRampFormAF1->text().startsWith("IF((($N12.TM>=0)"));
  // The button ids of the group are the values of TRampUnit, so the unit can be looked up by its
  // enum value.
  QRadioButton* hours = qobject_cast<QRadioButton*>(tools_->RadioGroupRampProgramTimeUnit->button(int(TRampUnit::Hour)));
  QTest::mouseClick(hours, Qt::LeftButton, {}, QPoint(8, hours->height() / 2));
  EXPECT_TRUE(tools_->EditRampFormAF1->text().startsWith("IF((($N12.TH>=0)"));
  // The times stay 60 but now count as hours: 80 degrees in 3600 minutes is 0.22 tenths per
  // minute, which rounds to 0 and brings the message.
  EXPECT_EQ("IF((($N12.TH>=0)&($N12.TH<=60)), 0, 0)", tools_->EditRampFormAF2->text());
  EXPECT_EQ("Too small ramp rate in .AF2 (Furnace), lowest possible is 0.1 degrees per minute.", host_.Messages.last());
}

TEST_F(RampPageTest, SetWritesTheNodeAndGetReadsItBack) {
  AddRow(0, 20);
  AddRow(60, 100);
  tools_->KvDoubleEditRampDwell->SetValue(25);
  Choose(tools_->ListBoxRampNode, 1);
  Click(tools_->ButtonApplyRampTo);
  EXPECT_EQ("0 20 60 100 ", furnace->AURampProgram);
  EXPECT_EQ("IF((($N12.TM>=0)&($N12.TM<=60)), 100, 25)", furnace->AF1Expression);
  EXPECT_EQ("IF((($N12.TM>=0)&($N12.TM<=60)), 13, 13)", furnace->AF2Expression);
  EXPECT_EQ(100, furnace->AF1Max);
  EXPECT_EQ(13, furnace->AF2Max);
  // A furnace node takes AF1 and AF2; AM1 is for flow nodes and stays as it was.
  EXPECT_TRUE(furnace->AM1Expression.isEmpty());
  EXPECT_EQ("Node ($N12), Furnace ramp has been updated with this ramp and safety limits.", host_.Messages.last());

  // The flow node N2 with the expressions still made for node 12: told, then set all the same.
  tools_->ListBoxRampNode->setCurrentRow(0);
  host_.Messages.clear();
  Click(tools_->ButtonApplyRampTo);
  // The warning about the number comes first and does not stop the update, whose own message is
  // the second.
  ASSERT_EQ(2, host_.Messages.size());
  EXPECT_EQ("Node number provided (12) is different from the nodenumber these expressions are being applied to. ($N2)",
            host_.Messages[0]);
  EXPECT_TRUE(flow->AM1Expression.startsWith("IF((($N12.TM>=0)"));
  EXPECT_EQ(100, flow->AM1Max);

  flow->AURampProgram = "0 20 60 100 ";
  // Choosing the node again brings its number 2 into the edit, so the program read back is built
  // with $N2.
  Choose(tools_->ListBoxRampNode, 0);
  Click(tools_->ButtonGetRamp);
  ASSERT_EQ(3, tools_->StringGridRampProgram->rowCount());
  EXPECT_EQ((QList<TRampRow>{{"0", "20"}, {"60", "100"}}), tools_->RampRows());
  EXPECT_TRUE(tools_->EditRampFormAM1->text().startsWith("IF((($N2.TM>=0)"));

  flow->AURampProgram = "0 20 60";  // refused: the grid stays
  host_.Messages.clear();
  Click(tools_->ButtonGetRamp);
  ASSERT_EQ(1, host_.Messages.size());
  EXPECT_TRUE(host_.Messages[0].contains("odd number of items"));
  // A refused text leaves the two rows read before in the grid, just as the reader leaves its list
  // alone.
  EXPECT_EQ(2, tools_->RampRows().size());
}

// The flow node's limit lets every value of its ramp through, a falling one's start included.
TEST_F(RampPageTest, FlowLimitCoversTheWholeRamp) {
  struct TCase {
    QList<QPair<qint64, double>> rows;
    double limit;
  };
  const TCase cases[] = {
      {{{0, 20}, {60, 100}}, 100},
      {{{0, 50}, {60, 10}}, 50},
      {{{0, 40}, {30, 10}, {60, 30}}, 40},
  };
  for (const TCase& c : cases) {
    // Clears the rows of the previous case; without this, the first time 0 would be refused as
    // smaller than the last one.
    tools_->StringGridRampProgram->setRowCount(1);  // the title row only
    for (const auto& [t, y] : c.rows) AddRow(double(t), y);
    Choose(tools_->ListBoxRampNode, 0);  // the flow node N2
    Click(tools_->ButtonApplyRampTo);
    // The limit is the largest target of all rows, the first included: 50 for a fall from 50 to
    // 10, and 40 for 40, 10, 30.
    EXPECT_EQ(c.limit, flow->AM1Max) << c.rows.front().second;
    for (const auto& [t, y] : c.rows) {
      const double value = At(flow->AM1Expression, "$N2.TM", double(t));
      EXPECT_EQ(y, value) << t;
      EXPECT_LE(value, flow->AM1Max) << t;
    }
  }
}

// The node pages showed the furnace node before the ramp was set: they show the ramp now, so an Apply on
// them (here of a new caption) keeps it instead of writing the old expressions back.
TEST_F(RampPageTest, PagesOfTheShownNodeTakeTheRampAndApplyKeepsIt) {
  // Old expressions that differ from the ramp's, set before the node is selected, so that the
  // pages pick them up and a later Apply could write them back.
  furnace->AF1Expression = "20";
  furnace->AF2Expression = "50";
  window_->PageControlMain->setCurrentWidget(tab_);
  // Nodes lie below their measurement in the tree, so the search has to be recursive.
  const QList<QTreeWidgetItem*> items = tab_->TreeViewMeasurements->findItems("Furnace ramp", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(1, items.size());
  Select(items[0]);
  TNodePages* pages = window_->NodePages;
  ASSERT_EQ("20", pages->EditAF1Expression->text());

  window_->PageControlMain->setCurrentWidget(tools_);
  ShowPage("Ramp tool");
  AddRow(0, 20);
  AddRow(60, 100);
  Choose(tools_->ListBoxRampNode, 1);
  Click(tools_->ButtonApplyRampTo);
  // No dwell value is entered in this test, so AF1 ends with 0.
  const QString af1 = "IF((($N12.TM>=0)&($N12.TM<=60)), 100, 0)";
  const QString af2 = "IF((($N12.TM>=0)&($N12.TM<=60)), 13, 13)";
  ASSERT_EQ(af1, furnace->AF1Expression);

  window_->PageControlMain->setCurrentWidget(tab_);
  // The node is not selected again here: the pages must have taken over the ramp while another tab
  // was in front.
  EXPECT_EQ(af1, pages->EditAF1Expression->text());
  EXPECT_EQ(af2, pages->EditAF2Expression->text());
  tab_->EditNodeCaption->setText("Furnace ramp 2");
  // Leaves just the messages of the Apply, which are printed if the caption was not taken.
  host_.Messages.clear();
  Click(tab_->ButtonNodeApply);
  EXPECT_EQ("Furnace ramp 2", furnace->Caption) << host_.Messages.join(" | ").toStdString();
  // Had the pages kept their old fields, Apply would have put "20" and "50" back here.
  EXPECT_EQ(af1, furnace->AF1Expression);
  EXPECT_EQ(af2, furnace->AF2Expression);
  EXPECT_EQ(100, furnace->AF1Max);
  EXPECT_EQ(13, furnace->AF2Max);
  EXPECT_EQ("0 20 60 100 ", furnace->AURampProgram);
}

TEST_F(RampPageTest, PageLooksRight) {
  // Two rows are the least that give a segment, so the expression fields are filled when the page
  // is rendered.
  AddRow(0, 20);
  AddRow(60, 100);
  Render("Ramp tool", "ramp");
}

}  // namespace
}  // namespace tyrne::test
