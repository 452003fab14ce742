/*
 * Lays out, draws and hit-tests an arrow with an optional bend and a caption box, placed from one
 * hot point. The setters change the two deltas and the bend length, record undo if there is a
 * stack, and call Modified; angle and length are not stored but worked out from the deltas.
 * SetHotDelta turns these values into the marker's bounds, the hot point's place in them, the bend
 * and caption rectangles and the arrow's sine and cosine. PaintGr, PlaceGrips and ChildHitTest
 * read those results, so after a change the layout has to run before them.
 */
#include "graph/series/KvLabelWithArrowMarker.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

#include "graph/control/KvGraph2D.h"
#include "graph/control/KvUndoText.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvArrowGrip.h"

namespace tyrne {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

// The extents of the marker around its hot point: left, right, above, below.
struct TExtents {
  // Distances from the hot point, not coordinates. Held keeps the larger value, so they only grow
  // from 0 and the hot point itself stays inside the bounds.
  int Left = 0, Right = 0, Up = 0, Down = 0;
  // Negated in 64 bits: the smallest int has no positive partner.
  static int Held(int current, long long v) {
    return int(std::clamp<long long>(std::max<long long>(current, v), INT_MIN, INT_MAX));
  }
  // Takes in a point given relative to the hot point, with Y running down. Starting from zeros,
  // (50, -50) gives Right 50 and Up 50, while Left and Down stay 0.
  void Hold(int x, int y) {
    Left = Held(Left, -static_cast<long long>(x));
    Right = Held(Right, x);
    Up = Held(Up, -static_cast<long long>(y));
    Down = Held(Down, y);
  }
};

}  // namespace

TKvLabelWithArrowMarker::TKvLabelWithArrowMarker(TComponent* owner) : TKvMovable(owner) {
  auto arrow = std::make_unique<TKvArrowSettings>([this] { Modified(); });
  arrow->SetColor(ForeColor());
  // Arrow() casts line_ without a check, so line_ has to go on holding a TKvArrowSettings.
  line_ = std::move(arrow);
  cursor_ = crHandPoint;
  captionRec_.Alignment = TKvContentAlignment::BottomLeft;
  SetCaptionVisible(true);
  grips_[0] = new TKvArrowGrip(this);
  grips_[1] = new TKvBentLengthGrip(this);
  grips_[2] = new TKvCaptionGrip(this);
}

TKvArrowSettings* TKvLabelWithArrowMarker::Arrow() const { return static_cast<TKvArrowSettings*>(line_.get()); }

void TKvLabelWithArrowMarker::SetUndoStack(TKvUndoStack* stack) { TKvMovable::SetUndoStack(stack); }

// ---- arrow geometry setters

void TKvLabelWithArrowMarker::SetArrowDeltaX(int value) {
  // Clamped before the comparison, so giving the same out-of-range value twice records only one
  // undo step.
  value = std::clamp(value, -int(kPixelLimit), int(kPixelLimit));  // pixels a screen can hold
  if (value == arrowDeltaX_) return;
  if (UndoStack()) UndoStack()->PushProperty(this, Text("Marker arrow delta X"), QStringLiteral("ArrowDeltaX"));
  arrowDeltaX_ = value;
  Modified();
}

void TKvLabelWithArrowMarker::SetArrowDeltaY(int value) {
  value = std::clamp(value, -int(kPixelLimit), int(kPixelLimit));  // pixels a screen can hold
  if (value == arrowDeltaY_) return;
  if (UndoStack()) UndoStack()->PushProperty(this, Text("Marker arrow delta Y"), QStringLiteral("ArrowDeltaY"));
  arrowDeltaY_ = value;
  Modified();
}

void TKvLabelWithArrowMarker::SetBentLength(int value) {
  // std::abs has no valid result for the smallest int, so that value is replaced first; the next
  // line brings it down to the pixel limit. An ordinary -30 becomes 30.
  value = value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(value);
  value = std::min(value, int(kPixelLimit));
  if (value == bentLength_) return;
  if (UndoStack()) UndoStack()->PushProperty(this, Text("Marker arrow bent length"), QStringLiteral("BentLength"));
  bentLength_ = value;
  Modified();
}

// The quadrant is put right after atan, which only gives -90 to 90. Deltas (50, -50) give 45;
// (-50, -50) give -45 + 180 = 135; (50, 50) give -45 + 360 = 315. For (50, 0) the sum is 360,
// which the loop below takes to 0. The vertical case is split off because it would divide by zero.
float TKvLabelWithArrowMarker::ArrowAngle() const {
  const double dx = arrowDeltaX_, dy = arrowDeltaY_;
  double a;
  if (arrowDeltaX_ == 0) {
    a = dy < 0 ? 90 : 270;
  } else {
    a = std::atan(-dy / dx) / kDegree;
    if (dx < 0) a += 180;
    else if (dy >= 0) a += 360;
  }
  while (a >= 360) a -= 360;
  while (a < 0) a += 360;
  return float(a);
}

float TKvLabelWithArrowMarker::ArrowLength() const { return float(std::hypot(double(arrowDeltaX_), double(arrowDeltaY_))); }

// Writes the fields directly, so there is one Modified for both and no undo record; the callers
// push the old deltas first. The Y part is negated because screen Y runs down: angle 90 and length
// 50 give (0, -50). Rounding to whole pixels means the angle and length read back can differ
// slightly from those given.
void TKvLabelWithArrowMarker::SetDeltas(double angle, double length) {
  arrowDeltaX_ = RoundPixel(std::cos(angle * kDegree) * length);
  arrowDeltaY_ = -RoundPixel(length * std::sin(angle * kDegree));
  Modified();
}

// The deltas themselves are recorded: an angle or a length put back through its setter takes the other one
// from the arrow as it is then, and an arrow of no length has lost its angle.
void TKvLabelWithArrowMarker::PushDeltas(const QString& comment) {
  TKvUndoStack* undo = UndoStack();
  if (!undo) return;
  undo->StartGroup(comment);
  undo->PushProperty(this, QString(), QStringLiteral("ArrowDeltaX"));
  undo->PushProperty(this, QString(), QStringLiteral("ArrowDeltaY"));
  undo->StopGroup();
}

// Keeps the present angle and drops the sign of the length. An arrow of no length reports angle
// 270, so giving it length 50 puts its end at (0, 50), straight below the hot point.
void TKvLabelWithArrowMarker::SetArrowLength(float value) {
  PushDeltas(Text("Marker length of arrow"));
  if (!std::isfinite(value)) return;
  SetDeltas(ArrowAngle(), std::fabs(double(value)));
}

// Keeps the present length, so an arrow of no length stays at (0, 0) whatever the angle. fmod
// keeps the sign of its argument: -90 stays -90 and becomes 270, while 450 becomes 90.
void TKvLabelWithArrowMarker::SetArrowAngle(float value) {
  PushDeltas(Text("Marker arrow angle"));
  if (!std::isfinite(value)) return;
  double a = std::fmod(double(value), 360.0);  // the same as subtracting or adding 360 until in range
  if (a < 0) a += 360;
  SetDeltas(a, ArrowLength());
}

// ---- layout

TGPPointF TKvLabelWithArrowMarker::BendEnd(TGPPointF end) const {
  const float b = float(bentLength_ > 0 ? bentLength_ : 0);
  // The bend runs on away from the hot point, along Y for a vertical caption and along X
  // otherwise. With deltas (50, -50) and a bend of 20 the end (50, -50) moves to (70, -50), or to
  // (50, -70) when vertical. A zero delta bends right or up; SetHotDelta repeats these sign rules
  // for the extents, so the two must change together.
  if (CaptionVertical()) end.Y += arrowDeltaY_ > 0 ? b : -b;
  else end.X += arrowDeltaX_ < 0 ? -b : b;
  return end;
}

// Works in two stages. First everything is measured relative to the hot point and gathered in the
// extents, as the marker's top left corner is not known yet; then the extents give hotDelta_, and
// the anchor, bend and caption rectangles are shifted by it into marker coordinates.
void TKvLabelWithArrowMarker::SetHotDelta() {
  saved_ = QRect(Left(), Top(), Width(), Height());
  const TKvArrowSettings& arrow = *Arrow();
  const bool arrowShown = arrow.Visible();
  const double w = arrow.Width(), theta = ArrowAngle();
  // Held within the pixel limit, so the sums below stay within an int whatever a file gave.
  const int limit = int(kPixelLimit);
  const int dx = std::clamp(arrowDeltaX_, -limit, limit), dy = std::clamp(arrowDeltaY_, -limit, limit);
  const int bend = std::clamp(bentLength_, 0, limit);
  const bool vertical = CaptionVertical();
  const float p = CaptionPadding();
  float boxW = captionRec_.Width + 2 * p, boxH = captionRec_.Height + 2 * p;
  if (vertical) std::swap(boxW, boxH);
  TExtents e;
  double s = 0;
  if (arrowShown) {
    // s is the reach of the head to each side of the arrow's axis, at least the line width; len is
    // its reach along the axis. Width 2, PointHeight 3 and PointLength 4 give s = 7 and len = 8.
    s = w * arrow.PointHeight() + 1;
    if (w > s) s = RoundPixel(w);
    const double len = w * arrow.PointLength();
    sin_ = std::sin(theta * kDegree);
    cos_ = std::cos(theta * kDegree);
    for (int sign : {1, -1}) {
      // The two back corners of the head, turned to the arrow's angle: (cos, -sin) is the
      // direction along the arrow on screen and (sin, cos) the one across it. At angle 0 with s =
      // 7 and len = 8 they are (8, 7) and (8, -7) before rounding.
      const double cx = len * cos_ + sign * s * sin_, cy = -len * sin_ + sign * s * cos_;
      e.Hold(RoundPixel(cx + 0.5), RoundPixel(cy + 0.5));
    }
    e.Hold(dx, dy);
    const int across = bend > 0 ? RoundPixel(w / 2 + 0.5) : 0;
    if (vertical) {
      const int ey = dy + (dy > 0 ? bend : -bend);
      e.Hold(dx - across, ey);
      e.Hold(dx + across, ey);
    } else {
      const int ex = dx + (dx < 0 ? -bend : bend);
      e.Hold(ex, dy - across);
      e.Hold(ex, dy + across);
    }
  }
  // The caption box relative to the hot point.
  TGPPointF corner{0, 0};
  if (arrowShown) {
    // The anchor is the end of the bend without the caption deltas, since the bend grip sits
    // there; the deltas move only the caption box.
    anchor_ = BendEnd(TGPPointF{float(dx), float(dy)});
    corner = TGPPointF{anchor_.X + float(CaptionDeltaX()), anchor_.Y + float(CaptionDeltaY())};
  } else {
    anchor_ = corner;
  }
  QRect box;  // relative to the hot point
  if (CaptionShown()) {
    // The box grows away from the hot point. With deltas (50, -50), no bend, no caption deltas and
    // a box of 80 by 20, left is 50 and top is -50 - 20 = -70.
    const int left = dx < 0 ? RoundPixel(corner.X - boxW) : RoundPixel(corner.X);
    const int top = dy <= 0 ? RoundPixel(corner.Y - boxH) : RoundPixel(corner.Y);
    box = QRect(left, top, RoundPixel(boxW), RoundPixel(boxH));
    e.Hold(box.left(), box.top());
    // Left plus width is used because QRect::right() is one pixel less.
    e.Hold(box.left() + box.width(), box.top() + box.height());
    // By the box's side, which is the arrow's quadrant (an arrow of no length, angle 270, has its box
    // above and to the right like one of angle 0).
    using A = TKvContentAlignment;
    const bool right = dx >= 0, up = dy <= 0;
    // The alignment names the corner of the text nearest the arrow. For a vertical caption the
    // corners are those of text reading upwards, whose top left corner lies at the bottom left of
    // the box.
    if (right && !up) captionRec_.Alignment = vertical ? A::TopRight : A::TopLeft;
    else if (!right && !up) captionRec_.Alignment = vertical ? A::BottomRight : A::TopRight;
    else if (!right) captionRec_.Alignment = vertical ? A::BottomLeft : A::BottomRight;
    else captionRec_.Alignment = vertical ? A::TopLeft : A::BottomLeft;
    // Room for the shadow, which falls to the right and below.
    if (DoDropShadow()) {
      e.Right += 5;
      e.Down += 5;
    }
  }
  hotDelta_ = TPoint{e.Left, e.Up};
  hotPoint_ = TPoint{saved_.left() + hotDelta_.X, saved_.top() + hotDelta_.Y};
  // The 1 is the hot point's own pixel: Right 130 and Up 70 with nothing on the other sides make
  // 131 by 71.
  saved_.setSize(QSize(e.Left + e.Right + 1, e.Up + e.Down + 1));
  // Into marker coordinates.
  const float hx = float(hotDelta_.X), hy = float(hotDelta_.Y);
  anchor_ = TGPPointF{anchor_.X + hx, anchor_.Y + hy};
  bentRect_ = TGPRectF{};
  if (arrowShown && bend > 0) {
    // At least 3 pixels are added around the bend, so that a thin line can still be hit. A bend of
    // 20 from X 50 to 70 with sb = 3 gives a rectangle from 47, 26 wide.
    const float sb = float(std::max(s, 3.0));
    const TGPPointF end{hx + float(dx), hy + float(dy)};
    if (vertical) {
      const float top = std::min(end.Y, anchor_.Y);
      bentRect_ = TGPRectF{end.X - sb, top - sb, 2 * sb, float(bend) + 2 * sb};
    } else {
      const float left = std::min(end.X, anchor_.X);
      bentRect_ = TGPRectF{left - sb, end.Y - sb, float(bend) + 2 * sb, 2 * sb};
    }
  }
  captionRect_ = box.translated(hotDelta_.X, hotDelta_.Y);
  if (CaptionShown()) {
    const QRect& c = captionRect_;
    const int right = c.left() + c.width(), bottom = c.top() + c.height();
    // The text hangs from the box corner on the arrow's side, moved in by the padding; this has to
    // match the Alignment chosen above.
    captionRec_.X = dx < 0 ? float(right) - p : float(c.left()) + p;
    captionRec_.Y = dy > 0 ? float(c.top()) + p : float(bottom) - p;
  }
}

// ---- grips

void TKvLabelWithArrowMarker::RaiseChildren() {
  for (TKvArrowGrip* g : grips_) {
    g->SetGraph(nullptr);
    g->SetGraph(Graph());
  }
  PlaceGrips();
}

void TKvLabelWithArrowMarker::UpdatePosition() {
  TKvMovable::UpdatePosition();
  PlaceGrips();
}

// Grip bounds are in graph coordinates, hence the marker's Left and Top added to the layout's
// results. Those must be up to date, so this runs after a layout or a move. With the arrow hidden
// the grips stay where they were.
void TKvLabelWithArrowMarker::PlaceGrips() {
  if (!Arrow()->Visible()) return;
  const int left = Left(), top = Top();
  TKvArrowGrip* end = grips_[0];
  const int ew = end->ChildBounds().width(), eh = end->ChildBounds().height();
  end->SetBounds(left + hotDelta_.X + arrowDeltaX_ - ew / 2, top + hotDelta_.Y + arrowDeltaY_ - eh / 2 + 1, ew, eh);
  // The bend grip is a thin bar across the bend: 18 by 4 on a vertical bend, 4 by 18 on a
  // horizontal one.
  if (CaptionVertical())
    grips_[1]->SetBounds(RoundPixel(left + anchor_.X - 9), RoundPixel(top + anchor_.Y - 2), 18, 4);
  else
    grips_[1]->SetBounds(RoundPixel(left + anchor_.X - 2), RoundPixel(top + anchor_.Y - 8), 4, 18);
  if (CaptionShown()) {
    const QRect& c = captionRect_;
    const QRect b = grips_[2]->ChildBounds();
    // Set inside the bottom right corner of the caption box.
    grips_[2]->SetBounds(left + c.left() + c.width() - b.width(), top + c.top() + c.height() - b.height(), b.width(),
                         b.height());
  }
}

void TKvLabelWithArrowMarker::ShowGrips() {
  if (!HoverGrips || !MouseDrag || !Arrow()->Visible()) return;
  if (HasOption(ArrowEnd)) grips_[0]->SetVisible(true);
  if (HasOption(BentGrip)) grips_[1]->SetVisible(true);
  if (CaptionShown() && HasOption(CaptionGrip)) grips_[2]->SetVisible(true);
}

void TKvLabelWithArrowMarker::MouseEnter() { ShowGrips(); }

void TKvLabelWithArrowMarker::MouseLeave() {
  if (!HoverGrips || !Graph()) return;
  const QPoint at = Graph()->LastMousePos();
  // Going from the marker onto a grip also leaves the marker, so a grip under the mouse stays
  // visible and can be dragged. The edges count as inside.
  for (TKvArrowGrip* g : grips_) {
    const QRect b = g->ChildBounds();
    const bool inside = at.x() >= b.left() && at.x() <= b.left() + b.width() && at.y() >= b.top() &&
                        at.y() <= b.top() + b.height();
    if (!inside) g->SetVisible(false);
  }
}

TCursor TKvLabelWithArrowMarker::ArrowEndGripCursor() const { return grips_[0]->Cursor; }
void TKvLabelWithArrowMarker::SetArrowEndGripCursor(TCursor value) { grips_[0]->Cursor = value; }
TCursor TKvLabelWithArrowMarker::BentLengthGripCursor() const { return grips_[1]->Cursor; }
void TKvLabelWithArrowMarker::SetBentLengthGripCursor(TCursor value) { grips_[1]->Cursor = value; }
TCursor TKvLabelWithArrowMarker::CaptionGripCursor() const { return grips_[2]->Cursor; }
void TKvLabelWithArrowMarker::SetCaptionGripCursor(TCursor value) { grips_[2]->Cursor = value; }

void TKvLabelWithArrowMarker::SetCaptionVertical(bool value) {
  if (value == CaptionVertical()) return;
  TKvMovable::SetCaptionVertical(value);
  // The bend changes direction with the caption, so the grip's cursor is swapped for its
  // counterpart. A cursor outside these two pairs is left as the user set it.
  TCursor& c = grips_[1]->Cursor;
  if (value) {
    if (c == crHSplit) c = crVSplit;
    else if (c == crSizeNS) c = crSizeWE;
  } else {
    if (c == crVSplit) c = crHSplit;
    else if (c == crSizeWE) c = crSizeNS;
  }
}

// ---- painting and hit test

void TKvLabelWithArrowMarker::PaintGr(TKvGraphics& g) {
  const TKvArrowSettings& arrow = *Arrow();
  if (arrow.Visible()) {
    if (ClipToData() && XAxis() && YAxis()) g.IntersectClip(ClipRect());
    const TGPPointF p0{float(hotDelta_.X), float(hotDelta_.Y)};
    const TGPPointF p1{p0.X + float(arrowDeltaX_), p0.Y + float(arrowDeltaY_)};
    // The arrow without its bend, ordered with min and fabs because the end may lie on any side of
    // the hot point.
    const TGPRectF span{std::min(p0.X, p1.X), std::min(p0.Y, p1.Y), std::fabs(p1.X - p0.X), std::fabs(p1.Y - p0.Y)};
    const TKvPen pen = arrow.GetPen(span, -ArrowAngle());
    g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
    // The pen carries the head as its end cap: the line is drawn towards the point.
    if (bentLength_ > 0) {
      const TGPPointF line[3] = {BendEnd(p1), p1, p0};
      g.DrawLines(pen, line);
    } else {
      g.DrawLine(pen, p1, p0);
    }
  }
  if (CaptionShown()) {
    DrawCaptionBox(g);
    Font()->SetFillColor(ForeColor());
    DrawRichCaption(captionRec_, g);
  }
}

bool TKvLabelWithArrowMarker::ChildHitTest(int x, int y) const {
  const TKvArrowSettings& arrow = *Arrow();
  if (arrow.Visible()) {
    const float fx = float(x), fy = float(y);
    if (bentLength_ > 0 && fx >= bentRect_.X && fx <= bentRect_.X + bentRect_.Width && fy >= bentRect_.Y &&
        fy <= bentRect_.Y + bentRect_.Height)
      return true;
    const double w = arrow.Width();
    double s = w * arrow.PointHeight() + 1;
    if (w > s) s = w;
    // At least 4 pixels to each side, so a thin arrow can still be picked.
    const double t = std::max(4.0, s);
    const double ux = x - hotDelta_.X, uy = y - hotDelta_.Y;
    // Turns the offset from the hot point into the arrow's own axes, using the sine and cosine
    // kept by SetHotDelta: the first term is the distance across the arrow, the second the
    // distance along it. At 45 degrees the offset (30, -30) gives 0 across and about 42.4 along, a
    // hit on an arrow from (50, -50), whose length is about 70.7.
    if (std::fabs(ux * sin_ + uy * cos_) < t && std::fabs(ux * cos_ - uy * sin_) < ArrowLength() + t) return true;
  }
  if (CaptionShown()) {
    const QRect& c = captionRect_;
    return x >= c.left() && x <= c.left() + c.width() && y >= c.top() && y <= c.top() + c.height();
  }
  return false;
}

}  // namespace tyrne
