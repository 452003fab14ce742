#pragma once
// What the numeric edits share: the own-text guard, the last valid text, the caret kept across leaving
// and entering, the key filter frame (Enter commits and double-clicks), the display that fits the usable
// width, and the property links on "Value". Nothing raised inside an event handler leaves it: the text
// becomes "Error" and the failure is logged.
#include <QLineEdit>
#include <functional>

#include "graph/controls/KvPropertyLinks.h"

namespace tyrne {

class TKvNumberEditBase : public QLineEdit {
  Q_OBJECT
 public:
  ~TKvNumberEditBase() override;

  TKvPropertyLinks* PropertyLinks() const { return link_; }
  QString LastValid() const { return lastValid_; }
  // The width the text may take (the contents' width; the double edits take 5 less).
  virtual int UsableWidth() const;
  // The display when not editing (only with a parent).
  void UpdateDisplay();
  // After the edit was read from a form: the links are resolved again (which may copy a linked value).
  void Loaded();
  // Parses the text on leaving or Enter and takes the clamped result when it differs.
  virtual void CommitText() = 0;

  static QString Hashes();  // the 45 "#" of a value that does not fit

 signals:
  void ValueChanged();  // also at every valid keystroke
  void DoubleClicked();
  // Leaving the edit or Enter after the user changed its text, once the text is committed.
  void Committed();

 protected:
  explicit TKvNumberEditBase(QWidget* parent);
  void CreateLinks();  // links on "Value" of the most derived class (call from its constructor)

  virtual bool AcceptsChar(QChar c) const;
  virtual void Change() = 0;              // the user changed the text
  virtual void FillDisplay() = 0;         // the text shown when not editing (inside the guard)
  virtual bool RefreshOnResize() const { return !hasFocus(); }

  bool Fits(const QString& text, int width) const;
  void SetOwnText(const QString& text);  // writes the text without running Change
  bool Setting() const { return setting_; }
  // Runs f; an exception leaves "Error" in the text and a log line.
  void Guarded(const char* where, const std::function<void()>& f);

  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

  QString lastValid_ = QStringLiteral("0");
  int lastCursorPos_ = 0;
  int lastSelLength_ = 0;
  bool needSelectAll_ = false;
  bool setting_ = false;
  TKvPropertyLinks* link_ = nullptr;

 private:
  void TextChanged();
  void EndEdit(bool typed);

  bool typed_ = false;  // the user changed the text since it was last set or committed
};

}  // namespace tyrne
