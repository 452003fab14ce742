/*
 * Replaces the marked placeholders in a caption with text. Expand scans for the marks and hands
 * each inner text to Evaluate, which returns a text variable's value or a formatted formula
 * result; a variable's value goes back through Expand. Evaluate reports failure by throwing, and
 * Expand turns that into the error text. The nesting depth is passed by value, while the expansion
 * budget is one counter shared by reference across the whole caption.
 */
#include "graph/foundations/KvPlaceholders.h"

#include "base/FormatPattern.h"
#include "base/NumberText.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvFunctionParser.h"
#include "graph/foundations/KvVariableRegistry.h"

namespace tyrne {
namespace {

// Text variables whose values hold placeholders again; a chain deeper than this refers to itself.
constexpr int kMaxNesting = 16;
// Text variables expanded for one caption: a value that names itself more than once would otherwise
// multiply its text at every level of the chain.
constexpr int kMaxExpansions = 4096;

QString Evaluate(const QString& text, QObject* owner, int nesting, int& expansionsLeft);

QString Expand(const QString& text, QObject* owner, int nesting, int& expansionsLeft) {
  if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('%'))) return text;
  QString out;
  out.reserve(text.size());
  const QLatin1String open("<%"), close("%>");
  qsizetype i = 0;
  while (i < text.size()) {
    if (QStringView(text).mid(i).startsWith(open)) {
      if (QStringView(text).mid(i + 2).startsWith(open)) {  // "<%<%": a literal "<%"
        out += open;
        i += 4;
        continue;
      }
      const qsizetype end = text.indexOf(close, i + 2);
      if (end < 0) {  // unclosed: the rest cannot be evaluated
        out += QLatin1String(kKvPlaceholderError);
        break;
      }
      // The catch sits inside the loop, so one failing placeholder shows the error text and the
      // rest of the caption is still expanded.
      try {
        out += Evaluate(text.mid(i + 2, end - i - 2), owner, nesting, expansionsLeft);
      } catch (const std::exception&) {
        out += QLatin1String(kKvPlaceholderError);
      }
      // For "<%A%>" end is 3, the inner text is "A" and scanning resumes at 5.
      i = end + 2;
      continue;
    }
    if (QStringView(text).mid(i).startsWith(QLatin1String("%>%>"))) {  // a literal "%>"
      out += close;
      i += 4;
      continue;
    }
    out += text[i++];
  }
  return out;
}

QString Evaluate(const QString& text, QObject* owner, int nesting, int& expansionsLeft) {
  const QString upper = text.toUpper();
  if (const TKvStringGetterRec* rec = FindStringVariable(GlobalStringVariables(), upper)) {
    // The throw is caught by the Expand call one level up, so text gathered so far survives: a
    // variable A with the value "x<%A%>" gives sixteen x and then the error text.
    if (nesting >= kMaxNesting || expansionsLeft <= 0)
      throw EMathError(QStringLiteral("Caption variables refer to themselves"));
    --expansionsLeft;
    RegisterForUpdates(rec->Container, owner);
    const QString value = rec->AGetter();
    return Expand(value, owner, nesting + 1, expansionsLeft);
  }
  const qsizetype semicolon = upper.indexOf(QLatin1Char(';'));
  const QString formula = semicolon < 0 ? upper : upper.left(semicolon);
  // "a+1;0.00" splits into the formula "A+1" and the format "0.00"; the format is upper-cased
  // along with the formula.
  const QString format = semicolon < 0 ? QString() : upper.mid(semicolon + 1);
  TKvFunctionParser parser(owner);
  parser.SetExpression(formula);
  const double value = parser.Result();
  return format.isEmpty() ? FloatToStr(value) : FormatFloat(format, value);
}

}  // namespace

QString EvaluatePlaceholder(const QString& text, QObject* owner) {
  int expansionsLeft = kMaxExpansions;
  return Evaluate(text, owner, 0, expansionsLeft);
}

QString ParseCaptionPlaceholders(const QString& text, QObject* owner) {
  int expansionsLeft = kMaxExpansions;
  return Expand(text, owner, 0, expansionsLeft);
}

}  // namespace tyrne
