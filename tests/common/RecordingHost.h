#pragma once
// A host for tests: records what the core shows and answers prompts from a script, so nothing blocks.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "base/Host.h"

namespace tyrne::test {

class TRecordingHost : public IHost {
 public:
  struct TFolderPrompt {
    QString caption;
    QString initialFolder;
  };
  struct TQuestion {
    QString text;
    TMsgButtons buttons;
  };
  struct TFileDialog {
    bool save;
    TFileDialogOptions options;
  };
  struct TInput {
    QString title;
    QString prompt;
    QString initial;
  };
  struct TWarning {
    QString title;
    QString text;
  };

  // Scripted answers, used in order. A folder answer of std::nullopt cancels the dialog; when the script is
  // exhausted, folder dialogs are cancelled and questions get DefaultAnswer.
  void QueueFolder(std::optional<QString> answer) { folderAnswers_.append(answer); }
  void QueueAnswer(TMsgResult answer) { answers_.append(answer); }
  // File and input answers: std::nullopt cancels; an exhausted script cancels. Warnings take the question
  // answers (an exhausted script gives No, the box's default).
  void QueueFile(std::optional<QString> answer) {
    fileAnswers_.append(answer);
    fileFilters_.append(0);
  }
  // A save answer that also chooses filter entry `filterIndex` (from 1) in SaveFileDialogWithFilter; the
  // plain answers keep the entry that came in.
  void QueueFile(const QString& answer, int filterIndex) {
    fileAnswers_.append(answer);
    fileFilters_.append(filterIndex);
  }
  void QueueInput(std::optional<QString> answer) { inputAnswers_.append(answer); }
  // Runs while a file dialog is open, before it answers (what the program does meanwhile: a timer tick).
  std::function<void()> WhileFileDialogOpen;
  TMsgResult DefaultAnswer = TMsgResult::Cancel;
  // ShowMessage raises instead of showing (a window that cannot show a box).
  bool MessageFails = false;

  // What the core did, in order.
  QStringList StatusTexts;
  QStringList LogLines;  // the log memo's lines (ClearLog empties it)
  int LogClears = 0;
  QStringList LoadingProgress;
  QStringList Messages;
  QList<TQuestion> Questions;
  QList<TFolderPrompt> FolderPrompts;
  QList<TFileDialog> FileDialogs;
  QList<TInput> Inputs;
  QList<TWarning> Warnings;

  // What the core reads.
  QString SetupID = "0";
  bool Validated = false;
  bool Timer = true;
  QList<bool> TimerSwitches;  // every SetTimerEnabled call

  void SetStatusText(const QString& text) override;
  void AddLogLine(const QString& line) override;
  void ClearLog() override;
  void SetLoadingProgress(const QString& text) override;
  void ShowMessage(const QString& text) override;
  TMsgResult AskQuestion(const QString& text, TMsgButtons buttons) override;
  bool SelectFolder(const QString& caption, QString& folder) override;
  QString DeviceSetupID() const override { return SetupID; }
  bool DevicesValidated() const override { return Validated; }
  void SetTimerEnabled(bool enabled) override;
  bool TimerEnabled() const override { return Timer; }
  bool OpenFileDialog(const TFileDialogOptions& options, QString& fileName) override;
  bool SaveFileDialog(const TFileDialogOptions& options, QString& fileName) override;
  bool SaveFileDialogWithFilter(const TFileDialogOptions& options, QString& fileName, int& filterIndex) override;
  bool InputQuery(const QString& title, const QString& prompt, QString& value) override;
  TMsgResult AskWarning(const QString& title, const QString& text) override;

 private:
  QList<std::optional<QString>> folderAnswers_;
  QList<TMsgResult> answers_;
  QList<std::optional<QString>> fileAnswers_;
  QList<int> fileFilters_;  // per file answer: the filter entry it chooses, 0 for the one that came in
  QList<std::optional<QString>> inputAnswers_;
  bool FileDialog(bool save, const TFileDialogOptions& options, QString& fileName);
};

}  // namespace tyrne::test
