#include "graph/foundations/KvCaptionFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <memory>

namespace tyrne {
namespace {

constexpr int kReferencePixels = 1000;
constexpr qsizetype kMaxCachedWidths = 20000;
// Outlines weigh more than widths: a few hundred captions of a screen's graphs and legends.
constexpr qsizetype kMaxCachedPaths = 1000;

struct TFamilyMap {
  const char* windows;
  const char* linux;
};
const TFamilyMap kFamilyMap[] = {
    {"Arial", "Liberation Sans"},        {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"}, {"Microsoft Sans Serif", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},  {"Courier", "Liberation Mono"},
};

// The installed face for a caption family.
QString InstalledFamily(const QString& family) {
  for (const TFamilyMap& m : kFamilyMap)
    if (family.compare(QLatin1String(m.windows), Qt::CaseInsensitive) == 0) return QString::fromLatin1(m.linux);
  return family;
}

bool Installed(const QString& family) {
  static QHash<QString, bool> known;
  auto it = known.constFind(family);
  if (it != known.constEnd()) return *it;
  const bool found = !family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
  known.insert(family, found);
  return found;
}

struct TReference {
  QFont Font;
  std::unique_ptr<QFontMetricsF> Metrics;
  float LineSpacing = 0;
  float Ascent = 0;
  QHash<QString, float> Widths;  // advance at the reference size
  QHash<QString, QPainterPath> Paths;  // glyph outlines at the reference size, at the origin
};

TReference& Reference(const QString& family, std::uint8_t style) {
  static QHash<QString, std::shared_ptr<TReference>> cache;
  const QString key = family + QLatin1Char('|') + QChar(ushort('0' + (style & 15)));
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return **it;
  auto r = std::make_shared<TReference>();
  QString installed = InstalledFamily(family);
  if (!Installed(installed)) installed = InstalledFamily(QStringLiteral("Arial"));
  r->Font = QFont(installed);
  r->Font.setPixelSize(kReferencePixels);
  r->Font.setBold(style & 1);
  r->Font.setItalic(style & 2);
  r->Font.setUnderline(style & 4);
  r->Font.setStrikeOut(style & 8);
  r->Font.setKerning(false);
  r->Font.setHintingPreference(QFont::PreferNoHinting);
  r->Metrics = std::make_unique<QFontMetricsF>(r->Font);
  r->LineSpacing = float(r->Metrics->lineSpacing());
  r->Ascent = float(r->Metrics->ascent());
  return **cache.insert(key, std::move(r));
}

float Scale(const TKvFontFace& face) { return face.Pixels / float(kReferencePixels); }

}  // namespace

QString KvCaptionFamily(const QString& family) {
  return Installed(InstalledFamily(family)) ? family : QStringLiteral("Arial");
}

float KvTextWidth(const TKvFontFace& face, const QString& text) {
  if (text.isEmpty()) return 0;
  TReference& r = Reference(face.Family, face.Style);
  auto it = r.Widths.constFind(text);
  float w;
  if (it != r.Widths.constEnd()) {
    w = *it;
  } else {
    w = float(r.Metrics->horizontalAdvance(text));
    if (r.Widths.size() >= kMaxCachedWidths) r.Widths.clear();
    r.Widths.insert(text, w);
  }
  return w * Scale(face);
}

float KvLineHeight(const TKvFontFace& face) { return Reference(face.Family, face.Style).LineSpacing * Scale(face); }

float KvAscent(const TKvFontFace& face) { return Reference(face.Family, face.Style).Ascent * Scale(face); }

QPainterPath KvTextPath(const TKvFontFace& face, const QString& text, float x, float y) {
  // Shaping a text and loading its glyphs costs far more than moving the outline: each text once.
  TReference& r = Reference(face.Family, face.Style);
  auto it = r.Paths.constFind(text);
  if (it == r.Paths.constEnd()) {
    QPainterPath outline;
    outline.addText(QPointF(0, 0), r.Font, text);
    if (r.Paths.size() >= kMaxCachedPaths) r.Paths.clear();
    it = r.Paths.insert(text, outline);
  }
  const QPainterPath& glyphs = *it;
  const float s = Scale(face);
  return QTransform(s, 0, 0, s, x, y).map(glyphs);
}

}  // namespace tyrne
