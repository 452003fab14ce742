/*
 * Works through a parsed command text step by step, looking at the close request before each one
 * and noting pauses and skipped steps in Feedback. RunInstrumentText only wraps the caller's
 * sender in the $GPIB1 check and replacement, then leaves the stepping to RunCommandSteps, so both
 * follow the same rules for pauses and closing.
 */
#include "core/engine/CommandRunner.h"

#include "base/Logging.h"
#include "core/engine/MeasuringEngine.h"
#include "core/model/ActionEvaluation.h"
#include "core/model/MeasurementNode.h"
#include "instruments/catalogue/CommandText.h"

namespace tyrne {

void RunCommandSteps(TMeasuringEngine& engine, const QString& text,
                     const std::function<void(const QString& line)>& sendLine, TOnClose onClose) {
  TimeStamp_TStringList& fb = engine.Feedback();
  for (const TCommandStep& step : TCommandText::Parse(text)) {
    // Asked again for each step, because the request can arrive during the pause or the send
    // before it.
    if (engine.CloseRequested()) {
      if (onClose == TOnClose::Drop) {
        fb.Add("Close requested: the rest of the command text is not sent");
        return;
      }
      if (step.Kind == TCommandStep::TKind::Pause) {
        fb.Add("Close requested: pause skipped: " + step.Line);
        continue;
      }
    }
    if (step.Kind == TCommandStep::TKind::Pause) {
      fb.Add("Sleeping for " + QString::number(step.PauseMs) + " ms");
      engine.Sleep(step.PauseMs);
      continue;
    }
    sendLine(step.Line);
  }
}

void RunInstrumentText(TMeasuringEngine& engine, const TMeasurementNode& copy, const QString& text,
                       const std::function<void(const QString& line)>& sendLine, TOnClose onClose) {
  RunCommandSteps(engine, text, [&](const QString& line) {
    // The return below leaves only the lambda, so the steps after a held-back line still run.
    if (line.contains("$GPIB1") && IsMissingActionValue(copy.AGPIB1)) {
      engine.Feedback().Add("Command held back, $GPIB1 has no value: " + line);
      LogEngine().Send("Command held back, $GPIB1 has no value: " + line);
      return;
    }
    sendLine(TCommandText::ReplaceGPIB1(line, copy.AGPIB1S));
  }, onClose);
}

}  // namespace tyrne
