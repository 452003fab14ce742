/*
 * Polls an instrument over a Prologix link until its status byte reports a result, and fetches
 * that result in a separate call. Both functions leave the latest answer and status in the
 * caller's TGpibExchange. ReadGpibResult does not check readiness itself, so the wait belongs
 * before it.
 */
#include "core/engine/GpibResultWait.h"

#include "base/FormatPattern.h"
#include "core/engine/MeasuringEngine.h"
#include "instruments/catalogue/InstrumentCatalogue.h"
#include "instruments/serial/Prologix.h"
#include "instruments/serial/PrologixCommands.h"

namespace tyrne {

bool WaitForGpibResult(TMeasuringEngine& e, TPrologix& link, const QString& id, double waitSeconds,
                       const QString& statusPrefix, std::int64_t pauseMs, TGpibExchange& last) {
  TimeStamp_TStringList& fb = e.Feedback();
  // When the close request is set or the time is up beforehand, no poll is made and last stays as
  // the caller passed it.
  while (!e.CloseRequested()) {
    const double elapsed = double(e.MsSinceStart()) / 1000.0;
    if (!(elapsed < waitSeconds)) break;  // also for a wait that is no number
    e.SetSweepText(statusPrefix + " *** Elapsed " + QString::number(elapsed, 'f', 0) + "/" +
                   QString::number(waitSeconds, 'f', 0) + " seconds");
    e.ShowEngineStatus();
    const TSerialResponse r = link.GPIBSend2(PrologixSpoll(), true);
    last.Answer = r.ResponseText().trimmed();
    last.Status = r.Status;
    fb.Add("");
    fb.Add("++spoll:");
    // Milliseconds become days here: 90000 ms show as 00:01:30, the time since the start and not
    // the clock time.
    fb.Add("Time   : " + FormatDateTime("hh:nn:ss", double(e.MsSinceStart()) / 86400000.0));
    fb.Add("Query  : " + QString::fromLatin1(r.SentMessage));
    fb.Add("Answer : " + last.Answer);
    fb.Add("Status : " + last.Status);
    // A failed exchange is not taken as ready, whatever its answer says.
    if (r.Status.isEmpty() && StatusByteReady(id, last.Answer)) return true;
    if (pauseMs > 0) e.Sleep(pauseMs);
  }
  return false;
}

bool ReadGpibResult(TMeasuringEngine& e, TPrologix& link, TGpibExchange& result) {
  const TSerialResponse r = link.GPIBSend2(PrologixReadEoi(), true);
  result.Answer = r.ResponseText().trimmed();
  result.Status = r.Status;
  TimeStamp_TStringList& fb = e.Feedback();
  fb.Add("");
  fb.Add("++read eoi");
  fb.Add("Result-> " + result.Answer);
  fb.Add("Status-> " + r.Status.trimmed());
  return r.Status.isEmpty();
}

}  // namespace tyrne
