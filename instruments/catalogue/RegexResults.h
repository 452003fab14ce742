#pragma once
// The numbers of an instrument answer picked by a regular expression (the "GF" nodes and the main
// window's expression tool).
#include <QString>
#include <QStringList>

namespace tyrne {

// Matches the Perl-compatible pattern (ignore case, multi-line) against the text and reads the whole
// text of the first three successive matches as numbers into r1..r3 (NaN when missing or no number).
// False with the reasons in `message` when a match is no number or the pattern is invalid; the match
// work is bounded, so a pattern that backtracks without end fails instead of hanging.
// The length of the longest leading decimal number of the text ("-1.5E+3"); 0 when there is none.
qsizetype LeadingNumberLength(const QString& text);

// Every successive match of the pattern (ignore case, multi-line), at most `maxMatches` of them (-1: all);
// an empty match moves on by one character. False with the reason in `message` when the pattern is
// invalid or a match ran out of its bounded work (the matches found before it stay).
bool RegexMatches(const QString& text, const QString& pattern, QStringList& matches, QString& message,
                  int maxMatches = -1);

bool ParseRegexResults(const QString& text, const QString& pattern, double& r1, double& r2, double& r3,
                       QString& message);

}  // namespace tyrne
