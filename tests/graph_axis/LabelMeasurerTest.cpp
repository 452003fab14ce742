/*
 * Compares the sizes from TKvFontLabelMeasurer with those MeasureRichCaption gives for the same
 * markup and font. The first test covers markup, empty text, caching and a changed font size; the
 * second covers a placeholder whose value changes between measurements.
 */
#include <gtest/gtest.h>

#include "graph/control/KvLabelMeasurer.h"
#include "graph/foundations/KvFont.h"
#include "graph/foundations/KvRichCaption.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "graph/foundations/KvIO.h"

namespace tyrne::test {
namespace {

// Gives the reference size by measuring directly, without the cache. The record only points to the
// local font, which lives until the call is done.
QSizeF RichSize(const QString& markup, const QString& family, float size) {
  TKvFont font;
  font.SetName(family);
  font.SetSize(size);
  TKvRichCaptionRec rec;
  rec.Caption = markup;
  rec.Font = &font;
  MeasureRichCaption(rec, nullptr, nullptr);
  return QSizeF(rec.Width, rec.Height);
}

// Axis labels are measured as the rich-caption module lays them out (markup, sub- and superscripts),
// and a second look comes from the cache.
TEST(LabelMeasurer, MeasuresAsTheCaptionsAreLaidOut) {
  TKvFontLabelMeasurer measurer;
  TKvFont font;
  font.SetName(QStringLiteral("Arial"));
  font.SetSize(10);
  for (const QString& markup : {QStringLiteral("12.5"), QStringLiteral("10\\+3"), QStringLiteral("x\\-i\\- + 1")}) {
    const QSizeF got = measurer.Measure(markup, font, 0);
    EXPECT_EQ(RichSize(markup, QStringLiteral("Arial"), 10), got) << markup.toStdString();
    EXPECT_GT(got.width(), 0);
  }
  // The raised 3 is set smaller than a plain one, so the markup must come out narrower than "103".
  EXPECT_LT(measurer.Measure(QStringLiteral("10\\+3"), font, 0).width(), measurer.Measure(QStringLiteral("103"), font, 0).width());
  EXPECT_EQ(QSizeF(0, 0), measurer.Measure(QString(), font, 0));
  // "12.5" was measured in the loop above, so asking again must not add an entry.
  const int cached = measurer.CacheSize();
  measurer.Measure(QStringLiteral("12.5"), font, 0);
  EXPECT_EQ(cached, measurer.CacheSize());
  font.SetSize(20);
  // The same markup in the same font object, now at size 20, must not return the size cached for
  // 10.
  EXPECT_GT(measurer.Measure(QStringLiteral("12.5"), font, 0).width(), RichSize(QStringLiteral("12.5"), QStringLiteral("Arial"), 10).width());
}

// A caption with a placeholder is measured with the value it shows now, not the one cached for its markup.
TEST(LabelMeasurer, APlaceholderIsMeasuredWithItsCurrentValue) {
  TComponent container;
  container.SetName(QStringLiteral("MeasuredForm"));
  RegisterTopLevelComponent(&container);
  QString word = QStringLiteral("ab");
  // The getter captures word by reference, so assigning to word later changes what the placeholder
  // shows.
  RegisterStringVariable(QStringLiteral("Word"), QString(), &container, [&word] { return word; });
  TKvFontLabelMeasurer measurer;
  TKvFont font;
  const QString markup = QStringLiteral("<%MeasuredForm.Word%>");
  const QSizeF shortWord = measurer.Measure(markup, font, 0);
  EXPECT_EQ(RichSize(QStringLiteral("ab"), font.Name(), font.GetSize()), shortWord);
  word = QStringLiteral("a much longer word");
  EXPECT_EQ(RichSize(word, font.Name(), font.GetSize()), measurer.Measure(markup, font, 0));
  EXPECT_GT(measurer.Measure(markup, font, 0).width(), shortWord.width());
  // Both registrations are undone while word and container still exist, since the getter refers to
  // word.
  UnregisterStringVariables(&container);
  UnregisterTopLevelComponent(&container);
}

}  // namespace
}  // namespace tyrne::test
