// The JSON node document: stripping, unquoting, parsing and the tree filling rules.
#include <gtest/gtest.h>

#include <QThread>

#include <nlohmann/json.hpp>

#include "instruments/zi/ZiAPI.h"
#include "instruments/zi/ZiJSONDocument.h"
#include "instruments/zi/ZiTree.h"

namespace tyrne {
namespace {

TEST(ZiJSON, StripNonJSON) {
  struct TCase {
    const char* in;
    const char* out;
  };
  for (const TCase& c : {
           TCase{"{ \"a b\" : 1 ,\n\t\"c\": [ 1, 2 ] }", "{\"a b\":1,\"c\":[1,2]}"},
           TCase{"{\"k\": \"say \\\"hi there\\\" now\"}", "{\"k\":\"say \\\"hi there\\\" now\"}"},
           TCase{"{\"k\": \"ends in a backslash \\\\\", \"n\" : 2}", "{\"k\":\"ends in a backslash \\\\\",\"n\":2}"},
           TCase{"", ""},
       })
    EXPECT_EQ(TZIJSONDocument::StripNonJSON(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  // Unicode white space outside strings goes too.
  EXPECT_EQ(TZIJSONDocument::StripNonJSON(QString::fromUtf8("[1,\u00A02]")), "[1,2]");
}

TEST(ZiJSON, UnQuote) {
  struct TCase {
    const char* in;
    const char* out;
  };
  for (const TCase& c : {TCase{"\"text\"", "text"}, TCase{"\"a\\/b\"", "a/b"}, TCase{"\"c:\\\\d\"", "c:\\d"},
                         TCase{"12.5", "12.5"}, TCase{"-3", "-3"}, TCase{"true", "true"}, TCase{"false", "false"},
                         TCase{"null", "null"}, TCase{"\"\"", ""}, TCase{"\"", "\""}})
    EXPECT_EQ(TZIJSONDocument::UnQuote(c.in), QString(c.out)) << c.in;
}

TEST(ZiJSON, TextAndRoot) {
  TZIJSONDocument doc;
  EXPECT_FALSE(doc.IsActive());
  EXPECT_EQ(doc.EstimatedByteSize(), 0u);
  doc.SetJSONText("{\"a\": [1, 2]}");
  ASSERT_TRUE(doc.IsActive());
  EXPECT_EQ(doc.RootValue()->at("a").size(), 2u);
  EXPECT_EQ(doc.EstimatedByteSize(), 11u) << "the compact text {\"a\":[1,2]}";
  for (const char* text :
       {"{\"k\\\"ey\": {\"x\": \"v\\u00e9\", \"e\": {}}, \"n\": [1.5, null, true, [], \"\"]}", "[]", "-3"}) {
    doc.SetJSONText(text);
    ASSERT_TRUE(doc.IsActive()) << text;
    EXPECT_EQ(doc.EstimatedByteSize(), doc.RootValue()->dump().size()) << text;
  }
  // Nesting that a recursive walk could not follow is counted all the same.
  doc.SetJSONText(QString(300000, '[') + QString(300000, ']'));
  ASSERT_TRUE(doc.IsActive());
  EXPECT_EQ(doc.EstimatedByteSize(), 600000u);
  doc.SetJSONText("{not json");
  EXPECT_FALSE(doc.IsActive());
  EXPECT_EQ(doc.JSONText(), "{not json");
  doc.SetRootValue(nlohmann::ordered_json::parse("{\"z\":1,\"a\":2}"));
  EXPECT_EQ(doc.JSONText(), "{\"z\":1,\"a\":2}") << "key order kept";
  doc.SetJSONText("");
  EXPECT_FALSE(doc.IsActive());
  EXPECT_TRUE(TZIJSONDocument::IsSimpleJSONValue(nlohmann::ordered_json(nullptr)));
  EXPECT_FALSE(TZIJSONDocument::IsSimpleJSONValue(nlohmann::ordered_json::array()));
}

struct TTreeCase {
  const char* name;
  const char* json;
  const char* tree;    // FillTreeView
  const char* treeEx;  // FillTreeViewEx
};

class ZiJSONTree : public ::testing::TestWithParam<TTreeCase> {};

TEST_P(ZiJSONTree, Fill) {
  const TTreeCase& c = GetParam();
  TZIJSONDocument doc;
  doc.SetJSONText(QString::fromUtf8(c.json));
  TZITree tree;
  doc.FillTreeView(&tree, "Root");
  EXPECT_EQ(tree.Dump(), QString::fromUtf8(c.tree));
  for (TZITreeNode* n : tree.Nodes()) EXPECT_TRUE(n->Expanded);
  EXPECT_FALSE(tree.Updating());
  doc.FillTreeViewEx(&tree, "Root");
  EXPECT_EQ(tree.Dump(), QString::fromUtf8(c.treeEx));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZiJSONTree,
    ::testing::Values(
        TTreeCase{"OnePair", "{\"name\": \"value\"}", "Root\n  name: value\n", "Root\n  name: value\n"},
        TTreeCase{"SimpleRoot", "\"just text\"", "Root\n", "Root\n"},
        TTreeCase{"NumbersAndLiterals", "{\"n\": 12.5, \"b\": true, \"z\": null}",
                  "Root\n  n: 12.5\n  b: true\n  z: null\n", "Root\n  n: 12.5\n  b: true\n  z: null\n"},
        TTreeCase{"Array", "{\"list\": [1, \"two\", {\"k\": 3}, [4]]}",
                  "Root\n  list: \n    1\n    \"two\"\n    \n      k: 3\n    \n      4\n",
                  "Root\n  list: \n    1\n    \"two\"\n    \n      k: 3\n    \n      4\n"},
        TTreeCase{"Options", "{\"Options\": {\"a\": 1}, \"Other\": {\"b\": 2}}",
                  "Root\n  Options: \n    a: 1\n  b: 2\n", "Root\n  Options: \n    a: 1\n  b: 2\n"},
        TTreeCase{"Paths", "{\"/dev1/a\": 1, \"/dev1/b\": {\"Type\": \"x\"}}",
                  "Root\n  b\n    Type: x\n  a\n    /dev1/a: 1\n\n", "Root\n  b\n    Type: x\n  a\n    /dev1/a: 1\n"},
        // A part is found among the children of the part before it only: the two units' "0" and the
        // two "config" stay under their own parents; "DEV1" joins "dev1".
        TTreeCase{"PathsUnderTheirOwnParents",
                  "{\"/dev1/imps/0/enable\": 1, \"/dev1/demods/0/rate\": 2, \"/zi/config/port\": 3, "
                  "\"/DEV1/config/x\": 4}",
                  "Root\n  config\n    port\n      /zi/config/port: 3\n"
                  "dev1\n  config\n    x\n      /DEV1/config/x: 4\n"
                  "  demods\n    0\n      rate\n        /dev1/demods/0/rate: 2\n"
                  "  imps\n    0\n      enable\n        /dev1/imps/0/enable: 1\n\n",
                  "Root\n  config\n    port\n      /zi/config/port: 3\n"
                  "dev1\n  config\n    x\n      /DEV1/config/x: 4\n"
                  "  demods\n    0\n      rate\n        /dev1/demods/0/rate: 2\n"
                  "  imps\n    0\n      enable\n        /dev1/imps/0/enable: 1\n"},
        TTreeCase{"RootArray", "[1, 2]", "Root\n  1\n  2\n", "Root\n  1\n  2\n"}),
    [](const ::testing::TestParamInfo<TTreeCase>& info) { return std::string(info.param.name); });

TEST(ZiJSON, TreeErrorsAndLookup) {
  TZIJSONDocument doc;
  doc.SetJSONText("{\"a\": 1}");
  try {
    doc.FillTreeView(nullptr, "Root");
    ADD_FAILURE();
  } catch (const ETreeViewParamIsNil& e) {
    EXPECT_STREQ(e.what(), "TreeView parameter is nil");
  }
  TZITree tree;
  tree.AddChild(nullptr, "old");
  TZIJSONDocument empty;
  empty.FillTreeView(&tree, "Root");
  EXPECT_EQ(tree.TopCount(), 0) << "cleared, nothing added without a root";

  // Nesting deeper than the filler follows is refused, not followed down the stack.
  TZIJSONDocument deep;
  deep.SetJSONText(QString(100000, '[') + QString(100000, ']'));
  ASSERT_TRUE(deep.IsActive());
  EXPECT_THROW(deep.FillTreeView(&tree, "Root"), EZIJSONDocument);
  deep.SetJSONText("{\"a\": " + QString(200, '[') + QString(200, ']') + "}");
  EXPECT_NO_THROW(deep.FillTreeView(&tree, "Root"));
  tree.Clear();

  // A node path of very many parts, as long as a node list the library hands over can hold, is filled,
  // cleared and freed on a small stack.
  bool done = false;
  QThread* worker = QThread::create([&done] {
    TZIJSONDocument path;
    path.SetJSONText("{\"" + QString("a/").repeated(200000) + "\": 1}");
    TZITree pathTree;
    path.FillTreeView(&pathTree, "Root");
    int depth = 0;
    for (const TZITreeNode* n = pathTree.First(); n && n->Count() > 0; n = n->Item(0)) ++depth;
    EXPECT_GE(depth, 200000);
    pathTree.Clear();
    path.FillTreeView(&pathTree, "Root");
    done = true;
  });
  worker->setStackSize(1 << 20);
  worker->start();
  worker->wait();
  delete worker;
  EXPECT_TRUE(done);

  TZITreeNode* a = tree.AddChild(nullptr, "Dev");
  TZITreeNode* b = tree.AddChild(a, "Imps");
  tree.AddChild(nullptr, "imps");
  EXPECT_EQ(TZIJSONDocument::GetNodeByText(&tree, "IMPS", 1, true), b);
  EXPECT_TRUE(a->Expanded);
  EXPECT_EQ(TZIJSONDocument::GetNodeByText(&tree, "IMPS", 0, false)->Level(), 0);
  EXPECT_EQ(TZIJSONDocument::GetNodeByText(&tree, "none", 0, false), nullptr);
  EXPECT_EQ(TZIJSONDocument::GetNodeByText(nullptr, "Dev", 0, false), nullptr);
}

// The library hands its node list over as UTF-8 bytes, which the wrapper reads as ANSI text; the tree shows
// the characters those bytes stand for. A text set directly keeps its own characters, whether the code
// page holds them or not.
TEST(ZiJSON, TextsOfTheLibrarysNodeListKeepTheirCharacters) {
  const QString unit = QString::fromUtf8("\u00b0C \u00c1 \u03a9");  // "\u00c1" has the undefined byte 0x81
  const QByteArray bytes = "{\"Unit\": \"" + unit.toUtf8() + "\"}";
  TZITree tree;
  ZIFillNodeTree(ZIBufferText(bytes.constData(), std::size_t(bytes.size())), &tree, false);
  EXPECT_EQ(tree.Dump(), "Data server\n  Unit: " + unit + "\n");

  for (const QString& text : {QString::fromUtf8("\u00e9t\u00e9"), unit, QString::fromUtf8("\u00c3\u00a9")}) {
    TZIJSONDocument doc;
    doc.SetJSONText("{\"Unit\": \"" + text + "\"}");
    doc.FillTreeView(&tree, "Root");
    EXPECT_EQ(tree.Dump(), "Root\n  Unit: " + text + "\n") << text.toStdString();
  }
}

}  // namespace
}  // namespace tyrne
