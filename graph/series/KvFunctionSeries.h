#pragma once
// The base of every calculated series: a line series whose curve a calculation derives from its data
// (a regression line, a fit, an interpolation) instead of joining the data points. It owns one
// calculation object, decides when a run is due (more points than at the last run, or a changed
// setting), which X range the calculation uses and where the curve is drawn, samples the curve once per
// pixel column of the X axis and reports its Y range to the Y axis. Concrete series create their
// calculation in their constructor and give the curve (GetY) and its formula text.
//
// The persistence of the function-series settings is in KvFunctionSeriesForms.cpp.
#include <exception>
#include <functional>
#include <memory>

#include "graph/foundations/KvFields.h"
#include "graph/series/KvCalculation.h"
#include "graph/series/KvLineSeries.h"

namespace tyrne {

using TKvCalculationErrorHandler = std::function<void(QObject* sender, const std::exception& e)>;
using TKvNotifyHandler = std::function<void(QObject* sender)>;

class TKvFunctionSeries : public TKvLineSeries {
  Q_OBJECT
  Q_PROPERTY(tyrne::TKvCustomDoubleVector* Weight READ Weight WRITE SetWeight)
  Q_PROPERTY(bool AutoStart READ AutoStart WRITE SetAutoStart)
  Q_PROPERTY(bool AutoStop READ AutoStop WRITE SetAutoStop)
  Q_PROPERTY(bool DisplayAutoStart READ DisplayAutoStart WRITE SetDisplayAutoStart)
  Q_PROPERTY(bool DisplayAutoStop READ DisplayAutoStop WRITE SetDisplayAutoStop)
  Q_PROPERTY(double CalculationStart READ CalculationStart WRITE SetCalculationStart)
  Q_PROPERTY(double CalculationStop READ CalculationStop WRITE SetCalculationStop)
  Q_PROPERTY(double DisplayStart READ DisplayStart WRITE SetDisplayStart)
  Q_PROPERTY(double DisplayStop READ DisplayStop WRITE SetDisplayStop)
  Q_PROPERTY(bool CoupleCalculationAndDisplay READ CoupleCalculationAndDisplay WRITE SetCoupleCalculationAndDisplay)
  Q_PROPERTY(bool ClipYValues READ ClipYValues WRITE SetClipYValues)
  Q_CLASSINFO("default.AutoStart", "True")
  Q_CLASSINFO("default.AutoStop", "True")
  Q_CLASSINFO("default.DisplayAutoStart", "True")
  Q_CLASSINFO("default.DisplayAutoStop", "True")
  Q_CLASSINFO("default.CalculationStart", "0")
  Q_CLASSINFO("default.CalculationStop", "0")
  Q_CLASSINFO("default.DisplayStart", "0")
  Q_CLASSINFO("default.DisplayStop", "0")
  Q_CLASSINFO("default.CoupleCalculationAndDisplay", "True")
  Q_CLASSINFO("default.ClipYValues", "True")

 public:
  // Takes the calculation object, which the concrete series keeps a typed reference to.
  TKvFunctionSeries(TComponent* owner, std::unique_ptr<TKvCalculation> calculation);
  ~TKvFunctionSeries() override;

  TKvCustomDoubleVector* Weight() const { return weight_; }
  void SetWeight(TKvCustomDoubleVector* value);
  bool AutoStart() const { return autoStart_; }
  void SetAutoStart(bool value);
  bool AutoStop() const { return autoStop_; }
  void SetAutoStop(bool value);
  bool DisplayAutoStart() const { return displayAutoStart_; }
  void SetDisplayAutoStart(bool value);
  bool DisplayAutoStop() const { return displayAutoStop_; }
  void SetDisplayAutoStop(bool value);
  double CalculationStart() const { return calcStart_; }
  void SetCalculationStart(double value);
  double CalculationStop() const { return calcStop_; }
  void SetCalculationStop(double value);
  double DisplayStart() const { return displayStart_; }
  void SetDisplayStart(double value);
  double DisplayStop() const { return displayStop_; }
  void SetDisplayStop(double value);
  bool CoupleCalculationAndDisplay() const { return couple_; }
  void SetCoupleCalculationAndDisplay(bool value);
  bool ClipYValues() const { return clipYValues_; }
  void SetClipYValues(bool value);
  const TKvValueTransformation& WeightValueTransformation() const;
  void SetWeightValueTransformation(TKvValueTransformation value);

  TKvNotifyHandler OnCalculated;
  TKvCalculationErrorHandler OnCalculationError;

  TKvCalculation& Calculation() const { return *calculation_; }
  // The formula text (rich caption markup) of the concrete class.
  virtual QString GetFormula() const = 0;
  QString Formula() const { return GetFormula(); }
  // Points as ValidPointCount counts them, keeping the class's minimum.
  int ValidPointCount() override;
  // True with a Y axis whose series include a visible one that is no function series.
  bool AnyOtherSeries() const override;
  void SetLimits();
  // Runs the calculation and finds the curve's Y range.
  virtual void RunCalculation();
  // Recalculates when points arrived since the last run or a setting changed; a failure goes to
  // OnCalculationError when assigned, otherwise to the caller. Below the class's minimum nothing runs,
  // and a curve drawn before is taken away.
  void Calculate() override;
  // The curve sampled once per pixel column of the X axis within the display range.
  void CalculatePoints() override;
  // With ClipYValues the curve is clipped to the graph's data area.
  void PaintGr(TKvGraphics& graphics) override;
  // 0 when a computed point lies within delta pixels of (x, y) in both directions, else -1 (also while
  // the points are stale): a curve has no data index.
  int FindPoint(int x, int y, float delta);
  int FindPoint(int x, int y) override;
  void RegisterVariables() override;
  // The last run failed: nothing is drawn until a run succeeds.
  bool CalculationFailed() const { return failed_; }

  bool IsFunctionSeries() const override { return true; }
  bool ClipsYValues() const override { return clipYValues_; }
  bool HasYRange() const override { return yStop_ > yStart_; }
  void ResetStatistics() override { SetLastCount(0); }
  void DataRange(bool horizontal, double& start, double& stop) const override;
  QList<TKvDoubleVector*> DataVectors() const override;

  void WriteToNode(QDomElement& element) const override;
  void ReadFrom(const QDomElement& element) override;
  void WriteTo(TIniDocument& ini, const QString& section) const override;
  void ReadFrom(const TIniDocument& ini, const QString& section) override;
  using TKvCustomSeries::ReadFrom;
  using TKvCustomSeries::WriteTo;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void VectorValuesChanged(TKvCustomDoubleVector* vector) override;
  bool UsesVector(const TKvCustomDoubleVector* vector) const override;
  TKvPointValues PointValues() override;
  void WriteStreamTail(QIODevice& stream) const override;
  void ReadStreamTail(QIODevice& stream, bool apply) override;
  // What the XML and INI readers of a descendant check before the read group opens; raises to refuse.
  virtual void CheckXml(const QDomElement& element) const;
  virtual void CheckIni(const TIniDocument& ini, const QString& section) const;
  // A descendant whose own part of the forms is one field table: after the function-series part, the
  // fields and a closing 0 in the stream, a child element in XML, the keys in INI; `check` refuses a record
  // read (raising EConvertError) before anything is applied.
  struct TOwnFields {
    TKvFields fields;
    const char* element;
    void (*check)(const QVariantList& values);
  };
  virtual const TOwnFields* OwnFields() const { return nullptr; }
  // The descendant's own part of the XML and INI forms, inside the read group.
  virtual void WriteOwnXml(QDomElement& element) const;
  virtual void ReadOwnXml(const QDomElement& element);
  virtual void WriteOwnIni(TIniDocument& ini, const QString& section) const;
  virtual void ReadOwnIni(const TIniDocument& ini, const QString& section);
  // The settings of the calculation handed over before a run (the range from the current limits).
  void HandOver();
  // Forces a recalculation at the next Calculate.
  void Recalculate() { SetLastCount(0); }
  // Calls `sample` for X = start + k * step, k = 0, 1, ..., one per pixel column of the X axis while X
  // stays within stop (on a logarithmic axis in steps of lg X, from a positive start). Nothing for a
  // range that is not finite or runs backwards.
  void SampleColumns(double start, double stop, const std::function<void(double)>& sample) const;
  // Appends the pixel point of (x, y) to the computed points; a value that is not finite is a gap.
  void AppendCurvePoint(double x, double y);
  // Starts the computed points afresh (an empty curve).
  void ClearCurvePoints();
  // Starts them afresh for the axes' current mappings; false without both axes.
  bool StartCurvePoints();
  // Finishes the computed points: the area polygon closed, the points marked current.
  void FinishCurvePoints();

 private:
  void SetAutoFlag(bool& field, bool value, const char* property, const char* rangeProperty, const char* comment);
  void SetDisplayEnd(double& field, double value, const char* property, const char* comment, bool recalc);
  void DropCurve();
  bool pendingBreak_ = false;

  std::unique_ptr<TKvCalculation> calculation_;
  QPointer<TKvCustomDoubleVector> weight_;
  bool autoStart_ = true, autoStop_ = true;
  bool displayAutoStart_ = true, displayAutoStop_ = true;
  bool couple_ = true;
  bool clipYValues_ = true;
  double calcStart_ = 0, calcStop_ = 0;
  double displayStart_ = 0, displayStop_ = 0;
  bool failed_ = false;
  bool hasCurve_ = false;  // a run's curve and Y range stand
};

}  // namespace tyrne
