#include "base/Common.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <mutex>
#include <random>

#include "base/FormatPattern.h"
#include "base/Logging.h"
#include "base/NumberText.h"

#ifndef TYRNE_VERSION_MAJOR
#error "base/CMakeLists.txt passes the build's version"
#endif

namespace tyrne {

void SortUnique(QStringList& list) {
  // Case-insensitive locale order: the locale's collation of the case-folded texts. Two texts that
  // differ only in letter case compare equal, so the stable sort keeps the first and the rest go.
  QCollator collator(QLocale::system());
  QStringList folded;
  folded.reserve(list.size());
  for (const QString& s : list) folded << s.toCaseFolded();
  std::vector<qsizetype> order(size_t(list.size()));
  for (qsizetype i = 0; i < list.size(); ++i) order[size_t(i)] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](qsizetype a, qsizetype b) { return collator.compare(folded[a], folded[b]) < 0; });
  QStringList out;
  out.reserve(list.size());
  qsizetype last = -1;
  for (qsizetype i : order) {
    if (last >= 0 && collator.compare(folded[last], folded[i]) == 0) continue;
    out << list[i];
    last = i;
  }
  list = out;
}

QString RandomName(int n) {
  // One generator for the process, seeded once: names drawn within one clock tick still differ.
  static std::mutex mutex;
  static std::mt19937 generator{std::random_device{}()};
  if (n < 1) return {};
  QString out;
  out.reserve(n);
  std::uniform_int_distribution<int> letter(0, 25);
  std::lock_guard<std::mutex> lock(mutex);
  for (int i = 0; i < n; ++i) out += QChar('A' + letter(generator));
  return out;
}

QString StripRichCodes(const QString& text) {
  QString s = text;
  for (const char* code : {"\\+", "\\-", "\\b", "\\i", "\\u", "\\o"}) s.remove(QLatin1StringView(code));
  return s;
}

QString FitToWidth(const QString& text, int width) {
  if (width <= 0) return {};
  if (text.size() <= width) return text + QString(width - text.size(), ' ');
  return text.left(width - 1) + ' ';
}

QString NumberToWidth(double value, int width, const TFormatSettings& fs) {
  QString text;
  for (int precision = 15; precision >= 1; --precision) {
    text = FloatToStr(value, fs, precision);
    if (text.size() < width) break;
  }
  return FitToWidth(text, width);
}

double NewStrToFloat(const QString& text, QChar decimalSeparator) {
  double value = 0;
  if (TryStrToFloat(text, value, decimalSeparator)) return value;
  CommonLog(QStringLiteral("NewStrToFloat convert error on:") + text);
  return 0;
}

QByteArray DigitsOnly(const QByteArray& text) {
  QByteArray out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

QString FormatFloatKeepSeparator(const QString& format, double value) {
  const QChar wanted = format.contains(',') ? QChar(',') : QChar('.');
  QString f = format;
  f.replace(',', '.');
  // Formatted with "." and then turned: a locale separator that is neither "," nor "." stays out.
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  QString s = FormatFloat(f, value, fs);
  if (wanted == ',') s.replace('.', ',');
  return s;
}

QString VersionText(std::uint32_t versionMS, std::uint32_t versionLS) {
  return QStringLiteral("v%1.%2.%3").arg(versionMS >> 16).arg(versionMS & 0xFFFF).arg(versionLS >> 16);
}

QString FileVersionText(const QString& fileName) {
  // Linux executables carry no version resource; the program's own file has the build's version.
  if (!QCoreApplication::instance() || fileName.isEmpty()) return {};
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  const QString file = QFileInfo(fileName).canonicalFilePath();
  if (file.isEmpty() || file != self) return {};
  return VersionText((std::uint32_t(TYRNE_VERSION_MAJOR) << 16) | std::uint32_t(TYRNE_VERSION_MINOR),
                     std::uint32_t(TYRNE_VERSION_PATCH) << 16);
}

bool FolderWritable(const QString& folder) {
  // A unique name, removed at once: an interrupted test leaves nothing that blocks the next one.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("chk_XXXXXX.tmp")));
  probe.setAutoRemove(true);
  if (!probe.open()) return false;
  probe.close();
  probe.remove();
  return true;
}

}  // namespace tyrne
