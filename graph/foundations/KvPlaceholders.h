#pragma once
// Placeholders of captions: "<%" expression [";" format] "%>" is replaced by the value of the expression
// (formula language, KvFunctionParser.h) in the number format, or by the text of a registered text
// variable; "<%<%" stands for a literal "<%" and "%>%>" for a literal "%>".
#include <QString>

class QObject;

namespace tyrne {

// Shown in place of a placeholder that cannot be evaluated (bad formula, unclosed "<%", a text
// variable that shows itself).
inline constexpr const char* kKvPlaceholderError = "#ERROR";

// The value text of one placeholder (the text between the marks). `owner` is the object showing the
// caption; it is registered for updates with the containers whose variables it names. Raises the
// parser's errors (EMathError, EExternal "No valid expression defined" for an empty formula).
QString EvaluatePlaceholder(const QString& text, QObject* owner);
// The text with every placeholder replaced. Never raises: a placeholder that fails shows the error text.
QString ParseCaptionPlaceholders(const QString& text, QObject* owner);

}  // namespace tyrne
