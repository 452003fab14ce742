#include "graph/foundations/KvEmfGraphics.h"

#include <uemf.h>

#include <QPolygonF>
#include <cmath>
#include <vector>

#include "base/Rounding.h"
#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvPen.h"

namespace tyrne {

struct TKvEmfGraphics::TTrack {
  EMFTRACK* Et = nullptr;
  EMFHANDLES* Eht = nullptr;
  // libUEMF's tracker without a file (emf_start wants one): the records grow in memory only.
  bool Start() {
    Et = static_cast<EMFTRACK*>(calloc(1, sizeof(EMFTRACK)));
    if (!Et) return false;
    Et->chunk = Et->allocated = 1 << 16;
    Et->buf = static_cast<char*>(malloc(Et->allocated));
    return Et->buf && !emf_htable_create(128, 128, &Eht);
  }
  ~TTrack() {
    if (Eht) emf_htable_free(&Eht);
    if (Et) free(Et->buf);
    free(Et);
  }
};

namespace {

int32_t Pixel(double v) { return int32_t(RoundHalfEven(v)); }

// Filled outlines are recorded in logical units of 1/16 pixel, so that small glyphs (sub- and
// superscripts) keep their shapes when the picture is enlarged; whole pixels would snap every point.
// Strokes stay in pixels: decoders take a pen's width as it is written, not through the mapping.
constexpr int kFillGrid = 16;

U_COLORREF Ref(TKvColor c) { return colorref3_set(GetARGBRed(c), GetARGBGreen(c), GetARGBBlue(c)); }

// Points and bounds of polygons in device pixels.
struct TPolys {
  std::vector<U_POINTL> Points;
  std::vector<uint32_t> Counts;
  U_RECTL Bounds{0, 0, 0, 0};
  int Grid = 1;  // logical units per pixel of the points
  void Add(const QPolygonF& polygon) {
    if (polygon.size() < 2) return;
    for (const QPointF& p : polygon) Points.push_back(point32_set(Pixel(p.x() * Grid), Pixel(p.y() * Grid)));
    Counts.push_back(uint32_t(polygon.size()));
    const QRect r = polygon.boundingRect().toAlignedRect();
    const U_RECTL b{r.left(), r.top(), r.right(), r.bottom()};
    if (Counts.size() == 1)
      Bounds = b;
    else
      Bounds = U_RECTL{std::min(Bounds.left, b.left), std::min(Bounds.top, b.top), std::max(Bounds.right, b.right),
                       std::max(Bounds.bottom, b.bottom)};
  }
  // The record of the outlines: the single form for one, the poly form for several.
  using TSingle = char* (*)(U_RECTL, uint32_t, const U_POINTL*);
  using TMulti = char* (*)(U_RECTL, uint32_t, const uint32_t*, uint32_t, const U_POINTL*);
  char* Record(TSingle single, TMulti multi) const {
    if (Counts.size() == 1) return single(Bounds, Counts[0], Points.data());
    return multi(Bounds, uint32_t(Counts.size()), Counts.data(), uint32_t(Points.size()), Points.data());
  }
};

// The metafile's pen style of a dash style; a custom pattern is dashed.
uint32_t DashStyle(TKvDashStyle dash) {
  switch (dash) {
    case TKvDashStyle::Dot: return U_PS_DOT;
    case TKvDashStyle::DashDot: return U_PS_DASHDOT;
    case TKvDashStyle::DashDotDot: return U_PS_DASHDOTDOT;
    case TKvDashStyle::Solid: return U_PS_SOLID;
    case TKvDashStyle::Dash:
    case TKvDashStyle::Custom: break;
  }
  return U_PS_DASH;
}

QPainterPath PolylinePath(std::span<const TGPPointF> points, bool close) {
  QPainterPath path;
  if (points.empty()) return path;
  path.moveTo(points[0].X, points[0].Y);
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].X, points[i].Y);
  if (close) path.closeSubpath();
  return path;
}

QPainterPath ShapePath(TGPRectF r, bool ellipse) {
  QPainterPath path;
  if (ellipse)
    path.addEllipse(r.X, r.Y, r.Width, r.Height);
  else
    path.addRect(r.X, r.Y, r.Width, r.Height);
  return path;
}

}  // namespace

TKvEmfGraphics::TKvEmfGraphics(int width, int height)
    : TKvGraphics(QRectF(0, 0, width, height)), track_(std::make_unique<TTrack>()) {
  if (!track_->Start())
    throw EKvError("No memory for a metafile");
  // 96 pixels an inch: the frame in hundredths of a millimetre.
  const U_RECTL bounds{0, 0, width - 1, height - 1};
  const U_RECTL frame{0, 0, Pixel(width * 2540.0 / 96), Pixel(height * 2540.0 / 96)};
  const U_SIZEL device = sizel_set(1920, 1080), mm = sizel_set(508, 286);
  Append(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, device, mm, 0));
  Append(U_EMRSETBKMODE_set(U_TRANSPARENT));
}

TKvEmfGraphics::~TKvEmfGraphics() = default;

void TKvEmfGraphics::Append(char* record) {
  if (!track_->Et) {
    free(record);
    return;
  }
  if (!record || emf_append(reinterpret_cast<U_ENHMETARECORD*>(record), track_->Et, 1))
    throw EKvError("The metafile could not be recorded");
}

QByteArray TKvEmfGraphics::Finish() {
  if (!track_->Et) return {};
  if (clipSaved_) Append(U_EMRRESTOREDC_set(-1));
  clipSaved_ = false;
  Append(U_EMREOF_set(0, nullptr, track_->Et));
  auto* header = reinterpret_cast<PU_EMRHEADER>(track_->Et->buf);
  header->nBytes = uint32_t(track_->Et->used);
  header->nRecords = track_->Et->records;
  header->nHandles = uint16_t(track_->Eht->peak + 1);
  QByteArray bytes(track_->Et->buf, qsizetype(track_->Et->used));
  track_ = std::make_unique<TTrack>();
  return bytes;
}

// A clip arrives as its bounding rectangle in device pixels.
void TKvEmfGraphics::StateChanged() {
  if (!track_->Et) return;
  if (clipSaved_) {
    Append(U_EMRRESTOREDC_set(-1));
    fillMode_ = 0;  // back to the fill mode of the save
  }
  clipSaved_ = !IsClipInfinite();
  if (!clipSaved_) return;
  const QRect r = ClipPath().boundingRect().toAlignedRect();
  Append(U_EMRSAVEDC_set());
  Append(U_EMRINTERSECTCLIPRECT_set(U_RECTL{r.left(), r.top(), r.right() + 1, r.bottom() + 1}));
}

void TKvEmfGraphics::Stroke(const TKvPen& pen, const QPainterPath& local) {
  if (!track_->Et || GetARGBAlpha(pen.GetColor()) == 0) return;
  TPolys polys;
  for (const QPolygonF& p : Transform().map(local).toSubpathPolygons()) polys.Add(p);
  if (polys.Counts.empty()) return;
  const double scale = std::sqrt(std::abs(Transform().determinant()));
  const int32_t width = std::max(1, Pixel(pen.GetWidth() * scale));
  // A geometric pen keeps its width; dashed lines are cosmetic (one pixel) in the plain EMF records.
  uint32_t handle = 0;
  if (pen.GetDashStyle() == TKvDashStyle::Solid) {
    PU_EXTLOGPEN elp = extlogpen_set(U_PS_SOLID | U_PS_GEOMETRIC | U_PS_ENDCAP_FLAT | U_PS_JOIN_MITER, uint32_t(width),
                                     U_BS_SOLID, Ref(pen.GetColor()), 0, 0, nullptr);
    Append(extcreatepen_set(&handle, track_->Eht, nullptr, 0, nullptr, elp));
    free(elp);
  } else {
    Append(createpen_set(&handle, track_->Eht, logpen_set(DashStyle(pen.GetDashStyle()), point32_set(1, 0),
                                                          Ref(pen.GetColor()))));
  }
  Append(selectobject_set(handle, track_->Eht));
  Append(polys.Record(U_EMRPOLYLINE_set, U_EMRPOLYPOLYLINE_set));
  Append(selectobject_set(U_NULL_PEN, track_->Eht));
  Append(deleteobject_set(&handle, track_->Eht));
}

void TKvEmfGraphics::Fill(const TKvBrush& brush, const QPainterPath& local) {
  if (!track_->Et) return;
  const bool hatch = brush.Kind() == TKvBrushKind::Hatch;
  const bool fore = GetARGBAlpha(brush.Color()) != 0, back = hatch && GetARGBAlpha(brush.BackColor()) != 0;
  if (!fore && !back) return;
  TPolys polys;
  polys.Grid = kFillGrid;
  for (const QPolygonF& p : Transform().map(local).toSubpathPolygons()) polys.Add(p);
  if (polys.Counts.empty()) return;
  // Overlapping parts of the outline are filled by the shape's own rule, as on the screen.
  const uint32_t mode = local.fillRule() == Qt::OddEvenFill ? U_ALTERNATE : U_WINDING;
  if (mode != fillMode_) Append(U_EMRSETPOLYFILLMODE_set(mode));
  fillMode_ = mode;
  const auto fill = [&](U_LOGBRUSH logBrush) {
    uint32_t handle = 0;
    Append(createbrushindirect_set(&handle, track_->Eht, logBrush));
    Append(selectobject_set(handle, track_->Eht));
    Append(selectobject_set(U_NULL_PEN, track_->Eht));
    Append(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    Append(U_EMRSETWINDOWEXTEX_set(sizel_set(kFillGrid, kFillGrid)));
    Append(U_EMRSETVIEWPORTEXTEX_set(sizel_set(1, 1)));
    Append(polys.Record(U_EMRPOLYGON_set, U_EMRPOLYPOLYGON_set));
    Append(U_EMRSETMAPMODE_set(U_MM_TEXT));
    Append(selectobject_set(U_NULL_BRUSH, track_->Eht));
    Append(deleteobject_set(&handle, track_->Eht));
  };
  // A hatch: its back colour, then the hatch lines over it (the background mode is transparent). The
  // metafile's own hatches are the first six styles; the others stay a fill of the hatch colour.
  if (back) fill(logbrush_set(U_BS_SOLID, Ref(brush.BackColor()), 0));
  if (!fore) return;
  if (hatch && int(brush.HatchStyle()) <= U_HS_DIAGCROSS)
    fill(logbrush_set(U_BS_HATCHED, Ref(brush.Color()), uint32_t(brush.HatchStyle())));
  else
    fill(logbrush_set(U_BS_SOLID, Ref(brush.Color()), 0));
}

void TKvEmfGraphics::DrawLine(const TKvPen& pen, TGPPointF a, TGPPointF b) {
  const TGPPointF points[2] = {a, b};
  DrawLines(pen, points);
}
// A pen's end cap: the line drawn up to the cap's base, the cap filled with the pen's brush.
void TKvEmfGraphics::DrawLines(const TKvPen& pen, std::span<const TGPPointF> points) {
  std::vector<TGPPointF> line, cap;
  if (!PlaceEndCap(pen, points, line, cap)) return Stroke(pen, PolylinePath(points, false));
  Stroke(pen, PolylinePath(line, false));
  Fill(pen.Brush(), PolylinePath(cap, true));
}
void TKvEmfGraphics::DrawPolygon(const TKvPen& pen, std::span<const TGPPointF> points) {
  Stroke(pen, PolylinePath(points, true));
}
void TKvEmfGraphics::FillPolygon(const TKvBrush& brush, std::span<const TGPPointF> points) {
  Fill(brush, PolylinePath(points, true));
}
void TKvEmfGraphics::DrawRectangle(const TKvPen& pen, TGPRectF r) { Stroke(pen, ShapePath(r, false)); }
void TKvEmfGraphics::FillRectangle(const TKvBrush& brush, TGPRectF r) { Fill(brush, ShapePath(r, false)); }
void TKvEmfGraphics::DrawEllipse(const TKvPen& pen, TGPRectF r) { Stroke(pen, ShapePath(r, true)); }
void TKvEmfGraphics::FillEllipse(const TKvBrush& brush, TGPRectF r) { Fill(brush, ShapePath(r, true)); }
void TKvEmfGraphics::DrawArc(const TKvPen& pen, TGPRectF rect, float startAngle, float sweepAngle) {
  TKvPath path;
  path.AddArc(rect, startAngle, sweepAngle);
  Stroke(pen, path.ToPainterPath());
}
void TKvEmfGraphics::DrawPath(const TKvPen& pen, const TKvPath& path) { Stroke(pen, path.ToPainterPath()); }
void TKvEmfGraphics::FillPath(const TKvBrush& brush, const TKvPath& path) { Fill(brush, path.ToPainterPath()); }

}  // namespace tyrne
