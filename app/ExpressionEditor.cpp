/*
 * Lets the user replace the x and y expressions of a measurement's series, with the old pair
 * beside the new one. EditExpressionsModal sets the measurement, calls Prepare, fills in the old
 * texts and then runs the dialog, whose first show validates all four expressions. While the user
 * types, key releases reach the dialog through its event filter, which recolours the text and
 * validates again when it has changed. The preview buttons calculate points index by index into
 * two vectors that feed the graph's series. The caller's strings change only when the dialog ends
 * with result 1.
 */
#include "app/ExpressionEditor.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <memory>

#include "app/ExpressionSyntax.h"
#include "app/NamedWidgets.h"
#include "base/ComponentObjectList.h"
#include "core/expr/BcParser.h"
#include "core/model/GraphSeriesUpdate.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "graph/control/KvAxis.h"
#include "graph/control/KvGraph2D.h"
#include "graph/control/KvZoomSettings.h"
#include "graph/controls/KvCaptionEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvLineSettings.h"
#include "graph/foundations/KvPointSymbolSettings.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvPointSeries.h"

namespace tyrne {

namespace {

// The invalid (red cross) or valid (green tick) mark.
QLabel* NewPaintedMark(const char* name, bool valid) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(valid ? QColor(0, 150, 0) : QColor(210, 0, 0), 3));
  if (valid) {
    p.drawPolyline(QPolygon({QPoint(3, 11), QPoint(8, 16), QPoint(17, 4)}));
  } else {
    p.drawLine(4, 4, 16, 16);
    p.drawLine(16, 4, 4, 16);
  }
  // Painting has to end before the label takes the pixmap, as a pixmap should not be copied while
  // a painter is active on it.
  p.end();
  auto* label = Named(new QLabel, name);
  label->setPixmap(pixmap);
  label->setFixedSize(20, 20);
  label->setVisible(!valid);
  return label;
}

// Leaves exactly one mark of the pair visible.
void ShowMark(QLabel* invalid, QLabel* valid, bool ok) {
  invalid->setVisible(!ok);
  valid->setVisible(ok);
}

// The last index at which any node, active or not, holds a point (the expressions read them all); -1
// without points.
int LastDataIndex(const TMeasurement& m) {
  int last = m.MaxIndexAll();
  // A node with 9 points has 8 as its last index, and an empty one gives -1. The largest value
  // wins, so the longest node sets the end.
  for (int i = 0; i < m.NodeCount(); ++i) last = std::max(last, m.Node(i)->DataCount() - 1);
  return std::max(last, -1);
}

}  // namespace

// Builds the controls first and connects them last. What the fields show depends on the
// measurement, so that is left to Prepare and Validate.
TFormExpressionEditor2::TFormExpressionEditor2(QWidget* parent) : QDialog(parent) {
  setObjectName("FormExpressionEditor2");
  setWindowTitle("Expression Editor");
  resize(1009, 815);
  auto* layout = new QVBoxLayout(this);
  Splitter1 = Named(new QSplitter(Qt::Vertical), "Splitter1");
  layout->addWidget(Splitter1);
  auto* panel1 = Named(new QWidget, "Panel1");
  auto* panel2 = Named(new QWidget, "Panel2");
  Splitter1->addWidget(panel1);
  Splitter1->addWidget(panel2);
  Splitter1->setStretchFactor(0, 3);
  Splitter1->setStretchFactor(1, 2);

  auto* upper = new QGridLayout(panel1);
  const QFont oldFont = [] {
    QFont f("Courier New");
    f.setPixelSize(16);
    return f;
  }();
  const QFont newFont = [] {
    QFont f("Courier New");
    f.setPixelSize(13);
    return f;
  }();
  EditXOld = Named(new QLineEdit, "EditXOld");
  EditYOld = Named(new QLineEdit, "EditYOld");
  KvCaptionEditXNew = Named(new TKvCaptionEdit, "KvCaptionEditXNew");
  KvCaptionEditYNew = Named(new TKvCaptionEdit, "KvCaptionEditYNew");
  for (QLineEdit* e : {EditXOld, EditYOld}) {
    e->setReadOnly(true);
    e->setFont(oldFont);
  }
  for (TKvCaptionEdit* e : {KvCaptionEditXNew, KvCaptionEditYNew}) {
    e->setFont(newFont);
    e->setStyleSheet("QTextEdit { color: green; }");
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setFixedHeight(48);
    // The dialog sees the key releases of both new-expression fields this way, without a subclass
    // of the edit.
    e->installEventFilter(this);
  }
  // The hidden fields remember the text that was last validated, and NewKeyUp compares against
  // them. They are in no layout, so they get the panel as parent here.
  EditXNewHidden = Named(new QLineEdit(panel1), "EditXNewHidden");
  EditYNewHidden = Named(new QLineEdit(panel1), "EditYNewHidden");
  EditXNewHidden->hide();
  EditYNewHidden->hide();
  ImageXOld1 = NewPaintedMark("ImageXOld1", false);
  ImageYOld1 = NewPaintedMark("ImageYOld1", false);
  ImageXNew1 = NewPaintedMark("ImageXNew1", false);
  ImageYNew1 = NewPaintedMark("ImageYNew1", false);
  ImageXOld2 = NewPaintedMark("ImageXOld2", true);
  ImageYOld2 = NewPaintedMark("ImageYOld2", true);
  ImageXNew2 = NewPaintedMark("ImageXNew2", true);
  ImageYNew2 = NewPaintedMark("ImageYNew2", true);
  // The position in this table is the grid row, 0 to 3; the group boxes below take row 4. The two
  // marks of a row share one cell, where ShowMark swaps them.
  const std::array<std::tuple<const char*, QWidget*, QLabel*, QLabel*>, 4> rows{{
      {"X expression old", EditXOld, ImageXOld1, ImageXOld2},
      {"Y expression old", EditYOld, ImageYOld1, ImageYOld2},
      {"X expression new", KvCaptionEditXNew, ImageXNew1, ImageXNew2},
      {"Y expression new", KvCaptionEditYNew, ImageYNew1, ImageYNew2},
  }};
  for (int r = 0; r < int(rows.size()); ++r) {
    const auto& [caption, edit, mark1, mark2] = rows[r];
    upper->addWidget(new QLabel(caption), r, 0);
    upper->addWidget(edit, r, 1, 1, 3);
    auto* marks = new QHBoxLayout;
    marks->addWidget(mark1);
    marks->addWidget(mark2);
    upper->addLayout(marks, r, 4);
  }

  auto* variables = Named(new QGroupBox("Available variables"), "GroupBoxVariables");
  auto* varLayout = new QVBoxLayout(variables);
  ListBoxVariables = Named(new QTreeWidget, "ListBoxVariables");
  ListBoxVariables->setColumnCount(2);
  ListBoxVariables->setHeaderLabels({"Variable", "Explanation"});
  ListBoxVariables->setRootIsDecorated(false);
  ListBoxVariables->setColumnWidth(0, 90);
  // In no layout and hidden, so it serves as storage; the group box owns it.
  ListBoxVariableExplanations = Named(new QListWidget(variables), "ListBoxVariableExplanations");
  ListBoxVariableExplanations->hide();
  MemoVariableExplanation = Named(new QPlainTextEdit, "MemoVariableExplanation");
  MemoVariableExplanation->setReadOnly(true);
  MemoVariableExplanation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  varLayout->addWidget(ListBoxVariables, 2);
  varLayout->addWidget(MemoVariableExplanation, 1);

  auto* expressions = Named(new QGroupBox("Available expressions"), "GroupBoxExpressions");
  auto* exprLayout = new QVBoxLayout(expressions);
  ListBoxExpressions = Named(new QListWidget, "ListBoxExpressions");
  ListBoxExpressionsDesc = Named(new QListWidget(expressions), "ListBoxExpressionsDesc");
  ListBoxExpressionsDesc->hide();
  MemoExpressionExplanation = Named(new QPlainTextEdit, "MemoExpressionExplanation");
  MemoExpressionExplanation->setReadOnly(true);
  exprLayout->addWidget(ListBoxExpressions, 2);
  exprLayout->addWidget(MemoExpressionExplanation, 1);

  auto* range = Named(new QGroupBox("Range"), "GroupBoxRange");
  auto* rangeForm = new QFormLayout(range);
  KvIntegerEditIndexStart = AddNumberEdit<TKvIntegerEdit>(rangeForm, "KvIntegerEditIndexStart", "Index start", 0, 0, INT_MAX);
  // A stop of 0 means that none was given: Preview then goes by the available count.
  KvIntegerEditIndexEnd = AddNumberEdit<TKvIntegerEdit>(rangeForm, "KvIntegerEditIndexEnd", "Index stop", 0, 0, INT_MAX);
  KvIntegerEditAvailableResults =
      AddNumberEdit<TKvIntegerEdit>(rangeForm, "KvIntegerEditAvailableResults", "Available", 0, 0, INT_MAX);

  upper->addWidget(variables, 4, 0, 1, 2);
  upper->addWidget(expressions, 4, 2);
  upper->addWidget(range, 4, 3, 1, 2, Qt::AlignTop);
  upper->setColumnStretch(1, 2);
  upper->setColumnStretch(2, 2);
  upper->setRowStretch(4, 1);

  // Must come before the connections, because it creates the four buttons that they use.
  BuildPreview(panel2);
  AddFixedExpressions();

  // Connected after the building steps, so that no signal from those steps reaches the handlers.
  // Both click and current-item change are connected, so moving with the arrow keys works like the
  // mouse.
  connect(ListBoxVariables, &QTreeWidget::itemClicked, this, &TFormExpressionEditor2::ListBoxVariablesClick);
  connect(ListBoxVariables, &QTreeWidget::currentItemChanged, this, &TFormExpressionEditor2::ListBoxVariablesClick);
  connect(ListBoxExpressions, &QListWidget::itemClicked, this, &TFormExpressionEditor2::ListBoxExpressionsClick);
  connect(ListBoxExpressions, &QListWidget::currentRowChanged, this, &TFormExpressionEditor2::ListBoxExpressionsClick);
  connect(BitBtnPreviewOld, &QPushButton::clicked, this, &TFormExpressionEditor2::BitBtnPreviewOldClick);
  connect(BitBtnPreviewNew, &QPushButton::clicked, this, &TFormExpressionEditor2::BitBtnPreviewNewClick);
  // Result 1 is the one that EditExpressionsModal takes as acceptance. Cancel gives 2 and Escape
  // gives 0, and both count as declined.
  connect(BitBtnAccept, &QPushButton::clicked, this, [this] { done(1); });
  connect(BitBtnCancel, &QPushButton::clicked, this, [this] { done(2); });
}

// The owner is not a Qt child of the dialog, so it is deleted by hand. This runs before the base
// class destroys the child widgets, so graphArea_ still exists at that moment.
TFormExpressionEditor2::~TFormExpressionEditor2() { delete graphOwner_; }

// Builds the lower half: the graph area, the buttons, and a graph with one series that reads its x
// from KvDoubleVector1 and its y from KvDoubleVector2. Preview later changes just the contents of
// those vectors, so this wiring is done once.
void TFormExpressionEditor2::BuildPreview(QWidget* panel) {
  auto* lower = new QVBoxLayout(panel);
  graphArea_ = Named(new QWidget, "PanelGraph");
  graphArea_->setMinimumHeight(150);
  // The graph is in no Qt layout; eventFilter gives it the new size whenever this area is resized.
  graphArea_->installEventFilter(this);
  lower->addWidget(graphArea_, 1);
  auto* buttons = new QHBoxLayout;
  BitBtnPreviewOld = NewButton("BitBtnPreviewOld", "Preview Old");
  BitBtnPreviewNew = NewButton("BitBtnPreviewNew", "Preview New");
  BitBtnAccept = NewButton("BitBtnAccept", "Accept");
  BitBtnCancel = NewButton("BitBtnCancel", "Cancel");
  buttons->addWidget(BitBtnPreviewOld);
  buttons->addWidget(BitBtnPreviewNew);
  buttons->addStretch(1);
  buttons->addWidget(BitBtnAccept);
  buttons->addWidget(BitBtnCancel);
  lower->addLayout(buttons);

  graphOwner_ = new TComponent;
  KvGraph2D1 = new TKvGraph2D(graphOwner_);
  KvGraph2D1->SetName("KvGraph2D1");
  KvGraph2D1->SetParent(graphArea_);
  KvGraph2D1->SetBackColor(0xFFFFFFFF);
  KvGraph2D1->SetDataAreaColor(0xFFFFFFFF);
  KvGraph2D1->SetCaptionVisible(false);
  for (TKvLineSettings* grid : {KvGraph2D1->MajorGridHorizontal(), KvGraph2D1->MinorGridHorizontal(),
                                KvGraph2D1->MajorGridVertical(), KvGraph2D1->MinorGridVertical()})
    grid->SetVisible(false);
  // Left alone starts a zoom; Left together with Shift starts panning.
  TKvShiftState zoom, pan;
  zoom.Include(TKvShiftKey::Left);
  pan.Include(TKvShiftKey::Left);
  pan.Include(TKvShiftKey::Shift);
  KvGraph2D1->Zoom()->SetStartZoom(zoom);
  KvGraph2D1->Zoom()->SetStartPanning(pan);
  KvGraph2D1->TestPrimaryAxis();
  // The axes are fetched before the series is made, as the series is attached to both.
  XAxis1 = KvGraph2D1->PrimaryXAxis();
  YAxis1 = KvGraph2D1->PrimaryYAxis();
  KvDoubleVector1 = new TKvDoubleVector(KvGraph2D1);
  KvDoubleVector1->SetName("KvDoubleVector1");
  KvDoubleVector2 = new TKvDoubleVector(KvGraph2D1);
  KvDoubleVector2->SetName("KvDoubleVector2");
  KvPointSeries1 = new TKvPointSeries(KvGraph2D1);
  KvPointSeries1->SetName("KvPointSeries1");
  KvPointSeries1->SetXAxis(XAxis1);
  KvPointSeries1->SetYAxis(YAxis1);
  // Preview clears and trims these two vectors directly, so the series must stay attached to them.
  KvPointSeries1->SetXData(KvDoubleVector1);
  KvPointSeries1->SetYData(KvDoubleVector2);
  KvPointSeries1->Line()->SetColor(0xFF000000);
  KvPointSeries1->Line()->SetWidth(1);
  KvPointSeries1->PointSymbol()->SetVisible(true);
  KvPointSeries1->PointSymbol()->SetPointSymbol(TKvPointSymbol::Circle);
  KvPointSeries1->PointSymbol()->SetSize(8);
  KvPointSeries1->PointSymbol()->SetFillColor(0xFFFFFFFF);
  KvPointSeries1->PointSymbol()->SetBorderColor(0xFF000000);
  // The stack is set last, so building the preview records nothing; previews record nothing either.
  KvUndoStack1 = new TKvUndoStack(graphOwner_);
  KvUndoStack1->SetName("KvUndoStack1");
  KvUndoStack1->SetLimit(20);
  KvGraph2D1->SetUndoStack(KvUndoStack1);
}

// Handles resizes of the graph area and key releases in the new-expression fields. The events are
// watched, not consumed: the base class decides the return value. At the release the edit has
// already handled the key press, so its text includes the typed character.
bool TFormExpressionEditor2::eventFilter(QObject* watched, QEvent* e) {
  if (watched == graphArea_ && e->type() == QEvent::Resize) {
    KvGraph2D1->SetBounds(0, 0, graphArea_->width(), graphArea_->height());
  } else if (e->type() == QEvent::KeyRelease) {
    if (watched == KvCaptionEditXNew) KvCaptionEditXNewKeyUp();
    else if (watched == KvCaptionEditYNew) KvCaptionEditYNewKeyUp();
  }
  return QDialog::eventFilter(watched, e);
}

// Needs M set beforehand, since the variables, the available count and the start time depend on
// it. The function list is filled even without a measurement.
void TFormExpressionEditor2::Prepare() {
  MakeVars();
  // The first node stands for the measurement here: with 25 points the field shows 25, and a
  // preview without a stop ends at index 24.
  if (M && M->NodeCount() > 0) KvIntegerEditAvailableResults->SetValue(M->Node(0)->DataCount());
  {
    TbcParser parser;
    // The start time belongs to the parser class, not to this object, so it outlives the local
    // parser.
    if (M) TbcParser::SetMeasurementStartTime(M->StartTime());
    ListBoxExpressions->addItems(parser.GetFunctions());
    // Descriptions go into the hidden list in the same step as the names go into the visible one.
    // Both must be filled before a row is selected below.
    ListBoxExpressionsDesc->addItems(parser.GetFunctionDecriptions());
  }
  // A change of the current row runs ListBoxExpressionsClick through the connection made in the
  // constructor.
  ListBoxExpressions->setCurrentRow(0);
  ListBoxExpressionsDesc->setCurrentRow(0);
}

// The caret goes back where it was, and so does the other end of a selection: a selection made with the
// keys (Shift + arrows, Ctrl+A) outlasts the key's release.
void TFormExpressionEditor2::Syntax(TKvCaptionEdit* edit) {
  // The cursor is read before SetCaption, because replacing the content loses the caret and the
  // selection.
  const QTextCursor before = edit->textCursor();
  const int caret = before.position();
  const int anchor = before.anchor();
  const QString text = edit->PlainText();
  edit->FNeedParse = true;  // reads the markup's escapes back ("<%<%")
  edit->SetCaption(SyntaxMarkup(text, caret));
  // The count includes the closing paragraph mark, so "abc" counts 4 and its last caret position
  // is 3. Both ends are limited to this, as setPosition refuses a position beyond the text.
  const int last = int(edit->document()->characterCount() - 1);
  QTextCursor cursor = edit->textCursor();
  // The anchor is set first and the caret is then moved with KeepAnchor. Anchor 5 and caret 2 thus
  // give a selection that still extends backwards.
  cursor.setPosition(std::min(anchor, last));
  cursor.setPosition(std::min(caret, last), QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
}

// Recolours after every key, arrows included, because the markup depends on the caret position as
// well as the text. The costlier validation runs only when the plain text differs from the
// remembered one.
void TFormExpressionEditor2::NewKeyUp(TKvCaptionEdit* edit, QLineEdit* hidden) {
  Syntax(edit);
  const QString text = edit->PlainText();
  if (text == hidden->text()) return;
  Validate();
  // Remembers the validated text, so that the next arrow or Shift key does not validate again.
  hidden->setText(text);
}

void TFormExpressionEditor2::KvCaptionEditXNewKeyUp() { NewKeyUp(KvCaptionEditXNew, EditXNewHidden); }
void TFormExpressionEditor2::KvCaptionEditYNewKeyUp() { NewKeyUp(KvCaptionEditYNew, EditYNewHidden); }

void TFormExpressionEditor2::Validate() {
  // The test calculations get a series of their own, so validating while typing leaves the points
  // in the preview alone.
  TKvPointSeries scratch;
  const std::array<std::tuple<QString, QLabel*, QLabel*>, 4> tests{{
      {EditXOld->text(), ImageXOld1, ImageXOld2},
      {EditYOld->text(), ImageYOld1, ImageYOld2},
      {KvCaptionEditXNew->PlainText(), ImageXNew1, ImageXNew2},
      {KvCaptionEditYNew->PlainText(), ImageYNew1, ImageYNew2},
  }};
  // Tests all four texts, even when one field changed. Without a measurement the test is skipped
  // and every expression is marked invalid.
  for (const auto& [text, invalid, valid] : tests)
    ShowMark(invalid, valid, M && ValidateExpression(*M, scratch, 0, text));
}

void TFormExpressionEditor2::FormShow() { Validate(); }

void TFormExpressionEditor2::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, for instance when a minimised window is
  // restored; nothing has changed then, so it does not validate again.
  if (!e->spontaneous()) FormShow();
}

// Calculates one index after another from start to stop, both included, and stops at the first
// failure. With start 0, no stop given and 25 available, the indices are 0 to 24; with none
// available the stop is -1 and the loop does not run.
void TFormExpressionEditor2::Preview(const QString& xExpression, const QString& yExpression) {
  const int start = std::max(KvIntegerEditIndexStart->Value(), 0);
  int stop = KvIntegerEditIndexEnd->Value() > 0 ? KvIntegerEditIndexEnd->Value()
                                                : KvIntegerEditAvailableResults->Value() - 1;
  // Cleared before the test for a measurement, so old points and an old message go even when there
  // is nothing to calculate.
  KvDoubleVector2->Clear(true);
  KvDoubleVector1->Clear(true);
  MemoVariableExplanation->clear();
  if (!M) return;
  // The indices end at the measurement's last point: a stop of up to INT_MAX would hang the form.
  stop = std::min(stop, LastDataIndex(*M));
  for (int index = start; index <= stop; ++index) {
    QString message;
    // Counted in the x vector but used to trim both, which relies on the two growing in step. If 7
    // points stood before a failing index and it added one, the trim goes back to 7.
    const int before = KvDoubleVector1->Count();
    // The y expression is passed before the x expression here, the reverse of this method's own
    // parameters.
    if (!CalculateSeriePoints(*M, *KvPointSeries1, index, yExpression, xExpression, message)) {
      // The failed index keeps no (NaN) point: the preview shows the points before it.
      while (KvDoubleVector1->Count() > before) KvDoubleVector1->Delete(KvDoubleVector1->Count() - 1, true);
      while (KvDoubleVector2->Count() > before) KvDoubleVector2->Delete(KvDoubleVector2->Count() - 1, true);
      // The memo was emptied at the start, so after a preview a text here names the failure that
      // ended it.
      MemoVariableExplanation->setPlainText(message);
      break;
    }
  }
}

void TFormExpressionEditor2::BitBtnPreviewOldClick() { Preview(EditXOld->text(), EditYOld->text()); }

void TFormExpressionEditor2::BitBtnPreviewNewClick() {
  // PlainText gives the expression without the colour markup, which the calculation must not see.
  Preview(KvCaptionEditXNew->PlainText(), KvCaptionEditYNew->PlainText());
}

// The form is destroyed on return even though it has a parent. M must be set before Prepare, and
// the old texts before exec, because showing the form validates them.
bool EditExpressionsModal(TMeasurement* measurement, QString& x, QString& y, QWidget* parent) {
  auto form = std::make_unique<TFormExpressionEditor2>(parent);
  form->M = measurement;
  form->Prepare();
  form->EditXOld->setText(x);
  form->EditYOld->setText(y);
  // Any result but 1 leaves x and y as the caller passed them.
  if (form->exec() != 1) return false;
  x = form->KvCaptionEditXNew->PlainText();
  y = form->KvCaptionEditYNew->PlainText();
  return true;
}

}  // namespace tyrne
