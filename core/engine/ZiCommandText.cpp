/*
 * Applies a command text to the analyser in a single loop over its parsed steps. A pause sleeps on
 * the engine; a line is parsed, then sent as an integer or a double, or reported in Feedback as
 * not set.
 */
#include "core/engine/ZiCommandText.h"

#include <cmath>
#include <cstdint>

#include "core/base/Logging.h"
#include "core/base/NumberText.h"
#include "core/engine/MeasuringEngine.h"
#include "instruments/catalogue/CommandText.h"
#include "instruments/zi/ZHInst.h"
#include "instruments/zi/ZiAPI.h"

namespace tyrne {

void ParseAndSendZIAPI(TMeasuringEngine& e, const QString& text, double frequency) {
  TLogCategory& log = LogEngine();
  log.EnterMethod("ParseAndSendZIAPI");
  TimeStamp_TStringList& fb = e.Feedback();
  TZHInst* driver = e.MfiaDriver();
  // Null without a driver or without its API; the loop still runs then, so pauses are kept and
  // lines are reported.
  TziAPI* api = driver ? driver->API.get() : nullptr;
  const QString frequencyText = FloatToStr(frequency);
  for (const TCommandStep& step : TCommandText::Parse(text)) {
    if (step.Kind == TCommandStep::TKind::Pause) {
      fb.Add("Sleeping for " + QString::number(step.PauseMs) + " ms");
      e.Sleep(step.PauseMs);
      continue;
    }
    const TZiCommandLine line = TZiCommandLine::Parse(step.Line, frequencyText);
    if (!line.Valid) {
      fb.Add("ZAPI commands before measurement point had a faulty line skipped: " + step.Line);
      fb.Add("ZAPI correct format: node path|<variable type>|value as string|optional comments");
      fb.Add("ZAPI double format: 123.4E+2");
      continue;
    }
    log.Send("Parsing line: " + line.Upper);
    if (api == nullptr) {
      fb.Add("No MFIA driver: not set: " + line.Upper);
    } else if (line.Type == TZiCommandLine::TType::Integer && line.NumberOk) {
      // The template argument picks the type the node is set with, so it has to match the type
      // named in the line.
      api->SetValue<std::int64_t>(line.Path, line.IntValue);
    } else if (line.Type == TZiCommandLine::TType::Double && line.NumberOk && std::isfinite(line.DoubleValue)) {
      api->SetValue<double>(line.Path, line.DoubleValue);
    } else if (line.Type != TZiCommandLine::TType::Other) {
      // Reached by an integer or double line whose value was not read, and by a double that is
      // infinite or NaN.
      fb.Add("ZAPI value is no number, not set: " + line.Value);
    }
    fb.Add("ZAPI: " + line.Upper);
  }
  log.ExitMethod("ParseAndSendZIAPI");
}

}  // namespace tyrne
