// Writing components in the class library's text form.
//
//   object Name: TClass            ("object TClass" when the name is empty)
//     Prop = value                 (two blanks per level; stored published properties in declaration order)
//     object Child: TChildClass    (StreamedChildren(), after the properties)
//     end
//   end
//
// Values: 'text' with a doubled quote for "'", control characters (below 32 and 127) and every character
// above 127 as #<decimal UTF-16 code unit>, adjacent to the quoted runs ('ab'#13#10'cd'). A text longer
// than 64 characters starts on a new line one level deeper than the property and is cut every 64 source
// characters into pieces joined by " +" at the end of each line. Booleans True/False, integers in
// decimal, enumerations by identifier (an integer when the value has none), sets as [a, b].
//
// Floating-point values keep 16 significant digits. They are written in fixed notation with 18 digits
// after the point ("41192.686002152770000000", 0.1 as "0.100000000000000000") whenever that holds all
// 16 digits: below 1e16, and for small values as long as no significant digit falls past the 18th
// decimal. Other values use the general exponent form with the same 16 digits ("1E20",
// "1.234567890123456E-7"), which the reader (and the class library's) accepts, so no digit is lost.
// Digits are rounded from the exact binary value (1e-20 is 9.999999999999999E-21). Values so close to
// the largest double that 16 digits would round past it get 17. NaN is written NAN, the infinities INF
// and -INF.
//
// Stored properties: strings when not empty, floats when not 0, ordinals with a declared default when
// they differ from it, ordinals without a default always (64-bit integers without one: when not 0). In
// addition a property is written whenever its value differs from that of a freshly created instance of
// the class (made once through the class registry), so that a value equal to the type's default is not
// replaced by a different creation value on reading.
#include <QMetaEnum>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentProperties.h"
#include "platform/ComponentStreaming.h"
#include "platform/Cp1252.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

constexpr qsizetype kLineLength = 64;
constexpr char kCrLf[] = "\r\n";

bool IsPlain(char16_t c) { return c >= 0x20 && c < 0x7F; }

void AppendFloat(QString& out, double v) {
  if (std::isnan(v)) { out += QLatin1String("NAN"); return; }
  if (std::isinf(v)) { out += v > 0 ? QLatin1String("INF") : QLatin1String("-INF"); return; }
  if (v == 0) { out += QLatin1String("0.000000000000000000"); return; }
  char buf[64];
  // d.ddddddddddddddde+XX: 16 significant digits, rounded from the exact binary value.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 15);
  double back = 0;
  if (std::from_chars(buf, res.ptr, back).ec == std::errc::result_out_of_range)
    // Just below the largest double, 16 digits round up past it; 17 stay readable.
    res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 16);
  *res.ptr = 0;
  char* const e = std::strchr(buf, 'e');
  const int count = int(e - buf) - 1;  // significant digits: 16, or 17 near the largest double
  char digits[17];
  digits[0] = buf[0];
  std::memcpy(digits + 1, buf + 2, size_t(count - 1));
  const int exp = std::atoi(e + 1);
  int last = count - 1;
  while (last > 0 && digits[last] == '0') --last;
  if (v < 0) out += '-';
  if (exp < 16 && exp - last >= -18) {
    int decimals = 0;
    if (exp >= 0) {
      out += QLatin1String(digits, exp + 1);
      out += '.';
      out += QLatin1String(digits + exp + 1, 15 - exp);
      decimals = 15 - exp;
    } else {
      out += QLatin1String("0.");
      const int zeros = -exp - 1;
      out += QString(zeros, '0');
      const int n = std::min(16, 18 - zeros);
      out += QLatin1String(digits, n);
      decimals = zeros + n;
    }
    out += QString(18 - decimals, '0');
  } else {
    out += QChar(digits[0]);
    if (last > 0) {
      out += '.';
      out += QLatin1String(digits + 1, last);
    }
    out += 'E';
    out += QString::number(exp);
  }
}

// Writes into `out`; with a sink, `out` is handed to it whenever it holds some kilobytes, so the text is
// never held whole. String values go through one state machine fed piece by piece (Feed), so that a value
// produced while writing (TStreamedString) is quoted, coded and cut exactly as a stored one.
class TTextWriter {
 public:
  QString out;

  explicit TTextWriter(ITextSink* sink = nullptr, std::initializer_list<TStreamedString> streamed = {})
      : sink_(sink), streamed_(streamed) {
    if (sink_) out.reserve(kFlushAt + 4 * kLineLength);
  }

  void Object(const TComponent* c, int level) {
    if (level > kMaxStreamNesting) throw EComponentError("Components are nested too deeply to be streamed");
    Indent(level);
    out += QLatin1String("object ");
    if (!c->Name().isEmpty()) {
      out += c->Name();
      out += QLatin1String(": ");
    }
    out += c->ClassName();
    out += QLatin1String(kCrLf);
    const QMetaObject* meta = c->metaObject();
    const auto info = StreamClassInfo(meta);
    const auto fresh = FreshValues(meta);
    for (size_t i = 0; i < info->written.size(); ++i)
      Property(c, info->written[i], fresh ? &(*fresh)[i] : nullptr, level + 1);
    for (const TComponent* child : c->StreamedChildren())
      if (child) Object(child, level + 1);
    Indent(level);
    out += QLatin1String("end");
    out += QLatin1String(kCrLf);
    Flush(false);
  }

  // Hands what `out` holds to the sink: always at the end, else once it holds enough.
  void Flush(bool always) {
    if (!sink_ || out.isEmpty() || (!always && out.size() < kFlushAt)) return;
    sink_->Write(out);
    out.truncate(0);
  }

 private:
  static constexpr qsizetype kFlushAt = qsizetype(1) << 16;

  ITextSink* sink_;
  std::initializer_list<TStreamedString> streamed_;  // values of the outermost object's properties (level 1)

  // The string value being written.
  int level_ = 0;
  bool started_ = false;  // its length is known to be above 64, or it was flushed whole
  bool open_ = false;     // a quoted run is open
  qsizetype lineCount_ = 0;
  std::u16string pending_;  // the first characters, until the length decides about the leading line break

  // Feeds the value's pieces into the writer.
  class TValueSink : public ITextSink {
   public:
    explicit TValueSink(TTextWriter& w) : w_(w) {}
    void Write(QStringView text) override { w_.Feed(text.utf16(), text.size()); }

   private:
    TTextWriter& w_;
  };

  void Indent(int level) {
    for (int i = 0; i < level; ++i) out += QLatin1String("  ");
  }

  const TStreamedString* StreamedFor(const TStreamedProperty& sp, int level) const {
    if (level != 1) return nullptr;
    for (const TStreamedString& s : streamed_)
      if (std::strcmp(s.property, sp.property.name()) == 0) return &s;
    return nullptr;
  }

  void Property(const TComponent* c, const TStreamedProperty& sp, const QVariant* fresh, int level) {
    if (sp.kind == TStreamKind::String) {
      if (const TStreamedString* streamed = StreamedFor(sp, level)) {
        if (streamed->empty && !(fresh && !fresh->toString().isEmpty())) return;
        Head(sp, level);
        BeginString(level);
        TValueSink valueSink(*this);
        if (!streamed->empty) streamed->write(valueSink);
        EndString();
        out += QLatin1String(kCrLf);
        return;
      }
    }
    const QVariant v = sp.property.read(c);
    switch (sp.kind) {
      case TStreamKind::String: {
        const QString s = v.toString();
        if (s.isEmpty() && !(fresh && !fresh->toString().isEmpty())) return;
        Head(sp, level);
        BeginString(level);
        Feed(QStringView(s).utf16(), s.size());
        EndString();
        break;
      }
      case TStreamKind::Float:
      case TStreamKind::Double: {
        const double d = v.toDouble();
        if (d == 0 && !(fresh && fresh->toDouble() != 0)) return;
        Head(sp, level);
        AppendFloat(out, d);
        break;
      }
      default: {
        const qint64 o = VariantToOrdinal(v, sp.kind);
        const bool hasDefault = sp.hasDefault || sp.kind == TStreamKind::Int64;
        const qint64 def = sp.hasDefault ? sp.defaultValue : 0;
        if (hasDefault && o == def && !(fresh && VariantToOrdinal(*fresh, sp.kind) != o)) return;
        Head(sp, level);
        Ordinal(sp, o);
        break;
      }
    }
    out += QLatin1String(kCrLf);
  }

  void Head(const TStreamedProperty& sp, int level) {
    Indent(level);
    out += QLatin1String(sp.property.name());
    out += QLatin1String(" = ");
  }

  void Ordinal(const TStreamedProperty& sp, qint64 o) {
    switch (sp.kind) {
      case TStreamKind::Bool:
        out += o ? QLatin1String("True") : QLatin1String("False");
        break;
      case TStreamKind::Enum: {
        const char* key = sp.enumerator.valueToKey(int(o));
        if (key) out += QLatin1String(key);
        else out += QString::number(o);
        break;
      }
      case TStreamKind::Set: {
        // Elements are the single-bit identifiers, in declaration order; bits without one are dropped.
        const QMetaEnum e = sp.enumerator;
        out += '[';
        bool first = true;
        for (int i = 0; i < e.keyCount(); ++i) {
          const quint32 bit = quint32(e.value(i));
          if (bit == 0 || (bit & (bit - 1)) != 0 || (quint32(o) & bit) == 0) continue;
          if (!first) out += QLatin1String(", ");
          out += QLatin1String(e.key(i));
          first = false;
        }
        out += ']';
        break;
      }
      default:
        out += QString::number(o);
        break;
    }
  }

  void Code(char16_t c) {
    char16_t buf[6];
    int n = 0;
    buf[n++] = '#';
    char digits[5];
    int nd = 0;
    unsigned v = c;
    do { digits[nd++] = char('0' + v % 10); v /= 10; } while (v);
    while (nd) buf[n++] = char16_t(digits[--nd]);
    out.append(reinterpret_cast<const QChar*>(buf), n);
  }

  void BeginString(int level) {
    level_ = level;
    started_ = false;
    open_ = false;
    lineCount_ = 0;
    pending_.clear();
  }

  // A text longer than 64 characters starts on a line of its own, so the first 65 wait in `pending_`.
  void Feed(const char16_t* p, qsizetype n) {
    if (!started_) {
      if (pending_.size() + size_t(n) <= size_t(kLineLength)) {
        pending_.append(p, size_t(n));
        return;
      }
      started_ = true;
      NewLine();
      const std::u16string first = std::move(pending_);
      pending_.clear();
      Quote(first.data(), qsizetype(first.size()));
    }
    Quote(p, n);
  }

  void EndString() {
    if (!started_) {
      if (pending_.empty()) {
        out += QLatin1String("''");
        return;
      }
      Quote(pending_.data(), qsizetype(pending_.size()));
    }
    if (open_) out += '\'';
    open_ = false;
  }

  void NewLine() {
    out += QLatin1String(kCrLf);
    Indent(level_ + 1);
  }

  // Quoted runs of plain characters (a quote doubled), #codes for the others, and a cut into " +" and a
  // new line after every 64 characters of the value when more follow.
  void Quote(const char16_t* p, qsizetype n) {
    qsizetype i = 0;
    while (i < n) {
      if (lineCount_ >= kLineLength) {
        if (open_) out += '\'';
        open_ = false;
        out += QLatin1String(" +");
        NewLine();
        lineCount_ = 0;
      }
      if (IsPlain(p[i])) {
        if (!open_) out += '\'';
        open_ = true;
        const qsizetype stop = std::min(n, i + (kLineLength - lineCount_));
        qsizetype j = i;
        while (j < stop && IsPlain(p[j])) ++j;
        Quoted(p + i, j - i);
        lineCount_ += j - i;
        i = j;
      } else {
        if (open_) out += '\'';
        open_ = false;
        Code(p[i]);
        ++lineCount_;
        ++i;
      }
      Flush(false);
    }
  }

  void Quoted(const char16_t* p, qsizetype n) {
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
      if (p[i] != '\'') continue;
      out.append(reinterpret_cast<const QChar*>(p + from), i + 1 - from);
      out += '\'';
      from = i + 1;
    }
    out.append(reinterpret_cast<const QChar*>(p + from), n - from);
  }
};

// Encodes the text into a buffer of a few megabytes that goes into the atomic file when full.
class TFileSink : public ITextSink {
 public:
  // Counts lines up to `countLines` only: a file of hundreds of megabytes is not read again for them.
  TFileSink(const QString& fileName, qsizetype countLines) : file_(fileName), countLines_(countLines) {
    buffer_.reserve(kBuffer);
  }
  void Write(QStringView text) override {
    if (lines_ < countLines_) lines_ += text.count(u'\n');
    while (!text.isEmpty()) {
      if (buffer_.size() == kBuffer) Drain();
      const qsizetype n = std::min(text.size(), kBuffer - qsizetype(buffer_.size()));
      const size_t at = buffer_.size();
      buffer_.resize(at + size_t(n));
      char* const end = EncodeCp1252To(text.first(n), buffer_.data() + at);
      buffer_.resize(size_t(end - buffer_.data()));
      text = text.sliced(n);
    }
  }
  void Commit() {
    Drain();
    file_.Commit();
  }
  qsizetype Lines() const { return lines_; }

 private:
  static constexpr qsizetype kBuffer = qsizetype(4) << 20;
  void Drain() {
    file_.Write(QByteArrayView(buffer_.data(), qsizetype(buffer_.size())));
    buffer_.clear();
  }
  TAtomicFile file_;
  std::vector<char> buffer_;
  qsizetype countLines_;
  qsizetype lines_ = 0;
};

}  // namespace

QString StreamedFloatText(double value) {
  QString out;
  AppendFloat(out, value);
  return out;
}

QString ComponentToString(const TComponent* component) {
  if (!component) throw EComponentError("No component to stream");
  TTextWriter writer;
  writer.Object(component, 0);
  return std::move(writer.out);
}

void WriteComponentText(const TComponent* component, ITextSink& sink, std::initializer_list<TStreamedString> streamed) {
  if (!component) throw EComponentError("No component to stream");
  TTextWriter writer(&sink, streamed);
  writer.Object(component, 0);
  writer.Flush(true);
}

void SaveComponentToTextFile(const TComponent* component, const QString& fileName,
                             std::initializer_list<TStreamedString> streamed, int minLines) {
  if (!component) throw EComponentError("No component to stream");
  TFileSink file(fileName, minLines);
  WriteComponentText(component, file, streamed);
  while (file.Lines() < minLines) file.Write(u"\r\n");
  file.Commit();
}

}  // namespace tyrne
