#include "graph/control/KvLabelMeasurer.h"

#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvRichCaption.h"

namespace tyrne {
namespace {

constexpr int kMaxCache = 4096;  // distinct labels of a few hundred axes

QSizeF MeasureMarkup(const QString& markup, const TKvFont& font) {
  if (markup.isEmpty()) return QSizeF(0, 0);
  TKvRichCaptionRec rec;
  rec.Caption = markup;
  rec.Font = const_cast<TKvFont*>(&font);  // only read
  MeasureRichCaption(rec, nullptr, nullptr);
  return QSizeF(rec.Width, rec.Height);
}

}  // namespace

QSizeF TKvFontLabelMeasurer::Measure(const QString& markup, const TKvFont& font, double angle) {
  const QString key = markup + QChar(0) + font.Name() + QChar(0) + QString::number(font.GetSize()) + QChar(0) +
                      QString::number(font.Style()) + QChar(0) + QString::number(angle);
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
