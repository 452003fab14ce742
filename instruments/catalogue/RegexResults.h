#pragma once
// The numbers of an instrument answer picked by a regular expression (the "GF" nodes and the main
// window's expression tool).
#include <QString>

namespace tyrne {

// Matches the Perl-compatible pattern (ignore case, multi-line) against the text and reads the whole
// text of the first three successive matches as numbers into r1..r3 (NaN when missing or no number).
// False with the reasons in `message` when a match is no number or the pattern is invalid; the match
// work is bounded, so a pattern that backtracks without end fails instead of hanging.
bool ParseRegexResults(const QString& text, const QString& pattern, double& r1, double& r2, double& r3,
                       QString& message);

}  // namespace tyrne
