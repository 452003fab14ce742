// Captions stamped from images give the pixels of captions drawn as outlines, at every sub-pixel anchor
// and with or without smoothing; one image serves a caption drawn again at the same sub-pixel place, and
// what cannot be stamped (rotation, other backends) is drawn as it is.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "graph/foundations/KvCaptionStamps.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvRecordingGraphics.h"
#include "graph/foundations/KvRichCaption.h"

namespace tyrne::test {
namespace {

// Alpha is left out, so images that differ only in transparency count as equal. The loop runs over
// a's size, so b must be at least as large.
int MaxChannelDifference(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

struct TStampPlace {
  float x, y;
  bool smooth;
};

class CaptionStamps : public ::testing::TestWithParam<TStampPlace> {};

TEST_P(CaptionStamps, SamePixelsAsTheOutlines) {
  TKvFont font;
  font.SetName("Arial");
  font.SetSize(9);
  font.SetFillColor(0xFF2040A0);
  TKvRichCaptionRec rec;
  rec.Caption = "Series \\bbold\\b and \\iitalic\\i";
  rec.Font = &font;
  rec.Alignment = TKvContentAlignment::MiddleLeft;
  rec.X = GetParam().x;
  rec.Y = GetParam().y;
  // Each call paints on a new image with a copy of the record, while the stamps are passed in, so
  // what one call caches is there for the next.
  const auto paint = [&](bool stamped, TKvCaptionStamps& stamps) {
    QImage img(220, 60, QImage::Format_ARGB32);
    img.fill(0xFFF0F0D0);
    QPainter p(&img);
    TKvPainterGraphics g(p);
    g.SetSmoothingMode(GetParam().smooth ? TKvSmoothingMode::AntiAlias : TKvSmoothingMode::None);
    // A shift by whole pixels keeps the fraction of the anchor: 10.25 becomes 23.25 and 19.75
    // becomes 26.75.
    g.TranslateTransform(13, 7);
    TKvRichCaptionRec r = rec;
    if (stamped) stamps.Draw(r, g);
    else DrawRichCaption(r, g);
    // The painter must let go of the image before it is returned.
    p.end();
    return img;
  };
  TKvCaptionStamps stamps;
  const QImage direct = paint(false, stamps);
  const QImage stamped = paint(true, stamps);
  // The direct painting left the stamps alone, so the one image comes from the stamped painting.
  EXPECT_EQ(stamps.Count(), 1);
  // Blending a stamp may round differently from blending the outlines, hence two steps of 255 are
  // allowed.
  EXPECT_LE(MaxChannelDifference(direct, stamped), 2);
  EXPECT_GT(MaxChannelDifference(direct, QImage(direct.size(), QImage::Format_ARGB32)), 0);
  paint(true, stamps);
  EXPECT_EQ(stamps.Count(), 1) << "the same place again takes the same image";
}

// The places cover whole, half and quarter pixels, and an anchor left of the origin: -3.5 plus the
// shift of 13 still lands in the image, at 9.5.
INSTANTIATE_TEST_SUITE_P(Places, CaptionStamps,
                         ::testing::Values(TStampPlace{10, 20, true}, TStampPlace{10.5f, 20.5f, true},
                                           TStampPlace{10.25f, 19.75f, true}, TStampPlace{10, 20.5f, false},
                                           TStampPlace{-3.5f, 20, true}));

TEST(CaptionStampsOther, RotatedOrRecordedCaptionsAreDrawnAsOutlines) {
  TKvFont font;
  TKvRichCaptionRec rec;
  rec.Caption = "Text";
  rec.Font = &font;
  rec.Alignment = TKvContentAlignment::MiddleLeft;
  TKvCaptionStamps stamps;
  TKvRecordingGraphics recording;
  stamps.Draw(rec, recording);
  EXPECT_EQ(stamps.Count(), 0);
  EXPECT_FALSE(recording.Calls().empty());
  QImage img(50, 50, QImage::Format_ARGB32);
  QPainter p(&img);
  TKvPainterGraphics g(p);
  // This is the backend the other test stamps on, so here the angle alone decides that no image is
  // made.
  rec.Angle = 90;
  stamps.Draw(rec, g);
  EXPECT_EQ(stamps.Count(), 0);
}

}  // namespace
}  // namespace tyrne::test
