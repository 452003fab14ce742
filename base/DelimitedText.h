#pragma once
// Word splitting of the class library's string lists: DelimitedText (words separated by runs of blanks
// and control characters, or by a delimiter) and CommaText (the same with "," as delimiter).
#include <QChar>
#include <QString>
#include <QStringList>

namespace tyrne {

// Splits `text` into words. Characters of code 32 and below separate words; `delimiter` separates them
// too. A word that starts with `quote` runs to the next lone quote and may hold blanks and delimiters;
// a doubled quote inside it is one quote character.
QStringList SplitDelimitedText(const QString& text, QChar delimiter = u' ', QChar quote = u'"');

// SplitDelimitedText with "," as delimiter and '"' as quote.
QStringList SplitCommaText(const QString& text);

}  // namespace tyrne
