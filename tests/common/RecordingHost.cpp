/*
 * Implements a host that never waits for a user. Prompts are recorded first, with the values the
 * caller passed in, and then answered from the front of a queue filled by the test. Questions and
 * warnings draw on one shared queue, so their answers must be queued in the order both kinds will
 * appear. File answers and their filter entries lie in two queues that have to advance together.
 */
#include "tests/common/RecordingHost.h"

#include <stdexcept>

namespace tyrne::test {

namespace {
// The next scripted answer into `value`; false when it cancels or the script is exhausted.
bool Take(QList<std::optional<QString>>& script, QString& value) {
  // On both false returns the value stays as the caller passed it. A queued cancel is used up all
  // the same.
  if (script.isEmpty()) return false;
  const std::optional<QString> answer = script.takeFirst();
  if (!answer) return false;
  value = *answer;
  return true;
}
}  // namespace

void TRecordingHost::SetStatusText(const QString& text) { StatusTexts.append(text); }

void TRecordingHost::AddLogLine(const QString& line) { LogLines.append(line); }

void TRecordingHost::ClearLog() {
  LogLines.clear();
  // The count shows that a clear took place, which an empty list alone cannot.
  ++LogClears;
}

void TRecordingHost::SetLoadingProgress(const QString& text) { LoadingProgress.append(text); }

void TRecordingHost::ShowMessage(const QString& text) {
  // Raised before the append, so a message that could not be shown is missing from Messages.
  if (MessageFails) throw std::runtime_error("the message box could not be created");
  Messages.append(text);
}

IHost::TMsgResult TRecordingHost::AskQuestion(const QString& text, TMsgButtons buttons) {
  Questions.append({text, buttons});
  return answers_.isEmpty() ? DefaultAnswer : answers_.takeFirst();
}

bool TRecordingHost::SelectFolder(const QString& caption, QString& folder) {
  // Recorded before Take overwrites the folder, so the prompt holds the initial folder and not the
  // answer.
  FolderPrompts.append({caption, folder});
  return Take(folderAnswers_, folder);
}

bool TRecordingHost::FileDialog(bool save, const TFileDialogOptions& options, QString& fileName) {
  FileDialogs.append({save, options});
  // Runs after the dialog is recorded and before its answer is taken, so an answer queued by the
  // callback can still serve this dialog.
  if (WhileFileDialogOpen) WhileFileDialogOpen();
  // Each file dialog uses up one filter entry, whether it opens, saves or is cancelled. Otherwise
  // later filter entries would go with the wrong file answers.
  if (!fileFilters_.isEmpty()) fileFilters_.removeFirst();
  return Take(fileAnswers_, fileName);
}

bool TRecordingHost::SaveFileDialogWithFilter(const TFileDialogOptions& options, QString& fileName,
                                              int& filterIndex) {
  // Read before FileDialog, which removes this entry.
  const int chosen = fileFilters_.isEmpty() ? 0 : fileFilters_.constFirst();
  const bool ok = FileDialog(true, options, fileName);
  // An answer queued with filter 2 sets the index to 2. A plain answer, stored as 0, or a cancel
  // leaves the caller's index alone.
  if (ok && chosen > 0) filterIndex = chosen;
  return ok;
}

bool TRecordingHost::OpenFileDialog(const TFileDialogOptions& options, QString& fileName) {
  return FileDialog(false, options, fileName);
}

bool TRecordingHost::SaveFileDialog(const TFileDialogOptions& options, QString& fileName) {
  return FileDialog(true, options, fileName);
}

bool TRecordingHost::InputQuery(const QString& title, const QString& prompt, QString& value) {
  Inputs.append({title, prompt, value});
  return Take(inputAnswers_, value);
}

IHost::TMsgResult TRecordingHost::AskWarning(const QString& title, const QString& text) {
  Warnings.append({title, text});
  // DefaultAnswer does not apply here: without a queued answer a warning gets No.
  return answers_.isEmpty() ? TMsgResult::No : answers_.takeFirst();
}

void TRecordingHost::SetTimerEnabled(bool enabled) {
  // Timer holds the current state that TimerEnabled reports, while the list also keeps calls that
  // change nothing.
  Timer = enabled;
  TimerSwitches.append(enabled);
}

}  // namespace tyrne::test
