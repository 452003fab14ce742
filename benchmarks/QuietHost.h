#pragma once
// A host for benchmarks: no windows, no log; questions get Answer, the timer keeps its state.
#include <QString>

#include "base/Host.h"

namespace tyrne::bench {

class TQuietHost : public IHost {
 public:
  void SetStatusText(const QString&) override {}
  void AddLogLine(const QString&) override {}
  void ClearLog() override {}
  void SetLoadingProgress(const QString&) override {}
  void ShowMessage(const QString&) override {}
  TMsgResult AskQuestion(const QString&, TMsgButtons) override { return Answer; }
  bool SelectFolder(const QString&, QString&) override { return false; }
  QString DeviceSetupID() const override { return SetupID; }
  bool DevicesValidated() const override { return Validated; }
  void SetTimerEnabled(bool on) override { Timer = on; }
  bool TimerEnabled() const override { return Timer; }

  TMsgResult Answer = TMsgResult::No;
  QString SetupID = QStringLiteral("0");
  bool Validated = false;
  bool Timer = true;
};

// A host for passes of the run control: questions are answered Ok, the device set-up "77" is validated and
// switching the timer changes nothing.
class TPassHost : public TQuietHost {
 public:
  TPassHost() {
    Answer = TMsgResult::Ok;
    SetupID = QStringLiteral("77");
    Validated = true;
  }
  void SetTimerEnabled(bool) override {}
};

}  // namespace tyrne::bench
