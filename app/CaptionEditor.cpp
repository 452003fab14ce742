/*
 * Builds a dialog around one rich-text edit and keeps the other widgets in step with it. A text
 * change carries the edit's markup into the drawn preview and the text labels; a change of
 * selection or cursor carries the styles found there into the tool buttons and the colour picker.
 * The buttons work the other way: their handlers set a style on the edit, then read the edit again
 * to refresh themselves. A flag keeps a colour that is merely being shown from being written back.
 * EditCaptionModal runs the form and takes its result from the preview.
 */
#include "app/CaptionEditor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/NamedWidgets.h"
#include "graph/controls/KvCaptionEdit.h"
#include "graph/controls/KvColorPicker.h"
#include "graph/controls/KvRichLabel.h"
#include "graph/foundations/KvFont.h"

namespace tyrne {

namespace {

// The tool button's picture: the letter in the style it sets, drawn once per button.
QIcon StyleIcon(const QString& letter, const std::function<void(QFont&)>& style, int rise) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  QFont f("Arial");
  // A rise other than 0 draws a small raised or lowered letter beside an "x", so it gets 10 pixels
  // instead of 15.
  f.setPixelSize(rise ? 10 : 15);
  style(f);
  p.setFont(f);
  if (rise) {
    QFont base("Arial");
    base.setPixelSize(14);
    p.setFont(base);
    p.drawText(QRect(0, 0, 12, 20), Qt::AlignCenter, "x");
    p.setFont(f);
    // The letter's box is 11 high: at -1 it starts at the top, at 1 it starts at 9 and ends at the
    // picture's lower edge, 9 + 11 = 20.
    p.drawText(QRect(10, rise < 0 ? 0 : 9, 10, 11), Qt::AlignCenter, letter);
  } else {
    p.drawText(pixmap.rect(), Qt::AlignCenter, letter);
  }
  return QIcon(pixmap);
}

QToolButton* StyleButton(QToolBar* bar, const char* name, const char* hint, const QIcon& icon) {
  auto* button = Named(new QToolButton, name);
  button->setToolTip(hint);
  button->setIcon(icon);
  button->setCheckable(true);
  // A click must not take the keyboard focus from the edit, where the user goes on typing with the
  // new style.
  button->setFocusPolicy(Qt::NoFocus);
  bar->addWidget(button);
  return button;
}

}  // namespace

// The widgets are filled first and connected last, so setting the example caption runs no handler
// while labels and buttons are still missing. The two direct calls at the end then bring
// everything in line with that example.
TCaptionEditFrm::TCaptionEditFrm(QWidget* parent) : QDialog(parent) {
  setObjectName("CaptionEditFrm");
  setWindowTitle("Edit Caption");
  setToolTip("Enter caption - Multiple lines allowed");
  // Qt holds the resize event of a hidden widget back until it is shown, so FitPreview does not
  // run before SamplePanel exists.
  resize(687, 354);
  auto* layout = new QVBoxLayout(this);
  StyleToolBar = Named(new QToolBar, "StyleToolBar");
  BoldButton = StyleButton(StyleToolBar, "BoldButton", "Bold Style", StyleIcon("B", [](QFont& f) { f.setBold(true); }, 0));
  ItalicButton =
      StyleButton(StyleToolBar, "ItalicButton", "Italic Style", StyleIcon("I", [](QFont& f) { f.setItalic(true); }, 0));
  UnderlineButton = StyleButton(StyleToolBar, "UnderlineButton", "Underline Style",
                                StyleIcon("U", [](QFont& f) { f.setUnderline(true); }, 0));
  StrikeoutButton = StyleButton(StyleToolBar, "StrikeoutButton", "Strikeout Style",
                                StyleIcon("S", [](QFont& f) { f.setStrikeOut(true); }, 0));
  SubscriptButton = StyleButton(StyleToolBar, "SubscriptButton", "Subscript Style", StyleIcon("2", [](QFont&) {}, 1));
  SuperScriptButton =
      StyleButton(StyleToolBar, "SuperScriptButton", "Superscript Style", StyleIcon("2", [](QFont&) {}, -1));
  SelColorPick = Named(new TKvColorPickCombo, "SelColorPick");
  // Colours pass to and from the edit as TColor, which carries no alpha.
  SelColorPick->SetEnableAlpha(false);
  SelColorPick->SetDialogTitle("Tune Colors");
  SelColorPick->setToolTip("Color of selection");
  StyleToolBar->addWidget(SelColorPick);
  layout->addWidget(StyleToolBar);

  CaptionEdit = Named(new TKvCaptionEdit, "CaptionEdit");
  QFont editFont("Arial");
  editFont.setPixelSize(16);
  CaptionEdit->setFont(editFont);
  CaptionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CaptionEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CaptionEdit->setLineWrapMode(QTextEdit::NoWrap);
  // The selection stays visible while the tool buttons or the colour dialog have the focus.
  QPalette keep = CaptionEdit->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    keep.setColor(QPalette::Inactive, role, keep.color(QPalette::Active, role));
  CaptionEdit->setPalette(keep);
  CaptionEdit->SetCaption("Exam\\bple\\b H\\-2\\-0");
  CaptionEdit->installEventFilter(this);
  layout->addWidget(CaptionEdit, 1);

  auto* lower = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  SampleLabel = Named(new TKvRichLabel, "SampleLabel");
  SampleLabel->SetBackColor(0xFFFFFFFF);
  TKvFont sampleFont;
  sampleFont.SetName("Arial");
  sampleFont.SetSize(8);
  SampleLabel->SetFont(sampleFont);
  SampleLabel->setMinimumHeight(24);
  // The preview takes the size of the drawn caption; a caption larger than its place scrolls instead of
  // covering the texts beside and below it.
  SamplePanel = Named(new QScrollArea, "SamplePanel");
  SamplePanel->setFrameShape(QFrame::NoFrame);
  // The scroll area takes ownership of the label. Its widgetResizable stays off, so the label
  // keeps the size it gives itself instead of being stretched to the panel.
  SamplePanel->setWidget(SampleLabel);
  // The ignored width keeps a wide caption from widening the form; the height is set by
  // FitPreview.
  SamplePanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // Installed once SamplePanel exists, because a resize of the label leads to FitPreview, which
  // reads the panel.
  SampleLabel->installEventFilter(this);
  Label1 = NewLabel("Label1", "");
  Label3 = NewLabel("Label3", "");
  for (QLabel* l : {Label1, Label3}) {
    // Left to detect the format itself, QLabel could take a caption with tags in it for HTML and
    // not show it literally.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // long texts never widen the form
  }
  texts->addWidget(SamplePanel);
  texts->addWidget(Label1);
  texts->addWidget(Label3);
  texts->addStretch(1);
  lower->addLayout(texts, 1);

  auto* bin = new QVBoxLayout;
  Label2 = NewLabel("Label2", "Symbols bin, copypaste to your caption.");
  KvCaptionEdit1 = Named(new TKvCaptionEdit, "KvCaptionEdit1");
  QFont binFont("Arial");
  binFont.setPixelSize(19);
  KvCaptionEdit1->setFont(binFont);
  KvCaptionEdit1->SetCaption(QString::fromUtf8("Αα Ββ Γγ Δδ Εε Ζζ Ηη Θθ Ιι Κκ Λλ Μμ\rΝν Ξξ Οο Ππ Ρρ Σσς Ττ Υυ Φφ Χχ Ψψ Ωω"));
  KvCaptionEdit1->setFixedHeight(70);
  KvCaptionEdit1->moveCursor(QTextCursor::Start);
  bin->addWidget(Label2);
  bin->addWidget(KvCaptionEdit1);
  lower->addLayout(bin, 2);
  layout->addLayout(lower);

  auto* buttons = new QHBoxLayout;
  auto* ok = NewButton("ButtonOk", "Ok");
  auto* cancel = NewButton("ButtonCancel", "Cancel");
  ok->setDefault(true);
  ButtonOk = ok;
  ButtonCancel = cancel;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // Ok ends with 1 and Cancel with 2, while Escape or closing the window gives QDialog's 0.
  // EditCaptionModal therefore tests for 1 alone.
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  connect(CaptionEdit, &QTextEdit::textChanged, this, &TCaptionEditFrm::CaptionEditChange);
  connect(CaptionEdit, &QTextEdit::selectionChanged, this, &TCaptionEditFrm::CaptionEditSelectionChange);
  // Moving the cursor with nothing selected does not emit selectionChanged, so this signal is
  // needed as well.
  connect(CaptionEdit, &QTextEdit::cursorPositionChanged, this, &TCaptionEditFrm::CaptionEditSelectionChange);
  // The buttons use clicked and not toggled: setChecked in CaptionEditSelectionChange emits
  // toggled, which would restyle the caption each time the buttons are refreshed.
  connect(BoldButton, &QToolButton::clicked, this, &TCaptionEditFrm::BoldButtonClick);
  connect(ItalicButton, &QToolButton::clicked, this, &TCaptionEditFrm::ItalicButtonClick);
  connect(UnderlineButton, &QToolButton::clicked, this, &TCaptionEditFrm::UnderlineButtonClick);
  connect(StrikeoutButton, &QToolButton::clicked, this, &TCaptionEditFrm::StrikeoutButtonClick);
  connect(SubscriptButton, &QToolButton::clicked, this, &TCaptionEditFrm::SubscriptButtonClick);
  connect(SuperScriptButton, &QToolButton::clicked, this, &TCaptionEditFrm::SuperScriptButtonClick);
  connect(SelColorPick, &TKvColorPickCombo::Changed, this, &TCaptionEditFrm::SelColorPickChanged);
  CaptionEditChange();
  CaptionEditSelectionChange();
}

// Only watches: the base class result is returned, so both widgets still handle their events
// themselves.
bool TCaptionEditFrm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == CaptionEdit && e->type() == QEvent::FocusIn) CaptionEditSelectionChange();
  if (watched == SampleLabel && e->type() == QEvent::Resize) FitPreview();
  return QDialog::eventFilter(watched, e);
}

// The form's width decides whether the preview needs a horizontal scroll bar, so the height is
// worked out again.
void TCaptionEditFrm::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FitPreview();
}

// The panel is as high as the preview (and its scroll bar when the preview is wider), up to a limit.
void TCaptionEditFrm::FitPreview() {
  constexpr int kMaxPreviewHeight = 120;
  const int frame = 2 * SamplePanel->frameWidth();
  // Fixing the panel's height below does not resize the label, so the event filter does not call
  // back into this method.
  const bool wide = SampleLabel->width() > SamplePanel->width() - frame;
  const int bar = wide ? SamplePanel->horizontalScrollBar()->sizeHint().height() : 0;
  // Without a frame, a label 40 high that fits the width gives 40; a wider one with a bar of 15
  // gives 55; one 200 high stops at 120 and scrolls.
  SamplePanel->setFixedHeight(std::min(SampleLabel->height() + frame + bar, kMaxPreviewHeight));
}

// Reads the markup once for both the preview and Label3, so the two cannot differ.
// EditCaptionModal later returns the preview's caption, which makes this the step that carries an
// edit into the result.
void TCaptionEditFrm::CaptionEditChange() {
  const QString markup = CaptionEdit->GetCaption();
  SampleLabel->SetCaption(markup);
  Label1->setText(CaptionEdit->PlainText());
  Label3->setText(markup);
}

void TCaptionEditFrm::CaptionEditSelectionChange() {
  {
    // The old value returns at the closing brace. Without the flag, a Changed raised by
    // SetAsTColor would have SelColorPickChanged recolour the selection.
    const QScopedValueRollback<bool> showing(showingSelection_, true);  // showing it colours nothing
    SelColorPick->SetAsTColor(CaptionEdit->SelColor());
  }
  BoldButton->setChecked(CaptionEdit->Bold());
  ItalicButton->setChecked(CaptionEdit->Italic());
  UnderlineButton->setChecked(CaptionEdit->Underline());
  StrikeoutButton->setChecked(CaptionEdit->Strikeout());
  SubscriptButton->setChecked(CaptionEdit->Subscript());
  SuperScriptButton->setChecked(CaptionEdit->Superscript());
}

// Each toggle is its own undo entry on the edit's stack (the edit's style setters record it).
void TCaptionEditFrm::BoldButtonClick() { CaptionEdit->SetBold(!CaptionEdit->Bold()); CaptionEditSelectionChange(); }
// The new state is the opposite of the edit's, not of the button's check mark, which the click has
// already flipped.
void TCaptionEditFrm::ItalicButtonClick() { CaptionEdit->SetItalic(!CaptionEdit->Italic()); CaptionEditSelectionChange(); }
void TCaptionEditFrm::UnderlineButtonClick() {
  CaptionEdit->SetUnderline(!CaptionEdit->Underline());
  CaptionEditSelectionChange();
}
void TCaptionEditFrm::StrikeoutButtonClick() {
  CaptionEdit->SetStrikeout(!CaptionEdit->Strikeout());
  CaptionEditSelectionChange();
}
// What subscript does to an existing superscript is left to the edit; reading it again sets both
// buttons to what it now reports.
void TCaptionEditFrm::SubscriptButtonClick() {
  CaptionEdit->SetSubscript(!CaptionEdit->Subscript());
  CaptionEditSelectionChange();
}
void TCaptionEditFrm::SuperScriptButtonClick() {
  CaptionEdit->SetSuperscript(!CaptionEdit->Superscript());
  CaptionEditSelectionChange();
}

// Passes on the user's choice only, not a colour that CaptionEditSelectionChange is putting into
// the picker.
void TCaptionEditFrm::SelColorPickChanged() {
  if (!showingSelection_) CaptionEdit->SetSelColor(SelColorPick->AsTColor());
}

std::optional<QString> EditCaptionModal(const QString& caption, QWidget* parent) {
  auto form = std::make_unique<TCaptionEditFrm>(parent);
  // With an empty caption the constructor's example stays, so pressing Ok at once returns the
  // example.
  if (!caption.isEmpty()) form->CaptionEdit->SetCaption(caption);
  if (form->exec() != 1) return std::nullopt;
  // Read while the form still lives; the unique_ptr destroys it on return.
  return form->SampleLabel->Caption();
}

}  // namespace tyrne
