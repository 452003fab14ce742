#include "graph/control/KvLabelMeasurer.h"

#include <QFontMetricsF>

namespace tyrne {
namespace {

constexpr int kMaxCache = 4096;  // distinct labels of a few hundred axes

// Text runs of the markup: plain text, or after "\+" / "\-" a run at reduced size.
QSizeF MeasureMarkup(const QString& markup, const QFont& font) {
  QFont small = font;
  small.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 2 / 3 : 8);
  const QFontMetricsF normal(font), reduced(small);
  double width = 0;
  QString run;
  bool smallRun = false;
  auto flush = [&] {
    width += (smallRun ? reduced : normal).horizontalAdvance(run);
    run.clear();
  };
  for (qsizetype i = 0; i < markup.size(); ++i) {
    const QChar c = markup[i];
    if (c == '\\' && i + 1 < markup.size()) {
      const QChar k = markup[i + 1];
      if (k == '+' || k == '-' || k == 'n') {
        flush();
        smallRun = k != 'n';
        ++i;
        continue;
      }
      if (k == '\\') ++i;
    }
    run += markup[i];
  }
  flush();
  return QSizeF(width, markup.isEmpty() ? 0 : normal.height());
}

}  // namespace

QSizeF TKvFontLabelMeasurer::Measure(const QString& markup, const QFont& font, double angle) {
  const QString key = markup + QChar(0) + font.key() + QChar(0) + QString::number(angle);
  const auto it = cache_.constFind(key);
  if (it != cache_.constEnd()) return *it;
  if (cache_.size() >= kMaxCache) cache_.clear();
  const QSizeF size = MeasureMarkup(markup, font);
  cache_.insert(key, size);
  return size;
}

IKvLabelMeasurer& DefaultLabelMeasurer() {
  static TKvFontLabelMeasurer measurer;
  return measurer;
}

}  // namespace tyrne
