/*
 * Exercises the colour combo together with the palette and the tuning form that combos share.
 * Dropping the combo down shows the palette with that combo as its parent picker, or the tuning
 * form directly if so set. A click on a square, or OK in the tuning form, sends a colour back to
 * the combo, which signals a change and writes its property links. Since the two shared windows
 * keep their state from one test to the next, the fixture and some tests put settings back at the
 * end. The last tests check the placement of the windows and the pixels of a drawn swatch.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <vector>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "graph/controls/KvColorPicker.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvTuneColorsFm.h"
#include <QPushButton>
#include "graph/foundations/KvIO.h"
#include "platform/Component.h"
#include "tests/graph_controls/LinkFixture.h"
#include "tests/graph_controls/ScreenshotSupport.h"

namespace tyrne {
namespace {

// A window with an edit and a colour combo, and a form whose target the combo's links write.
class ColorPicker : public ::testing::Test {
 protected:
  // The window is shown and activated before the test begins, because several tests depend on real
  // focus and activation. A wait that fails is not reported here; the tests that need an active
  // window check it themselves.
  ColorPicker() {
    form = new TLinkForm(nullptr);
    form->SetName("PickForm");
    RegisterTopLevelComponent(form);
    target = new TLinkTarget(form);
    target->SetName("Target");
    auto* layout = new QVBoxLayout(&window);
    edit = new QLineEdit(&window);
    combo = new TKvColorPickCombo(&window);
    layout->addWidget(edit);
    layout->addWidget(combo);
    window.resize(160, 80);
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    palette = TKvColorPickerForm::Shared();
  }
  // The palette and the tuning form outlive the test, so both are hidden and the palette loses its
  // picker and gets its alpha setting back. The tuning form's alpha is not restored here; a test
  // that turns it off must turn it on again.
  ~ColorPicker() override {
    TKvTuneColorsForm::Shared()->hide();
    palette->hide();
    palette->SetParentPicker(nullptr);
    palette->SetEnableAlpha(true);
    UnregisterTopLevelComponent(form);
    delete form;
  }
  // Counts the checked squares among the palette's own. The custom square is not in that list, so
  // the result is 0 when the colour is shown there.
  int Pressed() const {
    int n = 0;
    for (TKvColorBtn* b : palette->ColBtns()) n += b->isChecked();
    return n;
  }
  static QPoint Middle(QWidget* w) { return w->rect().center(); }
  // Waits until `w` itself is the active window (a transient window counts as active with its parent).
  static bool Active(QWidget* w) { return QTest::qWaitFor([w] { return HoldsActivation(w); }); }

  TLinkForm* form;
  TLinkTarget* target;
  QWidget window;
  QLineEdit* edit;
  // A child of the window. Some tests delete it early, which is allowed because a deleted child
  // leaves its parent's list and is not deleted twice.
  TKvColorPickCombo* combo;
  TKvColorPickerForm* palette;
};

TEST_F(ColorPicker, ComboStartsRedWithTheSharedPalette) {
  EXPECT_EQ(combo->ActiveColor(), 0xFFFF0000u);
  // ActiveColor has alpha in the top byte, then red, green and blue, while AsTColor has red in the
  // lowest byte. Red is therefore 0xFFFF0000 in one form and 0x000000FF in the other.
  EXPECT_EQ(combo->AsTColor(), 0x000000FFu);
  EXPECT_TRUE(combo->EnableAlpha());
  EXPECT_EQ(combo->DialogTitle(), "Tune Colors");
  EXPECT_EQ(combo->OtherBtnCaption(), "&Other colors...");
  EXPECT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->currentIndex(), 0);
  TKvColorPickCombo second;
  EXPECT_EQ(TKvColorPickerForm::Shared(), palette) << "every combo shares one palette";
  EXPECT_EQ(palette->size(), QSize(255, 178));
  ASSERT_EQ(palette->ColBtns().size(), 84u);
  EXPECT_EQ(palette->ColBtns()[0]->geometry(), QRect(5, 5, 20, 20));
  // The first 56 squares stand in 7 rows of 8, at steps of 20 pixels. Number 55 is row 6, column
  // 7, so x is 5 + 7 * 20 = 145 and y is 5 + 6 * 20 = 125. The next group begins at x = 170.
  EXPECT_EQ(palette->ColBtns()[55]->geometry(), QRect(5 + 140, 5 + 120, 20, 20));
  EXPECT_EQ(palette->ColBtns()[56]->geometry(), QRect(170, 5, 20, 20));
  EXPECT_EQ(palette->ColBtns()[83]->toolTip(), "Transparent");
  EXPECT_EQ(palette->ColBtns()[62]->toolTip(), "Appplication Background");
  EXPECT_EQ(palette->OtherColBtn()->geometry(), QRect(5, 150, 20, 20));
  EXPECT_EQ(palette->OtherBtn()->geometry(), QRect(28, 150, 255 - 33, 20));
  EXPECT_EQ(palette->windowType(), Qt::Tool) << "a popup would close as the tuning form opens";
  // The same byte order the other way round: 0x00FF0000 has its set byte where blue belongs, and
  // the colour becomes opaque blue.
  combo->SetAsTColor(0x00FF0000);
  EXPECT_EQ(combo->ActiveColor(), 0xFF0000FFu);
}

TEST_F(ColorPicker, PickColorPressesOneSquareOrTheCustomOne) {
  struct Case {
    TKvColor color;
    int square;  // -1: the custom square
  };
  // In the main block a square's index is its row times 8 plus its column, so row 1, column 5 is
  // 13. The named colours follow from index 56.
  const Case cases[] = {{0xFF808000, 5 + 8},                    // palette row 1, column 5
                        {StringToARGB("Gold"), 56 + 25},        // named
                        {0xFFFFFFFF, 6 * 8 + 1},                // white: the palette square, not "Window"
                        {0xFF123456, -1},                       // absent
                        {0x80FF0000, -1}};
  for (const Case& c : cases) {
    // The cases share one palette, so each also shows that the square pressed by the case before
    // has been released.
    palette->SetPickColor(c.color);
    EXPECT_EQ(palette->PickColor(), c.color);
    if (c.square < 0) {
      EXPECT_EQ(Pressed(), 0) << std::hex << c.color;
      EXPECT_TRUE(palette->OtherColBtn()->isChecked());
      EXPECT_EQ(palette->OtherColBtn()->SqareColor(), c.color);
    } else {
      EXPECT_EQ(Pressed(), 1) << std::hex << c.color;
      EXPECT_TRUE(palette->ColBtns()[size_t(c.square)]->isChecked()) << std::hex << c.color;
      EXPECT_FALSE(palette->OtherColBtn()->isChecked());
    }
  }
}

TEST_F(ColorPicker, DisablingAlphaHidesOnlyTheTransparentSquare) {
  palette->show();
  palette->SetEnableAlpha(false);
  int hidden = 0;
  // isHidden tells whether the square itself was hidden, whereas isVisible would also depend on
  // the windows around it.
  for (TKvColorBtn* b : palette->ColBtns()) hidden += b->isHidden();
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(palette->ColBtns()[83]->isHidden());
  palette->SetEnableAlpha(true);
  EXPECT_FALSE(palette->ColBtns()[83]->isHidden());
}

TEST_F(ColorPicker, DroppingDownShowsThePaletteOnTheComboColourAndAClickChooses) {
  combo->SetActiveColor(0xFF123456);
  // The spy is created after the colour is set, so the single signal counted below comes from the
  // click.
  QSignalSpy changes(combo, &TKvColorPickCombo::Changed);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_TRUE(palette->isVisible());
  EXPECT_EQ(palette->ParentPicker(), combo);
  EXPECT_TRUE(palette->OtherColBtn()->isChecked()) << "a colour off the palette shows in the custom square";
  EXPECT_EQ(palette->OtherColBtn()->SqareColor(), 0xFF123456u);
  EXPECT_EQ(palette->OtherBtn()->text(), "&Other colors...");
  SaveScreenshot(*palette, "color_palette");

  // The click does three things at once: it sets the combo's colour, signals the change once and
  // closes the palette.
  QTest::mouseClick(palette->ColBtns()[3], Qt::LeftButton, {}, Middle(palette->ColBtns()[3]));
  EXPECT_EQ(combo->ActiveColor(), 0xFF004040u);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(palette->isVisible());
}

// The palette's places are fixed: it takes the application's font up to 12 points, so the line of its
// button stays inside the button.
TEST_F(ColorPicker, ThePaletteTakesTheApplicationFontUpToTwelvePoints) {
  for (double points : {9.0, 16.0}) {
    // The font is set before the palette drops down, because the palette is expected to pick it up
    // on being shown. At 9 points it stays 9, at 16 it is held at 12.
    test::TApplicationFont font(points);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_TRUE(palette->isVisible()) << points;
    EXPECT_EQ(palette->font().pointSizeF(), std::min(points, 12.0));
    QToolButton* other = palette->OtherBtn();
    EXPECT_LE(other->fontMetrics().height(), other->height()) << points;
    if (points == 16) SaveScreenshot(*palette, "color_palette_16pt");
    // Closing the palette lets the next size begin with a fresh showing.
    QTest::keyClick(palette, Qt::Key_Escape);
    EXPECT_FALSE(palette->isVisible()) << points;
  }
}

TEST_F(ColorPicker, CtrlLeftClickOpensTheTuningFormOnTheSquareAndChoosesNothing) {
  combo->showPopup();
  TKvTuneColorsForm* tune = TKvTuneColorsForm::Shared();
  TKvColorBtn* square = palette->ColBtns()[11];  // row 1, column 3
  // With Ctrl held, the square's colour goes to the tuning form for editing and the combo keeps
  // its red. The form is not modal and stands below the palette.
  QTest::mouseClick(square, Qt::LeftButton, Qt::ControlModifier, Middle(square));
  ASSERT_TRUE(tune->isVisible());
  EXPECT_FALSE(tune->isModal());
  EXPECT_EQ(tune->ActiveColor(), 0xFF008080u);
  EXPECT_EQ(combo->ActiveColor(), 0xFFFF0000u);
  EXPECT_EQ(tune->pos(), PlaceBelow(QRect(palette->pos(), palette->size()), tune->size(),
                                    palette->screen()->availableGeometry()));
  tune->hide();
  palette->show();
  // Adding Shift makes this a plain click again: the modifiers must be Ctrl alone to open the
  // tuning form, so here the combo takes the square's colour.
  QTest::mouseClick(square, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, Middle(square));
  EXPECT_FALSE(tune->isVisible()) << "only Ctrl with the left button modifies";
  EXPECT_EQ(combo->ActiveColor(), 0xFF008080u);
}

TEST_F(ColorPicker, OtherColoursOpenTheTuningFormWhoseOkReachesTheCombo) {
  combo->SetActiveColor(0xFF123456);
  combo->showPopup();
  QTest::mouseClick(palette->OtherBtn(), Qt::LeftButton);
  TKvTuneColorsForm* tune = TKvTuneColorsForm::Shared();
  ASSERT_TRUE(tune->isVisible());
  EXPECT_EQ(tune->ActiveColor(), 0xFF123456u);
  // 200 is 0xC8, so replacing the red part turns 0xFF123456 into 0xFFC83456. OK passes that to the
  // combo and also to the palette's custom square.
  tune->REdit()->SetValue(200);
  QTest::mouseClick(tune->OKBtn(), Qt::LeftButton);
  EXPECT_FALSE(tune->isVisible());
  EXPECT_EQ(combo->ActiveColor(), 0xFFC83456u);
  EXPECT_EQ(palette->OtherColBtn()->SqareColor(), 0xFFC83456u);
}

TEST_F(ColorPicker, EscapeClosesAndGivesTheFocusBack) {
  edit->setFocus();
  QApplication::processEvents();
  // The combo notes which widget has the focus when the mouse enters it, so the event is sent by
  // hand. Without it the combo would not know that the focus has to go back to the edit.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(combo, &enter);
  EXPECT_EQ(combo->FocusControl(), edit);
  combo->showPopup();
  ASSERT_TRUE(palette->isVisible());
  QTest::keyClick(palette, Qt::Key_Escape);
  EXPECT_FALSE(palette->isVisible());
  // The remembered widget is dropped once the focus is returned, so a later closing does not move
  // the focus to it again.
  EXPECT_EQ(combo->FocusControl(), nullptr);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), edit);
}

// Another window taking the activation closes the palette and gives the focus back, as Escape does;
// while it opens the tuning form (which takes the activation) it stays.
TEST_F(ColorPicker, ThePaletteClosesWhenAnotherWindowIsActivated) {
  edit->setFocus();
  QApplication::processEvents();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(combo, &enter);
  combo->showPopup();
  ASSERT_TRUE(Active(palette));
  // The palette is not closed by a key or a click here; losing the activation to the window is the
  // only cause.
  window.activateWindow();
  ASSERT_TRUE(Active(&window));
  EXPECT_FALSE(palette->isVisible());
  EXPECT_EQ(combo->FocusControl(), nullptr);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), edit);

  combo->showPopup();
  ASSERT_TRUE(Active(palette));
  // This also takes the activation from the palette, but the new active window is its own tuning
  // form, so nothing is closed and no colour is chosen yet.
  QTest::mouseClick(palette->OtherBtn(), Qt::LeftButton);
  TKvTuneColorsForm* tune = TKvTuneColorsForm::Shared();
  ASSERT_TRUE(tune->isVisible());
  EXPECT_TRUE(Active(tune));
  EXPECT_EQ(combo->ActiveColor(), 0xFFFF0000u) << "nothing chosen yet";
  // The tuning form losing the activation takes the palette with it.
  window.activateWindow();
  ASSERT_TRUE(Active(&window));
  EXPECT_FALSE(tune->isVisible());
  EXPECT_FALSE(palette->isVisible());
  EXPECT_EQ(combo->ActiveColor(), 0xFFFF0000u);
}

TEST_F(ColorPicker, KeysThatDropDownAndKeysThatDoNot) {
  combo->setFocus();
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Down}) {
    // The palette is hidden before each key, so that a showing left over from the key before
    // cannot pass for a new one.
    palette->hide();
    QTest::keyClick(combo, key);
    EXPECT_TRUE(palette->isVisible()) << key;
  }
  palette->hide();
  // In a plain QComboBox, Up and Page Down move through the items. Here they neither open the
  // palette nor change the colour.
  for (const Qt::Key key : {Qt::Key_Up, Qt::Key_A, Qt::Key_PageDown}) {
    QTest::keyClick(combo, key);
    EXPECT_FALSE(palette->isVisible()) << key;
  }
  EXPECT_EQ(combo->ActiveColor(), 0xFFFF0000u);
}

// Escape on the combo is the dialog's, as on its other controls: it closes the dialog and shows no palette.
TEST_F(ColorPicker, EscapeOnTheComboClosesItsDialog) {
  QDialog dialog;
  auto* inner = new TKvColorPickCombo(&dialog);
  auto* ok = new QPushButton("OK", &dialog);
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(inner);
  layout->addWidget(ok);
  // exec does not return until the dialog closes, so the key is sent from a timer that fires
  // inside the dialog's own event loop.
  QTimer::singleShot(0, &dialog, [&] {
    inner->setFocus();
    QTest::keyClick(inner, Qt::Key_Escape);
    // Ends the dialog with the other result, so that an ignored Escape gives a failed check and
    // not a test that hangs.
    if (dialog.isVisible()) dialog.accept();  // the key did nothing
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_FALSE(palette->isVisible());
}

TEST_F(ColorPicker, DirectTuningShowsTheTuningFormInsteadOfThePalette) {
  combo->SetDirectlyShowTuneColors(true);
  combo->SetEnableAlpha(false);
  // The colour is half transparent although the combo has alpha off. Opening the tuning form and
  // pressing OK must turn 0x80FF0000 into 0xFFFF0000.
  combo->SetActiveColor(0x80FF0000);
  combo->showPopup();
  EXPECT_FALSE(palette->isVisible());
  TKvTuneColorsForm* tune = TKvTuneColorsForm::Shared();
  ASSERT_TRUE(tune->isVisible());
  // With no palette in between, the form is placed below the combo, whose corner is first turned
  // into screen coordinates.
  EXPECT_EQ(tune->pos(), PlaceBelow(QRect(combo->mapToGlobal(QPoint(0, 0)), combo->size()), tune->size(),
                                    combo->screen()->availableGeometry()));
  QTest::mouseClick(tune->OKBtn(), Qt::LeftButton);
  EXPECT_EQ(combo->ActiveColor(), 0xFFFF0000u) << "alpha off gives an opaque colour";
  // The tuning form took the combo's setting and is shared, so alpha is turned on again for the
  // tests that follow.
  tune->SetEnableAlpha(true);
}

// The tuning form is shared: a combo opening it takes its own alpha setting, whatever the one before had.
TEST_F(ColorPicker, DirectTuningTakesTheAlphaOfTheComboThatOpensIt) {
  auto* second = new TKvColorPickCombo(&window);
  window.layout()->addWidget(second);
  TKvTuneColorsForm* tune = TKvTuneColorsForm::Shared();
  const struct {
    bool firstAlpha, secondAlpha;
    int shownAlpha;
    TKvColor chosen;
  } cases[] = {{false, true, 0x80, 0x80FF0000}, {true, false, 255, 0xFFFF0000}};
  for (const auto& c : cases) {
    for (TKvColorPickCombo* picker : {combo, second}) picker->SetDirectlyShowTuneColors(true);
    combo->SetEnableAlpha(c.firstAlpha);
    second->SetEnableAlpha(c.secondAlpha);
    // Opening and cancelling from the first combo leaves its alpha setting on the shared form. The
    // second combo, with the opposite setting, must then replace it.
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_TRUE(tune->isVisible());
    QTest::mouseClick(tune->CancelBtn(), Qt::LeftButton);
    ASSERT_FALSE(tune->isVisible());
    second->SetActiveColor(0x80FF0000);
    QTest::keyClick(second, Qt::Key_Down);
    ASSERT_TRUE(tune->isVisible());
    // In the first case the second combo allows alpha and the edit shows 0x80. In the second it
    // does not, so the edit shows 255, is disabled, and OK gives the opaque colour.
    EXPECT_EQ(tune->AlphaEdit()->AsInteger(), c.shownAlpha) << c.secondAlpha;
    EXPECT_EQ(tune->AlphaEdit()->isEnabled(), c.secondAlpha);
    QTest::mouseClick(tune->OKBtn(), Qt::LeftButton);
    EXPECT_EQ(second->ActiveColor(), c.chosen) << c.secondAlpha;
  }
  tune->SetEnableAlpha(true);
}

// A combo in a modal dialog (the caption editor's): its palette and tuning form take the clicks that
// reach them through the window system, as a user's do, on every showing.
TEST_F(ColorPicker, InsideAModalDialogThePaletteAndTheTuningFormTakeClicks) {
  QDialog dialog;
  auto* inner = new TKvColorPickCombo(&dialog);
  (new QVBoxLayout(&dialog))->addWidget(inner);
  TKvTuneColorsForm* tune = TKvTuneColorsForm::Shared();
  // The click is sent to the native window and not to the widget, so it passes through the check
  // that blocks input to windows outside a modal dialog. A click sent straight to the widget would
  // skip that check.
  const auto click = [](QWidget* w) {
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
    QApplication::processEvents();
  };
  // The tuning form on `tuned`, closed by its OK button when it shows.
  const auto tuneAndOk = [&](TKvColor tuned) {
    // If the form did not open, nothing is clicked and the colour recorded afterwards differs from
    // the expected one, which makes the test fail without blocking it.
    if (!tune->isVisible()) return;
    tune->SetActiveColor(tuned);
    click(tune->OKBtn());
  };
  std::vector<TKvColor> chosen;
  // The steps run inside the dialog's event loop and only collect colours. A fatal check in here
  // would leave the function before accept is reached and the dialog would stay open, so the
  // comparison comes after exec.
  QTimer::singleShot(0, &dialog, [&] {
    // Two rounds, because a palette that takes clicks on its first showing might not do so on the
    // second.
    for (TKvColorBtn* square : {palette->ColBtns()[3], palette->ColBtns()[4]}) {
      inner->showPopup();
      click(square);
      chosen.push_back(inner->ActiveColor());
    }
    inner->showPopup();
    click(palette->OtherBtn());
    tuneAndOk(0xFF123456);
    chosen.push_back(inner->ActiveColor());
    inner->SetDirectlyShowTuneColors(true);
    inner->showPopup();
    tuneAndOk(0x80654321);
    chosen.push_back(inner->ActiveColor());
    dialog.accept();
  });
  dialog.exec();
  EXPECT_EQ(chosen, (std::vector<TKvColor>{0xFF004040, 0xFF004000, 0xFF123456, 0x80654321}));
  EXPECT_FALSE(palette->isVisible());
  EXPECT_FALSE(tune->isVisible());
}

TEST_F(ColorPicker, ATunedColourAfterTheComboIsGoneReachesNoOne) {
  combo->SetDirectlyShowTuneColors(true);
  combo->showPopup();
  TKvTuneColorsForm* tune = TKvTuneColorsForm::Shared();
  // The tuning form is still open for this combo. OK must then close the form without calling the
  // deleted object.
  delete combo;
  QTest::mouseClick(tune->OKBtn(), Qt::LeftButton);
  EXPECT_FALSE(tune->isVisible());
}

TEST_F(ColorPicker, AClickAfterTheComboIsGoneOnlyCloses) {
  combo->showPopup();
  delete combo;
  // Deleting the combo clears the palette's pointer to it, which is what lets the click below
  // close the palette without sending a colour.
  EXPECT_EQ(palette->ParentPicker(), nullptr);
  QTest::mouseClick(palette->ColBtns()[4], Qt::LeftButton, {}, Middle(palette->ColBtns()[4]));
  EXPECT_FALSE(palette->isVisible());
  palette->TunedColor(0xFF010203);  // no combo to call
}

TEST_F(ColorPicker, TheSameColourNotifiesNothingButWritesTheLinks) {
  combo->PropertyLinks()->SetItems({"PickForm.Target.Color"});
  // After this call the links write at once, so the test needs no turn of the event loop.
  combo->Loaded();
  QSignalSpy changes(combo, &TKvColorPickCombo::Changed);
  combo->SetActiveColor(0xFF00FF00);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(target->Color(), 0xFF00FF00u);
  // The target is changed without the combo's knowledge. Setting the combo to the colour it
  // already has sends no signal, yet it must write the links, or the target would keep the 7.
  target->SetColor(7);
  combo->SetActiveColor(0xFF00FF00);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(target->Color(), 0xFF00FF00u);
}

TEST(ColorPlacement, BelowTheAnchorInsideTheScreen) {
  const QRect screen(0, 0, 1000, 800);
  const QSize size(255, 178);
  struct Case {
    QRect anchor;
    QPoint expected;
  };
  // The window is 255 by 178. Below the anchor at y = 700 it would end at 700 + 22 + 178 = 900,
  // past 800, so it goes above to 522. In the last case it ends exactly at 1000 and at 800, which
  // still counts as fitting.
  const Case cases[] = {
      {QRect(100, 100, 40, 22), QPoint(100, 122)},          // room below and right
      {QRect(900, 100, 40, 22), QPoint(1000 - 255, 122)},   // moved left to the right edge
      {QRect(100, 700, 40, 22), QPoint(100, 700 - 178)},    // above the anchor at the bottom
      {QRect(960, 790, 40, 10), QPoint(745, 790 - 178)},    // both
      {QRect(745, 600, 40, 22), QPoint(745, 622)},          // touching the right edge exactly
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceBelow(c.anchor, size, screen), c.expected) << c.anchor.x();
  // This screen begins at x = 1000, so its right edge is 1500 and the window fits at 1100.
  // Comparing with the screen's width alone would wrongly move it.
  EXPECT_EQ(PlaceBelow(QRect(1100, 50, 40, 22), size, QRect(1000, 0, 500, 400)), QPoint(1100, 72))
      << "a second screen to the right";
}

// The colour `c` over an opaque background, as source-over blending gives it.
QRgb Over(TKvColor c, QRgb background) {
  const int a = int(c >> 24);
  // Adding 127 before the division rounds to the nearest value. For alpha 128, a part of 192 over
  // black gives (24576 + 127) / 255 = 96, and over white 223.
  auto mix = [a](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
  return qRgb(mix(qRed(c), qRed(background)), mix(qGreen(c), qGreen(background)), mix(qBlue(c), qBlue(background)));
}

TEST(ColorSwatch, AHalfTransparentColourShowsTheCheckerboard) {
  QImage image(14, 14, QImage::Format_ARGB32);
  // Magenta is in neither the swatch nor its checkerboard, so a pixel left undrawn would be
  // noticed.
  image.fill(Qt::magenta);
  QPainter p(&image);
  const TKvColor c = 0x8000C0FF;
  DrawColorSwatch(p, 0, 0, 14, 14, QPoint(7, 7), c);
  p.end();
  // Allows a difference of 1 in each part, since the painter may round its blending differently
  // from Over.
  auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 && std::abs(qBlue(a) - qBlue(b)) <= 1;
  };
  EXPECT_EQ(image.pixel(0, 0), qRgb(0x80, 0x80, 0x80)) << "grey outline";
  EXPECT_EQ(image.pixel(13, 13), qRgb(0x80, 0x80, 0x80));
  EXPECT_EQ(image.pixel(13, 0), qRgb(0x80, 0x80, 0x80));
  // The checkerboard changes at x = 7 and y = 7. The points are taken next to the outline and on
  // both sides of the change: the upper left and lower right fields are black, the other two
  // white.
  for (const QPoint at : {QPoint(1, 1), QPoint(6, 6), QPoint(7, 7), QPoint(12, 12)})
    EXPECT_TRUE(near(image.pixel(at), Over(c, qRgb(0, 0, 0)))) << at.x() << "," << at.y();
  for (const QPoint at : {QPoint(12, 1), QPoint(7, 6), QPoint(1, 12), QPoint(6, 7)})
    EXPECT_TRUE(near(image.pixel(at), Over(c, qRgb(255, 255, 255)))) << at.x() << "," << at.y();
}

TEST(ColorSwatch, ASquareOfTheButtonFaceColourIsDrawn) {
  TKvColorBtn button;
  const TKvColor face = button.palette().color(QPalette::Button).rgba();
  // A square in the button's own colour could be mistaken for one with nothing to draw. The glyph
  // must still hold that colour inside and the grey outline around it.
  button.SetSqareColor(face);
  const QImage glyph = button.icon().pixmap(14, 14).toImage();
  EXPECT_EQ(glyph.pixel(3, 10), face);
  EXPECT_EQ(glyph.pixel(0, 0), qRgb(0x80, 0x80, 0x80));
  EXPECT_EQ(button.SqareColor(), face);
}

TEST_F(ColorPicker, TheComboShowsItsColourOverTheCheckerboard) {
  combo->resize(40, 22);
  combo->SetActiveColor(0xFF0000FF);
  QImage image = SaveScreenshot(*combo, "color_combo");
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) blue += image.pixel(x, y) == 0xFF0000FFu;
  // The exact blue area depends on the style's frame and arrow, so only a lower bound is checked.
  // The colour is opaque, so no checkerboard shows through and the pixels can be compared exactly.
  EXPECT_GT(blue, 40);
}

}  // namespace
}  // namespace tyrne
