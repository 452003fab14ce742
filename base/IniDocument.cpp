#include "base/IniDocument.h"

#include <QFileInfo>
#include <limits>

#include "base/NumberText.h"
#include "platform/TextFile.h"

// Text rules, as the Windows INI functions read files:
// - lines end with CR LF, LF or CR; blanks and control characters around a line are ignored;
// - "[Name]" starts a section (the name runs to the last "]", blanks around it dropped); a repeated
//   header continues the section of the first one;
// - "Key=Value" inside a section: the key is the text before the first "=", the value everything after
//   it (further "=" included), both trimmed; the first of repeated keys counts;
// - empty lines are dropped; other lines (comments, free text, lines before the first section, repeated
//   keys) are kept in place and written back, but are no keys.
// Values keep whatever the caller wrote until the text is written; a line break in a name or value is
// written as a blank, so no value can add lines, keys or sections to the file.

namespace tyrne {
namespace {

bool IsTrimmed(QChar c) { return c.unicode() <= ' '; }

QString Trim(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsTrimmed(s[b])) ++b;
  while (e > b && IsTrimmed(s[e - 1])) --e;
  return s.mid(b, e - b);
}

QString Fold(const QString& name) { return Trim(name).toCaseFolded(); }

QString OneLine(const QString& s) {
  if (!s.contains('\r') && !s.contains('\n')) return s;
  QString out = s;
  out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  out.replace('\r', ' ');
  out.replace('\n', ' ');
  return out;
}

bool ParseInteger(const QString& text, std::int64_t& value) {
  const QString t = Trim(text);
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  // Accumulate as a negative number so the smallest value fits.
  std::int64_t v = 0;
  const std::int64_t limit = std::numeric_limits<std::int64_t>::min();
  for (; i < t.size(); ++i) {
    const int d = t[i].unicode() < 128 ? QChar(t[i]).digitValue() : -1;
    int digit = d;
    if (base == 16 && d < 0) {
      const char16_t c = t[i].toLower().unicode();
      digit = c >= 'a' && c <= 'f' ? 10 + (c - 'a') : -1;
    }
    if (digit < 0 || digit >= base) return false;
    if (v < (limit + digit) / base) return false;
    v = v * base - digit;
  }
  if (!negative) {
    if (v == limit) return false;
    v = -v;
  }
  value = v;
  return true;
}

}  // namespace

void TIniDocument::TSection::Reindex() {
  keys.clear();
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (!entries[i].key.isEmpty()) keys.insert(entries[i].key.toCaseFolded(), i);
}

void TIniDocument::Reindex() {
  index_.clear();
  for (qsizetype i = 0; i < sections_.size(); ++i) index_.insert(sections_[i].name.toCaseFolded(), i);
}

void TIniDocument::Clear() {
  preamble_.clear();
  sections_.clear();
  index_.clear();
}

void TIniDocument::FromText(const QString& text) {
  Clear();
  TSection* current = nullptr;
  qsizetype start = 0;
  const qsizetype n = text.size();
  while (start <= n) {
    qsizetype end = start;
    while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
    const QString line = Trim(text.mid(start, end - start));
    start = end + (end + 1 < n && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    if (line.isEmpty()) continue;
    if (line.startsWith('[')) {
      const qsizetype close = line.lastIndexOf(']');
      if (close > 0) {
        current = &FindOrAdd(line.mid(1, close - 1));
        continue;
      }
    }
    const qsizetype eq = line.indexOf('=');
    const QString key = eq > 0 && !line.startsWith(';') ? Trim(line.left(eq)) : QString();
    if (!current) {
      preamble_ << line;
    } else if (key.isEmpty() || current->keys.contains(key.toCaseFolded())) {
      current->entries.append({QString(), line});
    } else {
      current->keys.insert(key.toCaseFolded(), current->entries.size());
      current->entries.append({key, Trim(line.mid(eq + 1))});
    }
  }
}

QString TIniDocument::ToText() const {
  QString out;
  for (const QString& line : preamble_) out += line + QStringLiteral("\r\n");
  for (const TSection& s : sections_) {
    out += '[' + OneLine(s.name) + QStringLiteral("]\r\n");
    for (const TEntry& e : s.entries) {
      if (e.key.isEmpty()) out += e.value;
      else out += OneLine(e.key) + '=' + OneLine(e.value);
      out += QStringLiteral("\r\n");
    }
    out += QStringLiteral("\r\n");
  }
  return out;
}

void TIniDocument::LoadFromFile(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) {
    Clear();
    return;
  }
  FromText(ReadTextFile(fileName));  // reads everything before anything is replaced
}

// Windows-1252 keeps the files readable by older copies of the program; a text with a character that
// code page lacks (or that would read back as a byte-order mark) goes out as UTF-8 with the mark.
void TIniDocument::SaveToFile(const QString& fileName) const { WriteFileAtomically(fileName, EncodeTextFile(ToText())); }

const TIniDocument::TSection* TIniDocument::Find(const QString& section) const {
  const auto it = index_.constFind(Fold(section));
  return it == index_.constEnd() ? nullptr : &sections_[*it];
}

TIniDocument::TSection& TIniDocument::FindOrAdd(const QString& section) {
  const QString folded = Fold(section);
  const auto it = index_.constFind(folded);
  if (it != index_.constEnd()) return sections_[*it];
  index_.insert(folded, sections_.size());
  sections_.append(TSection{Trim(section), {}, {}});
  return sections_.last();
}

const TIniDocument::TEntry* TIniDocument::FindEntry(const QString& section, const QString& key) const {
  const TSection* s = Find(section);
  if (!s) return nullptr;
  const auto it = s->keys.constFind(Fold(key));
  return it == s->keys.constEnd() ? nullptr : &s->entries[*it];
}

bool TIniDocument::SectionExists(const QString& section) const { return Find(section) != nullptr; }

bool TIniDocument::ValueExists(const QString& section, const QString& key) const {
  return FindEntry(section, key) != nullptr;
}

QStringList TIniDocument::ReadSections() const {
  QStringList names;
  names.reserve(sections_.size());
  for (const TSection& s : sections_) names << s.name;
  return names;
}

QStringList TIniDocument::ReadSection(const QString& section) const {
  QStringList keys;
  if (const TSection* s = Find(section))
    for (const TEntry& e : s->entries)
      if (!e.key.isEmpty()) keys << e.key;
  return keys;
}

QStringList TIniDocument::ReadSectionValues(const QString& section) const {
  QStringList lines;
  if (const TSection* s = Find(section))
    for (const TEntry& e : s->entries)
      if (!e.key.isEmpty()) lines << e.key + '=' + e.value;
  return lines;
}

QString TIniDocument::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  const TEntry* e = FindEntry(section, key);
  return e ? e->value : defaultValue;
}

std::int64_t TIniDocument::ReadInt64(const QString& section, const QString& key, std::int64_t defaultValue) const {
  const TEntry* e = FindEntry(section, key);
  std::int64_t v = 0;
  return e && ParseInteger(e->value, v) ? v : defaultValue;
}

int TIniDocument::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  const std::int64_t v = ReadInt64(section, key, std::int64_t(std::numeric_limits<int>::min()) - 1);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
  return int(v);
}

double TIniDocument::ReadFloat(const QString& section, const QString& key, double defaultValue,
                               QChar decimalSeparator) const {
  const TEntry* e = FindEntry(section, key);
  double v = 0;
  return e && TryStrToFloat(e->value, v, decimalSeparator) ? v : defaultValue;
}

bool TIniDocument::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniDocument::WriteString(const QString& section, const QString& key, const QString& value) {
  const QString name = Trim(key);
  TSection& s = FindOrAdd(section);
  const QString folded = name.toCaseFolded();
  const auto it = s.keys.constFind(folded);
  if (it != s.keys.constEnd()) {
    s.entries[*it].value = value;
    return;
  }
  if (name.isEmpty()) return;  // an empty key cannot be read back
  s.keys.insert(folded, s.entries.size());
  s.entries.append({name, value});
}

void TIniDocument::WriteInteger(const QString& section, const QString& key, std::int64_t value) {
  WriteString(section, key, QString::number(value));
}

void TIniDocument::WriteFloat(const QString& section, const QString& key, double value, QChar decimalSeparator) {
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = decimalSeparator;
  WriteString(section, key, FloatToStr(value, fs));
}

void TIniDocument::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniDocument::EraseSection(const QString& section) {
  const auto it = index_.constFind(Fold(section));
  if (it == index_.constEnd()) return;
  sections_.removeAt(*it);
  Reindex();
}

void TIniDocument::DeleteKey(const QString& section, const QString& key) {
  const auto sit = index_.constFind(Fold(section));
  if (sit == index_.constEnd()) return;
  TSection& s = sections_[*sit];
  const auto kit = s.keys.constFind(Fold(key));
  if (kit == s.keys.constEnd()) return;
  s.entries.removeAt(*kit);
  s.Reindex();
}

}  // namespace tyrne
