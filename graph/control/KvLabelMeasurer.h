#pragma once
// Measurement of axis captions. The axis asks an IKvLabelMeasurer for the unrotated size of a caption;
// tests inject a measurer of their own, so ticks and layout are computed without fonts.
#include <QHash>
#include <QSizeF>
#include <QString>

namespace tyrne {

class TKvFont;

class IKvLabelMeasurer {
 public:
  virtual ~IKvLabelMeasurer() = default;
  // Width and height of the caption markup in the font, before it is turned by angle (degrees).
  virtual QSizeF Measure(const QString& markup, const TKvFont& font, double angle) = 0;
};

// Measures through the rich-caption module (markup, placeholders, 96 dpi faces). Results are cached by
// the text with its placeholders replaced, the font's family, size and style, and angle.
class TKvFontLabelMeasurer : public IKvLabelMeasurer {
 public:
  QSizeF Measure(const QString& markup, const TKvFont& font, double angle) override;
  int CacheSize() const { return int(cache_.size()); }

 private:
  QHash<QString, QSizeF> cache_;
};

// The measurer every axis uses unless it is given another one.
IKvLabelMeasurer& DefaultLabelMeasurer();

}  // namespace tyrne
