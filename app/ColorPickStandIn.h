#pragma once
// A small colour button that stands in for the graph library's colour combo until that lands: it shows a
// platform colour ($00BBGGRR) and lets the user pick another one in the colour dialog (no alpha).
#include <QToolButton>

#include "graph/foundations/KvColor.h"

namespace tyrne {

class TColorPickStandIn : public QToolButton {
  Q_OBJECT
 public:
  explicit TColorPickStandIn(QWidget* parent = nullptr);

  TColor Color() const { return color_; }
  void SetColor(TColor value);  // shows it; raises no change
  QString DialogTitle = "Tune Colors";

 signals:
  void Changed();  // the user chose a colour

 private:
  void Pick();
  TColor color_ = 0;
};

// The colour combo the forms use.
using TColorPick = TColorPickStandIn;

}  // namespace tyrne
