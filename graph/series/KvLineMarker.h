#pragma once
// Markers that draw a line across the data area at one value: TKvHorizontalMarker at Y of its YAxis,
// dragged up and down, and TKvVerticalMarker at X of its XAxis, dragged sideways. Each may carry a caption
// box at one of nine places around its line; a box over the line splits the line around it.
#include "graph/foundations/KvRichCaption.h"
#include "graph/series/KvMovable.h"

namespace tyrne {

class TKvLineMarker : public TKvMovable {
  Q_OBJECT
  Q_PROPERTY(int CaptionPosition READ CaptionPositionValue WRITE SetCaptionPositionValue)

 public:
  TKvContentAlignment CaptionPosition() const { return position_; }
  void SetCaptionPosition(TKvContentAlignment value);
  bool Horizontal() const { return MarkerKind() == TKvMarkerKind::Horizontal; }
  QRect LineRect() const { return lineRect_; }

  void UpdatePosition() override;
  void SetHotDelta() override;
  void DragTo(TPoint clientPos) override;
  void PaintGr(TKvGraphics& g) override;
  bool ChildHitTest(int x, int y) const override;

  // The forms append the axis and the value of the marker's direction (KvLineMarkerForms.cpp).
  using TKvMovable::WriteTo;
  void WriteTo(QIODevice& stream) const override;
  void ReadFrom(QIODevice& stream) override;
  void WriteMarkerToNode(QDomElement& element) const override;
  void ReadFrom(const QDomElement& element) override;
  void WriteTo(TIniDocument& ini, const QString& section) const override;
  void ReadFrom(const TIniDocument& ini, const QString& section) override;

 protected:
  TKvLineMarker(TComponent* owner, TKvContentAlignment position, TCursor cursor);
  int CaptionPositionValue() const override { return int(position_); }
  void SetCaptionPositionValue(int value) override;
  // The axis and value along which the marker moves.
  TKvAxis* ValueAxis() const { return Horizontal() ? YAxis() : XAxis(); }
  double Value() const { return Horizontal() ? Y() : X(); }
  // ClipToData hides a marker whose value lies outside its axis's range.
  bool ClippedOut() const;
  // Whether the value lies within the value axis' range (true without an axis).
  bool InAxisRange() const;

 private:
  TKvContentAlignment position_;
};

class TKvHorizontalMarker : public TKvLineMarker {
  Q_OBJECT
 public:
  explicit TKvHorizontalMarker(TComponent* owner = nullptr);
  TKvMarkerKind MarkerKind() const override { return TKvMarkerKind::Horizontal; }
};

class TKvVerticalMarker : public TKvLineMarker {
  Q_OBJECT
 public:
  explicit TKvVerticalMarker(TComponent* owner = nullptr);
  TKvMarkerKind MarkerKind() const override { return TKvMarkerKind::Vertical; }
};

}  // namespace tyrne
