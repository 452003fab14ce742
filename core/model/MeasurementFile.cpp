// The file side of a measurement: the texts into which nodes and graphs are written, the save, the
// rebuilding of nodes and graphs from those texts, and the one loading function that opens a file whole.
#include <cmath>
#include <memory>
#include <vector>

#include "core/base/Common.h"
#include "core/base/ComponentObjectList.h"
#include "core/base/Host.h"
#include "core/base/Logging.h"
#include "core/model/GraphStore.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "platform/ComponentStreaming.h"

namespace tyrne {
namespace {

// Bounds on what a measurement file may hold (its size is bounded by the text file reader).
constexpr int kMaxNodes = 2000;
constexpr int kMaxGraphs = 1000;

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

// The end of the node text that starts at `from`: the next "*" that does not begin the instrument
// commands "*CLS" or "*RST" (older files hold those unmarked), or the end of the text.
qsizetype NodeTextEnd(const QString& text, qsizetype from) {
  for (qsizetype at = text.indexOf(QLatin1Char('*'), from); at >= 0; at = text.indexOf(QLatin1Char('*'), at + 1)) {
    const QStringView after = QStringView(text).mid(at + 1, 3);
    if (after != QLatin1String("CLS") && after != QLatin1String("RST")) return at;
  }
  return text.size();
}

}  // namespace

// Node texts are megabytes long: the component texts are made first, then encoded straight into a buffer
// of the final size, each freed once written.
void TMeasurement::MakeNodesAsString() {
  const int count = NodeCount();
  std::vector<QString> texts;
  texts.reserve(size_t(count));
  qsizetype length = count > 0 ? count - 1 : 0;
  qint64 points = 0;
  for (int i = 0; i < count; ++i) {
    const TMeasurementNode* node = Node(i);
    texts.push_back(ComponentToString(node));
    length += EncodedNodeTextLength(texts.back());
    points += node->DataCount();
  }
  NodesAsString = QString();
  QString text(length, Qt::Uninitialized);
  QChar* out = text.data();
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) *out++ = u'*';
    out = EncodeNodeTextTo(texts[i], out);
    texts[i] = QString();
  }
  NodesAsString = std::move(text);
  AmountOfData = points > INT32_MAX ? INT32_MAX : int(points);
}

void TMeasurement::MakeGraphsAsString() {
  IGraphStore& store = GraphStore();
  QString text;
  for (int i = 0; i < graphs_->Count(); ++i) {
    QString graph = store.WriteGraph(graphs_->Items(i));
    graph.remove(QLatin1Char('!'));
    if (i > 0) text += QLatin1Char('!');
    text += graph;
  }
  text.replace(QLatin1Char('\''), QLatin1Char('"'));
  GraphsAsString = std::move(text);
}

bool TMeasurement::Save(const QString& fileName, IHost* host) {
  if (Name().isEmpty() || fileName.isEmpty()) return false;
  ++SaveCount;
  MakeNodesAsString();
  QString listName;
  do listName = RandomName(20);
  while (listName.compare(nodes_->Name(), Qt::CaseInsensitive) == 0);
  graphs_->SetName(listName);
  GraphsListName = listName;
  MakeGraphsAsString();
  try {
    SaveComponentToTextFile(this, fileName);
  } catch (const std::exception& e) {
    Tell(host,
         QStringLiteral("Measurement '") + Caption + QStringLiteral("' has not been saved because the default save location '") +
             fileName + QStringLiteral("' is not accessible."),
         QString::fromStdString(e.what()));
    return false;
  }
  FileLocation = fileName;
  return true;
}

// Node texts are cut off the front one at a time; the unmarked "*CLS" and "*RST" of older files are
// protected while cutting (NodeTextEnd) and in each cut text (DecodeCutNodeText), which is what marking
// them in the whole remaining text before every cut gives, without rescanning that text per node.
bool TMeasurement::RetrieveNodesFromDataString(IHost* host) {
  const QString method = QStringLiteral("RetrieveNodesFromDataString");
  LogMeasurement().EnterMethod(method);
  nodes_->Clear();
  const QString& text = NodesAsString;
  const qsizetype length = text.size();
  qsizetype pos = 0;
  int count = 0;
  bool ok = true;
  while (pos < length) {
    const qsizetype end = NodeTextEnd(text, pos);
    const QString nodeText = DecodeCutNodeText(QStringView(text).mid(pos, end - pos));
    pos = end < length ? end + 1 : length;
    try {
      if (++count > kMaxNodes) throw EReadError(QStringLiteral("More than %1 nodes").arg(kMaxNodes).toStdString());
      std::unique_ptr<TMeasurementNode> node(TMeasurementNode::FromDecodedText(nodeText));
      nodes_->InsertComponent(node.get());
      node->SetMeasurement(this);
      node.release();
    } catch (const std::exception& e) {
      Tell(host, QString::fromLatin1(kNodesFailed), QStringLiteral("Node %1: ").arg(count) + QString::fromStdString(e.what()));
      ok = false;
      break;
    }
    if (host) host->SetLoadingProgress(QStringLiteral("Extract nodes from data ") + Percent(pos, length) + QStringLiteral(" %"));
  }
  LogMeasurement().ExitMethod(method);
  return ok;
}

void TMeasurement::RetrieveGraphsFromDataString(IHost* host) {
  graphs_->Clear();
  IGraphStore& store = GraphStore();
  const QString& text = GraphsAsString;
  const qsizetype length = text.size();
  qsizetype pos = 0;
  int count = 0;
  while (pos < length) {
    qsizetype end = text.indexOf(QLatin1Char('!'), pos);
    if (end < 0) end = length;
    QString graphText = text.mid(pos, end - pos);
    pos = end < length ? end + 1 : length;
    graphText.replace(QLatin1Char('"'), QLatin1Char('\''));
    if (++count > kMaxGraphs) throw EGraphTextError(QStringLiteral("More than %1 graphs").arg(kMaxGraphs).toStdString());
    TComponent* graph = store.ReadGraph(graphText, graphs_);
    QString name;
    do name = RandomName(20);
    while (graphs_->FindComponent(name));
    graph->SetName(name);
    if (host) host->SetLoadingProgress(QStringLiteral("Extract graphs from data ") + Percent(pos, length) + QStringLiteral(" %"));
  }
}

std::unique_ptr<TMeasurement> LoadMeasurementFile(const QString& fileName, IHost* host) {
  std::unique_ptr<TMeasurement> measurement;
  try {
    std::unique_ptr<TComponent> component(LoadComponentFromTextFile(fileName, &TMeasurement::staticMetaObject));
    if (component->ClassName() != QLatin1String("TMeasurement"))
      throw EReadError(QStringLiteral("The file holds a %1").arg(component->ClassName()).toStdString());
    measurement.reset(static_cast<TMeasurement*>(component.release()));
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
