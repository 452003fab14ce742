// The number format, time, import and regular-expression pages of the Tools tab, the About page, the help
// pages and the alias form, driven through their widgets.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QUrlQuery>
#include <cmath>

#include "app/FormAliases.h"
#include "app/FormMain.h"
#include "app/MeasurementsTab.h"
#include "app/NodeDataList.h"
#include "app/NodeDataPage.h"
#include "app/NodePages.h"
#include "app/ToolsTab.h"
#include "app/ToolsTexts.h"
#include "base/FormatSettings.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "core/startup/MeasuringEngineBase.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "platform/settings/SettingsStore.h"
#include "tests/app/ToolsFixture.h"
#include "tests/graph_drawing/DrawingTestSupport.h"

namespace tyrne::test {
namespace {

class DataToolsTest : public ToolsFixture {};

// The sign in the rule picks the decimal separator of the result, whatever the locale: "0,0" gives
// 1,3 and "0.0" gives 1.3 in both rounds. The source lines keep their point, so 1.25 must also be
// read as a number under a comma locale. A line that is no number, "abc", is formatted as 0 and
// not skipped, which keeps results and source line for line.
TEST_F(DataToolsTest, FormatRulesKeepTheirSeparatorInBothLocales) {
  ShowPage("Number format tool");
  tools_->MemoFormatSource->setPlainText("1.25\nabc\n-0.5");
  for (const QChar separator : {u'.', u','}) {
    // Made inside the loop, so each separator holds for one round of all three rules.
    const TScopedFormatSettings locale(separator);
    for (const auto& [rule, expected] : {std::pair{"0,0", "1,3\n0,0\n-0,5"}, std::pair{"0.0", "1.3\n0.0\n-0.5"},
                                         std::pair{"0.00E+00", "1.25E+00\n0.00E+00\n-5.00E-01"}}) {
      tools_->EditFormatRule->setText(rule);
      Click(tools_->ButtonFormatDo);
      EXPECT_EQ(QString(expected), tools_->MemoFormatResults->toPlainText()) << rule << " " << char(separator.unicode());
    }
  }
}

TEST_F(DataToolsTest, ExampleRulesAndDefaults) {
  ShowPage("Number format tool");
  EXPECT_EQ("0.##", tools_->EditFormatRule->text());
  EXPECT_EQ(11, tools_->MemoFormatSource->toPlainText().split('\n').size());
  // An assertion and not an expectation, since the rows chosen below must exist.
  ASSERT_EQ(9, tools_->ListBoxExampleRules->count());
  Choose(tools_->ListBoxExampleRules, 3);
  EXPECT_EQ("0.0E+", tools_->EditFormatRule->text());
  Choose(tools_->ListBoxExampleRules, 0);  // the first one too
  EXPECT_EQ("0", tools_->EditFormatRule->text());
}

TEST_F(DataToolsTest, TimeToolAddsTheDateTimeNumberWithAPoint) {
  const TScopedFormatSettings comma(u',');
  ShowPage("Time tool");
  tools_->DateTimePicker1->setDate(QDate(2024, 1, 2));
  tools_->DateTimePicker2->setTime(QTime(12, 0, 0));
  // 2024-01-02 is day 45293 counted from 1899-12-30 and noon adds half a day. The sum must show as
  // 45293.5 although the locale in force writes a comma.
  Click(tools_->DateTimeAdd);
  EXPECT_TRUE(tools_->Memo6->toPlainText().endsWith(" - 45293.5")) << tools_->Memo6->toPlainText().toStdString();
}

// The time picker starts at the present second: a time typed into it gives the number of that very second,
// with no milliseconds of the moment the page was made. 2024-06-13 14:05:30 is 45456 days after 1899-12-30
// and 50730 s of 86400.
TEST_F(DataToolsTest, TimeToolGivesTheNumberOfTheTimeShown) {
  ShowPage("Time tool");
  tools_->DateTimePicker1->setDate(QDate(2024, 6, 13));
  QTimeEdit* picker = tools_->DateTimePicker2;
  picker->setFocus();
  const std::pair<QDateTimeEdit::Section, const char*> typed[] = {{QDateTimeEdit::HourSection, "14"},
                                                                  {QDateTimeEdit::MinuteSection, "05"},
                                                                  {QDateTimeEdit::SecondSection, "30"}};
  // Each section is selected before its digits are typed, so that they replace what that section
  // shows. Keys reach only hours, minutes and seconds: a millisecond part left in the picker would
  // stay there unseen.
  for (const auto& [section, keys] : typed) {
    picker->setSelectedSection(section);
    QTest::keyClicks(picker, keys);
  }
  ASSERT_EQ("14:05:30", picker->text());
  Click(tools_->DateTimeAdd);
  // 50730 / 86400 is 0.58715277..., rounded here to ten decimals. One millisecond is about
  // 0.0000000116 of a day, so even that much left over would change the last digits. The whole
  // memo is compared, so the click adds this line and nothing else.
  EXPECT_EQ("2024-06-13 14:05:30 - 45456.5871527778", tools_->Memo6->toPlainText());
}

TEST_F(DataToolsTest, AddDataReadsEveryLineFirst) {
  ShowPage("Import data");
  TMeasurement& m = Add("Flow data", {{"First", "FL"}, {"Second", "FL"}});
  TMeasurementNode* node = m.Node(0);
  // The point that must survive a refused import: a count of 1 after a failing case means that the
  // node was not touched.
  node->AddData(1, 7, 7, 7);
  struct TCase {
    const char* x;
    const char* y;
    const char* message;
    int points;
  };
  const TCase cases[] = {
      {"1\n2\nx", "4\n5\n6", "'x' is not a valid floating point value (line 3)", 1},
      {"1\n2\n3", "4\n5", "Line 3 of X has no Y value: Y has 2 lines.", 1},
      {"1\n2\n3\n", "4\n5\n6.5", "Added 3 points of data to X and Y", 3},
  };
  for (const TCase& c : cases) {
    host_.Messages.clear();
    tools_->Memo13->setPlainText(c.x);
    tools_->Memo14->setPlainText(c.y);
    Click(tools_->Button6);
    EXPECT_EQ(QStringList{c.message}, host_.Messages) << c.x;
    EXPECT_EQ(c.points, node->DataCount()) << c.x;
  }
  EXPECT_TRUE(node->Active);
  // X goes to Value1 and Y to Value2 of the same line, while Value3 stays 0. The second node of
  // the measurement gets nothing.
  EXPECT_EQ(3, node->Data()[2].Value1);
  EXPECT_EQ(6.5, node->Data()[2].Value2);
  EXPECT_EQ(0, node->Data()[2].Value3);
  EXPECT_EQ(0, m.Node(1)->DataCount());

  // With a comma locale the numbers are typed with a comma. Index 0 then holds the new pair 1.5
  // and 2.25, where the import before had left 1 and 4: an import replaces the points and does not
  // append.
  const TScopedFormatSettings comma(u',');
  tools_->Memo13->setPlainText("1,5");
  tools_->Memo14->setPlainText("2,25");
  Click(tools_->Button6);
  EXPECT_EQ(1.5, node->Data()[0].Value1);
  EXPECT_EQ(2.25, node->Data()[0].Value2);
}

// The node pages showed the node before its points came in: they show it active with the new points, so an
// Apply on them keeps both.
TEST_F(DataToolsTest, AddDataShowsTheNodeAgainSoApplyKeepsIt) {
  TMeasurement& m = Add("Flow data", {{"First", "FL"}});
  TMeasurementNode* node = m.Node(0);
  // The node starts inactive with one point, so that both the check box and the point list have
  // something to change when the import makes it active with two.
  node->Active = false;
  node->AddData(1, 7, 7, 7);
  window_->PageControlMain->setCurrentWidget(tab_);
  Select(Root(0)->child(0));
  tab_->PageControlMeasurementDetails->setCurrentWidget(tab_->TabSheetM3);
  // These two checks make sure that the pages really hold the old state before the import; without
  // that the rest would prove nothing.
  ASSERT_FALSE(window_->NodePages->CheckBoxNodeIsActive->isChecked());
  ASSERT_EQ(1, window_->NodeDataPage->Model->DataCount());

  window_->PageControlMain->setCurrentWidget(tools_);
  ShowPage("Import data");
  tools_->Memo13->setPlainText("1\n2");
  tools_->Memo14->setPlainText("3\n4");
  Click(tools_->Button6);
  ASSERT_TRUE(node->Active);

  window_->PageControlMain->setCurrentWidget(tab_);
  EXPECT_TRUE(window_->NodePages->CheckBoxNodeIsActive->isChecked());
  EXPECT_EQ(2, window_->NodeDataPage->Model->DataCount());
  // Apply writes what the pages hold back to the node. Had they kept the old state, it would
  // switch the node off again and bring back the single point.
  Click(tab_->ButtonNodeApply);
  EXPECT_TRUE(node->Active);
  EXPECT_EQ(2, node->DataCount());
}

// A pass that runs until `runFor` looks have been taken at it; each look calls `onPoll` first.
class TRunningPass : public TMeasuringEngineBase {
 public:
  int polls = 0;
  // The pass reports its end at look runFor + 1: with 5, looks one to five say it is running and
  // the sixth that it has finished. The default is large enough that only a cancel ends the wait.
  int runFor = 1000000;
  std::function<void()> onPoll;
  // Finished() is const in the base class, but each look must be counted, hence the cast. The
  // callback runs before the count goes up, so it sees the number of earlier looks: polls is 3
  // during the fourth one.
  bool Finished() const override {
    auto* self = const_cast<TRunningPass*>(this);
    if (self->onPoll) self->onPoll();
    return ++self->polls > runFor;
  }
  // No thread stands behind this pass, so there is nothing to stop or to wait for; only the count
  // of looks ends it.
  void Terminate() override {}
  bool WaitFor(std::int64_t) override { return true; }
};

TEST_F(DataToolsTest, AddDataWaitsForARunningPassAndCanBeCancelled) {
  ShowPage("Import data");
  TMeasurement& m = Add("Flow data", {{"First", "FL"}});
  TMeasurementNode* node = m.Node(0);
  node->AddData(1, 7, 7, 7);
  tools_->Memo13->setPlainText("1\n2");
  tools_->Memo14->setPlainText("3\n4");
  TRunningPass pass;
  bool timerDuring = true;
  pass.onPoll = [&] {
    // Becomes false at the first look that finds the timer stopped, and stays false from then on.
    timerDuring = timerDuring && window_->Timer1->isActive();
    // The cancel click comes from inside the wait, at the fourth look, because the click on
    // Button6 does not return before the wait is over. The cancel button must be showing by then.
    if (pass.polls == 3) {
      EXPECT_FALSE(tools_->Button6Cancel->isHidden());
      Click(tools_->Button6Cancel);
    }
  };
  // Started here so that the test can tell a timer that was paused and resumed from one that never
  // ran.
  window_->Timer1->start();
  ActiveEngine = &pass;
  Click(tools_->Button6);
  EXPECT_EQ(1, node->DataCount());  // cancelled: nothing changed
  EXPECT_TRUE(host_.Messages.isEmpty());
  EXPECT_FALSE(timerDuring);
  EXPECT_TRUE(window_->Timer1->isActive());
  EXPECT_TRUE(tools_->Button6Cancel->isHidden());

  // Second round: the callback is taken off so that nobody cancels, and the pass ends at its sixth
  // look. The import must then go through by itself, without another click.
  pass.polls = 0;
  pass.runFor = 5;
  pass.onPoll = nullptr;
  Click(tools_->Button6);
  // ActiveEngine points to a local object, so it has to be cleared before the test returns; later
  // tests would otherwise use a dangling pointer.
  ActiveEngine = nullptr;
  EXPECT_EQ(2, node->DataCount());
  EXPECT_EQ(QStringList{"Added 2 points of data to X and Y"}, host_.Messages);
}

TEST_F(DataToolsTest, AddDataWithoutAMeasurementDoesNothing) {
  tools_->Memo13->setPlainText("1");
  tools_->Memo14->setPlainText("2");
  Click(tools_->Button6);
  // The first click had no measurement at all, the second has one without nodes. Neither has a
  // place for the points, and neither shows a message.
  Add("Empty");
  Click(tools_->Button6);
  EXPECT_TRUE(host_.Messages.isEmpty());
}

TEST_F(DataToolsTest, RegexDesignerShowsValuesOrWhyNot) {
  ShowPage("Regexp designer");
  // Clicked before any text is set, so the three values come from the pattern and source that the
  // page starts with.
  Click(tools_->ButtonRGE);
  EXPECT_DOUBLE_EQ(1.000206, tools_->KvDoubleEditRGE1->Value());
  EXPECT_DOUBLE_EQ(1e-4, tools_->KvDoubleEditRGE2->Value());
  EXPECT_DOUBLE_EQ(10002.36, tools_->KvDoubleEditRGE3->Value());
  EXPECT_TRUE(tools_->MemoRGEMatches->toPlainText().isEmpty());

  // A failed conversion shows NaN in all three, also where the other matches were numbers.
  const struct {
    const char* source;
    const char* message;
  } failures[] = {
      {"V=1.5 W=2x", "Value 2 : 2x failed to convert to a number at position: 2"},
      {"V=1x W=2 Z=3", "Value 1 : 1x failed to convert to a number at position: 2"},
  };
  // The optional x lets a match take in a letter that makes it no number. "V=1.5 W=2x" gives 1.5
  // and 2x, and the conversion of 2x stops at its second character, counted from 1. In "V=1x W=2
  // Z=3" the first match fails, so the valid 2 and 3 show NaN as well.
  tools_->EditRGE->setText("[0-9.]+x?");
  for (const auto& f : failures) {
    SCOPED_TRACE(f.source);
    tools_->MemoRGESource->setPlainText(f.source);
    Click(tools_->ButtonRGE);
    // NaN is unequal even to itself, so it needs isnan and not a comparison.
    EXPECT_TRUE(std::isnan(tools_->KvDoubleEditRGE1->Value()));
    EXPECT_TRUE(std::isnan(tools_->KvDoubleEditRGE2->Value()));
    EXPECT_TRUE(std::isnan(tools_->KvDoubleEditRGE3->Value()));
    EXPECT_EQ(f.message, tools_->MemoRGEMatches->toPlainText());
  }

  tools_->EditRGE->setText("(");
  Click(tools_->ButtonRGE);
  EXPECT_TRUE(tools_->MemoRGEMatches->toPlainText().startsWith("Invalid regular expression at position"));
  EXPECT_TRUE(std::isnan(tools_->KvDoubleEditRGE1->Value()));
  EXPECT_TRUE(host_.Messages.isEmpty());
}

TEST_F(DataToolsTest, DataImportTestsAtEveryKeyAndImportsAMeasurement) {
  ShowPage("Data import");
  tools_->MemoImport->setPlainText("T=12.5x\nT=7\nT=-3e2");
  tools_->Edit1->setFocus();
  // The keys arrive one by one, so the test also runs on beginnings such as "[" that do not
  // compile. In the end the pattern takes what follows the last "=" of each line, as $ matches at
  // every line end here.
  QTest::keyClicks(tools_->Edit1, "[^=]+$");
  EXPECT_EQ("12.5x\n7\n-3e2", tools_->Memo17->toPlainText());
  // A key released over a pattern that does not compile: the reason in the memo, no box.
  tools_->Edit1->setText("[^=");
  // setText sends no key event. The End key changes no text, but its release starts the test on
  // the new pattern.
  QTest::keyClick(tools_->Edit1, Qt::Key_End);
  EXPECT_TRUE(tools_->Memo17->toPlainText().startsWith("Invalid regular expression")) << tools_->Memo17->toPlainText().toStdString();
  EXPECT_TRUE(host_.Messages.isEmpty());
  tools_->Edit1->setText("[^=]+$");
  Click(tools_->ButtonDataImportTest);

  // One measurement is open already, so the imported one comes second and gets the 2 in its
  // caption.
  Add("Open one");
  Click(tools_->ButtonImport);
  ASSERT_EQ(2, OpenCount());
  TMeasurement* imported = Open(1);
  EXPECT_EQ("Imported data 2", imported->Caption);
  EXPECT_TRUE(imported->Template);
  EXPECT_EQ(20, imported->Name().size());
  ASSERT_EQ(1, imported->NodeCount());
  TMeasurementNode* node = imported->Node(0);
  EXPECT_EQ("N1", node->Name());
  EXPECT_EQ("A10 Undefined node", node->Caption);
  ASSERT_EQ(3, node->DataCount());
  // Value1 is the number and Value2 the index of the match. "12.5x" is no number: it keeps its
  // place with Value1 0, and its Value3 of 5 equals the position of the x counted from 1. Matches
  // that convert have 0 there, and -3e2 gives -300.
  const double expected[3][3] = {{0, 0, 5}, {7, 1, 0}, {-300, 2, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i][0], node->Data()[i].Value1) << i;
    EXPECT_EQ(expected[i][1], node->Data()[i].Value2) << i;
    EXPECT_EQ(expected[i][2], node->Data()[i].Value3) << i;
  }
  // The import also selects the new node in the tree and shows its name, with a $ in front, in the
  // edit field.
  QTreeWidgetItem* current = tab_->TreeViewMeasurements->currentItem();
  ASSERT_NE(nullptr, current);
  EXPECT_EQ("A10 Undefined node", current->text(0));
  EXPECT_EQ("$N1", tab_->EditNodeName->text());
}

// The reason a failed test shows in the matches memo is no match: importing after it takes only the
// matches found, so a pattern that does not compile gives a node without points.
TEST_F(DataToolsTest, ImportTakesNoReasonOfAFailedTestAsAValue) {
  ShowPage("Data import");
  tools_->MemoImport->setPlainText("T=12.5\nT=7");
  tools_->Edit1->setText("[^=]+$");
  Click(tools_->ButtonDataImportTest);
  tools_->Edit1->setFocus();
  QTest::keyClick(tools_->Edit1, Qt::Key_Backspace);  // "[^=]+": still compiles
  QTest::keyClick(tools_->Edit1, Qt::Key_Backspace);
  QTest::keyClick(tools_->Edit1, Qt::Key_Backspace);  // "[^=": no longer
  ASSERT_EQ("[^=", tools_->Edit1->text());
  ASSERT_TRUE(tools_->Memo17->toPlainText().startsWith("Invalid regular expression"));

  // The memo now holds the error text. Taken as a match, it would add a point to the node, so the
  // count must be 0 and not 1.
  Click(tools_->ButtonImport);
  ASSERT_EQ(1, OpenCount());
  TMeasurement* imported = Open(0);
  ASSERT_EQ(1, imported->NodeCount());
  EXPECT_EQ(0, imported->Node(0)->DataCount());

  // A pattern that compiles again shows and imports its matches.
  QTest::keyClicks(tools_->Edit1, "]+$");
  ASSERT_EQ("12.5\n7", tools_->Memo17->toPlainText());
  Click(tools_->ButtonImport);
  ASSERT_EQ(2, OpenCount());
  TMeasurementNode* node = Open(1)->Node(0);
  ASSERT_EQ(2, node->DataCount());
  EXPECT_EQ(12.5, node->Data()[0].Value1);
  EXPECT_EQ(7, node->Data()[1].Value1);
}

TEST_F(DataToolsTest, UpdateCheckCarriesTheFolderUnchanged) {
  // Each special character here would break a query that is joined as plain text: & ends the
  // parameter, # starts the fragment, and + can be read as a space.
  const QString folder = "/opt/My Tyrne & Co #1+2/";
  const QUrl url = UpdateCheckUrl("https://example.test/tyrneversion.php", "v2.1.0", folder);
  const QUrlQuery query(url);
  EXPECT_EQ("v2.1.0", query.queryItemValue("cur", QUrl::FullyDecoded));
  EXPECT_EQ(folder, query.queryItemValue("loc", QUrl::FullyDecoded));
  EXPECT_EQ("/tyrneversion.php", url.path());

  ASSERT_TRUE(WriteRegistryString("VersionAddress", "https://updates.example.test/tyrneversion.php"));
  QList<QUrl> opened;
  // Stands in for the browser: it records the address and returns false, so nothing opens and the
  // failure has to reach the log.
  tools_->OpenUrl = [&](const QUrl& u) {
    opened << u;
    return false;
  };
  tools_->ProgramFolder = folder;
  tools_->LabelFileVersion->setText("v2.1.0");
  ShowPage("About");
  TLogCapture log;
  QTest::mouseClick(tools_->LabelCheckVersion, Qt::LeftButton);
  ASSERT_EQ(1, opened.size());
  EXPECT_EQ("updates.example.test", opened[0].host());
  EXPECT_EQ(folder, QUrlQuery(opened[0]).queryItemValue("loc", QUrl::FullyDecoded));
  EXPECT_TRUE(log.Has("Could not open"));

  // The page is found through the parent of the label, so the test depends on neither its caption
  // nor its place among the tabs.
  window_->PageControlMain->setCurrentIndex(window_->PageControlMain->indexOf(tools_->Label115->parentWidget()));
  QTest::mouseClick(tools_->Label115, Qt::LeftButton);
  ASSERT_EQ(2, opened.size());
  EXPECT_EQ(ManualAddress(), opened[1].toString());
  EXPECT_EQ("Using the online manual is the easiest way to access most up-to-date information.", tools_->Label117->text());
}

TEST_F(DataToolsTest, ParameterHelpListsEveryParameter) {
  const QString text = window_->Memo9->toPlainText();
  EXPECT_TRUE(text.startsWith("Parameter\tNodetypes\tDescription\n"));
  const char* const parameters[] = {
      ".DF1 or .V1", ".DF2 or .V2", ".DF3 or .V3", ".FAM", ".LAM", ".TI", ".TS", ".TM", ".TH", ".TD", ".MIN1", ".MIN2",
      ".MIN3", ".MAX1", ".MAX2", ".MAX3", ".ISNAN1", ".AF1", ".AF2", ".AG1", ".AG2", ".AG3", ".AM1", ".ET", ".WSP",
      ".OP", ".FL", ".FLS", ".RS", ".X", ".F", ".P", ".Z", ".Y", ".G", ".B", ".RP", ".LS", ".LP", ".CS", ".CP", ".SF",
      ".M2", ".M4", ".MV", ".MC", ".PV", ".PC", ".OX", ".C", ".XS", ".XAV", ".XMA", ".XMI", ".YS", ".YAV", ".YMA",
      ".YMI", ".YP", ".LRR", ".LRA", ".LRB", ".LRC", ".LRD", ".LRE", ".LRF", ".LRG", ".LRH", ".LRI", ".LRJ", ".LRK",
      ".LRMA", ".LRMI"};
  const QStringList lines = text.split('\n');
  for (const char* parameter : parameters) {
    const bool listed = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
      // The tab after the name makes the match exact: without it the line of ".XS" would also
      // count as ".X".
      return line.startsWith(QString(parameter) + '\t');
    });
    EXPECT_TRUE(listed) << parameter;
  }
  // This row stands in the help twice, which the search above cannot tell, as it stops at the
  // first hit.
  EXPECT_EQ(2, text.count(".RS\tIS, IC\tResistance serial"));
  EXPECT_TRUE(text.contains("\n\nParameter\tThese parameters can be used to evaluate existing plots/series\n"));
  // Two tabs in a row: the column of node types is empty for the parameters of the second table.
  EXPECT_TRUE(text.contains(".LRA\t\tOffset of calculated line: Y = .LRA + .LRB * X"));
}

TEST_F(DataToolsTest, AliasFormIsMadeAndNotShown) {
  TForm1Aliases* form = tools_->Form1Aliases;
  ASSERT_NE(nullptr, form);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ("Expression Aliases", form->windowTitle());
  // family() returns the font asked for, not the one the system put in its place, so this holds on
  // machines without Courier New.
  EXPECT_EQ("Courier New", form->ListBoxAliases->font().family());
  EXPECT_EQ("Add or edit selected", form->ButtonAddOrEdit->text());
  EXPECT_EQ("Delete selected", form->ButtonDeleteSelected->text());
  EXPECT_EQ("Unselect", form->ButtonUnselect->text());
}

TEST_F(DataToolsTest, PagesLookRight) {
  Render("Number format tool", "format");
  Render("Time tool", "time");
  Render("Import data", "import");
  Render("Regexp designer", "regexp");
  Render("Data import", "dataimport");
  Render("About", "about");
  // The help pages are tabs of the main window and not pages of the Tools tab, so they are found
  // by caption. The short wait lets them lay out and paint before the picture is taken. Blanks and
  // colons are dropped for the file name: "Help: Parameters" is saved as tools-HelpParameters.
  for (const char* caption : {"Help", "Help: Parameters"}) {
    QTabWidget* pages = window_->PageControlMain;
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == caption) pages->setCurrentIndex(i);
    QTest::qWait(20);
    const QImage picture = window_->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    SaveForInspection(picture, QString("tools-%1").arg(QString(caption).remove(' ').remove(':')));
  }
}

}  // namespace
}  // namespace tyrne::test
