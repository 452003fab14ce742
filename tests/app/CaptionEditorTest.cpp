#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "app/CaptionEditor.h"
#include "graph/controls/KvColorPicker.h"
#include "graph/controls/KvCaptionEdit.h"
#include "graph/controls/KvRichLabel.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne {
namespace {

class CaptionEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TCaptionEditFrm>();
    form_->show();
    edit_ = form_->CaptionEdit;
  }
  // Selects `count` characters from `start` by keys, as a user does.
  void SelectByKeys(int start, int count) {
    edit_->setFocus();
    QTest::keyClick(edit_, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < start; ++i) QTest::keyClick(edit_, Qt::Key_Right);
    for (int i = 0; i < count; ++i) QTest::keyClick(edit_, Qt::Key_Right, Qt::ShiftModifier);
  }
  void SetText(const QString& caption) {
    edit_->SetCaption(caption);
    edit_->EmptyUndoBuffer();
  }

  std::unique_ptr<TCaptionEditFrm> form_;
  TKvCaptionEdit* edit_ = nullptr;
};

TEST_F(CaptionEditorTest, StartsWithTheExampleAndItsTexts) {
  EXPECT_EQ(form_->windowTitle(), "Edit Caption");
  EXPECT_EQ(edit_->PlainText(), "Example H20");
  EXPECT_EQ(form_->SampleLabel->Caption(), "Exam\\bple\\b H\\-2\\-0");
  EXPECT_EQ(form_->Label1->text(), "Example H20");
  EXPECT_EQ(form_->Label3->text(), "Exam\\bple\\b H\\-2\\-0");
  EXPECT_EQ(form_->KvCaptionEdit1->PlainText(),
            QString::fromUtf8("Αα Ββ Γγ Δδ Εε Ζζ Ηη Θθ Ιι Κκ Λλ Μμ\rΝν Ξξ Οο Ππ Ρρ Σσς Ττ Υυ Φφ Χχ Ψψ Ωω"));
  EXPECT_EQ(form_->BoldButton->toolTip(), "Bold Style");
  EXPECT_EQ(form_->SuperScriptButton->toolTip(), "Superscript Style");
}

TEST_F(CaptionEditorTest, TypingUpdatesThePreviewAndTexts) {
  SetText("");
  edit_->setFocus();
  QTest::keyClicks(edit_, "Ab");
  EXPECT_EQ(form_->SampleLabel->Caption(), "Ab");
  EXPECT_EQ(form_->Label1->text(), "Ab");
  EXPECT_EQ(form_->Label3->text(), "Ab");
}

struct ToggleCase {
  const char* name;
  QToolButton* TCaptionEditFrm::*button;
  QString code;
};

// Each button sets its style on a selection and removes it again: two undo entries, the markup checked.
TEST_F(CaptionEditorTest, ToggleButtonsSetAndRemoveTheirStyle) {
  const std::vector<ToggleCase> cases{
      {"bold", &TCaptionEditFrm::BoldButton, "\\b"},
      {"italic", &TCaptionEditFrm::ItalicButton, "\\i"},
      {"underline", &TCaptionEditFrm::UnderlineButton, "\\u"},
      {"strikeout", &TCaptionEditFrm::StrikeoutButton, "\\o"},
      {"subscript", &TCaptionEditFrm::SubscriptButton, "\\-"},
      {"superscript", &TCaptionEditFrm::SuperScriptButton, "\\+"},
  };
  for (const ToggleCase& c : cases) {
    SetText("abcd");
    SelectByKeys(1, 2);
    QToolButton* button = form_.get()->*c.button;
    EXPECT_FALSE(button->isChecked()) << c.name;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(form_->Label3->text(), "a" + c.code + "bc" + c.code + "d") << c.name;
    EXPECT_EQ(form_->SampleLabel->Caption(), form_->Label3->text()) << c.name;
    EXPECT_TRUE(button->isChecked()) << c.name;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(form_->Label3->text(), "abcd") << c.name;
    EXPECT_FALSE(button->isChecked()) << c.name;
    EXPECT_EQ(edit_->UndoStack()->UndoCount(), 2) << c.name;
    edit_->Undo();
    EXPECT_EQ(edit_->GetCaption(), "a" + c.code + "bc" + c.code + "d") << c.name;
  }
}

TEST_F(CaptionEditorTest, SelectionShowsItsStylesAndColour) {
  SetText("a\\bb\\c[A=255, R=255, G=0, B=0]c\\c[]\\b");
  SelectByKeys(1, 1);
  EXPECT_TRUE(form_->BoldButton->isChecked());
  EXPECT_FALSE(form_->ItalicButton->isChecked());
  SelectByKeys(2, 1);
  EXPECT_TRUE(form_->BoldButton->isChecked());
  EXPECT_EQ(form_->SelColorPick->AsTColor(), 0x0000FFu) << "red as a platform colour";
  SelectByKeys(0, 1);
  EXPECT_FALSE(form_->BoldButton->isChecked());
  EXPECT_EQ(form_->Label3->text(), "a\\bb\\c[A=255, R=255, G=0, B=0]c\\c[]\\b") << "showing a colour colours nothing";
}

TEST_F(CaptionEditorTest, ColourWrapsTheSelection) {
  SetText("abc");
  SelectByKeys(1, 1);
  form_->SelColorPick->SetAsTColor(0x00FF00);  // green, $00BBGGRR: the combo's change colours the selection
  EXPECT_EQ(form_->Label3->text(), "a\\c[A=255, R=0, G=255, B=0]b\\c[]c");
}

// A letter copied from the middle of the symbols bin and pasted into the caption takes the caption's
// font and colour: the preview, and so the caption OK gives, carry no font or colour of the bin's.
TEST_F(CaptionEditorTest, ALetterFromTheBinPastesWithoutTheBinsFont) {
  SetText("a\\bb\\b");
  TKvCaptionEdit* bin = form_->KvCaptionEdit1;
  bin->setFocus();
  QTextCursor c = bin->textCursor();
  c.setPosition(3);
  c.setPosition(5, QTextCursor::KeepAnchor);  // "Ββ"
  bin->setTextCursor(c);
  QTest::keyClick(bin, Qt::Key_C, Qt::ControlModifier);
  SelectByKeys(1, 0);
  QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
  const QString expected = QString::fromUtf8("aΒβ\\bb\\b");
  EXPECT_EQ(edit_->GetCaption(), expected);
  EXPECT_EQ(form_->SampleLabel->Caption(), expected);
  EXPECT_EQ(form_->Label3->text(), expected);
}

TEST_F(CaptionEditorTest, UnbalancedMarkupDraws) {
  for (const char* markup : {"\\c[A=255", "\\b\\i\\u open", "\\", "<%x", "\\f[Arial", "\\+\\-\\+x"}) {
    SetText(markup);
    EXPECT_NO_THROW(form_->grab()) << markup;
    EXPECT_EQ(form_->SampleLabel->Caption(), edit_->GetCaption().trimmed()) << markup;
  }
}

// The modal use: OK gives the drawn caption after the last change, an emptied one too, Cancel nothing;
// an empty caption keeps the example.
TEST(CaptionEditorModalTest, OkGivesTheCaptionCancelNothing) {
  const auto run = [](const QString& caption, const char* button, const QString& typed, bool clear = false) {
    QTimer::singleShot(0, [button, typed, clear] {
      auto* form = qobject_cast<TCaptionEditFrm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->CaptionEdit->setFocus();
      if (clear) {
        QTest::keyClick(form->CaptionEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form->CaptionEdit, Qt::Key_Delete);
      }
      QTest::keyClick(form->CaptionEdit, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClicks(form->CaptionEdit, typed);
      QTest::mouseClick(form->findChild<QWidget*>(button), Qt::LeftButton);
    });
    return EditCaptionModal(caption, nullptr);
  };
  EXPECT_EQ(run("T\\bx\\b", "ButtonOk", "!"), "T\\bx!\\b") << "typed on in bold";
  EXPECT_EQ(run("", "ButtonOk", ""), "Exam\\bple\\b H\\-2\\-0");
  EXPECT_EQ(run("5 %>%> 3", "ButtonOk", "!"), "5 %>%> 3!") << "a literal %> stays one escape";
  const std::optional<QString> emptied = run("T\\bx\\b", "ButtonOk", "", true);
  ASSERT_TRUE(emptied.has_value());
  EXPECT_EQ(*emptied, "");
  EXPECT_FALSE(run("T", "ButtonCancel", "zz").has_value());
}

// The part of `w` that shows, in the coordinates of `top`: its rectangle clipped by every parent's.
QRect ShownIn(const QWidget* w, const QWidget* top) {
  QRect shown(w->mapTo(top, QPoint(0, 0)), w->size());
  for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
    shown &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
  return shown;
}

// However large the caption, the preview covers none of the texts beside and below it, and all of it
// can be scrolled into view.
TEST_F(CaptionEditorTest, ThePreviewOfALargeCaptionCoversNothing) {
  const char* captions[] = {
      "short",
      "First line\\+2\\+\rSecond line\rThird\\-x\\-",
      "A long caption on one line that is much wider than the column of the preview and its texts",
      "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12",
  };
  for (const char* caption : captions) {
    SetText(QString::fromUtf8(caption));
    form_->CaptionEditChange();
    QCoreApplication::processEvents();
    const QRect preview = ShownIn(form_->SampleLabel, form_.get());
    EXPECT_FALSE(preview.isEmpty()) << caption;
    for (const QWidget* other : {static_cast<QWidget*>(form_->Label1), static_cast<QWidget*>(form_->Label2),
                                 static_cast<QWidget*>(form_->Label3), static_cast<QWidget*>(form_->KvCaptionEdit1)})
      EXPECT_FALSE(preview.intersects(ShownIn(other, form_.get()))) << caption << " covers " << qPrintable(other->objectName());
    const QScrollArea* panel = form_->SamplePanel;
    EXPECT_GE(panel->viewport()->width() + panel->horizontalScrollBar()->maximum(), form_->SampleLabel->width()) << caption;
    EXPECT_GE(panel->viewport()->height() + panel->verticalScrollBar()->maximum(), form_->SampleLabel->height()) << caption;
  }
}

// In the modal editor, a colour picked from the palette by a click that comes through the window system,
// as a user's does, colours the selection.
TEST(CaptionEditorModalTest, APaletteClickColoursTheSelection) {
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TCaptionEditFrm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    QTextCursor c = form->CaptionEdit->textCursor();
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    form->CaptionEdit->setTextCursor(c);
    form->SelColorPick->showPopup();
    TKvColorPickerForm* palette = TKvColorPickerForm::Shared();
    QWidget* red = palette->ColBtns()[3 * 8 + 6];  // row 3, column 6: $FFFF0000
    // A right button that an earlier test pressed and never let go would still count as held.
    QTest::mouseRelease(palette->windowHandle(), Qt::RightButton, {}, QPoint(1, 1));
    QTest::mouseClick(palette->windowHandle(), Qt::LeftButton, {}, red->mapTo(palette, red->rect().center()));
    QApplication::processEvents();
    palette->hide();
    QTest::mouseClick(form->ButtonOk, Qt::LeftButton);
  });
  EXPECT_EQ(EditCaptionModal("abc", nullptr), "\\c[A=255, R=255, G=0, B=0]ab\\c[]c");
}

TEST_F(CaptionEditorTest, Picture) {
  SetText("R\\-ct\\- = 12 \\c[A=255, R=200, G=0, B=0]k\\c[]\\b\u03A9\\b");
  SelectByKeys(0, 1);
  QCoreApplication::processEvents();
  const QString file = QCoreApplication::applicationDirPath() + "/form-caption-editor.png";
  EXPECT_TRUE(form_->grab().save(file));
}

}  // namespace
}  // namespace tyrne
