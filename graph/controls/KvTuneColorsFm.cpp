/*
 * Edits one colour through several views that are kept in step. Sliders and clicks on the strips
 * write into the number edits, whose ValueChanged handlers update the stored components, refresh
 * the dependent controls and redraw the images. While code fills controls, setting_ is true and
 * the handlers return at once, which stops the views from feeding back into each other.
 * CurrentColor is built from alpha_, r_, g_ and b_, while activeColor_ holds the old colour until
 * Ok or SetActiveColor replaces it. Accepting, cancelling and closing a visible form end in done,
 * which saves the previous selections.
 */
#include "graph/controls/KvTuneColorsFm.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QWindow>
#include <cmath>

#include "base/Logging.h"
#include "base/Rounding.h"
#include "graph/controls/KvColorImages.h"
#include "graph/controls/KvFloatEdit.h"
#include "platform/settings/SettingsStore.h"

namespace tyrne {

namespace {

const char* const kDefaultPrevious[12] = {"LightCoral", "Sienna",    "Bisque",  "Olive", "Khaki", "Aquamarine",
                                          "Turquoise",  "SkyBlue",   "SteelBlue", "Plum", "Pink", "Orchid"};

int Round(double v) { return ClampToInt32(RoundHalfEven(v)); }  // halves to the even neighbour

QLabel* AddImage(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& hint) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(x, y, w, h);
  label->setToolTip(hint);
  label->setAttribute(Qt::WA_OpaquePaintEvent);
  return label;
}

QSlider* AddTrack(QWidget* parent, const char* name, int x, int max, const QString& hint) {
  auto* track = new QSlider(Qt::Vertical, parent);
  track->setObjectName(QLatin1String(name));
  track->setGeometry(x, 2, 26, 223);
  track->setRange(0, max);
  track->setPageStep(10);
  track->setInvertedAppearance(true);  // 0 at the top, as the strips
  track->setInvertedControls(true);    // and Up, PageUp and the wheel up towards it
  track->setTickPosition(QSlider::NoTicks);
  track->setToolTip(hint);
  return track;
}

void AddText(QWidget* parent, int x, int y, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
}

}  // namespace

void GiveFocusBack(QWidget* control) {
  if (control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
    control->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
  }
}

void StandOverWindowOf(QWidget* form, const QWidget* control) {
  const QWidget* top = control ? control->window() : nullptr;
  if (!form || !top || top == form) return;
  // The window handle exists only once the native window has been created, so the form has to be
  // shown before this call has an effect.
  if (QWindow* window = form->windowHandle()) window->setTransientParent(top->windowHandle());
}

bool HoldsActivation(const QWidget* form) { return form && QApplication::activeWindow() == form; }

QFont ColorFormFont() {
  constexpr double kMaxPoints = 12;
  QFont font = QApplication::font();
  // A font sized in pixels reports a point size of -1, so it falls through to the pixel limit.
  if (font.pointSizeF() > kMaxPoints) font.setPointSizeF(kMaxPoints);
  else if (font.pointSizeF() <= 0 && font.pixelSize() > 16) font.setPixelSize(16);  // 12 points at 96 dpi
  return font;
}

QString TKvTuneColorsForm::SettingsKey() { return QStringLiteral("Orvalis.VCL.TuneColors\\PreviousSelections\\"); }

// Order matters here: the controls exist before the signals are connected, the default selections
// are filled in before ReadPrevious overlays the stored ones, and SetActiveColor comes last
// because it writes to the edits, sliders, buttons and images.
TKvTuneColorsForm::TKvTuneColorsForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Tune Colors"));
  setFixedSize(466, 280);
  // The square and both strips are 200 pixels high, a size Mouse relies on when it turns positions
  // into values; change them together.
  sbGradient_ = AddImage(this, "SBGradient", 13, 13, 200, 200, QStringLiteral("Click to color to change saturation and brightness"));
  colorCircle_ = AddImage(this, "ColorCircle", 220, 13, 15, 200, QStringLiteral("Click to rainbow color to change hue"));
  hueTrack_ = AddTrack(this, "HueTrack", 235, 359, QStringLiteral("Drag slider to modify hue"));
  alphaSample_ = AddImage(this, "AlphaSample", 264, 13, 15, 200, QStringLiteral("Click to color to change opacity "));
  alphaTrack_ = AddTrack(this, "AlphaTrack", 279, 255, QStringLiteral("Drag slider to modify opacity"));
  edits_[0] = AddEdit("HEdit", 336, 16, 360, "H", QStringLiteral("Change hue of color"));
  edits_[1] = AddEdit("SEdit", 336, 40, 100, "S", QStringLiteral("Change saturation of color"));
  edits_[2] = AddEdit("LEdit", 336, 64, 100, "L", QStringLiteral("Change brightness(luminance) of color"));
  edits_[3] = AddEdit("REdit", 408, 16, 255, "R", QStringLiteral("Change red content of color"));
  edits_[4] = AddEdit("GEdit", 408, 40, 255, "G", QStringLiteral("Change green content of color"));
  edits_[5] = AddEdit("BEdit", 408, 64, 255, "B", QStringLiteral("Change blue content of color"));
  edits_[6] = AddEdit("AlphaEdit", 386, 100, 255, QString(), QStringLiteral("Change opacity of color"));
  AddText(this, 336, 104, QStringLiteral("Opacity"));
  colorSample_ = AddImage(this, "ColorSample", 336, 160, 96, 48, QStringLiteral("Click to color to change saturation and brightness"));
  AddText(this, 340, 144, QStringLiteral("Old"));
  AddText(this, 388, 144, QStringLiteral("New"));
  AddText(this, 13, 222, QStringLiteral("Previous Selections"));
  previousBar_ = new QWidget(this);
  previousBar_->setObjectName(QStringLiteral("PreviousColorsBar"));
  previousBar_->setGeometry(13, 239, 12 * 21, 20);
  for (int i = 0; i < 12; ++i) {
    auto* button = new QToolButton(previousBar_);
    button->setGeometry(21 * i, 0, 21, 20);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIconSize(QSize(14, 14));
    button->setProperty("tag", i);
    button->setObjectName(QStringLiteral("ToolButton%1").arg(i + 1));
    button->setToolTip(QStringLiteral("Click to change color to previous selection"));
    // The colour is looked up at click time, so the button follows the shifts made by Ok.
    // SetActiveColor also replaces the old colour, so both halves of the sample then start from
    // this selection, and it corrects the check mark the click has just toggled.
    connect(button, &QToolButton::clicked, this, [this, i] {
      SetActiveColor(previous_[size_t(i)]);
    });
    previousBtns_[size_t(i)] = button;
  }
  okBtn_ = new QPushButton(QStringLiteral("OK"), this);
  okBtn_->setObjectName(QStringLiteral("OKBtn"));
  okBtn_->setGeometry(288, 237, 75, 25);
  okBtn_->setDefault(true);
  cancelBtn_ = new QPushButton(QStringLiteral("&Cancel"), this);
  cancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
  cancelBtn_->setGeometry(376, 237, 75, 25);
  connect(okBtn_, &QPushButton::clicked, this, &TKvTuneColorsForm::Ok);
  connect(cancelBtn_, &QPushButton::clicked, this, &TKvTuneColorsForm::Cancel);

  for (int i = 3; i < 6; ++i) connect(edits_[size_t(i)], &TKvNumberEditBase::ValueChanged, this, &TKvTuneColorsForm::RGBChanged);
  connect(HEdit(), &TKvNumberEditBase::ValueChanged, this, &TKvTuneColorsForm::HChanged);
  connect(SEdit(), &TKvNumberEditBase::ValueChanged, this, &TKvTuneColorsForm::SLChanged);
  connect(LEdit(), &TKvNumberEditBase::ValueChanged, this, &TKvTuneColorsForm::SLChanged);
  connect(AlphaEdit(), &TKvNumberEditBase::ValueChanged, this, &TKvTuneColorsForm::AlphaChanged);
  // The slider goes through the edit, whose handler does the real work; moves made by code are
  // stopped by setting_.
  connect(hueTrack_, &QSlider::valueChanged, this, [this](int v) {
    if (!setting_) HEdit()->SetValue(v);
  });
  // The slider has 0 at the top, where the strip is opaque, so its value is the complement:
  // position 55 means opacity 200.
  connect(alphaTrack_, &QSlider::valueChanged, this, [this](int v) {
    if (!setting_) AlphaEdit()->SetValue(255 - v);
  });
  for (QLabel* image : {sbGradient_, colorCircle_, alphaSample_}) image->installEventFilter(this);

  for (int i = 0; i < 12; ++i) previous_[size_t(i)] = StringToARGB(QString::fromLatin1(kDefaultPrevious[i]));
  colorCircle_->setPixmap(QPixmap::fromImage(HueStrip()));
  ReadPrevious();
  UpdatePreviousImages();
  SetActiveColor(StringToARGB(QStringLiteral("Red")));
}

TKvTuneColorsForm::~TKvTuneColorsForm() = default;

// The form has no parent, so a post routine deletes it while the application object is being torn
// down. Should it be deleted earlier, the QPointer becomes null, the next call makes a new one,
// and the earlier routine has no stale pointer to delete.
TKvTuneColorsForm* TKvTuneColorsForm::Shared() {
  static QPointer<TKvTuneColorsForm> shared;
  if (!shared) {
    shared = new TKvTuneColorsForm;
    qAddPostRoutine([] { delete shared.data(); });
  }
  return shared;
}

TKvNumericUpDn* TKvTuneColorsForm::AddEdit(const char* name, int x, int y, double max, const QString& label,
                                            const QString& hint) {
  auto* edit = new TKvNumericUpDn(this);
  edit->setObjectName(QLatin1String(name));
  edit->setGeometry(x, y, 45, 24);
  edit->SetMaxValue(max);
  edit->SetDecimalPlaces(0);
  edit->SetIncrement(1);
  edit->setToolTip(hint);
  if (!label.isEmpty()) AddText(this, x - 12, y + 4, label);
  return edit;
}

void TKvTuneColorsForm::ReadPrevious() {
  for (int i = 0; i < 12; ++i) {
    const QString text = ReadRegistryString(SettingsKey(), QString::number(i));
    if (!text.isEmpty()) ParseStoredColor(text, previous_[size_t(i)]);  // a bad value keeps the default
  }
}

void TKvTuneColorsForm::WritePrevious() {
  QList<QPair<QString, QString>> values;
  // Stored as signed decimal text, so opaque red, 0xFFFF0000, is written as -65536.
  for (int i = 0; i < 12; ++i) values.append({QString::number(i), QString::number(qint32(previous_[size_t(i)]))});
  if (!WriteRegistryStrings(SettingsKey(), values))
    CommonLog(QStringLiteral("Tune colors: the previous selections could not be saved to %1").arg(SettingsFilePath()));
}

void TKvTuneColorsForm::UpdatePreviousImages() {
  for (int i = 0; i < 12; ++i)
    previousBtns_[size_t(i)]->setIcon(QIcon(QPixmap::fromImage(PreviousColorImage(previous_[size_t(i)]))));
}

// Compares the full value including alpha, so the same red at another opacity is not marked.
void TKvTuneColorsForm::UpdateToolButtons() {
  for (int i = 0; i < 12; ++i) previousBtns_[size_t(i)]->setChecked(previous_[size_t(i)] == activeColor_);
}

// Takes the components straight from the value and then fills the controls with setting_ on.
// Without that guard the first SetValue would run HChanged, which would recompute red, green and
// blue from the rounded hue. With opacity disabled alpha_ becomes 255, while activeColor_ keeps
// the value as given.
void TKvTuneColorsForm::SetActiveColor(TKvColor value) {
  activeColor_ = value;
  alpha_ = enableAlpha_ ? GetARGBAlpha(value) : 255;
  r_ = GetARGBRed(value);
  g_ = GetARGBGreen(value);
  b_ = GetARGBBlue(value);
  hue_ = GetARGBHue(value);
  saturation_ = GetARGBSaturation(value);
  lightness_ = GetARGBLightness(value);
  setting_ = true;
  HEdit()->SetValue(Round(hue_));
  hueTrack_->setValue(Round(hue_));
  SEdit()->SetValue(Round(saturation_ * 100));
  LEdit()->SetValue(Round(lightness_ * 100));
  REdit()->SetValue(r_);
  GEdit()->SetValue(g_);
  BEdit()->SetValue(b_);
  AlphaEdit()->SetValue(alpha_);
  alphaTrack_->setValue(255 - alpha_);
  setting_ = false;
  UpdateToolButtons();
  DrawSquare(nullptr);
  DrawAlphaAndSample();
}

void TKvTuneColorsForm::SetEnableAlpha(bool value) {
  if (value == enableAlpha_) return;
  enableAlpha_ = value;
  AlphaEdit()->setEnabled(value);
  alphaTrack_->setEnabled(value);
  alphaSample_->setEnabled(value);
  // Runs outside setting_, so AlphaChanged takes the 255 into alpha_, the slider and the samples.
  if (!value) AlphaEdit()->SetValue(255);
}

// The application's font as far as the fixed places hold it: the edits show their widest value ("360")
// whole, not shortened to a few digits.
void TKvTuneColorsForm::TakeFont() {
  QFont font = ColorFormFont();
  // The loop below shrinks in points, so a pixel-sized font is first converted to its resolved
  // point size.
  if (font.pointSizeF() <= 0) font.setPointSizeF(QFontInfo(font).pointSizeF());
  const int room = HEdit()->UsableWidth();
  // Goes down in half points, for example 12, 11.5, 11, until the text fits or 6 points are
  // reached.
  while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(QStringLiteral("360")) > room)
    font.setPointSizeF(font.pointSizeF() - 0.5);
  setFont(font);  // set even when equal: the form then no longer follows the application's font
  for (QLabel* label : findChildren<QLabel*>())
    if (!label->text().isEmpty()) label->adjustSize();
  for (TKvNumericUpDn* edit : edits_) edit->UpdateDisplay();
}

void TKvTuneColorsForm::Show(std::function<void(TKvColor)> callback, const QWidget* over) {
  TakeFont();
  fromShow_ = true;
  fromShowSet_ = std::move(callback);
  setModal(false);
  show();
  // Follows show(), which creates the window handle this needs.
  StandOverWindowOf(this, over);
  raise();
  activateWindow();
}

int TKvTuneColorsForm::exec() {
  // Deactivation only hides the form: a callback of that showing must not receive this run's colour.
  fromShow_ = false;
  fromShowSet_ = nullptr;
  TakeFont();
  return QDialog::exec();
}

// Keeps red, green and blue exactly as entered and derives the other three from them. The guard
// matters because the edits show rounded values; if these came back through HChanged or SLChanged,
// they would alter the numbers just entered.
void TKvTuneColorsForm::RGBChanged() {
  if (setting_) return;
  r_ = REdit()->AsInteger();
  g_ = GEdit()->AsInteger();
  b_ = BEdit()->AsInteger();
  const TKvColor c = MakeARGB(255, r_, g_, b_);
  hue_ = GetARGBHue(c);
  saturation_ = GetARGBSaturation(c);
  lightness_ = GetARGBLightness(c);
  setting_ = true;
  HEdit()->SetValue(Round(hue_));
  hueTrack_->setValue(Round(hue_));
  SEdit()->SetValue(Round(saturation_ * 100));
  LEdit()->SetValue(Round(lightness_ * 100));
  setting_ = false;
  DrawSquare(nullptr);
  DrawAlphaAndSample();
}

void TKvTuneColorsForm::HChanged() {
  if (setting_) return;
  setting_ = true;
  hue_ = float(HEdit()->Value());
  // The edit allows 360 but the slider ends at 359. For 360 the slider stops at 359 and its signal
  // is ignored because setting_ is on, so hue_ and the edit stay at 360.
  hueTrack_->setValue(Round(hue_));
  setting_ = false;
  UpdateRGB();
}

void TKvTuneColorsForm::SLChanged() {
  if (setting_) return;
  saturation_ = float(SEdit()->Value() / 100);
  lightness_ = float(LEdit()->Value() / 100);
  UpdateRGB();
}

// The conversion expects the hue as a fraction of the circle, so 120 degrees go in as 1/3. The H,
// S and L edits are left alone, so the user's own entries do not drift through rounding.
void TKvTuneColorsForm::UpdateRGB() {
  const TKvColor c = HSLToARGB({hue_ / 360, saturation_, lightness_});
  r_ = GetARGBRed(c);
  g_ = GetARGBGreen(c);
  b_ = GetARGBBlue(c);
  setting_ = true;
  REdit()->SetValue(r_);
  GEdit()->SetValue(g_);
  BEdit()->SetValue(b_);
  setting_ = false;
  DrawSquare(nullptr);
  DrawAlphaAndSample();
}

// Hue, saturation and lightness do not depend on opacity, so the square is not redrawn. An opacity
// of 30 puts the slider at 225.
void TKvTuneColorsForm::AlphaChanged() {
  if (setting_) return;
  alpha_ = AlphaEdit()->AsInteger();
  setting_ = true;
  alphaTrack_->setValue(255 - alpha_);
  setting_ = false;
  DrawAlphaAndSample();
}

// Draws the square for the current hue. Given a pick, it first takes the colour from that pixel
// and leaves the marker there; with null it looks the marker up from the saturation and lightness.
// A pick must lie inside the image, which Mouse checks.
void TKvTuneColorsForm::DrawSquare(const QPoint* pick) {
  QImage square = SaturationLightnessSquare(hue_);
  if (pick) {
    // The picked pixel gives the colour; the hue stays the user's (a grey pixel has none).
    const TKvColor c = square.pixel(*pick) | 0xFF000000u;
    r_ = GetARGBRed(c);
    g_ = GetARGBGreen(c);
    b_ = GetARGBBlue(c);
    saturation_ = GetARGBSaturation(c);
    lightness_ = GetARGBLightness(c);
    setting_ = true;
    SEdit()->SetValue(Round(saturation_ * 100));
    LEdit()->SetValue(Round(lightness_ * 100));
    REdit()->SetValue(r_);
    GEdit()->SetValue(g_);
    BEdit()->SetValue(b_);
    setting_ = false;
    DrawAlphaAndSample();
    marker_ = *pick;
  } else {
    marker_ = FindSquareMarker(square, saturation_, lightness_);
  }
  // Drawn after the pixel is read, so a pick gets the square's colour and not that of the marker.
  DrawSquareMarker(square, marker_);
  sbGradient_->setPixmap(QPixmap::fromImage(square));
}

void TKvTuneColorsForm::DrawAlphaAndSample() {
  alphaSample_->setPixmap(QPixmap::fromImage(OpacityStrip(CurrentColor())));
  colorSample_->setPixmap(QPixmap::fromImage(ColorSampleImage(activeColor_, CurrentColor())));
}

// Turns a position into a value. On the hue strip y = 50 gives 50 / 200 * 360 = 90; on the opacity
// strip it gives 150 / 200 * 255 = 191.25, rounded to 191. A drag may leave the image while the
// button is held, so the strips clamp to their ends, whereas the square ignores points outside it.
void TKvTuneColorsForm::Mouse(QObject* watched, QPoint at) {
  if (watched == colorCircle_) {
    HEdit()->SetValue(std::clamp(Round(at.y() / 200.0 * 360), 0, 360));
  } else if (watched == alphaSample_) {
    if (enableAlpha_) AlphaEdit()->SetValue(std::clamp(Round((200 - at.y()) / 200.0 * 255), 0, 255));
  } else if (watched == sbGradient_ && at.x() >= 0 && at.x() < 200 && at.y() >= 0 && at.y() < 200) {
    DrawSquare(&at);
  }
}

bool TKvTuneColorsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Requires the left button alone: a move without it, or with a second button held, goes on to
    // the base class.
    if (mouse->buttons() == Qt::LeftButton) {
      Mouse(watched, mouse->position().toPoint());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Keeps the previous selections ordered from oldest to newest without adding a duplicate. A colour
// found at index 8 is taken out by moving 9 to 11 down one place and put back at 11; a colour not
// found pushes out index 0.
void TKvTuneColorsForm::Ok() {
  const TKvColor c = CurrentColor();
  activeColor_ = c;
  int found = -1;
  for (int i = 0; i < 12; ++i)
    if (previous_[size_t(i)] == c) found = i;
  for (int i = found < 0 ? 0 : found; i < 11; ++i) previous_[size_t(i)] = previous_[size_t(i) + 1];
  previous_[11] = c;
  UpdatePreviousImages();
  UpdateToolButtons();
  if (fromShow_) {
    // The callback is moved out and run after close(), so the form is already finished when it
    // starts; a callback that shows the form again is not undone by this closing.
    auto callback = std::move(fromShowSet_);
    fromShowSet_ = nullptr;
    close();
    if (callback) callback(c);
  } else {
    accept();
  }
}

// Drops the callback uncalled, so whoever called Show receives no colour.
void TKvTuneColorsForm::Cancel() {
  if (fromShow_) {
    fromShowSet_ = nullptr;
    close();
    fromShow_ = false;
  } else {
    reject();
  }
}

// accept(), reject() and the closing of a visible dialog all come through here, so the closing
// work is done once for each of them.
void TKvTuneColorsForm::done(int result) {
  Closing();
  QDialog::done(result);
}

// Also runs after a cancel. The focus control is cleared so that a later showing does not return
// the focus to a control from this one.
void TKvTuneColorsForm::Closing() {
  WritePrevious();
  GiveFocusBack(focusControl_.data());
  focusControl_.clear();
  fromShow_ = false;
}

// Uses hide() and not close(), so done is not run: the selections are not written, and the
// callback and focus control stay set until a later Show, exec or close deals with them. Listeners
// get Deactivated while the form is still visible.
void TKvTuneColorsForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // A modal form stays: hiding it would end its dialog as if cancelled.
  if (event->type() == QEvent::ActivationChange && !HoldsActivation(this) && isVisible() && !isModal()) {
    emit Deactivated();
    hide();
  }
}

}  // namespace tyrne
