// The file side of a measurement: the texts into which nodes and graphs are written, the save, the
// rebuilding of nodes and graphs from those texts, and the one loading function that opens a file whole.
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/Common.h"
#include "base/ComponentObjectList.h"
#include "base/Host.h"
#include "base/IniDocument.h"
#include "base/Logging.h"
#include "core/model/GraphStore.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "core/startup/Globals.h"
#include "platform/ComponentStreaming.h"

namespace tyrne {
namespace {

const char* const kNodesFailed =
    "Loading nodes from the measurement file failed. The file may be corrupt, or is incompatible (newer?) "
    "version than the Tyrne trying to open it.";
const char* const kGraphsFailed =
    "Loading graphs from the measurement file failed. The file may be corrupt, or is incompatible (newer?) "
    "version than the Tyrne trying to open it.";
const char* const kOpenFailed = "Opening measurement failed. Possibly an old file format";

void Tell(IHost* host, const QString& message, const QString& reason) {
  LogMeasurement().Send(message);
  if (!reason.isEmpty()) LogMeasurement().Send(reason);
  if (host) host->ShowMessage(reason.isEmpty() ? message : message + QStringLiteral("\n\n") + reason);
}

// Which graph could not be read and why: its number (from 1), the name it was stored under and the reason.
QString GraphFailure(int index, const QString& graphText, const QString& reason) {
  TIniDocument ini;
  ini.FromText(UnescapeGraphText(graphText));
  const QString path = ini.ReadString(QStringLiteral("GraphSettings"), QStringLiteral("Name"));
  const QString name = path.section(QLatin1Char('.'), -1);
  const QString which = name.isEmpty() ? QStringLiteral("Graph %1").arg(index + 1)
                                       : QStringLiteral("Graph %1 (%2)").arg(index + 1).arg(name);
  return which + QStringLiteral(" could not be read and is kept unchanged: ") + reason;
}

QString Percent(double share) { return QString::number(std::lround(share * 100.0)); }
QString Percent(qsizetype done, qsizetype total) { return Percent(total > 0 ? double(done) / double(total) : 1.0); }

// A "*" at `at` ends a node text unless it begins the instrument commands "*CLS" or "*RST" (older files hold
// those unmarked). Unknown while fewer than three characters follow and more may come.
enum class TCut { Yes, No, Unknown };
TCut CutAt(QStringView text, qsizetype at, bool final) {
  const QStringView after = text.mid(at + 1, 3);
  if (after.size() < 3 && !final) return TCut::Unknown;
  return after != QLatin1String("CLS") && after != QLatin1String("RST") ? TCut::Yes : TCut::No;
}

}  // namespace

qint64 TMeasurement::PointCount() const {
  qint64 points = 0;
  for (int i = 0; i < NodeCount(); ++i) points += Node(i)->DataCount();
  return points;
}

void TMeasurement::WriteNodesText(ITextSink& sink) const {
  for (int i = 0; i < NodeCount(); ++i) {
    if (i > 0) sink.Write(u"*");
    Node(i)->WriteNodeText(sink);
  }
}

void TMeasurement::MakeNodesAsString() {
  TStringSink text;
  WriteNodesText(text);
  NodesAsString = std::move(text.text);
  const qint64 points = PointCount();
  AmountOfData = points > INT32_MAX ? INT32_MAX : int(points);
}

QStringList TMeasurement::GraphTexts() const {
  IGraphStore& store = GraphStore();
  QStringList texts;
  texts.reserve(graphs_->Count() + unreadGraphs_.size());
  int next = 0;
  for (const TUnreadGraph& unread : unreadGraphs_) {
    while (texts.size() < unread.index && next < graphs_->Count()) texts << store.WriteGraph(graphs_->Items(next++));
    texts << unread.text;
  }
  while (next < graphs_->Count()) texts << store.WriteGraph(graphs_->Items(next++));
  return texts;
}

void TMeasurement::SetGraphsAsString(const QStringList& graphTexts) {
  QString text;
  for (qsizetype i = 0; i < graphTexts.size(); ++i) {
    QString graph = graphTexts[i];
    graph.remove(QLatin1Char('!'));
    if (i > 0) text += QLatin1Char('!');
    text += graph;
  }
  text.replace(QLatin1Char('\''), QLatin1Char('"'));
  GraphsAsString = std::move(text);
}

void TMeasurement::MakeGraphsAsString() { SetGraphsAsString(GraphTexts()); }

QStringList TMeasurement::BeginSave() {
  StepSaveCount(1);
  // The node texts go straight into the file, never into NodesAsString.
  NodesAsString = QString();
  const qint64 points = PointCount();
  AmountOfData = points > INT32_MAX ? INT32_MAX : int(points);
  QString listName;
  do listName = RandomName(20);
  while (listName.compare(nodes_->Name(), Qt::CaseInsensitive) == 0);
  graphs_->SetName(listName);
  GraphsListName = listName;
  QStringList graphTexts = GraphTexts();
  SetGraphsAsString(graphTexts);
  return graphTexts;
}

void TMeasurement::WriteFile(const QString& fileName) const {
  SaveComponentToTextFile(this, fileName,
                          {{"NodesAsString", NodeCount() == 0, [this](ITextSink& sink) { WriteNodesText(sink); }}},
                          kMeasurementFileHeadLines);
}

bool TMeasurement::Save(const QString& fileName, IHost* host) {
  if (Name().isEmpty() || fileName.isEmpty()) return false;
  BeginSave();
  try {
    WriteFile(fileName);
  } catch (const std::exception& e) {
    ReportSaveFailure(host, Caption, fileName, QString::fromStdString(e.what()));
    return false;
  }
  FileLocation = fileName;
  return true;
}

void ReportSaveFailure(IHost* host, const QString& caption, const QString& fileName, const QString& reason) {
  Tell(host,
       QStringLiteral("Measurement '") + caption + QStringLiteral("' has not been saved because the default save location '") +
           fileName + QStringLiteral("' is not accessible."),
       reason);
}

// The nodes text read piece by piece into nodes. Each node text is cut off at its "*" (CutAt), its
// unmarked "*CLS" and "*RST" are protected (DecodeCutNodeText), which is what marking them in the whole
// remaining text before every cut gives, and read. There is no bound on the number of nodes but the text
// itself. A node that cannot be read ends the reading; Error() then says why.
class TNodeTextsReader {
 public:
  explicit TNodeTextsReader(IHost* host) : host_(host) {}

  // A nodes text begins: what was read of an earlier one is dropped.
  void Restart() {
    nodes_.DestroyComponents();
    pending_.clear();
    scanned_ = 0;
    error_.clear();
  }
  // The next piece and the share of the nodes text read with it; false once a node failed.
  bool Feed(QStringView piece, double progress) {
    if (!error_.isEmpty()) return false;
    pending_.append(piece);
    progress_ = progress;
    return Cut(false);
  }
  // The last node; false when a node failed.
  bool Finish() {
    progress_ = 1;
    if (error_.isEmpty() && Cut(true) && !pending_.isEmpty()) ReadNode(pending_.size());
    pending_ = QString();
    return error_.isEmpty();
  }
  const QString& Error() const { return error_; }
  // The nodes read, owned by a holder that checks their names as the measurement's node list would.
  TComponent& Nodes() { return nodes_; }

 private:
  bool Cut(bool final) {
    for (;;) {
      const qsizetype at = pending_.indexOf(QLatin1Char('*'), scanned_);
      if (at < 0) {
        scanned_ = pending_.size();
        return true;
      }
      const TCut c = CutAt(pending_, at, final);
      if (c == TCut::Unknown) {
        scanned_ = at;
        return true;
      }
      if (c == TCut::No) {
        scanned_ = at + 1;
        continue;
      }
      if (!ReadNode(at)) return false;
      scanned_ = 0;
    }
  }

  // The node text is pending's first `length` characters. A node text longer than what follows it is
  // decoded where it stands (what follows is set aside), a shorter one is copied out: neither costs more
  // than the node text's own length. So one buffer serves every node.
  bool ReadNode(qsizetype length) {
    const bool inPlace = length >= pending_.size() - length;
    try {
      QString rest, copy;
      if (inPlace) {
        rest = pending_.mid(length + 1);
        pending_.truncate(length);
        DecodeCutNodeTextInPlace(pending_);
      } else {
        copy = DecodeCutNodeText(QStringView(pending_).first(length));
      }
      std::unique_ptr<TMeasurementNode> node(TMeasurementNode::FromDecodedText(inPlace ? pending_ : copy));
      nodes_.InsertComponent(node.get());
      node.release();
      if (inPlace) {
        pending_.truncate(0);
        pending_.append(rest);
      } else {
        pending_.remove(0, length + 1);
      }
    } catch (const std::exception& e) {
      error_ = QStringLiteral("Node %1: ").arg(nodes_.ComponentCount() + 1) + QString::fromStdString(e.what());
      return false;
    }
    if (host_) host_->SetLoadingProgress(QStringLiteral("Extract nodes from data ") + Percent(progress_) + QStringLiteral(" %"));
    return true;
  }

  IHost* host_;
  TComponent nodes_;
  QString pending_;         // the node text read so far
  qsizetype scanned_ = 0;   // pending holds no cut before this
  double progress_ = 0;
  QString error_;
};

bool TMeasurement::TakeNodes(TNodeTextsReader& reader, IHost* host) {
  const QString method = QStringLiteral("RetrieveNodesFromDataString");
  LogMeasurement().EnterMethod(method);
  nodes_->Clear();
  const bool ok = reader.Finish();
  TComponent& read = reader.Nodes();
  while (read.ComponentCount() > 0) {
    auto* node = static_cast<TMeasurementNode*>(read.Components(0));
    nodes_->InsertComponent(node);
    node->SetMeasurement(this);
  }
  if (!ok) Tell(host, QString::fromLatin1(kNodesFailed), reader.Error());
  LogMeasurement().ExitMethod(method);
  return ok;
}

bool TMeasurement::RetrieveNodesFromDataString(IHost* host) {
  TNodeTextsReader reader(host);
  const qsizetype total = NodesAsString.size();
  constexpr qsizetype kPiece = qsizetype(1) << 16;
  for (qsizetype at = 0; at < total; at += kPiece)
    if (!reader.Feed(QStringView(NodesAsString).mid(at, kPiece), double(std::min(total, at + kPiece)) / double(total))) break;
  return TakeNodes(reader, host);
}

QStringList TMeasurement::RetrieveGraphsFromDataString(IHost* host) {
  graphs_->Clear();
  unreadGraphs_.clear();
  QStringList failures;
  IGraphStore& store = GraphStore();
  const QString& text = GraphsAsString;
  const qsizetype length = text.size();
  qsizetype pos = 0;
  for (int index = 0; pos < length; ++index) {
    qsizetype end = text.indexOf(QLatin1Char('!'), pos);
    if (end < 0) end = length;
    QString graphText = text.mid(pos, end - pos);
    pos = end < length ? end + 1 : length;
    graphText.replace(QLatin1Char('"'), QLatin1Char('\''));
    TComponent* graph = nullptr;
    try {
      graph = store.ReadGraph(graphText, graphs_);
    } catch (const std::exception& e) {
      failures << GraphFailure(index, graphText, QString::fromStdString(e.what()));
      unreadGraphs_.append({index, graphText});
      continue;
    }
    QString name;
    do name = RandomComponentName(20);
    while (graphs_->FindComponent(name));
    graph->SetName(name);
    store.GraphReady(graph);
    if (host) host->SetLoadingProgress(QStringLiteral("Extract graphs from data ") + Percent(pos, length) + QStringLiteral(" %"));
  }
  return failures;
}

// The nodes are read from the nodes text as the file reader hands it out, never held whole; they join the
// measurement once the whole file was read.
std::unique_ptr<TMeasurement> LoadMeasurementFile(const QString& fileName, IHost* host) {
  std::unique_ptr<TMeasurement> measurement;
  TNodeTextsReader nodes(host);
  try {
    const TStreamedValue nodesText{"NodesAsString", [&nodes](int) { nodes.Restart(); },
                                   [&nodes](QStringView piece, double progress) { return nodes.Feed(piece, progress); }};
    std::unique_ptr<TComponent> component(LoadComponentFromTextFile(fileName, &TMeasurement::staticMetaObject, &nodesText));
    if (component->ClassName() != QLatin1String("TMeasurement"))
      throw EReadError(QStringLiteral("The file holds a %1").arg(component->ClassName()).toStdString());
    measurement.reset(static_cast<TMeasurement*>(component.release()));
    measurement->FileLocation = fileName;
    measurement->Initialize();
  } catch (const std::exception& e) {
    Tell(host, QString::fromLatin1(kOpenFailed), QString::fromStdString(e.what()));
    return nullptr;
  }
  if (!measurement->TakeNodes(nodes, host)) return nullptr;
  const QStringList failures = measurement->RetrieveGraphsFromDataString(host);
  if (!failures.isEmpty()) Tell(host, QString::fromLatin1(kGraphsFailed), failures.join(QLatin1Char('\n')));
  return measurement;
}

}  // namespace tyrne
