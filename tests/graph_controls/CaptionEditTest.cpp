/*
 * Drives a caption edit through key events, the clipboard, its context menu and direct calls, and
 * compares the markup it returns with the text it shows. Most tests load markup with Show, place
 * the caret or a selection with Caret, act, and then read GetCaption, PlainText or the spans in
 * Variables. Positions count characters of the shown text, where a placeholder takes up as many
 * characters as its current value, so the numbers in the tests depend on the variable "T" being
 * 1.5 unless a test changes it. The last tests build what they need themselves: they look at
 * grabbed pixels, the growable record vector, the formatting shortcuts and links resolved by
 * Loaded.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdlib>
#include <memory>

#include "graph/controls/KvCaptionEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "graph/foundations/KvCaptionWalk.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "graph/foundations/KvIO.h"
#include "tests/graph_controls/EditFixture.h"
#include "tests/graph_controls/LinkFixture.h"
#include "tests/graph_controls/ScreenshotSupport.h"

namespace tyrne {
namespace {

// Holds one edit in a window and a global variable "T" whose value is the member t, so a test
// changes what "<%T%>" evaluates to by assigning t.
class CaptionEdit : public ::testing::Test {
 protected:
  CaptionEdit() {
    edit = new TKvCaptionEdit;
    edit->setFont(QFont("Arial", 10));
    w.Add(edit);
    w.window.resize(320, 120);
    // The lambda captures the fixture and reads t at each evaluation. The registry is global, so
    // the entry must not stay behind when the fixture is gone.
    RegisterDoubleVariable("T", "", nullptr, [this] { return t; });
  }
  ~CaptionEdit() override {
    // Drops the entry that points into this fixture before the next test registers its own "T".
    GlobalDoubleVariables().clear();
    GlobalStringVariables().clear();
  }
  // The markup the edit writes from its formatted text.
  QString Written() {
    // An unmodified edit hands back the very string it was given. Marking it modified makes
    // GetCaption build the markup from the document, which is what the tests want to compare.
    edit->SetModified(true);
    return edit->GetCaption();
  }
  void Show(const QString& markup) {
    // The flag is raised before the caption is set, so that it is already up while the markup is
    // taken in. Tests that come through here expect values at once: "T=<%T%>" has to read "T=1.5".
    edit->FNeedParse = true;
    edit->SetCaption(markup);
  }
  // A text cursor reports the format of the character before it, hence the step to position + 1 to
  // get the one at `position`.
  QTextCharFormat FormatAt(int position) {
    QTextCursor c(edit->document());
    c.setPosition(position + 1);
    return c.charFormat();
  }
  // The font family the character at `position` shows in.
  QString StateFontAt(int position) {
    // The character format holds just the font properties set on the run itself. Resolving against
    // the document's default font fills in the rest, so a run without a family of its own reports
    // the default one.
    return FormatAt(position).font().resolve(edit->document()->defaultFont()).family();
  }
  // Shows the markup, copies anchor..position with Ctrl+C and pastes it at `caret` with Ctrl+V.
  void CopyAndPaste(const char* markup, int anchor, int position, int caret) {
    Show(QString::fromUtf8(markup));
    w.Enter(edit);
    // Caret takes the position first and the anchor second, the reverse of this function's own
    // order. All three numbers refer to the shown text before the paste.
    Caret(position, anchor);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    Caret(caret);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  }
  // A negative anchor means a bare caret. Otherwise the anchor is set first and the position is
  // moved with KeepAnchor, so an anchor behind the position gives a forward selection and one
  // after it a backward selection.
  void Caret(int position, int anchor = -1) {
    QTextCursor c = edit->textCursor();
    c.setPosition(anchor < 0 ? position : anchor);
    if (anchor >= 0) c.setPosition(position, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the moved cursor has to be set back to take effect.
    edit->setTextCursor(c);
  }

  TEditWindow w;
  TKvCaptionEdit* edit;
  // Shown as "1.5", three characters; the positions written in the tests count on that length.
  double t = 1.5;
};

// Writing brings markup into one normal form: styles left open are closed at the end, codes that
// cannot be read as such lose their backslash or vanish, an unknown code such as "\\x" gets its
// backslash doubled, and CR LF or LF become CR.
TEST_F(CaptionEdit, MarkupIsWrittenBackAsItReads) {
  const struct {
    const char* markup;
    const char* plain;  // the text shown, line breaks as CR
    const char* written;
  } cases[] = {
      {"a\\bb\\b", "ab", "a\\bb\\b"},
      {"\\\\", "\\", "\\\\"},
      {"\\x", "\\x", "\\\\x"},
      {"H\\-2\\-O", "H2O", "H\\-2\\-O"},
      {"x\\+2\\+", "x2", "x\\+2\\+"},
      {"\\-\\+x", "x", "\\+x\\+"},  // one offset: superscript replaces subscript
      {"\\bx", "x", "\\bx\\b"},
      {"\\b\\i\\u\\ox", "x", "\\b\\i\\u\\ox\\b\\i\\u\\o"},
      {"\\c[A=255, R=255, G=0, B=0]red\\c[] rest", "red rest", "\\c[A=255, R=255, G=0, B=0]red\\c[] rest"},
      {"\\c[A=128, R=0, G=0, B=255]half", "half", "\\c[A=128, R=0, G=0, B=255]half\\c[]"},
      {"\\c[no colour]x", "x", "x"},
      {"\\c no bracket", "c no bracket", "c no bracket"},
      {"\\f[Courier New]c\\f[] d", "c d", "\\f[Courier New]c\\f[] d"},
      {"\\f[Courier New", "f[Courier New", "f[Courier New"},
      {"a\rb", "a\rb", "a\rb"},
      {"a\r\nb", "a\rb", "a\rb"},
      {"a\nb\r", "a\rb\r", "a\rb\r"},
      {"end\\", "end", "end"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    Show(QString::fromUtf8(c.markup));
    EXPECT_EQ(edit->PlainText(), QString::fromUtf8(c.plain)) << c.markup;
    EXPECT_EQ(Written(), QString::fromUtf8(c.written)) << c.markup;
    // The markup the edit writes reads back to itself.
    Show(QString::fromUtf8(c.written));
    EXPECT_EQ(Written(), QString::fromUtf8(c.written)) << c.markup;
  }
}

// Two readers of the same markup must agree: the edit's document and the pieces from
// WalkRichCaption. They are compared character by character, so a difference in where a style
// starts or ends shows at its position.
TEST_F(CaptionEdit, StylesAgreeWithTheCaptionWalk) {
  for (const char* markup : {"a\\bb\\ic\\b\\id", "H\\-2\\-O \\c[A=255, R=255, G=0, B=0]red", "x\\+2\\+y\\-n",
                             "\\u\\ou\\o\\ulined", "\\f[Times New Roman]T\\f[]A"}) {
    Show(QString::fromUtf8(markup));
    const TKvCaptionWalk walk = WalkRichCaption(QString::fromUtf8(markup), 0);
    EXPECT_EQ(edit->PlainText(), RichCaptionPlainText(walk)) << markup;
    // Runs on across the pieces, because their texts put end to end are the shown text. None of
    // these samples has a line break, which would otherwise take a position too.
    int p = 0;
    for (const TKvCaptionPiece& piece : walk.Pieces) {
      for (int k = 0; k < piece.Text.size(); ++k, ++p) {
        const QTextCharFormat f = FormatAt(p);
        const QFont font = f.font().resolve(edit->document()->defaultFont());
        EXPECT_EQ(font.bold(), bool(piece.Style & kKvBold)) << markup << " at " << p;
        EXPECT_EQ(font.italic(), bool(piece.Style & kKvItalic)) << markup << " at " << p;
        EXPECT_EQ(font.underline(), bool(piece.Style & kKvUnderline)) << markup << " at " << p;
        EXPECT_EQ(font.strikeOut(), bool(piece.Style & kKvStrikeOut)) << markup << " at " << p;
        // The sign tells the script: below zero is a subscript, above zero a superscript, and zero
        // means the character is neither.
        const int offset = f.intProperty(TKvCaptionEdit::kOffsetTwips);
        EXPECT_EQ(offset < 0, piece.Subscript) << markup << " at " << p;
        EXPECT_EQ(offset > 0, piece.Superscript) << markup << " at " << p;
        // The colour is compared just for pieces not flagged OwnColor, and the family below just
        // for pieces that name one.
        if (!piece.OwnColor) { EXPECT_EQ(f.property(TKvCaptionEdit::kArgb).toUInt(), piece.Color) << markup; }
        if (!piece.Family.isEmpty()) { EXPECT_EQ(font.family(), piece.Family) << markup; }
      }
    }
  }
}

// A twip is a twentieth of a point, so the 10 pt font is 200 twips. A script run is 140 twips, or
// 7 pt; a subscript lies 40 twips below the baseline and a superscript 80 above it.
TEST_F(CaptionEdit, ScriptsKeepTheirTwips) {
  Show("H\\-2\\-O x\\+3");
  struct Case {
    int position, size, offset;
  };
  // The text shown is "H2O x3", so position 1 is the lowered "2" and position 5 the raised "3".
  for (Case c : {Case{1, 140, -40}, Case{5, 140, 80}}) {
    const QTextCharFormat f = FormatAt(c.position);
    EXPECT_EQ(f.intProperty(TKvCaptionEdit::kSizeTwips), c.size) << c.position;
    EXPECT_EQ(f.intProperty(TKvCaptionEdit::kOffsetTwips), c.offset) << c.position;
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 7.0);
  }
  Caret(2, 1);
  EXPECT_TRUE(edit->Subscript());
  // Taking the subscript off has to restore both the size and the offset. The superscript
  // elsewhere in the text must stay as it is.
  edit->SetSubscript(false);
  EXPECT_EQ(FormatAt(1).intProperty(TKvCaptionEdit::kSizeTwips), 200);
  EXPECT_EQ(FormatAt(1).intProperty(TKvCaptionEdit::kOffsetTwips), 0);
  EXPECT_EQ(Written(), "H2O x\\+3\\+");
}

// A new control font takes the text that was in the old one, typed or not; runs in a font of their own
// keep theirs.
TEST_F(CaptionEdit, ANewControlFontTakesTheTextInTheOldOne) {
  // The second round adds a typed "d" at the end, since typed characters get their format by
  // another route than characters read from markup.
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed);
    // The previous round left the edit in Courier New, so the starting font is set again.
    edit->setFont(QFont("Arial", 10));
    Show("a\\f[Times New Roman]b\\f[]c");
    if (typed) {
      w.Enter(edit);
      Caret(3);
      QTest::keyClicks(edit, "d");
    }
    edit->setFont(QFont("Courier New", 10));
    // Text in the control's font is written without a font code, so no "\\f[Arial]" may turn up
    // around the characters that were there before the change.
    EXPECT_EQ(edit->GetCaption(), typed ? "a\\f[Times New Roman]b\\f[]cd" : "a\\f[Times New Roman]b\\f[]c");
    EXPECT_EQ(StateFontAt(typed ? 3 : 2), "Courier New");
  }
}

// Every key that deletes records the text before it, whatever modifiers it has.
TEST_F(CaptionEdit, DeletingKeysWithModifiersCanBeUndone) {
  // The caption shows as "ab 1.5", so caret 6 is the end, just after the variable, and caret 0 is
  // the start.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int caret;
  } cases[] = {
      {Qt::Key_Backspace, Qt::NoModifier, 6},      {Qt::Key_Backspace, Qt::ControlModifier, 6},
      {Qt::Key_Backspace, Qt::ShiftModifier, 6},   {Qt::Key_Delete, Qt::ControlModifier, 0},
      {Qt::Key_Delete, Qt::NoModifier, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mods));
    Show("ab <%T%>");
    w.Enter(edit);
    Caret(c.caret);
    QTest::keyClick(edit, c.key, c.mods);
    // Makes sure the key did delete something; otherwise the check after Undo would hold without
    // any undo having worked.
    ASSERT_NE(Written(), "ab <%T%>");
    ASSERT_TRUE(edit->CanUndo());
    edit->Undo();
    EXPECT_EQ(edit->GetCaption(), "ab <%T%>");
  }
}

// These samples hold codes that change no character, which rewriting could drop. An untouched edit
// must therefore return the string itself and not a rewritten one.
TEST_F(CaptionEdit, WithoutAChangeTheCaptionIsTheOneSet) {
  for (const char* markup : {"\\b\\b", "a\\c[]b", "\\f[]x\\\\q", "T=<%T%>"}) {
    edit->SetCaption(QString::fromUtf8(markup));
    EXPECT_FALSE(edit->Modified());
    EXPECT_EQ(edit->GetCaption(), QString::fromUtf8(markup));
  }
}

// Marks typed by the user are text, not a placeholder. They are doubled on writing, so that
// reading the caption again gives the same literal "<%b%>" and does not try to evaluate "b".
TEST_F(CaptionEdit, TypedPlaceholderMarksAreWrittenDoubled) {
  edit->SetCaption("");
  w.Enter(edit);
  QTest::keyClicks(edit, "a<%b%>");
  EXPECT_EQ(edit->GetCaption(), "a<%<%b%>%>");
  Caret(0);
  EXPECT_EQ(edit->GetCaption(), "a<%<%b%>%>") << "wherever the caret stands";
}

TEST_F(CaptionEdit, PlaceholdersShowTheirValuesAsUnits) {
  Show("T=<%T%> K");
  EXPECT_EQ(edit->PlainText(), "T=1.5 K");
  ASSERT_EQ(edit->Variables().Count(), 1);
  // The record gives the span in shown characters: "T=" takes 0 and 1, so the value "1.5" starts
  // at 2 and is 3 long. On writing, that span turns back into "<%T%>".
  EXPECT_EQ(edit->Variables()[0].EditStart, 2);
  EXPECT_EQ(edit->Variables()[0].EditLength, 3);
  EXPECT_EQ(Written(), "T=<%T%> K");
  // Doubled marks read as one literal mark each, so "<%<%T%>%>" shows "<%T%>" and holds no
  // variable. A lone mark that reads as text comes back doubled.
  const struct {
    const char* markup;
    const char* plain;
    const char* written;
  } cases[] = {
      {"<%1+%> rest", "#ERROR rest", "<%1+%> rest"},  // a failing placeholder is a unit and kept
      {"a%>b<%T%>", "a%>b1.5", "a%>%>b<%T%>"},     // "%>" is sought after "<%"
      {"x <%1+1", "x <%1+1", "x <%<%1+1"},         // an unclosed "<%" is text
      {"<%<%T%>%>", "<%T%>", "<%<%T%>%>"},
      {"<%T%>\r<%T%>", "1.5\r1.5", "<%T%>\r<%T%>"},
      {"\\b<%T%>\\b!", "1.5!", "\\b<%T%>\\b!"},
  };
  for (const auto& c : cases) {
    Show(QString::fromUtf8(c.markup));
    EXPECT_EQ(edit->PlainText(), QString::fromUtf8(c.plain)) << c.markup;
    EXPECT_EQ(Written(), QString::fromUtf8(c.written)) << c.markup;
  }
}

TEST_F(CaptionEdit, TheFirstShowingEvaluatesACaptionSetBefore) {
  TKvCaptionEdit hidden;
  hidden.SetCaption("T=<%T%>");
  EXPECT_EQ(hidden.PlainText(), "T=<%T%>") << "a hidden edit shows the placeholder as typed";
  hidden.show();
  EXPECT_EQ(hidden.PlainText(), "T=1.5");
  // Showing the value must not put it into the caption: the placeholder is still what GetCaption
  // returns.
  EXPECT_EQ(hidden.GetCaption(), "T=<%T%>");
}

// A caption whose only marks are escaped "%>" is shown with the escapes read, however it reaches the
// edit, so that writing it back after an edit keeps one escape per literal "%>".
TEST_F(CaptionEdit, ALiteralClosingMarkStaysOneEscapeThroughShowingAndUndo) {
  TKvCaptionEdit hidden;
  hidden.SetCaption("5 %>%> 3");
  hidden.show();
  EXPECT_EQ(hidden.PlainText(), "5 %> 3") << "the first showing";
  Show("5 %>%> 3");
  w.Enter(edit);
  // Six is the end of "5 %> 3", with the escaped mark counted as two characters.
  Caret(6);
  QTest::keyClicks(edit, "!");
  EXPECT_EQ(edit->GetCaption(), "5 %>%> 3!");
  edit->Undo();
  EXPECT_EQ(edit->PlainText(), "5 %> 3") << "the undone state";
  Caret(6);
  // Typing after the Undo forces the restored text to be written again. Had the undone state kept
  // "%>%>" unread, each of the two marks would now be doubled.
  QTest::keyClicks(edit, "?");
  EXPECT_EQ(edit->GetCaption(), "5 %>%> 3?");
}

TEST_F(CaptionEdit, UpdateCaptionsShowsNewValues) {
  Show("T=<%T%>");
  // Assigning t alone changes nothing on screen; the shown value follows when UpdateCaptions is
  // called with a list that holds the edit.
  t = 22.25;
  TKvObjectsToUpdate list;
  list.Add(edit);
  UpdateCaptions(list);
  EXPECT_EQ(edit->PlainText(), "T=22.25");
  // "22.25" has five characters where "1.5" had three, and the record's length must follow the
  // text.
  EXPECT_EQ(edit->Variables()[0].EditLength, 5);
}

// A refresh of the values (at every pass of a measurement) leaves the caret and the selection in the
// text where they were, so typing goes on in place.
TEST_F(CaptionEdit, UpdateCaptionsKeepsTheCaretAndSelectionInTheText) {
  // The value grows by two characters, so positions from its end onwards move by 2 and those up to
  // its start stay. The backward selection 7 to 0 thus becomes 9 to 0: its anchor stood at the
  // value's end.
  const struct {
    int anchor, position;        // in "a T=1.5 K b", the value at 4..7
    int newAnchor, newPosition;  // in "a T=22.25 K b", the value at 4..9
  } cases[] = {
      {1, 1, 1, 1},      // before the variable
      {11, 11, 13, 13},  // after it
      {8, 11, 10, 13},   // a selection after it
      {2, 8, 2, 10},     // a selection around it
      {7, 0, 9, 0},      // a backward selection from its end
  };
  TKvObjectsToUpdate list;
  list.Add(edit);
  for (const auto& c : cases) {
    // Puts the short value back before the caption is shown, so that every round starts with the
    // value at 4..7.
    t = 1.5;
    Show("a T=<%T%> K b");
    w.Enter(edit);
    Caret(c.position, c.anchor);
    t = 22.25;
    UpdateCaptions(list);
    EXPECT_EQ(edit->textCursor().anchor(), c.newAnchor) << c.anchor << ".." << c.position;
    EXPECT_EQ(edit->textCursor().position(), c.newPosition) << c.anchor << ".." << c.position;
  }
  t = 1.5;
  Show("T=<%T%> K");
  w.Enter(edit);
  Caret(1);
  t = 22.25;
  UpdateCaptions(list);
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(edit->PlainText(), "Tx=22.25 K") << "typing goes on at the caret";
  EXPECT_EQ(edit->GetCaption(), "Tx=<%T%> K");
}

TEST_F(CaptionEdit, TheCaretNeverStandsInsideAVariable) {
  Show("T=<%T%> K");  // value at 2..5
  w.Enter(edit);
  Caret(1);
  QTest::keyClick(edit, Qt::Key_Right);
  EXPECT_EQ(edit->textCursor().position(), 2);
  QTest::keyClick(edit, Qt::Key_Right);
  EXPECT_EQ(edit->textCursor().position(), 5) << "moving forward jumps to the end";
  QTest::keyClick(edit, Qt::Key_Left);
  EXPECT_EQ(edit->textCursor().position(), 2) << "moving back jumps to the start";
  // A click into the middle of the value.
  QTextCursor middle(edit->document());
  // Position 4 lies between "1." and "5", inside the value's span 2..5.
  middle.setPosition(4);
  const QPoint inside = edit->cursorRect(middle).center();
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, inside);
  const int caret = edit->textCursor().position();
  // Either end of the value is accepted; what counts is that the click does not leave the caret in
  // between.
  EXPECT_TRUE(caret == 2 || caret == 5) << caret;
  // A selection growing into the value takes it whole.
  Caret(1);
  // The first step goes from 1 to 2, the value's start. The second would end inside the value and
  // is carried on to 5, with the anchor staying at 1.
  QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(edit->textCursor().selectionStart(), 1);
  EXPECT_EQ(edit->textCursor().selectionEnd(), 5);
  EXPECT_EQ(edit->SelVariable(), "T");
}

// A deletion that moves the caret leaves the next move measured from the new caret: a step right from
// just before a variable takes the caret past it, whichever key deleted.
TEST_F(CaptionEdit, AfterADeletionTheNextStepPassesTheVariable) {
  struct Case {
    Qt::KeyboardModifiers mods;
    Qt::KeyboardModifiers step;
    int anchor, position;
  };
  // After the deletion the caret stands at 3, where a plain step right would lead to 4, inside the
  // value, and must be carried on to 6. If the edit still measured from the old caret at 4, that
  // step would not count as forward. With Shift the anchor stays at 3 and the variable gets
  // selected.
  for (const Case c : {Case{Qt::NoModifier, Qt::NoModifier, 6, 6}, Case{Qt::ControlModifier, Qt::NoModifier, 6, 6},
                       Case{Qt::ControlModifier, Qt::ShiftModifier, 3, 6}}) {
    Show("ab c<%T%>");  // "ab 1.5" once "c" is gone, the value at 3..6
    w.Enter(edit);
    Caret(4);
    QTest::keyClick(edit, Qt::Key_Backspace, c.mods);
    // Both preconditions are asserted, since the numbers below hold only for this text and caret.
    ASSERT_EQ(edit->PlainText(), "ab 1.5");
    ASSERT_EQ(edit->textCursor().position(), 3);
    QTest::keyClick(edit, Qt::Key_Right, c.step);
    EXPECT_EQ(edit->textCursor().anchor(), c.anchor) << int(c.mods) << " " << int(c.step);
    EXPECT_EQ(edit->textCursor().position(), c.position) << int(c.mods) << " " << int(c.step);
  }
}

TEST_F(CaptionEdit, DeletingPartOfAVariableRemovesItWhole) {
  struct Case {
    int caret;
    Qt::Key key;
  };
  // The value is at 2..5. Backspace at 5 aims at its last digit and Delete at 2 at its first, yet
  // the whole variable goes, as the digits left over would no longer stand for the placeholder.
  for (Case c : {Case{5, Qt::Key_Backspace}, Case{2, Qt::Key_Delete}}) {
    Show("T=<%T%> K");
    w.Enter(edit);
    Caret(c.caret);
    QTest::keyClick(edit, c.key);
    EXPECT_EQ(edit->PlainText(), "T= K") << c.caret;
    EXPECT_EQ(edit->Variables().Count(), 0);
    EXPECT_EQ(edit->GetCaption(), "T= K");
  }
  Show("a<%T%>b<%T%>c");  // 1..4 and 5..8
  w.Enter(edit);
  Caret(1);
  QTest::keyClicks(edit, "xy");
  // Two typed characters move both spans by 2: from 1 to 3 and from 5 to 7.
  EXPECT_EQ(edit->Variables()[0].EditStart, 3) << "typing before a variable moves it";
  EXPECT_EQ(edit->Variables()[1].EditStart, 7);
  EXPECT_EQ(edit->GetCaption(), "axy<%T%>b<%T%>c");
}

TEST_F(CaptionEdit, CopyAndPasteKeepTheVariable) {
  Show("T=<%T%> K");
  w.Enter(edit);
  Caret(6, 0);  // "T=1.5 "
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->hasFormat("TKvCaptionEdit"));
  EXPECT_TRUE(data->hasText());
  EXPECT_TRUE(data->hasHtml());
  // The edit's own clipboard format is its markup as UTF-16 with a closing NUL, hence an even
  // number of bytes, and one unit less than the size when the text is read.
  const QByteArray own = data->data("TKvCaptionEdit");
  EXPECT_EQ(own.size() % 2, 0);
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(own.constData()), own.size() / 2 - 1), "T=<%T%> ");
  EXPECT_TRUE(own.endsWith(QByteArray(2, '\0')));
  Caret(7);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->PlainText(), "T=1.5 KT=1.5 ");
  EXPECT_EQ(edit->GetCaption(), "T=<%T%> KT=<%T%> ");
  // The caret stood at 7 and the pasted "T=1.5 " is 6 characters as shown, although its markup is
  // longer.
  EXPECT_EQ(edit->textCursor().position(), 13) << "the caret follows the pasted content";
  EXPECT_EQ(edit->Variables().Count(), 2);
  // Cut takes the variable with it.
  Caret(6, 0);
  // The selection covers the first "T=1.5 ", so one of the two variables goes and the other must
  // still be written as a placeholder.
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(edit->GetCaption(), "KT=<%T%> ");
}

// A copy pasted into the edit comes back with every format the markup holds, scripts included, and
// with no character beyond the selection or the caret.
TEST_F(CaptionEdit, CopyAndPasteKeepTheFormats) {
  const struct {
    const char* markup;
    int anchor, position;  // the selection copied
    int caret;             // where it is pasted
    const char* written;
  } cases[] = {
      {"H\\-2\\-O", 0, 3, 3, "H\\-2\\-OH\\-2\\-O"},
      {"x\\+2\\+", 0, 2, 2, "x\\+2\\+x\\+2\\+"},
      {"x\\+2\\+", 2, 1, 0, "\\+2\\+x\\+2\\+"},  // part of a run, before the text
      {"H\\-2\\-O", 1, 2, 3, "H\\-2\\-O\\-2\\-"},
      {"\\c[A=128, R=0, G=0, B=255]half\\c[] x", 0, 4, 6,
       "\\c[A=128, R=0, G=0, B=255]half\\c[] x\\c[A=128, R=0, G=0, B=255]half\\c[]"},
      {"a\\b\\ib\\b\\i", 1, 2, 0, "\\b\\ib\\b\\ia\\b\\ib\\b\\i"},
      {"\\f[Courier New]c\\f[] d", 0, 1, 3, "\\f[Courier New]c\\f[] d\\f[Courier New]c\\f[]"},
      {"T=<%T%> K", 2, 5, 7, "T=<%T%> K<%T%>"},
      // A literal "<%" or "%>" cut by the selection or the caret: only the characters on each side.
      {"a<%<%b", 0, 2, 4, "a<%<%ba<"},
      {"x%>%>y", 0, 1, 2, "x%x>y"},
      {"<%<%%>%>", 1, 3, 4, "<%<%%>%>%%"},
      {"%>%>x a<b", 0, 2, 6, "%>%>x a<%<%>b"},  // a "%>" pasted after a "<" stays text
  };
  QString notified;  // what a change handler (the caption editor's preview, the Graphs tab) reads
  // Reads the caption from within the change signal, as a live listener would. The last signal of
  // a paste must come when text, formats and variables are complete, so this string has to equal
  // the final caption.
  QObject::connect(edit, &QTextEdit::textChanged, [&] { notified = edit->GetCaption(); });
  // The marks split by a copy follow the shown text. "a<%<%b" shows "a<%b", its first two
  // characters are "a<", and pasting them at the end gives "a<%ba<"; the whole mark is doubled on
  // writing, the single "<" is not.
  for (const auto& c : cases) {
    CopyAndPaste(c.markup, c.anchor, c.position, c.caret);
    EXPECT_EQ(edit->GetCaption(), QString::fromUtf8(c.written)) << c.markup;
    EXPECT_EQ(notified, QString::fromUtf8(c.written)) << c.markup << ": the last change notification";
    // The caret ends after as many characters as were selected, in whichever direction the
    // selection was made.
    EXPECT_EQ(edit->textCursor().position(), c.caret + std::abs(c.position - c.anchor)) << c.markup;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasText() && data->hasHtml()) << c.markup << ": other programs get text and HTML";
  }
}

TEST_F(CaptionEdit, OwnFormatDataIsCheckedBeforeUse) {
  // Each paste offers the own format and the plain text "plain" together, so a result of "xplain"
  // shows that the own data was refused and the text used instead.
  auto paste = [&](const QByteArray& own) {
    Show("x");
    Caret(1);
    auto* data = new QMimeData;
    data->setData("TKvCaptionEdit", own);
    data->setText("plain");
    // The clipboard takes ownership of the data, so each call needs a new object and does not
    // delete it.
    QApplication::clipboard()->setMimeData(data);
    edit->PasteFromClipboard();
    return edit->GetCaption();
  };
  // Copies the characters without a closing NUL; a case that wants one appends two zero bytes
  // itself.
  auto utf16 = [](const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); };
  // Reading stops at the first NUL, so "junk" does not get into the caption.
  EXPECT_EQ(paste(utf16("<%T%>") + QByteArray(2, '\0') + utf16("junk")), "x<%T%>");
  // "x" and the shown "1.5" make four characters.
  EXPECT_EQ(edit->textCursor().position(), 4) << "after the value as shown, not after the plain text";
  EXPECT_EQ(paste(utf16("\\bB")), "x\\bB\\b") << "no NUL: up to the end";
  // Four bytes of text and one more make five, which cannot be whole UTF-16 units.
  EXPECT_EQ(paste(utf16("ab") + "z"), "xplain") << "an odd length is refused";
  // One UTF-16 unit over the limit.
  EXPECT_EQ(paste(QByteArray(TKvCaptionEdit::kMaxMimeBytes + 2, 'a')), "xplain") << "too much is refused";
}

TEST_F(CaptionEdit, DropsAndMovesKeepVariablesWhole) {
  Show("ab<%T%>cd");  // value at 2..5
  QTextCursor inside(edit->document());
  inside.setPosition(3);
  auto* data = new QMimeData;
  data->setText("Z");
  QDropEvent intoVariable(edit->cursorRect(inside).center(), Qt::CopyAction, data, Qt::LeftButton, {});
  QApplication::sendEvent(edit->viewport(), &intoVariable);
  EXPECT_EQ(edit->PlainText(), "ab1.5cd") << "a drop inside a variable is refused";
  // The event was sent directly and does not own its data, so the test deletes it once the drop
  // has been handled.
  delete data;

  QString notified;
  QObject::connect(edit, &QTextEdit::textChanged, [&] { notified = edit->GetCaption(); });
  Caret(1, 0);  // "a"
  // Position 3 is inside the value at 2..5, so the move is refused and the text stays as it was.
  EXPECT_FALSE(edit->MoveSelection(3));
  // The target is counted before the move. Taking "a" away from the front shifts it from 5 to 4,
  // which is still just after the variable.
  ASSERT_TRUE(edit->MoveSelection(5));
  EXPECT_EQ(edit->PlainText(), "b1.5acd");
  EXPECT_EQ(edit->GetCaption(), "b<%T%>acd");
  EXPECT_EQ(notified, "b<%T%>acd") << "the last change notification";
  // With "a" moved away the variable now lies at 1..4. It is moved as a unit and stays a
  // placeholder.
  Caret(4, 1);  // the variable
  ASSERT_TRUE(edit->MoveSelection(7));
  EXPECT_EQ(edit->GetCaption(), "bacd<%T%>");
  EXPECT_EQ(notified, "bacd<%T%>");
}

TEST_F(CaptionEdit, InsertingAVariable) {
  Show("v = ");
  Caret(4);
  edit->SetSelVariable("T;0.00");
  EXPECT_EQ(edit->PlainText(), "v = 1.50");
  // The format "0.00" makes the value "1.50", four characters, so the caret goes from 4 to 8.
  EXPECT_EQ(edit->textCursor().position(), 8);
  EXPECT_EQ(edit->GetCaption(), "v = <%T;0.00%>");
  EXPECT_EQ(edit->UndoStack()->UndoList(), QStringList{"Edit insert variable"});
  edit->Undo();
  EXPECT_EQ(edit->PlainText(), "v = ");
}

TEST_F(CaptionEdit, UndoRecordsAndBothWays) {
  edit->SetCaption("");
  w.Enter(edit);
  QTest::keyClicks(edit, "abc");
  Caret(3, 0);
  QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(edit->GetCaption(), "\\babc\\b");
  QApplication::clipboard()->setText("!");
  Caret(3);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  // The list has the newest step first, and the three typed letters share one step.
  EXPECT_EQ(edit->UndoStack()->UndoList(), (QStringList{"Edit paste clipboard", "Edit bold", "Edit enter text"}));
  EXPECT_TRUE(edit->CanUndo());
  EXPECT_FALSE(edit->CanRedo());
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->GetCaption(), "\\babc\\b");
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->GetCaption(), "abc");
  // The step brings back the selection along with the text, so the user can go on with the same
  // range.
  EXPECT_EQ(edit->textCursor().selectionEnd() - edit->textCursor().selectionStart(), 3) << "the selection comes back";
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->GetCaption(), "");
  EXPECT_FALSE(edit->CanUndo());
  // Two redos bring back the typing and the bold. The third, by key, brings back the paste, whose
  // "!" was taken into the bold run at the caret.
  edit->Redo();
  edit->Redo();
  EXPECT_EQ(edit->GetCaption(), "\\babc\\b");
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(edit->GetCaption(), "\\babc!\\b");
}

// Typing or deleting after an Undo or a Redo starts a step of its own, wherever the caret stands.
TEST_F(CaptionEdit, EditsAfterUndoOrRedoAreStepsOfTheirOwn) {
  struct TCase {
    const char* what;
    bool redo;
    Qt::Key key;  // typed "x" for Qt::Key_X
    // `shown` is the text once the Undo or Redo is done, and `after` the text once the new key has
    // been handled.
    const char *shown, *after;
  };
  const TCase cases[] = {
      {"typing after undo", false, Qt::Key_X, "", "x"},
      {"typing after redo", true, Qt::Key_X, "abc", "abcx"},
      {"backspace after redo", true, Qt::Key_Backspace, "abc", "ab"},
      {"return after redo", true, Qt::Key_Return, "abc", "abc\r"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    edit->SetCaption("");
    // Empties the steps the previous case left, so that the Undo below meets only this case's
    // typing.
    edit->EmptyUndoBuffer();
    w.Enter(edit);
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    if (c.redo) QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(edit->PlainText(), QString(c.shown));
    if (c.key == Qt::Key_X) QTest::keyClicks(edit, "x");
    else QTest::keyClick(edit, c.key);
    const QString after = edit->PlainText();
    EXPECT_EQ(after, QString(c.after));
    EXPECT_FALSE(edit->CanRedo()) << "the new edit replaces what Redo held";
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // One Undo must take back the new edit alone. Had the "x" been joined to the redone typing of
    // "abc", this Undo would lead to an empty text.
    EXPECT_EQ(edit->PlainText(), QString(c.shown));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->PlainText(), after);
  }
}

TEST_F(CaptionEdit, TypingRunsAndAlignment) {
  edit->SetCaption("");
  w.Enter(edit);
  QTest::keyClicks(edit, "ab");
  // Moving the caret ends the typing run, so the "x" becomes a second step instead of joining
  // "ab".
  Caret(0);
  QTest::keyClicks(edit, "x");
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(edit->PlainText(), "xab") << "Tab is no character";
  // Two steps also show that Tab recorded nothing.
  EXPECT_EQ(edit->UndoStack()->UndoList(), (QStringList{"Edit enter text", "Edit enter text"}));
  edit->SetAlignment(TKvCaptionEdit::TAlignment::taCenter);
  EXPECT_EQ(edit->document()->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
  EXPECT_EQ(edit->UndoStack()->UndoList().first(), "Edit text alignment");
  edit->Undo();
  EXPECT_EQ(edit->Alignment(), TKvCaptionEdit::TAlignment::taLeftJustify);
}

TEST_F(CaptionEdit, TheContextMenuReachesTheOwnStack) {
  edit->SetCaption("");
  w.Enter(edit);
  QTest::keyClicks(edit, "ab");
  // The caller owns the menu it gets, and the actions are found by object name so that their
  // captions do not matter.
  std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
  QAction* undo = nullptr;
  QAction* redo = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->objectName() == "edit-undo") undo = a;
    if (a->objectName() == "edit-redo") redo = a;
  }
  ASSERT_TRUE(undo && redo);
  EXPECT_TRUE(undo->isEnabled());
  // Nothing has been undone yet, so there is nothing to redo.
  EXPECT_FALSE(redo->isEnabled());
  undo->trigger();
  EXPECT_EQ(edit->GetCaption(), "");
}

TEST_F(CaptionEdit, LinksShowTheMasterAndReceiveEachChange) {
  TLinkForm form(nullptr);
  form.SetName("CaptionForm");
  // The link path "CaptionForm.Target.Label" names the form, the component and the property, so
  // the form has to be registered under its name before the link is checked.
  RegisterTopLevelComponent(&form);
  auto* target = new TLinkTarget(&form);
  target->SetName("Target");
  target->SetLabel("master");
  Show("x");
  edit->PropertyLinks()->SetItems({"CaptionForm.Target.Label"});
  edit->PropertyLinks()->CheckLink();
  // When the link is checked the master's value replaces the "x" the edit held; from then on each
  // change in the edit goes out to the master.
  EXPECT_EQ(edit->GetCaption(), "master");
  w.Enter(edit);
  Caret(6);
  QTest::keyClicks(edit, "!");
  EXPECT_EQ(target->Label(), "master!");
  Caret(6, 0);
  edit->SetBold(true);
  EXPECT_EQ(target->Label(), "\\bmaster\\b!");
  // The form is a local object, so it is taken off the global list before it is destroyed.
  UnregisterTopLevelComponent(&form);
}

}  // namespace
}  // namespace tyrne

namespace tyrne {
namespace {

TEST(CaptionEditPixels, ColourScriptAndCaretMark) {
  TEditWindow w;
  auto* edit = new TKvCaptionEdit;
  edit->setFont(QFont("Arial", 20));
  w.Add(edit);
  w.window.resize(320, 140);
  QApplication::processEvents();
  edit->SetCaption("H\\-2\\-O \\c[A=255, R=255, G=0, B=0]red");
  // The caret mark belongs to an edit without focus, so the window's focus is moved away before
  // the picture is taken.
  w.Leave();
  const QImage image = edit->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  SaveScreenshot(w.window, "caption-edit");
  // Gives the x of a caret position in viewport coordinates, the same ones the grabbed image uses.
  // The text shown is "H2O red": "H" is at 0, "2" at 1, "red" at 4..7.
  auto xAt = [&](int position) {
    QTextCursor c(edit->document());
    c.setPosition(position);
    return edit->cursorRect(c).x();
  };
  QRect red, h, two, mark;
  const QColor markColour = QColor::fromRgba(0xFF006400);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Glyph edges are blended with the background, so red and dark are ranges, while the mark is
      // sought by its exact colour. Its green of 100 just fails the test for dark, so the mark is
      // not counted as ink of a letter.
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 160 && c.green() < 90 && c.blue() < 90) red |= QRect(x, y, 1, 1);
      if (c == markColour) mark |= QRect(x, y, 1, 1);
      const bool dark = c.red() < 100 && c.green() < 100 && c.blue() < 100;
      if (dark && x >= xAt(0) && x < xAt(1)) h |= QRect(x, y, 1, 1);
      if (dark && x >= xAt(1) && x < xAt(2)) two |= QRect(x, y, 1, 1);
    }
  ASSERT_FALSE(red.isEmpty());
  // One pixel of tolerance on each side allows for blended edges.
  EXPECT_GE(red.left(), xAt(4) - 1) << "red only in its box";
  EXPECT_LE(red.right(), xAt(7) + 1);
  ASSERT_FALSE(h.isEmpty());
  ASSERT_FALSE(two.isEmpty());
  EXPECT_GT(two.bottom(), h.bottom() + 1) << "the subscript goes below the baseline";
  EXPECT_LT(two.height(), h.height()) << "and is smaller";
  ASSERT_FALSE(mark.isEmpty()) << "the caret of an unfocused edit is marked";
  // The caret is expected after the last character, position 7.
  EXPECT_NEAR(mark.center().x(), xAt(7), 4);
  w.Enter(edit);
  const QImage focused = edit->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  bool marked = false;
  for (int y = 0; y < focused.height() && !marked; ++y)
    for (int x = 0; x < focused.width() && !marked; ++x) marked = focused.pixelColor(x, y) == markColour;
  EXPECT_FALSE(marked) << "entering removes the mark";
}

// The vector starts with room for 10 records and the eleventh takes it to 20. Grow returns the new
// count, so the record just added has the index count - 1.
TEST(CaptionVariableRecVector, GrowsInStepsAndDeletes) {
  TKvCaptionVariableRecVector v;
  EXPECT_EQ(v.Count(), 0);
  EXPECT_EQ(v.Capacity(), 10);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(v.Grow(), i + 1);
    v[i].EditStart = i;
  }
  EXPECT_EQ(v.Capacity(), 20);
  v.Delete(11);  // not below the count
  v.Delete(-1);
  EXPECT_EQ(v.Count(), 11);
  v.Delete(3);
  EXPECT_EQ(v.Count(), 10);
  // Deleting index 3 moves the later records down by one: 4 is now at index 3 and the last, 10, at
  // index 9.
  EXPECT_EQ(v[3].EditStart, 4);
  EXPECT_EQ(v[9].EditStart, 10);
  v.Clear();
  EXPECT_EQ(v.Count(), 0);
  // Clear drops the records but keeps the room for them.
  EXPECT_EQ(v.Capacity(), 20);
  EXPECT_EQ(v.Grow(), 1);
  EXPECT_EQ(v[0].EditStart, 0) << "a grown record starts cleared";
  v.SetCount(3);
  EXPECT_EQ(v.Count(), 3);
  // SetCount makes the capacity exactly the count, here down from 20 to 3.
  EXPECT_EQ(v.Capacity(), 3);
}

}  // namespace
}  // namespace tyrne

namespace tyrne {
namespace {

// Superscript can be reached by the keypad plus, by plus with Shift and by the equals key, as on
// many keyboards plus and equals share a key.
TEST(CaptionEditKeys, CtrlShortcutsFormatTheSelection) {
  TEditWindow w;
  auto* edit = w.Add(new TKvCaptionEdit);
  edit->setFont(QFont("Arial", 10));
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* written;
  } cases[] = {
      {Qt::Key_B, Qt::ControlModifier, "\\bab\\bc"},
      {Qt::Key_I, Qt::ControlModifier, "\\iab\\ic"},
      {Qt::Key_U, Qt::ControlModifier, "\\uab\\uc"},
      {Qt::Key_O, Qt::ControlModifier, "\\oab\\oc"},
      {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "\\+ab\\+c"},
      {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "\\+ab\\+c"},
      {Qt::Key_Equal, Qt::ControlModifier, "\\+ab\\+c"},
      {Qt::Key_Minus, Qt::ControlModifier, "\\-ab\\-c"},
  };
  for (const Case& c : cases) {
    edit->SetCaption("abc");
    w.Enter(edit);
    QTextCursor sel(edit->document());
    // A new cursor starts at position 0, so moving it to 2 with the anchor kept selects "ab".
    sel.setPosition(2, QTextCursor::KeepAnchor);
    edit->setTextCursor(sel);
    QTest::keyClick(edit, c.key, c.mods);
    EXPECT_EQ(edit->GetCaption(), QString::fromUtf8(c.written)) << c.written;
    EXPECT_EQ(edit->PlainText(), "abc") << "the key is no character";
  }
}

// Loaded pulls linked values into an edit that has a parent and leaves one without a parent alone.
// The integer edit at the end follows the same rule with a numeric property.
TEST(CaptionEditLinks, LoadedResolvesTheLinksOfAParentedEdit) {
  TLinkForm form(nullptr);
  form.SetName("LoadForm");
  RegisterTopLevelComponent(&form);
  auto* target = new TLinkTarget(&form);
  target->SetName("Target");
  target->SetLabel("\\bfrom\\b the form");
  TKvCaptionEdit loose;
  loose.PropertyLinks()->SetItems({"LoadForm.Target.Label"});
  loose.Loaded();
  EXPECT_EQ(loose.GetCaption(), "") << "an edit without parent waits";
  // Declared after the form, so the parent and the edits in it are destroyed before the form they
  // are linked to.
  QWidget parent;
  auto* edit = new TKvCaptionEdit(&parent);
  edit->PropertyLinks()->SetItems({"LoadForm.Target.Label"});
  edit->Loaded();
  EXPECT_EQ(edit->GetCaption(), "\\bfrom\\b the form");
  auto* number = new TKvIntegerEdit(&parent);
  target->SetCount(12);
  number->PropertyLinks()->SetItems({"LoadForm.Target.Count"});
  number->Loaded();
  EXPECT_EQ(number->Value(), 12);
  UnregisterTopLevelComponent(&form);
}

}  // namespace
}  // namespace tyrne
