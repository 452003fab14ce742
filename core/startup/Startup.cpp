#include "core/startup/Startup.h"

#include <QDir>
#include <QFileInfo>

#include "core/base/Clock.h"
#include "core/base/Common.h"
#include "core/base/Host.h"
#include "core/base/Logging.h"
#include "core/startup/EmbeddedFiles.h"
#include "core/startup/Globals.h"
#include "platform/settings/SettingsStore.h"

// The USB-serial driver installer that the Windows program carries is left out: Linux has the driver in its
// kernel. The four folders that the Windows program also made in the process's working folder are left
// out too: nothing reads them, and they would litter whatever folder the program was started from.

namespace tyrne {
namespace {

const char kFolderCaption[] = "Select a folder to save the data to";

QString WithTrailingSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

TStartup::TStartup(IHost& host) : TStartup(host, SystemClock()) {}

TStartup::TStartup(IHost& host, IClock& clock) : host_(host), clock_(clock) {}

QString TStartup::DataFolderValueName(const QString& exeFolder) {
  return QStringLiteral("Tyrne2At") + WithTrailingSlash(exeFolder);
}

QStringList TStartup::LayoutFolders() {
  return {"Measurements",  "Measurements/Examples", "Measurements/Autosave", "Measurements/Templates",
          "Device Setups", "Utility",               "Defaults",              "Saved data",
          "Saved images",  "Logs"};
}

void TStartup::CreateLayout(const QString& dataFolder) {
  // Each creation may fail (the folder exists, or cannot be made); what matters is noticed where it is used.
  for (const QString& folder : LayoutFolders()) QDir().mkdir(dataFolder + "/" + folder);
}

// The folder dialog, repeated while the candidate is not writeable. Cancelling the first dialog keeps the
// candidate; cancelling a repeated one gives up (false), so a user with no writeable folder can leave.
bool TStartup::ChooseWritableFolder(QString& candidate) {
  QString chosen = candidate;
  if (host_.SelectFolder(kFolderCaption, chosen)) candidate = chosen;
  while (!FolderWritable(candidate)) {
    host_.ShowMessage("The directory " + candidate + " is not writeable, please select some other folder.");
    chosen = candidate;
    if (!host_.SelectFolder(kFolderCaption, chosen)) return false;
    candidate = chosen;
  }
  return true;
}

bool TStartup::Run(const QString& exeFolder) {
  ExeFolder = WithTrailingSlash(exeFolder);
  QString folder = ExeFolder;
  const QString valueName = DataFolderValueName(ExeFolder);
  if (RegistryStringExists(valueName)) {
    folder = ReadRegistryString(valueName);
  } else {
    host_.ShowMessage("Tyrne running at: " + ExeFolder +
                      " has no default location to save data. Select a folder to save the data to.");
    if (!ChooseWritableFolder(folder)) {
      LogMainForm().Send("No writeable data folder chosen; ending");
      return false;
    }
    if (!WriteRegistryString(valueName, folder))
      LogMainForm().Send("The data folder could not be stored in the settings file " + SettingsFilePath());
  }
  DataFolder = folder;
  SetLogFolder(DataFolder + "/Logs");

  if (!FolderWritable(DataFolder)) {
    host_.ShowMessage("Cannot create required files and folders. Try running the program in a non-restricted folder.");
    return false;
  }
  CreateLayout(DataFolder);

  // The default sets template; an existing file holds the user's sets and is never touched.
  const QString defaultSets = DataFolder + "/Defaults/DefaultSets.ini";
  if (!QFileInfo::exists(defaultSets)) {
    QByteArray data;
    EmbeddedResource(DefaultSetsResourceName(), data);
    QString error;
    if (!SaveFileAtomically(defaultSets, data, &error)) {
      host_.ShowMessage(error);
      return false;
    }
  }
  return true;
}

bool TStartup::ResetDataLocation() {
  host_.ShowMessage("Tyrne running at: " + ExeFolder +
                    " has no default home-location (to save data to etc.). Select a default home folder to save "
                    "the data to. Usually best to have same folder as where the Tyrne.exe is in.");
  QString candidate = ExeFolder;
  if (!ChooseWritableFolder(candidate)) return false;
  const QString valueName = DataFolderValueName(ExeFolder);
  WriteRegistryString(valueName, candidate);
  const QString stored = ReadRegistryString(valueName);
  // A settings file that cannot be written must not leave the program without a data folder.
  DataFolder = stored.isEmpty() ? candidate : stored;
  if (stored != candidate)
    LogMainForm().Send("The data folder could not be stored in the settings file " + SettingsFilePath());
  // Made now, so that saves into the new folder work before the next start.
  CreateLayout(DataFolder);
  return true;
}

}  // namespace tyrne
