// The caption of a marker and its box: the setters, the box flags and metrics, and the box drawing.
#include <cmath>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvUndoText.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvFramedBox.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvSetProperty.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvCustomSeries.h"
#include "graph/series/KvFinite.h"
#include "graph/series/KvMovable.h"

namespace tyrne {

// For flags that change only how the box is painted: the callback asks for a repaint and leaves
// the layout alone.
void TKvMovable::SetBoolRepaint(bool& field, bool value, const char* property, const char* comment) {
  KvSetProperty(undo_, this, property, field, value, [this] { Invalidate(); }, Text(comment));
}

void TKvMovable::SetModified(bool& field, bool value, const char* property, const char* comment) {
  KvSetProperty(undo_, this, property, field, value, [this] { Modified(); }, Text(comment));
}

void TKvMovable::SetCaption(const QString& value) {
  // Trailing white space goes before the comparison, so "Peak " set over a stored "Peak" returns
  // early and records no undo step; a text of spaces alone becomes empty.
  QString v = value;
  while (!v.isEmpty() && v.back().isSpace()) v.chop(1);
  if (v == captionRec_.Caption) return;
  // Pushed while captionRec_ still holds the old text, since the entry gets the property's name
  // and no value.
  if (undo_) undo_->PushProperty(this, Text("Marker caption"), QStringLiteral("Caption"));
  captionRec_.Caption = v;
  captionSet_ = true;
  ParseCaption();
  Invalidate();
}

void TKvMovable::SetCaptionVisible(bool value) {
  KvSetProperty(undo_, this, "CaptionVisible", captionVisible_, value,
                [this] {
                  // An empty caption is not shown whatever the flag says, so the layout can stay
                  // as it is.
                  if (!Caption().isEmpty()) UpdatePosition();
                },
                Text("Marker caption visible"));
}

void TKvMovable::SetCaptionVertical(bool value) {
  KvSetProperty(undo_, this, "CaptionVertical", captionVertical_, value,
                [this] {
                  // The angle follows the flag even while the caption is empty, so that a text set
                  // later is already turned.
                  captionRec_.Angle = captionVertical_ ? 90 : 0;
                  if (!Caption().isEmpty()) UpdatePosition();
                },
                Text("Marker vertical caption"));
}

void TKvMovable::SetCaptionDeltaX(int value) {
  KvSetProperty(undo_, this, "CaptionDeltaX", captionDeltaX_, value, [this] { UpdatePosition(); },
                Text("Marker caption delta X"));
}

void TKvMovable::SetCaptionDeltaY(int value) {
  KvSetProperty(undo_, this, "CaptionDeltaY", captionDeltaY_, value, [this] { UpdatePosition(); },
                Text("Marker caption delta Y"));
}

TKvColor TKvMovable::ForeColor() const { return font_->FillColor(); }

void TKvMovable::SetForeColor(TKvColor value) {
  if (value == font_->FillColor()) return;
  if (undo_) undo_->PushProperty(this, Text("Marker foreground color"), QStringLiteral("ForeColor"));
  // The colour is kept only in the marker's font, in two forms that must change together;
  // ForeColor reads back the fill colour.
  font_->SetFillColor(value);
  font_->SetColor(ARGBToColor(value));
  Invalidate();
}

void TKvMovable::SetClipToData(bool value) {
  SetModified(clipToData_, value, "ClipToData", "Marker clip to graph drawing area");
}

void TKvMovable::SetCaptionBackColor(TKvColor value) {
  KvSetProperty(undo_, this, "CaptionBackColor", backColor_, value, [this] { Modified(); },
                Text("Back color of captions"));
}

// A bevel switched on hides the frame. The frame records nothing of its own, so with a shown frame the
// bevel and the frame's visibility are one undo group: undoing the bevel shows the frame again.
void TKvMovable::SetBevel(bool& field, bool value, const char* property, const char* comment) {
  // Leaves before a group is opened, so setting the same value again adds nothing to the undo
  // stack.
  if (field == value) return;
  const bool group = undo_ && value && backFrame_->Visible();
  if (group) {
    undo_->StartGroup(Text(comment));
    // Must come before the frame is hidden below, while Visible still has the value that undo
    // brings back.
    undo_->PushProperty(backFrame_.get(), QString(), QStringLiteral("Visible"));
  }
  // Inside a group the text is left empty, because the group already carries it.
  KvSetProperty(undo_, this, property, field, value, [this] { Invalidate(); }, group ? QString() : Text(comment));
  if (value) backFrame_->SetVisible(false);
  if (group) undo_->StopGroup();
}

void TKvMovable::SetCaptionBackRaised(bool value) {
  SetBevel(backRaised_, value, "CaptionBackRaised", "Raised captions background");
}

void TKvMovable::SetCaptionBackLowered(bool value) {
  SetBevel(backLowered_, value, "CaptionBackLowered", "Lowered captions background");
}

void TKvMovable::SetCaptionBackShadow(bool value) {
  SetModified(backShadow_, value, "CaptionBackShadow", "Shadow below captions background");
}

void TKvMovable::SetCaptionBackSpaceToBorder(float value) {
  // The present value is the fallback, so a number that Finite rejects leaves the spacing
  // unchanged.
  KvSetProperty(undo_, this, "CaptionBackSpaceToBorder", spaceToBorder_, Finite(value, spaceToBorder_),
                [this] { Modified(); }, Text("Captions background space to border"));
}

void TKvMovable::SetCaptionBackRounding(float value) {
  // Rounding is read only when the box is drawn, so a repaint is enough; the spacing above also
  // moves the text.
  KvSetProperty(undo_, this, "CaptionBackRounding", rounding_, Finite(value, rounding_), [this] { Invalidate(); },
                Text("Captions background border rounding"));
}

void TKvMovable::SetFont(const TKvFont& value) {
  if (undo_) font_->PushToUndoStack(undo_, Text("Marker font"));
  font_->Assign(value);
  ParentFont = false;
  ParseCaption();
}

// ---- box flags, metrics and drawing

void TKvMovable::ParseCaption() {
  const bool gradient = backGradient_->Visible();
  doBack_ = GetARGBAlpha(backColor_) != 0 || backFrame_->Visible() || gradient;
  // A shadow needs a gradient or a nearly opaque colour: without a gradient, alpha 199 gives none
  // and alpha 200 does. It therefore never occurs without doBack_.
  doDropShadow_ = backShadow_ && !(GetARGBAlpha(backColor_) < 200 && !gradient);
  MeasureRichCaption(captionRec_, nullptr, this);
  UpdatePosition();
}

void TKvMovable::UpdateCaption() {
  ParseCaption();
  Invalidate();
}

// Scales with the font: size 10 and the default spacing of 40 give 10 * 40 * 0.02 = 8.
float TKvMovable::CaptionPadding() const { return doBack_ ? font_->GetSize() * spaceToBorder_ * 0.02f : 0.f; }

// The text stands at its anchor by its alignment's column (along the text) and row (across it). A turned
// text runs upwards: its column places it vertically (the left column starting at the box's bottom) and its
// row horizontally (the top row at the box's left).
void TKvMovable::AnchorCaptionIn(const QRect& box) {
  const float p = CaptionPadding();
  // Alignment counts row by row in threes: value 5 is column 2, row 1, the right end of the middle
  // row.
  const int col = int(captionRec_.Alignment) % 3, row = int(captionRec_.Alignment) / 3;
  // Left plus width is used because QRect::right() lies one pixel short of the edge. A box at 10,
  // 100 wide, with padding 8 gives 18 and 102, and the middle column stands at 60.
  const float left = float(box.left()) + p, right = float(box.left() + box.width()) - p;
  const float top = float(box.top()) + p, bottom = float(box.top() + box.height()) - p;
  const auto pick = [](int k, float low, float high) { return k == 0 ? low : k == 1 ? (low + high) / 2 : high; };
  if (captionVertical_) {
    captionRec_.X = pick(row, left, right);
    // The ends are swapped on purpose: column 0 picks the bottom, where upward text begins.
    captionRec_.Y = pick(col, bottom, top);
  } else {
    captionRec_.X = pick(col, left, right);
    captionRec_.Y = pick(row, top, bottom);
  }
}

void TKvMovable::DrawCaptionBox(TKvGraphics& g) const {
  if (!doBack_) return;
  // At least one pixel even for a thinner or hidden frame, as the inset below is computed from it.
  const float w = std::max(1.f, backFrame_->Width());
  const QRect& c = captionRect_;
  // Inset by half the pen so that the stroke stays within captionRect_: for a box at 0, 100 wide,
  // and a pen of 2, the outline runs from 1 to 98 and the stroke from 0 to 99.
  const TGPRectF r{float(c.left()) + w / 2, float(c.top()) + w / 2, float(c.right() + 1 - c.left() - 1) - w,
                   float(c.bottom() + 1 - c.top() - 1) - w};
  if (Graph()) Graph()->SetHighQuality(g, true);
  else g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
  // Brush and pen get the whole marker's rectangle, not the caption's, so a gradient is laid out
  // over the marker.
  const TGPRectF client{0, 0, float(Width()), float(Height())};
  const TKvBrush brush = backGradient_->Visible() ? backGradient_->GetBrush(client) : TKvBrush::Solid(backColor_);
  TKvPen pen = backFrame_->GetPen(client);
  // Keeps the pen equal to the width used for the inset.
  pen.SetWidth(w);
  // Same scale as the padding; the sign is dropped, so at size 10 a rounding of -25 gives radius
  // 5, just like 25.
  const float radius = std::fabs(font_->GetSize() * rounding_ * 0.02f);
  TKvBoxStyle style;
  style.Framed = backFrame_->Visible();
  style.Shadow = doDropShadow_;
  style.Raised = backRaised_;
  style.Lowered = backLowered_;
  DrawFramedBox(g, brush, pen, r, radius, style);
}

}  // namespace tyrne
