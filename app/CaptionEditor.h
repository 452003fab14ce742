#pragma once
// The caption editor: a rich caption written with tool buttons for the styles and the colour of the
// selection, its drawn preview, its plain and markup texts, and a bin of Greek letters to copy from.
#include <QDialog>
#include <optional>

class QLabel;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace tyrne {

class TKvCaptionEdit;
class TKvColorPickCombo;
class TKvRichLabel;

class TCaptionEditFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TCaptionEditFrm(QWidget* parent = nullptr);

  QToolBar* StyleToolBar = nullptr;
  QToolButton* BoldButton = nullptr;
  QToolButton* ItalicButton = nullptr;
  QToolButton* UnderlineButton = nullptr;
  QToolButton* StrikeoutButton = nullptr;
  QToolButton* SubscriptButton = nullptr;
  QToolButton* SuperScriptButton = nullptr;
  TKvColorPickCombo* SelColorPick = nullptr;
  TKvCaptionEdit* CaptionEdit = nullptr;
  TKvRichLabel* SampleLabel = nullptr;
  QScrollArea* SamplePanel = nullptr;  // holds the preview, which sizes itself to the caption
  QLabel* Label1 = nullptr;  // the plain text
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;  // the markup
  TKvCaptionEdit* KvCaptionEdit1 = nullptr;  // the symbols bin
  QWidget* ButtonOk = nullptr;
  QWidget* ButtonCancel = nullptr;

  void CaptionEditChange();
  void CaptionEditSelectionChange();
  void BoldButtonClick();
  void ItalicButtonClick();
  void UnderlineButtonClick();
  void StrikeoutButtonClick();
  void SubscriptButtonClick();
  void SuperScriptButtonClick();
  void SelColorPickChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void FitPreview();

  bool showingSelection_ = false;
};

// Opens a fresh caption editor for `caption` (the edit keeps its example when it is empty), shows it
// modally and gives the drawn caption on OK, an empty one too; nothing otherwise.
std::optional<QString> EditCaptionModal(const QString& caption, QWidget* parent);

}  // namespace tyrne
