#pragma once
// The text of a multi-line edit with CR LF line ends, as files and nodes keep it.
class QPlainTextEdit;
class QString;

namespace tyrne {

QString MemoText(const QPlainTextEdit* memo);
void SetMemoText(QPlainTextEdit* memo, const QString& text);  // CR LF, CR or LF line ends

}  // namespace tyrne
