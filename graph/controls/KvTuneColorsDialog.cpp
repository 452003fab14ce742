/*
 * Keeps its own colour, title and opacity setting and lends them to the shared tuning form for
 * each run. Execute copies them in, and copies the colour back on acceptance.
 */
#include "graph/controls/KvTuneColorsDialog.h"

#include <QGuiApplication>
#include <QScreen>

#include "graph/controls/KvPropertyLinks.h"
#include "graph/controls/KvTuneColorsFm.h"

namespace tyrne {

TKvTuneColorsDialog::TKvTuneColorsDialog(TComponent* owner)
    : TComponent(owner), activeColor_(StringToARGB(QStringLiteral("Red"))), title_(QStringLiteral("Tune Colors")) {
  link_ = new TKvPropertyLinks(this, QStringLiteral("ActiveColor"));
  TKvTuneColorsForm::Shared();
}

TKvTuneColorsDialog::~TKvTuneColorsDialog() { delete link_; }

void TKvTuneColorsDialog::Loaded() {
  link_->Modified();
  link_->CheckLink();
}

bool TKvTuneColorsDialog::Execute() {
  TKvTuneColorsForm* form = TKvTuneColorsForm::Shared();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    form->move(s.left() + (s.width() - form->width()) / 2, s.top() + (s.height() - form->height()) / 2);
  }
  form->setWindowTitle(title_);
  // Must precede SetActiveColor, which reads this setting to choose between the colour's own alpha
  // and 255.
  form->SetEnableAlpha(enableAlpha_);
  form->SetActiveColor(activeColor_);
  if (form->exec() != QDialog::Accepted) return false;
  activeColor_ = form->ActiveColor();
  return true;
}

}  // namespace tyrne
