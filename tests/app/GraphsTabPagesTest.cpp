// The Graphs tab's settings pages through their widgets: filling writes nothing, a change writes the page,
// the controls refuse bad numbers, the axis page keeps what it cannot show, the editors' results are
// written, "Draw serie" recomputes a serie, and the default graph of every node type.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "app/CaptionEditor.h"
#include "app/GraphFactory.h"
#include "app/GraphTreeModel.h"
#include "base/ComponentObjectList.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/GraphStore.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/model/SeriesVariables.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/controls/KvCaptionEdit.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvLegend.h"
#include "graph/series/KvLinearRegression.h"
#include "graph/series/KvPointSeries.h"
#include "tests/app/GraphsTabFixture.h"

namespace tyrne::test {
namespace {

// Drives the settings pages as a user would and checks the model behind them. SetUp gives every
// test a measurement with one node of five points, and on it a graph with an undo stack and one
// serie. A test selects a tree item, which fills the matching page, then works the widgets with
// Click and Type and reads the graph, axis or serie back. Text and Changed compare the whole
// stored form of the graph, so they also catch writes to settings the test did not think of. After
// adding axes or graphs by hand, a test must call UpdateTreeViewGraphs before Select, or the tree
// has no item for them.
class GraphsTabPagesTest : public GraphsTabFixture {
 protected:
  void SetUp() override {
    GraphsTabFixture::SetUp();
    m_ = &AddMeasurement("Oven", {"M2"}, 5);
    graph_ = AddGraph(*m_, tab_->PanelGraphs);
    undo_ = new TKvUndoStack(graph_);
    undo_->SetName("Undo");
    graph_->SetUndoStack(undo_);
    serie_ = AddSerie(*graph_);
    serie_->SetXExpression("$N1.V1");
    // V1 is i and V2 is 2 i + 1, so the serie's points are (0, 2), (1, 6), (2, 10), (3, 14) and
    // (4, 18) once it is computed.
    serie_->SetYExpression("$N1.V2*2");
    // The tree must hold the new graph before a test can select it, and the tab must be shown and
    // its events handled before clicks land on laid-out controls.
    tab_->UpdateTreeViewGraphs();
    tab_->show();
    QCoreApplication::processEvents();
  }
  QString Text() const { return GraphStore().WriteGraph(graph_); }
  // The lines of the graph text that differ from `before`.
  QStringList Changed(const QString& before) const {
    const QStringList a = before.split("\r\n"), b = Text().split("\r\n");
    QStringList changed;
    // The comparison is by set: a line counts as changed when its exact text did not occur before,
    // and only the part before "=" is returned. Lines that vanished or merely moved are not
    // reported.
    const QSet<QString> old(a.begin(), a.end());
    for (const QString& line : b)
      if (!old.contains(line)) changed << line.section('=', 0, 0);
    return changed;
  }
  // A click on the button's indicator (the middle of a wide check box is no hit).
  static void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  // Types a number into an edit and leaves it with Enter.
  static void Type(QWidget* edit, const QString& text) {
    edit->setFocus();
    // The edit must derive from QLineEdit, as the cast result is used unchecked. Selecting
    // everything makes the typed text replace the old number instead of extending it.
    auto* line = qobject_cast<QLineEdit*>(edit);
    line->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  TMeasurement* m_ = nullptr;
  TKvGraph2D* graph_ = nullptr;
  TKvPointSeries* serie_ = nullptr;
  TKvUndoStack* undo_ = nullptr;
};

TEST_F(GraphsTabPagesTest, FillingAnyPageWritesNothingBack) {
  TKvLabelWithArrowMarker marker(&root_);
  marker.SetGraph(graph_);
  const QString before = Text();
  const int undo = undo_->UndoCount();
  // Selecting each item in turn fills the graph, axis and serie pages. The marker is passed to
  // UpdateMarker below instead of being selected in the tree.
  for (const TComponent* object : std::initializer_list<const TComponent*>{graph_, graph_->PrimaryXAxis(), serie_}) {
    Select(object);
    EXPECT_EQ(Changed(before), QStringList());
  }
  tab_->UpdateMarker(&marker);
  EXPECT_EQ(Text(), before);
  // The text alone would miss a write that stores the same value again but still records an undo
  // step.
  EXPECT_EQ(undo_->UndoCount(), undo);
  EXPECT_EQ(tab_->CurrentMarker(), &marker);
}

TEST_F(GraphsTabPagesTest, OneControlChangesOnlyItsKeys) {
  Select(graph_);
  QString before = Text();
  Click(tab_->CheckBoxMinorGrid);
  EXPECT_TRUE(graph_->MinorGridHorizontal()->Visible());
  EXPECT_TRUE(graph_->MinorGridVertical()->Visible());
  // The two grids share one check box, so several keys may change, but each must belong to the
  // minor grid.
  for (const QString& key : Changed(before)) EXPECT_TRUE(key.contains("MinorGrid", Qt::CaseInsensitive)) << key.toStdString();
  Select(graph_->PrimaryYAxis());
  before = Text();
  Click(tab_->CheckBoxAxisReversed);
  EXPECT_TRUE(graph_->PrimaryYAxis()->Twisted());
  const QStringList changed = Changed(before);
  // Without this check an empty list would let the loop below pass without testing anything.
  ASSERT_FALSE(changed.isEmpty());
  for (const QString& key : changed) EXPECT_TRUE(key.contains("Twisted")) << key.toStdString();
}

TEST_F(GraphsTabPagesTest, RichCaptionsStayAsStoredWhenAnotherControlWrites) {
  graph_->SetCaption("\\b\\c[A=255,R=200,G=0,B=0]Run\\c[]\\b 4\\+2\\+ <%1+1%>");
  // The underline and italic marks stay open at the end. A caption written back from the edit
  // might come out with other marks for the same look, so the test compares the stored strings.
  graph_->PrimaryYAxis()->SetCaption("\\f[Courier New]R\\f[] / \\u\\iOhm");
  serie_->SetCaption("Serie \\-x\\-");
  // Read back after setting, so the comparison starts from what the objects really store.
  const QString graphCaption = graph_->Caption(), axisCaption = graph_->PrimaryYAxis()->Caption();
  Select(graph_);
  Click(tab_->CheckBoxMinorGrid);
  EXPECT_EQ(graph_->Caption(), graphCaption);
  Select(graph_->PrimaryYAxis());
  Click(tab_->CheckBoxAxisReversed);
  EXPECT_EQ(graph_->PrimaryYAxis()->Caption(), axisCaption);
  Select(serie_);
  Click(tab_->CheckBoxSymbolVisible);
  EXPECT_EQ(serie_->Caption(), "Serie \\-x\\-");
}

// Every fill shows a caption's placeholders as their values, so typing in the edit writes them back as
// placeholders, not as literal marks. The second fill comes after the edit's first showing.
TEST_F(GraphsTabPagesTest, TypingInACaptionKeepsItsPlaceholders) {
  auto* marker = new TKvLabelWithArrowMarker(&root_);
  marker->SetGraph(graph_);
  TKvAxis* axis = graph_->PrimaryYAxis();
  struct TCase {
    const char* page;
    TComponent* object;
    TKvCaptionEdit* edit;
    std::function<void()> fill;
  };
  const TCase cases[] = {
      {"graph", graph_, tab_->KvCaptionEditGraph, [&] { Select(graph_); }},
      {"axis", axis, tab_->KvCaptionEditAxisTitle, [&] { Select(axis); }},
      {"serie", serie_, tab_->KvCaptionEditSerie, [&] { Select(serie_); }},
      {"marker", marker, tab_->KvCaptionEditMarker, [&] { tab_->UpdateMarker(marker); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.page);
    // For a QObject, setProperty returns true only when the class declares the property, so a type
    // without a Caption property stops the test here instead of gaining a dynamic one.
    ASSERT_TRUE(c.object->setProperty("Caption", "Run <%2*3%>"));
    c.fill();
    // Another page comes between the two fills, because selecting the item that is already current
    // would not change the selection. The graph's own case goes through the axis, the others
    // through the graph.
    Select(c.object == graph_ ? static_cast<TComponent*>(axis) : graph_);
    c.fill();
    // The edit shows the value of the placeholder, 2*3 = 6, while the stored caption keeps the
    // expression.
    EXPECT_EQ(c.edit->PlainText(), "Run 6");
    c.edit->setFocus();
    // Ctrl+End puts the cursor behind the placeholder, so the typed mark must land after "%>" in
    // the stored caption.
    QTest::keyClick(c.edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(c.edit, "!");
    EXPECT_EQ(c.object->property("Caption").toString(), "Run <%2*3%>!");
  }
}

TEST_F(GraphsTabPagesTest, GraphPageWritesTitleAndTreeText) {
  Select(graph_);
  // The function receives the caption as stored and returns the new one with its marks; an empty
  // optional stands for Cancel and must leave the title alone.
  tab_->OpenCaptionEditor = [](const QString& caption) {
    EXPECT_EQ(caption, "Graph 1");
    return QString("\\bRun\\b 4");
  };
  QTest::mouseClick(tab_->ButtonGraphCaption, Qt::LeftButton);
  EXPECT_EQ(graph_->Caption(), "\\bRun\\b 4");
  // The tree shows the caption without its marks.
  EXPECT_EQ(ItemOf(graph_)->text(0), "Run 4");
  tab_->OpenCaptionEditor = [](const QString&) { return std::optional<QString>(); };  // cancelled
  QTest::mouseClick(tab_->ButtonGraphCaption, Qt::LeftButton);
  EXPECT_EQ(graph_->Caption(), "\\bRun\\b 4");
  Type(tab_->KvIntegerEditGraphFontSize, "16");
  EXPECT_EQ(graph_->CaptionFont()->GetSize(), 16);
}

// The real caption editor: a caption emptied in it and taken with OK empties the title; its placeholder
// comes back as a placeholder.
TEST_F(GraphsTabPagesTest, CaptionEditorResultReplacesTheTitle) {
  tab_->OpenCaptionEditor = [](const QString& caption) { return EditCaptionModal(caption, nullptr); };
  const auto edit = [this](const QString& caption, std::function<void(TKvCaptionEdit*)> change) {
    graph_->SetCaption(caption);
    // Leaving the graph and coming back refills its page with the caption just set, which happened
    // behind the page's back.
    Select(graph_->PrimaryXAxis());
    Select(graph_);
    // The click below does not return until the modal editor closes, so the work inside the editor
    // is queued beforehand. The timer fires in the editor's own event loop, where the form is the
    // active modal widget.
    QTimer::singleShot(0, [change] {
      auto* form = qobject_cast<TCaptionEditFrm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->CaptionEdit->setFocus();
      change(form->CaptionEdit);
      // Pressing OK ends the modal loop and lets the click that opened the editor return.
      QTest::mouseClick(form->ButtonOk, Qt::LeftButton);
    });
    QTest::mouseClick(tab_->ButtonGraphCaption, Qt::LeftButton);
  };
  edit("Run", [](TKvCaptionEdit* e) {
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
  });
  // An empty string taken with OK is a result of its own and must not be treated like a cancelled
  // editor, which returns no string at all.
  EXPECT_EQ(graph_->Caption(), "");
  EXPECT_EQ(ItemOf(graph_)->text(0), "");
  edit("Run", [](TKvCaptionEdit* e) { e->SetCaption("T <%2*3%>"); });
  EXPECT_EQ(graph_->Caption(), "T <%2*3%>");
  // The page's edit follows the result too and shows the placeholder's value.
  EXPECT_EQ(tab_->KvCaptionEditGraph->PlainText(), "T 6");
}

TEST_F(GraphsTabPagesTest, GraphPageWorksWithoutALegend) {
  // Counting down keeps the remaining indexes valid, since each deleted legend shrinks the
  // component list.
  for (int i = graph_->ComponentCount() - 1; i >= 0; --i)
    if (auto* legend = qobject_cast<TKvLegend*>(graph_->Components(i))) delete legend;
  Select(graph_);
  EXPECT_EQ(tab_->CurrentLegend(), nullptr);
  EXPECT_FALSE(tab_->CheckBoxLegendVisible->isEnabled());
  Click(tab_->CheckBoxMajorGrid);
  // The major grid starts visible, so one click hides it; the rest of the page still has to write
  // although there is no legend.
  EXPECT_FALSE(graph_->MajorGridVertical()->Visible());
}

TEST_F(GraphsTabPagesTest, AxisPageRangeAndScaling) {
  TKvAxis* axis = graph_->PrimaryXAxis();
  Select(axis);
  EXPECT_TRUE(tab_->KvDoubleEditAxisRangeAuto->isChecked());
  // The range starts out automatic; unticking the box comes before typing, and both ends must then
  // be fixed at the typed numbers.
  Click(tab_->KvDoubleEditAxisRangeAuto);
  Type(tab_->KvDoubleEditAxisRangeMin, "2");
  Type(tab_->KvDoubleEditAxisRangeMax, "8");
  EXPECT_EQ(axis->StartEnd(), TKvAxisEnd::Fixed);
  EXPECT_EQ(axis->StopEnd(), TKvAxisEnd::Fixed);
  EXPECT_EQ(axis->Start(), 2);
  EXPECT_EQ(axis->Stop(), 8);
  Click(tab_->RadioButtonAxisScalingDateTime);
  EXPECT_EQ(axis->Scaling(), TKvAxisScaling::DateTime);
  // The range edits switch to dates together with the axis scaling.
  EXPECT_TRUE(tab_->KvDoubleEditAxisRangeMin->AsDateTime());
  Click(tab_->RadioButtonAxisPositionT);
  EXPECT_EQ(axis->Position(), TKvAxisPosition::Top);
}

// Min and Max are written once the user leaves the edit or presses Enter: the partial texts "1" and "10"
// of "100" would reverse a 50..60 range and record undo at each key. Passing through writes nothing.
TEST_F(GraphsTabPagesTest, AxisRangeIsWrittenOnLeavingTheEdit) {
  TKvAxis* axis = graph_->PrimaryYAxis();
  TKvDoubleEdit* min = tab_->KvDoubleEditAxisRangeMin;
  TKvDoubleEdit* max = tab_->KvDoubleEditAxisRangeMax;
  tab_->activateWindow();
  // Focus events reach widgets only in an active window, and leaving the edit is one of the two
  // ways to write the number.
  ASSERT_TRUE(QTest::qWaitForWindowActive(tab_.get()));
  const struct {
    const char* name;
    std::function<void()> finish;
  } cases[] = {
      {"leaving", [&] { min->setFocus(); }},
      {"Enter", [&] { QTest::keyClick(max, Qt::Key_Return); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from a fixed 50..60 range, as the case before it left the stop at
    // 100.
    axis->SetStartEnd(TKvAxisEnd::Fixed);
    axis->SetStopEnd(TKvAxisEnd::Fixed);
    axis->SetStart(50);
    axis->SetStop(60);
    // The range was set on the axis directly, so the page is left and selected again to show 50
    // and 60.
    Select(graph_);
    Select(axis);
    // Cleared after the selection and before the typing, so that any entry counted below comes
    // from the edit.
    undo_->Clear();
    max->setFocus();
    max->selectAll();
    for (const char* key : {"1", "0", "0"}) {
      QTest::keyClicks(max, key);
      // The texts "1", "10" and "100" pass through the edit, and the axis keeps its stop at 60
      // through all three.
      EXPECT_EQ(axis->Stop(), 60) << key;
    }
    EXPECT_EQ(undo_->UndoCount(), 0);
    c.finish();
    EXPECT_EQ(axis->Stop(), 100);
    EXPECT_EQ(axis->Start(), 50);
    // The three keys give a single undo entry, written at the end.
    EXPECT_EQ(undo_->UndoList().count("Axis range stop"), 1);
  }
  // Moving the focus into Min and on to Max without typing must record nothing, even though both
  // edits are entered or left.
  undo_->Clear();
  min->setFocus();
  max->setFocus();
  EXPECT_EQ(undo_->UndoCount(), 0);
}

TEST_F(GraphsTabPagesTest, AxisPageKeepsWhatItCannotShow) {
  TKvAxis* axis = graph_->PrimaryYAxis();
  // None of the four scaling buttons stands for Seconds, so the page shows no button checked
  // rather than a wrong one.
  axis->SetScaling(TKvAxisScaling::Seconds);
  axis->SetStartEnd(TKvAxisEnd::FirstSet);
  axis->SetStopEnd(TKvAxisEnd::FirstSet);
  Select(axis);
  for (QRadioButton* b : {tab_->RadioButtonAxisScalingNormal, tab_->RadioButtonAxisScalingLog,
                          tab_->RadioButtonAxisScalingLogEE, tab_->RadioButtonAxisScalingDateTime})
    EXPECT_FALSE(b->isChecked());
  // A write from an unrelated control must not push the page's incomplete view of scaling and
  // range ends into the axis.
  Click(tab_->CheckBoxAxisTitleVisible);
  EXPECT_FALSE(axis->CaptionVisible());
  EXPECT_EQ(axis->Scaling(), TKvAxisScaling::Seconds);
  EXPECT_EQ(axis->StartEnd(), TKvAxisEnd::FirstSet);
  EXPECT_EQ(axis->StopEnd(), TKvAxisEnd::FirstSet);
  Click(tab_->RadioButtonAxisScalingLog);  // its own control changes it
  EXPECT_EQ(axis->Scaling(), TKvAxisScaling::Log);
}

TEST_F(GraphsTabPagesTest, AxisTitleRenamesTheItem) {
  Select(graph_->PrimaryXAxis());
  tab_->KvCaptionEditAxisTitle->SetCaption("\\iT\\i, min");
  EXPECT_EQ(graph_->PrimaryXAxis()->Caption(), "\\iT\\i, min");
  // The tree drops the italic marks and puts "Axis: " in front of the caption.
  EXPECT_EQ(ItemOf(graph_->PrimaryXAxis())->text(0), "Axis: T, min");
}

struct TNumberCase {
  const char* text;
  double expected;
};

TEST_F(GraphsTabPagesTest, SerieNumbersRefuseNonFiniteTextAndClamp) {
  Select(serie_);
  // The order matters: "inf" and "nan" are refused, so they must leave the 7 of the first case in
  // place. Finite numbers out of range are clamped instead: 1000 to 100 and -3 to 0.
  const TNumberCase cases[] = {{"7", 7}, {"inf", 7}, {"nan", 7}, {"1000", 100}, {"-3", 0}};
  for (const TNumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    Type(tab_->KvNumericUpDnLineThickness, c.text);
    EXPECT_EQ(serie_->Line()->Width(), c.expected);
  }
  Type(tab_->KvIntegerEditCoefRange, "-5");
  EXPECT_EQ(serie_->CoefRange(), 0);
  Type(tab_->KvIntegerEditCoefRange, "12");
  EXPECT_EQ(serie_->CoefRange(), 12);
}

TEST_F(GraphsTabPagesTest, SerieVisibilityPairs) {
  Select(serie_);
  // The title box switches the legend entry and the serie's Visible together but leaves the line
  // alone; the line belongs to CheckBoxSerieVisible.
  Click(tab_->CheckBoxSerieTitleVisible);
  EXPECT_FALSE(serie_->IncludeInLegend());
  EXPECT_FALSE(serie_->Visible());
  EXPECT_TRUE(serie_->Line()->Visible());
  Click(tab_->CheckBoxSerieVisible);
  EXPECT_FALSE(serie_->Line()->Visible());
  Click(tab_->CheckBoxCoefVisible);
  EXPECT_TRUE(RegressionOf(*serie_)->Visible());
  // Leaving the serie and returning fills the page anew, so the boxes must read both states back
  // from the model.
  Select(graph_);
  Select(serie_);
  EXPECT_FALSE(tab_->CheckBoxSerieVisible->isChecked());
  EXPECT_FALSE(tab_->CheckBoxSerieTitleVisible->isChecked());
}

TEST_F(GraphsTabPagesTest, SelectingASerieWithoutTwinMakesOne) {
  delete RegressionOf(*serie_);  // as a file may hold it
  Select(serie_);
  TKvLinearRegression* twin = RegressionOf(*serie_);
  ASSERT_NE(twin, nullptr);
  // Both sides are pointers: the new regression has to share the serie's own data vector, not hold
  // a copy of it.
  EXPECT_EQ(twin->XData(), serie_->XData());
  Click(tab_->CheckBoxCoefVisible);
  EXPECT_TRUE(twin->Visible());
  EXPECT_TRUE(twin->Caption().startsWith("LR: Serie 1"));
}

TEST_F(GraphsTabPagesTest, SerieAxesComeFromTheTree) {
  TKvAxis* right = AddAxis(*graph_);
  tab_->UpdateTreeViewGraphs();
  Select(serie_);
  // The three entries are the primary X axis, the primary Y axis and the added one.
  ASSERT_EQ(tab_->ComboBoxSelectedYAxis->count(), 3);
  EXPECT_EQ(tab_->ComboBoxSelectedYAxis->currentText(), "Y-Axis");
  tab_->ComboBoxSelectedYAxis->setCurrentIndex(tab_->ComboBoxSelectedYAxis->findText("Axis: 3"));
  EXPECT_EQ(serie_->YAxis(), right);
  // The regression moves to the new axis with its serie, or its line would be drawn against
  // another scale.
  EXPECT_EQ(RegressionOf(*serie_)->YAxis(), right);
  EXPECT_EQ(serie_->XAxis(), graph_->PrimaryXAxis());
}

// The wheel turned over an axis combo while scrolling the page scrolls the page and keeps the serie's axes;
// once the combo has the focus, the wheel chooses.
TEST_F(GraphsTabPagesTest, WheelOverAnAxisComboScrollsThePageUntilTheComboHasTheFocus) {
  TKvAxis* right = AddAxis(*graph_);
  tab_->UpdateTreeViewGraphs();
  tab_->resize(1200, 500);  // the serie page scrolls
  Select(serie_);
  QScrollBar* page = tab_->TabSheet2->findChild<QScrollArea*>()->verticalScrollBar();
  ASSERT_GT(page->maximum(), 0);
  tab_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(tab_.get()));
  // The focus starts in the tree, so neither combo has it when the wheel turns over them.
  tab_->TreeViewGraphs->setFocus();
  // One notch up, as from the window system (only such a wheel goes on to the parents).
  const auto wheelUp = [](QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // An angle delta of 120 is one notch of an ordinary mouse wheel, and a positive value turns it
    // up.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(w, &e);
  };
  // Both combos stand below their first entry: a notch up would choose another axis.
  ASSERT_GT(tab_->ComboBoxSelectedXAxis->currentIndex(), 0);
  ASSERT_GT(tab_->ComboBoxSelectedYAxis->currentIndex(), 0);
  for (QComboBox* combo : {tab_->ComboBoxSelectedXAxis, tab_->ComboBoxSelectedYAxis}) {
    SCOPED_TRACE(combo->objectName().toStdString());
    // Back to the bottom for each combo, so that a notch up has room to move the page.
    page->setValue(page->maximum());
    wheelUp(combo);
    EXPECT_EQ(serie_->XAxis(), graph_->PrimaryXAxis());
    EXPECT_EQ(serie_->YAxis(), graph_->PrimaryYAxis());
    EXPECT_LT(page->value(), page->maximum());
    EXPECT_FALSE(combo->hasFocus());
  }
  tab_->ComboBoxSelectedXAxis->setFocus();
  // Notches beyond the first entry change nothing, so the test need not know how far down the
  // combo stands.
  for (int notch = 0; notch < 3; ++notch) wheelUp(tab_->ComboBoxSelectedXAxis);  // to the first entry
  EXPECT_EQ(serie_->XAxis(), right);
}

TEST_F(GraphsTabPagesTest, ExpressionMarksFollowTheValidation) {
  Select(serie_);
  // ImageX2 and ImageY2 mark a valid expression, ImageX1 and ImageY1 an invalid one. isVisibleTo
  // asks about the marks relative to the tab and does not depend on the tab's window being on
  // screen.
  EXPECT_TRUE(tab_->ImageX2->isVisibleTo(tab_.get()));
  EXPECT_FALSE(tab_->ImageX1->isVisibleTo(tab_.get()));
  tab_->EditYExpression->setText("2*(");
  // An expression that fails validation is still stored in the serie; only the mark tells the
  // user. The X mark must not change with it.
  EXPECT_EQ(serie_->YExpression(), "2*(");
  EXPECT_TRUE(tab_->ImageY1->isVisibleTo(tab_.get()));
  EXPECT_FALSE(tab_->ImageY2->isVisibleTo(tab_.get()));
  EXPECT_TRUE(tab_->ImageX2->isVisibleTo(tab_.get()));
}

TEST_F(GraphsTabPagesTest, ExpressionEditorResultWritesTheSerie) {
  Select(serie_);
  // The editor gets both expressions by reference and returns true to accept them. It is opened
  // from the X button here, yet the changed Y expression must be written as well.
  tab_->OpenExpressionEditor = [this](TMeasurement* m, QString& x, QString& y) {
    EXPECT_EQ(m, m_);
    EXPECT_EQ(x, "$N1.V1");
    x = "$N1.V3";
    y = "$N1.V1+1";
    return true;
  };
  QTest::mouseClick(tab_->ButtonExpressionEditorX, Qt::LeftButton);
  EXPECT_EQ(serie_->XExpression(), "$N1.V3");
  EXPECT_EQ(serie_->YExpression(), "$N1.V1+1");
  // "Aliases" has no action: the serie stays as it is and nothing is asked.
  QTest::mouseClick(tab_->ButtonAliases, Qt::LeftButton);
  EXPECT_EQ(serie_->XExpression(), "$N1.V3");
  EXPECT_EQ(serie_->YExpression(), "$N1.V1+1");
  EXPECT_TRUE(host_.Messages.isEmpty());
}

TEST_F(GraphsTabPagesTest, DrawSerieRecomputesFromTheNodePoints) {
  // A stray point shows whether drawing replaces the data: appending to it would give six points
  // instead of five.
  serie_->XData()->Add(99);
  serie_->YData()->Add(99);
  Select(serie_);
  const int undo = undo_->UndoCount();
  QTest::mouseClick(tab_->ButtonCalcX, Qt::LeftButton);
  ASSERT_EQ(serie_->XData()->Count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(serie_->XData()->Value(i), i);
    EXPECT_EQ(serie_->YData()->Value(i), 2.0 * (2 * i + 1));
  }
  EXPECT_TRUE(serie_->ExpressionsValid());
  EXPECT_FALSE(serie_->ExpressionsChanged());
  // The points are derived from the node, so recomputing them must not add an undo step.
  EXPECT_EQ(undo_->UndoCount(), undo);
  EXPECT_TRUE(host_.Messages.isEmpty());
}

// Nodes switched off once a run is over still hold their points: the serie is drawn over the longest of
// them, as a rebuild after deleted points draws it, not over the first point alone.
TEST_F(GraphsTabPagesTest, DrawSerieOverNodesSwitchedOffTakesAllTheirPoints) {
  auto* shorter = new TMeasurementNode(m_->Nodes());
  shorter->SetName("N2");
  shorter->NodeType = "M2";
  shorter->SetMeasurement(m_);
  // With only three points this node would cut the serie short if it set the number of points.
  for (int i = 0; i < 3; ++i) shorter->AddData(46000 + i, 7, 7, 7);
  const struct {
    const char* what;
    bool firstActive;
    int points;
  } cases[] = {{"the longer node on", true, 5}, {"every node off", false, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // In the second case no node is active, and the count must still come from N1, the longest,
    // giving 5 points with a last Y value of 2 * 9 = 18.
    m_->Node(0)->Active = c.firstActive;
    shorter->Active = false;
    Select(serie_);
    QTest::mouseClick(tab_->ButtonCalcX, Qt::LeftButton);
    ASSERT_EQ(serie_->XData()->Count(), c.points);
    for (int i = 0; i < c.points; ++i) EXPECT_EQ(serie_->YData()->Value(i), 2.0 * (2 * i + 1));
  }
}

TEST_F(GraphsTabPagesTest, DrawSerieStopsBeforeClearingWhenAnExpressionFails) {
  serie_->XData()->Add(99);
  serie_->YData()->Add(99);
  Select(serie_);
  // The trailing operator makes X invalid while Y stays valid, so one bad expression is enough to
  // stop the drawing.
  tab_->EditXExpression->setText("$N1.V1+");
  QTest::mouseClick(tab_->ButtonCalcX, Qt::LeftButton);
  EXPECT_EQ(host_.Messages, QStringList("Expressions failed to validate"));
  EXPECT_FALSE(serie_->ExpressionsValid());
  // The old point is still there, which shows that validation comes before the data is cleared.
  EXPECT_EQ(serie_->XData()->Count(), 1);
}

TEST_F(GraphsTabPagesTest, DrawSerieWithoutDataLeavesTheSerieEmpty) {
  TMeasurement& empty = AddMeasurement("Empty", {"M2"});
  TKvPointSeries* serie = AddSerie(*AddGraph(empty, tab_->PanelGraphs));
  // Constant expressions need no node data, so only the missing points can keep the serie empty.
  // The old point must go all the same.
  serie->SetXExpression("1");
  serie->SetYExpression("2");
  serie->XData()->Add(5);
  serie->YData()->Add(5);
  ASSERT_LT(empty.MaxIndexAll(), 0);
  tab_->UpdateTreeViewGraphs();
  Select(serie);
  QTest::mouseClick(tab_->ButtonCalcX, Qt::LeftButton);
  EXPECT_EQ(serie->XData()->Count(), 0);
  EXPECT_EQ(serie->YData()->Count(), 0);
}

TEST_F(GraphsTabPagesTest, DrawSerieNeedsASerieItem) {
  Select(serie_);
  // The serie page was filled last, but the graph is now the current item, so the button has no
  // serie to work on and must not fall back on the earlier one.
  Select(graph_);
  QTest::mouseClick(tab_->ButtonCalcX, Qt::LeftButton);
  EXPECT_EQ(serie_->XData()->Count(), 0);
}

TEST_F(GraphsTabPagesTest, MarkerPageFillsWritesAndDeletes) {
  auto* marker = new TKvLabelWithArrowMarker(&root_);
  marker->SetGraph(graph_);
  marker->SetCaption("Peak");
  marker->Font()->SetSize(10.6f);
  // QPointer becomes null when its object is destroyed, so the test can check the deletion without
  // touching a freed marker.
  QPointer<TKvLabelWithArrowMarker> guard = marker;
  tab_->UpdateMarker(marker);
  QCoreApplication::processEvents();
  EXPECT_EQ(ShownPages(), QStringList("Marker settings"));
  // The edit takes whole numbers, so the stored size of 10.6 is shown rounded as 11.
  EXPECT_EQ(tab_->KvNumericUpDnMarkerFontSize->Value(), 11);
  Type(tab_->KvNumericUpDnMarkerSize, "3");
  EXPECT_EQ(marker->Arrow()->Width(), 3);
  Click(tab_->CheckBoxMarkerVisible);
  // Compared with the box instead of a fixed value, so the test holds whichever state the marker
  // starts in.
  EXPECT_EQ(marker->Arrow()->Visible(), tab_->CheckBoxMarkerVisible->isChecked());
  QTest::mouseClick(tab_->ButtonDeleteMarker, Qt::LeftButton);
  EXPECT_TRUE(guard.isNull());
  // With its marker gone the page has nothing to edit and is hidden, and no other page takes its
  // place.
  EXPECT_TRUE(ShownPages().isEmpty());
}

// The lists captions, x and y run in parallel: entry i of each describes serie i. Empty lists mean
// a graph without series.
struct TDefaultCase {
  const char* type;
  const char* xCaption;
  const char* yCaption;
  QStringList captions;
  QStringList x;
  QStringList y;
};

TEST_F(GraphsTabPagesTest, DefaultGraphPerNodeType) {
  const TDefaultCase cases[] = {
      {"IC", "Elapsed time, m", "Conductance, G", {"Conductance vs Time"}, {"$N2.TM"}, {"$N2.G"}},
      {"IS", "RS", "-X", {"Nyquist plot"}, {"$N2.RS"}, {"-$N2.X"}},
      {"M2", "Elapsed time, m", "Resistance", {"Resistance vs Time"}, {"$N2.TM"}, {"$N2.M2"}},
      {"M4", "Elapsed time, m", "Resistance", {"Resistance vs Time"}, {"$N2.TM"}, {"$N2.M4"}},
      {"MV", "Elapsed time, m", "Voltage", {"Voltage vs Time"}, {"$N2.TM"}, {"$N2.MV"}},
      {"MC", "Elapsed time, m", "Current", {"Current vs Time"}, {"$N2.TM"}, {"$N2.MC"}},
      {"ET", "Elapsed time, m", "Temperature", {"Temperature vs Time"}, {"$N2.TM"}, {"$N2.ET"}},
      {"FL", "Elapsed time, m", "FLow", {"Flow vs Time", "Setpoint vs Time"}, {"$N2.TM", "$N2.TM"}, {"$N2.FL", "$N2.FLS"}},
      {"GF", "X-Axis", "Y-Axis", {}, {}, {}},
  };
  for (const TDefaultCase& c : cases) {
    SCOPED_TRACE(c.type);
    // The type under test sits on the second node, so an expression wrongly built from the first
    // node would read $N1 and fail.
    TMeasurement& m = AddMeasurement("Run", {"M2", c.type});
    // Cleared for each case, so that the first text below comes from this case's call.
    host_.StatusTexts.clear();
    tab_->ButtonCreateDefaultGraphClick(m.Node(1));
    ASSERT_EQ(m.Graphs()->Count(), 1);
    auto* graph = qobject_cast<TKvGraph2D*>(m.Graphs()->Items(0));
    // The title joins the captions of the measurement and the node with the node type, for example
    // "Run Node 2 IC".
    EXPECT_EQ(graph->Caption(), QString("Run Node 2 ") + c.type);
    EXPECT_EQ(graph->PrimaryXAxis()->Caption(), c.xCaption);
    EXPECT_EQ(graph->PrimaryYAxis()->Caption(), c.yCaption);
    QStringList captions, x, y;
    for (TKvPointSeries* s : GraphPointSeries(graph)) {
      captions << s->Caption();
      x << s->XExpression();
      y << s->YExpression();
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    // value(0) gives an empty string if no status was sent, so the check fails cleanly instead of
    // reading past the end of the list.
    EXPECT_EQ(host_.StatusTexts.value(0), "Default graph created for selected node");
    // No tree update is called here: creating the default graph has to add its item by itself.
    EXPECT_NE(ItemOf(graph), nullptr);
  }
}

TEST_F(GraphsTabPagesTest, DefaultGraphOfTheNamedExample) {
  TMeasurement& oven = AddMeasurement("Oven", {"ET", "ET", "M2"});
  oven.Node(2)->Caption = "Sample";
  // Node counts from zero, so the chosen Node(2) is the third node, N3. Renaming its neighbour
  // must not change the $N3 in the expressions.
  oven.Node(1)->SetName("N9");
  tab_->ButtonCreateDefaultGraphClick(oven.Node(2));
  auto* graph = qobject_cast<TKvGraph2D*>(oven.Graphs()->Items(0));
  EXPECT_EQ(graph->Caption(), "Oven Sample M2");
  EXPECT_EQ(graph->PrimaryXAxis()->Scaling(), TKvAxisScaling::Normal);
  const QList<TKvPointSeries*> series = GraphPointSeries(graph);
  ASSERT_EQ(series.size(), 1);
  EXPECT_EQ(series[0]->Caption(), "Resistance vs Time");
  EXPECT_EQ(series[0]->XExpression(), "$N3.TM");
  EXPECT_EQ(series[0]->YExpression(), "$N3.M2");
}

TEST_F(GraphsTabPagesTest, DefaultGraphRefusals) {
  // The first node has a type without a default graph and the second has no type at all, so each
  // gets its own message.
  TMeasurement& m = AddMeasurement("Run", {"AU", ""});
  const int graphs = m.Graphs()->Count();
  tab_->ButtonCreateDefaultGraphClick(nullptr);
  // A measurement is a valid tree object but no node, so it is refused with the same message as a
  // null pointer.
  tab_->ButtonCreateDefaultGraphClick(&m);
  tab_->ButtonCreateDefaultGraphClick(m.Node(0));
  tab_->ButtonCreateDefaultGraphClick(m.Node(1));
  EXPECT_EQ(host_.Messages, QStringList({"Can not apply, no node selected.", "Can not apply, no node selected.",
                                         "For action node type there is no default graph type.",
                                         "Can not apply, selected node has no type."}));
  // A refusal must come before a graph is added, or an empty one would stay behind in the
  // measurement.
  EXPECT_EQ(m.Graphs()->Count(), graphs);
}

}  // namespace
}  // namespace tyrne::test

