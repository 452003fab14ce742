#pragma once
// GIF files through giflib (Qt has no GIF writer): the picture reduced to at most 256 colours, the first
// fully transparent colour of the table marked as transparent.
class QImage;
class QIODevice;

namespace tyrne {

// Raises EKvError when giflib fails or the device takes less than it was given.
void WriteGifImage(QIODevice& device, const QImage& image);

}  // namespace tyrne
