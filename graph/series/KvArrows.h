#pragma once
// A vector field: every data point (x, y) is an arrow to the tip (x + dx, y + dy), the deltas from two
// more vectors. The arrow settings are the series' line settings (Line and Arrow are one object); their
// pen carries the head as its end cap. The tips widen the ranges. An arrow whose tail and tip coincide,
// or whose values are not all finite, is not drawn. Arrows are found by their tails.
#include "graph/series/KvCustomSeries.h"

namespace tyrne {

class TKvArrowSettings;

// The names of the delta vectors: their properties, and their keys in the forms.
inline constexpr const char* kArrowDeltaNames[2] = {"DeltaX", "DeltaY"};

// 270 for dx 0, else arctan(-dy / dx) in degrees.
double DirectionAngle(double dx, double dy);
// The angle of a gradient along the arrow from tail to tip, clockwise on screen from the positive X
// direction.
double ArrowGradientAngle(TGPPointF tail, TGPPointF tip);

class TKvArrows : public TKvCustomSeries {
  Q_OBJECT
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* DeltaX READ DeltaX WRITE SetDeltaX)
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* DeltaY READ DeltaY WRITE SetDeltaY)

 public:
  explicit TKvArrows(TComponent* owner = nullptr);
  ~TKvArrows() override;

  TKvArrowSettings* Arrow() const;
  void SetArrow(const TKvArrowSettings* value);  // copied
  TKvCustomDoubleVector* DeltaX() const { return deltas_[0]; }
  void SetDeltaX(TKvCustomDoubleVector* value) { SetDelta(0, value); }
  TKvCustomDoubleVector* DeltaY() const { return deltas_[1]; }
  void SetDeltaY(TKvCustomDoubleVector* value) { SetDelta(1, value); }
  const TKvValueTransformation& XDeltaTransformation() const { return transforms_[0]; }
  void SetXDeltaTransformation(TKvValueTransformation value);
  const TKvValueTransformation& YDeltaTransformation() const { return transforms_[1]; }
  void SetYDeltaTransformation(TKvValueTransformation value);
  double DeltaXValue(int index) const { return DeltaValue(0, index); }
  double DeltaYValue(int index) const { return DeltaValue(1, index); }

  // Pixel tips, parallel to Points().Points (the tails) and Points().PointIndex.
  const TKvPointVector& Tips() const { return tips_; }
  int ArrowCount() const { return int(points_.PointIndex.size()); }

  int ValidPointCount() override;
  bool SeriesVisible() const override;
  void DataRange(bool horizontal, double& start, double& stop) const override;
  void Calculate() override;
  void CalculatePoints() override;
  void PaintGr(TKvGraphics& graphics) override;
  void DrawSymbols(TKvGraphics&) override {}
  int FindPoint(int x, int y) override;
  void TestAllAssigned() override;

  void WriteToNode(QDomElement& element) const override;
  void ReadFrom(const QDomElement& element) override;
  using TKvCustomSeries::ReadFrom;
  void WriteTo(TIniDocument& ini, const QString& section) const override;
  void ReadFrom(const TIniDocument& ini, const QString& section) override;
  using TKvCustomSeries::WriteTo;

 protected:
  TKvVectorRefs ExtraVectors() const override { return deltas_; }
  void WriteStreamTail(QIODevice& stream) const override;
  void ReadStreamTail(QIODevice& stream, bool apply) override;

 private:
  void SetDelta(int k, TKvCustomDoubleVector* value);
  double DeltaValue(int k, int index) const;

  QPointer<TKvCustomDoubleVector> deltas_[2];
  TKvPointVector tips_;
  TKvValueTransformation transforms_[2];
};

}  // namespace tyrne
