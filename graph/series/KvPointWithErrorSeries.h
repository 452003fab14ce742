#pragma once
// A point series with error bars: four optional vectors give, per data point, how far its bar reaches
// to the right, left, top and bottom (distances in data units, sign ignored). The ranges include the
// bar ends; the bar ends are converted with the points and drawn over the line and area.
#include "graph/series/KvPointSeries.h"

namespace tyrne {

class TKvPointWithErrorSeries : public TKvPointSeries {
  Q_OBJECT
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* DeltaXPlus READ DeltaXPlus WRITE SetDeltaXPlus)
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* DeltaXMinus READ DeltaXMinus WRITE SetDeltaXMinus)
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* DeltaYPlus READ DeltaYPlus WRITE SetDeltaYPlus)
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* DeltaYMinus READ DeltaYMinus WRITE SetDeltaYMinus)

 public:
  enum TDelta { XPlus, XMinus, YPlus, YMinus };

  explicit TKvPointWithErrorSeries(TComponent* owner = nullptr);
  ~TKvPointWithErrorSeries() override;

  TKvLineSettings* ErrorIndicator() const { return errorIndicator_.get(); }
  void SetErrorIndicator(const TKvLineSettings* value);  // copied
  const TKvPen& ErrorIndicatorsPen() const { return indicatorsPen_; }

  TKvCustomDoubleVector* Delta(TDelta d) const { return deltas_[d]; }
  void SetDelta(TDelta d, TKvCustomDoubleVector* value);
  TKvCustomDoubleVector* DeltaXPlus() const { return deltas_[XPlus]; }
  void SetDeltaXPlus(TKvCustomDoubleVector* value) { SetDelta(XPlus, value); }
  TKvCustomDoubleVector* DeltaXMinus() const { return deltas_[XMinus]; }
  void SetDeltaXMinus(TKvCustomDoubleVector* value) { SetDelta(XMinus, value); }
  TKvCustomDoubleVector* DeltaYPlus() const { return deltas_[YPlus]; }
  void SetDeltaYPlus(TKvCustomDoubleVector* value) { SetDelta(YPlus, value); }
  TKvCustomDoubleVector* DeltaYMinus() const { return deltas_[YMinus]; }
  void SetDeltaYMinus(TKvCustomDoubleVector* value) { SetDelta(YMinus, value); }
  bool AnyDelta() const;

  const TKvValueTransformation& DeltaTransformation(TDelta d) const { return deltaTransforms_[d]; }
  void SetDeltaTransformation(TDelta d, TKvValueTransformation value);
  TKvPenEventHandler OnGetIndicatorsPen;

  // The bar length at a data index: the absolute delta (through its transformation), 0 without one.
  double GetDelta(TDelta d, int index) const;
  double GetDxPlus(int index) const { return GetDelta(XPlus, index); }
  double GetDxMinus(int index) const { return GetDelta(XMinus, index); }
  double GetDyPlus(int index) const { return GetDelta(YPlus, index); }
  double GetDyMinus(int index) const { return GetDelta(YMinus, index); }

  // Pixel coordinate of each bar end, one entry per computed point that has that delta.
  const TKvSingleVector& BarEnds(TDelta d) const { return barEnds_[d]; }

  void SetUndoStack(TKvUndoStack* value) override;
  void CalculatePoints() override;
  void TestVisbleChanged() override;
  float GetItemHeight() const override;
  void DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle style) override;
  void DrawListItem(TKvLegendItemDrawArgs& e) override { DrawListItem(e, LegendItemStyle::Filled); }
  bool SeriesVisible() const override;
  void Calculate() override;
  void DrawErrorBars(TKvGraphics& graphics);

  void WriteToNode(QDomElement& element) const override;
  void ReadFrom(const QDomElement& element) override;
  using TKvCustomSeries::ReadFrom;
  void WriteTo(TIniDocument& ini, const QString& section) const override;
  void ReadFrom(const TIniDocument& ini, const QString& section) override;
  using TKvCustomSeries::WriteTo;

 protected:
  TKvVectorRefs ExtraVectors() const override { return deltas_; }
  void PaintOverLine(TKvGraphics& graphics) override;
  bool ColumnLineAllowed() const override { return false; }  // the error bars stand on the points
  void WriteStreamTail(QIODevice& stream) const override;
  void ReadStreamTail(QIODevice& stream, bool apply) override;
  // The bar ends of the computed points (after the point conversion).
  void CalculateBarEnds();

 private:
  bool Bars() const;  // bars shown: visible indicator, both data vectors and a delta
  void ApplyDeltaPaths(const QString (&paths)[4]);

  std::unique_ptr<TKvLineSettings> errorIndicator_;
  bool lastIndicatorsVisible_ = true;
  bool penCreated_ = false;
  TKvPen indicatorsPen_;
  QPointer<TKvCustomDoubleVector> deltas_[4];
  TKvSingleVector barEnds_[4];
  TKvValueTransformation deltaTransforms_[4];
};

}  // namespace tyrne
