// Pictures of a graph family: its size (scroll bars left out), the family painted into one graphics (the
// parent at the bottom, the child graphs stacked above it from the last to the first), raster files through
// Qt's image writers, the clipboard and printing. A failed encode raises instead of leaving a short file.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSvgGenerator>

#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvGifWriter.h"
#include "graph/control/KvGraphChildren.h"
#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvEmfGraphics.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

bool Shown(const QScrollBar* bar) { return bar && bar->isVisibleTo(bar->parentWidget()); }

// The Qt writer of each raster format, by the MIME type the format names; none for EMF, EXIF and Icon.
QByteArray WriterFormat(TKvImageFileFormat format) {
  static const char* const kMime[] = {nullptr, "image/bmp", "image/jpeg", "image/png", "image/gif", "image/tiff",
                                      nullptr, nullptr};
  const char* mime = kMime[int(format)];
  if (!mime) return {};
  const QList<QByteArray> mimes = QImageWriter::supportedMimeTypes();
  if (!mimes.contains(QByteArray(mime))) return {};
  return QImageWriter::imageFormatsForMimeType(mime).value(0);
}

// Sets a graph's picture flags for the span of one paint, also when the paint raises.
class TPictureFlags {
 public:
  TPictureFlags(bool& image, bool& metafile, bool recording) : image_(image), metafile_(metafile) {
    image_ = true;
    metafile_ = recording;
  }
  ~TPictureFlags() {
    image_ = false;
    metafile_ = false;
  }
  TPictureFlags(const TPictureFlags&) = delete;
  TPictureFlags& operator=(const TPictureFlags&) = delete;

 private:
  bool& image_;
  bool& metafile_;
};

}  // namespace

// ---- size

// A coupled graph's family parent is the graph whose child its primary X axis is.
TKvGraph2D* TKvGraph2D::FamilyParent() {
  if (recalculate_) CheckCoupled();
  TKvGraph2D* parent = this;
  if (isCoupled_ && primaryX_)
    if (auto* g = dynamic_cast<TKvGraph2D*>(primaryX_->ParentControl())) parent = g;
  if (parent != this && parent->recalculate_) parent->CheckCoupled();
  return parent;
}

int TKvGraph2D::PictureHeight() const { return Height() - (Shown(hScroll_) ? hScroll_->height() : 0); }

int TKvGraph2D::ImageGraphLeft() {
  TKvGraph2D* p = FamilyParent();
  int left = p->Visible() && Shown(p->vScroll_) ? p->vScroll_->width() : 0;
  if (!p->hasChildGraphs_) return left;
  const QList<TKvGraph2D*> children = p->ChildGraphs();
  for (const TKvGraph2D* c : children)
    if (Shown(c->vScroll_)) left = std::max(left, c->vScroll_->width());
  if (left <= 0) return left;
  QList<TKvAxis*> axes = p->axes_;
  for (const TKvGraph2D* c : children) axes << c->axes_;
  for (const TKvAxis* a : axes)
    if (a->Position() == TKvAxisPosition::Left) left = std::min(left, a->Left());
  return left;
}

int TKvGraph2D::ImgageGraphHeight() {
  TKvGraph2D* p = FamilyParent();
  int height = p->Visible() ? p->PictureHeight() : p->Height();
  if (p->hasChildGraphs_)
    for (const TKvGraph2D* c : p->ChildGraphs()) height += c->PictureHeight();
  return height;
}

// ---- painting

void TKvGraph2D::PaintPicture(TKvGraphics& g, bool metafile) {
  const QTransform before = g.Transform();
  const int dx = -ImageGraphLeft();
  if (dx != 0) g.TranslateTransform(float(dx), 0);
  TKvGraph2D* p = FamilyParent();
  if (p->hasChildGraphs_) {
    const QList<TKvGraph2D*> children = p->ChildGraphs();
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
      children[i]->PaintIntoPicture(g, metafile);
      g.TranslateTransform(0, float(children[i]->PictureHeight()));
    }
  }
  p->PaintIntoPicture(g, metafile);
  g.SetTransform(before);
}

// The paint pass draws the axes, legends and markers; the widgets on the window that draw themselves into
// pictures (rich labels) follow at their places when visible.
void TKvGraph2D::PaintIntoPicture(TKvGraphics& g, bool metafile) {
  const TPictureFlags flags(doingImage_, doingMetafile_, metafile);
  const QTransform before = g.Transform();
  PaintGr(g);
  for (QObject* child : Widget()->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    auto* picture = dynamic_cast<IKvPictureWidget*>(child);
    if (!w || !picture || !w->isVisibleTo(Widget())) continue;
    g.SetTransform(before);
    g.TranslateTransform(float(w->x()), float(w->y()));
    picture->PaintPicture(g);
  }
  g.SetTransform(before);
}

// 24-bit opaque on the exchange colour, or 32-bit on transparent white.
QImage TKvGraph2D::PictureImage(bool removeTransparency, TColor transparentExchangeColor) {
  const int width = Width() - ImageGraphLeft();
  const int height = ImgageGraphHeight();
  QImage image(std::max(width, 1), std::max(height, 1),
               removeTransparency ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  if (image.isNull()) throw EKvError(QStringLiteral("No memory for a picture of %1 x %2 pixels").arg(width).arg(height));
  image.fill(removeTransparency ? QColor::fromRgb(ColorToARGB(transparentExchangeColor) | 0xFF000000u)
                                : QColor::fromRgba(0x00FFFFFFu));
  QPainter painter(&image);
  {
    TKvPainterGraphics g(painter);
    PaintPicture(g, false);
  }
  painter.end();
  return image;
}

// ---- files

void TKvGraph2D::SaveImage(QIODevice& stream, TKvImageFileFormat format, bool removeTransparency,
                           TColor transparentExchangeColor) {
  if (format == TKvImageFileFormat::EMF) {
    const QByteArray bytes = AsTMetafile();
    if (stream.write(bytes) != bytes.size())
      throw EStreamError(QStringLiteral("The metafile could not be written: %1").arg(stream.errorString()));
    return;
  }
  if (format == TKvImageFileFormat::GIF) return WriteGifImage(stream, PictureImage(removeTransparency, transparentExchangeColor));
  const QByteArray writerFormat = WriterFormat(format);
  if (writerFormat.isEmpty())
    throw EExternal(QStringLiteral("No image encoder for the picture format %1").arg(int(format)));
  const QImage image = PictureImage(removeTransparency, transparentExchangeColor);
  QImageWriter writer(&stream, writerFormat);
  if (!writer.write(image))
    throw EStreamError(QStringLiteral("The picture could not be encoded: %1").arg(writer.errorString()));
}

void TKvGraph2D::SaveImage(const QString& fileName, TKvImageFileFormat format, bool removeTransparency,
                           TColor transparentExchangeColor) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  SaveImage(buffer, format, removeTransparency, transparentExchangeColor);
  WriteFileAtomically(fileName, bytes);
}

QImage TKvGraph2D::AsTBitmap(TColor transparentExchangeColor) { return PictureImage(true, transparentExchangeColor); }

// The family recorded as vectors, with fractional grid coordinates.
QByteArray TKvGraph2D::AsTMetafile() {
  TKvEmfGraphics g(std::max(Width() - ImageGraphLeft(), 1), std::max(ImgageGraphHeight(), 1));
  PaintPicture(g, true);
  return g.Finish();
}

// ---- clipboard and printing

// The bitmap, an SVG drawing of the same paint and the Enhanced Metafile.
void TKvGraph2D::CopyToClipboard() {
  auto mime = std::make_unique<QMimeData>();
  mime->setImageData(PictureImage(true, 0x00FFFFFF));
  QByteArray svg;
  {
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const QSize size(Width() - ImageGraphLeft(), ImgageGraphHeight());
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter(&generator);
    TKvPainterGraphics g(painter);
    PaintPicture(g, true);
  }
  mime->setData(QStringLiteral("image/svg+xml"), svg);
  mime->setData(QStringLiteral("image/x-emf"), AsTMetafile());
  QGuiApplication::clipboard()->setMimeData(mime.release());
}

void TKvGraph2D::PrintTo(QPrinter* printer, const QRect& rect) {
  if (!printer) return;
  QPainter painter;
  if (!painter.begin(printer)) throw EExternal(QStringLiteral("The printer cannot be painted on"));
  PrintTo(&painter, rect);
}

// Keeps the aspect ratio: a relatively wider picture fills the width at the top of the rectangle, a taller
// one its height, centred horizontally.
void TKvGraph2D::PrintTo(QPainter* printerPainter, const QRect& rect) {
  if (!printerPainter) return;
  const double frameW = Width() - ImageGraphLeft();
  const double frameH = ImgageGraphHeight();
  if (frameW <= 0 || frameH <= 0 || rect.width() <= 0 || rect.height() <= 0) return;
  const double a = frameW / frameH;
  const double w = rect.width(), h = rect.height();
  QRectF target;
  if (a > w / h)
    target = QRectF(rect.left(), rect.top(), w, w / a);
  else
    target = QRectF(rect.left() + (w - a * h) / 2, rect.top(), a * h, h);
  TKvPainterGraphics g(*printerPainter);
  // What the graph has beyond the picture (beside and under its scroll bars) stays off the page.
  g.SetDeviceFrame(target);
  QTransform place;
  place.translate(target.left(), target.top());
  place.scale(target.width() / frameW, target.height() / frameH);
  g.SetTransform(place);
  PaintPicture(g, true);
}

}  // namespace tyrne
