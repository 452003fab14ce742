/*
 * Serves one built-in template by name and puts it on disk as a file. WriteResourceToFile first
 * waits for the folder, then leaves an existing file alone, and otherwise looks the bytes up with
 * EmbeddedResource and hands them to SaveFileAtomically. A failure of the folder, the lookup or
 * the write comes back as false, but only an unknown resource name is also shown through the host.
 * Time is read and spent through the clock passed in, so the retry loop ends only if that clock
 * advances.
 */
#include "core/startup/EmbeddedFiles.h"

#include <QDir>
#include <QFileInfo>

#include "base/Clock.h"
#include "base/Host.h"
#include "platform/TextFile.h"

namespace tyrne {
namespace {

// The default sets template, byte for byte: Windows-1252, CR LF line ends, "\xA7" (the section sign) in
// place of the line breaks of multi-line values. Each "\xA7" stands alone so that no following letter is
// read as part of the escape.
const char kDefaultSets[] =
    "[EST - Spectrometer 1]\r\n"
    "Directory=\r\n"
    "Info=EST External Switching Template" "\xA7"
    "With setup and instrument described in the manual, this will connect impedance spectrometer to channel X\r\n"
    "Correct for Geometry=0\r\n"
    "Sample Area=1\r\n"
    "Sample Thickness=1\r\n"
    "Sample Density=1\r\n"
    "Switching Before=ARESET 1" "\xA7" "MC 1,1,1;MC 1,2,2" "\xA7" "MC 1,3,3;MC 1,4,4" "\xA7" "ARESET 2" "\xA7"
    "Chan 2,1,X  // Replace X with the channel" "\xA7" "Chan 2,2,X" "\xA7" "ARESET 3" "\xA7" "Chan 3,1,X" "\xA7"
    "Chan 3,2,X" "\xA7" "\r\n"
    "Switching After=\r\n"
    "With a device and setup described in the manual, this connects impedance spectrometer to channel 5. "
    "The instrument must be selected on the Measurements/External switching.\r\n"
    "\r\n"
    "[EST - Spectrometer 2 - VdP]\r\n"
    "Directory=\r\n"
    "Info=EST External Switching Template" "\xA7"
    "With setup and instrument described in the manual, this will connect impedance spectrometer to channel X, "
    "with rotated electrodes." "\xA7" "\r\n"
    "Correct for Geometry=0\r\n"
    "Sample Area=1\r\n"
    "Sample Thickness=1\r\n"
    "Sample Density=1\r\n"
    "Switching Before=ARESET 1" "\xA7" "MC 1,1,2;MC 1,2,3" "\xA7" "MC 1,3,4;MC 1,4,1" "\xA7" "ARESET 2" "\xA7"
    "Chan 2,1,X  // Replace X with the channel" "\xA7" "Chan 2,2,X" "\xA7" "ARESET 3" "\xA7" "Chan 3,1,X" "\xA7"
    "Chan 3,2,X" "\xA7" "\r\n"
    "Switching After=\r\n"
    "\r\n"
    "[EST - Multimeter 1 - Voltage]\r\n"
    "Directory=\r\n"
    "Info=EST External Switching Template" "\xA7"
    "With setup and instrument described in the manual, this will connect multimeter to channel X for voltage."
    "\xA7" "\r\n"
    "Correct for Geometry=0\r\n"
    "Sample Area=1\r\n"
    "Sample Thickness=1\r\n"
    "Sample Density=1\r\n"
    "Switching Before=ARESET 1" "\xA7" "MC 1,6,2;MC 1,8,4" "\xA7" "ARESET 2" "\xA7" "ARESET 3" "\xA7"
    "Chan 3,1,X  // Replace X with the channel" "\xA7" "Chan 3,2,X" "\xA7" "\r\n"
    "Switching After=\r\n"
    "\r\n"
    "[EST - Multimeter 2 - Reversed Voltage]\r\n"
    "Directory=\r\n"
    "Info=EST External Switching Template" "\xA7"
    "With setup and instrument described in the manual, this will connect multimeter to channel X for reversed "
    "voltage." "\xA7" "\r\n"
    "Correct for Geometry=0\r\n"
    "Sample Area=1\r\n"
    "Sample Thickness=1\r\n"
    "Sample Density=1\r\n"
    "Switching Before=ARESET 1" "\xA7" "MC 1,6,4;MC 1,8,2" "\xA7" "ARESET 2" "\xA7" "ARESET 3" "\xA7"
    "Chan 3,1,X  // Replace X with the channel" "\xA7" "Chan 3,2,X" "\r\n"
    "Switching After=\r\n"
    "\r\n"
    "[EST - Multimeter 3 - Four wire Resistance]\r\n"
    "Directory=\r\n"
    "Info=EST External Switching Template" "\xA7"
    "With setup and instrument described in the manual, this will connect multimeter to channel X for 4-wire "
    "resistance." "\xA7" "\r\n"
    "Correct for Geometry=0\r\n"
    "Sample Area=1\r\n"
    "Sample Thickness=1\r\n"
    "Sample Density=1\r\n"
    "Switching Before=ARESET 1" "\xA7" "MC 1,5,1;MC 1,7,3" "\xA7" "MC 1,6,2;MC 1,8,4" "\xA7" "ARESET 2" "\xA7"
    "Chan 2,1,X  // Replace X with the channel" "\xA7" "Chan 2,2,X" "\xA7" "ARESET 3" "\xA7" "Chan 3,1,X" "\xA7"
    "Chan 3,2,X" "\xA7" "\r\n"
    "Switching After=\r\n";

constexpr std::int64_t kFolderRetryMs = 100;
constexpr std::int64_t kFolderWaitLimitMs = 5000;
constexpr std::int64_t kSettleMs = 150;

}  // namespace

QString DefaultSetsResourceName() { return QStringLiteral("DefaultSets"); }

bool EmbeddedResource(const QString& name, QByteArray& data) {
  if (name == DefaultSetsResourceName()) {
    // The array refers to the constant's own bytes without copying them, which holds because the
    // constant has static storage. The size leaves out the terminating NUL, which would otherwise
    // end up in the written file.
    data = QByteArray::fromRawData(kDefaultSets, int(sizeof(kDefaultSets) - 1));
    return true;
  }
  // `data` keeps what the caller had in it.
  return false;
}

// A QSaveFile written through its buffer commits even when the disk took only part of the last piece; the
// atomic writer flushes and checks every byte before the rename.
bool SaveFileAtomically(const QString& path, const QByteArray& data, QString* error) {
  // Only EFileError is turned into false; another exception passes through to the caller. On
  // success `error` is left untouched, so the result tells the outcome, not the text.
  try {
    WriteFileAtomically(path, data);
  } catch (const EFileError& e) {
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
  return true;
}

bool WriteResourceToFile(const QString& folder, const QString& fileName, const QString& resourceName, IHost& host,
                         IClock& clock) {
  // The folder may appear late (a network share, a slow disk); retry, but not for ever.
  const std::int64_t start = clock.TickMs();
  // A new QFileInfo for each test reads the disk again; one kept across the rounds could answer
  // from its cache.
  while (!QFileInfo(folder).isDir()) {
    // Creates the last path level only, so a missing parent makes this fail until the parent
    // appears. The result is ignored because the test below decides: a folder made by someone else
    // in the meantime counts as well.
    QDir().mkdir(folder);
    if (QFileInfo(folder).isDir()) break;
    // Tested after an attempt and before the sleep: if only the sleeps took time, attempts would
    // run at 0, 100, ... 5000 ms, and the one at 5000 would be the last.
    if (clock.TickMs() - start >= kFolderWaitLimitMs) return false;
    clock.Sleep(kFolderRetryMs);
  }
  const QString path = folder + "/" + fileName;
  // An existing file keeps its contents, whatever they are. This comes before the lookup, so an
  // unknown resource name goes unreported here.
  if (QFileInfo::exists(path)) return true;
  QByteArray data;
  if (!EmbeddedResource(resourceName, data)) {
    host.ShowMessage("Required resource file could not be found. Source corrupted?");
    return false;
  }
  const bool saved = SaveFileAtomically(path, data);
  // The pause follows a failed write too.
  clock.Sleep(kSettleMs);
  return saved;
}

}  // namespace tyrne
