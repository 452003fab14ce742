#pragma once
// Each data point drawn as a bubble around it, its radius (in data units, sign ignored) from a third
// vector: a circle takes the radius in Y axis units in both directions, an elliptical bubble in the units
// of each axis. Filled with the area settings and outlined with the line settings. The computed points
// are the bubbles' top-left corners, with a parallel vector of their pixel sizes.
#include "graph/series/KvCustomSeries.h"

namespace tyrne {

class TKvBubbles : public TKvCustomSeries {
  Q_OBJECT
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* RadiusData READ RadiusData WRITE SetRadiusData)
  Q_PROPERTY(bool Elliptical READ Elliptical WRITE SetElliptical)
  Q_CLASSINFO("default.Elliptical", "False")

 public:
  explicit TKvBubbles(TComponent* owner = nullptr);
  ~TKvBubbles() override;

  TKvCustomDoubleVector* RadiusData() const { return radius_[0]; }
  void SetRadiusData(TKvCustomDoubleVector* value);
  bool Elliptical() const { return elliptical_; }
  void SetElliptical(bool value);
  const TKvValueTransformation& RadiusTransformation() const { return transform_; }
  void SetRadiusTransformation(TKvValueTransformation value);
  // The absolute radius at a data index (through the transformation); NaN beyond the vector.
  double RadiusValue(int index) const;
  // The X axis' data units per pixel over the Y axis' that a circle is drawn with (1 when undefined).
  double UnitRatio() const;

  // Width and height in pixels of each computed bubble, parallel to Points().Points (the corners).
  const TKvPointVector& Sizes() const { return sizes_; }
  int BubbleCount() const { return int(points_.PointIndex.size()); }

  int ValidPointCount() override;
  void DataRange(bool horizontal, double& start, double& stop) const override;
  void Calculate() override;
  void CalculatePoints() override;
  void PaintGr(TKvGraphics& graphics) override;
  void DrawSymbols(TKvGraphics&) override {}
  int FindPoint(int x, int y) override;
  void DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle style) override;
  void DrawListItem(TKvLegendItemDrawArgs& e) override { DrawListItem(e, LegendItemStyle::Filled); }
  void TestAllAssigned() override;
  // The X and Y data alone: the radius data is not reloaded from a dataset.
  void CheckDBVectors() override { ReloadXYFromDB(); }

  void WriteToNode(QDomElement& element) const override;
  void ReadFrom(const QDomElement& element) override;
  using TKvCustomSeries::ReadFrom;
  void WriteTo(TIniDocument& ini, const QString& section) const override;
  void ReadFrom(const TIniDocument& ini, const QString& section) override;
  using TKvCustomSeries::WriteTo;

 protected:
  TKvVectorRefs ExtraVectors() const override { return radius_; }
  void WriteStreamTail(QIODevice& stream) const override;
  void ReadStreamTail(QIODevice& stream, bool apply) override;

 private:
  void PaintPlain(TKvGraphics& graphics, const TKvBrush* brush, const TKvPen* pen);

  QPointer<TKvCustomDoubleVector> radius_[1];
  TKvPointVector sizes_;
  bool elliptical_ = false;
  TKvValueTransformation transform_;
};

}  // namespace tyrne
