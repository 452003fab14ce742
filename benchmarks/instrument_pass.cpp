// Passes of nodes through the run control and the measuring thread on the system clock, each kind against
// its simulator: M2 nodes on a multimeter behind a simulated Prologix controller on a pseudo-terminal
// (reached through the serial port map, as the program reaches a COM port) and on a SCPI multimeter on
// loopback TCP; ET nodes on a simulated Eurotherm controller (Modbus RTU) and OX nodes on a simulated
// oxygen analyser, both on pseudo-terminals. The clock counts the waits the program asks for, so
// per_node_ms is the real time of a node beyond its waits, of which late_wake_ms is the time the kernel woke
// its `waits` waits late; cpu_ms is the measuring thread's CPU per node.
// In the same run, a plain exchange by hand against the same simulator (the port or the socket held open,
// one write, one read): plain_us is its real time, plain_cpu_us its CPU, and cpu_ratio the node's CPU
// against that of its exchanges done by hand. The "/viewer" cases run with the logging mode Viewer and a
// viewer that keeps every line.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <memory>

#include "benchmarks/BenchTiming.h"
#include "benchmarks/QuietHost.h"
#include "base/Clock.h"
#include "base/ComponentObjectList.h"
#include "base/Logging.h"
#include "core/engine/InstrumentPath.h"
#include "core/engine/MeasureRoutines.h"
#include "core/engine/MeasuringEngine.h"
#include "core/engine/ProcessEnvironment.h"
#include "core/engine/RunControl.h"
#include "core/model/Measurement.h"
#include "core/model/MeasurementNode.h"
#include "platform/serial/SerialPortMap.h"
#include "instruments/modbus/ModbusFrame.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimModbusPeer.h"
#include "tests/sim/SimModbusSlave.h"
#include "tests/sim/SimOxygenAnalyser.h"
#include "tests/sim/SimPrologixPeer.h"
#include "tests/sim/SimScpiServer.h"

namespace tyrne::bench {
namespace {

constexpr int kNodes = 5;
constexpr int kPlainExchanges = 300;

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The system clock that adds up what it was asked to sleep.
class TCountingClock : public IClock {
 public:
  TDateTime Now() const override { return SystemClock().Now(); }
  std::int64_t TickMs() const override { return SystemClock().TickMs(); }
  void Sleep(std::int64_t ms) override {
    if (ms > 0) slept_ += ms;
    const auto start = std::chrono::steady_clock::now();
    SystemClock().Sleep(ms);
    CountLateness(ms, start);
  }
  bool SleepInterruptibly(std::int64_t ms, const std::atomic<bool>* cancel, std::int64_t sliceMs) override {
    if (ms > 0) slept_ += ms;
    const auto start = std::chrono::steady_clock::now();
    const bool whole = SystemClock().SleepInterruptibly(ms, cancel, sliceMs);
    if (whole) CountLateness(ms, start);
    return whole;
  }
  std::int64_t SleptMs() const { return slept_.load(); }
  // The waits of at least a millisecond, and how much later than asked the kernel woke them, summed.
  std::int64_t Waits() const { return waits_.load(); }
  double LateMs() const { return double(lateNs_.load()) / 1e6; }

 private:
  void CountLateness(std::int64_t ms, std::chrono::steady_clock::time_point start) {
    if (ms <= 0) return;
    const auto took = std::chrono::steady_clock::now() - start;
    const std::int64_t late = std::chrono::duration_cast<std::chrono::nanoseconds>(took).count() - ms * 1000000;
    ++waits_;
    lateNs_ += std::max<std::int64_t>(late, 0);
  }
  std::atomic<std::int64_t> slept_{0};
  std::atomic<std::int64_t> waits_{0};
  std::atomic<std::int64_t> lateNs_{0};
};

struct TFigures {
  double beyondMs = 0;  // real time beyond the waits, summed over nodes
  double cpuNs = 0;     // measuring thread CPU, summed over nodes
  int nodes = 0;
};

// Plain exchanges by hand; both give the real time and the CPU of one exchange.
struct TPlain {
  double us = 0;
  double cpuUs = 0;
};

// Reads until the answer is complete: a line, or `frameBytes` bytes when that is not 0.
bool ReadAnswer(int fd, std::size_t frameBytes) {
  char buffer[256];
  std::size_t got = 0;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return false;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    got += std::size_t(n);
    if (frameBytes ? got >= frameBytes : std::memchr(buffer, '\n', std::size_t(n)) != nullptr) return true;
  }
}

TPlain PlainExchanges(int fd, const QByteArray& message, std::size_t frameBytes = 0) {
  const double t0 = NowMs();
  const double c0 = ThreadCpuNs();
  for (int i = 0; i < kPlainExchanges; ++i) {
    if (::write(fd, message.constData(), std::size_t(message.size())) != message.size() ||
        !ReadAnswer(fd, frameBytes))
      return {};
  }
  return {(NowMs() - t0) * 1000.0 / kPlainExchanges, (ThreadCpuNs() - c0) / 1000.0 / kPlainExchanges};
}

TPlain PlainSerial(const QString& path, const QByteArray& message, std::size_t frameBytes = 0) {
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  if (fd < 0) return {};
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(fd, TCSANOW, &tio);
  const TPlain r = PlainExchanges(fd, message, frameBytes);
  ::close(fd);
  return r;
}

TPlain PlainTcp(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  TPlain r;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) r = PlainExchanges(fd, ":READ?\n");
  ::close(fd);
  return r;
}

enum class TNodeKind { GPIB, LAN, ET, OX };

struct TPassBench {
  TCountingClock clock;
  TPassHost host;
  sim::TSimInstrument meter{"KEITHLEY INSTRUMENTS INC.,MODEL 2000,1,A19"};
  sim::TSimPrologixPeer peer;
  sim::TSimScpiServer server{&meter};
  sim::TSimEurotherm furnace{1};
  sim::TSimModbusPeer furnacePeer{furnace};
  sim::TSimOxygenPeer oxygen;
  QTemporaryDir folder;
  TComponent window;
  TComponentObjectList* list = nullptr;
  TMeasurement* measurement = nullptr;
  TMeasureRoutines routines;
  TMeasureRoutines processRoutines;
  TProcessEnvironment penv;
  TFigures figures;
  std::atomic<int> viewerLines{0};
  TNodeKind kind;

  TPassBench(TNodeKind nodeKind, bool viewer) : kind(nodeKind) {
    SetLogDefaultOutputSink([](const QString&, const QString&) {});
    if (viewer) {
      SetLogViewerSink([this](const QString&, const QString&) { ++viewerLines; });
      SetLoggingMode(TLoggingMode::Viewer);
      ApplyLoggingSettings();
    }
    SerialPortMap().SetFileName(folder.filePath("serial-ports.map"));
    QString instrument;
    switch (kind) {
      case TNodeKind::GPIB:
      case TNodeKind::LAN:
        meter.SetAnswer(":READ?", "+1.23450E+03");
        peer.Controller().Attach(16, &meter);
        peer.Start();
        SerialPortMap().SetEntry("COM3", peer.DevicePath());
        if (kind == TNodeKind::LAN) server.Start();
        instrument = kind == TNodeKind::LAN ? "Multimeter DMM6500 127.0.0.1 " + QString::number(server.Port()) + " LAN"
                                            : QString("Multimeter K2000 COM3 ADDR:16 EOS:2 GPIB");
        break;
      case TNodeKind::ET:
        furnacePeer.Start();
        SerialPortMap().SetEntry("COM5", furnacePeer.DevicePath());
        instrument = "Eurotherm E1 COM5 ADDR:1";
        break;
      case TNodeKind::OX:
        oxygen.Start();
        oxygen.Lines.SetCts(true);
        SerialPortMap().SetEntry("COM7", oxygen.DevicePath());
        penv.Serial.DeviceFactory = oxygen.Lines.Wrap();
        instrument = "OXIVAN OX COM7 ADDR:1 EOS:0 GPIB";
        break;
    }
    RegisterProcessRoutines(processRoutines, penv);
    const auto measured = [this](const TMeasureRoutine& routine) {
      return [this, &routine](TMeasuringEngine& e, TMeasurementNode& copy) {
        const double c0 = ThreadCpuNs();
        const double t0 = NowMs();
        const std::int64_t s0 = clock.SleptMs();
        routine(e, copy);
        figures.cpuNs += ThreadCpuNs() - c0;
        figures.beyondMs += NowMs() - t0 - double(clock.SleptMs() - s0);
        ++figures.nodes;
      };
    };
    pathRoutine_ = [this](TMeasuringEngine& e, TMeasurementNode& copy) { MeasureInstrumentPath(e, copy, penv); };
    routines.Register(TMeasureKind::InstrumentPath, measured(pathRoutine_));
    routines.Register(TMeasureKind::ET, measured(*processRoutines.Find(TMeasureKind::ET)));
    routines.Register(TMeasureKind::OX, measured(*processRoutines.Find(TMeasureKind::OX)));
    list = new TComponentObjectList(&window);
    list->SetName("MCOL");
    list->SetListType("TMeasurement");
    measurement = new TMeasurement(list);
    measurement->SetName("M1");
    measurement->Caption = "Pass";
    measurement->Active = true;
    measurement->DeviceSetup = "77";
    measurement->FrequencyLimit = 0;
    measurement->MultiTimeout = 5;
    const char* type = kind == TNodeKind::ET ? "ET" : kind == TNodeKind::OX ? "OX" : "M2";
    for (int i = 0; i < kNodes; ++i) {
      auto* n = new TMeasurementNode(measurement->Nodes());
      n->SetName("N" + QString::number(i + 1));
      n->Caption = "Node " + QString::number(i + 1);
      n->NodeType = type;
      n->Active = true;
      n->Instrument = instrument;
      n->GPIBBeforePoint = ":CONF:RES 100\r\n:READ?";
      n->GPIBAfterPoint = "*CLS";
      n->SetMeasurement(measurement);
    }
  }
  ~TPassBench() {
    SetLoggingMode(TLoggingMode::Off);
    ApplyLoggingSettings();
    SetLogViewerSink(nullptr);
    SetLogDefaultOutputSink(nullptr);
  }

  // One pass started by the run control; false when a node did not get its reading.
  bool Pass() {
    measurement->LastMeasured = 0;
    TMeasuringEngineBase* slot = nullptr;
    TRunControl rc(host, clock, *list, [this] {
      TEngineEnvironment env;
      env.Clock = &clock;
      env.Host = &host;
      env.Measurements = list;
      env.Routines = &routines;
      return std::make_unique<TMeasuringEngine>(env);
    }, &slot);
    rc.SetLastAutosave(clock.Now());
    for (TComponent* c : measurement->Nodes()->InorderList()) qobject_cast<TMeasurementNode*>(c)->ClearData();
    rc.EngineTick();
    if (!rc.Engine()) return false;
    // The main thread waits in its event loop, as the window's does, and serves the hand-offs.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (rc.Engine()->Finished()) loop.quit();
    });
    poll.start(5);
    loop.exec();
    for (TComponent* c : measurement->Nodes()->InorderList()) {
      auto* n = qobject_cast<TMeasurementNode*>(c);
      if (n->DataCount() != 1 || n->GetData(0).Value1 != ExpectedValue()) return false;
    }
    return true;
  }

  double ExpectedValue() const {
    switch (kind) {
      case TNodeKind::ET: return 850.25;
      case TNodeKind::OX: return 20.95;
      default: return 1234.5;
    }
  }
  // What the simulator of the kind took in: one count per exchange.
  qsizetype Exchanges() {
    switch (kind) {
      case TNodeKind::GPIB: return peer.Controller().Lines().size();
      case TNodeKind::LAN: return server.Lines().size();
      case TNodeKind::ET: return furnace.Requests().size();
      case TNodeKind::OX: return oxygen.Analyser.Queries();
    }
    return 0;
  }
  // The plain exchange of the kind: the same request by hand on a port or socket held open.
  TPlain Plain() {
    switch (kind) {
      case TNodeKind::GPIB: return PlainSerial(peer.DevicePath(), "++spoll 16\r");
      case TNodeKind::LAN: return PlainTcp(server.Port());
      case TNodeKind::ET: {
        // The process value: two registers, answered by 9 bytes.
        const QByteArray frame = ModbusReadRequest(1, 0x8002, 2);
        return PlainSerial(furnacePeer.DevicePath(), frame, 9);
      }
      case TNodeKind::OX: return PlainSerial(oxygen.DevicePath(), " OXY\r");
    }
    return {};
  }

 private:
  TMeasureRoutine pathRoutine_;
};

void Run(benchmark::State& state, TNodeKind kind, bool viewer) {
  TPassBench b(kind, viewer);
  // A first pass that is not counted: the first opening of the port, the socket and the loggers.
  if (!b.Pass()) {
    state.SkipWithError("a node did not get its reading");
    return;
  }
  b.figures = {};
  b.viewerLines = 0;
  const qsizetype exchangesBefore = b.Exchanges();
  const std::int64_t waitsBefore = b.clock.Waits();
  const double lateBefore = b.clock.LateMs();
  for (auto _ : state) {
    if (!b.Pass()) {
      state.SkipWithError("a node did not get its reading");
      return;
    }
  }
  const int exchangesPerNode = int((b.Exchanges() - exchangesBefore) / std::max(1, b.figures.nodes));
  const TPlain plain = b.Plain();
  const double nodes = std::max(1, b.figures.nodes);
  state.counters["per_node_ms"] = b.figures.beyondMs / nodes;
  // Of that, the kernel's late wake-ups from the waits (the machine's timer latency, not the program).
  state.counters["waits"] = double(b.clock.Waits() - waitsBefore) / nodes;
  state.counters["late_wake_ms"] = (b.clock.LateMs() - lateBefore) / nodes;
  state.counters["cpu_ms"] = b.figures.cpuNs / 1e6 / nodes;
  state.counters["exchanges"] = exchangesPerNode;
  state.counters["plain_us"] = plain.us;
  state.counters["plain_cpu_us"] = plain.cpuUs;
  state.counters["cpu_ratio"] = plain.cpuUs > 0 ? b.figures.cpuNs / 1000.0 / nodes / (plain.cpuUs * exchangesPerNode) : 0;
  if (viewer) state.counters["viewer_lines"] = b.viewerLines.load() / nodes;
}

BENCHMARK_CAPTURE(Run, GPIB, TNodeKind::GPIB, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, LAN, TNodeKind::LAN, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ET, TNodeKind::ET, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, OX, TNodeKind::OX, false)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, GPIB/viewer, TNodeKind::GPIB, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, LAN/viewer, TNodeKind::LAN, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ET/viewer, TNodeKind::ET, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, OX/viewer, TNodeKind::OX, true)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tyrne::bench
