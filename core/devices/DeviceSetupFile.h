#pragma once
// Device configuration files (".tdc"): one line per tree item in index order, preceded by one tab per
// level, lines ended by CR LF. Written as Windows-1252, or as UTF-8 with a byte-order mark when a text
// holds a character that code page lacks; read in either (and UTF-16 with its mark).
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <stdexcept>

namespace tyrne {

class TDeviceTree;

// Deeper lines are refused (a device tree has three or four levels).
inline constexpr int kMaxDeviceTreeLevel = 255;

// A device configuration that cannot be read; the message names the file and, for a bad line, its number.
class EDeviceSetupError : public std::runtime_error {
 public:
  EDeviceSetupError(const QString& message, int line);
  QString Message() const;
  int Line() const { return line_; }  // 1-based; 0 when the file itself could not be read

 private:
  int line_;
};

// The file text of a tree, and its bytes as saved.
QString DeviceSetupText(const TDeviceTree& tree);
QByteArray DeviceSetupBytes(const TDeviceTree& tree);
// Replaces the items of `tree` by those of a file text. A line's level is the number of its leading tabs
// or blanks; a line more than one level deeper than the one before fails, and then `tree` keeps its items.
// `fileName` only goes into the error message.
void ReadDeviceSetupText(QStringView text, TDeviceTree& tree, const QString& fileName = QString());

// Raise EDeviceSetupError; on failure the tree, or the file, stays as it was.
void LoadDeviceSetup(const QString& fileName, TDeviceTree& tree);
void SaveDeviceSetup(const TDeviceTree& tree, const QString& fileName);

}  // namespace tyrne
