// A stand-in for the analyser's vendor library: exports every name the binding looks up and simulates one
// data server with an MFIA "dev1234" behind it, far enough for the program's calls. Node paths are
// case-insensitive; every call is logged; results can be forced; subscribed nodes deliver queued
// impedance events to polls, and an impedance node's current sample comes with the poll after
// ziAPIGetValueAsPollData. One file because every export shares the same small state.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "instruments/zi/ZiTypes.h"
#include "tests/sim/ziapi/SimZiControl.h"

using tyrne::TZIEvent;
using tyrne::TZIImpedanceSample;
using tyrne::ZIConnection;
using tyrne::ZIResult;

// C linkage keeps the names unmangled, and default visibility keeps them exported even when the
// library is built with hidden symbols; both are needed to find the functions by name.
#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr ZIResult kOk = 0;
constexpr ZIResult kGeneral = 0x8000;
constexpr ZIResult kConnectionInvalid = 0x800C;
constexpr ZIResult kNotFound = 0x8010;
constexpr ZIResult kLength = 0x8011;
constexpr ZIResult kNotImplemented = 0x8014;
// No call here returns this by itself: a poll that finds nothing returns kOk with a count of 0. It
// appears only when a test forces it.
constexpr ZIResult kTimeoutWarning = 0x4001;

const char* const kVersion = "23.02";
constexpr std::uint32_t kRevision = 2302045678u;

// What a connection handle points to. A handle counts as valid only while its address is in
// TState::conns.
struct TConn {
  bool connected = false;
};

using TValue = std::variant<std::int64_t, double, std::string>;

// The state behind all the exports. The helpers that take a TState& expect the caller to hold its
// lock already. Subscriptions and queues are kept here and not per connection, so a second
// connection sees the same ones.
struct TState {
  std::mutex lock;
  std::map<std::string, TValue> nodes;
  std::set<std::string> subscribed;
  std::deque<std::pair<std::string, TZIImpedanceSample>> queue;
  std::deque<std::pair<std::string, TZIImpedanceSample>> arrivals;  // for polls that wait
  std::unique_ptr<std::pair<std::string, TZIImpedanceSample>> stream;
  // The current sample of each impedance node (lower case): the last one delivered, zero at the start.
  std::map<std::string, TZIImpedanceSample> samples;
  // Current samples asked for with ziAPIGetValueAsPollData, delivered whether subscribed or not.
  std::deque<std::pair<std::string, TZIImpedanceSample>> polled;
  // Function name to the forced result and the number of calls it still applies to.
  std::map<std::string, std::pair<ZIResult, int>> forced;
  bool pollsWait = false;  // a poll that finds nothing sleeps its time-out
  std::int64_t waitedMs = 0;  // the time-outs of the polls that found nothing
  std::vector<std::string> log;
  // Handles made by ziAPIInit and not yet destroyed, connected or not.
  std::set<TConn*> conns;
  // Events allocated and not yet freed; a poll accepts no others.
  std::set<TZIEvent*> events;
  std::string lastError;
  // A pointer handed out stays good only until the next discovery call that rebuilds this text.
  std::string answer;  // text handed out by pointer (discovery)
  std::map<std::string, std::string> discoveryFields;  // JSON texts in place of the discovery defaults
  TState();
};

void Defaults(TState& s);

// Built on first use, so the defaults are in place whichever export is called first.
TState& S() {
  static TState state;
  return state;
}

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values other than EOF, and a plain char
  // above 0x7F may be negative.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Keys must be written in lower case, because the look-ups lower the path they are given; a key
// with a capital would never be found. The type stored here decides which getters accept the node
// and which type the JSON list shows.
void Defaults(TState& s) {
  s.nodes.clear();
  s.nodes["/zi/about/version"] = std::string(kVersion);
  s.nodes["/zi/about/revision"] = std::int64_t(kRevision);
  s.nodes["/zi/about/copyright"] = std::string("Stand-in data server");
  s.nodes["/zi/about/dataserver"] = std::string("Stand-in");
  s.nodes["/zi/about/fwrevision"] = std::int64_t(65000);
  s.nodes["/zi/config/open"] = std::int64_t(1);
  s.nodes["/zi/config/port"] = std::int64_t(8004);
  s.nodes["/zi/debug/level"] = std::int64_t(3);
  s.nodes["/zi/clockbase"] = 60e6;
  s.nodes["/dev1234/features/options"] = std::string("MD");
  s.nodes["/dev1234/imps/0/enable"] = std::int64_t(1);
  s.nodes["/dev1234/imps/0/output/on"] = std::int64_t(1);
  s.nodes["/dev1234/imps/0/freq"] = 1000.0;
  s.samples.clear();
  // The sample node is kept apart from s.nodes, so it can be asked for with
  // ziAPIGetValueAsPollData but does not show in the node lists.
  s.samples["/dev1234/imps/0/sample"] = TZIImpedanceSample{};
}

TState::TState() { Defaults(*this); }

std::string Num(double v) {
  char text[40];
  // 17 significant digits are enough to read the same double back. Whole numbers stay short
  // (1000.0 gives "1000"), but 0.1 gives "0.10000000000000001", which matters when a test compares
  // log lines.
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Logs the call; true (with the forced code in `code`) when a forced result takes its place.
bool Enter(TState& s, const char* name, const std::string& args, ZIResult& code) {
  // Logged before the forced result is looked up, so a call that is made to fail still appears in
  // the log.
  s.log.push_back(args.empty() ? std::string(name) : std::string(name) + " " + args);
  const auto it = s.forced.find(name);
  // A count of 0 or less never fires, so forcing a result with times 0 switches it off.
  if (it == s.forced.end() || it->second.second <= 0) return false;
  code = it->second.first;
  // With times 2 the next two calls get the code; the second removes the entry and the third runs
  // normally.
  if (--it->second.second == 0) s.forced.erase(it);
  // A forced kOk also skips the function's work, so its outputs stay unset, but the last error
  // text is left as it was.
  if (code != kOk) s.lastError = std::string(name) + " failed";
  return true;
}

// Use this for failures that ziAPIGetLastError should report; a bare return of a code leaves the
// earlier text standing.
ZIResult Fail(TState& s, ZIResult code, const std::string& text) {
  s.lastError = text;
  return code;
}

bool Connected(TState& s, ZIConnection c) {
  auto* conn = static_cast<TConn*>(c);
  // The set is searched before the pointer is followed, so a null or destroyed handle gives false
  // without being read.
  return conn != nullptr && s.conns.count(conn) != 0 && conn->connected;
}

// Copies text into a byte buffer of `size` bytes, always zero-terminated; kLength when it was cut.
ZIResult PutText(const std::string& text, char* buffer, std::uint32_t size, std::uint32_t* length) {
  // Nothing is written in this case, not even the length.
  if (buffer == nullptr || size == 0) return kLength;
  // One byte is kept for the terminator: "dev1234" in a buffer of 5 becomes "dev1" with length 4
  // and kLength, while a buffer of 8 takes it whole.
  const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  if (length) *length = std::uint32_t(n);
  return n == text.size() ? kOk : kLength;
}

// Decodes UTF-8 into one wchar_t per code point, which relies on the 32-bit wchar_t of Linux.
std::wstring Widen(const std::string& utf8) {
  std::wstring w;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    wchar_t cp = c;
    int extra = 0;
    // The lead byte gives its low bits and the number of bytes to follow. For C3 A9 that is 3 and
    // one more byte, and (3 << 6) | 0x29 makes 0xE9.
    if (c >= 0xF0) { cp = c & 0x07; extra = 3; }
    else if (c >= 0xE0) { cp = c & 0x0F; extra = 2; }
    else if (c >= 0xC0) { cp = c & 0x1F; extra = 1; }
    ++i;
    // The bound on i ends a sequence that is cut off at the end of the text without reading past
    // it.
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) cp = (cp << 6) | (utf8[i] & 0x3F);
    w += cp;
  }
  return w;
}

// The reverse of Widen; a null pointer gives an empty string.
std::string Narrow(const wchar_t* w) {
  std::string out;
  for (; w && *w; ++w) {
    const auto cp = std::uint32_t(*w);
    // The number of bytes follows from the size of the code point: 0x20AC is below 0x10000, so it
    // becomes the three bytes E2 82 AC.
    if (cp < 0x80) out += char(cp);
    else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) { out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
    else { out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
  }
  return out;
}

// Gives a value of any type as text, so the string and byte getters work on number nodes too: the
// frequency 1000.0 reads as "1000".
std::string Text(const TValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  return Num(std::get<double>(v));
}

std::string JsonEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    // A quote or backslash would otherwise end or alter the JSON string it is placed in.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Lets a null argument be logged and looked up like any text; building a std::string from a null
// pointer is undefined.
std::string P(const char* path) { return path ? std::string(path) : std::string("(null)"); }

// Nodes at or below path (case-insensitive), upper-case as the server lists them.
std::vector<std::string> NodesUnder(TState& s, const char* path) {
  std::string prefix = Lower(P(path));
  if (prefix == "/") prefix.clear();
  std::vector<std::string> out;
  // The map is ordered by its lower-case keys, so the list comes out sorted whatever order the
  // nodes were set in.
  for (const auto& [key, value] : s.nodes)
    if (key.compare(0, prefix.size(), prefix) == 0) out.push_back(Upper(key));
  return out;
}

}  // namespace

// Has to be the first statement of an export. It declares s and guard in the function's own scope,
// so the lock is held until the function returns. __func__ is the export's name, which makes the
// names in the log and the names to force the same. When a result is forced, the macro itself
// returns.
#define SIM_ENTER(args)                                  \
  TState& s = S();                                       \
  std::lock_guard guard(s.lock);                         \
  if (ZIResult forced = 0; Enter(s, __func__, args, forced)) return forced

SIM_EXPORT ZIResult ziAPIInit(ZIConnection* conn) {
  SIM_ENTER("");
  if (conn == nullptr) return kGeneral;
  // The new handle is not connected yet; it lives until ziAPIDestroy, whether or not it is ever
  // connected.
  auto* c = new TConn;
  s.conns.insert(c);
  *conn = c;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIDestroy(ZIConnection conn) {
  SIM_ENTER("");
  auto* c = static_cast<TConn*>(conn);
  // Erased by address before the delete, so a null or already destroyed handle is refused instead
  // of being freed again. Disconnecting first is not required.
  if (s.conns.erase(c) == 0) return kConnectionInvalid;
  delete c;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIConnect(ZIConnection conn, const char* host, std::uint16_t port) {
  SIM_ENTER(P(host) + " " + std::to_string(port));
  auto* c = static_cast<TConn*>(conn);
  // Null is refused here as well, since it is never put in the set. Host and port are only logged:
  // any address connects.
  if (s.conns.count(c) == 0) return Fail(s, kConnectionInvalid, "Invalid connection");
  c->connected = true;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIConnectEx(ZIConnection conn, const char* host, std::uint16_t port, std::int32_t level,
                                   const char* impl) {
  // The level and the implementation go into the log and have no other effect;
  // ziAPIGetConnectionAPILevel does not report the level given here.
  SIM_ENTER(P(host) + " " + std::to_string(port) + " " + std::to_string(level) + " " + P(impl));
  auto* c = static_cast<TConn*>(conn);
  if (s.conns.count(c) == 0) return Fail(s, kConnectionInvalid, "Invalid connection");
  c->connected = true;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIDisconnect(ZIConnection conn) {
  SIM_ENTER("");
  if (!Connected(s, conn)) return Fail(s, kConnectionInvalid, "Not connected");
  // Only the flag changes: the handle can be connected again and still has to be destroyed. A
  // second disconnect in a row fails.
  static_cast<TConn*>(conn)->connected = false;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIListNodes(ZIConnection conn, const char* path, char* buffer, std::uint32_t size,
                                   std::uint32_t flags) {
  SIM_ENTER(P(path) + " " + std::to_string(size) + " " + std::to_string(flags));
  if (!Connected(s, conn)) return Fail(s, kConnectionInvalid, "Not connected");
  std::string text;
  // Newlines stand between the names and not after the last one. If nothing matches, the result is
  // an empty text and kOk.
  for (const std::string& n : NodesUnder(s, path)) text += (text.empty() ? "" : "\n") + n;
  return PutText(text, buffer, size, nullptr);
}

SIM_EXPORT ZIResult ziAPIListNodesJSON(ZIConnection conn, const char* path, char* buffer, std::uint32_t size,
                                       std::uint32_t flags) {
  SIM_ENTER(P(path) + " " + std::to_string(size) + " " + std::to_string(flags));
  if (!Connected(s, conn)) return Fail(s, kConnectionInvalid, "Not connected");
  std::string text = "{\n";
  bool first = true;
  for (const std::string& n : NodesUnder(s, path)) {
    // The names come back in upper case, so they are lowered again to find the entry; with the
    // upper-case name, operator[] would add an empty node.
    const TValue& v = s.nodes[Lower(n)];
    const char* type = std::holds_alternative<std::int64_t>(v) ? "Integer (64 bit)"
                       : std::holds_alternative<double>(v)     ? "Double"
                                                                : "String";
    text += std::string(first ? "" : ",\n") + "  \"" + n + "\": {\"Node\": \"" + n +
            "\", \"Description\": \"Stand-in node\", \"Properties\": \"Read, Write\", \"Type\": \"" + type + "\"}";
    first = false;
  }
  text += "\n}";
  return PutText(text, buffer, size, nullptr);
}

SIM_EXPORT TZIEvent* ziAPIAllocateEventEx() {
  // Written out without SIM_ENTER because it returns a pointer and not a ZIResult; a result forced
  // for this name therefore has no effect.
  TState& s = S();
  std::lock_guard guard(s.lock);
  s.log.push_back("ziAPIAllocateEventEx");
  // Zeroed memory, so a fresh event reads as empty before its first poll.
  auto* e = static_cast<TZIEvent*>(std::calloc(1, sizeof(TZIEvent)));
  if (e) s.events.insert(e);
  return e;
}

SIM_EXPORT ZIResult ziAPIDeallocateEventEx(TZIEvent* event) {
  SIM_ENTER("");
  // Only events in the set are freed; null, a foreign pointer or a second free gets kGeneral.
  if (s.events.erase(event) == 0) return kGeneral;
  std::free(event);
  return kOk;
}

SIM_EXPORT ZIResult ziAPIGetError(ZIResult code, const char** message, std::int32_t* base) {
  // Does not go through Enter, so its result cannot be forced; asking for the text of a forced
  // error still works.
  TState& s = S();
  std::lock_guard guard(s.lock);
  s.log.push_back("ziAPIGetError " + std::to_string(code));
  struct TText {
    ZIResult code;
    const char* text;
  };
  static const TText kTexts[] = {{kOk, "Success (no error)"},
                                 {kTimeoutWarning, "Timeout during poll"},
                                 {kGeneral, "Generic error"},
                                 {kConnectionInvalid, "Connection invalid"},
                                 {kNotFound, "Node not found"},
                                 {kLength, "Provided buffer is too small"},
                                 {kNotImplemented, "Command not implemented"}};
  // Stays when the code is not in the table; the call returns kOk all the same.
  const char* text = "Unknown error";
  for (const TText& t : kTexts)
    if (t.code == code) text = t.text;
  if (message) *message = text;
  // The base is the start of the range the code lies in: 0x4001 gives 0x4000 and 0x8010 gives
  // 0x8000.
  if (base) *base = code == 0 ? 0 : code < 0x8000 && code >= 0x4000 ? 0x4000 : code >= 0x8000 && code < 0xC000 ? 0x8000 : 0xC000;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIListImplementations(char* buffer, std::uint32_t size) {
  SIM_ENTER(std::to_string(size));
  // Each name ends with a newline, the last one included, unlike the list from ziAPIListNodes.
  return PutText("ziAPI_Core\nziAPI_AsyncSocket\nziAPI_ziServer1\n", buffer, size, nullptr);
}

SIM_EXPORT ZIResult ziAPIGetConnectionAPILevel(ZIConnection conn, std::int32_t* level) {
  SIM_ENTER("");
  if (!Connected(s, conn)) return Fail(s, kConnectionInvalid, "Not connected");
  if (level) *level = 6;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIGetVersion(const char** version) {
  SIM_ENTER("");
  // Points at constant text, so the caller may keep it; no connection is needed.
  if (version) *version = kVersion;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIGetRevision(std::uint32_t* revision) {
  SIM_ENTER("");
  if (revision) *revision = kRevision;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIUpdateDevices(ZIConnection conn) {
  SIM_ENTER("");
  // The failure code comes back without a new last error text.
  return Connected(s, conn) ? kOk : kConnectionInvalid;
}

SIM_EXPORT ZIResult ziAPIConnectDevice(ZIConnection conn, const char* serial, const char* iface,
                                       const char* params) {
  SIM_ENTER(P(serial) + " " + P(iface) + " " + P(params));
  // The serial is not checked against the simulated device; tests see in the log what was asked
  // for.
  return Connected(s, conn) ? kOk : kConnectionInvalid;
}

SIM_EXPORT ZIResult ziAPIDisconnectDevice(ZIConnection conn, const char* serial) {
  SIM_ENTER(P(serial));
  return Connected(s, conn) ? kOk : kConnectionInvalid;
}

namespace {

// The node for a read: kNotFound unless connected and present.
ZIResult Find(TState& s, ZIConnection conn, const char* path, const TValue*& value) {
  if (!Connected(s, conn)) return Fail(s, kConnectionInvalid, "Not connected");
  const auto it = s.nodes.find(Lower(P(path)));
  if (it == s.nodes.end()) return Fail(s, kNotFound, "Node " + P(path) + " not found");
  // Points into the map, so it may be used only while the lock is held; another call could change
  // or clear the node. It is left untouched on failure.
  value = &it->second;
  return kOk;
}

// Creates the node when it does not exist, and the new value brings its own type along: setting
// "/dev1234/imps/0/freq" with ziAPISetValueI turns it from a double into an integer node.
ZIResult Store(TState& s, ZIConnection conn, const char* path, TValue value) {
  if (!Connected(s, conn)) return Fail(s, kConnectionInvalid, "Not connected");
  if (path == nullptr || *path != '/') return Fail(s, kNotFound, "Bad path");
  s.nodes[Lower(path)] = std::move(value);
  return kOk;
}

}  // namespace

SIM_EXPORT ZIResult ziAPIGetValueD(ZIConnection conn, const char* path, double* value) {
  SIM_ENTER(P(path));
  const TValue* v = nullptr;
  if (ZIResult r = Find(s, conn, path, v)) return r;
  // Integer nodes are converted, so only a text node is a type mismatch.
  if (auto* d = std::get_if<double>(v)) *value = *d;
  else if (auto* i = std::get_if<std::int64_t>(v)) *value = double(*i);
  else return Fail(s, kGeneral, "Type mismatch");
  return kOk;
}

SIM_EXPORT ZIResult ziAPIGetComplexData(ZIConnection conn, const char* path, double* re, double* im) {
  SIM_ENTER(P(path));
  const TValue* v = nullptr;
  if (ZIResult r = Find(s, conn, path, v)) return r;
  // Stricter than ziAPIGetValueD: an integer node is refused here.
  const auto* d = std::get_if<double>(v);
  if (!d) return Fail(s, kGeneral, "Type mismatch");
  *re = *d;
  *im = 0;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIGetValueI(ZIConnection conn, const char* path, std::int64_t* value) {
  SIM_ENTER(P(path));
  const TValue* v = nullptr;
  if (ZIResult r = Find(s, conn, path, v)) return r;
  if (auto* i = std::get_if<std::int64_t>(v)) *value = *i;
  else if (auto* d = std::get_if<double>(v)) *value = std::int64_t(*d);
  else return Fail(s, kGeneral, "Type mismatch");
  return kOk;
}

SIM_EXPORT ZIResult ziAPIGetDemodSample(ZIConnection conn, const char* path, tyrne::TZIDemodSample* sample) {
  SIM_ENTER(P(path));
  // Connection aside, nothing is checked: every path gives the same fixed sample.
  if (!Connected(s, conn)) return kConnectionInvalid;
  *sample = {};
  sample->x = 1.5;
  sample->frequency = 1000;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIGetDIOSample(ZIConnection conn, const char* path, tyrne::TZIDIOSample* sample) {
  SIM_ENTER(P(path));
  // The path is not looked up; the bit pattern is the same at each call.
  if (!Connected(s, conn)) return kConnectionInvalid;
  *sample = {};
  sample->bits = 0xA5;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIGetAuxInSample(ZIConnection conn, const char* path, tyrne::TZIAuxInSample* sample) {
  SIM_ENTER(P(path));
  if (!Connected(s, conn)) return kConnectionInvalid;
  *sample = {};
  // Two different values, so a caller that swaps the channels is noticed.
  sample->ch0 = 0.25;
  sample->ch1 = -0.25;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIGetValueB(ZIConnection conn, const char* path, std::uint8_t* buffer, std::uint32_t* length,
                                   std::uint32_t size) {
  SIM_ENTER(P(path) + " " + std::to_string(size));
  const TValue* v = nullptr;
  if (ZIResult r = Find(s, conn, path, v)) return r;
  // The bytes are the value's text. The terminator counts towards size but not towards length:
  // "MD" needs a size of 3 and reports 2.
  return PutText(Text(*v), reinterpret_cast<char*>(buffer), size, length);
}

SIM_EXPORT ZIResult ziAPIGetValueString(ZIConnection conn, const char* path, char* buffer, std::uint32_t* length,
                                        std::uint32_t size) {
  SIM_ENTER(P(path) + " " + std::to_string(size));
  const TValue* v = nullptr;
  if (ZIResult r = Find(s, conn, path, v)) return r;
  return PutText(Text(*v), buffer, size, length);
}

// size and length count wchar_t characters.
SIM_EXPORT ZIResult ziAPIGetValueStringUnicode(ZIConnection conn, const char* path, wchar_t* buffer,
                                               std::uint32_t* length, std::uint32_t size) {
  SIM_ENTER(P(path) + " " + std::to_string(size));
  const TValue* v = nullptr;
  if (ZIResult r = Find(s, conn, path, v)) return r;
  if (buffer == nullptr || size == 0) return kLength;
  const std::wstring w = Widen(Text(*v));
  // Counted in characters, with one kept for the terminator: a size of 3 holds two characters
  // however many bytes they take in UTF-8.
  const std::size_t n = std::min<std::size_t>(w.size(), size - 1);
  std::wmemcpy(buffer, w.data(), n);
  buffer[n] = L'\0';
  if (length) *length = std::uint32_t(n);
  return n == w.size() ? kOk : kLength;
}

SIM_EXPORT ZIResult ziAPISetValueD(ZIConnection conn, const char* path, double value) {
  SIM_ENTER(P(path) + " " + Num(value));
  return Store(s, conn, path, value);
}

SIM_EXPORT ZIResult ziAPISetComplexData(ZIConnection conn, const char* path, double re, double im) {
  SIM_ENTER(P(path) + " " + Num(re) + " " + Num(im));
  // Only the real part is kept, and a later ziAPIGetComplexData gives 0 for the imaginary part;
  // the value passed in is found in the log alone.
  return Store(s, conn, path, re);
}

SIM_EXPORT ZIResult ziAPISetValueI(ZIConnection conn, const char* path, std::int64_t value) {
  SIM_ENTER(P(path) + " " + std::to_string(value));
  return Store(s, conn, path, value);
}

SIM_EXPORT ZIResult ziAPISetValueB(ZIConnection conn, const char* path, const std::uint8_t* bytes,
                                   std::uint32_t length) {
  SIM_ENTER(P(path) + " " + std::to_string(length));
  // Built from the length, so zero bytes inside the data are kept. The log line shows only how
  // many bytes came.
  return Store(s, conn, path, std::string(reinterpret_cast<const char*>(bytes), length));
}

SIM_EXPORT ZIResult ziAPISetValueString(ZIConnection conn, const char* path, const char* text) {
  SIM_ENTER(P(path) + " " + P(text));
  // A null text is stored as "(null)".
  return Store(s, conn, path, P(text));
}

SIM_EXPORT ZIResult ziAPISetValueStringUnicode(ZIConnection conn, const char* path, const wchar_t* text) {
  SIM_ENTER(P(path) + " " + Narrow(text));
  // Stored as UTF-8, so the value reads the same through both string getters. A null text is
  // stored empty here.
  return Store(s, conn, path, Narrow(text));
}

// These check the connection and log the path; the value is neither stored nor changed, so a read
// afterwards gives what the node held before.
#define SIM_SYNC_SET(name, type)                                                   \
  SIM_EXPORT ZIResult name(ZIConnection conn, const char* path, type* value) {    \
    SIM_ENTER(P(path));                                                            \
    return Connected(s, conn) ? kOk : kConnectionInvalid;                         \
  }
SIM_SYNC_SET(ziAPISyncSetValueD, double)
SIM_SYNC_SET(ziAPISyncSetValueI, std::int64_t)
SIM_SYNC_SET(ziAPISyncSetValueB, std::uint8_t)
SIM_SYNC_SET(ziAPISyncSetValueString, const char)
SIM_SYNC_SET(ziAPISyncSetValueStringUnicode, const wchar_t)

SIM_EXPORT ZIResult ziAPISync(ZIConnection conn) {
  SIM_ENTER("");
  // There is nothing to wait for: a set call has stored its value by the time it returns.
  return Connected(s, conn) ? kOk : kConnectionInvalid;
}

SIM_EXPORT ZIResult ziAPIEchoDevice(ZIConnection conn, const char* serial) {
  SIM_ENTER(P(serial));
  return Connected(s, conn) ? kOk : kConnectionInvalid;
}

SIM_EXPORT ZIResult ziAPISubscribe(ZIConnection conn, const char* path) {
  SIM_ENTER(P(path));
  if (!Connected(s, conn)) return Fail(s, kConnectionInvalid, "Not connected");
  // The path is matched whole when events are delivered, so subscribing to a parent node does not
  // cover those below it. The node need not exist, and subscribing twice is the same as once.
  s.subscribed.insert(Lower(P(path)));
  return kOk;
}

SIM_EXPORT ZIResult ziAPIUnSubscribe(ZIConnection conn, const char* path) {
  SIM_ENTER(P(path));
  if (!Connected(s, conn)) return Fail(s, kConnectionInvalid, "Not connected");
  // Events still queued for the node are thrown away by a later poll, when they reach the front.
  // Unsubscribing a node that was not subscribed is no error.
  s.subscribed.erase(Lower(P(path)));
  return kOk;
}

// Delivers at most one event per call, from the first source that has one: the queue, the samples
// asked for, the arrivals if the poll may wait, then the stream. The event is filled in only on
// the unforced path.
SIM_EXPORT ZIResult ziAPIPollDataEx(ZIConnection conn, TZIEvent* event, std::uint32_t timeoutMs) {
  TState& s = S();
  // A unique_lock, because the waiting branch below gives the lock up before it sleeps.
  std::unique_lock guard(s.lock);
  // Polls are not logged one by one (the benchmark drains thousands); forced results still apply.
  if (auto it = s.forced.find("ziAPIPollDataEx"); it != s.forced.end() && it->second.second > 0) {
    // The event keeps whatever an earlier poll left in it, and the last error text is not changed.
    const ZIResult code = it->second.first;
    if (--it->second.second == 0) s.forced.erase(it);
    return code;
  }
  if (!Connected(s, conn)) return Fail(s, kConnectionInvalid, "Not connected");
  if (event == nullptr || s.events.count(event) == 0) return Fail(s, kGeneral, "Event not allocated");
  // Events for nodes that are not subscribed are lost, not held for a later subscription. Only the
  // front is cleared: with x, y, x queued and just y subscribed, this poll drops the first x and
  // delivers y, and the last x goes at the next poll.
  auto subscribed = [&s](const std::string& path) { return s.subscribed.count(Lower(path)) != 0; };
  while (!s.queue.empty() && !subscribed(s.queue.front().first)) s.queue.pop_front();
  while (!s.arrivals.empty() && !subscribed(s.arrivals.front().first)) s.arrivals.pop_front();
  std::pair<std::string, TZIImpedanceSample> next;
  if (!s.queue.empty()) {
    next = s.queue.front();
    s.queue.pop_front();
  } else if (!s.polled.empty()) {
    // Not checked against the subscriptions, as these samples were asked for one by one.
    next = s.polled.front();
    s.polled.pop_front();
  } else if (timeoutMs > 0 && !s.arrivals.empty()) {
    // A poll with time-out 0 does not see these, as if they came in only during a wait. The
    // delivery is immediate and adds nothing to waitedMs.
    next = s.arrivals.front();
    s.arrivals.pop_front();
  } else if (s.stream && subscribed(s.stream->first)) {
    // Copied and not removed, so each further poll gets it again. A caller that polls until
    // nothing is left will not finish while a stream is set on a subscribed node.
    next = *s.stream;
  } else {
    // The event is cleared so that the data of the last delivery cannot be taken for new; the
    // caller tells an empty poll by count 0, since the result is kOk.
    event->count = 0;
    event->valueType = 0;
    event->value = nullptr;
    event->path[0] = '\0';
    // Added whether or not the poll really sleeps, so tests can check the waiting time without
    // spending it.
    s.waitedMs += timeoutMs;
    if (s.pollsWait && timeoutMs > 0) {
      guard.unlock();  // the tests' control calls go on meanwhile
      // Nothing in s may be used after the unlock above; the function only returns from here.
      std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    }
    return kOk;
  }
  event->valueType = tyrne::ZI_VALUE_TYPE_IMPEDANCE_SAMPLE;
  event->count = 1;
  // The path has the spelling it was queued with; a sample asked for with ziAPIGetValueAsPollData
  // comes with the lower-case key. snprintf cuts a path that is too long and still terminates it.
  std::snprintf(event->path, sizeof event->path, "%s", next.first.c_str());
  std::memcpy(event->data, &next.second, sizeof next.second);
  // Points into the event itself, so the value lasts only until the next poll with this event or
  // until it is freed.
  event->value = event->data;
  // Keeps the current sample up to date. The first delivery for a new path also makes it an
  // impedance node for ziAPIGetValueAsPollData.
  s.samples[Lower(next.first)] = next.second;
  return kOk;
}

SIM_EXPORT ZIResult ziAPIGetValueAsPollData(ZIConnection conn, const char* path) {
  SIM_ENTER(P(path));
  if (!Connected(s, conn)) return kConnectionInvalid;
  // An impedance node's current sample comes with the next poll; other nodes deliver nothing here.
  if (const auto it = s.samples.find(Lower(P(path))); it != s.samples.end()) {
    // The sample is copied now, so deliveries between this call and the poll do not change it. Two
    // calls queue two events.
    s.polled.emplace_back(it->first, it->second);
    return kOk;
  }
  return s.nodes.count(Lower(P(path))) ? kOk : Fail(s, kNotFound, "Node " + P(path) + " not found");
}

SIM_EXPORT ZIResult ziAPIGetLastError(ZIConnection conn, char* buffer, std::uint32_t size) {
  SIM_ENTER(std::to_string(size));
  // The text is not cleared by reading it or by later successful calls. The connection is not
  // checked, so it also works after a failed connect.
  return PutText(s.lastError, buffer, size, nullptr);
}

SIM_EXPORT ZIResult ziAPISetDebugLevel(std::int32_t level) {
  // The level is only logged; the node "/zi/debug/level" keeps its value.
  SIM_ENTER(std::to_string(level));
  return kOk;
}

SIM_EXPORT ZIResult ziAPIWriteDebugLog(std::int32_t level, const char* message) {
  SIM_ENTER(std::to_string(level) + " " + P(message));
  return kOk;
}

// Bound but never called by the program.
#define SIM_UNUSED(name)                 \
  SIM_EXPORT ZIResult name() {           \
    SIM_ENTER("");                       \
    return kNotImplemented;              \
  }
// These exist so that looking them up by name succeeds. Defining SIM_ZI_WITHOUT_MODCREATE leaves
// out ziAPIModCreate, which gives a library with one name missing.
SIM_UNUSED(ReadMEMFile)
#ifndef SIM_ZI_WITHOUT_MODCREATE
SIM_UNUSED(ziAPIModCreate)
#endif
SIM_UNUSED(ziAPIModSetDoubleData)
SIM_UNUSED(ziAPIModSetIntegerData)
SIM_UNUSED(ziAPIModSetByteArray)
SIM_UNUSED(ziAPIModSetString)
SIM_UNUSED(ziAPIModSetStringUnicode)
SIM_UNUSED(ziAPIModSetVector)
SIM_UNUSED(ziAPIModGetInteger)
SIM_UNUSED(ziAPIModGetDouble)
SIM_UNUSED(ziAPIModGetString)
SIM_UNUSED(ziAPIModGetStringUnicode)
SIM_UNUSED(ziAPIModGetVector)
SIM_UNUSED(ziAPIModListNodes)
SIM_UNUSED(ziAPIModListNodesJSON)
SIM_UNUSED(ziAPIModSubscribe)
SIM_UNUSED(ziAPIModUnSubscribe)
SIM_UNUSED(ziAPIModExecute)
SIM_UNUSED(ziAPIModTrigger)
SIM_UNUSED(ziAPIModProgress)
SIM_UNUSED(ziAPIModFinished)
SIM_UNUSED(ziAPIModFinish)
SIM_UNUSED(ziAPIModSave)
SIM_UNUSED(ziAPIModRead)
SIM_UNUSED(ziAPIModNextNode)
SIM_UNUSED(ziAPIModGetChunk)
SIM_UNUSED(ziAPIModEventDeallocate)
SIM_UNUSED(ziAPIModClear)
SIM_UNUSED(ziAPISetVector)
SIM_UNUSED(ziAPIDiscoveryGetValueI)
SIM_UNUSED(ziAPIDiscoveryGetValueS)

SIM_EXPORT ZIResult ziAPIDiscoveryFindAll(ZIConnection conn, char* buffer, std::uint32_t size) {
  SIM_ENTER(std::to_string(size));
  // Works without a connection, as do the other discovery calls. Each name ends with a newline.
  return PutText("dev1234\ndev5678\n", buffer, size, nullptr);
}

SIM_EXPORT ZIResult ziAPIDiscoveryFind(ZIConnection conn, const char* address, const char** id) {
  SIM_ENTER(P(address));
  // "mf-dev1234", "DEV1234" and "dev1234" name the same device.
  std::string text = Lower(P(address));
  // What stands before "dev" is cut off: "mf-dev1234" is cut at position 3 and gives "DEV1234".
  // Whether such a device exists is not checked, so "dev9999" is found too.
  const std::size_t at = text.find("dev");
  if (at == std::string::npos) return Fail(s, kNotFound, "Device " + P(address) + " not found");
  // Kept in the state, because the caller gets a pointer to the text and not a copy.
  s.answer = Upper(text.substr(at));
  if (id) *id = s.answer.c_str();
  return kOk;
}

SIM_EXPORT ZIResult ziAPIDiscoveryGet(ZIConnection conn, const char* id, const char** json) {
  SIM_ENTER(P(id));
  // The values are ready JSON texts, so strings carry their own quotes. The id may be the pointer
  // from ziAPIDiscoveryFind, which points into s.answer; it is copied here before that text is
  // overwritten below.
  const std::pair<const char*, std::string> fields[] = {
      {"timestamp", "1700000000"}, {"deviceid", "\"" + JsonEscape(P(id)) + "\""}, {"devicetype", "\"MFIA\""},
      {"serveraddress", "\"127.0.0.1\""}, {"serverport", "8004"}, {"apilevel", "6"},
      {"serverversion", "\"23.02\""}, {"minclientrev", "1"}, {"discoverable", "true"},
      {"interfaces", "[\"1GbE\", \"USB\"]"}, {"connected", "\"\""}, {"available", "true"}, {"owner", "\"\""},
      {"status", "\"\""}, {"options", "\"IA MD\""}, {"firmwarerev", "65000"}, {"minserverrev", "1"}};
  s.answer = "{";
  for (const auto& [key, value] : fields) {
    // A text set by the test replaces the default as it stands. Only the names listed above are
    // looked up, so a field set under another name does not appear.
    const auto set = s.discoveryFields.find(key);
    s.answer += std::string(s.answer.size() > 1 ? ", " : "") + "\"" + key +
                "\": " + (set == s.discoveryFields.end() ? value : set->second);
  }
  s.answer += "}";
  // Taken only when the text is complete, since appending may move it in memory.
  if (json) *json = s.answer.c_str();
  return kOk;
}

// Control entries for the tests.

SIM_EXPORT void simZiReset() {
  // Puts values, queues, forced results and the log back to the start. Connections and events are
  // left alone: the program may still hold them, and dropping them here would make its later
  // destroy and free calls fail.
  TState& s = S();
  std::lock_guard guard(s.lock);
  Defaults(s);
  s.subscribed.clear();
  s.queue.clear();
  s.polled.clear();
  s.arrivals.clear();
  s.stream.reset();
  s.forced.clear();
  s.pollsWait = false;
  s.waitedMs = 0;
  s.log.clear();
  s.lastError.clear();
  s.discoveryFields.clear();
}

SIM_EXPORT void simZiForceResult(const char* function, std::uint32_t code, std::int32_t times) {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // Replaces what was forced for this name before, including the calls still left. The name has to
  // match the export's exactly.
  s.forced[P(function)] = {code, times};
}

SIM_EXPORT void simZiQueueImpedance(const char* path, const TZIImpedanceSample* sample) {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // The sample is copied, so the caller's may go at once; it must not be null.
  s.queue.emplace_back(P(path), *sample);
}

SIM_EXPORT void simZiQueueImpedanceArrival(const char* path, const TZIImpedanceSample* sample) {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // For testing a wait: polls with a time-out of 0 pass these events by until one with a longer
  // time-out takes them.
  s.arrivals.emplace_back(P(path), *sample);
}

SIM_EXPORT void simZiSetImpedanceStream(const char* path, const TZIImpedanceSample* sample) {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // Null ends the stream; a new sample replaces the old one.
  if (sample == nullptr)
    s.stream.reset();
  else
    s.stream = std::make_unique<std::pair<std::string, TZIImpedanceSample>>(P(path), *sample);
}

SIM_EXPORT void simZiSetPollsWait(std::int32_t on) {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // Off after a reset, so empty polls return at once unless a test asks for real waiting.
  s.pollsWait = on != 0;
}

SIM_EXPORT std::int64_t simZiPollWaitedMs() {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // The sum since the last reset: empty polls of 100 and 50 ms give 150.
  return s.waitedMs;
}

SIM_EXPORT void simZiSetNodeString(const char* path, const char* utf8) {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // Sets the node without a connection, a path check or a log line, and changes its type to text
  // if it held a number.
  s.nodes[Lower(P(path))] = P(utf8);
}

SIM_EXPORT void simZiSetNodeInt(const char* path, std::int64_t value) {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // After this the node is an integer, whatever it held before.
  s.nodes[Lower(P(path))] = value;
}

SIM_EXPORT void simZiSetDiscoveryField(const char* key, const char* jsonValue) {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // The text goes into the answer unquoted, so a string has to bring its quotes: "\"USB\"" and not
  // "USB". Field names are case-sensitive.
  s.discoveryFields[P(key)] = P(jsonValue);
}

SIM_EXPORT std::uint32_t simZiCallLog(char* buffer, std::uint32_t size) {
  TState& s = S();
  std::lock_guard guard(s.lock);
  std::string text;
  for (const std::string& line : s.log) text += line + "\n";
  PutText(text, buffer, size, nullptr);
  // The full length without the terminator, even when the buffer was too small or null: a caller
  // can ask for the size first and come back with one byte more.
  return std::uint32_t(text.size());
}

SIM_EXPORT void simZiClearLog() {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // Clears the log alone, so a test can look at the calls of one step while nodes, subscriptions
  // and forced results stay.
  s.log.clear();
}

SIM_EXPORT std::int32_t simZiOpenConnections() {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // Counts handles not yet destroyed, including those that are disconnected; a program that cleans
  // up after itself brings this back to 0.
  return std::int32_t(s.conns.size());
}

SIM_EXPORT std::int32_t simZiLiveEvents() {
  TState& s = S();
  std::lock_guard guard(s.lock);
  // Two allocations and one free leave 1, so a test can tell whether each event was given back.
  return std::int32_t(s.events.size());
}
