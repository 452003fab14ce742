/*
 * Writes a QImage as a single-frame GIF. The picture is reduced to a colour table, the table is
 * copied into a giflib map, then screen descriptor, optional transparency, image descriptor and
 * rows go out in that order. After the first failure `ok` skips the remaining records, but closing
 * and freeing still run before the error is raised.
 */
#include "graph/control/KvGifWriter.h"

#include <gif_lib.h>

#include <QIODevice>
#include <QImage>

#include "graph/foundations/KvErrors.h"

namespace tyrne {
namespace {

// giflib compares the returned count with length, so a short write or -1 fails the call.
int WriteToDevice(GifFileType* gif, const GifByteType* data, int length) {
  auto* device = static_cast<QIODevice*>(gif->UserData);
  return int(device->write(reinterpret_cast<const char*>(data), length));
}

[[noreturn]] void Fail(int error) {
  throw EStreamError(QStringLiteral("The GIF picture could not be written: %1").arg(QString::fromLatin1(GifErrorString(error))));
}

}  // namespace

void WriteGifImage(QIODevice& device, const QImage& image) {
  const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  if (indexed.isNull() || !device.isWritable()) throw EStreamError("The GIF picture could not be written");
  const QList<QRgb> colors = indexed.colorTable();
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  if (!map) Fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  int transparent = NO_TRANSPARENT_COLOR;
  for (int i = 0; i < 256; ++i) {
    const QRgb c = i < colors.size() ? colors[i] : 0;
    map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    // Padding entries have alpha 0 too, so the size test keeps them out: with 3 colours, entries 3
    // to 255 are black and never chosen.
    if (i < colors.size() && qAlpha(c) == 0 && transparent == NO_TRANSPARENT_COLOR) transparent = i;
  }
  int error = 0;
  GifFileType* gif = EGifOpen(&device, WriteToDevice, &error);
  if (!gif) {
    GifFreeMapObject(map);
    Fail(error);
  }
  // The transparency extension below needs GIF89a.
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK;
  if (ok && transparent != NO_TRANSPARENT_COLOR) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = transparent;
    GifByteType extension[4];
    const size_t n = EGifGCBToExtension(&gcb, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), extension) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  // Row by row, because QImage pads its rows to 4 bytes: 10 pixels occupy 12.
  for (int y = 0; ok && y < indexed.height(); ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
  // Read before closing, which frees gif.
  const int lineError = gif->Error;
  const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
  GifFreeMapObject(map);
  if (!ok) Fail(lineError);
  if (!closed) Fail(error);
}

}  // namespace tyrne
