// The caption edit's two conversions: markup into formatted text (SetCaption) and formatted text back
// into markup (RichTextToCaption), both one walk (over the markup, over the document's fragments); and
// the bookkeeping that keeps the variables whole while the text changes.
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <exception>

#include "graph/controls/KvCaptionEdit.h"
#include "graph/controls/KvCaptionState.h"
#include "base/Logging.h"
#include "graph/foundations/KvPlaceholders.h"

namespace tyrne {
namespace {

constexpr QChar kParagraph = QChar::ParagraphSeparator;

// The style toggles in the order the markup writes them.
constexpr struct {
  std::uint8_t bit;
  const char* code;
} kStyleCodes[] = {{kKvBold, "\\b"}, {kKvItalic, "\\i"}, {kKvUnderline, "\\u"}, {kKvStrikeOut, "\\o"}};

// A value shows on one line: its line breaks become blanks, so its length is its positions.
QString OneLine(QString value) {
  value.replace(QLatin1String("\r\n"), QLatin1String(" "));
  value.replace(QLatin1Char('\r'), QLatin1Char(' '));
  value.replace(QLatin1Char('\n'), QLatin1Char(' '));
  value.replace(kParagraph, QLatin1Char(' '));
  return value;
}

}  // namespace

void TKvCaptionEdit::SetCaption(const QString& value) {
  // An edited text is replaced even by the caption it was set from (an undo back to it).
  if (value == caption_ && !FNeedParse && !modified_) return;
  const bool wasSetting = setting_;
  setting_ = true;
  try {
    caption_ = value;
    const bool parse = FNeedParse;
    FNeedParse = false;
    BuildDocument(value, parse);
  } catch (const std::exception& e) {
    CommonLog(QStringLiteral("Caption edit %1: the caption was not shown: %2").arg(objectName(), QString::fromUtf8(e.what())));
  } catch (...) {
  }
  QTextCursor c = textCursor();
  c.movePosition(QTextCursor::End);
  setTextCursor(c);
  lastText_ = document()->toRawText();
  lastSelStart_ = lastVarPos_ = lastInputPos_ = c.position();
  lastSelLength_ = 0;
  lastLength_ = int(lastText_.size());
  if (!(undoStack_ && undoStack_->Restoring())) modified_ = false;
  setting_ = wasSetting;
  if (!setting_) WriteLinks();
}

void TKvCaptionEdit::BuildDocument(const QString& markup, bool parse) {
  QTextDocument* doc = document();
  doc->clear();
  variables_.Clear();
  QTextCursor c(doc);
  // One edit block: the layout runs once at its end, not after every run of text.
  struct TEditBlock {
    QTextCursor& c;
    explicit TEditBlock(QTextCursor& cursor) : c(cursor) { c.beginEditBlock(); }
    ~TEditBlock() { c.endEditBlock(); }
  } editBlock(c);
  QTextBlockFormat block = c.blockFormat();
  block.setAlignment(AlignmentFlag(alignment_));
  c.setBlockFormat(block);
  TKvCaptionState s = ReferenceState();
  QString run;
  auto flush = [&] {
    if (run.isEmpty()) return;
    c.insertText(run, FormatOf(s));
    run.clear();
  };
  const qsizetype n = markup.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar ch = markup[i];
    const QChar next = i + 1 < n ? markup[i + 1] : QChar();
    if (ch == '\r' || ch == '\n') {
      flush();
      c.insertBlock(block, FormatOf(s));
      i += ch == '\r' && next == '\n' ? 2 : 1;
      continue;
    }
    if (ch == '\\') {
      if (i + 1 >= n) break;  // a backslash at the end is dropped
      flush();
      const char code = next.unicode() < 128 ? char(next.unicode()) : 0;
      switch (code) {
        case '+': s.script = s.script == 1 ? 0 : 1; i += 2; continue;
        case '-': s.script = s.script == -1 ? 0 : -1; i += 2; continue;
        case 'b': s.style ^= kKvBold; i += 2; continue;
        case 'i': s.style ^= kKvItalic; i += 2; continue;
        case 'u': s.style ^= kKvUnderline; i += 2; continue;
        case 'o': s.style ^= kKvStrikeOut; i += 2; continue;
        case '\\': run += QLatin1Char('\\'); i += 2; continue;
        case 'c':
        case 'f': {
          const qsizetype close = markup.indexOf(QLatin1Char(']'), i + 1);
          if (close < 0) {
            // No argument: back to the control's colour or font; the letter stays text.
            if (code == 'c') s.argb = oldFontColor_;
            else s.font = oldFontName_;
            i += 1;
            continue;
          }
          const QString arg = close > i + 3 ? markup.mid(i + 3, close - i - 3) : QString();
          if (code == 'c') s.argb = arg.isEmpty() ? oldFontColor_ : ChannelColorOr(arg, oldFontColor_);
          else s.font = arg.isEmpty() ? oldFontName_ : arg;
          i = close + 1;
          continue;
        }
        default: run += QLatin1Char('\\'); i += 1; continue;  // the character is ordinary text
      }
    }
    if (parse && ch == '<' && next == '%') {
      if (markup.mid(i + 2, 2) == QLatin1String("<%")) {
        run += QLatin1String("<%");
        i += 4;
        continue;
      }
      const qsizetype close = markup.indexOf(QLatin1String("%>"), i + 2);
      if (close < 0) {  // an unclosed "<%" is text
        run += QLatin1String("<%");
        i += 2;
        continue;
      }
      flush();
      const QString placeholder = markup.mid(i + 2, close - i - 2);
      QString shown;
      try {
        shown = OneLine(EvaluatePlaceholder(placeholder, this));
      } catch (...) {
        shown = QString::fromLatin1(kKvPlaceholderError);
      }
      const int k = variables_.Grow() - 1;
      variables_[k].EditStart = c.position();
      variables_[k].EditLength = int(shown.size());
      variables_[k].Variable = placeholder;
      variables_[k].Value = shown;
      c.insertText(shown, FormatOf(s));
      i = close + 2;
      continue;
    }
    if (parse && ch == '%' && next == '>') {
      run += QLatin1String("%>");
      i += markup.mid(i + 2, 2) == QLatin1String("%>") ? 4 : 2;
      continue;
    }
    run += ch;
    ++i;
  }
  flush();
}

QString TKvCaptionEdit::RichTextToCaption(int start, int count) const {
  const QTextDocument* doc = document();
  const QString raw = doc->toRawText();
  if (raw.isEmpty() || count <= 0 || start < 0 || start >= raw.size()) return {};
  const int end = int(std::min<qsizetype>(qsizetype(start) + count, raw.size()));
  const TKvCaptionState ref = ReferenceState();
  TKvCaptionState t = ref;
  QString out;
  if (start > 0) out += QStringLiteral("\\c") + ARGBToChannelText(oldFontColor_) + QStringLiteral("\\f[") + oldFontName_ + ']';
  // The variables in text order, so each is met once.
  std::vector<int> order;
  for (int k = 0; k < variables_.Count(); ++k) order.push_back(k);
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return variables_[a].EditStart < variables_[b].EditStart; });
  size_t nextVar = 0;
  while (nextVar < order.size() && variables_[order[nextVar]].EditStart < start) ++nextVar;
  const QString controlFont = oldFontName_;  // the font the text was built in (also during a font change)
  auto codes = [&](const TKvCaptionState& s) {
    for (const auto& st : kStyleCodes)
      if ((s.style & st.bit) != (t.style & st.bit)) {
        t.style ^= st.bit;
        out += QLatin1String(st.code);
      }
    if (s.script == 0) {
      if (t.script == -1) out += QLatin1String("\\-");
      if (t.script == 1) out += QLatin1String("\\+");
    } else if (s.script < 0) {
      if (t.script == 1) out += QLatin1String("\\+");
      if (t.script != -1) out += QLatin1String("\\-");
    } else {
      if (t.script == -1) out += QLatin1String("\\-");
      if (t.script != 1) out += QLatin1String("\\+");
    }
    t.script = s.script;
    if (s.argb != t.argb) {
      t.argb = s.argb;
      out += s.argb == oldFontColor_ ? QStringLiteral("\\c[]") : QStringLiteral("\\c") + ARGBToChannelText(s.argb);
    }
    if (s.font != t.font) {
      t.font = s.font;
      out += s.font == controlFont ? QStringLiteral("\\f[]") : QStringLiteral("\\f[") + s.font + ']';
    }
  };
  int p = start;
  for (QTextBlock b = doc->findBlock(start); b.isValid() && p < end; b = b.next()) {
    for (QTextBlock::iterator it = b.begin(); !it.atEnd() && p < end; ++it) {
      const QTextFragment f = it.fragment();
      const int fe = std::min(f.position() + f.length(), end);
      if (fe <= p) continue;
      bool coded = false;
      while (p < fe) {
        // Variables of no length stand before the character at their position.
        while (nextVar < order.size() && variables_[order[nextVar]].EditStart == p &&
               variables_[order[nextVar]].EditLength <= 0) {
          out += QStringLiteral("<%") + variables_[order[nextVar]].Variable + QStringLiteral("%>");
          ++nextVar;
        }
        const QChar ch = raw[p];
        if (ch == kParagraph) {
          out += QLatin1Char('\r');
          ++p;
          continue;
        }
        if (!coded) {
          codes(StateOf(f.charFormat()));
          coded = true;
        }
        // The next character counts for "<%" and "%>" only inside the range and when it is no variable's
        // first: a pair cut by the range's end is written as the one character the range holds.
        const bool varNext = nextVar < order.size() && variables_[order[nextVar]].EditStart == p + 1;
        const QChar nx = p + 1 < end && !varNext ? raw[p + 1] : QChar();
        if (nextVar < order.size() && variables_[order[nextVar]].EditStart == p) {
          const TKvCaptionVariableRec& v = variables_[order[nextVar]];
          out += QStringLiteral("<%") + v.Variable + QStringLiteral("%>");
          p += v.EditLength;
          ++nextVar;
          while (nextVar < order.size() && variables_[order[nextVar]].EditStart < p) ++nextVar;
        } else if (ch == '\\') {
          out += QLatin1String("\\\\");
          ++p;
        } else if (ch == '<' && nx == '%') {
          out += QLatin1String("<%<%");
          p += 2;
        } else if (ch == '%' && nx == '>') {
          out += QLatin1String("%>%>");
          p += 2;
        } else {
          out += ch;
          ++p;
        }
      }
    }
    // The block's separator is not a fragment of its own.
    if (p < end && p < raw.size() && raw[p] == kParagraph) {
      out += QLatin1Char('\r');
      ++p;
    }
  }
  while (nextVar < order.size() && variables_[order[nextVar]].EditStart == end && end == raw.size()) {
    out += QStringLiteral("<%") + variables_[order[nextVar]].Variable + QStringLiteral("%>");
    ++nextVar;
  }
  for (const auto& st : kStyleCodes)
    if ((t.style & st.bit) != (ref.style & st.bit)) out += QLatin1String(st.code);
  if (t.script == -1) out += QLatin1String("\\-");
  if (t.script == 1) out += QLatin1String("\\+");
  if (t.font != oldFontName_) out += QLatin1String("\\f[]");
  if (t.argb != oldFontColor_) out += QLatin1String("\\c[]");
  return out;
}

void TKvCaptionEdit::ContentsChange(int position, int removed, int added) {
  if (setting_) return;
  modified_ = true;
  const QString now = document()->toRawText();
  const QString before = lastText_;
  lastText_ = now;
  // The change as the texts show it: trimmed to what differs inside the reported range, or, when the
  // report does not add up (the document's end), the whole texts' difference.
  qsizetype pos = position, r = removed, a = added;
  if (pos < 0 || pos > before.size() || pos + r > before.size() || pos + a > now.size() ||
      before.size() - r + a != now.size()) {
    pos = 0;
    const qsizetype m = std::min(before.size(), now.size());
    while (pos < m && before[pos] == now[pos]) ++pos;
    qsizetype tail = 0;
    while (tail < m - pos && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
    r = before.size() - pos - tail;
    a = now.size() - pos - tail;
  } else {
    while (r > 0 && a > 0 && before[pos] == now[pos]) ++pos, --r, --a;
    while (r > 0 && a > 0 && before[pos + r - 1] == now[pos + a - 1]) --r, --a;
  }
  TrackTextChange(int(pos), int(r), int(a));
  lastText_ = document()->toRawText();
  lastLength_ = int(lastText_.size());
}

void TKvCaptionEdit::TrackTextChange(int pos, int removed, int added) {
  if (removed == 0 && added == 0) return;
  struct TCut {
    int start, end;
  };
  std::vector<TCut> cuts;
  const int delta = added - removed;
  for (int k = variables_.Count() - 1; k >= 0; --k) {
    TKvCaptionVariableRec& v = variables_[k];
    const int s = v.EditStart, e = v.End();
    if (e <= pos) continue;  // before the change
    if (s >= pos + removed) {
      v.EditStart += delta;
      continue;
    }
    if (s >= pos && e <= pos + removed) {  // its text went with the change
      variables_.Delete(k);
      continue;
    }
    // Part of the value changed: what is left of it goes too, so a variable is never shown cut.
    if (s < pos) cuts.push_back({s, pos});
    if (e > pos + removed) cuts.push_back({pos + added, pos + added + (e - pos - removed)});
    variables_.Delete(k);
  }
  if (cuts.empty()) return;
  std::sort(cuts.begin(), cuts.end(), [](const TCut& x, const TCut& y) { return x.start > y.start; });
  const bool wasSetting = setting_;
  setting_ = true;
  for (const TCut& cut : cuts) {
    QTextCursor c(document());
    c.setPosition(cut.start);
    c.setPosition(cut.end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    for (int k = 0; k < variables_.Count(); ++k)
      if (variables_[k].EditStart >= cut.end) variables_[k].EditStart -= cut.end - cut.start;
  }
  setting_ = wasSetting;
}

int TKvCaptionEdit::VariableInside(int position) const {
  for (int k = 0; k < variables_.Count(); ++k)
    if (variables_[k].EditStart < position && position < variables_[k].End()) return k;
  return -1;
}

void TKvCaptionEdit::SelectionChange() {
  if (setting_) return;
  QTextCursor c = textCursor();
  int selStart = c.selectionStart();
  int selLength = c.selectionEnd() - selStart;
  if (variables_.Count() > 0) {
    setting_ = true;
    const bool forward = selStart > lastSelStart_ || (selStart == lastSelStart_ && selLength > lastSelLength_);
    const int selEnd = selStart + selLength;
    if (selLength == 0) {
      const int k = VariableInside(selStart);
      if (k >= 0) {
        c.setPosition(forward ? variables_[k].End() : variables_[k].EditStart);
        setTextCursor(c);
      }
    } else if (forward && VariableInside(selEnd) >= 0) {
      const int k = VariableInside(selEnd);
      const int anchor = c.position() == selEnd ? c.anchor() : c.position();
      c.setPosition(anchor);
      c.setPosition(variables_[k].End(), QTextCursor::KeepAnchor);
      setTextCursor(c);
    } else if (VariableInside(selStart) >= 0) {
      const int k = VariableInside(selStart);
      c.setPosition(lastSelStart_ + lastSelLength_);
      c.setPosition(variables_[k].EditStart, QTextCursor::KeepAnchor);
      setTextCursor(c);
    }
    setting_ = false;
    c = textCursor();
    selStart = c.selectionStart();
    selLength = c.selectionEnd() - selStart;
  }
  lastSelStart_ = lastVarPos_ = selStart;
  lastSelLength_ = selLength;
}

}  // namespace tyrne
