/*
 * Measures and draws captions of one or more lines whose pieces can differ in font, colour and
 * height. Measuring expands the placeholders into Text, walks it into pieces and stores the line
 * widths and box size in the record. Drawing walks the same Text again, places the pieces with
 * those stored sizes and paints their glyph outlines, with effects, around the anchor point X, Y.
 * Measurements must therefore match the current text and font before drawing.
 */
#include "graph/foundations/KvRichCaption.h"

#include <QPainterPathStroker>
#include <algorithm>

#include "graph/foundations/KvCaptionFonts.h"
#include "graph/foundations/KvCaptionWalk.h"
#include "graph/foundations/KvGradientSettings.h"
#include "graph/foundations/KvGraphics.h"
#include "graph/foundations/KvPlaceholders.h"

namespace tyrne {
namespace {

constexpr float kShiftFactor = 0.045f;  // h: the pen's X step of a super/subscript, in line heights

// The default font is shared and never deleted, so the returned reference stays good until the
// program ends.
const TKvFont& FontOf(const TKvRichCaptionRec& rec) {
  static const TKvFont* const kDefault = new TKvFont();
  return rec.Font ? *rec.Font : *kDefault;
}

float PointSize(const TKvFont& font, float factor) {
  const float size = font.GetSize() * factor;
  // A size of exactly 0 becomes 1 point, so the face doesn't get a pixel size of 0.
  return size == 0 ? 1 : size;
}

TKvFontFace BaseFace(const TKvFont& font) {
  return {KvCaptionFamily(font.Name()), font.Style(), PointSize(font, 1) * kKvPointsToPixels};
}

TKvFontFace PieceFace(const TKvFont& font, const TKvCaptionPiece& p) {
  return {KvCaptionFamily(p.Family.isEmpty() ? font.Name() : p.Family), p.Style,
          PointSize(font, p.SizeFactor) * kKvPointsToPixels};
}

// Where each piece is drawn: the top-left of its text (padding included) inside the caption's box.
struct TPlaced {
  // Points into the walk passed to Place, so that walk must outlive the placed list.
  const TKvCaptionPiece* Piece;
  TKvFontFace Face;
  float X;
  float Y;
};

std::vector<TPlaced> Place(const TKvRichCaptionRec& rec, const TKvFont& font, const TKvCaptionWalk& walk) {
  const float lh = rec.LineHeight;
  const float h = kShiftFactor * lh;
  std::vector<TPlaced> out;
  out.reserve(walk.Pieces.size());
  int line = -1;
  float advance = 0;
  for (const TKvCaptionPiece& p : walk.Pieces) {
    if (p.Line != line) {
      line = p.Line;
      advance = 0;
    }
    const TKvFontFace face = PieceFace(font, p);
    out.push_back({&p, face, RichCaptionLineStart(rec, line) + advance + p.Shift * h, (line + p.Rise) * lh});
    advance += KvTextWidth(face, p.Text);
  }
  return out;
}

// The glyphs of one placed piece: padded by 1/6 em, base line at the face's ascent.
QPainterPath Glyphs(const TPlaced& p) {
  return KvTextPath(p.Face, p.Piece->Text, p.X + p.Face.Pixels / 6, p.Y + KvAscent(p.Face));
}

TKvBrush OwnBrush(const TKvRichCaptionRec& rec) {
  const TKvGradientSettings* gradient = FontOf(rec).Gradient();
  // The gradient spans the caption's own box from 0, 0, because the transform set while drawing
  // moves that box into place. A visible gradient takes precedence over the record's colour.
  if (gradient && gradient->Visible()) return gradient->GetBrush(TGPRectF{0, 0, rec.Width, rec.Height}, 0);
  return TKvBrush::Solid(RichCaptionColor(rec));
}

TKvPath PathOf(const QPainterPath& outline, TKvFillMode mode = TKvFillMode::Winding) {
  TKvPath path(mode);
  path.AddOutline(outline);
  return path;
}

}  // namespace

// Colour 0 means "take the font's colour", so it can't be chosen as a colour itself.
TKvColor RichCaptionColor(const TKvRichCaptionRec& rec) { return rec.Color != 0 ? rec.Color : FontOf(rec).FillColor(); }

float RichCaptionLineStart(const TKvRichCaptionRec& rec, int line) {
  // A single line is as wide as the box, so it has no free space to share out.
  if (rec.LineWidths.size() < 2 || line < 0 || line >= int(rec.LineWidths.size())) return 0;
  const float free = rec.Width - rec.LineWidths[size_t(line)];
  // The remainder is the column: 0 left, 1 centre, 2 right. A line of 60 in a box of 100 starts at
  // 0, 20 or 40.
  switch (int(rec.Alignment) % 3) {
    case 1: return free / 2;
    case 2: return free;
    default: return 0;
  }
}

void MeasureRichCaption(TKvRichCaptionRec& rec, TKvGraphics*, QObject* control) {
  rec.Text = ParseCaptionPlaceholders(rec.Caption, control);
  MeasureRichCaptionText(rec);
}

void MeasureRichCaptionText(TKvRichCaptionRec& rec) {
  const TKvFont& font = FontOf(rec);
  const TKvCaptionWalk walk = WalkRichCaption(rec.Text, font.Style());
  const TKvFontFace base = BaseFace(font);
  rec.LineHeight = KvLineHeight(base);
  rec.Height = float(walk.LineCount()) * rec.LineHeight;
  rec.PlainText = RichCaptionPlainText(walk);
  // Resets the sums, so measuring the same record again doesn't add to old widths.
  rec.LineWidths.assign(size_t(walk.LineCount()), 0.0f);
  const float h = kShiftFactor * rec.LineHeight;
  for (const TKvCaptionPiece& p : walk.Pieces) rec.LineWidths[size_t(p.Line)] += KvTextWidth(PieceFace(font, p), p.Text);
  // A third of an em per line: Glyphs puts a sixth before the text, which leaves a sixth behind it
  // at the base size.
  rec.FormatMargin = base.Pixels / 3;
  rec.Width = 0;
  for (size_t i = 0; i < rec.LineWidths.size(); ++i) {
    // Pieces of 30 and 12 with a line shift of 2, a line height of 20 and a margin of 4 give 42 +
    // 1.8 + 4 = 47.8.
    rec.LineWidths[i] += walk.LineShifts[i] * h + rec.FormatMargin;
    rec.Width = std::max(rec.Width, rec.LineWidths[i]);
  }
}

void DrawRichCaption(TKvRichCaptionRec& rec, TKvGraphics& g) {
  // Measures only a record that has no line widths yet; after a change of caption or font the
  // caller has to measure again. No control is passed here, so placeholders are evaluated without
  // an owner.
  if (rec.LineWidths.empty()) MeasureRichCaption(rec, &g, nullptr);
  const TKvFont& font = FontOf(rec);
  const TKvGraphicsState saved = g.Save();
  const QTransform m0 = g.Transform();
  const int column = int(rec.Alignment) % 3, row = int(rec.Alignment) / 3;
  // Moves the box so that its aligned corner, edge or centre lies on X, Y: for a width of 100,
  // column 1 moves it left by 50 and column 2 by 100.
  const QTransform shift = QTransform::fromTranslate(rec.X - rec.Width * column / 2, rec.Y - rec.Height * row / 2);
  // Turns about the anchor point. Qt's positive angles run clockwise with Y down, so the minus
  // sign makes Angle count counter-clockwise.
  const QTransform rotate =
      QTransform::fromTranslate(-rec.X, -rec.Y) * QTransform().rotate(-rec.Angle) * QTransform::fromTranslate(rec.X, rec.Y);
  // Qt applies the left factor first: align, then rotate, then the transform the caller had set.
  const QTransform t = shift * rotate * m0;
  g.SetTransform(t);
  const TKvTextRenderingHint hint = font.RenderingHint();
  const bool aliased = hint == TKvTextRenderingHint::SingleBitPerPixel || hint == TKvTextRenderingHint::SingleBitPerPixelGridFit;
  g.SetSmoothingMode(aliased ? TKvSmoothingMode::None : TKvSmoothingMode::AntiAlias);

  const TKvCaptionWalk walk = WalkRichCaption(rec.Text, font.Style());
  const std::vector<TPlaced> placed = Place(rec, font, walk);
  const TKvBrush own = OwnBrush(rec);
  const TKvCharDrawEffects effects = font.DrawEffects();
  // A pass shifted in screen axes, whatever the angle.
  auto screenShift = [&](float dx, float dy) { g.SetTransform(t * QTransform::fromTranslate(dx, dy)); };

  if (effects & (kKvOutline | kKvLowered | kKvRaised)) {
    // All glyphs go into one path, so that outline and relief are drawn in one go.
    QPainterPath all;
    all.setFillRule(Qt::OddEvenFill);
    for (const TPlaced& p : placed) all.addPath(Glyphs(p));
    g.SetSmoothingMode(TKvSmoothingMode::AntiAlias);
    const TKvPath path = PathOf(all, TKvFillMode::Alternate);
    // Outline wins over the two relief effects when several flags are set.
    if (effects & kKvOutline) {
      g.DrawPath(TKvPen(own, 1), path);
    } else {
      QPainterPathStroker stroker;
      stroker.setWidth(1);
      const TKvGraphicsState clip = g.Save();
      // Limits both relief fills to a thin band along the glyph edges. The clip is set before the
      // shifts, while the unshifted transform is in force.
      g.IntersectClip(PathOf(stroker.createStroke(all)));
      const bool lowered = effects & kKvLowered;
      // Raised puts the dark copy at +1, +1 and the light one at -1, -1; lowered swaps them, and
      // wins if both flags are set.
      const float dark = lowered ? -1 : 1;
      screenShift(dark, dark);
      g.FillPath(TKvBrush::Solid(0x5A000000), path);
      screenShift(-dark, -dark);
      g.FillPath(TKvBrush::Solid(0xD2FFFFFF), path);
      g.Restore(clip);
    }
    g.SetTransform(t);
  }
  // Outline or relief alone skips this block, so the letters get no ordinary fill.
  if (effects == 0 || (effects & kKvShadow)) {
    if (effects & kKvShadow) {
      const TKvBrush shade = TKvBrush::Solid(0x32000000);
      // Five overlapping copies, from an offset of 0.4, 0.3 to one of 2.0, 1.5, build up the
      // shadow before the text is painted over it.
      for (int k = 1; k <= 5; ++k) {
        screenShift(0.4f * k, 0.3f * k);
        for (const TPlaced& p : placed) g.FillPath(shade, PathOf(Glyphs(p)));
      }
      g.SetTransform(t);
    }
    // Pieces flagged OwnColor take the caption's brush, gradient included; the others are filled
    // with the colour stored in the piece.
    for (const TPlaced& p : placed)
      g.FillPath(p.Piece->OwnColor ? own : TKvBrush::Solid(p.Piece->Color), PathOf(Glyphs(p)));
  }
  g.Restore(saved);
}

}  // namespace tyrne
