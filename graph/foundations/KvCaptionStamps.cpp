/*
 * Draws a caption by copying a ready image of it when the backend and the caption allow, and
 * otherwise passes it to DrawRichCaption. The device position is split into whole pixels, which
 * only place the image, and a fraction, which is rendered into it and is part of its key. A
 * caption moved by whole pixels therefore finds its old image again.
 */
#include "graph/foundations/KvCaptionStamps.h"

#include <QPainter>
#include <cmath>

#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvPainterGraphics.h"
#include "graph/foundations/KvRichCaption.h"

namespace tyrne {
namespace {

constexpr int kMaxImages = 64;

// The size limits bound the image that Draw allocates; a width or height that is not a number
// fails them too.
bool Stampable(const TKvRichCaptionRec& rec, const TKvGraphics& g) {
  const TKvFont* f = rec.Font.data();
  return g.CanStamp() && rec.Angle == 0 && rec.Alignment == TKvContentAlignment::MiddleLeft && f &&
         f->DrawEffects() == 0 && !(f->Gradient() && f->Gradient()->Visible()) && std::isfinite(rec.X) &&
         std::isfinite(rec.Y) && rec.Width >= 0 && rec.Width < 4096 && rec.Height >= 0 && rec.Height < 4096;
}

}  // namespace

void TKvCaptionStamps::Draw(TKvRichCaptionRec& rec, TKvGraphics& g) {
  if (rec.LineWidths.empty()) MeasureRichCaption(rec, nullptr, nullptr);
  if (!Stampable(rec, g)) return DrawRichCaption(rec, g);
  const double ax = rec.X + g.Transform().dx(), ay = rec.Y + g.Transform().dy();
  // Written as negated comparisons so that NaN also returns here; the casts to int below need
  // values in range.
  if (!(std::fabs(ax) < 1e8) || !(std::fabs(ay) < 1e8)) return;  // off any device
  const double ix = std::floor(ax), iy = std::floor(ay);
  const float fx = float(ax - ix), fy = float(ay - iy);
  // Room around the box for the smoothed edges and glyphs that reach beyond their advance.
  const int margin = int(std::ceil(rec.LineHeight)) + 2;
  // The anchor is the box's middle, so the image reaches equally far up and down. A height of 20
  // and a line height of 15.2 give margin 18, up 28 and 57 rows.
  const int up = int(std::ceil(rec.Height / 2)) + margin;
  const TKvFont& f = *rec.Font;
  const QString key = rec.Caption + QChar(1) + rec.Text + QChar(1) + f.Name() +
                      QStringLiteral("|%1|%2|%3|%4|%5|%6|%7|%8")
                          .arg(double(f.GetSize()))
                          .arg(f.Style())
                          .arg(int(f.RenderingHint()))
                          .arg(RichCaptionColor(rec))
                          .arg(double(fx))
                          .arg(double(fy))
                          .arg(int(g.SmoothingMode()))
                          .arg(double(rec.Width));
  auto it = images_.constFind(key);
  if (it == images_.constEnd()) {
    QImage img(int(std::ceil(rec.Width)) + 2 * margin + 1, 2 * up + 1, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter painter(&img);
      TKvPainterGraphics sg(painter);
      sg.SetSmoothingMode(g.SmoothingMode());
      TKvRichCaptionRec at = rec;
      at.X = float(margin) + fx;
      at.Y = float(up) + fy;
      DrawRichCaption(at, sg);
    }
    if (images_.size() >= kMaxImages) images_.clear();
    it = images_.insert(key, img);
  }
  // The stamp points into the map's image, so it must be drawn before the map changes.
  const TKvGraphics::TStamp stamp{&*it, int(ix) - margin, int(iy) - up};
  g.DrawStamps({&stamp, 1});
}

}  // namespace tyrne
