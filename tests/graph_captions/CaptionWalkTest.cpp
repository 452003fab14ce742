#include <gtest/gtest.h>

#include "graph/foundations/KvCaptionWalk.h"

namespace tyrne {
namespace {

// One piece written as "text|line|style|family and S(uper)/s(ub)|rise|shift|colour" ("-": own colour).
std::string Describe(const TKvCaptionPiece& p) {
  std::string s = p.Text.toStdString() + "|" + std::to_string(p.Line) + "|" + std::to_string(p.Style) + "|" +
                  p.Family.toStdString() + (p.Superscript ? "S" : "") + (p.Subscript ? "s" : "") + "|";
  char rise[32];
  std::snprintf(rise, sizeof rise, "%.3f", p.Rise);
  s += rise;
  s += "|" + std::to_string(p.Shift) + "|";
  if (p.OwnColor) s += "-";
  else {
    char c[16];
    std::snprintf(c, sizeof c, "%08X", unsigned(p.Color));
    s += c;
  }
  return s;
}

std::vector<std::string> Walk(const char* text, std::uint8_t style = 0) {
  std::vector<std::string> out;
  for (const TKvCaptionPiece& p : WalkRichCaption(QString::fromUtf8(text), style).Pieces) out.push_back(Describe(p));
  return out;
}

using V = std::vector<std::string>;

TEST(CaptionWalk, EachCode) {
  const struct {
    const char* text;
    V pieces;
  } cases[] = {
      {"plain", {"plain|0|0||0.000|0|-"}},
      {"a\\bb\\bc", {"a|0|0||0.000|0|-", "b|0|1||0.000|0|-", "c|0|0||0.000|0|-"}},
      {"\\ii\\uu\\oo", {"i|0|2||0.000|0|-", "u|0|6||0.000|0|-", "o|0|14||0.000|0|-"}},
      {"x\\+2\\+y", {"x|0|0||0.000|0|-", "2|0|0|S|-0.075|1|-", "y|0|0||0.000|0|-"}},
      {"H\\-2\\-O", {"H|0|0||0.000|0|-", "2|0|0|s|0.340|1|-", "O|0|0||0.000|0|-"}},
      // a superscript directly followed by the subscript code leaves superscript first
      {"a\\+b\\-c", {"a|0|0||0.000|0|-", "b|0|0|S|-0.075|1|-", "c|0|0|s|0.340|1|-"}},
      {"a\\-b\\+c", {"a|0|0||0.000|0|-", "b|0|0|s|0.340|1|-", "c|0|0|S|-0.075|1|-"}},
      {"a\\c[A=255, R=255, G=0, B=0]red\\c[]own", {"a|0|0||0.000|0|-", "red|0|0||0.000|0|FFFF0000", "own|0|0||0.000|0|-"}},
      {"\\f[Courier New]mono\\f[]base", {"mono|0|0|Courier New|0.000|0|-", "base|0|0||0.000|0|-"}},
      {"a\\\\b", {"a|0|0||0.000|0|-", "\\|0|0||0.000|0|-", "b|0|0||0.000|0|-"}},
      {"one\rtwo", {"one|0|0||0.000|0|-", "two|1|0||0.000|0|-"}},
      {"\\bbold\rstill", {"bold|0|1||0.000|0|-", "still|1|1||0.000|0|-"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Walk(c.text), c.pieces) << c.text;
}

TEST(CaptionWalk, MalformedCodesShowAsText) {
  const struct {
    const char* text;
    const char* plain;
  } cases[] = {
      {"a\\xb", "axb"},                  // unknown code: the backslash is dropped
      {"end\\", "end"},                  // a backslash at the very end is dropped
      {"\\c[A=255", "c[A=255"},          // unclosed colour code
      {"\\f[Arial text", "f[Arial text"},  // unclosed family code
      {"\\c[red]x", "\\c[red]x"},        // a colour code that is no channel text stays visible
      {"\\cx", "cx"},
      {"\\B", "B"},                      // codes are case-sensitive
  };
  for (const auto& c : cases) {
    const TKvCaptionWalk w = WalkRichCaption(QString::fromUtf8(c.text), 0);
    EXPECT_EQ(RichCaptionPlainText(w).toStdString(), c.plain) << c.text;
    for (const TKvCaptionPiece& p : w.Pieces) EXPECT_TRUE(p.OwnColor) << c.text;
  }
}

TEST(CaptionWalk, LineShiftsFollowScriptChanges) {
  const TKvCaptionWalk w = WalkRichCaption("H\\-2\\-O\rx\\+2", 0);
  EXPECT_EQ(w.LineShifts, (std::vector<int>{0, 1}));
  EXPECT_EQ(w.LineCount(), 2);
  // The open superscript of line 1 keeps its rise (pen Y grows by lines from where it was).
  EXPECT_FLOAT_EQ(w.Pieces.back().Rise, -0.075f);
  EXPECT_EQ(w.Pieces.back().Line, 1);
  EXPECT_EQ(w.Pieces.back().SizeFactor, 0.66f);
}

TEST(CaptionWalk, BaseStyleIsTheStart) {
  EXPECT_EQ(Walk("\\bx", kKvBold), V{"x|0|0||0.000|0|-"});
}

}  // namespace
}  // namespace tyrne
