#pragma once
// Series of values that come in fours at each X position: the close values are the Y data, open, high and
// low values three more vectors. TKvOHLC draws a bar from low to high with an open tick to the left and a
// close tick to the right; TKvCandleSticks a body between open and close, in the bull or bear colour, with
// wicks to the high and low values. The Y range comes from the low and high values only.
//
// The computed points (pixel column, close row) run parallel to three pixel-row vectors of the low, open
// and high values; the inherited point count stays 0, so no point symbols are drawn. A point whose five
// values are not all finite is skipped. Painting and legend items are in KvOHLCPaint.cpp, the persistence
// forms in KvOHLCForms.cpp.
#include "graph/series/KvCustomSeries.h"

namespace tyrne {

class TKvCustomOHLC : public TKvCustomSeries {
  Q_OBJECT
  Q_PROPERTY(float BarWidth READ BarWidth WRITE SetBarWidth)
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* OpenData READ OpenData WRITE SetOpenData)
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* HighData READ HighData WRITE SetHighData)
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* LowData READ LowData WRITE SetLowData)
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* CloseData READ CloseData WRITE SetCloseData)
  Q_CLASSINFO("default.BarWidth", "4")

 public:
  enum TPart { Low, Open, High };

  explicit TKvCustomOHLC(TComponent* owner = nullptr);
  ~TKvCustomOHLC() override;

  float BarWidth() const { return barWidth_; }
  void SetBarWidth(float value);  // <= 0 becomes 1
  TKvCustomDoubleVector* Data(TPart part) const { return data_[part]; }
  void SetData(TPart part, TKvCustomDoubleVector* value);
  TKvCustomDoubleVector* LowData() const { return data_[Low]; }
  void SetLowData(TKvCustomDoubleVector* value) { SetData(Low, value); }
  TKvCustomDoubleVector* OpenData() const { return data_[Open]; }
  void SetOpenData(TKvCustomDoubleVector* value) { SetData(Open, value); }
  TKvCustomDoubleVector* HighData() const { return data_[High]; }
  void SetHighData(TKvCustomDoubleVector* value) { SetData(High, value); }
  TKvCustomDoubleVector* CloseData() const { return YData(); }
  void SetCloseData(TKvCustomDoubleVector* value);  // one undo group around SetYData

  const TKvValueTransformation& Transformation(TPart part) const { return transforms_[part]; }
  void SetTransformation(TPart part, TKvValueTransformation value);
  const TKvValueTransformation& LowValueTransformation() const { return transforms_[Low]; }
  void SetLowValueTransformation(TKvValueTransformation value) { SetTransformation(Low, std::move(value)); }
  const TKvValueTransformation& OpenValueTransformation() const { return transforms_[Open]; }
  void SetOpenValueTransformation(TKvValueTransformation value) { SetTransformation(Open, std::move(value)); }
  const TKvValueTransformation& HighValueTransformation() const { return transforms_[High]; }
  void SetHighValueTransformation(TKvValueTransformation value) { SetTransformation(High, std::move(value)); }
  const TKvValueTransformation& CloseValueTransformation() const { return YValueTransformation(); }
  void SetCloseValueTransformation(TKvValueTransformation value) { SetYValueTransformation(std::move(value)); }

  // The value at a data index through its transformation (NaN beyond the vector).
  double Value(TPart part, int index) const;
  double LowValue(int index) const { return Value(Low, index); }
  double OpenValue(int index) const { return Value(Open, index); }
  double HighValue(int index) const { return Value(High, index); }

  // Pixel rows of each computed point, parallel to Points().Points and Points().PointIndex.
  const TKvSingleVector& PixelRows(TPart part) const { return rows_[part]; }
  int ComputedCount() const { return int(points_.PointIndex.size()); }

  int ValidPointCount() override;
  QList<TKvDoubleVector*> SpreadVectors() const override;
  void DataRange(bool horizontal, double& start, double& stop) const override;
  void Calculate() override;
  void CalculatePoints() override;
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
  TKvVectorRefs ExtraVectors() const override { return data_; }
  void WriteStreamTail(QIODevice& stream) const override;
  void ReadStreamTail(QIODevice& stream, bool apply) override;
  // How far beside the bar a hit still finds it (the ticks of an OHLC bar).
  virtual float TickLength() const { return 0; }
  // Paint preparation shared by both kinds: false when there is nothing to paint.
  bool PreparePoints();
  // The transformed X and close value at a data index, for the drawing events.
  void EventValues(int index, double& x, double& y) const;

 private:
  bool AllData() const;

  QPointer<TKvCustomDoubleVector> data_[3];
  TKvSingleVector rows_[3];
  float barWidth_ = 4;
  TKvValueTransformation transforms_[3];
};

class TKvOHLC : public TKvCustomOHLC {
  Q_OBJECT
  Q_PROPERTY(float IndicatorLength READ IndicatorLength WRITE SetIndicatorLength)
  Q_CLASSINFO("default.IndicatorLength", "5")

 public:
  explicit TKvOHLC(TComponent* owner = nullptr);

  float IndicatorLength() const { return indicatorLength_; }
  void SetIndicatorLength(float value);  // < 0 becomes 1, 0 stays

  void PaintGr(TKvGraphics& graphics) override;
  float GetItemHeight() const override;
  void DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle style) override;
  void DrawListItem(TKvLegendItemDrawArgs& e) override { DrawListItem(e, LegendItemStyle::Filled); }
  float ExtraSpaceAt(TKvAxisPosition side) override;

  void WriteToNode(QDomElement& element) const override;
  void ReadFrom(const QDomElement& element) override;
  using TKvCustomSeries::ReadFrom;
  void WriteTo(TIniDocument& ini, const QString& section) const override;
  void ReadFrom(const TIniDocument& ini, const QString& section) override;
  using TKvCustomSeries::WriteTo;

 protected:
  float TickLength() const override { return indicatorLength_; }
  void WriteStreamTail(QIODevice& stream) const override;
  void ReadStreamTail(QIODevice& stream, bool apply) override;

 private:
  float indicatorLength_ = 5;
};

class TKvCandleSticks : public TKvCustomOHLC {
  Q_OBJECT
  Q_PROPERTY(quint32 BullColor READ BullColor WRITE SetBullColor)
  Q_PROPERTY(quint32 BearColor READ BearColor WRITE SetBearColor)
  Q_PROPERTY(bool ShadowsSameColorAsFill READ ShadowsSameColorAsFill WRITE SetShadowsSameColorAsFill)
  Q_CLASSINFO("default.BarWidth", "6")
  Q_CLASSINFO("default.ShadowsSameColorAsFill", "False")

 public:
  explicit TKvCandleSticks(TComponent* owner = nullptr);

  TKvColor BullColor() const { return bullColor_; }
  void SetBullColor(TKvColor value);
  TKvColor BearColor() const { return bearColor_; }
  void SetBearColor(TKvColor value);
  bool ShadowsSameColorAsFill() const { return shadowsSameColor_; }
  void SetShadowsSameColorAsFill(bool value);
  // The body colour at a data index: from the raw close and open values.
  TKvColor CandleColor(int index) const;

  void PaintGr(TKvGraphics& graphics) override;
  float GetItemHeight() const override;
  void DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle style) override;
  void DrawListItem(TKvLegendItemDrawArgs& e) override { DrawListItem(e, LegendItemStyle::Filled); }
  float ExtraSpaceAt(TKvAxisPosition side) override;

  void WriteToNode(QDomElement& element) const override;
  void ReadFrom(const QDomElement& element) override;
  using TKvCustomSeries::ReadFrom;
  void WriteTo(TIniDocument& ini, const QString& section) const override;
  void ReadFrom(const TIniDocument& ini, const QString& section) override;
  using TKvCustomSeries::WriteTo;

 protected:
  void WriteStreamTail(QIODevice& stream) const override;
  void ReadStreamTail(QIODevice& stream, bool apply) override;

 private:
  TKvColor bullColor_;
  TKvColor bearColor_;
  bool shadowsSameColor_ = false;
};

}  // namespace tyrne
