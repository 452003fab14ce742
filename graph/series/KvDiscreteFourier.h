#pragma once
// The Fourier series: the amplitude spectrum of its data, one point per bin, frequencies on the X axis
// (TKvDiscreteFourierCalculation). Its hidden child series "Phase" shows the phase spectrum.
#include "graph/series/KvDiscreteFourierCalculation.h"
#include "graph/series/KvFunctionSeries.h"

namespace tyrne {

// A series owned by another series that shows a secondary result of it.
class TKvChildSeries : public TKvLineSeries {
  Q_OBJECT

 public:
  explicit TKvChildSeries(TComponent* owner = nullptr);
  // Follows its parent's X axis: the parent's change is the one undo records.
  void SetXAxis(TKvAxis* value) override;
  // The data stay those of the parent: a record's vector paths (empty) are not taken.
  void ReadFrom(QIODevice& stream) override;
  void ReadFrom(const QDomElement& element) override;
  void ReadFrom(const TIniDocument& ini, const QString& section) override;
  using TKvLineSeries::ReadFrom;

 private:
  template <class F>
  void KeepingData(F read);
};

class TKvDiscreteFourier : public TKvFunctionSeries {
  Q_OBJECT

 public:
  explicit TKvDiscreteFourier(TComponent* owner = nullptr);
  ~TKvDiscreteFourier() override;

  TKvChildSeries* Phase() const { return phase_; }
  TKvDiscreteFourierCalculation& Fourier() const { return *calc_; }

  // The phase series takes the same X axis, and the Y axis when it has none.
  void SetXAxis(TKvAxis* value) override;
  void SetYAxis(TKvAxis* value) override;

  // 0 while the points are stale; between bins the amplitude linearly; NaN without bins.
  double GetY(double atX) override;
  QString GetFormula() const override;
  // The bin of the first computed point within delta pixels; -1 when none or while the points are stale.
  int FindPoint(int x, int y, float delta);
  int FindPoint(int x, int y) override;
  // X range 0 .. the last bin's frequency, Y range the amplitudes; the phase series follows.
  void RunCalculation() override;
  // One point per bin.
  void CalculatePoints() override;

 private:
  TKvDiscreteFourierCalculation* calc_;
  TKvChildSeries* phase_;
};

}  // namespace tyrne
