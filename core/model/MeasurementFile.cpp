// The file side of a measurement: the texts into which nodes and graphs are written, the save, the
// rebuilding of nodes and graphs from those texts, and the one loading function that opens a file whole.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/base/Common.h"
#include "core/base/ComponentObjectList.h"
#include "core/base/Host.h"
#include "core/base/Logging.h"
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

QString Percent(qsizetype done, qsizetype total) {
  return QString::number(total > 0 ? std::lround(double(done) / double(total) * 100.0) : 100);
}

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
  texts.reserve(graphs_->Count());
  for (int i = 0; i < graphs_->Count(); ++i) texts << store.WriteGraph(graphs_->Items(i));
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
  ++SaveCount;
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
                          {{"NodesAsString", NodeCount() == 0, [this](ITextSink& sink) { WriteNodesText(sink); }}});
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

// The nodes text comes in pieces: from the file as it stands there (decoded piece by piece, so that it is
// never held whole), or from NodesAsString. Each node text is cut off at its "*" (CutAt), its unmarked
// "*CLS" and "*RST" are protected (DecodeCutNodeText), which is what marking them in the whole remaining
// text before every cut gives, and read. There is no bound on the number of nodes but the text itself.
bool TMeasurement::RetrieveNodesFromDataString(IHost* host) {
  const QString method = QStringLiteral("RetrieveNodesFromDataString");
  LogMeasurement().EnterMethod(method);
  nodes_->Clear();
  const std::unique_ptr<TQuotedText> source = std::move(nodesSource_);
  const qsizetype total = source ? source->Size() : NodesAsString.size();
  // The node text read so far. It is decoded and read where it stands and then holds the next node's text,
  // so one buffer serves every node.
  QString pending;
  qsizetype scanned = 0;  // pending holds no cut before this
  qsizetype done = 0;     // of total
  int count = 0;
  bool ok = true;
  const auto readNode = [&](qsizetype length) {  // the node text is pending's first `length` characters
    ++count;
    // A node text longer than what follows it is decoded where it stands (what follows is set aside), a
    // shorter one is copied out: neither costs more than the node text's own length.
    const bool inPlace = length >= pending.size() - length;
    try {
      QString rest, copy;
      if (inPlace) {
        rest = pending.mid(length + 1);
        pending.truncate(length);
        DecodeCutNodeTextInPlace(pending);
      } else {
        copy = DecodeCutNodeText(QStringView(pending).first(length));
      }
      std::unique_ptr<TMeasurementNode> node(TMeasurementNode::FromDecodedText(inPlace ? pending : copy));
      nodes_->InsertComponent(node.get());
      node->SetMeasurement(this);
      node.release();
      if (inPlace) {
        pending.truncate(0);
        pending.append(rest);
      } else {
        pending.remove(0, length + 1);
      }
    } catch (const std::exception& e) {
      Tell(host, QString::fromLatin1(kNodesFailed), QStringLiteral("Node %1: ").arg(count) + QString::fromStdString(e.what()));
      return ok = false;
    }
    if (host) host->SetLoadingProgress(QStringLiteral("Extract nodes from data ") + Percent(done, total) + QStringLiteral(" %"));
    return true;
  };
  const auto cut = [&](bool final) {
    for (;;) {
      const qsizetype at = pending.indexOf(QLatin1Char('*'), scanned);
      if (at < 0) {
        scanned = pending.size();
        return true;
      }
      const TCut c = CutAt(pending, at, final);
      if (c == TCut::Unknown) {
        scanned = at;
        return true;
      }
      if (c == TCut::No) {
        scanned = at + 1;
        continue;
      }
      if (!readNode(at)) return false;
      scanned = 0;
    }
  };
  const auto feed = [&](QStringView piece, qsizetype doneSoFar) {
    pending.append(piece);
    done = doneSoFar;
    return cut(false);
  };
  if (source) {
    source->Decode(feed);
  } else {
    constexpr qsizetype kPiece = qsizetype(1) << 16;
    for (qsizetype at = 0; ok && at < total; at += kPiece)
      feed(QStringView(NodesAsString).mid(at, kPiece), std::min(total, at + kPiece));
  }
  done = total;
  if (ok && cut(true) && !pending.isEmpty()) readNode(pending.size());
  LogMeasurement().ExitMethod(method);
  return ok;
}

void TMeasurement::RetrieveGraphsFromDataString(IHost* host) {
  graphs_->Clear();
  IGraphStore& store = GraphStore();
  const QString& text = GraphsAsString;
  const qsizetype length = text.size();
  qsizetype pos = 0;
  while (pos < length) {
    qsizetype end = text.indexOf(QLatin1Char('!'), pos);
    if (end < 0) end = length;
    QString graphText = text.mid(pos, end - pos);
    pos = end < length ? end + 1 : length;
    graphText.replace(QLatin1Char('"'), QLatin1Char('\''));
    TComponent* graph = store.ReadGraph(graphText, graphs_);
    QString name;
    do name = RandomComponentName(20);
    while (graphs_->FindComponent(name));
    graph->SetName(name);
    store.GraphReady(graph);
    if (host) host->SetLoadingProgress(QStringLiteral("Extract graphs from data ") + Percent(pos, length) + QStringLiteral(" %"));
  }
}

std::unique_ptr<TMeasurement> LoadMeasurementFile(const QString& fileName, IHost* host) {
  std::unique_ptr<TMeasurement> measurement;
  try {
    // The node texts stay in the file's bytes as they stand until the nodes are read.
    TQuotedText nodes;
    std::unique_ptr<TComponent> component(
        LoadComponentFromTextFile(fileName, &TMeasurement::staticMetaObject, "NodesAsString", &nodes));
    if (component->ClassName() != QLatin1String("TMeasurement"))
      throw EReadError(QStringLiteral("The file holds a %1").arg(component->ClassName()).toStdString());
    measurement.reset(static_cast<TMeasurement*>(component.release()));
    if (!nodes.IsNull()) measurement->nodesSource_ = std::make_unique<TQuotedText>(std::move(nodes));
    measurement->FileLocation = fileName;
    measurement->Initialize();
  } catch (const std::exception& e) {
    Tell(host, QString::fromLatin1(kOpenFailed), QString::fromStdString(e.what()));
    return nullptr;
  }
  if (!measurement->RetrieveNodesFromDataString(host)) return nullptr;
  try {
    measurement->RetrieveGraphsFromDataString(host);
  } catch (const std::exception& e) {
    Tell(host, QString::fromLatin1(kGraphsFailed), QString::fromStdString(e.what()));
    return nullptr;
  }
  return measurement;
}

}  // namespace tyrne
