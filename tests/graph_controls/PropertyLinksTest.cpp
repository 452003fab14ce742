/*
 * Exercises property links, which tie one property of a control to properties of other components
 * named by dotted paths such as "LinkForm.Target.Level". The tests set the lines with SetItems and
 * have them resolved, either directly by CheckLink or by a turn of the event loop through Idle.
 * After that a change of the control, or a call of SetLink, is written to the resolved targets at
 * once, while a change of the master, the property on the first line, reaches the control at the
 * next idle. The later tests cover freed and renamed targets, and reading and writing the lines as
 * a stream.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "graph/controls/KvFloatEdit.h"
#include "graph/controls/KvIntegerEdit.h"
#include "graph/controls/KvPropertyLinks.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStream.h"
#include "platform/Component.h"
#include "tests/graph_controls/EditFixture.h"
#include "tests/graph_controls/LinkFixture.h"

namespace tyrne {
namespace {

// Holds a registered form with two targets and a window with one edit. The window is tied to the
// form, so a path that starts with the form's name can reach both the form's components and the
// widgets in the window.
class PropertyLinks : public ::testing::Test {
 protected:
  // The names set here are the parts of the paths used below. The form has to be registered to be
  // found by its name, and the edit needs an object name because one path leads to it through the
  // window.
  PropertyLinks() {
    form = new TLinkForm(nullptr);
    form->SetName("LinkForm");
    RegisterTopLevelComponent(form);
    target = new TLinkTarget(form);
    target->SetName("Target");
    other = new TLinkTarget(form);
    other->SetName("Other");
    window.setObjectName("Window");
    SetTopLevelWindow(form, &window);
    edit = new TKvDoubleEdit(&window);
    edit->setObjectName("Edit");
  }
  // The form is unregistered before it is deleted, so that no path can lead to a dead form. The
  // window is a member and goes after this body, taking the edit with it; the edit's links
  // therefore outlive the form and its targets.
  ~PropertyLinks() override {
    UnregisterTopLevelComponent(form);
    delete form;
  }
  // One turn of the event loop that waits, so the application becomes idle.
  static void Idle() {
    QEventLoop loop;
    QTimer::singleShot(1, &loop, &QEventLoop::quit);
    loop.exec();
  }

  TLinkForm* form;
  TLinkTarget* target;
  TLinkTarget* other;
  QWidget window;
  TKvDoubleEdit* edit;
};

// The links read the kind and the type name from the managed property itself when they are
// created, so a property name the control does not have is an error at that point and throws.
TEST_F(PropertyLinks, CreationTakesTheManagedPropertysType) {
  EXPECT_EQ(edit->PropertyLinks()->TypeKind(), TKvTypeKind::Float);
  EXPECT_EQ(edit->PropertyLinks()->TypeFilter(), "Double");
  EXPECT_EQ(edit->PropertyLinks()->ManagedProperty(), "Value");
  TLinkManaged m;
  EXPECT_EQ(TKvPropertyLinks(&m, "Color").TypeFilter(), "TKvColor");
  EXPECT_EQ(TKvPropertyLinks(&m, "Caption").TypeKind(), TKvTypeKind::WString);
  EXPECT_EQ(TKvPropertyLinks(&m, "Symbol").TypeKind(), TKvTypeKind::Enumeration);
  EXPECT_THROW(TKvPropertyLinks(&m, "NoSuchProperty"), std::logic_error);
}

TEST_F(PropertyLinks, WithoutLinesNothingHappens) {
  target->SetLevel(3);
  edit->SetValue(5);
  Idle();
  EXPECT_EQ(target->Level(), 3);
  EXPECT_EQ(edit->Value(), 5);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // With no lines WriteItems returns false and puts no byte into the stream, not even an empty
  // list.
  EXPECT_FALSE(edit->PropertyLinks()->WriteItems(buffer));
  EXPECT_EQ(buffer.size(), 0);
}

TEST_F(PropertyLinks, TheControlShowsTheMasterAndFollowsItAtIdle) {
  target->SetLevel(2.5);
  other->SetLevel(-1);
  // The first line is the master. The edit is at 9, Target at 2.5 and Other at -1; the idle turn
  // resolves the lines, the edit takes 2.5, and that value goes on to Other.
  edit->PropertyLinks()->SetItems({"LinkForm.Target.Level", "LinkForm.Other.Level"});
  edit->SetValue(9);  // nothing is written before the lines are resolved
  EXPECT_EQ(target->Level(), 2.5);
  Idle();
  EXPECT_EQ(edit->Value(), 2.5);
  EXPECT_EQ(other->Level(), 2.5) << "the master's value reaches every target";
  target->SetLevel(7.25);
  Idle();
  EXPECT_EQ(edit->Value(), 7.25);
  EXPECT_EQ(other->Level(), 7.25);
  // Once the lines are resolved, a change of the control is written within the call, so no idle
  // turn is needed before the checks.
  edit->SetValue(1);
  EXPECT_EQ(target->Level(), 1);
  EXPECT_EQ(other->Level(), 1);
}

TEST_F(PropertyLinks, PathsAndWhatTheyResolveTo) {
  struct Case {
    const char* line;
    bool resolved;
  };
  const Case cases[] = {
      {"LinkForm.Target.Level", true},
      {"LinkForm.Target.Inner.Size", true},  // through an object-valued property
      {"LinkForm.Edit.Value", true},         // a named widget of the form's window
      {"LinkForm.target.Level", true},       // components by name, in any case
      {"linkform.Target.Level", false},      // the form's name is exact
      {"Missing.Target.Level", false},
      {"LinkForm.Target.Label", false},      // a text cannot take a number
      {"LinkForm.Target.Count", false},      // nor an integer
      {"LinkForm.Target.NoSuch", false},
      {"LinkForm.Target.Inner", false},      // an object is no value
      {"LinkForm.Target.Level.More", false},
      {"LinkForm..Level", false},
      {"LinkForm", false},
      {"", false},
  };
  // The control manages a Double, which decides what a path may end in: Level and Size fit, while
  // Label and Count exist but have other types.
  TKvDoubleEdit managed;
  for (const Case& c : cases) {
    TKvPropertyLinks links(&managed, "Value");
    links.SetItems({c.line});
    links.CheckLink();
    // A line that does not resolve still gets a record, even when it is empty, so records and
    // lines keep the same index.
    ASSERT_EQ(links.PropRecs().size(), 1u);
    EXPECT_EQ(links.PropRecs()[0].Resolved(), c.resolved) << c.line;
  }
}

TEST_F(PropertyLinks, AMissingFormLeavesOneRecordEmptyAndTheOthersWork) {
  // The missing form is on the first line, the master's place. The second line does not move up to
  // replace it: Other is written but does not supply the edit's value.
  edit->PropertyLinks()->SetItems({"Closed.Target.Level", "LinkForm.Other.Level"});
  edit->PropertyLinks()->CheckLink();
  edit->SetValue(4);
  EXPECT_FALSE(edit->PropertyLinks()->PropRecs()[0].Resolved());
  EXPECT_EQ(other->Level(), 4);
  EXPECT_EQ(edit->Value(), 4) << "only the first line can be the master";
}

TEST_F(PropertyLinks, OrdinalOverloadsAndColoursWithTheHighBit) {
  TLinkManaged m;
  TKvPropertyLinks colour(&m, "Color");
  colour.SetItems({"LinkForm.Target.Color"});
  colour.CheckLink();
  // 0x80FF0000 is 2164195328, above the largest signed 32-bit number, and 0xFFFFFFFF would be -1
  // if taken as signed. Both must arrive with all their bits.
  colour.SetLink(TKvColor(0x80FF0000u));
  EXPECT_EQ(target->Color(), 0x80FF0000u);
  colour.SetLink(TKvColor(0xFFFFFFFFu));
  EXPECT_EQ(target->Color(), 0xFFFFFFFFu);

  TKvPropertyLinks symbol(&m, "Symbol");
  symbol.SetItems({"LinkForm.Target.Symbol"});
  symbol.CheckLink();
  symbol.SetLink(TKvPointSymbol::Diamond);
  EXPECT_EQ(target->Symbol(), TLinkTarget::TSymbol::Diamond);
  symbol.SetLink(int(99));  // no symbol: the enumeration cannot take it
  EXPECT_EQ(target->Symbol(), TLinkTarget::TSymbol::Diamond);

  TKvPropertyLinks caption(&m, "Caption");
  caption.SetItems({"LinkForm.Target.Label"});
  caption.CheckLink();
  // The literal holds five characters, two of them backslashes, and they must reach the label as
  // they are, without being read as escapes.
  caption.SetLink(QStringLiteral("\\bT\\b"));
  EXPECT_EQ(target->Label(), "\\bT\\b");
}

// For this kind of string the link works in one direction: idle turns leave the control's own text
// alone, but SetLink still writes to the target.
TEST_F(PropertyLinks, AUnicodeStringControlIsNeverUpdatedFromItsMaster) {
  TLinkManaged m;
  m.SetUnicode("mine");
  target->SetLabel("master");
  TKvPropertyLinks links(&m, "Unicode");
  EXPECT_EQ(links.TypeKind(), TKvTypeKind::UString);
  links.SetItems({"LinkForm.Target.Label"});
  links.CheckLink();
  Idle();
  EXPECT_EQ(m.Unicode(), "mine");
  links.SetLink(QStringLiteral("written"));
  EXPECT_EQ(target->Label(), "written") << "writing still works";
}

TEST_F(PropertyLinks, NaNEqualsNaNAtIdle) {
  target->SetLevel(std::numeric_limits<double>::quiet_NaN());
  edit->PropertyLinks()->SetItems({"LinkForm.Target.Level"});
  Idle();
  EXPECT_TRUE(std::isnan(edit->Value()));
  // NaN compares unequal to itself, so a plain comparison would see a difference at each idle and
  // write again without end. The count is taken after the first turn has settled the values; five
  // more turns must add no write and no signal.
  const int writes = target->levelWrites;
  int changes = 0;
  QObject::connect(edit, &TKvDoubleEdit::ValueChanged, [&] { ++changes; });
  for (int i = 0; i < 5; ++i) Idle();
  EXPECT_EQ(target->levelWrites, writes);
  EXPECT_EQ(changes, 0);
}

TEST_F(PropertyLinks, AMasterThatClampsDifferentlyDoesNotPingPong) {
  // The two ranges do not overlap, so the values can never agree. The edit takes 25 and clamps it
  // to 10, the write of 10 is clamped to 20 by the target, and 20 against 10 must not start
  // another round at each idle.
  target->SetRange(20, 30);
  target->SetLevel(25);
  edit->SetMaxValue(10);
  edit->PropertyLinks()->SetItems({"LinkForm.Target.Level"});
  Idle();
  EXPECT_EQ(edit->Value(), 10);
  EXPECT_EQ(target->Level(), 20) << "the master clamped what the control wrote";
  const int writes = target->levelWrites;
  for (int i = 0; i < 10; ++i) Idle();
  EXPECT_EQ(target->levelWrites, writes);
  target->SetLevel(22);  // a real change of the master is still followed
  Idle();
  EXPECT_EQ(edit->Value(), 10);
  // Following the change to 22 may cost a write or two, as the edit clamps again, but not a new
  // series of them.
  EXPECT_LE(target->levelWrites, writes + 2);
}

// Leaving an edit clamps a typed value the links did not take; at the next idle the control takes the
// master's value again, so that the control and its properties end up showing one value.
TEST_F(PropertyLinks, AClampingCommitEndsWithTheControlAndItsTargetsAlike) {
  TEditWindow w;
  auto* ints = w.Add(new TKvIntegerEdit);
  auto* doubles = w.Add(new TKvDoubleEdit);
  // Both edits go through the same steps. The functions return double so that the integer and the
  // floating values can be compared by the same code.
  const struct {
    const char* name;
    TKvNumberEditBase* edit;
    const char* property;
    std::function<double()> master, second, value;
  } cases[] = {
      {"integer edit", ints, "Count", [&] { return double(target->Count()); }, [&] { return double(other->Count()); },
       [&] { return double(ints->Value()); }},
      {"double edit", doubles, "Level", [&] { return target->Level(); }, [&] { return other->Level(); },
       [&] { return doubles->Value(); }},
  };
  ints->SetMaxValue(1000);
  doubles->SetMaxValue(1000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit->PropertyLinks()->SetItems({QStringLiteral("LinkForm.Target.%1").arg(QLatin1String(c.property)),
                                       QStringLiteral("LinkForm.Other.%1").arg(QLatin1String(c.property))});
    Idle();
    w.Enter(c.edit);
    c.edit->selectAll();
    QTest::keyClick(c.edit, Qt::Key_Backspace);
    // The keys give 2, 20, 200 and 2000 in turn. The last is above the maximum of 1000 and is not
    // passed on, so the master stays at 200 until the edit is left.
    QTest::keyClicks(c.edit, "2000");
    EXPECT_EQ(c.master(), 200) << "the last value typed into the range";
    w.Leave();
    EXPECT_EQ(c.value(), 1000) << "clamped on leaving";
    Idle();
    EXPECT_EQ(c.value(), c.master());
    EXPECT_EQ(c.second(), c.master());
    // The text is checked as well as the value, since the edit could hold the right number and
    // still show the old one.
    EXPECT_EQ(c.edit->text().toDouble(), c.value());
  }
}

TEST_F(PropertyLinks, AFreedTargetIsNeverWritten) {
  edit->PropertyLinks()->SetItems({"LinkForm.Target.Level", "LinkForm.Other.Level"});
  Idle();
  delete other;
  edit->SetValue(3);  // would write into freed memory without the check
  EXPECT_EQ(target->Level(), 3);
  Idle();
  ASSERT_EQ(edit->PropertyLinks()->PropRecs().size(), 2u);
  // The record of the freed component stays in its place but is empty, so the size is still two.
  EXPECT_FALSE(edit->PropertyLinks()->PropRecs()[1].Resolved());
  auto* again = new TLinkTarget(form);
  again->SetName("Other");
  // Modified marks the lines for a new resolution, which the next idle turn carries out.
  edit->PropertyLinks()->Modified();
  Idle();
  edit->SetValue(6);
  EXPECT_EQ(again->Level(), 6) << "a new component of the name is found by a new resolution";
}

// Very long paths, empty parts and 2000 nested names must end as unresolved records, without a
// crash or exhausted stack.
TEST_F(PropertyLinks, HostileLinesResolveNothing) {
  QString dots(10000, '.');
  QString deep = "LinkForm";
  for (int i = 0; i < 2000; ++i) deep += ".Target";
  TKvDoubleEdit managed;
  TKvPropertyLinks links(&managed, "Value");
  links.SetItems({dots, "LinkForm" + dots, deep, "Nowhere.A.B.C", QString(5000, 'x')});
  links.CheckLink();
  for (const TKvPropertyRec& r : links.PropRecs()) EXPECT_FALSE(r.Resolved());
  // With no record resolved, writing has no target and must simply return.
  links.SetLink(1.0);
}

TEST_F(PropertyLinks, StreamRoundTripAndRenamedTargets) {
  edit->PropertyLinks()->SetItems({"LinkForm.Target.Level", "LinkForm.Other.Inner.Size", "Gone.X.Y"});
  Idle();
  target->SetName("Renamed");
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  // Writing first brings the resolved lines up to date with the present names. The line that never
  // resolved has no component to ask and is written as it was set.
  ASSERT_TRUE(edit->PropertyLinks()->WriteItems(buffer));
  const QStringList expected{"LinkForm.Renamed.Level", "LinkForm.Other.Inner.Size", "Gone.X.Y"};
  EXPECT_EQ(edit->PropertyLinks()->Items(), expected);
  buffer.seek(0);
  TKvDoubleEdit reader;
  // The old line shows that reading replaces the list and does not append to it.
  reader.PropertyLinks()->SetItems({"old"});
  reader.PropertyLinks()->ReadItems(buffer);
  EXPECT_EQ(reader.PropertyLinks()->Items(), expected);
  EXPECT_TRUE(reader.PropertyLinks()->NeedCheck());
}

TEST_F(PropertyLinks, RenamedTargetsAreWrittenUnderTheirNewNamesWhateverTheLineCount) {
  for (int lines : {1, 2, 4, 5}) {
    // The pass before left the target renamed, so its first name is put back; otherwise the lines
    // would not resolve.
    target->SetName("Target");
    TKvDoubleEdit managed;
    TKvPropertyLinks& links = *managed.PropertyLinks();
    links.SetItems(QStringList(lines, "LinkForm.Target.Level"));
    links.CheckLink();
    target->SetName("Renamed");
    links.UpdateLinkNames();
    EXPECT_EQ(links.Items(), QStringList(lines, "LinkForm.Renamed.Level")) << lines << " lines";
  }
}

TEST_F(PropertyLinks, MalformedStreamsChangeNothing) {
  // Builds the test data with the same string writer the streams use, so that a sample is wrong in
  // just the one respect it is meant to show.
  auto bytes = [](const std::function<void(QBuffer&)>& fill) {
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    fill(b);
    return b.data();
  };
  const QByteArray tooMany = bytes([](QBuffer& b) {
    b.write("\x01", 1);
    // The loop includes 10000 and so writes 10001 strings.
    for (int i = 0; i <= 10000; ++i) {
      b.write("\x12", 1);
      WriteStreamString(b, "A.B");
    }
    // The length is given because the byte is zero, which would otherwise end the text before it
    // began.
    b.write("\x00", 1);
  });
  const QByteArray unended = bytes([](QBuffer& b) {
    b.write("\x01\x12", 2);
    WriteStreamString(b, "A.B");
  });
  const QByteArray badMarker = QByteArray("\x01\x07", 2);
  // The last four bytes, read from the low end, give 2147483647, and no characters follow them.
  const QByteArray hugeLength = QByteArray("\x01\x12\xff\xff\xff\x7f", 6);
  for (const QByteArray& data : {tooMany, unended, badMarker, hugeLength, QByteArray()}) {
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    TKvPropertyLinks& links = *edit->PropertyLinks();
    // The list is set anew for each sample, so lines taken over before the error was noticed would
    // show up in the comparison below.
    links.SetItems({"kept"});
    EXPECT_THROW(links.ReadItems(in), EStreamError);
    EXPECT_EQ(links.Items(), QStringList{"kept"});
  }
}

}  // namespace
}  // namespace tyrne
