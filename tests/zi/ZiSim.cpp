#include "tests/zi/ZiSim.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "instruments/zi/ZiFunctions.h"

namespace tyrne::test {

namespace {

// Raises on a missing symbol, so a finished constructor leaves no null pointer behind. The cast is
// unchecked: F must match the signature the library exports.
template <class F>
F Lookup(void* handle, const char* name) {
  void* address = dlsym(handle, name);
  if (address == nullptr) throw std::runtime_error(std::string("stand-in library lacks ") + name);
  return reinterpret_cast<F>(address);
}

}  // namespace

TZiSim::TZiSim(const char* libraryFile) {
  TZIUtilities::SetLibraryPath(QString::fromLocal8Bit(libraryFile));
  // RTLD_NOW makes unresolved functions fail here rather than at a first call, and RTLD_LOCAL
  // keeps the library's names from serving later loads.
  handle_ = dlopen(libraryFile, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw std::runtime_error(std::string("cannot load ") + libraryFile);
  reset_ = Lookup<SimZiResetFn>(handle_, "simZiReset");
  force_ = Lookup<SimZiForceResultFn>(handle_, "simZiForceResult");
  queue_ = Lookup<SimZiQueueImpedanceFn>(handle_, "simZiQueueImpedance");
  arrival_ = Lookup<SimZiQueueImpedanceArrivalFn>(handle_, "simZiQueueImpedanceArrival");
  stream_ = Lookup<SimZiSetImpedanceStreamFn>(handle_, "simZiSetImpedanceStream");
  pollsWait_ = Lookup<SimZiSetPollsWaitFn>(handle_, "simZiSetPollsWait");
  waitedMs_ = Lookup<SimZiPollWaitedMsFn>(handle_, "simZiPollWaitedMs");
  setString_ = Lookup<SimZiSetNodeStringFn>(handle_, "simZiSetNodeString");
  setInt_ = Lookup<SimZiSetNodeIntFn>(handle_, "simZiSetNodeInt");
  setDiscovery_ = Lookup<SimZiSetDiscoveryFieldFn>(handle_, "simZiSetDiscoveryField");
  log_ = Lookup<SimZiCallLogFn>(handle_, "simZiCallLog");
  clearLog_ = Lookup<SimZiClearLogFn>(handle_, "simZiClearLog");
  connections_ = Lookup<SimZiCountFn>(handle_, "simZiOpenConnections");
  events_ = Lookup<SimZiCountFn>(handle_, "simZiLiveEvents");
  // The library can stay loaded from one test to the next, so its state is cleared before use.
  Reset();
}

TZiSim::~TZiSim() {
  // Gives up this object's load only; one held by the binding is counted separately.
  dlclose(handle_);
  TZIUtilities::SetLibraryPath(QString());
}

void TZiSim::Reset() const { reset_(); }
void TZiSim::Force(const char* function, ZIResult code, int times) const { force_(function, code, times); }
void TZiSim::QueueImpedance(const char* path, const TZIImpedanceSample& sample) const { queue_(path, &sample); }
void TZiSim::QueueArrival(const char* path, const TZIImpedanceSample& sample) const { arrival_(path, &sample); }
// Takes a pointer where the queueing calls take a reference, so a null reaches the library as it
// is.
void TZiSim::SetStream(const char* path, const TZIImpedanceSample* sample) const { stream_(path, sample); }
void TZiSim::SetPollsWait(bool on) const { pollsWait_(on ? 1 : 0); }
std::int64_t TZiSim::PollWaitedMs() const { return waitedMs_(); }
// The UTF-8 bytes are a temporary that ends with this statement; the pointer is good only during
// the call.
void TZiSim::SetNode(const char* path, const QString& text) const { setString_(path, text.toUtf8().constData()); }
void TZiSim::SetNode(const char* path, std::int64_t value) const { setInt_(path, value); }
void TZiSim::SetDiscoveryField(const char* key, const char* jsonValue) const { setDiscovery_(key, jsonValue); }

QStringList TZiSim::Calls() const {
  // The first call, without a buffer, asks for the length; one byte is added for the terminator,
  // so 30 characters get 31 bytes. An empty log ends as an empty list, because empty parts are
  // skipped.
  std::vector<char> buffer(log_(nullptr, 0) + 1);
  log_(buffer.data(), std::uint32_t(buffer.size()));
  return QString::fromUtf8(buffer.data()).split('\n', Qt::SkipEmptyParts);
}

QStringList TZiSim::Calls(const QString& function) const {
  QStringList out;
  // The name must be the whole line or be followed by a space, so asking for "ziAPIPollData" does
  // not pick up "ziAPIPollDataEx".
  for (const QString& line : Calls())
    if (line == function || line.startsWith(function + ' ')) out << line;
  return out;
}

void TZiSim::ClearCalls() const { clearLog_(); }

int TZiSim::OpenConnections() const { return connections_(); }
int TZiSim::LiveEvents() const { return events_(); }

}  // namespace tyrne::test
