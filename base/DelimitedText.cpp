#include "base/DelimitedText.h"

// The rules are those of the class library's non-strict DelimitedText setter:
// - blanks and control characters before and after a word are skipped;
// - a word starting with the quote character is read up to the closing quote, "" inside it giving one
//   quote; whatever follows the closing quote starts the next word ("ab"cd gives ab and cd);
// - any other word runs up to the next blank, control character or delimiter; a quote inside it is kept;
// - a delimiter right after a word (blanks between allowed) ends it; two delimiters with nothing but
//   blanks between give an empty word, and a delimiter that is the very last character gives a trailing
//   empty word ("a," gives a and an empty word, "a, " only a).
// Two choices differ from the class library's character-pointer walk, which stops at the first NUL:
// here a NUL separates words like a blank (inside quotes it is kept), and an unterminated quoted word
// takes the rest of the text.

namespace tyrne {
namespace {

bool IsBlank(QChar c) { return c.unicode() <= 32; }

// Reads the quoted word that starts at text[pos] (the opening quote); returns the index after it.
qsizetype ReadQuoted(const QString& text, qsizetype pos, QChar quote, QString& word) {
  const qsizetype n = text.size();
  qsizetype i = pos + 1;
  while (i < n) {
    if (text[i] == quote) {
      if (i + 1 < n && text[i + 1] == quote) {
        word += quote;
        i += 2;
        continue;
      }
      return i + 1;
    }
    word += text[i];
    ++i;
  }
  return n;
}

}  // namespace

QStringList SplitDelimitedText(const QString& text, QChar delimiter, QChar quote) {
  QStringList words;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && IsBlank(text[i])) ++i;
  while (i < n) {
    QString word;
    if (text[i] == quote) {
      i = ReadQuoted(text, i, quote, word);
    } else {
      const qsizetype start = i;
      while (i < n && !IsBlank(text[i]) && text[i] != delimiter) ++i;
      word = text.mid(start, i - start);
    }
    words.append(word);
    while (i < n && IsBlank(text[i])) ++i;
    if (i < n && text[i] == delimiter) {
      if (i + 1 == n) words.append(QString());
      do ++i;
      while (i < n && IsBlank(text[i]));
    }
  }
  return words;
}

QStringList SplitCommaText(const QString& text) { return SplitDelimitedText(text, u',', u'"'); }

}  // namespace tyrne
