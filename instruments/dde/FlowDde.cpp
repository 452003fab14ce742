/*
 * Wraps exchanges with the flow server so that callers get true or false and a text in error_, not
 * an exception from the client. Request, Poke and ReadFlow each put a TTimerOff on the stack
 * before they talk to the client; WriteSetpoint goes through Poke. RequestOnce leaves the timer
 * alone, so ReadFlow can repeat it under a single guard.
 */
#include "instruments/dde/FlowDde.h"

#include <QStringList>

#include "base/Clock.h"
#include "base/Host.h"
#include "base/NumberText.h"
#include "base/Rounding.h"
#include "instruments/dde/DdeClient.h"

namespace tyrne {
namespace {

constexpr int kExtraReads = 5;
constexpr std::int64_t kRereadPauseMs = 50;

}  // namespace

// Switches the timer off and, when it goes, back to what it was: a timer the user stopped stays stopped.
class TFlowDde::TTimerOff {
 public:
  // was_ is read in the initialiser list, before the body switches the timer off; without a host
  // both steps are skipped.
  explicit TTimerOff(IHost* host) : host_(host), was_(host && host->TimerEnabled()) {
    if (host_) host_->SetTimerEnabled(false);
  }
  ~TTimerOff() {
    if (host_) host_->SetTimerEnabled(was_);
  }
  TTimerOff(const TTimerOff&) = delete;
  TTimerOff& operator=(const TTimerOff&) = delete;

 private:
  IHost* host_;
  bool was_;
};

QString FlowDdeTopic(int channel) { return "C(" + QString::number(channel) + ")"; }
QString FlowDdeItem(int parameter) { return "P(" + QString::number(parameter) + ")"; }

TFlowDde::TFlowDde(IDdeClient& client, IHost* host, IClock& clock) : client_(client), host_(host), clock_(clock) {}

bool TFlowDde::RequestOnce(int channel, int parameter, QString& text) {
  error_.clear();
  try {
    return client_.Request(kFlowDdeService, FlowDdeTopic(channel), FlowDdeItem(parameter), text, error_);
  } catch (const std::exception& e) {
    error_ = QString::fromLocal8Bit(e.what());
  } catch (...) {
    error_ = "Exception";
  }
  return false;
}

bool TFlowDde::Request(int channel, int parameter, QString& text) {
  const TTimerOff off(host_);
  return RequestOnce(channel, parameter, text);
}

bool TFlowDde::Poke(int channel, int parameter, const QString& line) {
  const TTimerOff off(host_);
  error_.clear();
  try {
    return client_.Poke(kFlowDdeService, FlowDdeTopic(channel), FlowDdeItem(parameter), QStringList{line}, error_);
  } catch (const std::exception& e) {
    error_ = QString::fromLocal8Bit(e.what());
  } catch (...) {
    error_ = "Exception";
  }
  return false;
}

bool TFlowDde::ReadFlow(int channel, double& value) {
  const TTimerOff off(host_);
  // One read and up to 5 more, so a text that never becomes a number adds 5 x 50 = 250 ms of
  // pauses, with the timer off throughout.
  for (int attempt = 0; attempt <= kExtraReads; ++attempt) {
    if (attempt > 0) clock_.Sleep(kRereadPauseMs);
    QString text;
    // Only a text that is no number is read again; a request that failed (no server) gives up at once.
    if (!RequestOnce(channel, flowdde::kMeasured, text)) return false;
    if (TryStrToFloatEitherSeparator(text.trimmed(), value)) return true;
    // Lasts only if this was the final attempt, as RequestOnce clears error_ when it starts.
    error_ = "No number: '" + text + "'";
  }
  return false;
}

bool TFlowDde::WriteSetpoint(int channel, double value) {
  const std::int64_t whole = RoundHalfEven(value);
  // Tested before Poke, so a refused value leaves the timer untouched as well.
  if (whole == kInvalidInt64) {
    error_ = "The set point is missing; nothing sent";
    return false;
  }
  return Poke(channel, flowdde::kSetpoint, QString::number(whole));
}

}  // namespace tyrne
