#pragma once
// A node of a measurement: one channel with its instrument, switching, rules, action settings and data points.
#include <QPointer>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "core/model/MeasurementResult.h"
#include "instruments/catalogue/Device.h"
#include "platform/Component.h"

namespace tyrne {

class IHost;
class ITextSink;
class TMeasurement;

// Every published property is stored in the node text, in declaration order. Boolean and integer
// properties declare no default, so they are always written. AGTime is a second name of AFTime, and
// P1SettlingTimeMS of P1SetValue: one stored value each. DataString is the point vector as a data text.
class TMeasurementNode : public TComponent {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(QString NodeType MEMBER NodeType)
  Q_PROPERTY(QString Instrument MEMBER Instrument)
  Q_PROPERTY(QString Switch MEMBER Switch)
  Q_PROPERTY(QString Connection MEMBER Connection)
  Q_PROPERTY(QString DataString READ DataString WRITE SetDataString)
  Q_PROPERTY(bool Active MEMBER Active)
  Q_PROPERTY(QString Defaults MEMBER Defaults)
  Q_PROPERTY(bool ConstantVoltage MEMBER ConstantVoltage)
  Q_PROPERTY(bool ConstantCurrent MEMBER ConstantCurrent)
  Q_PROPERTY(double ACVoltage MEMBER ACVoltage)
  Q_PROPERTY(double ACCurrent MEMBER ACCurrent)
  Q_PROPERTY(double DCBias MEMBER DCBias)
  Q_PROPERTY(double DCBiasWait MEMBER DCBiasWait)
  Q_PROPERTY(double Frequency MEMBER Frequency)
  Q_PROPERTY(double MFIARR MEMBER MFIARR)
  Q_PROPERTY(double SweepStartHz MEMBER SweepStartHz)
  Q_PROPERTY(double SweepEndHz MEMBER SweepEndHz)
  Q_PROPERTY(int SweepPoints MEMBER SweepPoints)
  Q_PROPERTY(double SweepStep MEMBER SweepStep)
  Q_PROPERTY(bool SweepFinished MEMBER SweepFinished)
  Q_PROPERTY(bool SampleCorrect MEMBER SampleCorrect)
  Q_PROPERTY(double SampleArea MEMBER SampleArea)
  Q_PROPERTY(double SampeThickness MEMBER SampeThickness)
  Q_PROPERTY(double SampleDensity MEMBER SampleDensity)
  Q_PROPERTY(QString GPIBBeforePoint MEMBER GPIBBeforePoint)
  Q_PROPERTY(QString GPIBDuring MEMBER GPIBDuring)
  Q_PROPERTY(QString GPIBAfterPoint MEMBER GPIBAfterPoint)
  Q_PROPERTY(QString SwitchGPIBBeforePoint MEMBER SwitchGPIBBeforePoint)
  Q_PROPERTY(QString SwitchGPIBAfterPoint MEMBER SwitchGPIBAfterPoint)
  Q_PROPERTY(QString StartExpression MEMBER StartExpression)
  Q_PROPERTY(QString StopExpression MEMBER StopExpression)
  Q_PROPERTY(QString AUType MEMBER AUType)
  Q_PROPERTY(QString AURampProgram MEMBER AURampProgram)
  Q_PROPERTY(double AFTime MEMBER AFTime)
  Q_PROPERTY(QString AF1Expression MEMBER AF1Expression)
  Q_PROPERTY(QString AF2Expression MEMBER AF2Expression)
  Q_PROPERTY(int AF1Value MEMBER AF1Value)
  Q_PROPERTY(int AF2Value MEMBER AF2Value)
  Q_PROPERTY(double AF3Value MEMBER AF3Value)
  Q_PROPERTY(double AF1Max MEMBER AF1Max)
  Q_PROPERTY(double AF2Max MEMBER AF2Max)
  Q_PROPERTY(double AGTime READ GetAGTime WRITE SetAGTime)
  Q_PROPERTY(QString AG1Expression MEMBER AG1Expression)
  Q_PROPERTY(QString AG2Expression MEMBER AG2Expression)
  Q_PROPERTY(QString AG3Expression MEMBER AG3Expression)
  Q_PROPERTY(QString AG1Format MEMBER AG1Format)
  Q_PROPERTY(QString AG2Format MEMBER AG2Format)
  Q_PROPERTY(QString AG3Format MEMBER AG3Format)
  Q_PROPERTY(double AG1Value MEMBER AG1Value)
  Q_PROPERTY(double AG2Value MEMBER AG2Value)
  Q_PROPERTY(double AG3Value MEMBER AG3Value)
  Q_PROPERTY(QString AGPIB1Expression MEMBER AGPIB1Expression)
  Q_PROPERTY(double AGPIB1Bound MEMBER AGPIB1Bound)
  Q_PROPERTY(double AGPIB1 MEMBER AGPIB1)
  Q_PROPERTY(QString AGPIB1S MEMBER AGPIB1S)
  Q_PROPERTY(int AGPIB1FormatA MEMBER AGPIB1FormatA)
  Q_PROPERTY(int AGPIB1FormatB MEMBER AGPIB1FormatB)
  Q_PROPERTY(QString AGGPIBCode MEMBER AGGPIBCode)
  Q_PROPERTY(QString AGGPIBEvaluated MEMBER AGGPIBEvaluated)
  Q_PROPERTY(double AG1Max MEMBER AG1Max)
  Q_PROPERTY(double AG2Max MEMBER AG2Max)
  Q_PROPERTY(double AG3Max MEMBER AG3Max)
  Q_PROPERTY(double AMTime MEMBER AMTime)
  Q_PROPERTY(QString AM1Expression MEMBER AM1Expression)
  Q_PROPERTY(float AM1Value MEMBER AM1Value)
  Q_PROPERTY(double AM1Max MEMBER AM1Max)
  Q_PROPERTY(int AM3B MEMBER AM3B)
  Q_PROPERTY(QString AUCOM MEMBER AUCOM)
  Q_PROPERTY(QString AUCOMExpression MEMBER AUCOMExpression)
  Q_PROPERTY(QString AUCOMNumberFormat MEMBER AUCOMNumberFormat)
  Q_PROPERTY(double AUCOMValue MEMBER AUCOMValue)
  Q_PROPERTY(QString AUCOMBinary MEMBER AUCOMBinary)
  Q_PROPERTY(bool P1ModePot MEMBER P1ModePot)
  Q_PROPERTY(double P1SetValue MEMBER P1SetValue)
  Q_PROPERTY(double P1SettlingTimeMS READ GetP1SettlingTimeMS WRITE SetP1SettlingTimeMS)
  Q_PROPERTY(int DDEMeasured MEMBER DDEMeasured)
  Q_PROPERTY(int DDESetpoint MEMBER DDESetpoint)
  Q_PROPERTY(double FAM MEMBER FAM)
  Q_PROPERTY(double LAM MEMBER LAM)
  Q_PROPERTY(bool GPIBFreeRead MEMBER GPIBFreeRead)
  Q_PROPERTY(QString GPIBFreeExp MEMBER GPIBFreeExp)
  Q_PROPERTY(QString SegmentProgram MEMBER SegmentProgram)
  Q_PROPERTY(int SegmentLine MEMBER SegmentLine)
  Q_PROPERTY(int SegmentSPPrev MEMBER SegmentSPPrev)
  Q_PROPERTY(int SegmentRRPrev MEMBER SegmentRRPrev)

 public:
  Q_INVOKABLE explicit TMeasurementNode(TComponent* owner = nullptr);
  ~TMeasurementNode() override;

  // Published state.
  QString Caption;
  QString NodeType;
  QString Instrument;
  QString Switch;
  QString Connection;
  bool Active = false;
  QString Defaults;
  bool ConstantVoltage = true;
  bool ConstantCurrent = false;
  double ACVoltage = 0.1;
  double ACCurrent = 0.0001;
  double DCBias = 0;
  double DCBiasWait = 0;
  double Frequency = 10000;
  double MFIARR = 0.001;
  double SweepStartHz = 1000000;
  double SweepEndHz = 1.0;
  int SweepPoints = 50;
  double SweepStep = 0;
  bool SweepFinished = false;
  bool SampleCorrect = false;
  double SampleArea = 0;
  double SampeThickness = 0;
  double SampleDensity = 0;
  QString GPIBBeforePoint;
  QString GPIBDuring;
  QString GPIBAfterPoint;
  QString SwitchGPIBBeforePoint;
  QString SwitchGPIBAfterPoint;
  QString StartExpression{QStringLiteral("1")};
  QString StopExpression{QStringLiteral("0")};
  QString AUType;
  QString AURampProgram;
  double AFTime = 0;
  QString AF1Expression{QStringLiteral("0")};
  QString AF2Expression{QStringLiteral("0")};
  int AF1Value = 0;
  int AF2Value = 0;
  double AF3Value = 0;
  double AF1Max = 0;
  double AF2Max = 0;
  QString AG1Expression;
  QString AG2Expression;
  QString AG3Expression;
  QString AG1Format;
  QString AG2Format;
  QString AG3Format;
  double AG1Value = 0;
  double AG2Value = 0;
  double AG3Value = 0;
  QString AGPIB1Expression;
  double AGPIB1Bound = 0;
  double AGPIB1 = 0;
  QString AGPIB1S;
  int AGPIB1FormatA = 6;
  int AGPIB1FormatB = 2;
  QString AGGPIBCode;
  QString AGGPIBEvaluated;
  double AG1Max = 0;
  double AG2Max = 0;
  double AG3Max = 0;
  double AMTime = 0;
  QString AM1Expression;
  float AM1Value = 0;
  double AM1Max = 0;
  int AM3B = 0;
  QString AUCOM;
  QString AUCOMExpression;
  QString AUCOMNumberFormat;
  double AUCOMValue = 0;
  QString AUCOMBinary;
  bool P1ModePot = false;
  double P1SetValue = 0;
  int DDEMeasured = 0;
  int DDESetpoint = 0;
  double FAM = -1;
  double LAM = -1;
  bool GPIBFreeRead = false;
  QString GPIBFreeExp;
  QString SegmentProgram;
  int SegmentLine = -1;
  int SegmentSPPrev = -1;
  int SegmentRRPrev = -1;

  double GetAGTime() const { return AFTime; }
  void SetAGTime(double value) { AFTime = value; }
  double GetP1SettlingTimeMS() const { return P1SetValue; }
  void SetP1SettlingTimeMS(double value) { P1SetValue = value; }

  // Not published: set on the copies made for the measuring thread, or at load.
  TMeasurementNode* Origin() const;
  void SetOrigin(TMeasurementNode* origin);
  TMeasurement* Measurement() const;
  void SetMeasurement(TMeasurement* measurement);
  QString MeasurementCaption;
  QString MeasurementName;
  double ImpTimeout = 0;    // seconds
  double MultiTimeout = 0;  // seconds
  int MeasurementDelayMS = 3000;

  // The node text: the component text with "*" and the quotes replaced by markers.
  QString AsText() const;
  // The same written into `sink` piece by piece, the data text included (never held whole).
  void WriteNodeText(ITextSink& sink) const;
  // A node read from a decoded node text; raises EReadError (or the data text's error) when the text is
  // no node text.
  static TMeasurementNode* FromDecodedText(const QString& text);

  // Data points.
  QString DataString() const;
  void SetDataString(const QString& text);  // raises EDataTextError and then leaves the points unchanged
  const std::vector<TMeasurementResult>& Data() const { return *data_; }
  // The points as they are now, shared without a copy: the node copies them before its next change.
  std::shared_ptr<const std::vector<TMeasurementResult>> SharedData() const { return data_; }
  int DataCount() const { return int(data_->size()); }
  void SetDataCount(int count);  // new points are zero; a negative count changes nothing
  // The point at the index; outside the data a missing point (NaN time and values).
  TMeasurementResult GetData(int index) const;
  // Replaces the point; outside the data logs "Set fData, out of index:" with the index, shows it through
  // `host` when given, changes nothing and gives false.
  bool SetData(int index, const TMeasurementResult& point, IHost* host = nullptr);
  void AddData(double time, double value1, double value2, double value3);
  void AddData(const TMeasurementResult& point);
  void ClearData();
  // Resizes the points (a negative size changes nothing); added points whose time is 0 get the clock's now.
  void DataSize(int newSize, const IClock& clock = SystemClock());
  // Grows the points to newSize with missing readings stamped with the clock's now; never shrinks.
  void PadWithMissing(int newSize, const IClock& clock = SystemClock());
  // Shares the points of `other` until either node changes its own, which copies them first; so a copy
  // taken here may be read on another thread while `other` goes on changing. The two nodes are freed on
  // the thread that changes `other`.
  void SharePointsOf(const TMeasurementNode& other) { SetPoints(other.data_); }

  // Largest / smallest Value1..3 (field 1..3) over the points, NaN skipped; -/+ the largest double when
  // no point counts or the field is another one.
  double MaxVal(int field) const;
  double MinVal(int field) const;
  // Time from the first point to the indexed one in seconds, minutes, hours, days; -1 when unavailable.
  double TS(int index) const;
  double TM(int index) const;
  double TH(int index) const;
  double TD(int index) const;
  // Impedance quantities of the point (R = Value1, X = Value2, f = Value3, else the node's Frequency).
  TMeasurementImpResult Imp(int index) const;

  // Minutes since the first / latest active run; -1 while the stamp is -1.
  double GetFAM(const IClock& clock = SystemClock()) const;
  double GetLAM(const IClock& clock = SystemClock()) const;
  void SetFAM(double stamp) { FAM = stamp; }

  TDevice InstrumentData() const;  // Instrument parsed (raises as TDevice::Create)
  // The switching instrument from Switch, filled field by field until a word is missing or bad.
  void SwitchData(TDevice& device) const;

 private:
  double Elapsed(int index, double factor) const;
  // The points to change: this node's own, copied first when they are shared.
  std::vector<TMeasurementResult>& Points() {
    if (data_.use_count() > 1) data_ = std::make_shared<std::vector<TMeasurementResult>>(*data_);
    ++generation_;
    return *data_;
  }
  void SetPoints(std::shared_ptr<std::vector<TMeasurementResult>> points) {
    data_ = std::move(points);
    ++generation_;
  }
  // The extremes of every field, worked out once for the points as they are: a series rebuilt over a
  // long node substitutes them at every index.
  struct TExtremes {
    std::uint64_t Generation = 0;  // of the points they were worked out for; 0: none yet
    double Max[3], Min[3];
  };
  const TExtremes& Extremes() const;
  static void TakeIn(TExtremes& extremes, const TMeasurementResult& point);

  std::shared_ptr<std::vector<TMeasurementResult>> data_ = std::make_shared<std::vector<TMeasurementResult>>();
  std::uint64_t generation_ = 1;  // counts the changes of the points
  mutable TExtremes extremes_;
  QPointer<TComponent> origin_;
  QPointer<TComponent> measurement_;
};

// The node text form of a component text, and the way back (also for the markers of older files).
QString EncodeNodeText(QStringView componentText);
QString DecodeNodeText(QStringView nodeText);
// A node text as cut from a measurement file: the unmarked instrument commands "*CLS" and "*RST" of older
// files are marked, then the text is decoded.
QString DecodeCutNodeText(QStringView nodeText);
// The same, in the string itself as a rule (a text of older markers is decoded into a new string).
void DecodeCutNodeTextInPlace(QString& nodeText);

// The caption of value column 1..3 for a node type (and action type); `caption` for other types.
QString NodeColumnCaptions(int column, const QString& nodeType, const QString& auType, const QString& caption);

}  // namespace tyrne
