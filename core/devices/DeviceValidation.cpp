// The validation of the device scan: every check logs its step, and the first failure ends it.
#include <exception>

#include "base/Clock.h"
#include "base/DelimitedText.h"
#include "core/devices/DeviceFromTreeNode.h"
#include "core/devices/DeviceScan.h"
#include "instruments/catalogue/BusAddress.h"
#include "instruments/catalogue/InstrumentCatalogue.h"
#include "instruments/search/LineSink.h"
#include "instruments/search/SearchHelpers.h"

namespace tyrne {

// Ends the validation; the line saying why is logged already (none for a cancel).
class TDeviceScan::TStop {
 public:
  // Not derived from std::exception, so the general handler in Validate does not take a stop for
  // an error.
  explicit TStop(bool cancelled) : Cancelled(cancelled) {}
  bool Cancelled;
};

namespace {

QString TextOf(const TDeviceTreeNode* node) { return node ? node->Text() : QString(); }
// The fixed item texts (interface roots, the library and controller items) are known by their trimmed
// text, in every step alike: a hand-written file may leave a blank or tab after them.
bool Is(const TDeviceTreeNode* node, const char* text) { return node && node->Text().trimmed() == QLatin1String(text); }
bool IsAPI(const TDeviceTreeNode* node) { return Is(node, "API"); }
bool IsLAN(const TDeviceTreeNode* node) { return Is(node, "LAN"); }
bool IsFlowServer(const TDeviceTreeNode* node) { return Is(node, "FLOWDDE"); }

}  // namespace

// Never returns: callers rely on the throw and go on below it as if the check had passed.
void TDeviceScan::Fail(const QString& line) {
  Log(line);
  throw TStop(false);
}

void TDeviceScan::StopWhenCancelled() const {
  if (Cancelled()) throw TStop(true);
}

// Between the steps: a short pause and an empty line.
void TDeviceScan::Separator() {
  // The pause runs on the environment's clock when one is set; the check after it turns a cancel
  // during the wait into TStop.
  InterruptibleSleep(helpers_.Environment().Serial.Clock ? *helpers_.Environment().Serial.Clock : SystemClock(), 250,
                     cancel_);
  StopWhenCancelled();
  Log(QString());
}

// Runs the checks in order of dependence: APIs and LAN, then the serial ports, the adapters on
// them, the instruments behind the adapters, and the devices straight on a port. A check that
// fails or sees the cancel flag throws TStop, which skips everything after it, so instruments are
// initialized only when every check has passed. The way out decides the result: the end of the try
// block is Completed, TStop gives Failed or Cancelled, and another standard exception is logged
// here and gives Failed.
TScanResult TDeviceScan::Validate() {
  view_.MainFormLog("Entry: Validate devices");
  Log(QString());
  Log("Trying to validate the setup");
  Log("Count amount of non-empty lines and then items to validate");
  int count = 0;
  for (const TDeviceTreeNode* node : Tree.Nodes())
    if (!node->Text().trimmed().isEmpty()) ++count;
  done_ = 0;
  total_ = count;
  try {
    CheckInterfaces(count);
    CheckPorts();
    Separator();
    CheckAdapters();
    Separator();
    CheckInstruments();
    Separator();
    CheckModbusDevices();
    Separator();
    CheckWachendorfs();
    Log(QString());
    Log("Validating devices setup was successful");
    Log(QString());
    Log("Initializing possible GPIB and LAN instruments...");
    InitializeGPIBDevices();
    StopWhenCancelled();
    if (mfia_ && mfia_->Exists()) {
      Log("Initializing ZAPI instruments...");
      mfia_->InitMFIA();
    }
    Log(QString());
    Log("Validation finished.");
    view_.Progress(total_, total_);
    return TScanResult::Completed;
  } catch (const TStop& stop) {
    // Only a cancel falls through to the lines below; a failure has already logged its reason.
    if (!stop.Cancelled) return TScanResult::Failed;
  } catch (const std::exception& e) {
    Log("    " + QString::fromLocal8Bit(e.what()) + " - validation failed");
    return TScanResult::Failed;
  }
  Log("Validation cancelled; the devices are not validated");
  return TScanResult::Cancelled;
}

void TDeviceScan::CheckInterfaces(int count) {
  Log(QString());
  Log("Looking for 3rd party APIs and LAN instruments");
  // The index-order list puts an item's first child right behind it, so for an interface at i the
  // child is at i + 1 and that child's first child at i + 2.
  const std::vector<TDeviceTreeNode*> nodes = Tree.Nodes();
  int validated = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    StopWhenCancelled();
    if (IsAPI(nodes[i])) {
      CheckAPI(nodes, i);
      ++validated;
    } else if (IsLAN(nodes[i])) {
      CheckLAN(nodes, i, validated, count);
    }
  }
}

// Checks in the order the driver needs: the library must be there before Create, and the API must
// answer before Connect. Each failure leaves by exception, so the later steps can count on the
// earlier ones.
void TDeviceScan::CheckAPI(const std::vector<TDeviceTreeNode*>& nodes, std::size_t i) {
  Log("  API found");
  // Items i + 1 and i + 2 are read below, so three must be left, counting the API itself. With 5
  // nodes and the API at index 3, 5 - 3 = 2 fails. The subtraction cannot wrap, as i is below the
  // size.
  if (nodes.size() - i < 3) Fail("    API defined but lacks two child elements - validation failed");
  if (!Is(nodes[i + 1], "ZHINST"))
    Fail("    Unknown API defined: " + nodes[i + 1]->Text() + " - validation failed");
  Log("    ZHInst API");
  const QString definition = nodes[i + 2]->Text();
  // Splits at every single blank, so two blanks in a row make an empty word and the count is 6
  // instead of 5. Word 1 is the serial and word 3 the port; the others are not looked at.
  const QStringList words = definition.split(QLatin1Char(' '));
  if (words.size() != 5) {
    Log("    ZHInst definition problem: " + definition + " - validation failed");
    Log("      SL count:" + Num(int(words.size())));
    for (const QString& word : words) Log("      SL :\"" + word + "\"");
    throw TStop(false);
  }
  const QString library = mfia_ ? mfia_->LibraryFile() : QString();
  // From here on mfia_ is not null, since Fail has thrown otherwise.
  if (!mfia_ || !mfia_->LibraryAvailable()) Fail("    ZHInst API .dll file not found: " + library);
  Log("    ZHInst .dll file exists: " + library);
  Log("    Creating API instance");
  const QString serial = words[1].trimmed();
  const QString port = words[3].trimmed();
  mfia_->Create(serial, port);
  Log("      -> serial: " + serial);
  Log("      -> port: " + port);
  if (!mfia_->APIWorks()) Fail("    ZHInst API presence could not be confirmed - validation failed");
  Log("    Valid API, version:" + mfia_->APIVersion());
  if (!mfia_->Connect()) Fail("    Could not connect to instrument: " + serial + " at port: " + port);
  Log("    Connected to instrument: " + serial + " at port: " + port);
}

void TDeviceScan::CheckLAN(const std::vector<TDeviceTreeNode*>& nodes, std::size_t i, int& validated, int count) {
  if (nodes.size() - i < 3) Fail("    LAN definition lacks details - validation failed");
  Log("    Trying to connect to LAN instrument");
  QString feedback;
  bool ok = false;
  try {
    // Create may throw on a text it cannot read; the message then becomes the feedback and ok
    // stays false, so both kinds of failure leave through the same Fail.
    ok = helpers_.ValidateLANDevice(TDevice::Create(nodes[i + 2]->Text()), feedback);
  } catch (const EDeviceTextError& e) {
    feedback = e.Message();
  }
  if (!ok) Fail("    -> Failed\r\n" + feedback);
  Log("    -> Success\r\n" + feedback);
  // Shared with CheckInterfaces, which counts API items in it, while count is the number of all
  // non-blank items: with one API before the first LAN in a tree of 7 this logs 2/7.
  ++validated;
  Log("  Instruments validatded: " + Num(validated) + "/" + Num(count));
}

void TDeviceScan::CheckPorts() {
  TPortSet ports;
  helpers_.ListExistingComPorts(ports);
  Log(QString());
  Log("  Validating serial ports");
  if (Tree.IsEmpty()) Fail("    No serial ports found - Validation failed");
  for (int r = 0; r < Tree.RootCount(); ++r) {
    StopWhenCancelled();
    const TDeviceTreeNode* root = Tree.Root(r);
    const QString text = root->Text();
    // These roots are no serial ports. A flow server is recognized here by DDE anywhere in its
    // text, in capitals.
    if (IsAPI(root) || IsLAN(root) || text.contains(QLatin1String("DDE"))) continue;
    if (!ports.test(StringToPortNumber(text))) Fail("    The port " + text + " does not exist - Validation failed");
    Log("    The port " + text + " exists");
    if (!helpers_.CanOpenPort(text))
      Fail("    The port " + text + " could not be opened - Port in use by something else. Validation failed");
    Log("    The port " + text + " can be used");
  }
}

void TDeviceScan::CheckAdapters() {
  Log("  Validating GPIB adapters");
  for (TDeviceTreeNode* node : Tree.Nodes()) {
    StopWhenCancelled();
    // The level test comes first: at level 1 the parent is a root, never nullptr, and its text is
    // the port.
    if (node->Level() != 1 || !Is(node, "Prologix USB-GPIB device") || IsAPI(node->Parent()))
      continue;
    const QString port = node->Parent()->Text();
    Log("    Validating GPIB adapter on port " + port);
    if (!helpers_.IsPrologixPort(port)) Fail("      Could not find Prologix USB-GPIB adapter - Validation failed");
    Log("      Working Prologix USB-GPIB adapter found");
  }
}

// Every GPIB instrument under a controller answers with the role its line names ("****" as the fifth
// word: an instrument that cannot be asked, taken as it is); flow-server channels ask the server.
void TDeviceScan::CheckInstruments() {
  Log("  Validating 3rd level items");
  int index = 0;
  for (TDeviceTreeNode* node : Tree.Nodes()) {
    StopWhenCancelled();
    view_.Progress(++index, total_);
    const QString text = node->Text();
    const TDeviceTreeNode* parent = node->Parent();
    const TDeviceTreeNode* grandparent = parent ? parent->Parent() : nullptr;
    // parent and grandparent may be nullptr here, which the Is tests take as no match. API and LAN
    // items have had their checks in CheckInterfaces.
    if (IsAPI(node) || IsAPI(parent) || IsAPI(grandparent)) continue;
    if (node->Level() >= 2 && text.contains(QLatin1String(" LAN"))) continue;
    const TDevice device = DeviceFromTreeNode(*node);
    if (node->Level() >= 2 && parent->Text().contains(QLatin1String("Prologix")) &&
        device.InterfaceType == TDeviceInterfaceType::ditGPIB) {
      Log("    Validating " + text + " on:" + TextOf(parent) + " on:" + TextOf(grandparent));
      // value(4) gives an empty string for a line of fewer than five words, so such an instrument
      // is asked.
      if (SplitDelimitedText(text).value(4) != QLatin1String("****")) {
        QString answer;
        helpers_.QueryGPIBIdentity(device.Port, device.Address, device.EOS, answer);
        const QString role = RoleFromIDN(answer).trimmed();
        // The role derived from the answer has to occur somewhere in the item text, letter case
        // ignored; no answer at all fails too.
        if (answer.isEmpty() || !text.contains(role, Qt::CaseInsensitive)) Fail("      Validation failed");
      }
      Log("      Device validated");
    }
    // IsFlowServer is false for nullptr, so inside this block parent is known to exist.
    if (device.Role == QLatin1String("MassFlowController") && device.IDString == QLatin1String("ELFLOW") &&
        IsFlowServer(parent)) {
      Log("    Validating FlowDDE MFC " + device.IDString + " @:" + Num(device.Address) + " on:" + parent->Text());
      if (!helpers_.ValidateFlowDDE(parent->Text().trimmed(), device.Address)) Fail("      Validation failed");
      Log("      Device validated");
    }
  }
}

// Mass-flow controllers of the flow server are no serial devices: the server check above is theirs.
void TDeviceScan::CheckModbusDevices() {
  Log(QString::fromUtf8("  Validating 2nd level items: Eurotherm, Vögtlin"));
  for (TDeviceTreeNode* node : Tree.Nodes()) {
    StopWhenCancelled();
    const QString text = node->Text();
    if (text.startsWith(QLatin1String("Eurotherm"))) {
      Log("    Validating " + text);
      const TDevice device = DeviceFromTreeNode(*node);
      // A missing address would go out as 255 (the cast), 0 is the broadcast: neither validates anything.
      const QString problem = ModbusAddressProblem(device.Address);
      if (!problem.isEmpty()) Fail("      Validation failed: " + problem);
      if (!helpers_.TestModbusDevice(StringToPortNumber(TextOf(node->Parent())), std::uint8_t(device.Address)))
        Fail("      Validation failed");
      Log("      Eurotherm validated");
    }
    if (text.startsWith(QLatin1String("MassFlowController")) && !IsFlowServer(node->Parent())) {
      Log("    Validating " + text);
      const TDevice device = DeviceFromTreeNode(*node);
      QString feedback;
      if (!helpers_.ValidateMassFlowController(device.Port, device.Address, feedback))
        Fail("      Validation failed:" + feedback);
      Log("      Validation succeeded:" + feedback);
    }
  }
}

// Finds its items by the start of their text at any level; the parent's text gives the port
// number, and for a root that text is empty.
void TDeviceScan::CheckWachendorfs() {
  Log("  Validating Wachendorfs");
  for (TDeviceTreeNode* node : Tree.Nodes()) {
    StopWhenCancelled();
    if (!node->Text().startsWith(QLatin1String("Wachendorf"))) continue;
    Log("    Validating " + node->Text());
    if (!helpers_.ValidateWachendorf(StringToPortNumber(TextOf(node->Parent())))) Fail("      Wachendorf failed");
    Log("      Wachendorf validated");
  }
}

}  // namespace tyrne
