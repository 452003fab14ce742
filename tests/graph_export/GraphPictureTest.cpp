// Pictures of a graph family: their size without scroll bars, coupled graphs stacked, markers and rich
// labels by visibility, transparency, every raster format decoded again, and failed saves.
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>
#include <algorithm>
#include <random>
#include <vector>

#include "graph/controls/KvRichLabel.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/series/KvLabelWithArrowMarker.h"
#include "graph/series/KvLineSeries.h"
#include "tests/graph_drawing/DrawingTestSupport.h"
#include "platform/TextFile.h"
#include "tests/graph_export/PictureFixture.h"

namespace tyrne::test {
namespace {

constexpr QRgb kGreen = 0xFF00FF00;

// Mean absolute channel difference of two images of one size.
double MeanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int r = 0; r < x.height(); ++r)
    for (int c = 0; c < x.width(); ++c) {
      const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * x.width() * x.height());
}

TEST_F(PictureTest, PictureLeavesOutTheShownScrollBars) {
  struct Case {
    const char* name;
    bool horizontal, vertical;
  };
  for (const Case& c : {Case{"none", false, false}, Case{"vertical", false, true}, Case{"horizontal", true, false},
                        Case{"both", true, true}}) {
    SCOPED_TRACE(c.name);
    graph->HorizontalScrollBar()->setVisible(c.horizontal);
    graph->VerticalScrollbar()->setVisible(c.vertical);
    graph->HorizontalScrollBar()->resize(400, 17);
    graph->VerticalScrollbar()->resize(15, 300);
    EXPECT_EQ(graph->ImageGraphLeft(), c.vertical ? 15 : 0);
    EXPECT_EQ(graph->ImgageGraphHeight(), c.horizontal ? 283 : 300);
    const QImage image = graph->AsTBitmap(0x00FFFFFF);
    EXPECT_EQ(image.size(), QSize(c.vertical ? 385 : 400, c.horizontal ? 283 : 300));
    // The picture starts right of the bar: the paint shifted left by its width.
    if (c.vertical) {
      EXPECT_EQ(image.pixel(0, 150), ScreenPaint(graph).pixel(15, 150));
    }
  }
}

TEST_F(PictureTest, CoupledGraphsMakeOnePictureWithTheChildAbove) {
  graph->SetBackColor(0xFF0000FF);
  TKvGraph2D* child = MakeGraph(QStringLiteral("G2"), 400, 200, 0xFF00FF00);
  child->SetPrimaryXAxis(graph->PrimaryXAxis());
  graph->CheckCoupled();
  child->CheckCoupled();
  ASSERT_TRUE(graph->HasChildGraphs());
  ASSERT_TRUE(child->IsCoupledGraph());
  // Either graph gives the family's picture.
  for (TKvGraph2D* g : {graph, child}) {
    SCOPED_TRACE(g->Name().toStdString());
    EXPECT_EQ(g->ImgageGraphHeight(), 500);
    const QImage image = g->AsTBitmap(0x00FFFFFF);
    ASSERT_EQ(image.size(), QSize(400, 500));
    EXPECT_EQ(image.pixel(2, 2), kGreen);
    EXPECT_EQ(image.pixel(2, 198), kGreen);
    EXPECT_EQ(image.pixel(2, 202), 0xFF0000FF);
    EXPECT_EQ(image.pixel(2, 497), 0xFF0000FF);
  }
}

// A graph that is on no window measures its title for the layout too: its first picture already keeps
// the data area below the title, as every later one does.
TEST_F(PictureTest, TheFirstPictureLeavesRoomForTheTitle) {
  ASSERT_EQ(graph->Widget()->parentWidget(), nullptr);
  graph->SetCaption(QStringLiteral("Oven\rrun 3"));
  graph->SetCaptionVisible(true);
  const QImage first = graph->AsTBitmap(0x00FFFFFF);
  const float top = graph->DrawingArea().Y;
  EXPECT_GT(graph->TitleRec().Height, 20);
  EXPECT_GE(top, graph->TitleRec().Height);
  EXPECT_EQ(first, graph->AsTBitmap(0x00FFFFFF));
  // A title of more lines takes more room at the next picture.
  graph->SetCaption(QStringLiteral("Oven\rrun 3\rsample B"));
  graph->AsTBitmap(0x00FFFFFF);
  EXPECT_GT(graph->DrawingArea().Y, top);
  EXPECT_GE(graph->DrawingArea().Y, graph->TitleRec().Height);
}

TEST_F(PictureTest, VisibleMarkersAndRichLabelsAreDrawnInvisibleOnesAreNot) {
  auto* marker = new TKvLabelWithArrowMarker(form.get());
  marker->SetName(QStringLiteral("M1"));
  marker->SetGraph(graph);
  marker->SetXAxis(graph->PrimaryXAxis());
  marker->SetYAxis(graph->PrimaryYAxis());
  marker->SetX(3);
  marker->SetY(7);
  marker->SetCaption(QStringLiteral("Peak"));
  marker->SetCaptionBackColor(0xFF00FF00);
  marker->SetBentLength(20);
  marker->ParseCaption();
  graph->Calculate();
  auto* label = new TKvRichLabel(graph->Widget());
  label->SetBackColor(0xFF0000FF);
  label->SetCaption(QStringLiteral("Label"));
  label->move(300, 40);
  label->AdjustBounds();
  ScreenPaint(graph);
  for (bool markerShown : {true, false})
    for (bool labelShown : {true, false}) {
      SCOPED_TRACE(testing::Message() << "marker " << markerShown << " label " << labelShown);
      marker->SetVisible(markerShown);
      label->setVisible(labelShown);
      const QImage image = graph->AsTBitmap(0x00FFFFFF);
      EXPECT_EQ(CountColor(image, kGreen) > 10, markerShown);
      EXPECT_EQ(CountColor(image, 0xFF0000FF, label->geometry()) > 10, labelShown);
    }
}

TEST_F(PictureTest, TransparentBackgroundStaysTransparentOrTakesTheExchangeColour) {
  graph->SetBackColor(0x00FFFFFF);
  for (TKvImageFileFormat format : {TKvImageFileFormat::PNG, TKvImageFileFormat::GIF})
    for (bool remove : {false, true}) {
      SCOPED_TRACE(testing::Message() << "format " << int(format) << " remove " << remove);
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      graph->SaveImage(buffer, format, remove, 0x0000FF00);  // $00BBGGRR: green
      QImage image;
      ASSERT_TRUE(image.loadFromData(buffer.data()));
      EXPECT_EQ(image.hasAlphaChannel(), !remove);
      const QRgb corner = image.convertToFormat(QImage::Format_ARGB32).pixel(1, 1);
      if (remove)
        EXPECT_EQ(corner, kGreen);
      else
        EXPECT_EQ(qAlpha(corner), 0);
      // The series is drawn opaque either way.
      EXPECT_GT(CountColor(image, 0xFFFF0000), 50);
    }
}

TEST_F(PictureTest, EveryRasterFormatDecodesToTheScreenPaint) {
  struct Case {
    TKvImageFileFormat format;
    const char* file;
    double tolerance;  // mean channel difference
  };
  // The lossless formats differ only where the picture's smoothed rectangles and lines along the axes are
  // blended by their covered shares and the screen's painter rounds its own way: a few levels, at edges.
  constexpr double kBlended = 0.01;
  const Case cases[] = {{TKvImageFileFormat::BMP, "g.bmp", kBlended},
                        {TKvImageFileFormat::PNG, "g.png", kBlended},
                        {TKvImageFileFormat::TIFF, "g.tif", kBlended},
                        {TKvImageFileFormat::JPEG, "g.jpg", 3},
                        {TKvImageFileFormat::GIF, "g.gif", 2}};
  const QImage screen = ScreenPaint(graph);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString name = temp.file(QString::fromLatin1(c.file));
    graph->SaveImage(name, c.format, true, 0x00FFFFFF);
    QImageReader reader(name);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(image.size(), screen.size());
    EXPECT_LE(MeanDifference(image, screen), c.tolerance);
    if (c.tolerance == kBlended) {
      EXPECT_LE(LargestDifference(image.convertToFormat(QImage::Format_ARGB32), screen), 12);
    }
  }
}

TEST_F(PictureTest, FailedSavesRaiseAndKeepTheOldFile) {
  // No folder: the file system's reason.
  EXPECT_THROW(graph->SaveImage(temp.file(QStringLiteral("none/g.png")), TKvImageFileFormat::PNG, true, 0xFFFFFF),
               EFileError);
  // No encoder for the format: raised, and the picture of that name stays as it was.
  temp.write(QStringLiteral("old.png"), "old picture");
  for (TKvImageFileFormat f : {TKvImageFileFormat::EXIF, TKvImageFileFormat::Icon}) {
    EXPECT_THROW(graph->SaveImage(temp.file(QStringLiteral("old.png")), f, true, 0xFFFFFF), EKvError);
    EXPECT_EQ(temp.read(QStringLiteral("old.png")), QByteArray("old picture"));
  }
  // A stream that takes nothing.
  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_THROW(graph->SaveImage(readOnly, TKvImageFileFormat::PNG, true, 0xFFFFFF), EKvError);
  // The flags of the picture are cleared again.
  EXPECT_FALSE(graph->DoingImage());
  EXPECT_FALSE(graph->DoingMetafile());
}

// A whole graph with grids, labels and a long thin line painted straight into an image (grid lines as
// rectangles, glyph fills remembered and, the second time, replayed) gives the pixels of the same paint
// recorded as a picture and played onto an image, where every call reaches the painter as it is.
TEST_F(PictureTest, AnImagePaintHasThePixelsOfThePaintersOwnCalls) {
  TKvGraph2D* g = MakeGraph(QStringLiteral("G2"), 420, 300, 0xFFFFFFFF);
  g->MajorGridHorizontal()->SetVisible(true);
  g->MajorGridVertical()->SetVisible(true);
  g->MinorGridVertical()->SetVisible(true);
  std::mt19937 rng(21);
  std::normal_distribution<double> step(0, 0.05);
  std::vector<double> xs, ys;
  double y = 5;
  for (int i = 0; i < 20000; ++i) xs.push_back(10.0 * i / 19999), ys.push_back(y = std::clamp(y + step(rng), 0.5, 9.5));
  auto* s = new TKvLineSeries(g);
  s->SetName(QStringLiteral("G2S"));
  auto* vx = new TKvDoubleVector(form.get());
  auto* vy = new TKvDoubleVector(form.get());
  vx->SetInternalArray(xs);
  vy->SetInternalArray(ys);
  s->SetXAxis(g->PrimaryXAxis());
  s->SetYAxis(g->PrimaryYAxis());
  s->SetXData(vx);
  s->SetYData(vy);
  for (const TKvCustomGraph::TKvSmoothingMode mode :
       {TKvCustomGraph::TKvSmoothingMode::None, TKvCustomGraph::TKvSmoothingMode::AntiAlias}) {
    g->SetSmoothingMode(mode);
    auto paint = [&](QPaintDevice& device) {
      QPainter painter(&device);
      TKvPainterGraphics pg(painter);
      g->PaintGr(pg);
    };
    QImage direct(420, 300, QImage::Format_ARGB32_Premultiplied), played = direct;
    for (int pass = 0; pass < 2; ++pass) {
      direct.fill(Qt::white);
      paint(direct);
    }
    QPicture picture;
    paint(picture);
    played.fill(Qt::white);
    QPainter(&played).drawPicture(0, 0, picture);
    // Smoothed, the image's rectangles and lines along the axes are blended by their covered shares, where
    // the played picture reaches the painter: the painter's smoothing within a few levels.
    if (mode == TKvCustomGraph::TKvSmoothingMode::None) {
      EXPECT_EQ(direct, played);
    } else {
      EXPECT_LE(LargestDifference(direct, played), 12);
    }
    if (mode == TKvCustomGraph::TKvSmoothingMode::None) test::SaveForInspection(direct, QStringLiteral("speed_paths"));
  }
}

}  // namespace
}  // namespace tyrne::test
