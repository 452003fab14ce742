#pragma once
// The start sequence up to the windows: the data folder (stored per program folder, or asked for), its
// folder layout and the default sets file. Also the data-folder reset of the main window.
#include <QString>
#include <QStringList>
#include <functional>

namespace tyrne {

class IClock;
class IHost;

class TStartup {
 public:
  explicit TStartup(IHost& host);
  TStartup(IHost& host, IClock& clock);

  // Sets ExeFolder (exeFolder with a trailing "/") and DataFolder, the log folder, the layout and the
  // default sets file, and locks the data folder for the run (ProgramDataFolderLock). A stored folder that
  // was removed is made again; one that cannot be written brings the folder dialog. False when the program
  // must end without windows (the user gave up choosing a writeable folder, another running instance uses
  // the folder, or the default sets file cannot be written; the user has been told).
  bool Run(const QString& exeFolder);

  // Nobody can answer a dialog (a virtual display): a first start takes the proposed data folder without
  // asking, or ends when it cannot be written; either is said through `console`. A start that would ask
  // or tell the user before ending (an unusable stored folder, a folder in use, an unwritable default
  // sets file) ends at once and says why through `console`.
  void SetUnattended(std::function<void(const QString& line)> console) { console_ = std::move(console); }

  // The "Reset Data Location" button: asks for a new writeable folder (starting at the current one),
  // locks and stores it and makes it DataFolder with its layout. False (nothing changed) when the user
  // cancels or another instance uses the folder.
  bool ResetDataLocation();

  // The value name under which the data folder of a program folder is stored.
  static QString DataFolderValueName(const QString& exeFolder);
  // The folders of the data folder, relative to it, in creation order.
  static QStringList LayoutFolders();
  // The one of them that saved graph pictures go to.
  static QString SavedImagesFolder();
  static void CreateLayout(const QString& dataFolder);

 private:
  bool ChooseWritableFolder(QString& candidate);
  bool AskUntilWritable(QString& candidate);  // false when the user cancels
  bool LockDataFolder(const QString& folder);  // false (the user told) when another instance has it
  // The settings file did not take the data folder; `kept` is the folder it still holds, if any.
  void TellNotStored(const QString& folder, const QString& kept = QString());
  void TellEnding(const QString& text);

  IHost& host_;
  IClock& clock_;
  std::function<void(const QString& line)> console_;  // set: unattended
};

}  // namespace tyrne
