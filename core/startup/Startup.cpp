#include "core/startup/Startup.h"

#include <QDir>
#include <QFileInfo>

#include "base/Clock.h"
#include "base/Common.h"
#include "base/Host.h"
#include "base/Logging.h"
#include "core/startup/DataFolderLock.h"
#include "core/startup/EmbeddedFiles.h"
#include "core/startup/Globals.h"
#include "platform/UserFolders.h"
#include "platform/settings/SettingsStore.h"

// The USB-serial driver installer that the Windows program carries is left out: Linux has the driver in its
// kernel. The four folders that the Windows program also made in the process's working folder are left
// out too: nothing reads them, and they would litter whatever folder the program was started from.
// The data folder proposed at the first start is the user's XDG data folder, not the program's folder (a
// build tree, whose removal must not take the measurements with it). A stored data folder that was
// removed is made again; one that became unwriteable brings the folder dialog back. The data folder is
// locked for the run, so that a second instance cannot overwrite the autosaves and logs of the first.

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
  return {"Measurements",      "Measurements/Examples", "Measurements/Autosave", "Measurements/Templates",
          "Device Setups",     "Utility",               "Defaults",              "Saved data",
          SavedImagesFolder(), "Logs"};
}

QString TStartup::SavedImagesFolder() { return QStringLiteral("Saved images"); }

void TStartup::CreateLayout(const QString& dataFolder) {
  // Each creation may fail (the folder exists, or cannot be made); what matters is noticed where it is used.
  for (const QString& folder : LayoutFolders()) QDir().mkdir(dataFolder + "/" + folder);
}

// The folder dialog, repeated while the candidate is not writeable. Cancelling the first dialog keeps the
// candidate; cancelling a repeated one gives up (false), so a user with no writeable folder can leave.
bool TStartup::ChooseWritableFolder(QString& candidate) {
  QString chosen = candidate;
  if (host_.SelectFolder(kFolderCaption, chosen)) candidate = chosen;
  return AskUntilWritable(candidate);
}

bool TStartup::AskUntilWritable(QString& candidate) {
  while (!FolderWritable(candidate)) {
    host_.ShowMessage("The directory " + candidate + " is not writeable, please select some other folder.");
    QString chosen = candidate;
    if (!host_.SelectFolder(kFolderCaption, chosen)) return false;
    candidate = chosen;
  }
  return true;
}

bool TStartup::LockDataFolder(const QString& folder) {
  bool inUse = false;
  if (ProgramDataFolderLock().Acquire(folder, &inUse)) return true;
  if (!inUse) {  // no lock file can be made in a writeable folder only in odd cases: run without the lock
    LogMainForm().Send("The data folder " + folder + " could not be locked");
    return true;
  }
  TellEnding("The data folder " + folder + " is in use by another running instance of Tyrne.");
  return false;
}

// A message after which the start ends: on the console when nobody can answer a message box.
void TStartup::TellEnding(const QString& text) {
  if (console_) console_("tyrne: " + text + " Ending.");
  else host_.ShowMessage(text);
}

bool TStartup::Run(const QString& exeFolder) {
  ExeFolder = WithTrailingSlash(exeFolder);
  const QString valueName = DataFolderValueName(ExeFolder);
  QString folder;
  bool chosen = false;
  bool proposed = false;  // taken unasked
  if (RegistryStringExists(valueName)) {
    folder = ReadRegistryString(valueName);
    QDir().mkdir(folder);  // removed since the last run: made again where its parent allows it
    if (!FolderWritable(folder) && console_) {
      TellEnding("Cannot create required files and folders in " + folder + ".");
      return false;
    }
    if (!FolderWritable(folder)) {
      host_.ShowMessage("Cannot create required files and folders in " + folder +
                        ". Select a folder to save the data to.");
      QString candidate = folder;
      if (!host_.SelectFolder(kFolderCaption, candidate) || !AskUntilWritable(candidate)) {
        LogMainForm().Send("No writeable data folder chosen; ending");
        return false;
      }
      folder = candidate;
      chosen = true;
    }
  } else if (console_) {
    folder = UserDataFolder();
    QDir().mkpath(folder);
    if (!FolderWritable(folder)) {
      console_("tyrne: first start without anyone to answer: the proposed data folder " + folder +
               " cannot be written; ending");
      return false;
    }
    chosen = proposed = true;
  } else {
    folder = UserDataFolder();
    const bool made = !QFileInfo::exists(folder) && QDir().mkpath(folder);  // for the dialog to open on
    host_.ShowMessage("Tyrne running at: " + ExeFolder +
                      " has no default location to save data. Select a folder to save the data to.");
    const bool ok = ChooseWritableFolder(folder);
    // The proposed folder, made only to be offered, goes again when another was chosen (or none).
    if (made && (!ok || folder != UserDataFolder())) QDir().rmdir(UserDataFolder());
    if (!ok) {
      LogMainForm().Send("No writeable data folder chosen; ending");
      return false;
    }
    chosen = true;
  }
  if (!LockDataFolder(folder)) return false;
  if (chosen && !WriteRegistryString(valueName, folder)) TellNotStored(folder);
  DataFolder = folder;
  SetLogFolder(DataFolder + "/Logs");
  CreateLayout(DataFolder);

  // The default sets template; an existing file holds the user's sets and is never touched.
  const QString defaultSets = DataFolder + "/Defaults/DefaultSets.ini";
  if (!QFileInfo::exists(defaultSets)) {
    QByteArray data;
    EmbeddedResource(DefaultSetsResourceName(), data);
    QString error;
    if (!SaveFileAtomically(defaultSets, data, &error)) {
      TellEnding(error);
      return false;
    }
  }
  if (proposed)
    console_("tyrne: first start without anyone to answer: the data folder is " + folder +
             " (Tools, About, \"Reset Data Location\" changes it)");
  return true;
}

// Said to the user too: logging is not on yet at the start, and the next start asks for the folder again
// or takes the one the file still holds.
void TStartup::TellNotStored(const QString& folder, const QString& kept) {
  const QString next = kept.isEmpty() ? QStringLiteral("asks for it again") : "uses " + kept + " again";
  const QString text = "The data folder " + folder + " could not be stored in the settings file " +
                       SettingsFilePath() + "; the next start " + next + ".";
  LogMainForm().Send(text);
  if (console_) console_("tyrne: " + text);
  else host_.ShowMessage(text);
}

// Cancel keeps the current data folder.
bool TStartup::ResetDataLocation() {
  host_.ShowMessage("Tyrne running at: " + ExeFolder +
                    " has no default home-location (to save data to etc.). Select a default home folder to save "
                    "the data to. Usually best to have it in your home folder, apart from the folder of the "
                    "tyrne program.");
  QString candidate = DataFolder.isEmpty() ? UserDataFolder() : DataFolder;
  if (!host_.SelectFolder(kFolderCaption, candidate) || !AskUntilWritable(candidate)) return false;
  if (!LockDataFolder(candidate)) return false;
  const QString valueName = DataFolderValueName(ExeFolder);
  WriteRegistryString(valueName, candidate);
  const QString stored = ReadRegistryString(valueName);
  // A settings file that cannot be written (a full disk) keeps the folder before, or none; this run goes
  // on in the folder chosen, which it has locked.
  DataFolder = candidate;
  if (stored != candidate) TellNotStored(candidate, stored);
  // Made now, so that saves into the new folder work before the next start.
  CreateLayout(DataFolder);
  return true;
}

}  // namespace tyrne
