#pragma once
// A single-line edit of one integer: keys filtered to digits and "-", a range (none while MinValue is
// not below MaxValue), the last valid text, and a row of "#" when the value does not fit. Typing takes
// each valid in-range text at once; leaving or Enter puts back the clamped value (with a beep).
#include "graph/controls/KvNumberEditBase.h"

namespace tyrne {

class TKvIntegerEdit : public TKvNumberEditBase {
  Q_OBJECT
  Q_PROPERTY(int Value READ Value WRITE SetValue)
  Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(tyrne::TKvPropertyLinks* PropertyLinks READ PropertyLinks)
  Q_CLASSINFO("default.Value", "0")
  Q_CLASSINFO("default.MinValue", "0")
  Q_CLASSINFO("default.MaxValue", "0")

 public:
  explicit TKvIntegerEdit(QWidget* parent = nullptr);

  int Value() const { return value_; }
  void SetValue(int value);
  int MinValue() const { return min_; }
  void SetMinValue(int value);
  int MaxValue() const { return max_; }
  void SetMaxValue(int value);
  int ClampValue(int value) const;
  void CommitText() override;

 protected:
  void Change() override;
  void FillDisplay() override;
  bool RefreshOnResize() const override { return true; }

 private:
  bool Parse(const QString& text, int& value) const;

  int min_ = 0;
  int max_ = 0;
  int value_ = 0;
};

}  // namespace tyrne
