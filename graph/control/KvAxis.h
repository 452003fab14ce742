#pragma once
// One axis of a graph: a lightweight child control of the graph (no window of its own) that owns the value
// range of one direction, maps values to pixels and back, chooses its tick steps and rounds its ends
// (KvAxisSteps.cpp) and builds its ticks, labels and caption (KvAxisTicks.cpp). The model runs without
// painting: labels are measured through an injectable IKvLabelMeasurer.
#include <QList>
#include <QPointer>
#include <functional>
#include <QString>
#include <QStringList>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "graph/control/KvAxisMapping.h"
#include "graph/control/KvAxisTypes.h"
#include "graph/foundations/KvArrowSettings.h"
#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvRichCaptionRecVector.h"
#include "graph/foundations/KvSmallVectors.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "platform/Component.h"

class QDomElement;
class QDomNode;
class QIODevice;
class QPainter;

namespace tyrne {

class IKvAxisParent;
class IKvLabelMeasurer;
class TIniDocument;
class TKvDoubleVector;
class TKvGraphics;
struct TKvAxisRecord;
class TKvStringList;
class TKvUndoStack;

class TKvAxis : public TComponent, public IKvCaptionOwner {
  Q_OBJECT
  Q_PROPERTY(tyrne::TKvAxisArrowPoint* ArrowPoint READ ArrowPoint)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(tyrne::KvAxisEnums::TAlignment CaptionAlignment READ CaptionAlignment WRITE SetCaptionAlignment)
  Q_PROPERTY(uint CaptionColor READ CaptionColor WRITE SetCaptionColor)
  Q_PROPERTY(tyrne::TKvFont* CaptionFont READ CaptionFont WRITE SetCaptionFont)
  Q_PROPERTY(float CaptionDistanceAfter READ CaptionDistanceAfter WRITE SetCaptionDistanceAfter)
  Q_PROPERTY(float CaptionDistanceBefore READ CaptionDistanceBefore WRITE SetCaptionDistanceBefore)
  Q_PROPERTY(bool CaptionVisible READ CaptionVisible WRITE SetCaptionVisible)
  Q_PROPERTY(bool CaptionHorizontalOnVerticalAxis READ CaptionHorizontalOnVerticalAxis WRITE
                 SetCaptionHorizontalOnVerticalAxis)
  Q_PROPERTY(int ExtraDigits READ ExtraDigits WRITE SetExtraDigits)
  Q_PROPERTY(tyrne::TKvFont* Font READ Font WRITE SetFont)
  Q_PROPERTY(uint ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(uint NumbersColor READ NumbersColor WRITE SetNumbersColor)
  Q_PROPERTY(float RubricsAngle READ RubricsAngle WRITE SetRubricsAngle)
  Q_PROPERTY(tyrne::KvAxisEnums::TKvAxisScaling Scaling READ Scaling WRITE SetScaling)
  Q_PROPERTY(double LogToNormalScalingLevel READ LogToNormalScalingLevel WRITE SetLogToNormalScalingLevel)
  Q_PROPERTY(double MovingSlitWidth READ MovingSlitWidth WRITE SetMovingSlitWidth)
  Q_PROPERTY(double MovingSlitIncrement READ MovingSlitIncrement WRITE SetMovingSlitIncrement)
  Q_PROPERTY(QStringList Rubrics READ RubricsItems WRITE SetRubricsItems)
  Q_PROPERTY(QString RubricsField READ RubricsField WRITE SetRubricsField)
  Q_PROPERTY(tyrne::TComponent* DataSource READ DataSource WRITE SetDataSource)
  Q_PROPERTY(bool NumbersVisible READ NumbersVisible WRITE SetNumbersVisible)
  Q_PROPERTY(tyrne::KvAxisEnums::TKvAxisPosition Position READ Position WRITE SetPosition)
  Q_PROPERTY(bool AutoTickParts READ AutoTickParts WRITE SetAutoTickParts)
  Q_PROPERTY(float LabelDistanceFactor READ LabelDistanceFactor WRITE SetLabelDistanceFactor)
  Q_PROPERTY(double LabelPart READ LabelPart WRITE SetLabelPart)
  Q_PROPERTY(double MajorTickPart READ MajorTickPart WRITE SetMajorTickPart)
  Q_PROPERTY(double TickPart READ TickPart WRITE SetTickPart)
  Q_PROPERTY(tyrne::KvAxisEnums::TKvMajorGridMode MajorGridMode READ MajorGridMode WRITE SetMajorGridMode)
  Q_PROPERTY(float AxisThicknes READ AxisThicknes WRITE SetAxisThicknes)
  Q_PROPERTY(float MajorTickThicknes READ MajorTickThicknes WRITE SetMajorTickThicknes)
  Q_PROPERTY(float TickThicknes READ TickThicknes WRITE SetTickThicknes)
  Q_PROPERTY(float TickLength READ TickLength WRITE SetTickLength)
  Q_PROPERTY(float MajorTickLength READ MajorTickLength WRITE SetMajorTickLength)
  Q_PROPERTY(uint MajorTickColor READ MajorTickColor WRITE SetMajorTickColor)
  Q_PROPERTY(uint TickColor READ TickColor WRITE SetTickColor)
  Q_PROPERTY(bool TicksPointToData READ TicksPointToData WRITE SetTicksPointToData)
  Q_PROPERTY(bool Twisted READ Twisted WRITE SetTwisted)
  Q_PROPERTY(bool IsSlaveAxis READ IsSlaveAxis WRITE SetIsSlaveAxis)
  Q_PROPERTY(double SlaveSlope READ SlaveSlope WRITE SetSlaveSlope)
  Q_PROPERTY(double SlaveOffset READ SlaveOffset WRITE SetSlaveOffset)
  Q_PROPERTY(tyrne::TKvAxis* MasterAxis READ MasterAxis WRITE SetMasterAxis)
  Q_PROPERTY(double Start READ Start WRITE SetStart)
  Q_PROPERTY(double Stop READ Stop WRITE SetStop)
  Q_PROPERTY(tyrne::KvAxisEnums::TKvAxisEnd StartEnd READ StartEnd WRITE SetStartEnd)
  Q_PROPERTY(tyrne::KvAxisEnums::TKvAxisEnd StopEnd READ StopEnd WRITE SetStopEnd)
  Q_PROPERTY(tyrne::KvAxisEnums::TKvAxisEndRounding EndRounding READ EndRounding WRITE SetEndRounding)
  Q_PROPERTY(double MaxForExtraExponent READ MaxForExtraExponent WRITE SetMaxForExtraExponent)
  Q_PROPERTY(double MinForExtraExponent READ MinForExtraExponent WRITE SetMinForExtraExponent)
  Q_PROPERTY(float DistanceValuesAxis READ DistanceValuesAxis WRITE SetDistanceValuesAxis)
  Q_PROPERTY(float DistanceAxisLabels READ DistanceAxisLabels WRITE SetDistanceAxisLabels)
  Q_PROPERTY(float DistanceAxisExtraExponent READ DistanceAxisExtraExponent WRITE SetDistanceAxisExtraExponent)
  Q_PROPERTY(float DistanceNumbersCaption READ DistanceNumbersCaption WRITE SetDistanceNumbersCaption)
  Q_PROPERTY(float DistanceToBorder READ DistanceToBorder WRITE SetDistanceToBorder)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_CLASSINFO("default.CaptionAlignment", "taCenter")
  Q_CLASSINFO("default.CaptionVisible", "True")
  Q_CLASSINFO("default.CaptionHorizontalOnVerticalAxis", "False")
  Q_CLASSINFO("default.ExtraDigits", "0")
  Q_CLASSINFO("default.RubricsAngle", "0")
  Q_CLASSINFO("default.Scaling", "Normal")
  Q_CLASSINFO("default.LogToNormalScalingLevel", "0")
  Q_CLASSINFO("default.MovingSlitWidth", "0")
  Q_CLASSINFO("default.MovingSlitIncrement", "0")
  Q_CLASSINFO("default.NumbersVisible", "True")
  Q_CLASSINFO("default.Position", "Bottom")
  Q_CLASSINFO("default.AutoTickParts", "True")
  Q_CLASSINFO("default.LabelDistanceFactor", "1")
  Q_CLASSINFO("default.MajorGridMode", "AtLabel")
  Q_CLASSINFO("default.AxisThicknes", "1")
  Q_CLASSINFO("default.MajorTickThicknes", "1")
  Q_CLASSINFO("default.TickThicknes", "1")
  Q_CLASSINFO("default.TickLength", "6")
  Q_CLASSINFO("default.MajorTickLength", "10")
  Q_CLASSINFO("default.TicksPointToData", "False")
  Q_CLASSINFO("default.Twisted", "False")
  Q_CLASSINFO("default.IsSlaveAxis", "False")
  Q_CLASSINFO("default.SlaveSlope", "1")
  Q_CLASSINFO("default.SlaveOffset", "0")
  Q_CLASSINFO("default.Start", "0")
  Q_CLASSINFO("default.Stop", "10")
  Q_CLASSINFO("default.StartEnd", "AutoRange")
  Q_CLASSINFO("default.StopEnd", "AutoRange")
  Q_CLASSINFO("default.EndRounding", "RndToMajorZoomToMinor")
  Q_CLASSINFO("default.MaxForExtraExponent", "1000")
  Q_CLASSINFO("default.MinForExtraExponent", "0.001")
  Q_CLASSINFO("default.DistanceValuesAxis", "0")
  Q_CLASSINFO("default.DistanceAxisLabels", "0")
  Q_CLASSINFO("default.DistanceAxisExtraExponent", "10")
  Q_CLASSINFO("default.Visible", "True")

 public:
  explicit TKvAxis(TComponent* owner = nullptr);
  ~TKvAxis() override;

  // Published properties.
  TKvAxisArrowPoint* ArrowPoint() const { return arrowPoint_.get(); }  // its changes recalculate the axis
  QString Caption() const { return caption_; }
  void SetCaption(const QString& value);
  TAlignment CaptionAlignment() const { return captionAlignment_; }
  void SetCaptionAlignment(TAlignment value);
  TKvColor CaptionColor() const { return captionFont_->FillColor(); }  // the caption font's fill
  void SetCaptionColor(TKvColor value);
  // The fonts belong to the axis: setting one records the whole font and copies the given one.
  TKvFont* CaptionFont() const { return captionFont_.get(); }
  void SetCaptionFont(const TKvFont* value);
  TKvFont* Font() const { return font_.get(); }  // labels and extra exponent
  void SetFont(const TKvFont* value);
  float CaptionDistanceAfter() const { return captionDistanceAfter_; }
  void SetCaptionDistanceAfter(float value);
  float CaptionDistanceBefore() const { return captionDistanceBefore_; }
  void SetCaptionDistanceBefore(float value);
  bool CaptionVisible() const { return captionVisible_; }
  void SetCaptionVisible(bool value);
  bool CaptionHorizontalOnVerticalAxis() const { return captionHorizontal_; }
  void SetCaptionHorizontalOnVerticalAxis(bool value);
  int ExtraDigits() const { return extraDigits_; }
  void SetExtraDigits(int value);
  TKvColor ForeColor() const { return foreColor_; }
  void SetForeColor(TKvColor value);
  TKvColor NumbersColor() const { return font_->FillColor(); }  // the label font's fill
  void SetNumbersColor(TKvColor value);
  float RubricsAngle() const { return rubricsAngle_; }
  void SetRubricsAngle(float value);  // brought into [0, 360); a non-finite angle is refused
  TKvAxisScaling Scaling() const { return scaling_; }
  void SetScaling(TKvAxisScaling value);
  double LogToNormalScalingLevel() const { return logToNormalLevel_; }
  void SetLogToNormalScalingLevel(double value);
  double MovingSlitWidth() const { return movingSlitWidth_; }
  void SetMovingSlitWidth(double value);
  double MovingSlitIncrement() const { return movingSlitIncrement_; }
  void SetMovingSlitIncrement(double value);
  // The rubrics list: the axis' own list, or one given by SetRubrics; null while bound to a data field.
  TKvStringList* Rubrics() const;
  // Raises EKvAxisError while data-bound; null clears the list; another list is used (not copied).
  void SetRubrics(TKvStringList* list);
  QStringList RubricsItems() const;  // the texts (the property that streaming and undo see)
  void SetRubricsItems(const QStringList& items);
  // Data-bound rubrics keep their field and source; this platform has no datasets, so the list stays empty.
  QString RubricsField() const { return rubricsField_; }
  void SetRubricsField(const QString& value);
  TComponent* DataSource() const { return dataSource_; }
  void SetDataSource(TComponent* value);
  bool RubricsDataBound() const { return dataBound_; }
  // Refills marked data-bound rubrics at the start of a layout. The link never has a dataset on this
  // platform, so the binding ends there and the axis' own list serves again; field and source are kept.
  void RefreshDataRubrics();
  bool NumbersVisible() const { return numbersVisible_; }
  void SetNumbersVisible(bool value);
  TKvAxisPosition Position() const { return position_; }
  void SetPosition(TKvAxisPosition value);
  bool AutoTickParts() const { return autoTickParts_; }
  void SetAutoTickParts(bool value);
  float LabelDistanceFactor() const { return labelDistanceFactor_; }
  void SetLabelDistanceFactor(float value);
  double LabelPart() const { return labelPart_; }
  void SetLabelPart(double value);
  double MajorTickPart() const { return majorTickPart_; }
  void SetMajorTickPart(double value);
  double TickPart() const { return tickPart_; }
  void SetTickPart(double value);
  TKvMajorGridMode MajorGridMode() const { return majorGridMode_; }
  void SetMajorGridMode(TKvMajorGridMode value);
  float AxisThicknes() const { return axisThicknes_; }
  void SetAxisThicknes(float value);
  float MajorTickThicknes() const { return majorTickThicknes_; }
  void SetMajorTickThicknes(float value);
  float TickThicknes() const { return tickThicknes_; }
  void SetTickThicknes(float value);
  float TickLength() const { return tickLength_; }
  void SetTickLength(float value);
  float MajorTickLength() const { return majorTickLength_; }
  void SetMajorTickLength(float value);
  TKvColor MajorTickColor() const { return majorTickColor_; }
  void SetMajorTickColor(TKvColor value);
  TKvColor TickColor() const { return tickColor_; }
  void SetTickColor(TKvColor value);
  bool TicksPointToData() const { return ticksPointToData_; }
  void SetTicksPointToData(bool value);
  bool Twisted() const { return twisted_; }
  void SetTwisted(bool value);
  bool IsSlaveAxis() const { return isSlave_; }
  void SetIsSlaveAxis(bool value);
  double SlaveSlope() const { return slaveSlope_; }
  void SetSlaveSlope(double value);
  double SlaveOffset() const { return slaveOffset_; }
  void SetSlaveOffset(double value);
  TKvAxis* MasterAxis() const { return master_; }
  void SetMasterAxis(TKvAxis* value);
  double Start() const { return start_; }
  void SetStart(double value);  // a non-finite value is refused
  double Stop() const { return stop_; }
  void SetStop(double value);
  TKvAxisEnd StartEnd() const { return startEnd_; }
  void SetStartEnd(TKvAxisEnd value);
  TKvAxisEnd StopEnd() const { return stopEnd_; }
  void SetStopEnd(TKvAxisEnd value);
  TKvAxisEndRounding EndRounding() const { return endRounding_; }
  void SetEndRounding(TKvAxisEndRounding value);
  double MaxForExtraExponent() const { return maxForExtraExponent_; }
  void SetMaxForExtraExponent(double value);
  double MinForExtraExponent() const { return minForExtraExponent_; }
  void SetMinForExtraExponent(double value);
  float DistanceValuesAxis() const { return distanceValuesAxis_; }
  void SetDistanceValuesAxis(float value);
  float DistanceAxisLabels() const { return distanceAxisLabels_; }
  void SetDistanceAxisLabels(float value);
  float DistanceAxisExtraExponent() const { return distanceAxisExtraExponent_; }
  void SetDistanceAxisExtraExponent(float value);
  float DistanceNumbersCaption() const;
  void SetDistanceNumbersCaption(float value);
  float DistanceToBorder() const;
  void SetDistanceToBorder(float value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);

  TKvScaleLabelEventHandler OnGetScaleLabel;  // called for every label text before it is measured

  // Public state.
  TKvUndoStack* UndoStack() const { return undo_; }
  void SetUndoStack(TKvUndoStack* stack);
  IKvAxisParent* ParentControl() const { return parent_; }
  void SetParentControl(IKvAxisParent* parent);
  void SetLabelMeasurer(IKvLabelMeasurer* measurer);  // null: the font measurer
  IKvLabelMeasurer& LabelMeasurer() const;
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }  // taken from the label font at every layout

  // Control bounds in the parent's client coordinates.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  // Start point and length of the axis line in the axis control's coordinates.
  float AxLeft() const { return axLeft_; }
  float AxTop() const { return axTop_; }
  float AxLength() const { return axLength_; }
  void SetAxGeometry(float axLeft, float axTop, float axLength);

  bool Horizontal() const { return position_ == TKvAxisPosition::Bottom || position_ == TKvAxisPosition::Top; }
  bool NeedsRecalculate() const { return needsRecalculate_; }
  void SetNeedsRecalculate(bool value) { needsRecalculate_ = value; }  // cleared by the layout
  bool HasLogScaling() const { return hasLogScaling_; }
  double LogStart() const { return logStart_; }
  double LogStop() const { return logStop_; }
  double NormalizeConst() const { return normalizeConst_; }
  int RangeExponent() const { return rangeExponent_; }
  int MaxExponent() const { return maxExponent_; }
  int DisplayDigits() const { return displayDigits_; }
  bool ExtraExponentShown() const { return extraExponent_; }
  const TKvDtParameters& DtParameters() const { return dt_; }
  const TKvSecParameters& SecParameters() const { return sec_; }
  double InitialStart() const { return initialStart_; }
  double InitialStop() const { return initialStop_; }
  double LastStart() const { return lastStart_; }
  double LastStop() const { return lastStop_; }
  double ValuesStart() const { return valuesStart_; }
  double ValuesStop() const { return valuesStop_; }
  void SetValuesRange(double start, double stop);
  bool RedoRange() const { return redoRange_; }
  void SetRedoRange(bool value) { redoRange_ = value; }

  // Zoom history and range updates (KvAxisZoom.cpp). Entry i of the two histories is the range of zoom
  // stage i; entry 0 the range before the first zoom.
  int ZoomStage() const { return zoomStage_; }
  bool CanZoomBack() const;
  int ZoomBufferSize() const;
  const TKvDoubleVector& ZoomStarts() const { return *zoomStarts_; }
  const TKvDoubleVector& ZoomStops() const { return *zoomStops_; }
  double ScrollStart() const;
  double ScrollStop() const;
  void ZoomClearBuffer();
  void ZoomIn(double newStart, double newStop);
  void ZoomBack();
  void RedoZoom();
  void ZoomToStage(int stage);
  void GetNewRanges();
  void CheckResize();

  // Label formats of date-time axes (the date-format letters of FormatDateTime).
  QString ShortMonthFormat = QStringLiteral("MMM yy");
  QString LongMonthFormat = QStringLiteral("MMMM yyyy");
  QString DayFormat = QStringLiteral("yy-mm-d");
  QString DayAndHourFormat = QStringLiteral("yy-mm-d hh:mm");
  QString MinuteFormat = QStringLiteral("hh:mm");
  QString SecondFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");
  QString MilliSecondFormat = QStringLiteral("s.fff");

  // Step ladders: label, major and minor parts per rung (1, 0.5, 0.2 / 0.5, 0.5, 0.1 / 0.1, 0.1, 0.02).
  double LabelParts[3] = {1.0, 0.5, 0.2};
  double MajorParts[3] = {0.5, 0.5, 0.1};
  double MinorParts[3] = {0.1, 0.1, 0.02};

  // Mapping between values and pixels along the axis (X of horizontal axes, Y of vertical ones).
  TKvAxisMapping Mapping() const;
  float NumberToWorld(double n) const { return Mapping().Map(n); }
  void NumberToWorld(std::span<const double> values, std::span<float> pixels) const;
  double WorldToNumber(float n) const;

  void Modified();
  void RangeModified();
  // Lays out the parent graph: every axis, legend, the data area, title anchor and scroll bars
  // (KvAxisLayout.cpp). Without a graph parent only this axis.
  void Calculate();
  // Measures the caption again (registering the axis with the containers its placeholders name), then
  // Modified; UpdateCaption does it when a variable the caption shows changes.
  void ParseCaption();
  void UpdateCaption() override;
  void SetStartStop(double start, double stop);  // no clamping, rounding or undo
  QString ToString() const;
  double MajorIncrement() const;
  double MinorIncrement() const;
  bool IsClipped() const;
  void ShrinkOtherYs();

  // Series using the axis: components implementing IKvAxisSeries.
  const QList<TComponent*>& RelatedSeries() const { return relatedSeries_; }
  void AddRelatedSeries(TComponent* series);
  void RemoveRelatedSeries(TComponent* series);
  // Calls `f` on each series related at the call, while it lives and is still related, until `f` says
  // false: what a series calls on the way (a value transformation) may free or add series.
  void WalkRelatedSeries(const std::function<bool(TComponent*)>& f) const;

  // Mouse events: the graph parent's handler first (coordinates moved by Left and Top), then the axis' own.
  void Click();
  void DblClick();
  void MouseDown(Qt::MouseButton button, TKvShiftState shift, int x, int y);
  void MouseMove(TKvShiftState shift, int x, int y);
  void MouseUp(Qt::MouseButton button, TKvShiftState shift, int x, int y);
  // The pointer came over the axis or left it (the graph tracks which child item is under it).
  void MouseEnter() { emit OnMouseEnter(this); }
  void MouseLeave() { emit OnMouseLeave(this); }

  // Steps and ends (KvAxisSteps.cpp).
  void RoundEnds(double& start, double& stop);
  double RoundEnd(double value, bool up, bool major) const;
  // Ends that RoundEnds takes for one value and widens: equal, or (but for date-times) agreeing to 13 digits.
  bool EqualEnds(double start, double stop) const;
  QString NumberLabelText(double value) const;
  double LabelExtentEstimate(const QString& text, double value) const;

  // Ticks, labels and caption (KvAxisTicks.cpp).
  void CalculateTicks();
  const TKvSingleVector& Ticks() const { return ticks_; }
  const std::vector<double>& TickValues() const { return tickValues_; }
  const TKvBooleanVector& MajorTicks() const { return majorTicks_; }
  const TKvBooleanVector& MajoGridrTick() const { return majorGrid_; }
  const TKvRichCaptionRecVector& Labels() const { return labels_; }
  bool HasExtraExponentLabel() const { return extraExponentLabelBuilt_; }
  const TKvRichCaptionRec& ExtraExponentLabel() const { return extraExponentLabel_; }
  const TKvRichCaptionRec& CaptionRec() const { return captionRec_; }
  float LabelWidth() const { return labelWidth_; }
  float LabelHeight() const { return labelHeight_; }
  float LabelLine() const { return labelLine_; }
  static int MaxTickCount(float axLength);

  // Painting (KvAxisPaint.cpp) in the axis control's own coordinates. Paint draws only an axis whose
  // parent is not a graph (the graph's paint pass calls PaintGr) and never raises.
  void PaintGr(TKvGraphics& gr);
  void Paint(QPainter& painter);

  // Persistence (KvAxisIO.cpp): the file holds the stream form; the XML writer adds a "TKvAxis" element
  // under the node, the reader takes that element; the INI form fills one section (the zoom history goes
  // to the sections Section + ".Zoom.Start" and ".Zoom.Stop"). Readers read and check the whole record
  // before they apply it through the setters; the range, data range and zoom history only with withRange.
  // Stored paths (data source, master axis) resolve only inside the axis' own owner tree.
  void WriteTo(const QString& fileName) const;
  void ReadFrom(const QString& fileName, bool withRange);
  void WriteTo(QIODevice& stream) const;
  void ReadFrom(QIODevice& stream, bool withRange);
  void WriteTo(QDomNode& node) const;
  void ReadFrom(const QDomElement& element, bool withRange);
  void WriteTo(TIniDocument& ini, const QString& section) const;
  void ReadFrom(const TIniDocument& ini, const QString& section, bool withRange);
  // Control settings kept for the persistence forms.
  QString Hint;
  bool ParentShowHint = true;
  bool ShowHint = false;

 signals:
  void OnGetTicks(tyrne::TKvAxis* sender);
  void OnCalculated(tyrne::TKvAxis* sender);
  void OnClick(tyrne::TKvAxis* sender);
  void OnDblClick(tyrne::TKvAxis* sender);
  void OnMouseDown(tyrne::TKvAxis* sender, Qt::MouseButton button, int x, int y);
  void OnMouseMove(tyrne::TKvAxis* sender, int x, int y);
  void OnMouseUp(tyrne::TKvAxis* sender, Qt::MouseButton button, int x, int y);
  void OnMouseEnter(tyrne::TKvAxis* sender);
  void OnMouseLeave(tyrne::TKvAxis* sender);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend struct TKvAxisRecord;
  void Repaint();
  void ChainList(TKvStringList* list);
  void UnchainList();
  void SetPart(double& field, double value, const char* property, const char* comment);
  void PushGroup(const QString& comment, std::initializer_list<const char*> properties);
  void StoreRange(double& field, double& initial, double& last, double value, const char* property,
                  const char* comment);
  double AxisLength() const;  // control width (horizontal) or height (vertical), at least 1
  void ExponentsAndDecimals(double a, double b);
  void NormalLadder(double a, double b);
  void LogLadder(double a, double b);
  void SecondsLadder(double a, double b);
  void DateTimeLadder(double a, double b);
  void AddLabel(const QString& text, float pixel, double value);
  void MeasureRec(TKvRichCaptionRec& rec, const TKvFont& font);
  void NormalTicks();
  void RubricsTicks();
  void LogTicks();
  void SecondsTicks();
  void DateTimeTicks();
  void ExtraExponentCaption();
  void PlaceCaption();
  void AddTick(double value, bool major, bool grid);
  bool EndsNotRounded() const;
  // Layout steps (KvAxisLayout.cpp).
  void RoundOnceForLayout();
  void TakeMasterRange();
  float LayoutThickness() const;
  void LabelOverhangs(float overhang[4]) const;
  void PlaceLine(float thickness, const float overhang[4]);
  void RemoveTickAt(float pixel);
  void RemoveLabelAt(float pixel);
  void ShowZoomEntry(int stage);
  void CalculateStandAlone();
  double MovingSlitStop() const;

  TKvUndoStack* undo_ = nullptr;
  std::unique_ptr<TKvAxisArrowPoint> arrowPoint_;
  IKvAxisParent* parent_ = nullptr;
  IKvLabelMeasurer* measurer_ = nullptr;
  std::unique_ptr<TKvFont> font_;
  std::unique_ptr<TKvFont> captionFont_;

  QString caption_;
  bool captionSet_ = false;
  TAlignment captionAlignment_ = TAlignment::taCenter;
  float captionDistanceAfter_ = 0;
  float captionDistanceBefore_ = 0;
  bool captionVisible_ = true;
  bool captionHorizontal_ = false;
  int extraDigits_ = 0;
  TKvColor foreColor_;
  float rubricsAngle_ = 0;
  double sinAngle_ = 0;
  double cosAngle_ = 1;
  TKvAxisScaling scaling_ = TKvAxisScaling::Normal;
  double logToNormalLevel_ = 0;
  double movingSlitWidth_ = 0;
  double movingSlitIncrement_ = 0;
  TKvStringList* ownRubrics_ = nullptr;
  QPointer<TKvStringList> rubrics_;
  QList<QMetaObject::Connection> rubricsLinks_;
  QString rubricsField_;
  QPointer<TComponent> dataSource_;
  bool dataBound_ = false;
  bool dataModified_ = false;
  bool numbersVisible_ = true;
  TKvAxisPosition position_ = TKvAxisPosition::Bottom;
  bool autoTickParts_ = true;
  float labelDistanceFactor_ = 1;
  double labelPart_ = 1;
  double majorTickPart_ = 0.5;
  double tickPart_ = 0.1;
  TKvMajorGridMode majorGridMode_ = TKvMajorGridMode::AtLabel;
  float axisThicknes_ = 1;
  float majorTickThicknes_ = 1;
  float tickThicknes_ = 1;
  float tickLength_ = 6;
  float majorTickLength_ = 10;
  TKvColor majorTickColor_;
  TKvColor tickColor_;
  bool majorFollowsFore_ = true;
  bool minorFollowsFore_ = true;
  bool ticksPointToData_ = false;
  bool twisted_ = false;
  bool isSlave_ = false;
  double slaveSlope_ = 1;
  double slaveOffset_ = 0;
  QPointer<TKvAxis> master_;
  double start_ = 0;
  double stop_ = 10;
  double initialStart_ = 0, initialStop_ = 10;
  double lastStart_ = 0, lastStop_ = 10;
  double valuesStart_ = 0, valuesStop_ = 0;
  TKvAxisEnd startEnd_ = TKvAxisEnd::AutoRange;
  TKvAxisEnd stopEnd_ = TKvAxisEnd::AutoRange;
  TKvAxisEndRounding endRounding_ = TKvAxisEndRounding::RndToMajorZoomToMinor;
  double maxForExtraExponent_ = 1000;
  double minForExtraExponent_ = 0.001;
  float distanceValuesAxis_ = 0;
  float distanceAxisLabels_ = 0;
  float distanceAxisExtraExponent_ = 10;
  bool visible_ = true;

  int left_ = 0, top_ = 0, width_ = 400, height_ = 20;
  bool autoSize_ = true;
  float axLeft_ = 0, axTop_ = 0, axLength_ = 400;
  float fontSize_ = 20;
  bool needsRecalculate_ = true;
  bool valuesRounded_ = false;
  bool redoRange_ = false;
  bool destroying_ = false;
  int zoomStage_ = 0;
  std::unique_ptr<TKvDoubleVector> zoomStarts_;
  std::unique_ptr<TKvDoubleVector> zoomStops_;

  bool hasLogScaling_ = false;
  double logStart_ = 0, logStop_ = 1;
  double normalizeConst_ = 1;
  int rangeExponent_ = 0;
  int maxExponent_ = 0;
  int displayDigits_ = 0;
  bool extraExponent_ = false;
  TKvDtParameters dt_;
  TKvSecParameters sec_;

  TKvSingleVector ticks_;
  std::vector<double> tickValues_;
  TKvBooleanVector majorTicks_{20};
  TKvBooleanVector majorGrid_{20};
  TKvRichCaptionRecVector labels_;
  TKvRichCaptionRec extraExponentLabel_;
  bool extraExponentLabelBuilt_ = false;
  TKvRichCaptionRec captionRec_;
  float labelWidth_ = 0, labelHeight_ = 0;
  float labelLine_ = 0;
  float ox_ = 0, oy_ = 0;  // rotation offsets of the labels
  bool rotated_ = false;
  QList<TComponent*> relatedSeries_;
};

// Raised by axis operations that refuse a request.
class EKvAxisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tyrne
