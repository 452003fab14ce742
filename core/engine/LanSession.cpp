/*
 * Sends command texts over TCP and brings back one answer line, writing its progress to both the
 * engine log and the pass's feedback. Send opens a connection and can park it in kept_; ReadAnswer
 * takes it from there or opens another. The port is checked once, at construction, and a faulty
 * one keeps both from connecting.
 */
#include "core/engine/LanSession.h"

#include "base/Logging.h"
#include "base/TimeStampStringList.h"
#include "core/engine/CommandRunner.h"
#include "core/engine/MeasuringEngine.h"
#include "core/model/MeasurementNode.h"

namespace tyrne {

TLanSession::TLanSession(TMeasuringEngine& engine, const TMeasurementNode& copy, const TDevice& device,
                         const TLanEnvironment& environment)
    : engine_(engine), copy_(copy), device_(device), env_(environment) {
  std::uint16_t port = 0;
  portOk_ = ParseLanPort(device_.Port, port);
  if (!portOk_)
    Both("LAN instrument " + device_.IDString + " @ " + device_.IPAddress + " had a faulty port skipped: '" +
         device_.Port + "' is no port number");
}

TLanSession::~TLanSession() = default;

void TLanSession::Both(const QString& line) const {
  LogEngine().Send(line);
  engine_.Feedback().Add(line);
}

std::unique_ptr<TLanClient> TLanSession::Connect(bool honourClose) {
  TLanEnvironment env = env_;
  // env is a copy, so clearing Abort frees this one client from the close request while env_ keeps
  // it for later connections.
  if (!honourClose) env.Abort = nullptr;
  auto client = std::make_unique<TLanClient>(env);
  client->Host = device_.IPAddress;
  client->ConnectTimeoutMs = 1000;
  client->ReadTimeoutMs = 1000;
  if (!ParseLanPort(device_.Port, client->Port)) return nullptr;
  if (client->Connect()) return client;
  Both("Failed to connect to " + device_.IPAddress + ":" + device_.Port);
  Both("  " + client->LastError());
  return nullptr;
}

void TLanSession::Send(const QString& text, bool keepForAnswer, TOnClose onClose) {
  LogEngine().EnterMethod("ParseAndSendLAN");
  engine_.Feedback().Add("  -> Enter method: ParseAndSendLAN");
  // An answer not yet read is given up here: its connection closes before the new one opens.
  kept_.reset();
  std::unique_ptr<TLanClient> client = portOk_ ? Connect(onClose == TOnClose::Drop) : nullptr;
  if (client) {
    Both("**Sending following commands through LAN");
    RunInstrumentText(engine_, copy_, text, [&](const QString& line) {
      const bool sent = client->WriteLine(line);
      LogEngine().Send(ClockText(engine_.Now(), false) + " Sent: " + line);
      engine_.Feedback().Add(" Sent: " + line);
      // A failed write is logged but not reported to RunInstrumentText, so it does not by itself
      // stop the lines that follow.
      if (!sent) Both(" Send failed: " + client->LastError());
    }, onClose);
    if (keepForAnswer) kept_ = std::move(client);
  } else if (portOk_) {
    Both("Failed to connect to " + device_.IPAddress + ":" + device_.Port);
  }
  client.reset();
  LogEngine().ExitMethod("ParseAndSendLAN");
  engine_.Feedback().Add("  -> Exit method: ParseAndSendLAN");
}

QString TLanSession::ReadAnswer(bool& ok, QString& status) {
  ok = false;
  Both(" Trying to read result via TCPIP");
  // Moving out of kept_ makes the connection local: it closes on every return, and a second call
  // has to connect anew.
  std::unique_ptr<TLanClient> client = std::move(kept_);
  if (!client && portOk_) client = Connect();
  if (!client) {
    Both(" TCPIP - unable to connect");
    status = portOk_ ? "unable to connect" : "faulty LAN port '" + device_.Port + "'";
    return QString();
  }
  Both(" TCPIP - connected. Performing ReadLn");
  const QString answer = client->ReadLine(&ok);
  if (!ok) status = client->LastError();
  Both(" TCPIP - result: " + answer);
  return answer;
}

}  // namespace tyrne
