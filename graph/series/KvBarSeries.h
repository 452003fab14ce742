#pragma once
// A bar chart series: each data point is a bar over a class of the category axis, from 0 to its value;
// flat rectangles, cuboids or cylinders (graph/foundations/KvBars.h), vertical or horizontal, standing side
// by side in slots (Shift) or on top of each other (Stack), each with an optional label. The style settings
// BarStyle, BarsHorizontal, Depth3D, ClassesDistance and OverlayStyle belong to all bar series of a graph:
// setting one on any of them sets it on every bar series of the graph. The first visible bar series paints
// all of them, class by class, so that the bodies of one class overlap correctly.
//
// Data layout: vertical bars take the positions from the X data and the values from the Y data; horizontal
// bars have both exchanged (SwapXY). With the built-in indexer as positions class i spans i .. i + 1; any
// other position vector holds the class boundaries, so n bars need n + 1 of them.
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "graph/foundations/KvRichCaptionRecVector.h"
#include "graph/series/KvCustomSeries.h"

namespace tyrne {

class TKvFont;
class TKvStringList;

namespace KvBarEnums {
Q_NAMESPACE
enum class TKvBarStyle { Flat, Cuboid, Cylinder };
Q_ENUM_NS(TKvBarStyle)
enum class TKvBarsOverlayStyle { Shift, Stack };
Q_ENUM_NS(TKvBarsOverlayStyle)
enum class TKvLabelStyle { Value, CaptionsList, Percent, CaptionAndValue, CaptionAndPercent };
Q_ENUM_NS(TKvLabelStyle)
enum class TKvBarLabelPosition { Invisible, OnBottom, Centered, GoldenCut, ThreeFourth, InTop, OnTopOfBar };
Q_ENUM_NS(TKvBarLabelPosition)
}  // namespace KvBarEnums

using KvBarEnums::TKvBarLabelPosition;
using KvBarEnums::TKvBarsOverlayStyle;
using KvBarEnums::TKvBarStyle;
using KvBarEnums::TKvLabelStyle;

struct TKvGetLabelEventArgs {
  QString Caption;
  int Index = 0;  // data index
};
using TKvGetLabelEventHandler = std::function<void(QObject* sender, TKvGetLabelEventArgs& e)>;

// One computed bar: its pixel corners and its data index.
struct TKvBarRect {
  TGPPointF TopLeft, BottomRight;
  int Index = 0;
};

class TKvBars : public TKvCustomSeries {
  Q_OBJECT
  Q_PROPERTY(QString CaptionsField READ CaptionsField WRITE SetCaptionsField)
  Q_PROPERTY(tyrne::TComponent* DataSource READ DataSource WRITE SetDataSource)
  Q_PROPERTY(tyrne::KvBarEnums::TKvBarsOverlayStyle OverlayStyle READ OverlayStyle WRITE SetOverlayStyle)
  Q_PROPERTY(bool BarsHorizontal READ BarsHorizontal WRITE SetBarsHorizontal)
  Q_PROPERTY(tyrne::KvBarEnums::TKvBarStyle BarStyle READ BarStyle WRITE SetBarStyle)
  Q_PROPERTY(double Depth3D READ Depth3D WRITE SetDepth3D)
  Q_PROPERTY(double ClassesDistance READ ClassesDistance WRITE SetClassesDistance)
  Q_PROPERTY(QStringList Captions READ CaptionsText WRITE SetCaptionsText)
  Q_PROPERTY(quint32 LabelColor READ LabelColor WRITE SetLabelColor)
  Q_PROPERTY(QString LabelFormat READ LabelFormat WRITE SetLabelFormat)
  Q_PROPERTY(tyrne::KvBarEnums::TKvLabelStyle LabelFrom READ LabelFrom WRITE SetLabelFrom)
  Q_PROPERTY(tyrne::KvBarEnums::TKvBarLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
  Q_PROPERTY(float LabelSize READ LabelSize WRITE SetLabelSize)
  Q_PROPERTY(bool LabelVertical READ LabelVertical WRITE SetLabelVertical)
  Q_CLASSINFO("default.OverlayStyle", "Shift")
  Q_CLASSINFO("default.BarsHorizontal", "False")
  Q_CLASSINFO("default.BarStyle", "Flat")
  Q_CLASSINFO("default.Depth3D", "50")
  Q_CLASSINFO("default.ClassesDistance", "0")
  Q_CLASSINFO("default.LabelFrom", "Value")
  Q_CLASSINFO("default.LabelPosition", "Invisible")
  Q_CLASSINFO("default.LabelSize", "20")
  Q_CLASSINFO("default.LabelVertical", "False")

 public:
  explicit TKvBars(TComponent* owner = nullptr);
  ~TKvBars() override;

  // Shared with every bar series of the graph.
  TKvBarsOverlayStyle OverlayStyle() const { return overlayStyle_; }
  void SetOverlayStyle(TKvBarsOverlayStyle value);
  bool BarsHorizontal() const { return barsHorizontal_; }
  void SetBarsHorizontal(bool value);
  TKvBarStyle BarStyle() const { return barStyle_; }
  void SetBarStyle(TKvBarStyle value);
  double Depth3D() const { return depth3D_; }
  void SetDepth3D(double value);
  double ClassesDistance() const { return classesDistance_; }
  void SetClassesDistance(double value);

  // Labels.
  // The caption list; none while the captions come from a data source. The list given is kept, not
  // copied; none clears the current one.
  TKvStringList* Captions() const;
  void SetCaptions(TKvStringList* value);
  QStringList CaptionsText() const;
  void SetCaptionsText(const QStringList& value);
  TKvFont* Font() const { return font_.get(); }
  void SetFont(const TKvFont* value);
  TKvColor LabelColor() const;
  void SetLabelColor(TKvColor value);
  QString LabelFormat() const { return labelFormat_; }
  void SetLabelFormat(const QString& value);
  TKvLabelStyle LabelFrom() const { return labelFrom_; }
  void SetLabelFrom(TKvLabelStyle value);
  TKvBarLabelPosition LabelPosition() const { return labelPosition_; }
  void SetLabelPosition(TKvBarLabelPosition value);
  float LabelSize() const { return labelSize_; }
  void SetLabelSize(float value);
  bool LabelVertical() const { return labelVertical_; }
  void SetLabelVertical(bool value);
  TKvGetLabelEventHandler OnGetLabel;

  // The captions' data binding. There is no dataset layer here, so it is only kept and stored.
  QString CaptionsField() const { return captionsField_; }
  void SetCaptionsField(const QString& value);
  TComponent* DataSource() const { return dataSource_; }
  void SetDataSource(TComponent* value);
  bool DBData() const { return dbData_; }
  void DataChanged();
  void DataLinkUpdated();
  void LoadCaptionsFromDataSet();

  // Stacked values on either axis, and a label value as text (the locale's format settings).
  double XValue(int index) const;
  double YValue(int index) const;
  static QString FormatLabelValue(const QString& format, double x);

  // What the computation made: one entry per bar, the depths and the label records.
  const std::vector<TKvBarRect>& Bars() const { return bars_; }
  float DepthX() const { return depthX_; }
  float DepthY() const { return depthY_; }
  float CylinderShift() const { return zylShift_; }
  const TKvRichCaptionRecVector& Labels() const { return labels_; }
  bool TopMost() const { return topMost_; }
  QList<TKvBars*> OtherBars() const;

  // Series operations.
  int ValidPointCount() override;
  void Calculate() override;
  void CalculatePoints() override;
  void PaintGr(TKvGraphics& graphics) override;
  void DrawSymbols(TKvGraphics&) override {}
  int FindPoint(int x, int y) override;
  void DrawListItem(TKvLegendItemDrawArgs& e, LegendItemStyle style) override;
  void DrawListItem(TKvLegendItemDrawArgs& e) override { DrawListItem(e, LegendItemStyle::Filled); }
  float ExtraSpaceAt(TKvAxisPosition side) override;
  bool IsBars() const override { return true; }
  // The axes take the bars' own ranges (from 0, with the last class boundary), not the bare data.
  void DataRange(bool horizontal, double& start, double& stop) const override;
  // The depths of a bar series with depth, its points computed first when due; false for flat bars.
  bool ThreeDDepth(float& depthX, float& depthY) override;

  // Persistence: the series' own record first, then the bars' (KvBarSeriesForms.cpp).
  void WriteToNode(QDomElement& element) const override;
  void ReadFrom(const QDomElement& element) override;
  using TKvCustomSeries::ReadFrom;
  void WriteTo(TIniDocument& ini, const QString& section) const override;
  void ReadFrom(const TIniDocument& ini, const QString& section) override;
  using TKvCustomSeries::WriteTo;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void WriteStreamTail(QIODevice& stream) const override;
  void ReadStreamTail(QIODevice& stream, bool apply) override;

 private:
  friend class TKvBarsPainter;
  // While a reader assigns the stored font, its size is no user's change of the label size.
  class TFontReading {
   public:
    explicit TFontReading(TKvBars& bars) : bars_(bars), was_(bars.setting_) { bars.setting_ = true; }
    ~TFontReading() {
      bars_.setting_ = was_;
      bars_.oldFontSize_ = bars_.font_->GetSize();
    }
    TFontReading(const TFontReading&) = delete;
    TFontReading& operator=(const TFontReading&) = delete;

   private:
    TKvBars& bars_;
    bool was_;
  };
  void FontChanged();
  void CaptionsChanging();
  void CaptionsChanged();
  void LabelRefresh();
  void HookCaptions();
  void UnhookCaptions();
  // The bar series of the graph in drawing order (this one alone without a graph).
  QList<TKvBars*> GraphBars() const;
  // Sets a shared setting on every bar series of the graph (without undo on the others).
  template <class T>
  void Share(T TKvBars::*field, T value);
  bool Horizontal() const { return barsHorizontal_; }
  TKvCustomDoubleVector* ValueVector() const { return barsHorizontal_ ? XData() : YData(); }
  TKvCustomDoubleVector* PositionVector() const { return barsHorizontal_ ? YData() : XData(); }
  TKvAxis* CategoryAxis() const { return barsHorizontal_ ? YAxis() : XAxis(); }
  bool IsIndexer(const TKvCustomDoubleVector* v) const;
  double StackedValue(bool x, int index) const;
  QString LabelText(int dataIndex, double value, double factor) const;
  void PlaceLabel(TKvRichCaptionRec& rec, const TKvBarRect& bar, bool below);
  void MeasureLabel(TKvRichCaptionRec& rec);
  void KeepMeasuredLabels();  // the kept sizes hold while the label font stays
  void ClearBars();

  bool barsHorizontal_ = false;
  bool ownsCaptions_ = true;
  bool setting_ = false;
  bool topMost_ = true;
  bool relaidOut_ = false;  // the last computation asked for a new layout after sizing the labels
  TKvBarStyle barStyle_ = TKvBarStyle::Flat;
  double depth3D_ = 50;
  double classesDistance_ = 0;
  TKvBarsOverlayStyle overlayStyle_ = TKvBarsOverlayStyle::Shift;
  QList<QPointer<TKvBars>> otherBars_;
  std::vector<TKvBarRect> bars_;
  float depthX_ = 1, depthY_ = 1, zylShift_ = 0;
  float labelSize_ = 20;
  float oldFontSize_ = 12;
  std::unique_ptr<TKvFont> font_;
  QString labelFormat_;
  bool labelVertical_ = false;
  QPointer<TKvStringList> captions_;
  TKvRichCaptionRecVector labels_;
  TKvLabelStyle labelFrom_ = TKvLabelStyle::Value;
  TKvBarLabelPosition labelPosition_ = TKvBarLabelPosition::Invisible;
  bool dbData_ = false;
  bool dbModified_ = false;
  QString captionsField_;
  QPointer<TComponent> dataSource_;
  QList<QMetaObject::Connection> captionLinks_;
  QString measuredFont_;                          // the label font the kept sizes were measured in
  QHash<QString, TKvRichCaptionRec> measured_;    // measured labels by text
};

}  // namespace tyrne
