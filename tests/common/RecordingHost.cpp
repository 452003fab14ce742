#include "tests/common/RecordingHost.h"

namespace tyrne::test {

void TRecordingHost::SetStatusText(const QString& text) { StatusTexts.append(text); }

void TRecordingHost::AddLogLine(const QString& line) { LogLines.append(line); }

void TRecordingHost::ClearLog() {
  LogLines.clear();
  ++LogClears;
}

void TRecordingHost::SetLoadingProgress(const QString& text) { LoadingProgress.append(text); }

void TRecordingHost::ShowMessage(const QString& text) { Messages.append(text); }

IHost::TMsgResult TRecordingHost::AskQuestion(const QString& text, TMsgButtons buttons) {
  Questions.append({text, buttons});
  return answers_.isEmpty() ? DefaultAnswer : answers_.takeFirst();
}

bool TRecordingHost::SelectFolder(const QString& caption, QString& folder) {
  FolderPrompts.append({caption, folder});
  if (folderAnswers_.isEmpty()) return false;
  const std::optional<QString> answer = folderAnswers_.takeFirst();
  if (!answer) return false;
  folder = *answer;
  return true;
}

void TRecordingHost::SetTimerEnabled(bool enabled) {
  Timer = enabled;
  TimerSwitches.append(enabled);
}

}  // namespace tyrne::test
