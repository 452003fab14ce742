/*
 * Turns a device tree into indented file text and back, with loading and saving on top. Writing
 * walks the tree's flat node list and puts one tab per level before each text. Reading goes line
 * by line, keeps the chain of open items to find each line's parent, and fills a separate tree
 * that replaces the caller's only after the last line has passed. File errors and bad lines both
 * reach the caller as EDeviceSetupError.
 */
#include "core/devices/DeviceSetupFile.h"

#include <vector>

#include "core/devices/DeviceTree.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

QString Where(const QString& fileName, int line) {
  QString where = fileName.isEmpty() ? QStringLiteral("Device configuration")
                                     : QStringLiteral("Device configuration \"%1\"").arg(fileName);
  if (line > 0) where += QStringLiteral(", line %1").arg(line);
  return where;
}

// The lines of a text split at CR LF, LF or CR; a break at the very end starts no further line.
std::vector<QStringView> Lines(QStringView text) {
  std::vector<QStringView> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.push_back(text.sliced(start, i - start));
    // Skips the LF of a CR LF pair; taken as a break of its own it would add an empty item and
    // shift the line numbers in messages.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.sliced(start));
  return lines;
}

}  // namespace

EDeviceSetupError::EDeviceSetupError(const QString& message, int line)
    : std::runtime_error(message.toStdString()), line_(line) {}

QString EDeviceSetupError::Message() const { return QString::fromStdString(what()); }

QString DeviceSetupText(const TDeviceTree& tree) {
  QString text;
  for (const TDeviceTreeNode* node : tree.Nodes()) {
    text += QString(node->Level(), u'\t');
    text += node->Text();
    text += QStringLiteral("\r\n");
  }
  return text;
}

void ReadDeviceSetupText(QStringView text, TDeviceTree& tree, const QString& fileName) {
  TDeviceTree read;
  // The previous line's item and its ancestors, each with the level its line was written at: a line
  // goes under the nearest of them written less deep than itself.
  struct TOpenItem {
    qsizetype level;
    TDeviceTreeNode* node;
  };
  std::vector<TOpenItem> path;
  int number = 0;
  for (const QStringView line : Lines(text)) {
    ++number;
    qsizetype level = 0;
    while (level < line.size() && (line[level] == u'\t' || line[level] == u' ')) ++level;
    const QString itemText = line.sliced(level).toString();
    // Must be worked out before the pop below, while the back of path is still the previous line.
    // After a line at level 1, level 2 passes and level 3 fails (3 > 1 + 1); the first line may
    // start at any level and becomes a root.
    const bool tooDeep = !path.empty() && level > path.back().level + 1;
    while (!path.empty() && path.back().level >= level) path.pop_back();
    // After the pop, path.size() is the level the new item gets in the tree, which can be less
    // than its written level.
    if (tooDeep || path.size() > std::size_t(kMaxDeviceTreeLevel)) {
      throw EDeviceSetupError(
          Where(fileName, number) + QStringLiteral(": Invalid level (%1) for item \"%2\"").arg(level).arg(itemText),
          number);
    }
    TDeviceTreeNode* parent = path.empty() ? nullptr : path.back().node;
    path.push_back({level, read.AddLoadedNode(parent, itemText)});
  }
  tree.TakeItems(read);
}

void LoadDeviceSetup(const QString& fileName, TDeviceTree& tree) {
  QString text;
  try {
    text = ReadTextFile(fileName);
  } catch (const EFileError& e) {
    throw EDeviceSetupError(QString::fromStdString(e.what()), 0);
  }
  ReadDeviceSetupText(text, tree, fileName);
}

QByteArray DeviceSetupBytes(const TDeviceTree& tree) {
  return EncodeTextFile(DeviceSetupText(tree));
}

void SaveDeviceSetup(const TDeviceTree& tree, const QString& fileName) {
  const QByteArray bytes = DeviceSetupBytes(tree);
  try {
    WriteFileAtomically(fileName, bytes);
  } catch (const EFileError& e) {
    throw EDeviceSetupError(QString::fromStdString(e.what()), 0);
  }
}

}  // namespace tyrne
