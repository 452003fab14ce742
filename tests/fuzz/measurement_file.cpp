// The measurement loader over arbitrary file contents. Whatever it opens must save and open again with
// the same nodes and graphs, the graph texts it could not read kept as they were; the Graphs tree of what
// it read (hostile captions, classes, paths) lists every graph it holds, and its exports and data table are
// made on the way.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "app/GraphTreeModel.h"
#include "base/ComponentObjectList.h"
#include "core/model/Measurement.h"
#include "tests/fuzz/FuzzApplication.h"
#include "tests/fuzz/measurement_graph_data.h"
#include "tests/fuzz/MeasurementRawData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tyrne;
  if (size > (1u << 18)) return 0;
  tyrne::fuzz::EnsureApplication();
  static QTemporaryDir dir;
  const QString input = dir.filePath("input.mea");
  {
    QFile f(input);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  std::unique_ptr<TMeasurement> m = LoadMeasurementFile(input, nullptr);
  if (!m) return 0;
  tyrne::fuzz::CheckGraphDataExports(*m);
  if (m->Name().isEmpty()) return 0;
  tyrne::fuzz::RunRawDataViews(*m);
  const TGraphTreeNode tree = BuildMeasurementTree(*m);
  if (int(tree.Children.size()) != m->Graphs()->Count()) std::abort();
  for (const TGraphTreeNode& graph : tree.Children)
    if (!graph.Object) std::abort();
  const QString output = dir.filePath("output.mea");
  if (!m->Save(output, nullptr)) std::abort();
  std::unique_ptr<TMeasurement> again = LoadMeasurementFile(output, nullptr);
  if (!again || again->NodeCount() != m->NodeCount() || again->Graphs()->Count() != m->Graphs()->Count())
    std::abort();
  const auto& unread = m->UnreadGraphTexts();
  const auto& unreadAgain = again->UnreadGraphTexts();
  if (unread.size() != unreadAgain.size()) std::abort();
  for (qsizetype i = 0; i < unread.size(); ++i)
    if (unread[i].index != unreadAgain[i].index || unread[i].text != unreadAgain[i].text) std::abort();
  return 0;
}
