// Data texts hold tens of thousands of points per node and are built and parsed whole at every save and
// load, so both directions work on one buffer without a string per point or per number. The number text is
// the general 15-digit form of FloatToStr (base/NumberText), produced here with std::to_chars because
// the shared routine is too slow for millions of numbers; a test holds the two to the same output.
#include "core/model/DataText.h"

#include "platform/ComponentStreaming.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace tyrne {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

char* WriteGeneralFloat(char* out, double value, char sep) {
  if (std::isnan(value)) return std::copy_n("NAN", 3, out);
  if (std::isinf(value)) return value > 0 ? std::copy_n("INF", 3, out) : std::copy_n("-INF", 4, out);
  if (value == 0) {
    *out = '0';
    return out + 1;
  }
  constexpr int kPrecision = 15;
  char buf[40];
  const double mag = std::fabs(value);
  // d.dddddddddddddde±XX: the exact binary value rounded to 15 significant digits.
  const auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, kPrecision - 1);
  const char* const e = static_cast<const char*>(std::memchr(buf, 'e', size_t(res.ptr - buf)));
  int exp = 0;
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, res.ptr, exp);
  char digits[kPrecision];
  int nd = 0;
  for (const char* q = buf; q < e; ++q)
    if (*q != '.') digits[nd++] = *q;
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  if (value < 0) *out++ = '-';
  if (exp < kPrecision && static_cast<long double>(mag) >= 1e-5L) {
    if (exp >= 0) {
      const int intDigits = exp + 1;
      for (int i = 0; i < intDigits; ++i) *out++ = i < nd ? digits[i] : '0';
      if (nd > intDigits) {
        *out++ = sep;
        out = std::copy(digits + intDigits, digits + nd, out);
      }
    } else {
      *out++ = '0';
      *out++ = sep;
      out = std::fill_n(out, -exp - 1, '0');
      out = std::copy(digits, digits + nd, out);
    }
    return out;
  }
  *out++ = digits[0];
  if (nd > 1) {
    *out++ = sep;
    out = std::copy(digits + 1, digits + nd, out);
  }
  *out++ = 'E';
  if (exp < 0) *out++ = '-';
  return std::to_chars(out, out + 8, std::abs(exp)).ptr;
}

namespace {

bool IsSeparatorChar(char16_t c) { return c <= 32; }

bool EqualsIgnoringCase(std::u16string_view a, std::string_view b) {
  const size_t n = b.size();
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = a[i];
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    if (c != char16_t(b[i])) return false;
  }
  return true;
}

// A number field written with "." or "," as decimal separator, "NAN" (exact) or an infinity (any case).
bool ParseNumber(std::u16string_view field, double& value) {
  if (!field.empty() && !(field[0] >= u'0' && field[0] <= u'9')) {  // the words come first, numbers mostly
    if (field == u"NAN") { value = kNaN; return true; }
    if (EqualsIgnoringCase(field, "INF") || EqualsIgnoringCase(field, "+INF")) { value = kInf; return true; }
    if (EqualsIgnoringCase(field, "-INF")) { value = -kInf; return true; }
  }
  if (field.empty()) return false;
  // Fields are short; a long one (many digits) takes a buffer of its own.
  char local[400];
  std::string wide;
  char* buf = local;
  if (field.size() > sizeof local) {
    wide.resize(field.size());
    buf = wide.data();
  }
  size_t n = 0;
  for (char16_t c : field) {
    if (c == u',') c = u'.';
    const bool ok = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
    if (!ok) return false;
    buf[n++] = char(c);
  }
  const char* first = buf;
  const char* const last = buf + n;
  if (*first == '+') {
    ++first;
    if (first == last || *first == '+' || *first == '-') return false;
  }
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Beyond the double range: overflow gives an infinity, underflow zero.
    long double lv = 0;
    auto [lptr, lec] = std::from_chars(first, last, lv, std::chars_format::general);
    if (lptr != last) return false;
    if (lec == std::errc()) {
      // The largest double is written with 15 digits as 1.79769313486232E308, just beyond it: that text
      // (and what lies between) reads back as the largest double, anything beyond as an infinity.
      constexpr long double kLargestWritten = 1.79769313486232e308L;
      const long double magnitude = lv < 0 ? -lv : lv;
      const double limit = magnitude <= kLargestWritten ? std::numeric_limits<double>::max() : kInf;
      if (magnitude > std::numeric_limits<double>::max()) v = lv < 0 ? -limit : limit;
      else v = static_cast<double>(lv);
    } else {
      const std::string_view s(first, size_t(last - first));
      const size_t epos = s.find_first_of("eE");
      const bool tiny = epos != std::string_view::npos && epos + 1 < s.size() && s[epos + 1] == '-';
      const bool neg = s.front() == '-';
      v = tiny ? (neg ? -0.0 : 0.0) : (neg ? -kInf : kInf);
    }
    value = v;
    return true;
  }
  if (ec != std::errc() || ptr != last) return false;
  value = v;
  return true;
}

// Calls item(view) for each word of [p, end) as the class library's delimited-text splitting finds them:
// characters of code 32 and below separate words, so does `delim`; a word that starts with a double quote
// runs to the next lone double quote; a delimiter at the very end adds an empty word. Quoted words are
// unescaped into `scratch`, which the view of such a word points into.
template <class F>
void ForEachDelimited(const char16_t* p, const char16_t* end, char16_t delim, std::u16string& scratch, F&& item) {
  while (p < end && IsSeparatorChar(*p)) ++p;
  while (p < end) {
    std::u16string_view word;
    if (*p == u'"') {
      scratch.clear();
      ++p;
      while (p < end) {
        if (*p == u'"') {
          if (p + 1 < end && p[1] == u'"') {
            scratch.push_back(u'"');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        scratch.push_back(*p++);
      }
      word = scratch;
    } else {
      const char16_t* b = p;
      while (p < end && !IsSeparatorChar(*p) && *p != delim) ++p;
      word = std::u16string_view(b, size_t(p - b));
    }
    if (!item(word)) return;
    while (p < end && IsSeparatorChar(*p)) ++p;
    if (p < end && *p == delim) {
      if (p + 1 == end) {
        if (!item(std::u16string_view())) return;
      }
      do ++p;
      while (p < end && IsSeparatorChar(*p));
    }
  }
}

QString Preview(std::u16string_view text) {
  constexpr size_t kMax = 60;
  QString s = QString::fromUtf16(text.data(), qsizetype(std::min(text.size(), kMax)));
  if (text.size() > kMax) s += QStringLiteral("...");
  return s;
}

}  // namespace

QString DataPointsToText(const std::vector<TMeasurementResult>& points, QChar decimalSeparator) {
  TStringSink sink;
  WriteDataPoints(points, decimalSeparator, sink);
  return std::move(sink.text);
}

void WriteDataPoints(const std::vector<TMeasurementResult>& points, QChar decimalSeparator, ITextSink& sink) {
  const char sep = decimalSeparator.unicode() < 128 ? char(decimalSeparator.unicode()) : '.';
  constexpr size_t kPiece = 8192;
  constexpr size_t kPoint = 4 * (kMaxNumberText + 1);
  char16_t buffer[kPiece + kPoint];
  char16_t* out = buffer;
  const auto put = [&out, sep](double value) {
    char buf[kMaxNumberText];
    const char* const end = WriteGeneralFloat(buf, value, sep);
    out = std::copy(static_cast<const char*>(buf), end, out);
  };
  for (size_t i = 0; i < points.size(); ++i) {
    const TMeasurementResult& pt = points[i];
    if (i > 0) *out++ = u'!';  // no "!" after the last
    put(pt.Time);
    *out++ = u'/';
    put(pt.Value1);
    *out++ = u'/';
    put(pt.Value2);
    *out++ = u'/';
    put(pt.Value3);
    if (size_t(out - buffer) >= kPiece) {
      sink.Write(QStringView(buffer, out - buffer));
      out = buffer;
    }
  }
  if (out > buffer) sink.Write(QStringView(buffer, out - buffer));
}

namespace {

// Reads the points of [begin, end) onto `points`.
void ReadPoints(const char16_t* begin, const char16_t* end, std::vector<TMeasurementResult>& points,
                std::u16string& pointScratch, std::u16string& fieldScratch) {
  ForEachDelimited(begin, end, u'!', pointScratch, [&](std::u16string_view pointText) {
    double values[4];
    int count = 0;
    ForEachDelimited(pointText.data(), pointText.data() + pointText.size(), u'/', fieldScratch,
                     [&](std::u16string_view field) {
                       if (!ParseNumber(field, values[count]))
                         throw EDataTextError(QStringLiteral("'%1' is not a valid floating point value (point %2)")
                                                  .arg(Preview(field), QString::number(points.size() + 1))
                                                  .toStdString());
                       return ++count < 4;
                     });
    if (count < 4)
      throw EDataTextError(QStringLiteral("Data point %1 has %2 of 4 fields: '%3'")
                               .arg(points.size() + 1)
                               .arg(count)
                               .arg(Preview(pointText))
                               .toStdString());
    points.push_back({values[0], values[1], values[2], values[3]});
    return true;
  });
}

bool IsWordChar(char16_t c) { return !IsSeparatorChar(c) && c != u'!'; }

}  // namespace

std::vector<TMeasurementResult> DataPointsFromText(const QString& text) {
  std::vector<TMeasurementResult> points;
  if (text.isEmpty()) return points;
  const char16_t* const begin = reinterpret_cast<const char16_t*>(text.utf16());
  const char16_t* const end = begin + text.size();
  points.reserve(size_t(std::count(begin, end, u'!')) + 1);
  std::u16string pointScratch, fieldScratch;
  ReadPoints(begin, end, points, pointScratch, fieldScratch);
  return points;
}

// The text read so far is cut at a "!" between two word characters: the words before it are whole points,
// and reading them apart from the rest gives what reading the whole does. Before any double quote every
// "!" separates points; after one, the rest waits for Finish. The points between the piece's first and last
// cut are read from the piece where it stands; only the ends pass through the carried text.
void TDataTextReader::Feed(QStringView piece) {
  if (piece.isEmpty()) return;
  const char16_t* const b = piece.utf16();
  const char16_t* const e = b + piece.size();
  if (quoted_ || std::find(b, e, u'"') != e) {
    quoted_ = true;
    carry_.append(b, e);
    return;
  }
  // Positions count in the carried text followed by the piece.
  const std::ptrdiff_t old = std::ptrdiff_t(carry_.size());
  const std::ptrdiff_t total = old + piece.size();
  const auto at = [&](std::ptrdiff_t i) { return i < old ? carry_[size_t(i)] : b[i - old]; };
  const auto isCut = [&](std::ptrdiff_t i) { return at(i) == u'!' && IsWordChar(at(i - 1)) && IsWordChar(at(i + 1)); };
  // From the end down to the old text's last character (which had no follower).
  const std::ptrdiff_t lowest = std::max<std::ptrdiff_t>(old - 1, 1);  // with a predecessor
  std::ptrdiff_t last = total - 2;                                      // with a follower
  while (last >= lowest && !isCut(last)) --last;
  if (last < lowest) {
    carry_.append(b, e);
    return;
  }
  std::ptrdiff_t first = lowest;
  while (!isCut(first)) ++first;
  if (first >= old) carry_.append(b, size_t(first - old));
  else carry_.resize(size_t(first));
  ReadPoints(carry_.data(), carry_.data() + carry_.size(), points_, pointScratch_, fieldScratch_);
  if (last > first) ReadPoints(b + (first + 1 - old), b + (last - old), points_, pointScratch_, fieldScratch_);
  carry_.assign(b + (last + 1 - old), e);
}

std::vector<TMeasurementResult> TDataTextReader::Finish() {
  if (!carry_.empty()) ReadPoints(carry_.data(), carry_.data() + carry_.size(), points_, pointScratch_, fieldScratch_);
  carry_.clear();
  quoted_ = false;
  if (points_.capacity() > points_.size() + points_.size() / 8) points_.shrink_to_fit();
  return std::move(points_);
}

}  // namespace tyrne
