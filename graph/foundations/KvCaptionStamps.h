#pragma once
// Rich captions drawn as images: each caption is rendered once per text, font, colour and sub-pixel
// position into an image of its own, which later paints stamp onto the device. Text is filled as glyph
// outlines, which costs far more than copying its pixels; captions that stay while the rest of a graph is
// painted again (legend items) are drawn this way. Only unrotated captions anchored middle-left, without
// font effects or gradients, on a backend that takes stamps; all others are drawn as they are.
#include <QHash>
#include <QImage>
#include <QString>

namespace tyrne {

class TKvGraphics;
struct TKvRichCaptionRec;

class TKvCaptionStamps {
 public:
  // Draws the caption (measured first when it never was), as DrawRichCaption would.
  void Draw(TKvRichCaptionRec& rec, TKvGraphics& g);
  int Count() const { return int(images_.size()); }  // images kept
  void Clear() { images_.clear(); }

 private:
  QHash<QString, QImage> images_;
};

}  // namespace tyrne
