/*
 * Drives the colour tuning form, the dialog around it and the image functions behind its controls,
 * and checks that the views of one colour agree. A change in an edit, slider, strip or the square
 * has to reach the related controls and CurrentColor, with hue kept apart from red, green and blue
 * so that greys do not lose it. OK puts the colour at the end of a list of twelve, which is saved
 * and read again by new forms; the fixture therefore sets a temporary settings path before
 * creating the form. Modal tests queue their input before the blocking call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <functional>
#include <QWheelEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "graph/controls/KvColorImages.h"
#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvPropertyLinks.h"
#include "graph/controls/KvTuneColorsDialog.h"
#include "graph/controls/KvTuneColorsFm.h"
#include "graph/foundations/KvIO.h"
#include "platform/Component.h"
#include "platform/settings/SettingsStore.h"
#include "tests/common/TestSupport.h"
#include "tests/graph_controls/LinkFixture.h"
#include "tests/graph_controls/ScreenshotSupport.h"

namespace tyrne {
namespace {

class TuneColors : public ::testing::Test {
 protected:
  TuneColors() {
    SetSettingsFilePath(folder.file("settings.ini"));
    form = std::make_unique<TKvTuneColorsForm>();
  }
  ~TuneColors() override { SetSettingsFilePath(QString()); }
  static int Int(TKvNumericUpDn* e) { return e->AsInteger(); }
  // Presses without releasing, so that a following Drag acts as a move with the button held.
  void Press(QWidget* w, QPoint at) { QTest::mousePress(w, Qt::LeftButton, {}, at); }
  void Drag(QWidget* w, QPoint at) {
    // A move has no causing button, only held ones, hence NoButton and then LeftButton. sendEvent
    // hands the event straight to the widget, so places outside it, such as y = -30, arrive
    // unchanged and test the clamping.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
  }

  test::TempFolder folder;
  std::unique_ptr<TKvTuneColorsForm> form;
};

TEST_F(TuneColors, StartsOnRedWithTheDefaultPreviousSelections) {
  EXPECT_EQ(form->ActiveColor(), 0xFFFF0000u);
  EXPECT_EQ(form->CurrentColor(), 0xFFFF0000u);
  EXPECT_EQ(form->windowTitle(), "Tune Colors");
  EXPECT_EQ(form->size(), QSize(466, 280));
  EXPECT_EQ(form->PreviousColors()[0], StringToARGB("LightCoral"));
  EXPECT_EQ(form->PreviousColors()[11], StringToARGB("Orchid"));
  EXPECT_EQ(form->SBGradient()->geometry(), QRect(13, 13, 200, 200));
  // The slider ends at 359 while the edit accepts 360, so the two maxima differ by one and an edit
  // value of 360 has no slider position of its own.
  EXPECT_EQ(form->HueTrack()->maximum(), 359);
  EXPECT_EQ(form->AlphaTrack()->maximum(), 255);
  EXPECT_EQ(form->HEdit()->MaxValue(), 360);
  EXPECT_EQ(form->SEdit()->MaxValue(), 100);
  EXPECT_EQ(form->AlphaEdit()->geometry(), QRect(386, 100, 45, 24));
  EXPECT_EQ(form->PreviousButton(11)->objectName(), "ToolButton12");
  form->show();
  SaveScreenshot(*form, "tune_colors_form");
}

// The controls by name, in their places, with their hints.
TEST_F(TuneColors, ControlsAreNamedAndPlaced) {
  struct TRow {
    const char* name;
    QRect place;
    const char* hint;
  };
  const TRow rows[] = {
      {"SBGradient", {13, 13, 200, 200}, "Click to color to change saturation and brightness"},
      {"ColorCircle", {220, 13, 15, 200}, "Click to rainbow color to change hue"},
      {"HueTrack", {235, 2, 26, 223}, "Drag slider to modify hue"},
      {"AlphaSample", {264, 13, 15, 200}, "Click to color to change opacity "},
      {"AlphaTrack", {279, 2, 26, 223}, "Drag slider to modify opacity"},
      {"HEdit", {336, 16, 45, 24}, "Change hue of color"},
      {"SEdit", {336, 40, 45, 24}, "Change saturation of color"},
      {"LEdit", {336, 64, 45, 24}, "Change brightness(luminance) of color"},
      {"REdit", {408, 16, 45, 24}, "Change red content of color"},
      {"GEdit", {408, 40, 45, 24}, "Change green content of color"},
      {"BEdit", {408, 64, 45, 24}, "Change blue content of color"},
      {"AlphaEdit", {386, 100, 45, 24}, "Change opacity of color"},
      {"ColorSample", {336, 160, 96, 48}, "Click to color to change saturation and brightness"},
      {"OKBtn", {288, 237, 75, 25}, ""},
      {"CancelBtn", {376, 237, 75, 25}, ""},
      {"ToolButton1", {13, 239, 21, 20}, "Click to change color to previous selection"},
      {"ToolButton12", {13 + 11 * 21, 239, 21, 20}, "Click to change color to previous selection"},
  };
  for (const TRow& row : rows) {
    auto* w = form->findChild<QWidget*>(QLatin1String(row.name));
    ASSERT_NE(w, nullptr) << row.name;
    // Some controls have another parent than the form, as the previous-colour buttons do, and
    // geometry() would be relative to that parent. mapTo gives the place within the form.
    EXPECT_EQ(QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()), row.place) << row.name;
    EXPECT_EQ(w->toolTip(), QLatin1String(row.hint)) << row.name;
  }
  EXPECT_EQ(form->findChild<QWidget*>("PreviousColorsBar"), form->PreviousColorsBar());
  EXPECT_EQ(form->PreviousButton(0)->parentWidget(), form->PreviousColorsBar());
  EXPECT_EQ(form->HEdit(), form->findChild<QWidget*>("HEdit"));
}

TEST_F(TuneColors, RgbEditsGiveTheHslOfQColorAndBack) {
  const QRgb cases[] = {qRgb(255, 0, 0), qRgb(12, 200, 99), qRgb(128, 128, 128), qRgb(250, 240, 10),
                        qRgb(30, 40, 200), qRgb(1, 2, 3), qRgb(255, 255, 255), qRgb(140, 20, 160)};
  for (const QRgb rgb : cases) {
    // Each SetValue recalculates from a mix of new and old channels, so the checks wait until blue
    // is set. For (12, 200, 99) lightness is 212 / 510 = 42 %, saturation 188 / 212 = 89 % and hue
    // 148.
    form->REdit()->SetValue(qRed(rgb));
    form->GEdit()->SetValue(qGreen(rgb));
    form->BEdit()->SetValue(qBlue(rgb));
    const QColor q = QColor(rgb).toHsl();
    // QColor reports hue -1 for a grey; the form shows 0 when a grey is entered through these
    // edits.
    const int hue = q.hslHue() < 0 ? 0 : q.hslHue();
    EXPECT_NEAR(Int(form->HEdit()), hue, 1) << std::hex << rgb;
    EXPECT_NEAR(form->HueTrack()->value(), hue, 1) << std::hex << rgb;
    EXPECT_NEAR(Int(form->SEdit()), q.hslSaturationF() * 100, 1) << std::hex << rgb;
    EXPECT_NEAR(Int(form->LEdit()), q.lightnessF() * 100, 1) << std::hex << rgb;
  }
  struct Hsl {
    int h, s, l;
  };
  // The last case has saturation 0, so its red, green and blue are equal and carry no hue. The
  // slider must still show 45, which fails if hue is recalculated from the channels after an HSL
  // edit.
  for (const Hsl c : {Hsl{0, 100, 50}, Hsl{120, 50, 25}, Hsl{210, 80, 70}, Hsl{300, 30, 90}, Hsl{45, 0, 40}}) {
    form->HEdit()->SetValue(c.h);
    form->SEdit()->SetValue(c.s);
    form->LEdit()->SetValue(c.l);
    const QColor q = QColor::fromHslF(c.h / 360.0f, c.s / 100.0f, c.l / 100.0f).toRgb();
    EXPECT_NEAR(Int(form->REdit()), q.red(), 1) << c.h;
    EXPECT_NEAR(Int(form->GEdit()), q.green(), 1) << c.h;
    EXPECT_NEAR(Int(form->BEdit()), q.blue(), 1) << c.h;
    EXPECT_EQ(form->HueTrack()->value(), c.h);
    EXPECT_EQ(GetARGBRed(form->CurrentColor()), Int(form->REdit()));
  }
}

// Saturations of exactly 12.5 % and 62.5 % show as 12 and 62, as Python's round gives them, whether
// the colour is given or typed as red, green and blue.
TEST_F(TuneColors, ExactHalvesRoundToTheEvenNeighbour) {
  // (9, 7, 7) has saturation (9 - 7) / (9 + 7) = 2 / 16 and (13, 3, 3) has 10 / 16. Rounding
  // halves upwards would show 13 and 63.
  const struct {
    int r, g, b, s;
  } cases[] = {{9, 7, 7, 12}, {13, 3, 3, 62}, {255, 0, 0, 100}};
  for (const auto& c : cases) {
    form->SetActiveColor(MakeARGB(255, c.r, c.g, c.b));
    EXPECT_EQ(Int(form->SEdit()), c.s) << c.r << " " << c.g;
    form->SetActiveColor(0xFF000000);
    form->REdit()->SetValue(c.r);
    form->GEdit()->SetValue(c.g);
    form->BEdit()->SetValue(c.b);
    EXPECT_EQ(Int(form->SEdit()), c.s) << c.r << " " << c.g;
  }
}

TEST_F(TuneColors, WithoutAlphaAHalfTransparentColourIsOpaque) {
  // Alpha is switched off before the colour is given, because SetActiveColor then replaces the
  // alpha 0x80 by 255.
  form->SetEnableAlpha(false);
  EXPECT_FALSE(form->AlphaEdit()->isEnabled());
  EXPECT_FALSE(form->AlphaTrack()->isEnabled());
  form->SetActiveColor(0x80112233);
  EXPECT_EQ(Int(form->AlphaEdit()), 255);
  EXPECT_EQ(form->CurrentColor(), 0xFF112233u);
  form->SetEnableAlpha(true);
  form->SetActiveColor(0x80112233);
  EXPECT_EQ(Int(form->AlphaEdit()), 128);
  // The slider runs against the edit, with full opacity at the top: its value is 255 - 128 = 127.
  EXPECT_EQ(form->AlphaTrack()->value(), 127);
}

TEST_F(TuneColors, StripsSetHueAndOpacityAndDragsClamp) {
  form->show();
  // The strip maps its 200 rows to 360 degrees, so y = 100 gives 100 / 200 * 360 = 180. Drags
  // beyond the ends stop at 360 and 0.
  Press(form->ColorCircle(), QPoint(7, 100));
  EXPECT_EQ(Int(form->HEdit()), 180);
  EXPECT_EQ(form->HueTrack()->value(), 180);
  EXPECT_NEAR(GetARGBHue(form->CurrentColor()), 180, 1);
  Drag(form->ColorCircle(), QPoint(7, 260));
  EXPECT_EQ(Int(form->HEdit()), 360);
  Drag(form->ColorCircle(), QPoint(7, -30));
  EXPECT_EQ(Int(form->HEdit()), 0);

  Press(form->AlphaSample(), QPoint(7, 0));
  EXPECT_EQ(Int(form->AlphaEdit()), 255);
  // Opacity falls from 255 at the top, so the last row gives 255 * (1 - 199 / 200) = 1.275, shown
  // as 1. The drag past the end reaches 0.
  Press(form->AlphaSample(), QPoint(7, 199));
  EXPECT_EQ(Int(form->AlphaEdit()), 1);
  EXPECT_EQ(form->AlphaTrack()->value(), 254);
  EXPECT_EQ(GetARGBAlpha(form->CurrentColor()), 1);
  Drag(form->AlphaSample(), QPoint(7, 400));
  EXPECT_EQ(Int(form->AlphaEdit()), 0);

  form->HueTrack()->setValue(90);
  EXPECT_EQ(Int(form->HEdit()), 90);
  form->AlphaTrack()->setValue(55);
  EXPECT_EQ(Int(form->AlphaEdit()), 200);
}

// The bars keep the strips' direction for keys and the wheel too: Up and PageUp move the thumb up,
// towards hue 0 and full opacity.
TEST_F(TuneColors, KeysAndTheWheelMoveTheBarsTheWayTheyShow) {
  form->show();
  // Both sliders start far from their ends, so no step is cut short. The steps add up to -1 + 1 -
  // 10 - 3 = -13, which leaves hue 167 and slider value 115, an opacity of 140.
  form->HueTrack()->setValue(180);
  form->AlphaTrack()->setValue(128);
  const struct {
    const char* what;
    std::function<void(QWidget*)> act;
    int step;  // of the bar's value
  } cases[] = {
      {"up", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Up); }, -1},
      {"down", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); }, 1},
      {"page up", [](QWidget* w) { QTest::keyClick(w, Qt::Key_PageUp); }, -10},
      {"wheel up", [](QWidget* w) {
         // An angle delta of 120 is one wheel notch. Qt multiplies the slider's single step by the
         // number of wheel scroll lines, 1 * 3 here.
         QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(w, &e);
       }, -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (QSlider* track : {form->HueTrack(), form->AlphaTrack()}) {
      track->setFocus();
      const int before = track->value();
      c.act(track);
      EXPECT_EQ(track->value() - before, c.step);
    }
  }
  EXPECT_EQ(Int(form->HEdit()), form->HueTrack()->value());
  EXPECT_EQ(Int(form->AlphaEdit()), 255 - form->AlphaTrack()->value());
}

// The square's colour at (x, y) by the path gradient: from the centre colour at (200,0) to the outline
// colour where the ray through the point leaves the square (white to black down the left side, black
// along the bottom).
QRgb SquareColorAt(double hue, double x, double y) {
  const QColor centre = QColor::fromHslF(float(hue / 360), 1, 0.5f).toRgb();
  const double dx = x - 200, dy = y;
  double t;  // the ray's parameter at the outline
  double edge;  // grey level there
  // toLeft is the factor that stretches the vector from the centre until it meets the left side.
  // For (100, 20) dx is -100, so the factor is 2 and the ray leaves at y = 40, where the grey is 1
  // - 40 / 200 = 0.8. The huge value for dx = 0 avoids a division by zero and sends a downward ray
  // to the bottom.
  const double toLeft = dx < 0 ? -200 / dx : 1e9;
  if (dy * toLeft <= 200) {
    t = toLeft;
    edge = 1 - dy * toLeft / 200;
  } else {
    t = 200 / dy;
    edge = 0;
  }
  // s is the share of the way from centre to outline and so the weight of the outline colour. At
  // (100, 20) it is 1 / 2, and a channel that is 0 in the centre becomes 255 * 0.8 * 0.5 = 102.
  const double s = 1 / t;
  auto mix = [&](int c) { return int(std::lround(c * (1 - s) + 255 * edge * s)); };
  return qRgb(mix(centre.red()), mix(centre.green()), mix(centre.blue()));
}

TEST(TuneColorsImages, TheSquareIsThePathGradientFromItsTopRightCorner) {
  for (const float hue : {0.f, 75.f, 200.f, 330.f}) {
    const QImage square = SaturationLightnessSquare(hue);
    ASSERT_EQ(square.size(), QSize(200, 200));
    for (const QPoint p : {QPoint(10, 10), QPoint(100, 20), QPoint(190, 5), QPoint(5, 100), QPoint(50, 150),
                           QPoint(150, 150), QPoint(100, 190), QPoint(195, 100), QPoint(120, 60)}) {
      // SquareColorAt works on continuous coordinates, so half a pixel is added to ask for the
      // colour at the pixel's centre.
      const QRgb want = SquareColorAt(hue, p.x() + 0.5, p.y() + 0.5);
      const QRgb got = square.pixel(p);
      EXPECT_NEAR(qRed(got), qRed(want), 2) << hue << " at " << p.x() << "," << p.y();
      EXPECT_NEAR(qGreen(got), qGreen(want), 2) << hue << " at " << p.x() << "," << p.y();
      EXPECT_NEAR(qBlue(got), qBlue(want), 2) << hue << " at " << p.x() << "," << p.y();
    }
  }
}

TEST(TuneColorsImages, StripsSampleAndPreviousImages) {
  const QImage hue = HueStrip();
  ASSERT_EQ(hue.size(), QSize(15, 200));
  // The loop ends at 8, because stop 9 would be y = 200, one row past the image.
  for (int i = 0; i <= 8; ++i) {
    const int y = int(i / 9.0 * 200);
    const QColor want = QColor::fromHslF(i / 9.0f, 1, 0.5f).toRgb();
    // Pixel centres lie half a pixel (under a degree of hue) past the stop.
    EXPECT_NEAR(QColor(hue.pixel(7, y)).red(), want.red(), 6) << i;
    EXPECT_NEAR(QColor(hue.pixel(7, y)).green(), want.green(), 6) << i;
    EXPECT_NEAR(QColor(hue.pixel(7, y)).blue(), want.blue(), 6) << i;
  }
  // Pure blue has no red, so the red channel shows how much white ground comes through, and blue
  // over a black square shows how much of the colour is left.
  const QImage alpha = OpacityStrip(0x400000FF);
  EXPECT_LE(qRed(alpha.pixel(3, 0)), 1) << "opaque at the top, whatever the alpha (white ground)";
  EXPECT_GE(qBlue(alpha.pixel(3, 5)), 0xF8) << "and over a black square";
  EXPECT_GE(qRed(alpha.pixel(3, 199)), 253) << "white ground shows at the bottom";
  EXPECT_LE(qBlue(alpha.pixel(10, 199)), 2) << "and a black square";
  EXPECT_EQ(alpha.pixel(3, 3), alpha.pixel(10, 3)) << "no square at the top right";
  EXPECT_LT(qRed(alpha.pixel(3, 186)), 20) << "a black checker square near the bottom";

  // The first colour is sampled on the left and the second on the right. Alpha 0x80 is 128, so red
  // over black gives 128, and over white 255 - 128 = 127 of green and blue remain.
  const QImage sample = ColorSampleImage(0xFF00FF00, 0x80FF0000);
  EXPECT_EQ(sample.pixel(30, 20), 0xFF00FF00u);
  EXPECT_EQ(sample.pixel(55, 5), qRgb(128, 0, 0)) << "half red over black";
  EXPECT_EQ(sample.pixel(60, 5), qRgb(255, 127, 127)) << "half red over white";
  EXPECT_EQ(sample.pixel(60, 40), qRgb(128, 0, 0)) << "the new half reaches the bottom";

  const QImage previous = PreviousColorImage(0xFF123456);
  EXPECT_EQ(previous.pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(previous.pixel(1, 1), 0xFF123456u);
  EXPECT_EQ(previous.pixel(12, 12), 0xFF123456u);
  EXPECT_EQ(previous.pixel(13, 13), 0xFFFFFFFFu);
}

// The marker's place found independently: QColor's HSL of each pixel.
QPoint ExpectedMarker(const QImage& square, float s, float l) {
  // The break below ends only the inner loop, so later columns overwrite the result: the
  // right-most column with a match wins, with its topmost hit. Without a match the corner (0, 0)
  // remains.
  QPoint at(0, 0);
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 200; ++y) {
      const QColor c = QColor(square.pixel(x, y)).toHsl();
      if (std::fabs(c.hslSaturationF() - s) < 0.025f && std::fabs(c.lightnessF() - l) < 0.01f) {
        at = QPoint(x, y);
        break;
      }
    }
  return at;
}

TEST_F(TuneColors, TheMarkerGoesWhereTheColourLies) {
  for (const TKvColor c : {0xFF3060A0u, 0xFFE0E0F0u, 0xFF102030u, 0xFFFF0000u}) {
    form->SetActiveColor(c);
    const QImage square = SaturationLightnessSquare(form->CurrentHue());
    const QPoint want = ExpectedMarker(square, GetARGBSaturation(c), GetARGBLightness(c));
    EXPECT_EQ(form->MarkerPosition(), want) << std::hex << c;
    const QImage shown = form->SBGradient()->pixmap().toImage();
    const QPoint m = form->MarkerPosition();
    // Samples the marker's frame 3 pixels left of its position; the clamps keep the sample inside
    // the image for markers at a border. The frame is black where both coordinates are at most 49,
    // the bright top left of the square, and white elsewhere.
    const QRgb frame = shown.pixel(std::clamp(m.x() - 3, 0, 199), std::clamp(m.y(), 0, 199));
    EXPECT_EQ(frame, m.x() > 49 || m.y() > 49 ? 0xFFFFFFFFu : 0xFF000000u) << std::hex << c;
  }
}

TEST(TuneColorsImages, MarkerSearchTakesTheRightMostColumnsFirstHitOrTheCorner) {
  QImage image(200, 200, QImage::Format_ARGB32);
  image.fill(Qt::white);
  EXPECT_EQ(FindSquareMarker(image, 1, 0.5f), QPoint(0, 0)) << "no pixel of the colour";
  // Red has saturation 1 and lightness 0.5, while white has lightness 1 and cannot match. Column
  // 120 wins although (60, 10) lies higher, and within the column y = 40 comes before 90.
  image.setPixel(30, 150, 0xFFFF0000);
  image.setPixel(120, 90, 0xFFFF0000);
  image.setPixel(120, 40, 0xFFFF0000);
  image.setPixel(60, 10, 0xFFFF0000);
  EXPECT_EQ(FindSquareMarker(image, 1, 0.5f), QPoint(120, 40));
}

TEST_F(TuneColors, APickOnTheSquareTakesThePixelAndKeepsTheHue) {
  form->show();
  form->HEdit()->SetValue(200);
  // A hue calculated from the rounded channels of a near grey would be unreliable. The form takes
  // red, green and blue from the pixel but leaves hue at 200, and the marker goes to the clicked
  // point.
  Press(form->SBGradient(), QPoint(5, 100));  // a grey
  const QRgb pixel = SaturationLightnessSquare(200).pixel(5, 100);
  EXPECT_EQ(Int(form->REdit()), qRed(pixel));
  EXPECT_EQ(Int(form->HEdit()), 200);
  EXPECT_EQ(form->MarkerPosition(), QPoint(5, 100));
  form->SEdit()->SetValue(100);
  EXPECT_NEAR(GetARGBHue(form->CurrentColor()), 200, 2) << "the hue survives a grey pick";
}

TEST_F(TuneColors, OkUpdatesThePreviousSelections) {
  const auto before = form->PreviousColors();
  form->SetActiveColor(0xFF010203);
  QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
  auto list = form->PreviousColors();
  for (int i = 0; i < 11; ++i) EXPECT_EQ(list[size_t(i)], before[size_t(i) + 1]) << "the oldest is dropped";
  EXPECT_EQ(list[11], 0xFF010203u);
  EXPECT_TRUE(form->PreviousButton(11)->isChecked());
  EXPECT_EQ(form->PreviousButton(11)->icon().pixmap(14, 14).toImage().pixel(3, 10), 0xFF010203u);

  // A colour already in the list is moved, not added: it leaves place 2, entries 3 to 11 slide to
  // 2 to 10, and it returns at 11. The list loses no other colour.
  QTest::mouseClick(form->PreviousButton(2), Qt::LeftButton);  // a present colour
  EXPECT_EQ(form->ActiveColor(), list[2]);
  const TKvColor present = list[2];
  QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
  const auto moved = form->PreviousColors();
  EXPECT_EQ(moved[0], list[0]) << "nothing dropped";
  EXPECT_EQ(moved[1], list[1]);
  EXPECT_EQ(moved[2], list[3]);
  EXPECT_EQ(moved[10], list[11]);
  EXPECT_EQ(moved[11], present);
}

TEST_F(TuneColors, TheListLivesInTheSettingsStoreAcrossForms) {
  form->SetActiveColor(0x80FEDCBA);
  QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
  // Colours are stored as signed 32-bit decimals, so an alpha of 0x80 or more gives a negative
  // number: 0x80FEDCBA becomes -2130780998. Sienna is at 0 because the new colour pushed out the
  // first default.
  EXPECT_EQ(ReadRegistryString(TKvTuneColorsForm::SettingsKey(), "11"), QString::number(qint32(0x80FEDCBA)));
  EXPECT_EQ(ReadRegistryString(TKvTuneColorsForm::SettingsKey(), "0"), QString::number(qint32(StringToARGB("Sienna"))));
  TKvTuneColorsForm again;
  EXPECT_EQ(again.PreviousColors(), form->PreviousColors());
}

TEST_F(TuneColors, StoredValuesThatAreNoColourKeepTheirDefaults) {
  // The store is filled before the next form exists, since the list is loaded on construction.
  // Entries are judged one by one: "abc" and "1e3" leave the defaults of their places, 4294901760
  // is 0xFFFF0000 and -1 wraps to 0xFFFFFFFF.
  ASSERT_TRUE(WriteRegistryStrings(TKvTuneColorsForm::SettingsKey(),
                                   {{"0", "abc"}, {"1", "$FF00FF00"}, {"2", "4294901760"}, {"3", "1e3"}, {"4", "-1"}}));
  TKvTuneColorsForm read;
  EXPECT_EQ(read.PreviousColors()[0], StringToARGB("LightCoral"));
  EXPECT_EQ(read.PreviousColors()[1], 0xFF00FF00u);
  EXPECT_EQ(read.PreviousColors()[2], 0xFFFF0000u);
  EXPECT_EQ(read.PreviousColors()[3], StringToARGB("Olive"));
  EXPECT_EQ(read.PreviousColors()[4], 0xFFFFFFFFu);
}

TEST(StoredColor, ReaderTakesDecimalOrHexAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    TKvColor value;
  };
  // Decimals cover signed and unsigned 32-bit values, from -2147483648 to 4294967295, and one step
  // beyond either limit fails. On failure the output keeps its 7, which lets a caller preset a
  // default.
  const Case cases[] = {{"0", true, 0},
                        {"-16777216", true, 0xFF000000},
                        {"4294967295", true, 0xFFFFFFFF},
                        {"-2147483648", true, 0x80000000},
                        {"$80FF0000", true, 0x80FF0000},
                        {"$abcdef12", true, 0xABCDEF12},
                        {"", false, 7},
                        {"abc", false, 7},
                        {"1e3", false, 7},
                        {"99999999999", false, 7},
                        {"4294967296", false, 7},
                        {"-2147483649", false, 7},
                        {"$FF00", false, 7},
                        {"$GG000000", false, 7},
                        {" 12", false, 7},
                        {"+12", false, 7},
                        {"-", false, 7}};
  for (const Case& c : cases) {
    TKvColor v = 7;
    EXPECT_EQ(ParseStoredColor(QString::fromLatin1(c.text), v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  TKvColor v = 7;
  EXPECT_FALSE(ParseStoredColor(QString(1 << 20, QLatin1Char('1')), v));
  EXPECT_EQ(v, 7u);
}

TEST_F(TuneColors, AnUnwritableStoreLogsOnceAndKeepsTheList) {
  test::TLogCapture log;
  // The path changes after the form was built, so only saving is affected; no directory can be
  // created under /proc. The whole list gives one message, not one per entry, and the new colour
  // stays in memory.
  SetSettingsFilePath("/proc/tyrne-no-such/settings.ini");
  form->SetActiveColor(0xFF0A0B0C);
  QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
  EXPECT_EQ(log.Count("previous selections could not be saved"), 1);
  EXPECT_EQ(form->PreviousColors()[11], 0xFF0A0B0Cu);
}

TEST_F(TuneColors, ShowCallsBackOnOkAndNotOnCancel) {
  std::vector<TKvColor> got;
  form->Show([&](TKvColor c) { got.push_back(c); });
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isModal());
  // 77 is 0x4D, which turns the starting red into 0xFFFF4D00.
  form->GEdit()->SetValue(77);
  QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(got, std::vector<TKvColor>{0xFFFF4D00u});
  form->Show([&](TKvColor c) { got.push_back(c); });
  QTest::mouseClick(form->CancelBtn(), Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(TuneColors, ClosingGivesTheFocusBack) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  window.show();
  window.activateWindow();
  (void)QTest::qWaitForWindowActive(&window);
  form->SetFousControl(edit);
  form->Show({});
  QTest::mouseClick(form->CancelBtn(), Qt::LeftButton);
  // Activation and focus changes arrive as events, so they are processed before the focus is
  // checked.
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), edit);
}

// Shown without modality, the form hides when another window takes the activation, says so once and
// calls nothing back; shown modally afterwards it stays, and its OK accepts without calling the callback
// of the earlier showing.
TEST_F(TuneColors, WithoutModalityAnotherActiveWindowHidesTheForm) {
  QWidget window;
  window.resize(100, 60);
  window.show();
  QSignalSpy deactivated(form.get(), &TKvTuneColorsForm::Deactivated);
  int calls = 0;
  form->Show([&](TKvColor) { ++calls; });
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(deactivated.count(), 1);
  EXPECT_EQ(calls, 0);

  bool stayed = false;
  // exec blocks until the dialog finishes, so these steps are queued first and run inside its
  // event loop. The final click on OK is what lets exec return, and the captured references stay
  // valid because that happens within this scope.
  QTimer::singleShot(0, [&] {
    (void)QTest::qWaitForWindowActive(form.get());
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    stayed = form->isVisible();
    QTest::mouseClick(form->OKBtn(), Qt::LeftButton);
  });
  EXPECT_EQ(form->exec(), QDialog::Accepted);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(deactivated.count(), 1);
  EXPECT_EQ(calls, 0);
}

// The dialog's links only copy the master's colour into it: Execute writes ActiveColor directly.
TEST_F(TuneColors, TheDialogTakesItsLinkedMastersColour) {
  auto* owner = new TLinkForm(nullptr);
  owner->SetName("TuneForm");
  RegisterTopLevelComponent(owner);
  auto* target = new TLinkTarget(owner);
  target->SetName("Target");
  target->SetColor(0x80445566);
  auto* dialog = new TKvTuneColorsDialog(owner);
  EXPECT_EQ(dialog->ActiveColor(), 0xFFFF0000u);
  EXPECT_EQ(dialog->Title(), "Tune Colors");
  EXPECT_TRUE(dialog->EnableAlpha());
  dialog->PropertyLinks()->SetItems({"TuneForm.Target.Color"});
  dialog->Loaded();
  EXPECT_EQ(dialog->ActiveColor(), 0x80445566u);
  TKvTuneColorsForm* shared = TKvTuneColorsForm::Shared();
  // Execute uses the shared form and not the fixture's, so the input goes there. Only red changes
  // and alpha 0x80 passes through, which gives 0x80115566.
  QTimer::singleShot(0, [&] {
    shared->REdit()->SetValue(0x11);
    QTest::mouseClick(shared->OKBtn(), Qt::LeftButton);
  });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->ActiveColor(), 0x80115566u);
  EXPECT_EQ(target->Color(), 0x80445566u) << "the target is not written";
  UnregisterTopLevelComponent(owner);
  delete owner;
}

TEST_F(TuneColors, ExecuteTakesTheColourOnOkOnly) {
  TKvTuneColorsDialog dialog;
  dialog.SetTitle("Line colour");
  dialog.SetActiveColor(0xFF112233);
  TKvTuneColorsForm* shared = TKvTuneColorsForm::Shared();
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(shared->isModal());
    EXPECT_EQ(shared->windowTitle(), "Line colour");
    shared->BEdit()->SetValue(0x99);
    QTest::mouseClick(shared->OKBtn(), Qt::LeftButton);
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.ActiveColor(), 0xFF112299u);
  QTimer::singleShot(0, [&] {
    shared->BEdit()->SetValue(0x11);
    QTest::mouseClick(shared->CancelBtn(), Qt::LeftButton);
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.ActiveColor(), 0xFF112299u);
  // A TColor holds blue in the high byte and red in the low one: 0x00332211 is red 0x11, green
  // 0x22 and blue 0x33, and the dialog adds full alpha.
  dialog.SetAsTColor(0x00332211);
  EXPECT_EQ(dialog.ActiveColor(), 0xFF112233u);
  EXPECT_EQ(dialog.AsTColor(), 0x00332211u);
}

// With a large application font the fixed places of the form still show every edit's value whole (not
// shortened to a tail such as "E2" for 255), whichever way the form is shown.
TEST_F(TuneColors, UnderALargeApplicationFontTheEditsShowTheirWholeValues) {
  for (double points : {9.0, 12.0, 14.0, 16.0}) {
    for (bool modal : {false, true}) {
      // The font object lives for one pass of the loop, so it is in force while the form is shown
      // and its edits are read.
      test::TApplicationFont font(points);
      form->SetActiveColor(0xFFFF00FF);  // hue 300, full saturation, half lightness
      if (modal) {
        QTimer::singleShot(0, form.get(), [this] { form->reject(); });
        form->exec();
      } else {
        form->Show(nullptr);
        QApplication::processEvents();
      }
      const std::string where = std::to_string(points) + (modal ? " pt modal" : " pt");
      // The form limits its own font to 12 points, so at 14 and 16 points the edits, fixed at 45
      // pixels, still hold three digits.
      EXPECT_LE(form->font().pointSizeF(), 12) << where;
      const std::pair<TKvNumericUpDn*, const char*> shown[] = {{form->HEdit(), "300"}, {form->SEdit(), "100"},
                                                               {form->LEdit(), "50"},  {form->REdit(), "255"},
                                                               {form->GEdit(), "0"},   {form->BEdit(), "255"},
                                                               {form->AlphaEdit(), "255"}};
      for (const auto& [edit, text] : shown)
        EXPECT_EQ(edit->text().toStdString(), text) << where << " " << edit->objectName().toStdString();
      if (points == 16 && !modal) SaveScreenshot(*form, "tune_colors_16pt");
      form->hide();
    }
  }
}

}  // namespace
}  // namespace tyrne
