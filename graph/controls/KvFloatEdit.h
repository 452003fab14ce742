/*
 * Declares a shared double edit whose setters for value, range and mode all pass through SetValue,
 * so clamping, text, signal and links stay together. The base class calls the overrides: Change on
 * typing, CommitText on Enter or focus loss, and FillDisplay when the shown text must be rebuilt.
 * Display settings are protected fields, which lets TKvNumericUpDn choose its own defaults in its
 * constructor without triggering those setters.
 */
#pragma once
// Single-line edits of one floating-point value. TKvCustomDoubleEdit holds the value, its range and
// the display (number text by format pattern or decimal places, shortened or hashed when it does not
// fit; or a date-time; or a time span); TKvDoubleEdit publishes it, TKvNumericUpDn adds up and down
// buttons with a step and fixed decimal places.
#include <QString>

#include "graph/controls/KvNumberEditBase.h"

class QToolButton;

namespace tyrne {

class TKvCustomDoubleEdit : public TKvNumberEditBase {
  Q_OBJECT
  Q_PROPERTY(double Value READ Value WRITE SetValue)
  Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(tyrne::TKvPropertyLinks* PropertyLinks READ PropertyLinks)
  Q_CLASSINFO("default.Value", "0")
  Q_CLASSINFO("default.MinValue", "0")
  Q_CLASSINFO("default.MaxValue", "0")

 public:
  // Date-times count days from 1899-12-30, with the time of day as the fraction.
  static constexpr double kMinDateTime = -693593.0;            // 0001-01-01 00:00:00
  // The last second is 86399 / 86400 of a day, which gives the fraction .99998843.
  static constexpr double kMaxDateTime = 2958465.99998843;     // 9999-12-31 23:59:59

  explicit TKvCustomDoubleEdit(QWidget* parent = nullptr);

  double Value() const { return value_; }
  void SetValue(double value);
  double MinValue() const { return min_; }
  void SetMinValue(double value);
  double MaxValue() const { return max_; }
  void SetMaxValue(double value);

  bool AsDateTime() const { return asDateTime_; }
  void SetAsDateTime(bool value);
  bool AsTimeSpan() const { return asTimeSpan_; }
  void SetAsTimeSpan(bool value);
  bool DoHashes() const { return doHashes_; }
  void SetDoHashes(bool value);
  QString Format() const { return format_; }
  void SetFormat(const QString& value);
  int DecimalPlaces() const { return digits_; }
  void SetDecimalPlaces(int value);  // limited to 0..18

  // Returns the value unchanged when MinValue is not below MaxValue, except that date-time mode
  // still applies its own limits.
  double ClampValue(double value) const;
  // Pulls both limits into the date-time span without touching the value; the setters call
  // SetValue afterwards.
  void LimitDateRange();
  QString ValueToText(double value) const;  // the number text (format pattern, free or fixed digits)
  int UsableWidth() const override;
  void CommitText() override;

 protected:
  void Change() override;
  void FillDisplay() override;
  bool AcceptsChar(QChar c) const override;

  // Equal or reversed limits switch the range off, as the two zeros do at the start.
  double min_ = 0;
  double max_ = 0;
  // Holds full precision; the shown text may be rounded or shortened and is not read back unless
  // the user changes it.
  double value_ = 0;
  // -1 means free digits. SetDecimalPlaces clamps to 0..18, so it cannot bring this state back.
  int digits_ = -1;
  // Each mode's setter clears the other flag; with both false the edit shows a plain number.
  bool asDateTime_ = false;
  bool asTimeSpan_ = false;
  bool doHashes_ = true;
  QString format_;

 private:
  QString ModeText(double value) const;  // date-time, time span or number text
  // Leaves `value` alone when number or time span text is refused, so the result must be checked
  // first.
  bool Parse(const QString& text, double& value) const;
  void RefreshUnfocused();
};

class TKvDoubleEdit : public TKvCustomDoubleEdit {
  Q_OBJECT
  Q_PROPERTY(bool AsDateTime READ AsDateTime WRITE SetAsDateTime)
  Q_PROPERTY(bool AsTimeSpan READ AsTimeSpan WRITE SetAsTimeSpan)
  Q_PROPERTY(bool DoHashes READ DoHashes WRITE SetDoHashes)
  Q_PROPERTY(QString Format READ Format WRITE SetFormat)
  Q_CLASSINFO("default.AsDateTime", "False")
  Q_CLASSINFO("default.AsTimeSpan", "False")
  Q_CLASSINFO("default.DoHashes", "True")
  Q_CLASSINFO("default.Format", "")

 public:
  explicit TKvDoubleEdit(QWidget* parent = nullptr) : TKvCustomDoubleEdit(parent) {}
};

class TKvNumericUpDn : public TKvCustomDoubleEdit {
  Q_OBJECT
  Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
  Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE SetDecimalPlaces)
  Q_PROPERTY(int BtnWidth READ BtnWidth WRITE SetBtnWidth)
  Q_CLASSINFO("default.Increment", "1")
  Q_CLASSINFO("default.DecimalPlaces", "0")
  Q_CLASSINFO("default.BtnWidth", "15")

 public:
  explicit TKvNumericUpDn(QWidget* parent = nullptr);

  double Increment() const { return increment_; }
  // Takes effect at the next step and is not checked: a negative increment reverses the two
  // buttons.
  void SetIncrement(double value) { increment_ = value; }
  int BtnWidth() const { return btnWidth_; }
  void SetBtnWidth(int value);
  int AsInteger() const;  // halves to even
  void SetAsInteger(int value) { SetValue(value); }
  QWidget* UpDn() const { return upDn_; }
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }
  int UsableWidth() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void PlaceButtons();
  void Step(double sign);

  // A child of the edit, which therefore frees it along with both buttons.
  QWidget* upDn_;
  QToolButton* up_;
  QToolButton* down_;
  double increment_ = 1.0;
  int btnWidth_ = 15;
};

}  // namespace tyrne
