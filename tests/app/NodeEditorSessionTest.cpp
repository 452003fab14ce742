// The node editor plugged into the Measurements tab: a selection fills the page state, Apply writes it into
// the node and renames the tree item, and a refused apply keeps what was typed.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include "app/FormMain.h"
#include "app/MeasurementsTab.h"
#include "app/NodeEditorSession.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "tests/app/MeasurementsFixture.h"

namespace tyrne {
namespace {

// Replaces the session's two callbacks so that both directions of the page exchange can be watched
// without reading the widgets: ShowPage appends each state to shown, and ReadPage lets typing
// alter the state the session hands over. A test builds a measurement, selects its child item to
// get a first state, sets typing, clicks the apply button, and then compares the node, the tree
// item and the last state shown.
class NodeEditorSessionTest : public test::MeasurementsFixture {
 protected:
  void SetUp() override {
    MeasurementsFixture::SetUp();
    session = window_->NodeEditor.get();
    session->ShowPage = [this](const TNodePageState& page) { shown.push_back(page); };
    // An empty std::function throws when called, so typing is tested first; a test that sets none
    // leaves the state as passed in.
    session->ReadPage = [this](TNodePageState& page) {
      if (typing) typing(page);
    };
  }
  TNodeEditorSession* session = nullptr;
  std::vector<TNodePageState> shown;
  std::function<void(TNodePageState&)> typing;
};

TEST_F(NodeEditorSessionTest, SelectionFillsThePagesAndApplyWritesTheNode) {
  TMeasurement& m = Add("Oven", {{"A10 Furnace", "ET", "Direct"}});
  TMeasurementNode* node = m.Node(0);
  m.FileLocation = Data("Measurements/oven.mea");
  // Set before Select, because selecting is what fetches the node into the page state.
  node->SegmentProgram = "0 25 10\r\n";
  Select(Root(0)->child(0));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().EditNodeCaption, "A10 Furnace");
  EXPECT_TRUE(shown.back().TabSheetFurnaceControlVisible);

  typing = [](TNodePageState& page) {
    page.EditNodeCaption = "A10 Oven";
    page.MemoTemperatureSegmentProgram = "0 25 10\r\n60 800 5\r\n";
  };
  host_.Messages.clear();
  tab_->ButtonNodeApply->click();
  EXPECT_EQ(node->Caption, "A10 Oven");
  EXPECT_EQ(node->SegmentProgram, "0 25 10\r\n60 800 5\r\n");
  EXPECT_EQ(Root(0)->child(0)->text(0), "A10 Oven");
  EXPECT_EQ(shown.back().EditNodeCaption, "A10 Oven") << "fetched again after the apply";
}

TEST_F(NodeEditorSessionTest, RefusedApplyKeepsWhatWasTyped) {
  TMeasurement& m = Add("Oven", {{"A10 Furnace", "ET", "Direct"}});
  TMeasurementNode* node = m.Node(0);
  node->SegmentProgram = "0 25 10\r\n";
  Select(Root(0)->child(0));
  typing = [](TNodePageState& page) {
    page.EditNodeCaption = "A10 Oven";
    // The second line has two numbers where the first has three, which is the line the message has
    // to name. The caption typed beside it is valid, so its staying unwritten below shows that a
    // refused apply writes neither field.
    page.MemoTemperatureSegmentProgram = "0 25 10\r\n60 800\r\n";
  };
  host_.Messages.clear();
  tab_->ButtonNodeApply->click();
  ASSERT_EQ(host_.Messages.size(), 1);
  EXPECT_TRUE(host_.Messages[0].contains("line 2"));
  EXPECT_EQ(node->Caption, "A10 Furnace");
  EXPECT_EQ(node->SegmentProgram, "0 25 10\r\n");
  EXPECT_EQ(Root(0)->child(0)->text(0), "A10 Furnace");
  EXPECT_EQ(shown.back().MemoTemperatureSegmentProgram, "0 25 10\r\n60 800\r\n") << "no fetch over the typed pages";
}


TEST_F(NodeEditorSessionTest, DefaultSetsComeFromTheDataFolder) {
  QDir().mkpath(Data("Defaults"));
  QFile file(Data("Defaults/DefaultSets.ini"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[A]\r\nInfo=x\r\n[B]\r\nSample Area=1\r\n[C]\r\n");
  // Closing flushes the text to disk before the selection below needs the section names.
  file.close();
  TMeasurement& m = Add("Oven", {{"A10 Voltage", "MV", "Switch"}});
  m.Node(0)->Defaults = "B";
  Select(Root(0)->child(0));
  ASSERT_FALSE(shown.empty());
  // The sections are listed in reverse file order, so A, B, C becomes C, B, A and the node's B is
  // found at index 1.
  EXPECT_EQ(shown.back().ComboBoxDefaultsItems, (QStringList{"C", "B", "A"}));
  EXPECT_EQ(shown.back().ComboBoxDefaultsIndex, 1);
}

}  // namespace
}  // namespace tyrne
