/*
 * Drives the integer, floating-point and up-down edits with key and mouse events in a shown
 * window, and checks value, text, signals and beeps. The usual path is to enter the edit, type or
 * paste, and then leave or press Return. Text that reads as a valid value updates Value while
 * typing; leaving or Return clamps, commits and formats the text again. Value and text are checked
 * separately because they can differ, as with a number out of range or an edit too narrow for its
 * digits. Size and font changes need their events processed before the shown text is read.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "base/DateTime.h"
#include "base/FormatSettings.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "graph/foundations/KvStringFunctions.h"
#include "tests/graph_controls/EditFixture.h"
#include "tests/graph_controls/ScreenshotSupport.h"

namespace tyrne {
namespace {

// The member order matters: the window has to exist before Add puts the edit into it, and the spy
// needs the edit. The window becomes the edit's parent and deletes it.
class IntegerEdit : public ::testing::Test {
 protected:
  IntegerEdit() : edit(w.Add(new TKvIntegerEdit)), changes(edit, &TKvIntegerEdit::ValueChanged) {}
  TEditWindow w;
  TKvIntegerEdit* edit;
  QSignalSpy changes;
};

TEST_F(IntegerEdit, WithoutRangeEveryValueIsTaken) {
  EXPECT_EQ(edit->text(), "0");
  edit->SetValue(-123456);
  EXPECT_EQ(edit->Value(), -123456);
  EXPECT_EQ(edit->text(), "-123456");
  EXPECT_EQ(changes.count(), 1);
  edit->SetValue(-123456);
  EXPECT_EQ(changes.count(), 2) << "an unchanged value reports too";
}

TEST_F(IntegerEdit, TypingTakesInRangePrefixesAndLeavingClampsWithABeep) {
  edit->SetMaxValue(1000);
  w.Enter(edit);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  // Connected after the text was cleared, so that seen holds just what the typing and the leaving
  // report.
  std::vector<int> seen;
  QObject::connect(edit, &TKvIntegerEdit::ValueChanged, [&] { seen.push_back(edit->Value()); });
  QTest::keyClicks(edit, "2000");
  // 2, 20 and 200 lie within the maximum of 1000 and are taken at once. 2000 does not, so the text
  // shows it while the value and LastValid stay at 200, without a beep until the edit is left.
  EXPECT_EQ(seen, (std::vector<int>{2, 20, 200}));
  EXPECT_EQ(edit->text(), "2000");
  EXPECT_EQ(edit->LastValid(), "200");
  EXPECT_EQ(w.beeps, 0);
  w.Leave();
  EXPECT_EQ(edit->Value(), 1000);
  EXPECT_EQ(edit->text(), "1000");
  EXPECT_EQ(w.beeps, 1);
  EXPECT_EQ(seen.back(), 1000);
}

TEST_F(IntegerEdit, RaisingTheMinimumMovesTheValue) {
  edit->SetValue(5);
  changes.clear();
  edit->SetMaxValue(100);
  // 5 lies below the new minimum, so the value moves up to 50 without any typing. The number of
  // reports is left open; one is enough.
  edit->SetMinValue(50);
  EXPECT_EQ(edit->Value(), 50);
  EXPECT_EQ(edit->text(), "50");
  EXPECT_GE(changes.count(), 1);
}

TEST_F(IntegerEdit, KeyFilterAndBadPastes) {
  w.Enter(edit);
  edit->selectAll();
  // The 1 passes; the letter a, the point, the comma, the e and the plus sign are dropped with one
  // beep apiece, which makes five.
  QTest::keyClicks(edit, "1a.,e+");
  EXPECT_EQ(edit->text(), "1");
  EXPECT_EQ(w.beeps, 5);
  // A paste goes round the key filter, so here the parsing has to refuse the text. 99999999999 is
  // made of digits alone but exceeds the int maximum of 2147483647. The empty text also leaves the
  // value at 1.
  for (const char* bad : {"--1", "abc", "99999999999", "1e3", ""}) {
    TEditWindow::Paste(edit, bad);
    EXPECT_EQ(edit->Value(), 1) << bad;
  }
}

// The edit commands Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z pass the key filter without a beep.
TEST_F(IntegerEdit, EditCommandKeysPassTheFilter) {
  edit->SetValue(1234);
  w.Enter(edit);
  // Focus by Tab selects the whole text of a line edit; without this line the check below would
  // pass even if Ctrl+A did nothing.
  edit->deselect();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->selectedText(), "1234") << "select all";
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "") << "cut";
  // Puts back what the cut placed on the clipboard. The undo after it takes back this paste alone,
  // so the text is empty again, not 1234.
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "1234") << "paste";
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "") << "undo";
  EXPECT_EQ(w.beeps, 0);
}

TEST_F(IntegerEdit, HashesWhenTooNarrowAndTheFullTextOnEntry) {
  // Ten digits do not fit into 40 pixels. The hashes are display only: entering brings back the
  // full number, and leaving must not read the hashes as input.
  edit->setFixedWidth(40);
  QApplication::processEvents();
  edit->SetValue(1234567890);
  EXPECT_EQ(edit->text(), TKvNumberEditBase::Hashes());
  w.Enter(edit);
  EXPECT_EQ(edit->text(), "1234567890");
  w.Leave();
  EXPECT_EQ(edit->text(), TKvNumberEditBase::Hashes());
  EXPECT_EQ(edit->Value(), 1234567890);
}

TEST_F(IntegerEdit, EnterCommitsDoubleClicksAndBeeps) {
  QSignalSpy clicks(edit, &TKvIntegerEdit::DoubleClicked);
  edit->SetMaxValue(10);
  w.Enter(edit);
  edit->selectAll();
  QTest::keyClicks(edit, "12");  // 1 taken, 12 out of range
  // Return commits while the focus stays in the edit: the pending 12 becomes 10, and DoubleClicked
  // is emitted although no mouse is involved.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(edit->Value(), 10);
  EXPECT_EQ(edit->text(), "10");
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(w.beeps, 2) << "the clamp and the swallowed Enter";
}

class DoubleEdit : public ::testing::Test {
 protected:
  DoubleEdit() : edit(w.Add(new TKvDoubleEdit)), changes(edit, &TKvDoubleEdit::ValueChanged) {}
  TEditWindow w;
  TKvDoubleEdit* edit;
  QSignalSpy changes;
};

TEST_F(DoubleEdit, FreeFormatTextsAreFifteenSignificantDigits) {
  // Wide enough for 15 digits with sign and separator, so that fitting to the width does not
  // shorten the texts compared here.
  edit->setFixedWidth(400);
  QApplication::processEvents();
  for (const QChar sep : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings fs(sep);
    // 1e14 and 0.000123 are near the ends of the plain notation of %.15g: 1e14 still prints as
    // 100000000000000, while 1e15 would turn into 1e+15 and 0.0000123 into 1.23e-05.
    for (double v : {0.1, 1.0 / 3, 123456.789, -2.5, 1e14, 0.000123}) {
      edit->SetValue(v);
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", v);
      EXPECT_EQ(edit->text(), QString::fromLatin1(buf).replace('.', sep)) << v;
    }
  }
}

TEST_F(DoubleEdit, FormatPatternAndDecimalPlaces) {
  // The # places drop trailing zeros, so 3 shows without a separator. SetDecimalPlaces pads
  // instead, giving 2.500, and a request for 40 places is cut to 18.
  edit->SetFormat("0.##");
  edit->SetValue(2.5);
  EXPECT_EQ(edit->text(), "2.5");
  edit->SetValue(3);
  EXPECT_EQ(edit->text(), "3");
  // A local object with a parent is fine here: it is destroyed at the end of the test, before the
  // fixture's window, and takes itself off the parent's list of children.
  TKvNumericUpDn updn(&w.window);
  updn.SetDecimalPlaces(3);
  updn.SetValue(2.5);
  EXPECT_EQ(updn.text(), "2.500");
  updn.SetDecimalPlaces(40);
  EXPECT_EQ(updn.DecimalPlaces(), 18);
}

TEST_F(DoubleEdit, ANarrowEditShortensThenHashes) {
  edit->setFixedWidth(70);
  QApplication::processEvents();
  edit->SetValue(1.0 / 3);
  const QString shown = edit->text();
  // The full text 0.333333333333333 has 17 characters, so a shorter one shows that digits were
  // dropped to fit.
  EXPECT_LT(shown.size(), 17);
  EXPECT_TRUE(shown.startsWith("0.3")) << shown.toStdString();
  EXPECT_LE(edit->fontMetrics().horizontalAdvance(shown), edit->UsableWidth() + 2);
  w.Enter(edit);
  EXPECT_EQ(edit->text(), "0.333333333333333");
  w.Leave();
  // The comparison is exact on purpose: reading back even the full 15-digit text would give a
  // number slightly different from 1.0 / 3.
  EXPECT_EQ(edit->Value(), 1.0 / 3) << "leaving without typing keeps the value";
  EXPECT_EQ(w.beeps, 0);

  edit->setFixedWidth(14);
  QApplication::processEvents();
  edit->SetValue(-1.2345e-300);
  EXPECT_EQ(edit->text(), TKvNumberEditBase::Hashes());
  // Switching the hashes off formats the shown text again at once, with no new SetValue. The text
  // may then be wider than the edit.
  edit->SetDoHashes(false);
  EXPECT_NE(edit->text(), TKvNumberEditBase::Hashes());
  EXPECT_EQ(edit->text(), FloatToStrFit(2, -1.2345e-300)) << "the shortest attempt stays";
}

TEST_F(DoubleEdit, TypingInBothLocales) {
  for (const QChar sep : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings fs(sep);
    w.Enter(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QString("1") + sep + "2");
    EXPECT_EQ(edit->Value(), 1.2) << "locale separator " << sep.toLatin1();
    edit->selectAll();
    QTest::keyClicks(edit, "2.75");
    EXPECT_EQ(edit->Value(), 2.75) << "a point reads in every locale";
    edit->selectAll();
    // The counter runs on through both passes of the loop, so it is zeroed to count just the beep
    // for the x.
    w.beeps = 0;
    QTest::keyClicks(edit, "5x");
    EXPECT_EQ(edit->text(), "5");
    EXPECT_EQ(w.beeps, 1) << "a letter other than E beeps";
    // Typed behind the 5 that is left, this makes 5E2, which reads as 500.
    QTest::keyClicks(edit, "E2");
    EXPECT_EQ(edit->Value(), 500);
    w.Leave();
  }
  {
    TScopedFormatSettings fs(QChar('.'));
    w.Enter(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "3,5");
    EXPECT_EQ(edit->text(), "35") << "a comma is no key of a point locale";
    w.Leave();
  }
}

TEST_F(DoubleEdit, BadTextsLeaveTheValue) {
  edit->SetValue(7.5);
  w.Enter(edit);
  // The cases cover a number beyond the range of double (1e400), words for special values, doubled
  // signs and points, an exponent without digits and a blank. Value has to stay 7.5 after each
  // paste, before the edit is left.
  for (const char* bad : {"1e400", "nan", "NAN", "INF", "--1", "abc", "1..2", "1e", " "}) {
    TEditWindow::Paste(edit, bad);
    EXPECT_EQ(edit->Value(), 7.5) << bad;
  }
  w.Leave();
  EXPECT_EQ(edit->Value(), 7.5);
  EXPECT_EQ(edit->text(), "7.5") << "leaving puts the last valid value back";
}

// Committed follows leaving or Enter only when the user changed the text, once for each change, with the
// committed value; a value set by the program drops what was typed before it.
TEST_F(DoubleEdit, CommittedOnlyAfterTyping) {
  std::vector<double> seen;
  QObject::connect(edit, &TKvDoubleEdit::Committed, [&] { seen.push_back(edit->Value()); });
  w.Enter(edit);
  w.Leave();
  EXPECT_TRUE(seen.empty()) << "passing through";
  w.Enter(edit);
  edit->selectAll();
  QTest::keyClicks(edit, "100");
  EXPECT_TRUE(seen.empty()) << "typing";
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(seen, (std::vector<double>{100}));
  w.Leave();
  EXPECT_EQ(seen, (std::vector<double>{100})) << "Enter committed it";
  w.Enter(edit);
  // Entering by Tab selected the text, so a 5 typed now would replace it. End drops the selection
  // and the 5 is appended, turning 100 into 1005.
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, "5");
  w.Leave();
  EXPECT_EQ(seen, (std::vector<double>{100, 1005}));
  w.Enter(edit);
  QTest::keyClicks(edit, "7");
  // The 7 replaced the selected text and is waiting to be committed. SetValue discards that
  // pending change, so leaving afterwards emits nothing.
  edit->SetValue(3);
  w.Leave();
  EXPECT_EQ(seen, (std::vector<double>{100, 1005})) << "the program's value replaced the typing";
}

TEST_F(DoubleEdit, DateTimeModeLimitsAndShowsTheLocaleText) {
  edit->setFixedWidth(300);
  edit->SetAsDateTime(true);
  // Date-time mode has a lower limit: the value is raised to -693593 as soon as it is set.
  edit->SetValue(-700000);
  EXPECT_EQ(edit->Value(), -693593);
  // The 600 milliseconds do not appear in the shown text. If leaving read that text back without
  // any typing, they would be lost and the comparison with t would fail.
  const TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 600);
  edit->SetValue(t);
  EXPECT_EQ(edit->text(), QDateTimeFromDateTime(t).toString("yyyy-MM-dd HH:mm:ss"));
  w.Enter(edit);
  w.Leave();
  EXPECT_EQ(edit->Value(), t) << "tabbing through does not drop the milliseconds";
  EXPECT_EQ(w.beeps, 0);

  TFormatSettings fs = FormatSettings();
  // With a 12-hour format the key filter has to let A, P and M through, and 2:07:00 PM has to read
  // as 14:07:00.
  fs.LongTimeFormat = "h:nn:ss ampm";
  TScopedFormatSettings scoped(fs);
  w.Enter(edit);
  edit->selectAll();
  QTest::keyClicks(edit, "2024-03-05 2:07:00 PM");
  EXPECT_EQ(edit->text(), "2024-03-05 2:07:00 PM") << "the AM and PM letters pass the filter";
  EXPECT_EQ(edit->Value(), EncodeDateTime(2024, 3, 5, 14, 7, 0));
  // A day, a month and an hour out of range, then plain text: each is refused as a whole, and the
  // date typed before stays the value.
  for (const char* bad : {"2024-02-30", "2024-13-01", "25:00:00", "x"}) {
    TEditWindow::Paste(edit, bad);
    EXPECT_EQ(edit->Value(), EncodeDateTime(2024, 3, 5, 14, 7, 0)) << bad;
  }
  w.Leave();
}

TEST_F(DoubleEdit, ANegativeTimeSpanShowsErrorAndRaisesNothing) {
  edit->SetAsTimeSpan(true);
  // The value counts days: 1.5 is one day and twelve hours, shown as 1.12:00:00.000.
  edit->SetValue(1.5);
  EXPECT_EQ(edit->text(), "1.12:00:00.000");
  // A negative span set by the program is kept as the value even though it has no text. Entering,
  // leaving and resizing below must cope with that state. The same kind of span pasted by the user
  // is refused and 0.25 stays.
  edit->SetValue(-1);
  EXPECT_EQ(edit->text(), "Error");
  EXPECT_EQ(edit->Value(), -1);
  w.Enter(edit);
  w.Leave();
  edit->resize(edit->width() + 10, edit->height());
  QApplication::processEvents();
  edit->SetValue(0.25);
  w.Enter(edit);
  TEditWindow::Paste(edit, "-1.00:00:00");
  EXPECT_EQ(edit->Value(), 0.25) << "a negative span typed is refused";
  w.Leave();
}

TEST(NumericUpDn, ButtonsKeysAndRounding) {
  TEditWindow w;
  auto* e = w.Add(new TKvNumericUpDn);
  EXPECT_FALSE(e->DoHashes());
  EXPECT_EQ(e->BtnWidth(), 15);
  e->SetIncrement(0.5);
  e->SetDecimalPlaces(1);
  // Two clicks of 0.5 from the starting 0 give 1.0. The Down key and the lower button then take
  // one step each, through 0.5 back to 0.
  QTest::mouseClick(e->UpButton(), Qt::LeftButton);
  QTest::mouseClick(e->UpButton(), Qt::LeftButton);
  EXPECT_EQ(e->Value(), 1.0);
  EXPECT_EQ(e->text(), "1.0");
  w.Enter(e);
  QTest::keyClick(e, Qt::Key_Down);
  EXPECT_EQ(e->Value(), 0.5);
  w.Leave();
  QTest::mouseClick(e->DownButton(), Qt::LeftButton);
  EXPECT_EQ(e->Value(), 0.0);
  struct Case {
    double v;
    int i;
  };
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. 1e12 does not
  // fit an int and is limited to 2147483647.
  for (Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{1e12, 2147483647}}) {
    e->SetValue(c.v);
    EXPECT_EQ(e->AsInteger(), c.i) << c.v;
  }
  // The right text margin follows the button width with 2 pixels added: 25 gives 27.
  e->SetBtnWidth(25);
  EXPECT_EQ(e->UpDn()->width(), 25);
  EXPECT_EQ(e->UpDn()->geometry().right() < e->width(), true);
  EXPECT_EQ(e->textMargins().right(), 27) << "the text stays clear of the buttons";
  e->setEnabled(false);
  EXPECT_FALSE(e->UpButton()->isEnabled());
  e->setEnabled(true);
  EXPECT_TRUE(e->UpButton()->isEnabled());
}

// On a page that scrolls, the arrow keys step the value and leave the page where it is.
TEST(NumericUpDn, ArrowKeysStepWithoutScrollingThePage) {
  QScrollArea area;
  auto* contents = new QWidget;
  contents->setFixedSize(200, 1000);
  auto* e = new TKvNumericUpDn(contents);
  e->setGeometry(10, 300, 80, 24);
  area.setWidget(contents);
  area.resize(220, 200);
  area.show();
  (void)QTest::qWaitForWindowActive(&area);
  // The view is about 200 pixels high, so at this offset the edit at 300 to 324 is visible, and
  // the page has room to move both ways if a key reached it.
  area.verticalScrollBar()->setValue(250);
  e->setFocus();
  QApplication::processEvents();
  for (const auto& [key, value] : {std::pair{Qt::Key_Up, 1.0}, {Qt::Key_Up, 2.0}, {Qt::Key_Down, 1.0}}) {
    // A key press that the edit did not accept would go up to the scroll area, which scrolls on
    // the arrow keys.
    QTest::keyClick(e, key);
    EXPECT_EQ(e->Value(), value);
    EXPECT_EQ(area.verticalScrollBar()->value(), 250);
  }
}

}  // namespace
}  // namespace tyrne

namespace tyrne {
namespace {

TEST(NumericEdits, RenderWithTextsClearOfTheButtons) {
  TEditWindow w;
  auto* i = new TKvIntegerEdit;
  auto* d = new TKvDoubleEdit;
  auto* narrow = new TKvDoubleEdit;
  auto* u = new TKvNumericUpDn;
  auto* box = new QWidget;
  auto* l = new QVBoxLayout(box);
  for (QWidget* e : std::initializer_list<QWidget*>{i, d, narrow, u}) l->addWidget(e);
  narrow->setFixedWidth(60);
  w.Add(box);
  w.window.resize(220, 170);
  // Lets the layout settle first, so that the texts set below are fitted to the final widths.
  QApplication::processEvents();
  i->SetValue(-42);
  d->SetValue(1.0 / 3);
  narrow->SetValue(1.0 / 3);
  u->SetDecimalPlaces(2);
  u->SetValue(12.5);
  const QImage image = SaveScreenshot(w.window, "numeric-edits");
  ASSERT_FALSE(image.isNull());
  // The up-down buttons sit inside the edit at its right end.
  const QRect buttons = u->UpDn()->geometry();
  EXPECT_GT(buttons.height(), 10);
  EXPECT_LE(buttons.right(), u->width() - 1);
  // The width of the text has to end before the left edge of the buttons, or they would cover the
  // last digits.
  EXPECT_LT(u->fontMetrics().horizontalAdvance(u->text()), buttons.left());
}

// A font change (the desktop's font changed while the program runs) fits the shown text again: a larger
// font shortens it or shows hashes instead of letting the edit scroll to a tail such as "3333", a
// smaller one shows the longer text again.
TEST(NumericEdits, ANewFontFitsTheShownTextAgain) {
  // The set function casts the base pointer to the type that make creates in the same entry, so
  // the two have to be changed together.
  struct TCase {
    const char* name;
    std::function<TKvNumberEditBase*()> make;
    std::function<void(TKvNumberEditBase*)> set;
  };
  const TCase cases[] = {
      {"integer", [] { return new TKvIntegerEdit; }, [](TKvNumberEditBase* e) { static_cast<TKvIntegerEdit*>(e)->SetValue(12345678); }},
      {"double", [] { return new TKvDoubleEdit; }, [](TKvNumberEditBase* e) { static_cast<TKvDoubleEdit*>(e)->SetValue(1.0 / 3); }},
      {"up-down", [] { return new TKvNumericUpDn; },
       [](TKvNumberEditBase* e) {
         auto* u = static_cast<TKvNumericUpDn*>(e);
         u->SetDecimalPlaces(6);
         u->SetValue(1.0 / 3);
       }},
  };
  for (const TCase& c : cases) {
    TEditWindow w;
    TKvNumberEditBase* edit = w.Add(c.make());
    edit->setFixedSize(90, 40);  // placed as on a form of fixed places: the font changes no size
    QString smallText;
    {
      test::TApplicationFont small(8);
      QApplication::processEvents();
      c.set(edit);
      smallText = edit->text();
      // The value is not set again after this point; the font change alone has to fit the text
      // anew. Hashes are accepted, as is a text at most 2 pixels wider than the usable width.
      test::TApplicationFont large(20);
      QApplication::processEvents();
      EXPECT_TRUE(edit->text() == TKvNumberEditBase::Hashes() ||
                  edit->fontMetrics().horizontalAdvance(edit->text()) <= edit->UsableWidth() + 2)
          << c.name << ": " << edit->text().toStdString();
    }
    // Back at size 8 the text has to equal the one recorded before, which shows that it is built
    // from the value and not from the shortened text.
    test::TApplicationFont small(8);
    QApplication::processEvents();
    EXPECT_EQ(edit->text().toStdString(), smallText.toStdString()) << c.name;
  }
}

}  // namespace
}  // namespace tyrne
