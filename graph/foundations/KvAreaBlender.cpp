#include "graph/foundations/KvAreaBlender.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace tyrne {
namespace {

// x * a / 255 on the four bytes of a pixel at once, rounded.
inline quint32 ByteMul(quint32 x, quint32 a) {
  quint32 t = (x & 0xff00ffu) * a;
  t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
  return x | t;
}

// `src` (premultiplied) over `dst` at coverage `c` of 255.
inline quint32 Over(quint32 dst, quint32 src, quint32 c) {
  const quint32 s = c == 255 ? src : ByteMul(src, c);
  return s + ByteMul(dst, 255 - (s >> 24));
}

inline int Floor(double v) {
  const int i = int(v);
  return i > v ? i - 1 : i;
}

inline int Ceil(double v) {
  const int i = int(v);
  return i < v ? i + 1 : i;
}

// The pixels that a..b covers within lo..hi, with the shares of the first and the last one.
struct TSpan {
  int First = 0, Last = -1;
  double FirstShare = 0, LastShare = 0;
};

// Coordinates far beyond the clip cover its pixels as wholly as those just beyond it.
inline double Near(double v, int lo, int hi) { return std::clamp(v, lo - 2.0, hi + 3.0); }

// The share of pixel i that a..b covers.
inline double Share(double a, double b, int i) { return std::max(0.0, std::min(b, i + 1.0) - std::max(a, double(i))); }

TSpan Span(double a, double b, int lo, int hi) {
  if (a > b) std::swap(a, b);
  a = Near(a, lo, hi);
  b = Near(b, lo, hi);
  TSpan s;
  if (!(b > a)) return s;
  s.First = std::max(Floor(a), lo);
  s.Last = std::min(Ceil(b) - 1, hi);
  s.FirstShare = Share(a, b, s.First);
  s.LastShare = Share(a, b, s.Last);
  return s;
}

inline quint32 Coverage(double share) { return quint32(std::min(share, 1.0) * 255 + 0.5); }

// Shares of one pixel row or column in the parts of a framed rectangle: the fill, the two lines across it
// (at its near and far edge) and the line along it (from corner to corner).
struct TFrameShares {
  double Fill, Near, Far, Along;
};

TFrameShares FrameShares(double lo, double hi, int i) {
  return {Share(lo, hi, i), Share(lo - 0.5, lo + 0.5, i), Share(hi - 0.5, hi + 0.5, i), Share(lo, hi, i)};
}

// Pixel rows (or columns) of a framed rectangle that mix alike: each one of the edges on its own, and
// those wholly inside the lines at its edges as one band. `across` tells whether the lines across this
// direction exist, `along` whether those along it do.
struct TBand {
  int First, Last;
  TFrameShares Shares;
};

struct TBands {
  TBand Band[8];
  int Count = 0;
};

TBands Bands(double lo, double hi, bool across, bool along, int clipLo, int clipHi) {
  TBands out;
  const int first = std::max(Floor(lo - 0.5), clipLo), last = std::min(Ceil(hi + 0.5) - 1, clipHi);
  const int inner0 = std::max(Ceil(lo + 0.5), first), inner1 = std::min(Floor(hi - 0.5) - 1, last);
  const auto shares = [&](int i) {
    TFrameShares s = FrameShares(lo, hi, i);
    if (!across) s.Along = 0;       // no line along a side without length
    if (!along) s.Near = s.Far = 0;  // no lines across a side without length
    return s;
  };
  for (int i = first; i <= last; ++i) {
    if (i == inner0 && inner0 <= inner1) {
      out.Band[out.Count++] = {inner0, inner1, shares(inner0)};
      i = inner1;
    } else {
      out.Band[out.Count++] = {i, i, shares(i)};
    }
  }
  return out;
}

// One pixel of a framed rectangle, the colours premultiplied: what to add and, in its alpha, the share of
// the pixel below that stays. The fill goes first, then the four lines, each over what is there.
quint32 FramedPixel(const TFrameShares& col, const TFrameShares& row, quint32 fill, quint32 pen, double penAlpha) {
  // What of the pixel below each of the four lines leaves: top, bottom, left, right.
  const double q = (1 - penAlpha * col.Along * row.Near) * (1 - penAlpha * col.Along * row.Far) *
                   (1 - penAlpha * col.Near * row.Along) * (1 - penAlpha * col.Far * row.Along);
  const double byPen = penAlpha > 0 ? (1 - q) / penAlpha : 0;
  const double byFill = col.Fill * row.Fill * q;
  // Each channel stays within its alpha, and the alpha within 255: no channel carries into the next.
  quint32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double v = double((pen >> shift) & 255) * byPen + double((fill >> shift) & 255) * byFill;
    out |= quint32(std::min(v + 0.5, 255.0)) << shift;
  }
  return out;
}

}  // namespace

TKvAreaBlender::TKvAreaBlender(QImage* image, QRect clip) {
  if (!image || (image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32))
    return;
  clip_ = clip & image->rect();
  if (!clip_.isEmpty()) image_ = image;
}

// A plain fill has a path of its own: BlendFrame with a pen of no colour gives the same pixels, but its
// bands cost several times as much on the small rectangles of ticks and wicks.
bool TKvAreaBlender::Blend(double x0, double y0, double x1, double y1, QRgb color) const {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  if (!image_) return true;
  const TSpan cols = Span(x0, x1, clip_.left(), clip_.right());
  const TSpan rows = Span(y0, y1, clip_.top(), clip_.bottom());
  if (cols.First > cols.Last || rows.First > rows.Last) return true;
  // Over an opaque pixel the result stays opaque, as the painter keeps the pixels of a 32-bit RGB image.
  const quint32 src = qPremultiply(color);
  const bool opaque = (src >> 24) == 255;
  // The painter's own buffer, written where it draws (no copy of a shared image).
  uchar* const bits = const_cast<uchar*>(image_->constBits());
  const qsizetype stride = image_->bytesPerLine();
  for (int y = rows.First; y <= rows.Last; ++y) {
    const double fy = y == rows.First ? rows.FirstShare : y == rows.Last ? rows.LastShare : 1.0;
    auto* line = reinterpret_cast<quint32*>(bits + y * stride);
    const quint32 first = Coverage(cols.FirstShare * fy);
    if (first) line[cols.First] = Over(line[cols.First], src, first);
    if (cols.Last == cols.First) continue;
    const quint32 inner = Coverage(fy);
    if (inner == 255 && opaque) {
      std::fill(line + cols.First + 1, line + cols.Last, src);
    } else if (inner) {
      for (int x = cols.First + 1; x < cols.Last; ++x) line[x] = Over(line[x], src, inner);
    }
    const quint32 last = Coverage(cols.LastShare * fy);
    if (last) line[cols.Last] = Over(line[cols.Last], src, last);
  }
  return true;
}

bool TKvAreaBlender::BlendFrame(double x0, double y0, double x1, double y1, const QRgb* fill, QRgb pen) const {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  if (!image_) return true;
  const double l = Near(std::min(x0, x1), clip_.left(), clip_.right()), r = Near(std::max(x0, x1), clip_.left(), clip_.right());
  const double t = Near(std::min(y0, y1), clip_.top(), clip_.bottom()), b = Near(std::max(y0, y1), clip_.top(), clip_.bottom());
  // The lines across the rectangle exist only where it has a width, those along it where it has a height.
  const bool wide = r > l, high = b > t;
  const TBands cols = Bands(l, r, wide, high, clip_.left(), clip_.right());
  const TBands rows = Bands(t, b, high, wide, clip_.top(), clip_.bottom());
  if (!cols.Count || !rows.Count) return true;
  const quint32 p = qPremultiply(pen), f = fill ? qPremultiply(*fill) : 0;
  const double penAlpha = (p >> 24) / 255.0;
  uchar* const bits = const_cast<uchar*>(image_->constBits());
  const qsizetype stride = image_->bytesPerLine();
  // Each band of rows and columns mixes one colour: work it out once, then write its pixels.
  for (int j = 0; j < rows.Count; ++j) {
    const TBand& row = rows.Band[j];
    for (int i = 0; i < cols.Count; ++i) {
      const TBand& col = cols.Band[i];
      const quint32 src = FramedPixel(col.Shares, row.Shares, f, p, penAlpha);
      if (!src) continue;
      for (int y = row.First; y <= row.Last; ++y) {
        auto* line = reinterpret_cast<quint32*>(bits + y * stride);
        if (src >> 24 == 255) {
          std::fill(line + col.First, line + col.Last + 1, src);
        } else {
          const quint32 keep = 255 - (src >> 24);
          for (int x = col.First; x <= col.Last; ++x) line[x] = src + ByteMul(line[x], keep);
        }
      }
    }
  }
  return true;
}

}  // namespace tyrne
