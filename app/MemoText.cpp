/*
 * Swaps line ends between the LF of Qt's text edit and CR LF.
 */
#include "app/MemoText.h"

#include <QPlainTextEdit>
#include <QString>

namespace tyrne {

QString MemoText(const QPlainTextEdit* memo) { return memo->toPlainText().replace('\n', QStringLiteral("\r\n")); }

void SetMemoText(QPlainTextEdit* memo, const QString& text) {
  QString plain = text;
  // Pairs go first, or each would become two line ends.
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
  memo->setPlainText(plain);
}

}  // namespace tyrne
