#pragma once
// A rich-text edit of one rich caption: the markup of the graph library (style toggles, colours, fonts,
// placeholders) shown as formatted text, and written back from it (GetCaption, SetCaption). Caption
// variables show their values but stay whole units under caret moves, selections, typing, deletion,
// clipboard and drag and drop. Edits are recorded on the control's own TKvUndoStack (the document's undo
// is off). Sub- and superscripts keep their size and baseline offset in twips as format properties.
#include <QPointer>
#include <QTextCharFormat>
#include <QTextEdit>
#include <memory>

class QMenu;

#include "graph/controls/KvCaptionVariableRecVector.h"
#include "graph/controls/KvPropertyLinks.h"
#include "graph/foundations/KvColor.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/foundations/KvVariableRegistry.h"

namespace tyrne {

struct TKvCaptionState;

namespace KvCaptionEnums {
Q_NAMESPACE
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)
}  // namespace KvCaptionEnums

class TKvCaptionEdit : public QTextEdit, public IKvEditState, public IKvCaptionOwner {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
  Q_PROPERTY(tyrne::KvCaptionEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(tyrne::TKvPropertyLinks* PropertyLinks READ PropertyLinks)
  Q_CLASSINFO("default.Caption", "")
  Q_CLASSINFO("default.Alignment", "taLeftJustify")
  Q_CLASSINFO("type.Caption", "TKvRichCaption")

 public:
  using TAlignment = KvCaptionEnums::TAlignment;
  // Character format properties: size and baseline offset in twips, the colour with its alpha, the
  // character set (2: symbol).
  static constexpr int kSizeTwips = QTextFormat::UserProperty + 1;
  static constexpr int kOffsetTwips = QTextFormat::UserProperty + 2;
  static constexpr int kArgb = QTextFormat::UserProperty + 3;
  static constexpr int kCharset = QTextFormat::UserProperty + 4;
  // The own clipboard format: the markup as NUL-ended UTF-16; more data than this is refused.
  static constexpr const char* kMimeType = "TKvCaptionEdit";
  static constexpr qsizetype kMaxMimeBytes = qsizetype(4) << 20;

  explicit TKvCaptionEdit(QWidget* parent = nullptr);
  ~TKvCaptionEdit() override;

  QString GetCaption() const;
  // After the edit was read from a form: with a parent, the links are resolved again.
  void Loaded();
  bool Modified() const { return modified_; }  // the user changed the text since it was set
  void SetModified(bool value) { modified_ = value; }
  void SetCaption(const QString& value);
  QString RichTextToCaption(int start, int count) const;
  QString PlainText() const;  // the text, line breaks as CR
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TKvPropertyLinks* PropertyLinks() const { return link_.get(); }
  const TKvCaptionVariableRecVector& Variables() const { return variables_; }

  bool Bold() const;
  void SetBold(bool value);
  bool Italic() const;
  void SetItalic(bool value);
  bool Underline() const;
  void SetUnderline(bool value);
  bool Strikeout() const;
  void SetStrikeout(bool value);
  bool Superscript() const;
  void SetSuperscript(bool value);
  bool Subscript() const;
  void SetSubscript(bool value);
  QString FontName() const;
  void SetFontName(const QString& value);
  TColor SelColor() const;
  void SetSelColor(TColor value);
  QString SelVariable() const;
  void SetSelVariable(const QString& value);
  TKvUndoStack* UndoStack() const { return undoStack_; }
  void SetUndoStack(TKvUndoStack* stack);  // frees the current one when the control owns it

  // The edit commands the keys, the context menu and the platform messages reach.
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  void EmptyUndoBuffer();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void ClearSelection();
  void PasteWithVariables(const QString& markup, const QString& plainText);
  // Moves the selected block to a position of the text (a drag inside the control); refused (false)
  // for a position strictly inside a variable or inside the block.
  bool MoveSelection(int dropPosition);

  // The context menu, its undo and redo on the control's own stack (the caller frees it).
  QMenu* CreateContextMenu();
  // The variable whose value strictly contains the position, or -1.
  int VariableInside(int position) const;

  // IKvEditState: what the undo stack records and restores.
  QString EditCaption() const override { return GetCaption(); }
  void SetEditCaption(const QString& caption) override;
  int EditSelStart() const override;
  int EditSelLength() const override;
  void SetEditSelection(int selStart, int selLength) override;
  // IKvCaptionOwner: the caption updater evaluates the placeholders again.
  void UpdateCaption() override;

  bool FNeedParse = false;

 protected:
  bool event(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  TKvCaptionState StateOf(const QTextCharFormat& f) const;
  TKvCaptionState ReferenceState() const;
  QTextCharFormat FormatOf(const TKvCaptionState& s) const;
  void BuildDocument(const QString& markup, bool parse);
  void ShowPieces(const QString& markup);  // a caption joined from pieces, set as the shown text writes it
  void WriteLinks();
  void SelectionChange();
  void ContentsChange(int position, int removed, int added);
  void TrackTextChange(int position, int removed, int added);
  void TextChanged();
  void PushEditUndo(const QString& comment);
  void MergeFormat(const char* comment, const QTextCharFormat& f);  // records, applies to the selection
  void SetScript(int script, const char* comment);
  void TakeFontState();
  void DrawCaretMark();
  int FontPoints() const;
  static bool ReadOwnFormat(const QMimeData* source, QString& markup);
  static Qt::Alignment AlignmentFlag(TAlignment a);

  QPointer<TKvUndoStack> undoStack_;
  std::unique_ptr<TKvUndoStack> ownStack_;
  int lastInputPos_ = 0;
  int lastSelStart_ = 0;
  int lastSelLength_ = 0;
  int lastLength_ = 0;
  int lastVarPos_ = 0;
  int lastCode_ = 0;
  bool once_ = true;
  bool setting_ = false;
  bool modified_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  QString oldFontName_;
  QString lastText_;  // the raw text seen at the last change
  TKvColor oldFontColor_ = 0;  // the font colour as ARGB (opaque)
  QString caption_;
  std::unique_ptr<TKvPropertyLinks> link_;
  TKvCaptionVariableRecVector variables_;
};

}  // namespace tyrne
