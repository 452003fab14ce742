// The search and the GPIB and LAN set-up of the device scan; the validation is in DeviceValidation.cpp.
#include "core/devices/DeviceScan.h"

#include "core/devices/DeviceFromTreeNode.h"
#include "core/devices/DeviceSetupFile.h"
#include "instruments/catalogue/BusAddress.h"
#include "instruments/search/LineSink.h"
#include "instruments/search/SearchHelpers.h"

namespace tyrne {
namespace {

// This text is also a marker: IdentifyInstruments finds instrument items by comparing their
// parent's text with it, and DeviceFromTreeNode looks for the word "Prologix" in it.
const char kPrologixItem[] = "Prologix USB-GPIB device";
const char kUnidentifiedEurotherm[] = "Unidentified Eurotherm at ADDR:";

}  // namespace

TDeviceScan::TDeviceScan(TSearchHelpers& helpers, ILineSink& memo, IDeviceScanView& view, IMfiaDriverSeam* mfia,
                         const std::atomic<bool>* cancel)
    : helpers_(helpers), memo_(memo), view_(view), mfia_(mfia), cancel_(cancel) {}

TDeviceScan::~TDeviceScan() = default;

void TDeviceScan::Log(const QString& line) { memo_.AddLine(line); }

// The view gets the whole tree as set-up text each time, not just the change.
void TDeviceScan::Publish() { view_.TreeChanged(DeviceSetupText(Tree)); }

// One unit of work done; the total grows when a step learns of more.
void TDeviceScan::Step(int total) {
  // The total is only ever raised here, and the reported count is capped at it: a 41st step of 40
  // is shown as 40 of 40.
  if (total > total_) total_ = total;
  ++done_;
  view_.Progress(std::min(done_, total_), total_);
}

// Each stage works on the tree the one before it left, so their order matters: a Prologix item
// under a port sends that port to the GPIB address scan and keeps it out of the Eurotherm search.
// A cancelled search returns between stages and leaves in the tree what was found so far.
TScanResult TDeviceScan::Search(int lastAddress) {
  Tree.Clear();
  done_ = total_ = 0;
  Log("Scanning for hardware will take some time. The program will not respond to user input during the search.");
  Log(QString());
  Log("Scanning for hardware COM ports or for virtual COM ports (USB)");
  if (!AddPorts()) return TScanResult::Failed;
  // Per port: the Prologix scan, then its addresses or the Eurotherm scan.
  total_ = Tree.RootCount() * (2 + lastAddress);
  // AddPorts also returns true when it was cancelled halfway, so this check is what turns that
  // case into Cancelled.
  if (Cancelled()) return TScanResult::Cancelled;
  FindPrologix();
  if (Cancelled()) return TScanResult::Cancelled;
  ScanAddresses(lastAddress);
  if (Cancelled()) return TScanResult::Cancelled;
  IdentifyInstruments();
  if (Cancelled()) return TScanResult::Cancelled;
  FindEurotherms();
  if (Cancelled()) return TScanResult::Cancelled;
  IdentifyEurotherms();
  if (Cancelled()) return TScanResult::Cancelled;
  Log(QString());
  Log("Initializing GPIB instruments...");
  InitializeGPIBDevices();
  if (Cancelled()) return TScanResult::Cancelled;
  Log(QString());
  Log("Devices scan completed. Consider saving the setup. Naming the save file 'default' will automatically load "
      "the setup on next startup.");
  Log(QString());
  Log("Note that any loaded setup (including default.tdc) requires validation before the devices can be used.");
  // The estimate is larger than the work may turn out to be: 3 ports with a last address of 30
  // give 3 * (2 + 30) = 96 steps, while a port whose first Modbus address is silent uses one. This
  // call brings the progress to its end regardless.
  view_.Progress(total_, total_);
  return TScanResult::Completed;
}

bool TDeviceScan::AddPorts() {
  TPortSet ports;
  helpers_.ListExistingComPorts(ports);
  if (ports.none()) {
    Log("No Com ports found, cannot continue");
    Log("Serial ports are the COM names of the file " + PortMapFile + " (one line per port, such as "
        "COM3=/dev/ttyUSB0)");
    return false;
  }
  for (int n = 0; n < 256 && !Cancelled(); ++n) {
    if (!ports.test(std::size_t(n))) continue;
    const QString name = PortNumberToString(std::uint8_t(n));
    Tree.AddTreeNode(nullptr, name);
    helpers_.InitializeGPIBInstrument(name, 0, 0, QString());
  }
  Log("Added " + Num(Tree.RootCount()) + " COM ports");
  Publish();
  return true;
}

void TDeviceScan::FindPrologix() {
  TPortSet ports, found;
  // The port set is rebuilt from the root texts, so a root's text must stay a plain port name that
  // converts back to its number.
  for (int i = 0; i < Tree.RootCount(); ++i) ports.set(StringToPortNumber(Tree.Root(i)->Text()));
  helpers_.ScanForPrologix(ports, memo_, found);
  for (int n = 0; n < 256; ++n)
    if (found.test(std::size_t(n))) Tree.AddTreeNodeUnder(PortNumberToString(std::uint8_t(n)), kPrologixItem);
  Publish();
}

void TDeviceScan::ScanAddresses(int lastAddress) {
  for (int i = 0; i < Tree.RootCount() && !Cancelled(); ++i) {
    TDeviceTreeNode* root = Tree.Root(i);
    // A port without a child has no Prologix controller to scan through.
    if (root->Count() == 0) continue;
    TPortSet found;
    // The port set type serves here for bus addresses, bit a standing for address a. The last
    // address is narrowed to a byte, so it must lie within 0 to 255.
    helpers_.ScanGPIBAddresses(StringToPortNumber(root->Text()), 0, std::uint8_t(lastAddress), memo_, found);
    for (int a = 0; a <= lastAddress; ++a)
      if (found.test(std::size_t(a))) Tree.AddTreeNode(root->Child(0), "Unidentified ? at ADDR:" + Num(a) + " GPIB GPIB");
    Publish();
  }
}

// The first pass replaces each placeholder text with the identification, and the second removes
// the items whose new text says "No-response". Cancelling during the first pass skips the second,
// so silent addresses then stay in the tree.
void TDeviceScan::IdentifyInstruments() {
  Log(QString());
  for (TDeviceTreeNode* node : Tree.Nodes()) {
    if (Cancelled()) return;
    if (node->Level() != 2 || node->Parent()->Text() != QLatin1String(kPrologixItem)) continue;
    Log("Identify device " + node->Text());
    // The address is parsed from the placeholder text, so this has to come before SetText
    // overwrites it. A text that does not convert gives address -1.
    const TDevice device = DeviceFromTreeNode(*node);
    for (const QString& line : DeviceInfoText(device).split("\r\n", Qt::SkipEmptyParts)) Log(line);
    QString text;
    helpers_.IdentifyGPIBDevice(node->Parent()->Parent()->Text(), device.Address, memo_, text);
    Tree.SetText(node, text);
    Step(total_);
    Publish();
  }
  // The addresses that did not identify go, last first.
  const std::vector<TDeviceTreeNode*> nodes = Tree.Nodes();
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    TDeviceTreeNode* node = *it;
    if (node->Level() == 2 && node->Parent()->Text() == QLatin1String(kPrologixItem) &&
        node->Text().contains(QLatin1String("No-response")))
      Tree.Delete(node);
  }
  Publish();
}

// A port stops at its first silent address, and after the last address Modbus has.
void TDeviceScan::FindEurotherms() {
  Log(QString());
  Log("Looking for Eurotherms");
  std::vector<TDeviceTreeNode*> empty;
  for (int i = 0; i < Tree.RootCount(); ++i)
    if (Tree.Root(i)->Count() == 0) empty.push_back(Tree.Root(i));
  for (TDeviceTreeNode* root : empty) {
    const QString port = root->Text();
    // The counter is declared outside the loop because its final value tells how the loop ended:
    // only a port that answered everywhere leaves it past the last address. Stopping at the first
    // silence also means that with controllers at 4 and 6 but none at 5, the one at 6 is not
    // found.
    int a = kFirstModbusAddress;  // a port is scanned for Eurotherms up to the last Modbus address
    for (; a <= kLastModbusAddress && !Cancelled(); ++a) {
      Log("  Scanning " + port + " address " + Num(a));
      Step(total_);
      if (!helpers_.TestModbusDevice(StringToPortNumber(port), std::uint8_t(a))) {
        Log("    " + port + " address " + Num(a) + " did not respond - Stopped looking from this port");
        break;
      }
      Log("    Found Eurotherm at " + port + " address " + Num(a));
      Tree.AddTreeNode(root, kUnidentifiedEurotherm + Num(a));
      Publish();
    }
    if (a > kLastModbusAddress)
      Log("    " + port + " answered at every Modbus address up to " + Num(kLastModbusAddress) +
          " - Stopped looking from this port");
    if (Cancelled()) return;
  }
}

void TDeviceScan::IdentifyEurotherms() {
  Log(QString());
  Log("Identifying Eurotherms");
  const int prefix = int(std::char_traits<char>::length(kUnidentifiedEurotherm));
  for (TDeviceTreeNode* node : Tree.Nodes()) {
    if (Cancelled()) return;
    if (!node->Text().contains(QLatin1String(kUnidentifiedEurotherm)) || !node->Parent()) continue;
    // The address follows the fixed prefix and has at most three digits: "Unidentified Eurotherm
    // at ADDR:12" gives "12".
    const QString address = node->Text().mid(prefix, 3);
    const QString port = node->Parent()->Text();
    Log("  Query model of Eurotherm at Port:" + port + " ADDR:" + address);
    QString model;
    helpers_.ReadEurothermModel(port, address.toInt(), model);
    // A result of exactly four characters, such as "2216", is taken as the model. Any other result
    // is logged as a message and the item is removed.
    if (model.size() == 4) {
      Log("    Found model " + model);
      // DeviceFromTreeNode reads this layout back by word position, the model from the second word
      // and the address after "ADDR:" in the fourth, so the order of the words must not change.
      Tree.SetText(node, "Eurotherm " + model + " " + port + " ADDR:" + address);
    } else {
      Log("    " + model);
      Tree.Delete(node);
    }
    Publish();
  }
}

// Mass-flow controllers get no set-up; items that stand for no instrument are passed over.
void TDeviceScan::InitializeGPIBDevices() {
  for (TDeviceTreeNode* node : Tree.Nodes()) {
    if (Cancelled()) return;
    // The level test must come first: an item at level 2 or deeper has a grandparent, while for a
    // root or a port's direct child the chain of parents would run out.
    if (node->Level() < 2 || node->Parent()->Parent()->Text() == QLatin1String("API")) continue;
    // For these levels the port and address come from the item's own text, not from its place in
    // the tree.
    const TDevice device = DeviceFromTreeNode(*node);
    if (device.Role == QLatin1String("MassFlowController") ||
        device.InterfaceType == TDeviceInterfaceType::ditUndefined)
      continue;
    Log("    Initializing " + node->Text());
    if (device.InterfaceType == TDeviceInterfaceType::ditLAN)
      helpers_.InitializeLANInstrument(device);
    else
      helpers_.InitializeGPIBInstrument(device.Port, device.Address, device.EOS, device.IDString);
  }
}

}  // namespace tyrne
