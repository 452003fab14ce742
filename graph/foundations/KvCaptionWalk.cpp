/*
 * Splits a marked-up caption into text pieces by one pass from left to right. A running state
 * holds the style, family, colour, script and pen offsets, and each piece is a copy of that state
 * plus its text. Collected text has to be emitted before a code changes the state, or it would
 * take on the new look. Nothing here measures: offsets are counts and fractions of a line height.
 */
#include "graph/foundations/KvCaptionWalk.h"

#include "graph/foundations/KvErrors.h"

namespace tyrne {
namespace {

constexpr float kSuperRise = 0.075f;
constexpr float kSubRise = 0.34f;

struct TWalker {
  TKvCaptionWalk out;
  TKvCaptionPiece state;  // the text of the state is unused

  void Emit(const QString& text) {
    if (text.isEmpty()) return;
    TKvCaptionPiece p = state;
    p.Text = text;
    out.Pieces.push_back(std::move(p));
  }
  // Adds to the pen offset and to the line's total alike, so a script switched on and off within a
  // line adds 0 to it. LineShifts must not be empty, which is why the walk pushes a 0 first.
  void Move(float rise, int shift) {
    state.Rise += rise;
    state.Shift += shift;
    out.LineShifts.back() += shift;
  }
  void SetScript(bool super, bool sub) {
    state.Superscript = super;
    state.Subscript = sub;
    state.SizeFactor = super || sub ? 0.66f : 1.0f;
  }
  void SuperOff() {
    Move(kSuperRise, -1);
    SetScript(false, state.Subscript);
  }
  void SubOff() {
    Move(-kSubRise, -1);
    SetScript(state.Superscript, false);
  }
};

}  // namespace

TKvCaptionWalk WalkRichCaption(const QString& text, std::uint8_t style) {
  TWalker w;
  w.state.Style = style;
  w.out.LineShifts.push_back(0);
  qsizetype i = 0;
  QString pending;  // text of the current piece
  const qsizetype n = text.size();
  while (i < n) {
    const QChar c = text[i];
    if (c == QChar(13)) {
      w.Emit(pending);
      pending.clear();
      ++i;
      w.state.Line += 1;
      // Only the shift starts again on a new line; style, script, rise, family and colour carry
      // over.
      w.state.Shift = 0;
      w.out.LineShifts.push_back(0);
      continue;
    }
    if (c != QLatin1Char('\\')) {
      pending += c;
      ++i;
      continue;
    }
    w.Emit(pending);
    pending.clear();
    if (i + 1 >= n) break;  // a backslash at the very end is dropped
    const QChar code = text[i + 1];
    i += 2;
    switch (code.unicode()) {
      case 'b': w.state.Style ^= kKvBold; continue;
      case 'i': w.state.Style ^= kKvItalic; continue;
      case 'u': w.state.Style ^= kKvUnderline; continue;
      case 'o': w.state.Style ^= kKvStrikeOut; continue;
      case '+':
        // Leaving the other script first keeps the offsets exact. From a subscript (rise 0.34,
        // shift 1), SubOff returns to 0 and 0, and the superscript then gives -0.075 and 1.
        if (w.state.Subscript) w.SubOff();
        if (w.state.Superscript) {
          w.SuperOff();
        } else {
          w.Move(-kSuperRise, 1);
          w.SetScript(true, false);
        }
        continue;
      case '-':
        if (w.state.Superscript) w.SuperOff();
        if (w.state.Subscript) {
          w.SubOff();
        } else {
          w.Move(kSubRise, 1);
          w.SetScript(false, true);
        }
        continue;
      case '\\': w.Emit(QStringLiteral("\\")); continue;
      case 'c':
      case 'f': {
        const qsizetype close = i < n && text[i] == QLatin1Char('[') ? text.indexOf(QLatin1Char(']'), i + 1) : -1;
        if (close < 0) {
          pending += code;  // not a code: its letters show as text
          continue;
        }
        const QString inside = text.mid(i + 1, close - i - 1);
        if (code == QLatin1Char('f')) {
          w.state.Family = inside;
        } else if (inside.isEmpty()) {
          w.state.OwnColor = true;
          w.state.Color = 0;
        } else {
          try {
            w.state.Color = ChannelTextToARGB(QLatin1Char('[') + inside + QLatin1Char(']'));
            w.state.OwnColor = false;
          } catch (const EConvertError&) {
            // The text runs from the backslash at i - 2 through the closing bracket, and the
            // colour in force stays as it was.
            pending += text.mid(i - 2, close - i + 3);  // shown as it was written
          }
        }
        i = close + 1;
        continue;
      }
      default:
        // Any other character shows as text (a CR still breaks the line).
        --i;
        continue;
    }
  }
  w.Emit(pending);
  return w.out;
}

QString RichCaptionPlainText(const TKvCaptionWalk& walk) {
  QString out;
  for (const TKvCaptionPiece& p : walk.Pieces) out += p.Text;
  return out;
}

}  // namespace tyrne
