/*
 * Measures caption text and builds its outlines at one fixed size of 1000 pixels, then scales the
 * results to the pixel size a face asks for. A family name goes through the Linux name table, and
 * Reference finds or builds the single entry kept for that family and style, with its font,
 * metrics and cached widths and outlines. Widths and outlines both pass their text through
 * ShownText, so Symbol captions are measured with the characters they are drawn with. The caches
 * are function statics without locks, so calls must stay on one thread.
 */
#include "graph/foundations/KvCaptionFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <memory>

namespace tyrne {
namespace {

// Scale divides by this size, so one entry serves all pixel sizes: a face of 20 pixels multiplies
// the stored values by 0.02.
constexpr int kReferencePixels = 1000;
// The limit holds per family and style, not for the process. Reaching it empties that entry's map
// at once, so nothing tracks which texts are old.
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
    {"Symbol", "Liberation Serif"},
};

// The Windows "Symbol" face puts Greek letters and mathematical signs on the codes of Latin letters
// (a is alpha, m is mu, W is omega); captions written with it hold those codes, also in the private-use
// form U+F020..U+F0FF. Its text is shown through these Unicode characters; codes not listed stand for
// themselves.
struct TSymbolCode {
  char16_t code;
  char16_t unicode;
};
// Keep the rows sorted by code: ShownText finds them by binary search, and a row out of order
// could be missed.
constexpr TSymbolCode kSymbolCodes[] = {
    {0x22, 0x2200}, {0x24, 0x2203}, {0x27, 0x220B}, {0x2A, 0x2217}, {0x2D, 0x2212}, {0x40, 0x2245},
    {0x41, 0x0391}, {0x42, 0x0392}, {0x43, 0x03A7}, {0x44, 0x0394}, {0x45, 0x0395}, {0x46, 0x03A6},
    {0x47, 0x0393}, {0x48, 0x0397}, {0x49, 0x0399}, {0x4A, 0x03D1}, {0x4B, 0x039A}, {0x4C, 0x039B},
    {0x4D, 0x039C}, {0x4E, 0x039D}, {0x4F, 0x039F}, {0x50, 0x03A0}, {0x51, 0x0398}, {0x52, 0x03A1},
    {0x53, 0x03A3}, {0x54, 0x03A4}, {0x55, 0x03A5}, {0x56, 0x03C2}, {0x57, 0x03A9}, {0x58, 0x039E},
    {0x59, 0x03A8}, {0x5A, 0x0396}, {0x5C, 0x2234}, {0x5E, 0x22A5}, {0x60, 0x203E}, {0x61, 0x03B1},
    {0x62, 0x03B2}, {0x63, 0x03C7}, {0x64, 0x03B4}, {0x65, 0x03B5}, {0x66, 0x03C6}, {0x67, 0x03B3},
    {0x68, 0x03B7}, {0x69, 0x03B9}, {0x6A, 0x03D5}, {0x6B, 0x03BA}, {0x6C, 0x03BB}, {0x6D, 0x03BC},
    {0x6E, 0x03BD}, {0x6F, 0x03BF}, {0x70, 0x03C0}, {0x71, 0x03B8}, {0x72, 0x03C1}, {0x73, 0x03C3},
    {0x74, 0x03C4}, {0x75, 0x03C5}, {0x76, 0x03D6}, {0x77, 0x03C9}, {0x78, 0x03BE}, {0x79, 0x03C8},
    {0x7A, 0x03B6}, {0x7E, 0x223C}, {0xA0, 0x20AC}, {0xA1, 0x03D2}, {0xA2, 0x2032}, {0xA3, 0x2264},
    {0xA4, 0x2044}, {0xA5, 0x221E}, {0xA6, 0x0192}, {0xA7, 0x2663}, {0xA8, 0x2666}, {0xA9, 0x2665},
    {0xAA, 0x2660}, {0xAB, 0x2194}, {0xAC, 0x2190}, {0xAD, 0x2191}, {0xAE, 0x2192}, {0xAF, 0x2193},
    {0xB2, 0x2033}, {0xB3, 0x2265}, {0xB4, 0x00D7}, {0xB5, 0x221D}, {0xB6, 0x2202}, {0xB7, 0x2022},
    {0xB8, 0x00F7}, {0xB9, 0x2260}, {0xBA, 0x2261}, {0xBB, 0x2248}, {0xBC, 0x2026}, {0xBD, 0x23D0},
    {0xBE, 0x23AF}, {0xBF, 0x21B5}, {0xC0, 0x2135}, {0xC1, 0x2111}, {0xC2, 0x211C}, {0xC3, 0x2118},
    {0xC4, 0x2297}, {0xC5, 0x2295}, {0xC6, 0x2205}, {0xC7, 0x2229}, {0xC8, 0x222A}, {0xC9, 0x2283},
    {0xCA, 0x2287}, {0xCB, 0x2284}, {0xCC, 0x2282}, {0xCD, 0x2286}, {0xCE, 0x2208}, {0xCF, 0x2209},
    {0xD0, 0x2220}, {0xD1, 0x2207}, {0xD2, 0x00AE}, {0xD3, 0x00A9}, {0xD4, 0x2122}, {0xD5, 0x220F},
    {0xD6, 0x221A}, {0xD7, 0x22C5}, {0xD8, 0x00AC}, {0xD9, 0x2227}, {0xDA, 0x2228}, {0xDB, 0x21D4},
    {0xDC, 0x21D0}, {0xDD, 0x21D1}, {0xDE, 0x21D2}, {0xDF, 0x21D3}, {0xE0, 0x25CA}, {0xE1, 0x2329},
    {0xE2, 0x00AE}, {0xE3, 0x00A9}, {0xE4, 0x2122}, {0xE5, 0x2211}, {0xE6, 0x239B}, {0xE7, 0x239C},
    {0xE8, 0x239D}, {0xE9, 0x23A1}, {0xEA, 0x23A2}, {0xEB, 0x23A3}, {0xEC, 0x23A7}, {0xED, 0x23A8},
    {0xEE, 0x23A9}, {0xEF, 0x23AA}, {0xF1, 0x232A}, {0xF2, 0x222B}, {0xF3, 0x2320}, {0xF4, 0x23AE},
    {0xF5, 0x2321}, {0xF6, 0x239E}, {0xF7, 0x239F}, {0xF8, 0x23A0}, {0xF9, 0x23A4}, {0xFA, 0x23A5},
    {0xFB, 0x23A6}, {0xFC, 0x23AB}, {0xFD, 0x23AC}, {0xFE, 0x23AD},
};

bool IsSymbolFamily(const QString& family) { return family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0; }

// The characters that a text in `family` shows.
QString ShownText(const QString& family, const QString& text) {
  if (!IsSymbolFamily(family)) return text;
  QString out = text;
  for (QChar& c : out) {
    char16_t code = c.unicode();
    // The private-use form folds onto the plain code before the search. U+F061 becomes 0x61 and
    // shows as alpha (0x03B1); U+F031 becomes 0x31, has no row and shows as the digit 1.
    if (code >= 0xF020 && code <= 0xF0FF) code = char16_t(code - 0xF000);
    const auto* it = std::lower_bound(std::begin(kSymbolCodes), std::end(kSymbolCodes), code,
                                      [](const TSymbolCode& s, char16_t v) { return s.code < v; });
    if (it != std::end(kSymbolCodes) && it->code == code) c = QChar(it->unicode);
    else if (code != c.unicode()) c = QChar(code);
  }
  return out;
}

// The installed face for a caption family.
QString InstalledFamily(const QString& family) {
  // The whole name must match, in any case of letters. A name without a row is passed on unchanged
  // and may still be an installed face.
  for (const TFamilyMap& m : kFamilyMap)
    if (family.compare(QLatin1String(m.windows), Qt::CaseInsensitive) == 0) return QString::fromLatin1(m.linux);
  return family;
}

// The answer is remembered per name, so the font list is searched once for each. A face installed
// while the program runs is not noticed for a name already asked about. An empty name counts as
// not installed.
bool Installed(const QString& family) {
  static QHash<QString, bool> known;
  auto it = known.constFind(family);
  if (it != known.constEnd()) return *it;
  const bool found = !family.isEmpty() && QFontDatabase::families().contains(family, Qt::CaseInsensitive);
  known.insert(family, found);
  return found;
}

// All that is kept for one family and style, in units of the reference size. The two maps are
// keyed by the caption's text as given, before Symbol codes are replaced.
struct TReference {
  QFont Font;
  std::unique_ptr<QFontMetricsF> Metrics;
  float LineSpacing = 0;
  float Ascent = 0;
  QHash<QString, float> Widths;  // advance at the reference size
  QHash<QString, QPainterPath> Paths;  // glyph outlines at the reference size, at the origin
};

// The entries are held by shared pointer, so a returned reference stays valid when the hash grows
// and moves its nodes. Entries are not removed, so callers may keep the reference while they fill
// its maps.
TReference& Reference(const QString& family, std::uint8_t style) {
  static QHash<QString, std::shared_ptr<TReference>> cache;
  // Only the four style bits count: bold italic Arial gives "Arial|3". The family is the requested
  // name, not the mapped one, because ShownText has to know whether it was Symbol.
  const QString key = family + QLatin1Char('|') + QChar(ushort('0' + (style & 15)));
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return **it;
  auto r = std::make_shared<TReference>();
  QString installed = InstalledFamily(family);
  // The fallback goes through the same table, so an unknown family ends up with the face that
  // Arial maps to.
  if (!Installed(installed)) installed = InstalledFamily(QStringLiteral("Arial"));
  r->Font = QFont(installed);
  r->Font.setPixelSize(kReferencePixels);
  r->Font.setBold(style & 1);
  r->Font.setItalic(style & 2);
  r->Font.setUnderline(style & 4);
  r->Font.setStrikeOut(style & 8);
  r->Font.setKerning(false);
  // Unhinted advances stay proportional to the size, which scaling from a single reference size
  // depends on.
  r->Font.setHintingPreference(QFont::PreferNoHinting);
  r->Metrics = std::make_unique<QFontMetricsF>(r->Font);
  r->LineSpacing = float(r->Metrics->lineSpacing());
  r->Ascent = float(r->Metrics->ascent());
  return **cache.insert(key, std::move(r));
}

float Scale(const TKvFontFace& face) { return face.Pixels / float(kReferencePixels); }

}  // namespace

// The mapping serves only for the test; the name returned is the caller's own. "Helvetica" stays
// "Helvetica" when its mapped face is installed, and Reference maps it again later.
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
    // The width is stored unscaled: an advance of 2500 here gives 50 for a face of 20 pixels and
    // 25 for one of 10.
    w = float(r.Metrics->horizontalAdvance(ShownText(face.Family, text)));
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
    outline.addText(QPointF(0, 0), r.Font, ShownText(face.Family, text));
    // Clearing has to come before the insert, since it would invalidate the iterator that is read
    // below.
    if (r.Paths.size() >= kMaxCachedPaths) r.Paths.clear();
    it = r.Paths.insert(text, outline);
  }
  const QPainterPath& glyphs = *it;
  const float s = Scale(face);
  // The outline starts at the origin, so x and y are added after scaling and are in target pixels.
  // At 20 pixels with x = 10 and y = 30, the point (500, -700) lands on (20, 16).
  return QTransform(s, 0, 0, s, x, y).map(glyphs);
}

}  // namespace tyrne
