// Layout, dragging and painting of the line markers. Both lay their caption box out in one frame: along the
// line (u) and across it (v), the horizontal marker with u = x, the vertical one with u = y.
#include "graph/series/KvLineMarker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvUndoStack.h"

namespace tyrne {
namespace {

using A = TKvContentAlignment;

// Where the box stands along the line and across it.
enum class TAlong { AtStart, AtEnd, Before, After, Centre };
// Before means above a horizontal line or left of a vertical one, After below or right.
enum class TAcross { Before, Centre, After };

// Both need the nine alignments numbered row by row from the top left.
int RowOf(A a) { return int(a) / 3; }  // 0 top, 1 middle, 2 bottom
int ColOf(A a) { return int(a) % 3; }  // 0 left, 1 centre, 2 right

struct TPlace {
  TAlong along;
  TAcross across;
  double alongDelta, acrossDelta;
  A alignment;
};

// The box's place for a position; rows and columns of a vertical marker exchange their roles.
TPlace PlaceOf(A position, bool horizontal, bool turned, int dx, int dy) {
  const int row = RowOf(position), col = ColOf(position);
  const int acrossIndex = horizontal ? row : col, alongIndex = horizontal ? col : row;
  TPlace p;
  p.across = acrossIndex == 0 ? TAcross::Before : acrossIndex == 1 ? TAcross::Centre : TAcross::After;
  // A box level with the line goes past its end, one above or beside it stays inside: on a
  // horizontal marker MiddleLeft gives Before and TopLeft gives AtStart.
  if (alongIndex == 1) p.along = TAlong::Centre;
  else if (acrossIndex == 1) p.along = alongIndex == 0 ? TAlong::Before : TAlong::After;
  else p.along = alongIndex == 0 ? TAlong::AtStart : TAlong::AtEnd;
  p.alongDelta = horizontal ? dx : dy;
  p.acrossDelta = horizontal ? dy : dx;
  static const A kRows[3] = {A::TopLeft, A::TopCenter, A::TopRight};
  if (horizontal) {
    // A turned caption runs across the horizontal line, so its row, not its column, selects the
    // alignment.
    if (turned) p.alignment = kRows[row];
    else if (col == 1) p.alignment = A::TopCenter;
    else if (row == 1) p.alignment = col == 0 ? A::TopRight : A::TopLeft;
    else p.alignment = col == 0 ? A::TopLeft : A::TopRight;
  } else if (turned) {
    p.alignment = row == 1 ? A::TopCenter : row == 2 ? A::TopLeft : col == 1 ? A::TopLeft : A::TopRight;
  } else {
    p.alignment = col == 0 ? A::TopRight : col == 1 ? A::TopCenter : A::TopLeft;
  }
  return p;
}

}  // namespace

TKvLineMarker::TKvLineMarker(TComponent* owner, TKvContentAlignment position, TCursor cursor)
    : TKvMovable(owner), position_(position) {
  cursor_ = cursor;
}

TKvHorizontalMarker::TKvHorizontalMarker(TComponent* owner) : TKvLineMarker(owner, A::TopRight, crSizeNS) {}
TKvVerticalMarker::TKvVerticalMarker(TComponent* owner) : TKvLineMarker(owner, A::TopCenter, crSizeWE) {}

void TKvLineMarker::SetCaptionPosition(TKvContentAlignment value) {
  if (value == position_) return;
  if (UndoStack())
    UndoStack()->PushProperty(this, QStringLiteral("Caption of marker relative to"), QStringLiteral("CaptionPosition"));
  position_ = value;
  UpdatePosition();
}

void TKvLineMarker::SetCaptionPositionValue(int value) {
  if (value < 0 || value > int(A::BottomRight)) return;  // no such place: the current one stays
  SetCaptionPosition(A(value));
}

bool TKvLineMarker::InAxisRange() const {
  const TKvAxis* a = ValueAxis();
  if (!a) return true;
  const double v = Value();
  // Start may be greater than Stop, so the limits are sorted first; both ends count as inside.
  return v >= std::min(a->Start(), a->Stop()) && v <= std::max(a->Start(), a->Stop());
}

bool TKvLineMarker::ClippedOut() const { return ClipToData() && !InAxisRange(); }

// ---- layout

void TKvLineMarker::SetHotDelta() {
  // The place across the line is kept here; UpdatePosition moves it to the value afterwards.
  saved_ = QRect(Left(), Top(), Width(), Height());
  const bool h = Horizontal();
  // The band for the line is at least 5 pixels thick, so a thin line can still be hit: a width of
  // 1 gives a = 5 with its centre at e = 2.
  const int a = std::max(5, RoundPixel(Line()->Width())), e = a / 2;
  const double half = a / 2.0;
  // The extent along the line.
  int start = 0, length = 300;
  if (TKvGraph2D* g = Graph()) {
    const TGPRectF d = g->DrawingArea();
    if (ClipToData()) {
      start = RoundPixel(h ? d.X : d.Y);
      length = RoundPixel(h ? d.Width : d.Height);
    } else {
      length = h ? g->Width() : g->Height();
    }
  }
  // The box in the frame, relative to the line's start and top.
  double boxU = 0, boxV = 0, boxW = 0, boxH = 0;
  const bool shown = CaptionShown();
  if (shown) {
    const float p = CaptionPadding();
    // Held within the pixel limit, so the extents below stay within an int whatever a file gave.
    double w = std::min(captionRec_.Width + 2.0 * p, kPixelLimit);
    double ht = std::min(captionRec_.Height + 2.0 * p, kPixelLimit);
    if (CaptionVertical()) std::swap(w, ht);
    boxW = h ? w : ht;  // along
    boxH = h ? ht : w;  // across
    const TPlace place = PlaceOf(position_, h, CaptionVertical(), CaptionDeltaX(), CaptionDeltaY());
    const double du = place.alongDelta, dv = place.acrossDelta;
    // Positive deltas push the box outwards at the ends. With length 300, boxW 60 and du 4, boxU
    // is -4 at the start, 244 at the end, -64 before, 304 after and 124 centred.
    switch (place.along) {
      case TAlong::AtStart: boxU = -du; break;
      case TAlong::AtEnd: boxU = length + du - boxW; break;
      case TAlong::Before: boxU = -(boxW + du); break;
      case TAlong::After: boxU = length + du; break;
      case TAlong::Centre: boxU = length / 2.0 + du - boxW / 2; break;
    }
    switch (place.across) {
      // The box reaches one pixel past the line's centre instead of standing off the band: with a
      // = 6, boxH = 20 and dv = 0 it spans -16 to 4, the centre being 3.
      case TAcross::Before: boxV = -(RoundPixel(boxH + dv - half) - 1); break;
      case TAcross::Centre: boxV = half + dv - boxH / 2; break;
      case TAcross::After: boxV = e + dv; break;
    }
    // The limits on the box's size do not cover the deltas, so the offsets get their own bound
    // before they become ints.
    boxU = std::clamp(boxU, -2 * kPixelLimit, 2 * kPixelLimit);
    boxV = std::clamp(boxV, -2 * kPixelLimit, 2 * kPixelLimit);
    captionRec_.Alignment = place.alignment;
  }
  // The control holds the line and the box.
  const int uMin = shown ? std::min(0, int(std::floor(boxU))) : 0;
  const int uMax = shown ? std::max(length, int(std::ceil(boxU + boxW))) : length;
  const int vMin = shown ? std::min(0, int(std::floor(boxV))) : 0;
  const int vMax = shown ? std::max(a, int(std::ceil(boxV + boxH))) : a;
  int along = uMax - uMin, across = vMax - vMin;
  if (shown && DoDropShadow()) {
    // Room for the shadow is added on the far sides only, so lineU and lineV are unaffected.
    along += 5;
    across += 5;
  }
  const int lineU = -uMin, lineV = -vMin;
  QRect box;
  if (shown) box = QRect(RoundPixel(lineU + boxU), RoundPixel(lineV + boxV), RoundPixel(boxW), RoundPixel(boxH));
  if (h) {
    lineRect_ = QRect(lineU, lineV, length, a);
    captionRect_ = box;
    saved_ = QRect(start - lineU, Top(), along, across);
    hotDelta_ = TPoint{0, lineV + e};
  } else {
    lineRect_ = QRect(lineV, lineU, a, length);
    // u and v change places for the vertical marker, so left and top, width and height are
    // exchanged.
    captionRect_ = shown ? QRect(box.top(), box.left(), box.height(), box.width()) : QRect();
    saved_ = QRect(Left(), start - lineU, across, along);
    hotDelta_ = TPoint{lineV + e, 0};
  }
  hotPoint_ = TPoint{saved_.left() + hotDelta_.X, saved_.top() + hotDelta_.Y};
  if (shown) AnchorCaptionIn(captionRect_);
}

void TKvLineMarker::UpdatePosition() {
  // Comes first, since hotDelta_ depends on the line's width and the caption box.
  SetHotDelta();
  TKvAxis* axis = ValueAxis();
  if (Horizontal()) {
    hotPoint_.Y = axis ? PixelOf(axis, Y(), hotPoint_.Y) : saved_.top() + hotDelta_.Y;
    saved_.moveTop(hotPoint_.Y - hotDelta_.Y);
  } else {
    hotPoint_.X = axis ? PixelOf(axis, X(), hotPoint_.X) : saved_.left() + hotDelta_.X;
    saved_.moveLeft(hotPoint_.X - hotDelta_.X);
  }
  // Restored instead of cleared, so a call made while setting_ is already true leaves it true.
  const bool was = setting_;
  setting_ = true;
  ApplySavedBounds();
  setting_ = was;
  Invalidate();
}

// ---- dragging along one direction

void TKvLineMarker::DragTo(TPoint clientPos) {
  if (!dragging_) return;
  TKvGraph2D* g = Graph();
  const int limit = std::numeric_limits<int>::max();
  if (Horizontal()) {
    // Measured from the start of the drag, dragPoint_ may leave the graph while hotPoint_ is held
    // inside: at height 200 a drag to 250 gives a hot point of 199. The inner max keeps the
    // clamp's upper bound from falling below its lower one when the height is 0.
    dragPoint_ = TPoint{dragPointStart_.X, dragPointStart_.Y + clientPos.Y - dragStart_.Y};
    hotPoint_ = TPoint{dragPoint_.X, std::clamp(dragPoint_.Y, 0, std::max(0, (g ? g->Height() : limit) - 1))};
  } else {
    dragPoint_ = TPoint{dragPointStart_.X + clientPos.X - dragStart_.X, dragPointStart_.Y};
    hotPoint_ = TPoint{std::clamp(dragPoint_.X, 0, std::max(0, (g ? g->Width() : limit) - 1)), dragPoint_.Y};
  }
  if (SnapToSeriesValues) SnapToNearestPoint();
  else SetRealPoint();
  if (Horizontal()) SetBounds(Left(), hotPoint_.Y - hotDelta_.Y, Width(), Height());
  else SetBounds(hotPoint_.X - hotDelta_.X, Top(), Width(), Height());
  Invalidate();
  FireMarkerMoving();
}

// ---- painting and hit test

void TKvLineMarker::PaintGr(TKvGraphics& g) {
  if (ClippedOut()) return;
  // The line spans the data area; a caption box may stand beside it, outside the data area.
  const bool h = Horizontal();
  const QRect& l = lineRect_;
  const TKvPen pen = Line()->GetPen(TGPRectF{float(l.left()), float(l.top()), float(l.width()), float(l.height())});
  const float w = Line()->Width();
  // The line's centre across it, and its two ends along it.
  const float c = h ? float(hotDelta_.Y) : float(hotDelta_.X);
  const float u0 = h ? float(l.left()) : float(l.top()), u1 = u0 + float(h ? l.width() : l.height());
  const auto point = [h, c](float u) { return h ? TGPPointF{u, c} : TGPPointF{c, u}; };
  bool split = false;
  float b0 = 0, b1 = 0;
  // Beyond the axis' range the line may show (without clipping), its caption never does.
  const bool caption = CaptionShown() && InAxisRange();
  if (caption) {
    const QRect& r = captionRect_;
    b0 = float(h ? r.left() : r.top());
    b1 = b0 + float(h ? r.width() : r.height());
    const float v0 = float(h ? r.top() : r.left()), v1 = v0 + float(h ? r.height() : r.width());
    const float near = h ? 3.0f : 1.0f;
    // The line is cut only where the box overlaps it both ways. A line from 0 to 300 with a box
    // from 120 to 180 is drawn as 0 to 120 and 180 to 300; an end under the box gets no piece.
    split = b1 > u0 && b0 < u1 && c < v1 + w / 2 - 1.5f && c > v0 - w / 2 + near;
  }
  if (split) {
    if (b0 > u0) g.DrawLine(pen, point(u0), point(b0));
    if (b1 < u1) g.DrawLine(pen, point(b1), point(u1));
  } else {
    g.DrawLine(pen, point(u0), point(u1));
  }
  if (caption) {
    DrawCaptionBox(g);
    Font()->SetFillColor(ForeColor());
    DrawRichCaption(captionRec_, g);
  }
}

bool TKvLineMarker::ChildHitTest(int x, int y) const {
  if (ClippedOut()) return false;
  // Without a caption the control is just the line's band. With one it can also span empty corners
  // beside the box, where the mouse must not hit the marker.
  if (!CaptionShown()) return true;
  const auto inside = [x, y](const QRect& r) {
    return x >= r.left() && x <= r.left() + r.width() && y >= r.top() && y <= r.top() + r.height();
  };
  return inside(captionRect_) || inside(lineRect_);
}

}  // namespace tyrne
