#include "graph/control/KvLabelMeasurer.h"

#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvRichCaption.h"

namespace tyrne {
namespace {

constexpr int kMaxCache = 4096;  // distinct labels of a few hundred axes

// The caption laid out by the rich-caption module in a caption font like the axis font, so that what the
// ladders measure is what the axis draws.
QSizeF MeasureMarkup(const QString& markup, const QFont& font) {
  TKvFont kvFont;
  kvFont.SetName(font.family());
  kvFont.SetSize(float(font.pointSizeF() > 0 ? font.pointSizeF() : 8));
  kvFont.SetStyle(TKvFontStyles((font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                                (font.strikeOut() ? 8 : 0)));
  TKvRichCaptionRec rec;
  rec.Caption = markup;
  rec.Font = &kvFont;
  MeasureRichCaption(rec, nullptr, nullptr);
  return markup.isEmpty() ? QSizeF(0, 0) : QSizeF(rec.Width, rec.Height);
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
