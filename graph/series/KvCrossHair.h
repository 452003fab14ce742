#pragma once
// The marker of one point (X, Y): a horizontal and a vertical line marker that it owns draw the two lines
// through the point, and the cross hair itself carries the caption box in one of the four quadrants around
// the crossing. Without a caption it is a small square around the point.
#include "graph/series/KvLineMarker.h"

namespace tyrne {

namespace KvCrossHairEnums {
Q_NAMESPACE
enum class TKvXHairCaptionPosition { RightTop, RightBottom, LeftBottom, LeftTop };
Q_ENUM_NS(TKvXHairCaptionPosition)
}  // namespace KvCrossHairEnums

class TKvCrossHair : public TKvMovable {
  Q_OBJECT
  Q_PROPERTY(int CaptionPosition READ CaptionPositionValue WRITE SetCaptionPositionValue)
  Q_PROPERTY(int HorizontalCursor READ HorizontalCursor WRITE SetHorizontalCursor)
  Q_PROPERTY(int VerticalCursor READ VerticalCursor WRITE SetVerticalCursor)

 public:
  using TKvXHairCaptionPosition = KvCrossHairEnums::TKvXHairCaptionPosition;

  explicit TKvCrossHair(TComponent* owner = nullptr);

  TKvXHairCaptionPosition CaptionPosition() const { return position_; }
  void SetCaptionPosition(TKvXHairCaptionPosition value);
  TKvHorizontalMarker* HorizontalMarker() const { return horizontal_; }
  TKvVerticalMarker* VerticalMarker() const { return vertical_; }
  // The cursors over the two lines (the helpers').
  TCursor HorizontalCursor() const { return horizontal_->Cursor(); }
  void SetHorizontalCursor(TCursor value) { horizontal_->SetCursor(value); }
  TCursor VerticalCursor() const { return vertical_->Cursor(); }
  void SetVerticalCursor(TCursor value) { vertical_->SetCursor(value); }

  TKvMarkerKind MarkerKind() const override { return TKvMarkerKind::CrossHair; }
  void SetGraph(TKvGraph2D* graph) override;
  void SetVisible(bool value) override;
  void SetX(double value) override;
  void SetY(double value) override;
  void SetClipToData(bool value) override;
  void SetRealPoint() override;
  void SetHotDelta() override;
  void UpdatePosition() override;
  void DragTo(TPoint clientPos) override;
  void Modified() override;
  void LineModified() override;
  void PaintGr(TKvGraphics& g) override;

  // The forms append the axes, the point and both helpers (KvCrossHairForms.cpp).
  using TKvMovable::WriteTo;
  void WriteTo(QIODevice& stream) const override;
  void ReadFrom(QIODevice& stream) override;
  void WriteMarkerToNode(QDomElement& element) const override;
  void ReadFrom(const QDomElement& element) override;
  void WriteTo(TIniDocument& ini, const QString& section) const override;
  void ReadFrom(const TIniDocument& ini, const QString& section) override;

 protected:
  void HelperMoving(TKvMovable* helper) override;
  bool CaptionPositionInBaseRecord() const override { return false; }
  int CaptionPositionValue() const override { return int(position_); }
  void SetCaptionPositionValue(int value) override;
  void RaiseChildren() override;

 private:
  // The helpers take the cross hair's axes, point, line and clipping.
  void SyncHelpers();

  TKvXHairCaptionPosition position_ = TKvXHairCaptionPosition::RightTop;
  TKvHorizontalMarker* horizontal_ = nullptr;  // owned
  TKvVerticalMarker* vertical_ = nullptr;      // owned
};

}  // namespace tyrne
