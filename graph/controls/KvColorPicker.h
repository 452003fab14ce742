#pragma once
// The colour chooser: TKvColorBtn, a checkable square showing one colour over a checkerboard;
// TKvColorPickerForm, the palette (56 fixed and 28 named colours, a custom square and a button that asks
// for the tuning form), one for the program, shown without being modal and hidden when it loses the
// activation; TKvColorPickCombo, a combo box whose edit part shows the colour and whose drop-down is the
// palette form.
#include <QComboBox>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include "graph/controls/KvColorImages.h"
#include "graph/controls/KvPropertyLinks.h"
#include "graph/foundations/KvColor.h"

class QButtonGroup;

namespace tyrne {

class TKvColorPickCombo;

// Where a window of `size` goes below `anchor` (a screen rectangle): at its lower-left corner, moved
// left to fit the right edge of `available`, above the anchor when it would pass the bottom.
QPoint PlaceBelow(const QRect& anchor, QSize size, const QRect& available);

class TKvColorBtn : public QToolButton {
  Q_OBJECT
  Q_PROPERTY(quint32 SqareColor READ SqareColor WRITE SetSqareColor)
 public:
  explicit TKvColorBtn(QWidget* parent = nullptr);
  TKvColor SqareColor() const { return color_; }
  void SetSqareColor(TKvColor value);
  // The buttons and keys held at the last mouse press.
  Qt::KeyboardModifiers MouseModifiers() const { return modifiers_; }
  Qt::MouseButton MouseButton() const { return button_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TKvColor color_ = 0xFF000000;
  Qt::KeyboardModifiers modifiers_;
  Qt::MouseButton button_ = Qt::NoButton;
};

class TKvColorPickerForm : public QWidget {
  Q_OBJECT
 public:
  explicit TKvColorPickerForm(QWidget* parent = nullptr);
  // The one palette form of the program (made on first use, freed at the application's end).
  static TKvColorPickerForm* Shared();

  TKvColor PickColor() const { return pickColor_; }
  void SetPickColor(TKvColor value);
  bool EnableAlpha() const { return enableAlpha_; }
  void SetEnableAlpha(bool value);
  TKvColorPickCombo* ParentPicker() const { return parentPicker_.data(); }
  void SetParentPicker(TKvColorPickCombo* value) { parentPicker_ = value; }

  TKvColorBtn* OtherColBtn() const { return otherColBtn_; }
  QToolButton* OtherBtn() const { return otherBtn_; }
  const std::vector<TKvColorBtn*>& ColBtns() const { return colBtns_; }
  // The colour the user gives to the custom square (from the tuning form): chosen for the combo.
  void TunedColor(TKvColor value);
  // Shows the tuning form on `color` below this form (the other-colours button, Ctrl+left click).
  void OpenTuneForm(TKvColor color);

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TKvColorBtn* AddSquare(int x, int y, TKvColor color, const QString& hint);
  void SquareClicked(TKvColorBtn* square);
  void SetParentFocus();

  QButtonGroup* group_;
  std::vector<TKvColorBtn*> colBtns_;
  TKvColorBtn* otherColBtn_;
  QToolButton* otherBtn_;
  TKvColor pickColor_ = 0;
  bool enableAlpha_ = true;
  bool doingDialog_ = false;
  QPointer<TKvColorPickCombo> parentPicker_;
};

class TKvColorPickCombo : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(quint32 ActiveColor READ ActiveColor WRITE SetActiveColor)
  Q_PROPERTY(bool EnableAlpha READ EnableAlpha WRITE SetEnableAlpha)
  Q_PROPERTY(bool DirectlyShowTuneColors READ DirectlyShowTuneColors WRITE SetDirectlyShowTuneColors)
  Q_PROPERTY(QString DialogTitle READ DialogTitle WRITE SetDialogTitle)
  Q_PROPERTY(tyrne::TKvPropertyLinks* PropertyLinks READ PropertyLinks)
  Q_CLASSINFO("type.ActiveColor", "TKvColor")

 public:
  explicit TKvColorPickCombo(QWidget* parent = nullptr);
  ~TKvColorPickCombo() override;

  TKvColor ActiveColor() const { return activeColor_; }
  void SetActiveColor(TKvColor value);  // a change notifies; the links receive every value
  TColor AsTColor() const { return ARGBToColor(activeColor_); }
  void SetAsTColor(TColor value) { SetActiveColor(ColorToARGB(value)); }
  bool EnableAlpha() const { return enableAlpha_; }
  void SetEnableAlpha(bool value) { enableAlpha_ = value; }
  bool DirectlyShowTuneColors() const { return directTune_; }
  void SetDirectlyShowTuneColors(bool value) { directTune_ = value; }
  QString DialogTitle() const { return dialogTitle_; }
  void SetDialogTitle(const QString& value) { dialogTitle_ = value; }
  QString OtherBtnCaption() const { return otherBtnCaption_; }
  TKvPropertyLinks* PropertyLinks() const { return link_; }
  // The control that had the focus when the mouse entered the combo (weak).
  QWidget* FocusControl() const { return focusControl_.data(); }
  void ClearFocusControl() { focusControl_.clear(); }
  void Loaded();

  // Shows the palette form below the combo (the tuning form with DirectlyShowTuneColors).
  void showPopup() override;
  void hidePopup() override;

 signals:
  void Changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TKvColor activeColor_;
  bool enableAlpha_ = true;
  bool directTune_ = false;
  QString otherBtnCaption_;
  QString dialogTitle_;
  QPointer<QWidget> focusControl_;
  TKvPropertyLinks* link_ = nullptr;
};

}  // namespace tyrne
