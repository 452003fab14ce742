#pragma once
// A one-line edit holding one floating-point number: the window's stand-in for the graph library's
// numeric edit until that lands, with its interface (Value, MinValue/MaxValue, a change signal, the
// locale's number text). A range applies when MinValue < MaxValue. Typing a valid number inside the range
// takes it at once; leaving the edit or Enter puts back the clamped value's text (a bad text gives the
// last valid value back). An integral edit (the library's integer edit) holds whole numbers only: a typed
// fraction is rounded when the edit is left.
#include <QLineEdit>

namespace tyrne {

class TNumberEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(double Value READ Value WRITE SetValue NOTIFY ValueChanged)
  Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)

 public:
  explicit TNumberEdit(QWidget* parent = nullptr);

  double Value() const { return value_; }
  void SetValue(double value);  // clamped; the text shows it; ValueChanged fires (also when unchanged)
  double MinValue() const { return min_; }
  double MaxValue() const { return max_; }
  void SetMinValue(double value);
  void SetMaxValue(double value);
  bool Integral() const { return integral_; }
  void SetIntegral(bool integral);

 signals:
  void ValueChanged();

 private:
  double Clamp(double value) const;
  void TextEdited(const QString& text);
  void Commit();

  double value_ = 0;
  double min_ = 0;
  double max_ = 0;
  bool integral_ = false;
};

}  // namespace tyrne
