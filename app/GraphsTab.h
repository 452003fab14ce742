#pragma once
// The "Graphs" tab: the pane with every graph of every open measurement, and beside it the tree of the
// measurements, their graphs and each graph's axes and series, the add and delete buttons and the four
// settings pages of the current graph, axis, serie or marker. Filling a page writes nothing back; a
// change of any of its controls writes the whole page into the current object.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "base/Host.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tyrne {

class IClock;
class IGraphHost;
class TComponent;
class TComponentObjectList;
class TKvAxis;
class TKvCaptionEdit;
class TKvColorPickCombo;
class TKvCustomGraph;
class TKvDashStylesList;
class TKvDoubleEdit;
class TKvGraph2D;
class TKvIntegerEdit;
class TKvLabelWithArrowMarker;
class TKvLegend;
class TKvNumericUpDn;
class TKvPointSeries;
class TKvPointSymbolsList;
class TMeasurement;

class TGraphsTab : public QWidget {
  Q_OBJECT
 public:
  // Messages and the status text go through `host`.
  explicit TGraphsTab(IHost& host, QWidget* parent = nullptr);
  ~TGraphsTab() override;

  // Set by the window: the open measurements, the host that wires new graphs as read ones, the clock.
  void SetMeasurements(TComponentObjectList* measurements) { measurements_ = measurements; }
  void SetGraphHost(IGraphHost* host) { graphHost_ = host; }
  void SetClock(IClock& clock) { clock_ = &clock; }

  // The editors, replaceable by tests: a caption editor giving the new caption (nothing: cancelled), the
  // expression editor of a measurement changing x and y (false: cancelled).
  std::function<std::optional<QString>(const QString& caption)> OpenCaptionEditor;
  std::function<bool(TMeasurement* measurement, QString& x, QString& y)> OpenExpressionEditor;
  // Leaving the tree (the Devices tab clears its detail labels).
  std::function<void()> TreeViewDevicesExit;

  QWidget* PanelGraphs = nullptr;
  QSplitter* Splitter2 = nullptr;
  QWidget* Panel2 = nullptr;
  QTreeWidget* TreeViewGraphs = nullptr;
  QPushButton* ButtonAddGraph = nullptr;
  QPushButton* ButtonDeleteGraph = nullptr;
  QPushButton* ButtonAddAxis = nullptr;
  QPushButton* ButtonDeleteAxis = nullptr;
  QPushButton* ButtonAddSeries = nullptr;
  QPushButton* ButtonDeleteSeries = nullptr;
  QPushButton* ButtonHideGraphEditor = nullptr;
  QPushButton* ButtonHideSettings = nullptr;
  QTabWidget* PageControlGraph = nullptr;
  QWidget* TabSheet0 = nullptr;  // "Graph settings"
  QWidget* TabSheet1 = nullptr;  // "Axis settings"
  QWidget* TabSheet2 = nullptr;  // "Serie settings"
  QWidget* TabSheet3 = nullptr;  // "Marker settings"

  // "Graph settings"
  QCheckBox* CheckBoxTitleVisible = nullptr;
  TKvCaptionEdit* KvCaptionEditGraph = nullptr;
  QPushButton* ButtonGraphCaption = nullptr;
  TKvIntegerEdit* KvIntegerEditGraphFontSize = nullptr;
  QCheckBox* CheckBoxMajorGrid = nullptr;
  QCheckBox* CheckBoxMinorGrid = nullptr;
  QCheckBox* CheckBoxLegendVisible = nullptr;
  TKvColorPickCombo* KvColorPickCombo1 = nullptr;  // background
  TKvColorPickCombo* KvColorPickCombo2 = nullptr;  // data area

  // "Axis settings"
  QRadioButton* RadioButtonAxisPositionB = nullptr;
  QRadioButton* RadioButtonAxisPositionL = nullptr;
  QRadioButton* RadioButtonAxisPositionT = nullptr;
  QRadioButton* RadioButtonAxisPositionR = nullptr;
  QCheckBox* KvDoubleEditAxisRangeAuto = nullptr;
  TKvDoubleEdit* KvDoubleEditAxisRangeMin = nullptr;
  TKvDoubleEdit* KvDoubleEditAxisRangeMax = nullptr;
  QCheckBox* CheckBoxAxisReversed = nullptr;
  QCheckBox* CheckBoxAxisTitleVisible = nullptr;
  TKvCaptionEdit* KvCaptionEditAxisTitle = nullptr;
  QPushButton* ButtonAxisTitle = nullptr;
  TKvIntegerEdit* KvIntegerEditAxisTextSize = nullptr;
  QRadioButton* RadioButtonAxisScalingNormal = nullptr;
  QRadioButton* RadioButtonAxisScalingLog = nullptr;
  QRadioButton* RadioButtonAxisScalingLogEE = nullptr;
  QRadioButton* RadioButtonAxisScalingDateTime = nullptr;
  TKvNumericUpDn* KvNumericUpDnTicks = nullptr;

  // "Serie settings"
  TKvCaptionEdit* KvCaptionEditSerie = nullptr;
  QPushButton* ButtonSerieCaption = nullptr;
  QCheckBox* CheckBoxSerieTitleVisible = nullptr;
  QLineEdit* EditSerieVariable = nullptr;
  TKvDashStylesList* KvDashStylesListSerie = nullptr;
  TKvColorPickCombo* KvColorPickComboLine = nullptr;
  TKvNumericUpDn* KvNumericUpDnLineThickness = nullptr;
  QCheckBox* CheckBoxSerieVisible = nullptr;  // "Line visible"
  TKvColorPickCombo* KvColorPickComboSymbol = nullptr;
  TKvColorPickCombo* KvColorPickComboSymbolEdge = nullptr;
  TKvNumericUpDn* KvNumericUpDnSymbol = nullptr;
  TKvNumericUpDn* KvNumericUpDnSymbolEdge = nullptr;
  TKvPointSymbolsList* KvPointSymbolsListSerie = nullptr;
  QCheckBox* CheckBoxSymbolVisible = nullptr;
  QComboBox* ComboBoxSelectedXAxis = nullptr;
  QComboBox* ComboBoxSelectedYAxis = nullptr;
  QLineEdit* EditXExpression = nullptr;
  QLineEdit* EditYExpression = nullptr;
  QLabel* ImageX1 = nullptr;  // invalid mark
  QLabel* ImageX2 = nullptr;  // valid mark
  QLabel* ImageY1 = nullptr;
  QLabel* ImageY2 = nullptr;
  QPushButton* ButtonExpressionEditorX = nullptr;
  QPushButton* ButtonAliases = nullptr;
  QPushButton* ButtonCalcX = nullptr;  // "Draw serie"
  QCheckBox* CheckBoxCoefVisible = nullptr;
  TKvIntegerEdit* KvIntegerEditCoefRange = nullptr;
  QCheckBox* CheckBoxCoefExtrapolate = nullptr;

  // "Marker settings"
  TKvCaptionEdit* KvCaptionEditMarker = nullptr;
  QPushButton* ButtonMarkerScript = nullptr;
  TKvNumericUpDn* KvNumericUpDnMarkerFontSize = nullptr;
  TKvNumericUpDn* KvNumericUpDnMarkerSize = nullptr;
  TKvColorPickCombo* KvColorPickComboMarker = nullptr;
  QCheckBox* CheckBoxMarkerVisible = nullptr;
  QPushButton* ButtonDeleteMarker = nullptr;

  // The tree, rebuilt from the open measurements; then the grid, no selection and no page.
  void UpdateTreeViewGraphs();
  // The graphs of the tree in its order.
  QList<TKvGraph2D*> TreeGraphs() const;
  // Selects the item of the graph (found by its object); false when the tree has none.
  bool SelectGraphItem(TKvCustomGraph* graph);
  // The focus layout around the selection (the grid without one).
  void Arrange2(int padding);
  void PanelGraphsResize();

  void ButtonAddGraphClick();
  void ButtonDeleteGraphClick();
  void ButtonAddAxisClick();
  void ButtonDeleteAxisClick();
  void ButtonAddSeriesClick();
  void ButtonDeleteSeriesClick();
  void ButtonDeleteMarkerClick();
  void ButtonCalcXClick();
  void ButtonExpressionEditorXClick();
  // The default graph of the node the Measurements tree selects (`selected` is that item's object).
  void ButtonCreateDefaultGraphClick(TComponent* selected);

  void TreeViewGraphsChange();
  void TreeViewGraphsClick();

  // Page handlers: without a sender they fill the page, with one they write it.
  void UpdateGraph(QObject* sender = nullptr);
  void UpdateAxis(QObject* sender = nullptr);
  void UpdateSerie(QObject* sender = nullptr);
  // With a marker: that marker becomes current and fills the page; otherwise writes the page.
  void UpdateMarker(QObject* sender = nullptr);

  // The current objects (nullptr once freed).
  TKvGraph2D* CurrentGraph() const;
  TKvLegend* CurrentLegend() const;
  TKvAxis* CurrentAxis() const;
  TKvPointSeries* CurrentSerie() const;
  TKvLabelWithArrowMarker* CurrentMarker() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QGridLayout* buttonRows_ = nullptr;  // the eight buttons under the tree
  void BuildControls();
  QWidget* BuildGraphPage();
  QWidget* BuildAxisPage();
  QWidget* BuildSeriePage();
  QWidget* BuildMarkerPage();
  void ConnectPages();
  void ShowOnlyPage(QWidget* page);
  void HidePages();
  QTreeWidgetItem* SelectedItem() const;
  TComponent* SelectedObject() const;
  TKvGraph2D* SelectedGraphForAdd() const;
  TMeasurement* SerieMeasurement() const;
  void Watch(QObject* object);
  void CurrentGone();
  void FillAxisCombos();
  void ValidateSerieExpressions();
  void SetMark(QLabel* invalid, QLabel* valid, bool ok);
  void RunCaptionEditor(TKvCaptionEdit* edit);

  IHost& host_;
  IClock* clock_;
  TComponentObjectList* measurements_ = nullptr;
  IGraphHost* graphHost_ = nullptr;
  QPointer<TKvGraph2D> graph_;
  QPointer<TKvLegend> legend_;
  QPointer<TKvAxis> axis_;
  QPointer<TKvPointSeries> serie_;
  QPointer<TKvLabelWithArrowMarker> marker_;
  bool filling_ = false;  // while a page is filled its change events write nothing
};

}  // namespace tyrne
