#pragma once
// Arrow heads: TKvArrowSettings is a line with an arrow head at its end (its pen carries the head as its
// end cap), TKvAxisArrowPoint the head at the end of an axis line. PointLength is the distance from the
// tip back to the barbs, PointHeight each barb's distance from the line, InnerLength the distance from
// the tip back to the notch; lengths below 1e-5 are stored as 1e-5.
#include "graph/foundations/KvLineSettings.h"

namespace tyrne {

class TKvArrowSettings : public TKvLineSettings {
  Q_OBJECT
  Q_PROPERTY(float PointLength READ PointLength WRITE SetPointLength)
  Q_PROPERTY(float InnerLength READ InnerLength WRITE SetInnerLength)
  Q_PROPERTY(float PointHeight READ PointHeight WRITE SetPointHeight)

 public:
  explicit TKvArrowSettings(ModifiedCallback whenModified = {});
  std::unique_ptr<TKvSimpleLineSettings> Create(ModifiedCallback whenModified) const override;

  // From arrow settings the three lengths (no undo records), then as line settings.
  void Assign(const TKvPersistent* source) override;

  float PointLength() const { return pointLength_; }
  void SetPointLength(float value);
  float InnerLength() const { return innerLength_; }
  void SetInnerLength(float value);
  float PointHeight() const { return pointHeight_; }
  void SetPointHeight(float value);

  // The line's pen with the arrow head as its end cap (lengths in line widths).
  TKvPen GetPen(TGPRectF view, float angle = 0) const override;
  using TKvSimpleLineSettings::GetPen;

 private:
  float pointLength_ = 5;
  float innerLength_ = 3;
  float pointHeight_ = 2;
};

class TKvAxisArrowPoint : public TKvPersistent {
  Q_OBJECT
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(float PointLength READ PointLength WRITE SetPointLength)
  Q_PROPERTY(float InnerLength READ InnerLength WRITE SetInnerLength)
  Q_PROPERTY(float PointHeight READ PointHeight WRITE SetPointHeight)

 public:
  explicit TKvAxisArrowPoint(ModifiedCallback whenModified = {});

  // The four values, without undo records or callback.
  void Assign(const TKvPersistent* source) override;

  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  float PointLength() const { return pointLength_; }
  void SetPointLength(float value);
  float InnerLength() const { return innerLength_; }
  void SetInnerLength(float value);
  float PointHeight() const { return pointHeight_; }
  void SetPointHeight(float value);

  TKvLineCap CreateLineCap() const;

 private:
  bool visible_ = false;
  float pointLength_ = 7;
  float innerLength_ = 5;
  float pointHeight_ = 3;
};

// The arrow head of H = height, L = point length, I = inner length: the polygon (H, -L), (0, 0), (-H, -L),
// (0, -I), (H, -L) with the line pulled back by I.
TKvLineCap ArrowLineCap(float pointLength, float innerLength, float pointHeight);
TKvLineCap CreateArrowLineCap(const TKvArrowSettings& arrow);

}  // namespace tyrne
