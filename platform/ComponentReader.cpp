// Reading components from the class library's text form (see ComponentWriter.cpp for the form).
//
// Accepted beyond what the writer produces, as the class library's reader does: LF or CR LF or CR line
// ends, any blanks between tokens, "object", "inherited" and "inline" headers with an optional child
// position "[n]", keywords in any letter case, case-insensitive property names, strings made of quoted
// runs and #<decimal> or #$<hex> character codes joined by "+" across lines, integers in decimal or
// "$hex", floats in fixed or exponent notation with an optional type suffix (s, d, f; c for currency,
// which is the value times 10000), a "Name = '...'" property line. Binary "{...}", list "(...)" and
// collection "<...>" values are parsed and rejected, since no published property here can hold them.
//
// Floats also accept NAN, INF and -INF (any letter case), the writer's forms of NaN and the infinities.
// Enumerations accept an integer as well as an identifier (the writer's form of a value without one), when
// the enumeration can hold it.
//
// Everything after the closing "end" of the outermost object is ignored. Classes are created only
// from the class registry. A nested object is owned by the object it is written in; when that one
// already owns a component of the same name and class (made by its constructor) the properties are read
// into it instead. Loaded() is called for every object read, in reading order, once all text was read.
// On any error the partly read component is freed and EReadError raised.
//
// The parser reads characters (a QString) or the bytes of a Windows-1252 file, so that a file of hundreds of
// megabytes is never decoded whole: identifiers and numbers are ASCII, and a quoted run is decoded on its
// own (ASCII straight, other bytes through the code page). A file is read in chunks into one buffer
// (TFileWindow): where the parser reaches the end of the bytes read, More() moves what is still needed (the
// token being read) to the buffer's front and reads the next chunk behind it. Quoted runs are handed on in
// parts at a chunk's end, so only a token other than a string grows the buffer. One string property of the
// outermost object may be handed out piece by piece as it is read (TStreamedValue).
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QMetaEnum>
#include <QPointer>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/Component.h"
#include "platform/ComponentProperties.h"
#include "platform/ComponentStreaming.h"
#include "platform/Cp1252.h"
#include "platform/FileWindow.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

bool IsIdentStart(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char16_t c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
int HexValue(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct TValue {
  enum Kind { String, Integer, Float, Ident, Set, Binary, List, Collection } kind = String;
  QString text;  // String; Ident ("-INF" included)
  qint64 integer = 0;
  double number = 0;
  QStringList items;  // Set
};

const char* KindWord(TValue::Kind kind) {
  switch (kind) {
    case TValue::Binary: return "binary";
    case TValue::List: return "list";
    default: return "collection";
  }
}

// Characters of the source as text: a QString's as they are, a Windows-1252 file's ASCII fast, the others
// through the code page.
QString Text(const char16_t* b, const char16_t* e) { return QString(reinterpret_cast<const QChar*>(b), e - b); }
QString Text(const unsigned char* b, const unsigned char* e) {
  return QString::fromLatin1(reinterpret_cast<const char*>(b), e - b);  // identifiers and numbers: ASCII
}

// Where decoded string values go.
struct TStringOut {  // into one string
  QString& out;
  void Run(const char16_t* b, const char16_t* e) { out.append(reinterpret_cast<const QChar*>(b), e - b); }
  void Run(const unsigned char* b, const unsigned char* e) {
    const qsizetype at = out.size();
    out.resize(at + (e - b));
    DecodeCp1252To(QByteArrayView(reinterpret_cast<const char*>(b), e - b), reinterpret_cast<char16_t*>(out.data()) + at);
  }
  void Char(char16_t c) { out.append(QChar(c)); }
};

}  // namespace

// A quote, a line end or a NUL: what ends a quoted run or makes it malformed.
inline bool EndsRun(char16_t c) { return c <= '\'' && (c == '\'' || c == '\r' || c == '\n' || c == 0); }

// The first character of [p, e) that ends a quoted run, or e; sixteen bytes at a time where SSE2 is there.
#if defined(__SSE2__)
inline __m128i RunEndMask8(__m128i x) {
  const __m128i a = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(x, _mm_setzero_si128()));
  return _mm_or_si128(a, _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))));
}
inline __m128i RunEndMask16(__m128i x) {
  const __m128i a = _mm_or_si128(_mm_cmpeq_epi16(x, _mm_set1_epi16('\'')), _mm_cmpeq_epi16(x, _mm_setzero_si128()));
  return _mm_or_si128(a, _mm_or_si128(_mm_cmpeq_epi16(x, _mm_set1_epi16('\r')), _mm_cmpeq_epi16(x, _mm_set1_epi16('\n'))));
}
#endif

template <class Ch>
const Ch* RunEnd(const Ch* p, const Ch* e) {
#if defined(__SSE2__)
  constexpr std::ptrdiff_t kLanes = 16 / sizeof(Ch);
  for (; e - p >= kLanes; p += kLanes) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int bits = _mm_movemask_epi8(sizeof(Ch) == 1 ? RunEndMask8(x) : RunEndMask16(x));
    if (bits) return p + __builtin_ctz(unsigned(bits)) / int(sizeof(Ch));
  }
#endif
  while (p < e && !EndsRun(*p)) ++p;
  return p;
}

template <class Ch>
class TComponentTextParser {
 public:
  TComponentTextParser(const Ch* begin, const Ch* end) : p_(begin), end_(end), begin_(begin) {}
  // Over a file whose first chunk the window holds.
  explicit TComponentTextParser(TFileWindow& window)
      : p_(window.Data()), end_(window.Data() + window.Size()), begin_(p_), window_(&window) {}

  void Stream(const TStreamedValue* streamed) { streamed_ = streamed && streamed->property ? streamed : nullptr; }

  TComponent* Read(const QMetaObject* expected) {
    std::unique_ptr<TComponent> root;
    Object(nullptr, expected, &root);
    for (const QPointer<TComponent>& c : loaded_) {
      if (!c) continue;
      try {
        c->Loaded();
      } catch (const std::exception& e) {
        throw EReadError(QString("Error loading %1: %2").arg(c->ClassName(), QString::fromUtf8(e.what())).toStdString());
      }
    }
    return root.release();
  }

 private:
  const Ch* p_;
  const Ch* end_;
  int line_ = 1;
  int depth_ = 0;
  std::vector<QPointer<TComponent>> loaded_;
  const Ch* begin_;                 // of a text held whole
  TFileWindow* window_ = nullptr;  // of a file read in chunks
  const Ch* token_ = nullptr;      // the start of a token being read, kept by More()
  const TStreamedValue* streamed_ = nullptr;
  qint64 valueStart_ = 0;  // where the streamed value began

  static constexpr qsizetype kPiece = qsizetype(1) << 16;

  // Where `p` stands in the whole text, and the whole text's length (as far as known).
  qint64 Position(const Ch* p) const {
    if constexpr (std::is_same_v<Ch, unsigned char>)
      if (window_) return window_->Offset() + (p - window_->Data());
    return p - begin_;
  }
  qint64 Total() const {
    if constexpr (std::is_same_v<Ch, unsigned char>)
      if (window_) return window_->Total();
    return end_ - begin_;
  }
  double Progress() const {
    const qint64 span = Total() - valueStart_;
    return span > 0 ? std::clamp(double(Position(p_) - valueStart_) / double(span), 0.0, 1.0) : 0.0;
  }

  // The end of the characters at hand is reached: reads the next chunk of a file, keeping the current
  // token. False at the end of the text (and of a text held whole).
  bool More() {
    if constexpr (std::is_same_v<Ch, unsigned char>) {
      if (!window_) return false;
      const Ch* const keep = token_ && token_ < p_ ? token_ : p_;
      const qsizetype keepAt = keep - window_->Data();
      const qsizetype at = p_ - keep;
      const qsizetype tokenAt = token_ ? token_ - keep : 0;
      const qsizetype got = window_->Refill(keepAt);
      const Ch* const moved = window_->Data();
      p_ = moved + at;
      if (token_) token_ = moved + tokenAt;
      end_ = moved + window_->Size();
      return got > 0;
    } else {
      return false;
    }
  }
  // True when `n` characters from p_ on are at hand.
  bool Has(qsizetype n) {
    while (end_ - p_ < n)
      if (!More()) return false;
    return true;
  }
  bool At() { return p_ < end_ || More(); }  // a character at p_

  static void Widen(const char16_t* b, const char16_t* e, char16_t* out) { std::copy(b, e, out); }
  static void Widen(const unsigned char* b, const unsigned char* e, char16_t* out) {
    DecodeCp1252To(QByteArrayView(reinterpret_cast<const char*>(b), e - b), out);
  }

  // The streamed value into pieces handed to its callback; after a refusal only checked.
  struct TPieceOut {
    TComponentTextParser& parser;
    const std::function<bool(QStringView, double)>& piece;
    std::unique_ptr<char16_t[]> buffer = std::make_unique<char16_t[]>(size_t(kPiece));
    qsizetype used = 0;
    bool stopped = false;
    void Run(const Ch* b, const Ch* e) {
      while (b < e && !stopped) {
        const qsizetype n = std::min<qsizetype>(e - b, kPiece - used);
        Widen(b, b + n, buffer.get() + used);
        used += n;
        b += n;
        if (used == kPiece) Drain(false);
      }
    }
    void Char(char16_t c) {
      if (stopped) return;
      buffer[size_t(used++)] = c;
      if (used == kPiece) Drain(false);
    }
    void Drain(bool last) {
      if (stopped || used == 0) return;
      stopped = !piece(QStringView(buffer.get(), used), last ? 1.0 : parser.Progress());
      used = 0;
    }
  };

  static char16_t CharOf(char16_t c) { return c; }
  static char16_t CharOf(unsigned char c) { return Cp1252Char(c); }

  [[noreturn]] void Fail(const QString& message) const { Fail(line_, message); }
  [[noreturn]] static void Fail(int line, const QString& message) {
    throw EReadError(QString("Line %1: %2").arg(line).arg(message).toStdString());
  }

  void SkipBlanks() {
    while (At() && *p_ <= ' ' && *p_ != 0) {
      if (*p_ == '\n' || (*p_ == '\r' && (!Has(2) || p_[1] != '\n'))) ++line_;
      ++p_;
    }
  }

  // The next character after blanks, or 0 at the end.
  char16_t Peek() {
    SkipBlanks();
    return p_ < end_ ? *p_ : char16_t(0);
  }

  // The token at the current position, for messages.
  QString Describe(char16_t c) {
    if (p_ >= end_) return "end of text";
    Has(41);
    if (IsIdentStart(c)) {
      const Ch* q = p_;
      while (q < end_ && IsIdentChar(*q) && q - p_ < 40) ++q;
      return QString("'%1'").arg(Text(p_, q));
    }
    if (c > ' ' && c < 0x7F) return QString("'%1'").arg(QChar(c));
    return QString("character #%1").arg(int(CharOf(Ch(c))));
  }

  void Expect(char16_t c) {
    const char16_t got = Peek();
    if (p_ >= end_ || got != c) Fail(QString("'%1' expected but %2 found").arg(QChar(c), Describe(got)));
    ++p_;
  }

  QString Ident() {
    const char16_t c = Peek();
    if (p_ >= end_ || !IsIdentStart(c)) Fail(QString("identifier expected but %1 found").arg(Describe(c)));
    token_ = p_;
    while (At() && IsIdentChar(*p_)) ++p_;
    const QString ident = Text(token_, p_);
    token_ = nullptr;
    return ident;
  }

  // True when the next token is the identifier `word` (any letter case); consumes nothing.
  bool PeekWord(QLatin1String word) {
    Peek();
    const qsizetype n = word.size();
    if (!Has(n)) return false;
    for (qsizetype i = 0; i < n; ++i)
      if ((char16_t(p_[i]) | 0x20) != (char16_t(word[i].unicode()) | 0x20)) return false;
    return !Has(n + 1) || !IsIdentChar(p_[n]);
  }

  bool PeekHeader() { return PeekWord(QLatin1String("object")) || PeekWord(QLatin1String("inherited")) || PeekWord(QLatin1String("inline")); }

  void Nest() {
    if (++depth_ > kMaxStreamNesting) Fail("values or objects are nested too deeply");
  }

  TComponent* Object(TComponent* parent, const QMetaObject* expected, std::unique_ptr<TComponent>* rootHolder) {
    Nest();
    if (!PeekHeader()) Fail(QString("'object' expected but %1 found").arg(Describe(Peek())));
    Ident();
    const int headerLine = line_;
    QString name;
    QString className = Ident();
    if (Peek() == ':') {
      ++p_;
      name = className;
      className = Ident();
    }
    if (Peek() == '[') {
      ++p_;
      TValue position;
      Number(position);
      Expect(']');
    }
    const QMetaObject* meta = FindComponentMeta(className);
    const TComponentFactory factory = FindComponentClass(className);
    if (!meta || !factory) Fail(headerLine, QString("class %1 is not registered").arg(className));
    if (expected && !InheritsMeta(meta, expected))
      Fail(headerLine, QString("class %1 found where %2 was expected").arg(className, MetaClassName(expected)));

    TComponent* c = nullptr;
    if (parent && !name.isEmpty()) {
      TComponent* existing = parent->FindComponent(name);
      if (existing && existing->metaObject() != meta)
        Fail(headerLine, QString("a component named %1 already exists").arg(name));
      c = existing;
    }
    if (!c) {
      std::unique_ptr<TComponent> made;
      try {
        made.reset(factory(parent));
      } catch (const std::exception& e) {
        Fail(headerLine, QString("cannot create %1: %2").arg(className, QString::fromUtf8(e.what())));
      }
      if (!made || !InheritsMeta(made->metaObject(), meta)) Fail(headerLine, QString("cannot create %1").arg(className));
      c = made.get();
      if (rootHolder) *rootHolder = std::move(made);
      else made.release();  // owned by parent
      SetName(c, name, headerLine);
    }
    loaded_.emplace_back(c);

    while (!PeekHeader() && !PeekWord(QLatin1String("end"))) {
      if (p_ >= end_) Fail("'end' expected but end of text found");
      Property(c);
    }
    while (!PeekWord(QLatin1String("end"))) {
      if (!PeekHeader()) Fail(QString("'end' expected but %1 found").arg(Describe(Peek())));
      Object(c, nullptr, nullptr);
    }
    Ident();
    --depth_;
    return c;
  }

  static void SetName(TComponent* c, const QString& name, int line) {
    try {
      c->SetName(name);
    } catch (const std::exception& e) {
      Fail(line, QString::fromUtf8(e.what()));
    }
  }

  void Property(TComponent* c) {
    QString name = Ident();
    while (Peek() == '.') {
      ++p_;
      name += '.';
      name += Ident();
    }
    const int propLine = line_;
    Expect('=');
    const auto info = StreamClassInfo(c->metaObject());
    const int index = info->byName.value(name.toUpper(), -1);
    const bool isName = index < 0 && name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0;
    if (index < 0 && !isName) Fail(propLine, QString("property %1 does not exist in class %2").arg(name, c->ClassName()));
    if (streamed_ && depth_ == 1 && index >= 0 && info->all[size_t(index)].kind == TStreamKind::String &&
        name.compare(QLatin1String(streamed_->property), Qt::CaseInsensitive) == 0) {
      const char16_t first = Peek();
      if (p_ < end_ && (first == '\'' || first == '#')) {
        if (streamed_->start) streamed_->start(line_);
        valueStart_ = Position(p_);
        TPieceOut out{*this, streamed_->piece};
        StringValue(out);
        out.Drain(true);
        return;
      }
    }
    TValue v;
    Value(v);
    if (isName) {
      if (v.kind != TValue::String) Fail(propLine, QString("invalid value for property %1.Name: string expected").arg(c->ClassName()));
      SetName(c, v.text, propLine);
      return;
    }
    Assign(c, info->all[size_t(index)], v, propLine);
  }

  void Assign(TComponent* c, const TStreamedProperty& sp, TValue& v, int line) {
    const QString target = c->ClassName() + '.' + QLatin1String(sp.property.name());
    auto bad = [&](const char* what) {
      Fail(line, QString("invalid value for property %1: %2 expected").arg(target, QLatin1String(what)));
    };
    if (v.kind == TValue::Binary || v.kind == TValue::List || v.kind == TValue::Collection)
      Fail(line, QString("property %1 cannot hold a %2 value").arg(target, QLatin1String(KindWord(v.kind))));
    QVariant value;
    qint64 ordinal = 0;
    bool isOrdinal = false;
    switch (sp.kind) {
      case TStreamKind::String:
        if (v.kind != TValue::String) bad("string");
        value = QVariant(std::move(v.text));
        break;
      case TStreamKind::Bool:
        if (v.kind == TValue::Ident && v.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) ordinal = 1;
        else if (!(v.kind == TValue::Ident && v.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)) bad("True or False");
        isOrdinal = true;
        break;
      case TStreamKind::Int:
        if (v.kind != TValue::Integer) bad("integer");
        if (v.integer < std::numeric_limits<qint32>::min() || v.integer > std::numeric_limits<qint32>::max())
          Fail(line, QString("value %1 out of range for property %2").arg(v.integer).arg(target));
        ordinal = v.integer;
        isOrdinal = true;
        break;
      case TStreamKind::Int64:
        if (v.kind != TValue::Integer) bad("integer");
        ordinal = v.integer;
        isOrdinal = true;
        break;
      case TStreamKind::Float:
      case TStreamKind::Double: {
        double d = 0;
        if (v.kind == TValue::Integer) d = double(v.integer);
        else if (v.kind == TValue::Float) d = v.number;
        else if (v.kind == TValue::Ident && v.text.compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0) d = std::nan("");
        else if (v.kind == TValue::Ident && v.text.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0) d = HUGE_VAL;
        else if (v.kind == TValue::Ident && v.text.compare(QLatin1String("-INF"), Qt::CaseInsensitive) == 0) d = -HUGE_VAL;
        else bad("number");
        value = sp.kind == TStreamKind::Float ? QVariant(float(d)) : QVariant(d);
        break;
      }
      case TStreamKind::Enum:
        if (v.kind == TValue::Integer && !EnumCanHold(sp.enumerator, v.integer))
          Fail(line, QString("%1 is not a valid value for property %2").arg(v.integer).arg(target));
        if (v.kind == TValue::Integer) ordinal = v.integer;
        else if (v.kind == TValue::Ident) ordinal = EnumValue(sp, v.text, target, line);
        else bad("identifier");
        isOrdinal = true;
        break;
      case TStreamKind::Set:
        if (v.kind != TValue::Set) bad("set");
        for (const QString& item : v.items) ordinal |= EnumValue(sp, item, target, line);
        isOrdinal = true;
        break;
      default:
        bad("supported value");
    }
    bool ok = false;
    try {
      ok = isOrdinal ? WriteOrdinal(c, sp.property, sp.kind, ordinal) : sp.property.write(c, value);
    } catch (const std::exception& e) {
      Fail(line, QString("cannot set property %1: %2").arg(target, QString::fromUtf8(e.what())));
    }
    if (!ok) Fail(line, QString("cannot set property %1").arg(target));
  }

  static qint64 EnumValue(const TStreamedProperty& sp, const QString& key, const QString& target, int line) {
    qint64 value = 0;
    if (EnumKeyValue(sp.enumerator, key, value)) return value;
    Fail(line, QString("%1 is not a valid value for property %2").arg(key, target));
  }

  void Value(TValue& v) {
    const char16_t c = Peek();
    if (p_ >= end_) Fail("value expected but end of text found");
    if (c == '\'' || c == '#') {
      v.kind = TValue::String;
      TStringOut out{v.text};
      StringValue(out);
    } else if (c == '-' || IsDigit(c)) {
      Number(v);
    } else if (c == '$') {
      Hex(v);
    } else if (IsIdentStart(c)) {
      v.kind = TValue::Ident;
      v.text = Ident();
    } else if (c == '[') {
      Set(v);
    } else if (c == '(') {
      List(v);
    } else if (c == '{') {
      Binary(v);
    } else if (c == '<') {
      Collection(v);
    } else {
      Fail(QString("value expected but %1 found").arg(Describe(c)));
    }
  }

  // Pieces joined by "+", across lines.
  template <class Out>
  void StringValue(Out& out) {
    StringPieces(out);
    while (Peek() == '+') {
      ++p_;
      const char16_t n = Peek();
      if (p_ >= end_ || (n != '\'' && n != '#')) Fail(QString("string expected but %1 found").arg(Describe(n)));
      StringPieces(out);
    }
  }

  // Adjacent quoted runs and character codes: 'ab'#13#10'c''d'.
  template <class Out>
  void StringPieces(Out& out) {
    while (At()) {
      if (*p_ == '\'') {
        ++p_;
        const Ch* run = p_;
        while (true) {
          p_ = RunEnd(p_, end_);
          if (p_ >= end_) {  // a run goes on in the next chunk, or is unterminated
            out.Run(run, p_);
            if (!More()) Fail("unterminated string");
            run = p_;
            continue;
          }
          if (*p_ != '\'') Fail("unterminated string");
          if (p_ + 1 >= end_ && window_) {  // is the quote doubled?
            out.Run(run, p_);
            Has(2);
            run = p_;
          }
          if (p_ + 1 < end_ && p_[1] == '\'') {
            out.Run(run, p_ + 1);
            p_ += 2;
            run = p_;
            continue;
          }
          out.Run(run, p_);
          ++p_;
          break;
        }
      } else if (*p_ == '#') {
        ++p_;
        quint32 code = 0;
        int digits = 0;
        if (At() && *p_ == '$') {
          ++p_;
          for (int h; At() && (h = HexValue(*p_)) >= 0; ++p_, ++digits)
            if ((code = code * 16 + quint32(h)) > 0xFFFF) Fail("character code out of range");
        } else {
          for (; At() && IsDigit(*p_); ++p_, ++digits)
            if ((code = code * 10 + quint32(*p_ - '0')) > 0xFFFF) Fail("character code out of range");
        }
        if (digits == 0) Fail("character code expected after '#'");
        out.Char(char16_t(code));
      } else {
        break;
      }
    }
  }

  void Number(TValue& v) {
    Peek();
    token_ = p_;
    if (At() && *p_ == '-') {
      ++p_;
      if (At() && IsIdentStart(*p_)) {
        const QString word = Ident();
        if (word.compare(QLatin1String("INF"), Qt::CaseInsensitive) != 0) Fail(QString("invalid number -%1").arg(word));
        v.kind = TValue::Ident;
        v.text = QStringLiteral("-INF");
        return;
      }
    }
    while (At() && IsDigit(*p_)) ++p_;
    bool isFloat = false;
    while (At() && (IsDigit(*p_) || *p_ == '.' || *p_ == 'e' || *p_ == 'E' || *p_ == '+' || *p_ == '-')) {
      ++p_;
      isFloat = true;
    }
    std::string token;
    token.reserve(size_t(p_ - token_));
    for (const Ch* q = token_; q < p_; ++q) token.push_back(char(*q));
    token_ = nullptr;
    char suffix = 0;
    if (At() && (*p_ < 0x80) && std::string_view("cCdDsSfF").find(char(*p_)) != std::string_view::npos) {
      suffix = char(*p_ | 0x20);
      ++p_;
      isFloat = true;
    }
    const char* first = token.data();
    const char* last = token.data() + token.size();
    if (!isFloat) {
      qint64 n = 0;
      const auto [ptr, ec] = std::from_chars(first, last, n);
      if (ec == std::errc::result_out_of_range) Fail(QString("integer %1 out of range").arg(QString::fromStdString(token)));
      if (ec != std::errc() || ptr != last) Fail(QString("invalid number %1").arg(QString::fromStdString(token)));
      v.kind = TValue::Integer;
      v.integer = n;
      return;
    }
    double d = 0;
    const auto [ptr, ec] = std::from_chars(first, last, d, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) Fail(QString("number %1 out of range").arg(QString::fromStdString(token)));
    if (ec != std::errc() || ptr != last) Fail(QString("invalid number %1").arg(QString::fromStdString(token)));
    if (suffix == 'c') d /= 10000;
    v.kind = TValue::Float;
    v.number = d;
  }

  void Hex(TValue& v) {
    ++p_;
    quint64 n = 0;
    int digits = 0;
    for (int h; At() && (h = HexValue(*p_)) >= 0; ++p_, ++digits) {
      if (n > (quint64(std::numeric_limits<qint64>::max()) >> 4)) Fail("integer out of range");
      n = n * 16 + quint64(h);
    }
    if (digits == 0) Fail("hexadecimal digits expected after '$'");
    v.kind = TValue::Integer;
    v.integer = qint64(n);
  }

  void Set(TValue& v) {
    ++p_;
    v.kind = TValue::Set;
    if (Peek() == ']') {
      ++p_;
      return;
    }
    while (true) {
      v.items.append(Ident());
      const char16_t c = Peek();
      if (c == ']' && p_ < end_) {
        ++p_;
        return;
      }
      if (c != ',' || p_ >= end_) Fail(QString("',' or ']' expected but %1 found").arg(Describe(c)));
      ++p_;
    }
  }

  void List(TValue& v) {
    Nest();
    ++p_;
    while (Peek() != ')' || p_ >= end_) {
      if (p_ >= end_) Fail("')' expected but end of text found");
      TValue item;
      Value(item);
    }
    ++p_;
    --depth_;
    v.kind = TValue::List;
  }

  void Binary(TValue& v) {
    ++p_;
    qsizetype digits = 0;
    while (Peek() != '}' || p_ >= end_) {
      if (p_ >= end_) Fail("'}' expected but end of text found");
      if (HexValue(*p_) < 0) Fail(QString("invalid binary value: %1").arg(Describe(*p_)));
      ++p_;
      ++digits;
    }
    ++p_;
    if (digits % 2) Fail("invalid binary value: odd number of hexadecimal digits");
    v.kind = TValue::Binary;
  }

  void Collection(TValue& v) {
    Nest();
    ++p_;
    while (Peek() != '>' || p_ >= end_) {
      if (!PeekWord(QLatin1String("item"))) Fail(QString("'item' expected but %1 found").arg(Describe(Peek())));
      Ident();
      if (Peek() == '[') {
        ++p_;
        TValue index;
        Number(index);
        Expect(']');
      }
      while (!PeekWord(QLatin1String("end"))) {
        Ident();
        while (Peek() == '.') {
          ++p_;
          Ident();
        }
        Expect('=');
        TValue item;
        Value(item);
      }
      Ident();
    }
    ++p_;
    --depth_;
    v.kind = TValue::Collection;
  }
};

TComponent* StringToComponent(const QString& text) { return StringToComponent(text, nullptr, nullptr); }

TComponent* StringToComponent(const QString& text, const QMetaObject* expected) {
  return StringToComponent(text, expected, nullptr);
}

TComponent* StringToComponent(QStringView text, const QMetaObject* expected, const TStreamedValue* streamed) {
  TComponentTextParser<char16_t> parser(text.utf16(), text.utf16() + text.size());
  parser.Stream(streamed);
  return parser.Read(expected);
}

TComponent* LoadComponentFromTextFile(const QString& fileName) { return LoadComponentFromTextFile(fileName, nullptr); }

TComponent* LoadComponentFromTextFile(const QString& fileName, const QMetaObject* expected,
                                      const TStreamedValue* streamed, qsizetype chunkBytes) {
  try {
    TFileWindow window(fileName, chunkBytes);
    while (window.Size() < 3 && window.Refill(0) > 0) {
    }
    const QByteArrayView head(reinterpret_cast<const char*>(window.Data()), std::min<qsizetype>(window.Size(), 3));
    if (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
      // Text files with a byte-order mark are rare (the program writes none): decoded whole.
      while (window.Refill(0) > 0) {
      }
      const QString text = DecodeText(QByteArrayView(reinterpret_cast<const char*>(window.Data()), window.Size()));
      return StringToComponent(text, expected, streamed);
    }
    TComponentTextParser<unsigned char> parser(window);
    parser.Stream(streamed);
    return parser.Read(expected);
  } catch (const std::bad_alloc&) {
    throw EFileError(QStringLiteral("Cannot read file \"%1\": not enough memory").arg(fileName).toStdString());
  }
}

}  // namespace tyrne
