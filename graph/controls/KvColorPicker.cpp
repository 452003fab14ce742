/*
 * Lets the user choose a colour from a combo box that shows the current one as a swatch. Opening
 * it brings up either the palette form or, with direct tuning, the tuning form; the chosen colour
 * comes back through the combo's SetActiveColor, which also passes it to the property link. Both
 * forms are shared by all combos, so the settings of the opening combo are written into them
 * before they show. The control that had the focus when the mouse entered the combo is remembered,
 * and the palette form hands the focus back to it when it goes away.
 */
#include "graph/controls/KvColorPicker.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "graph/controls/KvTuneColorsFm.h"

namespace tyrne {

namespace {

// Laid out in the form as written, row by row, and stored at indices 0 to 55 of the form's
// squares.
constexpr TKvColor kPalette[7][8] = {
    {0xFF000000, 0xFF808080, 0xFF000040, 0xFF004040, 0xFF004000, 0xFF404000, 0xFF400000, 0xFF400040},
    {0xFF202020, 0xFF909090, 0xFF000080, 0xFF008080, 0xFF008000, 0xFF808000, 0xFF800000, 0xFF800080},
    {0xFF303030, 0xFFA0A0A0, 0xFF0000C0, 0xFF00C0C0, 0xFF00C000, 0xFFC0C000, 0xFFC00000, 0xFFC000C0},
    {0xFF404040, 0xFFB0B0B0, 0xFF0000FF, 0xFF00FFFF, 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000, 0xFFFF00FF},
    {0xFF505050, 0xFFC0C0C0, 0xFF4040FF, 0xFF40FFFF, 0xFF40FF40, 0xFFFFFF40, 0xFFFF4040, 0xFFFF40FF},
    {0xFF606060, 0xFFD0D0D0, 0xFF8080FF, 0xFF80FFFF, 0xFF80FF80, 0xFFFFFF80, 0xFFFF8080, 0xFFFF80FF},
    {0xFF707070, 0xFFFFFFFF, 0xFFC0C0FF, 0xFFC0FFFF, 0xFFC0FFC0, 0xFFFFFFC0, 0xFFFFC0C0, 0xFFFFC0FF},
};

// Each entry is a name for StringToARGB, a bar and the hint to show. They follow the palette as
// squares 56 to 83, so the order matters to kTransparentSquare.
const char* const kNamed[28] = {"ActiveBorder|Active Window Border",
                                "ActiveCaption|Active Window Header Background",
                                "ActiveCaptionText|Active Window Header Text",
                                "InactiveBorder|Inactive Window Border",
                                "InactiveCaption|Inactive Window Header Background",
                                "InactiveCaptionText|Inactive Window Header Text",
                                "AppWorkSpace|Appplication Background",
                                "Control|Control Background",
                                "ControlDark|Control Shadow",
                                "ControlLightLight|Control Highlight",
                                "ControlText|Control Text",
                                "ScrollBar|Scrollbar",
                                "Desktop|Desktop",
                                "GrayText|Gray Text",
                                "Highlight|Highlight",
                                "HighlightText|Highlight Text",
                                "HotTrack|Hot Track",
                                "Info|Info Background",
                                "InfoText|Info Text",
                                "Menu|Menu Background",
                                "MenuText|Menu Text",
                                "Window|Window",
                                "WindowFrame|Window Frame",
                                "WindowText|Window Text",
                                "AntiqueWhite|AntiqueWhite",
                                "Gold|Gold",
                                "CornflowerBlue|CornflowerBlue",
                                "Transparent|Transparent"};

// Index of the "Transparent" square: 56 palette squares plus 27 named ones before it. It must
// change with the size or order of either table.
constexpr int kTransparentSquare = 83;

QRect ScreenRectOf(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

QRect AvailableFor(const QWidget& w) {
  QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  // Without a screen the area is made so large that PlaceBelow has practically nothing to correct.
  return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
}

}  // namespace

// Puts a popup under the anchor, shifts it left when it would pass the right edge and moves it
// above the anchor when it would pass the bottom. QRect's right() and bottom() are the last pixels
// inside, hence the +1. On an area 1000 wide from 0, a 255-wide form anchored at 900 would end at
// 1155, so it starts at 745.
QPoint PlaceBelow(const QRect& anchor, QSize size, const QRect& available) {
  QPoint p(anchor.left(), anchor.bottom() + 1);
  if (p.x() + size.width() > available.right() + 1) p.setX(available.right() + 1 - size.width());
  if (p.y() + size.height() > available.bottom() + 1) p.setY(anchor.top() - size.height());
  return p;
}

// ---- TKvColorBtn

TKvColorBtn::TKvColorBtn(QWidget* parent) : QToolButton(parent) {
  setCheckable(true);
  setAutoRaise(true);
  setIconSize(QSize(14, 14));
  // A click on a square leaves the keyboard focus where it is.
  setFocusPolicy(Qt::NoFocus);
  SetSqareColor(0xFF000000);
}

void TKvColorBtn::SetSqareColor(TKvColor value) {
  color_ = value;
  QPixmap glyph(14, 14);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  DrawColorSwatch(p, 0, 0, 14, 14, QPoint(7, 7), value);
  p.end();
  setIcon(QIcon(glyph));
}

// The clicked signal carries neither modifiers nor button, so both are kept from the press for
// SquareClicked, which runs on the release.
void TKvColorBtn::mousePressEvent(QMouseEvent* event) {
  QToolButton::mousePressEvent(event);
  modifiers_ = event->modifiers();
  button_ = event->button();
}

// ---- TKvColorPickerForm

TKvColorPickerForm::TKvColorPickerForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setFixedSize(255, 178);
  setAutoFillBackground(true);
  setPalette(QApplication::palette());
  setBackgroundRole(QPalette::Button);
  setToolTip(QStringLiteral("Select color from palettes or click button to create a custom color\r<CTRL> click to "
                            "modify a palette color"));
  group_ = new QButtonGroup(this);
  // Checking one square unchecks the previous one, the custom colour's included.
  group_->setExclusive(true);
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 8; ++col) AddSquare(5 + 20 * col, 5 + 20 * row, kPalette[row][col], QString());
  for (int i = 0; i < 28; ++i) {
    const QStringList parts = QString::fromLatin1(kNamed[i]).split('|');
    AddSquare(170 + 20 * (i % 4), 5 + 20 * (i / 4), StringToARGB(parts[0]), parts[1]);
  }
  // Joins the group but not colBtns_, so SetPickColor's search skips it and uses it as the
  // fallback for a colour no visible square has.
  otherColBtn_ = new TKvColorBtn(this);
  otherColBtn_->setGeometry(5, 150, 20, 20);
  otherColBtn_->SetSqareColor(0xFFFF0000);
  otherColBtn_->setToolTip(QStringLiteral("Custom Color, from tune colors dialog"));
  group_->addButton(otherColBtn_);
  connect(otherColBtn_, &QToolButton::clicked, this, [this] { SquareClicked(otherColBtn_); });
  otherBtn_ = new QToolButton(this);
  otherBtn_->setAutoRaise(true);
  otherBtn_->setGeometry(28, 150, width() - 33, 20);
  otherBtn_->setToolTip(QStringLiteral("Open tune colors dialog"));
  otherBtn_->setText(QStringLiteral("&Other colors..."));
  connect(otherBtn_, &QToolButton::clicked, this, [this] { OpenTuneForm(pickColor_); });
  // The tuning form can lose the activation to a window that is neither form. This form gets no
  // activation change of its own then, so it listens here to go away too.
  connect(TKvTuneColorsForm::Shared(), &TKvTuneColorsForm::Deactivated, this, [this] {
    if (isVisible() && !HoldsActivation(this)) {
      hide();
      SetParentFocus();
    }
  });
}

// The post routine deletes the form while the application object is being destroyed, since a
// widget must not outlive it. The QPointer turns null when the form is deleted by any route, so a
// second delete does nothing.
TKvColorPickerForm* TKvColorPickerForm::Shared() {
  static QPointer<TKvColorPickerForm> shared;
  if (!shared) {
    shared = new TKvColorPickerForm;
    qAddPostRoutine([] { delete shared.data(); });
  }
  return shared;
}

TKvColorBtn* TKvColorPickerForm::AddSquare(int x, int y, TKvColor color, const QString& hint) {
  auto* square = new TKvColorBtn(this);
  square->setGeometry(x, y, 20, 20);
  square->SetSqareColor(color);
  if (!hint.isEmpty()) square->setToolTip(hint);
  group_->addButton(square);
  // The order of the calls fixes the indices that kTransparentSquare relies on.
  colBtns_.push_back(square);
  connect(square, &QToolButton::clicked, this, [this, square] { SquareClicked(square); });
  return square;
}

void TKvColorPickerForm::SetPickColor(TKvColor value) {
  pickColor_ = value;
  for (TKvColorBtn* square : colBtns_) {
    // Tests isHidden, not isVisible: showPopup calls this before the form is shown, when no child
    // is visible yet. With alpha off the Transparent square is hidden explicitly and so passed
    // over. For a colour that occurs twice the first square wins, palette before named colours.
    if (square->SqareColor() == value && !square->isHidden()) {
      square->setChecked(true);
      return;
    }
  }
  otherColBtn_->SetSqareColor(value);
  otherColBtn_->setChecked(true);
}

void TKvColorPickerForm::SetEnableAlpha(bool value) {
  if (value == enableAlpha_) return;
  enableAlpha_ = value;
  colBtns_[kTransparentSquare]->setVisible(value);
}

void TKvColorPickerForm::SquareClicked(TKvColorBtn* square) {
  pickColor_ = square->SqareColor();
  // The modifiers must be exactly Ctrl; Ctrl+Shift counts as a plain pick. The tuning form opens
  // with the square's colour, and this form stays open.
  if (square->MouseModifiers() == Qt::ControlModifier && square->MouseButton() == Qt::LeftButton) {
    OpenTuneForm(pickColor_);
    return;
  }
  if (parentPicker_) parentPicker_->SetActiveColor(pickColor_);
  close();
  SetParentFocus();
}

void TKvColorPickerForm::TunedColor(TKvColor value) {
  if (parentPicker_) parentPicker_->SetActiveColor(value);
  // The custom square takes the tuned colour as well, so a click can pick it again.
  otherColBtn_->SetSqareColor(value);
}

void TKvColorPickerForm::OpenTuneForm(TKvColor color) {
  // Opening the tuning form can take the activation from this one; the flag stops changeEvent from
  // hiding this form during the call.
  doingDialog_ = true;
  TKvTuneColorsForm* tune = TKvTuneColorsForm::Shared();
  tune->SetEnableAlpha(enableAlpha_);
  tune->SetActiveColor(color);
  tune->move(PlaceBelow(ScreenRectOf(*this), tune->size(), AvailableFor(*this)));
  tune->SetFousControl(parentPicker_ ? parentPicker_->FocusControl() : nullptr);
  // The tuning form is shared and may still hold the callback after this form is gone; the
  // callback then does nothing.
  QPointer<TKvColorPickerForm> self(this);
  tune->Show(
      [self](TKvColor value) {
        if (self) self->TunedColor(value);
      },
      parentPicker_ ? static_cast<const QWidget*>(parentPicker_.data()) : this);
  doingDialog_ = false;
}

void TKvColorPickerForm::SetParentFocus() {
  if (!parentPicker_) return;
  GiveFocusBack(parentPicker_->FocusControl());
  // Dropped once used, so a later closing does not return the focus to a control remembered for an
  // earlier popup.
  parentPicker_->ClearFocusControl();
}

void TKvColorPickerForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A click elsewhere closes the form like a menu. The visibility test keeps an activation change
  // that arrives after a pick or Escape from handing the focus back a second time.
  if (event->type() == QEvent::ActivationChange && !HoldsActivation(this) && isVisible() && !doingDialog_) {
    hide();
    SetParentFocus();
  }
}

void TKvColorPickerForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    SetParentFocus();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TKvColorPickerForm::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter p(this);
  p.setPen(palette().color(QPalette::Dark));
  // One pixel less each way, since the pen would otherwise draw the right and bottom lines outside
  // the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- TKvColorPickCombo

TKvColorPickCombo::TKvColorPickCombo(QWidget* parent)
    : QComboBox(parent),
      activeColor_(StringToARGB(QStringLiteral("Red"))),
      otherBtnCaption_(QStringLiteral("&Other colors...")),
      dialogTitle_(QStringLiteral("Tune Colors")) {
  link_ = new TKvPropertyLinks(this, QStringLiteral("ActiveColor"));
  // Only a filler: showPopup replaces the list and paintEvent blanks the text.
  addItem(QStringLiteral("1"));
  setCurrentIndex(0);
  resize(40, 22);
  // The first combo creates both shared forms, so neither is built at the first popup.
  TKvColorPickerForm::Shared();
  TKvTuneColorsForm::Shared();
}

TKvColorPickCombo::~TKvColorPickCombo() { delete link_; }

// Changed is emitted only for a different colour and after it is stored, so a slot reads the new
// one. The link gets the value even when it is unchanged.
void TKvColorPickCombo::SetActiveColor(TKvColor value) {
  if (value != activeColor_) {
    activeColor_ = value;
    emit Changed();
    update();
  }
  link_->SetLink(value);
}

void TKvColorPickCombo::Loaded() {
  link_->Modified();
  link_->CheckLink();
}

void TKvColorPickCombo::showPopup() {
  const QRect anchor = ScreenRectOf(*this);
  if (directTune_) {
    TKvTuneColorsForm* tune = TKvTuneColorsForm::Shared();
    tune->move(PlaceBelow(anchor, tune->size(), AvailableFor(*this)));
    // The alpha setting first: the colour keeps its alpha only where the form allows one.
    tune->SetEnableAlpha(enableAlpha_);
    tune->SetActiveColor(activeColor_);
    tune->SetFousControl(focusControl_);
    QPointer<TKvColorPickCombo> self(this);
    tune->Show(
        [self](TKvColor value) {
          if (self) self->SetActiveColor(value);
        },
        this);
    return;
  }
  TKvColorPickerForm* form = TKvColorPickerForm::Shared();
  form->setFont(ColorFormFont());
  form->move(PlaceBelow(anchor, form->size(), AvailableFor(*this)));
  form->SetParentPicker(this);
  // Must come before SetPickColor, whose search depends on whether the Transparent square is
  // hidden.
  form->SetEnableAlpha(enableAlpha_);
  form->SetPickColor(activeColor_);
  form->OtherBtn()->setText(otherBtnCaption_);
  form->show();
  StandOverWindowOf(form, this);
  form->raise();
  form->activateWindow();
}

void TKvColorPickCombo::hidePopup() {
  TKvColorPickerForm* form = TKvColorPickerForm::Shared();
  // The form may by now belong to another combo, which must keep its popup.
  if (form->ParentPicker() == this) form->hide();
}

void TKvColorPickCombo::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // With the text empty the style draws only the frame and the arrow; the swatch then goes into
  // the edit field.
  opt.currentText.clear();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  // The margin grows with the height: 2 pixels at the default 22.
  const int h = height() / 9;
  DrawColorSwatch(p, r.left() + h, r.top() + h, r.right() + 1 - h, r.bottom() + 1 - h, r.center(), activeColor_);
}

void TKvColorPickCombo::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Down: showPopup(); break;
    case Qt::Key_Escape: event->ignore(); return;  // the dialog's: it closes as from any other control
    default: break;
  }
  // Other keys that arrive here are swallowed: the base class is not called, so they neither
  // search the filler item nor reach the parent.
  event->accept();
}

void TKvColorPickCombo::enterEvent(QEnterEvent* event) {
  QComboBox::enterEvent(event);
  // Recorded as the mouse enters, before a click can move the focus to the combo itself.
  focusControl_ = QApplication::focusWidget();
}

void TKvColorPickCombo::resizeEvent(QResizeEvent* event) {
  QComboBox::resizeEvent(event);
  update();
}

}  // namespace tyrne
