#pragma once
// The annotation a user places on a graph: a caption box joined by an arrow to one data point. The arrow's
// head sits on the point (the hot point); its end lies at (ArrowDeltaX, ArrowDeltaY) pixels from it; from
// there a bend of BentLength pixels may run on before the caption box hangs off. Only the arrow, the bend
// and the caption box answer the hit test.
#include "graph/series/KvMovable.h"

namespace tyrne {

class TKvArrowGrip;
class TKvArrowSettings;

class TKvLabelWithArrowMarker : public TKvMovable {
  Q_OBJECT
  Q_PROPERTY(int ArrowDeltaX READ ArrowDeltaX WRITE SetArrowDeltaX)
  Q_PROPERTY(int ArrowDeltaY READ ArrowDeltaY WRITE SetArrowDeltaY)
  Q_PROPERTY(float ArrowAngle READ ArrowAngle WRITE SetArrowAngle)
  Q_PROPERTY(float ArrowLength READ ArrowLength WRITE SetArrowLength)
  Q_PROPERTY(int BentLength READ BentLength WRITE SetBentLength)
  Q_PROPERTY(bool HoverGrips MEMBER HoverGrips)
  Q_PROPERTY(int DraggingOptions MEMBER DraggingOptions)
  Q_PROPERTY(int ArrowEndGripCursor READ ArrowEndGripCursor WRITE SetArrowEndGripCursor)
  Q_PROPERTY(int BentLengthGripCursor READ BentLengthGripCursor WRITE SetBentLengthGripCursor)
  Q_PROPERTY(int CaptionGripCursor READ CaptionGripCursor WRITE SetCaptionGripCursor)

 public:
  // The bits of DraggingOptions.
  enum TDraggingOption { Hotspot = 1, ArrowEnd = 2, BentGrip = 4, CaptionGrip = 8, AllOptions = 15 };

  explicit TKvLabelWithArrowMarker(TComponent* owner = nullptr);

  TKvArrowSettings* Arrow() const;
  int ArrowDeltaX() const { return arrowDeltaX_; }
  void SetArrowDeltaX(int value);
  int ArrowDeltaY() const { return arrowDeltaY_; }
  void SetArrowDeltaY(int value);
  // Counter-clockwise from +X towards the arrow end, 0 <= angle < 360; 270 for an arrow of no length.
  float ArrowAngle() const;
  void SetArrowAngle(float value);  // records undo on every call
  float ArrowLength() const;
  void SetArrowLength(float value);  // records undo on every call
  int BentLength() const { return bentLength_; }
  void SetBentLength(int value);  // stores the absolute value
  bool HoverGrips = true;
  int DraggingOptions = AllOptions;
  bool HasOption(TDraggingOption option) const { return DraggingOptions & option; }

  // The grips (owned) and what they report.
  TKvArrowGrip* ArrowEndGrip() const { return grips_[0]; }
  TKvArrowGrip* BentLengthGrip() const { return grips_[1]; }
  TKvArrowGrip* CaptionGripItem() const { return grips_[2]; }
  // The grips' cursors (TCursor numbers, kept on the grips).
  TCursor ArrowEndGripCursor() const;
  void SetArrowEndGripCursor(TCursor value);
  TCursor BentLengthGripCursor() const;
  void SetBentLengthGripCursor(TCursor value);
  TCursor CaptionGripCursor() const;
  void SetCaptionGripCursor(TCursor value);
  TNotify OnArrowEndMoving;  // after each step of an arrow-end drag
  TNotify OnArrowEndMoved;   // at every mouse release on a grip
  // Shows the grips that the options allow (the mouse came over the marker).
  void ShowGrips();

  // The layout's results, in marker coordinates.
  TGPRectF BentRect() const { return bentRect_; }
  TGPPointF Anchor() const { return anchor_; }

  TKvMarkerKind MarkerKind() const override { return TKvMarkerKind::LabelWithArrow; }
  void UpdatePosition() override;
  void SetCaptionVertical(bool value) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void SetHotDelta() override;
  void PaintGr(TKvGraphics& g) override;
  bool ChildHitTest(int x, int y) const override;
  void SetUndoStack(TKvUndoStack* stack) override;

  // The forms append the arrow, the options and the position (KvLabelWithArrowForms.cpp).
  using TKvMovable::WriteTo;
  void WriteTo(QIODevice& stream) const override;
  void ReadFrom(QIODevice& stream) override;
  void WriteMarkerToNode(QDomElement& element) const override;
  void ReadFrom(const QDomElement& element) override;
  void WriteTo(TIniDocument& ini, const QString& section) const override;
  void ReadFrom(const TIniDocument& ini, const QString& section) override;

 protected:
  bool CanStartDrag() const override { return MouseDrag && HasOption(Hotspot); }
  void RaiseChildren() override;
  void Moved() override { PlaceGrips(); }
  void PlaceGrips();
  bool HasCaptionPosition() const override { return false; }
  // The bend's end from the arrow end, in marker coordinates (the arrow end itself without a bend).
  TGPPointF BendEnd(TGPPointF arrowEnd) const;
  // The axes (paths in the owner tree) before the position; non-finite values keep the current ones.
  void SetStoredPosition(const QString& xAxis, double x, const QString& yAxis, double y);
  // Sets both deltas from an angle (degrees) and a length.
  void SetDeltas(double angle, double length);
  // Records both deltas as one undo step.
  void PushDeltas(const QString& comment);

  int arrowDeltaX_ = 50, arrowDeltaY_ = -50;
  int bentLength_ = 0;
  TGPRectF bentRect_{};
  TGPPointF anchor_{};
  double cos_ = 1, sin_ = 0;
  TKvArrowGrip* grips_[3];  // arrow end, bend length, caption (owned)

  friend class TKvArrowGrip;
  friend class TKvBentLengthGrip;
  friend class TKvCaptionGrip;
};

}  // namespace tyrne
