#include "core/engine/MfiaReading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Logging.h"
#include "base/NumberText.h"
#include "base/Rounding.h"
#include "core/engine/ExceptionText.h"
#include "core/engine/MeasuringEngine.h"
#include "core/model/MeasurementNode.h"
#include "instruments/zi/ZiAPI.h"
#include "instruments/zi/ZiFunctions.h"

namespace tyrne {
namespace {

constexpr std::uint32_t kFlagsMask = 0x78;  // bits 3 to 6: overflow and range flags of the sample

QString Hex8(std::uint32_t value) { return QString::number(value, 16).toUpper().rightJustified(8, u'0'); }
QString Bool(bool value) { return value ? "True" : "False"; }
// The repeatability test runs only for a ratio above 0; 0, less, or no number at all turns it off.
bool RatioTestOn(const TMeasurementNode& n) { return n.MFIARR > 0; }

class TMfiaCycles {
 public:
  TMfiaCycles(TMeasuringEngine& e, TziAPI& api, const TMeasurementNode& n, double f)
      : e_(e), api_(api), n_(n), log_(LogEngine()) {
    const std::int64_t t = RoundHalfEven(1000.0 / f + 5000.0);
    pollMs_ = std::uint32_t(t < 0 || t > 0x7FFFFFFF ? 5000 : t);
  }
  TMfiaReading Run(const QString& path);

 private:
  // A poll that delivered an event: the call succeeded and the buffer holds at least one value. A longer
  // wait is made of library polls of at most kMfiaPollSliceMs, so a close request ends it after the current
  // one.
  bool Poll(std::uint32_t timeoutMs) {
    std::uint32_t left = timeoutMs;
    do {
      const std::uint32_t slice = std::min(left, kMfiaPollSliceMs);
      if (api_.PollData(index_, slice) != ZI_SUCCESS) return false;
      if (api_.Event(index_).count > 0) return true;
      left -= slice;
    } while (left > 0 && !e_.CloseRequested());
    return false;
  }
  // A close request ends the reading: the ratio test waits no longer and does not pass.
  bool Closing() const {
    if (!e_.CloseRequested()) return false;
    log_.Send("Close requested, no second result");
    return true;
  }
  bool Sample(TZIImpedanceSample& sample) const { return EventToImpedanceSample(api_.Event(index_), sample); }
  // Reads and drops what is queued, at most kMfiaMaxDrainEvents events.
  void Drain(bool delivered) {
    int n = 0;
    while (delivered && n < kMfiaMaxDrainEvents) {
      delivered = Poll(0);
      ++n;
    }
    if (delivered) log_.Send("Drain stopped after " + QString::number(n) + " events, the queue did not run dry");
  }
  bool RatioTest();
  bool Accept(bool sampled, bool ratioPassed);

  TMeasuringEngine& e_;
  TziAPI& api_;
  const TMeasurementNode& n_;
  TLogCategory& log_;
  int index_ = -1;
  std::uint32_t pollMs_ = 5000;
  TZIImpedanceSample s1_{}, s2_{};
};

bool TMfiaCycles::RatioTest() {
  const double rr = n_.MFIARR;
  log_.Send("User defined RR>1, acquiring second result");
  // s2_ still holds the first sample, which would agree with itself if a close cut the second poll short.
  if (Closing()) return false;
  const bool queued = Poll(pollMs_);
  if (Closing()) return false;
  Drain(queued);
  if (Poll(pollMs_)) Sample(s2_);
  if (Closing()) return false;
  const double rR = s2_.realz == 0 ? -1 : s1_.realz / s2_.realz;
  const double rI = s2_.imagz == 0 ? -1 : s1_.imagz / s2_.imagz;
  log_.Send(" -> Desired ratio: " + FloatToStr(1 - rr) + " to " + FloatToStr(1 + rr));
  const bool passed = (1 - rr < rR && rR < 1 + rr) || (1 - rr < rI && rI < 1 + rr);
  log_.Send("1st R: " + FloatToStr(s1_.realz));
  log_.Send("2nd R: " + FloatToStr(s2_.realz));
  if (!passed) log_.Send("* Ratio: " + FloatToStr(std::fabs(rR)));
  log_.Send("1st I: " + FloatToStr(s1_.imagz));
  log_.Send("2nd I: " + FloatToStr(s2_.imagz));
  if (!passed) log_.Send("* Ratio: " + FloatToStr(std::fabs(rI)));
  log_.Send(passed ? " -> Ratio satisfied" : " ** Ratio failed");
  return passed;
}

bool TMfiaCycles::Accept(bool sampled, bool ratioPassed) {
  const bool flagsOk = (s2_.flags & kFlagsMask) == 0;
  log_.Send("FlagsOK    : " + Bool(flagsOk));
  log_.Send("Flags      : " + QString::number(s2_.flags) + " $" + Hex8(s2_.flags));
  log_.Send("Flags mask : " + QString::number(kFlagsMask) + " $" + Hex8(kFlagsMask));
  // A cycle without a sample has nothing to accept: its zeros are no reading of 0 ohms.
  if (!sampled) {
    log_.Send("No sample in this cycle");
    log_.Send("Failed result");
    return false;
  }
  if (!flagsOk) {
    log_.Send("Failed result");
    return false;
  }
  if (!RatioTestOn(n_)) {
    log_.Send("RRtesting is OFF");
  } else {
    log_.Send("RRtesting is ON");
    log_.Send(ratioPassed ? "Results Ratio is OK" : "Results Ratio is BAD");
  }
  log_.Send(ratioPassed ? "Accept result" : "Failed result");
  return ratioPassed;
}

TMfiaReading TMfiaCycles::Run(const QString& path) {
  TMfiaReading r;
  index_ = api_.EventAdd();
  // The subscription and the buffer end with the reading, also when it throws; a failure of either is
  // logged (a subscription left open keeps filling the analyser's queue).
  struct TRelease {
    TziAPI& api;
    const QString& path;
    TLogCategory& log;
    ~TRelease() {
      try {
        const ZIResult r = api.Unsubscribe(path);
        if (r != ZI_SUCCESS) log.Send("Unsubscribe " + path + " failed: " + Hex8(r));
      } catch (...) {
        log.Send("Unsubscribe " + path + " failed: " + ExceptionText(std::current_exception()));
      }
      try {
        api.EventsClear();
      } catch (...) {
        log.Send("Clearing the event buffers failed: " + ExceptionText(std::current_exception()));
      }
    }
  } release{api_, path, log_};
  TimeStamp_TStringList& fb = e_.Feedback();
  fb.Add("Subscribe  : " + path + " " + Hex8(api_.Subscribe(path)));
  fb.Add("GetValue   : " + Hex8(api_.GetValueAsPollData(path)));
  log_.Send("MFIA IC/IS node: " + n_.Caption);
  log_.Send("F: " + FloatToStr(n_.Frequency));
  const std::int64_t t0 = e_.Clock().TickMs();  // monotonic: a change of the local time moves no wait
  bool accepted = false, timedOut = false, ratioPassed = !RatioTestOn(n_);
  while (!accepted && !timedOut) {
    ++r.Cycles;
    log_.Send("Start of loop: " + QString::number(r.Cycles));
    e_.Sleep(pollMs_);
    bool delivered = Poll(0);
    if (r.Cycles == 1) delivered = Poll(0);
    Drain(delivered);

    s1_.realz = s1_.imagz = s2_.realz = s2_.imagz = 0;
    const bool sampled = Poll(pollMs_) && Sample(s1_);
    if (sampled) {
      s2_ = s1_;
      log_.Send("isa1 accuired");
      log_.Send("isa1 R: " + FloatToStr(s1_.realz));
      log_.Send("isa1 I: " + FloatToStr(s1_.imagz));
      log_.Send("isa1 P: " + FloatToStr(s1_.phase));
    }
    if (RatioTestOn(n_) && RatioTest()) ratioPassed = true;
    accepted = Accept(sampled, ratioPassed);

    const double elapsed = double(e_.Clock().TickMs() - t0) / 1000.0;
    log_.Send(" -> Time " + QString::number(std::int64_t(elapsed)) + "/" + FloatToStr(n_.ImpTimeout));
    // A time-out that is no number ends the wait too.
    timedOut = !(elapsed <= n_.ImpTimeout) || e_.CloseRequested();
  }
  if (timedOut) {
    log_.Send("Timeout took place");
    if (accepted) log_.Send("However, a valid result was obtained, using it");
  }
  r.F = s1_.frequency;
  if (accepted) {
    r.Accepted = true;
    r.R = (s1_.realz + s2_.realz) / 2;
    r.X = (s1_.imagz + s2_.imagz) / 2;
    log_.Send("Valid result added");
    log_.Send("R: " + FloatToStr(s1_.realz));
    log_.Send("I: " + FloatToStr(s1_.imagz));
    log_.Send("Pg: " + FloatToStr(s1_.phase));
    log_.Send("Pc: " + FloatToStr(std::atan(s1_.imagz / s1_.realz)));
    log_.Send("F: " + FloatToStr(s1_.frequency));
  }
  return r;
}

}  // namespace

TMfiaReading ReadMfia(TMeasuringEngine& e, TziAPI& api, const TMeasurementNode& n, const QString& zNodePath,
                      double f) {
  TMfiaCycles cycles(e, api, n, f);
  return cycles.Run(zNodePath + "/IMPS/0/SAMPLE");
}

}  // namespace tyrne
