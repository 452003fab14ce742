// The picture on the clipboard (bitmap, SVG and EMF), and printed into a PDF that pdftoppm rasterises again.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSvgRenderer>
#include <functional>

#include "tests/graph_export/PictureFixture.h"

namespace tyrne::test {
namespace {

constexpr QRgb kNavy = 0xFF000080;

TEST_F(PictureTest, ClipboardTakesTheBitmapAndAnSvgOfTheSamePaint) {
  graph->SetBackColor(kNavy);
  QGuiApplication::clipboard()->clear();
  graph->CopyToClipboard();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  ASSERT_TRUE(mime->hasImage());
  const QImage bitmap = qvariant_cast<QImage>(mime->imageData());
  EXPECT_EQ(bitmap.size(), QSize(400, 300));
  EXPECT_EQ(bitmap.pixel(2, 2), kNavy);
  // The SVG drawing renders to the same picture: navy background, the red series.
  QSvgRenderer svg(mime->data(QStringLiteral("image/svg+xml")));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox(), QRect(0, 0, 400, 300));
  QImage drawn(400, 300, QImage::Format_ARGB32);
  drawn.fill(Qt::white);
  QPainter p(&drawn);
  svg.render(&p);
  p.end();
  EXPECT_EQ(drawn.pixel(2, 2), kNavy);
  EXPECT_EQ(drawn.pixel(200, 150), bitmap.pixel(200, 150));
  EXPECT_GT(CountColor(drawn, 0xFFFF0000), 50);
  // And the Enhanced Metafile's bytes.
  EXPECT_EQ(mime->data(QStringLiteral("image/x-emf")).mid(40, 4), QByteArray(" EMF"));
}

// Prints the graph into `rect` of an A4 page at 72 dpi and returns the page as pdftoppm renders it.
QImage PrintedPage(TKvGraph2D* graph, const QString& pdf, QRect rect) {
  {
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(72);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    graph->PrintTo(&printer, rect);
  }
  const QString prefix = pdf + QStringLiteral(".page");
  QProcess::execute(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                     pdf, prefix});
  return QImage(prefix + QStringLiteral(".png"));
}

TEST_F(PictureTest, PrintKeepsTheAspectRatioInTheRectangle) {
  graph->SetBackColor(kNavy);  // the picture's box is its background
  struct Case {
    const char* name;
    QRect rect;
    bool wide;  // the rectangle is relatively wider than the picture
  };
  const Case cases[] = {{"wide", QRect(50, 50, 400, 100), true}, {"tall", QRect(50, 300, 200, 400), false}};
  // Zoomed, the graph shows its scroll bars: what lies beside and under them stays out of the picture and
  // off the page.
  for (bool zoomed : {false, true}) {
    if (zoomed) {
      graph->ZoomTo({100, 80}, {250, 200});
      ScreenPaint(graph);
      ASSERT_GT(graph->ImageGraphLeft(), 0);
      ASSERT_LT(graph->ImgageGraphHeight(), graph->Height());
    }
    const double frameW = graph->Width() - graph->ImageGraphLeft(), frameH = graph->ImgageGraphHeight();
    const double a = frameW / frameH;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (zoomed ? ", zoomed" : ""));
      // Relatively wider rectangle: full height, centred horizontally; relatively taller: full width at the top.
      const QRectF box = c.wide ? QRectF(c.rect.left() + (c.rect.width() - a * c.rect.height()) / 2, c.rect.top(),
                                         a * c.rect.height(), c.rect.height())
                                : QRectF(c.rect.left(), c.rect.top(), c.rect.width(), c.rect.width() / a);
      const QImage page = PrintedPage(
          graph, temp.file(QString::fromLatin1(c.name) + (zoomed ? QStringLiteral("z") : QString()) + QStringLiteral(".pdf")),
          c.rect);
      ASSERT_FALSE(page.isNull());
      ASSERT_EQ(page.size(), QSize(595, 842));
      const QRect ink = InkBox(page);
      EXPECT_NEAR(ink.left(), box.left(), 1.5);
      EXPECT_NEAR(ink.top(), box.top(), 1.5);
      EXPECT_NEAR(ink.right() + 1, box.right(), 1.5);
      EXPECT_NEAR(ink.bottom() + 1, box.bottom(), 1.5);
      // The series is in the picture, scaled with it.
      EXPECT_GT(CountColor(page.copy(ink), 0xFFFF0000, {}) + CountColor(page.copy(ink), 0xFFFE0000, {}), 5);
    }
  }
}

// A vector picture lays the graph out without scroll bars when a layout is pending (new data, a zoom): the
// screen keeps the scroll bars of a zoomed graph all the same.
TEST_F(PictureTest, VectorPicturesLeaveTheScreensScrollBarsShown) {
  graph->ZoomTo({100, 80}, {250, 200});
  ScreenPaint(graph);
  ASSERT_TRUE(graph->HorizontalScrollBar()->isVisibleTo(graph->Widget()));
  ASSERT_TRUE(graph->VerticalScrollbar()->isVisibleTo(graph->Widget()));
  const struct {
    const char* name;
    std::function<void()> picture;
  } cases[] = {
      {"EMF file", [&] { graph->SaveImage(temp.file(QStringLiteral("g.emf")), TKvImageFileFormat::EMF, false, 0xFFFFFF); }},
      {"clipboard", [&] { graph->CopyToClipboard(); }},
      {"printer", [&] {
         QPrinter printer(QPrinter::ScreenResolution);
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(temp.file(QStringLiteral("g.pdf")));
         graph->PrintTo(&printer, QRect(0, 0, 400, 300));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    graph->Modified();
    c.picture();
    ScreenPaint(graph);
    EXPECT_TRUE(graph->HorizontalScrollBar()->isVisibleTo(graph->Widget()));
    EXPECT_TRUE(graph->VerticalScrollbar()->isVisibleTo(graph->Widget()));
  }
}

TEST_F(PictureTest, PrintWithoutPrinterDoesNothing) {
  graph->PrintTo(static_cast<QPrinter*>(nullptr), QRect(0, 0, 100, 100));
  graph->PrintTo(static_cast<QPainter*>(nullptr), QRect(0, 0, 100, 100));
  EXPECT_FALSE(graph->DoingMetafile());
}

}  // namespace
}  // namespace tyrne::test
