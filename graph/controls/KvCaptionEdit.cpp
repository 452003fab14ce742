/*
 * Edits a caption as formatted text and gives it back as markup. TKvCaptionState is the middle
 * form: FormatOf turns it into a character format and StateOf reads it back, with custom
 * properties holding the exact size, offset and colour. Format changes go through MergeFormat,
 * which records the caption and selection on the undo stack before it touches the text. Two flags
 * steer the rest: setting_ marks changes made by the code itself, which write no links and record
 * no edit, and modified_ decides whether GetCaption rebuilds the markup or returns the stored
 * caption_.
 */
#include "graph/controls/KvCaptionEdit.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "base/Logging.h"
#include "graph/controls/KvCaptionState.h"
#include "graph/foundations/KvErrors.h"

namespace tyrne {
namespace {

TKvColor OpaqueArgb(const QColor& c) { return MakeARGB(255, c.red(), c.green(), c.blue()); }

void LogFailure(const QString& name, const char* where, const char* what) {
  CommonLog(QStringLiteral("Caption edit %1: %2 failed: %3").arg(name, QLatin1String(where), QString::fromUtf8(what)));
}

}  // namespace

// Only an EKvError leads to the fallback; other exceptions pass through to the caller.
TKvColor ChannelColorOr(const QString& text, TKvColor fallback) {
  try {
    return ChannelTextToARGB(text);
  } catch (const EKvError&) {
    return fallback;
  }
}

TKvCaptionEdit::TKvCaptionEdit(QWidget* parent) : QTextEdit(parent) {
  link_ = std::make_unique<TKvPropertyLinks>(this, QStringLiteral("Caption"));
  setLineWrapMode(QTextEdit::NoWrap);
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The document's own history is off because undo runs through undoStack_, which stores whole
  // captions with their selection.
  document()->setUndoRedoEnabled(false);
  TakeFontState();
  caption_ = PlainText();
  ownStack_ = std::make_unique<TKvUndoStack>();
  undoStack_ = ownStack_.get();
  // Connected last, so the setup above does not reach the handlers before the caption and the undo
  // stack exist.
  connect(document(), &QTextDocument::contentsChange, this, &TKvCaptionEdit::ContentsChange);
  connect(this, &QTextEdit::cursorPositionChanged, this, &TKvCaptionEdit::SelectionChange);
  connect(this, &QTextEdit::selectionChanged, this, &TKvCaptionEdit::SelectionChange);
  connect(this, &QTextEdit::textChanged, this, &TKvCaptionEdit::TextChanged);
}

TKvCaptionEdit::~TKvCaptionEdit() {
  // The document can outlive this class's members, so its signals are cut first. With setting_
  // left on, TextChanged writes no links and PushEditUndo records nothing.
  disconnect(document(), nullptr, this, nullptr);
  setting_ = true;
}

// Remembers the control's family and opaque text colour, which ReferenceState reports and StateOf
// uses for text without a colour of its own.
void TKvCaptionEdit::TakeFontState() {
  oldFontName_ = font().family();
  oldFontColor_ = OpaqueArgb(palette().color(QPalette::Text));
}

// Qt reports a point size of -1 for a font set in pixels, which is converted at 96 dpi: 16 px
// gives 16 * 72 / 96 = 12 points, and 15 px is cut to 11. The minimum of 1 matters, because
// FormatOf and SetScript divide by a multiple of the result.
int TKvCaptionEdit::FontPoints() const {
  const QFont f = font();
  return f.pointSize() > 0 ? f.pointSize() : std::max(1, f.pixelSize() * 72 / 96);
}

Qt::Alignment TKvCaptionEdit::AlignmentFlag(TAlignment a) {
  switch (a) {
    case TAlignment::taRightJustify: return Qt::AlignRight;
    case TAlignment::taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

TKvCaptionState TKvCaptionEdit::ReferenceState() const {
  TKvCaptionState s;
  const QFont f = font();
  s.style = std::uint8_t((f.bold() ? kKvBold : 0) | (f.italic() ? kKvItalic : 0) | (f.underline() ? kKvUnderline : 0) |
                         (f.strikeOut() ? kKvStrikeOut : 0));
  s.argb = oldFontColor_;
  s.font = oldFontName_;
  return s;
}

TKvCaptionState TKvCaptionEdit::StateOf(const QTextCharFormat& fmt) const {
  TKvCaptionState s;
  // Attributes the format leaves open come from the document's default font. Any weight from
  // DemiBold up counts as bold.
  const QFont f = fmt.font().resolve(document()->defaultFont());
  s.style = std::uint8_t((f.weight() >= QFont::DemiBold ? kKvBold : 0) | (f.italic() ? kKvItalic : 0) |
                         (f.underline() ? kKvUnderline : 0) | (f.strikeOut() ? kKvStrikeOut : 0));
  // intProperty gives 0 for a missing property, so hasProperty has to tell the cases apart: a
  // stored 0 means normal script, whereas a missing offset leaves the decision to the vertical
  // alignment.
  const int offset = fmt.intProperty(kOffsetTwips);
  if (fmt.hasProperty(kOffsetTwips)) s.script = offset < 0 ? -1 : offset > 0 ? 1 : 0;
  else if (fmt.verticalAlignment() == QTextCharFormat::AlignSubScript) s.script = -1;
  else if (fmt.verticalAlignment() == QTextCharFormat::AlignSuperScript) s.script = 1;
  // The stored ARGB value wins over the brush, so code that recolours text must set both.
  if (fmt.hasProperty(kArgb)) s.argb = TKvColor(fmt.property(kArgb).toUInt());
  else if (fmt.hasProperty(QTextFormat::ForegroundBrush)) s.argb = TKvColor(fmt.foreground().color().rgba());
  else s.argb = oldFontColor_;
  s.font = f.family();
  return s;
}

QTextCharFormat TKvCaptionEdit::FormatOf(const TKvCaptionState& s) const {
  QTextCharFormat f;
  f.setFontWeight(s.style & kKvBold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(s.style & kKvItalic);
  f.setFontUnderline(s.style & kKvUnderline);
  f.setFontStrikeOut(s.style & kKvStrikeOut);
  const int points = FontPoints();
  // Sizes and offsets are in twips, 20 to a point. For a 10 point font a script is 140 twips or 7
  // points high; superscript rises by 80 and subscript sinks by 40. The baseline offset is a
  // percentage of the size, here 80 * 100 / 140 = 57.1 or -28.6. Normal script sets none of this
  // and keeps the default size.
  if (s.script != 0) {
    const int size = points * 14, offset = s.script < 0 ? -points * 4 : points * 8;
    f.setFontPointSize(size / 20.0);
    f.setProperty(kSizeTwips, size);
    f.setProperty(kOffsetTwips, offset);
    f.setBaselineOffset(offset * 100.0 / size);
  }
  f.setForeground(QColor::fromRgba(s.argb));
  f.setProperty(kArgb, uint(s.argb));
  f.setFontFamilies({s.font});
  // The match is case-sensitive and takes any family containing the word. SetFontName applies the
  // same rule, so change both together.
  f.setProperty(kCharset, s.font.contains(QLatin1String("Symbol")) ? 2 : 1);
  return f;
}

// An unmodified caption comes back exactly as stored, not rebuilt from the document. If rebuilding
// throws, the stored caption is returned, so callers such as PushEditUndo still get a text.
QString TKvCaptionEdit::GetCaption() const {
  if (!modified_) return caption_;
  try {
    return RichTextToCaption(0, int(document()->toRawText().size()));
  } catch (...) {
    return caption_;
  }
}

// Each paragraph separator becomes one carriage return, so the length and the character positions
// stay those of the document.
QString TKvCaptionEdit::PlainText() const {
  QString t = document()->toRawText();
  t.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
  return t;
}

void TKvCaptionEdit::Loaded() {
  if (!parentWidget()) return;
  link_->Modified();
  link_->CheckLink();
}

void TKvCaptionEdit::WriteLinks() {
  if (parentWidget() && !link_->Items().isEmpty()) link_->SetLink(GetCaption());
}

void TKvCaptionEdit::TextChanged() {
  if (!setting_) WriteLinks();
}

// Call it before the change, since it stores the caption and selection as they are now. A failure
// to record is only logged, so the edit itself goes on.
void TKvCaptionEdit::PushEditUndo(const QString& comment) {
  if (setting_ || !undoStack_ || !undoStack_->Enabled() || undoStack_->Restoring()) return;
  try {
    undoStack_->PushEditState(this, GetCaption(), EditSelStart(), EditSelLength(), comment);
  } catch (const std::exception& e) {
    LogFailure(objectName(), "undo record", e.what());
  }
}

void TKvCaptionEdit::MergeFormat(const char* comment, const QTextCharFormat& f) {
  PushEditUndo(QString::fromLatin1(comment));
  mergeCurrentCharFormat(f);
  lastInputPos_ = textCursor().selectionStart();
}

bool TKvCaptionEdit::Bold() const { return StateOf(currentCharFormat()).style & kKvBold; }
bool TKvCaptionEdit::Italic() const { return StateOf(currentCharFormat()).style & kKvItalic; }
bool TKvCaptionEdit::Underline() const { return StateOf(currentCharFormat()).style & kKvUnderline; }
bool TKvCaptionEdit::Strikeout() const { return StateOf(currentCharFormat()).style & kKvStrikeOut; }
bool TKvCaptionEdit::Superscript() const { return StateOf(currentCharFormat()).script > 0; }
bool TKvCaptionEdit::Subscript() const { return StateOf(currentCharFormat()).script < 0; }

namespace {
// Sets just the property of the given bit. MergeFormat then leaves the other styles of the
// selected text alone; a format with all four would overwrite them.
QTextCharFormat StyleFormat(std::uint8_t bit, bool on) {
  QTextCharFormat f;
  if (bit == kKvBold) f.setFontWeight(on ? QFont::Bold : QFont::Normal);
  if (bit == kKvItalic) f.setFontItalic(on);
  if (bit == kKvUnderline) f.setFontUnderline(on);
  if (bit == kKvStrikeOut) f.setFontStrikeOut(on);
  return f;
}
}  // namespace

void TKvCaptionEdit::SetBold(bool value) { MergeFormat("Edit bold", StyleFormat(kKvBold, value)); }
void TKvCaptionEdit::SetItalic(bool value) { MergeFormat("Edit italic", StyleFormat(kKvItalic, value)); }
void TKvCaptionEdit::SetUnderline(bool value) { MergeFormat("Edit underline", StyleFormat(kKvUnderline, value)); }
void TKvCaptionEdit::SetStrikeout(bool value) { MergeFormat("Edit strikeout", StyleFormat(kKvStrikeOut, value)); }

// Unlike FormatOf, this also writes the values of normal script: for 10 points, 200 twips and an
// offset of 0. A merge cannot remove properties, so leaving them out would keep an earlier script
// in place.
void TKvCaptionEdit::SetScript(int script, const char* comment) {
  QTextCharFormat f;
  const int points = FontPoints();
  const int size = script ? points * 14 : points * 20;
  const int offset = script < 0 ? -points * 4 : script > 0 ? points * 8 : 0;
  f.setFontPointSize(size / 20.0);
  f.setProperty(kSizeTwips, size);
  f.setProperty(kOffsetTwips, offset);
  f.setBaselineOffset(offset * 100.0 / size);
  // Clears a sub- or superscript alignment that the text may carry, which would act on top of the
  // offset.
  f.setVerticalAlignment(QTextCharFormat::AlignNormal);
  MergeFormat(comment, f);
}

// Both setters share one script value: turning either on replaces the other, and turning either
// off returns to normal script.
void TKvCaptionEdit::SetSuperscript(bool value) { SetScript(value ? 1 : 0, "Edit superscript"); }
void TKvCaptionEdit::SetSubscript(bool value) { SetScript(value ? -1 : 0, "Edit subscript"); }

QString TKvCaptionEdit::FontName() const { return StateOf(currentCharFormat()).font; }

void TKvCaptionEdit::SetFontName(const QString& value) {
  QTextCharFormat f;
  f.setFontFamilies({value});
  f.setProperty(kCharset, value.contains(QLatin1String("Symbol")) ? 2 : 1);
  MergeFormat("Edit font name", f);
  const QTextCursor c = textCursor();
  // When the selection covers the whole text, the control's own font follows, so text without a
  // family of its own changes too. An empty document also passes, as 0 >= 0.
  if (c.selectionStart() == 0 && c.selectionEnd() >= document()->toRawText().size()) {
    oldFontName_ = value;
    QFont controlFont = font();
    controlFont.setFamily(value);
    setFont(controlFont);
  }
}

TColor TKvCaptionEdit::SelColor() const { return ARGBToColor(StateOf(currentCharFormat()).argb); }

void TKvCaptionEdit::SetSelColor(TColor value) {
  const TKvColor argb = ColorToARGB(value);
  QTextCharFormat f;
  f.setForeground(QColor::fromRgba(argb));
  // StateOf looks at this property before the brush; without it, SelColor would go on reporting
  // the old colour.
  f.setProperty(kArgb, uint(argb));
  MergeFormat("Edit text color", f);
}

void TKvCaptionEdit::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  // Alignment is undone as a property, not as an edit of the caption. The flag is put back at the
  // end, so merging the block format does not make GetCaption rebuild the markup.
  const bool wasModified = modified_;
  if (undoStack_) {
    try {
      // Pushed while alignment_ still has its old value, the one an undo has to bring back.
      undoStack_->PushProperty(this, QStringLiteral("Edit text alignment"), QStringLiteral("Alignment"));
    } catch (const std::exception& e) {
      LogFailure(objectName(), "undo record", e.what());
    }
  }
  alignment_ = value;
  // Saved rather than simply cleared afterwards, so a call made while setting_ is already on does
  // not end the caller's guard.
  const bool wasSetting = setting_;
  setting_ = true;
  QTextCursor all(document());
  all.select(QTextCursor::Document);
  QTextBlockFormat b;
  b.setAlignment(AlignmentFlag(value));
  all.mergeBlockFormat(b);
  setting_ = wasSetting;
  modified_ = wasModified;
}

// The end of the selection decides. A variable with text from 3 to 7 is found for ends 4 to 7, but
// not for 3, where the caret stands before it.
QString TKvCaptionEdit::SelVariable() const {
  const int end = textCursor().selectionEnd();
  for (int k = 0; k < variables_.Count(); ++k)
    if (variables_[k].EditStart < end && end <= variables_[k].End()) return variables_[k].Variable;
  return {};
}

void TKvCaptionEdit::SetSelVariable(const QString& value) {
  if (value.isEmpty()) return;
  bool enabled = false;
  if (undoStack_) {
    PushEditUndo(QStringLiteral("Edit insert variable"));
    enabled = undoStack_->Enabled();
    // The step is already recorded, so the stack is off during the rebuild and the insertion stays
    // a single undo step.
    undoStack_->SetEnabled(false);
  }
  QTextCursor c = textCursor();
  const int start = c.selectionStart(), removed = c.selectionEnd() - start;
  setting_ = true;
  c.insertText(QStringLiteral("@"));
  // Runs before the new entry is added, so that only the older variables are adjusted for the
  // removed text and the one added character.
  TrackTextChange(start, removed, 1);
  setting_ = false;
  const int k = variables_.Grow() - 1;
  variables_[k].EditStart = start;
  variables_[k].EditLength = 1;
  variables_[k].Value = QStringLiteral("@");
  variables_[k].Variable = value;
  // Makes GetCaption build the markup from the document; otherwise it would return the old
  // caption_ and the insertion would be lost.
  modified_ = true;
  FNeedParse = true;
  SetCaption(GetCaption());
  if (undoStack_) undoStack_->SetEnabled(enabled);
  modified_ = true;
  // The value shown may be longer than the one character inserted, so the caret goes to the end of
  // the variable that starts here, or to start + 1 if none does.
  int caret = start + 1;
  for (int i = 0; i < variables_.Count(); ++i)
    if (variables_[i].EditStart == start) caret = variables_[i].End();
  setting_ = true;
  QTextCursor after = textCursor();
  after.setPosition(caret);
  setTextCursor(after);
  setting_ = false;
  lastSelStart_ = lastVarPos_ = lastInputPos_ = caret;
  lastSelLength_ = 0;
  viewport()->update();
}

// The given stack is not owned. The private one is freed as soon as another is set; null is
// accepted and leaves the edit without undo.
void TKvCaptionEdit::SetUndoStack(TKvUndoStack* stack) {
  if (stack == undoStack_) return;
  if (ownStack_ && ownStack_.get() == undoStack_) ownStack_.reset();
  undoStack_ = stack;
}

void TKvCaptionEdit::Undo() {
  if (!undoStack_ || setting_) return;
  try {
    undoStack_->Undo(0);
  } catch (const std::exception& e) {
    LogFailure(objectName(), "undo", e.what());
  }
}

void TKvCaptionEdit::Redo() {
  if (!undoStack_ || setting_) return;
  try {
    undoStack_->Redo(0);
  } catch (const std::exception& e) {
    LogFailure(objectName(), "redo", e.what());
  }
}

bool TKvCaptionEdit::CanUndo() const { return undoStack_ && undoStack_->CanUndo(); }
bool TKvCaptionEdit::CanRedo() const { return undoStack_ && undoStack_->CanRedo(); }

void TKvCaptionEdit::EmptyUndoBuffer() {
  if (undoStack_) undoStack_->Clear();
}

void TKvCaptionEdit::SetEditCaption(const QString& caption) {
  // The restored markup shows its variables' values and reads its escapes, as it was written.
  if (HoldsPlaceholderMarks(caption)) FNeedParse = true;
  SetCaption(caption);
}

int TKvCaptionEdit::EditSelStart() const { return textCursor().selectionStart(); }
int TKvCaptionEdit::EditSelLength() const { return textCursor().selectionEnd() - textCursor().selectionStart(); }

void TKvCaptionEdit::SetEditSelection(int selStart, int selLength) {
  const int n = int(document()->toRawText().size());
  QTextCursor c(document());
  // Both ends are clamped, as the text may be shorter than the selection: in 5 characters, start 3
  // with length 10 selects 3 to 5.
  c.setPosition(std::clamp(selStart, 0, n));
  c.setPosition(std::clamp(selStart + selLength, 0, n), QTextCursor::KeepAnchor);
  setTextCursor(c);
  lastInputPos_ = -1;  // an Undo or Redo ends the typing run: the next edit is a step of its own
}

// New values of the variables, during a measurement at every pass: the caret, the selection and the
// typing run stay where they stood in the text, moved by the change in length of the values before
// them, instead of going to the end under the user's typing.
void TKvCaptionEdit::UpdateCaption() {
  const auto spans = [this] {
    std::vector<std::pair<int, int>> v;  // start, length of each variable, in text order
    for (int k = 0; k < variables_.Count(); ++k) v.push_back({variables_[k].EditStart, variables_[k].EditLength});
    // SetSelVariable appends new entries wherever they stand in the text, so the list itself need
    // not be in text order.
    std::sort(v.begin(), v.end());
    return v;
  };
  // Has to be taken before SetCaption, which sets the text and its variables anew.
  const std::vector<std::pair<int, int>> before = spans();
  const QTextCursor c = textCursor();
  // Anchor and position are kept separately, so a selection made backwards keeps its direction.
  const int anchor = c.anchor(), position = c.position(), input = lastInputPos_;
  FNeedParse = true;
  SetCaption(GetCaption());
  const std::vector<std::pair<int, int>> after = spans();
  const int n = int(document()->toRawText().size());
  const auto moved = [&](int p) {
    // With a different number of variables the old and new ones cannot be paired, so the position
    // is only kept within the text.
    if (after.size() == before.size())
      for (size_t k = 0; k < before.size() && before[k].first + before[k].second <= p; ++k)
        p += after[k].second - before[k].second;
    return std::clamp(p, 0, n);
  };
  QTextCursor kept(document());
  kept.setPosition(moved(anchor));
  kept.setPosition(moved(position), QTextCursor::KeepAnchor);
  setTextCursor(kept);
  // A negative value means there is no typing run. It is passed on as it is, because the clamp in
  // moved would turn it into 0.
  lastInputPos_ = input < 0 ? input : moved(input);
}

}  // namespace tyrne
