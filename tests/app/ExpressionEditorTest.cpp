/*
 * Checks the expression editor from the text colouring up to the modal dialog. The first tests
 * call SyntaxMarkup directly and compare its markup with expected strings, then feed it to the
 * caption walk and the caption edit to show that the plain text survives. The fixture's tests
 * build a measurement with nodes, open a form on it, and drive it with keys, clicks and set
 * values, reading back its lists, marks and preview vectors. Nodes have to be added before the
 * form is prepared, because its lists are filled from them at that point.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include "app/ExpressionEditor.h"
#include "app/ExpressionSyntax.h"
#include "base/ComponentObjectList.h"
#include "core/expr/BcParser.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "graph/control/KvGraph2D.h"
#include "graph/controls/KvCaptionEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "graph/foundations/KvCaptionWalk.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvUndoStack.h"
#include "tests/common/TestSupport.h"

namespace tyrne {
namespace {

const QString kDigit0 = "\\c[A=255, R=0, G=0, B=255]";
const QString kMatched = "\\b\\c[A=255, R=0, G=0, B=0]";
const QString kUnmatched = "\\u\\b\\c[A=255, R=255, G=0, B=0]";
const QString kRound = "\\b\\c[A=255, R=117, G=0, B=134]";
const QString kCurly = "\\b\\c[A=255, R=20, G=110, B=90]";
const QString kSquare = "\\b\\c[A=255, R=255, G=50, B=52]";
const QString kOp = "\\b\\c[A=255, R=200, G=0, B=104]";
const QString kEndBold = "\\c[]\\b";

QString D(const QString& c) { return kDigit0 + c + "\\c[]"; }
QString B(const QString& head, const QString& c) { return head + c + kEndBold; }

// The caret is the number of characters before it: 1 in "(1+2" stands just behind the bracket. The
// name is printed when a case fails.
struct SyntaxCase {
  const char* name;
  QString text;
  int caret;
  QString markup;
};

TEST(SyntaxMarkupTest, RulesInOrder) {
  // Only an opening bracket directly before the caret is paired. With "((a))" and caret 1 the
  // depth runs 1, 2, 1, 0, so the last bracket is the partner; with caret 2 it is the first
  // closing one. Depth counts only the same kind, so in "{[(}" the curly pair matches across the
  // other two. A closing bracket before the caret, or a caret at 0 or past the end, marks nothing.
  // Backslashes and placeholder marks are doubled to stay literal.
  const std::vector<SyntaxCase> cases{
      {"unmatched opening at the caret", "(1+2", 1, kUnmatched + "(" + "\\c[]\\b\\u" + D("1") + B(kOp, "+") + D("2")},
      {"matched pair", "(1+2)", 1, B(kMatched, "(") + D("1") + B(kOp, "+") + D("2") + B(kMatched, ")")},
      {"caret after a closing bracket", "(1)", 3, B(kRound, "(") + D("1") + B(kRound, ")")},
      {"caret at the start", "(1)", 0, B(kRound, "(") + D("1") + B(kRound, ")")},
      {"nested same kind matches the outer",
       "((a))", 1, B(kMatched, "(") + B(kRound, "(") + "a" + B(kRound, ")") + B(kMatched, ")")},
      {"nested inner",
       "((a))", 2, B(kRound, "(") + B(kMatched, "(") + "a" + B(kMatched, ")") + B(kRound, ")")},
      {"other kinds do not count for depth",
       "{[(}", 1, B(kMatched, "{") + B(kSquare, "[") + B(kRound, "(") + B(kMatched, "}")},
      {"square unmatched", "a[", 2, "a" + kUnmatched + "[\\c[]\\b\\u"},
      {"curly and square colours", "{}[]", 0, B(kCurly, "{") + B(kCurly, "}") + B(kSquare, "[") + B(kSquare, "]")},
      {"operators", "*+-/^%", 0, B(kOp, "*") + B(kOp, "+") + B(kOp, "-") + B(kOp, "/") + B(kOp, "^") + "%"},
      {"other text unchanged", "$N1.V1", 0, "$N" + D("1") + ".V" + D("1")},
      {"backslash escaped", "1\\+2", 0, D("1") + "\\\\" + B(kOp, "+") + D("2")},
      {"placeholder marks escaped", "a<%b%>", 0, "a<%<%b%>%>"},
      {"closing mark escaped", "%>%>", 0, "%>%>%>%>"},
      {"caret beyond the text", "(", 5, B(kRound, "(")},
      {"empty", "", 0, ""},
  };
  for (const SyntaxCase& c : cases) EXPECT_EQ(SyntaxMarkup(c.text, c.caret), c.markup) << c.name;
}

// The alphabet mixes digits, brackets and operators with a backslash and a carriage return, and
// "<", "%" and ">" can meet by chance to form placeholder marks.
QString RandomExpression(QRandomGenerator& rng, int length) {
  static const QString alphabet = "0123456789()[]{}+-*/^%<>=&|$N.VIabc \\\r\xe9";
  QString s;
  for (int i = 0; i < length; ++i) s += alphabet[rng.bounded(int(alphabet.size()))];
  return s;
}

// The colouring never changes the expression: the markup's plain text is the input, in the drawing walk
// (for texts without placeholder marks, whose escapes the walk does not read) and in the caption edit.
TEST(SyntaxMarkupTest, PlainTextIsTheInput) {
  // The fixed seed gives the same texts in each run, so a failure can be repeated.
  QRandomGenerator rng(51);
  TKvCaptionEdit edit;
  for (int round = 0; round < 304; ++round) {
    // A few marks the edit reads as escapes first, then random texts.
    static const QStringList marks{"%>%>", "a%>b", "<%%>", "%<%>>"};
    // Rounds 0 to 3 take the fixed marks and the other 300 take random texts of 0 to 39
    // characters.
    const QString text = round < marks.size() ? marks[round] : RandomExpression(rng, int(rng.bounded(40)));
    // bounded excludes its limit, so a text of 4 characters gets a caret from 0 to 5, which
    // includes one place past the end.
    const int caret = int(rng.bounded(int(text.size()) + 2));
    const QString markup = SyntaxMarkup(text, caret);
    QString flat = text;
    // The drawing walk leaves out carriage returns, so its result is compared with the text
    // without them. The edit keeps them and is compared with the full text.
    flat.remove('\r');
    if (!text.contains("<%") && !text.contains("%>")) {
      EXPECT_EQ(RichCaptionPlainText(WalkRichCaption(markup, 0)), flat) << text.toStdString();
    }
    edit.FNeedParse = true;
    edit.SetCaption(markup);
    EXPECT_EQ(edit.PlainText(), text) << text.toStdString();
  }
}

TEST(SyntaxMarkupTest, DeepNestingIsLinear) {
  // With the caret at 1 the outermost bracket is the one to match, and its partner is the last of
  // 400000 characters. A search that starts again at each bracket would take far too long here,
  // and one that recurses could exhaust the stack.
  const QString deep = QString(200000, '(') + QString(200000, ')');
  const QString markup = SyntaxMarkup(deep, 1);
  EXPECT_TRUE(markup.startsWith(kMatched));
  EXPECT_TRUE(markup.endsWith(")" + kEndBold));
}

// Every function the evaluator lists is paired by position with a description that begins with its name.
TEST(ExpressionListsTest, FunctionsPairWithTheirDescriptions) {
  TbcParser parser;
  const QStringList names = parser.GetFunctions();
  const QStringList descriptions = parser.GetFunctionDecriptions();
  // The lists are paired only by position, so the sizes have to agree before one index is used for
  // both.
  ASSERT_EQ(names.size(), descriptions.size());
  for (int i = 0; i < names.size(); ++i)
    EXPECT_TRUE(descriptions[i].startsWith(names[i], Qt::CaseInsensitive))
        << names[i].toStdString() << " / " << descriptions[i].toStdString();
}

// Holds a measurement and the form that works on it. The form gets a bare pointer to the
// measurement, so form_ is declared after m_ and is therefore destroyed first.
class ExpressionEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ = std::make_unique<TMeasurement>();
    m_->SetName("MEAS");
  }
  // Adds an active node, built on the measurement's node list, with the given number of points.
  // Call it before Form(), or the form's lists won't show the node.
  TMeasurementNode& Node(const QString& name, const QString& caption, const QString& type, int points = 0) {
    auto* node = new TMeasurementNode(m_->Nodes());
    node->SetName(name);
    node->Caption = caption;
    node->NodeType = type;
    node->Active = true;
    // The expressions read the second argument as V1: points 0, 1, 2 and 3 give 2, 3.5, 5 and 6.5.
    // The expected previews below are worked out from this.
    for (int i = 0; i < points; ++i) node->AddData(45000.5 + i / 1440.0, 1.5 * i + 2, 0, 0);
    return *node;
  }
  // Makes a new form in place of any earlier one. M has to be set before Prepare, which fills the
  // lists from the measurement's nodes. The form isn't shown, so tests that need layout or focus
  // call show() themselves.
  TFormExpressionEditor2& Form() {
    form_ = std::make_unique<TFormExpressionEditor2>();
    form_->M = m_.get();
    form_->Prepare();
    return *form_;
  }
  QStringList Variables() const {
    QStringList out;
    for (int i = 0; i < form_->ListBoxVariables->topLevelItemCount(); ++i)
      out << form_->ListBoxVariables->topLevelItem(i)->text(0);
    return out;
  }
  // Returns whether the valid mark is the one on show, and fails the test if both marks or neither
  // would be. isVisibleTo asks about the parent only, so the answer doesn't depend on the form
  // being on the screen.
  static bool Valid(QLabel* invalid, QLabel* valid) {
    EXPECT_NE(invalid->isVisibleTo(invalid->parentWidget()), valid->isVisibleTo(valid->parentWidget()));
    return valid->isVisibleTo(valid->parentWidget());
  }
  QList<double> Values(TKvDoubleVector* v) const {
    QList<double> out;
    for (int i = 0; i < v->Count(); ++i) out << v->Value(i);
    return out;
  }
  // Sends real key events, so the form's own handling of each key runs, unlike with SetCaption. An
  // empty text only moves the focus.
  void Type(TKvCaptionEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }

  std::unique_ptr<TMeasurement> m_;
  std::unique_ptr<TFormExpressionEditor2> form_;
};

TEST_F(ExpressionEditorTest, VariablesOfAnImpedanceNode) {
  Node("N2", "Sample", "IC");
  Form();
  EXPECT_EQ(Variables(), (QStringList{"$I", "$N2.TI", "$N2.TS", "$N2.TM", "$N2.TH", "$N2.TD", "$N2.RS", "$N2.X",
                                      "$N2.F", "$N2.P", "$N2.Z", "$N2.Y", "$N2.G", "$N2.B", "$N2.RP", "$N2.LS",
                                      "$N2.LP", "$N2.CS", "$N2.CP"}));
  // The explanations run parallel to the variables, so item 9 here explains row 9 above, $N2.P.
  QListWidget* texts = form_->ListBoxVariableExplanations;
  ASSERT_EQ(texts->count(), 19);
  EXPECT_EQ(texts->item(0)->text(),
            "$I is variable for the Index of the data. First data measured has index of 1, and tenth point measured "
            "has index of 10. For testing purposes the Index range  can also be set from the Index start and Index "
            "end from the left panel.");
  EXPECT_EQ(texts->item(1)->text(),
            "Node: Sample\r\n\r\nMeasurement time as double. To view this value in a rational way, the axis assigned "
            "to this expression should have scaling setting of \"DateTime\".");
  EXPECT_EQ(texts->item(2)->text(), "Node: Sample\r\n\r\nMeasurement time as elapsed seconds. ");
  EXPECT_EQ(texts->item(9)->text(), "Node: 'Sample' (IC)\r\n\r\nPhase angle {arctan(X/RS}");
  EXPECT_EQ(texts->item(18)->text(), "Node: 'Sample' (IC)\r\n\r\nCapacitance parallel {B/(F*Pi*2)}");

  // Clicking a variable shows its explanation.
  QTreeWidget* list = form_->ListBoxVariables;
  // The rows need a layout before their rectangles can be asked for. The click goes to the
  // viewport, because the rectangle is in its coordinates and it receives the mouse events.
  form_->show();
  const QRect row = list->visualItemRect(list->topLevelItem(2));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  // The text edit gives its line ends back as \n, so the \r\n of the list item reads differently
  // here.
  EXPECT_EQ(form_->MemoVariableExplanation->toPlainText(), "Node: Sample\n\nMeasurement time as elapsed seconds. ");
}

TEST_F(ExpressionEditorTest, NodesInCaptionOrderAndTypeTables) {
  // N1 is added first, but N2 has the caption "A" and is listed before it. The type XX has no
  // table of its own, so N2 gets just the five time variables.
  Node("N1", "B", "P1");
  Node("N2", "A", "XX");
  Form();
  EXPECT_EQ(Variables(), (QStringList{"$I", "$N2.TI", "$N2.TS", "$N2.TM", "$N2.TH", "$N2.TD", "$N1.TI", "$N1.TS",
                                      "$N1.TM", "$N1.TH", "$N1.TD", "$N1.PV", "$N1.PC"}));
  EXPECT_EQ(form_->ListBoxVariableExplanations->item(12)->text(), "Node: 'B' (P1)\r\n\r\nPotentiostat Current");
}

TEST_F(ExpressionEditorTest, ExpressionsListAndDescriptions) {
  Node("N1", "A", "M2", 3);
  Form();
  // The node's three points set the number of available results.
  EXPECT_EQ(form_->KvIntegerEditAvailableResults->Value(), 3);
  QListWidget* list = form_->ListBoxExpressions;
  QListWidget* desc = form_->ListBoxExpressionsDesc;
  ASSERT_GT(list->count(), 5);
  EXPECT_EQ(list->count(), desc->count());
  // Rows 0 to 4 hold the operators and the parser's functions follow from row 5, in the parser's
  // own order.
  EXPECT_EQ(list->item(4)->text(), "|");
  EXPECT_EQ(desc->item(1)->text(), "+ - * / ^ Addition, Subtraction, Multiplication, Division, Exponentiation\t\t");
  // The first row is chosen as soon as the form is prepared, so the explanation is filled before
  // the first click.
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(form_->MemoExpressionExplanation->toPlainText(), desc->item(0)->text());
  TbcParser parser;
  EXPECT_EQ(list->item(5)->text(), parser.GetFunctions().first());
  form_->show();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
  EXPECT_EQ(form_->MemoExpressionExplanation->toPlainText(),
            "& Comparison and returns 1 if both sides are <>0 otherwise 0");
}

TEST_F(ExpressionEditorTest, MarksAtShowAndWhileTyping) {
  Node("N1", "A", "M2", 3);
  Form();
  // The old pair is set before show, because showing the form is what sets the marks. The
  // unfinished product in Y is invalid, and so are the two empty new texts.
  form_->EditXOld->setText("$I");
  form_->EditYOld->setText("$N1.V1*");
  form_->show();
  EXPECT_TRUE(Valid(form_->ImageXOld1, form_->ImageXOld2));
  EXPECT_FALSE(Valid(form_->ImageYOld1, form_->ImageYOld2));
  EXPECT_FALSE(Valid(form_->ImageXNew1, form_->ImageXNew2));
  EXPECT_FALSE(Valid(form_->ImageYNew1, form_->ImageYNew2));

  // Typing in the new Y must change only its own mark. The hidden edit follows with the plain
  // text, free of markup.
  Type(form_->KvCaptionEditYNew, "$N1.V1+1");
  EXPECT_TRUE(Valid(form_->ImageYNew1, form_->ImageYNew2));
  EXPECT_FALSE(Valid(form_->ImageXNew1, form_->ImageXNew2));
  EXPECT_EQ(form_->EditYNewHidden->text(), "$N1.V1+1");
  EXPECT_EQ(form_->KvCaptionEditYNew->PlainText(), "$N1.V1+1");

  // Caret moves validate nothing.
  test::TLogCapture log;
  QTest::keyClick(form_->KvCaptionEditYNew, Qt::Key_Left);
  QTest::keyClick(form_->KvCaptionEditYNew, Qt::Key_Home);
  EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join("\n").toStdString();
  EXPECT_EQ(form_->KvCaptionEditYNew->textCursor().position(), 0);
}

// A pasted text nested too deep for the evaluator shows the invalid mark and is kept whole.
TEST_F(ExpressionEditorTest, DeepNestingIsInvalid) {
  Node("N1", "A", "M2", 3);
  Form();
  form_->show();
  // A depth of 100000 is more than the evaluator accepts. The text itself must come back in full,
  // all 200001 characters.
  const QString deep = QString(100000, '(') + "1" + QString(100000, ')');
  form_->KvCaptionEditYNew->SetCaption(deep);
  form_->KvCaptionEditYNew->setFocus();
  QTest::keyClick(form_->KvCaptionEditYNew, Qt::Key_Home);
  EXPECT_FALSE(Valid(form_->ImageYNew1, form_->ImageYNew2));
  EXPECT_EQ(form_->KvCaptionEditYNew->PlainText(), deep);
}

TEST_F(ExpressionEditorTest, TypingColoursWithoutChangingTheText) {
  Form();
  TKvCaptionEdit* edit = form_->KvCaptionEditXNew;
  form_->show();
  Type(edit, "(1+2");
  // Home and Right put the caret just behind the open bracket, which has no partner yet and so
  // gets the unmatched colours. Once ")" is added, the same caret position gives the matched pair.
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClick(edit, Qt::Key_Right);
  EXPECT_EQ(edit->textCursor().position(), 1);
  EXPECT_EQ(edit->GetCaption(), SyntaxMarkup("(1+2", 1));
  Type(edit, "");
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, ")");
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClick(edit, Qt::Key_Right);
  EXPECT_EQ(edit->GetCaption(), SyntaxMarkup("(1+2)", 1));
  edit->clear();
  // The backslash is also the markup's escape sign, so a typed one has to be escaped on the way in
  // and read back as a single one.
  Type(edit, "1\\+2");
  EXPECT_EQ(edit->PlainText(), "1\\+2");
  QTest::mouseClick(form_->BitBtnAccept, Qt::LeftButton);
  // The value 1 is QDialog's Accepted.
  EXPECT_EQ(form_->result(), 1);
  EXPECT_EQ(edit->PlainText(), "1\\+2") << "Accept takes what was typed";
}

// Colouring at each key release keeps a selection made with the keys, so typing replaces it.
TEST_F(ExpressionEditorTest, KeySelectionOutlastsTheColouring) {
  Form();
  TKvCaptionEdit* edit = form_->KvCaptionEditXNew;
  form_->show();
  Type(edit, "(1+23");
  // The caret goes from 5 to 3 while the other end of the selection stays at 5. Each key release
  // replaces the coloured text, so caret and selection have to be put back afterwards.
  QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(edit->textCursor().selectedText(), "23");
  EXPECT_EQ(edit->textCursor().position(), 3);
  EXPECT_EQ(edit->GetCaption(), SyntaxMarkup("(1+23", 3));
  // Replaces the selected "23". Had the selection been lost, the 4 would have been added to the
  // digits.
  QTest::keyClicks(edit, "4");
  EXPECT_EQ(edit->PlainText(), "(1+4");
  // Selects back to the start. The "$" then replaces everything and the "I" is typed behind it.
  QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClicks(edit, "$I");
  EXPECT_EQ(edit->PlainText(), "$I");
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->textCursor().selectedText(), "$I");
  QTest::keyClicks(edit, "7");
  EXPECT_EQ(edit->PlainText(), "7");
  EXPECT_EQ(form_->EditXNewHidden->text(), "7");
}

TEST_F(ExpressionEditorTest, PreviewsOverTheRange) {
  Node("N1", "A", "M2", 6);
  Form();
  form_->EditXOld->setText("$N1.V1");
  form_->EditYOld->setText("$N1.V1*2");
  // Taken before the first preview, so that the check shows filling the vectors adds no undo step.
  const int undo = form_->KvUndoStack1->UndoCount();
  QTest::mouseClick(form_->BitBtnPreviewOld, Qt::LeftButton);
  EXPECT_EQ(Values(form_->KvDoubleVector1), (QList<double>{2, 3.5, 5, 6.5, 8, 9.5}));
  EXPECT_EQ(Values(form_->KvDoubleVector2), (QList<double>{4, 7, 10, 13, 16, 19}));
  EXPECT_EQ(form_->KvUndoStack1->UndoCount(), undo) << "previews record no undo";

  // Both ends are included and the indices start at 0: index 2 gives 1.5 * 2 + 2 = 5 and index 3
  // gives 6.5.
  form_->KvIntegerEditIndexStart->SetValue(2);
  form_->KvIntegerEditIndexEnd->SetValue(3);
  QTest::mouseClick(form_->BitBtnPreviewOld, Qt::LeftButton);
  EXPECT_EQ(Values(form_->KvDoubleVector1), (QList<double>{5, 6.5}));

  // With no available results and a range of 0 to 0 the preview is empty, although the node has
  // data at index 0. The number of results stays 0 from here on; raising the end to 5 below is
  // enough to get points again.
  form_->KvIntegerEditAvailableResults->SetValue(0);
  form_->KvIntegerEditIndexEnd->SetValue(0);
  form_->KvIntegerEditIndexStart->SetValue(0);
  QTest::mouseClick(form_->BitBtnPreviewOld, Qt::LeftButton);
  EXPECT_EQ(form_->KvDoubleVector1->Count(), 0);

  // The new pair; a failure at index 3 (an unknown node from there on) leaves the three points before it.
  form_->KvCaptionEditXNew->SetCaption("$I");
  form_->KvCaptionEditYNew->SetCaption("$N1.V1");
  form_->KvIntegerEditIndexEnd->SetValue(5);
  QTest::mouseClick(form_->BitBtnPreviewNew, Qt::LeftButton);
  EXPECT_EQ(Values(form_->KvDoubleVector2), (QList<double>{2, 3.5, 5, 6.5, 8, 9.5}));
  EXPECT_TRUE(form_->MemoVariableExplanation->toPlainText().isEmpty());
  // The unfinished expression fails at the first index, so both vectors end up empty instead of
  // keeping the points of the last preview. The explanation memo, empty after a success, now has a
  // text.
  form_->KvCaptionEditYNew->SetCaption("$N1.V1*");
  QTest::mouseClick(form_->BitBtnPreviewNew, Qt::LeftButton);
  EXPECT_EQ(form_->KvDoubleVector1->Count(), 0);
  EXPECT_EQ(form_->KvDoubleVector2->Count(), 0);
  EXPECT_FALSE(form_->MemoVariableExplanation->toPlainText().isEmpty());
}

// "$N$I.V1" names node N<index>: indices 0 to 2 evaluate, index 3 names no node.
TEST_F(ExpressionEditorTest, PreviewStopsAtTheFirstFailure) {
  // Makes N0, N1 and N2 with the same six points, so each index up to 2 finds a node of its own
  // name that also has a point at that index.
  for (int n = 0; n < 3; ++n) Node(QString("N%1").arg(n), QString("C%1").arg(n), "M2", 6);
  Form();
  form_->KvCaptionEditXNew->SetCaption("$I");
  form_->KvCaptionEditYNew->SetCaption("$N$I.V1");
  QTest::mouseClick(form_->BitBtnPreviewNew, Qt::LeftButton);
  // Index 2 reads N2 at its point 2, which is 5. X alone could go on past index 3, but it stops
  // with Y, so the two vectors stay the same length.
  EXPECT_EQ(Values(form_->KvDoubleVector1), (QList<double>{0, 1, 2}));
  EXPECT_EQ(Values(form_->KvDoubleVector2), (QList<double>{2, 3.5, 5}));
  EXPECT_FALSE(form_->MemoVariableExplanation->toPlainText().isEmpty());
}

// A stop far past the data ends at the last index a node holds, whether the expressions read the nodes or
// not; an inactive node counts, as the preview reads its points too.
TEST_F(ExpressionEditorTest, PreviewEndsAtTheLastDataIndex) {
  Node("N1", "A", "M2", 3);
  Node("N2", "B", "M2", 5).Active = false;
  Form();
  // N2 holds the most points, five, so the last index used is 4, however large the end is. Without
  // that bound the constant "7" would be evaluated a thousand million times.
  form_->KvIntegerEditIndexEnd->SetValue(1000000000);
  const struct {
    const char* y;
    QList<double> ys;
  } cases[] = {
      {"$N1.V1", {2, 3.5, 5}},
      {"$N2.V1", {2, 3.5, 5, 6.5, 8}},
      {"7", {7, 7, 7, 7, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    form_->KvCaptionEditXNew->SetCaption("$I");
    form_->KvCaptionEditYNew->SetCaption(c.y);
    QTest::mouseClick(form_->BitBtnPreviewNew, Qt::LeftButton);
    EXPECT_EQ(Values(form_->KvDoubleVector2), c.ys);
  }
}

// The modal use: Accept gives the new plain texts, empty ones too; Cancel keeps the serie's.
TEST_F(ExpressionEditorTest, AcceptGivesTheNewTextsCancelKeepsTheOld) {
  Node("N1", "A", "M2", 2);
  // Runs the modal editor once: types into the new Y and presses the named button. The call blocks
  // until the dialog closes, so the steps are queued first and run from the dialog's own event
  // loop. They hold their own copies of button and text.
  const auto run = [this](const char* button, const QString& typed, QString& x, QString& y) {
    QTimer::singleShot(0, [button, typed] {
      auto* form = qobject_cast<TFormExpressionEditor2*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->EditXOld->text(), "$I");
      form->KvCaptionEditYNew->setFocus();
      QTest::keyClicks(form->KvCaptionEditYNew, typed);
      QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
    });
    return EditExpressionsModal(m_.get(), x, y, nullptr);
  };
  // Cancel leaves x and y as they are, so the second run opens with "$I" as the old X again.
  // Nothing is typed into the new X, so Accept sets x to an empty text.
  QString x = "$I", y = "$N1.V1";
  EXPECT_FALSE(run("BitBtnCancel", "2*(1+2)", x, y));
  EXPECT_EQ(y, "$N1.V1");
  EXPECT_TRUE(run("BitBtnAccept", "2*(1\\+2)", x, y));
  EXPECT_EQ(x, "");
  EXPECT_EQ(y, "2*(1\\+2)");
}

TEST_F(ExpressionEditorTest, RangeEditsStayAtZeroOrAbove) {
  Form();
  form_->show();
  TKvIntegerEdit* edit = form_->KvIntegerEditIndexStart;
  edit->setFocus();
  // Selects the present number, so that the typed text replaces it. Return then ends the entry.
  // The check allows for both a refused minus sign and a value raised to 0.
  edit->selectAll();
  QTest::keyClicks(edit, "-5");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_GE(edit->Value(), 0);
}

TEST_F(ExpressionEditorTest, Picture) {
  auto& node = Node("N1", "Sample", "IC");
  // The node is made without points and gets its 50 here, before the form is made, so that they
  // count as available results.
  for (int i = 0; i < 50; ++i) node.AddData(45000.5 + i / 1440.0, std::sin(i / 5.0) * 10 + 20, 5, 1000);
  Form();
  form_->EditXOld->setText("$I");
  form_->EditYOld->setText("$N1.RS");
  form_->show();
  form_->KvCaptionEditYNew->setFocus();
  // Typed with keys, so that the picture shows the colours of digits, operators and both kinds of
  // bracket. The plotted points come from the old pair.
  QTest::keyClicks(form_->KvCaptionEditYNew, "($N1.RS*2)+[1]");
  QTest::mouseClick(form_->BitBtnPreviewOld, Qt::LeftButton);
  QCoreApplication::processEvents();
  const QString file = QCoreApplication::applicationDirPath() + "/form-expression-editor.png";
  EXPECT_TRUE(form_->grab().save(file));
  EXPECT_EQ(form_->KvDoubleVector1->Count(), 50);
}

}  // namespace
}  // namespace tyrne
