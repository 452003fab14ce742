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
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/Component.h"
#include "platform/ComponentProperties.h"
#include "platform/ComponentStreaming.h"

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

class TTextWriter {
 public:
  QString out;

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
  }

 private:
  void Indent(int level) {
    for (int i = 0; i < level; ++i) out += QLatin1String("  ");
  }

  // Room for `more` characters, growing geometrically so that many appends stay linear.
  void Reserve(qsizetype more) {
    const qsizetype need = out.size() + more;
    if (need > out.capacity()) out.reserve(std::max(need, out.capacity() * 2));
  }

  void Property(const TComponent* c, const TStreamedProperty& sp, const QVariant* fresh, int level) {
    const QVariant v = sp.property.read(c);
    switch (sp.kind) {
      case TStreamKind::String: {
        const QString s = v.toString();
        if (s.isEmpty() && !(fresh && !fresh->toString().isEmpty())) return;
        Head(sp, level);
        String(s, level);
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

  void String(QStringView s, int level) {
    const qsizetype len = s.size();
    if (len == 0) { out += QLatin1String("''"); return; }
    // Pieces of 64 characters, each about 10 characters of quotes, " +", line break and indent.
    Reserve(len + (len / kLineLength + 1) * (2 * level + 10));
    const char16_t* p = s.utf16();
    auto newLine = [&] {
      out += QLatin1String(kCrLf);
      Indent(level + 1);
    };
    if (len > kLineLength) newLine();
    qsizetype i = 0, lineStart = 0;
    while (i < len) {
      bool lineBreak = false;
      if (IsPlain(p[i])) {
        const qsizetype start = i;
        do ++i;
        while (i < len && IsPlain(p[i]) && i - lineStart < kLineLength);
        out += '\'';
        Quoted(p + start, i - start);
        out += '\'';
      } else {
        Code(p[i]);
        ++i;
      }
      if (i - lineStart >= kLineLength) lineBreak = true;
      if (lineBreak && i < len) {
        out += QLatin1String(" +");
        newLine();
        lineStart = i;
      }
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

void SaveComponentToTextFile(const TComponent* component, const QString& fileName) {
  WriteTextFile(fileName, ComponentToString(component), TTextEncoding::Cp1252);
}

}  // namespace tyrne
