#pragma once
// The narrow interface through which the core and the instruments reach the user interface. The main window
// implements it with Qt; tests implement it with a recording fake. Every method is called on the main thread.
#include <QString>
#include <QStringList>

namespace tyrne {

class IHost {
 public:
  enum class TMsgButtons { Ok, YesNo, OkCancel };
  enum class TMsgResult { Ok, Cancel, Yes, No };
  // The settings of a file dialog. Filter: pairs of description and patterns joined by "|"
  // ("Tyrne Device configuration|*.tdc"); DefaultExt: the extension a typed name without one gets ("*.tdc"
  // or "tdc"); FileName: the proposed name.
  struct TFileDialogOptions {
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString InitialDir;
    QString FileName;
  };

  virtual ~IHost() = default;
  virtual void SetStatusText(const QString& text) = 0;    // status bar panel 0
  virtual void AddLogLine(const QString& line) = 0;       // the Run info log memo
  virtual void ClearLog() = 0;
  virtual void SetLoadingProgress(const QString& text) = 0;  // the loading form's label
  virtual void ShowMessage(const QString& text) = 0;         // modal information box
  virtual TMsgResult AskQuestion(const QString& text, TMsgButtons buttons) = 0;
  // Folder choice; false when the user cancels.
  virtual bool SelectFolder(const QString& caption, QString& folder) = 0;
  virtual QString DeviceSetupID() const = 0;  // the current device set-up identifier (decimal text)
  virtual bool DevicesValidated() const = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;  // the main window's 100 ms timer
  virtual bool TimerEnabled() const = 0;

  // Dialogs of the main window's editors. A host without them cancels (the defaults below).
  // The chosen file goes into fileName; false when cancelled. The save dialog asks before overwriting.
  virtual bool OpenFileDialog(const TFileDialogOptions& options, QString& fileName) { return false; }
  virtual bool SaveFileDialog(const TFileDialogOptions& options, QString& fileName) { return false; }
  // The save dialog that also says which entry of the filter (counted from 1) the user chose;
  // `filterIndex` comes in as the entry shown first. A host without filter entries takes the first.
  virtual bool SaveFileDialogWithFilter(const TFileDialogOptions& options, QString& fileName, int& filterIndex) {
    filterIndex = 1;
    return SaveFileDialog(options, fileName);
  }
  // A text input box showing `value` at first; false when cancelled (value then stays as it was).
  virtual bool InputQuery(const QString& title, const QString& prompt, QString& value) { return false; }
  // A titled warning with Yes and No, No the default (before resets and device changes).
  virtual TMsgResult AskWarning(const QString& title, const QString& text) { return TMsgResult::No; }
};

}  // namespace tyrne
