// The graph's paint pass: the first-paint set-up, the layout when pending, background, data area and frame,
// the title and the axes, then the scroll bars the layout decided on.
#include <QScrollBar>
#include <cmath>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGraphApplication.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvLineSettings.h"

namespace tyrne {

bool TKvGraph2D::LayoutInProgress() const { return KvGraphApplication().LayoutInProgress; }

// An axis paints in its own box: the graph moves the origin to the box's corner.
void TKvGraph2D::PaintAxis(TKvGraphics& g, TKvAxis& axis) {
  if (!axis.Visible()) return;
  const TKvGraphicsState state = g.Save();
  g.TranslateTransform(float(axis.Left()), float(axis.Top()));
  axis.PaintGr(g);
  g.Restore(state);
}

void TKvGraph2D::PaintGr(TKvGraphics& g) {
  if (once_ || !primaryX_ || !primaryY_) {
    // A primary axis that was freed comes back: another child axis of its direction, else a new one.
    for (TKvAxis* a : ChildAxes()) {
      if (!primaryX_ && a->Horizontal() && a != primaryY_) primaryX_ = a;
      if (!primaryY_ && !a->Horizontal() && a != primaryX_) primaryY_ = a;
    }
    TestPrimaryAxis();
    once_ = false;
    recalculate_ = true;
  }
  if (recalculate_) Calculate();
  const TGPRectF client{0, 0, float(Width()), float(Height())};
  g.FillRectangle(TKvBrush::Solid(BackColor()), client);
  if (BackgroundGradient()->Visible()) g.FillRectangle(BackgroundGradient()->GetBrush(client), client);
  const TGPRectF area = drawingArea_;
  if (GetARGBAlpha(dataAreaColor_) > 0) g.FillRectangle(TKvBrush::Solid(dataAreaColor_), area);
  if (dataAreaGradient_->Visible()) g.FillRectangle(dataAreaGradient_->GetBrush(area), area);
  if (CaptionVisible() && !Caption().isEmpty()) DrawRichCaption(TitleRec(), g);
  for (TKvAxis* a : ChildAxes()) PaintAxis(g, *a);
  if (dataAreaFrame_->Visible()) g.DrawRectangle(dataAreaFrame_->GetPen(area), area);
  ApplyScrollBars();
}

void TKvGraph2D::ApplyScrollBars() {
  if (hScroll_->isHidden() == doHScroll_) hScroll_->setVisible(doHScroll_);
  if (vScroll_->isHidden() == doVScroll_) vScroll_->setVisible(doVScroll_);
}

}  // namespace tyrne
