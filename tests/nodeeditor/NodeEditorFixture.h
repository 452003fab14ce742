/*
 * Gives each test its own page state, instruments and measurement, and the calls that move data
 * between a node and the page. The context reads the device tree and the default set names through
 * callbacks and the time through a pointer, so a change a test makes to them is seen by the next
 * fetch. Select fills the page from a node, and Apply goes the other way with whatever the page
 * then holds. The page is kept between calls within a test, which lets tests look for leftovers of
 * an earlier node.
 */
#pragma once
// A device tree with one instrument of each role, a measurement to hold nodes, a virtual clock and the
// editor's context over them.
#include <gtest/gtest.h>

#include <QStringList>

#include "app/NodeEditor.h"
#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "core/devices/DeviceTree.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"

namespace tyrne::test {

// The device lines by index (the tree lists them in this order).
enum TLine { Prologix, Solartron, K2000, Switch7001, K2401, Mfia, Eurotherm, MassFlow, Oxivan };

// TLine values index this list, so a line added or moved here needs the same change in the enum.
inline const QStringList& DeviceLines() {
  static const QStringList lines = {
      "Prologix COM3",
      "Imp.Spectrometer Solartron1260 COM3 ADDR:4 EOS:0 GPIB IDN?:1260",
      "Multimeter K2000 COM3 ADDR:16 EOS:0 GPIB IDN?:KEITHLEY",
      "U-role Switch7001 COM3 ADDR:7 EOS:0 GPIB IDN?:KEITHLEY",
      "PotGal K2401 COM3 ADDR:24 EOS:0 GPIB IDN?:KEITHLEY",
      "Imp.Spectrometer mf-dev4711 x 8004 y",
      "Eurotherm 2416 COM4 ADDR:1",
      "MassFlowController Voegtlin COM5 ADDR:2",
      "OXIVAN O2 COM6 ADDR:1",
  };
  return lines;
}

// Keeps the order given and any repeats, since the tests compare whole lists.
inline QStringList LinesOf(std::initializer_list<TLine> which) {
  QStringList out;
  for (TLine l : which) out.append(DeviceLines()[l]);
  return out;
}

class NodeEditorTest : public ::testing::Test {
 protected:
  NodeEditorTest() : clock(46000.5) {
    // The four GPIB instruments hang below the Prologix line, and the others stand at the top
    // level.
    TDeviceTreeNode* prologix = tree.AddTreeNode(nullptr, DeviceLines()[Prologix]);
    for (TLine l : {Solartron, K2000, Switch7001, K2401}) tree.AddTreeNode(prologix, DeviceLines()[l]);
    for (TLine l : {Mfia, Eurotherm, MassFlow, Oxivan}) tree.AddTreeNode(nullptr, DeviceLines()[l]);
    context.ListDevices = [this](const QString& filter) { return tree.ListDevices(filter); };
    context.DefaultSetNames = [this] { return setNames; };
    context.Clock = &clock;
    measurement.Caption = "Cell 7";
  }

  // Points lie one minute apart from day 46000 on, 1/1440 of a day each. Point 2 holds the values
  // 2, 4 and 6.
  TMeasurementNode* AddNode(const QString& type, bool active = true, int points = 0) {
    auto* node = new TMeasurementNode(measurement.Nodes());
    node->SetName(QString("N%1").arg(measurement.NodeCount()));
    node->NodeType = type;
    node->Active = active;
    for (int i = 0; i < points; ++i) node->AddData(46000 + i / 1440.0, i, 2 * i, 3 * i);
    return node;
  }

  // Fetch and ShowNode, as a selection in the tree runs them.
  void Select(const TMeasurementNode& node) {
    FetchNodeData(node, page, context);
    ShowNode(node, page);
  }
  TNodeApplyResult Apply(TMeasurementNode& node) { return ApplyNodeData(node, &measurement, page, context); }

  TVirtualClock clock;
  TDeviceTree tree;
  QStringList setNames = {"EST - A", "EST - B", "EST - C"};
  TNodeEditorContext context;
  TMeasurement measurement;
  TNodePageState page;
};

}  // namespace tyrne::test
