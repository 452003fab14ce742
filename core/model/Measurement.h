#pragma once
// A measurement: the nodes measured together, the graphs that show them and the settings that decide when
// the measurement is due. One measurement is one measurement file (".mea", templates ".meat").
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "base/Clock.h"
#include "platform/Component.h"

namespace tyrne {

class IHost;
class ITextSink;
class TComponentObjectList;
class TNodeTextsReader;
class TMeasurementNode;

// True when more than `days` lie between the date-times `last` and `now`. A `last` later than now by more
// than that counts too: the clock was set back (the end of daylight saving, a correction by hand), and
// waiting for it to come round again would stall what waits on the interval for as long.
// A NaN time or interval (a hand-edited file) counts as passed: a measurement must not stay idle for good.
inline bool IntervalPassed(double now, double last, double days) { return !(now <= last + days && now >= last - days); }

// The newest indexes and the start time of a measurement, taken in one pass over its nodes by a caller
// that evaluates many expressions while the data stays as it is (the run control's tick).
struct TMeasurementSummary {
  int maxIndexNonIS = 0;
  int maxIndexAll = 0;
  double earliest = 0;  // the earliest first-point time above 1.0, 0 when there is none
  double StartTime() const;
  // Follows a point just appended to `node`, a node of the measurement.
  void NoteAddedPoint(const TMeasurementNode& node);
};

// The opening of a measurement file reads its first lines (the loading window shows AmountOfData from
// them) and refuses a file of fewer: the save pads a shorter file with empty lines up to this count.
inline constexpr int kMeasurementFileHeadLines = 20;

// Every published property is stored in the file, in declaration order; Boolean and integer properties
// declare no default, so they are always written. Nodes and graphs travel inside NodesAsString and
// GraphsAsString, built at each save and read back by the Retrieve functions.
class TMeasurement : public TComponent {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(bool Active MEMBER Active)
  Q_PROPERTY(QString DeviceSetup MEMBER DeviceSetup)
  Q_PROPERTY(QString GraphsListName MEMBER GraphsListName)
  Q_PROPERTY(int NodeIDCounter MEMBER NodeIDCounter)
  Q_PROPERTY(int SerieIDCounter MEMBER SerieIDCounter)
  Q_PROPERTY(double FrequencyLimit MEMBER FrequencyLimit)
  Q_PROPERTY(double ImpTimeout MEMBER ImpTimeout)
  Q_PROPERTY(double MultiTimeout MEMBER MultiTimeout)
  Q_PROPERTY(double LastMeasured MEMBER LastMeasured)
  Q_PROPERTY(int AmountOfData MEMBER AmountOfData)
  Q_PROPERTY(QString NodesAsString MEMBER NodesAsString)
  Q_PROPERTY(QString GraphsAsString MEMBER GraphsAsString)
  Q_PROPERTY(QString StartCondition MEMBER StartCondition)
  Q_PROPERTY(QString StopCondition MEMBER StopCondition)
  Q_PROPERTY(double SampleArea MEMBER SampleArea)
  Q_PROPERTY(double SampleThickness MEMBER SampleThickness)
  Q_PROPERTY(double SampleDensity MEMBER SampleDensity)
  Q_PROPERTY(int SaveCount MEMBER SaveCount)
  Q_PROPERTY(bool Template MEMBER Template)

 public:
  Q_INVOKABLE explicit TMeasurement(TComponent* owner = nullptr);
  ~TMeasurement() override;

  // Published state.
  QString Caption;
  bool Active = false;
  QString DeviceSetup;     // decimal device set-up identifier the measurement was made for
  QString GraphsListName;  // component name of the graph list, renewed at each save
  int NodeIDCounter = 0;
  int SerieIDCounter = 0;
  double FrequencyLimit = 0;  // minutes between two passes
  double ImpTimeout = 15.0;   // seconds
  double MultiTimeout = 15.0; // seconds
  double LastMeasured = 0;    // date-time of the last pass
  int AmountOfData = 0;       // points of all nodes at the last save
  QString NodesAsString;
  QString GraphsAsString;
  QString StartCondition;  // stored, not evaluated
  QString StopCondition;   // stored, not evaluated
  double SampleArea = 0;
  double SampleThickness = 0;
  double SampleDensity = 0;
  int SaveCount = 0;  // moved by StepSaveCount
  bool Template = false;

  // Not stored.
  QString FileLocation;            // the file last saved to or loaded from
  bool UnfitNoticeGiven = false;   // the run control has reported once that the measurement is not valid

  TComponentObjectList* Nodes() const { return nodes_; }
  TComponentObjectList* Graphs() const { return graphs_; }
  int NodeCount() const;
  TMeasurementNode* Node(int index) const;  // index below NodeCount()

  // Sets the list types, names the graph list after GraphsListName (when set) and gives the node list a
  // new random name.
  void Initialize();

  // Writes the measurement file (atomically, streamed: the node texts go straight into the file and
  // NodesAsString stays empty). Nothing happens without a component name or a file name. A failed write
  // shows why through `host`, keeps FileLocation and the previous file, and gives false. Every caller with
  // a user passes its host; only callers without one (fuzzing, benchmarks) pass nullptr, and then it is logged.
  bool Save(const QString& fileName, IHost* host);
  // SaveCount moved by `step`, wrapping at the ends of the 32-bit count the file stores.
  void StepSaveCount(int step) { SaveCount = int(std::uint32_t(SaveCount) + std::uint32_t(step)); }
  // The two halves of Save. BeginSave: SaveCount raised, NodesAsString emptied, AmountOfData counted, a
  // new graph list name and the graph texts made; gives each graph's text as the graph store wrote it.
  // WriteFile: the file written atomically, the node texts streamed into it; raises, and then the
  // previous file stays.
  QStringList BeginSave();
  void WriteFile(const QString& fileName) const;
  // The node texts joined by "*", into `sink` piece by piece / into NodesAsString (with AmountOfData).
  void WriteNodesText(ITextSink& sink) const;
  void MakeNodesAsString();
  qint64 PointCount() const;  // over all nodes
  void MakeGraphsAsString();
  // The graph texts of the graph list as the graph store writes them, with the unread texts in their
  // places, and GraphsAsString made of them.
  QStringList GraphTexts() const;
  void SetGraphsAsString(const QStringList& graphTexts);

  // Rebuilds the nodes from NodesAsString. A node text that cannot be read shows the loader's message
  // through `host`, ends the step (the nodes read so far stay) and gives false.
  bool RetrieveNodesFromDataString(IHost* host = nullptr);
  // Rebuilds the graphs from GraphsAsString. A graph text that cannot be read makes no graph: it is kept
  // as it stood (UnreadGraphTexts) and written back in its place by the next save, and the other graphs
  // are read. Gives one line per graph that could not be read (its number, name and the reason).
  QStringList RetrieveGraphsFromDataString(IHost* host = nullptr);
  // A graph text that could not be read, with its place among the measurement's graph texts.
  struct TUnreadGraph {
    int index;
    QString text;  // as the graph store was given it
  };
  const QList<TUnreadGraph>& UnreadGraphTexts() const { return unreadGraphs_; }

  // now > LastMeasured + FrequencyLimit minutes, or the clock was set back by more than that.
  bool LateEnoughToMeasure(const IClock& clock = SystemClock()) const;
  bool EvaluateMeasurementValidity(const QString& deviceSetupID, bool devicesValidated,
                                   const IClock& clock = SystemClock()) const;
  // Pads every node that is not an IS node up to MaxIndexNonIS() + 1 points with missing readings.
  void EqualizeDataCountInNodes(const IClock& clock = SystemClock());
  // The newest data index (DataCount - 1) over the active nodes that are not IS nodes / of any type;
  // 0 when there is no such node.
  int MaxIndexNonIS() const;
  int MaxIndexAll() const;
  // The earliest first-point time above 1.0 over the nodes (0 when there is none), minus one millisecond.
  double StartTime() const;
  // The three in one pass.
  TMeasurementSummary Summary() const;
  // The first point series of the graphs whose ExpressionVariable is `name`; nullptr while SerieIDCounter
  // is below 1 or when there is none.
  TComponent* FindSerie(const QString& name) const;

 private:
  friend std::unique_ptr<TMeasurement> LoadMeasurementFile(const QString& fileName, IHost* host);
  // The nodes the reader read, in their order, and its failure told through `host` (false).
  bool TakeNodes(TNodeTextsReader& reader, IHost* host);
  TComponentObjectList* nodes_ = nullptr;
  TComponentObjectList* graphs_ = nullptr;
  QList<TUnreadGraph> unreadGraphs_;
};

// Logs and shows (when `host` is given) why a save of the measurement captioned `caption` to
// `fileName` failed.
void ReportSaveFailure(IHost* host, const QString& caption, const QString& fileName, const QString& reason);

// Reads a measurement file whole: the component text, Initialize, the nodes and the graphs. A failure of
// the file or its nodes shows the loader's message through `host` (when given) and gives nullptr, so no
// measurement with missing nodes is ever opened. Graphs that cannot be read are told the same way, and
// the measurement opens with its nodes and the other graphs (the unread texts kept for the next save).
// Loading progress goes to the host.
std::unique_ptr<TMeasurement> LoadMeasurementFile(const QString& fileName, IHost* host);

}  // namespace tyrne
