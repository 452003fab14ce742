// The pictures of OHLC bars, candlesticks, bubbles and arrows, pixel for pixel: each case painted with
// and without smoothing and compared with a reference picture. The cases overlap their shapes densely,
// mix widths and carry non-finite values, so a faster drawing path that changes any pixel shows here.
// The axes are hidden, so the pictures hold no text. A picture that differs (or has no reference yet) is
// saved through SaveForInspection.
#include <QDir>
#include <random>

#include "graph/foundations/KvAreaSettings.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/series/KvArrows.h"
#include "graph/series/KvBubbles.h"
#include "graph/series/KvOHLC.h"
#include "tests/graph_ohlc/SeriesGraphFixture.h"

namespace tyrne::test {
namespace {

// A reproducible walk of n steps: values in [0, 1) from a fixed generator.
struct TWalk {
  explicit TWalk(unsigned seed) : random(seed) {}
  double Unit() { return double(random() % 100000) / 100000; }
  std::mt19937 random;
};

struct TCase {
  const char* Name;
  std::function<void(SeriesGraph&)> Build;
};

TKvDoubleVector* Values(SeriesGraph& g, const std::vector<double>& values) {
  auto* v = new TKvDoubleVector(&g.owner);
  v->SetName(QStringLiteral("V%1").arg(++g.vectors));
  v->SetInternalArray(values);
  return v;
}

std::vector<double> Index(int n) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) x[size_t(i)] = i;
  return x;
}

// n bars of a random walk; every seventh has open equal to close, one value in each 23 is NaN.
template <class T>
T* Bars(SeriesGraph& g, int n, float width, unsigned seed) {
  TWalk walk(seed);
  std::vector<double> o, h, l, c;
  double last = 50;
  for (int i = 0; i < n; ++i) {
    const double open = last, close = i % 7 == 3 ? open : open + (walk.Unit() - 0.5) * 4;
    o.push_back(open);
    c.push_back(close);
    h.push_back(std::max(open, close) + walk.Unit() * 2);
    l.push_back(std::min(open, close) - walk.Unit() * 2);
    last = close;
  }
  for (int i = 11; i < n; i += 23) (i % 4 == 0 ? h : i % 4 == 1 ? l : i % 4 == 2 ? o : c)[size_t(i)] = std::nan("");
  T* s = g.Attach(new T(g.graph));
  s->SetXData(Values(g, Index(n)));
  s->SetOpenData(Values(g, o));
  s->SetHighData(Values(g, h));
  s->SetLowData(Values(g, l));
  s->SetCloseData(Values(g, c));
  s->SetBarWidth(width);
  return s;
}

// n bubbles along a random walk with radii in [r0, r0 + dr); one radius in each 17 is NaN.
TKvBubbles* BubbleWalk(SeriesGraph& g, int n, double r0, double dr, unsigned seed) {
  TWalk walk(seed);
  std::vector<double> x, y, r;
  double last = 10;
  for (int i = 0; i < n; ++i) {
    x.push_back(i + walk.Unit());
    last += walk.Unit() - 0.5;
    y.push_back(last);
    r.push_back(i % 17 == 5 ? std::nan("") : r0 + walk.Unit() * dr);
  }
  auto* s = g.Attach(new TKvBubbles(g.graph));
  s->SetXData(Values(g, x));
  s->SetYData(Values(g, y));
  s->SetRadiusData(Values(g, r));
  return s;
}

const TCase kCases[] = {
    {"candles-dense", [](SeriesGraph& g) { Bars<TKvCandleSticks>(g, 400, 3.5f, 1); }},
    {"candles-thin-shadows", [](SeriesGraph& g) {
       auto* s = Bars<TKvCandleSticks>(g, 300, 1, 2);
       s->SetShadowsSameColorAsFill(true);
     }},
    {"candles-wide", [](SeriesGraph& g) {
       auto* s = Bars<TKvCandleSticks>(g, 50, 9, 3);
       s->Line()->SetWidth(2);
     }},
    {"candles-no-line", [](SeriesGraph& g) {
       auto* s = Bars<TKvCandleSticks>(g, 120, 5, 4);
       s->Line()->SetVisible(false);
     }},
    {"ohlc-dense", [](SeriesGraph& g) {
       auto* s = Bars<TKvOHLC>(g, 400, 1, 5);
       s->SetIndicatorLength(1);
     }},
    {"ohlc-wide", [](SeriesGraph& g) {
       auto* s = Bars<TKvOHLC>(g, 60, 4.5f, 6);
       s->SetIndicatorLength(3);
       s->Area()->SetForeColor(0xFFFFC000);
     }},
    {"ohlc-outline", [](SeriesGraph& g) {
       auto* s = Bars<TKvOHLC>(g, 90, 6, 7);
       s->Area()->SetVisible(false);
       s->Line()->SetWidth(1.5f);
     }},
    {"ohlc-fill", [](SeriesGraph& g) {
       auto* s = Bars<TKvOHLC>(g, 150, 3, 8);
       s->Line()->SetVisible(false);
       s->SetIndicatorLength(0);
     }},
    {"bubbles-dense", [](SeriesGraph& g) {
       auto* s = BubbleWalk(g, 500, 0.3, 0.6, 9);
       s->Area()->SetVisible(true);
       s->Area()->SetForeColor(0xFF2060E0);
     }},
    {"bubbles-thick", [](SeriesGraph& g) {
       auto* s = BubbleWalk(g, 150, 0.5, 1.5, 10);
       s->Area()->SetVisible(true);
       s->Line()->SetWidth(3);
       s->Line()->SetColor(0xFFC02020);
     }},
    {"bubbles-fill-only", [](SeriesGraph& g) {
       auto* s = BubbleWalk(g, 300, 0.2, 1, 11);
       s->Area()->SetVisible(true);
       s->Line()->SetVisible(false);
     }},
    {"bubbles-outline-only", [](SeriesGraph& g) { BubbleWalk(g, 200, 0.4, 0.8, 12); }},
    {"bubbles-elliptical", [](SeriesGraph& g) {
       auto* s = BubbleWalk(g, 250, 0.5, 2, 13);
       s->SetElliptical(true);
       s->Area()->SetVisible(true);
       s->Area()->SetForeColor(0xFF20A040);
     }},
    {"bubbles-translucent", [](SeriesGraph& g) {
       auto* s = BubbleWalk(g, 200, 0.4, 1, 14);
       s->Area()->SetVisible(true);
       s->Area()->SetForeColor(0x802060E0);
     }},
    {"arrows", [](SeriesGraph& g) {
       TWalk walk(15);
       std::vector<double> y, dx, dy;
       for (int i = 0; i < 200; ++i) {
         y.push_back(walk.Unit() * 20);
         dx.push_back(i % 29 == 3 ? 0 : (walk.Unit() - 0.3) * 15);
         dy.push_back(i % 29 == 3 ? 0 : (walk.Unit() - 0.5) * 6);
       }
       auto* s = g.Attach(new TKvArrows(g.graph));
       s->SetXData(Values(g, Index(200)));
       s->SetYData(Values(g, y));
       s->SetDeltaX(Values(g, dx));
       s->SetDeltaY(Values(g, dy));
     }},
};

struct TParam {
  const TCase* Case;
  bool Smooth;
};

void PrintTo(const TParam& p, std::ostream* os) { *os << p.Case->Name << (p.Smooth ? " smooth" : " plain"); }

class SeriesPixels : public SeriesGraph, public ::testing::WithParamInterface<TParam> {
 public:
  // The graph painted once, as a window paints it, into the image format of widgets (or another).
  QImage Picture(QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    for (int i = 0; i < 2; ++i) graph->PollingTick();
    QImage img(graph->Width(), graph->Height(), format);
    img.fill(Qt::white);
    QPainter p(&img);
    TKvPainterGraphics g(p);
    graph->PaintGr(g);
    return img;
  }
};

TEST_P(SeriesPixels, MatchesTheReferencePicture) {
  const TParam& param = GetParam();
  graph->SetSmoothingMode(param.Smooth ? KvGraphEnums::TKvSmoothingMode::HighQuality : KvGraphEnums::TKvSmoothingMode::None);
  // No axes: the pictures hold no text, so no font can change them.
  X()->SetVisible(false);
  Y()->SetVisible(false);
  param.Case->Build(*this);
  const QString name = QStringLiteral("%1-%2").arg(QLatin1String(param.Case->Name), param.Smooth ? "smooth" : "plain");
  const QImage picture = Picture();
  const QImage reference(QDir(QStringLiteral(TYRNE_PIXELS_GOLDEN)).filePath(name + ".png"));
  if (reference.isNull()) SaveForInspection(picture, name);
  ASSERT_FALSE(reference.isNull()) << "no reference picture " << name.toStdString();
  const QImage expected = reference.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(expected.size(), picture.size());
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != expected.pixel(x, y) && differing++ == 0) firstX = x, firstY = y;
  if (differing) SaveForInspection(picture, name);
  EXPECT_EQ(0, differing) << name.toStdString() << ": first at " << firstX << "," << firstY;
  // Smoothed, bars and ticks are blended into such an image by their covered shares: within a few levels
  // of what the painter itself draws (into an image of straight colours, where nothing is blended).
  if (param.Smooth) {
    EXPECT_LE(LargestDifference(picture, Picture(QImage::Format_ARGB32)), 12) << name.toStdString();
  }
}

std::vector<TParam> Params() {
  std::vector<TParam> out;
  for (const TCase& c : kCases)
    for (bool smooth : {false, true}) out.push_back({&c, smooth});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, SeriesPixels, ::testing::ValuesIn(Params()), [](const ::testing::TestParamInfo<TParam>& info) {
  std::string n = std::string(info.param.Case->Name) + (info.param.Smooth ? "_smooth" : "_plain");
  for (char& ch : n)
    if (ch == '-') ch = '_';
  return n;
});

}  // namespace
}  // namespace tyrne::test
