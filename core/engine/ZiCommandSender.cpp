/*
 * Walks a command text step by step and turns its typed lines into node settings on the analyser.
 * RunCommandSteps hands the lines to the callback, which parses, checks, sets and reports one line
 * per call. Refused lines leave through FaultyLine, and what happened is written to the engine's
 * Feedback list.
 */
#include "core/engine/ZiCommandSender.h"

#include <cstdint>

#include "base/FloatToStrInterceptor.h"
#include "base/Logging.h"
#include "core/engine/CommandRunner.h"
#include "core/engine/MeasuringEngine.h"
#include "instruments/catalogue/CommandText.h"
#include "instruments/zi/ZHInst.h"
#include "instruments/zi/ZiAPI.h"

namespace tyrne {
namespace {

// An empty why means the format itself was wrong; otherwise it names the value that could not be
// read.
void FaultyLine(TimeStamp_TStringList& fb, const QString& line, const QString& why) {
  fb.Add("ZAPI commands before measurement point had a faulty line skipped: " + line);
  if (!why.isEmpty()) fb.Add(why);
  fb.Add("ZAPI correct format: node path|<variable type>|value as string|optional comments");
  fb.Add("ZAPI double format: 123.4E+2");
  LogEngine().Send("Faulty analyser line skipped: " + line);
}

}  // namespace

void ParseAndSendZIAPI(TMeasuringEngine& engine, const QString& text, double frequency) {
  LogEngine().EnterMethod("ParseAndSendZIAPI");
  TimeStamp_TStringList& fb = engine.Feedback();
  const QString frequencyText = FloatToStrDot(frequency);
  TZHInst* driver = engine.MfiaDriver();
  // Looked up once before the first step, so one connection check decides for the whole text.
  TziAPI* api = driver && driver->API && driver->API->Connected() ? driver->API.get() : nullptr;
  RunCommandSteps(engine, text, [&](const QString& line) {
    const TZiCommandLine z = TZiCommandLine::Parse(line, frequencyText);
    if (!z.Valid) {
      FaultyLine(fb, line, QString());
      return;
    }
    // A line of type Other sets nothing, so its value need not be a number.
    if (z.Type != TZiCommandLine::TType::Other && !z.NumberOk) {
      FaultyLine(fb, line, "ZAPI value is no " + QString(z.Type == TZiCommandLine::TType::Integer ? "whole " : "") +
                               "number: " + z.Value);
      // Leaves the callback only: this line is dropped, not the rest of the text.
      return;
    }
    LogEngine().Send("Parsing line: " + z.Upper);
    if (!api) {
      if (z.Type != TZiCommandLine::TType::Other) fb.Add("ZAPI: no analyser connected, not set: " + z.Path);
    } else if (z.Type == TZiCommandLine::TType::Integer) {
      api->SetValue<std::int64_t>(z.Path, z.IntValue);
    } else if (z.Type == TZiCommandLine::TType::Double) {
      api->SetValue<double>(z.Path, z.DoubleValue);
    }
    fb.Add("ZAPI: " + z.Upper);
  });
  LogEngine().ExitMethod("ParseAndSendZIAPI");
}

}  // namespace tyrne
