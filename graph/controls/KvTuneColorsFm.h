#pragma once
// The colour tuning form, one for the program: a colour built by hue, saturation and lightness (the
// square and the hue strip), by red, green and blue, and by opacity, an old/new sample and the twelve
// previous selections, which live in the settings store and are written at every close. Shown modally
// (exec) or through Show with a callback that receives the chosen colour.
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <array>
#include <functional>

#include "graph/foundations/KvColor.h"

class QLabel;
class QSlider;
class QToolButton;
class QPushButton;

namespace tyrne {

class TKvNumericUpDn;

// Gives the focus to `control` when it is visible, enabled and takes the focus; otherwise nothing.
void GiveFocusBack(QWidget* control);
// Makes the shown window `form` a transient window of the window that holds `control`, so that a modal
// dialog holding the control lets the form have the mouse and the keys (else it blocks them).
void StandOverWindowOf(QWidget* form, const QWidget* control);
// Whether the window `form` itself is the active window (isActiveWindow also holds for a transient
// window while its parent is active).
bool HoldsActivation(const QWidget* form);
// The font of the colour chooser's forms, whose controls have fixed places: the application's font, at
// most 12 points.
QFont ColorFormFont();

class TKvTuneColorsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TKvTuneColorsForm(QWidget* parent = nullptr);
  ~TKvTuneColorsForm() override;
  // The one tuning form of the program (made on first use, freed at the application's end).
  static TKvTuneColorsForm* Shared();
  static QString SettingsKey();  // of the previous selections

  TKvColor ActiveColor() const { return activeColor_; }
  void SetActiveColor(TKvColor value);
  bool EnableAlpha() const { return enableAlpha_; }
  void SetEnableAlpha(bool value);
  void SetFousControl(QWidget* control) { focusControl_ = control; }
  TKvColor CurrentColor() const { return MakeARGB(alpha_, r_, g_, b_); }
  // Shows the form without modality, over the window of `over` when given; OK hands the chosen colour
  // to `callback`.
  void Show(std::function<void(TKvColor)> callback, const QWidget* over = nullptr);
  // Modally: OK accepts, whatever callback an earlier Show left behind when the form was deactivated.
  int exec() override;
  const std::array<TKvColor, 12>& PreviousColors() const { return previous_; }
  QPoint MarkerPosition() const { return marker_; }
  float CurrentHue() const { return hue_; }

  QLabel* SBGradient() const { return sbGradient_; }
  QLabel* ColorCircle() const { return colorCircle_; }
  QLabel* AlphaSample() const { return alphaSample_; }
  QLabel* ColorSample() const { return colorSample_; }
  QSlider* HueTrack() const { return hueTrack_; }
  QSlider* AlphaTrack() const { return alphaTrack_; }
  TKvNumericUpDn* HEdit() const { return edits_[0]; }
  TKvNumericUpDn* SEdit() const { return edits_[1]; }
  TKvNumericUpDn* LEdit() const { return edits_[2]; }
  TKvNumericUpDn* REdit() const { return edits_[3]; }
  TKvNumericUpDn* GEdit() const { return edits_[4]; }
  TKvNumericUpDn* BEdit() const { return edits_[5]; }
  TKvNumericUpDn* AlphaEdit() const { return edits_[6]; }
  QWidget* PreviousColorsBar() const { return previousBar_; }
  QToolButton* PreviousButton(int i) const { return previousBtns_[size_t(i)]; }
  QPushButton* OKBtn() const { return okBtn_; }
  QPushButton* CancelBtn() const { return cancelBtn_; }

 signals:
  // The form lost the activation while shown without modality (and hides after this).
  void Deactivated();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void done(int result) override;

 private:
  TKvNumericUpDn* AddEdit(const char* name, int x, int y, double max, const QString& label, const QString& hint);
  void ReadPrevious();
  void WritePrevious();
  void UpdatePreviousImages();
  void UpdateToolButtons();
  void RGBChanged();
  void HChanged();
  void SLChanged();
  void UpdateRGB();
  void AlphaChanged();
  void DrawSquare(const QPoint* pick);
  void DrawAlphaAndSample();
  void DrawSample();
  void Ok();
  void Cancel();
  void Closing();
  void Mouse(QObject* watched, QPoint at);
  void TakeFont();

  QLabel* sbGradient_;
  QLabel* colorCircle_;
  QLabel* alphaSample_;
  QLabel* colorSample_;
  QSlider* hueTrack_;
  QSlider* alphaTrack_;
  std::array<TKvNumericUpDn*, 7> edits_{};
  QWidget* previousBar_;
  std::array<QToolButton*, 12> previousBtns_{};
  QPushButton* okBtn_;
  QPushButton* cancelBtn_;

  float hue_ = -1, saturation_ = -1, lightness_ = -1;
  int alpha_ = 255, r_ = 0, g_ = 0, b_ = 0;
  TKvColor activeColor_ = 0;
  std::array<TKvColor, 12> previous_{};
  bool setting_ = false;
  bool fromShow_ = false;
  bool enableAlpha_ = true;
  bool closing_ = false;
  std::function<void(TKvColor)> fromShowSet_;
  QPointer<QWidget> focusControl_;
  QPoint marker_;
};

}  // namespace tyrne
