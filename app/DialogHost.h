#pragma once
// Message boxes, questions, file, folder and input dialogs with Qt; and a host for the start sequence, which runs
// before the main window exists (it has no status bar, log or timer yet).
#include <functional>

#include "base/Host.h"

class QWidget;

namespace tyrne {

void ShowMessageBox(QWidget* parent, const QString& text);
IHost::TMsgResult AskQuestionBox(QWidget* parent, const QString& text, IHost::TMsgButtons buttons);
// The folder dialog opened on `folder`; false when cancelled.
bool ChooseFolderDialog(QWidget* parent, const QString& caption, QString& folder);
// The open or save dialog with the options; the save dialog asks before overwriting. False when cancelled.
// With `filterIndex`: the filter entry (from 1) shown first, and on return the one chosen; a typed name
// without extension takes the chosen entry's extension. A saved name whose dot starts no extension
// ("BaTiO3 0.5 mm") gets the default suffix too, asking before it replaces a file of that name.
bool ChooseFileDialog(QWidget* parent, const IHost::TFileDialogOptions& options, bool save, QString& fileName,
                      int* filterIndex = nullptr);
bool InputQueryBox(QWidget* parent, const QString& title, const QString& prompt, QString& value);
IHost::TMsgResult AskWarningBox(QWidget* parent, const QString& title, const QString& text);

// The Qt name filters of a filter "Description|*.a;*.b|Other|*.c": "Description (*.a *.b)", "Other (*.c)".
QStringList FileDialogNameFilters(const QString& filter);
// The extension of filter entry `index` (from 1) when its first pattern is "*.ext" ("tyr"); else empty.
QString FileDialogFilterSuffix(const QString& filter, int index);
// `fileName` with "." + `suffix` added when its name matches no pattern of the filter and has no extension
// of its own: none at all, or a dot that a digit or a blank follows ("x 0.5 mm" for "*.mea" gets ".mea",
// "run.dat" stays). Unchanged for an empty suffix.
QString FileNameWithFilterSuffix(const QString& fileName, const QString& filter, const QString& suffix);
// The suffix for a default extension "*.tdc", ".tdc" or "tdc": "tdc".
QString FileDialogDefaultSuffix(const QString& defaultExt);

// Runs an event handler; what it raises is shown through `host` and goes no further.
void RunShowingErrors(IHost& host, const std::function<void()>& handler);

class TDialogHost : public IHost {
 public:
  void SetStatusText(const QString&) override {}
  void AddLogLine(const QString&) override {}
  void ClearLog() override {}
  void SetLoadingProgress(const QString&) override {}
  void ShowMessage(const QString& text) override;
  TMsgResult AskQuestion(const QString& text, TMsgButtons buttons) override;
  bool SelectFolder(const QString& caption, QString& folder) override;
  QString DeviceSetupID() const override { return QStringLiteral("0"); }
  bool DevicesValidated() const override { return false; }
  void SetTimerEnabled(bool) override {}
  bool TimerEnabled() const override { return false; }
  bool OpenFileDialog(const TFileDialogOptions& options, QString& fileName) override;
  bool SaveFileDialog(const TFileDialogOptions& options, QString& fileName) override;
  bool SaveFileDialogWithFilter(const TFileDialogOptions& options, QString& fileName, int& filterIndex) override;
  bool InputQuery(const QString& title, const QString& prompt, QString& value) override;
  TMsgResult AskWarning(const QString& title, const QString& text) override;
};

}  // namespace tyrne
