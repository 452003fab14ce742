#pragma once
// The syntax colouring of an expression as rich-caption markup: digits, brackets, operators and the
// bracket just left of the caret with its match. The markup's plain text is the expression itself.
#include <QString>

namespace tyrne {

// `caret` counts the characters before the caret. One pass over the text per bracket kind (no recursion).
QString SyntaxMarkup(const QString& text, int caret);

}  // namespace tyrne
