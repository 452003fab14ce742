#pragma once
// The expression editor: new X and Y expressions for a graph serie, written beside the old ones with the
// measurement's variables, the evaluator's operators and functions, a syntax colouring, a valid or invalid
// mark per expression and a preview graph over a range of data indices.
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;

namespace tyrne {

class TComponent;
class TKvAxis;
class TKvCaptionEdit;
class TKvDoubleVector;
class TKvGraph2D;
class TKvIntegerEdit;
class TKvPointSeries;
class TKvUndoStack;
class TMeasurement;

class TFormExpressionEditor2 : public QDialog {
  Q_OBJECT
 public:
  explicit TFormExpressionEditor2(QWidget* parent = nullptr);
  ~TFormExpressionEditor2() override;

  TMeasurement* M = nullptr;  // set by the opener before Prepare

  QLineEdit* EditXOld = nullptr;
  QLineEdit* EditYOld = nullptr;
  TKvCaptionEdit* KvCaptionEditXNew = nullptr;
  TKvCaptionEdit* KvCaptionEditYNew = nullptr;
  QLineEdit* EditXNewHidden = nullptr;
  QLineEdit* EditYNewHidden = nullptr;
  // Per expression (X old, Y old, X new, Y new): the invalid mark "1" and the valid mark "2".
  QLabel* ImageXOld1 = nullptr;
  QLabel* ImageYOld1 = nullptr;
  QLabel* ImageXNew1 = nullptr;
  QLabel* ImageYNew1 = nullptr;
  QLabel* ImageXOld2 = nullptr;
  QLabel* ImageYOld2 = nullptr;
  QLabel* ImageXNew2 = nullptr;
  QLabel* ImageYNew2 = nullptr;
  QTreeWidget* ListBoxVariables = nullptr;  // "Variable", "Explanation"
  QListWidget* ListBoxVariableExplanations = nullptr;
  QPlainTextEdit* MemoVariableExplanation = nullptr;
  QListWidget* ListBoxExpressions = nullptr;
  QListWidget* ListBoxExpressionsDesc = nullptr;
  QPlainTextEdit* MemoExpressionExplanation = nullptr;
  TKvIntegerEdit* KvIntegerEditIndexStart = nullptr;
  TKvIntegerEdit* KvIntegerEditIndexEnd = nullptr;
  TKvIntegerEdit* KvIntegerEditAvailableResults = nullptr;
  QSplitter* Splitter1 = nullptr;
  TKvGraph2D* KvGraph2D1 = nullptr;
  TKvUndoStack* KvUndoStack1 = nullptr;
  TKvAxis* XAxis1 = nullptr;
  TKvAxis* YAxis1 = nullptr;
  TKvPointSeries* KvPointSeries1 = nullptr;
  TKvDoubleVector* KvDoubleVector1 = nullptr;
  TKvDoubleVector* KvDoubleVector2 = nullptr;
  QPushButton* BitBtnPreviewOld = nullptr;
  QPushButton* BitBtnPreviewNew = nullptr;
  QPushButton* BitBtnAccept = nullptr;
  QPushButton* BitBtnCancel = nullptr;

  void Prepare();
  void MakeVars();
  void Syntax(TKvCaptionEdit* edit);
  void Validate();

  void FormShow();
  void KvCaptionEditXNewKeyUp();
  void KvCaptionEditYNewKeyUp();
  void ListBoxVariablesClick();
  void ListBoxExpressionsClick();
  void BitBtnPreviewOldClick();
  void BitBtnPreviewNewClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildPreview(QWidget* panel);
  void AddVariable(const QString& variable, const QString& explanation);
  void AddFixedExpressions();
  void NewKeyUp(TKvCaptionEdit* edit, QLineEdit* hidden);
  void Preview(const QString& xExpression, const QString& yExpression);

  TComponent* graphOwner_ = nullptr;  // owns the preview graph, its axes, serie, vectors and undo stack
  QWidget* graphArea_ = nullptr;
};

// Opens a fresh editor for the measurement with the serie's expressions as the old ones, shows it modally
// and frees it; on Accept the new plain texts replace `x` and `y` (true), otherwise they stay (false).
bool EditExpressionsModal(TMeasurement* measurement, QString& x, QString& y, QWidget* parent);

}  // namespace tyrne
