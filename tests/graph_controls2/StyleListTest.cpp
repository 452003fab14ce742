/*
 * Exercises the point symbol and dash style lists in three ways: shown in a window and operated by
 * mouse or key, linked by name to a property of a registered test component, and painted item by
 * item onto images whose pixels are measured. The fixture supplies the form, target and window.
 * The linked click tests set the link items, call Loaded and only then attach a signal spy, so
 * that loading does not enter the counts. The drawing tests show no window, because DrawItem
 * receives painter, rectangle, row and selection as arguments.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "graph/controls/KvDashStylesList.h"
#include "graph/controls/KvPointSymbolsList.h"
#include "graph/foundations/KvIO.h"
#include "platform/Component.h"
#include "tests/graph_controls/LinkFixture.h"
#include "tests/graph_controls/ScreenshotSupport.h"

namespace tyrne {
namespace {

// A form with a target whose properties the lists write through their links.
class StyleLists : public ::testing::Test {
 protected:
  // Link items such as "ListForm.Target.Symbol" start at a top-level component, so the form must
  // be registered and both names set before a test calls Loaded.
  StyleLists() {
    form = new TLinkForm(nullptr);
    form->SetName("ListForm");
    RegisterTopLevelComponent(form);
    target = new TLinkTarget(form);
    target->SetName("Target");
  }
  // This body runs before the members are destroyed, so the form goes while window and the lists
  // parented to it still exist: a linked list outlives its target here.
  ~StyleLists() override {
    UnregisterTopLevelComponent(form);
    delete form;
  }
  template <class T>
  T* Show(T* list) {
    // Reparenting comes before window.show(), because Qt shows existing children with their parent
    // but leaves a child added to a visible window hidden.
    list->setParent(&window);
    list->move(4, 4);
    window.resize(200, 120);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    return list;
  }
  static void Click(TKvStyleList* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(row).center());
  }
  // Item `row` drawn alone on an image of the item's size over a background that is not the list's.
  static QImage Drawn(const TKvStyleList& list, QSize size, int row, bool selected) {
    QImage image(size, QImage::Format_ARGB32);
    // Magenta marks whatever DrawItem leaves unpainted. Ink counts it as drawn, so an item that
    // does not fill its whole rectangle with the list colour fails the size checks.
    image.fill(Qt::magenta);
    QPainter p(&image);
    list.DrawItem(p, QRect(QPoint(0, 0), size), row, selected);
    return image;
  }
  // The bounding box of the pixels that differ from the list colour.
  static QRect Ink(const QImage& image, QRgb background) {
    // Uniting with a null rectangle yields the other one, so the first differing pixel starts the
    // box and a plain image returns a null QRect. right() and bottom() lie inside the box, hence
    // the + 1 in the callers.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
  }

  TLinkForm* form;
  TLinkTarget* target;
  QWidget window;
};

TEST_F(StyleLists, PointSymbolsStartWithTheCircleInFiveColumnsOfTwoRows) {
  TKvPointSymbolsList* list = Show(new TKvPointSymbolsList);
  EXPECT_EQ(list->count(), 10);
  EXPECT_EQ(list->item(3)->text(), "1");
  EXPECT_EQ(list->size(), QSize(104, 44));
  EXPECT_EQ(list->currentRow(), 5);
  EXPECT_EQ(list->Symbol(), TKvPointSymbol::Circle);
  EXPECT_EQ(list->SymbolBorderColor(), 0xFFFF0000u);
  EXPECT_EQ(list->SymbolFillColor(), 0xFFDCDCDCu);
  EXPECT_EQ(list->SymbolBorderLineWidth(), 1.0f);
  const int column = list->viewport()->width() / 5;
  for (int row = 0; row < 10; ++row) {
    const QRect r = list->ItemRect(row);
    EXPECT_EQ(r.size(), QSize(column, 20)) << row;
    EXPECT_EQ(r.topLeft(), QPoint(row / 2 * column, row % 2 * 20)) << "symbols flow down, then across: " << row;
  }
  SaveScreenshot(*list, "point_symbols_list");
}

TEST_F(StyleLists, SymbolFromCodeIsQuietAndAClickWritesTheLinksOnce) {
  TKvPointSymbolsList* list = Show(new TKvPointSymbolsList);
  list->PropertyLinks()->SetItems({"ListForm.Target.Symbol"});
  list->Loaded();
  QSignalSpy changes(list, &TKvPointSymbolsList::ValueChanged);
  list->SetSymbol(TKvPointSymbol::Delta);
  EXPECT_EQ(list->currentRow(), 8);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(target->Symbol(), TLinkTarget::TSymbol::Dot) << "no link write from code";

  Click(list, 2);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(list->Symbol(), TKvPointSymbol::Ex);
  EXPECT_EQ(target->Symbol(), TLinkTarget::TSymbol::Ex);
  Click(list, 2);
  EXPECT_EQ(changes.count(), 1) << "the same item again is no change";

  list->setFocus();
  // Items flow downwards, so Down goes from row 2, the top of the second column, to row 3 below
  // it, and writes the link as a click does.
  QTest::keyClick(list->viewport(), Qt::Key_Down);
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(target->Symbol(), TLinkTarget::TSymbol::Star);
}

TEST_F(StyleLists, LinkedSymbolIsTakenFromTheMaster) {
  TKvPointSymbolsList* list = Show(new TKvPointSymbolsList);
  target->SetSymbol(TLinkTarget::TSymbol::Nabla);
  list->PropertyLinks()->SetItems({"ListForm.Target.Symbol"});
  list->Loaded();
  EXPECT_EQ(list->Symbol(), TKvPointSymbol::Nabla);
}

TEST_F(StyleLists, EachSymbolIsDrawnInABoxOfItemHeightLessFourAroundTheItemsCentre) {
  TKvPointSymbolsList list;
  list.SetSymbolBorderLineWidth(1);
  const QRgb base = list.palette().color(QPalette::Base).rgba();
  const QSize item(40, 20);  // size 16, centre (19, 9)
  struct Case {
    TKvPointSymbol symbol;
    int halfWidth, halfHeight;  // half the drawn extent, about the centre
  };
  // The enum value doubles as the item's row. For the square, 19 - 8 puts the left edge at 11 and
  // 19 + 8 the right one at 27; the tolerance of 1 leaves room for the border line and rounding.
  const Case cases[] = {{TKvPointSymbol::Square, 8, 8},  {TKvPointSymbol::Circle, 8, 8},
                        {TKvPointSymbol::Diamond, 8, 8}, {TKvPointSymbol::Cross, 8, 8},
                        {TKvPointSymbol::Ex, 8, 8},      {TKvPointSymbol::Dot, 1, 1}};
  for (const Case& c : cases) {
    const QRect ink = Ink(Drawn(list, item, int(c.symbol), false), base);
    const QPoint centre(19, 9);
    EXPECT_NEAR(ink.left(), centre.x() - c.halfWidth, 1) << int(c.symbol);
    EXPECT_NEAR(ink.right() + 1, centre.x() + c.halfWidth, 1) << int(c.symbol);
    EXPECT_NEAR(ink.top(), centre.y() - c.halfHeight, 1) << int(c.symbol);
    EXPECT_NEAR(ink.bottom() + 1, centre.y() + c.halfHeight, 1) << int(c.symbol);
  }
  // The fill and the border take the list's colours.
  list.SetSymbolFillColor(0xFF00FF00);
  const QImage square = Drawn(list, item, int(TKvPointSymbol::Square), false);
  EXPECT_EQ(square.pixel(19, 9), 0xFF00FF00u);
  EXPECT_EQ(qRed(square.pixel(19, 1)), 255) << "the red border on the top edge";
}

TEST_F(StyleLists, TheSelectedItemIsFramedInTheContrastOfTheListColour) {
  for (const QColor background : {QColor(Qt::white), QColor(Qt::black), QColor(30, 30, 120)}) {
    TKvDashStylesList list;
    QPalette p = list.palette();
    p.setColor(QPalette::Base, background);
    list.setPalette(p);
    // The expected colour comes from the library itself, so the next check makes sure it differs
    // from the background; otherwise a missing frame would pass.
    const QRgb expected = ContrastTextColor(ARGBToColor(background.rgba()));
    EXPECT_NE(expected, background.rgba());
    const QImage image = Drawn(list, QSize(60, 16), 1, true);
    // The corners lie one pixel inside the item, at 60 - 2 = 58 and 16 - 2 = 14. The fifth point
    // catches a frame that is drawn at its corners only.
    for (const QPoint at : {QPoint(1, 1), QPoint(58, 1), QPoint(1, 14), QPoint(58, 14), QPoint(30, 1)})
      EXPECT_EQ(image.pixel(at), expected) << background.name().toStdString() << " " << at.x() << "," << at.y();
    EXPECT_EQ(Drawn(list, QSize(60, 16), 1, false).pixel(1, 1), background.rgba()) << "no frame unselected";
  }
}

TEST_F(StyleLists, DashStylesStartSolidAndReadingWithoutSelectionSelectsTheFirst) {
  TKvDashStylesList* list = Show(new TKvDashStylesList);
  const QStringList names{"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"};
  ASSERT_EQ(list->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list->item(i)->text(), names[i]);
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(list->LineColor(), 0xFFFF0000u);
  EXPECT_EQ(list->LineWidth(), 1.0f);

  QSignalSpy changes(list, &TKvDashStylesList::ValueChanged);
  // Row -1 clears the selection. Reading DashStyle then changes state: it selects row 0 and
  // returns Solid, without sending ValueChanged.
  list->setCurrentRow(-1);
  EXPECT_EQ(list->DashStyle(), TKvDashStyle::Solid);
  EXPECT_EQ(list->currentRow(), 0);
  list->SetDashStyle(TKvDashStyle::Dot);
  EXPECT_EQ(list->DashStyle(), TKvDashStyle::Dot);
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(StyleLists, ADashClickFiresOnceAndWritesTheDashStyle) {
  TKvDashStylesList* list = Show(new TKvDashStylesList);
  list->resize(100, 90);
  list->PropertyLinks()->SetItems({"ListForm.Target.Count"});
  list->Loaded();
  QSignalSpy changes(list, &TKvDashStylesList::ValueChanged);
  Click(list, 3);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(list->DashStyle(), TKvDashStyle::DashDot);
  EXPECT_EQ(target->Count(), 3);
  SaveScreenshot(*list, "dash_styles_list");
}

// The lengths of the runs of line-coloured and other pixels along row y, from the line's start.
std::vector<int> Runs(const QImage& image, int y, int from, int to, QRgb ink) {
  std::vector<int> runs;
  // The first run counts as ink, so a row that starts in another colour yields a leading 0 and
  // even indexes stay ink runs. A dash of width 2 gives 6, 2, 6, 2 and so on; the last run may be
  // cut off at `to`.
  bool on = true;
  int length = 0;
  for (int x = from; x < to; ++x) {
    const bool isInk = image.pixel(x, y) == ink;
    if (isInk == on) {
      ++length;
    } else {
      runs.push_back(length);
      on = isInk;
      length = 1;
    }
  }
  runs.push_back(length);
  return runs;
}

TEST_F(StyleLists, EachDashIsItsPatternTimesTheWidthOnTheMiddleRow) {
  TKvDashStylesList list;
  list.SetLineWidth(2);
  list.SetLineColor(0xFF0000FF);
  list.SetItemHeight(16);
  struct Case {
    TKvDashStyle style;
    std::vector<int> pattern;  // in pen widths, on then off
  };
  // At width 2 the pattern 3, 1 means 6 pixels on and 2 off. DashDotDot is the longest with 8
  // widths, or 16 pixels, so the 94 pixels measured hold five full periods.
  const Case cases[] = {{TKvDashStyle::Dash, {3, 1}},
                        {TKvDashStyle::Dot, {1, 1}},
                        {TKvDashStyle::DashDot, {3, 1, 1, 1}},
                        {TKvDashStyle::DashDotDot, {3, 1, 1, 1, 1, 1}}};
  for (const Case& c : cases) {
    const QImage image = Drawn(list, QSize(100, 16), int(c.style), false);
    EXPECT_EQ(image.pixel(2, 8), list.palette().color(QPalette::Base).rgba()) << "the line starts at 3";
    const std::vector<int> runs = Runs(image, 8, 3, 97, 0xFF0000FF);
    ASSERT_GE(runs.size(), 2 * c.pattern.size()) << int(c.style);
    // The last run is skipped, because the end of the line can cut it short.
    for (size_t i = 0; i + 1 < runs.size(); ++i)
      EXPECT_NEAR(runs[i], 2 * c.pattern[i % c.pattern.size()], 1) << int(c.style) << " run " << i;
  }
  const std::vector<int> solid = Runs(Drawn(list, QSize(100, 16), 0, false), 8, 3, 97, 0xFF0000FF);
  EXPECT_EQ(solid, std::vector<int>{94});
}

TEST_F(StyleLists, LineSettingsGiveWidthAndColourWhileTheItemGivesTheDash) {
  TKvDashStylesList list;
  auto settings = std::make_unique<TKvSimpleLineSettings>();
  settings->SetColor(0xFF00A000);
  settings->SetWidth(4);
  // Dot differs from the Dash row drawn below on purpose: the settings' style would make the first
  // run 4 pixels long, the item's makes it 3 * 4 = 12.
  settings->SetDashStyle(TKvDashStyle::Dot);
  list.SetUseLineSettings(settings.get());
  const QImage image = Drawn(list, QSize(100, 16), int(TKvDashStyle::Dash), false);
  const std::vector<int> runs = Runs(image, 8, 3, 97, 0xFF00A000);
  ASSERT_GE(runs.size(), 2u);
  EXPECT_NEAR(runs[0], 12, 1) << "a dash of 3 widths of 4";
  EXPECT_NEAR(runs[1], 4, 1);
  EXPECT_EQ(Ink(image, list.palette().color(QPalette::Base).rgba()).height(), 4);

  // The list does not own the settings but notices their destruction, so its pointer becomes null
  // and drawing returns to its own colour and width. Row 0 is solid, so pixel (50, 8) cannot fall
  // into a gap.
  settings.reset();
  EXPECT_EQ(list.UseLineSettings(), nullptr);
  const QImage own = Drawn(list, QSize(100, 16), 0, false);
  EXPECT_EQ(own.pixel(50, 8), 0xFFFF0000u) << "freed settings give way to the list's own colour";
  EXPECT_EQ(Ink(own, list.palette().color(QPalette::Base).rgba()).height(), 1);
}

}  // namespace
}  // namespace tyrne
