/*
 * Drives the label control inside an off-screen parent widget. Grabbing the parent paints the
 * label, and that first paint measures the caption and resolves its variables; later changes to
 * angle, alignment or caption variables take effect without another paint. Tests that read sizes,
 * anchors or plain text therefore call Paint first.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <cmath>

#include "base/Rounding.h"
#include "graph/controls/KvRichLabel.h"
#include "graph/foundations/KvIO.h"

namespace tyrne {
namespace {

class RichLabel : public ::testing::Test {
 protected:
  // The parent owns the label and deletes it at the end of a test; a label deleted earlier leaves
  // its parent's child list by itself.
  RichLabel() {
    parent.resize(400, 300);
    label = new TKvRichLabel(&parent);
    label->Font()->SetName("Arial");
    label->Font()->SetSize(12);
  }
  // The first paint measures.
  void Paint() { parent.grab(); }
  QWidget parent;
  TKvRichLabel* label;
};

TEST_F(RichLabel, MeasuresNothingBeforeItsFirstPaint) {
  label->SetCaption("Temperature");
  EXPECT_EQ(label->PlainText(), "");
  Paint();
  EXPECT_EQ(label->PlainText(), "Temperature");
}

TEST_F(RichLabel, AutoSizeFollowsTheRotatedCaption) {
  label->SetCaption("Resistance \\b(Ohm)");
  Paint();
  TKvRichCaptionRec r;
  r.Caption = label->Caption();
  r.Font = label->Font();
  MeasureRichCaption(r, nullptr, nullptr);
  // Fractions are rounded up so that no part of the caption is cut off: 40.2 becomes 40.7 and then
  // 41.
  auto size = [](double v) { return int(RoundHalfEven(v + 0.5)); };
  EXPECT_EQ(label->width(), size(r.Width));
  EXPECT_EQ(label->height(), size(r.Height));
  // A quarter turn swaps width and height at once, and -270 is stored as the equal angle 90.
  label->SetAngle(90);
  EXPECT_EQ(label->width(), size(r.Height));
  EXPECT_EQ(label->height(), size(r.Width));
  label->SetAngle(-270);
  EXPECT_EQ(label->Angle(), 90);
}

TEST_F(RichLabel, AnchorByAlignment) {
  // Without this the label would take the caption's size, and the anchors could not be read off
  // 200 by 100.
  label->SetAutoSize(false);
  label->resize(200, 100);
  label->SetCaption("x");
  Paint();
  label->SetTextAlign(TKvContentAlignment::MiddleCenter);
  EXPECT_FLOAT_EQ(label->AnchorX(), 100);
  EXPECT_FLOAT_EQ(label->AnchorY(), 50);
  label->SetTextAlign(TKvContentAlignment::TopLeft);
  EXPECT_FLOAT_EQ(label->AnchorX(), 0);
  EXPECT_FLOAT_EQ(label->AnchorY(), 0);
  label->SetTextAlign(TKvContentAlignment::BottomRight);
  EXPECT_FLOAT_EQ(label->AnchorX(), 200);
  EXPECT_FLOAT_EQ(label->AnchorY(), 100);
  // Turned by 90 degrees and aligned top left, the caption's box lies right of and below the corner.
  label->SetAngle(90);
  label->SetTextAlign(TKvContentAlignment::TopLeft);
  EXPECT_FLOAT_EQ(label->AnchorX(), 0);
  EXPECT_GT(label->AnchorY(), 5);
}

TEST_F(RichLabel, CaptionSetters) {
  Paint();
  label->SetCaption("abc  ");
  EXPECT_EQ(label->Caption(), "abc");
  const int before = label->RepaintRequests();
  label->SetCaption("abc");
  EXPECT_EQ(label->RepaintRequests(), before);  // the same text repaints nothing
  // The alpha byte 80 is replaced by FF, so the text colour is opaque; the default back colour has
  // alpha 0 and is transparent.
  label->SetForeColor(0x80FF0000);
  EXPECT_EQ(label->ForeColor(), 0xFFFF0000u);
  EXPECT_EQ(label->BackColor(), 0x00FFFFFFu);
}

TEST_F(RichLabel, FollowsTheParentFontUntilItsOwnChanges) {
  // A new label is needed, since the fixture has already changed the font of its own.
  auto* child = new TKvRichLabel(&parent);
  parent.setFont(QFont("Courier New", 14));
  EXPECT_TRUE(child->ParentFont());
  EXPECT_EQ(child->Font()->Name(), "Courier New");
  EXPECT_EQ(child->Font()->GetSize(), 14);
  child->Font()->SetSize(20);
  EXPECT_FALSE(child->ParentFont());
  parent.setFont(QFont("Times New Roman", 9));
  EXPECT_EQ(child->Font()->Name(), "Courier New");
  EXPECT_EQ(child->Font()->GetSize(), 20);
}

class TSeriesProbe : public TComponent, public IKvCaptionContainer {
 public:
  using TComponent::TComponent;
  TKvObjectsToUpdate& ObjectsToUpdate() override { return objects; }
  // Labels whose captions use a variable of this component are entered here, so that
  // UpdateCaptions can reach them.
  TKvObjectsToUpdate objects;
};

TEST_F(RichLabel, UpdatedThroughItsContainer) {
  TSeriesProbe top;
  top.SetName("F1");
  RegisterTopLevelComponent(&top);
  QString name = "first";
  // The lambda reads name by reference, so changing name alone changes the variable's value. The
  // variable must be unregistered before name and top go out of scope.
  RegisterStringVariable("Name", "", &top, [&name] { return name; });
  label->SetCaption("Series <%F1.Name%>");
  Paint();
  EXPECT_EQ(label->PlainText(), "Series first");
  // Resolving the caption during the paint has entered the label in the container's list;
  // UpdateCaptions below relies on it.
  EXPECT_TRUE(top.objects.Contains(label));
  name = "second";
  UpdateCaptions(top.objects);
  EXPECT_EQ(label->PlainText(), "Series second");
  delete label;  // a freed label is never reached
  UpdateCaptions(top.objects);
  EXPECT_EQ(top.objects.Count(), 0);
  UnregisterStringVariables(&top);
  UnregisterTopLevelComponent(&top);
}

TEST_F(RichLabel, RendersItsCaption) {
  label->Font()->SetSize(20);
  label->Font()->SetDrawEffects(kKvShadow);
  label->SetBackColor(0xFFFFFFE0);
  label->SetCaption("\\bU\\b\\-DC\\- = <%1.5*2;0.00%> V");
  label->move(10, 10);
  auto* turned = new TKvRichLabel(&parent);
  turned->Font()->SetName("Times New Roman");
  turned->Font()->SetSize(16);
  turned->Font()->SetDrawEffects(kKvOutline);
  turned->SetAngle(90);
  turned->SetCaption("\\c[A=255, R=0, G=0, B=200]turned\\c[] label");
  turned->move(300, 20);
  const QImage img = parent.grab().toImage();
  // The picture is for viewing only; whether saving worked is not checked. It goes to the
  // temporary folder unless the environment variable names another.
  img.save(QStringLiteral("%1/rich-label.png").arg(qEnvironmentVariable("TYRNE_PNG_DIR", QDir::tempPath())));
  // The back colour fills the label; the text is dark within it.
  EXPECT_EQ(img.pixel(12, 12) & 0xFFFFFF, 0xFFFFE0u);
  int dark = 0;
  for (int y = label->y(); y < label->y() + label->height(); ++y)
    for (int x = label->x(); x < label->x() + label->width(); ++x) dark += qGray(img.pixel(x, y)) < 100;
  // A count of dark pixels, not an exact picture, keeps the test independent of how fonts are
  // drawn on a machine.
  EXPECT_GT(dark, 50);
  EXPECT_GT(turned->height(), turned->width());
}

}  // namespace
}  // namespace tyrne
