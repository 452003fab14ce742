// The Enhanced Metafile of a graph, decoded again by libemf2svg: the SVG it gives draws the background,
// the axis lines, the series polyline and the caption's glyphs where the screen paint has them.
#include <emf2svg.h>

#include <QRegularExpression>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <map>
#include <vector>

#include "graph/control/KvGraph2D.h"
#include "graph/foundations/KvBrush.h"
#include "graph/foundations/KvEmfGraphics.h"
#include "tests/graph_export/PictureFixture.h"

namespace tyrne::test {
namespace {

QByteArray EmfToSvg(QByteArray emf) {
  generatorOptions options{};
  options.nameSpace = const_cast<char*>("svg");
  options.svgDelimiter = true;
  options.imgWidth = 0;
  options.imgHeight = 0;
  char* out = nullptr;
  size_t length = 0;
  const int ok = emf2svg(emf.data(), size_t(emf.size()), &out, &length, &options);
  QByteArray svg = ok && out ? QByteArray(out, qsizetype(length)) : QByteArray();
  free(out);
  return svg;
}

TEST_F(PictureTest, MetafileDecodesToTheGraphsLinesAndCaption) {
  graph->SetBackColor(0xFFFFFFFF);
  graph->SetCaption(QStringLiteral("Title"));
  graph->SetCaptionVisible(true);
  graph->Calculate();
  const QString name = temp.file(QStringLiteral("g.emf"));
  graph->SaveImage(name, TKvImageFileFormat::EMF, false, 0xFFFFFF);
  EXPECT_FALSE(graph->DoingMetafile());
  const QByteArray emf = temp.read(QStringLiteral("g.emf"));
  ASSERT_GT(emf.size(), 100);
  EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));  // the header's signature
  const QByteArray svg = EmfToSvg(emf);
  ASSERT_FALSE(svg.isEmpty());
  temp.write(QStringLiteral("g.svg"), svg);
  // The series is one red polyline, 3 pixels wide, from (1, 1) to (9, 9) where the screen draws it.
  const QRegularExpression line(QStringLiteral(R"(d="M ([\d.]+),([\d.]+) L ([\d.]+),([\d.]+) " stroke="#FF0000" stroke-width="3)"),
                                QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = line.match(QString::fromUtf8(svg));
  ASSERT_TRUE(m.hasMatch()) << svg.left(3000).toStdString();
  QRect red;
  const QImage screenLine = ScreenPaint(graph);
  for (int y = 0; y < screenLine.height(); ++y)
    for (int x = 0; x < screenLine.width(); ++x)
      if (screenLine.pixel(x, y) == 0xFFFF0000) red |= QRect(x, y, 1, 1);
  EXPECT_NEAR(m.captured(1).toDouble(), red.left() + 1, 2);
  EXPECT_NEAR(m.captured(2).toDouble(), red.bottom() - 1, 2);
  EXPECT_NEAR(m.captured(3).toDouble(), red.right() - 1, 2);
  EXPECT_NEAR(m.captured(4).toDouble(), red.top() + 1, 2);
  // Axis lines are vector lines too.
  EXPECT_GT(svg.count("stroke=\"#000080\"") + svg.count("stroke=\"#000000\""), 2);
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  QImage drawn(400, 300, QImage::Format_ARGB32);
  drawn.fill(Qt::white);
  QPainter p(&drawn);
  renderer.render(&p, QRectF(0, 0, 400, 300));
  p.end();
  const QImage screen = ScreenPaint(graph);
  // Ink where the screen has it: the series' ends, the axes and the title.
  const QRect screenInk = InkBox(screen), drawnInk = InkBox(drawn);
  EXPECT_NEAR(drawnInk.left(), screenInk.left(), 3);
  EXPECT_NEAR(drawnInk.top(), screenInk.top(), 3);
  EXPECT_NEAR(drawnInk.right(), screenInk.right(), 3);
  EXPECT_NEAR(drawnInk.bottom(), screenInk.bottom(), 3);
  EXPECT_GT(CountColor(drawn, 0xFFFF0000), 100);
}

// The brush of every filled polygon of a metafile, read from its records: style (0 solid, 2 hatched),
// colour as 0x00BBGGRR and hatch style.
struct TFilledWith {
  uint32_t style, color, hatch;
  bool operator==(const TFilledWith&) const = default;
};

std::vector<TFilledWith> FilledPolygons(const QByteArray& emf) {
  constexpr uint32_t kPolygon = 3, kPolyPolygon = 8, kSelectObject = 37, kCreateBrushIndirect = 39;
  const auto word = [&](qsizetype at) { return qFromLittleEndian<uint32_t>(emf.constData() + at); };
  std::map<uint32_t, TFilledWith> brushes;
  TFilledWith selected{~0u, 0, 0};
  std::vector<TFilledWith> out;
  for (qsizetype at = 0; at + 8 <= emf.size();) {
    const uint32_t type = word(at), size = word(at + 4);
    if (size < 8 || at + size > emf.size()) break;
    if (type == kCreateBrushIndirect) brushes[word(at + 8)] = {word(at + 12), word(at + 16), word(at + 20)};
    if (type == kSelectObject && brushes.count(word(at + 8))) selected = brushes[word(at + 8)];
    if (type == kPolygon || type == kPolyPolygon) out.push_back(selected);
    at += size;
  }
  return out;
}

// A hatch keeps its lines over its back colour: the metafile's own hatch styles, a transparent back or
// fore left out; solid brushes as they were.
TEST(MetafileFill, HatchesKeepTheirLinesOverTheBackColour) {
  constexpr uint32_t kSolid = 0, kHatched = 2;
  constexpr TKvColor kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kNone = 0x00FFFFFF;
  struct TCase {
    const char* name;
    TKvBrush brush;
    std::vector<TFilledWith> filled;
  };
  const TCase cases[] = {
      {"cross on blue", TKvBrush::Hatch(TKvAreaStyle::Cross, kRed, kBlue),
       {{kSolid, 0xFF0000, 0}, {kHatched, 0x0000FF, 4}}},
      {"diagonal on nothing", TKvBrush::Hatch(TKvAreaStyle::ForwardDiagonal, kRed, kNone), {{kHatched, 0x0000FF, 2}}},
      {"no lines on blue", TKvBrush::Hatch(TKvAreaStyle::Horizontal, kNone, kBlue), {{kSolid, 0xFF0000, 0}}},
      {"solid", TKvBrush::Solid(kBlue), {{kSolid, 0xFF0000, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TKvEmfGraphics g(60, 60);
    g.FillRectangle(c.brush, TGPRectF{10, 10, 30, 40});
    const QByteArray emf = g.Finish();
    EXPECT_TRUE(FilledPolygons(emf) == c.filled);
    EXPECT_FALSE(EmfToSvg(emf).isEmpty());
  }
}

// The picture of a metafile as libemf2svg decodes it, at its own size on white.
QImage Decoded(const QByteArray& emf) {
  QSvgRenderer svg(EmfToSvg(emf));
  EXPECT_TRUE(svg.isValid());
  QImage drawn(svg.defaultSize(), QImage::Format_RGB32);
  drawn.fill(Qt::white);
  QPainter p(&drawn);
  svg.render(&p);
  return drawn;
}

// The polygon fill mode in force at every filled polygon of a metafile (1 alternate, 2 winding), read
// from its records with the device contexts saved and restored.
std::vector<uint32_t> PolygonFillModes(const QByteArray& emf) {
  constexpr uint32_t kPolygon = 3, kPolyPolygon = 8, kSetPolyFillMode = 19, kSaveDC = 33, kRestoreDC = 34;
  const auto word = [&](qsizetype at) { return qFromLittleEndian<uint32_t>(emf.constData() + at); };
  std::vector<uint32_t> saved, out;
  uint32_t mode = 1;  // the device context's own
  for (qsizetype at = 0; at + 8 <= emf.size();) {
    const uint32_t type = word(at), size = word(at + 4);
    if (size < 8 || at + size > emf.size()) break;
    if (type == kSetPolyFillMode) mode = word(at + 8);
    if (type == kSaveDC) saved.push_back(mode);
    if (type == kRestoreDC && !saved.empty()) mode = saved.back(), saved.pop_back();
    if (type == kPolygon || type == kPolyPolygon) out.push_back(mode);
    at += size;
  }
  return out;
}

// Where the figures of a shape overlap (two squares drawn the same way round), its own fill rule decides,
// as on the screen; also after a clip has come and gone. A plain polygon fills by the alternate rule.
TEST(MetafileFill, OverlapsFollowTheShapesFillRule) {
  const TKvBrush red = TKvBrush::Solid(0xFFFF0000);
  const auto squares = [](TKvFillMode mode) {
    TKvPath path(mode);
    path.AddRectangle(TGPRectF{10, 10, 20, 20});
    path.AddRectangle(TGPRectF{20, 20, 20, 20});
    return path;
  };
  TKvEmfGraphics g(60, 60);
  g.FillPath(red, squares(TKvFillMode::Winding));
  g.IntersectClip(TGPRectF{0, 0, 50, 50});
  g.FillPath(red, squares(TKvFillMode::Alternate));
  g.ResetClip();
  g.FillPath(red, squares(TKvFillMode::Alternate));
  g.FillPath(red, squares(TKvFillMode::Winding));
  const TGPPointF loop[] = {{10, 10}, {40, 10}, {40, 40}, {20, 40}, {20, 20}, {50, 20}, {50, 50}, {10, 50}};
  g.FillPolygon(red, loop);
  const QByteArray emf = g.Finish();
  EXPECT_EQ(PolygonFillModes(emf), (std::vector<uint32_t>{2, 1, 1, 2, 1}));
  EXPECT_FALSE(EmfToSvg(emf).isEmpty());
}

// Filled outlines keep their points to a fraction of a pixel: the glyphs of small captions (a
// superscript of a 7 pt caption is a few pixels high) would lose their shapes on whole pixels.
TEST(MetafileFill, OutlinesKeepTheirPointsBetweenPixels) {
  const std::vector<std::vector<TGPPointF>> shapes = {
      {{10.3f, 10.6f}, {12.8f, 10.2f}, {11.55f, 13.9f}},
      {{20.5f, 20.5f}, {21.25f, 20.5f}, {21.25f, 21.75f}, {20.5f, 21.75f}},
      {{30, 5}, {35.4f, 5.1f}, {33.1f, 7.45f}},
  };
  TKvEmfGraphics g(60, 40);
  for (const auto& shape : shapes) g.FillPolygon(TKvBrush::Solid(0xFF0000FF), shape);
  const QString svg = QString::fromUtf8(EmfToSvg(g.Finish()));
  const QRegularExpression path(QStringLiteral(R"re(<svg:path d="([^"]*)"[^>]*fill="#0000FF")re"),
                                QRegularExpression::CaseInsensitiveOption);
  const QRegularExpression point(QStringLiteral(R"(([-\d.]+),([-\d.]+))"));
  size_t k = 0;
  for (auto m = path.globalMatch(svg); m.hasNext(); ++k) {
    const QString d = m.next().captured(1);
    ASSERT_LT(k, shapes.size()) << d.toStdString();
    size_t i = 0;
    for (auto p = point.globalMatch(d); p.hasNext(); ++i) {
      const QRegularExpressionMatch q = p.next();
      const TGPPointF want = shapes[k][i % shapes[k].size()];  // the figure is closed on its first point
      EXPECT_NEAR(q.captured(1).toDouble(), want.X, 1.0 / 32) << k << " " << d.toStdString();
      EXPECT_NEAR(q.captured(2).toDouble(), want.Y, 1.0 / 32) << k << " " << d.toStdString();
    }
    EXPECT_GE(i, shapes[k].size());
  }
  EXPECT_EQ(k, shapes.size()) << svg.toStdString();
}

// Every dash style keeps its pattern: the dashes of each line as the decoded drawing has them, "L" for a
// dash and "S" for a dot.
TEST(MetafileLine, DashStylesKeepTheirPattern) {
  const struct {
    TKvDashStyle dash;
    const char* pattern;
  } cases[] = {{TKvDashStyle::Dash, "L"}, {TKvDashStyle::Dot, "S"}, {TKvDashStyle::DashDot, "LS"},
               {TKvDashStyle::DashDotDot, "LSS"}};
  TKvEmfGraphics g(100, 60);
  float y = 10;
  for (const auto& c : cases) {
    TKvPen pen(0xFF0000FF, 1);
    pen.SetDashStyle(c.dash);
    g.DrawLine(pen, {10, y}, {90, y});
    y += 10;
  }
  const QString svg = QString::fromUtf8(EmfToSvg(g.Finish()));
  QStringList patterns;
  for (const QRegularExpressionMatch& m : QRegularExpression(R"re(stroke-dasharray="([^"]*)")re").globalMatch(svg)) {
    const QStringList lengths = m.captured(1).split(u',');
    QString pattern;
    for (qsizetype i = 0; i < lengths.size(); i += 2) pattern += lengths[i].toDouble() > 2 ? u'L' : u'S';
    patterns << pattern;
  }
  QStringList expected;
  for (const auto& c : cases) expected << QString::fromLatin1(c.pattern);
  EXPECT_EQ(patterns.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// A line whose pen has an end cap ends in the filled cap, as on the screen: here a triangle of twice the
// pen width from (50, 26) and (50, 34) to its tip at (54, 30).
TEST(MetafileLine, EndsInThePensCap) {
  TKvPen pen(0xFFFF0000, 2);
  pen.SetCustomEndCap(TKvLineCap{{{-2, 0}, {2, 0}, {0, 2}}, 0});
  TKvEmfGraphics g(60, 60);
  g.DrawLine(pen, {10, 30}, {50, 30});
  g.DrawLines(pen, std::vector<TGPPointF>{{10, 10}, {30, 10}, {30, 10}});  // the cap turns along (20, 0)
  const QImage drawn = Decoded(g.Finish());
  EXPECT_EQ(drawn.pixel(30, 30), 0xFFFF0000u);  // the line
  EXPECT_EQ(drawn.pixel(52, 30), 0xFFFF0000u);  // inside the cap
  EXPECT_EQ(drawn.pixel(50, 25), 0xFFFFFFFFu);  // beside it
  EXPECT_EQ(drawn.pixel(32, 10), 0xFFFF0000u);
}

}  // namespace
}  // namespace tyrne::test
