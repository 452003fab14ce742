/*
 * Builds the device scan on simulated ports and records what it does to the outside. The
 * constructor fills the environment with callbacks that note set-ups and LAN checks, then makes
 * the helpers from it and the scan from the helpers. The sink and the scan share one abort flag,
 * through which a test cancels at a log line. Trees go in and come out as set-up text.
 */
#include "tests/scan/ScanFixture.h"

#include <QCoreApplication>
#include <QFile>

#include "core/devices/DeviceSetupFile.h"

namespace tyrne::test {

ScanFixture::ScanFixture() {
  env.PortMap = &map;
  env.Enumerator = &noDevices_;
  env.InitializeGPIBInstrument = [this](const QString& port, int address, int eos, const QString& id) {
    setups << port + " " + QString::number(address) + " " + QString::number(eos) + " " + id;
  };
  env.InitializeLANInstrument = [this](const TDevice& d) { setups << "LAN " + d.IPAddress + ":" + d.Port; };
  env.ValidateLANDevice = [this](const TDevice& d, QString& log) {
    lanChecks << d.IPAddress + ":" + d.Port;
    log = (lanWorks ? "    Connected to " : "    Could not connect to ") + d.IDString + " @ " + d.IPAddress + ":" +
          d.Port + "\r\n";
    return lanWorks;
  };
  env.Progress = [this] {
    // The helpers exist before the scan does, so the pointer can still be null.
    if (scan) scan->StepDone();
  };
  helpers = std::make_unique<TSearchHelpers>(env);
  sink.Abort = &abort;
  scan = std::make_unique<TDeviceScan>(*helpers, sink, view, &mfia, &abort);
  scan->PortMapFile = map.FileName();
}

void ScanFixture::Ports(const QStringList& names) {
  for (const QString& name : names) {
    // The map entry leads to a real, empty file in the temporary folder, while the traffic runs on
    // the bench line of the same name.
    tmp.write(name, "");
    map.SetEntry(name, tmp.file(name));
    bench.Line(name);
  }
}

void ScanFixture::Reset() {
  sink.Lines.clear();
  sink.CancelAt.clear();
  abort = false;
  view = TRecordingScanView();
  setups.clear();
  lanChecks.clear();
  lanWorks = true;
  // Assigned in place, so the pointer the scan was given stays valid.
  mfia = TFakeMfia();
  // Clears the record but not flow.Answer, which a test sets itself.
  flow.Exchanges.clear();
  ClearSlaves();
  scan->Tree.Clear();
}

QStringList ScanFixture::Outline() const { return TreeOf(DeviceSetupText(scan->Tree)); }

// Dropping empty parts removes the one after the final line end; the leading tabs that show the
// level stay.
QStringList ScanFixture::TreeOf(const QString& setupText) { return setupText.split("\r\n", Qt::SkipEmptyParts); }

void ScanFixture::ExpectGolden(const QString& name, const QStringList& lines) {
  QFile file(QStringLiteral(TYRNE_SCAN_TEST_DATA) + "/" + name);
  // A golden file that cannot be opened counts as empty and never matches, since the actual text
  // has at least one line end; the log is then written out as for any difference.
  const QString golden = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  const QString actual = lines.join('\n') + '\n';
  EXPECT_TRUE(golden == actual) << name.toStdString() << " differs; the log is in " << name.toStdString() << ".actual";
  if (golden != actual) {
    QFile out(QCoreApplication::applicationDirPath() + "/" + name + ".actual");
    if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
  }
}

void ScanFixture::Load(const QStringList& lines) { ReadDeviceSetupText(lines.join("\r\n"), scan->Tree); }

}  // namespace tyrne::test
