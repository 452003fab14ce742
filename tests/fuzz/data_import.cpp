// The data imports take a typed pattern and pasted text: the first line of the input is the pattern, the
// rest the text. Matching is bounded and every match is a piece of the text; each match reads as a value
// with a position inside it; X and Y lines read whole or not at all.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "app/DataImport.h"
#include "base/FormatSettings.h"
#include "instruments/catalogue/RegexResults.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype cut = input.indexOf(u'\n');
  const QString pattern = cut < 0 ? input : input.left(cut);
  const QString text = cut < 0 ? QString() : input.mid(cut + 1);
  QStringList matches;
  QString message;
  if (!tyrne::RegexMatches(text, pattern, matches, message)) Check(!message.isEmpty());
  for (const QString& match : matches) {
    Check(text.contains(match));
    const tyrne::TImportValue value = tyrne::ReadImportValue(match);
    Check(value.ErrorPosition >= 0 && value.ErrorPosition <= match.size() + 1);
    Check(value.ErrorPosition != 0 || !std::isnan(value.Value) || match.trimmed().compare("NAN", Qt::CaseInsensitive) == 0);
    if (value.ErrorPosition != 0) Check(value.Value == 0);
  }
  const QStringList lines = tyrne::TextLines(text);
  QList<tyrne::TXYPoint> points{{1, 2}};
  if (tyrne::ReadXYPoints(lines, matches, tyrne::FormatSettings(), points, message))
    Check(points.size() == lines.size());
  else
    Check(!message.isEmpty() && points.size() == 1);
  return 0;
}
