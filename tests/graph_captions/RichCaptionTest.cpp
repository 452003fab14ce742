#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <memory>

#include "base/FormatSettings.h"
#include "graph/foundations/KvCaptionFonts.h"
#include "graph/foundations/KvCaptionWalk.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/foundations/KvRichCaption.h"

namespace tyrne {
namespace {

class RichCaption : public ::testing::Test {
 protected:
  RichCaption() {
    font.SetName("Arial");
    font.SetSize(10);
  }
  TKvRichCaptionRec Measured(const QString& caption, TKvContentAlignment a = TKvContentAlignment::TopLeft) {
    TKvRichCaptionRec r;
    r.Caption = caption;
    r.Font = &font;
    r.Alignment = a;
    MeasureRichCaption(r, nullptr, nullptr);
    return r;
  }
  float W(const QString& text, std::uint8_t style = 0, float factor = 1) {
    return KvTextWidth({"Arial", style, 10 * factor * kKvPointsToPixels}, text);
  }
  TKvFont font;
};

TEST_F(RichCaption, PinnedFontMetrics) {
  // Arial 10 pt at 96 dpi: a 13.33 pixel em, Arial's line spacing of 1.149 em.
  const TKvRichCaptionRec r = Measured("Hello");
  EXPECT_NEAR(r.LineHeight, 15.33, 0.05);
  EXPECT_NEAR(r.FormatMargin, 13.333 / 3, 1e-3);
  EXPECT_NEAR(W("Hello"), 2.278 * 13.333, 0.05);  // Arial's advance widths (H e l l o: 2.278 em)
  EXPECT_FLOAT_EQ(r.Width, W("Hello") + r.FormatMargin);
  EXPECT_FLOAT_EQ(r.Height, r.LineHeight);
  EXPECT_EQ(r.PlainText, "Hello");
  EXPECT_EQ(KvCaptionFamily("Times New Roman"), "Times New Roman");
  EXPECT_EQ(KvCaptionFamily("No Such Family"), "Arial");
}

TEST_F(RichCaption, LinesAndTheirStarts) {
  const QString text = QStringLiteral("a long line\rshort");
  for (auto [a, expected] : {std::pair{TKvContentAlignment::TopLeft, 0.f}, {TKvContentAlignment::MiddleCenter, 0.5f},
                             {TKvContentAlignment::BottomRight, 1.f}}) {
    const TKvRichCaptionRec r = Measured(text, a);
    ASSERT_EQ(r.LineWidths.size(), 2u);
    EXPECT_FLOAT_EQ(r.Height, 2 * r.LineHeight);
    EXPECT_FLOAT_EQ(r.Width, r.LineWidths[0]);
    EXPECT_FLOAT_EQ(RichCaptionLineStart(r, 0), 0);
    EXPECT_FLOAT_EQ(RichCaptionLineStart(r, 1), expected * (r.LineWidths[0] - r.LineWidths[1]));
  }
  EXPECT_FLOAT_EQ(RichCaptionLineStart(Measured("one line", TKvContentAlignment::TopRight), 0), 0);
}

TEST_F(RichCaption, WidthsOfStylesAndScripts) {
  const TKvRichCaptionRec plain = Measured("x"), bold = Measured("\\bx\\b");
  EXPECT_GT(bold.Width, plain.Width);
  const TKvRichCaptionRec sub = Measured("H\\-2\\-O");  // h in, h out
  EXPECT_NEAR(sub.Width, W("H") + W("2", 0, 0.66f) + W("O") + sub.FormatMargin, 1e-3);
  const TKvRichCaptionRec sup = Measured("x\\+2");  // left open: h stays
  EXPECT_NEAR(sup.Width, W("x") + W("2", 0, 0.66f) + 0.045f * sup.LineHeight + sup.FormatMargin, 1e-3);
  // A family that is not installed measures as Arial.
  EXPECT_FLOAT_EQ(Measured("\\f[No Such Family]abc").Width, Measured("abc").Width);
  EXPECT_NE(Measured("\\f[Courier New]abc").Width, Measured("abc").Width);
  // Leading and trailing blanks count.
  EXPECT_GT(Measured(" a ").Width, Measured("a").Width);
}

TEST_F(RichCaption, PlaceholdersAreReplacedBeforeLayout) {
  TScopedFormatSettings fs(QChar('.'));
  const TKvRichCaptionRec r = Measured("T=<%2*1.5;0.00%> \\bK");
  EXPECT_EQ(r.Text, "T=3.00 \\bK");
  EXPECT_EQ(r.PlainText, "T=3.00 K");
  EXPECT_EQ(Measured("v=<%1+%>").PlainText, "v=#ERROR");
}

TEST_F(RichCaption, NoFontUsesTheDefaultFont) {
  TKvRichCaptionRec r;
  r.Caption = "abc";
  MeasureRichCaption(r, nullptr, nullptr);
  EXPECT_GT(r.Width, 0);
  TKvRecordingGraphics g;
  DrawRichCaption(r, g);
  EXPECT_EQ(g.Calls().size(), 1u);
}

// Draw calls of a caption.
class DrawnCaption : public RichCaption {
 protected:
  const std::vector<TKvDrawCall>& Draw(const QString& caption, TKvCharDrawEffects effects = 0, float angle = 0) {
    font.SetDrawEffects(effects);
    rec = TKvRichCaptionRec();
    rec.Caption = caption;
    rec.Font = &font;
    rec.X = 100;
    rec.Y = 50;
    rec.Angle = angle;
    g.Clear();
    DrawRichCaption(rec, g);
    return g.Calls();
  }
  static QRectF Bounds(const TKvDrawCall& c) { return c.Transform.map(c.Path->ToPainterPath()).boundingRect(); }
  TKvRichCaptionRec rec;
  TKvRecordingGraphics g;
};

TEST_F(DrawnCaption, PiecesWithColoursAndPositions) {
  const auto& calls = Draw("a\\c[A=255, R=255, G=0, B=0]b\\c[]c\\-2");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].Brush->Color(), 0xFF000000u);
  EXPECT_EQ(calls[1].Brush->Color(), 0xFFFF0000u);
  EXPECT_EQ(calls[2].Brush->Color(), 0xFF000000u);
  // Pieces follow each other; the subscript is smaller and lower.
  EXPECT_LT(Bounds(calls[0]).right(), Bounds(calls[1]).right());
  EXPECT_LT(Bounds(calls[3]).height(), Bounds(calls[2]).height());
  // A subscript's top lies 0.34 line heights lower, its glyph at 0.66 of the size.
  const auto& same = Draw("2\\-2");
  const QRectF normal = Bounds(same[0]), sub = Bounds(same[1]);
  EXPECT_NEAR(sub.top() - 50, 0.34 * rec.LineHeight + 0.66 * (normal.top() - 50), 0.05);
  EXPECT_NEAR(sub.height(), 0.66 * normal.height(), 0.05);
  Draw("a\\c[A=255, R=255, G=0, B=0]b\\c[]c\\-2");
  // The box's top left sits on the anchor; the first glyph starts 1/6 em inside.
  EXPECT_NEAR(Bounds(calls[0]).left(), 100 + 13.333 / 6, 1.5);
  EXPECT_GT(Bounds(calls[0]).top(), 50);
  EXPECT_LT(Bounds(calls[0]).bottom(), 50 + rec.LineHeight);
}

TEST_F(DrawnCaption, SymbolFaceShowsItsGreekLettersAndSigns) {
  // Captions written with the Windows "Symbol" face hold Latin codes for Greek letters and signs; they
  // show as those characters do in the serif face.
  const struct {
    QString symbol;
    QString shown;
  } cases[] = {
      {"m", QStringLiteral("\u03BC")},       {"a", QStringLiteral("\u03B1")},
      {"W", QStringLiteral("\u03A9")},       {"D", QStringLiteral("\u0394")},
      {QString(QChar(0xF06D)), QStringLiteral("\u03BC")},  // the private-use form of the code
      {QString(QChar(0xB1)), QString(QChar(0xB1))},   // plus-minus stays
      {QString(QChar(0xA3)), QStringLiteral("\u2264")},  // less or equal
      {"1", "1"},
  };
  for (const auto& c : cases) {
    for (const char* family : {"Symbol", "symbol"}) {
      const QString caption = QStringLiteral("\\f[%1]%2\\f[]m").arg(family, c.symbol);
      const QString expected = QStringLiteral("\\f[Times New Roman]%1\\f[]m").arg(c.shown);
      const QPainterPath shown = Draw(caption)[0].Path->ToPainterPath();
      const float width = rec.Width;
      const auto& want = Draw(expected);
      EXPECT_EQ(shown, want[0].Path->ToPainterPath()) << family << ' ' << c.symbol.toStdString();
      EXPECT_FLOAT_EQ(width, rec.Width) << family << ' ' << c.symbol.toStdString();
    }
  }
  // Other families keep their letters.
  EXPECT_NE(Draw("\\f[Times New Roman]m")[0].Path->ToPainterPath(),
            Draw(QStringLiteral("\\f[Times New Roman]\u03BC"))[0].Path->ToPainterPath());
}

TEST_F(DrawnCaption, GradientFillOverTheBox) {
  font.Gradient()->SetVisible(true);
  const auto& calls = Draw("ab\\c[A=255, R=255, G=0, B=0]c");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Brush->Kind(), TKvBrushKind::LinearGradient);
  const TGPRectF r = calls[0].Brush->Rect();  // the caption's box (the brush adds its own border)
  EXPECT_LE(r.X, 0);
  EXPECT_LE(r.Y, 0);
  EXPECT_GE(r.Width, rec.Width);
  EXPECT_GE(r.Height, rec.Height);
  EXPECT_EQ(calls[1].Brush->Kind(), TKvBrushKind::Solid);  // a colour code
  font.Gradient()->SetVisible(false);
}

TEST_F(DrawnCaption, ShadowPassesStayBlack) {
  const auto& calls = Draw("a\\c[A=255, R=255, G=0, B=0]b", kKvShadow);
  ASSERT_EQ(calls.size(), 12u);  // 5 passes of 2 pieces, then the text
  for (int i = 0; i < 10; ++i) EXPECT_EQ(calls[size_t(i)].Brush->Color(), 0x32000000u) << i;
  EXPECT_EQ(calls[10].Brush->Color(), 0xFF000000u);
  EXPECT_EQ(calls[11].Brush->Color(), 0xFFFF0000u);
  // Pass k is shifted by k * (0.4, 0.3) on the screen.
  const QPointF d = calls[8].Transform.map(QPointF(0, 0)) - calls[10].Transform.map(QPointF(0, 0));
  EXPECT_NEAR(d.x(), 2.0, 1e-4);
  EXPECT_NEAR(d.y(), 1.5, 1e-4);
}

TEST_F(DrawnCaption, OutlineDrawsTheLettersUnfilled) {
  const auto& calls = Draw("a\\\\b", kKvOutline);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Op, TKvDrawOp::DrawPath);
  EXPECT_EQ(calls[0].Pen->GetWidth(), 1);
  EXPECT_EQ(calls[0].Path->FillMode(), TKvFillMode::Alternate);
  // The doubled backslash is in the outline like any text.
  const TKvDrawCall plainBackslash = Draw("a\\\\b")[1];
  EXPECT_EQ(Draw("a\\\\b", kKvOutline).size(), 1u);
  EXPECT_FALSE(Bounds(plainBackslash).isEmpty());
}

TEST_F(DrawnCaption, LoweredAndRaisedClipToTheWidenedLetters) {
  for (auto [effect, first, second] : {std::tuple{kKvLowered, -1.0, 1.0}, {kKvRaised, 1.0, -1.0}}) {
    const auto& calls = Draw("ab", effect);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Brush->Color(), 0x5A000000u);
    EXPECT_EQ(calls[1].Brush->Color(), 0xD2FFFFFFu);
    EXPECT_FALSE(calls[0].ClipInfinite);
    const QPointF d0 = calls[0].Transform.map(QPointF(0, 0)), d1 = calls[1].Transform.map(QPointF(0, 0));
    EXPECT_NEAR(d1.x() - d0.x(), second - first, 1e-4);
    EXPECT_TRUE(g.IsClipInfinite());  // the clip is given back
  }
}

TEST_F(DrawnCaption, GraphicsStateIsRestored) {
  g.SetSmoothingMode(TKvSmoothingMode::None);
  g.TranslateTransform(5, 7);
  const QTransform before = g.Transform();
  for (TKvCharDrawEffects e : {0, 1, 2, 4, 8}) {
    Draw("x", TKvCharDrawEffects(e), 30);
    EXPECT_EQ(g.SmoothingMode(), TKvSmoothingMode::None) << int(e);
    EXPECT_EQ(g.Transform(), before) << int(e);
  }
}

TEST_F(DrawnCaption, RotationTurnsCounterClockwiseAboutTheAnchor) {
  const auto& calls = Draw("Text", 0, 90);
  const QRectF b = Bounds(calls[0]);
  // The text runs upwards from the anchor, the tops of its letters facing left: the box lies above and
  // to the right of the anchor.
  EXPECT_GT(b.height(), b.width());
  EXPECT_LT(b.bottom(), 50.5);
  EXPECT_GT(b.left(), 99.5);
  EXPECT_LT(b.right(), 100 + rec.LineHeight);
  // Aligned centre: the box centre lies on the anchor.
  rec = TKvRichCaptionRec();
  rec.Caption = "Text";
  rec.Font = &font;
  rec.X = 100;
  rec.Y = 50;
  rec.Angle = 90;
  rec.Alignment = TKvContentAlignment::MiddleCenter;
  g.Clear();
  DrawRichCaption(rec, g);
  const QPointF centre = g.Calls()[0].Transform.map(QPointF(rec.Width / 2, rec.Height / 2));
  EXPECT_NEAR(centre.x(), 100, 1e-3);
  EXPECT_NEAR(centre.y(), 50, 1e-3);
}

// Pixels of captions painted on an image.
QImage Paint(TKvFont& font, const QString& caption, float angle = 0, TKvColor color = 0) {
  QImage img(200, 200, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  TKvPainterGraphics g(p);
  TKvRichCaptionRec r;
  r.Caption = caption;
  r.Font = &font;
  r.X = 100;
  r.Y = 100;
  r.Angle = angle;
  r.Color = color;
  r.Alignment = TKvContentAlignment::MiddleCenter;
  DrawRichCaption(r, g);
  return img;
}

QRect InkBounds(const QImage& img, int maxLightness = 250) {
  QRect b;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < maxLightness) b = b.united(QRect(x, y, 1, 1));
  return b;
}

TEST(CaptionPixels, ShadowOutlineAndRotation) {
  TKvFont font;
  font.SetName("Arial");
  font.SetSize(40);
  font.SetStyle(kKvBold);
  const QImage plain = Paint(font, "I");
  const QRect ink = InkBounds(plain);
  ASSERT_FALSE(ink.isEmpty());
  const QPoint stem = ink.center();
  EXPECT_LT(qGray(plain.pixel(stem)), 60);

  font.SetDrawEffects(kKvShadow);
  const QImage shadow = Paint(font, "I");
  const QRect shadowInk = InkBounds(shadow);
  EXPECT_GE(shadowInk.right(), ink.right() + 1);   // shade right of the letter
  EXPECT_GE(shadowInk.bottom(), ink.bottom() + 1);  // and below it
  EXPECT_EQ(shadowInk.left(), ink.left());
  const QRgb shade = shadow.pixel(ink.right() + 1, stem.y());
  EXPECT_LT(qGray(shade), 250);
  EXPECT_GT(qGray(shade), 100);  // a light grey

  font.SetDrawEffects(0);
  font.SetDrawEffects(kKvOutline);
  const QImage outline = Paint(font, "I");
  EXPECT_GT(qGray(outline.pixel(stem)), 240);         // the stem is not filled
  EXPECT_LT(qGray(outline.pixel(ink.left(), stem.y())), 200);  // its edge is drawn

  font.SetDrawEffects(0);
  const QRect wide = InkBounds(Paint(font, "IIII"));
  const QRect turned = InkBounds(Paint(font, "IIII", 90));
  EXPECT_GT(wide.width(), wide.height());
  EXPECT_GT(turned.height(), turned.width());
  EXPECT_NEAR(turned.height(), wide.width(), 2);
}

TEST(CaptionPixels, RenderSample) {
  // A sample with every effect, saved for a look at it.
  QImage img(420, 300, QImage::Format_ARGB32);
  img.fill(0xFFE8E8E8);
  QPainter p(&img);
  auto g = std::make_unique<TKvPainterGraphics>(p);
  const char* names[] = {"plain", "shadow", "outline", "lowered", "raised"};
  TKvFont font;
  font.SetName("Arial");
  font.SetSize(16);
  for (int i = 0; i < 5; ++i) {
    font.SetDrawEffects(0);
    font.SetDrawEffects(TKvCharDrawEffects(i == 0 ? 0 : 1 << (i - 1)));
    TKvRichCaptionRec r;
    r.Caption = QStringLiteral("\\b%1\\b H\\-2\\-O x\\+2\\+ \\c[A=255, R=200, G=0, B=0]red\\c[] \\f[Courier New]mono").arg(names[i]);
    r.Font = &font;
    r.X = 10;
    r.Y = 10 + 40 * i;
    DrawRichCaption(r, *g);
  }
  TKvRichCaptionRec turned;
  turned.Caption = "turned 90\r\\itwo lines";
  turned.Font = &font;
  turned.X = 400;
  turned.Y = 290;
  turned.Angle = 90;
  turned.Alignment = TKvContentAlignment::BottomLeft;
  DrawRichCaption(turned, *g);
  g.reset();
  p.end();
  const QString out = QStringLiteral("%1/caption-effects.png").arg(qEnvironmentVariable("TYRNE_PNG_DIR", QDir::tempPath()));
  EXPECT_TRUE(img.save(out));
}

}  // namespace
}  // namespace tyrne
