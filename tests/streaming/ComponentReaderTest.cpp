// Reading the text form: what the reader accepts and how it fails.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "StreamingProbes.h"
#include "platform/ComponentProperties.h"
#include "platform/ComponentStreaming.h"

namespace tyrne::test {
namespace {

// Feeds short object texts to StringToComponent and checks either the component that comes back or
// the error raised for it. The fixture registers the probe classes before each test, because a
// header naming an unregistered class is refused. Good texts go through Read, which holds the
// result in a unique_ptr and lets an EReadError pass to the caller. Bad texts are read directly
// and their messages compared, with the static TStreamProbe::live showing whether a half-built
// tree was destroyed. That counter and loadedOrder are shared by all tests in the process, so
// their state carries over from one test to the next.
class ComponentReader : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStreamProbes();
    // The list is static and outlives each test, so names left by earlier reads would stand before
    // the ones the loading order test compares.
    TStreamProbe::loadedOrder.clear();
  }

  // The caller owns the tree, so a temporary such as Read(text)->Name() frees it at the end of the
  // full expression. Take what you need from it before then.
  static std::unique_ptr<TStreamProbe> Read(const QString& text) {
    return std::unique_ptr<TStreamProbe>(StringToComponentAs<TStreamProbe>(text));
  }
};

TEST_F(ComponentReader, ReadsTheClassLibrarysVariations) {
  // LF line ends, keywords and property names in any case, a child position, "+" joins over lines,
  // codes mixed with quoted runs, hexadecimal integers, exponent floats, an integer for a float,
  // trailing text after the last "end".
  const QString text =
      "OBJECT P: TStreamProbe [3]\n"
      "  caption = #13#10'abc' +\n"
      "     'def'#$41'' +'x''y'\n"
      "  ACTIVE = true\n"
      "  Count = $1F\n"
      "  Big = -9223372036854775808\n"
      "  Ratio = 1.5E-7\n"
      "  Single = 2\n"
      "  mode = MDFAST\n"
      "  Options = [ oplog ,opRead ]\n"
      "End\n"
      "*";
  auto p = Read(text);
  EXPECT_EQ(p->Name(), "P");
  // The pieces are #13#10, 'abc', then after the "+" and the line end 'def', #$41 (65, the letter
  // A), an empty string that adds nothing, and 'x''y', where the doubled quote stands for one.
  EXPECT_EQ(p->caption, "\r\nabcdefAx'y");
  EXPECT_TRUE(p->active);
  // $1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(p->count, 31);
  // The digits alone, 9223372036854775808, are one more than a qint64 can hold. The range check
  // therefore has to take the sign into account; the same digits without a minus are refused in
  // the error table.
  EXPECT_EQ(p->big, std::numeric_limits<qint64>::min());
  EXPECT_DOUBLE_EQ(p->ratio, 1.5e-7);
  EXPECT_EQ(p->single, 2.0f);
  EXPECT_EQ(p->mode, TStreamProbe::mdFast);
  // The set is written in another order and case than its identifiers and with loose blanks, yet
  // gives the same bits.
  EXPECT_EQ(p->options, TStreamProbe::opLog | TStreamProbe::opRead);
}

TEST_F(ComponentReader, FloatForms) {
  struct Case {
    const char* text;
    double value;
  };
  // A trailing d or s leaves the number as it is, while c divides it by 10000: 12345c reads as
  // 1.2345. Exponents may be in either case and carry a plus sign, and infinity is accepted in any
  // case with an optional minus.
  const Case cases[] = {
      {"41192.686002152770000000", 41192.68600215277},
      {"-0.5", -0.5},
      {"1E20", 1e20},
      {"1.5e-20", 1.5e-20},
      {"2.5E+3", 2500},
      {"7", 7},
      {"1.25d", 1.25},
      {"1.25s", 1.25},
      {"12345c", 1.2345},
      {"INF", HUGE_VAL},
      {"-inf", -HUGE_VAL},
  };
  for (const Case& c : cases) {
    auto p = Read(QString("object TStreamProbe\n Ratio = %1\nend").arg(c.text));
    EXPECT_DOUBLE_EQ(p->ratio, c.value) << c.text;
  }
  // NaN is unequal even to itself, so it cannot go through the comparison in the table. The text
  // also has no line ends, which shows that blanks are enough to separate a header, a property and
  // the end.
  EXPECT_TRUE(std::isnan(Read("object TStreamProbe Ratio = NaN end")->ratio));
}

TEST_F(ComponentReader, EmptyNameAndNamePropertyLine) {
  // A header with no colon holds just the class, and the component then has an empty name.
  EXPECT_EQ(Read("object TStreamProbe\r\nend\r\n")->Name(), "");
  // Older node texts carry the name as a property under a header without one.
  EXPECT_EQ(Read("object TStreamProbe\r\n  Name = 'N12'\r\nend\r\n")->Name(), "N12");
}

TEST_F(ComponentReader, NestedObjectsAreOwnedAndLoadedInReadingOrder) {
  auto p = Read(
      "object Root: TStreamProbe\n"
      "  Count = 1\n"
      "  object A: TStreamProbe\n"
      "    object A1: TStreamProbe\n"
      "    end\n"
      "  end\n"
      "  object B: TStreamProbe\n"
      "    Count = 2\n"
      "  end\n"
      "end\n");
  ASSERT_EQ(p->ComponentCount(), 2);
  // FindComponent returns the base type. The cast relies on B being a TStreamProbe in the text,
  // and the null check must come before the first use.
  auto* b = static_cast<TStreamProbe*>(p->FindComponent("B"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->count, 2);
  EXPECT_EQ(p->FindComponent("A")->ComponentCount(), 1);
  // A parent comes before its children, and A's whole subtree before its sibling B.
  EXPECT_EQ(TStreamProbe::loadedOrder, QStringList({"Root", "A", "A1", "B"}));
}

TEST_F(ComponentReader, ExpectedClassIsChecked) {
  const QString text = "object X: TStreamOther\n  Value = 3\nend\n";
  // Taken before the read and compared afterwards, so the check does not depend on how many probes
  // exist at this point.
  const int before = TStreamProbe::live;
  try {
    StringToComponentAs<TStreamProbe>(text);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Line 1: class TStreamOther found where TStreamProbe was expected");
  }
  EXPECT_EQ(TStreamProbe::live, before);
  // With no expected class, the text refused above reads as whatever registered class its header
  // names.
  std::unique_ptr<TComponent> any(StringToComponent(text));
  EXPECT_EQ(any->ClassName(), "TStreamOther");
  // A derived class is what the caller expects of its base.
  std::unique_ptr<TComponent> base(StringToComponent(text, &TComponent::staticMetaObject));
  EXPECT_NE(base, nullptr);
}

TEST_F(ComponentReader, ErrorsNameTheLineAndTheCause) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "Line 1: 'object' expected but end of text found"},
      {"\n\n  thing TStreamProbe end", "Line 3: 'object' expected but 'thing' found"},
      {"object X: TNoSuchClass\nend", "Line 1: class TNoSuchClass is not registered"},
      {"object TStreamProbe\n  Colour = 5\nend", "Line 2: property Colour does not exist in class TStreamProbe"},
      {"object TStreamProbe\n  Font.Size = 5\nend", "Line 2: property Font.Size does not exist in class TStreamProbe"},
      {"object TStreamProbe\n  ReadOnly = 5\nend", "Line 2: property ReadOnly does not exist in class TStreamProbe"},
      {"object TStreamProbe\n  Caption = 5\nend", "Line 2: invalid value for property TStreamProbe.Caption: string expected"},
      {"object TStreamProbe\n  Active = 1\nend", "Line 2: invalid value for property TStreamProbe.Active: True or False expected"},
      {"object TStreamProbe\n  Count = 1.5\nend", "Line 2: invalid value for property TStreamProbe.Count: integer expected"},
      {"object TStreamProbe\n  Count = 2147483648\nend", "Line 2: value 2147483648 out of range for property TStreamProbe.Count"},
      {"object TStreamProbe\n  Big = 9223372036854775808\nend", "Line 2: integer 9223372036854775808 out of range"},
      {"object TStreamProbe\n  Ratio = 'x'\nend", "Line 2: invalid value for property TStreamProbe.Ratio: number expected"},
      {"object TStreamProbe\n  Ratio = 1e999\nend", "Line 2: number 1e999 out of range"},
      {"object TStreamProbe\n  Ratio = 1.2.3\nend", "Line 2: invalid number 1.2.3"},
      {"object TStreamProbe\n  Mode = mdTurbo\nend", "Line 2: mdTurbo is not a valid value for property TStreamProbe.Mode"},
      // An integer the enumeration type cannot hold (mdSlow..mdAuto: 0..3) is refused, not stored.
      {"object TStreamProbe\n  Mode = 4\nend", "Line 2: 4 is not a valid value for property TStreamProbe.Mode"},
      {"object TStreamProbe\n  Mode = -1\nend", "Line 2: -1 is not a valid value for property TStreamProbe.Mode"},
      {"object TStreamProbe\n  Options = [opRead, opFly]\nend", "Line 2: opFly is not a valid value for property TStreamProbe.Options"},
      {"object TStreamProbe\n  Options = [opRead opLog]\nend", "Line 2: ',' or ']' expected but 'opLog' found"},
      {"object TStreamProbe\n  Caption = 'abc\nend", "Line 2: unterminated string"},
      {"object TStreamProbe\n  Caption = 'a' +\n  3\nend", "Line 3: string expected but '3' found"},
      {"object TStreamProbe\n  Caption = #\nend", "Line 2: character code expected after '#'"},
      {"object TStreamProbe\n  Caption = #65536\nend", "Line 2: character code out of range"},
      {"object TStreamProbe\n  Caption = {00FF}\nend", "Line 2: property TStreamProbe.Caption cannot hold a binary value"},
      {"object TStreamProbe\n  Caption = ('a' 'b')\nend", "Line 2: property TStreamProbe.Caption cannot hold a list value"},
      {"object TStreamProbe\n  Caption = <item Caption = 'a' end>\nend",
       "Line 2: property TStreamProbe.Caption cannot hold a collection value"},
      {"object TStreamProbe\n  Caption = {0F0}\nend", "Line 2: invalid binary value: odd number of hexadecimal digits"},
      {"object TStreamProbe\n  Caption = (1 2\nend", "Line 3: ')' expected but end of text found"},
      {"object TStreamProbe\n  Count 5\nend", "Line 2: '=' expected but '5' found"},
      {"object TStreamProbe\n  Count = 5\n", "Line 3: 'end' expected but end of text found"},
      {"object TStreamProbe\n  Count = \n", "Line 3: value expected but end of text found"},
      {"object TStreamProbe\n  Count = ?\nend", "Line 2: value expected but '?' found"},
      {"object P: TStreamProbe\n  object C: TStreamProbe\n  end\n  Count = 1\nend", "Line 4: 'end' expected but 'Count' found"},
      {"object P: TStreamProbe\n  object C: TStreamProbe\n  end\n  object D: TStreamProbe\n    Name = 'c'\n  end\nend",
       "Line 5: A component named c already exists"},
      {"object P: TStreamProbe\n  object C: TStreamProbe\n  end\n  object C: TStreamOther\n  end\nend",
       "Line 4: a component named C already exists"},
      {"object TStreamProbe\n  Name = '1x'\nend", "Line 2: \"1x\" is not a valid component name"},
  };
  for (const Case& c : cases) {
    const int before = TStreamProbe::live;
    try {
      // Deleting the result keeps a text that is wrongly accepted from leaking and upsetting the
      // live count of the next case.
      delete StringToComponent(QString::fromUtf8(c.text));
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
    // Some texts fail after the root, or even a finished child, has been created. The count
    // returns to its earlier value only if the reader destroys those as the exception leaves.
    EXPECT_EQ(TStreamProbe::live, before) << "leaked by " << c.text;
  }
}

// The limit is the number of bits the identifiers need, not the list of identifiers. TMode's
// highest value 2 needs two bits, so 3 fits without having a name, while 4 needs a third bit.
// TOptions goes up to 7, three bits, so 8 does not fit. With no negative identifier, -1 is out.
TEST(EnumCanHold, TheBitFieldOfTheIdentifiersValues) {
  const QMetaEnum mode = QMetaEnum::fromType<TStreamProbe::TMode>();     // 0, 1, 2
  const QMetaEnum option = QMetaEnum::fromType<TStreamProbe::TOptions>();  // 1, 2, 4, 7
  const struct {
    const QMetaEnum* e;
    qint64 value;
    bool holds;
  } cases[] = {{&mode, 0, true},   {&mode, 3, true},    {&mode, 4, false},  {&mode, -1, false},
               {&option, 7, true}, {&option, 8, false}, {&option, 0, true}};
  for (const auto& c : cases) EXPECT_EQ(EnumCanHold(*c.e, c.value), c.holds) << c.e->name() << " " << c.value;
}

TEST_F(ComponentReader, BinaryListAndCollectionValuesAreParsedWhole) {
  // A well-formed value of each kind is consumed, so the error is about the property, not the syntax.
  const char* values[] = {"{ 00 ff\n 10 }", "( 1 'a' [x] (2 3) 1.5 )", "<\n item\n  A = 1\n  B.C = 'x'\n end\n item [2]\n end>"};
  for (const char* v : values) {
    try {
      // Count is an integer property, so none of the three kinds suits it, and a correct value can
      // only end in the "cannot hold" message.
      delete StringToComponent(QString("object TStreamProbe\n Count = %1\nend").arg(v));
      ADD_FAILURE() << v;
    } catch (const EReadError& e) {
      EXPECT_TRUE(QString(e.what()).contains("cannot hold")) << e.what();
    }
  }
}

TEST_F(ComponentReader, DeepNestingIsRefused) {
  QString objects, lists;
  for (int i = 0; i < 200; ++i) objects += "object TStreamProbe\n";
  for (int i = 0; i < 200; ++i) lists += "(";
  // Neither text is ever closed. The depth limit has to stop the reader before it runs out of
  // input, or the message would be about the end of the text instead.
  for (const QString& text : {objects, "object TStreamProbe\n Count = " + lists}) {
    try {
      delete StringToComponent(text);
      ADD_FAILURE();
    } catch (const EReadError& e) {
      EXPECT_TRUE(QString(e.what()).contains("nested too deeply")) << e.what();
    }
  }
  // Compared with zero rather than an earlier count, so this also needs every probe of the tests
  // run before it in the process to be gone.
  EXPECT_EQ(TStreamProbe::live, 0);
}

}  // namespace
}  // namespace tyrne::test
