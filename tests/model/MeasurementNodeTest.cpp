/*
 * Checks a measurement node as text, as a set of published properties and as a holder of points.
 * The text tests send nodes through AsText, the decoding functions and FromDecodedText, so
 * property order, character markers and older forms stay readable. The point tests add, replace,
 * cut, pad and share points, then compare the outcome with a node that shared nothing or with
 * extremes worked out afresh. Where a time stamp matters, a virtual clock supplies it, which makes
 * the expected times exact. The last tests cover elapsed times, the switch text and column
 * captions.
 */
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "base/Clock.h"
#include "base/FormatSettings.h"
#include "base/PropertyCopy.h"
#include "core/model/MeasurementNode.h"
#include "platform/ComponentStreaming.h"
#include "tests/common/RecordingHost.h"
#include "tests/model/ModelTestSupport.h"

namespace tyrne {
namespace {

const double kMax = std::numeric_limits<double>::max();

// The order is the order of the node text in measurement files.
TEST(MeasurementNode, PublishedPropertiesInFileOrderWithCreationValues) {
  // A property added, removed or moved in the class has to be added, removed or moved here too,
  // since both the count and each position are compared.
  const char* const kOrder[] = {
      "Caption", "NodeType", "Instrument", "Switch", "Connection", "DataString", "Active", "Defaults",
      "ConstantVoltage", "ConstantCurrent", "ACVoltage", "ACCurrent", "DCBias", "DCBiasWait", "Frequency",
      "MFIARR", "SweepStartHz", "SweepEndHz", "SweepPoints", "SweepStep", "SweepFinished", "SampleCorrect",
      "SampleArea", "SampeThickness", "SampleDensity", "GPIBBeforePoint", "GPIBDuring", "GPIBAfterPoint",
      "SwitchGPIBBeforePoint", "SwitchGPIBAfterPoint", "StartExpression", "StopExpression", "AUType",
      "AURampProgram", "AFTime", "AF1Expression", "AF2Expression", "AF1Value", "AF2Value", "AF3Value",
      "AF1Max", "AF2Max", "AGTime", "AG1Expression", "AG2Expression", "AG3Expression", "AG1Format",
      "AG2Format", "AG3Format", "AG1Value", "AG2Value", "AG3Value", "AGPIB1Expression", "AGPIB1Bound",
      "AGPIB1", "AGPIB1S", "AGPIB1FormatA", "AGPIB1FormatB", "AGGPIBCode", "AGGPIBEvaluated", "AG1Max",
      "AG2Max", "AG3Max", "AMTime", "AM1Expression", "AM1Value", "AM1Max", "AM3B", "AUCOM",
      "AUCOMExpression", "AUCOMNumberFormat", "AUCOMValue", "AUCOMBinary", "P1ModePot", "P1SetValue",
      "P1SettlingTimeMS", "DDEMeasured", "DDESetpoint", "FAM", "LAM", "GPIBFreeRead", "GPIBFreeExp",
      "SegmentProgram", "SegmentLine", "SegmentSPPrev", "SegmentRRPrev",
  };
  // Creation values other than empty, zero or false. They are compared as strings, so the stored
  // type need not match exactly: -1.0 and -1 both read "-1".
  const QHash<QString, QVariant> kNonZero = {
      {"ConstantVoltage", true}, {"ACVoltage", 0.1},       {"ACCurrent", 0.0001},    {"Frequency", 10000.0},
      {"MFIARR", 0.001},         {"SweepStartHz", 1e6},    {"SweepEndHz", 1.0},      {"SweepPoints", 50},
      {"StartExpression", "1"},  {"StopExpression", "0"},  {"AF1Expression", "0"},  {"AF2Expression", "0"},
      {"AGPIB1FormatA", 6},      {"AGPIB1FormatB", 2},     {"FAM", -1.0},            {"LAM", -1.0},
      {"SegmentLine", -1},       {"SegmentSPPrev", -1},    {"SegmentRRPrev", -1},
  };
  TMeasurementNode node;
  const QMetaObject* meta = node.metaObject();
  // propertyOffset() skips what the base classes publish. A wrong count stops the test here,
  // before the loop asks for a property index that does not exist.
  ASSERT_EQ(int(std::size(kOrder)), meta->propertyCount() - meta->propertyOffset());
  for (int i = 0; i < int(std::size(kOrder)); ++i) {
    const QMetaProperty p = meta->property(meta->propertyOffset() + i);
    ASSERT_STREQ(kOrder[i], p.name());
    const QVariant value = p.read(&node);
    if (kNonZero.contains(p.name())) {
      EXPECT_EQ(kNonZero[p.name()].toString(), value.toString()) << p.name();
    } else {
      EXPECT_TRUE(value.toString().isEmpty() || value.toString() == "0" || value.toString() == "false") << p.name();
    }
  }
  EXPECT_EQ(3000, node.MeasurementDelayMS);
  EXPECT_EQ(0, node.DataCount());
}

// Both names of a shared value are written, and either one read sets it.
TEST(MeasurementNode, AliasPairsShareOneValue) {
  TMeasurementNode node;
  // Setting goes through the second name of each pair and reading through the first, so a setter
  // that kept its own value would show up at once.
  node.setProperty("AGTime", 45000.5);
  node.setProperty("P1SettlingTimeMS", 250.0);
  EXPECT_EQ(45000.5, node.AFTime);
  EXPECT_EQ(250.0, node.P1SetValue);
  const QString text = ComponentToString(&node);
  EXPECT_TRUE(text.contains("  AFTime = 45000.5")) << text.toStdString();
  EXPECT_TRUE(text.contains("  AGTime = 45000.5"));
  EXPECT_TRUE(text.contains("  P1SetValue = 250.0"));
  EXPECT_TRUE(text.contains("  P1SettlingTimeMS = 250.0"));

  // This text holds only the second name of each pair. The values must still arrive under the
  // first, which shows that reading does not depend on both lines being there.
  std::unique_ptr<TMeasurementNode> read(TMeasurementNode::FromDecodedText(
      "object N1: TMeasurementNode\r\n  AGTime = 7.5\r\n  P1SettlingTimeMS = 12.0\r\nend\r\n"));
  EXPECT_EQ(7.5, read->AFTime);
  EXPECT_EQ(12.0, read->P1SetValue);
}

// The parameter is the decimal separator in force while the node is written and read. With ',' the
// first point starts "45001,5/1,5", so the separator must never be taken for a field or point
// boundary.
class NodeTextBySeparator : public ::testing::TestWithParam<char> {};

// Every property, the quote characters and the "*" of instrument commands, NaN and infinite floats and the
// points survive the node text.
TEST_P(NodeTextBySeparator, RoundTrip) {
  TScopedFormatSettings fs{QChar(GetParam())};
  TMeasurementNode node;
  node.SetName("N12");
  test::FillNode(node, 1);
  const QString text = node.AsText();
  // AsText gives the marked form, in which stars and both quote characters have been replaced.
  // That is why DecodeNodeText has to run before FromDecodedText can parse the text.
  EXPECT_FALSE(text.contains('*'));
  EXPECT_FALSE(text.contains('"'));
  EXPECT_FALSE(text.contains('\''));
  EXPECT_TRUE(text.startsWith("object N12: TMeasurementNode\r\n")) << text.left(40).toStdString();
  EXPECT_TRUE(text.contains(QString("45001#5/1#5/NAN/-INF!").replace('#', QChar(GetParam()))));
  std::unique_ptr<TMeasurementNode> read(TMeasurementNode::FromDecodedText(DecodeNodeText(text)));
  EXPECT_EQ("N12", read->Name());
  test::ExpectSameProperties(node, *read);
  test::ExpectSameData(node, *read);
  // NaN is unequal to itself, so EXPECT_EQ could not confirm that it came back.
  EXPECT_TRUE(std::isnan(read->FAM));
  EXPECT_EQ("*RST\r\n*CLS\r\n:SENS:FUNC 'FRES'\r\n*IDN?", read->GPIBBeforePoint);
}

INSTANTIATE_TEST_SUITE_P(Separators, NodeTextBySeparator, ::testing::Values('.', ','));

TEST(MeasurementNode, DecodesCurrentAndOlderMarkers) {
  // Order decides these results. In "######2" the marker "#####2" matches from the second "#",
  // leaving "#" and a quote; taking the bare "#####" first would give "*#2" instead. In the last
  // row six "#" stand in a line: five form an older star marker and the sixth opens the current
  // one, hence "**".
  const struct {
    QString text, decoded;
  } cases[] = {
      {QStringLiteral(u"#\u00A4%&%\u00A4#_001RST #\u00A4%&%\u00A4#_002a#\u00A4%&%\u00A4#_003"), "*RST \"a'"},
      {"#####2quoted#####2", "\"quoted\""},
      {"#####1RST #####IDN?", "*RST *IDN?"},
      {"######2", "#\""},  // the numbered markers go first
      {"######1", "#*"},
      {"plain", "plain"},
      // Four "#" before a current marker are text, not an older marker taking the marker's first "#".
      {QStringLiteral(u"a####") + QStringLiteral(u"#\u00A4%&%\u00A4#_003"), "a####'"},
      {QStringLiteral(u"#####") + QStringLiteral(u"#\u00A4%&%\u00A4#_001"), "**"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.decoded, DecodeNodeText(c.text)) << c.text.toStdString();
}

// Texts with "####" right before a quote, a "*" or a line break come back as they were, and the node
// still reads: the quote marker after them must not lose its first "#". Runs of five and more, which
// older files used as the marker of "*", come back too.
TEST(MeasurementNode, HashRunsBeforeMarkedCharactersSurvive) {
  // "Run ##### 3" is the hard kind: written unchanged, it would decode to "Run * 3". The text
  // "#####1" would likewise turn into a single star.
  const QString texts[] = {"// ####", "####'x'", "say \"####\"", "####*IDN?", "a ####\r\nb", "Run ##### 3",
                           "#####1", "######'x'", "a#####*", "##########", "'#####2'", QStringLiteral(u"##\u00E4###")};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    TMeasurementNode node;
    node.SetName("N1");
    node.GPIBBeforePoint = text;
    node.Caption = text;
    const QString nodeText = node.AsText();
    // Both decoders must give the same node back, so a text written today can go through either of
    // them.
    for (const QString& decoded : {DecodeNodeText(nodeText), DecodeCutNodeText(nodeText)}) {
      std::unique_ptr<TMeasurementNode> read(TMeasurementNode::FromDecodedText(decoded));
      EXPECT_EQ(text, read->GPIBBeforePoint);
      EXPECT_EQ(text, read->Caption);
    }
  }
}

// The decoding works in one pass where it can; it must give what the documented replacements, done one
// after the other over the whole text, give.
TEST(MeasurementNode, DecodingMatchesReplacementsInTurn) {
  const QString m1 = QStringLiteral(u"#\u00A4%&%\u00A4#_001"), m2 = QStringLiteral(u"#\u00A4%&%\u00A4#_002"),
                m3 = QStringLiteral(u"#\u00A4%&%\u00A4#_003");
  // The slow but plain reference. With cut set, a bare star before CLS or RST is first written as
  // the current marker, and the final replacements turn it back into a star.
  const auto inTurn = [&](QString s, bool cut) {
    if (cut) {
      s.replace("*CLS", m1 + "CLS");
      s.replace("*RST", m1 + "RST");
    }
    // m1 without its last digit is the beginning shared by all three current markers, so one
    // comparison in the loop covers them. After a replacement the search goes on behind the new
    // star; after a skipped match it moves on by one character.
    s.replace("#####2", "\"").replace("#####1", "*");
    // "#####" whose last "#" begins a current marker is no older marker.
    for (qsizetype at = s.indexOf("#####"); at >= 0; at = s.indexOf("#####", at + 1))
      if (!s.mid(at + 4).startsWith(m1.chopped(1))) s.replace(at, 5, "*");
    return s.replace(m1, "*").replace(m2, "\"").replace(m3, "'");
  };
  // The pieces are chosen to run into each other when joined: short runs of "#" add up to older
  // markers, loose digits complete them, and the current marker without its digit tests a
  // beginning that never becomes a marker.
  const QString tokens[] = {"#",  "##", "####", "#####", "1",  "2",  "3",  "*",  "*CLS", "*RST", "CLS", m1,
                            m2,   m3,   QStringLiteral(u"#\u00A4%&%\u00A4#_00"), QStringLiteral(u"\u00A4"), "x", "'", "\""};
  // The fixed seed makes a failure repeatable with the same standard library. ASSERT stops at the
  // first differing string, which is printed.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> pick(0, int(std::size(tokens)) - 1), count(1, 12);
  for (int i = 0; i < 20000; ++i) {
    QString s;
    for (int n = count(rng); n > 0; --n) s += tokens[pick(rng)];
    ASSERT_EQ(inTurn(s, false), DecodeNodeText(s)) << s.toStdString();
    ASSERT_EQ(inTurn(s, true), DecodeCutNodeText(s)) << s.toStdString();
    QString inPlace = s;
    DecodeCutNodeTextInPlace(inPlace);
    ASSERT_EQ(inTurn(s, true), inPlace) << s.toStdString();
  }
}

// Older node texts name the node by a Name line under a header with the class only.
TEST(MeasurementNode, ReadsOlderNodeForm) {
  std::unique_ptr<TMeasurementNode> node(TMeasurementNode::FromDecodedText(
      "object TMeasurementNode\r\n  Name = 'N3'\r\n  Caption = 'Furnace'\r\n  Active = True\r\nend\r\n"));
  EXPECT_EQ("N3", node->Name());
  EXPECT_EQ("Furnace", node->Caption);
  EXPECT_TRUE(node->Active);
}

TEST(MeasurementNode, RefusesOtherTexts) {
  // In order: another class, a point with three fields instead of four, an unknown property, and
  // no text at all. Each must throw rather than give a partly filled node.
  const char* cases[] = {
      "object M: TMeasurement\r\nend\r\n",
      "object N1: TMeasurementNode\r\n  DataString = '1/2/3'\r\nend\r\n",
      "object N1: TMeasurementNode\r\n  NoSuchProperty = 1\r\nend\r\n",
      "",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // The delete frees the node if a text is accepted against expectation, so a failing case does
    // not leak.
    EXPECT_THROW(delete TMeasurementNode::FromDecodedText(text), std::exception);
  }
}

// The measuring thread works on copies made by property: everything but the name and the points comes
// along, the raw time stamps and both names of the shared values included.
TEST(MeasurementNode, PropertyCopyCarriesTheWholeState) {
  TMeasurementNode source, copy;
  source.SetName("N4");
  test::FillNode(source, 4);
  // A raw stamp must arrive as the stamp itself, not as the minutes that GetFAM works out from it.
  source.FAM = 45000.25;
  copy.SetName("N9");
  CopyPublishedProperties(&source, &copy);
  EXPECT_EQ("N9", copy.Name());
  EXPECT_EQ(0, copy.DataCount());
  EXPECT_EQ(45000.25, copy.FAM);
  EXPECT_EQ(source.AFTime, copy.AFTime);
  EXPECT_EQ(source.P1SetValue, copy.P1SetValue);
  // DataString is a published property as well, so the points are brought over before the two
  // property sets are compared.
  copy.SetDataString(source.DataString());
  test::ExpectSameProperties(source, copy);
}

// Shared points are copied by the side that changes them, by every way of changing points; the other
// side keeps its points.
TEST(MeasurementNodeData, SharedPointsCopiedOnChange) {
  struct Change {
    const char* what;
    std::function<void(TMeasurementNode&)> apply;
  };
  // The clock stands still, so points added by DataSize and PadWithMissing carry the same stamp in
  // the shared node and in the node used for comparison.
  const TVirtualClock clock(46000);
  const Change changes[] = {
      {"AddData", [](TMeasurementNode& n) { n.AddData(46000, 7, 7, 7); }},
      {"AddData of a point", [](TMeasurementNode& n) { n.AddData(TMeasurementResult{46000, 7, 7, 7}); }},
      {"SetData", [](TMeasurementNode& n) { n.SetData(1, {46000, 7, 7, 7}); }},
      {"SetDataCount", [](TMeasurementNode& n) { n.SetDataCount(1); }},
      {"DataSize", [&clock](TMeasurementNode& n) { n.DataSize(5, clock); }},
      {"PadWithMissing", [&clock](TMeasurementNode& n) { n.PadWithMissing(5, clock); }},
      {"ClearData", [](TMeasurementNode& n) { n.ClearData(); }},
      {"SetDataString", [](TMeasurementNode& n) { n.SetDataString(QString()); }},
  };
  for (const Change& change : changes) {
    for (const bool changeTheCopy : {false, true}) {
      SCOPED_TRACE(std::string(change.what) + (changeTheCopy ? " on the copy" : " on the origin"));
      // The node named expected is filled with the same seed and never touched. It stands for what
      // the side that was not changed must still hold.
      TMeasurementNode origin, copy, expected;
      test::FillNode(origin, 2);
      test::FillNode(expected, 2);
      copy.SharePointsOf(origin);
      test::ExpectSameData(origin, copy);
      TMeasurementNode& changed = changeTheCopy ? copy : origin;
      change.apply(changed);
      test::ExpectSameData(expected, changeTheCopy ? origin : copy);
      // The changed side is measured against a node that never shared its points. This catches a
      // copy that protects the other side but loses or doubles points on its own.
      TMeasurementNode alone;
      test::FillNode(alone, 2);
      change.apply(alone);
      test::ExpectSameData(alone, changed);
    }
  }
}

TEST(MeasurementNodeData, MissingPointOutsideTheData) {
  TMeasurementNode empty, filled;
  filled.AddData(45000, 1, 2, 3);
  // A read of another node first must leave no trace in the result.
  EXPECT_EQ(1, filled.GetData(0).Value1);
  // Index 1 is one past the single point of the filled node. Index -1 reads as missing there,
  // while the same index on an empty node gives zeros, so the two cases must stay apart.
  for (const auto& [node, index] : {std::pair{&empty, 1}, {&empty, 5}, {&filled, 1}, {&filled, -1}}) {
    const TMeasurementResult pt = node->GetData(index);
    EXPECT_TRUE(std::isnan(pt.Time) && std::isnan(pt.Value1) && std::isnan(pt.Value2) && std::isnan(pt.Value3))
        << index;
  }
}

// A new node reads as zeros below index 1, so a rule over its values can let the first reading happen.
TEST(MeasurementNodeData, EmptyNodeGivesZerosBelowIndexOne) {
  TMeasurementNode empty;
  for (int index : {0, -1, -1000}) {
    const TMeasurementResult pt = empty.GetData(index);
    EXPECT_TRUE(pt.Time == 0 && pt.Value1 == 0 && pt.Value2 == 0 && pt.Value3 == 0) << index;
  }
}

TEST(MeasurementNodeData, SetDataOutsideTheDataChangesNothing) {
  TMeasurementNode node;
  node.AddData(45000, 1, 2, 3);
  test::TRecordingHost host;
  // With one point, index 1 is already outside. SetData then returns false and reports the index
  // to the host; the accepted call that follows adds no further point.
  EXPECT_FALSE(node.SetData(1, {1, 1, 1, 1}, &host));
  EXPECT_EQ(QStringList{"Set fData, out of index:1"}, host.Messages);
  EXPECT_TRUE(node.SetData(0, {45001, 4, 5, 6}, &host));
  EXPECT_EQ(4, node.GetData(0).Value1);
  EXPECT_EQ(1, node.DataCount());
}

TEST(MeasurementNodeData, DataSizeStampsOnlyAddedPoints) {
  TVirtualClock clock(45100.25);
  TMeasurementNode node;
  for (int i = 0; i < 3; ++i) node.AddData(45000 + i, 1, 1, 1);
  // Growing from three to five leaves the stamps of the first three alone. Points 3 and 4 get the
  // clock's time and zeros as values.
  node.DataSize(5, clock);
  ASSERT_EQ(5, node.DataCount());
  EXPECT_EQ(45002, node.GetData(2).Time);
  for (int i : {3, 4}) {
    const TMeasurementResult pt = node.GetData(i);
    EXPECT_EQ(45100.25, pt.Time);
    EXPECT_EQ(0, pt.Value1 + pt.Value2 + pt.Value3);
  }
  // Asking for the present size changes nothing, 2 cuts the end off, and a negative size is
  // ignored. The points stamped 45000 and 45001 remain.
  node.DataSize(5, clock);
  node.DataSize(2, clock);
  node.DataSize(-1, clock);
  ASSERT_EQ(2, node.DataCount());
  EXPECT_EQ(45001, node.GetData(1).Time);

  // Padding differs from DataSize in two ways: the added points carry NaN values under a real time
  // stamp, and a smaller count never cuts, so padding to 1 still leaves four points.
  node.PadWithMissing(4, clock);
  ASSERT_EQ(4, node.DataCount());
  EXPECT_EQ(45100.25, node.GetData(3).Time);
  EXPECT_TRUE(std::isnan(node.GetData(3).Value1));
  node.PadWithMissing(1, clock);
  EXPECT_EQ(4, node.DataCount());
}

TEST(MeasurementNodeData, SettingAMalformedDataTextKeepsThePoints) {
  TMeasurementNode node;
  node.AddData(45000, 1, 2, 3);
  // The first point is well formed and only the second is short. Since the old point survives, the
  // whole text must be parsed before anything is replaced.
  EXPECT_ANY_THROW(node.SetDataString("1/2/3/4!5/6"));
  EXPECT_EQ(1, node.DataCount());
  node.SetDataString("");
  EXPECT_EQ(0, node.DataCount());
  EXPECT_EQ("", node.DataString());
}

TEST(MeasurementNodeData, ExtremesSkipMissingValues) {
  TMeasurementNode node;
  // Without a usable value the maximum is -kMax and the minimum kMax, the starting values of a
  // search. Callers must expect this pair for an empty node, a column of NaN, or a field number
  // outside 1 to 3.
  EXPECT_EQ(-kMax, node.MaxVal(1));
  EXPECT_EQ(kMax, node.MinVal(1));
  node.AddData(1, kNaN, 5, -2);
  node.AddData(2, kNaN, -3, 7);
  EXPECT_EQ(-kMax, node.MaxVal(1));  // every Value1 missing
  EXPECT_EQ(kMax, node.MinVal(1));
  EXPECT_EQ(5, node.MaxVal(2));
  EXPECT_EQ(-3, node.MinVal(2));
  EXPECT_EQ(7, node.MaxVal(3));
  EXPECT_EQ(-kMax, node.MaxVal(4));
  EXPECT_EQ(kMax, node.MinVal(0));
}

// The extremes are kept between changes of the points; every way of changing them is seen.
TEST(MeasurementNodeData, ExtremesFollowEveryChangeOfThePoints) {
  TMeasurementNode other;
  other.AddData(1, 50, 0, 0);
  // Each row starts from Value1 of 1 and 10. Replacing the second point by 30 gives 30 and 1;
  // cutting to one point gives 1 and 1; padding with NaN leaves 10 and 1 as they were.
  const struct {
    const char* what;
    std::function<void(TMeasurementNode&)> change;
    double max1, min1;
  } cases[] = {
      {"added", [](TMeasurementNode& n) { n.AddData(9, 20, 0, 0); }, 20, 1},
      {"added as a point", [](TMeasurementNode& n) { n.AddData(TMeasurementResult{9, -4, 0, 0}); }, 10, -4},
      {"replaced", [](TMeasurementNode& n) { n.SetData(1, TMeasurementResult{2, 30, 0, 0}); }, 30, 1},
      {"cut", [](TMeasurementNode& n) { n.SetDataCount(1); }, 1, 1},
      {"resized", [](TMeasurementNode& n) { n.DataSize(1); }, 1, 1},
      {"padded with missing points", [](TMeasurementNode& n) { n.PadWithMissing(5); }, 10, 1},
      {"read from a text", [](TMeasurementNode& n) { n.SetDataString("1/7/0/0!2/8/0/0"); }, 8, 7},
      {"cleared", [](TMeasurementNode& n) { n.ClearData(); }, -kMax, kMax},
      {"shared from another node", [&](TMeasurementNode& n) { n.SharePointsOf(other); }, 50, 50},
  };
  for (const auto& c : cases) {
    TMeasurementNode node;
    node.AddData(1, 1, 0, 0);
    node.AddData(2, 10, 0, 0);
    // Reading the extremes before the change matters: it makes the node work them out and keep
    // them. Without these reads, a change that forgot to renew the kept values would still pass.
    ASSERT_EQ(10, node.MaxVal(1)) << c.what;
    ASSERT_EQ(1, node.MinVal(1)) << c.what;
    c.change(node);
    EXPECT_EQ(c.max1, node.MaxVal(1)) << c.what;
    EXPECT_EQ(c.min1, node.MinVal(1)) << c.what;
  }
  // A node sharing the points keeps its extremes when the other node changes its own.
  TMeasurementNode copy;
  copy.SharePointsOf(other);
  EXPECT_EQ(50, copy.MaxVal(1));
  other.AddData(2, 60, 0, 0);
  EXPECT_EQ(60, other.MaxVal(1));
  EXPECT_EQ(50, copy.MaxVal(1));
}

// Points arriving one by one, with reads, edits and shared copies in between, as weeks of passes bring
// them: after every step the extremes are those of all the points.
TEST(MeasurementNodeData, ExtremesOfPointsAddedOneByOneAreThoseOfAllPoints) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> pick(0, 19);
  // One draw in twenty each gives NaN, negative zero and infinity; the rest are whole numbers from
  // -9 to 10. The narrow range makes equal values common, so a cut or replaced extreme often has a
  // twin left.
  const auto value = [&] {
    const int k = pick(gen);
    return k == 0 ? kNaN : k == 1 ? -0.0 : k == 2 ? std::numeric_limits<double>::infinity() : double(pick(gen) - 9);
  };
  TMeasurementNode node;
  // Holds a node that shares the points while the main one goes on changing. A new sharer replaces
  // and destroys the previous one, so points are released as well as copied.
  std::unique_ptr<TMeasurementNode> reader;
  for (int step = 0; step < 3000; ++step) {
    // Draws 0 to 11 add a point, so the data keeps growing in spite of the cuts. An edit or cut
    // with too few points does nothing, as do 18 and 19.
    const int op = pick(gen);
    if (op < 12) node.AddData(step, value(), value(), value());
    else if (op < 14) node.AddData(TMeasurementResult{double(step), value(), value(), value()});
    else if (op == 14 && node.DataCount() > 0)
      node.SetData(pick(gen) % node.DataCount(), {1, value(), value(), value()});
    else if (op == 15 && node.DataCount() > 4) node.SetDataCount(node.DataCount() - 3);
    else if (op == 16) node.PadWithMissing(node.DataCount() + 2);
    else if (op == 17) (reader = std::make_unique<TMeasurementNode>())->SharePointsOf(node);
    if (pick(gen) < 8) continue;  // several changes between two reads
    for (int field = 1; field <= 3; ++field) {
      // The reference is taken from the node's present points, so it holds whatever values were
      // drawn. If infinity is the only value in a column, the minimum stays at kMax, and MinVal
      // must agree.
      double max = -kMax, min = kMax;
      for (const TMeasurementResult& p : node.Data()) {
        const double v = field == 1 ? p.Value1 : field == 2 ? p.Value2 : p.Value3;
        if (std::isnan(v)) continue;
        max = std::max(max, v);
        min = std::min(min, v);
      }
      ASSERT_EQ(max, node.MaxVal(field)) << "step " << step << " field " << field;
      ASSERT_EQ(min, node.MinVal(field)) << "step " << step << " field " << field;
    }
  }
}

TEST(MeasurementNodeData, ElapsedTimes) {
  TMeasurementNode node;
  // Times count from the first point, and -1 means no answer. Half a day between the points gives
  // 43200 seconds, 720 minutes, 12 hours or 0.5 days.
  EXPECT_EQ(-1, node.TS(0));
  node.AddData(45000.0, 0, 0, 0);
  node.AddData(45000.5, 0, 0, 0);
  node.AddData(0, 0, 0, 0);  // a point without time
  EXPECT_EQ(0, node.TS(0));
  EXPECT_EQ(43200, node.TS(1));
  EXPECT_EQ(720, node.TM(1));
  EXPECT_EQ(12, node.TH(1));
  EXPECT_EQ(0.5, node.TD(1));
  // Index 2 exists but has time zero, which counts as no time; 3 and -1 lie outside the data. All
  // three give -1.
  for (int index : {2, 3, -1}) EXPECT_EQ(-1, node.TS(index)) << index;
  // Without a valid first time there is nothing to count from, so even a point with a good stamp
  // gives -1.
  node.SetData(0, {kNaN, 0, 0, 0});
  EXPECT_EQ(-1, node.TM(1));
}

TEST(MeasurementNode, MinutesSinceActiveRuns) {
  TVirtualClock clock(45000.5);
  TMeasurementNode node;
  // A new node holds -1 in both stamps, and the getters pass on -1 instead of a huge count of
  // minutes.
  EXPECT_EQ(-1, node.GetFAM(clock));
  EXPECT_EQ(-1, node.GetLAM(clock));
  node.SetFAM(45000.25);
  node.LAM = 45000.5 - 10.0 / 1440;
  // A quarter of a day is 360 minutes. The tolerance is needed because a stamp near 45000 days
  // resolves only to about 1e-8 minutes.
  EXPECT_NEAR(360, node.GetFAM(clock), 1e-6);
  EXPECT_NEAR(10, node.GetLAM(clock), 1e-6);
  EXPECT_EQ(45000.25, node.FAM);  // the published value stays the stamp
}

TDevice Device(const char* role, const char* id, const char* port, int address, int eos) {
  TDevice d;
  d.Role = role;
  d.IDString = id;
  d.Port = port;
  d.Address = address;
  d.EOS = eos;
  return d;
}

// The address and the code are filled in step by step. "ADDR:x" stops the reading, so the valid
// "EOS:2" after it is not used either. "ADDR:12" alone sets the address and keeps code 98, whereas
// the Eurotherm row without a code expects 0.
TEST(MeasurementNode, SwitchData) {
  // What the text does not fill in stays as it was: address 99 and code 98.
  struct {
    const char* text;
    TDevice expected;
  } cases[] = {
      {"Switch K7001 COM4 ADDR:7 EOS:2", Device("Switch", "K7001", "COM4", 7, 2)},
      {"Eurotherm 3216 COM5 ADDR:1", Device("Eurotherm", "3216", "COM5", 1, 0)},
      {"Switch K7001 COM4", Device("Switch", "K7001", "COM4", 99, 98)},
      {"Switch K7001 COM4 ADDR:x EOS:2", Device("Switch", "K7001", "COM4", 99, 98)},
      {"Switch K7001 COM4 ADDR:12", Device("Switch", "K7001", "COM4", 12, 98)},
      {"", Device("", "", "", 99, 98)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TMeasurementNode node;
    node.Switch = c.text;
    // 99 and 98 occur in none of the texts, so a field that was left alone can be told from one
    // that was set.
    TDevice device = Device("", "", "", 99, 98);
    node.SwitchData(device);
    EXPECT_EQ(c.expected, device) << device.Role.toStdString() << "|" << device.Address << "|" << device.EOS;
  }
}

// The last argument is the caption handed back when the type has none of its own. An empty caption
// is different: "OX" blanks columns 2 and 3 instead of keeping the old text. For "AU" the second
// type decides, and an empty one gives the plain AU1 to AU3.
TEST(MeasurementNode, ColumnCaptions) {
  struct {
    const char* type;
    const char* au;
    const char* captions[3];
  } cases[] = {
      {"M2", "", {"Resistance", "Voltage", "Current"}},
      {"IS", "", {"Resistance", "Reactance", "Frequency"}},
      {"MC", "", {"Current", "Applied voltage", "V/I"}},
      {"OX", "", {"pO2", "", ""}},
      {"AU", "", {"AU1", "AU2", "AU3"}},
      {"AU", "Furnace", {"AF1/Setpoint", "AF2/Ramprate", "AF3/Apply"}},
      {"AU", "Flow", {"AM1/Setpoint", "", ""}},
      {"AU", "COM", {"keep", "keep", "keep"}},
      {"TI", "", {"keep", "keep", "keep"}},
  };
  for (const auto& c : cases)
    for (int column = 1; column <= 3; ++column)
      EXPECT_EQ(c.captions[column - 1], NodeColumnCaptions(column, c.type, c.au, "keep")) << c.type << c.au << column;
  // A column outside 1 to 3 keeps its caption even for a known type.
  EXPECT_EQ("keep", NodeColumnCaptions(4, "M2", "", "keep"));
}

}  // namespace
}  // namespace tyrne
