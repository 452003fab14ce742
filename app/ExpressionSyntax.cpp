/*
 * Turns an expression into caption markup, one character at a time. SyntaxMarkup first looks for
 * an opening bracket left of the caret and lets MatchOf find its partner, then the first fitting
 * branch styles each character. No state is kept between calls.
 */
#include "app/ExpressionSyntax.h"

#include <array>

namespace tyrne {

namespace {

constexpr std::array<std::pair<char16_t, char16_t>, 3> kBrackets{{{u'(', u')'}, {u'{', u'}'}, {u'[', u']'}}};

// The position (0-based) of the bracket closing the opening one at `open`, or -1 when the text ends first.
qsizetype MatchOf(const QString& s, qsizetype open, char16_t opening, char16_t closing) {
  // Only brackets of the same kind count. For "(a(b))" from position 0 the depth runs 1, 2, 1, 0
  // and the result is 5.
  qsizetype depth = 1;
  for (qsizetype i = open + 1; i < s.size(); ++i) {
    if (s[i] == opening) ++depth;
    else if (s[i] == closing && --depth == 0) return i;
  }
  return -1;
}

void Wrap(QString& out, const char* before, QChar ch, const char* after) {
  out += QLatin1String(before);
  out += ch;
  out += QLatin1String(after);
}

}  // namespace

QString SyntaxMarkup(const QString& s, int caret) {
  // The bracket at the caret (0-based) and its match; -1 for none.
  qsizetype open = -1, match = -1;
  // Caret 0 has no character to its left, and a caret past the end would index outside the text.
  if (caret >= 1 && caret <= s.size()) {
    for (const auto& [opening, closing] : kBrackets) {
      if (s[caret - 1] != opening) continue;
      open = caret - 1;
      match = MatchOf(s, open, opening, closing);
    }
  }
  QString out;
  out.reserve(s.size() * 4);
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar ch = s[i];
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9') {
      Wrap(out, "\\c[A=255, R=0, G=0, B=255]", ch, "\\c[]");
    } else if (open >= 0 && match >= 0 && (i == open || i == match)) {
      // Must come before the ordinary bracket branches, which would otherwise take the highlighted
      // pair.
      Wrap(out, "\\b\\c[A=255, R=0, G=0, B=0]", ch, "\\c[]\\b");
    } else if (i == open) {
      // Reached only when the bracket at the caret has no match, as the branch above takes a
      // matched pair.
      Wrap(out, "\\u\\b\\c[A=255, R=255, G=0, B=0]", ch, "\\c[]\\b\\u");
    } else if (c == u'(' || c == u')') {
      Wrap(out, "\\b\\c[A=255, R=117, G=0, B=134]", ch, "\\c[]\\b");
    } else if (c == u'{' || c == u'}') {
      Wrap(out, "\\b\\c[A=255, R=20, G=110, B=90]", ch, "\\c[]\\b");
    } else if (c == u'[' || c == u']') {
      Wrap(out, "\\b\\c[A=255, R=255, G=50, B=52]", ch, "\\c[]\\b");
    } else if (c == u'*' || c == u'+' || c == u'-' || c == u'/' || c == u'^') {
      Wrap(out, "\\b\\c[A=255, R=200, G=0, B=104]", ch, "\\c[]\\b");
    } else if (c == u'\\') {
      out += QLatin1String("\\\\");  // markup escapes, so the expression itself never changes
    } else if (c == u'<' && i + 1 < s.size() && s[i + 1] == u'%') {
      // Both characters are written doubled here, so the "%" is skipped; otherwise it would be
      // output once more.
      out += QLatin1String("<%<%");
      ++i;
    } else if (c == u'%' && i + 1 < s.size() && s[i + 1] == u'>') {
      out += QLatin1String("%>%>");  // the edit reads "%>%>" as one "%>"
      ++i;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace tyrne
