#include "graph/control/KvLabelMeasurer.h"

#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvPlaceholders.h"
#include "graph/foundations/KvRichCaption.h"

namespace tyrne {
namespace {

constexpr int kMaxCache = 4096;  // distinct labels of a few hundred axes

QSizeF MeasureText(const QString& text, const TKvFont& font) {
  if (text.isEmpty()) return QSizeF(0, 0);
  TKvRichCaptionRec rec;
  rec.Text = text;
  rec.Font = const_cast<TKvFont*>(&font);  // only read
  MeasureRichCaptionText(rec);
  return QSizeF(rec.Width, rec.Height);
}

}  // namespace

QSizeF TKvFontLabelMeasurer::Measure(const QString& markup, const TKvFont& font, double angle) {
  // Keyed by the text with its placeholders' current values, so a changed value is measured anew.
  const QString text = ParseCaptionPlaceholders(markup, nullptr);
  const QString key = text + QChar(0) + font.Name() + QChar(0) + QString::number(font.GetSize()) + QChar(0) +
                      QString::number(font.Style()) + QChar(0) + QString::number(angle);
  const auto it = cache_.constFind(key);
  if (it != cache_.constEnd()) return *it;
  if (cache_.size() >= kMaxCache) cache_.clear();
  const QSizeF size = MeasureText(text, font);
  cache_.insert(key, size);
  return size;
}

IKvLabelMeasurer& DefaultLabelMeasurer() {
  static TKvFontLabelMeasurer measurer;
  return measurer;
}

}  // namespace tyrne
