// The caption edit's keys, clipboard, drag and drop, context menu and painting.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <cstring>
#include <exception>

#include "base/Logging.h"
#include "graph/controls/KvCaptionEdit.h"
#include "graph/controls/KvCaptionState.h"

namespace tyrne {
namespace {

// Markup pieces joined in order. A piece ending in "<" before one starting with "%" would read as the
// start of a placeholder: a bold switched on and off again (which the shown text does not write back)
// keeps them apart.
QString JoinCaptionPieces(std::initializer_list<QString> pieces) {
  QString out;
  for (const QString& piece : pieces) {
    if (out.endsWith(QLatin1Char('<')) && piece.startsWith(QLatin1Char('%'))) out += QLatin1String("\\b\\b");
    out += piece;
  }
  return out;
}

}  // namespace

bool TKvCaptionEdit::event(QEvent* e) {
  if (e->type() == QEvent::Polish && once_) {
    // The first showing evaluates the placeholders; a caption set before shows them as typed.
    once_ = false;
    if (HoldsPlaceholderMarks(GetCaption())) {
      FNeedParse = true;
      SetCaption(GetCaption());
    }
  }
  return QTextEdit::event(e);
}

void TKvCaptionEdit::changeEvent(QEvent* e) {
  QTextEdit::changeEvent(e);
  if ((e->type() != QEvent::FontChange && e->type() != QEvent::PaletteChange) || setting_ || !link_) return;
  const bool wasModified = modified_;
  const QString caption = GetCaption();
  TakeFontState();
  FNeedParse = true;
  SetCaption(caption);
  modified_ = wasModified;
}

void TKvCaptionEdit::keyPressEvent(QKeyEvent* e) {
  try {
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = e->key();
    if (e->matches(QKeySequence::Redo)) return Redo();
    // The plus key counts with or without the Shift it takes on some keyboards ("=" / "+").
    if ((mods & ~Qt::ShiftModifier) == Qt::ControlModifier && (key == Qt::Key_Plus || key == Qt::Key_Equal))
      return SetSuperscript(!Superscript());
    if (mods == Qt::ControlModifier) {
      switch (key) {
        case Qt::Key_B: return SetBold(!Bold());
        case Qt::Key_I: return SetItalic(!Italic());
        case Qt::Key_U: return SetUnderline(!Underline());
        case Qt::Key_O: return SetStrikeout(!Strikeout());
        case Qt::Key_C: return CopyToClipboard();
        case Qt::Key_V: return PasteFromClipboard();
        case Qt::Key_X: return CutToClipboard();
        case Qt::Key_Z: return Undo();
        case Qt::Key_Minus: return SetSubscript(!Subscript());
        default: break;
      }
    }
    if (e->matches(QKeySequence::Undo)) return Undo();
    if (e->matches(QKeySequence::Copy)) return CopyToClipboard();
    if (e->matches(QKeySequence::Cut)) return CutToClipboard();
    if (e->matches(QKeySequence::Paste)) return PasteFromClipboard();
    const bool selection = textCursor().hasSelection();
    // With any modifiers too: Ctrl+Backspace and Ctrl+Delete take a word, Shift+Backspace a character.
    const bool newRun = !modified_ || lastInputPos_ < 0;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
      if (selection) PushEditUndo(QStringLiteral("Edit clear selection"));
      else if (newRun) PushEditUndo(QStringLiteral("Edit enter text"));
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (newRun) PushEditUndo(QStringLiteral("Edit enter text"));
    } else if (!e->text().isEmpty() && e->text()[0].isPrint()) {
      // A typed character opens a new record at the start of a typing run.
      if (!modified_ || textCursor().position() != lastInputPos_) PushEditUndo(QStringLiteral("Edit enter text"));
    }
    QTextEdit::keyPressEvent(e);
    // Some edits move the caret without a cursor signal (Ctrl+Backspace deletes the word before it):
    // the selection seen last follows, or the next move would be measured from where the caret was.
    const QTextCursor after = textCursor();
    if (after.selectionStart() != lastSelStart_ || after.selectionEnd() - after.selectionStart() != lastSelLength_)
      SelectionChange();
    lastCode_ = key;
    if (!e->text().isEmpty() || key == Qt::Key_Backspace || key == Qt::Key_Delete) lastInputPos_ = textCursor().position();
  } catch (const std::exception& ex) {
    CommonLog(QStringLiteral("Caption edit %1: key failed: %2").arg(objectName(), QString::fromUtf8(ex.what())));
  }
}

void TKvCaptionEdit::focusInEvent(QFocusEvent* e) {
  QTextEdit::focusInEvent(e);
  viewport()->update();
  lastInputPos_ = textCursor().position();
}

void TKvCaptionEdit::focusOutEvent(QFocusEvent* e) {
  QTextEdit::focusOutEvent(e);
  viewport()->update();
}

void TKvCaptionEdit::paintEvent(QPaintEvent* e) {
  QTextEdit::paintEvent(e);
  if (!hasFocus() && !textCursor().hasSelection() && !setting_) DrawCaretMark();
}

void TKvCaptionEdit::DrawCaretMark() {
  const QRect r = cursorRect();
  const int x = r.x(), y = r.y(), h = fontMetrics().height();
  const QColor base = palette().color(QPalette::Base);
  const TKvColor back = MakeARGB(255, base.red(), base.green(), base.blue());
  QPainter p(viewport());
  p.setPen(QColor::fromRgba(ContrastSignalARGB(back)));
  p.drawLine(x - 1, y, x - 3, y);
  p.drawLine(x + 1, y, x + 3, y);
  p.drawLine(x, y + 1, x, y + h);
  p.drawLine(x - 1, y + h, x - 3, y + h);
  p.drawLine(x + 1, y + h, x + 3, y + h);
}

void TKvCaptionEdit::contextMenuEvent(QContextMenuEvent* e) {
  std::unique_ptr<QMenu> menu(CreateContextMenu());
  menu->exec(e->globalPos());
}

QMenu* TKvCaptionEdit::CreateContextMenu() {
  QMenu* menu = createStandardContextMenu();
  // Undo and redo are the control's own stack, not the document's.
  for (QAction* a : menu->actions()) {
    if (a->objectName() == QLatin1String("edit-undo") || a->objectName() == QLatin1String("edit-redo")) {
      const bool undo = a->objectName() == QLatin1String("edit-undo");
      a->disconnect();
      a->setEnabled(undo ? CanUndo() : CanRedo());
      connect(a, &QAction::triggered, this, undo ? &TKvCaptionEdit::Undo : &TKvCaptionEdit::Redo);
    } else if (a->objectName() == QLatin1String("edit-paste")) {
      a->disconnect();
      connect(a, &QAction::triggered, this, &TKvCaptionEdit::PasteFromClipboard);
    } else if (a->objectName() == QLatin1String("edit-delete")) {
      a->disconnect();
      connect(a, &QAction::triggered, this, &TKvCaptionEdit::ClearSelection);
    }
  }
  return menu;
}

QMimeData* TKvCaptionEdit::createMimeDataFromSelection() const {
  QMimeData* data = QTextEdit::createMimeDataFromSelection();
  const QTextCursor c = textCursor();
  const int s = c.selectionStart(), e = c.selectionEnd();
  if (setting_ || s == e) return data;
  // The markup goes along with every copy: the HTML keeps neither the scripts' offsets nor the variables.
  // The edit's own data object lists a fixed set of formats: the three go into a plain one.
  auto* all = new QMimeData;
  all->setText(data->text());
  all->setHtml(data->html());
  delete data;
  const QString markup = RichTextToCaption(s, e - s);
  QByteArray bytes(reinterpret_cast<const char*>(markup.utf16()), markup.size() * 2);
  bytes.append(2, '\0');
  all->setData(QString::fromLatin1(kMimeType), bytes);
  return all;
}

bool TKvCaptionEdit::ReadOwnFormat(const QMimeData* source, QString& markup) {
  const QString type = QString::fromLatin1(kMimeType);
  if (!source || !source->hasFormat(type)) return false;
  const QByteArray bytes = source->data(type);
  if (bytes.size() % 2 != 0 || bytes.size() > kMaxMimeBytes) return false;
  QString text(bytes.size() / 2, Qt::Uninitialized);
  std::memcpy(text.data(), bytes.constData(), size_t(bytes.size()));
  const qsizetype nul = text.indexOf(QChar(0));
  markup = nul < 0 ? text : text.left(nul);
  return true;
}

bool TKvCaptionEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasFormat(QString::fromLatin1(kMimeType)) || QTextEdit::canInsertFromMimeData(source);
}

void TKvCaptionEdit::insertFromMimeData(const QMimeData* source) {
  try {
    QString markup;
    if (ReadOwnFormat(source, markup)) PasteWithVariables(markup, source->text());
    else QTextEdit::insertFromMimeData(source);
  } catch (const std::exception& e) {
    CommonLog(QStringLiteral("Caption edit %1: paste failed: %2").arg(objectName(), QString::fromUtf8(e.what())));
  }
}

void TKvCaptionEdit::CopyToClipboard() {
  if (!textCursor().hasSelection()) return;
  QApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

void TKvCaptionEdit::CutToClipboard() {
  if (!textCursor().hasSelection()) return;
  CopyToClipboard();
  ClearSelection();
}

void TKvCaptionEdit::ClearSelection() {
  if (!setting_) PushEditUndo(QStringLiteral("Edit clear selection"));
  textCursor().removeSelectedText();
  lastInputPos_ = textCursor().position();
}

void TKvCaptionEdit::PasteFromClipboard() {
  bool enabled = false;
  if (undoStack_) {
    PushEditUndo(QStringLiteral("Edit paste clipboard"));
    enabled = undoStack_->Enabled();
    undoStack_->SetEnabled(false);
  }
  if (const QMimeData* data = QApplication::clipboard()->mimeData()) insertFromMimeData(data);
  if (undoStack_) undoStack_->SetEnabled(enabled);
}

// Markup joined from pieces repeats the control's colour and font at the start of each piece; the
// caption is then set once more as the shown text writes it, so that the change handlers and the links
// read it without those codes (which would fix the control's font on the text where the caption is drawn).
void TKvCaptionEdit::ShowPieces(const QString& markup) {
  FNeedParse = true;
  SetCaption(markup);
  modified_ = true;
  const QString written = GetCaption();
  modified_ = false;
  if (written == caption_) return;
  FNeedParse = true;
  SetCaption(written);
}

void TKvCaptionEdit::PasteWithVariables(const QString& markup, const QString& plainText) {
  Q_UNUSED(plainText);
  QTextCursor c = textCursor();
  const int s = c.selectionStart();
  c.removeSelectedText();
  const int length = int(document()->toRawText().size());
  const QString before = RichTextToCaption(0, s);
  const QString after = RichTextToCaption(s, length - s);
  ShowPieces(JoinCaptionPieces({before, markup, after}));
  // The caret follows the pasted content as it was laid out (its variables show their values).
  const int pasted = int(document()->toRawText().size()) - length;
  SetEditSelection(s + std::max(0, pasted), 0);
  lastInputPos_ = textCursor().position();
  modified_ = true;
}

bool TKvCaptionEdit::MoveSelection(int drop) {
  const QTextCursor c = textCursor();
  const int s = c.selectionStart(), e = c.selectionEnd();
  if (s == e || VariableInside(drop) >= 0 || (drop > s && drop < e)) return false;
  if (drop == s || drop == e) return true;
  const int length = int(document()->toRawText().size());
  const QString block = RichTextToCaption(s, e - s);
  QString markup;
  int caret = 0;
  if (drop < s) {
    markup = JoinCaptionPieces(
        {RichTextToCaption(0, drop), block, RichTextToCaption(drop, s - drop), RichTextToCaption(e, length - e)});
    caret = drop;
  } else {
    markup = JoinCaptionPieces(
        {RichTextToCaption(0, s), RichTextToCaption(e, drop - e), block, RichTextToCaption(drop, length - drop)});
    caret = drop - (e - s);
  }
  ShowPieces(markup);
  SetEditSelection(caret, e - s);
  modified_ = true;
  return true;
}

void TKvCaptionEdit::dragMoveEvent(QDragMoveEvent* e) {
  QTextEdit::dragMoveEvent(e);
  if (VariableInside(cursorForPosition(e->position().toPoint()).position()) >= 0) e->ignore();
}

void TKvCaptionEdit::dropEvent(QDropEvent* e) {
  const int drop = cursorForPosition(e->position().toPoint()).position();
  if (VariableInside(drop) >= 0) {
    e->ignore();  // a drop inside a variable would cut it
    return;
  }
  if (e->source() == this || e->source() == viewport()) {
    MoveSelection(drop);
    e->setDropAction(Qt::IgnoreAction);  // the move is done: the drag's source removes nothing
    e->accept();
    return;
  }
  QTextEdit::dropEvent(e);
}

}  // namespace tyrne
